#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

// The only code that writes report data files: "<folder>/<name>.txt", text in the locale's
// encoding, one CR LF after every call's text. Each call opens, appends and closes the file,
// so every file is complete and readable after each call. Failures are shown with the
// common error report and the caller goes on.
class ReportDataWriter {
public:
    // The report data folder beside the program: "<program folder>/ReportData/".
    static QString defaultFolder();

    explicit ReportDataWriter(QString folder = defaultFolder());

    const QString& folder() const { return m_folder; }
    QString pathOf(const QString& name) const;

    // Appends `text` and CR LF to the file `name`; with startNew the file is deleted first
    // (a missing file is fine; any other failure leaves the old file and writes nothing).
    void WriteReportData(const QString& name, const QString& text, bool startNew) const;

    // Sees every call that reaches the file: the file's name, the bytes appended (CR LF
    // included) and startNew, just before they are written. None by default; benchmarks use
    // it to replay the same writes without the catalogue. Set it while no writer is in use.
    using Observer =
        std::function<void(const QString& name, const QByteArray& bytes, bool startNew)>;
    static void setObserver(Observer observer);

private:
    QString m_folder;                                 // ends in the folder separator
    mutable QHash<QString, QByteArray> m_nativePaths; // file name -> encoded path
};

// Flattens catalogue text onto one line: CR LF, then CR, then LF each become one space;
// double quotes become apostrophes. Nothing else changes.
QString CleanText(const QString& text);
