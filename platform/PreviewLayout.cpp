/*
 * Works out, once in the constructor, how a document's pages sit in the preview's scroll area for
 * one zoom mode and viewport, from the page size in points, the page count, the zoom and the
 * screen's dpi. The constructor fixes the zoom, the pixel scale, the column count and the left
 * margin. Every query after that is plain arithmetic on those values. pageRect turns a page into a
 * row and a column, and pagesIn turns a vertical span into a range of rows and then pages.
 * mostVisiblePage combines the two to choose the page showing most.
 */
#include "platform/PreviewLayout.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kPointsPerInch = 72.0;
constexpr double kClearlyMore = 0.01;
} // namespace

PreviewLayout::PreviewLayout(QSizeF pageSize, int pageCount, ZoomMode mode, double zoom,
                             QSize viewport, double dpi)
    : m_pageCount(std::max(0, pageCount)), m_viewport(viewport.expandedTo(QSize(0, 0))) {
    // An empty or negative page size falls back to A4 in points, so later divisions by the page
    // size never see zero.
    if (pageSize.width() <= 0 || pageSize.height() <= 0)
        pageSize = QSizeF(595.0, 842.0);
    if (dpi <= 0)
        dpi = 96.0;
    // Pixels per point at 100%.
    const double real = dpi / kPointsPerInch;
    const double width = m_viewport.width();
    const double height = m_viewport.height();
    switch (mode) {
    case ZoomMode::Percentage:
        m_zoom = zoom;
        break;
    case ZoomMode::PageWidth:
        // The page fills the viewport width less a gap on each side: with a viewport 824 wide at
        // 96 dpi, (824 − 24) / (595 × 1.333) × 100 ≈ 100.8%.
        m_zoom = (width - 2 * kGap) / (pageSize.width() * real) * 100.0;
        break;
    case ZoomMode::WholePage:
        m_zoom = std::min((width - 2 * kGap) / pageSize.width(),
                          (height - 2 * kGap) / pageSize.height()) /
                 real * 100.0;
        break;
    case ZoomMode::TwoPages:
        m_columns = 2;
        m_zoom = std::min((width - 3 * kGap) / (2 * pageSize.width()),
                          (height - 2 * kGap) / pageSize.height()) /
                 real * 100.0;
        break;
    case ZoomMode::Thumbnails:
        m_zoom = kThumbnailWidth / (pageSize.width() * real) * 100.0;
        // A viewport 824 wide gives (824 − 12) / 162 ≈ 5.01, so 5 columns. At least one column
        // remains however narrow the viewport.
        m_columns = std::max(1, static_cast<int>((width - kGap) / (kThumbnailWidth + kGap)));
        break;
    }
    // The negated test also catches a NaN zoom, and catches negative fits from a viewport narrower
    // than its gaps.
    if (!(m_zoom >= kMinimumZoom))
        m_zoom = kMinimumZoom;
    m_scale = real * m_zoom / 100.0;
    m_pagePixels = pageSize * m_scale;
    // Rows stand in the middle of a viewport wider than they are.
    const double rowWidth = m_columns * m_pagePixels.width() + (m_columns - 1) * kGap;
    // Never less than one gap, so a row wider than the viewport starts at the gap and scrolls.
    m_left = std::max(kGap, (width - rowWidth) / 2.0);
}

int PreviewLayout::rows() const {
    // Ceiling division; no pages gives no rows.
    return (m_pageCount + m_columns - 1) / m_columns;
}

QSize PreviewLayout::contentSize() const {
    const double rowWidth = m_columns * m_pagePixels.width() + (m_columns - 1) * kGap;
    // Each row's pitch includes the gap below it, so the height is the top gap plus the rows.
    return QSize(static_cast<int>(std::ceil(m_left + rowWidth + kGap)),
                 static_cast<int>(std::ceil(kGap + rows() * rowPitch())));
}

QRectF PreviewLayout::pageRect(int page) const {
    const int index = page - 1;
    const int row = index / m_columns;
    const int column = index % m_columns;
    return QRectF(m_left + column * (m_pagePixels.width() + kGap), kGap + row * rowPitch(),
                  m_pagePixels.width(), m_pagePixels.height());
}

std::pair<int, int> PreviewLayout::pagesIn(const QRectF& area) const {
    if (m_pageCount == 0 || area.isEmpty())
        return {1, 0};
    const double pitch = rowPitch();
    // The gap below a row counts with that row: with a pitch of 1000, a top at 1005 gives
    // floor(993 / 1000) = row 0.
    const int firstRow = std::max(0, static_cast<int>(std::floor((area.top() - kGap) / pitch)));
    const int lastRow =
        std::min(rows() - 1, static_cast<int>(std::floor((area.bottom() - kGap) / pitch)));
    if (firstRow > lastRow)
        return {1, 0};
    return {firstRow * m_columns + 1, std::min(m_pageCount, (lastRow + 1) * m_columns)};
}

int PreviewLayout::mostVisiblePage(const QRectF& area, int fallback) const {
    const auto visibleSize = [&](int page) {
        const QRectF visible = pageRect(page).intersected(area);
        return visible.isEmpty() ? 0.0 : visible.width() * visible.height();
    };
    const auto [first, last] = pagesIn(area);
    int best = fallback;
    double bestArea = fallback >= 1 && fallback <= m_pageCount ? visibleSize(fallback) : 0.0;
    for (int page = first; page <= last; ++page) {
        const double size = visibleSize(page);
        // Another page must show clearly more than the one held: pages in view side by side
        // differ only by rounding.
        if (size > bestArea * (1.0 + kClearlyMore)) {
            best = page;
            bestArea = size;
        }
    }
    return best;
}

} // namespace platform
