#include "gather/ReportDataWriter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testing_support::readFile;

class Writer : public ::testing::Test {
protected:
    QString path(const char* name) const {
        return sandbox.reportDataFolder() + QLatin1String(name) + QStringLiteral(".txt");
    }
    const std::vector<platform::Message>& messages() { return sandbox.messages().messages(); }

    testing_support::ProgramSandbox sandbox;
    ReportDataWriter writer; // the report data folder beside the (sandboxed) program
};

TEST_F(Writer, WritesBesideTheProgram) {
    EXPECT_EQ(writer.pathOf(QStringLiteral("DBHeader")), path("DBHeader"));
}

// startNew replaces the file; appends add lines; each call ends its text with CR LF.
TEST_F(Writer, ReplacesCreatesAndAppends) {
    QFile old(path("DBHeader"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents\r\nmore\r\n");
    old.close();

    writer.WriteReportData(QStringLiteral("DBHeader"), QStringLiteral("ID|Name|Owner"), true);
    EXPECT_EQ(readFile(path("DBHeader")), QByteArray("ID|Name|Owner\r\n"));

    writer.WriteReportData(QStringLiteral("DBHeader"), QStringLiteral("7|Trading|sa"), false);
    EXPECT_EQ(readFile(path("DBHeader")), QByteArray("ID|Name|Owner\r\n7|Trading|sa\r\n"));

    // Appending to a file that does not exist creates it.
    writer.WriteReportData(QStringLiteral("TableChecks"), QStringLiteral("1|ck|True|x"), false);
    EXPECT_EQ(readFile(path("TableChecks")), QByteArray("1|ck|True|x\r\n"));

    // An empty text is an empty line; a block of records gives one line each.
    writer.WriteReportData(QStringLiteral("Empty"), QString(), true);
    EXPECT_EQ(readFile(path("Empty")), QByteArray("\r\n"));
    writer.WriteReportData(QStringLiteral("Block"), QStringLiteral("1|a\r\n1|b\r\n1|c"), true);
    EXPECT_EQ(readFile(path("Block")), QByteArray("1|a\r\n1|b\r\n1|c\r\n"));
    EXPECT_TRUE(messages().empty());
}

// Without the ReportData folder every call reports "Path not found"; the folder is never made.
TEST_F(Writer, MissingFolderIsReportedAndNotCreated) {
    ASSERT_TRUE(QDir(sandbox.reportDataFolder()).removeRecursively());
    writer.WriteReportData(QStringLiteral("DBHeader"), QStringLiteral("ID|Name|Owner"), true);
    writer.WriteReportData(QStringLiteral("DBHeader"), QStringLiteral("7|Trading|sa"), false);
    ASSERT_EQ(messages().size(), 2u);
    for (const auto& message : messages())
        EXPECT_EQ(message.text, QStringLiteral("Error 76\r\n\r\nPath not found"));
    EXPECT_FALSE(QDir(sandbox.reportDataFolder()).exists());
}

// A file that cannot be deleted stays as it was and gets no header line.
TEST_F(Writer, UndeletableFileIsReportedAndKept) {
    // Something in the way that unlink refuses even for root: a folder of the file's name.
    ASSERT_TRUE(QDir(sandbox.reportDataFolder()).mkpath(QStringLiteral("DBProps.txt/inside")));
    writer.WriteReportData(QStringLiteral("DBProps"), QStringLiteral("ID|X"), true);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, QStringLiteral("Error 75\r\n\r\nPath/File access error"));
    EXPECT_TRUE(QDir(path("DBProps") + QStringLiteral("/inside")).exists());
}

// As a normal user, a write-protected folder makes deletion fail with "Permission denied".
TEST_F(Writer, ProtectedFolderKeepsTheOldFile) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root may delete in any folder";
    QFile old(path("DBFiles"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous\r\n");
    old.close();
    const QString folder = sandbox.reportDataFolder();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    writer.WriteReportData(QStringLiteral("DBFiles"), QStringLiteral("ID|X"), true);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().text, QStringLiteral("Error 70\r\n\r\nPermission denied"));
    EXPECT_EQ(readFile(path("DBFiles")), QByteArray("previous\r\n"));
}

// Text is written unchanged in the locale's encoding (UTF-8 here); the separator is not escaped.
TEST_F(Writer, WritesTextUnchangedInTheLocaleEncoding) {
    writer.WriteReportData(QStringLiteral("ViewSQL"), QStringLiteral("1|SELECT 'Müller' | x"),
                           true);
    EXPECT_EQ(readFile(path("ViewSQL")), QByteArray("1|SELECT 'M\xC3\xBCller' | x\r\n"));
}

// The observer sees each call's name, the bytes that reach the file and startNew; once it is
// unset, writes go on unobserved.
TEST_F(Writer, ObserverSeesEveryWrite) {
    struct Seen {
        QString name;
        QByteArray bytes;
        bool startNew;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    ReportDataWriter::setObserver([&](const QString& name, const QByteArray& bytes, bool startNew) {
        seen.push_back({name, bytes, startNew});
    });
    writer.WriteReportData(QStringLiteral("UserRoles"), QStringLiteral("ID|Role"), true);
    writer.WriteReportData(QStringLiteral("UserRoles"), QStringLiteral("2|Müller"), false);
    ReportDataWriter::setObserver({});
    writer.WriteReportData(QStringLiteral("UserRoles"), QStringLiteral("3|x"), false);

    const std::vector<Seen> expected{
        {QStringLiteral("UserRoles"), QByteArray("ID|Role\r\n"), true},
        {QStringLiteral("UserRoles"), QByteArray("2|M\xC3\xBCller\r\n"), false},
    };
    EXPECT_TRUE(seen == expected);
    EXPECT_EQ(readFile(path("UserRoles")), QByteArray("ID|Role\r\n2|M\xC3\xBCller\r\n3|x\r\n"));
}

TEST(CleanText, FlattensLineBreaksAndQuotes) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a\r\n\r\nb"), QStringLiteral("a  b")},
        {QStringLiteral("a\n\rb"), QStringLiteral("a  b")},
        {QStringLiteral("a\rb\nc"), QStringLiteral("a b c")},
        {QStringLiteral("say \"hi\""), QStringLiteral("say 'hi'")},
        {QStringLiteral(" a|b\t "), QStringLiteral(" a|b\t ")},
        {QString(), QString()},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CleanText(text), expected) << text.toStdString();
}

} // namespace
