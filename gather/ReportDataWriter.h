#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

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

    // While a Batch lives, the records appended to each file (startNew false) are joined with
    // CR LF and written in one call once a file holds kBatchChars of them, before a start-new
    // call on that file, and when the Batch ends, also when it ends because an error passes
    // through it: what was gathered before a failure is in the file before the error reaches
    // the caller. Every call still opens, appends and closes its file, records keep their order,
    // and each file is complete after each call. Batches may nest; the outermost one writes.
    class Batch {
    public:
        explicit Batch(const ReportDataWriter& writer);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        const ReportDataWriter& m_writer;
    };
    // Measured with the benchmark: beyond some tens of kilobytes per call, the gather gains
    // nothing more.
    static constexpr qsizetype kBatchChars = 64 * 1024;

    // Sees every call that reaches the file: the file's name, the bytes appended (CR LF
    // included) and startNew, just before they are written. None by default; benchmarks use
    // it to replay the same writes without the catalogue. Set it while no writer is in use.
    using Observer =
        std::function<void(const QString& name, const QByteArray& bytes, bool startNew)>;
    static void setObserver(Observer observer);

private:
    struct File {
        QByteArray native; // the encoded path, worked out once per build
        QString pending;   // records of the open batch, each with its CR LF
    };
    File& fileOf(const QString& name) const;
    void write(const QString& name, const File& file, const QString& text, bool startNew) const;
    void writePending(const QString& name, File& file) const;
    void writeAllPending() const;

    QString m_folder;                            // ends in the folder separator
    mutable QHash<QString, File> m_files;        // by file name
    mutable int m_batches = 0;                   // Batches alive
    mutable std::vector<QString> m_pendingOrder; // files with pending records, first come first
};

// Flattens catalogue text onto one line: CR LF, then CR, then LF each become one space;
// double quotes become apostrophes. Nothing else changes.
QString CleanText(const QString& text);
