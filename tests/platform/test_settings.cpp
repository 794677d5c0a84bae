#include "platform/Settings.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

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
