#pragma once

#include "platform/report/Document.h"

#include <functional>

namespace platform::report {

// Writes every page of a complete document into a PDF file through paintPage(), the one
// painting path; `progress` is called with each page's number as it is written. Raises
// platform::RuntimeError when the file cannot be written.
void writePdf(const Document& document, const QString& path,
              const std::function<void(int)>& progress = {});

} // namespace platform::report
