#include "platform/report/Painting.h"

#include <QFontMetricsF>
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
        Face f{styleFont(style), std::nullopt, 0, 0, style.color};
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

    // The painter's font and pen are set only when they change: a page has a few styles and
    // many runs, and every change is a state change in a PDF's page. The lines (rules, leaders)
    // go last, one path for each pen: nothing lies over another item on a page, so they look
    // the same drawn after the text as between it, and the text keeps its pen meanwhile.
    int font = -1; // the style whose font is set, -1 for none
    bool textPen = false;
    QColor textColor; // the pen's colour when textPen
    m_lines.clear();

    for (const PageItem& item : page.items) {
        const QRectF rect(item.x * kUnitsPerMm, item.y * kUnitsPerMm, item.w * kUnitsPerMm,
                          item.h * kUnitsPerMm);
        switch (item.kind) {
        case ItemKind::Box:
            painter.fillRect(rect, item.color); // puts the pen back as it found it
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
            if (font != static_cast<int>(item.style)) {
                painter.setFont(f.font);
                font = static_cast<int>(item.style);
            }
            if (!textPen || textColor != f.color) {
                painter.setPen(f.color);
                textColor = f.color;
                textPen = true;
            }
            const double baseline =
                rect.top() + (rect.height() - f.ascent - f.descent) / 2.0 + f.ascent;
            double x = rect.left();
            if (item.align != Align::Left) {
                const double width = f.metrics->horizontalAdvance(text);
                x = item.align == Align::Right ? rect.right() - width
                                               : rect.left() + (rect.width() - width) / 2.0;
            }
            painter.drawText(QPointF(x, baseline), text);
            break;
        }
        }
    }
    for (auto& [pen, lines] : m_lines) {
        painter.setPen(pen);
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    painter.restore();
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
