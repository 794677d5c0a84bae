#include "WizardFixture.h"
#include "app/BatchRun.h"
#include "app/mod_Functions.h"
#include "gather/ReportFiles.h"
#include "preview/frmPreview.h"

#include "platform/Clock.h"
#include "platform/Settings.h"
#include "support/RecordingShell.h"

#include <QCoreApplication>
#include <QEvent>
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

// A bare name picks the one entry of that name; two owners make it ambiguous.
TEST(BatchArguments, MatchesDatabaseEntries) {
    const QStringList entries{QStringLiteral("Sales (dbo)"), QStringLiteral("Sales (kim)"),
                              QStringLiteral("Stock (old) (dbo)"), QStringLiteral("HR (dbo)")};
    QString error;
    EXPECT_EQ(MatchDatabaseEntry(entries, QStringLiteral("HR"), error), QStringLiteral("HR (dbo)"));
    EXPECT_EQ(MatchDatabaseEntry(entries, QStringLiteral("Stock (old)"), error),
              QStringLiteral("Stock (old) (dbo)"));
    EXPECT_EQ(MatchDatabaseEntry(entries, QStringLiteral("Sales (kim)"), error),
              QStringLiteral("Sales (kim)"));
    EXPECT_EQ(MatchDatabaseEntry(entries, QStringLiteral("Sales"), error), QString());
    EXPECT_TRUE(error.contains(QLatin1String("not unique"))) << error.toStdString();
    EXPECT_EQ(MatchDatabaseEntry(entries, QStringLiteral("Stock"), error), QString());
    EXPECT_TRUE(error.contains(QLatin1String("no database Stock"))) << error.toStdString();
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
