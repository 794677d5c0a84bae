#include "platform/FileSearch.h"

#include "platform/AppPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace platform {

namespace {

// Only "*" and "?" are wildcards, as in a directory search; "[" and "]" are ordinary
// characters of a name (an installation folder such as "Tools [x86]" must still be found).
bool hasWildcards(const QString& text) {
    return text.contains(u'*') || text.contains(u'?');
}

bool isVisibleFile(const QFileInfo& info) {
    return info.isFile() && !info.fileName().startsWith(u'.');
}

QRegularExpression patternOf(const QString& wildcards) {
    QString expression;
    for (const QChar c : wildcards) {
        if (c == u'*')
            expression += QStringLiteral(".*");
        else if (c == u'?')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression));
}

} // namespace

bool fileFound(const QString& path) {
    if (path.isEmpty() || path.endsWith(QLatin1Char(kFolderSeparator)))
        return false;
    if (!hasWildcards(path))
        return isVisibleFile(QFileInfo(path));
    const QFileInfo pattern(path);
    if (hasWildcards(pattern.path()))
        return false; // wildcards name files, never folders
    const QRegularExpression name = patternOf(pattern.fileName());
    const QFileInfoList entries =
        QDir(pattern.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    return std::any_of(entries.begin(), entries.end(), [&](const QFileInfo& entry) {
        return isVisibleFile(entry) && name.match(entry.fileName()).hasMatch();
    });
}

} // namespace platform
