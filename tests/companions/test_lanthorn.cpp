// lanthorn: registering the catalogue library, by the registration program or in-process.

#include "companions/lanthorn/mod_Reg.h"
#include "platform/AppPath.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "platform/catalogue/Component.h"
#include "support/RecordingShell.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using namespace std::chrono_literals;
using testing_support::ProgramSandbox;
using testing_support::readFile;
using testing_support::TempFolder;

// Records each message and answers it with a preset button.
class AnsweringPresenter : public platform::MessagePresenter {
public:
    explicit AnsweringPresenter(int answer) : m_answer(answer) {}
    int present(const platform::Message& message) override {
        messages.push_back(message);
        return m_answer;
    }
    std::vector<platform::Message> messages;

private:
    int m_answer;
};

bool waitForFile(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(path) && timer.elapsed() < 10000)
        QThread::msleep(10);
    return QFile::exists(path);
}

// A program folder with Binn/sqldmo.so taken from a fixture (or none), an empty system folder,
// and a marker file the fixture's routine writes when it runs.
class LanthornTest : public ::testing::Test {
protected:
    LanthornTest() {
        m_program = m_sandbox.programFolder() + QStringLiteral("/Ostwick Catalogix [Setup]");
        QDir().mkpath(m_program + QStringLiteral("/Binn"));
        platform::setProgramFolderOverride(m_program);
        lanthorn::setSystemFolderOverride(m_system.path());
        m_marker = m_sandbox.programFolder() + QStringLiteral("/marker");
        qputenv("LANTHORN_FIXTURE_MARKER", QFile::encodeName(m_marker));
        qunsetenv("LANTHORN_FIXTURE_RESULT");
    }
    ~LanthornTest() override {
        lanthorn::setSystemFolderOverride({});
        lanthorn::setRegistrationLimit(0ms);
        qunsetenv("LANTHORN_FIXTURE_MARKER");
    }
    QString library() const { return m_program + QStringLiteral("/Binn/sqldmo.so"); }
    void placeLibrary(const char* fixture) const {
        ASSERT_TRUE(QFile::copy(QLatin1String(fixture), library()));
    }
    // A registration program that records its arguments, one per line.
    QString placeRegistrationProgram() const {
        const QString arguments = m_system.path() + QStringLiteral("/arguments");
        const QString program = m_system.writeFile(QStringLiteral("regsvr32.exe"),
                                                   "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" +
                                                       QFile::encodeName(arguments) + "\"\n");
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return arguments;
    }

    ProgramSandbox m_sandbox;
    TempFolder m_system;
    QString m_program;
    QString m_marker;
};

// In-process registration succeeds only when the library loads, has the routine, and the
// routine reports success.
TEST_F(LanthornTest, RegisterInProcess) {
    struct Case {
        const char* name;
        const char* fixture; // nullptr: no library
        const char* result;  // the routine's result code, nullptr for 0
        bool registered;
        bool ran;
    };
    const Case cases[] = {
        {"registers", REGISTERING_MODULE, nullptr, true, true},
        {"routine reports failure", REGISTERING_MODULE, "-2147467259", false, true},
        {"no entry point", NO_ENTRY_MODULE, nullptr, false, false},
        {"missing library", nullptr, nullptr, false, false},
    };
    for (const Case& c : cases) {
        QFile::remove(library());
        QFile::remove(m_marker);
        if (c.fixture != nullptr)
            placeLibrary(c.fixture);
        if (c.result != nullptr)
            qputenv("LANTHORN_FIXTURE_RESULT", c.result);
        else
            qunsetenv("LANTHORN_FIXTURE_RESULT");
        EXPECT_EQ(lanthorn::RegisterInProcess(library()), c.registered) << c.name;
        EXPECT_EQ(QFile::exists(m_marker), c.ran) << c.name;
    }
}

// A routine that outlives the limit is not a success: the failure message is shown. Its library
// stays loaded, and the routine finishes later in the library's own code without bringing the
// process down.
TEST_F(LanthornTest, RoutineStillRunningAfterTheLimitIsLeftRunning) {
    placeLibrary(HANGING_MODULE);
    lanthorn::setRegistrationLimit(200ms);
    testing_support::RecordingShell shell;
    lanthorn::Main();
    EXPECT_TRUE(lanthorn::RegistrationAbandoned());
    ASSERT_EQ(m_sandbox.messages().messages().size(), 1u);
    EXPECT_EQ(m_sandbox.messages().messages()[0].caption, QStringLiteral("Error."));
    EXPECT_FALSE(QFile::exists(m_marker));

    void* stillLoaded = dlopen(QFile::encodeName(library()).constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(stillLoaded, nullptr);
    auto release = reinterpret_cast<void (*)()>(dlsym(stillLoaded, "ReleaseRegistration"));
    ASSERT_NE(release, nullptr);
    release();
    EXPECT_TRUE(waitForFile(m_marker));
    dlclose(stillLoaded);
}

// With the registration program present it is started on the library with "/s", and nothing
// else is tried or shown.
TEST_F(LanthornTest, RegistrationProgramComesFirst) {
    placeLibrary(REGISTERING_MODULE);
    const QString arguments = placeRegistrationProgram();
    lanthorn::Main();
    ASSERT_TRUE(waitForFile(arguments));
    QThread::msleep(50); // the script's one write
    EXPECT_EQ(readFile(arguments), QFile::encodeName(library()) + "\n/s\n");
    EXPECT_FALSE(QFile::exists(m_marker));
    EXPECT_TRUE(m_sandbox.messages().messages().empty());
}

// Without the registration program the library registers itself, silently.
TEST_F(LanthornTest, InProcessWhenNoRegistrationProgram) {
    placeLibrary(REGISTERING_MODULE);
    lanthorn::Main();
    EXPECT_TRUE(QFile::exists(m_marker));
    EXPECT_TRUE(m_sandbox.messages().messages().empty());
}

// When both ways fail: the message names the library; OK opens the read-me, Cancel does not.
TEST_F(LanthornTest, FailureMessageOffersTheReadMe) {
    placeRegistrationProgram(); // present, but there is no library to give it
    for (const int answer : {platform::mb::kOk, platform::mb::kCancel}) {
        AnsweringPresenter presenter(answer);
        platform::ScopedMessagePresenter scope(presenter);
        testing_support::RecordingShell shell;
        lanthorn::Main();
        const platform::Message expected{
            QStringLiteral("System was unable to register the following file:\r\n\r\n") +
                library() +
                QStringLiteral(
                    "\r\n\r\nClick Ok to view the readme.txt file for possible solutions."),
            QStringLiteral("Error."), platform::mb::kExclamation, platform::mb::kOkCancel};
        ASSERT_EQ(presenter.messages.size(), 1u);
        EXPECT_EQ(presenter.messages[0], expected);
        if (answer == platform::mb::kOk) {
            ASSERT_EQ(shell.opened.size(), 1u);
            EXPECT_EQ(shell.opened[0].first, m_program + QStringLiteral("/readme.txt"));
        } else {
            EXPECT_TRUE(shell.opened.empty());
        }
    }
    EXPECT_FALSE(QFile::exists(m_system.path() + QStringLiteral("/arguments")));
}

// A library without the routine fails both ways when there is no registration program.
TEST_F(LanthornTest, NoEntryPointEndsInTheMessage) {
    placeLibrary(NO_ENTRY_MODULE);
    testing_support::RecordingShell shell;
    lanthorn::Main();
    ASSERT_EQ(m_sandbox.messages().messages().size(), 1u);
    EXPECT_EQ(m_sandbox.messages().messages()[0].caption, QStringLiteral("Error."));
}

// The catalogue module itself, registered in-process: the registry then names it, in the
// program folder whose name holds spaces and brackets.
TEST_F(LanthornTest, RegistersTheCatalogueModule) {
    QFile::remove(catalogue::component::registryFile());
    placeLibrary(CATALOGUE_MODULE);
    lanthorn::Main();
    EXPECT_TRUE(m_sandbox.messages().messages().empty());
    EXPECT_EQ(catalogue::component::registeredModule(), QFileInfo(library()).canonicalFilePath());
    QFile::remove(catalogue::component::registryFile());
}

} // namespace
