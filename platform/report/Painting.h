#pragma once

#include "platform/report/Document.h"

#include <QFont>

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

// The font a style is drawn and measured in, sized in hundredths of a millimetre (the unit
// paintPage draws in); the layout measures with the same fonts.
QFont styleFont(const TextStyle& style);

// Millimetres to the hundredths the fonts are sized in.
inline constexpr double kUnitsPerMm = 100.0;

} // namespace platform::report
