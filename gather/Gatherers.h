#pragma once

class ReportDataWriter;

// The ten gatherers of a report build. Each recreates all of its report data files with their
// header lines before it reads anything, so every file exists after a build whatever was
// ticked, then appends the records of what its options ask for.
void GatherTables(const ReportDataWriter& out);
void GatherViews(const ReportDataWriter& out);
void GatherStoredProcedures(const ReportDataWriter& out);
void GatherUsers(const ReportDataWriter& out);
void GatherRoles(const ReportDataWriter& out);
void GatherRules(const ReportDataWriter& out);
void GatherDefaults(const ReportDataWriter& out);
void GatherUserDefinedDatatypes(const ReportDataWriter& out);
void GatherUserDefinedFunctions(const ReportDataWriter& out);
