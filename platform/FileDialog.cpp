/*
 * Routes every file dialog through one FileDialogRunner. fileDialogRunner() returns the runner set
 * by setFileDialogRunner or ScopedFileDialogRunner, otherwise a static Qt-backed runner. The Qt
 * runner turns a FileDialogRequest into QFileDialog settings, with nameFiltersOf converting the
 * filter text. It returns the first selected path, or empty text on cancel. AnsweringFileDialog
 * shows nothing: it counts its runs, keeps the request and returns its preset answer.
 */
#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace platform {

namespace {

class QtFileDialog : public FileDialogRunner {
public:
    QString run(const FileDialogRequest& request) override {
        QFileDialog dialog(request.owner, request.title, request.startFolder);
        dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // Even with multiselect only the first chosen file is returned; without it, fileMustExist
        // chooses between an existing file and any name.
        if (request.open)
            dialog.setFileMode(request.allowMultiselect ? QFileDialog::ExistingFiles
                               : request.fileMustExist  ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
        else
            dialog.setFileMode(QFileDialog::AnyFile);
        // The dialog asks before replacing a file only when the caller wants it to.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
        dialog.setOption(QFileDialog::DontResolveSymlinks, !request.resolveLinks);
        const QStringList filters = nameFiltersOf(request.filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // filterIndex is 1-based: e.g. 2 selects filters.at(1), while 0 or a value past the
            // list selects nothing explicitly and leaves the filter as Qt sets it.
            const auto index = static_cast<qsizetype>(request.filterIndex - 1);
            if (index >= 0 && index < filters.size())
                dialog.selectNameFilter(filters.at(index));
        }
        QString suffix = request.defaultExtension;
        // Strips a leading "*." or "." so that "*.txt", ".txt" and "txt" all give the suffix
        // "txt".
        suffix.remove(QRegularExpression(QStringLiteral("^\\*?\\.")));
        if (!suffix.isEmpty())
            dialog.setDefaultSuffix(suffix);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QStringList chosen = dialog.selectedFiles();
        return chosen.isEmpty() ? QString() : chosen.first();
    }
};

QtFileDialog& qtRunner() {
    static QtFileDialog runner;
    return runner;
}

FileDialogRunner* g_runner = nullptr;

} // namespace

QString AnsweringFileDialog::run(const FileDialogRequest& request) {
    m_last = request;
    ++m_runs;
    return m_answer;
}

void setFileDialogRunner(FileDialogRunner* runner) {
    g_runner = runner;
}

FileDialogRunner& fileDialogRunner() {
    return g_runner != nullptr ? *g_runner : qtRunner();
}

// The runner installed before is kept, so nested scopes restore in reverse order of creation.
ScopedFileDialogRunner::ScopedFileDialogRunner(FileDialogRunner& runner) : m_previous(g_runner) {
    g_runner = &runner;
}

ScopedFileDialogRunner::~ScopedFileDialogRunner() {
    g_runner = m_previous;
}

QStringList nameFiltersOf(const QString& filter) {
    QStringList parts = filter.split(QChar(u'\0'));
    QStringList filters;
    // Parts are read in pairs; a last unpaired part, such as the empty text after the final NUL,
    // is ignored. E.g. "Text (*.txt)\0*.txt;*.log\0" splits into three parts and gives the one
    // filter "Text (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        // A description that already names its patterns in parentheses shows them once.
        static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        description.remove(trailingPatterns);
        // Several patterns are separated by ";" in the filter text, by spaces in a name filter.
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

} // namespace platform
