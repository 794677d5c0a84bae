// The preview window's zoom and page boxes: any typed text gives a zoom from 1 to 200 or a page
// from 1 to the page count, or nothing.

#include "fuzz/Harness.h"
#include "preview/PreviewLogic.h"

#include <QString>

#include <cstdlib>
#include <cstring>

CATALOGIX_FUZZ_TARGET(preview_boxes) {
    // The first four bytes: a page count; the rest: the typed text.
    int pageCount = 0;
    if (size >= sizeof pageCount) {
        std::memcpy(&pageCount, data, sizeof pageCount);
        data += sizeof pageCount;
        size -= sizeof pageCount;
    }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto zoom = preview_logic::TypedZoom(text); zoom && (*zoom < 1 || *zoom > 200))
        std::abort();
    if (const auto page = preview_logic::TypedPage(text, pageCount);
        page && (*page < 1 || *page > pageCount))
        std::abort();
    if (const auto zoom = preview_logic::TypedZoom(text)) {
        const QString shown = preview_logic::ZoomText(*zoom);
        if (preview_logic::TypedZoom(shown) != zoom)
            std::abort();
        (void)preview_logic::ZoomBy(*zoom, preview_logic::kZoomStep);
        (void)preview_logic::ZoomBy(*zoom, -preview_logic::kZoomStep);
    }
}
