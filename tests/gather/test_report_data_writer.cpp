#include "gather/Record.h"
#include "gather/ReportDataWriter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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

// Without the ReportData folder each file is reported once per build, by its full path, through
// the reporter only (the writer shows no message); the folder is never made.
TEST_F(Writer, MissingFolderIsReportedOncePerFile) {
    ASSERT_TRUE(QDir(sandbox.reportDataFolder()).removeRecursively());
    std::vector<QString> reported;
    writer.setReporter([&](const WriteFailure& failure) { reported.push_back(failure.path); });
    for (int build = 0; build < 2; ++build) {
        writer.beginBuild();
        writer.WriteReportData(QStringLiteral("DBHeader"), QStringLiteral("ID|Name|Owner"), true);
        writer.WriteReportData(QStringLiteral("DBHeader"), QStringLiteral("7|Trading|sa"), false);
        writer.WriteReportData(QStringLiteral("DBProps"), QStringLiteral("7|x"), false);
        ASSERT_EQ(writer.failures().size(), 2u);
        EXPECT_EQ(writer.failures()[0].path, path("DBHeader"));
        EXPECT_EQ(writer.failures()[0].error.number(), platform::err::kPathNotFound);
        EXPECT_EQ(writer.failures()[1].path, path("DBProps"));
    }
    EXPECT_EQ(reported, (std::vector<QString>{path("DBHeader"), path("DBProps"), path("DBHeader"),
                                              path("DBProps")}));
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(QDir(sandbox.reportDataFolder()).exists());
}

// A folder in the file's place cannot be deleted or emptied: reported once, and the file gets
// no records in this build; its next startNew tries again.
TEST_F(Writer, UndeletableFileGetsNoRecordsThisBuild) {
    ASSERT_TRUE(QDir(sandbox.reportDataFolder()).mkpath(QStringLiteral("DBProps.txt/inside")));
    writer.WriteReportData(QStringLiteral("DBProps"), QStringLiteral("ID|X"), true);
    writer.WriteReportData(QStringLiteral("DBProps"), QStringLiteral("1|a"), false);
    ASSERT_EQ(writer.failures().size(), 1u);
    EXPECT_EQ(writer.failures().front().error.number(), platform::err::kPathFileAccess);
    EXPECT_TRUE(QDir(path("DBProps") + QStringLiteral("/inside")).exists());

    ASSERT_TRUE(QDir(path("DBProps")).removeRecursively());
    writer.beginBuild();
    writer.WriteReportData(QStringLiteral("DBProps"), QStringLiteral("ID|X"), true);
    writer.WriteReportData(QStringLiteral("DBProps"), QStringLiteral("1|a"), false);
    EXPECT_TRUE(writer.failures().empty());
    EXPECT_EQ(readFile(path("DBProps")), QByteArray("ID|X\r\n1|a\r\n"));
}

// As a normal user, a write-protected folder refuses the deletion: the file is emptied in
// place and holds this run's lines only.
TEST_F(Writer, ProtectedFolderEmptiesTheFileInPlace) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root may delete in any folder";
    QFile old(path("DBFiles"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous\r\n");
    old.close();
    const QString folder = sandbox.reportDataFolder();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    writer.WriteReportData(QStringLiteral("DBFiles"), QStringLiteral("ID|X"), true);
    writer.WriteReportData(QStringLiteral("DBFiles"), QStringLiteral("1|a"), false);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(writer.failures().empty());
    EXPECT_EQ(readFile(path("DBFiles")), QByteArray("ID|X\r\n1|a\r\n"));
}

// Every failure the writer can meet, injected: the failing file is reported once with its
// error, holds no half record and no earlier run's lines, and no other file loses anything.
TEST_F(Writer, InjectedFailuresLoseNothing) {
    using Op = ReportDataWriter::FileOperation;
    const QByteArray previous = "ID|Name\r\n1|old run\r\n";
    const struct {
        const char* name;
        Op operation;
        int osError;
        bool startNew;
        int number;          // the run-time error reported
        const char* content; // the failing file afterwards; nullptr: no file
    } cases[] = {
        // Appends: the file stays exactly as before the call.
        {"append, open refused", Op::Open, EACCES, false, 70, "ID|Name\r\n1|old run\r\n"},
        {"append, disk full", Op::Write, ENOSPC, false, 61, "ID|Name\r\n1|old run\r\n"},
        {"append, close fails", Op::Close, EIO, false, 75, "ID|Name\r\n1|old run\r\n"},
        {"append, folder in the way", Op::Open, EISDIR, false, 75, "ID|Name\r\n1|old run\r\n"},
        // Start-new: never the earlier run's lines, never a half header; no records follow.
        {"start, cannot delete, emptied", Op::Delete, EACCES, true, 0, "ID|Name\r\n2|new\r\n"},
        {"start, open refused", Op::Open, EACCES, true, 70, nullptr},
        {"start, disk full", Op::Write, ENOSPC, true, 61, ""},
        {"start, close fails", Op::Close, EIO, true, 75, ""},
    };
    for (const auto& c : cases) {
        testing_support::ProgramSandbox fresh;
        const ReportDataWriter out;
        const QString failing = out.pathOf(QStringLiteral("UserHeader"));
        const QString other = out.pathOf(QStringLiteral("RoleHeader"));
        QFile file(failing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(previous);
        file.close();
        {
            ReportDataWriter::ScopedFaults faults([&](Op operation, const QString& name) {
                return operation == c.operation && name == QLatin1String("UserHeader") ? c.osError
                                                                                       : 0;
            });
            out.WriteReportData(QStringLiteral("RoleHeader"), QStringLiteral("Name"), true);
            out.WriteReportData(QStringLiteral("UserHeader"),
                                c.startNew ? QStringLiteral("ID|Name") : QStringLiteral("2|new"),
                                c.startNew);
            out.WriteReportData(QStringLiteral("RoleHeader"), QStringLiteral("public"), false);
        }
        if (c.startNew) // the file's records of this build
            out.WriteReportData(QStringLiteral("UserHeader"), QStringLiteral("2|new"), false);

        if (c.number == 0) {
            EXPECT_TRUE(out.failures().empty()) << c.name;
        } else {
            ASSERT_EQ(out.failures().size(), 1u) << c.name;
            EXPECT_EQ(out.failures().front().path, failing) << c.name;
            EXPECT_EQ(out.failures().front().error.number(), c.number) << c.name;
        }
        EXPECT_EQ(QFile::exists(failing), c.content != nullptr) << c.name;
        if (c.content) {
            EXPECT_EQ(readFile(failing), QByteArray(c.content)) << c.name;
        }
        EXPECT_EQ(readFile(other), QByteArray("Name\r\npublic\r\n")) << c.name;
        EXPECT_TRUE(fresh.messages().messages().empty()) << c.name;
    }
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
    const qsizetype perCall = ReportDataWriter::kBatchBytes / (record.size() + 2) + 1;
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

// A joined call that cannot append is one failing call: reported as a single record's call is,
// once per build, and cut back whole, so that none of its records stay half written.
TEST_F(Writer, FailedJoinedAppendIsReportedAsOneCall) {
    std::vector<WriteFailure> reported;
    writer.setReporter([&](const WriteFailure& failure) { reported.push_back(failure); });
    ASSERT_TRUE(QDir(sandbox.reportDataFolder()).mkpath(QStringLiteral("UDFSQL.txt/inside")));
    writer.WriteReportData(QStringLiteral("UDFSQL"), QStringLiteral("1|a"), false);
    ASSERT_EQ(reported.size(), 1u);
    writer.beginBuild();
    {
        const ReportDataWriter::Batch batch(writer);
        writer.WriteReportData(QStringLiteral("UDFSQL"), QStringLiteral("1|a"), false);
        writer.WriteReportData(QStringLiteral("UDFProps"), QStringLiteral("1|p"), false);
        writer.WriteReportData(QStringLiteral("UDFSQL"), QStringLiteral("2|b"), false);
    }
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported.back().path, reported.front().path);
    EXPECT_EQ(reported.back().error.number(), reported.front().error.number());
    EXPECT_EQ(readFile(path("UDFProps")), QByteArray("1|p\r\n"));

    // A full disk in the middle of a joined call: the file is as it was before that call.
    using Op = ReportDataWriter::FileOperation;
    writer.beginBuild();
    writer.WriteReportData(QStringLiteral("UDFProps"), QStringLiteral("ID|X"), true);
    bool full = false;
    const ReportDataWriter::ScopedFaults faults([&](Op operation, const QString& name) {
        return full && operation == Op::Write && name == QLatin1String("UDFProps") ? ENOSPC : 0;
    });
    {
        const ReportDataWriter::Batch batch(writer);
        writer.WriteReportData(QStringLiteral("UDFProps"), QStringLiteral("1|joined"), false);
        writer.WriteReportData(QStringLiteral("UDFProps"), QStringLiteral("2|joined"), false);
        full = true;
    }
    full = false;
    writer.WriteReportData(QStringLiteral("UDFProps"), QStringLiteral("3|after"), false);
    ASSERT_EQ(writer.failures().size(), 1u);
    EXPECT_EQ(writer.failures().front().path, path("UDFProps"));
    EXPECT_EQ(reported.size(), 3u);
    EXPECT_EQ(readFile(path("UDFProps")), QByteArray("ID|X\r\n3|after\r\n"));
    EXPECT_TRUE(messages().empty());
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

// Records are built as the bytes the file receives: line breaks become spaces, text beyond ASCII
// is encoded as UTF-8 (also after a line break, and in a Latin-1 value), a definition text is
// flattened as CleanText does it, and each record's values keep their "|".
TEST(Record, BuildsTheBytesOfTheFile) {
    const QString accented = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F\x65\r\nStra\xC3\x9F\x65\n");
    const QString clef = QString::fromUtf8("a\xF0\x9D\x84\x9E\rb");
    const QString quoted = QString::fromUtf8("say \"h\xC3\xA9\"\r\n\"x\"\r");
    Record r;
    r << std::int32_t{-7} << accented << clef << QLatin1StringView("caf\xE9") << true
      << Cleaned(quoted) << QStringLiteral("p|q\r\n\r\nr") << std::int64_t{4294967296};
    r.qualified(QStringLiteral("d\nbo"), QString::fromUtf8("t\xC3\xA4"));
    r.joined(QStringList{QStringLiteral("a"), QStringLiteral("b\rc")}, QLatin1StringView("; "));
    r << false << QString();
    EXPECT_EQ(r.text(), QByteArrayView("-7|Gr\xC3\xBC\xC3\x9F\x65 Stra\xC3\x9F\x65 |"
                                       "a\xF0\x9D\x84\x9E b|caf\xC3\xA9|True|"
                                       "say 'h\xC3\xA9' 'x' |p|q  r|4294967296|"
                                       "[d bo].[t\xC3\xA4]|a; b c|False|"));
    EXPECT_EQ(QByteArrayView(CleanText(quoted).toUtf8()), QByteArrayView("say 'h\xC3\xA9' 'x' "));

    // A block of records, the last without its line end.
    Record block;
    block << 1 << QStringLiteral("a");
    block.endLine();
    block << 2 << QStringLiteral("b");
    block.endLine();
    block.dropLastLineEnd();
    EXPECT_EQ(block.text(), QByteArrayView("1|a\r\n2|b"));
}

// A file named by Latin-1 text is found by that text, not by where the text lies: another name
// in the same memory goes to its own file.
TEST_F(Writer, FindsLatin1NamesByTheirText) {
    char name[32];
    std::strcpy(name, "TableHeader");
    writer.WriteReportData(QLatin1StringView(name), QByteArrayView("ID|Name"), true);
    std::strcpy(name, "TableProps");
    writer.WriteReportData(QLatin1StringView(name), QByteArrayView("ID|Rows"), true);
    {
        const ReportDataWriter::Batch batch(writer);
        writer.WriteReportData(QLatin1StringView(name), QByteArrayView("1|5"), false);
        std::strcpy(name, "TableHeader");
        writer.WriteReportData(QLatin1StringView(name), QByteArrayView("1|t"), false);
    }
    EXPECT_EQ(readFile(path("TableHeader")), QByteArray("ID|Name\r\n1|t\r\n"));
    EXPECT_EQ(readFile(path("TableProps")), QByteArray("ID|Rows\r\n1|5\r\n"));
    EXPECT_TRUE(messages().empty());
}

} // namespace

namespace {

// A record built straight into the file's batch: written as WriteReportData writes it (at once
// outside a batch, joined in a batch, in order with the other calls); a record an error stops
// before done() is never written, neither in part nor with the records around it lost; a file
// that takes no records this build drops them; a block of lines is one record's call.
TEST_F(Writer, LinesAreWrittenAsAppendedRecordsAndStoppedOnesTakenBack) {
    const auto line = [&](const char* file, std::int32_t id, const QString& text) {
        ReportDataWriter::Line r(writer, QLatin1StringView(file));
        r << id << text;
        r.done();
    };
    std::vector<std::pair<QString, QByteArray>> calls;
    ReportDataWriter::setObserver([&](const QString& name, const QByteArray& bytes, bool) {
        calls.emplace_back(name, bytes);
    });
    writer.WriteReportData(QStringLiteral("SPSQL"), QStringLiteral("ID|SQL"), true);
    line("SPSQL", 1, QStringLiteral("select 1"));
    EXPECT_EQ(readFile(path("SPSQL")), QByteArray("ID|SQL\r\n1|select 1\r\n"));
    try {
        const ReportDataWriter::Batch batch(writer);
        line("SPSQL", 2, QStringLiteral("a\r\nb"));
        writer.WriteReportData(QStringLiteral("SPSQL"), QStringLiteral("3|c"), false);
        {
            ReportDataWriter::Line block(writer, QLatin1StringView("SPSQL"));
            block << 4 << QStringLiteral("d");
            block.endLine();
            block << 5 << QStringLiteral("e");
            block.done();
        }
        ReportDataWriter::Line stopped(writer, QLatin1StringView("SPSQL"));
        stopped << 6 << QString(300, QLatin1Char('x'));
        throw std::runtime_error("catalogue failure");
    } catch (const std::runtime_error&) {
    }
    const QByteArray expected("ID|SQL\r\n1|select 1\r\n2|a b\r\n3|c\r\n4|d\r\n5|e\r\n");
    EXPECT_EQ(readFile(path("SPSQL")), expected);
    ReportDataWriter::setObserver({});
    EXPECT_EQ(calls.size(), 3u); // the header, the record outside the batch, the joined call
    EXPECT_EQ(calls.back().second, QByteArray("2|a b\r\n3|c\r\n4|d\r\n5|e\r\n"));

    // A file that could not be started takes no lines; the others still do.
    ASSERT_TRUE(QDir(sandbox.reportDataFolder()).mkpath(QStringLiteral("SPProps.txt/inside")));
    writer.WriteReportData(QStringLiteral("SPProps"), QStringLiteral("ID|X"), true);
    {
        const ReportDataWriter::Batch batch(writer);
        line("SPProps", 1, QStringLiteral("p"));
        line("SPSQL", 7, QStringLiteral("g"));
    }
    EXPECT_EQ(writer.failures().size(), 1u);
    EXPECT_EQ(readFile(path("SPSQL")), expected + "7|g\r\n");
    EXPECT_TRUE(messages().empty());
}

} // namespace

namespace {

// Texts long enough to be read eight characters at a time: a line break or quote on either
// side of an eight-character step, CR LF split across two steps, text beyond ASCII after a
// run of ASCII, each as CleanText would flatten it.
TEST(Record, LongTextsAsCleanTextFlattensThem) {
    const QString cases[] = {
        QStringLiteral("abcdefgh"),
        QStringLiteral("abcdefghijklmnop"),
        QStringLiteral("abcdefg\r\nhijklmnopq"),
        QStringLiteral("abcdefgh\r\nijklmnop\n"),
        QStringLiteral("select \"x\" from [dbo].[Table0001]\rwhere 1 = 1"),
        QString::fromUtf8("0123456789abcdef\xC3\xA9\r\n0123456789abcdef\"q\""),
        QString::fromUtf8("0123456\xE2\x82\xAC"
                          "89abcdef"),
    };
    for (const QString& text : cases) {
        Record plain;
        plain << text;
        QString flat = text;
        flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        flat.replace(u'\r', u' ');
        flat.replace(u'\n', u' ');
        EXPECT_EQ(plain.text(), QByteArrayView(flat.toUtf8())) << text.toStdString();
        Record cleaned;
        cleaned << Cleaned(text);
        EXPECT_EQ(cleaned.text(), QByteArrayView(CleanText(text).toUtf8())) << text.toStdString();
    }
}

// Texts of every length up to two eight-character steps, with a character that needs a change
// at each place in them: the four- and eight-character blocks and their overlapping last block
// give the bytes CleanText would, written value by value or a record at once (Record::all).
TEST(Record, EveryLengthAndPlaceAsCleanTextFlattensThem) {
    const QString specials[] = {
        QStringLiteral("\r"), QStringLiteral("\n"),          QStringLiteral("\r\n"),
        QStringLiteral("\""), QString::fromUtf8("\xC3\xA9"), QString::fromUtf8("\xE2\x82\xAC"),
    };
    for (int length = 0; length <= 17; ++length) {
        const QString ascii = QStringLiteral("abcdefghijklmnopq").left(length);
        std::vector<QString> texts{ascii};
        for (const QString& special : specials) {
            for (int at = 0; at < length; ++at)
                texts.push_back(QString(ascii).replace(at, 1, special));
        }
        for (const QString& text : texts) {
            QString flat = text;
            flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            flat.replace(u'\r', u' ');
            flat.replace(u'\n', u' ');
            const QByteArray bytes = flat.toUtf8();
            Record plain;
            plain << text;
            EXPECT_EQ(plain.text(), QByteArrayView(bytes)) << text.toStdString();
            Record cleaned;
            cleaned << Cleaned(text);
            EXPECT_EQ(cleaned.text(), QByteArrayView(CleanText(text).toUtf8()))
                << text.toStdString();
            Record all;
            all << std::int32_t{12};
            all.all(text, true, std::int32_t{-2147483647 - 1}, false, std::int32_t{7}, text);
            EXPECT_EQ(all.text(),
                      QByteArrayView("12|" + bytes + "|True|-2147483648|False|7|" + bytes))
                << text.toStdString();
        }
    }
}

// Latin-1 texts (the program's own) of every length up to two eight-byte steps, with a byte
// beyond ASCII at each place, and numbers at the edges of their one- and two-digit forms: the
// same bytes as Qt's encoder and decimal text give.
TEST(Record, Latin1TextsAndNumbersOfEveryLength) {
    for (int length = 0; length <= 17; ++length) {
        const QByteArray ascii = QByteArray("abcdefghijklmnopq").left(length);
        std::vector<QByteArray> texts{ascii};
        for (int at = 0; at < length; ++at)
            texts.push_back(QByteArray(ascii).replace(at, 1, "\xE9"));
        for (const QByteArray& text : texts) {
            Record r;
            r << QLatin1StringView(text) << std::int32_t{1};
            EXPECT_EQ(r.text(), QByteArrayView(QString::fromLatin1(text).toUtf8() + "|1"))
                << text.toStdString();
        }
    }
    for (const std::int32_t number : {0, 9, 10, 42, 99, 100, 999, -1, -10, -99, -100}) {
        Record r;
        r.all(number, true);
        EXPECT_EQ(r.text(), QByteArrayView(QByteArray::number(number) + "|True")) << number;
    }
}

} // namespace
