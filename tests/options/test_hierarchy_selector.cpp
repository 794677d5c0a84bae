#include "options/HierarchySelector.h"
#include "options/TickTree.h"
#include "platform/RuntimeError.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

using options::HierarchyNode;
using options::HierarchySelector;

// Builds a tables tree the way the option pages do: options, column choices, EndOptions, then
// the objects split into user and system tables, "All tables" expanded, the root scrolled to.
void buildTablesTree(HierarchySelector& sel, int userTables, int systemTables) {
    sel.Clear();
    const HierarchyNode root =
        sel.AddGroup(QStringLiteral("Root"), {}, QStringLiteral("Include"), 1, true);
    const HierarchyNode opts =
        sel.AddGroup(QStringLiteral("Options"), root, QStringLiteral("Options"), 1, true);
    const HierarchyNode group =
        sel.AddCheck(QStringLiteral("TableOptions"), opts, QStringLiteral("Include for tables"));
    sel.AddCheck(QStringLiteral("TableProperties"), group, QStringLiteral("Properties"));
    sel.AddCheck(QStringLiteral("TableChecks"), group, QStringLiteral("Check Constraints"));
    const HierarchyNode fields =
        sel.AddGroup(QStringLiteral("FieldOptions"), opts, QStringLiteral("Include for columns"));
    sel.AddOption(QStringLiteral("FieldNothing"), fields, QStringLiteral("Nothing"));
    sel.AddOption(QStringLiteral("FieldNames"), fields, QStringLiteral("Names"));
    sel.AddOption(QStringLiteral("FieldProperties"), fields, QStringLiteral("Properties"));
    sel.EndOptions();
    HierarchyNode all =
        sel.AddCheck(QStringLiteral("AllTables"), root, QStringLiteral("All tables"), 2, true);
    const HierarchyNode user =
        sel.AddCheck(QStringLiteral("UserTables"), all, QStringLiteral("User tables"));
    for (int i = 0; i < userTables; ++i)
        sel.AddCheck(QStringLiteral("[dbo].[t%1]").arg(i), user,
                     QStringLiteral("t%1 (dbo)").arg(i));
    const HierarchyNode system =
        sel.AddCheck(QStringLiteral("SystemTables"), all, QStringLiteral("System tables"), 0);
    for (int i = 0; i < systemTables; ++i)
        sel.AddCheck(QStringLiteral("[sys].[s%1]").arg(i), system,
                     QStringLiteral("s%1 (sys)").arg(i), 0);
    all.SetExpanded(true);
    sel.NodeAt(1).EnsureVisible();
}

QTreeWidgetItem* itemWithKey(QTreeWidget* tree, const QString& key) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, HierarchySelector::kKeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

// Every item of the view shows the state that TickState gives for its key; headings show no
// tick box at all.
void expectViewMatchesStates(const HierarchySelector& sel) {
    int items = 0;
    for (QTreeWidgetItemIterator it(sel.treeWidget()); *it; ++it, ++items) {
        const QString key = (*it)->data(0, HierarchySelector::kKeyRole).toString();
        const QVariant shown = (*it)->data(0, Qt::CheckStateRole);
        if ((*it)->data(0, HierarchySelector::kKindRole).toInt() ==
            static_cast<int>(options::NodeKind::Heading)) {
            EXPECT_FALSE(shown.isValid()) << key.toStdString();
            continue;
        }
        const int expected[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
        ASSERT_EQ(shown.toInt(), expected[sel.TickState(key)]) << key.toStdString();
    }
    EXPECT_EQ(items, sel.Nodes().Count());
}

void expectError(int number, const std::function<void()>& action) {
    try {
        action();
        ADD_FAILURE() << "no error raised, expected " << number;
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), number) << error.what();
    }
}

class SelectorWidget : public ::testing::Test {
protected:
    SelectorWidget() {
        host.resize(320, 240);
        auto* layout = new QVBoxLayout(&host);
        auto* created = new HierarchySelector(&host);
        created->setObjectName(QStringLiteral("selTables"));
        layout->addWidget(created);
        sel = host.findChild<HierarchySelector*>(QStringLiteral("selTables"));
        tree = sel->findChild<QTreeWidget*>(QStringLiteral("tree"));
    }

    // Clicks the tick box of the node with this key, as a user does.
    void clickTickBox(const QString& key) {
        QTreeWidgetItem* item = itemWithKey(tree, key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        tree->scrollToItem(item);
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.rect = tree->visualItemRect(item);
        option.features =
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = item->text(0);
        const QRect box =
            tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    }

    QWidget host;
    HierarchySelector* sel = nullptr;
    QTreeWidget* tree = nullptr;
};

// The gatherers walk the nodes by position and read keys; the wizard takes node 1 as the root.
TEST_F(SelectorWidget, NodesComeInTheOrderOfAdding) {
    ASSERT_NE(tree, nullptr);
    buildTablesTree(*sel, 2, 1);
    const QStringList expected{
        "Root",         "Options",      "TableOptions", "TableProperties", "TableChecks",
        "FieldOptions", "FieldNothing", "FieldNames",   "FieldProperties", "AllTables",
        "UserTables",   "[dbo].[t0]",   "[dbo].[t1]",   "SystemTables",    "[sys].[s0]"};
    QStringList keys;
    for (int i = 1; i <= sel->Nodes().Count(); ++i)
        keys << sel->Nodes().Item(i).Key();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(sel->NodeAt(1).Text(), QStringLiteral("Include"));
    EXPECT_EQ(sel->NodeAt(12).Text(), QStringLiteral("t0 (dbo)"));
    EXPECT_EQ(sel->NodeAt(12).Index(), 12);
    expectError(platform::err::kInvalidProcedureCall, [&] { sel->Nodes().Item(0); });
    expectError(platform::err::kInvalidProcedureCall, [&] { sel->NodeAt(16); });
    expectViewMatchesStates(*sel);
}

// The settings restore writes option ticks by key: the view follows every write, groups show
// the state derived from their items, and keys the tree does not hold (the functions tree on
// an older server) are passed over without an error.
TEST_F(SelectorWidget, WritesByKeyShowAndDeriveGroupStates) {
    buildTablesTree(*sel, 2, 1);
    EXPECT_EQ(sel->TickState(QStringLiteral("AllTables")), 2);
    EXPECT_EQ(sel->TickValue(QStringLiteral("AllTables")), 0);
    EXPECT_EQ(sel->TickValue(QStringLiteral("FieldNothing")), 1);

    sel->SetTickValue(QStringLiteral("TableProperties"), 0);
    sel->SetTickValue(QStringLiteral("TableChecks"), 0);
    EXPECT_EQ(sel->TickState(QStringLiteral("TableOptions")), 0);
    sel->SetTickValue(QStringLiteral("FieldNames"), 1);
    EXPECT_EQ(sel->TickValue(QStringLiteral("FieldNothing")), 0);
    sel->SetTickValue(QStringLiteral("TableChecks"), 2);
    EXPECT_EQ(sel->TickValue(QStringLiteral("TableChecks")), 1);
    EXPECT_EQ(sel->TickState(QStringLiteral("TableOptions")), 2);
    expectViewMatchesStates(*sel);

    const QString unknown = QStringLiteral("UDFProperties");
    EXPECT_FALSE(sel->Contains(unknown));
    EXPECT_NO_THROW(sel->SetTickValue(unknown, 1));
    EXPECT_EQ(sel->TickValue(unknown), 0);
    EXPECT_EQ(sel->TickState(unknown), 0);
    EXPECT_EQ(sel->Nodes().Count(), 15);
    expectViewMatchesStates(*sel);
}

// A user's click on a tick box ticks or clears the whole subtree and updates the groups above;
// a click on a choice item chooses it, also when it is chosen already.
TEST_F(SelectorWidget, UserClicksTickSubtreesAndChooseOptions) {
    buildTablesTree(*sel, 3, 2);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    clickTickBox(QStringLiteral("UserTables"));
    EXPECT_EQ(sel->TickState(QStringLiteral("UserTables")), 0);
    EXPECT_EQ(sel->TickState(QStringLiteral("[dbo].[t2]")), 0);
    EXPECT_EQ(sel->TickState(QStringLiteral("AllTables")), 0);
    expectViewMatchesStates(*sel);

    clickTickBox(QStringLiteral("[sys].[s1]"));
    EXPECT_EQ(sel->TickState(QStringLiteral("SystemTables")), 2);
    EXPECT_EQ(sel->TickState(QStringLiteral("AllTables")), 2);
    // A partly ticked group ticks everything below it on a click.
    clickTickBox(QStringLiteral("AllTables"));
    EXPECT_EQ(sel->TickState(QStringLiteral("AllTables")), 1);
    EXPECT_EQ(sel->TickState(QStringLiteral("[sys].[s0]")), 1);
    EXPECT_EQ(sel->TickState(QStringLiteral("[dbo].[t0]")), 1);
    expectViewMatchesStates(*sel);

    clickTickBox(QStringLiteral("FieldProperties"));
    EXPECT_EQ(sel->TickValue(QStringLiteral("FieldProperties")), 1);
    EXPECT_EQ(sel->TickValue(QStringLiteral("FieldNothing")), 0);
    clickTickBox(QStringLiteral("FieldProperties"));
    EXPECT_EQ(sel->TickValue(QStringLiteral("FieldProperties")), 1);
    expectViewMatchesStates(*sel);
}

// The flag shows nodes expanded, EndOptions opens every option node so all options show, the
// object groups stay closed unless expanded, and EnsureVisible brings the root back from the
// end of a long list.
TEST_F(SelectorWidget, ExpansionAndScrolling) {
    buildTablesTree(*sel, 200, 0);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const HierarchyNode root = sel->NodeAt(1);
    EXPECT_TRUE(root.Expanded());
    EXPECT_TRUE(sel->NodeAt(3).Expanded()) << "TableOptions";
    EXPECT_TRUE(sel->NodeAt(6).Expanded()) << "FieldOptions";
    EXPECT_FALSE(sel->NodeAt(11).Expanded()) << "UserTables";
    EXPECT_FALSE(tree->visualItemRect(itemWithKey(tree, QStringLiteral("TableChecks"))).isEmpty());

    sel->NodeAt(11).SetExpanded(true);
    sel->NodeAt(211).EnsureVisible();
    ASSERT_GT(tree->verticalScrollBar()->value(), 0);
    root.EnsureVisible();
    const QRect rootRect = tree->visualItemRect(itemWithKey(tree, QStringLiteral("Root")));
    EXPECT_TRUE(tree->viewport()->rect().contains(rootRect.center()));
}

// Clear frees every key; a node kept from before is refused rather than read from freed
// memory, and so are nodes of another selector or of one that is gone.
TEST_F(SelectorWidget, ClearAndForeignNodes) {
    buildTablesTree(*sel, 1, 1);
    const HierarchyNode old = sel->NodeAt(2);
    buildTablesTree(*sel, 1, 1);
    EXPECT_EQ(sel->Nodes().Count(), 14);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    expectError(platform::err::kInvalidProcedureCall, [&] { (void)old.Key(); });
    expectError(platform::err::kInvalidProcedureCall,
                [&] { sel->AddCheck(QStringLiteral("x"), old, QStringLiteral("x")); });
    expectError(options::kKeyNotUnique,
                [&] { sel->AddCheck(QStringLiteral("Root"), {}, QStringLiteral("again")); });
    EXPECT_EQ(sel->Nodes().Count(), 14);

    HierarchyNode gone;
    {
        HierarchySelector other;
        gone = other.AddGroup(QStringLiteral("Root"), {}, QStringLiteral("Include"));
        expectError(platform::err::kInvalidProcedureCall,
                    [&] { sel->AddCheck(QStringLiteral("y"), gone, QStringLiteral("y")); });
    }
    expectError(platform::err::kInvalidProcedureCall, [&] { gone.EnsureVisible(); });

    sel->Clear();
    EXPECT_EQ(sel->Nodes().Count(), 0);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(sel->TickState(QStringLiteral("Root")), 0);
}

// Ten thousand tables: a click on the group clears every one of them on the screen, and a
// write ticks them all again. Runs as part of the suite to keep this path linear; no timing.
TEST_F(SelectorWidget, LargeObjectGroupFollowsOneClick) {
    buildTablesTree(*sel, 10000, 0);
    sel->NodeAt(11).SetExpanded(true);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    clickTickBox(QStringLiteral("UserTables"));
    EXPECT_EQ(sel->TickState(QStringLiteral("AllTables")), 0);
    EXPECT_EQ(itemWithKey(tree, QStringLiteral("[dbo].[t9999]"))->checkState(0), Qt::Unchecked);
    sel->SetTickValue(QStringLiteral("[dbo].[t5000]"), 1);
    EXPECT_EQ(sel->TickState(QStringLiteral("UserTables")), 2);
    sel->SetTickValue(QStringLiteral("AllTables"), 1);
    expectViewMatchesStates(*sel);
}

} // namespace
