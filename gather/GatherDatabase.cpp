/*
 * Writes the database section of the report data: each ticked part of DatabaseSections becomes
 * records in its own files, every Record handed to the ReportDataWriter through append.
 * GatherDatabase writes the section headers, opens a Batch that joins later records, then writes
 * the ticked parts in a fixed order and the header record last. Filegroups and the transaction log
 * each write a parent record followed by one record per child file, the children carrying the
 * database ID so the report can link them back.
 */
#include "gather/GatherDatabase.h"
#include "gather/ReportFileNames.h"

#include "gather/Record.h"
#include "gather/ReportDataWriter.h"
#include "gather/ReportFiles.h"
#include "platform/catalogue/Catalogue.h"

namespace {

using catalogue::Database;

// Turns the finished Record into its text and passes it to the writer for the named file; the
// false flag goes unchanged to WriteReportData.
void append(const ReportDataWriter& out, const char* file, const Record& record) {
    out.WriteReportData(QLatin1String(file), record.text(), false);
}

// The growth rule of a data or log file: "10%", "1024KB" or "Unknown".
template <class File> QString growthText(const File& file) {
    // Only type codes 1 and 0 are known; any other code, for example 2, gives Unknown. DataFile
    // and LogFile both fit, as only the three growth members are used.
    if (file.growthType() == 1)
        return QString::number(file.growth()) + QLatin1Char('%');
    if (file.growthType() == 0)
        return Kb(file.growthKb());
    return QStringLiteral("Unknown");
}

void WriteDBHeader(const Database& db, const ReportDataWriter& out) {
    Record r;
    // The ID links this record to the records in the other database files.
    r << db.id() << db.name() << db.owner();
    append(out, report_file::kDBHeader, r);
}

void WriteDBProps(const Database& db, const ReportDataWriter& out) {
    Record r;
    // The order of these values is the column order of DBProps; moving one shifts every later
    // column.
    r << db.id() << db.compatibilityLevel() << db.createDate() << Kb(db.dataSpaceUsageKb())
      << Kb(db.indexSpaceUsageKb()) << db.isFullTextEnabled() << db.primaryFilePath()
      << MegabytesAsKb(db.sizeMb()) << Kb(db.spaceAvailableKb()) << db.systemObject();
    append(out, report_file::kDBProps, r);
}

void WriteDBOptions(const Database& db, const ReportDataWriter& out) {
    const catalogue::DatabaseOptions& o = db.options();
    Record r;
    // After the ID come eighteen values, one "1" or "0" per option in the order of this list, so
    // each DBOptions record holds nineteen values.
    r << db.id();
    for (bool (catalogue::DatabaseOptions::*option)() const :
         {&catalogue::DatabaseOptions::assignmentDiag, &catalogue::DatabaseOptions::autoClose,
          &catalogue::DatabaseOptions::autoCreateStat, &catalogue::DatabaseOptions::autoShrink,
          &catalogue::DatabaseOptions::autoUpdateStat,
          &catalogue::DatabaseOptions::columnsNullByDefault,
          &catalogue::DatabaseOptions::compareNull,
          &catalogue::DatabaseOptions::concatNullYieldsNull,
          &catalogue::DatabaseOptions::cursorCloseOnCommit, &catalogue::DatabaseOptions::dboUseOnly,
          &catalogue::DatabaseOptions::defaultCursor, &catalogue::DatabaseOptions::quotedIdentifier,
          &catalogue::DatabaseOptions::readOnly, &catalogue::DatabaseOptions::recursiveTriggers,
          &catalogue::DatabaseOptions::selectIntoBulkCopy, &catalogue::DatabaseOptions::singleUser,
          &catalogue::DatabaseOptions::tornPageDetection,
          &catalogue::DatabaseOptions::truncateLogOnCheckpoint})
        r << ((o.*option)() ? QLatin1StringView("1") : QLatin1StringView("0"));
    append(out, report_file::kDBOptions, r);
}

void WriteDBPermissions(const Database& db, const ReportDataWriter& out) {
    // Only statement privileges are asked for; object privileges are not part of this file.
    const auto permissions = db.permissions(catalogue::mask::kStatementPrivileges);
    const int count = permissions.count();
    // Positions are 1-based and run up to count inclusive; an empty list writes nothing.
    for (int position = 1; position <= count; ++position) {
        const catalogue::Permission& entry = permissions.item(position);
        Record r;
        r << db.id() << entry.privilegeName() << entry.grantee() << entry.granted();
        append(out, report_file::kDBPermissions, r);
    }
}

void WriteDBFilegroups(const Database& db, const ReportDataWriter& out) {
    // Each filegroup's record comes before its files' DBFiles records; a group with no files
    // writes only its DBFilegroups line.
    for (const catalogue::Filegroup& group : db.filegroups()) {
        Record r;
        r << db.id() << group.id() << group.name() << group.isDefault() << group.readOnly()
          << MegabytesAsKb(group.sizeMb());
        append(out, report_file::kDBFilegroups, r);
        for (const catalogue::DataFile& file : group.files()) {
            Record f;
            // The group ID repeats in every file record, so a file can be matched to its group;
            // the physical name is trimmed of surrounding whitespace.
            f << db.id() << group.id() << file.id() << file.name() << file.maximumSizeMb()
              << file.physicalName().trimmed() << file.primaryFile() << Kb(file.sizeKb())
              << MegabytesAsKb(file.spaceAvailableMb()) << growthText(file);
            append(out, report_file::kDBFiles, f);
        }
    }
}

void WriteDBFullTextCatalogues(const Database& db, const ReportDataWriter& out) {
    for (const catalogue::FullTextCatalogue& c : db.fullTextCatalogues()) {
        Record r;
        r << db.id() << c.errorLogSize() << c.id() << c.fullTextIndexSize()
          << c.hasFullTextIndexedTables() << c.itemCount() << c.name() << c.populateCompletionDate()
          << c.rootPath() << c.uniqueKeyCount();
        append(out, report_file::kDBFullTextCatalogues, r);
    }
}

void WriteDBTransactionLog(const Database& db, const ReportDataWriter& out) {
    const catalogue::TransactionLog& log = db.transactionLog();
    Record r;
    r << db.id() << log.createDate() << log.lastBackup() << MegabytesAsKb(log.sizeMb());
    // The allocated space is asked of the log with the database's name.
    r << Kb(log.spaceAllocatedKb(db.name())) << Kb(log.spaceAvailableKb());
    append(out, report_file::kDBTransactionLog, r);
    // One DBLogFiles record per log file, after the single DBTransactionLog record.
    for (const catalogue::LogFile& file : log.logFiles()) {
        Record f;
        f << db.id() << file.id() << file.maximumSizeMb() << file.name()
          << file.physicalName().trimmed() << Kb(file.sizeKb()) << growthText(file);
        append(out, report_file::kDBLogFiles, f);
    }
}

} // namespace

void GatherDatabase(const catalogue::Database* database, const DatabaseSections& sections,
                    const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::Database);
    // Records joined into few writes, all of them written however the gatherer ends.
    const ReportDataWriter::Batch batch(out);
    // The header lines and the batch come before this check, so without a database every file is
    // still recreated with its header line.
    if (database == nullptr)
        return;
    const Database& db = *database;
    // Any nonzero value ticks a part, for example 1 or -1.
    if (sections.properties != 0)
        WriteDBProps(db, out);
    if (sections.options != 0)
        WriteDBOptions(db, out);
    if (sections.permissions != 0)
        WriteDBPermissions(db, out);
    if (sections.filegroups != 0)
        WriteDBFilegroups(db, out);
    if (sections.fullText != 0)
        WriteDBFullTextCatalogues(db, out);
    if (sections.transLog != 0)
        WriteDBTransactionLog(db, out);
    // Because the header record comes last, a part that throws passes out before it, leaving the
    // database without a header record while the batch still writes what was gathered.
    WriteDBHeader(db, out);
}
