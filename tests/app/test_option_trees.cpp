/*
 * Checks the option trees that BuildOptionTree puts into a HierarchySelector for each kind of
 * database object, reading them back through `listing()` as "key|caption|state" lines. A
 * parameterised suite builds each OptionTree from a fixed object list and compares every node's
 * key, caption, starting tick state and order, then builds again into the same selector to show a
 * rebuild gives the same tree. Tables, views, procedures and functions split their objects into
 * user and system groups; rules, defaults and datatypes put all their objects in one group; users
 * and roles key objects by name alone. Two more tests cover empty object lists and SplitObjectKey
 * turning a key back into owner and name.
 */
#include "options/BuildOptionTree.h"
#include "options/HierarchySelector.h"
#include "options/OptionTrees.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using options::OptionTree;
using options::TreeObject;

// The tree as a user sees it: one line per node, indented by depth, "key|caption|state".
QStringList listing(const options::HierarchySelector& selector) {
    // Walks the selector's nodes in order and gives one line per node.
    QStringList lines;
    const options::HierarchyNodes nodes = selector.Nodes();
    // The node collection counts from 1 to Count().
    for (int i = 1; i <= nodes.Count(); ++i) {
        const options::HierarchyNode node = nodes.Item(i);
        // In the expected lists, 1 is ticked, 0 clear, and 2 marks an All node whose user group is
        // ticked while its system group is clear.
        lines << node.Key() + u'|' + node.Text() + u'|' + QString::number(node.State());
    }
    return lines;
}

// The third field marks a system object: "sysobjects" lands in the system group. "a.b" and "x]y"
// show that "." and "]" go into keys as they are, e.g. "[sales].[x]y]".
const std::vector<TreeObject> kSplitObjects = {
    {QStringLiteral("Orders"), QStringLiteral("dbo"), false},
    {QStringLiteral("sysobjects"), QStringLiteral("dbo"), true},
    {QStringLiteral("a.b"), QStringLiteral("dbo"), false},
    {QStringLiteral("x]y"), QStringLiteral("sales"), false},
};
// For the trees that list every object in one group, without a user/system split.
const std::vector<TreeObject> kUnsplitObjects = {
    {QStringLiteral("zip_rule"), QStringLiteral("dbo"), false},
    {QStringLiteral("qty"), QStringLiteral("sales"), false},
};
// Objects with no owner: their keys are "[dbo]" and "[guest]", with no owner part.
const std::vector<TreeObject> kNamedObjects = {
    {QStringLiteral("dbo"), QString(), false},
    {QStringLiteral("guest"), QString(), false},
};

// Builds the tail every split tree ends with: the All group (2), the user group (1) with the user
// objects in input order, then the system group (0) with the system objects, also 0.
QStringList splitObjects(const char* all, const char* allCaption, const char* user,
                         const char* userCaption, const char* system, const char* systemCaption) {
    return {QStringLiteral("%1|%2|2").arg(QLatin1String(all), QLatin1String(allCaption)),
            QStringLiteral("%1|%2|1").arg(QLatin1String(user), QLatin1String(userCaption)),
            QStringLiteral("[dbo].[Orders]|Orders (dbo)|1"),
            QStringLiteral("[dbo].[a.b]|a.b (dbo)|1"),
            QStringLiteral("[sales].[x]y]|x]y (sales)|1"),
            QStringLiteral("%1|%2|0").arg(QLatin1String(system), QLatin1String(systemCaption)),
            QStringLiteral("[dbo].[sysobjects]|sysobjects (dbo)|0")};
}

// The first two nodes of every tree.
const QStringList kHead{QStringLiteral("Root|Include|1"), QStringLiteral("Options|Options|1")};
// Shared by tables and views: "Nothing" starts ticked and the two detail choices clear.
const QStringList kColumnChoices{
    QStringLiteral("FieldOptions|Include for columns|1"), QStringLiteral("FieldNothing|Nothing|1"),
    QStringLiteral("FieldNames|Names, datatypes and sizes|0"),
    QStringLiteral("FieldProperties|Names, datatypes, sizes and properties|0")};

// `name` becomes the test's suffix; `objects` points at one of the lists above.
struct TreeCase {
    const char* name;
    OptionTree tree;
    const std::vector<TreeObject>* objects;
    QStringList expected;
};

class OptionTreeListing : public ::testing::TestWithParam<TreeCase> {};

// Every key, caption, initial state and the order of the nodes: the settings store and the
// gatherers find the user's choices by these keys alone.
TEST_P(OptionTreeListing, HasEveryNodeInOrder) {
    // A fresh selector for each case.
    options::HierarchySelector selector;
    options::BuildOptionTree(selector, GetParam().tree, *GetParam().objects);
    EXPECT_EQ(listing(selector), GetParam().expected);
    // A second build gives the same tree.
    options::BuildOptionTree(selector, GetParam().tree, *GetParam().objects);
    EXPECT_EQ(listing(selector), GetParam().expected);
}

// The lambda names each instance by its case, e.g.
// "Trees/OptionTreeListing.HasEveryNodeInOrder/tables".
INSTANTIATE_TEST_SUITE_P(
    Trees, OptionTreeListing,
    ::testing::Values(
        TreeCase{"tables", OptionTree::Tables, &kSplitObjects,
                 kHead +
                     QStringList{QStringLiteral("TableOptions|Include for tables|1"),
                                 QStringLiteral("TableProperties|Properties|1"),
                                 QStringLiteral("TableChecks|Check Constraints|1"),
                                 QStringLiteral("TableTriggers|Triggers|1"),
                                 QStringLiteral("TableRelationships|Relationships|1"),
                                 QStringLiteral("TablePermissions|Permissions|1"),
                                 QStringLiteral("TableDependancies|Dependancies|1")} +
                     kColumnChoices +
                     QStringList{QStringLiteral("IndexOptions|Include for indexes|1"),
                                 QStringLiteral("IndexNothing|Nothing|1"),
                                 QStringLiteral("IndexNames|Names and fields|0"),
                                 QStringLiteral("IndexProperties|Names, fields and properties|0")} +
                     splitObjects("AllTables", "All tables", "UserTables", "User tables",
                                  "SystemTables", "System tables")},
        TreeCase{"views", OptionTree::Views, &kSplitObjects,
                 kHead +
                     QStringList{QStringLiteral("ViewOptions|Include for views|1"),
                                 QStringLiteral("ViewProperties|Properties|1"),
                                 QStringLiteral("ViewSQL|SQL|1"),
                                 QStringLiteral("ViewPermissions|Permissions|1"),
                                 QStringLiteral("ViewDependancies|Dependancies|1")} +
                     kColumnChoices +
                     splitObjects("AllViews", "All views", "UserViews", "User views", "SystemViews",
                                  "System views")},
        TreeCase{"procedures", OptionTree::StoredProcedures, &kSplitObjects,
                 kHead +
                     QStringList{QStringLiteral("SPOptions|Include for stored procedures|1"),
                                 QStringLiteral("SPProperties|Properties|1"),
                                 QStringLiteral("SPSQL|SQL|1"),
                                 QStringLiteral("SPPermissions|Permissions|1"),
                                 QStringLiteral("SPDependancies|Dependancies|1")} +
                     splitObjects("AllSPs", "All Stored Procedures", "UserSPs",
                                  "User Stored Procedures", "SystemSPs",
                                  "System Stored Procedures")},
        TreeCase{"functions", OptionTree::Functions, &kSplitObjects,
                 kHead +
                     QStringList{QStringLiteral("UDFOptions|Include for user defined functions|1"),
                                 QStringLiteral("UDFProperties|Properties|1"),
                                 QStringLiteral("UDFSQL|Text|1"),
                                 QStringLiteral("UDFParameters|Parameters|1"),
                                 QStringLiteral("UDFOutputs|Outputs|1"),
                                 QStringLiteral("UDFPermissions|Permissions|1"),
                                 QStringLiteral("UDFDependancies|Dependancies|1")} +
                     splitObjects("AllUDFs", "All user defined functions", "UserUDFs",
                                  "User functions", "SystemUDFs", "System functions")},
        TreeCase{"users", OptionTree::Users, &kNamedObjects,
                 kHead + QStringList{QStringLiteral("UserOptions|Include for users|1"),
                                     QStringLiteral("UserProperties|Properties|1"),
                                     QStringLiteral("UserOwned|Owned Objects|1"),
                                     QStringLiteral("UserDBPermissions|Database Permissions|1"),
                                     QStringLiteral("UserObjectPermissions|Object Permissions|1"),
                                     QStringLiteral("UserRoleMembership|Role Membership|1"),
                                     QStringLiteral("Users|All Users|1"),
                                     QStringLiteral("[dbo]|dbo|1"),
                                     QStringLiteral("[guest]|guest|1")}},
        TreeCase{"roles", OptionTree::Roles, &kNamedObjects,
                 kHead +
                     QStringList{QStringLiteral("RoleOptions|Include for roles|1"),
                                 QStringLiteral("RoleProperties|Properties|1"),
                                 QStringLiteral("RoleRoleMembership|Members|1"),
                                 QStringLiteral("RoleDBPermissions|Database Permissions|1"),
                                 QStringLiteral("RoleFixedPermissions|Fixed Role Permissions|1"),
                                 QStringLiteral("RoleObjectPermissions|Object Permissions|1"),
                                 QStringLiteral("Roles|All Roles|1"), QStringLiteral("[dbo]|dbo|1"),
                                 QStringLiteral("[guest]|guest|1")}},
        TreeCase{"rules", OptionTree::Rules, &kUnsplitObjects,
                 kHead + QStringList{QStringLiteral("RuleOptions|Include for rules|1"),
                                     QStringLiteral("RuleProperties|Properties|1"),
                                     QStringLiteral("RuleColumns|Bound Columns|1"),
                                     QStringLiteral("RuleDatatypes|Bound Datatypes|1"),
                                     QStringLiteral("AllRules|All Rules|1"),
                                     QStringLiteral("[dbo].[zip_rule]|zip_rule (dbo)|1"),
                                     QStringLiteral("[sales].[qty]|qty (sales)|1")}},
        TreeCase{"defaults", OptionTree::Defaults, &kUnsplitObjects,
                 kHead + QStringList{QStringLiteral("DefOptions|Include for defaults|1"),
                                     QStringLiteral("DefProperties|Properties|1"),
                                     QStringLiteral("DefColumns|Bound Columns|1"),
                                     QStringLiteral("DefDatatypes|Bound Datatypes|1"),
                                     QStringLiteral("AllDefs|All Defaults|1"),
                                     QStringLiteral("[dbo].[zip_rule]|zip_rule (dbo)|1"),
                                     QStringLiteral("[sales].[qty]|qty (sales)|1")}},
        TreeCase{"datatypes", OptionTree::Datatypes, &kUnsplitObjects,
                 kHead +
                     QStringList{QStringLiteral("UDDTOptions|Include for user defined datatypes|1"),
                                 QStringLiteral("UDDTProperties|Properties|1"),
                                 QStringLiteral("UDDTColumns|Bound Columns|1"),
                                 QStringLiteral("AllUDDTs|All user defined datatypes|1"),
                                 QStringLiteral("[dbo].[zip_rule]|zip_rule (dbo)|1"),
                                 QStringLiteral("[sales].[qty]|qty (sales)|1")}}),
    [](const auto& row) { return std::string(row.param.name); });

// A tree without system objects still has its system group, empty and clear.
TEST(OptionTrees, EmptyGroupsAreStillAdded) {
    // An empty list still adds the groups and their states: AllViews reads 2, SystemViews 0.
    options::HierarchySelector selector;
    options::BuildOptionTree(selector, OptionTree::Views, {});
    EXPECT_EQ(selector.TickState(QStringLiteral("AllViews")), 2);
    EXPECT_EQ(selector.TickState(QStringLiteral("SystemViews")), 0);
    // The same selector is reused for a different tree; AllRules reads 1 with nothing under it.
    options::BuildOptionTree(selector, OptionTree::Rules, {});
    EXPECT_EQ(selector.TickState(QStringLiteral("AllRules")), 1);
}

// Object keys read back into owner and name, whatever the name holds.
TEST(OptionTrees, ObjectKeysSplitBackIntoOwnerAndName) {
    // `owned` says whether the key has an owner part.
    const struct {
        const char* key;
        bool owned;
        const char* owner;
        const char* name;
    } cases[] = {
        {"[dbo].[a.b]", true, "dbo", "a.b"},
        {"[sales].[x]y]", true, "sales", "x]y"},
        {"[dbo].[Order (old)]", true, "dbo", "Order (old)"},
        {"[guest]", false, "", "guest"},
        {"[a]b]", false, "", "a]b"},
    };
    for (const auto& c : cases) {
        const options::ObjectName split = options::SplitObjectKey(QLatin1String(c.key), c.owned);
        EXPECT_EQ(split.owner, QLatin1String(c.owner)) << c.key;
        EXPECT_EQ(split.name, QLatin1String(c.name)) << c.key;
    }
}

} // namespace
