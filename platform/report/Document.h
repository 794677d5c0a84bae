#pragma once

// The laid-out report: the document model that the layout fills and every output reads.
//
// A document holds two views of the same report:
//  - the logical structure, the blocks in reading order (title page, contents, headings with
//    their levels, property grids, tables with their column headings and rows, preformatted
//    text), with `anchors` naming each chapter and object. Writers that do not paint (RTF)
//    work from this alone. Blocks are reached through block(): a laid-out report makes them
//    again from its data when they are asked for, and keeps only the last used.
//  - the pages, each a list of positioned items (text runs, lines, boxes) in millimetres from
//    the page's top-left corner. Painters (preview, thumbnails, printer, PDF) work from these
//    through paintPage() (Painting.h).
// Every page item says which block it belongs to (`PageItem::block`), and every block says on
// which pages it lies, so the two views can be walked together.
//
// Page numbers are plain int throughout: a report of more than 32,767 pages works.
// The layout fills a document page by page (Layout.h); `complete` tells when it is done.
// The anchors of every chapter and object are known before the first page is laid out (the
// notes on the report data, a last chapter, join them when the data has all been read); the
// block count grows with the pages, and is whole once the document is complete. The pages of
// anchors and blocks not laid out yet are 0, and an anchor's `block` is -1 until its heading
// is made.

#include <QColor>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace platform::report {

// The text styles of a report. Sizes and colours are fixed by the layout (Layout.cpp); the
// definition chooses the two families (proportional and mono).
enum class Style : std::uint8_t {
    Body,           // running text, title page values
    Label,          // property grid labels
    Value,          // property grid values
    TableText,      // table cells
    TableHead,      // table column headings
    Mono,           // preformatted text (SQL)
    Chapter,        // chapter headings (level 1)
    Object,         // object headings (level 2)
    Block,          // block headings (level 3)
    Item,           // property grid item titles, group headings (level 4)
    Title,          // the title page's big line
    Subtitle,       // the title page's second line
    Running,        // running header and footer
    ContentsLevel1, // contents entries of chapters
    ContentsLevel2, // contents entries of objects
};
inline constexpr int kStyleCount = 15;

struct TextStyle {
    QString family;
    double pointSize = 9.0;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
};

// What a page item is part of, so that writers can tell running matter from the body and
// headings from cells without looking at fonts.
enum class Role : std::uint8_t {
    RunningHeader,
    RunningFooter,
    Heading,      // a heading block's text (Block::kind == Heading)
    Continued,    // a block's heading repeated on a following page, "(continued)"
    TitleText,    // title page
    ContentsText, // a contents entry's title
    ContentsPage, // a contents entry's page number (a field: AnchorPage)
    Leader,       // the dotted leader of a contents entry (a line)
    TableHead,    // a table's column heading (repeated on every page the table reaches)
    TableCell,
    GridTitle, // a property grid item's name
    GridLabel,
    GridValue,
    Preformatted, // a line of preformatted text
    Text,         // any other text
    Rule,         // a decorative line
    Shading,      // a decorative box (table heads, alternate rows)
};

enum class ItemKind : std::uint8_t {
    Text, // `text` drawn in `style` inside the rectangle (one line; baseline from the font)
    Line, // from (x, y) to (x + w, y + h), `color`, `width` millimetres thick
    Box,  // the rectangle filled with `color`
};

// Text filled in at paint time.
enum class Field : std::uint8_t {
    None,
    // `text` is a pattern in which "{page}" and "{pages}" become the page's number and the
    // document's page count ("Page {page} of {pages}").
    PageNumbers,
    // The page number of anchor `ref` (contents entries).
    AnchorPage,
};

enum class Align : std::uint8_t { Left, Right, Center };

struct PageItem {
    ItemKind kind = ItemKind::Text;
    Style style = Style::Body;
    Role role = Role::Text;
    Field field = Field::None;
    Align align = Align::Left;        // Text: where the run sits within the rectangle
    bool dotted = false;              // Line: drawn dotted (leaders)
    int block = -1;                   // index into Document::blocks; -1 for running matter
    int ref = -1;                     // Field::AnchorPage: index into Document::anchors
    float x = 0, y = 0, w = 0, h = 0; // millimetres from the page's top-left corner
    float width = 0.2f;               // Line: thickness in millimetres
    QColor color;                     // Line, Box; Text takes its style's colour
    QString text;
};

struct Page {
    std::vector<PageItem> items;
    int chapter = -1;           // anchor of the chapter the page belongs to; -1 before chapter 1
    bool runningMatter = false; // has a running header and footer (the title page has none)
};

// A named place in the document: a chapter (level 1) or an object (level 2).
struct Anchor {
    int level = 1;
    QString title;
    QString key;    // unique within the document: "<chapter>/<object title>" or "<chapter>"
    int block = -1; // the heading block that carries the anchor
    int page = 0;   // page number (1-based) once laid out, else 0
    float y = 0;    // millimetres from the page's top on that page
};

enum class BlockKind : std::uint8_t {
    TitlePage,    // title, subtitle, properties (label and value)
    Contents,     // the entries are the anchors up to contentsDepth
    Heading,      // level 1 chapter, 2 object, 3 block, 4 item or group
    PropertyGrid, // items, each with a name and label/value pairs
    Table,        // column headings and rows of cells
    Preformatted, // text kept as it is (SQL), wrapped at spaces in the mono font
    Paragraph,    // running text
};

struct Property {
    QString label;
    QString value;
};

struct GridItem {
    QString title; // may be empty (a single record's properties)
    std::vector<Property> properties;
};

struct TableColumn {
    QString heading;
    float width = 0; // millimetres
    Align align = Align::Left;
};

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    int level = 0;    // Heading: 1 chapter, 2 object, 3 block, 4 item or group
    int anchor = -1;  // Heading of a chapter or object: its anchor
    QString title;    // Heading, TitlePage: the text; Table, PropertyGrid, Preformatted: the
                      // heading of the block they belong to (for "(continued)")
    QString subtitle; // TitlePage
    std::vector<Property> properties; // TitlePage
    std::vector<GridItem> items;      // PropertyGrid
    std::vector<TableColumn> columns; // Table
    std::vector<QStringList> rows;    // Table: one cell per column
    QString text;                     // Preformatted, Paragraph
    int contentsDepth = 2;            // Contents: deepest anchor level listed
    int firstPage = 0, lastPage = 0;  // pages (1-based) it lies on once laid out
};

// A block handed out by a document: it stays valid as long as the handle is held, also when
// the document makes the block again from its data for another reader.
using BlockRef = std::shared_ptr<const Block>;

// Blocks that are made again from the report data when asked for: a laid-out report keeps only
// the few last used, so that its structure, which holds every value of the report, is never in
// memory whole.
class BlockSource {
public:
    virtual ~BlockSource() = default;
    virtual int blockCount() const = 0;
    virtual BlockRef block(int index) = 0;
};

// Pages that are laid out again when asked for: the layout keeps where each page begins rather
// than every page's items, so a report of tens of thousands of pages stays small in memory.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    virtual Page page(int number) = 0;
};

class Document {
public:
    QString reportName;
    QString title;   // the report's title ("Database documentation")
    QString subject; // what it documents (the database's name): running header, PDF title
    QString printDate;

    QSizeF pageSize{210.0, 297.0}; // millimetres
    QMarginsF margins{18.0, 18.0, 18.0, 18.0};
    std::array<TextStyle, kStyleCount> styles;

    // The blocks: from `blockSource` when there is one (a laid-out report), else held here.
    std::deque<Block> blocks;
    std::shared_ptr<BlockSource> blockSource;
    std::vector<Anchor> anchors;
    // The pages: from `source` when there is one (a laid-out report), else held here.
    std::vector<Page> pages;
    std::shared_ptr<PageSource> source;
    bool complete = false; // every page is laid out

    int blockCount() const {
        return blockSource ? blockSource->blockCount() : static_cast<int>(blocks.size());
    }
    // The block numbered `index` (0-based); the caller keeps it below blockCount().
    BlockRef block(int index) const {
        return blockSource ? blockSource->block(index)
                           : BlockRef(BlockRef(), &blocks[static_cast<std::size_t>(index)]);
    }
    const TextStyle& style(Style s) const { return styles[static_cast<std::size_t>(s)]; }
    int pageCount() const { return source ? source->pageCount() : static_cast<int>(pages.size()); }
    // The page numbered `number` (1-based); the caller keeps it within 1 and pageCount().
    // A laid-out page is laid out again from where it begins unless it is one of the few kept.
    Page page(int number) const {
        return source ? source->page(number) : pages[static_cast<std::size_t>(number - 1)];
    }
};

// The text a page item shows on page `number` (1-based): its own text, or its field filled in.
QString itemText(const Document& document, int number, const PageItem& item);

} // namespace platform::report
