// The wizard's second page: the nine option trees, built from the open database, and their
// ticks remembered between runs.

#include "app/frmOptions.h"

#include "app/mod_Functions.h"
#include "options/HierarchySelector.h"
#include "options/OptionTrees.h"
#include "platform/VbConvert.h"
#include "platform/catalogue/Catalogue.h"

#include <QCheckBox>

namespace {

using options::OptionTree;
using options::TreeObject;

// The objects of a catalogue collection as a tree lists them.
template <class Collection> std::vector<TreeObject> ownedObjects(const Collection& collection) {
    std::vector<TreeObject> objects;
    objects.reserve(static_cast<std::size_t>(collection.count()));
    for (const auto& object : collection)
        objects.push_back({object.name(), object.owner(), object.systemObject()});
    return objects;
}

// Users and roles: listed by name alone.
template <class Collection> std::vector<TreeObject> namedObjects(const Collection& collection) {
    std::vector<TreeObject> objects;
    objects.reserve(static_cast<std::size_t>(collection.count()));
    for (const auto& object : collection)
        objects.push_back({object.name(), QString(), false});
    return objects;
}

// Rules, defaults and datatypes: owned, but not split into user and system objects.
template <class Collection> std::vector<TreeObject> unsplitObjects(const Collection& collection) {
    std::vector<TreeObject> objects;
    objects.reserve(static_cast<std::size_t>(collection.count()));
    for (const auto& object : collection)
        objects.push_back({object.name(), object.owner(), false});
    return objects;
}

// One stored tick: the settings section and key, and the tree node it restores.
struct StoredTick {
    OptionTree tree;
    const char* section;
    const char* key;
    const char* node;
    bool detail; // a column or index choice, read back as a number; else a tick item
    const char* detailDefault;
};

constexpr StoredTick kStoredTicks[] = {
    {OptionTree::Tables, "Options\\Tables", "Properties", "TableProperties", false, nullptr},
    {OptionTree::Tables, "Options\\Tables", "Checks", "TableChecks", false, nullptr},
    {OptionTree::Tables, "Options\\Tables", "Triggers", "TableTriggers", false, nullptr},
    {OptionTree::Tables, "Options\\Tables", "Relationships", "TableRelationships", false, nullptr},
    {OptionTree::Tables, "Options\\Tables", "Permissions", "TablePermissions", false, nullptr},
    {OptionTree::Tables, "Options\\Tables", "Dependancies", "TableDependancies", false, nullptr},
    {OptionTree::Tables, "Options\\Tables\\Fields", "Nothing", "FieldNothing", true, "1"},
    {OptionTree::Tables, "Options\\Tables\\Fields", "Names", "FieldNames", true, "0"},
    {OptionTree::Tables, "Options\\Tables\\Fields", "Properties", "FieldProperties", true, "0"},
    {OptionTree::Tables, "Options\\Tables\\Indexes", "Nothing", "IndexNothing", true, "1"},
    {OptionTree::Tables, "Options\\Tables\\Indexes", "Names", "IndexNames", true, "0"},
    {OptionTree::Tables, "Options\\Tables\\Indexes", "Properties", "IndexProperties", true, "0"},
    {OptionTree::Views, "Options\\Views", "Properties", "ViewProperties", false, nullptr},
    {OptionTree::Views, "Options\\Views", "SQL", "ViewSQL", false, nullptr},
    {OptionTree::Views, "Options\\Views", "Permissions", "ViewPermissions", false, nullptr},
    {OptionTree::Views, "Options\\Views", "Dependancies", "ViewDependancies", false, nullptr},
    {OptionTree::Views, "Options\\Views\\Fields", "Nothing", "FieldNothing", true, "1"},
    {OptionTree::Views, "Options\\Views\\Fields", "Names", "FieldNames", true, "0"},
    {OptionTree::Views, "Options\\Views\\Fields", "Properties", "FieldProperties", true, "0"},
    {OptionTree::StoredProcedures, "Options\\SPs", "Properties", "SPProperties", false, nullptr},
    {OptionTree::StoredProcedures, "Options\\SPs", "SQL", "SPSQL", false, nullptr},
    {OptionTree::StoredProcedures, "Options\\SPs", "Permissions", "SPPermissions", false, nullptr},
    {OptionTree::StoredProcedures, "Options\\SPs", "Dependancies", "SPDependancies", false,
     nullptr},
    {OptionTree::Users, "Options\\Users", "Properties", "UserProperties", false, nullptr},
    {OptionTree::Users, "Options\\Users", "Owned", "UserOwned", false, nullptr},
    {OptionTree::Users, "Options\\Users", "DBPermissions", "UserDBPermissions", false, nullptr},
    {OptionTree::Users, "Options\\Users", "ObjectPermissions", "UserObjectPermissions", false,
     nullptr},
    {OptionTree::Users, "Options\\Users", "Roles", "UserRoleMembership", false, nullptr},
    {OptionTree::Roles, "Options\\Roles", "Properties", "RoleProperties", false, nullptr},
    {OptionTree::Roles, "Options\\Roles", "Members", "RoleRoleMembership", false, nullptr},
    {OptionTree::Roles, "Options\\Roles", "DBPermissions", "RoleDBPermissions", false, nullptr},
    {OptionTree::Roles, "Options\\Roles", "ObjectPermissions", "RoleObjectPermissions", false,
     nullptr},
    {OptionTree::Roles, "Options\\Roles", "FixedPermissions", "RoleFixedPermissions", false,
     nullptr},
    {OptionTree::Rules, "Options\\Rules", "Properties", "RuleProperties", false, nullptr},
    {OptionTree::Rules, "Options\\Rules", "Columns", "RuleColumns", false, nullptr},
    {OptionTree::Rules, "Options\\Rules", "Datatypes", "RuleDatatypes", false, nullptr},
    {OptionTree::Defaults, "Options\\Defaults", "Properties", "DefProperties", false, nullptr},
    {OptionTree::Defaults, "Options\\Defaults", "Columns", "DefColumns", false, nullptr},
    {OptionTree::Defaults, "Options\\Defaults", "Datatypes", "DefDatatypes", false, nullptr},
    {OptionTree::Datatypes, "Options\\Datatypes", "Properties", "UDDTProperties", false, nullptr},
    {OptionTree::Datatypes, "Options\\Datatypes", "Columns", "UDDTColumns", false, nullptr},
    {OptionTree::Functions, "Options\\UDFs", "Properties", "UDFProperties", false, nullptr},
    {OptionTree::Functions, "Options\\UDFs", "SQL", "UDFSQL", false, nullptr},
    {OptionTree::Functions, "Options\\UDFs", "Parameters", "UDFParameters", false, nullptr},
    {OptionTree::Functions, "Options\\UDFs", "Outputs", "UDFOutputs", false, nullptr},
    {OptionTree::Functions, "Options\\UDFs", "Permissions", "UDFPermissions", false, nullptr},
    {OptionTree::Functions, "Options\\UDFs", "Dependancies", "UDFDependancies", false, nullptr},
};

} // namespace

int ReadTickState(const QString& section, const QString& key) {
    const QString stored = ReadSetting(section, key, QStringLiteral("1"));
    if (stored == QLatin1String("1"))
        return 1;
    if (stored == QLatin1String("0"))
        return 0;
    return 2;
}

int ReadDetailChoice(const QString& section, const QString& key, int defaultValue) {
    // A stored choice that is no whole number falls back to its default.
    bool number = false;
    const int value =
        ReadSetting(section, key, QString::number(defaultValue)).trimmed().toInt(&number);
    return number ? value : defaultValue;
}

options::HierarchySelector& frmOptions::selector(OptionTree tree) const {
    return *findChild<options::HierarchySelector*>(QLatin1String(options::shapeOf(tree).selector));
}

void frmOptions::BuildTableTree() {
    options::BuildOptionTree(selector(OptionTree::Tables), OptionTree::Tables,
                             ownedObjects(CurrentDatabase->tables()));
}

void frmOptions::BuildViewTree() {
    options::BuildOptionTree(selector(OptionTree::Views), OptionTree::Views,
                             ownedObjects(CurrentDatabase->views()));
}

void frmOptions::BuildStoredProcedureTree() {
    options::BuildOptionTree(selector(OptionTree::StoredProcedures), OptionTree::StoredProcedures,
                             ownedObjects(CurrentDatabase->storedProcedures()));
}

void frmOptions::BuildUserTree() {
    options::BuildOptionTree(selector(OptionTree::Users), OptionTree::Users,
                             namedObjects(CurrentDatabase->users()));
}

void frmOptions::BuildRoleTree() {
    options::BuildOptionTree(selector(OptionTree::Roles), OptionTree::Roles,
                             namedObjects(CurrentDatabase->roles()));
}

void frmOptions::BuildRuleTree() {
    options::BuildOptionTree(selector(OptionTree::Rules), OptionTree::Rules,
                             unsplitObjects(CurrentDatabase->rules()));
}

void frmOptions::BuildDefaultTree() {
    options::BuildOptionTree(selector(OptionTree::Defaults), OptionTree::Defaults,
                             unsplitObjects(CurrentDatabase->defaults()));
}

void frmOptions::BuildDatatypeTree() {
    options::BuildOptionTree(selector(OptionTree::Datatypes), OptionTree::Datatypes,
                             unsplitObjects(CurrentDatabase->userDefinedDatatypes()));
}

void frmOptions::BuildFunctionTree() {
    options::BuildOptionTree(selector(OptionTree::Functions), OptionTree::Functions,
                             ownedObjects(CurrentDatabase2->functions()));
}

void frmOptions::BuildOptionTrees() {
    BuildTableTree();
    BuildViewTree();
    BuildStoredProcedureTree();
    BuildUserTree();
    BuildRoleTree();
    BuildRuleTree();
    BuildDefaultTree();
    BuildDatatypeTree();
    if (CurrentDatabase2 != nullptr)
        BuildFunctionTree();
}

void frmOptions::LoadOptionTicks() {
    for (const StoredTick& tick : kStoredTicks) {
        const QString section = QLatin1String(tick.section);
        const QString key = QLatin1String(tick.key);
        int value = 0;
        if (tick.detail) {
            value = ReadDetailChoice(section, key, QString::fromLatin1(tick.detailDefault).toInt());
        } else {
            value = ReadTickState(section, key);
        }
        selector(tick.tree).SetTickValue(QLatin1String(tick.node), value);
    }
}

void frmOptions::SaveOptionTicks() {
    SaveDatabaseOptions();
    for (const StoredTick& tick : kStoredTicks) {
        const options::HierarchySelector& tree = selector(tick.tree);
        // A tree that was not built (no functions on older servers) holds none of its keys:
        // its stored ticks stay as they were instead of being overwritten with 0.
        if (tree.Contains(QLatin1String(tick.node)))
            WriteSetting(QLatin1String(tick.section), QLatin1String(tick.key),
                         QString::number(tree.TickValue(QLatin1String(tick.node))));
    }
}
