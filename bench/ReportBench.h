#pragma once

#include <QString>

#include <string>
#include <vector>

// The report's figures for one report data folder: "DB Main" of runtime/Reports.xml laid out,
// painted and written to PDF, against a QPdfWriter floor (the same number of pages of equally
// dense text, no layout).
struct ReportResult {
    int tables = 0;
    int pages = 0;
    double readMs = 0;      // reading the 62 files
    double firstPageMs = 0; // from loading the report to the preview's first page painted
    double previewMs = 0;   // from loading the report to the preview's last page laid out
    double layoutMs = 0;    // every page laid out (best of the runs), reading excluded
    double paintMs = 0;     // painting the sample of pages into an image at 100%
    int paintedPages = 0;
    double pdfMs = 0;   // the whole document into a PDF
    double floorMs = 0; // QPdfWriter, the same pages of text, no layout
    // The same two in the processor time of the thread that writes them, which other work on a
    // shared machine disturbs far less than the clock on the wall: the ratio is taken from these.
    double pdfCpuMs = 0;
    double floorCpuMs = 0;
    double peakMb = 0; // the peak resident set of the report's own process
};

// Runs in a process of its own (the peak is the process's): measures and prints one line.
int reportChildMain(int tables, const QString& dataFolder, const QString& workFolder, int repeat);

// Parses the line the child printed; false when there is none.
bool parseReportResult(const std::string& output, ReportResult& result);

void printReportTable(const std::vector<ReportResult>& results, int repeat);

// The process's peak resident set so far (VmHWM), in MB.
double peakMegabytes();
