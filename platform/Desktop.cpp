/*
 * Carries out desktop open requests through a replaceable Shell. shell() returns the installed
 * replacement if there is one, otherwise a static SystemShell. SystemShell::execute sorts the
 * target by what exists on disk and starts executables directly. It hands folders, addresses and
 * documents with a known default program to xdg-open, and maps each outcome onto the result codes.
 * openWith asks the user for a program name and starts it detached with the target.
 */
#include "platform/Desktop.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform::desktop {

namespace {

Shell*& replacementShell() {
    static Shell* shell = nullptr;
    return shell;
}

// "mailto:x", "https://x": a scheme of two letters or more (one letter would be a drive).
bool isAddress(const QString& target) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

int openWithDesktop(const QString& target) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return result::kNoAssociation;
    // No xdg-open on the path counts as no association; a failed start counts as out of resources.
    return QProcess::startDetached(opener, {target}) ? result::kStarted : result::kOutOfResources;
}

// Whether the desktop knows a default program for the file's type.
bool hasAssociation(const QString& path) {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return false;
    const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), mime});
    // Waits at most five seconds for xdg-mime; a timeout counts as no association, and so does an
    // empty answer.
    if (!process.waitForFinished(5000))
        return false;
    return !process.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

int SystemShell::execute(const QString& target, int /*showCommand*/) {
    const QFileInfo info(target);
    // A missing target is either an address handed on as it is, or a file missing from an existing
    // folder (file not found), or one whose folder is missing too (path not found).
    if (!info.exists())
        return isAddress(target)                        ? openWithDesktop(target)
               : QFileInfo(info.absolutePath()).isDir() ? result::kFileNotFound
                                                        : result::kPathNotFound;
    if (info.isDir())
        return openWithDesktop(target);
    if (info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), {}) ? result::kStarted
                                                                    : result::kBadFormat;
    if (!hasAssociation(target))
        return result::kNoAssociation;
    return openWithDesktop(target);
}

void SystemShell::openWith(const QString& target) {
    bool accepted = false;
    const QString program = QInputDialog::getText(
        nullptr, QStringLiteral("Open With"),
        QStringLiteral("Choose the program to open this file with:\n%1").arg(target),
        QLineEdit::Normal, QString(), &accepted);
    if (accepted && !program.trimmed().isEmpty())
        QProcess::startDetached(program.trimmed(), {target});
}

Shell& shell() {
    if (Shell* replacement = replacementShell())
        return *replacement;
    static SystemShell systemShell;
    return systemShell;
}

void setShell(Shell* replacement) {
    replacementShell() = replacement;
}

} // namespace platform::desktop
