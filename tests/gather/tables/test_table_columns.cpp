#include "GatherFixture.h"

#include "gather/GatherTables.h"
#include "gather/ObjectPermissions.h"
#include "gather/TableColumns.h"

#include <gtest/gtest.h>

namespace {

class TableColumnsWriter : public GatherFixture {
protected:
    TableColumnsWriter() {
        load("failing-column.json", "Faulty");
        WriteSectionHeaders(writer, ReportSection::Tables);
    }
};

// Each properties record is written as soon as it is built, the name records only after the
// walk: a failing read ends the writer with the properties before it written and no names.
TEST_F(TableColumnsWriter, FailingReadKeepsPropertiesWrittenSoFar) {
    const catalogue::Table& stock =
        database->tables().item(QStringLiteral("Stock"), QStringLiteral("dbo"));
    EXPECT_THROW(WriteTableColumns(stock, true, writer), platform::RuntimeError);
    EXPECT_EQ(file("TableColumns"), QByteArray("ID|ColumnID|Name|Datatype|Size\r\n"));
    EXPECT_TRUE(file("TableColumnProperties")
                    .endsWith("|RuleOwner\r\n"
                              "31|1|False|False||||False|False|0|0|False|False|False|False|0|0|"
                              "int||\r\n"));

    // Without properties the failing read is never made and only the name file grows.
    WriteSectionHeaders(writer, ReportSection::Tables);
    WriteTableColumns(stock, false, writer);
    EXPECT_EQ(file("TableColumns"), QByteArray("ID|ColumnID|Name|Datatype|Size\r\n"
                                               "31|1|Item|int|4\r\n"
                                               "31|2|Bin|char|3\r\n"
                                               "31|3|Qty|int|4\r\n"));
    EXPECT_TRUE(file("TableColumnProperties").endsWith("|RuleOwner\r\n"));
}

// A foreign key with a failing read sends the table's keys the one-by-one way: the records
// before it are written, the failing one is not, and the error passes on.
TEST_F(TableColumnsWriter, FailingKeyReadKeepsRelationshipsWrittenSoFar) {
    const catalogue::Table& stock =
        database->tables().item(QStringLiteral("Stock"), QStringLiteral("dbo"));
    EXPECT_THROW(WriteTableRelationships(*database, stock, writer), platform::RuntimeError);
    EXPECT_EQ(file("TableRelationships"),
              QByteArray("ID|Name|Table|KeyColumns|ReferencedTable|ReferencedColumns|Checked\r\n"
                         "31|FK_Stock_Self|[dbo].[Stock]|Qty|[dbo].[Stock]|Item|True\r\n"
                         "31|FK_Moves_Stock|[dbo].[Moves]|Item|[dbo].[Stock]|Item|True\r\n"));

    // The same for the table's own keys.
    WriteSectionHeaders(writer, ReportSection::Tables);
    const catalogue::Table& moves =
        database->tables().item(QStringLiteral("Moves"), QStringLiteral("dbo"));
    EXPECT_THROW(WriteTableRelationships(*database, moves, writer), platform::RuntimeError);
    EXPECT_EQ(file("TableRelationships"),
              QByteArray("ID|Name|Table|KeyColumns|ReferencedTable|ReferencedColumns|Checked\r\n"
                         "32|FK_Moves_Stock|[dbo].[Moves]|Item|[dbo].[Stock]|Item|True\r\n"));
}

// A failing index read ends the writer at the read the records name first: the properties
// before it are written, the name block is not.
TEST_F(TableColumnsWriter, FailingIndexReadKeepsPropertiesWrittenSoFar) {
    const catalogue::Table& moves =
        database->tables().item(QStringLiteral("Moves"), QStringLiteral("dbo"));
    try {
        WriteTableIndexes(moves, true, writer);
        ADD_FAILURE() << "no error";
    } catch (const platform::RuntimeError& error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("'fillFactor'"))) << error.what();
    }
    EXPECT_EQ(file("TableIndexes"), QByteArray("ID|IndexID|Name|Columns\r\n"));
    EXPECT_TRUE(
        file("TableIndexProperties")
            .endsWith("|UNIQUEConstraint\r\n"
                      "32|1|PRIMARY|90|False|0|True|False|False|False|False|False|True\r\n"));
}

// A dependency row or a dependency query that fails sends the object's rows the cell-by-cell
// way: the records before the failing read are written, the rest are not, and the error passes on.
TEST_F(TableColumnsWriter, FailingDependencyReadKeepsRecordsWrittenSoFar) {
    const struct {
        const char* table;
        const char* read;
        const char* records;
    } cases[] = {
        {"Stock", "'owner'", "31|Child|View|StockLevels|dbo\r\n"},
        {"Ledger", "'dependsOn'",
         "33|Child|View|LedgerTotals|dbo\r\n33|Child|Stored Procedure|Post|dbo\r\n"},
    };
    for (const auto& c : cases) {
        WriteSectionHeaders(writer, ReportSection::Tables);
        const catalogue::Table& table =
            database->tables().item(QLatin1String(c.table), QStringLiteral("dbo"));
        try {
            WriteTableDependancies(table, writer);
            ADD_FAILURE() << c.table << ": no error";
        } catch (const platform::RuntimeError& error) {
            EXPECT_TRUE(error.description().contains(QLatin1String(c.read))) << error.what();
        }
        EXPECT_EQ(file("TableDependancies"),
                  QByteArray("ID|Relationship|ObjectType|Name|Owner\r\n") + c.records)
            << c.table;
    }
}

} // namespace
