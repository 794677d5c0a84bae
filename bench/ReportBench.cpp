/*
 * Runs the report benchmark for one data size in a child process and reports the figures to the
 * parent as text. reportChildMain first times the program's own path: the report control renders
 * into a shown preview, timed to the first page and then to the end of the document. It then times
 * reading the data, the layout (best of several runs) and painting a sample of pages. Unless only
 * layout is asked for, it also times writing the PDF and a PDF floor, then passes the document to
 * the export benchmark. One REPORT line of thirteen fields goes to parseReportResult, and
 * printReportTable makes a Markdown table.
 */
#include "ReportBench.h"

#include "ExportBench.h"

#include "platform/AppPath.h"
#include "platform/PreviewControl.h"
#include "platform/ReportControl.h"
#include "platform/RuntimeError.h"
#include "platform/report/DataSource.h"
#include "platform/report/Definition.h"
#include "platform/report/Layout.h"
#include "platform/report/Painting.h"
#include "platform/report/PdfWriter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;
using namespace platform::report;

// Milliseconds of wall-clock time since start.
double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The processor time the calling thread has used, in milliseconds.
double threadCpuMs() {
    // Thread processor time leaves out time the thread spends waiting or preempted, so it varies
    // less than wall time on a busy machine.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The floor: as many pages as the report, each with as many text runs of the same length in
// the same fonts as the report's pages hold on average, written by QPdfWriter without layout.
// Returns the time on the wall; `cpuMs` receives the thread's processor time.
double pdfFloor(const Document& document, const QString& path, double& cpuMs) {
    // Averages over the whole report: 10 pages with 300 text runs of 6,000 characters give 30 runs
    // per page of 20 characters each. max(1, …) keeps an empty report from dividing by zero.
    std::size_t runs = 0, characters = 0;
    for (int number = 1; number <= document.pageCount(); ++number)
        for (const PageItem& item : document.page(number).items)
            if (item.kind == ItemKind::Text) {
                ++runs;
                characters += static_cast<std::size_t>(item.text.size());
            }
    const int pages = document.pageCount();
    const int perPage = static_cast<int>(runs / static_cast<std::size_t>(std::max(1, pages)));
    const qsizetype length = static_cast<qsizetype>(characters / std::max<std::size_t>(1, runs));
    // Four repetitions make 200 characters, so left() never gives a run longer than that, whatever
    // the average.
    const QString run = QStringLiteral("Lorem ipsum dolor sit amet consectetur 0123456789 ")
                            .repeated(4)
                            .left(std::max<qsizetype>(1, length));
    const QFont font = styleFont(document.style(Style::TableText));
    // Timing starts before the writer is created, so creating the file and ending the painter are
    // counted.
    const auto start = Clock::now();
    const double cpuStart = threadCpuMs();
    QPdfWriter writer(path);
    // At 1,200 dots per inch the scale below maps report units to device dots: 1200 / 25.4 dots
    // per millimetre divided by kUnitsPerMm units per millimetre.
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(document.pageSize, QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    for (int number = 1; number <= pages; ++number) {
        if (number > 1)
            writer.newPage();
        painter.save();
        painter.scale(1200 / 25.4 / kUnitsPerMm, 1200 / 25.4 / kUnitsPerMm);
        painter.setFont(font);
        for (int i = 0; i < perPage; ++i)
            painter.drawText(QPointF(1800 + (i % 2) * 8000, 2500 + (i / 2) * 380.0), run);
        painter.restore();
    }
    painter.end();
    cpuMs = threadCpuMs() - cpuStart;
    return since(start);
}

} // namespace

double peakMegabytes() {
    // VmHWM is the process's peak resident size, given in kB. Dividing by 1024 gives MB, so 524288
    // kB is 512. A missing file or line gives 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

int reportChildMain(int tables, const QString& dataFolder, const QString& workFolder, int repeat) {
    ReportResult r;
    r.tables = tables;
    const QString reports = QStringLiteral(CATALOGIX_REPORTS_XML);
    DataSourceSettings settings;
    settings.folder = dataFolder;

    // What the reader waits for after "Loading report...", as the program does it: the report
    // control loads the definition and renders into a shown preview control, which has painted
    // the first page when render() returns; the rest is laid out on the event loop, ahead of the
    // reader, until the end of the document. The data source is the program folder's vsw.dsn,
    // as the program finds it, here beside the report data folder.
    {
        // The DSN goes into the parent of the data folder, which becomes the program folder below.
        // Its DefaultDir names the data folder under [APP_PATH]: data folder /tmp/run/data gives
        // /tmp/run/vsw.dsn with DefaultDir=[APP_PATH]/data.
        const QString program = QFileInfo(dataFolder).absolutePath();
        QFile dsn(program + QStringLiteral("/vsw.dsn"));
        if (!dsn.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            dsn.write("[ODBC]\r\nDefaultDir=[APP_PATH]/" +
                      QFileInfo(dataFolder).fileName().toUtf8() +
                      "\r\nExtension=txt\r\nDelimiter=|\r\nColNameHeader=True\r\n") < 0)
            throw platform::RuntimeError(75, QStringLiteral("cannot write ") + dsn.fileName());
        dsn.close();
        platform::setProgramFolderOverride(program);
        platform::PreviewControl preview;
        preview.resize(900, 1000);
        preview.show();
        // Waits until the window system has exposed the preview, for at most 1,000 rounds of up to
        // 10 ms each, so render() draws into a visible widget.
        for (int turn = 0;
             turn < 1000 && !(preview.windowHandle() && preview.windowHandle()->isExposed());
             ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        platform::ReportControl control;
        QEventLoop loop;
        // Connected before render() starts, so an endOfDocument sent while the rest is laid out
        // cannot be missed; loop.exec() below returns on it.
        QObject::connect(&preview, &platform::PreviewControl::endOfDocument, &loop,
                         &QEventLoop::quit);
        const auto start = Clock::now();
        control.load(reports, QStringLiteral("DB Main"));
        control.render(preview);
        r.firstPageMs = since(start);
        // The first-page time counts only if render() really painted page 1 first; otherwise the
        // run fails with error 5.
        if (preview.pagesPainted().empty() || preview.pagesPainted().front() != 1)
            throw platform::RuntimeError(5, QStringLiteral("the preview painted no first page"));
        // A document that is already complete sends no further signal, so the loop is entered only
        // while layout is still pending.
        if (!preview.state().isComplete())
            loop.exec();
        r.previewMs = since(start);
        // The override is cleared before the measurements below, which reach the data folder
        // through settings.
        platform::setProgramFolderOverride(QString());
    }

    const ReportDefinition definition = readDefinition(reports, QStringLiteral("DB Main"));
    const ReportData data(definition, settings);
    auto start = Clock::now();
    // Reading is timed on its own; each layout below then works from this same data.
    data.readAll();
    r.readMs = since(start);

    std::shared_ptr<const Document> document;
    // Starts at the largest double so the first run always sets it; the lowest time of the repeat
    // runs is kept.
    r.layoutMs = std::numeric_limits<double>::max();
    for (int run = 0; run < repeat; ++run) {
        // Releases the previous run's document before the next layout, so that document is not
        // held while the next one is built.
        document.reset();
        start = Clock::now();
        Layout layout(definition, data);
        layout.finish();
        r.layoutMs = std::min(r.layoutMs, since(start));
        document = layout.document();
    }
    r.pages = document->pageCount();

    // Painting at 100% (96 dots per inch): a sample of up to 2,000 pages spread over the report.
    QImage image(qRound(document->pageSize.width() / 25.4 * 96),
                 qRound(document->pageSize.height() / 25.4 * 96), QImage::Format_RGB32);
    // Paints every step-th page from page 1. Below 4,000 pages every page is painted; 4,000 pages
    // give step 2, which paints pages 1, 3, …, 3,999, 2,000 in all.
    const int step = std::max(1, r.pages / 2000);
    start = Clock::now();
    for (int number = 1; number <= r.pages; number += step) {
        QPainter painter(&image);
        // Each page is painted into the same image at full size; a page 210 mm wide is 794 pixels
        // wide (210 / 25.4 × 96, rounded). A new painter per page ends before the next page
        // starts.
        paintPage(*document, number, painter, QRectF(0, 0, image.width(), image.height()));
        ++r.paintedPages;
    }
    r.paintMs = since(start);

    // --layout-only: the PDF, its floor and the exports of a report of hundreds of thousands of
    // pages take far longer than the rest; they are left out (their times stay 0, shown as "-").
    if (qEnvironmentVariableIsSet("CATALOGIX_BENCH_LAYOUT_ONLY")) {
        r.peakMb = peakMegabytes();
    } else {
        start = Clock::now();
        const double cpuStart = threadCpuMs();
        // Processor time is taken alongside wall time so the table can compare the PDF with the
        // floor by processor time.
        writePdf(*document, workFolder + QStringLiteral("/report.pdf"));
        r.pdfCpuMs = threadCpuMs() - cpuStart;
        r.pdfMs = since(start);
        r.peakMb = peakMegabytes();
        r.floorMs = pdfFloor(*document, workFolder + QStringLiteral("/floor.pdf"), r.floorCpuMs);
        // The office conversion is measured only for the 1,000-table run.
        measureExports(tables, *document, workFolder + QStringLiteral("/report.pdf"), r.pdfMs,
                       workFolder, tables == 1000);
    }

    // Thirteen fields, in the order parseReportResult expects.
    std::printf("REPORT %d %d %f %f %f %f %f %d %f %f %f %f %f\n", r.tables, r.pages, r.readMs,
                r.firstPageMs, r.previewMs, r.layoutMs, r.paintMs, r.paintedPages, r.pdfMs,
                r.floorMs, r.peakMb, r.pdfCpuMs, r.floorCpuMs);
    std::fflush(stdout);
    return 0;
}

bool parseReportResult(const std::string& output, ReportResult& r) {
    const std::size_t line = output.find("REPORT ");
    // Uses the first "REPORT " in the captured output and needs all thirteen fields.
    return line != std::string::npos &&
           std::sscanf(output.c_str() + line,
                       "REPORT %d %d %lf %lf %lf %lf %lf %d %lf %lf %lf %lf %lf", &r.tables,
                       &r.pages, &r.readMs, &r.firstPageMs, &r.previewMs, &r.layoutMs, &r.paintMs,
                       &r.paintedPages, &r.pdfMs, &r.floorMs, &r.peakMb, &r.pdfCpuMs,
                       &r.floorCpuMs) == 13;
}

void printReportTable(const std::vector<ReportResult>& results, int repeat) {
    std::printf("The report \"DB Main\" over the same report data (layout: best of %d runs; "
                "painting: a sample of up to 2,000 pages at 100%%; PDF/floor: the processor time "
                "of the two, which other work on the machine disturbs less than the wall-clock "
                "columns; peak = the report's own process).\n\n",
                repeat);
    std::printf("| Tables | Pages | Read ms | First page ms | Preview all ms | Layout ms | "
                "Layout pages/s | Paint pages/s | PDF ms | PDF pages/s | Floor pages/s | "
                "PDF/floor | Peak MB |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const ReportResult& r : results) {
        // Rates are pages over seconds: 2,000 pages laid out in 4,000 ms give 500 pages/s.
        const double layoutRate = r.pages / (r.layoutMs / 1000.0);
        const double paintRate = r.paintedPages / (r.paintMs / 1000.0);
        const double pdfRate = r.pages / (r.pdfMs / 1000.0);
        const double floorRate = r.pages / (r.floorMs / 1000.0);
        // The floor's processor time over the PDF's, printed as a percentage: 500 ms against 1,000
        // ms prints 50%. Gives 0 when no PDF time was taken.
        const double cpuRatio = r.pdfCpuMs > 0 ? r.floorCpuMs / r.pdfCpuMs : 0;
        // A layout-only run leaves pdfMs at 0, so its PDF and floor cells print as dashes.
        if (r.pdfMs <= 0) { // laid out only
            std::printf("| %d | %d | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f | - | - | - | - | "
                        "%.0f |\n",
                        r.tables, r.pages, r.readMs, r.firstPageMs, r.previewMs, r.layoutMs,
                        layoutRate, paintRate, r.peakMb);
            continue;
        }
        std::printf("| %d | %d | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f | "
                    "%.0f%% | %.0f |\n",
                    r.tables, r.pages, r.readMs, r.firstPageMs, r.previewMs, r.layoutMs, layoutRate,
                    paintRate, r.pdfMs, pdfRate, floorRate, 100.0 * cpuRatio, r.peakMb);
    }
    std::printf("\n");
}
