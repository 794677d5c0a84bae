/*
 * Writes the stored procedures section: after the header lines, each procedure ticked in the tree
 * gets a header record ID|Name|Owner and then, by ticks read afresh per procedure, its properties,
 * SQL text, permissions and dependancies, in that order. The collection is read once, and each
 * ticked key is looked up in it.
 */
#include "gather/GatherStoredProcedures.h"
#include "gather/ReportFileNames.h"
#include "options/OptionKeys.h"

#include "gather/ObjectKeys.h"
#include "gather/ObjectPermissions.h"
#include "gather/Record.h"
#include "gather/ReportDataWriter.h"
#include "gather/ReportFiles.h"
#include "gather/TickedObjects.h"
#include "platform/catalogue/Catalogue.h"

namespace {

// Maps the catalogue's type code to the Type field; any code other than 1 or 2, zero included,
// gives "Unknown", so the field is never empty.
QLatin1StringView ProcedureType(std::int32_t typeCode) {
    switch (typeCode) {
    case 1:
        return QLatin1StringView("Standard");
    case 2:
        return QLatin1StringView("Extended");
    default:
        return QLatin1StringView("Unknown");
    }
}

void WriteSPProps(const catalogue::StoredProcedure& procedure, const ReportDataWriter& out) {
    // Fields in order: ID, AnsiNulls, CreateDate, QuotedIdentifier, Startup, SystemObject, Type.
    ReportDataWriter::Line r(out, QLatin1String(report_file::kSPProps));
    r << procedure.id() << procedure.ansiNullsStatus() << procedure.createDate()
      << procedure.quotedIdentifierStatus() << procedure.startup() << procedure.systemObject()
      << ProcedureType(procedure.type());
    r.done();
}

void WriteSPSQL(const catalogue::StoredProcedure& procedure, const ReportDataWriter& out) {
    ReportDataWriter::Line r(out, QLatin1String(report_file::kSPSQL));
    // The whole procedure body passes through Cleaned into the second field: ID|Text.
    r << procedure.id() << Cleaned(procedure.text());
    r.done();
}

} // namespace

void GatherStoredProcedures(const catalogue::Database* database, const options::TickTree& selSPs,
                            const ReportDataWriter& out) {
    // Headers come before the database check, so all five files exist even when nothing else is
    // written.
    WriteSectionHeaders(out, ReportSection::StoredProcedures);
    // Records joined into few writes, all of them written however the gatherer ends.
    const ReportDataWriter::Batch batch(out);
    if (database == nullptr ||
        !SectionWanted(selSPs, options::option_key::kSPOptions, options::option_key::kAllSPs))
        return;
    const catalogue::Collection<catalogue::StoredProcedure> procedures =
        database->storedProcedures();
    ForEachTickedObject(selSPs, [&](const QString& key) {
        const catalogue::StoredProcedure& procedure = FetchByObjectKey(procedures, key);
        ReportDataWriter::Line header(out, QLatin1String(report_file::kSPHeader));
        header << procedure.id() << procedure.name() << procedure.owner();
        header.done();
        if (Ticked(selSPs, options::option_key::kSPProperties))
            WriteSPProps(procedure, out);
        if (Ticked(selSPs, options::option_key::kSPSQL))
            WriteSPSQL(procedure, out);
        if (Ticked(selSPs, options::option_key::kSPPermissions))
            WriteSPPermissions(procedure, out);
        if (Ticked(selSPs, options::option_key::kSPDependancies))
            WriteSPDependancies(procedure, out);
    });
}
