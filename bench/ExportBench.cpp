/*
 * Measures, in the report's child process, how long the finished report takes to export. It times
 * the outline and links added to the painted PDF, the RTF writer, and optionally an office
 * conversion of that RTF under a time limit. measureExports gathers these into an ExportFigures
 * and prints them as one EXPORT line of ten fields. In the parent, parseExportFigures reads that
 * line from the child's captured output, and printExportTable turns the figures into a Markdown
 * table. The printf and sscanf formats must list the same fields in the same order.
 */
#include "ExportBench.h"

#include "ReportBench.h"

#include "platform/pdf/PdfNavigation.h"
#include "platform/report/PdfExport.h"
#include "platform/report/RtfWriter.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Wall-clock time of one call to work, in milliseconds, taken from the monotonic steady clock so
// changes to the system clock do not disturb it.
double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The page count from pdfinfo's "Pages:" line. Gives 0 when the tool does not finish within 60
// seconds, including when it cannot start, or when it prints no such line.
int pdfPages(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(60000))
        return 0;
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Pages per second from a time in milliseconds: 500 pages in 2,000 ms gives 250. A zero or
// negative time gives 0 instead of being divided by.
double pagesPerSecond(int pages, double ms) {
    return ms > 0 ? pages / (ms / 1000.0) : 0;
}

} // namespace

double officeCapSeconds() {
    const double cap = qEnvironmentVariableIsSet("CATALOGIX_BENCH_OFFICE_CAP")
                           ? qEnvironmentVariable("CATALOGIX_BENCH_OFFICE_CAP").toDouble()
                           : 0;
    return cap > 0 ? cap : 1200;
}

void measureExports(int tables, const platform::report::Document& document, const QString& pdfPath,
                    double pdfPaintMs, const QString& workFolder, bool withOffice) {
    ExportFigures f;
    f.tables = tables;
    // Only the navigation, the RTF and the conversion are timed here; the paint time comes from
    // the caller and is stored as given.
    f.pages = document.pageCount();
    f.pdfPaintMs = pdfPaintMs;
    // pdfPath must already hold the painted PDF when this runs.
    f.pdfNavigationMs = millisecondsOf(
        [&] { platform::pdf::addNavigation(pdfPath, platform::report::navigationOf(document)); });
    const QString rtf = workFolder + QStringLiteral("/report.rtf");
    f.rtfMs = millisecondsOf([&] { platform::report::writeRtf(document, rtf); });
    // The peak is read after both exports so it covers the RTF writer too. The conversion below
    // runs in other processes and does not raise it.
    f.peakMb = peakMegabytes();

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Skipped when not requested or when soffice is not on the PATH; officeMs then stays -1 and
    // the table shows dashes.
    if (withOffice && !soffice.isEmpty()) {
        // -env:UserInstallation points the office program at a profile folder inside the work
        // folder.
        const QString profile = QStringLiteral("-env:UserInstallation=file://") + workFolder +
                                QStringLiteral("/office-profile");
        const QString outDir = workFolder + QStringLiteral("/office");
        f.officeCapS = officeCapSeconds();
        // Through timeout(1), which stops the whole process group at the limit: soffice starts
        // further processes that a kill of the first one would leave running. Returns false
        // when the limit was reached.
        const auto convert = [&](const QString& file) {
            QProcess office;
            office.start(QStringLiteral("timeout"),
                         {QStringLiteral("-k"), QStringLiteral("10"),
                          QString::number(f.officeCapS, 'f', 0), soffice, profile,
                          QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                          QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir, file});
            office.waitForFinished(-1);
            // timeout exits with 124 when the limit expired and with 137 (128 + 9) when it had to
            // send KILL after the 10-second grace given by -k; either counts as capped.
            return office.exitStatus() == QProcess::NormalExit && office.exitCode() != 124 &&
                   office.exitCode() != 137;
        };
        // A first, untimed conversion sets the profile up.
        QFile small(workFolder + QStringLiteral("/warm-up.rtf"));
        if (small.open(QIODevice::WriteOnly))
            small.write("{\\rtf1\\ansi Warm-up.\\par}");
        small.close();
        convert(small.fileName());
        // With any earlier report.pdf removed, a failed conversion leaves no file, so pdfPages
        // reads 0 rather than an old count.
        QFile::remove(outDir + QStringLiteral("/report.pdf"));
        bool finished = true;
        f.officeMs = millisecondsOf([&] { finished = convert(rtf); });
        f.officeCapped = !finished;
        // A capped run records the limit itself, so 1200 s becomes 1,200,000 ms, and officePages
        // stays 0.
        if (f.officeCapped)
            f.officeMs = f.officeCapS * 1000.0;
        else
            f.officePages = pdfPages(outDir + QStringLiteral("/report.pdf"));
    }
    // Ten fields in the order parseExportFigures reads them. The flush pushes the line out at once
    // so the parent's captured output holds it.
    std::printf("EXPORT %d %d %f %f %f %f %d %f %d %f\n", f.tables, f.pages, f.pdfPaintMs,
                f.pdfNavigationMs, f.rtfMs, f.officeMs, f.officePages, f.officeCapS,
                f.officeCapped ? 1 : 0, f.peakMb);
    std::fflush(stdout);
}

bool parseExportFigures(const std::string& output, ExportFigures& f) {
    // Uses the first "EXPORT " anywhere in the output, so lines before it do not matter; sscanf
    // must fill all ten fields.
    const std::size_t line = output.find("EXPORT ");
    int capped = 0;
    const bool parsed =
        line != std::string::npos &&
        std::sscanf(output.c_str() + line, "EXPORT %d %d %lf %lf %lf %lf %d %lf %d %lf", &f.tables,
                    &f.pages, &f.pdfPaintMs, &f.pdfNavigationMs, &f.rtfMs, &f.officeMs,
                    &f.officePages, &f.officeCapS, &capped, &f.peakMb) == 10;
    // officeCapped is set even when the parse fails, from whatever sscanf stored, otherwise false.
    f.officeCapped = capped != 0;
    return parsed;
}

void printExportTable(const std::vector<ExportFigures>& figures) {
    std::printf("The exports of that report, each run once: the PDF (painting as above, then the "
                "outline, links and information added), the RTF, and LibreOffice converting our "
                "RTF to PDF (1,000 tables); peak = the report's process once both exports are "
                "written (LibreOffice is a process of its own).\n\n");
    std::printf(
        "| Tables | Pages | PDF ms (paint + outline) | PDF pages/s | RTF ms | RTF pages/s | "
        "LibreOffice RTF to PDF ms | its pages/s | our PDF faster by | Peak MB |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const ExportFigures& e : figures) {
        const double pdfMs = e.pdfPaintMs + e.pdfNavigationMs;
        // Each cell starts as "-", which stays for a run without the conversion (officeMs -1).
        char office[32] = "-";
        char officeRate[32] = "-";
        char ratio[32] = "-";
        if (e.officeCapped) {
            // Stopped at the limit: the time is a lower bound, and so is the ratio.
            std::snprintf(office, sizeof office, "> %.0f (limit)", e.officeMs);
            // The ratio is conversion time over our PDF time: 12,000 ms against 400 ms prints
            // x30.0.
            std::snprintf(ratio, sizeof ratio, "> x%.1f", e.officeMs / pdfMs);
        } else if (e.officeMs >= 0) {
            std::snprintf(office, sizeof office, "%.0f", e.officeMs);
            std::snprintf(officeRate, sizeof officeRate, "%.0f",
                          pagesPerSecond(e.officePages, e.officeMs));
            std::snprintf(ratio, sizeof ratio, "x%.1f", e.officeMs / pdfMs);
        }
        std::printf("| %d | %d | %.0f + %.0f | %.0f | %.0f | %.0f | %s | %s | %s | %.0f |\n",
                    e.tables, e.pages, e.pdfPaintMs, e.pdfNavigationMs,
                    pagesPerSecond(e.pages, pdfMs), e.rtfMs, pagesPerSecond(e.pages, e.rtfMs),
                    office, officeRate, ratio, e.peakMb);
    }
    std::printf("\n");
}
