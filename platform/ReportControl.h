#pragma once

#include "platform/report/Document.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace platform {

class PreviewControl;

namespace report {
struct ReportDefinition;
class ReportData;
class Layout;
} // namespace report

// The report control: loads a named report from an XML definition file and renders it into
// the preview control or into a file, reporting progress per laid-out page.
//
// A render into the preview lays out the first page at once and shows it; the rest is laid out
// in short steps on the event loop, ahead of the reader (who can page through the pages laid
// out so far), and the preview's end-of-document comes when the last page is laid out.
class ReportControl : public QObject {
    Q_OBJECT
public:
    // File format codes of renderToFile.
    static constexpr int kFormatPdf = 4;
    static constexpr int kFormatRtf = 7;

    explicit ReportControl(QObject* parent = nullptr);
    ~ReportControl() override;

    // The loaded report's name; empty text while no report is loaded.
    QString reportName() const;

    // Loads the report `name` from the definition file at `path`. Raises a run-time error
    // when the file cannot be read, is no sound report definition, or lacks the report.
    void load(const QString& path, const QString& name);

    // A value the definition may show ({server}); kept for every later render.
    void setParameter(const QString& name, const QString& value);

    // Renders the loaded report into `target`; without a loaded report the document is one
    // blank page. Raises a run-time error when the data source cannot be read.
    void render(PreviewControl& target);

    // Renders the loaded report into a file: the document last rendered into the preview, laid
    // out to its end, or else a fresh one: a PDF with its outline and links, or RTF. Raises a
    // run-time error for another format, or when the file cannot be written.
    void renderToFile(const QString& path, int format);

    // Lays out the current render to its end (a render into the preview goes on by itself).
    void finishLayout();
    // Stops a render into the preview from going on by itself (a new build is about to write
    // the report data files it reads); finishLayout() or renderToFile() still complete it.
    void stopLayout();
    // How long a step of the layout on the event loop goes on (30 ms); at least one page is laid
    // out per step.
    void setStepMilliseconds(int milliseconds);

    // The document of the last render; nullptr before the first.
    std::shared_ptr<const report::Document> document() const;

signals:
    // A page has been laid out, or written to a file (1, 2, ...).
    void progress(int page);

private:
    void startLayout();
    void continueLayout(quint64 generation);

    // Shared with the documents laid out from them, which outlive a new load or render.
    std::shared_ptr<const report::ReportDefinition> m_definition;
    std::shared_ptr<const report::ReportData> m_data;
    std::unique_ptr<report::Layout> m_layout;
    std::vector<std::pair<QString, QString>> m_parameters;
    QPointer<PreviewControl> m_target;
    quint64 m_generation = 0;
    int m_stepMilliseconds = 30;
};

} // namespace platform
