/*
 * Gives each report data file one named string constant, which ReportDataWriter turns into a path
 * by putting its folder before the name and ".txt" after it. Each constant is an inline variable,
 * so it is a single object across the program and every use passes the same pointer. A writer that
 * remembers files by the address of a Latin-1 name therefore finds the file again on later calls.
 * All the texts differ, so each constant maps to its own File entry and its own file.
 */
#pragma once

// The names of the 62 report data files, one constant each: a typo fails to build instead of
// writing a file without its header line. The spelling "Dependancies" is the file format's own
// and intended.
namespace report_file {

// With the default folder this becomes "<program folder>/ReportData/DBHeader.txt". The case is
// kept as written, which matters on file systems that tell case apart.
inline constexpr const char* kDBHeader = "DBHeader";
inline constexpr const char* kDBProps = "DBProps";
inline constexpr const char* kDBOptions = "DBOptions";
inline constexpr const char* kDBPermissions = "DBPermissions";
inline constexpr const char* kDBFilegroups = "DBFilegroups";
inline constexpr const char* kDBFiles = "DBFiles";
inline constexpr const char* kDBFullTextCatalogues = "DBFullTextCatalogues";
inline constexpr const char* kDBTransactionLog = "DBTransactionLog";
inline constexpr const char* kDBLogFiles = "DBLogFiles";
// startedThisBuild is asked with these same texts, as a QString, to tell whether a file was
// started new in the current build.
inline constexpr const char* kTableHeader = "TableHeader";
inline constexpr const char* kTableProps = "TableProps";
inline constexpr const char* kTableChecks = "TableChecks";
inline constexpr const char* kTableTriggers = "TableTriggers";
inline constexpr const char* kTableRelationships = "TableRelationships";
inline constexpr const char* kTablePermissions = "TablePermissions";
inline constexpr const char* kTableColumns = "TableColumns";
inline constexpr const char* kTableColumnProperties = "TableColumnProperties";
inline constexpr const char* kTableIndexes = "TableIndexes";
inline constexpr const char* kTableIndexProperties = "TableIndexProperties";
inline constexpr const char* kTableDependancies = "TableDependancies";
inline constexpr const char* kViewHeader = "ViewHeader";
inline constexpr const char* kViewProps = "ViewProps";
inline constexpr const char* kViewSQL = "ViewSQL";
inline constexpr const char* kViewPermissions = "ViewPermissions";
inline constexpr const char* kViewColumns = "ViewColumns";
inline constexpr const char* kViewColumnProperties = "ViewColumnProperties";
inline constexpr const char* kViewDependancies = "ViewDependancies";
// A failure on any of these is reported once per build under pathOf's full path, for example the
// folder, then "SPHeader", then ".txt".
inline constexpr const char* kSPHeader = "SPHeader";
inline constexpr const char* kSPProps = "SPProps";
inline constexpr const char* kSPSQL = "SPSQL";
inline constexpr const char* kSPPermissions = "SPPermissions";
inline constexpr const char* kSPDependancies = "SPDependancies";
inline constexpr const char* kUDFHeader = "UDFHeader";
inline constexpr const char* kUDFProps = "UDFProps";
inline constexpr const char* kUDFSQL = "UDFSQL";
inline constexpr const char* kUDFPermissions = "UDFPermissions";
inline constexpr const char* kUDFParameters = "UDFParameters";
inline constexpr const char* kUDFOutputs = "UDFOutputs";
inline constexpr const char* kUDFDependancies = "UDFDependancies";
inline constexpr const char* kUserHeader = "UserHeader";
inline constexpr const char* kUserProps = "UserProps";
inline constexpr const char* kUserOwned = "UserOwned";
inline constexpr const char* kUserObjectPermissions = "UserObjectPermissions";
inline constexpr const char* kUserDBPermissions = "UserDBPermissions";
inline constexpr const char* kUserRoles = "UserRoles";
inline constexpr const char* kRoleHeader = "RoleHeader";
inline constexpr const char* kRoleProps = "RoleProps";
inline constexpr const char* kRoleMembers = "RoleMembers";
inline constexpr const char* kRoleDBPermissions = "RoleDBPermissions";
inline constexpr const char* kRoleObjectPermissions = "RoleObjectPermissions";
inline constexpr const char* kRoleFixedPermissions = "RoleFixedPermissions";
inline constexpr const char* kRuleHeader = "RuleHeader";
inline constexpr const char* kRuleProps = "RuleProps";
inline constexpr const char* kRuleColumns = "RuleColumns";
inline constexpr const char* kRuleDatatypes = "RuleDatatypes";
inline constexpr const char* kDefHeader = "DefHeader";
inline constexpr const char* kDefProps = "DefProps";
inline constexpr const char* kDefColumns = "DefColumns";
inline constexpr const char* kDefDatatypes = "DefDatatypes";
inline constexpr const char* kUDDTHeader = "UDDTHeader";
inline constexpr const char* kUDDTProps = "UDDTProps";
// Every name is plain ASCII, so its Latin-1 bytes equal its UTF-8 bytes. The writer's stored
// latin1 copy therefore compares byte for byte with the constant.
inline constexpr const char* kUDDTColumns = "UDDTColumns";

} // namespace report_file
