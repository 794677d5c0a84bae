/*
 * Builds what a PDF carries beside its pages from a laid-out document: an outline entry for each
 * anchor that has a page, links from contents entries and anchor-naming items, and the title,
 * subject and creator. navigationOf walks each page's items in order and gathers contents text and
 * leaders into one entry rectangle until a linked item closes it. exportPdf adds this navigation
 * only after writePdf has written every page to the file.
 */
#include "platform/report/PdfExport.h"

#include "platform/VersionInfo.h"
#include "platform/report/PdfWriter.h"

#include <QRectF>

namespace platform::report {

namespace {

// An index out of range, or an anchor whose page is not above zero, gives no link.
bool validAnchor(const Document& document, int ref) {
    return ref >= 0 && static_cast<std::size_t>(ref) < document.anchors.size() &&
           document.anchors[static_cast<std::size_t>(ref)].page > 0;
}

// The target keeps the anchor's y in millimetres, the unit the page items use.
pdf::Destination placeOf(const Anchor& anchor) {
    return {anchor.page, static_cast<double>(anchor.y)};
}

QRectF areaOf(const PageItem& item) {
    return QRectF(double(item.x), double(item.y), double(item.w), double(item.h));
}

} // namespace

pdf::Navigation navigationOf(const Document& document) {
    pdf::Navigation navigation;
    for (const Anchor& anchor : document.anchors)
        if (anchor.page > 0)
            navigation.outline.push_back({anchor.title, anchor.level, placeOf(anchor)});

    for (int number = 1; number <= document.pageCount(); ++number) {
        // A contents entry is its title's lines, its leader and its page number, in that order;
        // the number names the anchor, and the whole entry is the link.
        QRectF entry;
        for (const PageItem& item : document.page(number).items) {
            if (item.role == Role::ContentsText || item.role == Role::Leader) {
                // Example: a title's two lines A and B and its leader L gather into A∪B∪L, and the
                // ContentsPage number that follows links A∪B∪L∪its own area.
                entry = entry.isNull() ? areaOf(item) : entry.united(areaOf(item));
                continue;
            }
            // Any other item without a valid anchor resets the entry, so earlier text never joins
            // a later link.
            if (item.ref < 0 || !validAnchor(document, item.ref)) {
                entry = QRectF();
                continue;
            }
            const Anchor& target = document.anchors[static_cast<std::size_t>(item.ref)];
            QRectF area = areaOf(item);
            if (item.role == Role::ContentsPage && !entry.isNull())
                area = area.united(entry);
            navigation.links.push_back({number, area, placeOf(target)});
            entry = QRectF();
        }
    }

    // Subject "S" and title "T" give "S - T"; an empty subject gives the title alone.
    navigation.info.title = document.subject.isEmpty()
                                ? document.title
                                : document.subject + QStringLiteral(" - ") + document.title;
    navigation.info.subject = document.subject;
    navigation.info.creator = QStringLiteral("%1 %2.%3.%4")
                                  .arg(QLatin1String(version::kTitle))
                                  .arg(version::kMajor)
                                  .arg(version::kMinor)
                                  .arg(version::kRevision);
    return navigation;
}

void exportPdf(const Document& document, const QString& path,
               const std::function<void(int)>& progress) {
    writePdf(document, path, progress);
    pdf::addNavigation(path, navigationOf(document));
}

} // namespace platform::report
