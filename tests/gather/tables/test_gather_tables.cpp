/*
 * Checks GatherTables, which writes the tables section's pipe-separated files from a catalogue
 * database and a tick tree. Each TablesSection test loads the Ledger database and builds a
 * selector over its tables. It then changes tick values by key, gathers with the selector's tick
 * tree and compares the written files, either by their bytes or by which of them hold records. One
 * test builds its own selector to show which column and index choice wins when several are ticked.
 * Others cover a table the catalogue cannot find, a null database, the trigger type labels and, in
 * OddKeys, owners and names that contain brackets.
 */
#include "GatherFixture.h"

#include "gather/GatherTables.h"

#include <gtest/gtest.h>

namespace {

using options::HierarchySelector;
using options::OptionTree;
using Files = std::vector<std::string>;

// The constructor loads the database named Ledger and builds the tables selector, so each test
// starts from the default ticks and changes only the keys it needs.
class TablesSection : public GatherFixture {
protected:
    TablesSection() {
        load("tables-views.json", "Ledger");
        buildTree(selTables, OptionTree::Tables, database->tables());
    }
    // The default ticks leave [dbo].[Gone] ticked, and its lookup fails when gathered, so each
    // test that expects a full walk unticks it first.
    HierarchySelector selTables;
};

// Every table file, byte for byte, with every option ticked and every column and index
// property asked for. The dropped table is left unticked.
TEST_F(TablesSection, WritesEveryFileWithEveryOption) {
    // Property output is asked for here so that TableColumnProperties and TableIndexProperties
    // hold records in the expected list below.
    selTables.SetTickValue(QStringLiteral("FieldProperties"), 1);
    selTables.SetTickValue(QStringLiteral("IndexProperties"), 1);
    // Unticking it keeps the walk away from the lookup that would throw kNameNotFound and end the
    // section early.
    selTables.SetTickValue(QStringLiteral("[dbo].[Gone]"), 0);
    GatherTables(database, selTables.tickTree(), writer);

    // Each pair is a file name and its whole expected contents: the header line, then records
    // keyed by table ID, every line ending in CRLF. Unset values stay empty, as in table 102's
    // CreateDate, while a table without a primary key shows None under PrimaryKey. IX_Statistics
    // has no columns, so its record ends with an empty cell.
    const std::pair<const char*, QByteArray> expected[] = {
        {"TableHeader", "ID|Name|Owner\r\n"
                        "101|Orders|dbo\r\n"
                        "102|Customers|sales\r\n"
                        "103|Lines|dbo\r\n"},
        {"TableProps",
         "ID|CreateDate|DataSpaceUsed|Filegroup|FullTextCatalogue|FullTextIndex|"
         "FullTextIndexActive|FullTextKeyColumn|HasClusteredIndex|HasIndex|IndexSpaceUsed|Rows|"
         "SystemObject|TextFileGroup|UniqueIndexForFullText|PrimaryKey\r\n"
         "101|2004-05-06 07:08:09|480|PRIMARY|OrderText|True|False|1|True|True|96|1200|False|"
         "TEXTDATA|PK_Orders|PK_Orders\r\n"
         "102||0|PRIMARY||False|False|0|False|False|0|0|False|||None\r\n"
         "103||0|PRIMARY||False|False|0|False|False|0|0|False|||PK_Lines\r\n"},
        {"TableChecks", "ID|Name|Enabled|Text\r\n"
                        "101|CK_Total|True|([Total] >= 0 AND  [Status] <> 'X')\r\n"
                        "101|CK_Region|False|([Region] <> '') \r\n"},
        {"TableTriggers",
         "ID|ANSINulls|CreateDate|Name|Enabled|Owner|QuotedIdentifiers|SystemObject|Text|Type\r\n"
         "101|True|2004-05-06 07:09:00|TR_Audit|True|dbo|True|False|CREATE TRIGGER TR_Audit ON "
         "Orders FOR INSERT, UPDATE, DELETE AS PRINT 'changed'|All;Insert;Update;Delete\r\n"
         "101|False||TR_Change|False|audit|False|False|AS  RETURN|Insert;Update\r\n"
         "101|False||TR_Nothing|True|dbo|False|True|x|y|Unknown\r\n"
         "101|False||TR_Remove|True|dbo|False|False||Delete\r\n"},
        // Referring keys first (the self-reference once), then the table's own keys; a key of
        // the same name held by another table is a different key.
        {"TableRelationships",
         "ID|Name|Table|KeyColumns|ReferencedTable|ReferencedColumns|Checked\r\n"
         "101|FK_Orders_Parent|[dbo].[Orders]|ParentID|[dbo].[Orders]|OrderID|True\r\n"
         "101|FK_Link|[dbo].[Lines]|OrderRef|[dbo].[Orders]|OrderID|False\r\n"
         "101|FK_Orders_Customers|[dbo].[Orders]|CustomerID; Region|[sales].[Customers]|"
         "CustomerID; Region|True\r\n"
         "101|FK_Link|[dbo].[Orders]|LineRef|[dbo].[Lines]|LineID|True\r\n"
         "102|FK_Orders_Customers|[dbo].[Orders]|CustomerID; Region|[sales].[Customers]|"
         "CustomerID; Region|True\r\n"
         "103|FK_Link|[dbo].[Orders]|LineRef|[dbo].[Lines]|LineID|True\r\n"
         "103|FK_Link|[dbo].[Lines]|OrderRef|[dbo].[Orders]|OrderID|False\r\n"},
        {"TablePermissions", "ID|PrivelegeTypeName|Grantee|Granted\r\n"
                             "101|Select|clerk|True\r\n"
                             "101|Delete|public|False\r\n"},
        {"TableColumns", "ID|ColumnID|Name|Datatype|Size\r\n"
                         "101|1|OrderID|int|4\r\n"
                         "101|2|Total|money|8\r\n"
                         "101|3|RowId|uniqueidentifier|16\r\n"
                         "101|4|Status|StatusCode|10\r\n"
                         "101|5|ParentID|int|4\r\n"
                         "101|6|CustomerID|int|4\r\n"
                         "101|7|Region|char|2\r\n"
                         "101|8|LineRef|int|4\r\n"
                         "102|1|CustomerID|int|4\r\n"
                         "102|2|Region|char|2\r\n"
                         "103|1|LineID|int|4\r\n"
                         "103|2|OrderRef|int|4\r\n"},
        // The computed expression keeps its quotes but not its line break.
        {"TableColumnProperties",
         "ID|ColumnID|AllowNulls|AnsiPaddingStatus|ComputedText|Default|DefaultOwner|"
         "FullTextIndex|Identity|IdentityIncrement|IdentitySeed|InPrimaryKey|IsComputed|"
         "IsRowGuidCol|NotForRepl|NumericPrecision|NumericScale|PhysicalDatatype|Rule|"
         "RuleOwner\r\n"
         "101|1|False|False||||False|True|5|1000|True|False|False|False|10|0|int||\r\n"
         "101|2|False|False|[Qty] * \"Price\"|||False|False|0|0|False|True|False|False|19|4|"
         "money||\r\n"
         "101|3|False|False||||False|False|0|0|False|False|True|False|0|0|uniqueidentifier||\r\n"
         "101|4|True|True||DF_Status|dbo|True|False|2|3|False|False|False|True|7|1|varchar|"
         "RL_Status|audit\r\n"
         "101|5|True|False||||False|False|0|0|False|False|False|False|0|0|int||\r\n"
         "101|6|False|False||||False|False|0|0|False|False|False|False|0|0|int||\r\n"
         "101|7|False|False||||False|False|0|0|False|False|False|False|0|0|char||\r\n"
         "101|8|False|False||||False|False|0|0|False|False|False|False|0|0|int||\r\n"
         "102|1|False|False||||False|False|0|0|False|False|False|False|0|0|int||\r\n"
         "102|2|False|False||||False|False|0|0|False|False|False|False|0|0|char||\r\n"
         "103|1|False|False||||False|False|0|0|True|False|False|False|0|0|int||\r\n"
         "103|2|False|False||||False|False|0|0|False|False|False|False|0|0|int||\r\n"},
        {"TableIndexes", "ID|IndexID|Name|Columns\r\n"
                         "101|1|PK_Orders|OrderID\r\n"
                         "101|2|IX_Status|Status;Total\r\n"
                         "101|3|IX_Statistics|\r\n"},
        // Types 2066, 0 and 4355 (4096 + 256 + 2 + 1).
        {"TableIndexProperties",
         "ID|IndexID|Filegroup|FillFactor|IsFullTextKey|SpaceUsed|IsClustered|DRIIndex|"
         "DRIPrimaryKey|DRIUniqueKey|IgnoreDupKey|PadIndex|UNIQUEConstraint\r\n"
         "101|1|PRIMARY|90|True|48|True|True|True|False|False|False|True\r\n"
         "101|2|INDEXES|0|False|16|False|False|False|False|False|False|False\r\n"
         "101|3|PRIMARY|0|False|0|False|True|False|True|True|True|True\r\n"},
        {"TableDependancies", "ID|Relationship|ObjectType|Name|Owner\r\n"
                              "101|Child|View|OrderSummary|dbo\r\n"
                              "101|Parent|Table|sysobjects|dbo\r\n"
                              "101|Parent|Unknown|Mystery|x\r\n"
                              "101|Parent|Table|Customers|sales\r\n"},
    };
    // Streaming the name makes a mismatch report which file differed.
    for (const auto& [name, bytes] : expected)
        EXPECT_EQ(file(name), bytes) << name;
    // A gather that succeeds leaves no entry in the sandbox's message list.
    EXPECT_TRUE(sandbox.messages().messages().empty());
}

// Which files gain records for a choice of options; every file always holds its header line.
TEST_F(TablesSection, OptionsChooseTheFiles) {
    // Each case names itself, lists tick changes applied in order to a freshly built tree, and
    // gives the files expected to gain records; withRecords is compared as a whole list, so its
    // order must match the order filesWithRecords returns.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int>> ticks;
        Files withRecords;
    } cases[] = {
        {"no table ticked", {{"AllTables", 0}}, {}},
        {"nothing wanted", {{"TableOptions", 0}}, {}},
        {"only index names",
         {{"TableOptions", 0}, {"IndexNames", 1}},
         {"TableHeader", "TableIndexes"}},
        {"only column properties",
         {{"TableOptions", 0}, {"FieldProperties", 1}},
         {"TableHeader", "TableColumns", "TableColumnProperties"}},
        {"permissions and dependencies",
         {{"TableOptions", 0}, {"TablePermissions", 1}, {"TableDependancies", 1}},
         {"TableHeader", "TablePermissions", "TableDependancies"}},
        {"system table and its group only",
         {{"UserTables", 0}, {"SystemTables", 1}, {"TableOptions", 0}, {"FieldNames", 1}},
         {"TableHeader"}},
    };
    for (const auto& c : cases) {
        // One selector serves all cases, so it is rebuilt at the top of each pass and ticks from
        // one case do not carry into the next; the rebuild ticks [dbo].[Gone] again, hence the
        // untick that follows.
        buildTree(selTables, OptionTree::Tables, database->tables());
        selTables.SetTickValue(QStringLiteral("[dbo].[Gone]"), 0);
        for (const auto& [key, value] : c.ticks)
            selTables.SetTickValue(QLatin1String(key), value);
        GatherTables(database, selTables.tickTree(), writer);
        // In "nothing wanted" every table stays ticked, yet even TableHeader gets no record, so a
        // table reaches the header file only when some output is wanted for it.
        EXPECT_EQ(filesWithRecords(ReportSection::Tables), c.withRecords) << c.name;
    }
    // The last case documented the system table alone (it has no columns), not its group.
    EXPECT_EQ(file("TableHeader"), QByteArray("ID|Name|Owner\r\n1|sysobjects|dbo\r\n"));
}

// Columns and indexes are choices on the wizard's tree; a selector whose choices both report
// ticked still gives one output each: names win over properties, and "Nothing" wins over both.
TEST_F(TablesSection, NamesWinOverPropertiesAndNothingOverBoth) {
    // Built by hand rather than with buildTree, so choices the wizard keeps apart can be ticked
    // together and the gather's own precedence decides between them.
    HierarchySelector sel;
    const auto root = sel.AddGroup(QStringLiteral("Root"), {}, QStringLiteral("Include"));
    // TableOptions and its TableProperties child are added unticked, leaving the column and index
    // choices as the only possible outputs.
    const auto tableOptions =
        sel.AddCheck(QStringLiteral("TableOptions"), root, QStringLiteral("Include for tables"), 0);
    sel.AddCheck(QStringLiteral("TableProperties"), tableOptions, QStringLiteral("Properties"), 0);
    // FieldNames is ticked together with FieldProperties, and IndexNothing together with both
    // index outputs; with FieldNothing left at 0 below, columns give names only and indexes give
    // nothing.
    for (const char* key :
         {"FieldNames", "FieldProperties", "IndexNothing", "IndexNames", "IndexProperties"})
        sel.AddCheck(QLatin1String(key), root, QLatin1String(key), 1);
    sel.AddCheck(QStringLiteral("FieldNothing"), root, QStringLiteral("FieldNothing"), 0);
    // AllTables takes its default tick and holds only Customers, so table 102 is the only table
    // gathered.
    const auto all = sel.AddCheck(QStringLiteral("AllTables"), root, QStringLiteral("All"));
    sel.AddCheck(QStringLiteral("[sales].[Customers]"), all, QStringLiteral("Customers"));

    GatherTables(database, sel.tickTree(), writer);
    // TableHeader gains 102's record and TableColumns gains its two columns; the property and
    // index files keep their header lines only.
    EXPECT_EQ(filesWithRecords(ReportSection::Tables), (Files{"TableHeader", "TableColumns"}));
    EXPECT_EQ(file("TableColumns"), QByteArray("ID|ColumnID|Name|Datatype|Size\r\n"
                                               "102|1|CustomerID|int|4\r\n"
                                               "102|2|Region|char|2\r\n"));
}

// A table dropped after the tree was built ends the section with the catalogue's error; the
// tables before it stay documented and the ones after it are not reached.
TEST_F(TablesSection, DroppedTableEndsTheSection) {
    // Ticking the system table, which the walk reaches after [dbo].[Gone], shows where the error
    // stops the walk: sysobjects (ID 1) never appears in TableHeader below.
    selTables.SetTickValue(QStringLiteral("[dbo].[sysobjects]"), 1);
    try {
        GatherTables(database, selTables.tickTree(), writer);
        // Reached only if GatherTables returns normally, that is, if the missing table did not
        // raise an error.
        ADD_FAILURE() << "no error";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), catalogue::err::kNameNotFound);
        EXPECT_TRUE(error.description().contains(QStringLiteral("Gone"))) << error.what();
    }
    EXPECT_EQ(file("TableHeader"), QByteArray("ID|Name|Owner\r\n"
                                              "101|Orders|dbo\r\n"
                                              "102|Customers|sales\r\n"
                                              "103|Lines|dbo\r\n"));
}

// Without an open database the eleven files are recreated with their header lines alone.
TEST_F(TablesSection, NoDatabaseWritesHeaderLinesOnly) {
    // The default tree still has [dbo].[Gone] ticked, yet without a database no lookup fails and
    // nothing is thrown.
    GatherTables(nullptr, selTables.tickTree(), writer);
    EXPECT_EQ(filesWithRecords(ReportSection::Tables), Files{});
}

// TriggerTypeText joins one label per set bit (1 Insert, 2 Update, 4 Delete) with ';' in that
// order, and puts All first when all three are set; a value with none of them, such as 0 or 8,
// gives Unknown. For example, 6 = 2 + 4 gives Update;Delete, and 15 gives the same text as 7.
TEST(TriggerType, LabelsFollowTheTypeBits) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "Unknown"},       {1, "Insert"},
        {2, "Update"},        {4, "Delete"},
        {3, "Insert;Update"}, {5, "Insert;Delete"},
        {6, "Update;Delete"}, {7, "All;Insert;Update;Delete"},
        {8, "Unknown"},       {15, "All;Insert;Update;Delete"},
    };
    for (const auto& [type, text] : cases)
        EXPECT_EQ(TriggerTypeText(type), QLatin1String(text)) << type;
}

// Owners and names holding brackets: every table and view is documented under its own name,
// and a relationship's holding table is found from its bracketed name as well, also where the
// owner holds "].[" and the first split of "[dbo].[c].[b]" names no table.
class OddKeys : public GatherFixture {
protected:
    // Loads the Odd database, whose owners and names contain square brackets and "].[", so a
    // bracketed [owner].[name] cannot be split safely at its first "].[".
    OddKeys() { load("odd-keys.json", "Odd"); }
};

TEST_F(OddKeys, BracketsInOwnersAndNamesAreDocumented) {
    HierarchySelector selTables;
    buildTree(selTables, OptionTree::Tables, database->tables());
    GatherTables(database, selTables.tickTree(), writer);
    // Names and owners are written as stored, brackets included, with no escaping.
    EXPECT_EQ(file("TableHeader"), QByteArray("ID|Name|Owner\r\n"
                                              "11|Plain|o]w\r\n"
                                              "12|x]y[z|dbo\r\n"
                                              "13|a].[b|dbo\r\n"
                                              "14|b|dbo].[c\r\n"));
    // FK_C is held by table 14 (owner "dbo].[c", name "b"). Splitting its bracketed name
    // [dbo].[c].[b] at the first "].[" would give owner dbo and name "c].[b", and no table has
    // that name. The key still shows up under 14 as its own key and under 12 as the referenced
    // table. Table 13 has no relationships.
    EXPECT_EQ(file("TableRelationships"),
              QByteArray("ID|Name|Table|KeyColumns|ReferencedTable|ReferencedColumns|Checked\r\n"
                         "11|FK_Odd|[o]w].[Plain]|A|[dbo].[x]y[z]|B|True\r\n"
                         "12|FK_Odd|[o]w].[Plain]|A|[dbo].[x]y[z]|B|True\r\n"
                         "12|FK_C|[dbo].[c].[b]|C|[dbo].[x]y[z]|B|True\r\n"
                         "14|FK_C|[dbo].[c].[b]|C|[dbo].[x]y[z]|B|True\r\n"));
}

} // namespace
