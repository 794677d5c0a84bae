/*
 * Holds what the preview shows: a document or a count of blank pages, the current page and the
 * zoom. setDocument resets all of these and emits documentChanged, pageCountChanged and
 * pageChanged in that order. documentGrew compares against the last count it reported, so
 * pageCountChanged fires only on a real change.
 */
#include "platform/PreviewState.h"

#include <algorithm>

namespace platform {

PreviewState::PreviewState(QObject* parent) : QObject(parent) {}

void PreviewState::setDocument(std::shared_ptr<const report::Document> document, int pages,
                               QSizeF pageSizeMm) {
    m_document = std::move(document);
    m_blankPages = std::max(1, pages);
    m_pageSizeMm = pageSizeMm;
    // No document at all counts as complete.
    m_complete = !m_document || m_document->complete;
    m_knownPages = pageCount();
    m_currentPage = 1;
    emit documentChanged();
    emit pageCountChanged(m_knownPages);
    emit pageChanged(m_currentPage);
}

void PreviewState::documentGrew() {
    const int pages = pageCount();
    if (pages != m_knownPages) {
        m_knownPages = pages;
        emit pageCountChanged(pages);
    }
}

void PreviewState::setComplete() {
    m_complete = true;
    documentGrew();
    emit documentChanged(); // "of M" and contents page numbers are final now
}

int PreviewState::pageCount() const {
    if (m_document)
        return std::max(1, m_document->pageCount());
    return m_blankPages;
}

QSizeF PreviewState::pageSizeMm() const {
    return m_document ? m_document->pageSize : m_pageSizeMm;
}

void PreviewState::setCurrentPage(int page) {
    // pageCount is at least 1, so the clamp range is never empty.
    const int bounded = std::clamp(page, 1, pageCount());
    // An unchanged page emits nothing. setZoom and setZoomMode, by contrast, always emit.
    if (bounded == m_currentPage)
        return;
    m_currentPage = bounded;
    emit pageChanged(bounded);
}

void PreviewState::setZoom(double percent) {
    m_zoom = percent;
    emit zoomChanged();
}

void PreviewState::setZoomMode(int mode) {
    m_zoomMode = mode;
    emit zoomChanged();
}

} // namespace platform
