/*
 * Works out, at paint time, the text a page item shows on a given page, filling in page numbers or
 * an anchor's page.
 */
#include "platform/report/Document.h"

namespace platform::report {

QString itemText(const Document& document, int number, const PageItem& item) {
    switch (item.field) {
    case Field::None:
        return item.text;
    case Field::PageNumbers: {
        QString text = item.text;
        // On page 3 of 12, "Page {page} of {pages}" reads "Page 3 of 12".
        text.replace(QLatin1String("{page}"), QString::number(number));
        text.replace(QLatin1String("{pages}"), QString::number(document.pageCount()));
        return text;
    }
    case Field::AnchorPage:
        // An out-of-range anchor, or one not laid out yet (page 0), shows as empty text.
        if (item.ref >= 0 && static_cast<std::size_t>(item.ref) < document.anchors.size()) {
            const int page = document.anchors[static_cast<std::size_t>(item.ref)].page;
            if (page > 0)
                return QString::number(page);
        }
        return QString();
    }
    return item.text;
}

} // namespace platform::report
