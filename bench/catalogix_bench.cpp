// catalogix-bench: how load, option trees and gathering scale with the size of the database.
//
//   catalogix-bench [--sizes 10,1000,10000] [--repeat R] [--keep DIR] [--gather-only]
//                   [--layout-only] [--office-cap SECONDS]
//
// For each size the parent writes a synthetic snapshot (tools/snapshot-generator) and runs one
// child process that measures, each as the best of R runs:
//   load   Application::loadSnapshotFile of the snapshot (and its MB/s);
//   trees  the wizard's Next from page 1: frmOptions::BuildOptionTrees (all nine trees from the
//          catalogue) and LoadOptionTicks;
//   gather the ten gatherers in the order of Finish, everything ticked, column and index
//          properties chosen, into the ReportData folder (after one untimed gather, so that
//          each timed one replaces the files of the one before, as the floors do);
//   floors the same bytes written without the catalogue (recorded from an untimed gather through
//          the ReportDataWriter observer), twice: the byte floor with one open-write-close per
//          file, and the record floor with one open-append-close per record (line).
// A second child per size then lays out, paints and writes to PDF the report "DB Main" over the
// report data just gathered (ReportBench.h), with its own peak memory, and then measures the
// exports of that report (ExportBench.h): the PDF's outline and links, the RTF, and for 1,000
// tables LibreOffice converting our RTF to PDF, stopped at --office-cap (1,200 s by default).
// --layout-only stops the report's child after the layout and the painted sample.
// Peak memory is the child's VmHWM after the timed gathers (before the floor's recording).
// The parent prints one table.

#include "ExportBench.h"
#include "ReportBench.h"
#include "app/frmOptions.h"
#include "gather/GatherSteps.h"
#include "gather/ReportDataWriter.h"
#include "options/BuildOptionTree.h"
#include "options/HierarchySelector.h"
#include "options/OptionTrees.h"
#include "platform/AppPath.h"
#include "platform/MessageBox.h"
#include "platform/RuntimeError.h"
#include "platform/Settings.h"
#include "platform/catalogue/Catalogue.h"
#include "tools/snapshot-generator/SnapshotGenerator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsOf(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The best of `repeat` runs; `prepare` runs untimed before each.
double bestOf(int repeat, const std::function<void()>& prepare, const std::function<void()>& work) {
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < repeat; ++run) {
        prepare();
        best = std::min(best, millisecondsOf(work));
    }
    return best;
}

// The same after one untimed run, for the steps that write files: on this virtual machine the
// first write of hundreds of megabytes into new files costs about ten times what replacing
// files of the same size does (fresh memory for the page cache is slow to come by), which with
// one run per step made a 100,000-table floor look 100 times the 10,000-table one. After the
// untimed run every timed run replaces the files of the run before, as a user's builds do.
double bestOfWarm(int repeat, const std::function<void()>& work) {
    work();
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < repeat; ++run)
        best = std::min(best, millisecondsOf(work));
    return best;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "catalogix-bench: %s\n", what.c_str());
    std::exit(1);
}

// --- The floor: the writer's calls replayed with plain POSIX calls
// --------------------------------

struct WriteCall {
    QString name;
    QByteArray bytes;
    bool startNew;
};

// The byte floor's calls: per file, its whole final contents in one start-new call.
std::vector<WriteCall> perFile(const std::vector<WriteCall>& calls) {
    std::vector<WriteCall> files;
    QHash<QString, std::size_t> at;
    for (const WriteCall& call : calls) {
        auto found = at.constFind(call.name);
        if (found == at.cend()) {
            found = at.insert(call.name, files.size());
            files.push_back({call.name, {}, true});
        }
        QByteArray& bytes = files[found.value()].bytes;
        if (call.startNew)
            bytes.clear();
        bytes += call.bytes;
    }
    return files;
}

// The record floor's calls: one per line, each with its CR LF.
std::vector<WriteCall> perRecord(const std::vector<WriteCall>& calls) {
    std::vector<WriteCall> records;
    for (const WriteCall& call : calls) {
        qsizetype from = 0;
        bool startNew = call.startNew;
        while (from < call.bytes.size()) {
            const qsizetype found = call.bytes.indexOf("\r\n", from);
            const qsizetype end = found < 0 ? call.bytes.size() : found + 2;
            records.push_back({call.name, call.bytes.mid(from, end - from), startNew});
            startNew = false;
            from = end;
        }
    }
    return records;
}

void replay(const std::vector<WriteCall>& calls, const QString& folder) {
    for (const WriteCall& call : calls) {
        const QByteArray path = QFile::encodeName(folder + call.name + QStringLiteral(".txt"));
        if (call.startNew && ::unlink(path.constData()) != 0 && errno != ENOENT)
            fail("cannot delete " + path.toStdString());
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            fail("cannot open " + path.toStdString());
        const char* data = call.bytes.constData();
        qsizetype left = call.bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                fail("cannot write " + path.toStdString());
            data += written;
            left -= written;
        }
        if (::close(fd) != 0)
            fail("cannot close " + path.toStdString());
    }
}

// The floor must have written exactly what the gather wrote.
void checkSameFiles(const QString& gathered, const QString& floor) {
    const QStringList names = QDir(gathered).entryList(QDir::Files, QDir::Name);
    if (names != QDir(floor).entryList(QDir::Files, QDir::Name))
        fail("the floor wrote other files than the gather");
    for (const QString& name : names) {
        QFile a(gathered + name);
        QFile b(floor + name);
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) ||
            a.readAll() != b.readAll())
            fail("the floor wrote other bytes than the gather into " + name.toStdString());
    }
}

// --- One size, in a child process
// -----------------------------------------------------------------

struct Result {
    int tables = 0;
    double snapshotMb = 0;
    double loadMs = 0;
    double treeMs = 0;
    double gatherMs = 0;
    double floorMs = 0;       // the bytes, one call per file
    double recordFloorMs = 0; // one call per record
    long writeCalls = 0;
    long records = 0;
    long messages = 0;
    double peakMb = 0;
};

// Ticks every option and every object of every tree, and chooses the property levels.
void tickEverything(frmOptions& wizard) {
    for (const options::OptionTree tree : options::kOptionTrees)
        options::TickEverything(wizard.selector(tree), tree);
}

// The inputs of Finish with every database box ticked.
GatherInputs inputsOf(frmOptions& wizard, const ReportDataWriter& out) {
    return GatherInputs{wizard.CurrentDatabase, DatabaseSections{1, 1, 1, 1, 1, 1},
                        [&wizard](options::OptionTree tree) -> const options::TickTree& {
                            return wizard.selector(tree).tickTree();
                        },
                        out};
}

// The ten steps of Finish, from the one step table.
void gatherAll(frmOptions& wizard, const ReportDataWriter& out) {
    const GatherInputs inputs = inputsOf(wizard, out);
    for (const GatherStep& step : kGatherSteps)
        step.gather(inputs);
}

// With CATALOGIX_BENCH_DETAIL set, each gatherer's time goes to standard error.
void reportGatherers(frmOptions& wizard, const ReportDataWriter& out, int tables) {
    if (qEnvironmentVariableIsEmpty("CATALOGIX_BENCH_DETAIL"))
        return;
    const GatherInputs inputs = inputsOf(wizard, out);
    for (const GatherStep& step : kGatherSteps)
        std::fprintf(stderr, "  %d tables: %-22s %9.1f ms\n", tables, step.section,
                     millisecondsOf([&] { step.gather(inputs); }));
}

Result measure(int tables, const QString& snapshotPath, const QString& workFolder, int repeat) {
    Result result;
    result.tables = tables;
    result.snapshotMb = static_cast<double>(QFile(snapshotPath).size()) / (1024.0 * 1024.0);

    platform::RecordingPresenter messages;
    platform::setMessagePresenter(&messages);
    QDir(workFolder).mkpath(QStringLiteral("settings"));
    QDir(workFolder).mkpath(QStringLiteral("program/ReportData"));
    QDir(workFolder).mkpath(QStringLiteral("user-servers"));
    QDir(workFolder).mkpath(QStringLiteral("floor"));
    QDir(workFolder).mkpath(QStringLiteral("record-floor"));
    platform::settings::setFolderOverride(workFolder + QStringLiteral("/settings"));
    platform::setProgramFolderOverride(workFolder + QStringLiteral("/program"));
    catalogue::setBuiltInServersEnabled(false);
    catalogue::setUserServersFolderOverride(workFolder + QStringLiteral("/user-servers/"));

    try {
        std::unique_ptr<catalogue::Application> app;
        result.loadMs = bestOf(
            repeat,
            [&] {
                app.reset();
                app = catalogue::CreateApplication();
            },
            [&] { app->loadSnapshotFile(snapshotPath); });

        if (!qEnvironmentVariableIsEmpty("CATALOGIX_BENCH_DETAIL"))
            std::fprintf(stderr, "  %d tables: peak after load %6.0f MB\n", tables,
                         peakMegabytes());
        frmOptions wizard;
        wizard.CurrentServer = app->createServer();
        wizard.CurrentServer->setIntegratedSecurity(false);
        wizard.CurrentServer->connect(QLatin1String(snapshot_gen::kServerName),
                                      QLatin1String(snapshot_gen::kLogin),
                                      QLatin1String(snapshot_gen::kPassword));
        wizard.CurrentDatabase =
            &wizard.CurrentServer->databases().item(QLatin1String(snapshot_gen::kDatabaseName),
                                                    QLatin1String(snapshot_gen::kDatabaseOwner));
        wizard.CurrentDatabase2 = wizard.CurrentDatabase->database2();

        result.treeMs = bestOf(
            repeat, [] {},
            [&] {
                wizard.BuildOptionTrees();
                wizard.LoadOptionTicks();
            });
        tickEverything(wizard);

        const ReportDataWriter out(workFolder + QStringLiteral("/program/ReportData/"));
        result.gatherMs = bestOfWarm(repeat, [&] { gatherAll(wizard, out); });
        result.messages = static_cast<long>(messages.messages().size());
        // The program's own peak: what follows is the benchmark's recording for the floor.
        result.peakMb = peakMegabytes();
        reportGatherers(wizard, out, tables);

        // One more gather records the writer's calls; the floor replays them.
        std::vector<WriteCall> calls;
        ReportDataWriter::setObserver(
            [&](const QString& name, const QByteArray& bytes, bool startNew) {
                calls.push_back({name, bytes, startNew});
            });
        gatherAll(wizard, out);
        ReportDataWriter::setObserver({});
        result.writeCalls = static_cast<long>(calls.size());
        const QString gathered = workFolder + QStringLiteral("/program/ReportData/");
        const std::vector<WriteCall> files = perFile(calls);
        const QString floorFolder = workFolder + QStringLiteral("/floor/");
        result.floorMs = bestOfWarm(repeat, [&] { replay(files, floorFolder); });
        checkSameFiles(gathered, floorFolder);
        const std::vector<WriteCall> records = perRecord(calls);
        result.records = static_cast<long>(records.size());
        const QString recordFloorFolder = workFolder + QStringLiteral("/record-floor/");
        result.recordFloorMs = bestOfWarm(repeat, [&] { replay(records, recordFloorFolder); });
        checkSameFiles(gathered, recordFloorFolder);
    } catch (const platform::RuntimeError& error) {
        fail("size " + std::to_string(tables) + ": " + error.description().toStdString());
    }
    platform::setMessagePresenter(nullptr);
    return result;
}

// --- The parent: snapshots, children and the table
// ------------------------------------------------

std::vector<int> parseSizes(const char* text) {
    std::vector<int> sizes;
    for (const QString& part : QString::fromLatin1(text).split(QLatin1Char(','))) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        if (!ok || size < 1 || size > 100000)
            fail("--sizes needs whole numbers from 1 to 100000, separated by commas");
        sizes.push_back(size);
    }
    return sizes;
}

// Runs this program again with `arguments` and returns what it printed.
std::string childOutput(const char* self, const std::vector<std::string>& arguments,
                        const std::string& what) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        fail("pipe failed");
    const pid_t child = ::fork();
    if (child < 0)
        fail("fork failed");
    if (child == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> argv{const_cast<char*>(self)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(self, argv.data());
        std::_Exit(127);
    }
    ::close(pipeFds[1]);
    std::string output;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("the run for " + what + " failed");
    return output;
}

Result runChild(const char* self, int tables, const std::string& snapshot, const std::string& work,
                int repeat) {
    const std::string output = childOutput(
        self, {"--child", std::to_string(tables), snapshot, work, std::to_string(repeat)},
        std::to_string(tables) + " tables");
    Result result;
    const std::size_t line = output.find("RESULT ");
    if (line == std::string::npos ||
        std::sscanf(output.c_str() + line, "RESULT %d %lf %lf %lf %lf %lf %lf %ld %ld %ld %lf",
                    &result.tables, &result.snapshotMb, &result.loadMs, &result.treeMs,
                    &result.gatherMs, &result.floorMs, &result.recordFloorMs, &result.writeCalls,
                    &result.records, &result.messages, &result.peakMb) != 11)
        fail("unexpected output of the run for " + std::to_string(tables) + " tables: " + output);
    return result;
}

void printTable(const std::vector<Result>& results, int repeat) {
    std::printf(
        "Best of %d runs per step; peak = the peak resident set of the size's own process.\n\n",
        repeat);
    std::printf(
        "| Tables | Snapshot MB | Load ms | MB/s | Tree build ms | Records | Write calls | "
        "Gather ms | Byte floor ms | Gather/byte floor | Record floor ms | Gather/record floor | "
        "Growth (gather; size) | Peak MB |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        char growth[64] = "-";
        if (i > 0)
            std::snprintf(growth, sizeof growth, "x%.1f; x%.0f",
                          r.gatherMs / results[i - 1].gatherMs,
                          static_cast<double>(r.tables) / results[i - 1].tables);
        std::printf("| %d | %.2f | %.1f | %.0f | %.1f | %ld | %ld | %.1f | %.1f | %.2f | %.1f | "
                    "%.2f | %s | %.0f |\n",
                    r.tables, r.snapshotMb, r.loadMs, r.snapshotMb / (r.loadMs / 1000.0), r.treeMs,
                    r.records, r.writeCalls, r.gatherMs, r.floorMs, r.gatherMs / r.floorMs,
                    r.recordFloorMs, r.gatherMs / r.recordFloorMs, growth, r.peakMb);
    }
    std::printf("\n");
    for (const Result& r : results)
        if (r.messages > 0)
            std::printf("Note: the gather of %d tables reported %ld errors.\n", r.tables,
                        r.messages);
}

int parentMain(int argc, char** argv) {
    std::vector<int> sizes{10, 1000, 10000};
    int repeat = 3;
    std::string keep;
    bool withReport = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: catalogix-bench [--sizes 10,1000,10000] [--repeat R] [--keep DIR] "
                        "[--gather-only]\n"
                        "                       [--layout-only] [--office-cap SECONDS]\n"
                        "  --keep DIR     write the snapshots and report data into DIR and keep "
                        "them\n"
                        "  --gather-only  load, trees, gather and floors, without the report\n"
                        "  --layout-only  the report laid out and a sample painted, without its "
                        "PDF and exports\n"
                        "  --office-cap SECONDS  stop LibreOffice's conversion of the "
                        "1,000-table RTF after SECONDS (default 1200)\n");
            return 0;
        }
        if (arg == "--gather-only") {
            withReport = false;
            continue;
        }
        if (arg == "--layout-only") {
            ::setenv("CATALOGIX_BENCH_LAYOUT_ONLY", "1", 1); // read by the report child
            continue;
        }
        if (i + 1 >= argc)
            fail("missing value after " + arg);
        const char* value = argv[++i];
        if (arg == "--sizes")
            sizes = parseSizes(value);
        else if (arg == "--repeat")
            repeat = std::max(1, std::atoi(value));
        else if (arg == "--keep")
            keep = value;
        else if (arg == "--office-cap") {
            if (std::atof(value) <= 0)
                fail("--office-cap needs a number of seconds");
            ::setenv("CATALOGIX_BENCH_OFFICE_CAP", value, 1); // read by the report child
        } else
            fail("unknown option " + arg);
    }

    QTemporaryDir temporary;
    const std::string root = keep.empty() ? temporary.path().toStdString() : keep;
    if (!QDir().mkpath(QString::fromStdString(root)))
        fail("cannot make " + root);
    std::vector<Result> results;
    std::vector<ReportResult> reports;
    std::vector<ExportFigures> exports;
    for (const int tables : sizes) {
        const std::string snapshot = root + "/synthetic-" + std::to_string(tables) + ".json";
        {
            std::ofstream out(snapshot, std::ios::binary | std::ios::trunc);
            snapshot_gen::WriteSnapshot(out, {tables});
            if (!out.good())
                fail("cannot write " + snapshot);
        }
        const std::string work = root + "/run-" + std::to_string(tables);
        std::fprintf(stderr, "catalogix-bench: %d tables...\n", tables);
        results.push_back(runChild("/proc/self/exe", tables, snapshot, work, repeat));
        if (!withReport)
            continue;
        std::fprintf(stderr, "catalogix-bench: the report of %d tables...\n", tables);
        ReportResult report;
        const std::string output =
            childOutput("/proc/self/exe",
                        {"--report-child", std::to_string(tables), work + "/program/ReportData",
                         work, std::to_string(repeat)},
                        "the report of " + std::to_string(tables) + " tables");
        if (!parseReportResult(output, report))
            fail("unexpected output of the report run: " + output);
        reports.push_back(report);
        ExportFigures figures;
        if (parseExportFigures(output, figures))
            exports.push_back(figures);
    }
    printTable(results, repeat);
    if (!reports.empty())
        printReportTable(reports, repeat);
    if (!exports.empty())
        printExportTable(exports);
    return 0;
}

int childMain(int argc, char** argv) {
    if (argc != 6)
        fail("--child needs a size, a snapshot, a work folder and a repeat count");
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    const int tables = std::atoi(argv[2]);
    const Result r = measure(tables, QString::fromLocal8Bit(argv[3]),
                             QString::fromLocal8Bit(argv[4]), std::max(1, std::atoi(argv[5])));
    std::printf("RESULT %d %f %f %f %f %f %f %ld %ld %ld %f\n", r.tables, r.snapshotMb, r.loadMs,
                r.treeMs, r.gatherMs, r.floorMs, r.recordFloorMs, r.writeCalls, r.records,
                r.messages, r.peakMb);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);
    if (argc == 6 && std::strcmp(argv[1], "--report-child") == 0) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        int qtArgc = 1;
        QApplication application(qtArgc, argv);
        try {
            return reportChildMain(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]),
                                   QString::fromLocal8Bit(argv[4]),
                                   std::max(1, std::atoi(argv[5])));
        } catch (const platform::RuntimeError& error) {
            fail("report: " + error.description().toStdString());
        }
    }
    return parentMain(argc, argv);
}
