/*
 * Writes the views section of the report. It recreates the section's files, reads the view options
 * once, then walks the option tree. For each ticked view node it fetches the view by its key and
 * appends a header record, then whichever of the properties, SQL, permissions, dependency and
 * column records the options ask for. Column records of a view are gathered into one block, while
 * their property records go out one column at a time. The batch taken at the start joins all of
 * these writes, which are written however the gatherer ends.
 */
#include "gather/GatherViews.h"
#include "gather/ReportFileNames.h"
#include "options/OptionKeys.h"

#include "gather/ObjectKeys.h"
#include "gather/ObjectPermissions.h"
#include "gather/Record.h"
#include "gather/ReportDataWriter.h"
#include "gather/ReportFiles.h"
#include "gather/TableColumns.h"
#include "options/OptionTrees.h"
#include "options/TickTree.h"
#include "platform/catalogue/Catalogue.h"

namespace {

// Only state 1 counts as ticked; any other state reads as not ticked.
bool ticked(const options::TickTree& selector, const char* key) {
    return selector.stateOf(QLatin1String(key)) == 1;
}

void WriteViewHeader(const catalogue::View& view, const ReportDataWriter& out) {
    ReportDataWriter::Line r(out, QLatin1String(report_file::kViewHeader));
    r << view.id() << view.name() << view.owner();
    r.done();
}

void WriteViewProps(const catalogue::View& view, const ReportDataWriter& out) {
    ReportDataWriter::Line r(out, QLatin1String(report_file::kViewProps));
    r << view.id() << view.ansiNullsStatus() << view.createDate() << view.quotedIdentifierStatus()
      << view.systemObject();
    r.done();
}

void WriteViewSQL(const catalogue::View& view, const ReportDataWriter& out) {
    ReportDataWriter::Line r(out, QLatin1String(report_file::kViewSQL));
    r << view.id() << Cleaned(view.text());
    r.done();
}

} // namespace

void WriteViewColumns(const catalogue::View& view, bool withProperties,
                      const ReportDataWriter& out) {
    const catalogue::ObjectList<catalogue::Column> columns = view.columns();
    const int count = columns.count();
    // A view without columns writes no ViewColumns line at all, not even an empty one.
    if (count < 1)
        return;
    const record_text::Decimal id = view.id();
    ReportDataWriter::Line block(out, QLatin1String(report_file::kViewColumns));
    for (int position = 1; position <= count; ++position) {
        const catalogue::Column& column = columns.item(position);
        // The line end goes before every record but the first, so three columns give two CR LF and
        // the block ends on its last record's values.
        if (position > 1)
            block.endLine();
        AppendColumnRecord(block, id, column);
        // Property records are written as each column is reached rather than gathered into a block
        // like the column records.
        if (withProperties) {
            ReportDataWriter::Line p(out, QLatin1String(report_file::kViewColumnProperties));
            AppendColumnPropertiesRecord(p, id, column, true);
            p.done();
        }
    }
    block.done();
}

void GatherViews(const catalogue::Database* database, const options::TickTree& selViews,
                 const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::Views);
    // Records joined into few writes, all of them written however the gatherer ends.
    const ReportDataWriter::Batch batch(out);
    // Headers and batch come first, so a missing database still leaves every file of the section
    // in place with its header line.
    if (database == nullptr)
        return;

    const bool noViewOptions =
        selViews.stateOf(QLatin1String(options::option_key::kViewOptions)) == 0;
    const bool noColumns = ticked(selViews, options::option_key::kFieldNothing);
    // With all view options off and columns set to nothing, no view gets even a header record; an
    // all-views node in state 0 stops the section as well.
    if (noViewOptions && noColumns)
        return;
    if (selViews.stateOf(QLatin1String(options::option_key::kAllViews)) == 0)
        return;

    // The ticks stay as they are while the gatherer runs: read once, not once per view.
    const bool withProperties = ticked(selViews, options::option_key::kViewProperties);
    const bool withSQL = ticked(selViews, options::option_key::kViewSQL);
    const bool withPermissions = ticked(selViews, options::option_key::kViewPermissions);
    const bool withDependancies = ticked(selViews, options::option_key::kViewDependancies);
    const bool columnNames = ticked(selViews, options::option_key::kFieldNames);
    const bool columnProperties = ticked(selViews, options::option_key::kFieldProperties);

    const int count = selViews.count();
    for (int node = 0; node < count; ++node) {
        const QString& key = selViews.key(node);
        if (!options::IsObjectKey(key) || selViews.state(node) != 1)
            continue;
        // A view dropped since the tree was built makes this throw; the error leaves the loop and
        // the section, and records already written stay.
        const catalogue::View& view = FetchByObjectKey(database->views(), key);

        WriteViewHeader(view, out);
        if (withProperties)
            WriteViewProps(view, out);
        if (withSQL)
            WriteViewSQL(view, out);
        if (withPermissions)
            WriteViewPermissions(view, out);
        if (withDependancies)
            WriteViewDependancies(view, out);

        if (!noColumns) {
            // Names win when both are ticked: only ViewColumns records are written then, and
            // ViewColumnProperties records only when properties alone are ticked.
            if (columnNames)
                WriteViewColumns(view, false, out);
            else if (columnProperties)
                WriteViewColumns(view, true, out);
        }
    }
}
