#include "platform/RuntimeError.h"
#include "platform/pdf/PdfNavigation.h"
#include "support/PdfPages.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

namespace {

using platform::pdf::Navigation;

// A PDF of `pages` A4 pages made by the painter, each with "Page N" written on it.
QString paintedPdf(const testing_support::TempFolder& folder, int pages) {
    const QString path = folder.path() + QStringLiteral("/painted.pdf");
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(500, 500), QStringLiteral("Page %1").arg(page));
    }
    painter.end();
    return path;
}

struct OutlineLine {
    std::string title;
    int depth;
    int page;
    bool operator==(const OutlineLine&) const = default;
};

void walk(QPDF& pdf, std::vector<QPDFOutlineObjectHelper> items, int depth,
          std::vector<OutlineLine>& out) {
    for (auto& item : items) {
        out.push_back({item.getTitle(), depth, testing_support::pageOf(pdf, item.getDest())});
        walk(pdf, item.getKids(), depth + 1, out);
    }
}

// The outline nests objects under their chapters and every entry leads to its page; the links
// sit where they were asked for and lead to their pages; the information says what it was
// given, in Unicode; the text the painter wrote is still there.
TEST(PdfNavigation, OutlineLinksAndInformationReadBack) {
    testing_support::TempFolder folder;
    const QString path = paintedPdf(folder, 4);
    Navigation navigation;
    navigation.outline = {{QStringLiteral("Tables"), 1, {2, 18}},
                          {QStringLiteral("dbo.Orders"), 2, {2, 40}},
                          {QStringLiteral("dbo.Straße"), 2, {3, 18}},
                          {QStringLiteral("Views"), 1, {4, 18}},
                          {QStringLiteral("Beyond the end"), 2, {9, 0}}};
    navigation.links = {{1, QRectF(18, 40, 100, 5), {2, 18}}, {1, QRectF(18, 46, 100, 5), {4, 18}}};
    navigation.info = {QStringLiteral("Database documentation"), QStringLiteral("Chandlery – ü"),
                       QStringLiteral("Catalogix 1.0")};
    platform::pdf::addNavigation(path, navigation);

    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    std::vector<OutlineLine> outline;
    walk(pdf, QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines(), 0, outline);
    EXPECT_EQ(outline,
              (std::vector<OutlineLine>{
                  {"Tables", 0, 2}, {"dbo.Orders", 1, 2}, {"dbo.Straße", 1, 3}, {"Views", 0, 4}}));
    EXPECT_EQ(pdf.getRoot().getKey("/PageMode").getName(), "/UseOutlines");

    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    QPDFObjectHandle annots = pages[0].getObjectHandle().getKey("/Annots");
    ASSERT_TRUE(annots.isArray());
    ASSERT_EQ(annots.getArrayNItems(), 2);
    QPDFObjectHandle first = annots.getArrayItem(0);
    EXPECT_EQ(first.getKey("/Subtype").getName(), "/Link");
    EXPECT_EQ(testing_support::pageOf(pdf, first.getKey("/Dest")), 2);
    EXPECT_EQ(testing_support::pageOf(pdf, annots.getArrayItem(1).getKey("/Dest")), 4);
    // 18 mm from the left, 40 to 45 mm from the top of the page.
    const double top = pages[0].getMediaBox().getArrayAsRectangle().ury;
    EXPECT_NEAR(top, 842, 0.5);
    const auto rect = first.getKey("/Rect").getArrayAsRectangle();
    EXPECT_NEAR(rect.llx, 18 * 72 / 25.4, 0.05);
    EXPECT_NEAR(rect.ury, top - 40 * 72 / 25.4, 0.1);
    EXPECT_NEAR(rect.lly, top - 45 * 72 / 25.4, 0.1);
    // The destination's height is the entry's place on its page.
    EXPECT_NEAR(first.getKey("/Dest").getArrayItem(3).getNumericValue(), top - 18 * 72 / 25.4, 0.1);

    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    EXPECT_EQ(info.getKey("/Title").getUTF8Value(), "Database documentation");
    EXPECT_EQ(info.getKey("/Subject").getUTF8Value(), "Chandlery – ü");
    EXPECT_EQ(info.getKey("/Creator").getUTF8Value(), "Catalogix 1.0");
    auto xmp = pdf.getRoot().getKey("/Metadata").getStreamData();
    const std::string metadata(reinterpret_cast<const char*>(xmp->getBuffer()), xmp->getSize());
    EXPECT_NE(metadata.find("Chandlery – ü"), std::string::npos);

    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"),
                QStringLiteral("3"), path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    EXPECT_TRUE(text.readAllStandardOutput().contains("Page 3"));
}

// A file that is no PDF is reported as a run-time error and left as it was.
TEST(PdfNavigation, NotAPdfIsAnError) {
    testing_support::TempFolder folder;
    const QString path = folder.writeFile(QStringLiteral("broken.pdf"), "not a pdf at all");
    EXPECT_THROW(platform::pdf::addNavigation(path, Navigation{}), platform::RuntimeError);
    EXPECT_EQ(testing_support::readFile(path), QByteArray("not a pdf at all"));
}

} // namespace
