/*
 * Tests how the report is built: each gathering step runs, the 62 report data files are recreated,
 * the status texts appear in order, and the definition is loaded into the preview window. The
 * Build fixture owns a sandbox and a wizard. Its finish() calls the wizard's BuildReport while it
 * records every status text the preview window emits. The BuildDriver test and the failing-step
 * test call the free BuildReport directly, with their own array of gatherers, a writer, the
 * program folder and an outcome. Each test then checks the files, the messages, the outcome and
 * the state of the preview window. kExpectedFiles lists the file names and headers on its own, so
 * a changed header in the program fails these tests.
 */
#include "app/BuildReport.h"
#include "app/frmOptions.h"
#include "gather/ReportDataWriter.h"
#include "platform/MousePointer.h"
#include "platform/PreviewControl.h"
#include "platform/ReportControl.h"
#include "preview/frmPreview.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using testing_support::readFile;

// The report data files and their header lines, written out independently of the program's
// own table.
const std::vector<std::pair<const char*, const char*>> kExpectedFiles = {
    {"DBHeader", "ID|Name|Owner"},
    {"DBProps", "ID|CompatabilityLevel|CreateDate|DataSpaceUsage|IndexSpaceUsage|IsFullTextEnabled|"
                "PrimaryFilePath|Size|SpaceAvailable|SystemObject"},
    {"DBOptions", "ID|AssignmentDiag|AutoClose|AutoCreateStat|AutoShrink|AutoUpdateStat|"
                  "ColumnsNullByDefault|CompareNull|ContactNull|CursorCloseOnCommit|DBOUseOnly|"
                  "DefaultCursor|QuotedDelimiter|ReadOnly|RecursiveTriggers|SelectIntoBulkCopy|"
                  "SingleUser|TornPageDetection|TruncateLogOnCheckpoint"},
    {"DBPermissions", "ID|PrivelegeTypeName|Grantee|Granted"},
    {"DBFilegroups", "ID|FilegroupID|Name|Default|ReadOnly|Size"},
    {"DBFiles", "ID|FilegroupID|FileID|Name|MaximumSize|PhysicalName|PrimaryFile|SizeInKb|"
                "SpaceAvailable|FileGrowth"},
    {"DBFullTextCatalogues",
     "ID|ErrorLogSize|FullTextCatalogueID|FullTextIndexSize|HasFullTextIndexedTables|ItemCount|"
     "Name|PopulateCompletionDate|Rootpath|UniqueKeyCount"},
    {"DBTransactionLog", "ID|CreateDate|LastBackup|Size|SpaceAllocated|SpaceAvailable"},
    {"DBLogFiles", "ID|LogFileID|MaximumSize|Name|PhysicalName|Size|FileGrowth"},
    {"TableHeader", "ID|Name|Owner"},
    {"TableProps",
     "ID|CreateDate|DataSpaceUsed|Filegroup|FullTextCatalogue|FullTextIndex|FullTextIndexActive|"
     "FullTextKeyColumn|HasClusteredIndex|HasIndex|IndexSpaceUsed|Rows|SystemObject|TextFileGroup|"
     "UniqueIndexForFullText|PrimaryKey"},
    {"TableChecks", "ID|Name|Enabled|Text"},
    {"TableTriggers",
     "ID|ANSINulls|CreateDate|Name|Enabled|Owner|QuotedIdentifiers|SystemObject|Text|Type"},
    {"TableRelationships", "ID|Name|Table|KeyColumns|ReferencedTable|ReferencedColumns|Checked"},
    {"TablePermissions", "ID|PrivelegeTypeName|Grantee|Granted"},
    {"TableColumns", "ID|ColumnID|Name|Datatype|Size"},
    {"TableColumnProperties",
     "ID|ColumnID|AllowNulls|AnsiPaddingStatus|ComputedText|Default|DefaultOwner|FullTextIndex|"
     "Identity|IdentityIncrement|IdentitySeed|InPrimaryKey|IsComputed|IsRowGuidCol|NotForRepl|"
     "NumericPrecision|NumericScale|PhysicalDatatype|Rule|RuleOwner"},
    {"TableIndexes", "ID|IndexID|Name|Columns"},
    {"TableIndexProperties",
     "ID|IndexID|Filegroup|FillFactor|IsFullTextKey|SpaceUsed|IsClustered|DRIIndex|DRIPrimaryKey|"
     "DRIUniqueKey|IgnoreDupKey|PadIndex|UNIQUEConstraint"},
    {"TableDependancies", "ID|Relationship|ObjectType|Name|Owner"},
    {"ViewHeader", "ID|Name|Owner"},
    {"ViewProps", "ID|AnsiNullsStatus|CreateDate|QuotedIdentifierStatus|SystemObject"},
    {"ViewSQL", "ID|SQL"},
    {"ViewPermissions", "ID|PrivelegeTypeName|Grantee|Granted"},
    {"ViewColumns", "ID|ColumnID|Name|Datatype|Size"},
    {"ViewColumnProperties",
     "ID|ColumnID|AllowNulls|AnsiPaddingStatus|ComputedText|Default|DefaultOwner|FullTextIndex|"
     "Identity|IdentityIncrement|IdentitySeed|InPrimaryKey|IsComputed|IsRowGuidCol|NotForRepl|"
     "NumericPrecision|NumericScale|PhysicalDatatype|Rule|RuleOwner"},
    {"ViewDependancies", "ID|Relationship|ObjectType|Name|Owner"},
    {"SPHeader", "ID|Name|Owner"},
    {"SPProps", "ID|AnsiNullsStatus|CreateDate|QuotedIdentifierStatus|Startup|SystemObject|Type"},
    {"SPSQL", "ID|SQL"},
    {"SPPermissions", "ID|PrivelegeTypeName|Grantee|Granted"},
    {"SPDependancies", "ID|Relationship|ObjectType|Name|Owner"},
    {"UDFHeader", "ID|Name|Owner"},
    {"UDFProps", "ID|AnsiNullsStatus|CreateDate|Encrypted|IsDeterministic|IsSchemaBound|"
                 "QuotedIdentifierStatus|SystemObject|Type"},
    {"UDFSQL", "ID|SQL"},
    {"UDFPermissions", "ID|PrivelegeTypeName|Grantee|Granted"},
    {"UDFParameters", "ID|ParameterName|Datatype"},
    {"UDFOutputs", "ID|ParameterName|Datatype"},
    {"UDFDependancies", "ID|Relationship|ObjectType|Name|Owner"},
    {"UserHeader", "ID|Name"},
    {"UserProps", "ID|HasDBAccess|Login|SystemObject"},
    {"UserOwned", "ID|ObjectType|Name|CreateDate"},
    {"UserObjectPermissions", "ID|ObjectType|Name|Owner|Privelege|Granted"},
    {"UserDBPermissions", "ID|ObjectType|Name|Owner|Privelege|Granted"},
    {"UserRoles", "ID|Role"},
    {"RoleHeader", "Name"},
    {"RoleProps", "Role|AppRole|IsFixedRole"},
    {"RoleMembers", "Role|User"},
    {"RoleDBPermissions", "Role|ObjectType|Name|Owner|Privelege|Granted"},
    {"RoleObjectPermissions", "Role|ObjectType|Name|Owner|Privelege|Granted"},
    {"RoleFixedPermissions", "Role|Permission"},
    {"RuleHeader", "ID|Name|Owner"},
    {"RuleProps", "ID|CreateDate|Text"},
    {"RuleColumns", "ID|Table|Column"},
    {"RuleDatatypes", "ID|Datatype"},
    {"DefHeader", "ID|Name|Owner"},
    {"DefProps", "ID|CreateDate|Text"},
    {"DefColumns", "ID|Table|Column"},
    {"DefDatatypes", "ID|Datatype"},
    {"UDDTHeader", "ID|Name|Owner"},
    {"UDDTProps", "ID|AllowIdentity|AllowNulls|Basetype|Default|IsVariableLength|Length|Maxsize|"
                  "NumericPrecision|NumericScale|Rule"},
    {"UDDTColumns", "ID|Table|Column"},
};

// A definition holding one report named "DB Main". The tests know it was loaded when the preview
// reports that name.
const QByteArray kDefinition =
    "<?xml version=\"1.0\"?>\n<reports><report name=\"DB Main\"/></reports>\n";

// The sandbox is declared before the wizard, so it is built first and destroyed last, and the
// wizard never outlives it.
class Build : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed. The preview window is therefore
    // closed and deleted while the sandbox still exists, and the next test starts with no loaded
    // window.
    ~Build() override { closePreview(); }

    // The file is truncated, so shorter content fully replaces a longer definition written
    // earlier. If opening fails, the ASSERT ends this helper early, not the test.
    void writeDefinition(const QByteArray& content) {
        QFile file(sandbox.programFolder() + QStringLiteral("/Reports.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Runs Finish and returns every status text the preview window showed.
    QStringList finish() {
        QStringList shown;
        // The connection is tied to this object's lifetime and ends when finish returns. Without
        // that, later status signals would append to the dead local list.
        QObject context;
        QObject::connect(&frmPreview::instance(), &frmPreview::statusShown, &context,
                         [&](const QString& text) { shown << text; });
        wizard.BuildReport();
        return shown;
    }
    // Sending the posted DeferredDelete events destroys the closed window now instead of at the
    // next event loop turn. After this, loadedInstance() returns null, which the reload test
    // asserts.
    static void closePreview() {
        if (frmPreview* preview = frmPreview::loadedInstance()) {
            preview->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Returns the text of every message box the sandbox recorded, in order. An empty list means no
    // message was shown.
    QStringList messageTexts() {
        QStringList texts;
        for (const auto& message : sandbox.messages().messages())
            texts << message.text;
        return texts;
    }

    testing_support::ProgramSandbox sandbox;
    frmOptions wizard;
};

// Finish recreates every report data file with exactly its header line, whatever was in it.
TEST_F(Build, RecreatesAllReportDataFilesWithTheirHeaders) {
    writeDefinition(kDefinition);
    ASSERT_EQ(kExpectedFiles.size(), 62u);
    // A stale TableHeader.txt holds a record from an earlier run. After finish it must hold only
    // its header line.
    QFile stale(sandbox.reportDataFolder() + QStringLiteral("TableHeader.txt"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("ID|Name|Owner\r\n1|old|dbo\r\n");
    stale.close();

    finish();

    for (const auto& [name, header] : kExpectedFiles)
        EXPECT_EQ(
            readFile(sandbox.reportDataFolder() + QLatin1String(name) + QStringLiteral(".txt")),
            QByteArray(header) + "\r\n")
            << name;
    const QStringList written = QDir(sandbox.reportDataFolder()).entryList(QDir::Files);
    // Exactly 62 files, so finish writes no file beyond those in the table.
    EXPECT_EQ(written.size(), 62);
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(u'\n').toStdString();
}

// The status panel shows each step's text in the fixed order, then the render's progress
// and "Ready."; the window ends enabled with the arrow pointer.
TEST_F(Build, ShowsTheStatusTextsInOrder) {
    writeDefinition(kDefinition);
    const QStringList shown = finish();
    // Thirteen texts: ten gathering steps, then loading, one rendered page, then "Ready.".
    EXPECT_EQ(shown, (QStringList{
                         QStringLiteral("Gathering information....(Database)"),
                         QStringLiteral("Gathering information....(Tables)"),
                         QStringLiteral("Gathering information....(Views)"),
                         QStringLiteral("Gathering information....(Stored Procedures)"),
                         QStringLiteral("Gathering information....(Users)"),
                         QStringLiteral("Gathering information....(Roles)"),
                         QStringLiteral("Gathering information....(Rules)"),
                         QStringLiteral("Gathering information....(Defaults)"),
                         QStringLiteral("Gathering information....(User Defined Datatypes)"),
                         QStringLiteral("Gathering information....(User Defined Functions)"),
                         QStringLiteral("Loading report..."),
                         QStringLiteral("Building report....(Page 1)"),
                         QStringLiteral("Ready."),
                     }));
    frmPreview& preview = frmPreview::instance();
    EXPECT_EQ(preview.rep()->reportName(), QStringLiteral("DB Main"));
    EXPECT_TRUE(preview.isEnabled());
    EXPECT_TRUE(preview.tb()->isEnabled());
    EXPECT_TRUE(preview.pri()->isEnabled());
    EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault);
    // Building from the wizard does not move it off its current page.
    EXPECT_EQ(wizard.currentPage(), 1); // the wizard is left alone
}

// Without Reports.xml the warning follows "Loading report..." and the render still happens.
TEST_F(Build, MissingDefinitionWarnsAndStillRenders) {
    // No writeDefinition call is made here, so the sandbox has no Reports.xml.
    const QStringList shown = finish();
    ASSERT_EQ(messageTexts(), QStringList{QStringLiteral("Report definition file missing.")});
    const platform::Message& warning = sandbox.messages().messages().front();
    EXPECT_EQ(warning.caption, QStringLiteral("Catalogix"));
    EXPECT_EQ(warning.icon, platform::mb::kExclamation);
    // Index 10 is the eleventh text, the first one after the ten gathering steps. The assertion
    // guarantees that index exists.
    ASSERT_GE(shown.size(), 11);
    EXPECT_EQ(shown[10], QStringLiteral("Loading report..."));
    EXPECT_EQ(shown.last(), QStringLiteral("Ready."));
    EXPECT_EQ(frmPreview::instance().rep()->reportName(), QString());
    EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault);
}

// A folder named Reports.xml is no definition file either.
TEST_F(Build, FolderNamedLikeTheDefinitionCountsAsMissing) {
    QDir(sandbox.programFolder()).mkdir(QStringLiteral("Reports.xml"));
    finish();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Report definition file missing.")});
}

// The definition is loaded once per preview window: a second build reuses it, a build after
// the window was closed loads it again into a new window at its saved place.
TEST_F(Build, LoadsTheDefinitionOncePerPreviewWindow) {
    writeDefinition(kDefinition);
    finish();
    frmPreview* first = frmPreview::loadedInstance();
    ASSERT_NE(first, nullptr);
    // The window is moved and resized so the rebuilt window can be checked against this saved
    // place later.
    first->setGeometry(40, 50, 500, 400);

    // The second build must reuse the first window's loaded definition. If it read this file, it
    // would fail and a message would appear.
    writeDefinition("broken"); // would fail if it were loaded again
    finish();
    EXPECT_EQ(frmPreview::loadedInstance(), first);
    EXPECT_TRUE(messageTexts().isEmpty());

    closePreview();
    ASSERT_EQ(frmPreview::loadedInstance(), nullptr);
    writeDefinition(kDefinition);
    finish();
    frmPreview* second = frmPreview::loadedInstance();
    ASSERT_NE(second, nullptr);
    // The new window opens at the place of the closed one, 40,50 with 500×400.
    EXPECT_EQ(second->geometry(), QRect(40, 50, 500, 400));
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->rep()->reportName(), QStringLiteral("DB Main"));
}

// A definition that cannot be loaded is reported, and the preview window is usable again.
TEST_F(Build, EngineErrorIsReportedAndThePreviewRecovers) {
    // The definition's only report is not named "DB Main". Loading it gives exactly one message
    // beginning "Error ", and the preview window still ends enabled.
    writeDefinition("<reports><report name=\"Other\"/></reports>");
    finish();
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts().front().startsWith(QStringLiteral("Error ")));
    EXPECT_TRUE(frmPreview::instance().isEnabled());
    EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault);
}

// While the gatherers run, the preview window and its commands are disabled and the pointer
// is the hourglass.
TEST(BuildDriver, GatherersRunInOrderWithThePreviewDisabled) {
    testing_support::ProgramSandbox sandbox;
    std::vector<int> order;
    Gatherers gatherers;
    // Every gatherer checks, while it runs, that the window, its toolbar and its print control are
    // disabled, that the pointer is the hourglass and that the status text is
    // kGatherSteps[i].status. It then records its own index.
    for (std::size_t i = 0; i < gatherers.size(); ++i)
        gatherers[i] = [&order, i] {
            frmPreview& preview = frmPreview::instance();
            EXPECT_FALSE(preview.isEnabled());
            EXPECT_FALSE(preview.tb()->isEnabled());
            EXPECT_FALSE(preview.pri()->isEnabled());
            EXPECT_EQ(platform::mousePointer(), platform::kPointerHourglass);
            EXPECT_EQ(preview.statusText(), QLatin1String(kGatherSteps[i].status));
            order.push_back(static_cast<int>(i));
        };
    const ReportDataWriter writer;
    BuildOutcome outcome;
    BuildReport([]() -> ReportPreview& { return frmPreview::instance(); }, gatherers, writer,
                sandbox.programFolder(), outcome);
    // Ten gatherers run once each, in index order.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(outcome.failedSteps.empty());
    // This test has no fixture, so it closes and deletes the preview window itself.
    if (frmPreview* preview = frmPreview::loadedInstance()) {
        preview->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A gatherer's error is reported and the build goes on: every later step runs, the report is
// rendered, and the files of a step that ended before recreating them hold only their header
// lines, not the previous run's records.
TEST_F(Build, FailingStepIsReportedAndTheBuildGoesOn) {
    writeDefinition(kDefinition);
    // Stale records sit in files of the failing tables step (1) and users step (4). Both must be
    // reset even though step 1 writes nothing.
    for (const char* name : {"TableHeader", "TableColumns", "UserHeader"}) {
        QFile stale(sandbox.reportDataFolder() + QLatin1String(name) + QStringLiteral(".txt"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("ID|Name|Owner\r\n99|from another database|dbo\r\n");
    }
    const ReportDataWriter& writer = wizard.reportWriter();
    std::vector<std::size_t> ran;
    Gatherers gatherers;
    for (std::size_t i = 0; i < gatherers.size(); ++i)
        gatherers[i] = [&, i] {
            ran.push_back(i);
            if (i == 1) // the tables step fails before it writes anything
                throw platform::RuntimeError(-2147199712, QStringLiteral("Permission quirk"));
            if (i == 4) { // the users step fails after its first record
                // The true argument is the call that writes the header line, and false appends a
                // record. The users file therefore ends with exactly these two lines.
                writer.WriteReportData(QStringLiteral("UserHeader"), QStringLiteral("ID|Name"),
                                       true);
                writer.WriteReportData(QStringLiteral("UserHeader"), QStringLiteral("1|dbo"),
                                       false);
                throw platform::RuntimeError(91, QStringLiteral("Second fault"));
            }
        };
    BuildOutcome outcome;
    BuildReport([]() -> ReportPreview& { return frmPreview::instance(); }, gatherers, writer,
                sandbox.programFolder(), outcome);

    // Both throws are caught per step: every one of the ten steps still ran.
    EXPECT_EQ(ran, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(messageTexts(),
              (QStringList{QStringLiteral("Error -2147199712\r\n\r\nPermission quirk"),
                           QStringLiteral("Error 91\r\n\r\nSecond fault")}));
    // failedSteps keeps the failing step indexes in order, here 1 then 4. The render still
    // happens.
    ASSERT_EQ(outcome.failedSteps.size(), 2u);
    EXPECT_EQ(outcome.failedSteps[0].step, 1u);
    EXPECT_EQ(outcome.failedSteps[1].step, 4u);
    EXPECT_TRUE(outcome.rendered);
    EXPECT_EQ(frmPreview::instance().rep()->reportName(), QStringLiteral("DB Main"));
    EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault);
    // Every one of the 62 files exists and holds this run's lines only.
    for (const auto& [name, header] : kExpectedFiles) {
        // Only UserHeader keeps a record, the one written before its step failed. Every other file
        // holds its header alone.
        const QByteArray expected = QByteArray(name) == "UserHeader"
                                        ? QByteArray("ID|Name\r\n1|dbo\r\n")
                                        : QByteArray(header) + "\r\n";
        EXPECT_EQ(
            readFile(sandbox.reportDataFolder() + QLatin1String(name) + QStringLiteral(".txt")),
            expected)
            << name;
    }
}

// Without the ReportData folder Finish shows one message naming every file that could not be
// written, not one per write.
TEST_F(Build, UnwritableFilesAreListedInOneMessage) {
    writeDefinition(kDefinition);
    // With the ReportData folder removed, every write fails.
    ASSERT_TRUE(QDir(sandbox.reportDataFolder()).removeRecursively());
    finish();
    ASSERT_EQ(messageTexts().size(), 1) << messageTexts().join(u'\n').toStdString();
    const QString text = messageTexts().front();
    // One message carries code 76 and "Path not found", then each failed path.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error 76\r\n\r\nPath not found\r\n\r\n")));
    for (const auto& [name, header] : kExpectedFiles)
        EXPECT_EQ(text.count(sandbox.reportDataFolder() + QLatin1String(name) +
                             QStringLiteral(".txt\r\n")) +
                      (text.endsWith(QLatin1String(name) + QStringLiteral(".txt")) ? 1 : 0),
                  1)
            << name;
    // The outcome records all 62 files as failed, matching the 62 paths listed in the single
    // message.
    EXPECT_EQ(wizard.lastBuild().failedFiles.size(), 62u);
}

} // namespace
