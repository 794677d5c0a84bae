/*
 * Runs each of seven gatherers twice against its own snapshot, once with every option item cleared
 * and once with the objects group cleared, and expects every report file of its section to hold
 * only its header line and CR LF. A table ties each gatherer to its fixture, option tree kind,
 * report section and a function listing the objects the tree is built from.
 */
#include "ObjectsFixture.h"

#include "gather/GatherFunctions.h"
#include "gather/GatherRoles.h"
#include "gather/GatherRulesDefaults.h"
#include "gather/GatherStoredProcedures.h"
#include "gather/GatherUsers.h"
#include "gather/ReportFiles.h"

namespace {

using Gatherer = void (*)(const catalogue::Database*, const options::TickTree&,
                          const ReportDataWriter&);

class SectionSwitches : public ObjectsFixture {};

// Each gatherer writes nothing beyond its header lines when its options group is cleared
// (every option item cleared, so the group's state is 0) although its objects are ticked, or
// when its objects group is cleared although its options are ticked.
TEST_F(SectionSwitches, ClearedOptionsOrObjectsGroupLeavesHeaderLinesOnly) {
    using Objects = std::vector<options::TreeObject> (*)(const catalogue::Database&);
    // Each lambda below captures nothing, so it converts to the Objects function pointer this
    // field holds.
    const struct {
        const char* name;
        const char* fixture;
        options::OptionTree tree;
        ReportSection section;
        Gatherer gather;
        Objects objects;
    } gatherers[] = {
        {"procedures", "procedures.json", options::OptionTree::StoredProcedures,
         ReportSection::StoredProcedures, &GatherStoredProcedures,
         [](const catalogue::Database& d) { return ownedObjects(d.storedProcedures()); }},
        {"functions", "functions.json", options::OptionTree::Functions,
         ReportSection::UserDefinedFunctions, &GatherUserDefinedFunctions,
         [](const catalogue::Database& d) { return ownedObjects(d.database2()->functions()); }},
        {"users", "principals.json", options::OptionTree::Users, ReportSection::Users, &GatherUsers,
         [](const catalogue::Database& d) { return namedObjects(d.users()); }},
        {"roles", "principals.json", options::OptionTree::Roles, ReportSection::Roles, &GatherRoles,
         [](const catalogue::Database& d) { return namedObjects(d.roles()); }},
        {"rules", "bindings.json", options::OptionTree::Rules, ReportSection::Rules, &GatherRules,
         [](const catalogue::Database& d) { return ownedObjects(d.rules()); }},
        {"defaults", "bindings.json", options::OptionTree::Defaults, ReportSection::Defaults,
         &GatherDefaults, [](const catalogue::Database& d) { return ownedObjects(d.defaults()); }},
        {"datatypes", "bindings.json", options::OptionTree::Datatypes,
         ReportSection::UserDefinedDatatypes, &GatherUserDefinedDatatypes,
         [](const catalogue::Database& d) { return ownedObjects(d.userDefinedDatatypes()); }},
    };
    for (const auto& g : gatherers) {
        // Loading inside the loop replaces the application and server, so each row reads its own
        // snapshot even when two rows name the same one.
        load(g.fixture);
        const options::OptionTreeShape& shape = options::shapeOf(g.tree);
        for (const bool clearOptions : {true, false}) {
            // Each pass builds the tree anew before clearing one group.
            build(g.tree, g.objects(database()));
            if (clearOptions) {
                for (const options::KeyCaption& item : shape.optionItems)
                    selector.SetTickValue(QLatin1String(item.key), 0);
                // Clearing the items one by one must leave the group's state at 0; a partly ticked
                // group keeps options on, so the assert stops this row's check from running on the
                // wrong tree.
                ASSERT_EQ(selector.TickState(QLatin1String(shape.optionsGroup.key)), 0) << g.name;
            } else {
                // Only the objects group key is cleared here, so every option stays ticked.
                selector.SetTickValue(QLatin1String(shape.objectsGroup.key), 0);
            }
            g.gather(&database(), selector.tickTree(), writer);
            // reportFiles gives each file's name and header; a file with any record beyond the
            // header fails this comparison.
            for (const ReportFile& f : reportFiles(g.section))
                EXPECT_EQ(file(f.name), std::string(f.header) + "\r\n")
                    << g.name << (clearOptions ? ", options cleared: " : ", objects cleared: ")
                    << f.name;
        }
    }
}

} // namespace
