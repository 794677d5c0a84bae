#include "platform/PreviewControl.h"
#include "platform/PreviewLayout.h"
#include "support/SampleDocument.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using platform::PreviewLayout;
using platform::ZoomMode;

// A page of 600 x 800 points at 72 dpi: one point is one pixel at 100%, so the factors are easy
// to read. The gap around pages is 12 pixels.
const QSizeF kPage(600.0, 800.0);

struct FitCase {
    const char* name;
    ZoomMode mode;
    QSize viewport;
    double zoom;
    int columns;
};

void PrintTo(const FitCase& row, std::ostream* out) {
    *out << row.name;
}

class ZoomFactor : public ::testing::TestWithParam<FitCase> {};

// Each fit mode's factor comes from the viewport and the page; a wrong gap, a swapped side or a
// fit that ignores the height would show here.
TEST_P(ZoomFactor, ComesFromViewportAndPage) {
    const FitCase& c = GetParam();
    const PreviewLayout layout(kPage, 10, c.mode, 100.0, c.viewport, 72.0);
    EXPECT_NEAR(layout.zoom(), c.zoom, 1e-9);
    EXPECT_EQ(layout.columns(), c.columns);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ZoomFactor,
    ::testing::Values(
        FitCase{"percentageIgnoresTheViewport", ZoomMode::Percentage, {300, 300}, 100.0, 1},
        FitCase{"pageWidthNarrow", ZoomMode::PageWidth, {324, 100}, 50.0, 1},
        FitCase{"pageWidthWide", ZoomMode::PageWidth, {1224, 100}, 200.0, 1},
        FitCase{"wholePageLimitedByHeight", ZoomMode::WholePage, {1224, 424}, 50.0, 1},
        FitCase{"wholePageLimitedByWidth", ZoomMode::WholePage, {324, 2000}, 50.0, 1},
        FitCase{"twoPagesLimitedByWidth", ZoomMode::TwoPages, {636, 2000}, 50.0, 2},
        FitCase{"twoPagesLimitedByHeight", ZoomMode::TwoPages, {5000, 824}, 100.0, 2},
        FitCase{"thumbnailsThreeAcross", ZoomMode::Thumbnails, {500, 400}, 25.0, 3},
        FitCase{"thumbnailsNarrowKeepsOneColumn", ZoomMode::Thumbnails, {100, 400}, 25.0, 1},
        FitCase{"tinyViewportStaysPositive", ZoomMode::WholePage, {5, 5}, 1.0, 1}),
    [](const ::testing::TestParamInfo<FitCase>& row) { return std::string(row.param.name); });

// The current page after a scroll is the one with the largest visible part.
TEST(PreviewLayout, MostVisiblePage) {
    const PreviewLayout single(kPage, 5, ZoomMode::Percentage, 100.0, {624, 600}, 72.0);
    // Page k spans 12 + (k - 1) * 812 to that plus 800.
    const struct {
        double top;
        int page;
    } cases[] = {{0, 1}, {500, 1}, {600, 2}, {812 * 4, 5}, {100000, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(single.mostVisiblePage(QRectF(0, c.top, 624, 600), 3), c.page) << c.top;
    // Two pages side by side fill the view alike: the current page stays when it is one of
    // them, else the lower page number wins.
    const PreviewLayout two(kPage, 5, ZoomMode::TwoPages, 100.0, {1236, 824}, 72.0);
    EXPECT_EQ(two.mostVisiblePage(QRectF(0, 0, 1236, 824), 2), 2);
    EXPECT_EQ(two.mostVisiblePage(QRectF(0, 812, 1236, 824), 1), 3);
    EXPECT_EQ(two.mostVisiblePage(QRectF(0, 812, 1236, 824), 4), 4);
    // The last row of an odd count holds one page.
    EXPECT_EQ(two.pagesIn(QRectF(0, 1700, 1236, 824)), (std::pair<int, int>{5, 5}));
}

class Control : public ::testing::Test {
protected:
    Control() {
        pri.resize(640, 480);
        pri.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&pri));
    }
    // The pages painted by one repaint of the view.
    std::vector<int> paintedNow() {
        pri.viewport()->repaint();
        return pri.pagesPainted();
    }
    void show(int pages) {
        document = testing_support::sampleDocument(pages);
        pri.showDocument(platform::RenderedDocument(pages, document->pageSize, document));
    }

    std::shared_ptr<platform::report::Document> document;
    platform::PreviewControl pri;
};

// Only the pages in view are painted, so a very long report scrolls as fast as a short one.
TEST_F(Control, PaintsOnlyThePagesInView) {
    show(30000);
    pri.setCurrentPage(20000);
    EXPECT_EQ(pri.currentPage(), 20000);
    const std::vector<int> painted = paintedNow();
    ASSERT_FALSE(painted.empty());
    EXPECT_NE(std::find(painted.begin(), painted.end(), 20000), painted.end());
    for (const int page : painted)
        EXPECT_TRUE(page >= 20000 && page <= 20001) << page;
}

// A resize or a zoom leaves the reader on the page they were reading, in every mode.
TEST_F(Control, ResizeAndZoomKeepTheCurrentPage) {
    show(100);
    for (const int mode :
         {platform::PreviewControl::kZoomPercentage, platform::PreviewControl::kZoomPageWidth,
          platform::PreviewControl::kZoomWholePage, platform::PreviewControl::kZoomTwoPages,
          platform::PreviewControl::kZoomThumbnails}) {
        pri.resize(640, 480);
        pri.setZoomMode(mode);
        pri.setCurrentPage(41);
        QSignalSpy changed(&pri, &platform::PreviewControl::pageChanged);
        for (const QSize size : {QSize(1000, 900), QSize(300, 200), QSize(700, 1200)}) {
            pri.resize(size);
            EXPECT_EQ(pri.currentPage(), 41) << mode;
            // The page is still where the reader looks: a nudge of the scroll bar finds it.
            pri.verticalScrollBar()->setValue(pri.verticalScrollBar()->value() + 1);
            EXPECT_EQ(pri.currentPage(), 41) << mode << " " << size.width();
        }
        pri.setZoom(150);
        EXPECT_EQ(pri.currentPage(), 41);
        EXPECT_EQ(changed.count(), 0) << mode;
    }
}

// Thumbnails are painted after the view, a few per turn of the event loop, and only those in
// view: opening thumbnails on a long report never holds up the reader.
TEST_F(Control, ThumbnailsArePaintedLazilyAndOnlyInView) {
    show(500);
    pri.setZoomMode(platform::PreviewControl::kZoomThumbnails);
    EXPECT_TRUE(paintedNow().empty());
    EXPECT_TRUE(pri.thumbnailsPainted().empty());
    EXPECT_TRUE(pri.thumbnailsPending());
    for (int turn = 0; turn < 100 && pri.thumbnailsPending(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(pri.thumbnailsPending());
    const std::vector<int> first = pri.thumbnailsPainted();
    ASSERT_FALSE(first.empty());
    const int columns = 3; // (640 - scroll bar - 12) / 162
    EXPECT_LE(first.size(), static_cast<size_t>(columns * 3));
    for (const int page : first)
        EXPECT_LE(page, columns * 3) << page;

    // Scrolled to the end: the last thumbnails are painted, none of those between.
    pri.setCurrentPage(500);
    for (int turn = 0; turn < 100 && pri.thumbnailsPending(); ++turn)
        QCoreApplication::processEvents();
    const std::vector<int> both = pri.thumbnailsPainted();
    ASSERT_GT(both.size(), first.size());
    for (const int page : both)
        EXPECT_TRUE(page <= columns * 3 || page >= 480) << page;
}

// A report laid out as it is shown: the first page is painted the moment it exists (the layout
// does not return to the event loop), the count follows the pages, and end-of-document comes at
// the end only.
TEST_F(Control, PagesShowAsTheyArrive) {
    document = testing_support::sampleDocument(1, QSizeF(210.0, 297.0), false);
    QSignalSpy end(&pri, &platform::PreviewControl::endOfDocument);
    pri.beginDocument(document);
    // Painted before anything returns to the event loop.
    EXPECT_EQ(pri.pagesPainted(), std::vector<int>{1});
    QSignalSpy counts(&pri, &platform::PreviewControl::pageCountChanged);
    testing_support::addSamplePages(*document, 2);
    pri.documentGrew();
    testing_support::addSamplePages(*document, 39998);
    pri.documentGrew();
    EXPECT_EQ(end.count(), 0);
    document->complete = true;
    pri.finishDocument();
    EXPECT_EQ(end.count(), 1);
    ASSERT_EQ(counts.count(), 2);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 3);
    EXPECT_EQ(counts.at(1).at(0).toInt(), 40001);
    EXPECT_EQ(pri.pageCount(), 40001);
    EXPECT_EQ(pri.currentPage(), 1);
    pri.setCurrentPage(40001);
    EXPECT_EQ(pri.currentPage(), 40001);
}

} // namespace
