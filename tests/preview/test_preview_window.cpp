#include "platform/MousePointer.h"
#include "platform/PreviewControl.h"
#include "preview/PreviewLogic.h"
#include "preview/frmPreview.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class PreviewWindow : public ::testing::Test {
protected:
    PreviewWindow() : preview(frmPreview::instance()) {}
    ~PreviewWindow() override {
        preview.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QAction* tool(const char* id) { return preview.findChild<QAction*>(QLatin1String(id)); }
    QString pageBox() { return preview.findChild<QLineEdit*>(QStringLiteral("ID_Page"))->text(); }
    QString countLabel() {
        return preview.findChild<QLabel*>(QStringLiteral("ID_NumPages"))->text();
    }
    // Which of First, Previous, Next, Last are enabled.
    std::vector<bool> navigation() {
        return {tool("ID_First")->isEnabled(), tool("ID_Previous")->isEnabled(),
                tool("ID_Next")->isEnabled(), tool("ID_Last")->isEnabled()};
    }
    void render(int pages) {
        preview.disableForBuild();
        preview.pri()->showDocument(platform::RenderedDocument{pages, {210, 297}});
    }

    testing_support::ProgramSandbox sandbox;
    frmPreview& preview;
};

// Loading the window shows it with the hourglass; the end of the document enables it again.
TEST_F(PreviewWindow, EndOfDocumentEnablesTheWindowAndShowsReady) {
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Report Preview"));
    EXPECT_EQ(platform::mousePointer(), platform::kPointerHourglass);
    render(1);
    EXPECT_TRUE(preview.isEnabled());
    EXPECT_TRUE(preview.tb()->isEnabled());
    EXPECT_TRUE(preview.pri()->isEnabled());
    EXPECT_EQ(preview.statusText(), QStringLiteral("Ready."));
    EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault);
    // One page: every navigation command is off.
    EXPECT_EQ(navigation(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(pageBox(), QStringLiteral("1"));
    EXPECT_EQ(countLabel(), QStringLiteral("1"));
}

TEST_F(PreviewWindow, NavigationFollowsThePage) {
    render(3);
    EXPECT_EQ(countLabel(), QStringLiteral("3"));
    EXPECT_EQ(navigation(), (std::vector<bool>{false, false, true, true}));
    tool("ID_Next")->trigger();
    EXPECT_EQ(navigation(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(pageBox(), QStringLiteral("2"));
    tool("ID_Last")->trigger();
    EXPECT_EQ(navigation(), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(preview.pri()->currentPage(), 3);
    // Page Down on the last page stays on it; Home goes to the first.
    QTest::keyClick(preview.pri(), Qt::Key_PageDown);
    EXPECT_EQ(preview.pri()->currentPage(), 3);
    QTest::keyClick(preview.pri(), Qt::Key_Home);
    EXPECT_EQ(preview.pri()->currentPage(), 1);
    EXPECT_EQ(pageBox(), QStringLiteral("1"));
}

TEST_F(PreviewWindow, ProgressTextNamesThePage) {
    QStringList shown;
    QObject::connect(&preview, &frmPreview::statusShown, [&](const QString& t) { shown << t; });
    preview.renderReport();
    EXPECT_EQ(shown.front(), QStringLiteral("Building report....(Page 1)"));
}

TEST(ZoomBy, StepsAndClamps) {
    const struct {
        double zoom, step;
        std::optional<double> expected;
    } cases[] = {
        {100, 25, 125}, {175, 25, 200}, {200, 25, 200}, {187.3, 25, 200},
        {50, -25, 25},  {25, -25, 25},  {30, -25, 25},  {100, -25, 75},
    };
    for (const auto& c : cases)
        EXPECT_EQ(preview_logic::ZoomBy(c.zoom, c.step), c.expected) << c.zoom << " " << c.step;
    EXPECT_EQ(preview_logic::ZoomText(187.3), QStringLiteral("187%"));
}

TEST(TypedValues, ZoomAndPageBoxes) {
    EXPECT_EQ(preview_logic::TypedZoom(QStringLiteral("150%")), 150);
    EXPECT_EQ(preview_logic::TypedZoom(QStringLiteral("150")), 150);
    EXPECT_EQ(preview_logic::TypedZoom(QStringLiteral("62.5")), 62);
    for (const char* text : {"0", "250", "abc", "99999999"})
        EXPECT_EQ(preview_logic::TypedZoom(QLatin1String(text)), std::nullopt) << text;
    EXPECT_EQ(preview_logic::TypedPage(QStringLiteral("3"), 3), 3);
    EXPECT_EQ(preview_logic::TypedPage(QStringLiteral("4"), 3), std::nullopt);
    EXPECT_EQ(preview_logic::TypedPage(QStringLiteral("0"), 3), std::nullopt);
}

} // namespace
