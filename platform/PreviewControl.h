#pragma once

#include "platform/PreviewState.h"

#include <QSizeF>
#include <QWidget>

#include <memory>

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

// The preview control: shows the pages of the rendered document from its PreviewState (the
// document, the current page and the zoom), painted through report::paintPage, and raises
// end-of-document when a render into it has finished.
class PreviewControl : public QWidget {
    Q_OBJECT
public:
    // Zoom modes.
    static constexpr int kZoomPercentage = PreviewState::kZoomPercentage;
    static constexpr int kZoomThumbnails = PreviewState::kZoomThumbnails;
    static constexpr int kZoomTwoPages = PreviewState::kZoomTwoPages;
    static constexpr int kZoomWholePage = PreviewState::kZoomWholePage;
    static constexpr int kZoomPageWidth = PreviewState::kZoomPageWidth;

    explicit PreviewControl(QWidget* parent = nullptr);

    // The state the control shows; owned by the control.
    PreviewState& state() { return *m_state; }
    const PreviewState& state() const { return *m_state; }

    // Takes a finished document, shows its first page and raises endOfDocument().
    void showDocument(const RenderedDocument& document);
    // A render in steps: the document is shown from its first page while the layout goes on;
    // documentGrew() as pages are added; finishDocument() raises endOfDocument().
    void beginDocument(std::shared_ptr<const report::Document> document);
    void documentGrew();
    void finishDocument();

    int pageCount() const { return m_state->pageCount(); }
    int currentPage() const { return m_state->currentPage(); }
    // Shows the page; requests outside 1 and the page count are kept within them.
    void setCurrentPage(int page) { m_state->setCurrentPage(page); }

    double zoom() const { return m_state->zoom(); }
    void setZoom(double percent) { m_state->setZoom(percent); }
    int zoomMode() const { return m_state->zoomMode(); }
    void setZoomMode(int mode) { m_state->setZoomMode(mode); }

    // Where page `number` is drawn in the control at the current zoom (widget pixels).
    QRectF pageRect() const;

signals:
    void endOfDocument();
    void pageChanged();
    // A key pressed on the preview, as a key code (33 Page Up ... 36 Home) and shift state.
    void keyDown(int keyCode, int shift);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PreviewState* m_state; // Owned (child object).
};

// The key codes the handlers compare, from Qt's keys; 0 for keys without one.
int keyCodeOf(int qtKey);

} // namespace platform
