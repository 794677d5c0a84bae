#include "platform/RuntimeError.h"
#include "platform/pdf/PdfNavigation.h"
#include "support/PdfPages.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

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

// The painter's file as it is; as the painter writes a file beyond 2 GB, every offset in its
// table as a negative 32-bit number (qpdf rebuilds the table, the update gets a whole one); and
// the same document as other writers leave it: with a cross-reference stream and object streams
// (written again before the update), encrypted with an empty user password (written again
// without the encryption, as the update's objects are plain), with a page that has no list of
// annotations (its dictionary gets one), with one list of annotations shared by every page (a
// page's links stay on that page), and with pages 2 and 3 in a node of their own beside an empty
// one, so that the page list's length still matches its count but is not the list of pages.
enum class Source {
    Painted,
    OffsetsPast2GB,
    ObjectStreams,
    Encrypted,
    PageWithoutAnnotations,
    SharedAnnotations,
    NestedPages
};

void nestPages(QPDF& pdf) {
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    QPDFObjectHandle kids = root.getKey("/Kids");
    auto node = [&](std::vector<QPDFObjectHandle> pages) {
        QPDFObjectHandle made = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        made.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
        made.replaceKey("/Parent", root);
        made.replaceKey("/Count",
                        QPDFObjectHandle::newInteger(static_cast<long long>(pages.size())));
        for (auto& page : pages)
            page.replaceKey("/Parent", made);
        made.replaceKey("/Kids", QPDFObjectHandle::newArray(pages));
        return made;
    };
    const QPDFObjectHandle first = kids.getArrayItem(0);
    const QPDFObjectHandle last = kids.getArrayItem(3);
    root.replaceKey(
        "/Kids", QPDFObjectHandle::newArray(
                     {first, node({kids.getArrayItem(1), kids.getArrayItem(2)}), last, node({})}));
}

QByteArray withNegativeOffsets(const QByteArray& pdf) {
    const qsizetype table = pdf.lastIndexOf("\nxref\n") + 1;
    QByteArray out = pdf.left(table);
    const auto negative = [](qint64 offset) {
        return QByteArray::number(offset - (qint64(1) << 32));
    };
    const QList<QByteArray> lines = pdf.mid(table).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.size() >= 18 && line.at(10) == ' ' && line.contains(" n"))
            line = negative(line.left(10).toLongLong()) + line.mid(10);
        else if (i > 0 && lines[i - 1] == "startxref")
            line = negative(table);
        out += line;
        if (i + 1 < lines.size())
            out += '\n';
    }
    return out;
}

QByteArray rewritten(const QString& path, Source source) {
    if (source == Source::OffsetsPast2GB)
        return withNegativeOffsets(testing_support::readFile(path));
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    if (source == Source::PageWithoutAnnotations)
        QPDFPageDocumentHelper(pdf).getAllPages()[0].getObjectHandle().removeKey("/Annots");
    if (source == Source::SharedAnnotations) {
        QPDFObjectHandle shared = pdf.makeIndirectObject(QPDFObjectHandle::newArray());
        for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages())
            page.getObjectHandle().replaceKey("/Annots", shared);
    }
    if (source == Source::NestedPages)
        nestPages(pdf);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setObjectStreamMode(source == Source::ObjectStreams ? qpdf_o_generate : qpdf_o_disable);
    if (source == Source::Encrypted)
        writer.setR6EncryptionParameters("", "owner", true, true, true, true, true, true,
                                         qpdf_r3p_full, true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      static_cast<qsizetype>(buffer->getSize()));
}

// The outline nests objects under their chapters and every entry leads to its page; the links
// sit where they were asked for and lead to their pages; the information says what it was
// given, in Unicode; the text the painter wrote is still there, and qpdf reads the file without
// a warning. Where the file could take the additions as they are, its old bytes are kept whole.
class PdfNavigationSources : public testing::TestWithParam<Source> {};

TEST_P(PdfNavigationSources, OutlineLinksAndInformationReadBack) {
    testing_support::TempFolder folder;
    const QString path = paintedPdf(folder, 4);
    if (GetParam() != Source::Painted) {
        const QByteArray bytes = rewritten(path, GetParam());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    const QByteArray before = testing_support::readFile(path);
    Navigation navigation;
    navigation.outline = {{QStringLiteral("Tables"), 1, {2, 18}},
                          {QStringLiteral("dbo.Orders"), 2, {2, 40}},
                          {QStringLiteral("dbo.Straße"), 2, {3, 18}},
                          {QStringLiteral("Views"), 1, {4, 18}},
                          {QStringLiteral("Beyond the end"), 2, {9, 0}}};
    navigation.links = {{1, QRectF(18, 40, 100, 5), {2, 18}},
                        {1, QRectF(18, 46, 100, 5), {4, 18}},
                        {3, QRectF(18, 40, 100, 5), {1, 0}},
                        {2, QRectF(18, 40, 100, 5), {7, 0}}};
    navigation.info = {QStringLiteral("Database documentation"), QStringLiteral("Chandlery – ü"),
                       QStringLiteral("Catalogix 1.0")};
    platform::pdf::addNavigation(path, navigation);

    const QByteArray after = testing_support::readFile(path);
    if (GetParam() != Source::ObjectStreams && GetParam() != Source::Encrypted) {
        EXPECT_TRUE(after.startsWith(before));
    }
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    std::vector<OutlineLine> outline;
    walk(pdf, QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines(), 0, outline);
    EXPECT_EQ(outline,
              (std::vector<OutlineLine>{
                  {"Tables", 0, 2}, {"dbo.Orders", 1, 2}, {"dbo.Straße", 1, 3}, {"Views", 0, 4}}));
    EXPECT_EQ(pdf.getRoot().getKey("/PageMode").getName(), "/UseOutlines");

    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(pages.size(), 4U);
    QPDFObjectHandle annots = pages[0].getObjectHandle().getKey("/Annots");
    ASSERT_TRUE(annots.isArray());
    ASSERT_EQ(annots.getArrayNItems(), 2);
    QPDFObjectHandle first = annots.getArrayItem(0);
    EXPECT_EQ(first.getKey("/Subtype").getName(), "/Link");
    EXPECT_EQ(testing_support::pageOf(pdf, first.getKey("/Dest")), 2);
    EXPECT_EQ(testing_support::pageOf(pdf, annots.getArrayItem(1).getKey("/Dest")), 4);
    // A link to a page beyond the end is left out; page 3 links back to page 1.
    EXPECT_EQ(pages[1].getObjectHandle().getKey("/Annots").getArrayNItems(), 0);
    QPDFObjectHandle back = pages[2].getObjectHandle().getKey("/Annots");
    ASSERT_EQ(back.getArrayNItems(), 1);
    EXPECT_EQ(testing_support::pageOf(pdf, back.getArrayItem(0).getKey("/Dest")), 1);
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
    EXPECT_TRUE(info.getKey("/Producer").isString());
    auto xmp = pdf.getRoot().getKey("/Metadata").getStreamData();
    const std::string metadata(reinterpret_cast<const char*>(xmp->getBuffer()), xmp->getSize());
    EXPECT_NE(metadata.find("Chandlery – ü"), std::string::npos);
    // Every object lies where the table says.
    for (QPDFObjectHandle object : pdf.getAllObjects())
        EXPECT_NE(object.getTypeCode(), ::ot_null) << object.getObjGen().unparse(' ');
    EXPECT_FALSE(pdf.anyWarnings());

    // Poppler reads the same file: the text on its pages and the information.
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"),
                QStringLiteral("3"), path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    EXPECT_TRUE(text.readAllStandardOutput().contains("Page 3"));
    QProcess information;
    information.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(information.waitForFinished(20000));
    const QString said = QString::fromUtf8(information.readAllStandardOutput());
    EXPECT_TRUE(said.contains(QStringLiteral("Database documentation"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n"))));
    EXPECT_EQ(information.exitCode(), 0) << information.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, PdfNavigationSources,
                         testing::Values(Source::Painted, Source::OffsetsPast2GB,
                                         Source::ObjectStreams, Source::Encrypted,
                                         Source::PageWithoutAnnotations, Source::SharedAnnotations,
                                         Source::NestedPages));

// Added to a file that already has them, the navigation replaces the outline and information
// and adds to the links: a second export step over the same file reads back the second set.
TEST(PdfNavigation, SecondUpdateOverTheFirst) {
    testing_support::TempFolder folder;
    const QString path = paintedPdf(folder, 3);
    Navigation navigation;
    navigation.outline = {{QStringLiteral("Old"), 1, {2, 0}}};
    navigation.links = {{1, QRectF(10, 10, 10, 10), {2, 0}}};
    navigation.info.title = QStringLiteral("Old");
    platform::pdf::addNavigation(path, navigation);
    navigation.outline = {{QStringLiteral("New"), 1, {3, 0}}};
    navigation.links = {{1, QRectF(10, 30, 10, 10), {3, 0}}};
    navigation.info.title = QStringLiteral("New");
    platform::pdf::addNavigation(path, navigation);

    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    std::vector<OutlineLine> outline;
    walk(pdf, QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines(), 0, outline);
    EXPECT_EQ(outline, (std::vector<OutlineLine>{{"New", 0, 3}}));
    EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(), "New");
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    QPDFObjectHandle annots = pages[0].getObjectHandle().getKey("/Annots");
    ASSERT_EQ(annots.getArrayNItems(), 2);
    EXPECT_EQ(testing_support::pageOf(pdf, annots.getArrayItem(1).getKey("/Dest")), 3);
    EXPECT_FALSE(pdf.anyWarnings());
}

// A file that is no PDF is reported as a run-time error and left as it was.
TEST(PdfNavigation, NotAPdfIsAnError) {
    testing_support::TempFolder folder;
    const QString path = folder.writeFile(QStringLiteral("broken.pdf"), "not a pdf at all");
    EXPECT_THROW(platform::pdf::addNavigation(path, Navigation{}), platform::RuntimeError);
    EXPECT_EQ(testing_support::readFile(path), QByteArray("not a pdf at all"));
}

} // namespace
