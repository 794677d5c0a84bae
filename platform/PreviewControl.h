#pragma once

#include <QSizeF>
#include <QWidget>

namespace platform {

// A rendered report as the preview shows it.
struct RenderedDocument {
    int pageCount = 1;
    QSizeF pageSizeMm{210.0, 297.0};
};

// The preview control: shows the pages of the rendered document, keeps the current page and
// the zoom, and raises end-of-document when a render into it has finished.
class PreviewControl : public QWidget {
    Q_OBJECT
public:
    // Zoom modes.
    static constexpr int kZoomPercentage = 0;
    static constexpr int kZoomThumbnails = 1;
    static constexpr int kZoomTwoPages = 2;
    static constexpr int kZoomWholePage = 3;
    static constexpr int kZoomPageWidth = 4;

    explicit PreviewControl(QWidget* parent = nullptr);

    // Takes a freshly rendered document, shows its first page and raises endOfDocument().
    void showDocument(const RenderedDocument& document);

    int pageCount() const { return m_document.pageCount; }
    int currentPage() const { return m_currentPage; }
    // Shows the page; requests outside 1 and the page count are kept within them.
    void setCurrentPage(int page);

    double zoom() const { return m_zoom; }
    void setZoom(double percent);
    int zoomMode() const { return m_zoomMode; }
    void setZoomMode(int mode);

signals:
    void endOfDocument();
    void pageChanged();
    // A key pressed on the preview, as a key code (33 Page Up ... 36 Home) and shift state.
    void keyDown(int keyCode, int shift);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    RenderedDocument m_document;
    int m_currentPage = 1;
    double m_zoom = 100.0;
    int m_zoomMode = kZoomPercentage;
};

// The key codes the handlers compare, from Qt's keys; 0 for keys without one.
int keyCodeOf(int qtKey);

} // namespace platform
