#include "ReportFixture.h"
#include "platform/report/Painting.h"
#include "platform/report/PdfWriter.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using namespace platform::report;

const report_fixture::LaidOut& fixture() {
    static const report_fixture::LaidOut laidOut;
    return laidOut;
}

int darkPixels(const QImage& image, const QRect& area) {
    int dark = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ++dark;
    return dark;
}

// A painted page shows its text where the model puts it, and nothing in the margins.
TEST(Painting, TextIsPaintedWhereTheModelPutsIt) {
    const Document& d = *fixture().document;
    const int number = d.anchors.front().page; // the first chapter's first page
    const double scale = 4.0;                  // pixels per millimetre
    QImage image(int(d.pageSize.width() * scale), int(d.pageSize.height() * scale),
                 QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        QPainter painter(&image);
        paintPage(d, number, painter, QRectF(0, 0, image.width(), image.height()));
    }
    int checked = 0;
    for (const PageItem& item : d.page(number).items) {
        if (item.kind != ItemKind::Text || itemText(d, number, item).isEmpty() || item.w < 10)
            continue;
        const QRect area(int(item.x * scale), int(item.y * scale), int(item.w * scale),
                         int(item.h * scale));
        EXPECT_GT(darkPixels(image, area), 10) << item.text.toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 10);
    // The margins stay white, the page is not grey.
    const int margin = int(d.margins.left() * scale) - 4;
    EXPECT_EQ(darkPixels(image, QRect(0, 0, margin, image.height())), 0);
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
}

// The PDF holds the report's text, as poppler reads it back, letter by letter.
TEST(Painting, PdfReadsBackWithItsText) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    testing_support::TempFolder folder;
    const QString pdf = folder.path() + QStringLiteral("/report.pdf");
    int written = 0;
    writePdf(*fixture().document, pdf, [&](int page) { written = page; });
    EXPECT_EQ(written, fixture().document->pageCount());
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const char* expected : {"Harbourmaster", "Database documentation", "Contents",
                                 "dbo.Table102", "Col102_70", "TableProps FullTextKeyColumn v002",
                                 "word02499 FROM dbo.Table101", "([Code] LIKE 'A|B')"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    // Letters a font could join ("fi", "ff") come back as letters, so search and copy find them.
    for (const char* expected : {"Quoted identifiers", "Text filegroup", "User-defined functions"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    EXPECT_FALSE(text.contains(QChar(0xfb01))); // no "fi" ligature
    EXPECT_TRUE(text.contains(QStringLiteral("Page 2 of %1").arg(written)));
}

} // namespace
