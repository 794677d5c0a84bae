#pragma once

#include "platform/report/Document.h"

#include <QDate>

#include <functional>
#include <memory>

namespace platform::report {

struct ReportDefinition;
class ReportData;

// What the layout needs beside the definition and the data.
struct LayoutOptions {
    QDate printDate = QDate::currentDate();
    // Values the definition may name as {server} and the like (title page, running matter).
    std::vector<std::pair<QString, QString>> parameters;
    // How many units (an object with its blocks, a chapter heading) stay made once used; the
    // others are made again from the data when asked for. At least 1.
    std::size_t keptUnits = 32;
};

// Turns a definition and its data into a document, page by page, so that a reader can be
// shown the first pages while the rest is still being laid out.
//
// The constructor reads only what the title page and the contents need (the chapters' own
// files: every chapter's and object's title); nextPage() then lays out one page at a time,
// making each object's blocks when the pages reach it, so the first page comes at once
// whatever the size of the report. Pagination follows these rules:
// chapters start on a new page; a heading never ends a page (it goes with the first line of
// what follows it); a property grid item stays on one page when it fits on one; table rows
// flow across pages with the column headings repeated, and a block that continues on a new
// page repeats its heading with "(continued)"; preformatted text splits at line boundaries;
// a value too wide for its cell wraps at spaces, and a word too wide is broken, never cut off.
class Layout {
public:
    // Raises platform::RuntimeError when the data cannot be read. The definition and the data
    // must outlive the document: its pages are laid out again from them when asked for.
    Layout(const ReportDefinition& definition, const ReportData& data,
           const LayoutOptions& options = {});
    // The same, keeping the definition and the data alive as long as the document lives.
    Layout(std::shared_ptr<const ReportDefinition> definition,
           std::shared_ptr<const ReportData> data, const LayoutOptions& options = {});
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // The document being filled; shared with the views that show it.
    std::shared_ptr<const Document> document() const;

    // Lays out the next page; false once the document is complete.
    bool nextPage();
    // Lays out every remaining page; `progress` is called with each page's number.
    void finish(const std::function<void(int)>& progress = {});

private:
    struct Private;
    std::shared_ptr<Private> d; // shared with the document, which lays pages out again
    std::shared_ptr<Document> m_document;
};

} // namespace platform::report
