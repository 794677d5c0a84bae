#include "options/OptionTrees.h"

#include "options/HierarchySelector.h"

#include <array>

namespace options {

namespace {

constexpr KeyCaption kTableItems[] = {
    {"TableProperties", "Properties"},   {"TableChecks", "Check Constraints"},
    {"TableTriggers", "Triggers"},       {"TableRelationships", "Relationships"},
    {"TablePermissions", "Permissions"}, {"TableDependancies", "Dependancies"},
};
constexpr KeyCaption kViewItems[] = {
    {"ViewProperties", "Properties"},
    {"ViewSQL", "SQL"},
    {"ViewPermissions", "Permissions"},
    {"ViewDependancies", "Dependancies"},
};
constexpr KeyCaption kSPItems[] = {
    {"SPProperties", "Properties"},
    {"SPSQL", "SQL"},
    {"SPPermissions", "Permissions"},
    {"SPDependancies", "Dependancies"},
};
constexpr KeyCaption kFunctionItems[] = {
    {"UDFProperties", "Properties"},   {"UDFSQL", "Text"},
    {"UDFParameters", "Parameters"},   {"UDFOutputs", "Outputs"},
    {"UDFPermissions", "Permissions"}, {"UDFDependancies", "Dependancies"},
};
constexpr KeyCaption kUserItems[] = {
    {"UserProperties", "Properties"},
    {"UserOwned", "Owned Objects"},
    {"UserDBPermissions", "Database Permissions"},
    {"UserObjectPermissions", "Object Permissions"},
    {"UserRoleMembership", "Role Membership"},
};
constexpr KeyCaption kRoleItems[] = {
    {"RoleProperties", "Properties"},
    {"RoleRoleMembership", "Members"},
    {"RoleDBPermissions", "Database Permissions"},
    {"RoleFixedPermissions", "Fixed Role Permissions"},
    {"RoleObjectPermissions", "Object Permissions"},
};
constexpr KeyCaption kRuleItems[] = {
    {"RuleProperties", "Properties"},
    {"RuleColumns", "Bound Columns"},
    {"RuleDatatypes", "Bound Datatypes"},
};
constexpr KeyCaption kDefaultItems[] = {
    {"DefProperties", "Properties"},
    {"DefColumns", "Bound Columns"},
    {"DefDatatypes", "Bound Datatypes"},
};
constexpr KeyCaption kDatatypeItems[] = {
    {"UDDTProperties", "Properties"},
    {"UDDTColumns", "Bound Columns"},
};

constexpr KeyCaption kColumnChoices[] = {
    {"FieldNothing", "Nothing"},
    {"FieldNames", "Names, datatypes and sizes"},
    {"FieldProperties", "Names, datatypes, sizes and properties"},
};
constexpr KeyCaption kIndexChoices[] = {
    {"IndexNothing", "Nothing"},
    {"IndexNames", "Names and fields"},
    {"IndexProperties", "Names, fields and properties"},
};

constexpr KeyCaption kNone{"", ""};

const std::array<OptionTreeShape, 9> kShapes{{
    {"selTables",
     {"TableOptions", "Include for tables"},
     kTableItems,
     true,
     true,
     {"AllTables", "All tables"},
     {"UserTables", "User tables"},
     {"SystemTables", "System tables"},
     true},
    {"selViews",
     {"ViewOptions", "Include for views"},
     kViewItems,
     true,
     false,
     {"AllViews", "All views"},
     {"UserViews", "User views"},
     {"SystemViews", "System views"},
     true},
    {"selSPs",
     {"SPOptions", "Include for stored procedures"},
     kSPItems,
     false,
     false,
     {"AllSPs", "All Stored Procedures"},
     {"UserSPs", "User Stored Procedures"},
     {"SystemSPs", "System Stored Procedures"},
     true},
    {"selUsers",
     {"UserOptions", "Include for users"},
     kUserItems,
     false,
     false,
     {"Users", "All Users"},
     kNone,
     kNone,
     false},
    {"selRoles",
     {"RoleOptions", "Include for roles"},
     kRoleItems,
     false,
     false,
     {"Roles", "All Roles"},
     kNone,
     kNone,
     false},
    {"selRules",
     {"RuleOptions", "Include for rules"},
     kRuleItems,
     false,
     false,
     {"AllRules", "All Rules"},
     kNone,
     kNone,
     true},
    {"selDefs",
     {"DefOptions", "Include for defaults"},
     kDefaultItems,
     false,
     false,
     {"AllDefs", "All Defaults"},
     kNone,
     kNone,
     true},
    {"selUDDT",
     {"UDDTOptions", "Include for user defined datatypes"},
     kDatatypeItems,
     false,
     false,
     {"AllUDDTs", "All user defined datatypes"},
     kNone,
     kNone,
     true},
    {"selFunctions",
     {"UDFOptions", "Include for user defined functions"},
     kFunctionItems,
     false,
     false,
     {"AllUDFs", "All user defined functions"},
     {"UserUDFs", "User functions"},
     {"SystemUDFs", "System functions"},
     true},
}};

QString text(const char* s) {
    return QString::fromLatin1(s);
}

void addChoices(HierarchySelector& selector, const HierarchyNode& options, const char* key,
                const char* caption, std::span<const KeyCaption> choices) {
    const HierarchyNode heading = selector.AddGroup(text(key), options, text(caption));
    for (const KeyCaption& choice : choices)
        selector.AddOption(text(choice.key), heading, text(choice.caption));
}

} // namespace

const OptionTreeShape& shapeOf(OptionTree tree) {
    return kShapes[static_cast<std::size_t>(tree)];
}

QString ObjectKey(const OptionTreeShape& shape, const TreeObject& object) {
    if (!shape.ownedObjects)
        return QLatin1Char('[') + object.name + QLatin1Char(']');
    return QLatin1Char('[') + object.owner + QStringLiteral("].[") + object.name + QLatin1Char(']');
}

QString ObjectCaption(const OptionTreeShape& shape, const TreeObject& object) {
    if (!shape.ownedObjects)
        return object.name;
    return object.name + QStringLiteral(" (") + object.owner + QLatin1Char(')');
}

void BuildOptionTree(HierarchySelector& selector, OptionTree tree,
                     const std::vector<TreeObject>& objects) {
    const OptionTreeShape& shape = shapeOf(tree);
    selector.Clear();
    const HierarchyNode root =
        selector.AddGroup(QStringLiteral("Root"), {}, QStringLiteral("Include"), 1, true);
    const HierarchyNode options =
        selector.AddGroup(QStringLiteral("Options"), root, QStringLiteral("Options"), 1, true);
    const HierarchyNode group =
        selector.AddCheck(text(shape.optionsGroup.key), options, text(shape.optionsGroup.caption));
    for (const KeyCaption& item : shape.optionItems)
        selector.AddCheck(text(item.key), group, text(item.caption));
    if (shape.columnChoices)
        addChoices(selector, options, "FieldOptions", "Include for columns", kColumnChoices);
    if (shape.indexChoices)
        addChoices(selector, options, "IndexOptions", "Include for indexes", kIndexChoices);
    selector.EndOptions();

    const bool split = shape.userGroup.key[0] != '\0';
    const HierarchyNode all = selector.AddCheck(
        text(shape.objectsGroup.key), root, text(shape.objectsGroup.caption), split ? 2 : 1, true);
    if (split) {
        const HierarchyNode user =
            selector.AddCheck(text(shape.userGroup.key), all, text(shape.userGroup.caption));
        for (const TreeObject& object : objects)
            if (!object.systemObject)
                selector.AddCheck(ObjectKey(shape, object), user, ObjectCaption(shape, object));
        const HierarchyNode system =
            selector.AddCheck(text(shape.systemGroup.key), all, text(shape.systemGroup.caption), 0);
        for (const TreeObject& object : objects)
            if (object.systemObject)
                selector.AddCheck(ObjectKey(shape, object), system, ObjectCaption(shape, object),
                                  0);
        all.SetExpanded(true);
    } else {
        for (const TreeObject& object : objects)
            selector.AddCheck(ObjectKey(shape, object), all, ObjectCaption(shape, object));
    }
    selector.NodeAt(1).EnsureVisible();
}

ObjectName SplitObjectKey(const QString& key, bool owned) {
    if (!owned)
        return {QString(), key.mid(1, key.size() - 2)};
    const qsizetype close = key.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {QString(), key.mid(1)};
    // After the owner's "]" come ".[" and the name, then the final "]".
    return {key.mid(1, close - 1), key.mid(close + 3, key.size() - close - 4)};
}

void TickEverything(HierarchySelector& selector, OptionTree tree) {
    const OptionTreeShape& shape = shapeOf(tree);
    selector.SetTickValue(QLatin1String(shape.optionsGroup.key), 1);
    selector.SetTickValue(QLatin1String(shape.objectsGroup.key), 1);
    if (shape.columnChoices)
        selector.SetTickValue(QStringLiteral("FieldProperties"), 1);
    if (shape.indexChoices)
        selector.SetTickValue(QStringLiteral("IndexProperties"), 1);
}

} // namespace options
