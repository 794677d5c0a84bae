#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <utility>

namespace platform {

// Zoom modes of the preview, as the preview window sets them.
enum class ZoomMode : int {
    Percentage = 0,
    Thumbnails = 1,
    TwoPages = 2,
    WholePage = 3,
    PageWidth = 4,
};

// Where every page of a document sits in the preview's scrollable area, for one zoom mode, zoom
// and viewport. Pages all have one size; they stand in rows of one (a fixed percentage, page
// width, whole page), two (two pages side by side) or as many as fit (thumbnails). Positions are
// worked out arithmetically, so a document of any length costs the same.
class PreviewLayout {
public:
    // Space around and between pages, in pixels.
    static constexpr double kGap = 12.0;
    // The width of a thumbnail, in pixels.
    static constexpr double kThumbnailWidth = 150.0;
    // The zoom a fit never goes below, in percent.
    static constexpr double kMinimumZoom = 1.0;

    // `pageSize` in points (1/72 inch); `zoom` in percent (used by the fixed percentage only);
    // `viewport` in pixels; `dpi` the screen's logical resolution (100% is real size).
    PreviewLayout(QSizeF pageSize, int pageCount, ZoomMode mode, double zoom, QSize viewport,
                  double dpi);

    // The zoom shown, in percent: the one asked for, or the factor the mode works out.
    double zoom() const { return m_zoom; }
    // Pixels per point at that zoom.
    double scale() const { return m_scale; }
    int columns() const { return m_columns; }
    int rows() const;
    // The size of the whole scrollable area.
    QSize contentSize() const;
    // Page `page` (1-based) in content coordinates.
    QRectF pageRect(int page) const;
    // The first and last page that a part of the content (content coordinates) touches; first >
    // last when it touches none.
    std::pair<int, int> pagesIn(const QRectF& area) const;
    // The page with the largest visible part within `area`. On a tie (within 1%) `fallback` (the
    // current page) stays when it is one of them, else the lower page number wins; `fallback`
    // also when no page is visible.
    int mostVisiblePage(const QRectF& area, int fallback) const;

private:
    double rowPitch() const { return m_pagePixels.height() + kGap; }

    int m_pageCount;
    QSize m_viewport;
    double m_zoom = 100.0;
    double m_scale = 1.0;
    int m_columns = 1;
    QSizeF m_pagePixels;
    double m_left = kGap;
};

} // namespace platform
