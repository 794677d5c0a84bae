/*
 * Tests that ReportControl loads a named report from an XML definition file written into a
 * temporary folder, rejects bad files and unknown names with a RuntimeError whose description says
 * where the problem lies, and renders into a PreviewControl even when nothing was loaded. Each
 * test builds its own controls, so only the definition bytes are shared.
 */
#include "platform/PreviewControl.h"
#include "platform/ReportControl.h"
#include "platform/RuntimeError.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Two reports under a reports root; the load test asks for the second, "DB Main", so the name must
// be matched rather than the first entry taken, and the missing-report case reuses this file
// asking for "Nowhere".
const QByteArray kDefinition = R"(<?xml version="1.0"?>
<reports dataSource="[APP_PATH]/vsw.dsn">
  <report name="Other"/>
  <report name="DB Main" title="Database documentation"/>
</reports>
)";

TEST(ReportControl, LoadsTheNamedReport) {
    testing_support::TempFolder folder;
    platform::ReportControl rep;
    // Before any load the report name is empty.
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
        // A fresh control per case, so the empty-name check after a failure sees only what that
        // failed load left.
        platform::ReportControl rep;
        try {
            rep.load(folder.writeFile(QStringLiteral("Reports.xml"), c.content),
                     QStringLiteral("Nowhere"));
            // Reached only if load returned without throwing.
            ADD_FAILURE() << c.name;
        } catch (const platform::RuntimeError& error) {
            EXPECT_TRUE(error.description().contains(QLatin1String(c.mentions)))
                << c.name << ": " << error.description().toStdString();
        }
        // After the throw nothing is half-loaded: the name stays empty.
        EXPECT_EQ(rep.reportName(), QString()) << c.name;
    }
}

// Without a definition the render still ends in end-of-document, so the preview window
// never stays disabled.
TEST(ReportControl, RenderEndsInEndOfDocument) {
    platform::ReportControl rep;
    platform::PreviewControl pri;
    // The spies are attached before render so signals emitted during it are counted.
    QSignalSpy progress(&rep, &platform::ReportControl::progress);
    QSignalSpy end(&pri, &platform::PreviewControl::endOfDocument);
    rep.render(pri);
    EXPECT_EQ(end.count(), 1);
    EXPECT_GE(progress.count(), 1);
    // An empty render still leaves one page, shown as the current one.
    EXPECT_EQ(pri.pageCount(), 1);
    EXPECT_EQ(pri.currentPage(), 1);
}

} // namespace
