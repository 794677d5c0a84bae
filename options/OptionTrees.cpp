/*
 * Defines the fixed content of the nine option trees. For each kind it holds a list of option
 * items and one OptionTreeShape row that names the selector and the groups and says whether
 * objects have owners; two choice lists are shared. shapeOf hands out these rows by tree. The
 * helpers below build the key and caption of an object node and take them apart again. Keys come
 * from OptionKeys.h, and captions are the text a user sees.
 */
#include "options/OptionTrees.h"

#include "options/OptionKeys.h"

#include <array>

namespace options {

namespace {

// The captions "Dependancies" are the trees' own spelling, as the keys', and intended.
constexpr KeyCaption kTableItems[] = {
    {option_key::kTableProperties, "Properties"},
    {option_key::kTableChecks, "Check Constraints"},
    {option_key::kTableTriggers, "Triggers"},
    {option_key::kTableRelationships, "Relationships"},
    {option_key::kTablePermissions, "Permissions"},
    {option_key::kTableDependancies, "Dependancies"},
};
constexpr KeyCaption kViewItems[] = {
    {option_key::kViewProperties, "Properties"},
    {option_key::kViewSQL, "SQL"},
    {option_key::kViewPermissions, "Permissions"},
    {option_key::kViewDependancies, "Dependancies"},
};
constexpr KeyCaption kSPItems[] = {
    {option_key::kSPProperties, "Properties"},
    {option_key::kSPSQL, "SQL"},
    {option_key::kSPPermissions, "Permissions"},
    {option_key::kSPDependancies, "Dependancies"},
};
// Functions caption kUDFSQL as "Text", unlike the "SQL" of views and procedures.
constexpr KeyCaption kFunctionItems[] = {
    {option_key::kUDFProperties, "Properties"},   {option_key::kUDFSQL, "Text"},
    {option_key::kUDFParameters, "Parameters"},   {option_key::kUDFOutputs, "Outputs"},
    {option_key::kUDFPermissions, "Permissions"}, {option_key::kUDFDependancies, "Dependancies"},
};
constexpr KeyCaption kUserItems[] = {
    {option_key::kUserProperties, "Properties"},
    {option_key::kUserOwned, "Owned Objects"},
    {option_key::kUserDBPermissions, "Database Permissions"},
    {option_key::kUserObjectPermissions, "Object Permissions"},
    {option_key::kUserRoleMembership, "Role Membership"},
};
constexpr KeyCaption kRoleItems[] = {
    {option_key::kRoleProperties, "Properties"},
    {option_key::kRoleRoleMembership, "Members"},
    {option_key::kRoleDBPermissions, "Database Permissions"},
    {option_key::kRoleFixedPermissions, "Fixed Role Permissions"},
    {option_key::kRoleObjectPermissions, "Object Permissions"},
};
constexpr KeyCaption kRuleItems[] = {
    {option_key::kRuleProperties, "Properties"},
    {option_key::kRuleColumns, "Bound Columns"},
    {option_key::kRuleDatatypes, "Bound Datatypes"},
};
constexpr KeyCaption kDefaultItems[] = {
    {option_key::kDefProperties, "Properties"},
    {option_key::kDefColumns, "Bound Columns"},
    {option_key::kDefDatatypes, "Bound Datatypes"},
};
constexpr KeyCaption kDatatypeItems[] = {
    {option_key::kUDDTProperties, "Properties"},
    {option_key::kUDDTColumns, "Bound Columns"},
};

// The array order is the order of adding, and the first choice item under a parent starts chosen,
// so "Nothing" is the default.
constexpr KeyCaption kColumnChoices[] = {
    {option_key::kFieldNothing, "Nothing"},
    {option_key::kFieldNames, "Names, datatypes and sizes"},
    {option_key::kFieldProperties, "Names, datatypes, sizes and properties"},
};
constexpr KeyCaption kIndexChoices[] = {
    {option_key::kIndexNothing, "Nothing"},
    {option_key::kIndexNames, "Names and fields"},
    {option_key::kIndexProperties, "Names, fields and properties"},
};

// Stands for an absent user or system group. Its empty key means objects go straight under the
// objects group.
constexpr KeyCaption kNone{"", ""};

// shapeOf indexes this array by the OptionTree value, so the rows must stay in the enum's order.
// Each row's fields are, in order: selector name, options group, option items, column choices,
// index choices, objects group, user group, system group and owned objects. Only tables get both
// choice lists, and views get only the column choices. Users and roles are the only kinds without
// owners. Only tables, views, procedures and functions split their objects into user and system
// groups.
const std::array<OptionTreeShape, 9> kShapes{{
    {"selTables",
     {option_key::kTableOptions, "Include for tables"},
     kTableItems,
     true,
     true,
     {option_key::kAllTables, "All tables"},
     {option_key::kUserTables, "User tables"},
     {option_key::kSystemTables, "System tables"},
     true},
    {"selViews",
     {option_key::kViewOptions, "Include for views"},
     kViewItems,
     true,
     false,
     {option_key::kAllViews, "All views"},
     {option_key::kUserViews, "User views"},
     {option_key::kSystemViews, "System views"},
     true},
    {"selSPs",
     {option_key::kSPOptions, "Include for stored procedures"},
     kSPItems,
     false,
     false,
     {option_key::kAllSPs, "All Stored Procedures"},
     {option_key::kUserSPs, "User Stored Procedures"},
     {option_key::kSystemSPs, "System Stored Procedures"},
     true},
    {"selUsers",
     {option_key::kUserOptions, "Include for users"},
     kUserItems,
     false,
     false,
     {option_key::kUsers, "All Users"},
     kNone,
     kNone,
     false},
    {"selRoles",
     {option_key::kRoleOptions, "Include for roles"},
     kRoleItems,
     false,
     false,
     {option_key::kRoles, "All Roles"},
     kNone,
     kNone,
     false},
    {"selRules",
     {option_key::kRuleOptions, "Include for rules"},
     kRuleItems,
     false,
     false,
     {option_key::kAllRules, "All Rules"},
     kNone,
     kNone,
     true},
    {"selDefs",
     {option_key::kDefOptions, "Include for defaults"},
     kDefaultItems,
     false,
     false,
     {option_key::kAllDefs, "All Defaults"},
     kNone,
     kNone,
     true},
    {"selUDDT",
     {option_key::kUDDTOptions, "Include for user defined datatypes"},
     kDatatypeItems,
     false,
     false,
     {option_key::kAllUDDTs, "All user defined datatypes"},
     kNone,
     kNone,
     true},
    {"selFunctions",
     {option_key::kUDFOptions, "Include for user defined functions"},
     kFunctionItems,
     false,
     false,
     {option_key::kAllUDFs, "All user defined functions"},
     {option_key::kUserUDFs, "User functions"},
     {option_key::kSystemUDFs, "System functions"},
     true},
}};

} // namespace

// Casts the enumerator to its position; kShapes has one row for each of the nine enumerators.
const OptionTreeShape& shapeOf(OptionTree tree) {
    return kShapes[static_cast<std::size_t>(tree)];
}

std::span<const KeyCaption> columnChoices() {
    return kColumnChoices;
}

std::span<const KeyCaption> indexChoices() {
    return kIndexChoices;
}

// Example: owner "x" and name "Orders" give "[x].[Orders]". For a user or role, only the name is
// used, giving "[Orders]".
QString ObjectKey(const OptionTreeShape& shape, const TreeObject& object) {
    if (!shape.ownedObjects)
        return QLatin1Char('[') + object.name + QLatin1Char(']');
    return QLatin1Char('[') + object.owner + QStringLiteral("].[") + object.name + QLatin1Char(']');
}

// Example: "Orders (x)" for an owned object, and plain "Orders" for a user or role.
QString ObjectCaption(const OptionTreeShape& shape, const TreeObject& object) {
    if (!shape.ownedObjects)
        return object.name;
    return NameWithOwner(object.name, object.owner);
}

// Trace for the 12-character key "[x].[Orders]": close is 2, the owner is mid(1, 1) = "x" and the
// name is mid(5, 6) = "Orders". Unowned, "[Orders]" gives mid(1, 6) = "Orders" with an empty
// owner.
ObjectName SplitObjectKey(const QString& key, bool owned) {
    if (!owned)
        return {QString(), key.mid(1, key.size() - 2)};
    const qsizetype close = key.indexOf(QLatin1Char(']'));
    // An owned key with no "]" at all yields an empty owner and everything after the first
    // character as the name.
    if (close < 0)
        return {QString(), key.mid(1)};
    // After the owner's "]" come ".[" and the name, then the final "]".
    return {key.mid(1, close - 1), key.mid(close + 3, key.size() - close - 4)};
}

QString NameWithOwner(const QString& name, const QString& owner) {
    return name + QStringLiteral(" (") + owner + QLatin1Char(')');
}

// Trace for "Orders (x)": open is 7, mid(8) is "x)" and chop drops the ")", and the name is
// left(6) = "Orders". Splitting at the last "(" leaves any "(" inside the name in the name. With
// no "(" at all, open is -1: the owner is the whole entry less its last character, and the name is
// empty.
ObjectName SplitNameWithOwner(const QString& entry) {
    const qsizetype open = entry.lastIndexOf(u'(');
    QString owner = entry.mid(open + 1);
    owner.chop(1);
    // The name ends before the " (" that opens the owner.
    return ObjectName{owner, entry.left(std::max<qsizetype>(0, open - 1))};
}

} // namespace options
