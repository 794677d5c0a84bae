#pragma once

#include "platform/RuntimeError.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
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
    void fail(const QString& name, int osError) const;

    QString m_folder;                                 // ends in the folder separator
    mutable QHash<QString, QByteArray> m_nativePaths; // file name -> encoded path
    mutable QSet<QString> m_started;                  // started new in this build
    mutable QSet<QString> m_shut;                     // could not be started: no records
    mutable QSet<QString> m_reported;                 // failed in this build
    mutable std::vector<WriteFailure> m_failures;
    Reporter m_reporter;
};

// Flattens catalogue text onto one line: CR LF, then CR, then LF each become one space;
// double quotes become apostrophes. Nothing else changes.
QString CleanText(const QString& text);
