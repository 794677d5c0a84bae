/*
 * Each gatherer here only recreates its section's report data files with their header lines. No
 * catalogue is read and no records follow, so every section's files exist but hold headers only.
 */
#include "gather/Gatherers.h"

#include "gather/ReportFiles.h"

// The section passed to WriteSectionHeaders is the only difference between these functions.
void GatherTables(const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::Tables);
}

void GatherViews(const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::Views);
}

void GatherStoredProcedures(const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::StoredProcedures);
}

void GatherUsers(const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::Users);
}

void GatherRoles(const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::Roles);
}

void GatherRules(const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::Rules);
}

void GatherDefaults(const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::Defaults);
}

void GatherUserDefinedDatatypes(const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::UserDefinedDatatypes);
}

void GatherUserDefinedFunctions(const ReportDataWriter& out) {
    WriteSectionHeaders(out, ReportSection::UserDefinedFunctions);
}
