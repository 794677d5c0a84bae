#pragma once

#include "platform/pdf/PdfNavigation.h"
#include "platform/report/Document.h"

#include <functional>

namespace platform::report {

// What the PDF gets beside its pages, from the document's anchors and contents: an outline
// entry per chapter and per object (nested), a link from every contents entry (its title, its
// leader and its page number) and from every item that names an anchor, to the anchor's place;
// the title, subject and creator.
pdf::Navigation navigationOf(const Document& document);

// Writes a complete document as a PDF through the one painting path, then adds its outline,
// links and document information. Raises platform::RuntimeError when the file cannot be
// written.
void exportPdf(const Document& document, const QString& path,
               const std::function<void(int)>& progress = {});

} // namespace platform::report
