#pragma once

#include <QString>

namespace platform {

// Whether a directory search for `path` yields a name: an ordinary file counts, a folder does
// not, and a hidden file (a name beginning with ".") counts as missing. The last part of the path
// may hold the wildcards "*" and "?"; the folder part may not.
bool fileFound(const QString& path);

} // namespace platform
