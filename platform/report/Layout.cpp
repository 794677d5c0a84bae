#include "platform/report/Layout.h"

#include "platform/report/DataSource.h"
#include "platform/report/Definition.h"
#include "platform/report/Painting.h"

#include <QFontMetricsF>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>

namespace platform::report {

namespace {

// The look of every report: sizes in points, colours that still read when printed in grey.
const QColor kAccent(0x1f, 0x3a, 0x5f);
const QColor kGreyText(0x55, 0x5d, 0x66);
const QColor kHeadFill(0xdc, 0xe4, 0xee);
const QColor kStripe(0xf2, 0xf4, 0xf7);
const QColor kRule(0x9a, 0xa5, 0xb1);
const QColor kCodeFill(0xf5, 0xf5, 0xf2);

constexpr float kRunningBand = 9.0f; // header and footer bands inside the margins (mm)
constexpr float kCellPadX = 1.2f, kCellPadY = 0.5f;
constexpr float kGridLabelShare = 0.42f; // of a grid cell's width
constexpr float kGridGap = 4.0f;

void setStyles(Document& document, const QString& sans, const QString& mono) {
    const auto set = [&](Style s, double size, bool bold, const QColor& color,
                         bool monoFace = false) {
        TextStyle& style = document.styles[static_cast<std::size_t>(s)];
        style.family = monoFace ? mono : sans;
        style.pointSize = size;
        style.bold = bold;
        style.color = color;
    };
    set(Style::Body, 9, false, Qt::black);
    set(Style::Label, 7.5, false, kGreyText);
    set(Style::Value, 8, false, Qt::black);
    set(Style::TableText, 8, false, Qt::black);
    set(Style::TableHead, 8, true, kAccent);
    set(Style::Mono, 8, false, Qt::black, true);
    set(Style::Chapter, 18, true, kAccent);
    set(Style::Object, 13, true, kAccent);
    set(Style::Block, 10, true, kAccent);
    set(Style::Item, 8.5, true, Qt::black);
    set(Style::Title, 28, true, kAccent);
    set(Style::Subtitle, 14, false, kGreyText);
    set(Style::Running, 7.5, false, kGreyText);
    set(Style::ContentsLevel1, 10, true, Qt::black);
    set(Style::ContentsLevel2, 8.5, false, Qt::black);
}

// Widths of text in one style, in millimetres, added up from single characters (the fonts are
// drawn without kerning, see styleFont). A table of the basic plane, filled as characters are
// met, keeps measuring a matter of additions: the layout measures every value of the report.
class Measure {
public:
    explicit Measure(const TextStyle& style)
        : m_metrics(styleFont(style)), m_advance(65536, -1.0f),
          m_lineHeight(float(style.pointSize * 25.4 / 72.0 * 1.28)) {}
    float advance(QChar c) {
        float& slot = m_advance[c.unicode()];
        if (slot < 0)
            slot = float(m_metrics.horizontalAdvance(c) / kUnitsPerMm);
        return slot;
    }
    float width(QStringView text) {
        float sum = 0;
        for (QChar c : text)
            sum += advance(c);
        return sum;
    }
    float lineHeight() const { return m_lineHeight; }

private:
    QFontMetricsF m_metrics;
    std::vector<float> m_advance;
    float m_lineHeight;
};

// Splits text into lines no wider than `width`. Lines break after a run of spaces, which hangs
// at the end of its line, so the lines put together give the text back unchanged; a word wider
// than the line is broken after punctuation where it has some ("[dbo]." before "[Orders]",
// "Order_" before "Lines"), else between characters. Line feeds break lines (and are dropped).
QStringList wrap(const QString& text, float width, Measure& measure) {
    // Most values fit on their line: they are kept as they are, sharing the data's text.
    if (!text.contains(u'\n') && measure.width(text) <= width)
        return {text};
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        float used = 0;
        qsizetype breakAt = -1; // where the word after the last run of spaces begins
        qsizetype softAt = -1;  // the last place within a word to break it at
        qsizetype i = start;
        bool hard = false;
        for (; i < n; ++i) {
            const QChar c = text[i];
            if (c == u'\n') {
                hard = true;
                break;
            }
            if (c != u' ') {
                if (i > start && text[i - 1] == u' ')
                    breakAt = i;
                if (i > start && (c == u'[' || c == u'('))
                    softAt = i;
                const float advance = measure.advance(c);
                if (used + advance > width && i > start) {
                    break;
                }
                used += advance;
                if (c == u'.' || c == u']' || c == u')' || c == u',' || c == u'_' || c == u'-' ||
                    c == u'/' || c == u'\\')
                    softAt = i + 1;
            } else {
                used += measure.advance(c);
            }
        }
        if (hard || i >= n) {
            lines += text.mid(start, i - start);
            start = hard ? i + 1 : n;
            if (hard && start == n)
                lines += QString();
            continue;
        }
        const qsizetype end = breakAt > start ? breakAt : softAt > start ? softAt : i;
        lines += text.mid(start, end - start);
        start = end;
    }
    if (lines.isEmpty())
        lines += QString();
    return lines;
}

// The width of a line without the spaces hanging at its end.
float visibleWidth(const QString& line, Measure& measure) {
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == u' ')
        --end;
    return measure.width(QStringView(line).left(end));
}

// The records in scope, innermost last: each a file and a record of it.
using Scope = std::vector<std::pair<int, int>>;

} // namespace

struct Layout::Private : PageSource, BlockSource {
    const ReportDefinition& definition;
    const ReportData& data;
    LayoutOptions options;
    // Not owned: the document owns this layout as its page source; Layout holds both.
    Document* document = nullptr;
    std::vector<std::unique_ptr<Measure>> measures;

    // Page geometry (mm).
    float left = 0, right = 0, top = 0, bottom = 0, bodyTop = 0, bodyBottom = 0;

    // Where pagination stands.
    std::size_t atBlock = 0; // next block to place (or the one being continued)
    std::size_t unit = 0;    // next row, item or line within it
    int rowLine = 0;         // lines of the current table row already placed (a split row)
    bool started = false;    // the current block has placed something
    QStringList codeLines;   // the current preformatted block, wrapped
    Page* sheet = nullptr;   // the page being laid out
    int pageNumber = 0;

    // Kept alive for the document when the layout was given them to share.
    std::shared_ptr<const ReportDefinition> ownedDefinition;
    std::shared_ptr<const ReportData> ownedData;

    // Where each page laid out so far begins, to lay it out again; the last pages laid out.
    struct Checkpoint {
        std::size_t block = 0, unit = 0;
        int rowLine = 0;
        bool started = false;
        int chapter = -1;
        QString chapterTitle;
    };
    std::vector<Checkpoint> checkpoints;
    std::deque<std::pair<int, Page>> kept;
    static constexpr std::size_t kKeptPages = 8;
    float y = 0;
    bool fresh = true; // nothing placed on the page yet
    int chapter = -1;
    QString chapterTitle;
    QString subject, printDate, chapters, server;
    int subjectRecord = -1; // the subject's record in its file, if it has one
    // The subject's record in scope, for the title page and the running matter.
    Scope subjectScope() const {
        return subjectRecord >= 0 ? Scope{{definition.subjectSource.file, subjectRecord}} : Scope{};
    }

    Private(const ReportDefinition& d, const ReportData& r, const LayoutOptions& o)
        : definition(d), data(r), options(o) {}

    Measure& measure(Style s) { return *measures[static_cast<std::size_t>(s)]; }
    float lineHeight(Style s) { return measure(s).lineHeight(); }

    // --- The logical structure -------------------------------------------------------------

    // The field's value in the innermost record of its file in scope, if there is one.
    std::optional<QString> lookup(const Scope& scope, FieldRef ref) const {
        for (auto it = scope.rbegin(); it != scope.rend(); ++it)
            if (it->first == ref.file)
                return data.value(ref.file, it->second, ref.field);
        return std::nullopt;
    }
    QString expand(const Template& t, const Scope& scope) const {
        QString result;
        for (const Template::Part& part : t.parts) {
            switch (part.kind) {
            case Template::PartKind::Literal:
                result += part.text;
                break;
            case Template::PartKind::Field:
                if (const std::optional<QString> value = lookup(scope, part.field))
                    result += *value;
                break;
            case Template::PartKind::Special:
                switch (part.special) {
                case Template::Special::PrintDate:
                    result += printDate;
                    break;
                case Template::Special::Title:
                    result += definition.title;
                    break;
                case Template::Special::Subject:
                    result += subject;
                    break;
                case Template::Special::Chapter:
                    result += chapterTitle;
                    break;
                case Template::Special::Page:
                    result += QLatin1String("{page}");
                    break;
                case Template::Special::Pages:
                    result += QLatin1String("{pages}");
                    break;
                case Template::Special::Chapters:
                    result += chapters;
                    break;
                case Template::Special::Server:
                    result += server;
                    break;
                }
                break;
            }
        }
        return result;
    }
    std::vector<int> matching(const Source& source, const Scope& scope) const {
        if (source.links.empty()) {
            std::vector<int> every(static_cast<std::size_t>(data.recordCount(source.file)));
            for (std::size_t i = 0; i < every.size(); ++i)
                every[i] = static_cast<int>(i);
            return every;
        }
        std::vector<int> fields;
        QStringList values;
        for (const Source::Link& link : source.links) {
            fields.push_back(link.field);
            values += lookup(scope, link.master).value_or(QString());
        }
        return data.matching(source.file, fields, values);
    }

    // A heading block; a chapter's or object's carries its anchor (made beforehand).
    void heading(int level, const QString& title, int anchor = -1) {
        Block b;
        b.kind = BlockKind::Heading;
        b.level = level;
        b.title = title;
        if (anchor >= 0) {
            b.anchor = anchor;
            document->anchors[static_cast<std::size_t>(anchor)].block =
                static_cast<int>(making.first + making.blocks->size());
        }
        addBlock(std::move(b));
    }
    // The unit being made: its blocks, and the number of its first block in the document.
    struct Making {
        std::vector<Block>* blocks = nullptr;
        std::size_t first = 0;
    } making;
    void addBlock(Block b) { making.blocks->push_back(std::move(b)); }
    int addAnchor(int level, const QString& title, const QString& key) {
        Anchor a;
        a.level = level;
        a.title = title;
        a.key = key;
        document->anchors.push_back(a);
        return static_cast<int>(document->anchors.size()) - 1;
    }

    GridItem gridItem(const Element& e, Scope& scope) {
        GridItem item;
        const std::size_t depth = scope.size();
        for (const Source& join : e.joins) {
            const std::vector<int> found = matching(join, scope);
            if (!found.empty())
                scope.emplace_back(join.file, found.front());
        }
        item.title = expand(e.itemTitle, scope);
        // Room for every label at once: grown by doubling, a grid of 20 would keep room for 32,
        // and the grids hold most of a large report's values.
        item.properties.reserve(e.columns.size());
        for (const Column& c : e.columns)
            if (std::optional<QString> value = lookup(scope, c.field))
                item.properties.push_back({c.label, std::move(*value)});
        scope.resize(depth);
        return item;
    }

    std::unordered_map<const Element*, std::vector<TableColumn>> tableColumns;
    // Widens a column whose heading's longest word would not fit it (a heading is never
    // broken inside a word), taking the room from the columns that have more than their own
    // heading needs, in proportion to what they can spare.
    void fitHeadings(std::vector<TableColumn>& columns) {
        Measure& m = measure(Style::TableHead);
        std::vector<float> need;
        float missing = 0, spare = 0;
        for (const TableColumn& c : columns) {
            float longest = 0;
            for (const QString& word : c.heading.split(u' ', Qt::SkipEmptyParts))
                longest = std::max(longest, m.width(word));
            need.push_back(longest + 2 * kCellPadX + 0.05f);
            missing += std::max(0.0f, need.back() - c.width);
            spare += std::max(0.0f, c.width - need.back());
        }
        if (missing <= 0 || spare <= 0)
            return;
        const float share = std::min(1.0f, missing / spare);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].width < need[i])
                columns[i].width += (need[i] - columns[i].width) * std::min(1.0f, spare / missing);
            else
                columns[i].width -= (columns[i].width - need[i]) * share;
        }
    }

    void elements(const std::vector<Element>& list, Scope& scope) {
        for (const Element& e : list) {
            switch (e.kind) {
            case Element::Kind::Grid: {
                Block b;
                b.kind = BlockKind::PropertyGrid;
                b.title = e.title;
                b.level = e.columnsPerRow;
                if (e.source.file < 0) {
                    GridItem item = gridItem(e, scope);
                    if (!item.properties.empty())
                        b.items.push_back(std::move(item));
                } else {
                    const std::vector<int> found = matching(e.source, scope);
                    b.items.reserve(found.size());
                    for (int r : found) {
                        scope.emplace_back(e.source.file, r);
                        GridItem item = gridItem(e, scope);
                        scope.pop_back();
                        if (!item.properties.empty() || !item.title.isEmpty())
                            b.items.push_back(std::move(item));
                    }
                }
                if (b.items.empty())
                    break;
                if (!e.title.isEmpty())
                    heading(3, e.title);
                addBlock(std::move(b));
                break;
            }
            case Element::Kind::Table: {
                const std::vector<int> found = matching(e.source, scope);
                if (found.empty())
                    break;
                Block b;
                b.kind = BlockKind::Table;
                b.title = e.title;
                std::vector<TableColumn>& columns = tableColumns[&e];
                if (columns.empty()) {
                    double weights = 0;
                    for (const Column& c : e.columns)
                        weights += c.width;
                    for (const Column& c : e.columns)
                        columns.push_back(
                            {c.label, float(c.width / weights * double(right - left)), c.align});
                    fitHeadings(columns);
                }
                b.columns = columns;
                b.rows.reserve(found.size());
                for (int r : found) {
                    QStringList row;
                    row.reserve(static_cast<qsizetype>(e.columns.size()));
                    for (const Column& c : e.columns)
                        row += data.value(e.source.file, r, c.field.field);
                    b.rows.push_back(std::move(row));
                }
                if (!e.title.isEmpty())
                    heading(3, e.title);
                addBlock(std::move(b));
                break;
            }
            case Element::Kind::Text: {
                QStringList texts;
                if (e.source.file < 0) {
                    if (std::optional<QString> value = lookup(scope, e.columns.front().field))
                        texts += *value;
                } else {
                    for (int r : matching(e.source, scope))
                        texts += data.value(e.source.file, r, e.columns.front().field.field);
                }
                if (texts.isEmpty())
                    break;
                if (!e.title.isEmpty())
                    heading(3, e.title);
                for (const QString& t : texts) {
                    Block b;
                    b.kind = BlockKind::Preformatted;
                    b.title = e.title;
                    b.text = t;
                    addBlock(std::move(b));
                }
                break;
            }
            case Element::Kind::Group: {
                const std::vector<int> found = matching(e.source, scope);
                if (found.empty())
                    break;
                if (!e.title.isEmpty())
                    heading(3, e.title);
                for (int r : found) {
                    scope.emplace_back(e.source.file, r);
                    heading(4, expand(e.itemTitle, scope));
                    elements(e.children, scope);
                    scope.pop_back();
                }
                break;
            }
            }
        }
    }

    // The structure is made as the pagination reaches it, a unit at a time: the title page and
    // the contents, a chapter's heading, one object with all its blocks, or the notes. What the
    // title page and the contents need (which chapters there are, every chapter's and object's
    // title) is known beforehand from the chapters' own files, so the first pages need none of
    // the other files. A unit's blocks are kept while they are among the last used, and made
    // again from the data when asked for after that (a page laid out again, the RTF writer):
    // the structure holds every value of the report, and a report of 100,000 tables would need
    // gigabytes to keep it whole. Making a unit gives the same blocks every time (the data is
    // read-only, and {chapter} is not allowed outside the running matter); only the pages a
    // block lies on come from the layout, and are kept beside it for every block.
    struct Unit {
        enum class Kind : std::uint8_t { Front, Chapter, Object, Notes };
        Kind kind = Kind::Object;
        const Chapter* chapter = nullptr;
        int record = -1; // Object: its record in the chapter's file
        int anchor = -1;
        std::size_t firstBlock = 0; // once made: the number of its first block
    };
    std::vector<Unit> units;
    std::size_t unitsMade = 0;
    std::size_t blocksMade = 0;
    std::vector<std::pair<int, int>> blockPages; // every block made: its first and last page
    // The units' blocks last used, the latest first.
    struct Resident {
        std::size_t unit = 0;
        std::shared_ptr<std::vector<Block>> blocks;
    };
    std::vector<Resident> resident;
    // The notes on the report data (a last chapter) are known once every file has been read:
    // when the structure reaches its end, or sooner when the contents must know (placeContents).
    bool notesKnown = false;
    bool notesMade = false;
    QStringList notes;
    int notesAnchor = -1;
    static QString notesTitle() { return QStringLiteral("Notes on the report data"); }

    void buildStructure() {
        Document& doc = *document;
        if (definition.subjectSource.file >= 0 &&
            data.recordCount(definition.subjectSource.file) > 0)
            subjectRecord = 0;
        subject = expand(definition.subject, subjectScope());
        doc.subject = subject;

        // Which chapters have anything to show.
        std::vector<const Chapter*> present;
        QStringList titles;
        for (const Chapter& c : definition.chapters)
            if (data.recordCount(c.source.file) > 0) {
                present.push_back(&c);
                titles += c.title;
            }
        chapters = titles.join(QStringLiteral(", "));

        units.push_back({Unit::Kind::Front, nullptr, -1, -1, 0});
        // Every chapter's and object's anchor, in reading order.
        for (const Chapter* c : present) {
            units.push_back({Unit::Kind::Chapter, c, -1, addAnchor(1, c->title, c->title), 0});
            QHash<QString, int> seen;
            Scope objectScope;
            for (int r : matching(c->source, objectScope)) {
                objectScope.emplace_back(c->source.file, r);
                const QString title = expand(c->objectTitle, objectScope);
                objectScope.pop_back();
                const int n = ++seen[title];
                units.push_back(
                    {Unit::Kind::Object, c, r,
                     addAnchor(2, title,
                               c->title + u'/' + title +
                                   (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString())),
                     0});
            }
        }
        makeNextUnit(); // the title page and the contents
    }

    // The title page and the contents.
    void makeFront() {
        const Scope scope = subjectScope();
        if (definition.titlePage) {
            Block b;
            b.kind = BlockKind::TitlePage;
            b.title = expand(definition.titleText, scope);
            if (b.title.isEmpty())
                b.title = definition.title;
            b.subtitle = expand(definition.subtitleText, scope);
            for (const auto& [label, value] : definition.titleProperties) {
                const QString text = expand(value, scope);
                if (!text.isEmpty())
                    b.properties.push_back({label, text});
            }
            addBlock(std::move(b));
        }
        if (definition.contents) {
            Block b;
            b.kind = BlockKind::Contents;
            b.title = definition.contentsTitle;
            b.contentsDepth = definition.contentsDepth;
            addBlock(std::move(b));
        }
    }

    // Reads every file to learn whether there are notes; the notes chapter's anchor follows
    // every other.
    void learnNotes() {
        if (notesKnown)
            return;
        notesKnown = true;
        data.readAll();
        notes = data.notes();
        if (!notes.isEmpty())
            notesAnchor = addAnchor(1, notesTitle(), notesTitle());
        // Contents pages laid out while this was open kept room for the entry: laid out again
        // when next asked for, they show it.
        if (definition.contents) {
            const std::pair<int, int> pages = blockPages[definition.titlePage ? 1 : 0];
            if (pages.first > 0)
                std::erase_if(kept, [&](const auto& k) {
                    return k.first >= pages.first && k.first <= pages.second;
                });
        }
    }

    // The blocks of `u` into `blocks`, with the pages of those already laid out.
    void makeUnit(const Unit& u, std::vector<Block>& blocks) {
        making = {&blocks, u.firstBlock};
        switch (u.kind) {
        case Unit::Kind::Front:
            makeFront();
            break;
        case Unit::Kind::Chapter:
            heading(1, document->anchors[static_cast<std::size_t>(u.anchor)].title, u.anchor);
            break;
        case Unit::Kind::Object: {
            Scope objectScope;
            objectScope.emplace_back(u.chapter->source.file, u.record);
            heading(2, document->anchors[static_cast<std::size_t>(u.anchor)].title, u.anchor);
            elements(u.chapter->elements, objectScope);
            break;
        }
        case Unit::Kind::Notes:
            heading(1, notesTitle(), notesAnchor);
            for (const QString& note : notes) {
                Block b;
                b.kind = BlockKind::Paragraph;
                b.text = note;
                addBlock(std::move(b));
            }
            break;
        }
        making = {};
        for (std::size_t i = 0; i < blocks.size() && u.firstBlock + i < blockPages.size(); ++i)
            std::tie(blocks[i].firstPage, blocks[i].lastPage) = blockPages[u.firstBlock + i];
    }

    // Makes the next unit of the structure; false when it is all made.
    bool makeNextUnit() {
        if (unitsMade == units.size()) {
            if (notesMade)
                return false;
            notesMade = true;
            learnNotes();
            if (notes.isEmpty())
                return false;
            units.push_back({Unit::Kind::Notes, nullptr, -1, notesAnchor, 0});
        }
        const std::size_t n = unitsMade;
        units[n].firstBlock = blocksMade;
        auto blocks = std::make_shared<std::vector<Block>>();
        makeUnit(units[n], *blocks);
        ++unitsMade;
        blocksMade += blocks->size();
        blockPages.resize(blocksMade);
        remember(n, std::move(blocks));
        return true;
    }

    void remember(std::size_t n, std::shared_ptr<std::vector<Block>> blocks) {
        resident.insert(resident.begin(), {n, std::move(blocks)});
        if (resident.size() > std::max<std::size_t>(1, options.keptUnits))
            resident.pop_back();
    }
    // The blocks of made unit `n`, made again when they are no longer kept.
    std::shared_ptr<std::vector<Block>> unitBlocks(std::size_t n) {
        for (auto it = resident.begin(); it != resident.end(); ++it)
            if (it->unit == n) {
                std::rotate(resident.begin(), it, it + 1);
                return resident.front().blocks;
            }
        auto blocks = std::make_shared<std::vector<Block>>();
        makeUnit(units[n], *blocks);
        remember(n, blocks);
        return blocks;
    }
    // The made unit that block `index` belongs to.
    std::size_t unitOf(std::size_t index) const {
        const auto made = units.begin() + static_cast<std::ptrdiff_t>(unitsMade);
        const auto after =
            std::upper_bound(units.begin(), made, index,
                             [](std::size_t i, const Unit& u) { return i < u.firstBlock; });
        return static_cast<std::size_t>(after - units.begin()) - 1;
    }
    // Block `index` (made), with its unit's blocks, which keep it alive.
    std::shared_ptr<Block> blockHeld(std::size_t index) {
        const std::size_t n = unitOf(index);
        std::shared_ptr<std::vector<Block>> blocks = unitBlocks(n);
        Block* b = &(*blocks)[index - units[n].firstBlock];
        return std::shared_ptr<Block>(std::move(blocks), b);
    }

    // Makes the structure up to block `index` and the block after it (a heading looks at what
    // follows it, and units are made whole, so that is all it looks at); false when the report
    // has no block `index`.
    bool reach(std::size_t index) {
        while (blocksMade <= index + 1 && makeNextUnit()) {
        }
        return index < blocksMade;
    }

    // --- Pagination --------------------------------------------------------------------------

    PageItem& text(Style style, Role role, float x, float yTop, float w, const QString& t,
                   int blockIndex, Align align = Align::Left) {
        PageItem item;
        item.kind = ItemKind::Text;
        item.style = style;
        item.role = role;
        item.align = align;
        item.block = blockIndex;
        item.x = x;
        item.y = yTop;
        item.w = w;
        item.h = lineHeight(style);
        item.text = t;
        sheet->items.push_back(std::move(item));
        return sheet->items.back();
    }
    void line(Role role, float x, float yAt, float w, const QColor& color, float width,
              int blockIndex, bool dotted = false) {
        PageItem item;
        item.kind = ItemKind::Line;
        item.role = role;
        item.block = blockIndex;
        item.x = x;
        item.y = yAt;
        item.w = w;
        item.color = color;
        item.width = width;
        item.dotted = dotted;
        sheet->items.push_back(std::move(item));
    }
    void box(float x, float yTop, float w, float h, const QColor& color, int blockIndex) {
        PageItem item;
        item.kind = ItemKind::Box;
        item.role = Role::Shading;
        item.block = blockIndex;
        item.x = x;
        item.y = yTop;
        item.w = w;
        item.h = h;
        item.color = color;
        sheet->items.push_back(std::move(item));
    }
    // Lines of wrapped text, left or right aligned within [x, x + w].
    void lines(Style style, Role role, float x, float yTop, float w, const QStringList& wrapped,
               int blockIndex, Align align = Align::Left) {
        Measure& m = measure(style);
        float at = yTop;
        for (const QString& l : wrapped) {
            const float width = std::min(w, visibleWidth(l, m));
            if (!l.isEmpty()) {
                const float lx = align == Align::Right ? x + w - width : x;
                text(style, role, lx, at, width, l, blockIndex);
            }
            at += m.lineHeight();
        }
    }

    int currentIndex() const { return static_cast<int>(atBlock); }
    float space() const { return bodyBottom - y; }
    float bodyHeight() const { return bodyBottom - bodyTop; }
    // The block being placed lies on this page.
    void touch(Block& b) {
        if (b.firstPage == 0 || pageNumber < b.firstPage)
            b.firstPage = pageNumber;
        b.lastPage = std::max(b.lastPage, pageNumber);
        blockPages[atBlock] = {b.firstPage, b.lastPage};
    }

    void startPage(bool running) {
        sheet->runningMatter = running;
        sheet->chapter = chapter;
        y = running ? bodyTop : top;
        fresh = true;
    }
    void finishPage() {
        if (!sheet->runningMatter)
            return;
        const float width = right - left;
        const Scope scope = subjectScope();
        const auto running = [&](const Template& t, Role role, float yTop, Align align) {
            QString content = expand(t, scope);
            if (content.isEmpty())
                return;
            // Page numbers are filled in when painting: room is kept for eight digits each.
            const bool numbers = content.contains(QLatin1String("{page"));
            QString widest = content;
            widest.replace(QLatin1String("{pages}"), QLatin1String("00000000"));
            widest.replace(QLatin1String("{page}"), QLatin1String("00000000"));
            const float w = std::min(width, measure(Style::Running).width(widest));
            PageItem& item = text(Style::Running, role, align == Align::Left ? left : right - w,
                                  yTop, w, content, -1, align);
            if (numbers)
                item.field = Field::PageNumbers;
        };
        const float headerY = top;
        running(definition.headerLeft, Role::RunningHeader, headerY, Align::Left);
        running(definition.headerRight, Role::RunningHeader, headerY, Align::Right);
        line(Role::Rule, left, top + lineHeight(Style::Running) + 1.0f, width, kRule, 0.2f, -1);
        const float footerY = bottom - lineHeight(Style::Running);
        line(Role::Rule, left, footerY - 1.0f, width, kRule, 0.2f, -1);
        running(definition.footerLeft, Role::RunningFooter, footerY, Align::Left);
        running(definition.footerRight, Role::RunningFooter, footerY, Align::Right);
    }

    // Heights of the pieces blocks are made of.
    float headingHeight(const Block& b) {
        const Style s = headingStyle(b.level);
        const float before = b.level == 1 ? 0.0f : b.level == 2 ? 5.0f : b.level == 3 ? 2.5f : 1.5f;
        const float after = b.level == 1 ? 4.0f : b.level == 2 ? 2.0f : 1.0f;
        const float textWidth = right - left;
        return before + after + float(wrap(b.title, textWidth, measure(s)).size()) * lineHeight(s);
    }
    static Style headingStyle(int level) {
        return level <= 1   ? Style::Chapter
               : level == 2 ? Style::Object
               : level == 3 ? Style::Block
                            : Style::Item;
    }
    std::vector<QStringList> rowCells(const Block& b, const QStringList& cells, Style s) {
        std::vector<QStringList> wrapped;
        wrapped.reserve(b.columns.size());
        for (std::size_t c = 0; c < b.columns.size(); ++c)
            wrapped.push_back(wrap(cells.value(static_cast<qsizetype>(c)),
                                   b.columns[c].width - 2 * kCellPadX, measure(s)));
        return wrapped;
    }
    static int lineCount(const std::vector<QStringList>& cells) {
        int n = 1;
        for (const QStringList& c : cells)
            n = std::max(n, static_cast<int>(c.size()));
        return n;
    }
    float headRowHeight(const Block& b) {
        QStringList heads;
        for (const TableColumn& c : b.columns)
            heads += c.heading;
        return float(lineCount(rowCells(b, heads, Style::TableHead))) *
                   lineHeight(Style::TableHead) +
               2 * kCellPadY;
    }
    float rowHeight(const Block& b, std::size_t r) {
        return float(lineCount(rowCells(b, b.rows[r], Style::TableText))) *
                   lineHeight(Style::TableText) +
               2 * kCellPadY;
    }
    struct GridRow {
        float height = 0;
        bool wide = false; // one pair whose value takes the whole row
        std::vector<std::pair<QStringList, QStringList>> cells; // label lines, value lines
    };
    float gridCellWidth(const Block& b) const {
        const int per = std::max(1, b.level);
        return ((right - left) - float(per - 1) * kGridGap) / float(per);
    }
    // The pairs of an item in rows of up to `level` pairs; a value too long for its cell gets
    // a row of its own, as wide as the page allows.
    std::vector<GridRow> gridRows(const Block& b, const GridItem& item) {
        const auto per = static_cast<std::size_t>(std::max(1, b.level));
        const float cell = gridCellWidth(b);
        const float labelWidth = cell * kGridLabelShare - 1.5f;
        const float valueWidth = cell * (1 - kGridLabelShare);
        const float wideWidth = (right - left) - cell * kGridLabelShare;
        const float lh = std::max(lineHeight(Style::Label), lineHeight(Style::Value));
        std::vector<GridRow> rows;
        GridRow row;
        const auto flush = [&] {
            if (row.cells.empty())
                return;
            std::size_t most = 1;
            for (const auto& [label, value] : row.cells)
                most = std::max({most, static_cast<std::size_t>(label.size()),
                                 static_cast<std::size_t>(value.size())});
            row.height = float(most) * lh + 0.6f;
            rows.push_back(std::move(row));
            row = GridRow();
        };
        for (const Property& property : item.properties) {
            QStringList label = wrap(property.label, labelWidth, measure(Style::Label));
            QStringList value = wrap(property.value, valueWidth, measure(Style::Value));
            if (value.size() > 1 && per > 1) {
                flush();
                row.wide = true;
                row.cells.emplace_back(std::move(label),
                                       wrap(property.value, wideWidth, measure(Style::Value)));
                flush();
                continue;
            }
            row.cells.emplace_back(std::move(label), std::move(value));
            if (row.cells.size() == per)
                flush();
        }
        flush();
        return rows;
    }
    float gridTitleHeight(const GridItem& item) {
        return item.title.isEmpty() ? 0.0f : lineHeight(Style::Item) + 0.8f;
    }
    float gridItemHeight(const Block& b, const GridItem& item) {
        float h = gridTitleHeight(item) + 1.5f;
        for (const GridRow& r : gridRows(b, item))
            h += r.height;
        return h;
    }
    // Labels are set smaller than values: moved down so that both share a baseline.
    float labelDrop() { return (lineHeight(Style::Value) - lineHeight(Style::Label)) * 0.8f; }
    float continuedHeight() { return lineHeight(Style::Block) + 1.5f; }

    // The least that must follow a heading on its page: the next heading with what must follow
    // it, or the first row, item or line of the content.
    float keepWithNext(std::size_t index, int afterLevel) {
        if (index >= blocksMade)
            return 0;
        const BlockRef held = blockHeld(index);
        const Block& b = *held;
        switch (b.kind) {
        case BlockKind::Heading:
            if (b.level <= afterLevel)
                return 0;
            return headingHeight(b) + keepWithNext(index + 1, b.level);
        case BlockKind::Table:
            return headRowHeight(b) + rowHeight(b, 0);
        case BlockKind::PropertyGrid: {
            const float whole = gridItemHeight(b, b.items.front());
            if (whole <= bodyHeight())
                return whole;
            const std::vector<GridRow> rows = gridRows(b, b.items.front());
            return gridTitleHeight(b.items.front()) + (rows.empty() ? 0.0f : rows.front().height);
        }
        case BlockKind::Preformatted:
            return lineHeight(Style::Mono) + 2.0f;
        case BlockKind::Paragraph:
            return lineHeight(Style::Body);
        default:
            return 0;
        }
    }

    // Places what fits of the current block on the page; true when the block is done, false
    // when the page is full.
    bool place(Block& b) {
        switch (b.kind) {
        case BlockKind::TitlePage:
            return placeTitle(b);
        case BlockKind::Contents:
            return placeContents(b);
        case BlockKind::Heading:
            return placeHeading(b);
        case BlockKind::Table:
            return placeTable(b);
        case BlockKind::PropertyGrid:
            return placeGrid(b);
        case BlockKind::Preformatted:
            return placeCode(b);
        case BlockKind::Paragraph:
            return placeParagraph(b);
        }
        return true;
    }

    bool placeTitle(Block& b) {
        touch(b);
        const float width = right - left;
        float at = top + 60.0f;
        QStringList t = wrap(b.title, width, measure(Style::Title));
        lines(Style::Title, Role::TitleText, left, at, width, t, currentIndex());
        at += float(t.size()) * lineHeight(Style::Title) + 3.0f;
        line(Role::Rule, left, at, width, kAccent, 0.6f, currentIndex());
        at += 4.0f;
        QStringList sub = wrap(b.subtitle, width, measure(Style::Subtitle));
        lines(Style::Subtitle, Role::TitleText, left, at, width, sub, currentIndex());
        at += float(sub.size()) * lineHeight(Style::Subtitle) + 14.0f;
        const float labelWidth = 40.0f;
        for (const Property& p : b.properties) {
            QStringList label = wrap(p.label, labelWidth - 2, measure(Style::Label));
            QStringList value = wrap(p.value, width - labelWidth, measure(Style::Body));
            const float h =
                float(std::max(label.size(), value.size())) * lineHeight(Style::Body) + 1.5f;
            if (at + h > bottom)
                break; // what does not fit is also in the chapters that follow
            lines(Style::Label, Role::TitleText, left,
                  at + (lineHeight(Style::Body) - lineHeight(Style::Label)) * 0.8f, labelWidth - 2,
                  label, currentIndex());
            lines(Style::Body, Role::TitleText, left + labelWidth, at, width - labelWidth, value,
                  currentIndex());
            at += h;
        }
        y = bottom;
        fresh = false;
        return true;
    }

    std::vector<int> contentsEntries;
    std::size_t contentsAnchors = 0; // the anchors contentsEntries was made from
    bool placeContents(Block& b) {
        const auto entries = [&] {
            if (contentsAnchors != document->anchors.size()) {
                contentsEntries.clear();
                for (std::size_t a = 0; a < document->anchors.size(); ++a)
                    if (document->anchors[a].level <= b.contentsDepth)
                        contentsEntries.push_back(static_cast<int>(a));
                contentsAnchors = document->anchors.size();
            }
            // While it is open whether there are notes, their entry keeps its room at the end
            // (its lines are laid out when the page is laid out again after they are known).
            return contentsEntries.size() + (notesKnown ? 0 : 1);
        };
        chapterTitle = b.title;
        if (unit == 0 && !started) {
            touch(b);
            const QStringList t = wrap(b.title, right - left, measure(Style::Chapter));
            lines(Style::Chapter, Role::Heading, left, y, right - left, t, currentIndex());
            y += float(t.size()) * lineHeight(Style::Chapter) + 4.0f;
            started = true;
            fresh = false;
        }
        const float numberWidth = 14.0f;
        while (unit < entries()) {
            const bool open = unit >= contentsEntries.size();
            const int a = open ? -1 : contentsEntries[unit];
            const Anchor* anchor = open ? nullptr : &document->anchors[static_cast<std::size_t>(a)];
            const int level = open ? 1 : anchor->level;
            const QString& title = open ? notesTitle() : anchor->title;
            const Style s = level == 1 ? Style::ContentsLevel1 : Style::ContentsLevel2;
            const float indent = level == 1 ? 0.0f : 6.0f;
            const float before = level == 1 && unit > 0 ? 2.5f : 0.0f;
            const float titleWidth = right - left - indent - numberWidth - 4.0f;
            const QStringList t = wrap(title, titleWidth, measure(s));
            const float h = before + float(t.size()) * lineHeight(s);
            if (y + h > bodyBottom && !fresh) {
                // Room on a page of its own is kept only for an entry that is there.
                if (open) {
                    learnNotes();
                    continue;
                }
                return false;
            }
            touch(b);
            if (open) {
                y += h;
                fresh = false;
                ++unit;
                continue;
            }
            y += before;
            lines(s, Role::ContentsText, left + indent, y, titleWidth, t, currentIndex());
            const float lastY = y + float(t.size() - 1) * lineHeight(s);
            const float endX = left + indent + visibleWidth(t.back(), measure(s)) + 1.5f;
            line(Role::Leader, endX, lastY + lineHeight(s) * 0.78f,
                 std::max(0.0f, right - numberWidth - endX), kGreyText, 0.25f, currentIndex(),
                 true);
            PageItem& number = text(s, Role::ContentsPage, right - numberWidth + 1.0f, lastY,
                                    numberWidth - 1.0f, QString(), currentIndex(), Align::Right);
            number.field = Field::AnchorPage;
            number.ref = a;
            y += h;
            fresh = false;
            ++unit;
        }
        return true;
    }

    bool placeHeading(Block& b) {
        if (b.level == 1 && !fresh)
            return false;
        const float h = headingHeight(b);
        const float need = h + keepWithNext(atBlock + 1, b.level);
        if (!fresh && y + std::min(need, bodyHeight()) > bodyBottom)
            return false;
        if (b.level == 1) {
            chapter = b.anchor;
            chapterTitle = b.title;
            sheet->chapter = b.anchor;
        }
        const Style s = headingStyle(b.level);
        const float before = fresh ? 0.0f : b.level == 2 ? 5.0f : b.level == 3 ? 2.5f : 1.5f;
        y += before;
        if (b.anchor >= 0) {
            Anchor& a = document->anchors[static_cast<std::size_t>(b.anchor)];
            a.page = pageNumber;
            a.y = y;
        }
        touch(b);
        const QStringList t = wrap(b.title, right - left, measure(s));
        lines(s, Role::Heading, left, y, right - left, t, currentIndex());
        y += float(t.size()) * lineHeight(s);
        if (b.level == 1) {
            y += 1.0f;
            line(Role::Rule, left, y, right - left, kAccent, 0.5f, currentIndex());
            y += 3.0f;
        } else if (b.level == 2) {
            y += 0.6f;
            line(Role::Rule, left, y, right - left, kRule, 0.3f, currentIndex());
            y += 1.4f;
        } else {
            y += 1.0f;
        }
        fresh = false;
        return true;
    }

    // A block going on at the top of a new page repeats its heading, "(continued)".
    void continued(const Block& b) {
        if (b.title.isEmpty())
            return;
        text(Style::Block, Role::Continued, left, y, right - left,
             b.title + QStringLiteral(" (continued)"), currentIndex());
        y += continuedHeight();
    }

    float tableHead(const Block& b) {
        QStringList heads;
        for (const TableColumn& c : b.columns)
            heads += c.heading;
        const auto cells = rowCells(b, heads, Style::TableHead);
        const float h = float(lineCount(cells)) * lineHeight(Style::TableHead) + 2 * kCellPadY;
        box(left, y, right - left, h, kHeadFill, currentIndex());
        float x = left;
        for (std::size_t c = 0; c < b.columns.size(); ++c) {
            lines(Style::TableHead, Role::TableHead, x + kCellPadX, y + kCellPadY,
                  b.columns[c].width - 2 * kCellPadX, cells[c], currentIndex(), b.columns[c].align);
            x += b.columns[c].width;
        }
        y += h;
        return h;
    }

    bool placeTable(Block& b) {
        bool headDrawn = false;
        const float lh = lineHeight(Style::TableText);
        while (unit < b.rows.size()) {
            const auto cells = rowCells(b, b.rows[unit], Style::TableText);
            const int remaining = lineCount(cells) - rowLine;
            const float need = float(remaining) * lh + 2 * kCellPadY;
            const float cont = started && fresh && !b.title.isEmpty() ? continuedHeight() : 0.0f;
            const float reserve = headDrawn ? 0.0f : headRowHeight(b) + cont;
            // A row waits for the next page, unless it is taller than a whole page: then it
            // goes on line by line.
            const bool tall = continuedHeight() + headRowHeight(b) + need > bodyHeight();
            if (y + reserve + need > bodyBottom && !fresh && !tall)
                return false;
            const int fit = std::min(
                remaining,
                static_cast<int>(std::floor((bodyBottom - y - reserve - 2 * kCellPadY) / lh)));
            if (fit < 1)
                return false;
            if (!headDrawn) {
                if (cont > 0)
                    continued(b);
                tableHead(b);
                headDrawn = true;
                started = true;
            }
            touch(b);
            const float h = float(fit) * lh + 2 * kCellPadY;
            if (unit % 2 == 1)
                box(left, y, right - left, h, kStripe, currentIndex());
            float x = left;
            for (std::size_t c = 0; c < b.columns.size(); ++c) {
                const QStringList part = cells[c].mid(rowLine, fit);
                lines(Style::TableText, Role::TableCell, x + kCellPadX, y + kCellPadY,
                      b.columns[c].width - 2 * kCellPadX, part, currentIndex(), b.columns[c].align);
                x += b.columns[c].width;
            }
            y += h;
            fresh = false;
            if (fit < remaining) {
                rowLine += fit;
                return false;
            }
            rowLine = 0;
            ++unit;
        }
        line(Role::Rule, left, y, right - left, kRule, 0.3f, currentIndex());
        y += 1.0f;
        return true;
    }

    bool placeGrid(Block& b) {
        const float cell = gridCellWidth(b);
        const float labelWidth = cell * kGridLabelShare - 1.5f;
        while (unit < b.items.size()) {
            const GridItem& item = b.items[unit];
            const std::vector<GridRow> rows = gridRows(b, item);
            const auto first = static_cast<std::size_t>(rowLine);
            const float titleHeight = first == 0 ? gridTitleHeight(item) : 0.0f;
            float rest = titleHeight + 1.5f;
            for (std::size_t r = first; r < rows.size(); ++r)
                rest += rows[r].height;
            float whole = gridTitleHeight(item) + 1.5f;
            for (const GridRow& row : rows)
                whole += row.height;
            const float cont = started && fresh && !b.title.isEmpty() ? continuedHeight() : 0.0f;
            if (y + cont + rest > bodyBottom && !fresh) {
                // An item stays on one page when it fits on one; a longer one starts here when
                // its name and first row fit, and goes on row by row.
                if (whole + continuedHeight() <= bodyHeight())
                    return false;
                const float firstRow = first < rows.size() ? rows[first].height : 0.0f;
                if (y + titleHeight + firstRow > bodyBottom)
                    return false;
            }
            if (cont > 0)
                continued(b);
            started = true;
            touch(b);
            if (first == 0 && !item.title.isEmpty()) {
                text(Style::Item, Role::GridTitle, left, y, right - left, item.title,
                     currentIndex());
                y += titleHeight;
            }
            bool placedRow = false;
            for (std::size_t r = first; r < rows.size(); ++r) {
                const GridRow& row = rows[r];
                if (y + row.height > bodyBottom && placedRow) {
                    rowLine = static_cast<int>(r);
                    fresh = false;
                    return false;
                }
                float x = left;
                const float valueWidth = row.wide ? (right - left) - cell * kGridLabelShare
                                                  : cell * (1 - kGridLabelShare);
                for (const auto& [label, value] : row.cells) {
                    lines(Style::Label, Role::GridLabel, x, y + labelDrop(), labelWidth, label,
                          currentIndex());
                    lines(Style::Value, Role::GridValue, x + cell * kGridLabelShare, y, valueWidth,
                          value, currentIndex());
                    x += cell + kGridGap;
                }
                y += row.height;
                placedRow = true;
            }
            rowLine = 0;
            y += 0.5f;
            if (unit + 1 < b.items.size())
                line(Role::Rule, left, y, right - left, kStripe.darker(110), 0.2f, currentIndex());
            y += 1.0f;
            fresh = false;
            ++unit;
        }
        y += 1.0f;
        return true;
    }

    bool placeCode(Block& b) {
        Measure& m = measure(Style::Mono);
        const float pad = 1.2f;
        if (unit == 0 && !started)
            codeLines = wrapBlock(b);
        const float lh = m.lineHeight();
        if (started && fresh)
            continued(b);
        const int fit = static_cast<int>(std::floor((bodyBottom - y - 2 * pad) / lh));
        if (fit < 1)
            return false;
        const std::size_t count = std::min(static_cast<std::size_t>(codeLines.size()) - unit,
                                           static_cast<std::size_t>(fit));
        const float h = float(count) * lh + 2 * pad;
        touch(b);
        box(left, y, right - left, h, kCodeFill, currentIndex());
        lines(Style::Mono, Role::Preformatted, left + pad, y + pad, right - left - 2 * pad,
              codeLines.mid(static_cast<qsizetype>(unit), static_cast<qsizetype>(count)),
              currentIndex());
        y += h + 1.5f;
        unit += count;
        started = true;
        fresh = false;
        return unit >= static_cast<std::size_t>(codeLines.size());
    }

    bool placeParagraph(Block& b) {
        Measure& m = measure(Style::Body);
        if (unit == 0 && !started)
            codeLines = wrapBlock(b);
        started = true;
        while (unit < static_cast<std::size_t>(codeLines.size())) {
            if (y + m.lineHeight() > bodyBottom)
                return false;
            touch(b);
            lines(Style::Body, Role::Text, left, y, right - left,
                  {codeLines[static_cast<qsizetype>(unit)]}, currentIndex());
            y += m.lineHeight();
            fresh = false;
            ++unit;
        }
        y += 1.5f;
        return true;
    }

    // The lines of a preformatted block or paragraph.
    QStringList wrapBlock(const Block& b) {
        if (b.kind == BlockKind::Preformatted)
            return wrap(b.text, right - left - 2 * 1.2f, measure(Style::Mono));
        return wrap(b.text, right - left, measure(Style::Body));
    }

    // Lays out the page numbered `number` into `target`, from where the layout stands.
    void layOutPage(Page& target, int number) {
        sheet = &target;
        pageNumber = number;
        if (!reach(atBlock)) {
            startPage(false); // nothing to show: one blank page
            return;
        }
        startPage(blockHeld(atBlock)->kind != BlockKind::TitlePage);
        const std::size_t startBlock = atBlock, startUnit = unit;
        const int startLine = rowLine;
        while (reach(atBlock)) {
            const std::shared_ptr<Block> held = blockHeld(atBlock);
            const BlockKind kind = held->kind;
            if (kind == BlockKind::TitlePage && !fresh)
                break;
            if (kind == BlockKind::Contents && !fresh)
                break;
            if (!place(*held))
                break;
            ++atBlock;
            unit = 0;
            rowLine = 0;
            started = false;
            if (kind == BlockKind::TitlePage || kind == BlockKind::Contents)
                break;
        }
        if (atBlock == startBlock && unit == startUnit && rowLine == startLine) {
            // Nothing of the block fits even on an empty page: leave it rather than loop.
            ++atBlock;
            unit = 0;
            rowLine = 0;
            started = false;
        }
        finishPage();
        sheet = nullptr;
    }

    void keep(int number, Page laidOut) {
        kept.emplace_back(number, std::move(laidOut));
        if (kept.size() > kKeptPages)
            kept.pop_front();
    }

    bool nextPage() {
        Document& doc = *document;
        if (doc.complete)
            return false;
        if (!reach(atBlock) && !checkpoints.empty()) {
            doc.complete = true;
            return false;
        }
        checkpoints.push_back({atBlock, unit, rowLine, started, chapter, chapterTitle});
        Page laidOut;
        layOutPage(laidOut, static_cast<int>(checkpoints.size()));
        keep(static_cast<int>(checkpoints.size()), std::move(laidOut));
        if (!reach(atBlock))
            doc.complete = true;
        return true;
    }

    // BlockSource
    int blockCount() const override { return static_cast<int>(blocksMade); }
    BlockRef block(int index) override { return blockHeld(static_cast<std::size_t>(index)); }

    // PageSource
    int pageCount() const override { return static_cast<int>(checkpoints.size()); }
    Page page(int number) override {
        for (const auto& [n, p] : kept)
            if (n == number)
                return p;
        if (number < 1 || number > pageCount())
            return {};
        // Lay the page out again from where it begins, leaving the layout where it stands.
        const Checkpoint& from = checkpoints[static_cast<std::size_t>(number - 1)];
        const std::size_t savedBlock = atBlock, savedUnit = unit;
        const int savedLine = rowLine, savedChapter = chapter;
        const bool savedStarted = started;
        const QString savedTitle = chapterTitle;
        const QStringList savedLines = codeLines;
        atBlock = from.block;
        unit = from.unit;
        rowLine = from.rowLine;
        started = from.started;
        chapter = from.chapter;
        chapterTitle = from.chapterTitle;
        if (atBlock < blocksMade && (unit > 0 || started))
            codeLines = wrapBlock(*blockHeld(atBlock));
        Page laidOut;
        layOutPage(laidOut, number);
        atBlock = savedBlock;
        unit = savedUnit;
        rowLine = savedLine;
        started = savedStarted;
        chapter = savedChapter;
        chapterTitle = savedTitle;
        codeLines = savedLines;
        keep(number, laidOut);
        return laidOut;
    }
};

Layout::Layout(const ReportDefinition& definition, const ReportData& data,
               const LayoutOptions& options)
    : d(std::make_shared<Private>(definition, data, options)),
      m_document(std::make_shared<Document>()) {
    d->document = m_document.get();
    m_document->source = d;
    m_document->blockSource = d;
    Document& doc = *m_document;
    doc.reportName = definition.name;
    doc.title = definition.title;
    doc.pageSize = definition.pageSize;
    doc.margins = definition.margins;
    setStyles(doc, definition.font, definition.monoFont);
    for (const TextStyle& style : doc.styles)
        d->measures.push_back(std::make_unique<Measure>(style));
    d->left = float(doc.margins.left());
    d->right = float(doc.pageSize.width() - doc.margins.right());
    d->top = float(doc.margins.top());
    d->bottom = float(doc.pageSize.height() - doc.margins.bottom());
    d->bodyTop = d->top + kRunningBand;
    d->bodyBottom = d->bottom - kRunningBand;
    d->printDate = QLocale::c().toString(options.printDate, QStringLiteral("d MMMM yyyy"));
    doc.printDate = d->printDate;
    for (const auto& [name, value] : options.parameters)
        if (name == QLatin1String("server"))
            d->server = value;
    d->buildStructure();
}

Layout::Layout(std::shared_ptr<const ReportDefinition> definition,
               std::shared_ptr<const ReportData> data, const LayoutOptions& options)
    : Layout(*definition, *data, options) {
    d->ownedDefinition = std::move(definition);
    d->ownedData = std::move(data);
}

Layout::~Layout() = default;

std::shared_ptr<const Document> Layout::document() const {
    return m_document;
}

bool Layout::nextPage() {
    return d->nextPage();
}

void Layout::finish(const std::function<void(int)>& progress) {
    while (d->nextPage())
        if (progress)
            progress(d->pageCount());
}

} // namespace platform::report
