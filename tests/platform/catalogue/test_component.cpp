// The catalogue library as a module: registration, and creating the objects through it.

#include "CatalogueTestSupport.h"
#include "platform/catalogue/Component.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

using namespace catalogue;
using catalogue_testing::CatalogueTest;

namespace {

// Each test has a registry of its own and chooses the module beside the program.
class ComponentTest : public CatalogueTest {
protected:
    ComponentTest() {
        qputenv(component::kRegistryEnvironmentVariable,
                QFile::encodeName(m_registry.path() + QStringLiteral("/Components.ini")));
    }
    ~ComponentTest() override { component::setModuleBesideProgramOverride({}); }
    // A copy of a module at `relative` below the sandbox's program folder.
    QString place(const char* module, const QString& relative) const {
        const QString path = sandbox.programFolder() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(QFile::copy(QLatin1String(module), path));
        return path;
    }
    int errorOfCreating() {
        try {
            component::CreateApplication();
        } catch (const platform::RuntimeError& error) {
            return error.number();
        }
        return 0;
    }

    testing_support::TempFolder m_registry;
};

// The module records itself in the registry with its real path, and removes that record again.
TEST_F(ComponentTest, ModuleRegistersItself) {
    const QString module =
        place(CATALOGUE_MODULE, QStringLiteral("Ostwick [Tools]/Binn/sqldmo.so"));
    void* handle = dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    using Routine = std::int32_t (*)();
    const auto reg = reinterpret_cast<Routine>(dlsym(handle, "DllRegisterServer"));
    const auto unreg = reinterpret_cast<Routine>(dlsym(handle, "DllUnregisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_NE(unreg, nullptr);
    EXPECT_EQ(reg(), 0);
    EXPECT_EQ(component::registeredModule(), QFileInfo(module).canonicalFilePath());
    EXPECT_EQ(unreg(), 0);
    EXPECT_EQ(component::registeredModule(), QString());
    dlclose(handle);
}

// The objects made through the module work as the program's own: they see the program's
// server folders, connect, and their errors reach the program as run-time errors.
TEST_F(ComponentTest, ObjectsComeFromTheModule) {
    component::setModuleBesideProgramOverride(
        place(CATALOGUE_MODULE, QStringLiteral("Binn/sqldmo.so")));
    userFolder.writeFile(QStringLiteral("edge.json"),
                         catalogue_testing::fixture(QStringLiteral("edge-cases.json")));
    const auto app = component::CreateApplication();
    ASSERT_NE(app, nullptr);
    EXPECT_GT(app->listAvailableServers().count(), 0);
    const auto server = app->createServer();
    try {
        server->connect(QStringLiteral("NO-SUCH-SERVER"));
        ADD_FAILURE() << "connected to a server no snapshot describes";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), err::kServerNotFound);
    }
    EXPECT_FALSE(server->isConnected());
}

// Which module makes the objects, and the error when none can.
TEST_F(ComponentTest, RegisteredModuleFirstThenTheOneBesideTheProgram) {
    const QString good = place(CATALOGUE_MODULE, QStringLiteral("good/sqldmo.so"));
    const QString other = place(OTHER_VERSION_MODULE, QStringLiteral("other/sqldmo.so"));
    const QString missing = sandbox.programFolder() + QStringLiteral("/missing/sqldmo.so");
    const QString notAModule = sandbox.programFolder() + QStringLiteral("/Reports.xml");
    QFile file(notAModule);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<reports/>");
    file.close();

    struct Case {
        const char* name;
        QString registered; // empty: nothing registered
        QString beside;
        int error;
    };
    const Case cases[] = {
        {"nothing registered, module beside", {}, good, 0},
        {"registered module", good, missing, 0},
        {"stale registration, module beside", missing, good, 0},
        {"registered of another version, module beside", other, good, 0},
        {"no module anywhere", {}, missing, platform::err::kCannotCreateObject},
        {"not a module", notAModule, missing, platform::err::kCannotCreateObject},
        {"only another version", {}, other, platform::err::kTypeMismatch},
        {"another version and a missing one", missing, other, platform::err::kTypeMismatch},
    };
    for (const Case& c : cases) {
        QFile::remove(component::registryFile());
        if (!c.registered.isEmpty()) {
            ASSERT_TRUE(component::registerModule(c.registered, kInterfaceVersion));
        }
        component::setModuleBesideProgramOverride(c.beside);
        EXPECT_EQ(errorOfCreating(), c.error) << c.name;
    }
}

} // namespace
