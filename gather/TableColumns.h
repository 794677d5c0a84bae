#pragma once

#include <QString>

#include <cstdint>

class ReportDataWriter;
class Record;
namespace record_text {
class Decimal;
} // namespace record_text

namespace catalogue {
class Column;
class Table;
} // namespace catalogue

// The columns and indexes of one documented table. The name records of a table are gathered
// while its columns or indexes are walked and written in one call at the end, while each
// properties record is written at once: a table's properties records therefore reach their
// file before its name records. Catalogue errors end the writer and pass to the caller; the
// properties records written so far stay, the gathered name records are not written.

// TableColumns: ID|ColumnID|Name|Datatype|Size, and with properties one TableColumnProperties
// record per column.
void WriteTableColumns(const catalogue::Table& table, bool withProperties,
                       const ReportDataWriter& out);

// TableIndexes: ID|IndexID|Name|Columns (indexed column names joined by ";"), and with
// properties one TableIndexProperties record per index.
void WriteTableIndexes(const catalogue::Table& table, bool withProperties,
                       const ReportDataWriter& out);

// Appends the name record of a table's or view's column: ID|ColumnID|Name|Datatype|Size.
// The owner's id is made into text once for all its columns.
void AppendColumnRecord(Record& r, const record_text::Decimal& ownerId,
                        const catalogue::Column& column);

// Appends the properties record of a table's or view's column, layout of TableColumnProperties
// and ViewColumnProperties. With primaryKeyMayFail, a failing read of InPrimaryKey gives
// "False" and the record goes on; any other failing read passes to the caller.
void AppendColumnPropertiesRecord(Record& r, const record_text::Decimal& ownerId,
                                  const catalogue::Column& column, bool primaryKeyMayFail);
