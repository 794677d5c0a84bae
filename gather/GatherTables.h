#pragma once

#include <QLatin1StringView>
#include <QString>

#include <cstdint>

class ReportDataWriter;

namespace catalogue {
class Database;
class Table;
} // namespace catalogue

namespace options {
class TickTree;
}

// The tables section: recreates its eleven files, then documents every table whose node of
// the tables option tree is ticked, as the options of that tree ask. Option states are read
// afresh for every table. Without an open database only the header lines are written.
// Catalogue errors (a table or key dropped since the tree was built) end the section and pass
// to the caller; what was written stays.
void GatherTables(const catalogue::Database* database, const options::TickTree& selTables,
                  const ReportDataWriter& out);

// TableRelationships: the foreign keys of other tables that refer to the table (in the
// catalogue's order), then the table's own foreign keys not listed yet, each under the
// documented table's ID: ID|Name|Table|KeyColumns|ReferencedTable|ReferencedColumns|Checked.
void WriteTableRelationships(const catalogue::Database& database, const catalogue::Table& table,
                             const ReportDataWriter& out);

// The table's own records, one writer each.
void WriteTableHeader(const catalogue::Table& table, const ReportDataWriter& out);
void WriteTableProps(const catalogue::Table& table, const ReportDataWriter& out);
void WriteTableChecks(const catalogue::Table& table, const ReportDataWriter& out);
void WriteTableTriggers(const catalogue::Table& table, const ReportDataWriter& out);

// The kinds of change that fire a trigger: "All" (insert, update and delete), then "Insert",
// "Update", "Delete" for each bit set, joined by ";"; "Unknown" when none is set.
QLatin1StringView TriggerTypeText(std::int32_t type);
