#include "WizardFixture.h"
#include "app/BatchRun.h"
#include "common/mod_Functions.h"
#include "gather/ReportFiles.h"
#include "preview/frmPreview.h"

#include "platform/Clock.h"
#include "platform/Settings.h"
#include "support/RecordingShell.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

using testing_support::readFile;

// Mistakes on the command line are named; --help is no mistake.
TEST(BatchArguments, ReadsOptionsAndNamesMistakes) {
    const auto parse = [](QStringList arguments, QString& error, bool& help) {
        arguments.prepend(QStringLiteral("catalogix-batch"));
        return ParseBatchArguments(arguments, error, help);
    };
    QString error;
    bool help = false;
    auto options = parse({QStringLiteral("--server"), QStringLiteral("HARBOR"),
                          QStringLiteral("--database"), QStringLiteral("Chandlery")},
                         error, help);
    ASSERT_TRUE(options.has_value());
    EXPECT_TRUE(options->integratedSecurity);
    options = parse({QStringLiteral("--server"), QStringLiteral("S"), QStringLiteral("--login"),
                     QStringLiteral("sa"), QStringLiteral("--password"), QStringLiteral("p"),
                     QStringLiteral("--database"), QStringLiteral("D (dbo)")},
                    error, help);
    ASSERT_TRUE(options.has_value());
    EXPECT_FALSE(options->integratedSecurity);
    EXPECT_EQ(options->password, QStringLiteral("p"));
    EXPECT_EQ(options->database, QStringLiteral("D (dbo)"));

    EXPECT_FALSE(parse({QStringLiteral("--help")}, error, help).has_value());
    EXPECT_TRUE(help);

    const struct {
        QStringList arguments;
        const char* mentions;
    } mistakes[] = {
        {{QStringLiteral("--server"), QStringLiteral("S")}, "--database are required"},
        {{QStringLiteral("--database"), QStringLiteral("D")}, "--server and --database"},
        {{QStringLiteral("--server")}, "--server needs a value"},
        {{QStringLiteral("--bogus")}, "Unknown argument: --bogus"},
        {{QStringLiteral("--server"), QStringLiteral("S"), QStringLiteral("--database"),
          QStringLiteral("D"), QStringLiteral("--nt"), QStringLiteral("--login"),
          QStringLiteral("sa")},
         "--nt cannot be combined"},
        {{QStringLiteral("--server"), QStringLiteral("S"), QStringLiteral("--database"),
          QStringLiteral("D"), QStringLiteral("--password"), QStringLiteral("x")},
         "--password needs --login"},
    };
    for (const auto& m : mistakes) {
        error.clear();
        EXPECT_FALSE(parse(m.arguments, error, help).has_value()) << m.mentions;
        EXPECT_TRUE(error.contains(QLatin1String(m.mentions))) << error.toStdString();
        EXPECT_FALSE(help);
    }
}

// The whole entry text first, then a unique database name; an owner may hold "(" too.
TEST(BatchArguments, MatchesDatabaseEntries) {
    const QStringList entries{"Sales (dbo)",       "Sales (kim)",      "Stock (old) (dbo)",
                              "HR (dbo)",          "Pay (ops (east))", "Pay (ops (east))",
                              "Ledger (acct (old)"};
    const QStringList names{"Sales", "Sales", "Stock (old)", "HR", "Pay", "Pay (ops", "Ledger"};
    const struct {
        const char* wanted;
        int index;
        const char* error;
    } cases[] = {
        {"HR", 3, ""},
        {"Stock (old)", 2, ""},
        {"Stock (old) (dbo)", 2, ""},
        {"Sales (kim)", 1, ""},
        {"Ledger", 6, ""},
        {"Ledger (acct (old)", 6, ""},
        {"Pay (ops", 5, ""},
        {"Sales", -1, "not unique"},
        {"Pay (ops (east))", -1, "not unique"},
        {"Stock", -1, "no database Stock"},
        {"Ledger (acct)", -1, "no database"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(MatchDatabaseEntry(entries, names, QLatin1String(c.wanted), error), c.index)
            << c.wanted;
        EXPECT_TRUE(error.contains(QLatin1String(c.error)))
            << c.wanted << ": " << error.toStdString();
    }
}

// --password-file reads the first line of a file, or of standard input for "-", without its
// line end; it cannot be combined with --password.
TEST(BatchArguments, PasswordFromAFile) {
    testing_support::TempFolder folder;
    const QStringList common{"catalogix-batch", "--server", "S", "--database", "D",
                             "--login",         "sa"};
    QString error;
    bool help = false;
    const struct {
        QByteArray content;
        const char* password;
    } files[] = {{"s3cret\n", "s3cret"},
                 {"p w|d\r\nsecond line\n", "p w|d"},
                 {"", ""},
                 {"no end", "no end"}};
    for (const auto& f : files) {
        const QString path = folder.writeFile(QStringLiteral("pw"), f.content);
        auto options =
            ParseBatchArguments(common + QStringList{"--password-file", path}, error, help);
        ASSERT_TRUE(options.has_value()) << error.toStdString();
        EXPECT_FALSE(options->integratedSecurity);
        EXPECT_EQ(options->password, QLatin1String(f.password));
    }
    EXPECT_FALSE(ParseBatchArguments(common + QStringList{"--password-file",
                                                          folder.path() + QStringLiteral("/none")},
                                     error, help)
                     .has_value());
    EXPECT_TRUE(error.contains(QLatin1String("/none cannot be read"))) << error.toStdString();
    EXPECT_FALSE(ParseBatchArguments(
                     common + QStringList{"--password-file", "f", "--password", "p"}, error, help)
                     .has_value());
    EXPECT_TRUE(error.contains(QLatin1String("cannot be combined"))) << error.toStdString();
    EXPECT_FALSE(ParseBatchArguments(QStringList{"catalogix-batch", "--server", "S", "--database",
                                                 "D", "--password-file", "f"},
                                     error, help)
                     .has_value());
}

// The program itself: Qt takes none of the user's arguments (each unknown one is a usage
// error, nothing aborts), the password comes from standard input, every snapshot file that
// failed to load is named on standard error, and --help tells of --password-file.
TEST(BatchProgram, OwnsItsCommandLine) {
    testing_support::TempFolder home;
    const QString servers = home.path() + QStringLiteral("/servers/");
    home.writeFile(QStringLiteral("servers/broken.json"), "{ broken");
    const QString snapshot =
        home.writeFile(QStringLiteral("quay.json"),
                       R"J({"format": "catalogix-catalogue-snapshot", "version": 1,
            "server": {"name": "QUAY", "versionMajor": 8, "integratedSecurity": false,
                       "logins": [{"name": "sa", "password": "an chor"}],
                       "databases": [{"id": 1, "name": "Pay", "owner": "ops (east)"}]}})J");
    QDir().mkpath(home.path() + QStringLiteral("/settings"));
    // The program in a folder of its own, with its report data folder and definition there.
    const QString program = home.path() + QStringLiteral("/program/catalogix-batch");
    QDir().mkpath(home.path() + QStringLiteral("/program/ReportData"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CATALOGIX_BATCH), program));
    // With the catalogue module beside it, as installed.
    QDir().mkpath(home.path() + QStringLiteral("/program/Binn"));
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(CATALOGIX_BATCH)).path() +
                                QStringLiteral("/Binn/sqldmo.so"),
                            home.path() + QStringLiteral("/program/Binn/sqldmo.so")));
    home.writeFile(QStringLiteral("program/Reports.xml"),
                   "<reports><report name=\"DB Main\"/></reports>\n");
    const auto run = [&](const QStringList& arguments, const QByteArray& input = {}) {
        QProcess batch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CATALOGIX_USER_SERVERS_DIR"), servers);
        environment.insert(QStringLiteral("CATALOGIX_SETTINGS_DIR"),
                           home.path() + QStringLiteral("/settings"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("CATALOGIX_COMPONENT_REGISTRY"),
                           home.path() + QStringLiteral("/Components.ini"));
        batch.setProcessEnvironment(environment);
        batch.start(program, arguments);
        batch.write(input);
        batch.closeWriteChannel();
        EXPECT_TRUE(batch.waitForFinished(60000));
        struct Result {
            QProcess::ExitStatus status;
            int code;
            QString out;
            QString err;
        };
        return Result{batch.exitStatus(), batch.exitCode(),
                      QString::fromUtf8(batch.readAllStandardOutput()),
                      QString::fromUtf8(batch.readAllStandardError())};
    };
    const QStringList login{"--server", snapshot, "--database", "Pay", "--login", "sa"};
    for (const QStringList& extra :
         {QStringList{"-reverse"}, QStringList{"-platform", "xcb"}, QStringList{"-style=fusion"}}) {
        const auto result = run(login + QStringList{"--password", "an chor"} + extra);
        EXPECT_EQ(result.status, QProcess::NormalExit) << extra.join(u' ').toStdString();
        EXPECT_EQ(result.code, 2) << extra.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("Unknown argument: ") + extra.front()))
            << result.err.toStdString();
    }
    const auto result = run(login + QStringList{"--password-file", "-"}, "an chor\n");
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QLatin1String("Documented Pay (ops (east))")))
        << result.out.toStdString();
    EXPECT_TRUE(result.err.contains(
        QStringLiteral("catalogix-batch: Catalogue snapshot '%1broken.json': $: malformed JSON")
            .arg(servers)))
        << result.err.toStdString();
    const auto wrong = run(login + QStringList{"--password-file", "-"}, "anchor\n");
    EXPECT_EQ(wrong.code, 2);
    const auto help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QLatin1String("--password-file FILE")));
}

// Standard error of this process, kept in a file while the object lives.
class CapturedStderr {
public:
    CapturedStderr() {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const QByteArray path = QFile::encodeName(m_folder.path() + QStringLiteral("/stderr"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CapturedStderr() { restore(); }
    QString text() {
        restore();
        return QString::fromUtf8(readFile(m_folder.path() + QStringLiteral("/stderr")));
    }

private:
    void restore() {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    testing_support::TempFolder m_folder;
    int m_saved = -1;
};

BatchOptions batch(const char* server, const char* database) {
    BatchOptions options;
    options.server = QLatin1String(server);
    options.database = QLatin1String(database);
    return options;
}

class BatchRun : public WizardTest {
protected:
    BatchRun() {
        wizard.reset();
        copy("wizard-quirk-server.json");
        QFile definition(sandbox.programFolder() + QStringLiteral("/Reports.xml"));
        if (definition.open(QIODevice::WriteOnly))
            definition.write("<reports><report name=\"DB Main\"/></reports>\n");
    }
    QByteArray reportFile(const char* name) {
        return readFile(sandbox.reportDataFolder() + QLatin1String(name) + QStringLiteral(".txt"));
    }
    std::vector<QByteArray> reportFilesNow() {
        std::vector<QByteArray> files;
        for (const ReportSection section : reportSections())
            for (const ReportFile& file : reportFiles(section))
                files.push_back(reportFile(file.name));
        return files;
    }
};

// Login and database mistakes end the run with status 2 and a message.
TEST_F(BatchRun, FailuresEndWithStatusTwo) {
    BatchOptions wrongPassword = batch("DOCKSIDE", "master");
    wrongPassword.integratedSecurity = false;
    wrongPassword.login = QStringLiteral("sa");
    wrongPassword.password = QStringLiteral("x");
    const struct {
        const char* name;
        BatchOptions options;
    } cases[] = {
        {"unknown server", batch("NOWHERE", "master")},
        {"wrong password", wrongPassword},
        {"unknown database", batch("DOCKSIDE", "Nope")},
        {"dropped database", batch("DOCKSIDE", "Gone")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunBatch(c.options), kBatchNotStarted) << c.name;
}

// Wraps every text of a snapshot (but the format's own words, the logins and the texts that
// defaults stand for) in line breaks, or in the spaces a record writes for them. The same text
// is wrapped the same way wherever it is, so that names still refer to each other.
QJsonValue wrapTexts(const QJsonValue& value, bool breaks) {
    static const char* const kBreaks[][2] = {{"\r\n", "\n"}, {"\r", "\r\n"}, {"\n", "\r"}};
    if (value.isString()) {
        const QString text = value.toString();
        if (text == QLatin1String("dbo") || text == QLatin1String("PRIMARY"))
            return text;
        const auto* pair = kBreaks[text.size() % 3];
        return breaks ? QLatin1String(pair[0]) + text + QLatin1String(pair[1]) + text
                      : QStringLiteral(" ") + text + QStringLiteral(" ") + text;
    }
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue item : value.toArray())
            array.append(wrapTexts(item, breaks));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        // Without its fault markers, so that every section is written.
        for (const char* marker : {"unreadable", "textUnreadable", "lookupFails"})
            object.remove(QLatin1String(marker));
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() != QLatin1String("format") && it.key() != QLatin1String("logins"))
                it.value() = wrapTexts(it.value(), breaks);
        }
        return object;
    }
    return value;
}

// A record is one line whatever its values hold: line breaks (CR LF, CR, LF) in any text of the
// catalogue are written as spaces, in every file, so a snapshot whose texts hold them documents
// exactly as the same snapshot with spaces in their place.
TEST_F(BatchRun, LineBreaksInValuesAreWrittenAsSpaces) {
    for (const char* key :
         {"Options\\Tables\\Fields", "Options\\Tables\\Indexes", "Options\\Views\\Fields"})
        WriteSetting(QLatin1String(key), QStringLiteral("Properties"), QStringLiteral("1"));
    const QJsonObject original =
        QJsonDocument::fromJson(
            readFile(
                QStringLiteral(TEST_FIXTURES "../../platform/catalogue/fixtures/edge-cases.json")))
            .object();
    ASSERT_FALSE(original.isEmpty());
    testing_support::TempFolder folder;
    std::vector<QByteArray> runs[2];
    for (const bool breaks : {false, true}) {
        const QString path =
            folder.writeFile(breaks ? QStringLiteral("breaks.json") : QStringLiteral("spaces.json"),
                             QJsonDocument(wrapTexts(original, breaks).toObject()).toJson());
        const QString database =
            wrapTexts(original, breaks)
                .toObject()[QLatin1String("server")][QLatin1String("databases")][0]
                .toObject()[QLatin1String("name")]
                .toString();
        RunBatch({path, false, QStringLiteral("sa"), QStringLiteral("Tr0ub4dor&3"), database, {}});
        runs[breaks ? 1 : 0] = reportFilesNow();
        QDir(sandbox.reportDataFolder()).removeRecursively();
        QDir().mkpath(sandbox.reportDataFolder());
    }
    ASSERT_EQ(runs[0].size(), 62u);
    for (std::size_t i = 0; i < runs[0].size(); ++i) {
        EXPECT_EQ(runs[1][i], runs[0][i]) << i;
        EXPECT_EQ(runs[1][i].count("\r\n"), runs[1][i].count('\n')) << i;
    }
    // Every file but those of the unused full-text, output and fixed-permission parts holds
    // records.
    int withRecords = 0;
    for (const QByteArray& file : runs[1])
        withRecords += file.count("\r\n") > 1 ? 1 : 0;
    EXPECT_GE(withRecords, 55);
}

// The headless run writes exactly what the wizard writes for the same choices.
TEST_F(BatchRun, WritesWhatTheWizardWrites) {
    WriteSetting(QStringLiteral("Options\\Tables\\Fields"), QStringLiteral("Properties"),
                 QStringLiteral("1"));
    ASSERT_EQ(RunBatch(batch("DOCKSIDE", "Stock (old)")), kBatchSucceeded);
    const std::vector<QByteArray> headless = reportFilesNow();
    ASSERT_EQ(headless.size(), 62u);
    EXPECT_EQ(headless[15], QByteArray("ID|ColumnID|Name|Datatype|Size\r\n11|1|ItemID|int|4\r\n"));

    QDir(sandbox.reportDataFolder()).removeRecursively();
    QDir().mkpath(sandbox.reportDataFolder());
    wizard = std::make_unique<frmOptions>();
    wizard->InitWizard();
    login(QStringLiteral("DOCKSIDE"));
    chooseDatabase(QStringLiteral("Stock (old) (dbo)"));
    child<QPushButton>("btnNext")->click();
    child<QPushButton>("btnNext")->click();
    child<QPushButton>("btnOK")->click();
    EXPECT_EQ(reportFilesNow(), headless);
    if (frmPreview* preview = frmPreview::loadedInstance()) {
        preview->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A database exported as a snapshot documents exactly as the database itself.
TEST_F(BatchRun, ExportedSnapshotDocumentsLikeTheDatabase) {
    QString error;
    bool help = false;
    const auto parsed =
        ParseBatchArguments({QStringLiteral("catalogix-batch"), QStringLiteral("--server"),
                             QStringLiteral("S"), QStringLiteral("--database"), QStringLiteral("D"),
                             QStringLiteral("--export-snapshot"), QStringLiteral("out.json")},
                            error, help);
    ASSERT_TRUE(parsed.has_value()) << error.toStdString();
    EXPECT_EQ(parsed->exportSnapshot, QStringLiteral("out.json"));

    WriteSetting(QStringLiteral("Options\\Tables\\Fields"), QStringLiteral("Properties"),
                 QStringLiteral("1"));
    ASSERT_EQ(
        RunBatch({QStringLiteral("DOCKSIDE"), true, {}, {}, QStringLiteral("Stock (old)"), {}}), 0);
    const std::vector<QByteArray> original = reportFilesNow();

    const QString exported = sandbox.programFolder() + QStringLiteral("/stock.json");
    BatchOptions options{QStringLiteral("DOCKSIDE"),    true, {}, {},
                         QStringLiteral("Stock (old)"), {}};
    options.exportSnapshot = exported;
    ASSERT_EQ(RunBatch(options), 0);
    ASSERT_TRUE(QFile::exists(exported));

    QDir(sandbox.reportDataFolder()).removeRecursively();
    QDir().mkpath(sandbox.reportDataFolder());
    ASSERT_EQ(RunBatch({exported, true, {}, {}, QStringLiteral("Stock (old)"), {}}), 0);
    EXPECT_EQ(reportFilesNow(), original);
}

// The database section fails on its first read: the error is shown, every later section is
// documented, the report is rendered, and the run says what was lost with status 1. Run over
// the files of another database, it leaves none of that database's records behind.
TEST_F(BatchRun, FailingSectionDoesNotEndTheRun) {
    BatchOptions stock = batch("DOCKSIDE", "Stock (old)");
    stock.all = true;
    ASSERT_EQ(RunBatch(stock), kBatchSucceeded);
    ASSERT_TRUE(reportFile("DBHeader").contains("|Stock (old)|"));
    ASSERT_TRUE(reportFile("TableHeader").contains("|Items|"));

    BatchOptions ledger = batch("QUIRKY", "Ledger");
    ledger.all = true;
    CapturedStderr errors;
    EXPECT_EQ(RunBatch(ledger), kBatchWarnings);
    const QString printed = errors.text();
    EXPECT_TRUE(printed.contains(QLatin1String("Error -2147199712"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QLatin1String("Section Database ended early: Error -2147199712")))
        << printed.toStdString();

    // The database section keeps what its own rules wrote before the failure: headers only.
    EXPECT_EQ(reportFile("DBHeader"), QByteArray("ID|Name|Owner\r\n"));
    EXPECT_EQ(reportFile("DBProps").count("\r\n"), 1);
    const std::pair<const char*, const char*> documented[] = {
        {"TableHeader", "41|Accounts|dbo"},
        {"TableColumns", "41|1|AccountID|int|4"},
        {"ViewHeader", "42|vAccounts|dbo"},
        {"SPHeader", "43|spPost|dbo"},
        {"UserHeader", "1|dbo"},
        {"RoleHeader", "auditors"},
        {"UDFHeader", "44|fnBalance|dbo"},
    };
    for (const auto& [file, record] : documented)
        EXPECT_TRUE(reportFile(file).contains(QByteArray(record) + "\r\n"))
            << file << ": " << reportFile(file).toStdString();
    for (const QByteArray& file : reportFilesNow()) {
        EXPECT_FALSE(file.contains("Stock")) << file.toStdString();
        EXPECT_FALSE(file.contains("Items")) << file.toStdString();
    }
}

// --all ticks what the saved settings leave clear; --settings takes the ticks from a file of
// the settings file's layout instead of the user's.
TEST_F(BatchRun, SettingsFileAndAllChangeWhatIsWritten) {
    ASSERT_EQ(RunBatch(batch("DOCKSIDE", "Stock (old)")), kBatchSucceeded);
    EXPECT_EQ(reportFile("TableColumns"), QByteArray("ID|ColumnID|Name|Datatype|Size\r\n"));
    EXPECT_FALSE(reportFile("TableHeader").contains("sysobjects"));

    const QString file = sandbox.programFolder() + QStringLiteral("/job.ini");
    {
        QSettings job(file, QSettings::IniFormat);
        job.setValue(QStringLiteral("Options/Tables/Fields/Properties"), QStringLiteral("1"));
    }
    BatchOptions fromFile = batch("DOCKSIDE", "Stock (old)");
    fromFile.settingsFile = file;
    ASSERT_EQ(RunBatch(fromFile), kBatchSucceeded);
    EXPECT_EQ(reportFile("TableColumns"),
              QByteArray("ID|ColumnID|Name|Datatype|Size\r\n11|1|ItemID|int|4\r\n"));
    EXPECT_EQ(reportFile("TableColumnProperties").count("\r\n"), 2);
    EXPECT_FALSE(reportFile("TableHeader").contains("sysobjects"));

    BatchOptions all = batch("DOCKSIDE", "Stock (old)");
    all.all = true;
    ASSERT_EQ(RunBatch(all), kBatchSucceeded);
    EXPECT_TRUE(reportFile("TableHeader").contains("12|sysobjects|dbo\r\n"));
    EXPECT_EQ(reportFile("TableColumnProperties").count("\r\n"), 2);
    EXPECT_TRUE(reportFile("DBProps").contains("5|"));
}

// A headless run leaves the settings file byte-identical: no saved login from its command
// line, no ticks, no update check date. It starts no updater (even one that is due) and does
// not try the saved automatic login.
TEST_F(BatchRun, LeavesTheSettingsAloneAndStartsNothing) {
    const platform::ScopedToday today(QDate(2026, 12, 12));
    testing_support::RecordingShell shell;
    QFile updater(sandbox.programFolder() + QStringLiteral("/Update.exe"));
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.close();
    WriteSetting(QStringLiteral("Defaults"), QStringLiteral("Server"), QStringLiteral("GHOST"));
    WriteSetting(QStringLiteral("Defaults"), QStringLiteral("Auto"), QStringLiteral("1"));
    WriteSetting(QStringLiteral("Version"), QStringLiteral("Interval"), QStringLiteral("0"));
    const QString path = platform::settings::filePath();
    const QByteArray before = readFile(path);
    ASSERT_FALSE(before.isEmpty());

    BatchOptions options = batch("DOCKSIDE", "Stock (old)");
    options.integratedSecurity = false;
    options.login = QStringLiteral("sa");
    options.password = QStringLiteral("Anchor!1");
    options.all = true;
    EXPECT_EQ(RunBatch(options), kBatchSucceeded) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(readFile(path), before);
    EXPECT_TRUE(shell.opened.empty());
    // The saved automatic login to GHOST (which cannot connect) was never tried.
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(u'\n').toStdString();

    // The same settings on the desktop do start the updater: the check above can fail.
    wizard = std::make_unique<frmOptions>();
    wizard->InitWizard();
    EXPECT_EQ(shell.opened.size(), 1u);
    wizard.reset();
}

} // namespace
