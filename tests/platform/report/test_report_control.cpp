#include "platform/PreviewControl.h"
#include "platform/PreviewState.h"
#include "platform/ReportControl.h"
#include "platform/RuntimeError.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QByteArray kDefinition = R"(<?xml version="1.0"?>
<reports dataSource="[APP_PATH]/vsw.dsn">
  <report name="Other"/>
  <report name="DB Main" title="Database documentation"/>
</reports>
)";

TEST(ReportControl, LoadsTheNamedReport) {
    testing_support::TempFolder folder;
    platform::ReportControl rep;
    EXPECT_EQ(rep.reportName(), QString());
    rep.load(folder.writeFile(QStringLiteral("Reports.xml"), kDefinition),
             QStringLiteral("DB Main"));
    EXPECT_EQ(rep.reportName(), QStringLiteral("DB Main"));
}

// A missing report or a file that is no definition is an error with a message that says
// where; nothing is loaded.
TEST(ReportControl, RejectsMissingReportsAndBrokenFiles) {
    testing_support::TempFolder folder;
    const struct {
        const char* name;
        QByteArray content;
        const char* mentions;
    } cases[] = {
        {"missing report", kDefinition, "\"Nowhere\" not found"},
        {"not xml", "this is not xml", "line 1"},
        {"other root", "<html><report name=\"Nowhere\"/></html>", "Not a report definition"},
    };
    for (const auto& c : cases) {
        platform::ReportControl rep;
        try {
            rep.load(folder.writeFile(QStringLiteral("Reports.xml"), c.content),
                     QStringLiteral("Nowhere"));
            ADD_FAILURE() << c.name;
        } catch (const platform::RuntimeError& error) {
            EXPECT_TRUE(error.description().contains(QLatin1String(c.mentions)))
                << c.name << ": " << error.description().toStdString();
        }
        EXPECT_EQ(rep.reportName(), QString()) << c.name;
    }
}

// Without a definition the render still ends in end-of-document, so the preview window
// never stays disabled.
TEST(ReportControl, RenderEndsInEndOfDocument) {
    platform::ReportControl rep;
    platform::PreviewControl pri;
    QSignalSpy progress(&rep, &platform::ReportControl::progress);
    QSignalSpy end(&pri, &platform::PreviewControl::endOfDocument);
    rep.render(pri);
    EXPECT_EQ(end.count(), 1);
    EXPECT_GE(progress.count(), 1);
    EXPECT_EQ(pri.pageCount(), 1);
    EXPECT_EQ(pri.currentPage(), 1);
}

} // namespace

namespace {

// The shipped report rendered from a build folder: Reports.xml and vsw.dsn beside the program,
// "[APP_PATH]" never replaced. The preview shows the first page before the layout is done and
// end-of-document comes with the last page; a PDF of the same document follows.
TEST(ReportControl, RendersTheShippedReportIntoThePreviewAndAFile) {
    testing_support::ProgramSandbox sandbox;
    QFile::copy(QStringLiteral(SHIPPED_REPORTS),
                sandbox.programFolder() + QStringLiteral("/Reports.xml"));
    QFile::copy(QStringLiteral(SHIPPED_REPORTS)
                    .replace(QLatin1String("Reports.xml"), QLatin1String("vsw.dsn")),
                sandbox.programFolder() + QStringLiteral("/vsw.dsn"));
    const QDir fixture(QStringLiteral(TEST_FIXTURES "ReportData"));
    for (const QString& name : fixture.entryList(QDir::Files))
        QFile::copy(fixture.filePath(name), sandbox.reportDataFolder() + name);

    platform::ReportControl rep;
    rep.load(sandbox.programFolder() + QStringLiteral("/Reports.xml"), QStringLiteral("DB Main"));
    platform::PreviewControl pri;
    QSignalSpy progress(&rep, &platform::ReportControl::progress);
    QSignalSpy end(&pri, &platform::PreviewControl::endOfDocument);
    rep.render(pri);
    ASSERT_TRUE(pri.state().document());
    EXPECT_EQ(end.count(), 0); // laid out ahead of the reader, not all at once
    EXPECT_GE(pri.pageCount(), 1);
    EXPECT_TRUE(end.wait(20000));
    const int pages = pri.pageCount();
    EXPECT_GT(pages, 20);
    EXPECT_EQ(progress.count(), pages); // one progress per page
    EXPECT_EQ(progress.last().front().toInt(), pages);
    pri.setCurrentPage(pages + 5);
    EXPECT_EQ(pri.currentPage(), pages);

    const QString pdf = sandbox.programFolder() + QStringLiteral("/out.pdf");
    rep.renderToFile(pdf, platform::ReportControl::kFormatPdf);
    EXPECT_EQ(rep.document()->pageCount(), pages); // the same document, not laid out again
    EXPECT_TRUE(QFileInfo(pdf).size() > 10000);
    EXPECT_THROW(rep.renderToFile(pdf, 99), platform::RuntimeError);
}

} // namespace

namespace {

// Page numbers are whole ints: the preview shows and reaches page 40,000 of a long report.
TEST(PreviewState, ReachesPagesBeyond32767) {
    auto d = std::make_shared<platform::report::Document>();
    d->pages.resize(40000);
    d->complete = true;
    platform::PreviewState state;
    state.setDocument(d);
    state.setCurrentPage(39999);
    EXPECT_EQ(state.pageCount(), 40000);
    EXPECT_EQ(state.currentPage(), 39999);
}

} // namespace
