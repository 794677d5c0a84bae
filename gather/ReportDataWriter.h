#pragma once

#include "gather/Record.h"
#include "platform/RuntimeError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// A report data file that could not be written as asked: its full path and the run-time error.
struct WriteFailure {
    QString path;
    platform::RuntimeError error;
};

// The only code that writes report data files: "<folder>/<name>.txt", text in the locale's
// encoding, one CR LF after every call's text. Each call opens, appends and closes the file,
// so every file is complete and readable after each call.
//
// Failures never show a message here: each failing file is handed once per build to the
// reporter (the wizard connects it to the common error report) and kept in failures(); the
// caller goes on. No file ever holds two runs' records: a file that cannot be deleted on
// startNew is emptied in place; when that fails too, or its first line cannot be written, it
// gets no records until its next startNew. A failed append leaves the file as it was before
// the call, with no half record.
class ReportDataWriter {
public:
    // The report data folder beside the program: "<program folder>/ReportData/".
    static QString defaultFolder();

    explicit ReportDataWriter(QString folder = defaultFolder());

    const QString& folder() const { return m_folder; }
    QString pathOf(const QString& name) const;

    // Appends `text` and CR LF to the file `name`; with startNew the file is replaced first.
    void WriteReportData(const QString& name, const QString& text, bool startNew) const;
    // The same for a text already in the file's encoding (UTF-8), as records build it. A file
    // named by a Latin-1 constant is found again without hashing its name.
    void WriteReportData(const QString& name, QByteArrayView utf8, bool startNew) const;
    void WriteReportData(QLatin1StringView name, QByteArrayView utf8, bool startNew) const;

    // A build: forgets which files were started, failed and reported, so that each failing
    // file is reported once per build.
    void beginBuild() const;
    // Whether the file was started new since beginBuild (or since the writer was made).
    bool startedThisBuild(const QString& name) const { return m_started.contains(name); }
    // Every file that failed since beginBuild, once each, in the order they failed.
    const std::vector<WriteFailure>& failures() const { return m_failures; }

    // Called once per failing file per build; none by default.
    using Reporter = std::function<void(const WriteFailure& failure)>;
    void setReporter(Reporter reporter) { m_reporter = std::move(reporter); }

    // While a Batch lives, the records appended to each file (startNew false) are joined with
    // CR LF and written in one call once a file holds kBatchBytes of them, before a start-new
    // call on that file, and when the Batch ends, also when it ends because an error passes
    // through it: what was gathered before a failure is in the file before the error reaches
    // the caller. Every call still opens, appends and closes its file, records keep their order,
    // and each file is complete after each call. A joined call that fails is one failing call:
    // the file is cut back to its size before it, and none of the joined records stay.
    // Batches may nest; the outermost one writes.
    class Batch {
    public:
        explicit Batch(const ReportDataWriter& writer);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        const ReportDataWriter& m_writer;
    };
    class Line;
    class Target;

    // Measured with the benchmark: 16 KB to 1 MB per call gather alike; 64 KB keeps the calls
    // few (770 for 10,000 tables) and holds at most 64 KB per file in memory.
    static constexpr qsizetype kBatchBytes = 64 * 1024;

    // Sees every call that reaches the file: the file's name, the bytes appended (CR LF
    // included) and startNew, just before they are written. None by default; benchmarks use
    // it to replay the same writes without the catalogue. Set it while no writer is in use.
    using Observer =
        std::function<void(const QString& name, const QByteArray& bytes, bool startNew)>;
    static void setObserver(Observer observer);

    // Fault injection for tests: asked before each file operation with the file's name; an
    // OS error (errno) makes that operation fail with it, 0 lets it run. A failing write
    // first writes half of its bytes, as a full disk does.
    enum class FileOperation { Delete, Empty, Open, Write, Close };
    using FaultInjector = std::function<int(FileOperation operation, const QString& name)>;
    class ScopedFaults {
    public:
        explicit ScopedFaults(FaultInjector injector);
        ~ScopedFaults();
        ScopedFaults(const ScopedFaults&) = delete;
        ScopedFaults& operator=(const ScopedFaults&) = delete;
    };

private:
    struct File {
        QString name;
        QByteArray latin1;           // the name as the constants that gatherers pass spell it
        QByteArray native;           // the encoded path, worked out once per writer
        record_text::Buffer pending; // records of the open batch, each with its CR LF
        bool shut = false;           // could not be started this build: takes no records
    };
    // The last file found for a Latin-1 name at the name's address; checked against the name's
    // text before use, so a reused address never picks the wrong file.
    struct Recent {
        const char* data = nullptr;
        File* file = nullptr;
    };
    friend class Line;
    friend class Target;
    File& fileOf(const QString& name) const;
    File& fileOf(QLatin1StringView name) const;
    void writeText(File& file, QByteArrayView utf8, bool startNew) const;
    void write(File& file, QByteArrayView utf8, bool startNew) const;
    void writePending(File& file) const;
    void writeAllPending() const;
    void takeLine(File& file, std::size_t start) const;
    void lineTaken(File& file, std::size_t start) const;
    void fail(const QString& name, int osError) const;

    QString m_folder;                                  // ends in the folder separator
    mutable std::unordered_map<QString, File> m_files; // by file name; never moved
    mutable std::array<Recent, 256> m_recent{};        // by the name's address
    mutable int m_batches = 0;                         // Batches alive
    mutable std::vector<File*> m_pendingOrder; // files with pending records, first come first
    mutable QSet<QString> m_started;           // started new in this build
    mutable QSet<QString> m_reported;          // failed in this build
    mutable std::vector<WriteFailure> m_failures;
    Reporter m_reporter;
};

// A file found once by its name, for a loop that writes many Lines to it.
class ReportDataWriter::Target {
public:
    Target(const ReportDataWriter& writer, QLatin1StringView name)
        : m_writer(&writer), m_file(&writer.fileOf(name)) {}

private:
    friend class Line;
    const ReportDataWriter* m_writer;
    File* m_file;
};

// One record for the file `name`, appended as WriteReportData(name, record, false) appends it,
// but built straight into the file's pending records: no copy of the record and no look-up of
// the file per record. done() ends it; a record left without done() (an error stopped it) is
// taken back whole, so it is never written. One Line at a time per file.
class ReportDataWriter::Line : public Record {
public:
    Line(const ReportDataWriter& writer, QLatin1StringView name)
        : Line(writer, writer.fileOf(name)) {}
    explicit Line(const Target& target) : Line(*target.m_writer, *target.m_file) {}
    ~Line() {
        if (!m_done)
            m_file.pending.shrinkTo(start());
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    void done() {
        m_done = true;
        m_writer.takeLine(m_file, start());
    }

private:
    Line(const ReportDataWriter& writer, File& file)
        : Record(file.pending), m_writer(writer), m_file(file) {}

    const ReportDataWriter& m_writer;
    File& m_file;
    bool m_done = false;
};

// A Line ended: its bytes are the pending records' last. A file that takes no records drops
// them. Inline for the usual record, one more in a batch that has room for it.
inline void ReportDataWriter::takeLine(File& file, std::size_t start) const {
    if (file.shut) {
        file.pending.shrinkTo(start);
        return;
    }
    file.pending.append("\r\n", 2);
    if (m_batches == 0 || start == 0 ||
        file.pending.size() >= static_cast<std::size_t>(kBatchBytes))
        lineTaken(file, start);
}

// Flattens catalogue text onto one line: CR LF, then CR, then LF each become one space;
// double quotes become apostrophes. Nothing else changes.
QString CleanText(const QString& text);
