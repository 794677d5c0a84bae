// The wizard's second page: the nine option trees, built from the open database, and their
// ticks remembered between runs.

#include "app/frmOptions.h"

#include "common/mod_Functions.h"
#include "options/BuildOptionTree.h"
#include "options/HierarchySelector.h"
#include "options/OptionKeys.h"
#include "options/OptionTrees.h"
#include "platform/VbConvert.h"
#include "platform/catalogue/Catalogue.h"

#include <QCheckBox>

namespace {

using options::OptionTree;
using options::TreeObject;

// The objects of a catalogue collection as a tree lists them.
template <class Collection> std::vector<TreeObject> ownedObjects(const Collection& collection) {
    // Builds one TreeObject per element in the collection's iteration order, carrying the
    // element's name, its owner and its own system-object flag, so the tree can tell user objects
    // from system objects.
    std::vector<TreeObject> objects;
    // count() only sizes the reservation; the loop still takes every element the iteration yields,
    // so a different count changes allocation, not the result.
    objects.reserve(static_cast<std::size_t>(collection.count()));
    for (const auto& object : collection)
        objects.push_back({object.name(), object.owner(), object.systemObject()});
    return objects;
}

// Users and roles: listed by name alone.
template <class Collection> std::vector<TreeObject> namedObjects(const Collection& collection) {
    // Only the name comes from the collection: every entry gets an empty owner and a false system
    // flag.
    std::vector<TreeObject> objects;
    objects.reserve(static_cast<std::size_t>(collection.count()));
    for (const auto& object : collection)
        objects.push_back({object.name(), QString(), false});
    return objects;
}

// Rules, defaults and datatypes: owned, but not split into user and system objects.
template <class Collection> std::vector<TreeObject> unsplitObjects(const Collection& collection) {
    // The owner is kept, but the system flag is false for every entry, so none of these objects is
    // marked as a system object.
    std::vector<TreeObject> objects;
    objects.reserve(static_cast<std::size_t>(collection.count()));
    for (const auto& object : collection)
        objects.push_back({object.name(), object.owner(), false});
    return objects;
}

// One stored tick: the settings section and key, and the tree node it restores. The key
// "Dependancies" is the stored spelling and intended.
struct StoredTick {
    // Which of the nine selectors the row belongs to; selector() finds the widget from it.
    OptionTree tree;
    // Detail rows use a subsection (Fields or Indexes), so their keys Nothing, Names and
    // Properties never clash with tick keys of the same name, such as Properties in
    // Options\Tables.
    const char* section;
    const char* key;
    // Node name inside the tree. Tables and Views both use the field option keys, and each row
    // looks its node up only in its own tree's selector.
    const char* node;
    bool detail; // a column or index choice, read back as a number; else a tick item
    // The default in text form, used by detail rows only and parsed with toInt when loading; tick
    // rows leave it null and never read it.
    const char* detailDefault;
};

// One row per stored setting. LoadOptionTicks and SaveOptionTicks both walk the rows in this
// order, so a new persisted node needs only a row here whose node exists in that tree. In each
// detail group the Nothing row defaults to 1 and Names and Properties to 0, so with no stored
// settings fields and indexes start on Nothing.
constexpr StoredTick kStoredTicks[] = {
    {OptionTree::Tables, "Options\\Tables", "Properties", options::option_key::kTableProperties,
     false, nullptr},
    {OptionTree::Tables, "Options\\Tables", "Checks", options::option_key::kTableChecks, false,
     nullptr},
    {OptionTree::Tables, "Options\\Tables", "Triggers", options::option_key::kTableTriggers, false,
     nullptr},
    {OptionTree::Tables, "Options\\Tables", "Relationships",
     options::option_key::kTableRelationships, false, nullptr},
    {OptionTree::Tables, "Options\\Tables", "Permissions", options::option_key::kTablePermissions,
     false, nullptr},
    {OptionTree::Tables, "Options\\Tables", "Dependancies", options::option_key::kTableDependancies,
     false, nullptr},
    {OptionTree::Tables, "Options\\Tables\\Fields", "Nothing", options::option_key::kFieldNothing,
     true, "1"},
    {OptionTree::Tables, "Options\\Tables\\Fields", "Names", options::option_key::kFieldNames, true,
     "0"},
    {OptionTree::Tables, "Options\\Tables\\Fields", "Properties",
     options::option_key::kFieldProperties, true, "0"},
    {OptionTree::Tables, "Options\\Tables\\Indexes", "Nothing", options::option_key::kIndexNothing,
     true, "1"},
    {OptionTree::Tables, "Options\\Tables\\Indexes", "Names", options::option_key::kIndexNames,
     true, "0"},
    {OptionTree::Tables, "Options\\Tables\\Indexes", "Properties",
     options::option_key::kIndexProperties, true, "0"},
    {OptionTree::Views, "Options\\Views", "Properties", options::option_key::kViewProperties, false,
     nullptr},
    {OptionTree::Views, "Options\\Views", "SQL", options::option_key::kViewSQL, false, nullptr},
    {OptionTree::Views, "Options\\Views", "Permissions", options::option_key::kViewPermissions,
     false, nullptr},
    {OptionTree::Views, "Options\\Views", "Dependancies", options::option_key::kViewDependancies,
     false, nullptr},
    {OptionTree::Views, "Options\\Views\\Fields", "Nothing", options::option_key::kFieldNothing,
     true, "1"},
    {OptionTree::Views, "Options\\Views\\Fields", "Names", options::option_key::kFieldNames, true,
     "0"},
    {OptionTree::Views, "Options\\Views\\Fields", "Properties",
     options::option_key::kFieldProperties, true, "0"},
    {OptionTree::StoredProcedures, "Options\\SPs", "Properties", options::option_key::kSPProperties,
     false, nullptr},
    {OptionTree::StoredProcedures, "Options\\SPs", "SQL", options::option_key::kSPSQL, false,
     nullptr},
    {OptionTree::StoredProcedures, "Options\\SPs", "Permissions",
     options::option_key::kSPPermissions, false, nullptr},
    {OptionTree::StoredProcedures, "Options\\SPs", "Dependancies",
     options::option_key::kSPDependancies, false, nullptr},
    {OptionTree::Users, "Options\\Users", "Properties", options::option_key::kUserProperties, false,
     nullptr},
    {OptionTree::Users, "Options\\Users", "Owned", options::option_key::kUserOwned, false, nullptr},
    {OptionTree::Users, "Options\\Users", "DBPermissions", options::option_key::kUserDBPermissions,
     false, nullptr},
    {OptionTree::Users, "Options\\Users", "ObjectPermissions",
     options::option_key::kUserObjectPermissions, false, nullptr},
    {OptionTree::Users, "Options\\Users", "Roles", options::option_key::kUserRoleMembership, false,
     nullptr},
    {OptionTree::Roles, "Options\\Roles", "Properties", options::option_key::kRoleProperties, false,
     nullptr},
    {OptionTree::Roles, "Options\\Roles", "Members", options::option_key::kRoleRoleMembership,
     false, nullptr},
    {OptionTree::Roles, "Options\\Roles", "DBPermissions", options::option_key::kRoleDBPermissions,
     false, nullptr},
    {OptionTree::Roles, "Options\\Roles", "ObjectPermissions",
     options::option_key::kRoleObjectPermissions, false, nullptr},
    {OptionTree::Roles, "Options\\Roles", "FixedPermissions",
     options::option_key::kRoleFixedPermissions, false, nullptr},
    {OptionTree::Rules, "Options\\Rules", "Properties", options::option_key::kRuleProperties, false,
     nullptr},
    {OptionTree::Rules, "Options\\Rules", "Columns", options::option_key::kRuleColumns, false,
     nullptr},
    {OptionTree::Rules, "Options\\Rules", "Datatypes", options::option_key::kRuleDatatypes, false,
     nullptr},
    {OptionTree::Defaults, "Options\\Defaults", "Properties", options::option_key::kDefProperties,
     false, nullptr},
    {OptionTree::Defaults, "Options\\Defaults", "Columns", options::option_key::kDefColumns, false,
     nullptr},
    {OptionTree::Defaults, "Options\\Defaults", "Datatypes", options::option_key::kDefDatatypes,
     false, nullptr},
    {OptionTree::Datatypes, "Options\\Datatypes", "Properties",
     options::option_key::kUDDTProperties, false, nullptr},
    {OptionTree::Datatypes, "Options\\Datatypes", "Columns", options::option_key::kUDDTColumns,
     false, nullptr},
    {OptionTree::Functions, "Options\\UDFs", "Properties", options::option_key::kUDFProperties,
     false, nullptr},
    {OptionTree::Functions, "Options\\UDFs", "SQL", options::option_key::kUDFSQL, false, nullptr},
    {OptionTree::Functions, "Options\\UDFs", "Parameters", options::option_key::kUDFParameters,
     false, nullptr},
    {OptionTree::Functions, "Options\\UDFs", "Outputs", options::option_key::kUDFOutputs, false,
     nullptr},
    {OptionTree::Functions, "Options\\UDFs", "Permissions", options::option_key::kUDFPermissions,
     false, nullptr},
    {OptionTree::Functions, "Options\\UDFs", "Dependancies", options::option_key::kUDFDependancies,
     false, nullptr},
};

} // namespace

// Maps stored text to three states. A missing key reads as the default "1" and so gives 1. Exactly
// "1" or "0" give 1 or 0. Any other text, such as "2" or " 1" with a blank, gives 2.
int ReadTickState(const QString& section, const QString& key) {
    const QString stored = ReadSetting(section, key, QStringLiteral("1"));
    if (stored == QLatin1String("1"))
        return 1;
    if (stored == QLatin1String("0"))
        return 0;
    return 2;
}

// Surrounding blanks are trimmed first: a stored " 2 " reads as 2 and "x" as the default. A
// missing key yields the default through its own text form.
int ReadDetailChoice(const QString& section, const QString& key, int defaultValue) {
    // A stored choice that is no whole number falls back to its default.
    bool number = false;
    const int value =
        ReadSetting(section, key, QString::number(defaultValue)).trimmed().toInt(&number);
    return number ? value : defaultValue;
}

// Searches the page's children for the object name that the tree's shape gives, on every call. The
// page must hold a selector of that name and type, because the result is dereferenced directly.
options::HierarchySelector& frmOptions::selector(OptionTree tree) const {
    return *findChild<options::HierarchySelector*>(QLatin1String(options::shapeOf(tree).selector));
}

// Each Build method converts its collection of the open database with one of the helpers above and
// passes it to BuildOptionTree for its own selector. CurrentDatabase must be set before any of
// them runs.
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

// Functions come from CurrentDatabase2, not CurrentDatabase, so this must only run when
// CurrentDatabase2 is set, as BuildOptionTrees checks.
void frmOptions::BuildFunctionTree() {
    options::BuildOptionTree(selector(OptionTree::Functions), OptionTree::Functions,
                             ownedObjects(CurrentDatabase2->functions()));
}

// Fills the trees from the current database in a fixed order. Without CurrentDatabase2 the
// Functions tree is not built, and SaveOptionTicks detects this through Contains.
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

// Restores every row of kStoredTicks into its tree. Detail rows become a whole-number choice with
// the row's default; tick rows become the 0/1/2 state. Rows of the Functions tree are passed on
// even when that tree was not built.
void frmOptions::LoadOptionTicks() {
    for (const StoredTick& tick : kStoredTicks) {
        const QString section = QLatin1String(tick.section);
        const QString key = QLatin1String(tick.key);
        int value = 0;
        if (tick.detail) {
            // Every detail row's default is "1" or "0", so the parsed default is 1 or 0.
            value = ReadDetailChoice(section, key, QString::fromLatin1(tick.detailDefault).toInt());
        } else {
            value = ReadTickState(section, key);
        }
        // Both kinds end in SetTickValue; the selector decides what the number means for the node.
        selector(tick.tree).SetTickValue(QLatin1String(tick.node), value);
    }
}

// SaveDatabaseOptions runs first. Then each row whose node exists in its tree is written as the
// node's current TickValue in decimal text, the form ReadTickState and ReadDetailChoice read back.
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
