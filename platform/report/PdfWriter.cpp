/*
 * Writes every page of a document into a PDF with one PagePainter, so each style's fonts are made
 * once for the whole run. The path is opened with QFile first, because QPdfWriter reports no
 * failure to open it. The margins are zero, so a page painted at the device's origin fills the
 * sheet.
 */
#include "platform/report/PdfWriter.h"

#include "platform/RuntimeError.h"
#include "platform/report/Painting.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>

namespace platform::report {

void writePdf(const Document& document, const QString& path,
              const std::function<void(int)>& progress) {
    {
        // QPdfWriter says nothing when it cannot write: try the file first.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw osError(probe.error() == QFileDevice::PermissionsError ? EACCES : ENOENT, path);
    }
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Catalogix"));
    writer.setTitle(document.subject.isEmpty()
                        ? document.title
                        : document.subject + QStringLiteral(" - ") + document.title);
    // paint(number, painter) sizes the page from the device's logical DPI: a 210 mm width becomes
    // 210 / 25.4 × 1200 ≈ 9921 device units.
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(document.pageSize, QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw RuntimeError(err::kPathFileAccess,
                           QStringLiteral("Path/File access error: %1").arg(path));
    PagePainter pages(document);
    for (int number = 1; number <= document.pageCount(); ++number) {
        if (number > 1)
            writer.newPage();
        pages.paint(number, painter);
        if (progress)
            progress(number);
    }
    painter.end();
}

} // namespace platform::report
