#include "gather/ReportDataWriter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

#include <stdexcept>
#include <utility>
#include <vector>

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

// In a batch, each file's records reach it in one call when the batch ends, in their order; a
// start-new call on the file comes after what was gathered before it, as without a batch.
TEST_F(Writer, BatchJoinsRecordsAndKeepsTheirOrder) {
    std::vector<std::pair<QString, QByteArray>> calls;
    ReportDataWriter::setObserver([&](const QString& name, const QByteArray& bytes, bool) {
        calls.emplace_back(name, bytes);
    });
    {
        const ReportDataWriter::Batch batch(writer);
        writer.WriteReportData(QStringLiteral("SPHeader"), QStringLiteral("ID|Name"), true);
        writer.WriteReportData(QStringLiteral("SPHeader"), QStringLiteral("1|a"), false);
        writer.WriteReportData(QStringLiteral("SPProps"), QStringLiteral("1|x"), false);
        writer.WriteReportData(QStringLiteral("SPHeader"), QStringLiteral("2|b\r\n3|c"), false);
        EXPECT_EQ(readFile(path("SPHeader")), QByteArray("ID|Name\r\n"));
        writer.WriteReportData(QStringLiteral("SPProps"), QStringLiteral("ID|P"), true);
        writer.WriteReportData(QStringLiteral("SPProps"), QStringLiteral("2|y"), false);
    }
    ReportDataWriter::setObserver({});
    EXPECT_EQ(readFile(path("SPHeader")), QByteArray("ID|Name\r\n1|a\r\n2|b\r\n3|c\r\n"));
    EXPECT_EQ(readFile(path("SPProps")), QByteArray("ID|P\r\n2|y\r\n"));
    const std::vector<std::pair<QString, QByteArray>> expected{
        {QStringLiteral("SPHeader"), "ID|Name\r\n"},
        {QStringLiteral("SPProps"), "1|x\r\n"},
        {QStringLiteral("SPProps"), "ID|P\r\n"},
        {QStringLiteral("SPHeader"), "1|a\r\n2|b\r\n3|c\r\n"},
        {QStringLiteral("SPProps"), "2|y\r\n"},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(messages().empty());
}

// A file whose records pass the batch size is written at once, whole lines only; an error that
// passes through the batch finds every record gathered before it in the file.
TEST_F(Writer, BatchWritesLargeFilesEarlyAndEverythingBeforeAnError) {
    const QString record = QString(99, QLatin1Char('x'));
    const qsizetype perCall = ReportDataWriter::kBatchChars / (record.size() + 2) + 1;
    try {
        const ReportDataWriter::Batch batch(writer);
        for (qsizetype i = 0; i < perCall; ++i)
            writer.WriteReportData(QStringLiteral("ViewSQL"), record, false);
        EXPECT_EQ(readFile(path("ViewSQL")).size(), perCall * (record.size() + 2));
        writer.WriteReportData(QStringLiteral("ViewSQL"), QStringLiteral("last"), false);
        writer.WriteReportData(QStringLiteral("ViewProps"), QStringLiteral("1|p"), false);
        throw std::runtime_error("catalogue failure");
    } catch (const std::runtime_error&) {
        EXPECT_TRUE(readFile(path("ViewSQL")).endsWith("x\r\nlast\r\n"));
        EXPECT_EQ(readFile(path("ViewProps")), QByteArray("1|p\r\n"));
    }
    EXPECT_TRUE(messages().empty());
}

// A joined call that cannot append is reported as a single record's call is, once per call.
TEST_F(Writer, FailedJoinedAppendIsReportedAsOneCall) {
    ASSERT_TRUE(QDir(sandbox.reportDataFolder()).mkpath(QStringLiteral("UDFSQL.txt/inside")));
    writer.WriteReportData(QStringLiteral("UDFSQL"), QStringLiteral("1|a"), false);
    ASSERT_EQ(messages().size(), 1u);
    const QString single = messages().front().text;
    EXPECT_TRUE(single.startsWith(QStringLiteral("Error ")));
    {
        const ReportDataWriter::Batch batch(writer);
        writer.WriteReportData(QStringLiteral("UDFSQL"), QStringLiteral("1|a"), false);
        writer.WriteReportData(QStringLiteral("UDFProps"), QStringLiteral("1|p"), false);
        writer.WriteReportData(QStringLiteral("UDFSQL"), QStringLiteral("2|b"), false);
    }
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages().back().text, single);
    EXPECT_EQ(readFile(path("UDFProps")), QByteArray("1|p\r\n"));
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
