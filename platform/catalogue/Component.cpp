// Creating the catalogue objects through the catalogue module.

#include "platform/catalogue/Component.h"

#include "platform/AppPath.h"
#include "platform/RuntimeError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace catalogue::component {

namespace {

// A function-local static, so the override exists on its first use whatever the order of static
// initialisation. An empty text means no override.
QString& besideOverride() {
    static QString path;
    return path;
}

// With no QCoreApplication instance, the folder comes from the canonical target of /proc/self/exe
// with its last path section cut off. For example, /opt/app/bin/prog gives /opt/app/bin.
QString executableFolder() {
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

// OtherVersion is kept apart from NotLoaded so that CreateApplication can choose which error to
// raise when every candidate fails.
enum class Outcome { Created, NotLoaded, OtherVersion };

// Loads one module and has it make the application object. A module that made one stays
// loaded: its code runs every call on the objects it made.
Outcome createFrom(const QString& path, const ApplicationSettings& settings,
                   std::unique_ptr<Application>& created) {
    // RTLD_NOW resolves every symbol at load, so a module with unresolved symbols fails here and
    // not at a later call. RTLD_LOCAL keeps its symbols out of the lookup for modules loaded after
    // it.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return Outcome::NotLoaded;
    const auto version = reinterpret_cast<VersionEntry>(dlsym(module, kVersionEntry));
    const auto factory = reinterpret_cast<FactoryEntry>(dlsym(module, kFactoryEntry));
    // A module without both entry points is closed and counts as not loaded.
    if (version == nullptr || factory == nullptr) {
        dlclose(module);
        return Outcome::NotLoaded;
    }
    if (version() != kInterfaceVersion) {
        dlclose(module);
        return Outcome::OtherVersion;
    }
    // `created` takes ownership of what the factory returns; a null result counts as NotLoaded.
    created.reset(factory(&settings));
    return created ? Outcome::Created : Outcome::NotLoaded;
}

} // namespace

// A non-empty override wins. Otherwise the module's file is joined to the executable's folder with
// the platform's separator.
QString moduleBesideProgram() {
    if (!besideOverride().isEmpty())
        return besideOverride();
    return executableFolder() + QLatin1Char(platform::kFolderSeparator) +
           QLatin1String(kModuleFile);
}

void setModuleBesideProgramOverride(const QString& path) {
    besideOverride() = path;
}

// The candidates are the registered module first, then the one beside the program unless it is the
// same path, so no path is tried twice.
std::unique_ptr<Application> CreateApplication(const ApplicationSettings& settings) {
    QStringList candidates;
    const QString registered = registeredModule();
    if (!registered.isEmpty())
        candidates.append(registered);
    if (!candidates.contains(moduleBesideProgram()))
        candidates.append(moduleBesideProgram());

    bool otherVersion = false;
    for (const QString& path : candidates) {
        std::unique_ptr<Application> created;
        switch (createFrom(path, settings, created)) {
        case Outcome::Created:
            return created;
        case Outcome::OtherVersion:
            otherVersion = true;
            break;
        case Outcome::NotLoaded:
            break;
        }
    }
    // One module that answered another version is enough for kTypeMismatch, even when the other
    // candidate did not load.
    throw platform::RuntimeError(otherVersion ? platform::err::kTypeMismatch
                                              : platform::err::kCannotCreateObject);
}

std::unique_ptr<Application> CreateApplication() {
    return component::CreateApplication(currentApplicationSettings());
}

} // namespace catalogue::component
