#pragma once

#include <QString>

#include <span>

class ReportDataWriter;

// The report data files, by the section of the report that owns them, each with its header
// line. The report definition reads them by these names and header lines.
struct ReportFile {
    const char* name;
    const char* header;
};

enum class ReportSection {
    Database,
    Tables,
    Views,
    StoredProcedures,
    UserDefinedFunctions,
    Users,
    Roles,
    Rules,
    Defaults,
    UserDefinedDatatypes,
};

// A section's files in the order their header lines are written.
std::span<const ReportFile> reportFiles(ReportSection section);

// Every section, in the order above.
std::span<const ReportSection> reportSections();

// Recreates every file of the section with its header line.
void WriteSectionHeaders(const ReportDataWriter& writer, ReportSection section);

// Recreates, with its header line, every report data file the writer has not started new
// since its build began (a section that ended before its files were recreated), so that no
// file keeps an earlier run's records.
void CompleteReportFiles(const ReportDataWriter& writer);
