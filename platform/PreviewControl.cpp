/*
 * A scrolling page preview over a PreviewState, which holds the document, page count, current page
 * and zoom. Each layout() call builds a fresh PreviewLayout from that state and the viewport size;
 * painting, scrolling and clicks all go through it. State signals lead to relayout, which keeps
 * the view's place within the current page across zoom and size changes. In thumbnail mode pages
 * are rendered into cached images a few per timer turn; in other modes they are painted directly.
 * m_followScroll decides whether a scroll picks a new current page and whether a page change
 * scrolls it into view.
 */
#include "platform/PreviewControl.h"

#include "platform/report/Painting.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {
// Page sizes are kept in millimetres and laid out in points (25.4 mm and 72 points to the inch),
// so a 210 mm width gives about 595 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

QColor backgroundColour() {
    return QColor(0x80, 0x80, 0x80);
}

int toPixels(double value) {
    return static_cast<int>(std::lround(value));
}
} // namespace

PreviewControl::PreviewControl(QWidget* parent)
    : QAbstractScrollArea(parent), m_state(new PreviewState(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Always there, so that a fit to the page width never makes it appear or go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The paint event fills the whole viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(24);
    horizontalScrollBar()->setSingleStep(24);
    // A single shot with zero interval: the next batch of thumbnails is painted once the event
    // loop is free again, after the paint event that asked for it.
    m_thumbnailTimer.setSingleShot(true);
    m_thumbnailTimer.setInterval(0);
    connect(&m_thumbnailTimer, &QTimer::timeout, this, &PreviewControl::paintNextThumbnails);

    connect(m_state, &PreviewState::documentChanged, this, [this] {
        // A new document, or the page count final ("of M" and contents pages are filled in).
        m_thumbnails.clear();
        relayout();
    });
    connect(m_state, &PreviewState::pageCountChanged, this, [this](int pages) {
        relayout();
        emit pageCountChanged(pages);
    });
    connect(m_state, &PreviewState::zoomChanged, this, [this] {
        // A zoom set while a fit is shown waits for the fixed percentage (the window sets the
        // zoom first, then the mode); a new mode lays out again.
        const int mode = m_state->zoomMode();
        // m_laidOutMode is the mode of the last relayout; a zoom change made by relayout itself,
        // while m_inRelayout is set, never starts another.
        if (m_inRelayout || (mode == m_laidOutMode && mode != kZoomPercentage))
            return;
        relayout();
    });
    connect(m_state, &PreviewState::pageChanged, this, [this](int page) {
        // A page set by navigation is brought into view; one found by a scroll is in view.
        if (m_followScroll)
            scrollToPage(page);
        viewport()->update();
        emit pageChanged();
    });
    relayout();
}

PreviewControl::~PreviewControl() = default;

void PreviewControl::showDocument(const RenderedDocument& document) {
    // A rendered document arrives whole, so it is set with its final page count and marked
    // complete at once.
    m_state->setDocument(document.document, document.pageCount, document.pageSizeMm);
    m_state->setComplete();
    emit endOfDocument();
}

void PreviewControl::beginDocument(std::shared_ptr<const report::Document> document) {
    m_state->setDocument(std::move(document));
    // The first page shows at once: the build does not return to the event loop before it.
    if (isVisible())
        viewport()->repaint();
}

void PreviewControl::documentGrew() {
    m_state->documentGrew();
}

void PreviewControl::finishDocument() {
    m_state->setComplete();
    emit endOfDocument();
}

void PreviewControl::setCurrentPage(int page) {
    // E.g. page 0 becomes page 1, and a page past the end becomes the last page.
    const int bounded = std::clamp(page, 1, pageCount());
    if (bounded == m_state->currentPage())
        scrollToPage(bounded); // back to its top, if the reader scrolled within it
    else
        m_state->setCurrentPage(bounded);
}

void PreviewControl::scrollToPage(int page) {
    const QRectF rect = layout().pageRect(page);
    // Up to, not into, the page before.
    scrollTo(horizontalScrollBar()->value(),
             static_cast<int>(std::ceil(rect.top() - PreviewLayout::kGap)));
    viewport()->update();
}

void PreviewControl::setZoomMode(int mode) {
    m_state->setZoomMode(std::clamp(mode, kZoomPercentage, kZoomPageWidth));
}

PreviewLayout PreviewControl::layout() const {
    return PreviewLayout(m_state->pageSizeMm() * kPointsPerMm, m_state->pageCount(),
                         static_cast<ZoomMode>(m_state->zoomMode()), m_state->zoom(),
                         viewport()->size(), logicalDpiY());
}

void PreviewControl::relayout() {
    // Guards against re-entry: changing the scroll bar policy, the zoom or the scroll bars inside
    // relayout can signal back into it.
    if (m_inRelayout)
        return;
    m_inRelayout = true;
    const int zoomMode = m_state->zoomMode();
    const int currentPage = m_state->currentPage();
    // A fit never needs the horizontal scroll bar; letting it come and go would change the
    // height that the fit is worked out from, and the fit again, without end.
    const Qt::ScrollBarPolicy across =
        zoomMode == kZoomPercentage ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() != across)
        setHorizontalScrollBarPolicy(across);
    // Where the view's top edge stands within the current page, as a share of its height.
    const PreviewLayout now = layout();
    // m_applied is the layout in effect since the last relayout; before the first one there is
    // none, so the new layout stands in for it.
    const QRectF oldPage = (m_applied ? *m_applied : now).pageRect(currentPage);
    // E.g. a page 1000 high with its top at 5000 and the view at 5250 gives shareDown 0.25; if a
    // zoom makes it 2000 high at 10000, the view goes to 10500.
    const double shareDown = oldPage.height() > 0
                                 ? (verticalScrollBar()->value() - oldPage.top()) / oldPage.height()
                                 : 0.0;
    // Across, the share is taken at the viewport's centre, so a zoom keeps the centre column in
    // place; it is 0.5 when the page has no width.
    const double shareAcross =
        oldPage.width() > 0
            ? (horizontalScrollBar()->value() + viewport()->width() / 2.0 - oldPage.left()) /
                  oldPage.width()
            : 0.5;

    m_applied = now;
    m_laidOutMode = zoomMode;
    const double oldZoom = m_state->zoom();
    // In a fit mode the layout works out the zoom, and it is written back to the state; in
    // percentage mode the state's zoom stands as it is.
    if (zoomMode != kZoomPercentage && now.zoom() != oldZoom)
        m_state->setZoom(now.zoom());
    // Cached thumbnails were drawn at the old page size, so a change of size discards them.
    if (oldPage.size() != now.pageRect(currentPage).size())
        m_thumbnails.clear();
    updateScrollBars(now);
    const QRectF page = now.pageRect(currentPage);
    scrollTo(toPixels(page.left() + shareAcross * page.width() - viewport()->width() / 2.0),
             toPixels(page.top() + shareDown * page.height()));
    viewport()->update();
    m_inRelayout = false;
    // Emitted after the guard is cleared, so a handler that changes the zoom or the mode again
    // still gets a relayout.
    if (m_state->zoom() != oldZoom && zoomMode != kZoomPercentage)
        emit zoomChanged();
}

// Changing a range can clamp a scroll bar and call scrollContentsBy; following is off meanwhile so
// that move cannot pick a new current page.
void PreviewControl::updateScrollBars(const PreviewLayout& layout) {
    const QSize content = layout.contentSize();
    const QSize view = viewport()->size();
    const bool follow = m_followScroll;
    m_followScroll = false;
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    m_followScroll = follow;
}

void PreviewControl::scrollTo(int x, int y) {
    const bool follow = m_followScroll;
    m_followScroll = false;
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    m_followScroll = follow;
}

// In content coordinates: the scroll bar values are the content position of the viewport's
// top-left corner.
QRectF PreviewControl::visibleArea() const {
    return QRectF(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                  viewport()->height());
}

void PreviewControl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const bool follow = m_followScroll;
    m_followScroll = false;
    relayout();
    m_followScroll = follow;
}

void PreviewControl::scrollContentsBy(int /*dx*/, int /*dy*/) {
    viewport()->update();
    if (!m_followScroll)
        return;
    // The reader scrolled: the current page is the one that fills most of the view.
    const int page = layout().mostVisiblePage(visibleArea(), m_state->currentPage());
    if (page != m_state->currentPage()) {
        // Following is off while the page is set, so the pageChanged handler does not scroll the
        // view back to the top of that page.
        m_followScroll = false;
        m_state->setCurrentPage(page);
        m_followScroll = true;
    }
}

void PreviewControl::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), backgroundColour());
    const PreviewLayout now = layout();
    const QRectF area = visibleArea();
    painter.translate(-area.topLeft());
    // pagesIn gives an inclusive first-to-last range; each page's rectangle is still tested
    // against the area before anything is drawn.
    const auto [first, last] = now.pagesIn(area);
    const int mode = m_state->zoomMode();
    const int current = m_state->currentPage();
    m_pagesPainted.clear();
    bool waiting = false;
    for (int page = first; page <= last; ++page) {
        const QRectF rect = now.pageRect(page);
        if (!rect.intersects(area))
            continue;
        painter.fillRect(rect.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.fillRect(rect, Qt::white);
        // Thumbnail mode never renders here: a page with no image yet stays blank and is left to
        // the timer, which keeps the paint quick.
        if (mode == kZoomThumbnails) {
            if (m_thumbnails.contains(page))
                painter.drawImage(rect.topLeft(), m_thumbnails.value(page));
            else
                waiting = true;
            if (page == current) {
                painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
                painter.drawRect(rect.adjusted(-3, -3, 3, 3));
            }
            continue;
        }
        paintPage(painter, page, rect);
        // m_pagesPainted lists only the pages rendered directly during this paint; it is cleared
        // at the start of each paint.
        m_pagesPainted.push_back(page);
    }
    if (waiting && !m_thumbnailTimer.isActive())
        m_thumbnailTimer.start();
}

void PreviewControl::paintPage(QPainter& painter, int page, const QRectF& target) const {
    const auto& document = m_state->document();
    // A page number beyond the document's own page count stays as the blank white sheet already
    // filled.
    if (document && page <= document->pageCount())
        report::paintPage(*document, page, painter, target);
}

std::vector<int> PreviewControl::thumbnailsPainted() const {
    std::vector<int> pages(m_thumbnails.keyBegin(), m_thumbnails.keyEnd());
    std::sort(pages.begin(), pages.end());
    return pages;
}

bool PreviewControl::thumbnailsPending() const {
    if (m_state->zoomMode() != kZoomThumbnails)
        return false;
    const PreviewLayout now = layout();
    const auto [first, last] = now.pagesIn(visibleArea());
    for (int page = first; page <= last; ++page) {
        if (now.pageRect(page).intersects(visibleArea()) && !m_thumbnails.contains(page))
            return true;
    }
    return false;
}

void PreviewControl::paintNextThumbnails() {
    if (m_state->zoomMode() != kZoomThumbnails)
        return;
    const PreviewLayout now = layout();
    const QRectF area = visibleArea();
    const auto [first, last] = now.pagesIn(area);
    // Thumbnails scrolled far out of view are let go, so memory stays bounded.
    const int keep = 4 * (last - first + 1) + 64;
    if (m_thumbnails.size() > keep) {
        for (auto it = m_thumbnails.begin(); it != m_thumbnails.end();) {
            if (it.key() < first || it.key() > last)
                it = m_thumbnails.erase(it);
            else
                ++it;
        }
    }
    int painted = 0;
    // At most kThumbnailsPerTurn pages are rendered per timer turn; the rest wait for the next
    // turn, so input and painting are not held up.
    for (int page = first; page <= last && painted < kThumbnailsPerTurn; ++page) {
        const QRectF rect = now.pageRect(page);
        if (m_thumbnails.contains(page) || !rect.intersects(area))
            continue;
        // Rendered at the page's size on screen, so paintEvent draws the image at the page's
        // top-left without scaling.
        QImage image(rect.size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            paintPage(painter, page, QRectF(QPointF(), rect.size()));
        }
        m_thumbnails.insert(page, image);
        ++painted;
        viewport()->update(rect.translated(-area.topLeft()).toAlignedRect());
    }
    if (thumbnailsPending())
        m_thumbnailTimer.start();
}

void PreviewControl::keyPressEvent(QKeyEvent* event) {
    // A key keyCodeOf does not know (code 0) gets the scroll area's default handling and no
    // keyDown.
    const int code = keyCodeOf(event->key(), event->modifiers().testFlag(Qt::KeypadModifier));
    if (code == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Modifiers as bits, 1 Shift, 2 Control, 4 Alt; e.g. Ctrl+Shift gives 3.
    const int shift = (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) |
                      (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
                      (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
    emit keyDown(code, shift);
    // The arrows still scroll the view; the page keys are the window's.
    if (code >= 37 && code <= 40)
        QAbstractScrollArea::keyPressEvent(event);
}

void PreviewControl::mousePressEvent(QMouseEvent* event) {
    // A click on a thumbnail makes its page the current one.
    if (m_state->zoomMode() == kZoomThumbnails && event->button() == Qt::LeftButton) {
        const PreviewLayout now = layout();
        const QRectF area = visibleArea();
        // The click is in viewport coordinates; adding the scroll offset gives the content
        // coordinates that pageRect uses.
        const QPointF point = event->position() + area.topLeft();
        const auto [first, last] = now.pagesIn(area);
        for (int page = first; page <= last; ++page) {
            if (now.pageRect(page).contains(point)) {
                // In view already: no scroll.
                m_followScroll = false;
                m_state->setCurrentPage(page);
                m_followScroll = true;
                return;
            }
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void PreviewControl::preparePrinter(QPrinter& printer) const {
    const QSizeF size = m_state->pageSizeMm();
    // QPageSize gets the portrait size and the orientation separately; e.g. 297x210 mm becomes
    // 210x297 with Landscape.
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF()));
    printer.setFromTo(1, pageCount());
}

void PreviewControl::printOn(QPrinter& printer) const {
    const auto& document = m_state->document();
    if (!document)
        return;
    const int count = document->pageCount();
    std::vector<int> pages;
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        pages.push_back(m_state->currentPage());
        break;
    case QPrinter::PageRange:
        for (const QPageRanges::Range& range : printer.pageRanges().toRangeList()) {
            // Each range is clipped to the document: e.g. 3-99 in a 10-page document gives pages 3
            // to 10, and a range wholly outside adds nothing.
            for (int page = std::max(1, range.from); page <= std::min(count, range.to); ++page)
                pages.push_back(page);
        }
        break;
    default:
        for (int page = 1; page <= count; ++page)
            pages.push_back(page);
        break;
    }
    // When the choice selects no pages, the painter is never begun on the printer.
    if (pages.empty())
        return;
    // When the printer makes copies itself, one pass is printed; otherwise each copy is printed in
    // turn, all pages of one copy before the next.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    bool firstSheet = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (const int page : pages) {
            // newPage goes only between sheets, so no blank sheet comes before the first page.
            if (!firstSheet)
                printer.newPage();
            firstSheet = false;
            report::paintPage(*document, page, painter);
        }
    }
    painter.end();
}

// Maps Qt keys to the numbers keyDown carries, 0 for any key not listed.
int keyCodeOf(int qtKey, bool keypad) {
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Delete:
        return 46;
    default:
        // Digits give 48 to 57, or 96 to 105 from the keypad; e.g. keypad 7 gives 103.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return (keypad ? 96 : 48) + (qtKey - Qt::Key_0);
        return 0;
    }
}

} // namespace platform
