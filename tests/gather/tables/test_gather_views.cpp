/*
 * Checks GatherViews in the same way the tables tests check tables: the Ledger database is loaded,
 * a selector is built over its views, ticks are changed, and the written view files are compared
 * by their bytes or by which of them hold records. Further tests cover a view the catalogue cannot
 * find, a null database, and an owner that contains a bracket.
 */
#include "GatherFixture.h"

#include "gather/GatherViews.h"

#include <gtest/gtest.h>

namespace {

using options::HierarchySelector;
using options::OptionTree;
using Files = std::vector<std::string>;

class ViewsSection : public GatherFixture {
protected:
    ViewsSection() {
        load("tables-views.json", "Ledger");
        buildTree(selViews, OptionTree::Views, database->views());
    }
    // The default ticks leave [dbo].[GoneView] ticked, and that view's lookup fails, so tests that
    // expect a full walk untick it.
    HierarchySelector selViews;
};

// Every view file, byte for byte, with every option ticked and column properties asked for.
// The first column's primary-key flag cannot be read: it shows "False" and its record goes on.
TEST_F(ViewsSection, WritesEveryFileWithEveryOption) {
    selViews.SetTickValue(QStringLiteral("FieldProperties"), 1);
    selViews.SetTickValue(QStringLiteral("[dbo].[GoneView]"), 0);
    GatherViews(database, selViews.tickTree(), writer);

    // EmptyView (202) has properties and SQL but no columns, so it gets no ViewColumns or
    // ViewColumnProperties records; ViewSQL keeps the quotes as stored.
    const std::pair<const char*, QByteArray> expected[] = {
        {"ViewHeader", "ID|Name|Owner\r\n"
                       "201|OrderSummary|dbo\r\n"
                       "202|EmptyView|dbo\r\n"},
        {"ViewProps", "ID|AnsiNullsStatus|CreateDate|QuotedIdentifierStatus|SystemObject\r\n"
                      "201|True|2004-05-07 10:00:00|False|False\r\n"
                      "202|False||True|False\r\n"},
        {"ViewSQL", "ID|SQL\r\n"
                    "201|CREATE VIEW OrderSummary AS SELECT 'OrderID', Total FROM Orders\r\n"
                    "202|SELECT 1\r\n"},
        {"ViewPermissions", "ID|PrivelegeTypeName|Grantee|Granted\r\n"
                            "201|Select|clerk|True\r\n"},
        {"ViewColumns", "ID|ColumnID|Name|Datatype|Size\r\n"
                        "201|1|OrderID|int|4\r\n"
                        "201|2|Total|money|8\r\n"},
        {"ViewColumnProperties",
         "ID|ColumnID|AllowNulls|AnsiPaddingStatus|ComputedText|Default|DefaultOwner|"
         "FullTextIndex|Identity|IdentityIncrement|IdentitySeed|InPrimaryKey|IsComputed|"
         "IsRowGuidCol|NotForRepl|NumericPrecision|NumericScale|PhysicalDatatype|Rule|"
         "RuleOwner\r\n"
         "201|1|False|False||||False|False|0|0|False|False|False|False|10|0|int||\r\n"
         "201|2|True|False||||False|False|0|0|True|False|False|False|19|4|money||\r\n"},
        {"ViewDependancies", "ID|Relationship|ObjectType|Name|Owner\r\n"
                             "201|Child|Stored Procedure|ReportOrders|dbo\r\n"
                             "201|Parent|Table|Orders|dbo\r\n"},
    };
    for (const auto& [name, bytes] : expected)
        EXPECT_EQ(file(name), bytes) << name;
    // The unreadable primary-key flag leaves no message in the sandbox either.
    EXPECT_TRUE(sandbox.messages().messages().empty());
}

// Which files gain records for a choice of options; every file always holds its header line.
TEST_F(ViewsSection, OptionsChooseTheFiles) {
    // Same shape as the tables cases: ticks are applied in order to a freshly built tree, and the
    // files expected to gain records are listed in filesWithRecords order.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int>> ticks;
        Files withRecords;
    } cases[] = {
        {"no view ticked", {{"AllViews", 0}}, {}},
        {"nothing wanted", {{"ViewOptions", 0}}, {}},
        {"only column names",
         {{"ViewOptions", 0}, {"FieldNames", 1}},
         {"ViewHeader", "ViewColumns"}},
        {"only SQL", {{"ViewOptions", 0}, {"ViewSQL", 1}}, {"ViewHeader", "ViewSQL"}},
        {"view without columns",
         {{"UserViews", 0}, {"[dbo].[EmptyView]", 1}, {"FieldProperties", 1}},
         {"ViewHeader", "ViewProps", "ViewSQL"}},
        {"system view and its group only",
         {{"UserViews", 0}, {"SystemViews", 1}, {"ViewOptions", 0}, {"FieldNames", 1}},
         {"ViewHeader"}},
    };
    for (const auto& c : cases) {
        // Rebuilt for each case so ticks do not carry over; the rebuild ticks [dbo].[GoneView]
        // again.
        buildTree(selViews, OptionTree::Views, database->views());
        selViews.SetTickValue(QStringLiteral("[dbo].[GoneView]"), 0);
        for (const auto& [key, value] : c.ticks)
            selViews.SetTickValue(QLatin1String(key), value);
        GatherViews(database, selViews.tickTree(), writer);
        EXPECT_EQ(filesWithRecords(ReportSection::Views), c.withRecords) << c.name;
    }
    // After the last case only the system view sysalternates (ID 3) is in ViewHeader; with
    // FieldNames ticked it still gives no ViewColumns records.
    EXPECT_EQ(file("ViewHeader"), QByteArray("ID|Name|Owner\r\n3|sysalternates|dbo\r\n"));
}

// A view dropped after the tree was built ends the section; the views before it stay.
TEST_F(ViewsSection, DroppedViewEndsTheSection) {
    // The walk reaches sysalternates after [dbo].[GoneView]; its ID 3 missing from ViewHeader
    // below shows that the error stopped the walk before it.
    selViews.SetTickValue(QStringLiteral("[dbo].[sysalternates]"), 1);
    try {
        GatherViews(database, selViews.tickTree(), writer);
        ADD_FAILURE() << "no error";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), catalogue::err::kNameNotFound);
    }
    EXPECT_EQ(file("ViewHeader"), QByteArray("ID|Name|Owner\r\n"
                                             "201|OrderSummary|dbo\r\n"
                                             "202|EmptyView|dbo\r\n"));
}

// Even with [dbo].[GoneView] ticked, a null database throws nothing and leaves only the header
// lines.
TEST_F(ViewsSection, NoDatabaseWritesHeaderLinesOnly) {
    GatherViews(nullptr, selViews.tickTree(), writer);
    EXPECT_EQ(filesWithRecords(ReportSection::Views), Files{});
}

class OddViewKeys : public GatherFixture {
protected:
    OddViewKeys() { load("odd-keys.json", "Odd"); }
};

// The Odd database holds one view, V[1], owned by v]w; the default tree gathers it and writes its
// name and owner as stored.
TEST_F(OddViewKeys, OwnerHoldingABracketIsDocumented) {
    HierarchySelector selViews;
    buildTree(selViews, OptionTree::Views, database->views());
    GatherViews(database, selViews.tickTree(), writer);
    EXPECT_EQ(file("ViewHeader"), QByteArray("ID|Name|Owner\r\n21|V[1]|v]w\r\n"));
}

} // namespace
