#pragma once

class ReportDataWriter;

namespace catalogue {
class Database;
class View;
} // namespace catalogue

namespace options {
class TickTree;
}

// The views section: recreates its seven files, then documents every view whose node of the
// views option tree is ticked, as the options of that tree ask. Option states are read afresh
// for every view. Without an open database only the header lines are written. Catalogue errors
// (a view dropped since the tree was built) end the section and pass to the caller; what was
// written stays.
void GatherViews(const catalogue::Database* database, const options::TickTree& selViews,
                 const ReportDataWriter& out);

// ViewColumns: ID|ColumnID|Name|Datatype|Size for every column of the view, gathered and
// written in one call after the walk; with properties, one ViewColumnProperties record per
// column written at once. A column whose primary-key flag cannot be read shows InPrimaryKey
// "False" and its record is still written.
void WriteViewColumns(const catalogue::View& view, bool withProperties,
                      const ReportDataWriter& out);
