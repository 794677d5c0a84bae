/*
 * Holds the node keys of the option trees as plain string constants in one namespace. The item
 * lists and shape rows in OptionTrees.cpp pair each key with a caption, and a selector finds its
 * nodes by these strings. No key here begins with "[", so IsObjectKey never takes one of them for
 * an object node's key.
 */
#pragma once

// The node keys of the option trees, one constant each: a key typed wrong fails to build instead
// of reading as "not ticked". "...Dependancies" is the stored spelling and intended.
namespace options::option_key {

// Items of the tables' options group, in the order kTableItems lists them. Captions such as
// "Properties" repeat across kinds, but the kind prefix keeps every key distinct.
inline constexpr const char* kTableProperties = "TableProperties";
inline constexpr const char* kTableChecks = "TableChecks";
inline constexpr const char* kTableTriggers = "TableTriggers";
inline constexpr const char* kTableRelationships = "TableRelationships";
inline constexpr const char* kTablePermissions = "TablePermissions";
inline constexpr const char* kTableDependancies = "TableDependancies";
inline constexpr const char* kViewProperties = "ViewProperties";
inline constexpr const char* kViewSQL = "ViewSQL";
inline constexpr const char* kViewPermissions = "ViewPermissions";
inline constexpr const char* kViewDependancies = "ViewDependancies";
// The "SP" prefix is shared by the stored procedures' options group, its objects groups and its
// items.
inline constexpr const char* kSPProperties = "SPProperties";
inline constexpr const char* kSPSQL = "SPSQL";
inline constexpr const char* kSPPermissions = "SPPermissions";
inline constexpr const char* kSPDependancies = "SPDependancies";
// Items of user defined functions; kUDFSQL shows as "Text" in kFunctionItems, not as "SQL".
inline constexpr const char* kUDFProperties = "UDFProperties";
inline constexpr const char* kUDFSQL = "UDFSQL";
inline constexpr const char* kUDFParameters = "UDFParameters";
inline constexpr const char* kUDFOutputs = "UDFOutputs";
inline constexpr const char* kUDFPermissions = "UDFPermissions";
inline constexpr const char* kUDFDependancies = "UDFDependancies";
// Items of users.
inline constexpr const char* kUserProperties = "UserProperties";
inline constexpr const char* kUserOwned = "UserOwned";
inline constexpr const char* kUserDBPermissions = "UserDBPermissions";
inline constexpr const char* kUserObjectPermissions = "UserObjectPermissions";
inline constexpr const char* kUserRoleMembership = "UserRoleMembership";
// Items of roles; kRoleRoleMembership is captioned "Members".
inline constexpr const char* kRoleProperties = "RoleProperties";
inline constexpr const char* kRoleRoleMembership = "RoleRoleMembership";
inline constexpr const char* kRoleDBPermissions = "RoleDBPermissions";
inline constexpr const char* kRoleFixedPermissions = "RoleFixedPermissions";
inline constexpr const char* kRoleObjectPermissions = "RoleObjectPermissions";
// Items of rules.
inline constexpr const char* kRuleProperties = "RuleProperties";
inline constexpr const char* kRuleColumns = "RuleColumns";
inline constexpr const char* kRuleDatatypes = "RuleDatatypes";
// Items of defaults, under the "Def" prefix.
inline constexpr const char* kDefProperties = "DefProperties";
inline constexpr const char* kDefColumns = "DefColumns";
inline constexpr const char* kDefDatatypes = "DefDatatypes";
// Items of user defined datatypes.
inline constexpr const char* kUDDTProperties = "UDDTProperties";
inline constexpr const char* kUDDTColumns = "UDDTColumns";
// Column choices in the order they are added. The first choice item under a parent starts chosen,
// so Nothing is the default.
inline constexpr const char* kFieldNothing = "FieldNothing";
inline constexpr const char* kFieldNames = "FieldNames";
inline constexpr const char* kFieldProperties = "FieldProperties";
// Index choices in the same order as the column choices, Nothing first and so chosen at the start.
inline constexpr const char* kIndexNothing = "IndexNothing";
inline constexpr const char* kIndexNames = "IndexNames";
inline constexpr const char* kIndexProperties = "IndexProperties";
// Group keys of each kind: the options group, then the objects group, then the user and system
// groups for the kinds that split objects by origin.
inline constexpr const char* kTableOptions = "TableOptions";
inline constexpr const char* kAllTables = "AllTables";
inline constexpr const char* kUserTables = "UserTables";
inline constexpr const char* kSystemTables = "SystemTables";
inline constexpr const char* kViewOptions = "ViewOptions";
inline constexpr const char* kAllViews = "AllViews";
inline constexpr const char* kUserViews = "UserViews";
inline constexpr const char* kSystemViews = "SystemViews";
inline constexpr const char* kSPOptions = "SPOptions";
inline constexpr const char* kAllSPs = "AllSPs";
inline constexpr const char* kUserSPs = "UserSPs";
inline constexpr const char* kSystemSPs = "SystemSPs";
// Users and roles each have a single objects group, and its key has no "All" prefix.
inline constexpr const char* kUserOptions = "UserOptions";
inline constexpr const char* kUsers = "Users";
inline constexpr const char* kRoleOptions = "RoleOptions";
inline constexpr const char* kRoles = "Roles";
inline constexpr const char* kRuleOptions = "RuleOptions";
inline constexpr const char* kAllRules = "AllRules";
inline constexpr const char* kDefOptions = "DefOptions";
inline constexpr const char* kAllDefs = "AllDefs";
inline constexpr const char* kUDDTOptions = "UDDTOptions";
inline constexpr const char* kAllUDDTs = "AllUDDTs";
inline constexpr const char* kUDFOptions = "UDFOptions";
inline constexpr const char* kAllUDFs = "AllUDFs";
inline constexpr const char* kUserUDFs = "UserUDFs";
inline constexpr const char* kSystemUDFs = "SystemUDFs";

} // namespace options::option_key
