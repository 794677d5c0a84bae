#pragma once

#include "platform/PreviewLayout.h"
#include "platform/PreviewState.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QPrinter;

namespace platform {

// A rendered report as the preview shows it: the laid-out document, or, without one, a
// number of blank pages.
struct RenderedDocument {
    RenderedDocument() = default;
    RenderedDocument(int pages, QSizeF sizeMm,
                     std::shared_ptr<const report::Document> laidOut = nullptr)
        : pageCount(pages), pageSizeMm(sizeMm), document(std::move(laidOut)) {}

    int pageCount = 1;
    QSizeF pageSizeMm{210.0, 297.0};
    std::shared_ptr<const report::Document> document;
};

// The preview control: a scroll view over the pages of the document in its PreviewState, in one
// of five zoom modes, painted through report::paintPage. The state's current page is the page
// the reader looks at: set by navigation, or after a scroll the page that fills most of the
// view; a resize or a zoom never changes it. Only the pages in view are painted; thumbnails are
// painted a few per turn of the event loop.
class PreviewControl : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Zoom modes.
    static constexpr int kZoomPercentage = PreviewState::kZoomPercentage;
    static constexpr int kZoomThumbnails = PreviewState::kZoomThumbnails;
    static constexpr int kZoomTwoPages = PreviewState::kZoomTwoPages;
    static constexpr int kZoomWholePage = PreviewState::kZoomWholePage;
    static constexpr int kZoomPageWidth = PreviewState::kZoomPageWidth;
    // Thumbnails painted per turn of the event loop.
    static constexpr int kThumbnailsPerTurn = 2;

    explicit PreviewControl(QWidget* parent = nullptr);
    ~PreviewControl() override;

    // The state the control shows; owned by the control.
    PreviewState& state() { return *m_state; }
    const PreviewState& state() const { return *m_state; }

    // Takes a finished document, shows its first page and raises endOfDocument().
    void showDocument(const RenderedDocument& document);
    // A render in steps: the document is shown from its first page at once (painted before
    // this returns), documentGrew() as pages are added (pageCountChanged() follows),
    // finishDocument() raises endOfDocument().
    void beginDocument(std::shared_ptr<const report::Document> document);
    void documentGrew();
    void finishDocument();

    int pageCount() const { return m_state->pageCount(); }
    int currentPage() const { return m_state->currentPage(); }
    // Shows the page; requests outside 1 and the page count are kept within them.
    void setCurrentPage(int page);

    // The zoom in percent: the one set, or the factor the zoom mode works out.
    double zoom() const { return m_state->zoom(); }
    void setZoom(double percent) { m_state->setZoom(percent); }
    int zoomMode() const { return m_state->zoomMode(); }
    void setZoomMode(int mode);

    // Gives `printer` the document's paper size and orientation, no margins, and the range of
    // pages that a print dialog offers.
    void preparePrinter(QPrinter& printer) const;
    // Prints on `printer` the range it holds (all, a page range or the current page), as many
    // copies as it asks for when it does not make them itself.
    void printOn(QPrinter& printer) const;

    // The pages the last paint of the view painted, and the thumbnails painted so far (kept).
    const std::vector<int>& pagesPainted() const { return m_pagesPainted; }
    std::vector<int> thumbnailsPainted() const;
    // Thumbnails in view still waiting to be painted.
    bool thumbnailsPending() const;

signals:
    void endOfDocument();
    void pageChanged();
    // The page count has grown while pages arrive.
    void pageCountChanged(int count);
    // The zoom has changed without being set: a fit mode after a resize.
    void zoomChanged();
    // A key pressed on the preview, as a key code (33 Page Up ... 36 Home) and shift state.
    void keyDown(int keyCode, int shift);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    PreviewLayout layout() const;
    // Lays the pages out again for the zoom, mode and viewport, keeping the current page where
    // it was in the view.
    void relayout();
    void updateScrollBars(const PreviewLayout& layout);
    // Scrolls without letting the scroll change the current page.
    void scrollTo(int x, int y);
    void scrollToPage(int page);
    // The part of the content in view, in content coordinates.
    QRectF visibleArea() const;
    void paintPage(QPainter& painter, int page, const QRectF& target) const;
    void paintNextThumbnails();

    PreviewState* m_state; // Owned (child object).
    // The layout the scroll bars were last set for.
    std::optional<PreviewLayout> m_applied;
    bool m_followScroll = true;
    bool m_inRelayout = false;
    int m_laidOutMode = kZoomPercentage;
    std::vector<int> m_pagesPainted;
    QHash<int, QImage> m_thumbnails;
    QTimer m_thumbnailTimer;
};

// The key codes the handlers compare, from Qt's keys (keypad digits apart); 0 for keys without
// one.
int keyCodeOf(int qtKey, bool keypad = false);

} // namespace platform
