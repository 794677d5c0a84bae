// catalogix-report-check: the report engine on its own, over a folder of report data.
//
//   catalogix-report-check layout FOLDER [--rtf FILE | --pdf FILE]
//       lays out "DB Main" (and writes the RTF or the PDF with its outline and links),
//       printing pages, times and peak memory
//   catalogix-report-check dump FOLDER OUT
//       writes every page's items and every block's kind, title and pages as text to OUT
//
// The printed date is fixed, so that two builds' dumps of the same data compare with cmp.
#include "platform/RuntimeError.h"
#include "platform/report/DataSource.h"
#include "platform/report/Definition.h"
#include "platform/report/Document.h"
#include "platform/report/Layout.h"
#include "platform/report/PdfExport.h"
#include "platform/report/RtfWriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

using namespace platform::report;

namespace {

// Takes the peak resident size (VmHWM, in kB) from the Linux process status file and turns it into
// MiB: "VmHWM:   204800 kB" gives 200, since atof skips the leading spaces and stops at " kB".
// Returns 0 when the file or the line is missing.
double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Fractional milliseconds on the monotonic clock, so changes to the wall clock do not skew the
// timings.
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Exit code 2 marks wrong usage, apart from 1 for a report error.
int usage() {
    std::fputs("usage: catalogix-report-check layout FOLDER [--rtf FILE | --pdf FILE]\n"
               "       catalogix-report-check dump FOLDER OUT\n",
               stderr);
    return 2;
}

// Writes each page with its chapter and running matter, then one line per item with its enums as
// integers and the text itemText resolves for that page. After that come every anchor and a
// summary of every block. Pages count from 1, blocks from 0. A file that cannot be opened raises
// error 75, which main reports.
void dump(const Document& d, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw platform::RuntimeError(75, QStringLiteral("cannot write ") + path);
    QTextStream out(&file);
    const int pages = d.pageCount();
    for (int number = 1; number <= pages; ++number) {
        const Page page = d.page(number);
        out << "page " << number << " chapter " << page.chapter << " running " << page.runningMatter
            << '\n';
        for (const PageItem& item : page.items)
            out << int(item.kind) << ' ' << int(item.style) << ' ' << int(item.role) << ' '
                << int(item.field) << ' ' << int(item.align) << ' ' << item.block << ' ' << item.ref
                << ' ' << item.x << ' ' << item.y << ' ' << item.w << ' ' << item.h << ' '
                << itemText(d, number, item) << '\n';
    }
    for (const Anchor& a : d.anchors)
        out << "anchor " << a.level << ' ' << a.key << ' ' << a.block << ' ' << a.page << ' ' << a.y
            << '\n';
    const int blocks = d.blockCount();
    for (int i = 0; i < blocks; ++i) {
        const auto b = d.block(i);
        out << "block " << i << ' ' << int(b->kind) << ' ' << b->level << ' ' << b->title << ' '
            << b->firstPage << ' ' << b->lastPage << ' ' << b->items.size() << ' ' << b->rows.size()
            << '\n';
    }
}

} // namespace

// Needs at least a command and a folder. Any other wrong arity only reaches usage after the whole
// layout has run.
int main(int argc, char** argv) {
    if (argc < 3)
        return usage();
    // The offscreen platform lets the QGuiApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::string command = argv[1];
    try {
        const ReportDefinition definition =
            readDefinition(QStringLiteral(CATALOGIX_REPORTS_XML), QStringLiteral("DB Main"));
        DataSourceSettings settings;
        settings.folder = QString::fromLocal8Bit(argv[2]);
        const ReportData data(definition, settings);
        LayoutOptions options;
        options.printDate = QDate(2026, 1, 1);
        // Timing covers building and finishing the layout, but not reading the definition or the
        // data.
        auto start = std::chrono::steady_clock::now();
        Layout layout(definition, data, options);
        layout.finish();
        const double layoutMs = msSince(start);
        const auto document = layout.document();
        // The peak is the process high-water mark so far, so the RTF and PDF figures also include
        // the layout's own peak.
        if (command == "layout") {
            std::printf("pages %d, blocks %d, layout %.0f ms, peak %.0f MB\n",
                        document->pageCount(), document->blockCount(), layoutMs, peakMegabytes());
            // A third argument that is not exactly "--rtf FILE" or "--pdf FILE" is ignored, and
            // the command still exits with 0.
            if (argc == 5 && std::strcmp(argv[3], "--rtf") == 0) {
                start = std::chrono::steady_clock::now();
                writeRtf(*document, QString::fromLocal8Bit(argv[4]));
                std::printf("rtf %.0f ms, peak %.0f MB\n", msSince(start), peakMegabytes());
            }
            if (argc == 5 && std::strcmp(argv[3], "--pdf") == 0) {
                start = std::chrono::steady_clock::now();
                exportPdf(*document, QString::fromLocal8Bit(argv[4]));
                std::printf("pdf %.0f ms, peak %.0f MB\n", msSince(start), peakMegabytes());
            }
            return 0;
        }
        if (command == "dump" && argc == 4) {
            dump(*document, QString::fromLocal8Bit(argv[3]));
            return 0;
        }
        // A dump with the wrong argument count, or an unknown command, ends here after a full
        // layout.
        return usage();
    } catch (const platform::RuntimeError& e) {
        // Only RuntimeError is caught; its number and description go to stderr with exit code 1.
        std::fprintf(stderr, "Error %d: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
}
