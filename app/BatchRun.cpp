/*
 * Runs the wizard without a desktop from a command line. ParseBatchArguments turns the arguments
 * into BatchOptions, and RunBatch drives a frmOptions through login, database choice, options and
 * build by setting its widgets and clicking its buttons as a user would. While RunBatch runs, a
 * PrintingPresenter takes the message boxes and counts warnings and errors, and ReadOnlySettings
 * points the settings at one file. After the build it lists the record counts of the report data
 * files, exports the rendered preview to PDF or RTF on request, and turns the problem count into
 * the exit status. ExportSnapshot writes the opened database's catalogue instead of building a
 * report.
 */
#include "app/BatchRun.h"

#include "app/frmOptions.h"
#include "gather/ReportFiles.h"
#include "options/BuildOptionTree.h"
#include "options/HierarchySelector.h"
#include "options/OptionTrees.h"
#include "platform/MessageBox.h"
#include "platform/ReportControl.h"
#include "platform/RuntimeError.h"
#include "platform/SafeFile.h"
#include "platform/Settings.h"
#include "platform/catalogue/Catalogue.h"
#include "platform/catalogue/SnapshotWriter.h"
#include "preview/frmPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>

#include <cstdio>

namespace {

// Prints every message on standard error and answers questions No.
class PrintingPresenter : public platform::MessagePresenter {
public:
    // Sorts the message by its icon into a word for the printed line; exclamation and critical
    // icons count as problems, which RunBatch turns into exit status 1. Yes/No and Yes/No/Cancel
    // questions get No, so a prompt cannot end or redirect the run; any other button set gets OK.
    int present(const platform::Message& message) override {
        const char* kind = message.icon == platform::mb::kExclamation ? "warning"
                           : message.icon == platform::mb::kCritical  ? "error"
                           : message.icon == platform::mb::kQuestion  ? "question (answered No)"
                                                                      : "message";
        if (message.icon == platform::mb::kExclamation || message.icon == platform::mb::kCritical)
            ++problems;
        QString text = message.text;
        // Message texts in this program use CRLF breaks (see WriteFailureText); on standard error
        // they become plain newlines.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        std::fprintf(stderr, "%s %s: %s\n", qPrintable(message.caption), kind, qPrintable(text));
        const bool question = message.buttons == platform::mb::kYesNo ||
                              message.buttons == platform::mb::kYesNoCancel;
        return question ? platform::mb::kNo : platform::mb::kOk;
    }
    // Warnings and errors so far; RunBatch also adds one per failed PDF or RTF export and reads
    // the total for the summary and the exit status.
    int problems = 0;
};

// For the run: every setting read from `file`, nothing written to any file.
class ReadOnlySettings {
public:
    // An empty `file` falls back to platform::settings::filePath(), the file the wizard reads on
    // the desktop.
    explicit ReadOnlySettings(const QString& file) {
        platform::settings::useReadOnlyFile(file.isEmpty() ? platform::settings::filePath() : file);
    }
    // Scope-bound: the destructor hands useReadOnlyFile an empty path when the object goes away,
    // and copying is deleted so that happens once.
    ~ReadOnlySettings() { platform::settings::useReadOnlyFile(QString()); }
    ReadOnlySettings(const ReadOnlySettings&) = delete;
    ReadOnlySettings& operator=(const ReadOnlySettings&) = delete;
};

// Every database box and every tree item ticked, both property levels chosen.
void tickEverything(frmOptions& wizard) {
    // The six database boxes are found through the page named pageOptions; the frmOptions
    // constructor creates that page, so findChild is expected to succeed.
    for (QCheckBox* box :
         wizard.findChild<QWidget*>(QStringLiteral("pageOptions"))->findChildren<QCheckBox*>())
        box->setChecked(true);
    // Each tree in kOptionTrees is then ticked through its selector, over whatever ticks were
    // restored from the settings.
    for (const options::OptionTree tree : options::kOptionTrees)
        options::TickEverything(wizard.selector(tree), tree);
}

// What was lost, after the run's own messages.
void printSummary(const BuildOutcome& outcome, int problems) {
    // With no counted problem nothing is printed, so a clean run ends with the record table and
    // the export lines.
    if (problems == 0)
        return;
    std::fprintf(stderr, "\nSummary: %d warning(s) or error(s) shown.\n", problems);
    // failure.step indexes kGatherSteps, whose section name tells the reader which part of the
    // documentation is incomplete.
    for (const StepFailure& failure : outcome.failedSteps)
        std::fprintf(stderr, "  Section %s ended early: Error %d, %s\n",
                     kGatherSteps[failure.step].section, failure.error.number(),
                     qPrintable(failure.error.description()));
    for (const WriteFailure& failure : outcome.failedFiles)
        std::fprintf(stderr, "  Not written: %s (Error %d, %s)\n", qPrintable(failure.path),
                     failure.error.number(), qPrintable(failure.error.description()));
    if (!outcome.rendered)
        std::fprintf(stderr, "  The report was not rendered.\n");
}

// Counts CRLF pairs, so a file whose lines end in a bare LF counts zero; -1 means the file could
// not be opened, which the caller prints as missing.
int countLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return static_cast<int>(file.readAll().count("\r\n"));
}

// The first line of a file, or of standard input for "-", without its line end.
bool ReadPasswordFile(const QString& path, QString& password, QString& error) {
    // For "-" a QFile without a name is opened on the stdin stream; otherwise it is opened by
    // path. An empty first line, or an empty file, gives an empty password and success.
    QFile file;
    const bool standardInput = path == QLatin1String("-");
    if (standardInput) {
        if (!file.open(stdin, QIODevice::ReadOnly)) {
            error = QStringLiteral("The password cannot be read from standard input.");
            return false;
        }
    } else {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("The password file %1 cannot be read (%2).")
                        .arg(path, file.errorString());
            return false;
        }
    }
    // One line; a password is never longer than this.
    QByteArray line = file.readLine(64 * 1024);
    // A read failure is reported rather than taking whatever bytes came back as the password.
    if (file.error() != QFileDevice::NoError) {
        error =
            QStringLiteral("The password cannot be read from %1 (%2).")
                .arg(standardInput ? QStringLiteral("standard input") : path, file.errorString());
        return false;
    }
    // LF is removed before CR, so both "abc\n" and "abc\r\n" yield "abc"; a CR inside the line
    // stays.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    password = QString::fromUtf8(line);
    return true;
}

} // namespace

// Walks the arguments from index 1, past the program name; a repeated option keeps its last value.
// The cross-checks run once the whole list is read, and their order decides which error is
// reported first.
std::optional<BatchOptions> ParseBatchArguments(const QStringList& arguments, QString& error,
                                                bool& helpRequested) {
    BatchOptions options;
    helpRequested = false;
    bool sqlLogin = false;
    bool nt = false;
    bool passwordGiven = false;
    bool passwordFileGiven = false;
    QString passwordFile;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Advances i past the consumed value so the loop does not read it as an option; at the end
        // of the list it sets `error` and the caller returns nullopt.
        const auto value = [&](QString& target) {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 needs a value.").arg(argument);
                return false;
            }
            target = arguments[++i];
            return true;
        };
        // Help wins at once, even after other arguments or before a malformed one; the caller must
        // check helpRequested before treating nullopt as a mistake.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            helpRequested = true;
            return std::nullopt;
        } else if (argument == QLatin1String("--nt")) {
            // Only recorded for the conflict check; integrated security is the default and is set
            // from sqlLogin at the end.
            nt = true;
        } else if (argument == QLatin1String("--server")) {
            if (!value(options.server))
                return std::nullopt;
        } else if (argument == QLatin1String("--login")) {
            if (!value(options.login))
                return std::nullopt;
            sqlLogin = true;
        } else if (argument == QLatin1String("--password")) {
            if (!value(options.password))
                return std::nullopt;
            sqlLogin = true;
            passwordGiven = true;
        } else if (argument == QLatin1String("--password-file")) {
            if (!value(passwordFile))
                return std::nullopt;
            sqlLogin = true;
            passwordFileGiven = true;
        } else if (argument == QLatin1String("--pdf")) {
            if (!value(options.pdf))
                return std::nullopt;
        } else if (argument == QLatin1String("--rtf")) {
            if (!value(options.rtf))
                return std::nullopt;
        } else if (argument == QLatin1String("--database")) {
            if (!value(options.database))
                return std::nullopt;
        } else if (argument == QLatin1String("--export-snapshot")) {
            if (!value(options.exportSnapshot))
                return std::nullopt;
        } else if (argument == QLatin1String("--settings")) {
            if (!value(options.settingsFile))
                return std::nullopt;
        } else if (argument == QLatin1String("--all")) {
            options.all = true;
        } else {
            error = QStringLiteral("Unknown argument: %1").arg(argument);
            return std::nullopt;
        }
    }
    // Any of --login, --password or --password-file selects a SQL login, so each conflicts with
    // --nt.
    if (nt && sqlLogin) {
        error = QStringLiteral("--nt cannot be combined with --login or --password.");
        return std::nullopt;
    }
    if (passwordGiven && passwordFileGiven) {
        error = QStringLiteral("--password cannot be combined with --password-file.");
        return std::nullopt;
    }
    // Also catches --password-file without --login, e.g. "--server S --database D --password-file
    // p".
    if (sqlLogin && options.login.isEmpty()) {
        error = QStringLiteral("--password needs --login.");
        return std::nullopt;
    }
    if (options.server.isEmpty() || options.database.isEmpty()) {
        error = QStringLiteral("--server and --database are required.");
        return std::nullopt;
    }
    // The password file is read after the other checks, so standard input is not consumed when the
    // command line is already wrong.
    if (passwordFileGiven && !ReadPasswordFile(passwordFile, options.password, error))
        return std::nullopt;
    // A missing path or a directory is rejected here, before any login is tried.
    if (!options.settingsFile.isEmpty() && !QFileInfo(options.settingsFile).isFile()) {
        error = QStringLiteral("The settings file %1 cannot be read.").arg(options.settingsFile);
        return std::nullopt;
    }
    options.integratedSecurity = !sqlLogin;
    return options;
}

// Looks for `wanted` among the full entries, then, when no entry matched at all, among the bare
// names; a pass succeeds only when exactly one item matches. `names` must not be longer than
// `entries`, since a match at index i adds entries[i]. Example: entries "Sales (dbo)", "Sales
// (web)", names "Sales", "Sales": "Sales (web)" returns 1; "Sales" matches twice and fails listing
// both entries; "Stock" fails listing every entry.
int MatchDatabaseEntry(const QStringList& entries, const QStringList& names, const QString& wanted,
                       QString& error) {
    // Returns the last matching index, but only when one item matched; `matches` collects the
    // entries named in the error.
    const auto unique = [&](const QStringList& among, QStringList& matches) {
        int found = -1;
        for (qsizetype i = 0; i < among.size(); ++i) {
            if (among[i] == wanted) {
                found = static_cast<int>(i);
                matches << entries[i];
            }
        }
        return matches.size() == 1 ? found : -1;
    };
    QStringList matches;
    int found = unique(entries, matches);
    if (found >= 0)
        return found;
    // Several equal full entries skip the bare-name pass and go straight to the not-unique error.
    if (matches.isEmpty())
        found = unique(names, matches);
    if (found >= 0)
        return found;
    error = matches.isEmpty()
                ? QStringLiteral("The server has no database %1. It has: %2")
                      .arg(wanted, entries.join(QStringLiteral(", ")))
                : QStringLiteral("The database name %1 is not unique; name it with its owner: %2")
                      .arg(wanted, matches.join(QStringLiteral(", ")));
    return -1;
}

// Returns 0 or 2, the same values as kBatchSucceeded and kBatchNotStarted, so RunBatch hands the
// result on as its exit status.
int ExportSnapshot(const catalogue::Server& server, const catalogue::Database& database,
                   const QString& path) {
    QByteArray bytes;
    try {
        bytes = catalogue::snapshotBytes(server, database);
    } catch (const platform::RuntimeError& error) {
        std::fprintf(stderr, "catalogix-batch: the catalogue could not be read: %s\n",
                     qPrintable(error.description()));
        return 2;
    }
    // QSaveFile writes to a temporary file and commit() moves it onto `path`, so a failed or short
    // write leaves any earlier file there untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "catalogix-batch: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return 2;
    }
    std::printf("Wrote the catalogue of %s to %s.\n", qPrintable(database.name()),
                qPrintable(path));
    return 0;
}

// Follows the wizard's own order: log in, choose the database, Next to open it and restore the
// saved ticks, optionally tick everything, Next to save the ticks, Finish to build. A failure
// before the build returns kBatchNotStarted; after it, the problem count decides the status.
int RunBatch(const BatchOptions& options) {
    PrintingPresenter printer;
    // Both scope objects are declared before the wizard so they outlive it: the wizard's
    // destructor, which reaches SaveLoginSettings through Unload, still runs under the printer and
    // the read-only settings.
    platform::ScopedMessagePresenter scope(printer);
    ReadOnlySettings settings(options.settingsFile);

    frmOptions wizard;
    // Headless keeps Load from starting the updater and passes false to LoadLoginSettings.
    wizard.InitWizard(WizardRun::Headless);
    // Snapshot files that could not be loaded: said whatever server is wanted.
    for (const platform::RuntimeError& error : wizard.catalogueApplication().loadErrors())
        std::fprintf(stderr, "catalogix-batch: %s\n", qPrintable(error.description()));

    auto* server = wizard.findChild<QComboBox*>(QStringLiteral("cmbServer"));
    server->setEditText(options.server);
    wizard
        .findChild<QRadioButton*>(options.integratedSecurity ? QStringLiteral("optNT")
                                                             : QStringLiteral("optSQL"))
        ->setChecked(true);
    if (!options.integratedSecurity) {
        wizard.findChild<QLineEdit*>(QStringLiteral("txtLogin"))->setText(options.login);
        wizard.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(options.password);
    }
    // A null CurrentServer after the click is taken as a failed login.
    wizard.findChild<QPushButton*>(QStringLiteral("btnLogin"))->click();
    if (!wizard.CurrentServer) {
        std::fprintf(stderr, "catalogix-batch: could not log in to %s.\n",
                     qPrintable(options.server));
        return kBatchNotStarted;
    }

    auto* databases = wizard.findChild<QComboBox*>(QStringLiteral("cmbDB"));
    QStringList entries;
    QStringList names;
    // Each item's text is the listed entry and its data a string list whose first element is the
    // bare name; value(0) gives an empty name for an item without data, which cannot match the
    // required non-empty database name.
    for (int i = 0; i < databases->count(); ++i) {
        entries << databases->itemText(i);
        names << databases->itemData(i).toStringList().value(0);
    }
    QString error;
    const int chosen = MatchDatabaseEntry(entries, names, options.database, error);
    if (chosen < 0) {
        std::fprintf(stderr, "catalogix-batch: %s\n", qPrintable(error));
        return kBatchNotStarted;
    }
    const QString entry = entries[chosen];
    databases->setCurrentIndex(chosen);
    // cmbDB_Click is called directly after the index changes, doing the wizard's work for a chosen
    // database before Next.
    wizard.cmbDB_Click();

    auto* next = wizard.findChild<QPushButton*>(QStringLiteral("btnNext"));
    next->click(); // opens the database, builds the trees, restores the saved ticks
    // btnNext_Click stays on page 1 when the database cannot be opened, so any page but 2 means
    // that step failed.
    if (wizard.currentPage() != 2) {
        std::fprintf(stderr, "catalogix-batch: the database %s could not be opened.\n",
                     qPrintable(entry));
        return kBatchNotStarted;
    }
    // With --export-snapshot the run ends here, before ticks or a build.
    if (!options.exportSnapshot.isEmpty()) {
        const int status =
            ExportSnapshot(*wizard.CurrentServer, *wizard.CurrentDatabase, options.exportSnapshot);
        wizard.Unload();
        return status;
    }
    // Runs after Next restored the saved ticks, so --all overrides them for this run.
    if (options.all)
        tickEverything(wizard);
    // This second Next saves the ticks and moves to the build page; the Finish click runs
    // frmOptions::BuildReport before click() returns.
    next->click();
    wizard.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();

    const ReportDataWriter& writer = wizard.reportWriter();
    std::printf("Documented %s on %s.\nReport data files: %s\n\n", qPrintable(entry),
                qPrintable(options.server), qPrintable(writer.folder()));
    std::printf("%-24s %8s\n", "File", "Records");
    for (const ReportSection section : reportSections()) {
        for (const ReportFile& file : reportFiles(section)) {
            const int lines = countLines(writer.pathOf(QLatin1String(file.name)));
            if (lines < 0)
                std::printf("%-24s %8s\n", file.name, "missing");
            else
                std::printf("%-24s %8d\n", file.name, std::max(0, lines - 1));
        }
    }
    // The entries hold references to options.pdf and options.rtf, which outlive the loop; an empty
    // path skips that format.
    const struct {
        const QString& path;
        int format;
        const char* kind;
    } exports[] = {{options.pdf, platform::ReportControl::kFormatPdf, "PDF"},
                   {options.rtf, platform::ReportControl::kFormatRtf, "RTF"}};
    for (const auto& target : exports) {
        if (target.path.isEmpty())
            continue;
        // The report the preview window shows, laid out to its end; written beside the file and
        // renamed into place, as the preview window's exports do.
        frmPreview* preview = frmPreview::loadedInstance();
        try {
            // A missing preview window is thrown as an error so it is printed and counted through
            // the same catch as a render failure.
            if (!preview)
                throw platform::RuntimeError(platform::err::kInvalidProcedureCall,
                                             QStringLiteral("No report was rendered."));
            platform::writeFileReplacing(target.path, [&](const QString& temporary) {
                preview->rep()->renderToFile(temporary, target.format);
            });
            const auto document = preview->rep()->document();
            // When the report has no document object the page count is printed as 1.
            std::printf("\nReport: %s, %d pages.\n", qPrintable(target.path),
                        document ? document->pageCount() : 1);
        } catch (const platform::RuntimeError& failure) {
            std::fprintf(stderr, "catalogix-batch: the %s could not be written: %s\n", target.kind,
                         qPrintable(failure.description()));
            // Counted here because this failure is printed directly, not through the presenter.
            ++printer.problems;
        }
    }
    // The preview window is closed before Unload releases the connection.
    if (frmPreview* preview = frmPreview::loadedInstance())
        preview->close();
    wizard.Unload();
    // lastBuild holds the outcome of the Finish click above.
    printSummary(wizard.lastBuild(), printer.problems);
    // Any counted problem, from message boxes or exports, gives kBatchWarnings.
    return printer.problems == 0 ? kBatchSucceeded : kBatchWarnings;
}
