#include "platform/RuntimeError.h"
#include "platform/report/RtfWriter.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace platform::report;

// A document of one chapter with one object, a table and a line of SQL.
Document smallDocument(const QString& objectTitle, const QStringList& row) {
    Document d;
    d.title = QStringLiteral("Database documentation");
    d.subject = QStringLiteral("Chandlery");
    for (auto& style : d.styles)
        style.family = QStringLiteral("DejaVu Sans");
    d.styles[static_cast<std::size_t>(Style::Mono)].family = QStringLiteral("DejaVu Sans Mono");
    d.anchors = {{1, QStringLiteral("Tables"), QStringLiteral("Tables"), 0, 2, 18},
                 {2, objectTitle, QStringLiteral("Tables/x"), 1, 2, 40}};
    Block chapter;
    chapter.kind = BlockKind::Heading;
    chapter.level = 1;
    chapter.anchor = 0;
    chapter.title = QStringLiteral("Tables");
    Block object = chapter;
    object.level = 2;
    object.anchor = 1;
    object.title = objectTitle;
    Block table;
    table.kind = BlockKind::Table;
    table.columns = {{QStringLiteral("Name"), 100, Align::Left},
                     {QStringLiteral("Size"), 74, Align::Right}};
    table.rows = {row};
    Block sql;
    sql.kind = BlockKind::Preformatted;
    sql.text = QStringLiteral("SELECT  1");
    d.blocks = {chapter, object, table, sql};
    Page page;
    page.runningMatter = true;
    page.chapter = 0;
    PageItem footer;
    footer.role = Role::RunningFooter;
    footer.align = Align::Right;
    footer.field = Field::PageNumbers;
    footer.text = QStringLiteral("Page {page} of {pages}");
    page.items = {footer};
    d.pages = {Page{}, page};
    d.complete = true;
    return d;
}

// Text reaches the RTF as RTF text: the three special characters escaped, every character
// beyond ASCII as a signed 16-bit \u number with a "?" for readers without Unicode, characters
// beyond the basic plane as their two surrogates.
TEST(RtfWriter, EscapesAndUnicode) {
    const struct {
        const char* name;
        QString text;
        QByteArray rtf;
    } cases[] = {
        {"braces and backslash", QStringLiteral("a{b}c\\d"), "a\\{b\\}c\\\\d"},
        {"latin", QStringLiteral("Straße"), "Stra\\u223?e"},
        {"euro", QStringLiteral("5 €"), "5 \\u8364?"},
        {"above 32767", QStringLiteral("한"), "\\u-10916?"},
        {"beyond the basic plane", QStringLiteral("😀"), "\\u-10179?\\u-8704?"},
    };
    for (const auto& c : cases) {
        const QByteArray rtf = rtfOf(smallDocument(c.text, {c.text, QStringLiteral("8")}));
        EXPECT_TRUE(rtf.contains(c.rtf)) << c.name;
    }
}

// The structure word processors rely on: heading styles with outline levels, a bookmark per
// anchor, a new section on a new page for the chapter, the table's heading row (only) marked to
// repeat, right-aligned numbers, page fields in the footer, SQL in the mono font.
TEST(RtfWriter, StructureForWordProcessors) {
    const QByteArray rtf = rtfOf(smallDocument(QStringLiteral("dbo.Orders"),
                                               {QStringLiteral("OrderID"), QStringLiteral("4")}));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.endsWith("}\n"));
    EXPECT_EQ(rtf.count('{'), rtf.count('}'));
    EXPECT_TRUE(rtf.contains("heading 1;}"));
    EXPECT_TRUE(rtf.contains("\\s1\\ql\\keepn\\sb0\\sa120\\outlinelevel0"));
    EXPECT_TRUE(rtf.contains("\\outlinelevel1"));
    EXPECT_TRUE(rtf.contains("{\\*\\bkmkstart a1}dbo.Orders{\\*\\bkmkend a1}"));
    EXPECT_TRUE(rtf.contains("\\sect\\sectd\\sbkpage"));
    EXPECT_EQ(rtf.count("\\trhdr"), 1);
    EXPECT_EQ(rtf.count("\\trowd"), 2);
    EXPECT_TRUE(rtf.contains("\\qr\\f0\\fs18\\cf1 4\\cell"));
    EXPECT_TRUE(rtf.contains("{\\footer"));
    EXPECT_TRUE(rtf.contains("Page {\\field{\\*\\fldinst PAGE}"));
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst NUMPAGES}"));
    EXPECT_TRUE(rtf.contains("\\f1\\fs18 SELECT  1\\par"));
    EXPECT_TRUE(rtf.contains("{\\f1\\fmodern\\fcharset0 DejaVu Sans Mono;}"));
}

} // namespace

namespace {

// Pages handed out on request, counted: a laid-out report's pages are laid out again each time.
class CountingPages : public PageSource {
public:
    std::vector<Page> pages;
    int requests = 0;
    int pageCount() const override { return static_cast<int>(pages.size()); }
    Page page(int number) override {
        ++requests;
        return pages[static_cast<std::size_t>(number - 1)];
    }
};

Page pageOf(int chapter, const QString& header) {
    Page page;
    page.chapter = chapter;
    page.runningMatter = true;
    PageItem item;
    item.role = Role::RunningHeader;
    item.align = Align::Right;
    item.text = header;
    page.items = {item};
    return page;
}

// Each chapter's section carries the running matter of the chapter's own pages, found on the
// chapter's first page: the pages are not searched from the start for every chapter (with a
// page laid out again on each request, that made the export grow with chapters times pages).
TEST(RtfWriter, EachChapterTakesItsRunningMatterFromItsFirstPage) {
    Document d;
    auto pages = std::make_shared<CountingPages>();
    Page title;
    pages->pages = {title, pageOf(-1, QStringLiteral("Contents"))};
    const int chapters = 6;
    const int pagesPerChapter = 40;
    for (int c = 0; c < chapters; ++c) {
        Block heading;
        heading.kind = BlockKind::Heading;
        heading.level = 1;
        heading.anchor = c;
        heading.title = QStringLiteral("Chapter %1").arg(c);
        d.blocks.push_back(heading);
        d.anchors.push_back({1, heading.title, heading.title, static_cast<int>(c),
                             static_cast<int>(pages->pages.size()) + 1, 18});
        for (int p = 0; p < pagesPerChapter; ++p)
            pages->pages.push_back(pageOf(c, QStringLiteral("Header of chapter %1").arg(c)));
    }
    d.source = pages;
    d.complete = true;

    const QByteArray rtf = rtfOf(d);
    EXPECT_LE(pages->requests, chapters + 2);
    QByteArrayList sections = rtf.split('\n');
    int chapter = -1;
    for (const QByteArray& line : sections) {
        if (line.startsWith("\\sect\\sectd"))
            ++chapter;
        if (line.startsWith("{\\header\\pard")) {
            const QByteArray expected = chapter < 0
                                            ? QByteArray("Contents")
                                            : "Header of chapter " + QByteArray::number(chapter);
            EXPECT_TRUE(line.contains(expected)) << line.toStdString();
        }
    }
    EXPECT_EQ(chapter, chapters - 1);
}

// A file is written a piece at a time: the file holds exactly what rtfOf() gives for a report
// of several pieces, and a disk that fills up or a folder that is not there is the error that
// says so.
TEST(RtfWriter, FileIsWrittenInPiecesAndFailuresAreReported) {
    QStringList row = {QStringLiteral("dbo.Table0001 \u00e9 {braces} %1").repeated(3),
                       QStringLiteral("8")};
    Document d = smallDocument(QStringLiteral("dbo.Orders"), row);
    Block& table = d.blocks[2];
    for (int r = 0; r < 20000; ++r)
        table.rows.push_back({row[0].arg(r), QString::number(r)});
    const QByteArray expected = rtfOf(d);
    ASSERT_GT(expected.size(), 4 << 20);

    testing_support::TempFolder folder;
    const QString path = folder.path() + QStringLiteral("/report.rtf");
    writeRtf(d, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == expected);

    const std::pair<QString, int> failures[] = {
        {QStringLiteral("/dev/full"), platform::err::kDiskFull},
        {folder.path() + QStringLiteral("/missing/report.rtf"), platform::err::kPathNotFound}};
    for (const auto& [bad, number] : failures) {
        try {
            writeRtf(d, bad);
            ADD_FAILURE() << "no error for " << bad.toStdString();
        } catch (const platform::RuntimeError& error) {
            EXPECT_EQ(error.number(), number) << bad.toStdString();
        }
    }
}

} // namespace
