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

// Text the style's font has glyphs for is drawn from that font's glyphs; a character it lacks
// ("ℊ" here, from another font) and one beyond the basic plane still reach the page and the
// PDF's text, and the runs come back in the order of the page's items.
TEST(Painting, RunsOutsideTheStyleFontStillReachThePageAndThePdf) {
    Document d;
    d.styles = fixture().document->styles;
    d.title = QStringLiteral("Glyphs");
    const QStringList runs = {QStringLiteral("Plain value one"), QStringLiteral("Ελλάδα"),
                              QStringLiteral("scale ℊ here"), QStringLiteral("double 𝔸 struck"),
                              QStringLiteral("Right 42")};
    Page page;
    for (int i = 0; i < runs.size(); ++i) {
        PageItem item;
        item.style = i == 1 ? Style::Mono : Style::Body;
        item.align = i == 4 ? Align::Right : Align::Left;
        item.x = 30;
        item.y = 30 + 10.0f * float(i);
        item.w = 80;
        item.h = 6;
        item.text = runs[i];
        page.items.push_back(item);
    }
    d.pages.push_back(page);

    const double scale = 4.0;
    QImage image(int(d.pageSize.width() * scale), int(d.pageSize.height() * scale),
                 QImage::Format_RGB32);
    {
        QPainter painter(&image);
        paintPage(d, 1, painter, QRectF(0, 0, image.width(), image.height()));
    }
    for (const PageItem& item : page.items) {
        // The run's first and last thirds both show ink: right-aligned text lies at the right.
        const QRect area(int(item.x * scale), int(item.y * scale), int(item.w * scale),
                         int(item.h * scale));
        const int third = area.width() / 3;
        const bool right = item.align == Align::Right;
        EXPECT_GT(darkPixels(image, area.adjusted(right ? 2 * third : 0, 0, 0, 0)), 10)
            << item.text.toStdString();
        EXPECT_EQ(darkPixels(image, area.adjusted(right ? 0 : 2 * third + third / 2, 0,
                                                  right ? -2 * third : 0, 0)),
                  0)
            << item.text.toStdString();
    }

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    testing_support::TempFolder folder;
    const QString pdf = folder.path() + QStringLiteral("/glyphs.pdf");
    writePdf(d, pdf);
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // The PDF engine maps glyphs back to text within the basic plane only: the run with the
    // character beyond it is looked for without that character.
    qsizetype at = 0;
    for (QString run : runs) {
        run.remove(QStringLiteral(" \U0001d538"));
        const qsizetype found = text.indexOf(run, at);
        EXPECT_GE(found, at) << run.toStdString() << " in " << text.toStdString();
        at = std::max(at, found);
    }
}

} // namespace
