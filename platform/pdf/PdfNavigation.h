#pragma once

#include <QRectF>
#include <QString>

#include <vector>

// What a reader expects of a long PDF beside its pages: an outline (bookmarks) to jump to each
// chapter and object, areas of the page that are links to other pages, and the document's
// title, subject and creator. The pages themselves, with their fonts and text, come from the
// painter; this adds the rest to the finished file.
namespace platform::pdf {

// A place in the document: a page (1-based) and a height on it, in millimetres from the page's
// top edge.
struct Destination {
    int page = 1;
    double top = 0;
};

// One outline entry. Entries come in document order; an entry's level (1, 2, ...) nests it
// under the nearest entry before it of a lower level.
struct OutlineEntry {
    QString title;
    int level = 1;
    Destination target;
};

// An area of page `page` (1-based), in millimetres from the page's top-left corner, that leads
// to `target` when clicked.
struct LinkArea {
    int page = 1;
    QRectF area;
    Destination target;
};

struct DocumentInfo {
    QString title;
    QString subject;
    QString creator;
};

struct Navigation {
    std::vector<OutlineEntry> outline;
    std::vector<LinkArea> links;
    DocumentInfo info;
};

// Adds the outline, the links and the document information to the PDF file at `path`: the
// file is replaced by its old bytes followed by an update that holds them (a file that cannot
// take an update as it is, with a cross-reference stream say, is written again first). Entries
// and links that name a page the file does not have are left out. Raises
// platform::RuntimeError when the file cannot be read as a PDF or cannot be written.
void addNavigation(const QString& path, const Navigation& navigation);

} // namespace platform::pdf
