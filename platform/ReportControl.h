#pragma once

#include <QObject>
#include <QString>

namespace platform {

class PreviewControl;

// The report control: loads a named report from an XML definition file and renders it into
// the preview control, reporting progress per page.
class ReportControl : public QObject {
    Q_OBJECT
public:
    explicit ReportControl(QObject* parent = nullptr);

    // The loaded report's name; empty text while no report is loaded.
    QString reportName() const { return m_reportName; }

    // Loads the report `name` from the definition file at `path`. Raises a run-time error
    // when the file cannot be read, is no report definition, or lacks the report.
    void load(const QString& path, const QString& name);

    // Renders the loaded report into `target`; without a loaded report the document is empty.
    void render(PreviewControl& target);

signals:
    // A page has been laid out (1, 2, ...).
    void progress(int page);

private:
    QString m_reportName;
    QString m_definitionPath;
};

} // namespace platform
