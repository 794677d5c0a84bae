// RTF is written by hand: it is a plain text format with a small, stable grammar, and no Debian
// library writes it from a document model of our own (the word processors that read it only
// convert from their own documents).
#include "platform/report/RtfWriter.h"

#include "platform/RuntimeError.h"
#include "platform/VersionInfo.h"

#include <QFile>
#include <optional>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace platform::report {

namespace {

constexpr double kTwipsPerMm = 1440.0 / 25.4;
constexpr float kGridLabelShare = 0.42f;

int twips(double mm) {
    return static_cast<int>(std::lround(mm * kTwipsPerMm));
}

// Colours of the colour table, by index.
enum Colour { kBlack = 1, kAccent, kGrey, kHeadFill, kRule, kCodeFill };

class RtfOut {
public:
    // The RTF goes to `sink` a piece at a time, so that a report of tens of thousands of pages
    // never lies in memory whole (it is several times the size of the report data).
    RtfOut(const Document& document, std::function<void(const QByteArray&)> pieceSink)
        : d(document), sink(std::move(pieceSink)) {
        bodyWidth = twips(d.pageSize.width() - d.margins.left() - d.margins.right());
        out.reserve(kPiece + kPiece / 4);
    }

    // Hands what is written so far to the sink once it is a piece's worth (or at the end).
    void spill(bool end = false) {
        if (out.size() >= kPiece || (end && !out.empty())) {
            sink(QByteArray::fromRawData(out.data(), static_cast<qsizetype>(out.size())));
            out.clear(); // keeps the capacity
        }
    }

    void document(const std::function<void(int)>& progress) {
        prologue();
        int reported = 0;
        bool firstChapter = true;
        const int count = d.blockCount();
        for (int i = 0; i < count; ++i) {
            const BlockRef held = d.block(i);
            const Block& b = *held;
            if (b.kind == BlockKind::Heading && b.level == 1) {
                chapterSection(b, firstChapter);
                firstChapter = false;
            }
            block(b);
            spill();
            if (progress && b.lastPage > reported)
                for (++reported; reported <= b.lastPage; ++reported)
                    progress(reported);
            if (reported > b.lastPage)
                reported = std::max(reported - 1, 0);
        }
        out += "}\n";
        spill(true);
    }

private:
    // --- Text ------------------------------------------------------------------------------

    void text(const QString& s) {
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            switch (u) {
            case u'\\':
                out += "\\\\";
                break;
            case u'{':
                out += "\\{";
                break;
            case u'}':
                out += "\\}";
                break;
            case u'\t':
                out += "\\tab ";
                break;
            case u'\n':
                out += "\\line ";
                break;
            case u'\r':
                break;
            default:
                if (u >= 0x20 && u < 0x80) {
                    out += static_cast<char>(u);
                } else if (u < 0x20) {
                    out += ' ';
                } else {
                    // A signed 16-bit number, then the one character a reader without Unicode
                    // shows instead (\uc1). Characters beyond the basic plane come as their two
                    // surrogates.
                    out += "\\u";
                    number(static_cast<short>(u));
                    out += '?';
                }
            }
        }
    }

    void raw(const char* s) { out += s; }
    void number(int n) {
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        out.append(digits, static_cast<std::size_t>(end - digits));
    }
    void keyword(const char* word, int n) {
        out += word;
        number(n);
    }

    void colourEntry(const QColor& c) {
        keyword("\\red", c.red());
        keyword("\\green", c.green());
        keyword("\\blue", c.blue());
        out += ';';
    }

    // Font size in half points of a style.
    int halfPoints(Style s) const {
        return static_cast<int>(std::lround(d.style(s).pointSize * 2.0));
    }

    void font(Style s, int colour) {
        raw(d.style(s).family == d.style(Style::Mono).family ? "\\f1" : "\\f0");
        keyword("\\fs", halfPoints(s));
        keyword("\\cf", colour);
        if (d.style(s).bold)
            raw("\\b");
        raw(" ");
    }

    // --- Document frame ---------------------------------------------------------------------

    void prologue() {
        raw("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss\\fcharset0 ");
        text(d.style(Style::Body).family);
        raw(";}{\\f1\\fmodern\\fcharset0 ");
        text(d.style(Style::Mono).family);
        raw(";}}\n{\\colortbl;");
        colourEntry(Qt::black);
        colourEntry(d.style(Style::Chapter).color);
        colourEntry(d.style(Style::Running).color);
        colourEntry(QColor(0xdc, 0xe4, 0xee));
        colourEntry(QColor(0x9a, 0xa5, 0xb1));
        colourEntry(QColor(0xf5, 0xf5, 0xf2));
        raw("}\n{\\stylesheet{\\ql\\f0");
        keyword("\\fs", halfPoints(Style::Body));
        raw(" \\snext0 Normal;}\n");
        const Style headingStyles[] = {Style::Chapter, Style::Object, Style::Block, Style::Item};
        for (int level = 1; level <= 4; ++level) {
            raw("{\\s");
            number(level);
            headingFormat(level, headingStyles[level - 1]);
            raw("\\sbasedon0\\snext0 heading ");
            number(level);
            raw(";}\n");
        }
        raw("{\\s10\\ql\\f1");
        keyword("\\fs", halfPoints(Style::Mono));
        raw(" \\sbasedon0\\snext0 Source Code;}\n}\n{\\info{\\title ");
        text(d.subject.isEmpty() ? d.title : d.subject + QStringLiteral(" - ") + d.title);
        raw("}{\\subject ");
        text(d.subject);
        raw("}{\\doccomm ");
        text(QLatin1String(version::kTitle));
        raw("}}\n");
        keyword("\\paperw", twips(d.pageSize.width()));
        keyword("\\paperh", twips(d.pageSize.height()));
        keyword("\\margl", twips(d.margins.left()));
        keyword("\\margr", twips(d.margins.right()));
        // The running header and footer take a band inside the margins, as on the PDF's pages.
        keyword("\\margt", twips(d.margins.top() + 9.0));
        keyword("\\margb", twips(d.margins.bottom() + 9.0));
        raw("\\widowctrl\\ftnbj\n");
        // The first section: the title page without running matter, then the contents.
        raw("\\sectd\\titlepg");
        keyword("\\headery", twips(d.margins.top()));
        keyword("\\footery", twips(d.margins.bottom()));
        raw("\n{\\headerf\\pard\\plain\\par}{\\footerf\\pard\\plain\\par}\n");
        runningMatter(-1);
    }

    void headingFormat(int level, Style s) {
        raw("\\ql\\keepn");
        keyword("\\sb", level == 1 ? 0 : level == 2 ? 280 : 160);
        keyword("\\sa", level <= 2 ? 120 : 60);
        keyword("\\outlinelevel", level - 1);
        raw(d.style(s).bold ? "\\b" : "");
        raw("\\f0");
        keyword("\\fs", halfPoints(s));
        keyword("\\cf", level <= 3 ? kAccent : kBlack);
    }

    // A new section, on a new page, for each chapter, with the running matter of its pages.
    void chapterSection(const Block& heading, bool first) {
        raw(first ? "\\sect\\sectd\\sbkpage" : "\\sect\\sectd\\sbkpage");
        keyword("\\headery", twips(d.margins.top()));
        keyword("\\footery", twips(d.margins.bottom()));
        raw("\n");
        runningMatter(heading.anchor);
    }

    // The header and footer of the first page that belongs to the chapter (anchor -1: the
    // pages before the first chapter). A chapter begins on its anchor's page, so one page is
    // laid out again per chapter, not every page before it; the pages before the first chapter
    // are the title page and the contents, and the search stops at the first with running
    // matter.
    void runningMatter(int chapter) {
        const int count = d.pageCount();
        int first = 1;
        if (chapter >= 0 && static_cast<std::size_t>(chapter) < d.anchors.size() &&
            d.anchors[static_cast<std::size_t>(chapter)].page > 0)
            first = d.anchors[static_cast<std::size_t>(chapter)].page;
        // Pages are laid out again on request and handed over by value: keep the copy.
        std::optional<Page> model;
        int number = 0;
        bool inside = false;
        for (int n = first; n <= count; ++n) {
            Page p = d.page(n);
            if (p.chapter != chapter) {
                if (inside) // past the chapter's pages: none of them has running matter
                    break;
                continue;
            }
            inside = true;
            if (p.runningMatter) {
                model = std::move(p);
                number = n;
                break;
            }
        }
        if (!model)
            return;
        runningBand(*model, number, Role::RunningHeader, "{\\header", "\\brdrb");
        runningBand(*model, number, Role::RunningFooter, "{\\footer", "\\brdrt");
    }

    void runningBand(const Page& page, int number, Role role, const char* group,
                     const char* border) {
        const PageItem* left = nullptr;
        const PageItem* right = nullptr;
        for (const PageItem& item : page.items)
            if (item.kind == ItemKind::Text && item.role == role)
                (item.align == Align::Right ? right : left) = &item;
        raw(group);
        raw("\\pard\\plain\\ql");
        raw(border);
        raw("\\brdrs\\brdrw5\\brsp40");
        keyword("\\brdrcf", kRule);
        keyword("\\tqr\\tx", bodyWidth);
        font(Style::Running, kGrey);
        if (left != nullptr)
            runningText(*left, number);
        raw("\\tab ");
        if (right != nullptr)
            runningText(*right, number);
        raw("\\par}\n");
    }

    // A running text; "{page}" and "{pages}" become the word processor's page fields.
    void runningText(const PageItem& item, int number) {
        if (item.field != Field::PageNumbers) {
            text(itemText(d, number, item));
            return;
        }
        QString rest = item.text;
        while (!rest.isEmpty()) {
            const qsizetype page = rest.indexOf(QLatin1String("{page}"));
            const qsizetype pages = rest.indexOf(QLatin1String("{pages}"));
            qsizetype at = -1;
            bool all = false;
            if (page >= 0 && (pages < 0 || page < pages)) {
                at = page;
            } else if (pages >= 0) {
                at = pages;
                all = true;
            }
            if (at < 0) {
                text(rest);
                break;
            }
            text(rest.left(at));
            raw(all ? "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt "
                    : "{\\field{\\*\\fldinst PAGE}{\\fldrslt ");
            number == 0 ? raw("1") : this->number(all ? d.pageCount() : number);
            raw("}}");
            rest = rest.mid(at + (all ? 7 : 6));
        }
    }

    // --- Blocks -------------------------------------------------------------------------------

    void block(const Block& b) {
        switch (b.kind) {
        case BlockKind::TitlePage:
            titlePage(b);
            break;
        case BlockKind::Contents:
            contents(b);
            break;
        case BlockKind::Heading:
            heading(b);
            break;
        case BlockKind::PropertyGrid:
            grid(b);
            break;
        case BlockKind::Table:
            table(b);
            break;
        case BlockKind::Preformatted:
            raw("\\pard\\plain\\s10\\ql\\sa80");
            keyword("\\cbpat", kCodeFill);
            raw("\\f1");
            keyword("\\fs", halfPoints(Style::Mono));
            raw(" ");
            text(b.text);
            raw("\\par\n");
            break;
        case BlockKind::Paragraph:
            raw("\\pard\\plain\\ql\\sa80");
            font(Style::Body, kBlack);
            text(b.text);
            raw("\\par\n");
            break;
        }
    }

    void titlePage(const Block& b) {
        raw("\\pard\\plain\\ql\\sb2400\\sa240");
        font(Style::Title, kAccent);
        text(b.title);
        raw("\\par\n");
        if (!b.subtitle.isEmpty()) {
            raw("\\pard\\plain\\ql\\sa600");
            font(Style::Subtitle, kGrey);
            text(b.subtitle);
            raw("\\par\n");
        }
        const int labelWidth = bodyWidth * 3 / 10;
        for (const Property& p : b.properties) {
            raw("\\trowd\\trgaph70\\trleft0");
            keyword("\\cellx", labelWidth);
            keyword("\\cellx", bodyWidth);
            raw("\n\\pard\\plain\\intbl\\ql");
            font(Style::Label, kGrey);
            text(p.label);
            raw("\\cell\\pard\\plain\\intbl\\ql");
            font(Style::Body, kBlack);
            text(p.value);
            raw("\\cell\\row\n");
        }
        raw("\\pard\\plain\\par\\page\n");
    }

    // The bookmark name of an anchor.
    void bookmark(int anchor) {
        out += 'a';
        number(anchor);
    }

    void contents(const Block& b) {
        raw("\\pard\\plain\\ql\\keepn\\sa240");
        font(Style::Chapter, kAccent);
        text(b.title);
        raw("\\par\n");
        for (std::size_t a = 0; a < d.anchors.size(); ++a) {
            const Anchor& anchor = d.anchors[a];
            if (anchor.level > b.contentsDepth)
                continue;
            raw("\\pard\\plain\\ql");
            if (anchor.level > 1)
                keyword("\\li", twips(6.0 * (anchor.level - 1)));
            keyword(anchor.level == 1 ? "\\sb" : "\\sb", anchor.level == 1 ? 120 : 0);
            keyword("\\tqr\\tldot\\tx", bodyWidth);
            font(anchor.level == 1 ? Style::ContentsLevel1 : Style::ContentsLevel2, kBlack);
            raw("{\\field{\\*\\fldinst HYPERLINK \\\\l \"");
            bookmark(static_cast<int>(a));
            raw("\"}{\\fldrslt ");
            text(anchor.title);
            raw("}}\\tab {\\field{\\*\\fldinst PAGEREF ");
            bookmark(static_cast<int>(a));
            raw(" \\\\h}{\\fldrslt ");
            number(anchor.page);
            raw("}}\\par\n");
        }
    }

    void heading(const Block& b) {
        const int level = std::clamp(b.level, 1, 4);
        raw("\\pard\\plain\\s");
        number(level);
        const Style styles[] = {Style::Chapter, Style::Object, Style::Block, Style::Item};
        headingFormat(level, styles[level - 1]);
        raw(" ");
        if (b.anchor >= 0) {
            raw("{\\*\\bkmkstart ");
            bookmark(b.anchor);
            raw("}");
            text(b.title);
            raw("{\\*\\bkmkend ");
            bookmark(b.anchor);
            raw("}");
        } else {
            text(b.title);
        }
        raw("\\par\n");
    }

    void table(const Block& b) {
        std::vector<int> edges;
        double right = 0;
        for (const TableColumn& c : b.columns) {
            right += double(c.width);
            edges.push_back(std::min(twips(right), bodyWidth));
        }
        row(b, nullptr, edges);
        for (std::size_t r = 0; r < b.rows.size(); ++r) {
            row(b, &b.rows[r], edges, r % 2 == 1);
            spill();
        }
        raw("\\pard\\plain\\sa60\\par\n");
    }

    // One table row; without cells, the heading row, marked to repeat at the top of each page.
    void row(const Block& b, const QStringList* cells, const std::vector<int>& edges,
             bool stripe = false) {
        raw("\\trowd\\trgaph57\\trleft0");
        if (cells == nullptr)
            raw("\\trhdr\\trkeep");
        for (const int edge : edges) {
            if (cells == nullptr) {
                keyword("\\clcbpat", kHeadFill);
                raw("\\clbrdrb\\brdrs\\brdrw10");
                keyword("\\brdrcf", kRule);
            } else {
                raw("\\clbrdrb\\brdrs\\brdrw5");
                keyword("\\brdrcf", kHeadFill);
                if (stripe)
                    keyword("\\clcbpat", kCodeFill);
            }
            keyword("\\cellx", edge);
        }
        raw("\n");
        for (std::size_t c = 0; c < b.columns.size(); ++c) {
            raw("\\pard\\plain\\intbl");
            raw(b.columns[c].align == Align::Right    ? "\\qr"
                : b.columns[c].align == Align::Center ? "\\qc"
                                                      : "\\ql");
            if (cells == nullptr) {
                font(Style::TableHead, kAccent);
                text(b.columns[c].heading);
            } else {
                font(Style::TableText, kBlack);
                if (static_cast<qsizetype>(c) < cells->size())
                    text(cells->at(static_cast<qsizetype>(c)));
            }
            raw("\\cell");
        }
        raw("\\row\n");
    }

    void grid(const Block& b) {
        const int perRow = std::max(1, b.level);
        const int cell = bodyWidth / perRow;
        const int label = static_cast<int>(float(cell) * kGridLabelShare);
        // The whole grid is one table, each item's name a row of one cell across it: a word
        // processor names and indexes every table it reads, at a cost that grows with the
        // tables already read, so a table per item (one per column of every table documented)
        // made large reports slow to open.
        for (const GridItem& item : b.items) {
            if (!item.title.isEmpty()) {
                raw("\\trowd\\trgaph57\\trleft0");
                keyword("\\cellx", bodyWidth);
                raw("\n\\pard\\plain\\intbl\\ql\\keepn\\sb80\\sa40");
                font(Style::Item, kBlack);
                text(item.title);
                raw("\\cell\\row\n");
            }
            for (std::size_t first = 0; first < item.properties.size();
                 first += static_cast<std::size_t>(perRow)) {
                raw("\\trowd\\trgaph57\\trleft0");
                for (int k = 0; k < perRow; ++k) {
                    keyword("\\cellx", k * cell + label);
                    keyword("\\cellx", (k + 1) * cell);
                }
                raw("\n");
                for (int k = 0; k < perRow; ++k) {
                    const std::size_t i = first + static_cast<std::size_t>(k);
                    const bool has = i < item.properties.size();
                    raw("\\pard\\plain\\intbl\\ql");
                    font(Style::Label, kGrey);
                    if (has)
                        text(item.properties[i].label);
                    raw("\\cell\\pard\\plain\\intbl\\ql");
                    font(Style::Value, kBlack);
                    if (has)
                        text(item.properties[i].value);
                    raw("\\cell");
                }
                raw("\\row\n");
            }
        }
        raw("\\pard\\plain\\sa60\\par\n");
    }

    static constexpr std::size_t kPiece = 1 << 20;

    const Document& d;
    std::function<void(const QByteArray&)> sink;
    // A std::string: appending to it is a copy, where QByteArray goes through its general insert.
    std::string out;
    int bodyWidth = 0;
};

} // namespace

QByteArray rtfOf(const Document& document, const std::function<void(int)>& progress) {
    QByteArray rtf;
    RtfOut writer(document, [&](const QByteArray& piece) { rtf += piece; });
    writer.document(progress);
    return rtf;
}

void writeRtf(const Document& document, const QString& path,
              const std::function<void(int)>& progress) {
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr)
        throw osError(errno, path);
    int writeError = 0;
    RtfOut writer(document, [&](const QByteArray& piece) {
        if (writeError == 0 &&
            std::fwrite(piece.constData(), 1, static_cast<std::size_t>(piece.size()), file) !=
                static_cast<std::size_t>(piece.size()))
            writeError = errno != 0 ? errno : EIO;
    });
    try {
        writer.document(progress);
    } catch (...) {
        std::fclose(file);
        throw;
    }
    if (std::fclose(file) != 0 && writeError == 0)
        writeError = errno != 0 ? errno : EIO;
    if (writeError != 0)
        throw osError(writeError, path);
}

} // namespace platform::report
