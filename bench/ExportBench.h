#pragma once

#include "platform/report/Document.h"

#include <QString>

#include <string>
#include <vector>

// The exports of a laid-out report: the PDF's outline, links and information added to the file
// the painter wrote, the RTF, and, for comparison, LibreOffice converting our RTF to PDF.
struct ExportFigures {
    int tables = 0;
    int pages = 0;
    double pdfPaintMs = 0;      // the painted PDF (measured by the report benchmark)
    double pdfNavigationMs = 0; // outline, links and information added with qpdf
    double rtfMs = 0;
    double officeMs = -1; // LibreOffice's conversion; -1 when not measured
    int officePages = 0;
    double officeCapS = 0;     // the conversion's time limit in seconds
    bool officeCapped = false; // stopped at the limit: officeMs is the limit, a lower bound
    double peakMb = 0;         // the report process's peak once both exports are written
};

// LibreOffice's time limit in seconds: CATALOGIX_BENCH_OFFICE_CAP, else 1200.
double officeCapSeconds();

// Measures the exports of `document`, whose painted PDF is `pdfPath` (written in `pdfPaintMs`);
// LibreOffice only when `withOffice`. Prints one line for the parent.
void measureExports(int tables, const platform::report::Document& document, const QString& pdfPath,
                    double pdfPaintMs, const QString& workFolder, bool withOffice);

// Parses the line measureExports() printed; false when there is none.
bool parseExportFigures(const std::string& output, ExportFigures& figures);

void printExportTable(const std::vector<ExportFigures>& figures);
