#pragma once

#include "platform/report/Document.h"

#include <QObject>
#include <QSizeF>

#include <memory>

namespace platform {

// What the preview shows, apart from any widget: the document (which may still be growing
// while the layout runs ahead of the reader), the current page and the zoom. The preview
// control paints from it and the window's navigation follows its signals.
class PreviewState : public QObject {
    Q_OBJECT
public:
    // Zoom modes.
    static constexpr int kZoomPercentage = 0;
    static constexpr int kZoomThumbnails = 1;
    static constexpr int kZoomTwoPages = 2;
    static constexpr int kZoomWholePage = 3;
    static constexpr int kZoomPageWidth = 4;

    explicit PreviewState(QObject* parent = nullptr);

    // A new document, shown from its first page. `pages` counts blank pages of `pageSizeMm`
    // where there is no document (nothing rendered yet).
    void setDocument(std::shared_ptr<const report::Document> document, int pages = 1,
                     QSizeF pageSizeMm = {210.0, 297.0});
    const std::shared_ptr<const report::Document>& document() const { return m_document; }
    // The document has more pages than when last told.
    void documentGrew();
    // The document is complete.
    void setComplete();
    bool isComplete() const { return m_complete; }

    // Pages there are to show (those laid out so far); at least 1.
    int pageCount() const;
    QSizeF pageSizeMm() const;

    int currentPage() const { return m_currentPage; }
    // Shows the page; requests outside 1 and the page count are kept within them.
    void setCurrentPage(int page);

    double zoom() const { return m_zoom; }
    void setZoom(double percent);
    int zoomMode() const { return m_zoomMode; }
    void setZoomMode(int mode);

signals:
    void documentChanged();
    void pageCountChanged(int pages);
    void pageChanged(int page);
    void zoomChanged();

private:
    std::shared_ptr<const report::Document> m_document;
    int m_blankPages = 1;
    QSizeF m_pageSizeMm{210.0, 297.0};
    int m_knownPages = 1;
    bool m_complete = true;
    int m_currentPage = 1;
    double m_zoom = 100.0;
    int m_zoomMode = kZoomPercentage;
};

} // namespace platform
