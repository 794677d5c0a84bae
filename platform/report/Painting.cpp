#include "platform/report/Painting.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::report {

QFont styleFont(const TextStyle& style) {
    QFont font(style.family);
    // Sized in hundredths of a millimetre; no hinting, no kerning, so that the width the layout
    // adds up from single characters is the width drawn at every scale. No shaping either:
    // Latin text needs none, and its ligatures ("fi", "ff") would be one glyph each, which a
    // PDF reader's search and copy cannot turn back into the letters.
    font.setPixelSize(static_cast<int>(std::lround(style.pointSize * 25.4 / 72.0 * kUnitsPerMm)));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return font;
}

PagePainter::PagePainter(const Document& document) : m_document(document) {}

PagePainter::~PagePainter() = default;

const PagePainter::Face& PagePainter::face(Style s) {
    auto& slot = m_faces[static_cast<std::size_t>(s)];
    if (!slot) {
        const TextStyle& style = m_document.style(s);
        Face f{styleFont(style), QRawFont(), std::nullopt, 0, 0, style.color};
        f.raw = QRawFont::fromFont(f.font);
        f.metrics.emplace(f.font);
        f.ascent = f.metrics->ascent();
        f.descent = f.metrics->descent();
        slot = std::move(f);
    }
    return *slot;
}

void PagePainter::paint(int number, QPainter& painter, const QRectF& target) {
    if (number < 1 || number > m_document.pageCount() || target.isEmpty())
        return;
    const Page page = m_document.page(number);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(target.topLeft());
    painter.scale(target.width() / (m_document.pageSize.width() * kUnitsPerMm),
                  target.height() / (m_document.pageSize.height() * kUnitsPerMm));
    painter.fillRect(QRectF(0, 0, m_document.pageSize.width() * kUnitsPerMm,
                            m_document.pageSize.height() * kUnitsPerMm),
                     Qt::white);

    // Runs of text in a row in one style are drawn as one glyph run: each run drawn is a state
    // change and a text object in a PDF's page, and a table or a contents page is hundreds of
    // runs in one style. The glyphs are the style's font's own, placed by their advances, which
    // are the widths the layout measured (no kerning, no shaping, see styleFont). The text keeps
    // the items' order, the order in which a PDF reader selects and copies it. A run the font has
    // no glyph for (a character from a fallback font) is drawn as text. The lines (rules,
    // leaders) go last, one path for each pen: nothing lies over another item on a page, so
    // they look the same drawn after the text as between it.
    m_lines.clear();
    m_pending = -1;

    for (const PageItem& item : page.items) {
        const QRectF rect(item.x * kUnitsPerMm, item.y * kUnitsPerMm, item.w * kUnitsPerMm,
                          item.h * kUnitsPerMm);
        switch (item.kind) {
        case ItemKind::Box:
            painter.fillRect(rect, item.color);
            break;
        case ItemKind::Line: {
            QPen pen(item.color, double(item.width) * kUnitsPerMm);
            pen.setCapStyle(Qt::FlatCap);
            if (item.dotted)
                pen.setDashPattern({0.5, 3.0});
            auto group = std::find_if(m_lines.begin(), m_lines.end(),
                                      [&](const auto& g) { return g.first == pen; });
            if (group == m_lines.end())
                group = m_lines.insert(m_lines.end(), {pen, {}});
            group->second.emplace_back(rect.topLeft(),
                                       rect.topLeft() + QPointF(rect.width(), rect.height()));
            break;
        }
        case ItemKind::Text: {
            const QString text = itemText(m_document, number, item);
            if (text.isEmpty())
                break;
            const Face& f = face(item.style);
            const double baseline =
                rect.top() + (rect.height() - f.ascent - f.descent) / 2.0 + f.ascent;
            if (m_pending != static_cast<int>(item.style))
                flushGlyphs(painter);
            if (addGlyphs(item.style, text, rect, item.align, baseline)) {
                m_pending = static_cast<int>(item.style);
                break;
            }
            flushGlyphs(painter);
            double x = rect.left();
            if (item.align != Align::Left) {
                const double width = f.metrics->horizontalAdvance(text);
                x = item.align == Align::Right ? rect.right() - width
                                               : rect.left() + (rect.width() - width) / 2.0;
            }
            painter.setFont(f.font);
            painter.setPen(f.color);
            painter.drawText(QPointF(x, baseline), text);
            break;
        }
        }
    }
    flushGlyphs(painter);
    for (auto& [pen, lines] : m_lines) {
        painter.setPen(pen);
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    painter.restore();
}

bool PagePainter::addGlyphs(Style s, const QString& text, const QRectF& rect, Align align,
                            double baseline) {
    const Face& f = face(s);
    if (!f.raw.isValid())
        return false;
    // The run's glyphs go straight after those waiting, its advances where its positions go;
    // a run that cannot be drawn so is taken back off.
    const qsizetype start = m_glyphIndexes.size();
    const qsizetype length = text.size();
    m_glyphIndexes.resize(start + length);
    m_glyphPositions.resize(start + length);
    quint32* glyphs = m_glyphIndexes.data() + start;
    QPointF* positions = m_glyphPositions.data() + start;
    int count = static_cast<int>(length);
    if (!f.raw.glyphIndexesForChars(text.constData(), static_cast<int>(length), glyphs, &count) ||
        count != length || // surrogate pairs: leave them to the text engine
        std::find(glyphs, glyphs + length, 0u) != glyphs + length ||
        !f.raw.advancesForGlyphIndexes(glyphs, positions, count)) {
        m_glyphIndexes.resize(start);
        m_glyphPositions.resize(start);
        return false;
    }
    double width = 0;
    for (qsizetype i = 0; i < length; ++i)
        width += positions[i].x();
    double x = align == Align::Left    ? rect.left()
               : align == Align::Right ? rect.right() - width
                                       : rect.left() + (rect.width() - width) / 2.0;
    for (qsizetype i = 0; i < length; ++i) {
        const double advance = positions[i].x();
        positions[i] = QPointF(x, baseline);
        x += advance;
    }
    return true;
}

void PagePainter::flushGlyphs(QPainter& painter) {
    if (m_pending < 0)
        return;
    const Face& f = face(static_cast<Style>(m_pending));
    QGlyphRun run;
    run.setRawFont(f.raw);
    run.setGlyphIndexes(m_glyphIndexes);
    run.setPositions(m_glyphPositions);
    painter.setPen(f.color);
    painter.drawGlyphRun(QPointF(), run);
    m_glyphIndexes.clear();
    m_glyphPositions.clear();
    m_pending = -1;
}

void PagePainter::paint(int number, QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const double width = m_document.pageSize.width() / 25.4 * device->logicalDpiX();
    const double height = m_document.pageSize.height() / 25.4 * device->logicalDpiY();
    paint(number, painter, QRectF(0, 0, width, height));
}

void paintPage(const Document& document, int number, QPainter& painter, const QRectF& target) {
    PagePainter(document).paint(number, painter, target);
}

void paintPage(const Document& document, int number, QPainter& painter) {
    PagePainter(document).paint(number, painter);
}

} // namespace platform::report
