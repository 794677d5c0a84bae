#include "platform/Settings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class SettingsStore : public ::testing::Test {
protected:
    testing_support::ProgramSandbox sandbox;
};

// Values come back as written, per section; a missing key gives the default.
TEST_F(SettingsStore, ReadsBackWhatWasWrittenAndDefaultsOtherwise) {
    using namespace platform::settings;
    EXPECT_EQ(read(QStringLiteral("Defaults"), QStringLiteral("Login"), QStringLiteral("sa")),
              QStringLiteral("sa"));
    write(QStringLiteral("Defaults"), QStringLiteral("Login"), QStringLiteral("clerk"));
    write(QStringLiteral("Options\\Tables\\Fields"), QStringLiteral("FieldNames"),
          QStringLiteral("1"));
    write(QStringLiteral("Options\\Tables"), QStringLiteral("FieldNames"), QStringLiteral("2"));
    EXPECT_EQ(read(QStringLiteral("Defaults"), QStringLiteral("Login"), QStringLiteral("sa")),
              QStringLiteral("clerk"));
    EXPECT_EQ(read(QStringLiteral("Options\\Tables\\Fields"), QStringLiteral("FieldNames"), {}),
              QStringLiteral("1"));
    EXPECT_EQ(read(QStringLiteral("Options\\Tables"), QStringLiteral("FieldNames"), {}),
              QStringLiteral("2"));
    // An empty stored value is a value, not a missing key.
    write(QStringLiteral("Defaults"), QStringLiteral("PWD"), QString());
    EXPECT_EQ(read(QStringLiteral("Defaults"), QStringLiteral("PWD"), QStringLiteral("x")),
              QString());
}

// The file holds the stored login: only its owner may read it.
TEST_F(SettingsStore, FileIsReadableByItsOwnerOnly) {
    using namespace platform::settings;
    write(QStringLiteral("Defaults"), QStringLiteral("PWD"), QStringLiteral("secret"));
    write(QStringLiteral("Defaults"), QStringLiteral("Server"), QStringLiteral("ATLAS"));
    EXPECT_EQ(filePath(), sandbox.settingsFolder() + QStringLiteral("/Ostwick Catalogix.ini"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(filePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Another process (a setup companion) may change the file; the next read sees it.
TEST_F(SettingsStore, SeesChangesMadeByAnotherWriter) {
    using namespace platform::settings;
    write(QStringLiteral("Version"), QStringLiteral("Running"), QStringLiteral("0"));
    QFile file(filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Version]\nRunning=-1\n");
    file.close();
    EXPECT_EQ(read(QStringLiteral("Version"), QStringLiteral("Running"), {}), QStringLiteral("-1"));
}

// Folders made for the settings are their owner's only; folders that were there stay as they were.
TEST_F(SettingsStore, CreatesFoldersForItsOwnerOnly) {
    using namespace platform::settings;
    const QString top = sandbox.settingsFolder() + QStringLiteral("/made");
    ASSERT_EQ(::chmod(QFile::encodeName(sandbox.settingsFolder()).constData(), 0755), 0);
    setFolderOverride(top + QStringLiteral("/config/deep"));
    write(QStringLiteral("Defaults"), QStringLiteral("Server"), QStringLiteral("ATLAS"));
    for (const QString& folder :
         {top, top + QStringLiteral("/config"), top + QStringLiteral("/config/deep")}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0) << folder.toStdString();
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(sandbox.settingsFolder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_EQ(read(QStringLiteral("Defaults"), QStringLiteral("Server"), {}),
              QStringLiteral("ATLAS"));
    EXPECT_TRUE(takeProblems().isEmpty());
}

// A store that cannot be read or saved says so, once per problem, and never claims to hold
// what it could not save. (A file in a folder's place stops even the superuser.)
TEST_F(SettingsStore, SaysWhatCannotBeReadOrSaved) {
    using namespace platform::settings;
    EXPECT_TRUE(takeProblems().isEmpty());
    // The settings file's name taken by a folder: nothing to read, nothing can be saved.
    ASSERT_TRUE(QDir().mkpath(filePath()));
    EXPECT_EQ(read(QStringLiteral("Defaults"), QStringLiteral("Login"), QStringLiteral("sa")),
              QStringLiteral("sa"));
    EXPECT_EQ(read(QStringLiteral("Defaults"), QStringLiteral("Auto"), QStringLiteral("0")),
              QStringLiteral("0"));
    EXPECT_EQ(takeProblems(),
              QStringList{QStringLiteral("The settings could not be read from %1 (not a file).")
                              .arg(filePath())});
    write(QStringLiteral("Defaults"), QStringLiteral("Login"), QStringLiteral("clerk"));
    write(QStringLiteral("Defaults"), QStringLiteral("Auto"), QStringLiteral("1"));
    EXPECT_EQ(
        takeProblems(),
        QStringList{QStringLiteral("The settings could not be saved to %1.").arg(filePath())});
    EXPECT_EQ(read(QStringLiteral("Defaults"), QStringLiteral("Login"), QStringLiteral("sa")),
              QStringLiteral("sa"));

    // The settings folder below a file: nothing can be saved.
    const QString blocked = sandbox.settingsFolder() + QStringLiteral("/file");
    QFile(blocked).open(QIODevice::WriteOnly);
    setFolderOverride(blocked + QStringLiteral("/below"));
    write(QStringLiteral("Defaults"), QStringLiteral("Login"), QStringLiteral("clerk"));
    EXPECT_EQ(
        takeProblems(),
        QStringList{QStringLiteral("The settings could not be saved to %1.").arg(filePath())});
    EXPECT_EQ(read(QStringLiteral("Defaults"), QStringLiteral("Login"), QStringLiteral("sa")),
              QStringLiteral("sa"));

    if (::geteuid() != 0) {
        // A file its owner may not read.
        setFolderOverride(sandbox.settingsFolder());
        ASSERT_TRUE(QDir(filePath()).removeRecursively());
        write(QStringLiteral("Defaults"), QStringLiteral("Login"), QStringLiteral("clerk"));
        ASSERT_EQ(::chmod(QFile::encodeName(filePath()).constData(), 0), 0);
        read(QStringLiteral("Defaults"), QStringLiteral("Login"), {});
        EXPECT_EQ(takeProblems().size(), 1);
    }
}

TEST_F(SettingsStore, RemovesKeysAndWholeSections) {
    using namespace platform::settings;
    write(QStringLiteral("Options\\Views"), QStringLiteral("AllViews"), QStringLiteral("1"));
    write(QStringLiteral("Options\\Views\\Cols"), QStringLiteral("Names"), QStringLiteral("1"));
    write(QStringLiteral("Defaults"), QStringLiteral("Auto"), QStringLiteral("1"));
    EXPECT_EQ(keys(QStringLiteral("Options\\Views")), QStringList{QStringLiteral("AllViews")});
    remove(QStringLiteral("Defaults"), QStringLiteral("Auto"));
    remove(QStringLiteral("Options"));
    EXPECT_EQ(read(QStringLiteral("Defaults"), QStringLiteral("Auto"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(
        read(QStringLiteral("Options\\Views\\Cols"), QStringLiteral("Names"), QStringLiteral("d")),
        QStringLiteral("d"));
}

} // namespace
