#pragma once

#include <QString>

class QWidget;

// The Open and Save file dialogs. Every dialog goes through one runner: on a desktop the Qt file
// dialog; in tests and headless runs a runner that answers with a preset file name and keeps the
// request it was given.
namespace platform {

// What the caller asks of the dialog.
struct FileDialogRequest {
    bool open = false;        // true: Open dialog; false: Save dialog
    QWidget* owner = nullptr; // Not owned.
    QString title;
    QString startFolder;
    // Pairs of description and pattern, each followed by a NUL character.
    QString filter;
    int filterIndex = 1; // 1-based: the file type shown first
    QString fileName;    // the name proposed when the dialog opens
    QString defaultExtension;
    bool overwritePrompt = false;
    bool fileMustExist = false;
    bool allowMultiselect = false;
    bool resolveLinks = true;
};

class FileDialogRunner {
public:
    virtual ~FileDialogRunner() = default;
    // Shows the dialog and returns the chosen file's path; empty text when cancelled.
    virtual QString run(const FileDialogRequest& request) = 0;
};

// Answers every dialog with `answer` and keeps the last request.
class AnsweringFileDialog : public FileDialogRunner {
public:
    explicit AnsweringFileDialog(QString answer = {}) : m_answer(std::move(answer)) {}
    QString run(const FileDialogRequest& request) override;

    void setAnswer(const QString& answer) { m_answer = answer; }
    const FileDialogRequest& lastRequest() const { return m_last; }
    int runs() const { return m_runs; }

private:
    QString m_answer;
    FileDialogRequest m_last;
    int m_runs = 0;
};

// Routes dialogs to `runner` (not owned); nullptr restores the Qt dialog.
void setFileDialogRunner(FileDialogRunner* runner);
FileDialogRunner& fileDialogRunner();

// Installs a runner for the lifetime of the object and restores the previous one.
class ScopedFileDialogRunner {
public:
    explicit ScopedFileDialogRunner(FileDialogRunner& runner);
    ~ScopedFileDialogRunner();
    ScopedFileDialogRunner(const ScopedFileDialogRunner&) = delete;
    ScopedFileDialogRunner& operator=(const ScopedFileDialogRunner&) = delete;

private:
    FileDialogRunner* m_previous;
};

// The Qt file dialog's name filters ("Description (pattern)") from a NUL-separated filter text.
QStringList nameFiltersOf(const QString& filter);

} // namespace platform
