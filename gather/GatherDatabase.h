#pragma once

class ReportDataWriter;

namespace catalogue {
class Database;
}

// The six check boxes of the database tab, as whole numbers: any value but 0 is ticked.
struct DatabaseSections {
    int properties = 0;  // chkDBProperties: DBProps
    int options = 0;     // chkDBOptions: DBOptions
    int permissions = 0; // chkDBPerms: DBPermissions
    int filegroups = 0;  // chkFilegroups: DBFilegroups, DBFiles
    int fullText = 0;    // chkFullText: DBFullTextCatalogues
    int transLog = 0;    // chkTransLog: DBTransactionLog, DBLogFiles
};

// The database section: recreates its nine files, fills the ticked sections, and writes the
// database's header record last. Without an open database only the header lines are written.
// Catalogue errors end the section and pass to the caller; what was written stays.
void GatherDatabase(const catalogue::Database* database, const DatabaseSections& sections,
                    const ReportDataWriter& out);
