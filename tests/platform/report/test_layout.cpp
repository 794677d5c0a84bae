#include "ReportFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace platform::report;
using report_fixture::LaidOut;

const LaidOut& fixture() {
    static const LaidOut laidOut;
    return laidOut;
}

// Nothing gathered is dropped: every value of every record of the 62 files is on the pages,
// whole (a wrapped value's lines follow each other).
TEST(Layout, EveryValueOfEveryRecordIsOnThePages) {
    const LaidOut& f = fixture();
    ASSERT_EQ(f.definition.files.size(), 62u);
    const QString text = report_fixture::bodyText(*f.document);
    int values = 0;
    for (std::size_t file = 0; file < f.definition.files.size(); ++file) {
        const int count = f.data->recordCount(static_cast<int>(file));
        EXPECT_GT(count, 0) << f.definition.files[file].name.toStdString();
        for (int r = 0; r < count; ++r) {
            const QStringList record = f.data->record(static_cast<int>(file), r);
            for (qsizetype field = 0; field < record.size(); ++field) {
                ++values;
                EXPECT_TRUE(text.contains(record[field]))
                    << f.definition.files[file].name.toStdString() << "."
                    << f.definition.files[file].fields[field].toStdString() << " = "
                    << record[field].toStdString();
            }
        }
    }
    EXPECT_GT(values, 2000);
}

// A table that runs over a page break repeats its column headings, and its block heading with
// "(continued)", at the top of every page it reaches.
TEST(Layout, TableHeadingsRepeatAfterAPageBreak) {
    const Document& d = *fixture().document;
    const int table = report_fixture::findBlock(d, QStringLiteral("dbo.Table102"), BlockKind::Table,
                                                QStringLiteral("Columns"));
    ASSERT_GE(table, 0);
    const BlockRef held = d.block(table);
    const Block& block = *held;
    ASSERT_GT(block.lastPage, block.firstPage);
    for (int number = block.firstPage; number <= block.lastPage; ++number) {
        float headBottom = -1, firstCell = 1e9f;
        bool continued = false;
        int heads = 0;
        for (const PageItem& item : d.page(number).items) {
            if (item.block != table)
                continue;
            if (item.role == Role::TableHead) {
                ++heads;
                headBottom = std::max(headBottom, item.y + item.h);
            } else if (item.role == Role::TableCell) {
                firstCell = std::min(firstCell, item.y);
            } else if (item.role == Role::Continued) {
                continued = item.text == QStringLiteral("Columns (continued)");
            }
        }
        EXPECT_EQ(heads, static_cast<int>(block.columns.size())) << "page " << number;
        EXPECT_LE(headBottom, firstCell) << "page " << number;
        EXPECT_EQ(continued, number > block.firstPage) << "page " << number;
    }
}

// A column heading breaks only between words: a narrow column ("Checked" of relationships)
// is widened to its heading's longest word.
TEST(Layout, ColumnHeadingsBreakOnlyBetweenWords) {
    const Document& d = *fixture().document;
    int heads = 0;
    for (int number = 1; number <= d.pageCount(); ++number)
        for (const PageItem& item : d.page(number).items) {
            if (item.role != Role::TableHead)
                continue;
            QStringList words;
            for (const TableColumn& c : d.block(item.block)->columns)
                words += c.heading.split(u' ');
            for (const QString& word : item.text.split(u' ', Qt::SkipEmptyParts)) {
                ++heads;
                EXPECT_TRUE(words.contains(word))
                    << "page " << number << ": " << word.toStdString();
            }
        }
    EXPECT_GT(heads, 100);
}

// A cell value too wide for its column breaks after punctuation where it has some: a
// qualified name "[dbo].[Table101]" breaks into "[dbo]." and "[Table101]", never with a lone
// "]" or "." starting a line.
TEST(Layout, WideCellValuesBreakAfterPunctuation) {
    const Document& d = *fixture().document;
    int broken = 0;
    for (int number = 1; number <= d.pageCount(); ++number) {
        const auto items = d.page(number).items;
        for (std::size_t i = 1; i < items.size(); ++i) {
            const PageItem& item = items[i];
            const PageItem& above = items[i - 1];
            if (item.role != Role::TableCell || above.role != Role::TableCell ||
                above.block != item.block || above.x != item.x || above.y >= item.y ||
                above.text.endsWith(u' ') || above.text.isEmpty() || item.text.isEmpty())
                continue;
            ++broken; // a word broken between two lines of one cell
            const QChar last = above.text.back();
            EXPECT_TRUE(QStringLiteral(".,;])_-/\\").contains(last) || item.text.front() == u'[' ||
                        item.text.front() == u'(' ||
                        !above.text.contains(QRegularExpression(QStringLiteral("[.\\]_]"))))
                << "page " << number << ": \"" << above.text.toStdString() << "\" / \""
                << item.text.toStdString() << "\"";
            EXPECT_FALSE(item.text.front() == u']' || item.text.front() == u'.')
                << "page " << number << ": \"" << above.text.toStdString() << "\" / \""
                << item.text.toStdString() << "\"";
        }
    }
    EXPECT_GT(broken, 0);
}

// Every item lies inside the margins, and no text lies over another.
TEST(Layout, NoItemOutsideThePrintableAreaOrOverAnother) {
    const Document& d = *fixture().document;
    const float left = float(d.margins.left()) - 0.01f;
    const float top = float(d.margins.top()) - 0.01f;
    const float right = float(d.pageSize.width() - d.margins.right()) + 0.01f;
    const float bottom = float(d.pageSize.height() - d.margins.bottom()) + 0.01f;
    for (int number = 1; number <= d.pageCount(); ++number) {
        // Pages are handed over by value: keep this one while pointers into it are used.
        const Page page = d.page(number);
        std::vector<const PageItem*> texts;
        for (const PageItem& item : page.items) {
            EXPECT_TRUE(item.x >= left && item.y >= top && item.x + item.w <= right &&
                        item.y + item.h <= bottom)
                << "page " << number << ": " << item.text.toStdString() << " at " << item.x << ","
                << item.y << " size " << item.w << "x" << item.h;
            if (item.kind == ItemKind::Text)
                texts.push_back(&item);
        }
        for (std::size_t a = 0; a < texts.size(); ++a)
            for (std::size_t b = a + 1; b < texts.size(); ++b) {
                const PageItem& p = *texts[a];
                const PageItem& q = *texts[b];
                const bool apart = p.x + p.w <= q.x + 0.01f || q.x + q.w <= p.x + 0.01f ||
                                   p.y + p.h <= q.y + 0.01f || q.y + q.h <= p.y + 0.01f;
                EXPECT_TRUE(apart) << "page " << number << ": \"" << p.text.toStdString()
                                   << "\" over \"" << q.text.toStdString() << "\"";
            }
    }
}

// A heading (or a repeated one) is never the last text of a page.
TEST(Layout, AHeadingNeverEndsAPage) {
    const Document& d = *fixture().document;
    for (int number = 1; number <= d.pageCount(); ++number) {
        const Page page = d.page(number);
        const PageItem* last = nullptr;
        for (const PageItem& item : page.items)
            if (item.kind == ItemKind::Text && item.role != Role::RunningHeader &&
                item.role != Role::RunningFooter && (!last || item.y >= last->y))
                last = &item;
        if (last) {
            EXPECT_TRUE(last->role != Role::Heading && last->role != Role::Continued)
                << "page " << number << " ends with " << last->text.toStdString();
        }
    }
}

// SQL longer than a page goes on over the next pages, split between lines, and its lines put
// together give the text back: no line is lost.
TEST(Layout, LongSqlContinuesOnTheNextPageLosingNoLine) {
    const LaidOut& f = fixture();
    const Document& d = *f.document;
    const int sql = report_fixture::findBlock(d, QStringLiteral("dbo.vLong"),
                                              BlockKind::Preformatted, QStringLiteral("SQL"));
    ASSERT_GE(sql, 0);
    const BlockRef held = d.block(sql);
    const Block& block = *held;
    EXPECT_GE(block.lastPage, block.firstPage + 1);
    QString joined;
    for (int number = block.firstPage; number <= block.lastPage; ++number) {
        bool continued = false;
        for (const PageItem& item : d.page(number).items)
            if (item.block == sql) {
                if (item.role == Role::Preformatted)
                    joined += item.text;
                continued = continued || item.role == Role::Continued;
            }
        EXPECT_EQ(continued, number > block.firstPage) << "page " << number;
    }
    const int file = f.definition.fileIndex(QStringLiteral("ViewSQL"));
    EXPECT_EQ(joined, f.data->value(file, 0, 1));
    EXPECT_EQ(joined, block.text);
}

// The contents list every chapter in the build's order and each entry shows the page its
// heading is on.
TEST(Layout, ContentsListChaptersWithTheirPages) {
    const Document& d = *fixture().document;
    QStringList chapters;
    for (const Anchor& a : d.anchors)
        if (a.level == 1)
            chapters += a.title;
    EXPECT_EQ(chapters, (QStringList{"Database", "Tables", "Views", "Stored procedures", "Users",
                                     "Roles", "Rules", "Defaults", "User-defined datatypes",
                                     "User-defined functions", "Notes on the report data"}));
    int entries = 0;
    for (int number = 1; number <= d.pageCount(); ++number)
        for (const PageItem& item : d.page(number).items) {
            if (item.role != Role::ContentsPage)
                continue;
            ++entries;
            const Anchor& anchor = d.anchors[static_cast<std::size_t>(item.ref)];
            EXPECT_EQ(itemText(d, number, item), QString::number(anchor.page));
            // The anchor's heading is on that page.
            bool found = false;
            for (const PageItem& h : d.page(anchor.page).items)
                found = found || (h.block == anchor.block && h.role == Role::Heading);
            EXPECT_TRUE(found) << anchor.title.toStdString();
        }
    EXPECT_EQ(entries, static_cast<int>(d.anchors.size()));
}

// A chapter whose files hold no records is left out, and out of the contents; so is a block.
TEST(Layout, EmptyChaptersAndBlocksAreLeftOut) {
    testing_support::TempFolder folder;
    for (const QString& name : QDir(LaidOut::fixtureData()).entryList(QDir::Files))
        QFile::copy(LaidOut::fixtureData() + u'/' + name, folder.path() + u'/' + name);
    folder.writeFile(QStringLiteral("RuleHeader.txt"), "ID|Name|Owner\r\n");
    QFile::remove(folder.path() + QStringLiteral("/TableChecks.txt"));
    const LaidOut f(folder.path());
    for (const Anchor& a : f.document->anchors)
        EXPECT_NE(a.title, QStringLiteral("Rules"));
    for (int i = 0; i < f.document->blockCount(); ++i)
        EXPECT_NE(f.document->block(i)->title, QStringLiteral("Check constraints"));
    EXPECT_FALSE(report_fixture::bodyText(*f.document).contains(QStringLiteral("ruleOne")));
}

// Page numbers are whole ints: page 40,000 of a long report is numbered (the preview reaches it:
// test_report_control.cpp).
TEST(Layout, PageNumbersBeyond32767) {
    auto d = std::make_shared<Document>();
    d->pages.resize(40000);
    d->complete = true;
    PageItem footer;
    footer.field = Field::PageNumbers;
    footer.text = QStringLiteral("Page {page} of {pages}");
    EXPECT_EQ(itemText(*d, 33000, footer), QStringLiteral("Page 33000 of 40000"));
}

} // namespace

namespace {

// Pages are not all kept: a page asked for again is laid out again from where it begins, and
// must come out as it did the first time, whatever page was laid out in between. The one
// difference: the contents, laid out before the notes on the report data were known (the
// fixture has some), kept room for their entry, and show it when laid out again.
TEST(Layout, APageLaidOutAgainIsTheSame) {
    const LaidOut& f = fixture();
    const ReportData data(f.definition, f.data->settings());
    Layout layout(f.definition, data);
    std::vector<Page> first;
    while (layout.nextPage())
        first.push_back(layout.document()->page(layout.document()->pageCount()));
    const auto document = layout.document();
    ASSERT_EQ(static_cast<int>(first.size()), document->pageCount());
    ASSERT_GT(first.size(), 20u);
    const Anchor& notes = document->anchors.back();
    ASSERT_EQ(notes.title, QStringLiteral("Notes on the report data"));
    const int notesEntry = static_cast<int>(document->anchors.size()) - 1;
    bool notesListed = false;
    for (int number : {2, static_cast<int>(first.size()), 5, 1, 17, 3}) {
        Page again = document->page(number);
        const Page& was = first[static_cast<std::size_t>(number - 1)];
        // The notes entry: its title, leader and page number, at the contents' end.
        const auto entry = std::find_if(again.items.begin(), again.items.end(), [&](auto& i) {
            return i.role == Role::ContentsText && i.text == notes.title;
        });
        if (entry != again.items.end()) {
            EXPECT_FALSE(notesListed);
            notesListed = true;
            const auto end = entry + 3;
            ASSERT_EQ(end[-1].ref, notesEntry);
            EXPECT_EQ(itemText(*document, number, end[-1]), QString::number(notes.page));
            again.items.erase(entry, end);
        }
        ASSERT_EQ(again.items.size(), was.items.size()) << "page " << number;
        for (std::size_t i = 0; i < was.items.size(); ++i) {
            EXPECT_EQ(again.items[i].text, was.items[i].text) << "page " << number;
            EXPECT_EQ(again.items[i].y, was.items[i].y) << "page " << number;
            EXPECT_EQ(again.items[i].block, was.items[i].block) << "page " << number;
        }
        EXPECT_EQ(again.chapter, was.chapter);
    }
    EXPECT_TRUE(notesListed);
}

// The first page needs only the title page and the chapters' own files: the objects' blocks
// are made as the pages reach them, while every chapter and object has its anchor at once (for
// the contents); by the end each anchor has its heading and page.
TEST(Layout, TheStructureGrowsWithThePages) {
    const LaidOut& f = fixture();
    const ReportData data(f.definition, f.data->settings());
    Layout layout(f.definition, data);
    ASSERT_TRUE(layout.nextPage());
    const auto document = layout.document();
    // The title page, the contents, and at most the first chapter's heading.
    EXPECT_LE(document->blockCount(), 3);
    EXPECT_EQ(document->anchors.size() + 1, f.document->anchors.size()); // all but the notes
    while (layout.nextPage()) {
    }
    ASSERT_EQ(document->blockCount(), f.document->blockCount());
    ASSERT_EQ(document->anchors.size(), f.document->anchors.size());
    for (const Anchor& anchor : document->anchors) {
        EXPECT_GT(anchor.page, 0) << anchor.key.toStdString();
        ASSERT_GE(anchor.block, 0) << anchor.key.toStdString();
        EXPECT_EQ(document->block(anchor.block)->title, anchor.title);
    }
}

// An object's blocks are made again from the data once they are no longer among the last
// used: with a single unit kept, every page and every block comes out as in a layout that keeps
// them all, asked for in any order, and a block held by a reader stays whole while others are
// made.
TEST(Layout, BlocksMadeAgainAreTheSame) {
    const LaidOut& f = fixture();
    const ReportData data(f.definition, f.data->settings());
    LayoutOptions options;
    options.printDate = QDate(2026, 12, 13);
    options.keptUnits = 1;
    Layout layout(f.definition, data, options);
    layout.finish();
    const auto d = layout.document();
    const Document& all = *f.document;
    ASSERT_EQ(d->pageCount(), all.pageCount());
    ASSERT_EQ(d->blockCount(), all.blockCount());
    ASSERT_GT(d->anchors.size(), 10u);

    const BlockRef held = d->block(d->anchors.back().block);
    const Block heldWas = *held;
    for (int i = d->blockCount() - 1; i >= 0; i -= 3) {
        const BlockRef a = d->block(i), b = all.block(i);
        EXPECT_EQ(a->kind, b->kind) << i;
        EXPECT_EQ(a->title, b->title) << i;
        EXPECT_EQ(a->text, b->text) << i;
        EXPECT_EQ(a->rows, b->rows) << i;
        EXPECT_EQ(a->items.size(), b->items.size()) << i;
        EXPECT_EQ(a->firstPage, b->firstPage) << i;
        EXPECT_EQ(a->lastPage, b->lastPage) << i;
    }
    EXPECT_EQ(held->title, heldWas.title);
    EXPECT_EQ(held->items.size(), heldWas.items.size());

    for (int number : {d->pageCount(), 3, d->pageCount() / 2, 1, 7}) {
        const Page again = d->page(number), was = all.page(number);
        ASSERT_EQ(again.items.size(), was.items.size()) << "page " << number;
        for (std::size_t i = 0; i < was.items.size(); ++i) {
            EXPECT_EQ(again.items[i].text, was.items[i].text) << "page " << number;
            EXPECT_EQ(again.items[i].y, was.items[i].y) << "page " << number;
            EXPECT_EQ(again.items[i].block, was.items[i].block) << "page " << number;
        }
    }
}

} // namespace
