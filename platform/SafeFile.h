#pragma once

#include <QString>

#include <functional>

namespace platform {

// Writes the file `target` without ever leaving half of it: `write` is given the path of a new
// temporary file beside the target (same folder, so on the same file system) and fills it;
// when it returns, the temporary file takes the target's place in one rename, replacing any
// old file. When `write` throws, or the rename fails, the temporary file is removed and the old
// target is left as it was. Raises platform::RuntimeError when the temporary file cannot be
// created or renamed (a missing folder, no permission, a full disk); rethrows what `write`
// throws.
void writeFileReplacing(const QString& target, const std::function<void(const QString&)>& write);

} // namespace platform
