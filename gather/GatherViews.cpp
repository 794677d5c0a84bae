#include "gather/GatherViews.h"
#include "gather/ReportFileNames.h"
#include "options/OptionKeys.h"

#include "gather/ObjectKeys.h"
#include "gather/ObjectPermissions.h"
#include "gather/Record.h"
#include "gather/ReportDataWriter.h"
#include "gather/ReportFiles.h"
#include "gather/TableColumns.h"
#include "options/HierarchySelector.h"
#include "options/OptionTrees.h"
#include "platform/catalogue/Catalogue.h"

namespace {

void append(const ReportDataWriter& out, const char* file, const Record& record) {
    out.WriteReportData(QLatin1String(file), record.text(), false);
}

bool ticked(const options::HierarchySelector& selector, const char* key) {
    return selector.TickState(QLatin1String(key)) == 1;
}

void WriteViewHeader(const catalogue::View& view, const ReportDataWriter& out) {
    Record r;
    r << view.id() << view.name() << view.owner();
    append(out, report_file::kViewHeader, r);
}

void WriteViewProps(const catalogue::View& view, const ReportDataWriter& out) {
    Record r;
    r << view.id() << view.ansiNullsStatus() << view.createDate() << view.quotedIdentifierStatus()
      << view.systemObject();
    append(out, report_file::kViewProps, r);
}

void WriteViewSQL(const catalogue::View& view, const ReportDataWriter& out) {
    Record r;
    r << view.id() << CleanText(view.text());
    append(out, report_file::kViewSQL, r);
}

} // namespace

void WriteViewColumns(const catalogue::View& view, bool withProperties,
                      const ReportDataWriter& out) {
    const catalogue::ObjectList<catalogue::Column> columns = view.columns();
    const int count = columns.count();
    if (count < 1)
        return;
    QStringList block;
    for (int position = 1; position <= count; ++position) {
        const catalogue::Column& column = columns.item(position);
        block << ColumnRecord(view.id(), column);
        if (withProperties)
            out.WriteReportData(QLatin1String(report_file::kViewColumnProperties),
                                ColumnPropertiesRecord(view.id(), column, true), false);
    }
    out.WriteReportData(QLatin1String(report_file::kViewColumns),
                        block.join(QStringLiteral("\r\n")), false);
}

void GatherViews(const catalogue::Database* database, const options::HierarchySelector& selViews,
                 const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::Views);
    // Records joined into few writes, all of them written however the gatherer ends.
    const ReportDataWriter::Batch batch(out);
    if (database == nullptr)
        return;

    const bool noViewOptions =
        selViews.TickState(QLatin1String(options::option_key::kViewOptions)) == 0;
    const bool noColumns = ticked(selViews, options::option_key::kFieldNothing);
    if (noViewOptions && noColumns)
        return;
    if (selViews.TickState(QLatin1String(options::option_key::kAllViews)) == 0)
        return;

    const options::HierarchyNodes nodes = selViews.Nodes();
    const int count = nodes.Count();
    for (int position = 1; position <= count; ++position) {
        const QString key = nodes.Item(position).Key();
        if (!options::IsObjectKey(key) || selViews.TickState(key) != 1)
            continue;
        const catalogue::View& view = FetchByObjectKey(database->views(), key);

        WriteViewHeader(view, out);
        if (ticked(selViews, options::option_key::kViewProperties))
            WriteViewProps(view, out);
        if (ticked(selViews, options::option_key::kViewSQL))
            WriteViewSQL(view, out);
        if (ticked(selViews, options::option_key::kViewPermissions))
            WriteViewPermissions(view, out);
        if (ticked(selViews, options::option_key::kViewDependancies))
            WriteViewDependancies(view, out);

        if (!ticked(selViews, options::option_key::kFieldNothing)) {
            if (ticked(selViews, options::option_key::kFieldNames))
                WriteViewColumns(view, false, out);
            else if (ticked(selViews, options::option_key::kFieldProperties))
                WriteViewColumns(view, true, out);
        }
    }
}
