#include "options/TickTree.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

using options::NodeKind;
using options::TickTree;
using Write = std::pair<const char*, int>;

// A tables tree in small, shaped as the option trees are built:
//   Root, Options | TableOptions, Properties, Checks | FieldOptions, Nothing, Names, Properties |
//   AllTables | UserTables, [dbo].[a], [dbo].[b] | SystemTables, [sys].[c]
TickTree tablesTree() {
    TickTree tree;
    const auto root = tree.addHeading(QStringLiteral("Root"), TickTree::kNone);
    const auto opts = tree.addHeading(QStringLiteral("Options"), root);
    const auto group = tree.addTick(QStringLiteral("TableOptions"), opts);
    tree.addTick(QStringLiteral("TableProperties"), group);
    tree.addTick(QStringLiteral("TableChecks"), group);
    const auto fields = tree.addHeading(QStringLiteral("FieldOptions"), opts);
    tree.addChoice(QStringLiteral("FieldNothing"), fields);
    tree.addChoice(QStringLiteral("FieldNames"), fields);
    tree.addChoice(QStringLiteral("FieldProperties"), fields);
    const auto all = tree.addTick(QStringLiteral("AllTables"), root, options::kPartlyTicked);
    const auto user = tree.addTick(QStringLiteral("UserTables"), all);
    tree.addTick(QStringLiteral("[dbo].[a]"), user);
    tree.addTick(QStringLiteral("[dbo].[b]"), user);
    const auto system = tree.addTick(QStringLiteral("SystemTables"), all, options::kNotTicked);
    tree.addTick(QStringLiteral("[sys].[c]"), system, options::kNotTicked);
    return tree;
}

// Every node's state in the order of adding, as digits.
std::string states(const TickTree& tree) {
    std::string digits;
    for (TickTree::NodeId id = 0; id < tree.count(); ++id)
        digits += static_cast<char>('0' + tree.state(id));
    return digits;
}

std::string withoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

struct TickCase {
    const char* name;
    std::vector<Write> writes;
    // States in the order of the tables tree, grouped as in its comment.
    const char* expected;
};

// Test names carry the row's name; its contents are shown by the failing expectations.
void PrintTo(const TickCase& row, std::ostream* out) {
    *out << row.name;
}

class TickActions : public ::testing::TestWithParam<TickCase> {};

// Each row is a sequence of clicks or settings writes and the states every node must show
// afterwards. Besides the end states, every write must report exactly the nodes whose state
// it changed (each once): the selector repaints only those, so a missed one would leave the
// screen disagreeing with what the gatherers read.
TEST_P(TickActions, GiveTheStatesAUserSees) {
    TickTree tree = tablesTree();
    for (const auto& [key, value] : GetParam().writes) {
        const std::string before = states(tree);
        const std::vector<TickTree::NodeId> changed =
            tree.setValue(tree.find(QString::fromLatin1(key)), value);
        const std::string after = states(tree);
        std::set<TickTree::NodeId> expectedChanged;
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (before[i] != after[i])
                expectedChanged.insert(static_cast<TickTree::NodeId>(i));
        }
        EXPECT_EQ(std::set<TickTree::NodeId>(changed.begin(), changed.end()), expectedChanged)
            << "after writing " << value << " to " << key;
        EXPECT_EQ(changed.size(), expectedChanged.size()) << "a node reported twice";
    }
    EXPECT_EQ(states(tree), withoutSpaces(GetParam().expected));
}

const TickCase kTickCases[] = {
    {"AsBuilt", {}, "11 111 1100 2 111 00"},
    // Object ticks and their groups.
    {"ClearingOneObjectMakesItsGroupsPartly", {{"[dbo].[a]", 0}}, "11 111 1100 2 201 00"},
    {"ClearingEveryTickedObjectClearsTheObjectsGroup",
     {{"[dbo].[a]", 0}, {"[dbo].[b]", 0}},
     "11 111 1100 0 000 00"},
    {"TickingTheLastSystemObjectTicksEveryGroup", {{"[sys].[c]", 1}}, "11 111 1100 1 111 11"},
    {"TickingTheObjectsGroupTicksEverythingBelow", {{"AllTables", 1}}, "11 111 1100 1 111 11"},
    {"ClearingTheObjectsGroupClearsEverythingBelow", {{"AllTables", 0}}, "11 111 1100 0 000 00"},
    {"TickingAPartlyTickedGroupTicksAllItsItems",
     {{"[dbo].[a]", 0}, {"UserTables", 1}},
     "11 111 1100 2 111 00"},
    {"ClearingAGroupThenTickingOneItem",
     {{"AllTables", 0}, {"[sys].[c]", 1}},
     "11 111 1100 2 000 11"},
    {"WritingTheSameValueAgainChangesNothing",
     {{"AllTables", 1}, {"AllTables", 1}},
     "11 111 1100 1 111 11"},
    // Option ticks as the settings restore writes them.
    {"OptionsGroupWithEveryItemClearedIsCleared",
     {{"TableProperties", 0}, {"TableChecks", 0}},
     "11 000 1100 2 111 00"},
    {"OptionsGroupWithOneItemClearedIsPartly", {{"TableChecks", 0}}, "11 210 1100 2 111 00"},
    {"ClearedOptionsGroupFollowsOneItemTickedAgain",
     {{"TableProperties", 0}, {"TableChecks", 0}, {"TableProperties", 1}},
     "11 210 1100 2 111 00"},
    {"TwoCountsAsTicked", {{"TableChecks", 0}, {"TableChecks", 2}}, "11 111 1100 2 111 00"},
    {"TwoOnAPartlyGroupTicksIt", {{"[dbo].[a]", 0}, {"AllTables", 2}}, "11 111 1100 1 111 11"},
    {"MinusOneCountsAsTicked", {{"[sys].[c]", -1}}, "11 111 1100 1 111 11"},
    // Choice items.
    {"ChoosingAnItemClearsItsSiblings", {{"FieldNames", 1}}, "11 111 1010 2 111 00"},
    {"TheLastChosenWins", {{"FieldNames", 1}, {"FieldProperties", 1}}, "11 111 1001 2 111 00"},
    {"TwoChoosesAChoiceItem", {{"FieldProperties", 2}}, "11 111 1001 2 111 00"},
    {"ClearingTheChosenItemLeavesNoneChosen", {{"FieldNothing", 0}}, "11 111 1000 2 111 00"},
    {"ClearingAnotherItemKeepsTheChosenOne", {{"FieldNames", 0}}, "11 111 1100 2 111 00"},
    // Headings keep what they are given and pass nothing on.
    {"HeadingChangesAlone", {{"Root", 0}, {"Options", 0}}, "00 111 1100 2 111 00"},
};

INSTANTIATE_TEST_SUITE_P(OptionTree, TickActions, ::testing::ValuesIn(kTickCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A group's state comes from its items as soon as it has any, whatever state it was added
// with; a node without items keeps its own, where "partly" means ticked.
TEST(TickTreeBuilding, GroupStatesFollowTheirItemsFromTheFirstOne) {
    TickTree tree;
    const auto cleared = tree.addTick(QStringLiteral("AddedCleared"), TickTree::kNone, 0);
    const auto partly = tree.addTick(QStringLiteral("AddedPartly"), TickTree::kNone, 2);
    const auto empty = tree.addTick(QStringLiteral("AllRules"), TickTree::kNone, 1);
    EXPECT_EQ(tree.state(partly), options::kTicked);
    EXPECT_EQ(tree.state(empty), options::kTicked);

    tree.addTick(QStringLiteral("a"), cleared, 1);
    EXPECT_EQ(tree.state(cleared), options::kTicked);
    tree.addTick(QStringLiteral("b"), cleared, 0);
    EXPECT_EQ(tree.state(cleared), options::kPartlyTicked);
    tree.addTick(QStringLiteral("c"), partly, 0);
    EXPECT_EQ(tree.state(partly), options::kNotTicked);
    // A partly ticked group counts as partly in the group above it.
    const auto top = tree.addTick(QStringLiteral("Top"), TickTree::kNone, 0);
    const auto middle = tree.addTick(QStringLiteral("Middle"), top, 1);
    tree.addTick(QStringLiteral("x"), middle, 0);
    EXPECT_EQ(tree.state(middle), options::kNotTicked);
    EXPECT_EQ(tree.state(top), options::kNotTicked);
    tree.addTick(QStringLiteral("y"), middle, 1);
    EXPECT_EQ(tree.state(middle), options::kPartlyTicked);
    EXPECT_EQ(tree.state(top), options::kPartlyTicked);
}

// Choice items exclude each other only under one parent: the column and the index details of
// the tables tree are separate sets, and each starts with its first item chosen.
TEST(TickTreeBuilding, ChoiceSetsAreSeparatePerParent) {
    TickTree tree;
    const auto fields = tree.addHeading(QStringLiteral("FieldOptions"), TickTree::kNone);
    const auto fieldNothing = tree.addChoice(QStringLiteral("FieldNothing"), fields);
    const auto fieldNames = tree.addChoice(QStringLiteral("FieldNames"), fields);
    const auto indexes = tree.addHeading(QStringLiteral("IndexOptions"), TickTree::kNone);
    // A tick item among the choices is no choice: it starts as given and is not cleared.
    const auto tick = tree.addTick(QStringLiteral("Unrelated"), indexes);
    const auto indexNothing = tree.addChoice(QStringLiteral("IndexNothing"), indexes);
    const auto indexNames = tree.addChoice(QStringLiteral("IndexNames"), indexes);
    EXPECT_EQ(tree.state(fieldNothing), 1);
    EXPECT_EQ(tree.state(fieldNames), 0);
    EXPECT_EQ(tree.state(indexNothing), 1);
    EXPECT_EQ(tree.state(indexNames), 0);

    tree.setValue(indexNames, 1);
    EXPECT_EQ(tree.state(indexNothing), 0);
    EXPECT_EQ(tree.state(indexNames), 1);
    EXPECT_EQ(tree.state(tick), 1);
    EXPECT_EQ(tree.state(fieldNothing), 1) << "a choice under another parent was cleared";
}

// Keys are unique per tree and found again after the tree was cleared; a bad parent or a
// repeated key is refused without leaving half a node behind.
TEST(TickTreeBuilding, KeysAndParentsAreChecked) {
    TickTree tree = tablesTree();
    const int count = tree.count();
    try {
        tree.addTick(QStringLiteral("[dbo].[a]"), tree.find(QStringLiteral("SystemTables")));
        ADD_FAILURE() << "a repeated key was accepted";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), options::kKeyNotUnique);
    }
    try {
        tree.addTick(QStringLiteral("Orphan"), count + 5);
        ADD_FAILURE() << "a parent outside the tree was accepted";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), platform::err::kInvalidProcedureCall);
    }
    EXPECT_EQ(tree.count(), count);
    EXPECT_EQ(tree.find(QStringLiteral("Orphan")), TickTree::kNone);
    EXPECT_EQ(tree.state(tree.find(QStringLiteral("SystemTables"))), 0);

    // Nodes without a key may repeat; they are never found.
    tree.addTick(QString(), TickTree::kNone);
    tree.addTick(QString(), TickTree::kNone);
    EXPECT_EQ(tree.find(QString()), TickTree::kNone);

    // Nothing happens for a node the tree does not hold.
    EXPECT_TRUE(tree.setValue(TickTree::kNone, 1).empty());
    EXPECT_TRUE(tree.setValue(tree.count(), 0).empty());

    tree.clear();
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(tree.find(QStringLiteral("Root")), TickTree::kNone);
    tree = tablesTree();
    EXPECT_EQ(tree.find(QStringLiteral("[sys].[c]")), 14);
}

// A database with many objects: ticking and clearing the whole group reaches every object,
// and the group state follows a single object changed among thousands.
TEST(TickTreeBuilding, LargeObjectGroup) {
    constexpr int kObjects = 10000;
    TickTree tree;
    const auto all = tree.addTick(QStringLiteral("AllTables"), TickTree::kNone, 2);
    const auto user = tree.addTick(QStringLiteral("UserTables"), all);
    for (int i = 0; i < kObjects; ++i)
        tree.addTick(QStringLiteral("[dbo].[t%1]").arg(i), user);
    tree.addTick(QStringLiteral("SystemTables"), all, 0);
    EXPECT_EQ(tree.state(all), options::kPartlyTicked);

    EXPECT_EQ(tree.setValue(all, 0).size(), static_cast<std::size_t>(kObjects + 2));
    const auto last = tree.find(QStringLiteral("[dbo].[t9999]"));
    EXPECT_EQ(tree.state(last), 0);
    EXPECT_EQ(tree.setValue(last, 1).size(), 3u);
    EXPECT_EQ(tree.state(user), options::kPartlyTicked);
    EXPECT_EQ(tree.state(all), options::kPartlyTicked);

    tree.setValue(all, 1);
    for (TickTree::NodeId id = 0; id < tree.count(); ++id)
        ASSERT_EQ(tree.state(id), options::kTicked) << tree.key(id).toStdString();
}

} // namespace
