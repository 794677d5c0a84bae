/*
 * Implements the helpers that need no user interface. Most are thin wrappers over the platform
 * layer; the path and text routines work on the given string alone, and no state is kept between
 * calls. ShiftText relies on the dense scalar numbering in the unnamed namespace.
 */
#include "common/mod_Functions_Core.h"

#include "platform/AppPath.h"
#include "platform/SystemInfo.h"

#include <QFileInfo>

namespace {

constexpr QChar kSeparator = QLatin1Char(platform::kFolderSeparator);

// A leading dot marks a hidden file, so such a name counts as absent.
bool isVisibleFile(const QFileInfo& info) {
    return info.isFile() && !info.fileName().startsWith(u'.');
}

// Unicode scalar values without the surrogate range, numbered densely, so that moving one
// step up and back down is lossless for every character.
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateCount = 0x800;
constexpr char32_t kScalarCount = kLastCodePoint + 1 - kSurrogateCount;

// Closes the surrogate gap. For example, 0xE000 becomes index 0xD800, right after 0xD7FF.
char32_t indexOf(char32_t c) {
    return c < kSurrogateFirst ? c : c - kSurrogateCount;
}
char32_t scalarAt(char32_t i) {
    return i < kSurrogateFirst ? i : i + kSurrogateCount;
}

} // namespace

QString AddBackslash(const QString& path) {
    return platform::AddBackslash(path);
}

// For example, "/a/b.txt" gives "/a/", while "b.txt" gives empty text.
QString FolderOf(const QString& filePath) {
    const qsizetype at = filePath.lastIndexOf(kSeparator);
    return at < 0 ? QString() : filePath.left(at + 1);
}

QString GetSpecialFolder(int folderNumber) {
    return platform::specialFolder(folderNumber);
}

QString GetDocumentsFolder() {
    return GetSpecialFolder(platform::kFolderDocuments);
}

bool FileExists(const QString& path) {
    // "*", "?" and "[" are ordinary characters of a name: a program folder such as
    // "/opt/catalogix [2]/" is no pattern.
    if (path.isEmpty() || path.endsWith(kSeparator))
        return false;
    return isVisibleFile(QFileInfo(path));
}

// A negative position counts as 0, giving the whole text. For example, "abcd" with position 2
// gives "cd".
QString TextAfter(const QString& text, int position) {
    if (position < 0)
        position = 0;
    return position >= text.size() ? QString() : text.mid(position);
}

bool IsWindowsNT() {
    return platform::integratedSecurityAvailable();
}

QString LocalComputerName() {
    return platform::computerName();
}

// Steps are taken on indices, so surrogates are skipped and both ends wrap around. Moving 0xD7FF
// up gives 0xE000, and moving U+0000 down gives U+10FFFF.
QString ShiftText(const QString& text, bool down) {
    QString result;
    result.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const char32_t i = indexOf(c);
        const char32_t shifted =
            down ? (i + kScalarCount - 1) % kScalarCount : (i + 1) % kScalarCount;
        const char32_t scalar = scalarAt(shifted);
        result += QString::fromUcs4(&scalar, 1);
    }
    return result;
}
