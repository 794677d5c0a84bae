/*
 * Checks GatherDatabase, which writes the database section's files for one catalogue database
 * picked by name and owner. A DatabaseSections value of six check boxes chooses which groups of
 * files gain records, and the results are read back from the sandbox's report data folder. The
 * tests cover full output, each box on its own, failing catalogue reads, and a null database.
 */
#include "gather/GatherDatabase.h"
#include "gather/ReportDataWriter.h"
#include "platform/catalogue/Catalogue.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testing_support::readFile;

// The database section of one fixture database, gathered with a choice of check boxes.
class DatabaseSection : public ::testing::Test {
protected:
    // Each test gets a fresh application loaded from the database-section snapshot and a server
    // connected to QUAY with integrated security, before any database is looked up.
    DatabaseSection() {
        application = catalogue::CreateApplication();
        application->loadSnapshotFile(QStringLiteral(TEST_FIXTURES "database-section.json"));
        server = application->createServer();
        server->setIntegratedSecurity(true);
        server->connect(QStringLiteral("QUAY"));
    }
    const catalogue::Database& database(const char* name, const char* owner) {
        return server->databases().item(QLatin1String(name), QLatin1String(owner));
    }
    QByteArray file(const char* name) {
        return readFile(sandbox.reportDataFolder() + QLatin1String(name) + QStringLiteral(".txt"));
    }

    testing_support::ProgramSandbox sandbox;
    ReportDataWriter writer;
    std::unique_ptr<catalogue::Application> application;
    std::unique_ptr<catalogue::Server> server;
};

// Every file, byte for byte, with every section ticked.
TEST_F(DatabaseSection, WritesEveryFileWithEverySectionTicked) {
    // The six boxes are, in order, properties, options, permissions, filegroups, full text and
    // log, as the cases in OnlyTickedSectionsGainRecords show.
    GatherDatabase(&database("Chandlery", "harbour\\admin"), DatabaseSections{1, 1, 1, 1, 1, 1},
                   writer);
    // Sizes carry a KB suffix and keep their fractions (5120.5KB). Growth is written as a
    // percentage, a KB size or Unknown, and a MaximumSize of -1 passes through as is. Trailing
    // spaces in names and paths are kept, and DBOptions writes 0 or 1 where the other files write
    // True or False.
    const std::pair<const char*, QByteArray> expected[] = {
        {"DBHeader", "ID|Name|Owner\r\n-7|Chandlery|harbour\\admin\r\n"},
        {"DBProps",
         "ID|CompatabilityLevel|CreateDate|DataSpaceUsage|IndexSpaceUsage|"
         "IsFullTextEnabled|PrimaryFilePath|Size|SpaceAvailable|SystemObject\r\n"
         "-7|80|2003-01-14 09:12:44|5120.5KB|1536KB|True|D:\\Data\\ |3072KB|912KB|False\r\n"},
        {"DBOptions", "ID|AssignmentDiag|AutoClose|AutoCreateStat|AutoShrink|AutoUpdateStat|"
                      "ColumnsNullByDefault|CompareNull|ContactNull|CursorCloseOnCommit|DBOUseOnly|"
                      "DefaultCursor|QuotedDelimiter|ReadOnly|RecursiveTriggers|SelectIntoBulkCopy|"
                      "SingleUser|TornPageDetection|TruncateLogOnCheckpoint\r\n"
                      "-7|0|1|0|1|0|0|0|1|0|0|0|1|0|0|0|0|0|1\r\n"},
        {"DBPermissions", "ID|PrivelegeTypeName|Grantee|Granted\r\n"
                          "-7|Create Table|clerk|True\r\n"
                          "-7|BACKUP DATABASE|public|False\r\n"},
        {"DBFilegroups", "ID|FilegroupID|Name|Default|ReadOnly|Size\r\n"
                         "-7|1|PRIMARY|True|False|2048KB\r\n"
                         "-7|2|ARCHIVE|False|True|0KB\r\n"
                         "-7|3|INDEXES|False|False|1024KB\r\n"},
        {"DBFiles", "ID|FilegroupID|FileID|Name|MaximumSize|PhysicalName|PrimaryFile|SizeInKb|"
                    "SpaceAvailable|FileGrowth\r\n"
                    "-7|1|1|Chandlery_Data|-1|D:\\Data\\Chandlery.mdf|True|2048KB|1024KB|10%\r\n"
                    "-7|1|3|Chandlery_Extra |100|E:\\Extra.ndf|False|1536.25KB|0KB|1024KB\r\n"
                    "-7|3|4|Chandlery_Ix|-1|F:\\Ix.ndf|False|1024KB|0KB|Unknown\r\n"},
        {"DBFullTextCatalogues",
         "ID|ErrorLogSize|FullTextCatalogueID|FullTextIndexSize|HasFullTextIndexedTables|"
         "ItemCount|Name|PopulateCompletionDate|Rootpath|UniqueKeyCount\r\n"
         "-7|12|5|3|True|240|ProductText|2004-02-01 03:00:00|D:\\FTData|180\r\n"},
        {"DBTransactionLog", "ID|CreateDate|LastBackup|Size|SpaceAllocated|SpaceAvailable\r\n"
                             "-7|2003-01-14 09:12:45|2004-03-31 23:00:00|1024KB|1024KB|600KB\r\n"},
        {"DBLogFiles", "ID|LogFileID|MaximumSize|Name|PhysicalName|Size|FileGrowth\r\n"
                       "-7|2|-1|Chandlery_Log|D:\\Logs\\Chandlery.ldf|1024KB|25%\r\n"
                       "-7|6|50|Chandlery_Log2|G:\\Log2.ldf|512.5KB|256.75KB\r\n"},
    };
    for (const auto& [name, bytes] : expected)
        EXPECT_EQ(file(name), bytes) << name;
    // A gather that succeeds logs no message in the sandbox.
    EXPECT_TRUE(sandbox.messages().messages().empty());
}

// Only the ticked sections gain records; the header record is always written; any value
// but 0 counts as ticked.
TEST_F(DatabaseSection, OnlyTickedSectionsGainRecords) {
    // Boxes are signed values: the -1 and 2 in the options and permissions cases count as ticked
    // just as 1 does. Filegroups and log each fill two files.
    const struct {
        const char* name;
        DatabaseSections boxes;
        std::vector<const char*> withRecords;
    } cases[] = {
        {"nothing", {0, 0, 0, 0, 0, 0}, {"DBHeader"}},
        {"properties", {1, 0, 0, 0, 0, 0}, {"DBHeader", "DBProps"}},
        {"options", {0, -1, 0, 0, 0, 0}, {"DBHeader", "DBOptions"}},
        {"permissions", {0, 0, 2, 0, 0, 0}, {"DBHeader", "DBPermissions"}},
        {"filegroups", {0, 0, 0, 1, 0, 0}, {"DBHeader", "DBFilegroups", "DBFiles"}},
        {"full text", {0, 0, 0, 0, 1, 0}, {"DBHeader", "DBFullTextCatalogues"}},
        {"log", {0, 0, 0, 0, 0, 1}, {"DBHeader", "DBTransactionLog", "DBLogFiles"}},
    };
    const char* files[] = {"DBHeader",
                           "DBProps",
                           "DBOptions",
                           "DBPermissions",
                           "DBFilegroups",
                           "DBFiles",
                           "DBFullTextCatalogues",
                           "DBTransactionLog",
                           "DBLogFiles"};
    for (const auto& c : cases) {
        // No cleanup runs between cases; each gather recreates every file, as the options case
        // shows by expecting DBProps to be empty right after the properties case wrote records to
        // it.
        GatherDatabase(&database("Chandlery", "harbour\\admin"), c.boxes, writer);
        for (const char* name : files) {
            const bool expectRecords =
                std::find_if(c.withRecords.begin(), c.withRecords.end(), [&](const char* n) {
                    return qstrcmp(n, name) == 0;
                }) != c.withRecords.end();
            // A file has records when it holds more than one CRLF, that is, more than its header
            // line.
            EXPECT_EQ(file(name).count("\r\n") > 1, expectRecords) << c.name << ": " << name;
        }
    }
}

// A failing read ends the section at once: what was written stays, the header record (last)
// is never reached, and the error goes to the caller.
TEST_F(DatabaseSection, CatalogueErrorEndsTheSection) {
    // Reads from the catalogue data of the Broken database (owner sa) fail.
    const catalogue::Database& broken = database("Broken", "sa");
    try {
        // Only the filegroups box is ticked, so the failure comes from the filegroup or file
        // reads.
        GatherDatabase(&broken, DatabaseSections{0, 0, 0, 1, 0, 0}, writer);
        ADD_FAILURE() << "no error";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), catalogue::err::kUnreadable);
    }
    // One filegroup record was written before the failing read; DBFiles gets none, so the failure
    // comes before any file record.
    EXPECT_EQ(
        file("DBFilegroups"),
        QByteArray("ID|FilegroupID|Name|Default|ReadOnly|Size\r\n9|1|PRIMARY|False|False|0KB\r\n"));
    EXPECT_EQ(file("DBFiles").count("\r\n"), 1);
    EXPECT_EQ(file("DBHeader"), QByteArray("ID|Name|Owner\r\n"));

    // Properties alone fail on this database too, and DBProps keeps its header line only.
    EXPECT_THROW(GatherDatabase(&broken, DatabaseSections{1, 0, 0, 0, 0, 0}, writer),
                 platform::RuntimeError);
    EXPECT_EQ(file("DBProps").count("\r\n"), 1);
}

// Without an open database the files are still recreated, with their header lines only.
TEST_F(DatabaseSection, NoDatabaseWritesHeaderLinesOnly) {
    // Every box is ticked, yet with no database only the header lines are written and nothing is
    // thrown.
    GatherDatabase(nullptr, DatabaseSections{1, 1, 1, 1, 1, 1}, writer);
    EXPECT_EQ(file("DBHeader"), QByteArray("ID|Name|Owner\r\n"));
    EXPECT_EQ(file("DBLogFiles").count("\r\n"), 1);
}

} // namespace
