/*
 * Maps each report section to a fixed list of data files and their pipe-separated header lines,
 * and writes those header lines through a ReportDataWriter. The lists are constant arrays,
 * reportFiles picks one by a switch, and reportSections gives the fixed section order.
 * WriteSectionHeaders recreates one section's files. CompleteReportFiles walks every section and
 * rewrites only the files the writer has not yet started in this build. Both pass the same name,
 * header and flag to WriteReportData, so a file completed late gets the same header line as one
 * its section wrote.
 */
#include "gather/ReportFiles.h"

#include "gather/ReportDataWriter.h"
#include "gather/ReportFileNames.h"

#include <array>

namespace {

// The header lines are the file format's own, misspellings included and intended:
// "PrivelegeTypeName", "Privelege", "CompatabilityLevel", "ContactNull", "...Dependancies".
constexpr const char* kPermissionHeader = "ID|PrivelegeTypeName|Grantee|Granted";
// Shared by the dependency files of tables, views, stored procedures and functions.
constexpr const char* kDependencyHeader = "ID|Relationship|ObjectType|Name|Owner";
// Shared by TableColumns and ViewColumns, whose records AppendColumnRecord builds in this field
// order.
constexpr const char* kColumnHeader = "ID|ColumnID|Name|Datatype|Size";
// Shared by the table and view column properties files; its 20 fields are in the order
// AppendColumnPropertiesRecord appends them, from the owner id through RuleOwner, so a field added
// here must be appended there at the same place.
constexpr const char* kColumnPropertiesHeader =
    "ID|ColumnID|AllowNulls|AnsiPaddingStatus|ComputedText|Default|DefaultOwner|FullTextIndex|"
    "Identity|IdentityIncrement|IdentitySeed|InPrimaryKey|IsComputed|IsRowGuidCol|NotForRepl|"
    "NumericPrecision|NumericScale|PhysicalDatatype|Rule|RuleOwner";
// The header file layout of tables, views, stored procedures, functions, rules, defaults and user
// datatypes.
constexpr const char* kNamedObjectHeader = "ID|Name|Owner";
// The columns a rule, default or user datatype is bound to.
constexpr const char* kBoundColumnHeader = "ID|Table|Column";
// The props file layout of rules and defaults.
constexpr const char* kDefinitionHeader = "ID|CreateDate|Text";
// The datatypes a rule or default is bound to.
constexpr const char* kBoundDatatypeHeader = "ID|Datatype";
// Used by both permission files of a user, which keep the same layout for object and database
// permissions.
constexpr const char* kPrincipalPermissionHeader = "ID|ObjectType|Name|Owner|Privelege|Granted";
// The same fields as the user layout, but keyed by role name instead of ID, matching the other
// role files.
constexpr const char* kRolePermissionHeader = "Role|ObjectType|Name|Owner|Privelege|Granted";

// Each array's element type and length come from its initializers; the order here is the order
// WriteSectionHeaders recreates the files. The database section has nine files.
constexpr std::array kDatabaseFiles{
    ReportFile{report_file::kDBHeader, "ID|Name|Owner"},
    ReportFile{report_file::kDBProps,
               "ID|CompatabilityLevel|CreateDate|DataSpaceUsage|IndexSpaceUsage|"
               "IsFullTextEnabled|PrimaryFilePath|Size|SpaceAvailable|SystemObject"},
    ReportFile{report_file::kDBOptions,
               "ID|AssignmentDiag|AutoClose|AutoCreateStat|AutoShrink|AutoUpdateStat|"
               "ColumnsNullByDefault|CompareNull|ContactNull|CursorCloseOnCommit|DBOUseOnly|"
               "DefaultCursor|QuotedDelimiter|ReadOnly|RecursiveTriggers|SelectIntoBulkCopy|"
               "SingleUser|TornPageDetection|TruncateLogOnCheckpoint"},
    ReportFile{report_file::kDBPermissions, kPermissionHeader},
    ReportFile{report_file::kDBFilegroups, "ID|FilegroupID|Name|Default|ReadOnly|Size"},
    ReportFile{report_file::kDBFiles,
               "ID|FilegroupID|FileID|Name|MaximumSize|PhysicalName|PrimaryFile|"
               "SizeInKb|SpaceAvailable|FileGrowth"},
    ReportFile{report_file::kDBFullTextCatalogues,
               "ID|ErrorLogSize|FullTextCatalogueID|FullTextIndexSize|HasFullTextIndexedTables|"
               "ItemCount|Name|PopulateCompletionDate|Rootpath|UniqueKeyCount"},
    ReportFile{report_file::kDBTransactionLog,
               "ID|CreateDate|LastBackup|Size|SpaceAllocated|SpaceAvailable"},
    ReportFile{report_file::kDBLogFiles,
               "ID|LogFileID|MaximumSize|Name|PhysicalName|Size|FileGrowth"},
};

// The TableColumns and TableIndexes layouts, and their properties files, match what
// WriteTableColumns and WriteTableIndexes append. For example, TableIndexProperties has 13 fields:
// the id, index id, four index values and the seven type flags.
constexpr std::array kTableFiles{
    ReportFile{report_file::kTableHeader, kNamedObjectHeader},
    ReportFile{report_file::kTableProps,
               "ID|CreateDate|DataSpaceUsed|Filegroup|FullTextCatalogue|FullTextIndex|"
               "FullTextIndexActive|FullTextKeyColumn|HasClusteredIndex|HasIndex|IndexSpaceUsed|"
               "Rows|SystemObject|TextFileGroup|UniqueIndexForFullText|PrimaryKey"},
    ReportFile{report_file::kTableChecks, "ID|Name|Enabled|Text"},
    ReportFile{
        report_file::kTableTriggers,
        "ID|ANSINulls|CreateDate|Name|Enabled|Owner|QuotedIdentifiers|SystemObject|Text|Type"},
    ReportFile{report_file::kTableRelationships,
               "ID|Name|Table|KeyColumns|ReferencedTable|ReferencedColumns|Checked"},
    ReportFile{report_file::kTablePermissions, kPermissionHeader},
    ReportFile{report_file::kTableColumns, kColumnHeader},
    ReportFile{report_file::kTableColumnProperties, kColumnPropertiesHeader},
    ReportFile{report_file::kTableIndexes, "ID|IndexID|Name|Columns"},
    ReportFile{report_file::kTableIndexProperties,
               "ID|IndexID|Filegroup|FillFactor|IsFullTextKey|SpaceUsed|IsClustered|DRIIndex|"
               "DRIPrimaryKey|DRIUniqueKey|IgnoreDupKey|PadIndex|UNIQUEConstraint"},
    ReportFile{report_file::kTableDependancies, kDependencyHeader},
};

// Views reuse the table column layouts, so AppendColumnRecord and AppendColumnPropertiesRecord
// serve both.
constexpr std::array kViewFiles{
    ReportFile{report_file::kViewHeader, kNamedObjectHeader},
    ReportFile{report_file::kViewProps,
               "ID|AnsiNullsStatus|CreateDate|QuotedIdentifierStatus|SystemObject"},
    ReportFile{report_file::kViewSQL, "ID|SQL"},
    ReportFile{report_file::kViewPermissions, kPermissionHeader},
    ReportFile{report_file::kViewColumns, kColumnHeader},
    ReportFile{report_file::kViewColumnProperties, kColumnPropertiesHeader},
    ReportFile{report_file::kViewDependancies, kDependencyHeader},
};

// Stored procedures have no column files; their SQL text sits in a file of its own.
constexpr std::array kStoredProcedureFiles{
    ReportFile{report_file::kSPHeader, kNamedObjectHeader},
    ReportFile{report_file::kSPProps,
               "ID|AnsiNullsStatus|CreateDate|QuotedIdentifierStatus|Startup|"
               "SystemObject|Type"},
    ReportFile{report_file::kSPSQL, "ID|SQL"},
    ReportFile{report_file::kSPPermissions, kPermissionHeader},
    ReportFile{report_file::kSPDependancies, kDependencyHeader},
};

// Parameters and outputs share one two-value layout.
constexpr std::array kFunctionFiles{
    ReportFile{report_file::kUDFHeader, kNamedObjectHeader},
    ReportFile{report_file::kUDFProps, "ID|AnsiNullsStatus|CreateDate|Encrypted|IsDeterministic|"
                                       "IsSchemaBound|QuotedIdentifierStatus|SystemObject|Type"},
    ReportFile{report_file::kUDFSQL, "ID|SQL"},
    ReportFile{report_file::kUDFPermissions, kPermissionHeader},
    ReportFile{report_file::kUDFParameters, "ID|ParameterName|Datatype"},
    ReportFile{report_file::kUDFOutputs, "ID|ParameterName|Datatype"},
    ReportFile{report_file::kUDFDependancies, kDependencyHeader},
};

// User files are keyed by ID, while role files are keyed by role name.
constexpr std::array kUserFiles{
    ReportFile{report_file::kUserHeader, "ID|Name"},
    ReportFile{report_file::kUserProps, "ID|HasDBAccess|Login|SystemObject"},
    ReportFile{report_file::kUserOwned, "ID|ObjectType|Name|CreateDate"},
    ReportFile{report_file::kUserObjectPermissions, kPrincipalPermissionHeader},
    ReportFile{report_file::kUserDBPermissions, kPrincipalPermissionHeader},
    ReportFile{report_file::kUserRoles, "ID|Role"},
};

// The first file holds only the role name, which the other role files use as their key.
constexpr std::array kRoleFiles{
    ReportFile{report_file::kRoleHeader, "Name"},
    ReportFile{report_file::kRoleProps, "Role|AppRole|IsFixedRole"},
    ReportFile{report_file::kRoleMembers, "Role|User"},
    ReportFile{report_file::kRoleDBPermissions, kRolePermissionHeader},
    ReportFile{report_file::kRoleObjectPermissions, kRolePermissionHeader},
    ReportFile{report_file::kRoleFixedPermissions, "Role|Permission"},
};

// Rules and defaults have the same four files with the same shared layouts.
constexpr std::array kRuleFiles{
    ReportFile{report_file::kRuleHeader, kNamedObjectHeader},
    ReportFile{report_file::kRuleProps, kDefinitionHeader},
    ReportFile{report_file::kRuleColumns, kBoundColumnHeader},
    ReportFile{report_file::kRuleDatatypes, kBoundDatatypeHeader},
};

constexpr std::array kDefaultFiles{
    ReportFile{report_file::kDefHeader, kNamedObjectHeader},
    ReportFile{report_file::kDefProps, kDefinitionHeader},
    ReportFile{report_file::kDefColumns, kBoundColumnHeader},
    ReportFile{report_file::kDefDatatypes, kBoundDatatypeHeader},
};

// User datatypes have three files and no datatype binding file.
constexpr std::array kDatatypeFiles{
    ReportFile{report_file::kUDDTHeader, kNamedObjectHeader},
    ReportFile{report_file::kUDDTProps,
               "ID|AllowIdentity|AllowNulls|Basetype|Default|IsVariableLength|"
               "Length|Maxsize|NumericPrecision|NumericScale|Rule"},
    ReportFile{report_file::kUDDTColumns, kBoundColumnHeader},
};

// The same order as the enum; CompleteReportFiles follows it. A new section needs an entry here
// and a case in reportFiles, or its files are never completed.
constexpr std::array kSections{
    ReportSection::Database,
    ReportSection::Tables,
    ReportSection::Views,
    ReportSection::StoredProcedures,
    ReportSection::UserDefinedFunctions,
    ReportSection::Users,
    ReportSection::Roles,
    ReportSection::Rules,
    ReportSection::Defaults,
    ReportSection::UserDefinedDatatypes,
};

} // namespace

// The spans view static arrays, so they stay valid for the whole program run.
std::span<const ReportFile> reportFiles(ReportSection section) {
    switch (section) {
    case ReportSection::Database:
        return kDatabaseFiles;
    case ReportSection::Tables:
        return kTableFiles;
    case ReportSection::Views:
        return kViewFiles;
    case ReportSection::StoredProcedures:
        return kStoredProcedureFiles;
    case ReportSection::UserDefinedFunctions:
        return kFunctionFiles;
    case ReportSection::Users:
        return kUserFiles;
    case ReportSection::Roles:
        return kRoleFiles;
    case ReportSection::Rules:
        return kRuleFiles;
    case ReportSection::Defaults:
        return kDefaultFiles;
    case ReportSection::UserDefinedDatatypes:
        return kDatatypeFiles;
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; the
    // empty span makes the callers' loops do nothing.
    return {};
}

std::span<const ReportSection> reportSections() {
    return kSections;
}

// Rewrites every file of the section in table order, whatever the writer has already started.
void WriteSectionHeaders(const ReportDataWriter& writer, ReportSection section) {
    for (const ReportFile& file : reportFiles(section))
        writer.WriteReportData(QLatin1String(file.name), QLatin1String(file.header), true);
}

// A file already started in this build is skipped, so its records are not replaced by a bare
// header line; every other file of every section is rewritten, so none keeps an earlier run's
// records.
void CompleteReportFiles(const ReportDataWriter& writer) {
    for (const ReportSection section : reportSections())
        for (const ReportFile& file : reportFiles(section))
            if (!writer.startedThisBuild(QLatin1String(file.name)))
                writer.WriteReportData(QLatin1String(file.name), QLatin1String(file.header), true);
}
