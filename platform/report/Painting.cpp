#include "platform/report/Painting.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <array>
#include <cmath>
#include <optional>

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

void paintPage(const Document& document, int number, QPainter& painter, const QRectF& target) {
    if (number < 1 || number > document.pageCount() || target.isEmpty())
        return;
    const Page& page = document.page(number);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(target.topLeft());
    painter.scale(target.width() / (document.pageSize.width() * kUnitsPerMm),
                  target.height() / (document.pageSize.height() * kUnitsPerMm));
    painter.fillRect(QRectF(0, 0, document.pageSize.width() * kUnitsPerMm,
                            document.pageSize.height() * kUnitsPerMm),
                     Qt::white);

    struct Face {
        QFont font;
        std::optional<QFontMetricsF> metrics; // measures right-aligned and centred runs
        double ascent = 0, descent = 0;
    };
    std::array<std::optional<Face>, kStyleCount> faces;
    const auto face = [&](Style s) -> const Face& {
        auto& slot = faces[static_cast<std::size_t>(s)];
        if (!slot) {
            Face f;
            f.font = styleFont(document.style(s));
            f.metrics.emplace(f.font);
            f.ascent = f.metrics->ascent();
            f.descent = f.metrics->descent();
            slot = std::move(f);
        }
        return *slot;
    };
    // The painter's font and pen are set only when they change: a page has a few styles and
    // many runs, and every change is a state change in a PDF's page.
    int current = -1; // the style set, -1 for none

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
            painter.setPen(pen);
            current = -1; // the text's pen is set again
            painter.drawLine(rect.topLeft(), rect.topLeft() + QPointF(rect.width(), rect.height()));
            break;
        }
        case ItemKind::Text: {
            const QString text = itemText(document, number, item);
            if (text.isEmpty())
                break;
            const Face& f = face(item.style);
            if (current != static_cast<int>(item.style)) {
                painter.setFont(f.font);
                painter.setPen(document.style(item.style).color);
                current = static_cast<int>(item.style);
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
    painter.restore();
}

void paintPage(const Document& document, int number, QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const double width = document.pageSize.width() / 25.4 * device->logicalDpiX();
    const double height = document.pageSize.height() / 25.4 * device->logicalDpiY();
    paintPage(document, number, painter, QRectF(0, 0, width, height));
}

} // namespace platform::report
