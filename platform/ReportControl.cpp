#include "platform/ReportControl.h"

#include "platform/PreviewControl.h"
#include "platform/RuntimeError.h"

#include <QFile>
#include <QXmlStreamReader>

namespace platform {

namespace {
// The report engine's own error numbers.
constexpr int kBadDefinition = 20001;
constexpr int kReportMissing = 20002;
} // namespace

ReportControl::ReportControl(QObject* parent) : QObject(parent) {}

void ReportControl::load(const QString& path, const QString& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(err::kFileNotFound);
    QXmlStreamReader xml(&file);
    bool inReports = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!inReports) {
            if (xml.name() != QLatin1String("reports"))
                break;
            inReports = true;
        } else if (xml.name() == QLatin1String("report") &&
                   xml.attributes().value(QLatin1String("name")) == name) {
            m_reportName = name;
            m_definitionPath = path;
            return;
        }
    }
    if (xml.hasError() || !inReports)
        throw RuntimeError(kBadDefinition,
                           QStringLiteral("Not a report definition file: %1 (line %2, column %3)")
                               .arg(path)
                               .arg(xml.lineNumber())
                               .arg(xml.columnNumber()));
    throw RuntimeError(kReportMissing,
                       QStringLiteral("Report \"%1\" not found in %2").arg(name, path));
}

void ReportControl::render(PreviewControl& target) {
    RenderedDocument document;
    emit progress(1);
    target.showDocument(document);
}

} // namespace platform
