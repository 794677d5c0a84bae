#include "WizardFixture.h"
#include "app/BatchRun.h"
#include "app/mod_Functions.h"
#include "gather/ReportFiles.h"
#include "preview/frmPreview.h"

#include <QCoreApplication>
#include <QEvent>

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

class BatchRun : public WizardTest {
protected:
    BatchRun() {
        wizard.reset();
        QFile definition(sandbox.programFolder() + QStringLiteral("/Reports.xml"));
        if (definition.open(QIODevice::WriteOnly))
            definition.write("<reports><report name=\"DB Main\"/></reports>\n");
    }
    std::vector<QByteArray> reportFilesNow() {
        std::vector<QByteArray> files;
        for (const ReportSection section : reportSections())
            for (const ReportFile& file : reportFiles(section))
                files.push_back(readFile(sandbox.reportDataFolder() + QLatin1String(file.name) +
                                         QStringLiteral(".txt")));
        return files;
    }
};

// Login and database mistakes end the run with a non-zero status and a message.
TEST_F(BatchRun, FailuresEndWithNonZeroStatus) {
    const struct {
        const char* name;
        BatchOptions options;
    } cases[] = {
        {"unknown server",
         {QStringLiteral("NOWHERE"), true, {}, {}, QStringLiteral("master"), {}, {}}},
        {"wrong password",
         {QStringLiteral("DOCKSIDE"),
          false,
          QStringLiteral("sa"),
          QStringLiteral("x"),
          QStringLiteral("master"),
          {},
          {}}},
        {"unknown database",
         {QStringLiteral("DOCKSIDE"), true, {}, {}, QStringLiteral("Nope"), {}, {}}},
        {"dropped database",
         {QStringLiteral("DOCKSIDE"), true, {}, {}, QStringLiteral("Gone"), {}, {}}},
    };
    for (const auto& c : cases)
        EXPECT_NE(RunBatch(c.options), 0) << c.name;
}

// The headless run writes exactly what the wizard writes for the same choices.
TEST_F(BatchRun, WritesWhatTheWizardWrites) {
    WriteSetting(QStringLiteral("Options\\Tables\\Fields"), QStringLiteral("Properties"),
                 QStringLiteral("1"));
    ASSERT_EQ(
        RunBatch({QStringLiteral("DOCKSIDE"), true, {}, {}, QStringLiteral("Stock (old)"), {}, {}}),
        0);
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

} // namespace
