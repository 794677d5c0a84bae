#include "platform/ReportControl.h"

#include "platform/AppPath.h"
#include "platform/PreviewControl.h"
#include "platform/RuntimeError.h"
#include "platform/report/DataSource.h"
#include "platform/report/Definition.h"
#include "platform/report/Layout.h"
#include "platform/report/PdfExport.h"
#include "platform/report/PdfWriter.h"
#include "platform/report/RtfWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

namespace platform {

namespace {
// Pages laid out before the preview shows the first one (the title page: it needs only the
// chapters' own files), then as many as fit in a step on the event loop, short enough that the
// reader can page through what is laid out meanwhile.
constexpr int kFirstPages = 1;
} // namespace

ReportControl::ReportControl(QObject* parent) : QObject(parent) {}

ReportControl::~ReportControl() = default;

QString ReportControl::reportName() const {
    return m_definition ? m_definition->name : QString();
}

void ReportControl::load(const QString& path, const QString& name) {
    auto definition =
        std::make_unique<report::ReportDefinition>(report::readDefinition(path, name));
    ++m_generation;
    m_layout.reset();
    m_data.reset();
    m_definition = std::move(definition);
}

void ReportControl::setParameter(const QString& name, const QString& value) {
    for (auto& [key, current] : m_parameters)
        if (key == name) {
            current = value;
            return;
        }
    m_parameters.emplace_back(name, value);
}

std::shared_ptr<const report::Document> ReportControl::document() const {
    return m_layout ? m_layout->document() : nullptr;
}

void ReportControl::startLayout() {
    ++m_generation;
    m_layout.reset();
    m_data.reset();
    // The data source is named relative to the definition file; "[APP_PATH]" left in place
    // by an installation that never ran (a build folder) is the program's folder.
    const QString dsn = report::resolveAppPath(m_definition->dataSource, programFolder());
    const QString dsnPath = QFileInfo(dsn).isAbsolute()
                                ? dsn
                                : QFileInfo(m_definition->path).absoluteDir().filePath(dsn);
    // A report that reads no files needs no data source.
    m_data = std::make_shared<const report::ReportData>(
        *m_definition, m_definition->files.empty()
                           ? report::DataSourceSettings{}
                           : report::readDataSource(dsnPath, programFolder()));
    report::LayoutOptions options;
    options.parameters = m_parameters;
    m_layout = std::make_unique<report::Layout>(m_definition, m_data, options);
}

void ReportControl::render(PreviewControl& target) {
    m_target = &target;
    if (!m_definition) {
        ++m_generation;
        m_layout.reset();
        emit progress(1);
        target.showDocument(RenderedDocument{});
        return;
    }
    startLayout();
    for (int i = 0; i < kFirstPages && m_layout->nextPage(); ++i)
        emit progress(m_layout->document()->pageCount());
    target.beginDocument(m_layout->document());
    if (m_layout->document()->complete) {
        target.finishDocument();
        return;
    }
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] { continueLayout(generation); });
}

void ReportControl::continueLayout(quint64 generation) {
    if (generation != m_generation || !m_layout)
        return;
    QElapsedTimer clock;
    clock.start();
    do {
        if (!m_layout->nextPage())
            break;
        emit progress(m_layout->document()->pageCount());
    } while (clock.elapsed() < m_stepMilliseconds);
    if (generation != m_generation)
        return;
    if (m_target)
        m_target->documentGrew();
    if (!m_layout->document()->complete) {
        QTimer::singleShot(0, this, [this, generation] { continueLayout(generation); });
        return;
    }
    if (m_target)
        m_target->finishDocument();
}

void ReportControl::setStepMilliseconds(int milliseconds) {
    m_stepMilliseconds = milliseconds;
}

void ReportControl::stopLayout() {
    ++m_generation; // the steps still queued do nothing
}

void ReportControl::finishLayout() {
    if (!m_layout)
        return;
    const bool wasComplete = m_layout->document()->complete;
    m_layout->finish([this](int page) { emit progress(page); });
    if (!wasComplete && m_target) {
        ++m_generation; // the steps still queued have nothing left to do
        m_target->documentGrew();
        m_target->finishDocument();
    }
}

void ReportControl::renderToFile(const QString& path, int format) {
    if (format != kFormatPdf && format != kFormatRtf)
        throw RuntimeError(
            err::kInvalidProcedureCall,
            QStringLiteral("The report control cannot write file format %1").arg(format));
    std::shared_ptr<const report::Document> document;
    if (m_layout) {
        finishLayout();
        document = m_layout->document();
    } else if (m_definition) {
        startLayout();
        m_layout->finish();
        document = m_layout->document();
    } else {
        auto blank = std::make_shared<report::Document>();
        blank->pages.emplace_back();
        blank->complete = true;
        document = blank;
    }
    const auto pageWritten = [this](int page) { emit progress(page); };
    if (format == kFormatRtf)
        report::writeRtf(*document, path, pageWritten);
    else
        report::exportPdf(*document, path, pageWritten);
}

} // namespace platform
