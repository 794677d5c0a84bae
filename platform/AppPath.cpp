/*
 * Finds the folder the running executable lives in. A test override, kept in one function-local
 * static that every caller shares, wins whenever it is set. Otherwise the answer comes from the
 * application object, or from the canonical /proc/self/exe link before that object exists.
 */
#include "platform/AppPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {
QString& overrideFolder() {
    static QString folder;
    return folder;
}
} // namespace

QString programFolder() {
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationDirPath();
    // Before the application object exists: the executable's own link.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString programFolderOverride() {
    return overrideFolder();
}

void setProgramFolderOverride(const QString& folder) {
    QString cleaned = folder;
    // Trailing separators are dropped so the override has the same form as the executable's
    // folder. The loop stops at one character, so a lone "/" is kept.
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char(kFolderSeparator)))
        cleaned.chop(1);
    overrideFolder() = cleaned;
}

QString AddBackslash(const QString& path) {
    return path.endsWith(QLatin1Char(kFolderSeparator)) ? path
                                                        : path + QLatin1Char(kFolderSeparator);
}

} // namespace platform
