#pragma once

#include "platform/report/Document.h"

#include <QByteArray>

#include <functional>

namespace platform::report {

// Writes a laid-out document as RTF, from its logical structure (not by painting), for word
// processors: headings in the heading styles with outline levels (a navigation pane and a
// contents table of the reader's own), a bookmark at each chapter and object, the contents
// as links with page references, tables as real tables whose heading row repeats on each page,
// property grids as borderless label and value tables, SQL in the mono font, a page break and
// a section of its own before each chapter with the running header and footer of its pages
// (page numbers as fields), and every text in Unicode.
QByteArray rtfOf(const Document& document, const std::function<void(int)>& progress = {});

// rtfOf() into the file at `path`. Raises platform::RuntimeError when it cannot be written.
void writeRtf(const Document& document, const QString& path,
              const std::function<void(int)>& progress = {});

} // namespace platform::report
