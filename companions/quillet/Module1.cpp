#include "companions/quillet/Module1.h"

#include "platform/AppPath.h"
#include "platform/FileSearch.h"
#include "platform/MessageBox.h"
#include "platform/RuntimeError.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdio>

namespace quillet {

namespace {

const QLatin1StringView kSetupErrorCaption("Setup Error");
const QLatin1StringView kMissingFileMessage("Cannot find reports file.");

// The text of the file with the placeholder replaced on every line and every line ended by
// CR LF. A line ends at CR LF, at a lone CR or at a lone LF (files shipped from this platform's
// sources end their lines with LF); a last line without an end gets one.
QByteArray rewritten(const QByteArray& text, const QByteArray& replacement) {
    const QByteArray placeholder(kPlaceholder);
    QByteArray out;
    out.reserve(text.size() + text.size() / 16);
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != '\r' && text[end] != '\n')
            ++end;
        QByteArray line = text.mid(start, end - start);
        line.replace(placeholder, replacement);
        out += line;
        out += "\r\n";
        if (end < size && text[end] == '\r' && end + 1 < size && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return out;
}

[[noreturn]] void fail(int errnoValue, const QString& path, const QString& workFile) {
    QFile::remove(workFile);
    throw platform::osError(errnoValue, path);
}

} // namespace

QString OwnFolder() {
    QString folder = platform::programFolder();
    if (!folder.endsWith(QLatin1Char(platform::kFolderSeparator)))
        folder += QLatin1Char(platform::kFolderSeparator);
    return folder;
}

QString ReplacementText() {
    QString text = OwnFolder();
    text.chop(1);
    return text;
}

void Main() {
    RewriteFile(QStringLiteral("Reports.xml"));
    RewriteFile(QStringLiteral("vsw.dsn"));
}

void RewriteFile(const QString& name) {
    const QString fullPath = OwnFolder() + name;
    const QString workFile = OwnFolder() + QLatin1StringView(kWorkFileName);
    if (!platform::fileFound(fullPath)) {
        platform::showMessage(kMissingFileMessage,
                              platform::mb::kOkOnly | platform::mb::kExclamation,
                              kSetupErrorCaption);
        return;
    }

    QFile source(fullPath);
    errno = 0;
    if (!source.open(QIODevice::ReadOnly))
        fail(errno, fullPath, workFile);
    const QByteArray text = source.readAll();
    if (source.error() != QFileDevice::NoError)
        fail(errno, fullPath, workFile);
    source.close();

    QFile::remove(workFile);
    QFile work(workFile);
    errno = 0;
    if (!work.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(errno, workFile, workFile);
    const QByteArray out = rewritten(text, QFile::encodeName(ReplacementText()));
    errno = 0;
    if (work.write(out) != out.size() || !work.flush())
        fail(errno == 0 ? ENOSPC : errno, workFile, workFile);
    work.close();
    // The rewritten file keeps the permissions of the one it replaces.
    work.setPermissions(source.permissions());

    // One step: the file is the old one or the new one, never a part of either.
    errno = 0;
    if (std::rename(QFile::encodeName(workFile).constData(),
                    QFile::encodeName(fullPath).constData()) != 0)
        fail(errno, fullPath, workFile);
}

} // namespace quillet
