#include "WizardFixture.h"
#include "app/BatchRun.h"
#include "gather/ReportFiles.h"
#include "preview/frmPreview.h"
#include "support/PdfPages.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <map>
#include <set>

namespace {

using testing_support::readFile;

// The bundled sample server, documented headless with the program's own report definition and
// exported to PDF and RTF.
class BatchExport : public WizardTest {
protected:
    BatchExport() {
        const QString runtime = QStringLiteral(TEST_FIXTURES "../../../runtime/");
        QFile::copy(runtime + QStringLiteral("Servers/Harbor.json"),
                    sandbox.programFolder() + QStringLiteral("/Servers/Harbor.json"));
        QFile::copy(runtime + QStringLiteral("Reports.xml"),
                    sandbox.programFolder() + QStringLiteral("/Reports.xml"));
        QByteArray dsn = readFile(runtime + QStringLiteral("vsw.dsn"));
        dsn.replace("[APP_PATH]", sandbox.programFolder().toUtf8());
        out.writeFile(QStringLiteral("x"), "");
        QFile dsnFile(sandbox.programFolder() + QStringLiteral("/vsw.dsn"));
        if (dsnFile.open(QIODevice::WriteOnly))
            dsnFile.write(dsn);
    }
    ~BatchExport() override {
        if (frmPreview* preview = frmPreview::loadedInstance()) {
            preview->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Every non-empty value of every report data file, with the file it comes from.
    std::vector<std::pair<QString, QString>> reportValues() const {
        std::vector<std::pair<QString, QString>> values;
        QDirIterator files(sandbox.reportDataFolder(), {QStringLiteral("*.txt")}, QDir::Files);
        while (files.hasNext()) {
            const QString path = files.next();
            const QStringList lines = QString::fromLocal8Bit(readFile(path))
                                          .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            for (qsizetype i = 1; i < lines.size(); ++i)
                for (const QString& value : lines[i].split(QLatin1Char('|')))
                    if (!value.trimmed().isEmpty())
                        values.emplace_back(QFileInfo(path).fileName(), value);
        }
        return values;
    }
    // The text without any white space, so that values wrapped across lines are found whole;
    // in compatibility form, so that a ligature the painter drew ("ff") reads as its letters.
    // Hyphens are left out too: pdftotext joins a word that ends a line in "-" with the next.
    static QString squeezed(const QString& text) {
        const QString normal = text.normalized(QString::NormalizationForm_KC);
        QString out;
        out.reserve(normal.size());
        for (const QChar c : normal)
            if (!c.isSpace() && c.category() != QChar::Other_Format && c != u'-')
                out += c;
        return out;
    }
    // The values the text lacks, named with their files (at most a few, for the message).
    QStringList missingValues(const QString& text) const {
        const QString haystack = squeezed(text);
        QStringList missing;
        for (const auto& [file, value] : reportValues())
            if (!haystack.contains(squeezed(value)))
                missing << file + QStringLiteral(": ") + value;
        return missing;
    }
    static QString run(const QString& program, const QStringList& arguments, int timeoutMs) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(timeoutMs))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    int export_() {
        BatchOptions options;
        options.server = QStringLiteral("HARBOR");
        options.database = QStringLiteral("Chandlery");
        options.pdf = out.path() + QStringLiteral("/Chandlery Report.pdf");
        options.rtf = out.path() + QStringLiteral("/Chandlery Report.rtf");
        return RunBatch(options);
    }

    testing_support::TempFolder out;
};

// The PDF: every value of the report data files is in its text; its outline has the chapters
// at the top with their objects under them, each leading to the page that shows its heading;
// every contents entry is a link to the page of an outline entry; the document information
// names the database.
TEST_F(BatchExport, PdfHasEveryValueAnOutlineAndLinks) {
    ASSERT_EQ(export_(), 0);
    const QString path = out.path() + QStringLiteral("/Chandlery Report.pdf");
    const QString text = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-raw"), path, QStringLiteral("-")}, 60000);
    ASSERT_FALSE(text.isEmpty());
    const QStringList pages = text.split(QLatin1Char('\f'));
    // A long text that runs on to the next page is searched for without the running matter and
    // the repeated "(continued)" heading between its two parts.
    static const QRegularExpression running(
        QStringLiteral("^(Chandlery .*|Printed .* Page \\d+ of \\d+|.* \\(continued\\))$"));
    QStringList body;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!running.match(QString(line).remove(QLatin1Char('\f'))).hasMatch())
            body << line;
    const QStringList missing = missingValues(body.join(QLatin1Char('\n')));
    EXPECT_TRUE(missing.isEmpty()) << missing.mid(0, 10).join(QLatin1Char('\n')).toStdString();

    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    std::set<int> outlinePages;
    int chapters = 0;
    int objects = 0;
    for (QPDFOutlineObjectHelper& chapter : QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines()) {
        ++chapters;
        const int page = testing_support::pageOf(pdf, chapter.getDest());
        ASSERT_GT(page, 0) << chapter.getTitle();
        EXPECT_TRUE(squeezed(pages[page - 1])
                        .contains(squeezed(QString::fromStdString(chapter.getTitle()))))
            << chapter.getTitle();
        outlinePages.insert(page);
        for (QPDFOutlineObjectHelper& object : chapter.getKids()) {
            ++objects;
            const int objectPage = testing_support::pageOf(pdf, object.getDest());
            ASSERT_GT(objectPage, 0) << object.getTitle();
            EXPECT_TRUE(squeezed(pages[objectPage - 1])
                            .contains(squeezed(QString::fromStdString(object.getTitle()))))
                << object.getTitle();
            outlinePages.insert(objectPage);
            EXPECT_TRUE(object.getKids().empty());
        }
    }
    // Chandlery documents all ten kinds.
    EXPECT_EQ(chapters, 10);
    EXPECT_GT(objects, 50);

    // The contents (pages 2 and on) link to every outline entry's page, and to nothing else.
    int links = 0;
    std::set<int> linkPages;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
        for (QPDFAnnotationObjectHelper& annotation : page.getAnnotations("/Link")) {
            ++links;
            linkPages.insert(
                testing_support::pageOf(pdf, annotation.getObjectHandle().getKey("/Dest")));
        }
    EXPECT_EQ(links, chapters + objects);
    EXPECT_EQ(linkPages, outlinePages);

    const QString info = run(QStringLiteral("pdfinfo"), {path}, 20000);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Chandlery"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Subject: +Chandlery\n"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator: +Catalogix"))));
    // The fonts are embedded subsets.
    const QString fonts = run(QStringLiteral("pdffonts"), {path}, 20000);
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSans"))) << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QRegularExpression(QStringLiteral(" no +no +"))))
        << fonts.toStdString();
}

// The RTF as a word processor reads it (converted by LibreOffice to its flat document format):
// every value of the report data files, a heading of level 1 per chapter and of level 2 per
// object, each chapter on a new page, the tables as tables, the page fields in the running
// matter, and the contents as links.
TEST_F(BatchExport, RtfReadByAWordProcessorHasEveryValueHeadingsAndTables) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_EQ(export_(), 0);
    const QString rtf = out.path() + QStringLiteral("/Chandlery Report.rtf");
    const QByteArray source = readFile(rtf);
    EXPECT_TRUE(source.contains("\\trhdr"));

    // A profile of the test's own, so that a running LibreOffice of the user's is not disturbed.
    testing_support::TempFolder profile;
    QProcess convert;
    convert.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                            QStringLiteral("fodt"), QStringLiteral("--outdir"), out.path(), rtf});
    ASSERT_TRUE(convert.waitForFinished(180000));
    QFile document(out.path() + QStringLiteral("/Chandlery Report.fodt"));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));

    QString text;
    std::map<int, int> headings;
    int tables = 0;
    int pageBreakHeadings = 0;
    int pageFields = 0;
    int links = 0;
    std::set<QString> pageBreakStyles;
    QXmlStreamReader xml(&document);
    // Paragraph styles that start a new page.
    QString style;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.qualifiedName();
            if (name == QLatin1String("style:style")) {
                style = xml.attributes().value(QLatin1String("style:name")).toString();
                // A paragraph that starts a page of another page style starts a new page.
                if (!xml.attributes().value(QLatin1String("style:master-page-name")).isEmpty())
                    pageBreakStyles.insert(style);
            } else if (name == QLatin1String("style:paragraph-properties") &&
                       xml.attributes().value(QLatin1String("fo:break-before")) ==
                           QLatin1String("page"))
                pageBreakStyles.insert(style);
            else if (name == QLatin1String("text:h")) {
                const int level =
                    xml.attributes().value(QLatin1String("text:outline-level")).toInt();
                ++headings[level];
                if (level == 1 &&
                    pageBreakStyles.count(
                        xml.attributes().value(QLatin1String("text:style-name")).toString()))
                    ++pageBreakHeadings;
            } else if (name == QLatin1String("table:table"))
                ++tables;
            else if (name == QLatin1String("text:page-number") ||
                     name == QLatin1String("text:page-count"))
                ++pageFields;
            else if (name == QLatin1String("text:a"))
                ++links;
            else if (name == QLatin1String("text:p") || name == QLatin1String("text:h") ||
                     name == QLatin1String("table:table-cell"))
                text += QLatin1Char('\n');
        } else if (xml.isCharacters()) {
            text += xml.text();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const QStringList missing = missingValues(text);
    EXPECT_TRUE(missing.isEmpty()) << missing.mid(0, 10).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(headings[1], 10);
    EXPECT_GT(headings[2], 50);
    EXPECT_GT(headings[3], 0);
    EXPECT_EQ(pageBreakHeadings, 10);
    EXPECT_GT(tables, 50);
    EXPECT_GE(pageFields, 2);
    EXPECT_EQ(links, headings[1] + headings[2]);
    EXPECT_TRUE(text.contains(QStringLiteral("dbo.Customers")));
}

} // namespace
