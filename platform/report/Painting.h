#pragma once

#include "platform/report/Document.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPen>
#include <QRawFont>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QRectF;

namespace platform::report {

// The one painting path: paints page `number` (1-based) of the document into `target`, a
// rectangle in the painter's coordinates (device pixels of a widget, an image, a printer
// page, a PDF page). The page is scaled to fill `target`; a page outside the document paints
// nothing. Fields ("Page N of M", contents page numbers) are filled in here.
void paintPage(const Document& document, int number, QPainter& painter, const QRectF& target);

// Paints page `number` at the painter's device resolution, the page's top-left corner at the
// device's origin (a printer or PDF page of the document's size).
void paintPage(const Document& document, int number, QPainter& painter);

// paintPage() for many pages of one document in a row (a PDF, a print run): the styles' fonts
// and metrics are made once, not again for every page.
class PagePainter {
public:
    explicit PagePainter(const Document& document);
    ~PagePainter();
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    void paint(int number, QPainter& painter, const QRectF& target);
    void paint(int number, QPainter& painter);

private:
    struct Face {
        QFont font;
        QRawFont raw;                         // the font's own glyphs, without fallback fonts
        std::optional<QFontMetricsF> metrics; // measures runs the raw font cannot draw
        double ascent = 0, descent = 0;
        QColor color;
    };
    const Face& face(Style s);
    // Adds a run to the glyphs waiting to be drawn; false when the style's font lacks a glyph.
    bool addGlyphs(Style s, const QString& text, const QRectF& rect, Align align, double baseline);
    void flushGlyphs(QPainter& painter);

    const Document& m_document;
    std::array<std::optional<Face>, kStyleCount> m_faces;
    std::vector<std::pair<QPen, std::vector<QLineF>>> m_lines; // a page's lines by pen
    int m_pending = -1;            // the style of the glyphs waiting to be drawn, or -1
    QList<quint32> m_glyphIndexes; // the glyphs waiting, in the order of their items
    QList<QPointF> m_glyphPositions;
};

// The font a style is drawn and measured in, sized in hundredths of a millimetre (the unit
// paintPage draws in); the layout measures with the same fonts.
QFont styleFont(const TextStyle& style);

// Millimetres to the hundredths the fonts are sized in.
inline constexpr double kUnitsPerMm = 100.0;

} // namespace platform::report
