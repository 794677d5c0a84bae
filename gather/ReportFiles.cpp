#include "gather/ReportFiles.h"

#include "gather/ReportDataWriter.h"

#include <array>

namespace {

constexpr const char* kPermissionHeader = "ID|PrivelegeTypeName|Grantee|Granted";
constexpr const char* kDependencyHeader = "ID|Relationship|ObjectType|Name|Owner";
constexpr const char* kColumnHeader = "ID|ColumnID|Name|Datatype|Size";
constexpr const char* kColumnPropertiesHeader =
    "ID|ColumnID|AllowNulls|AnsiPaddingStatus|ComputedText|Default|DefaultOwner|FullTextIndex|"
    "Identity|IdentityIncrement|IdentitySeed|InPrimaryKey|IsComputed|IsRowGuidCol|NotForRepl|"
    "NumericPrecision|NumericScale|PhysicalDatatype|Rule|RuleOwner";
constexpr const char* kNamedObjectHeader = "ID|Name|Owner";
constexpr const char* kBoundColumnHeader = "ID|Table|Column";
constexpr const char* kDefinitionHeader = "ID|CreateDate|Text";
constexpr const char* kBoundDatatypeHeader = "ID|Datatype";
constexpr const char* kPrincipalPermissionHeader = "ID|ObjectType|Name|Owner|Privelege|Granted";
constexpr const char* kRolePermissionHeader = "Role|ObjectType|Name|Owner|Privelege|Granted";

constexpr std::array kDatabaseFiles{
    ReportFile{"DBHeader", "ID|Name|Owner"},
    ReportFile{"DBProps", "ID|CompatabilityLevel|CreateDate|DataSpaceUsage|IndexSpaceUsage|"
                          "IsFullTextEnabled|PrimaryFilePath|Size|SpaceAvailable|SystemObject"},
    ReportFile{"DBOptions",
               "ID|AssignmentDiag|AutoClose|AutoCreateStat|AutoShrink|AutoUpdateStat|"
               "ColumnsNullByDefault|CompareNull|ContactNull|CursorCloseOnCommit|DBOUseOnly|"
               "DefaultCursor|QuotedDelimiter|ReadOnly|RecursiveTriggers|SelectIntoBulkCopy|"
               "SingleUser|TornPageDetection|TruncateLogOnCheckpoint"},
    ReportFile{"DBPermissions", kPermissionHeader},
    ReportFile{"DBFilegroups", "ID|FilegroupID|Name|Default|ReadOnly|Size"},
    ReportFile{"DBFiles", "ID|FilegroupID|FileID|Name|MaximumSize|PhysicalName|PrimaryFile|"
                          "SizeInKb|SpaceAvailable|FileGrowth"},
    ReportFile{"DBFullTextCatalogues",
               "ID|ErrorLogSize|FullTextCatalogueID|FullTextIndexSize|HasFullTextIndexedTables|"
               "ItemCount|Name|PopulateCompletionDate|Rootpath|UniqueKeyCount"},
    ReportFile{"DBTransactionLog", "ID|CreateDate|LastBackup|Size|SpaceAllocated|SpaceAvailable"},
    ReportFile{"DBLogFiles", "ID|LogFileID|MaximumSize|Name|PhysicalName|Size|FileGrowth"},
};

constexpr std::array kTableFiles{
    ReportFile{"TableHeader", kNamedObjectHeader},
    ReportFile{"TableProps",
               "ID|CreateDate|DataSpaceUsed|Filegroup|FullTextCatalogue|FullTextIndex|"
               "FullTextIndexActive|FullTextKeyColumn|HasClusteredIndex|HasIndex|IndexSpaceUsed|"
               "Rows|SystemObject|TextFileGroup|UniqueIndexForFullText|PrimaryKey"},
    ReportFile{"TableChecks", "ID|Name|Enabled|Text"},
    ReportFile{
        "TableTriggers",
        "ID|ANSINulls|CreateDate|Name|Enabled|Owner|QuotedIdentifiers|SystemObject|Text|Type"},
    ReportFile{"TableRelationships",
               "ID|Name|Table|KeyColumns|ReferencedTable|ReferencedColumns|Checked"},
    ReportFile{"TablePermissions", kPermissionHeader},
    ReportFile{"TableColumns", kColumnHeader},
    ReportFile{"TableColumnProperties", kColumnPropertiesHeader},
    ReportFile{"TableIndexes", "ID|IndexID|Name|Columns"},
    ReportFile{"TableIndexProperties",
               "ID|IndexID|Filegroup|FillFactor|IsFullTextKey|SpaceUsed|IsClustered|DRIIndex|"
               "DRIPrimaryKey|DRIUniqueKey|IgnoreDupKey|PadIndex|UNIQUEConstraint"},
    ReportFile{"TableDependancies", kDependencyHeader},
};

constexpr std::array kViewFiles{
    ReportFile{"ViewHeader", kNamedObjectHeader},
    ReportFile{"ViewProps", "ID|AnsiNullsStatus|CreateDate|QuotedIdentifierStatus|SystemObject"},
    ReportFile{"ViewSQL", "ID|SQL"},
    ReportFile{"ViewPermissions", kPermissionHeader},
    ReportFile{"ViewColumns", kColumnHeader},
    ReportFile{"ViewColumnProperties", kColumnPropertiesHeader},
    ReportFile{"ViewDependancies", kDependencyHeader},
};

constexpr std::array kStoredProcedureFiles{
    ReportFile{"SPHeader", kNamedObjectHeader},
    ReportFile{"SPProps", "ID|AnsiNullsStatus|CreateDate|QuotedIdentifierStatus|Startup|"
                          "SystemObject|Type"},
    ReportFile{"SPSQL", "ID|SQL"},
    ReportFile{"SPPermissions", kPermissionHeader},
    ReportFile{"SPDependancies", kDependencyHeader},
};

constexpr std::array kFunctionFiles{
    ReportFile{"UDFHeader", kNamedObjectHeader},
    ReportFile{"UDFProps", "ID|AnsiNullsStatus|CreateDate|Encrypted|IsDeterministic|"
                           "IsSchemaBound|QuotedIdentifierStatus|SystemObject|Type"},
    ReportFile{"UDFSQL", "ID|SQL"},
    ReportFile{"UDFPermissions", kPermissionHeader},
    ReportFile{"UDFParameters", "ID|ParameterName|Datatype"},
    ReportFile{"UDFOutputs", "ID|ParameterName|Datatype"},
    ReportFile{"UDFDependancies", kDependencyHeader},
};

constexpr std::array kUserFiles{
    ReportFile{"UserHeader", "ID|Name"},
    ReportFile{"UserProps", "ID|HasDBAccess|Login|SystemObject"},
    ReportFile{"UserOwned", "ID|ObjectType|Name|CreateDate"},
    ReportFile{"UserObjectPermissions", kPrincipalPermissionHeader},
    ReportFile{"UserDBPermissions", kPrincipalPermissionHeader},
    ReportFile{"UserRoles", "ID|Role"},
};

constexpr std::array kRoleFiles{
    ReportFile{"RoleHeader", "Name"},
    ReportFile{"RoleProps", "Role|AppRole|IsFixedRole"},
    ReportFile{"RoleMembers", "Role|User"},
    ReportFile{"RoleDBPermissions", kRolePermissionHeader},
    ReportFile{"RoleObjectPermissions", kRolePermissionHeader},
    ReportFile{"RoleFixedPermissions", "Role|Permission"},
};

constexpr std::array kRuleFiles{
    ReportFile{"RuleHeader", kNamedObjectHeader},
    ReportFile{"RuleProps", kDefinitionHeader},
    ReportFile{"RuleColumns", kBoundColumnHeader},
    ReportFile{"RuleDatatypes", kBoundDatatypeHeader},
};

constexpr std::array kDefaultFiles{
    ReportFile{"DefHeader", kNamedObjectHeader},
    ReportFile{"DefProps", kDefinitionHeader},
    ReportFile{"DefColumns", kBoundColumnHeader},
    ReportFile{"DefDatatypes", kBoundDatatypeHeader},
};

constexpr std::array kDatatypeFiles{
    ReportFile{"UDDTHeader", kNamedObjectHeader},
    ReportFile{"UDDTProps", "ID|AllowIdentity|AllowNulls|Basetype|Default|IsVariableLength|"
                            "Length|Maxsize|NumericPrecision|NumericScale|Rule"},
    ReportFile{"UDDTColumns", kBoundColumnHeader},
};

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
    return {};
}

std::span<const ReportSection> reportSections() {
    return kSections;
}

void WriteSectionHeaders(const ReportDataWriter& writer, ReportSection section) {
    for (const ReportFile& file : reportFiles(section))
        writer.WriteReportData(QLatin1String(file.name), QLatin1String(file.header), true);
}

void CompleteReportFiles(const ReportDataWriter& writer) {
    for (const ReportSection section : reportSections())
        for (const ReportFile& file : reportFiles(section))
            if (!writer.startedThisBuild(QLatin1String(file.name)))
                writer.WriteReportData(QLatin1String(file.name), QLatin1String(file.header), true);
}
