// quillet: the installation folder written into Reports.xml and vsw.dsn.

#include "companions/quillet/Module1.h"
#include "platform/AppPath.h"
#include "platform/MessageBox.h"
#include "platform/RuntimeError.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using testing_support::ProgramSandbox;
using testing_support::readFile;

// A program folder whose name holds capitals, spaces and brackets, below the sandbox's.
class QuilletTest : public ::testing::Test {
protected:
    QuilletTest() {
        m_folder = m_sandbox.programFolder() + QStringLiteral("/Program Files [x86]/Ostwick Tools");
        QDir().mkpath(m_folder);
        platform::setProgramFolderOverride(m_folder);
    }
    QString path(const char* name) const {
        return m_folder + QLatin1Char('/') + QLatin1String(name);
    }
    void write(const char* name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray folderBytes() const { return QFile::encodeName(m_folder); }

    ProgramSandbox m_sandbox;
    QString m_folder;
};

struct RewriteCase {
    const char* name;
    QByteArray before;
    QByteArray after; // "@" stands for the installation folder
};

// Every placeholder of every line, whatever ends the line; the folder keeps its real case (an
// upper-cased folder names nothing on this file system); other spellings stay.
TEST_F(QuilletTest, ReplacesEveryPlaceholderAndEndsEveryLineWithCrLf) {
    const RewriteCase cases[] = {
        {"two on one line", "a=[APP_PATH]/x;b=[APP_PATH]/y\r\n", "a=@/x;b=@/y\r\n"},
        {"adjacent", "[APP_PATH][APP_PATH]\r\n", "@@\r\n"},
        {"other case stays", "[app_path] [APP_Path] [APP_PATH\r\n",
         "[app_path] [APP_Path] [APP_PATH\r\n"},
        {"lf lines", "<a href=\"[APP_PATH]/vsw.dsn\"/>\n<b/>\n",
         "<a href=\"@/vsw.dsn\"/>\r\n<b/>\r\n"},
        {"lone cr", "one\rtwo [APP_PATH]\r", "one\r\ntwo @\r\n"},
        {"last line without an end", "x\r\n[APP_PATH]", "x\r\n@\r\n"},
        {"blank lines kept", "\r\n\r\nx\n\n", "\r\n\r\nx\r\n\r\n"},
        {"empty file", "", ""},
    };
    for (const RewriteCase& c : cases) {
        write("Reports.xml", c.before);
        quillet::RewriteFile(QStringLiteral("Reports.xml"));
        QByteArray expected = c.after;
        expected.replace('@', folderBytes());
        EXPECT_EQ(readFile(path("Reports.xml")), expected) << c.name;
        EXPECT_FALSE(QFile::exists(path("temp.txt"))) << c.name;
    }
    EXPECT_TRUE(m_sandbox.messages().messages().empty());
}

// Both files are rewritten in one run, and a second run changes nothing.
TEST_F(QuilletTest, SecondRunChangesNothing) {
    write("Reports.xml", "<reports dataSource=\"[APP_PATH]/vsw.dsn\">\n</reports>\n");
    write("vsw.dsn", "[ODBC]\r\nDefaultDir=[APP_PATH]/ReportData\r\n");
    quillet::Main();
    const QByteArray reports = readFile(path("Reports.xml"));
    const QByteArray dsn = readFile(path("vsw.dsn"));
    EXPECT_EQ(dsn, "[ODBC]\r\nDefaultDir=" + folderBytes() + "/ReportData\r\n");
    EXPECT_TRUE(reports.contains("dataSource=\"" + folderBytes() + "/vsw.dsn\""));
    quillet::Main();
    EXPECT_EQ(readFile(path("Reports.xml")), reports);
    EXPECT_EQ(readFile(path("vsw.dsn")), dsn);
    EXPECT_TRUE(m_sandbox.messages().messages().empty());
}

// A missing file is reported once, with the setup caption; the other file is still rewritten,
// and a work file an earlier run left behind does not become the missing file.
TEST_F(QuilletTest, MissingFileIsReportedAndTheOtherStillRewritten) {
    write("vsw.dsn", "DefaultDir=[APP_PATH]\r\n");
    write("temp.txt", "left over\r\n");
    quillet::Main();
    const platform::Message expected{QStringLiteral("Cannot find reports file."),
                                     QStringLiteral("Setup Error"), platform::mb::kExclamation,
                                     platform::mb::kOkOnly};
    ASSERT_EQ(m_sandbox.messages().messages().size(), 1u);
    EXPECT_EQ(m_sandbox.messages().messages()[0], expected);
    EXPECT_FALSE(QFile::exists(path("Reports.xml")));
    EXPECT_EQ(readFile(path("vsw.dsn")), "DefaultDir=" + folderBytes() + "\r\n");
}

// A rewrite that cannot be written leaves the original whole and raises the error.
TEST_F(QuilletTest, FailedRewriteLeavesTheOriginalIntact) {
    const QByteArray original = "x=[APP_PATH]\r\n";
    write("Reports.xml", original);
    QDir(m_folder).mkdir(QStringLiteral("temp.txt")); // the work file cannot be created
    EXPECT_THROW(quillet::RewriteFile(QStringLiteral("Reports.xml")), platform::RuntimeError);
    EXPECT_EQ(readFile(path("Reports.xml")), original);
}

// The rewritten file keeps the permissions of the original.
TEST_F(QuilletTest, RewriteKeepsPermissions) {
    write("vsw.dsn", "[APP_PATH]\r\n");
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(path("vsw.dsn"), permissions);
    quillet::RewriteFile(QStringLiteral("vsw.dsn"));
    const auto user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    EXPECT_EQ(QFile::permissions(path("vsw.dsn")) & ~user, permissions);
}

// The program itself, copied into a folder with capitals, spaces and brackets, fixes the files
// beside it (not those of the folder it was started from) and, without a desktop, prints its
// message.
TEST_F(QuilletTest, ProgramFixesTheFilesBesideIt) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_PROGRAM), path("quillet")));
    QFile::setPermissions(path("quillet"), QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    write("Reports.xml", "<r d=\"[APP_PATH]/vsw.dsn\"/>\n");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QDir::tempPath());
    program.start(path("quillet"), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(readFile(path("Reports.xml")), "<r d=\"" + folderBytes() + "/vsw.dsn\"/>\r\n");
    EXPECT_TRUE(program.readAllStandardError().contains("Setup Error: Cannot find reports file."));
}

} // namespace
