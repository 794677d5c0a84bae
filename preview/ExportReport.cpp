#include "preview/ExportReport.h"

const ExportFormat& PdfExportFormat() {
    static const ExportFormat format{QStringLiteral("Portable Document Format (*.pdf)"),
                                     QStringLiteral("*.PDF"), QStringLiteral(".pdf"), kFormatPdf};
    return format;
}

const ExportFormat& RtfExportFormat() {
    static const ExportFormat format{QStringLiteral("Rich Text Format (*.rtf)"),
                                     QStringLiteral("*.RTF"), QStringLiteral(".rtf"), kFormatRtf};
    return format;
}

QString ExportFileName(const QString& chosen, const QString& extension) {
    // Only the extension check ignores case: on a case-sensitive file system the name and its
    // folder are written exactly as chosen.
    if (chosen.endsWith(extension, Qt::CaseInsensitive))
        return chosen;
    return chosen + extension;
}
