/*
 * Builds the table of gathering steps that callers run in order, each step holding a status text,
 * a section name, the option tree it reads and a function taking GatherInputs. fromTree adapts a
 * gatherer taking (database, tree, writer) by fetching its tree through in.selector; the database
 * step instead passes the database check boxes.
 */
#include "gather/GatherSteps.h"

#include "gather/GatherFunctions.h"
#include "gather/GatherRoles.h"
#include "gather/GatherRulesDefaults.h"
#include "gather/GatherStoredProcedures.h"
#include "gather/GatherTables.h"
#include "gather/GatherUsers.h"
#include "gather/GatherViews.h"
#include "options/OptionTrees.h"

namespace {

using options::OptionTree;

// The step's gatherer, reading its own option tree.
template <OptionTree tree, auto gatherer> void fromTree(const GatherInputs& in) {
    // The selector is asked once per run of the step, and the reference it returns is passed
    // straight on.
    gatherer(in.database, in.selector(tree), in.out);
}

void database(const GatherInputs& in) {
    GatherDatabase(in.database, in.sections, in.out);
}

} // namespace

// In each entry the tree field and fromTree's argument must name the same tree: the field tells
// the caller which tree the step reads, while the template argument is what the gatherer is
// actually given.
const std::array<GatherStep, 10> kGatherSteps{{
    {"Gathering information....(Database)", "Database", std::nullopt, database},
    {"Gathering information....(Tables)", "Tables", OptionTree::Tables,
     fromTree<OptionTree::Tables, GatherTables>},
    {"Gathering information....(Views)", "Views", OptionTree::Views,
     fromTree<OptionTree::Views, GatherViews>},
    {"Gathering information....(Stored Procedures)", "Stored Procedures",
     OptionTree::StoredProcedures, fromTree<OptionTree::StoredProcedures, GatherStoredProcedures>},
    {"Gathering information....(Users)", "Users", OptionTree::Users,
     fromTree<OptionTree::Users, GatherUsers>},
    {"Gathering information....(Roles)", "Roles", OptionTree::Roles,
     fromTree<OptionTree::Roles, GatherRoles>},
    {"Gathering information....(Rules)", "Rules", OptionTree::Rules,
     fromTree<OptionTree::Rules, GatherRules>},
    {"Gathering information....(Defaults)", "Defaults", OptionTree::Defaults,
     fromTree<OptionTree::Defaults, GatherDefaults>},
    {"Gathering information....(User Defined Datatypes)", "User Defined Datatypes",
     OptionTree::Datatypes, fromTree<OptionTree::Datatypes, GatherUserDefinedDatatypes>},
    {"Gathering information....(User Defined Functions)", "User Defined Functions",
     OptionTree::Functions, fromTree<OptionTree::Functions, GatherUserDefinedFunctions>},
}};
