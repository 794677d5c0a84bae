#include "common/mod_Functions.h"
#include "platform/MousePointer.h"
#include "platform/PreviewControl.h"
#include "platform/Printing.h"
#include "platform/ReportControl.h"
#include "preview/PreviewLogic.h"
#include "preview/frmPreview.h"
#include "support/SampleDocument.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PreviewWindow : public ::testing::Test {
protected:
    PreviewWindow() : preview(frmPreview::instance()) {}
    ~PreviewWindow() override {
        preview.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QAction* tool(const char* id) { return preview.findChild<QAction*>(QLatin1String(id)); }
    QLineEdit* pageBox() { return preview.findChild<QLineEdit*>(QStringLiteral("ID_Page")); }
    QComboBox* zoomBox() { return preview.findChild<QComboBox*>(QStringLiteral("ID_Zoom")); }
    QString countLabel() {
        return preview.findChild<QLabel*>(QStringLiteral("ID_NumPages"))->text();
    }
    // Which of First, Previous, Next, Last are enabled.
    std::vector<bool> navigation() {
        return {tool("ID_First")->isEnabled(), tool("ID_Previous")->isEnabled(),
                tool("ID_Next")->isEnabled(), tool("ID_Last")->isEnabled()};
    }
    void render(int pages, QSizeF sizeMm = QSizeF(210.0, 297.0)) {
        preview.disableForBuild();
        document = testing_support::sampleDocument(pages, sizeMm);
        preview.pri()->showDocument(platform::RenderedDocument(pages, sizeMm, document));
    }

    testing_support::ProgramSandbox sandbox;
    frmPreview& preview;
    std::shared_ptr<platform::report::Document> document;
};

// The captions of a menu or tool bar in order, "-" for a separator.
QStringList captions(const QList<QAction*>& actions, const QToolBar* bar = nullptr) {
    QStringList out;
    for (const QAction* action : actions) {
        if (action->isSeparator())
            out << QStringLiteral("-");
        else if (action->menu() != nullptr)
            out << action->menu()->title();
        else if (bar != nullptr && bar->widgetForAction(const_cast<QAction*>(action)) != nullptr &&
                 action->text().isEmpty())
            out << bar->widgetForAction(const_cast<QAction*>(action))->objectName();
        else
            out << action->text();
    }
    return out;
}

// Every command where the window's users look for it, in its place.
TEST_F(PreviewWindow, CommandsInTheirOrder) {
    QMenu* file = preview.findChild<QMenu*>(QStringLiteral("ID_File"));
    QMenu* view = preview.findChild<QMenu*>(QStringLiteral("ID_View"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(file->title(), QStringLiteral("&File"));
    EXPECT_EQ(view->title(), QStringLiteral("&View"));
    EXPECT_EQ(captions(file->actions()),
              QStringList({"Export", "-", "Print", "Print...", "-", "E&xit"}));
    EXPECT_EQ(captions(view->actions()),
              QStringList({"Zoom In", "Zoom Out", "-", "Whole Page", "Two Pages", "Page Width",
                           "Thumbnails", "-", "Zoom"}));
    EXPECT_EQ(captions(preview.tb()->actions(), preview.tb()),
              QStringList({"Print", "PDF", "RTF", "-", "Whole Page", "Two Pages", "Page Width",
                           "Thumbnails", "-", "ID_Zoom", "Zoom In", "Zoom Out", "-", "First",
                           "Previous", "ID_Page", "ID_NumPages", "Next", "Last"}));
    EXPECT_EQ(countLabel(), QStringLiteral("of 1"));
    EXPECT_EQ(tool("ID_Print...")->toolTip(), QStringLiteral("Printer options."));
    EXPECT_EQ(tool("ID_Next")->toolTip(), QStringLiteral("Goto next page. (Page Down)"));
    EXPECT_EQ(pageBox()->toolTip(), QStringLiteral("Current page."));
    // The zoom box holds the eight steps and starts at 100%.
    QStringList list;
    for (int i = 0; i < zoomBox()->count(); ++i)
        list << zoomBox()->itemText(i);
    EXPECT_EQ(list, QStringList({"25%", "50%", "75%", "100%", "125%", "150%", "175%", "200%"}));
    EXPECT_EQ(zoomBox()->currentText(), QStringLiteral("100%"));
}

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
}

// The page buttons follow the page at both ends, for one page and for more pages than a
// 16-bit number holds.
TEST_F(PreviewWindow, NavigationStates) {
    const struct {
        const char* name;
        int pages;
        const char* command; // run after the render; nullptr for none
        int page;
        std::vector<bool> states; // First, Previous, Next, Last
    } cases[] = {
        {"one page", 1, nullptr, 1, {false, false, false, false}},
        {"first of three", 3, nullptr, 1, {false, false, true, true}},
        {"Next to the middle", 3, "ID_Next", 2, {true, true, true, true}},
        {"Last", 3, "ID_Last", 3, {true, true, false, false}},
        {"Last of 40,000", 40000, "ID_Last", 40000, {true, true, false, false}},
    };
    for (const auto& c : cases) {
        render(c.pages);
        if (c.command != nullptr)
            tool(c.command)->trigger();
        EXPECT_EQ(preview.pri()->currentPage(), c.page) << c.name;
        EXPECT_EQ(navigation(), c.states) << c.name;
        EXPECT_EQ(pageBox()->text(), QString::number(c.page)) << c.name;
        EXPECT_EQ(countLabel(), QStringLiteral("of %1").arg(c.pages)) << c.name;
    }
}

// The page keys on the preview, and on any tool but the page box, move the preview; past
// either end the page stays within the document.
TEST_F(PreviewWindow, PageKeysOnThePreviewAndOnTools) {
    render(40000);
    QWidget* zoomIn = preview.tb()->widgetForAction(tool("ID_ZoomIn"));
    QWidget* print = preview.tb()->widgetForAction(tool("ID_Print"));
    const struct {
        const char* name;
        QWidget* target;
        Qt::Key key;
        int page;
    } cases[] = {
        {"Page Down on the preview", preview.pri(), Qt::Key_PageDown, 2},
        {"Page Down on Zoom In", zoomIn, Qt::Key_PageDown, 3},
        {"Page Up on Print", print, Qt::Key_PageUp, 2},
        {"End on the zoom box", zoomBox()->lineEdit(), Qt::Key_End, 40000},
        {"Page Down past the end", preview.pri(), Qt::Key_PageDown, 40000},
        {"Page Up on the preview", preview.pri(), Qt::Key_PageUp, 39999},
        {"a letter on Zoom In", zoomIn, Qt::Key_A, 39999},
        {"Home on Zoom In", zoomIn, Qt::Key_Home, 1},
        {"Page Up before the start", zoomIn, Qt::Key_PageUp, 1},
    };
    for (const auto& c : cases) {
        QTest::keyClick(c.target, c.key);
        EXPECT_EQ(preview.pri()->currentPage(), c.page) << c.name;
        EXPECT_EQ(pageBox()->text(), QString::number(c.page)) << c.name;
    }
    EXPECT_EQ(navigation(), (std::vector<bool>{false, false, true, true}));
}

// The page box takes only what makes a page number; a typed page within the document shows
// it, beyond the count nothing happens.
TEST_F(PreviewWindow, PageBoxKeysAndTypedPages) {
    render(40000);
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } keys[] = {
        {"digit", Qt::Key_5, Qt::NoModifier, "15"},
        {"keypad digit", Qt::Key_7, Qt::KeypadModifier, "157"},
        {"letter", Qt::Key_A, Qt::NoModifier, "157"},
        {"minus", Qt::Key_Minus, Qt::NoModifier, "157"},
        {"point", Qt::Key_Period, Qt::NoModifier, "157"},
        {"space", Qt::Key_Space, Qt::NoModifier, "157"},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "15"},
        {"Home then digit", Qt::Key_Home, Qt::NoModifier, "15"},
        {"digit at the start", Qt::Key_3, Qt::NoModifier, "315"},
    };
    pageBox()->setFocus();
    pageBox()->setText(QStringLiteral("1"));
    pageBox()->end(false);
    for (const auto& k : keys) {
        QTest::keyClick(pageBox(), k.key, k.modifiers);
        EXPECT_EQ(pageBox()->text(), QLatin1String(k.text)) << k.name;
    }
    EXPECT_EQ(preview.pri()->currentPage(), 315);

    const struct {
        const char* typed;
        int page;
    } typed[] = {{"40000", 40000}, {"40001", 40000}, {"0", 40000},
                 {"32768", 32768}, {"abc", 32768},   {"12abc", 12}};
    for (const auto& t : typed) {
        // As the user pastes it: one edit of the whole text.
        pageBox()->selectAll();
        pageBox()->insert(QLatin1String(t.typed));
        EXPECT_EQ(preview.pri()->currentPage(), t.page) << t.typed;
    }
}

// Zoom In and Out walk the steps and stop at both ends; a fit shows its computed factor and
// steps on from there.
TEST_F(PreviewWindow, ZoomSteps) {
    render(5);
    const struct {
        const char* command;
        const char* shown;
    } steps[] = {{"ID_ZoomIn", "125%"}, {"ID_ZoomIn", "150%"}, {"ID_ZoomIn", "175%"},
                 {"ID_ZoomIn", "200%"}, {"ID_ZoomIn", "200%"}, {"ID_ZoomOut", "175%"}};
    for (const auto& s : steps) {
        tool(s.command)->trigger();
        EXPECT_EQ(zoomBox()->currentText(), QLatin1String(s.shown)) << s.command;
    }
    for (int i = 0; i < 10; ++i)
        tool("ID_ZoomOut")->trigger();
    EXPECT_EQ(zoomBox()->currentText(), QStringLiteral("25%"));
    EXPECT_EQ(preview.pri()->zoom(), 25.0);

    for (const char* fit : {"ID_PageWidth", "ID_WholePage"}) {
        tool(fit)->trigger();
        const double factor = preview.pri()->zoom();
        EXPECT_NE(factor, 25.0) << fit;
        EXPECT_EQ(zoomBox()->currentText(), preview_logic::ZoomText(factor)) << fit;
        tool("ID_ZoomIn")->trigger();
        EXPECT_EQ(preview.pri()->zoomMode(), platform::PreviewControl::kZoomPercentage);
        EXPECT_EQ(preview.pri()->zoom(), *preview_logic::ZoomBy(factor, 25.0)) << fit;
    }
    // A fit to the page width follows the window's width, and the zoom box with it.
    tool("ID_PageWidth")->trigger();
    const double before = preview.pri()->zoom();
    preview.resize(preview.width() + 200, preview.height());
    EXPECT_GT(preview.pri()->zoom(), before);
    EXPECT_EQ(zoomBox()->currentText(), preview_logic::ZoomText(preview.pri()->zoom()));
    // Two pages and thumbnails leave the zoom box alone.
    const QString shown = zoomBox()->currentText();
    tool("ID_TwoPages")->trigger();
    EXPECT_EQ(preview.pri()->zoomMode(), platform::PreviewControl::kZoomTwoPages);
    tool("ID_Thumbnails")->trigger();
    EXPECT_EQ(preview.pri()->zoomMode(), platform::PreviewControl::kZoomThumbnails);
    EXPECT_EQ(zoomBox()->currentText(), shown);
}

// A typed zoom from 1 to 200 zooms; anything else changes nothing; nothing typed joins the list.
TEST_F(PreviewWindow, TypedZoom) {
    render(3);
    const struct {
        const char* typed;
        std::optional<double> zoom; // nothing: unchanged
    } cases[] = {{"150%", 150},
                 {"150", 150},
                 {"0", std::nullopt},
                 {"250", std::nullopt},
                 {"abc", std::nullopt},
                 {"62.5", 62},
                 {"1", 1},
                 {"201%", std::nullopt}};
    for (const auto& c : cases) {
        preview.pri()->setZoomMode(platform::PreviewControl::kZoomWholePage);
        const double before = preview.pri()->zoom();
        zoomBox()->setEditText(QLatin1String(c.typed));
        EXPECT_EQ(preview.pri()->zoom(), c.zoom.value_or(before)) << c.typed;
        EXPECT_EQ(preview.pri()->zoomMode(), c.zoom ? platform::PreviewControl::kZoomPercentage
                                                    : platform::PreviewControl::kZoomWholePage)
            << c.typed;
    }
    zoomBox()->lineEdit()->selectAll();
    QTest::keyClicks(zoomBox()->lineEdit(), QStringLiteral("137"));
    QTest::keyClick(zoomBox()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(preview.pri()->zoom(), 137.0);
    EXPECT_EQ(zoomBox()->count(), 8);
    // The View menu's Zoom picks from the same list.
    QMenu* zoomMenu = preview.findChild<QMenu*>(QStringLiteral("ID_Zoom"));
    ASSERT_NE(zoomMenu, nullptr);
    zoomMenu->actions().at(1)->trigger();
    EXPECT_EQ(preview.pri()->zoom(), 50.0);
    EXPECT_EQ(zoomBox()->currentText(), QStringLiteral("50%"));
}

// The texts shown while the report is laid out or exported name the page.
TEST_F(PreviewWindow, ProgressTexts) {
    for (const int page : {1, 3, 40000}) {
        emit preview.rep()->progress(page);
        EXPECT_EQ(preview.statusText(), QStringLiteral("Building report....(Page %1)").arg(page));
    }
}

// Pages arriving while the report is laid out: the count follows them, the window stays
// disabled until the end of the document.
TEST_F(PreviewWindow, CountFollowsArrivingPages) {
    preview.disableForBuild();
    document = testing_support::sampleDocument(1, QSizeF(210.0, 297.0), false);
    preview.pri()->beginDocument(document);
    testing_support::addSamplePages(*document, 1);
    preview.pri()->documentGrew();
    EXPECT_EQ(countLabel(), QStringLiteral("of 2"));
    testing_support::addSamplePages(*document, 39998);
    preview.pri()->documentGrew();
    EXPECT_EQ(countLabel(), QStringLiteral("of 40000"));
    EXPECT_FALSE(preview.isEnabled());
    preview.pri()->finishDocument();
    EXPECT_TRUE(preview.isEnabled());
    EXPECT_EQ(preview.statusText(), QStringLiteral("Ready."));
}

// A render of a real report as the build does it: the window is enabled with the first page
// while the rest is laid out on the event loop; the reader can go to the pages laid out so
// far, the count and Next follow them, and "Ready." comes with the end of the document.
TEST_F(PreviewWindow, UsableWhileTheReportIsLaidOut) {
    const QString program = sandbox.programFolder();
    QFile::copy(QStringLiteral(SHIPPED_REPORTS), program + QStringLiteral("/Reports.xml"));
    QFile::copy(QStringLiteral(SHIPPED_REPORTS)
                    .replace(QLatin1String("Reports.xml"), QLatin1String("vsw.dsn")),
                program + QStringLiteral("/vsw.dsn"));
    const QDir fixture(QStringLiteral(REPORT_DATA_FIXTURE));
    for (const QString& name : fixture.entryList(QDir::Files))
        QFile::copy(fixture.filePath(name), sandbox.reportDataFolder() + name);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    preview.rep()->setStepMilliseconds(0); // a page per step: the fixture's report is short
    preview.disableForBuild();
    preview.loadReport(program + QStringLiteral("/Reports.xml"), QStringLiteral("DB Main"));
    preview.renderReport();
    EXPECT_TRUE(preview.isEnabled());
    EXPECT_TRUE(preview.tb()->isEnabled());
    EXPECT_TRUE(preview.pri()->isEnabled());
    EXPECT_FALSE(preview.pri()->state().isComplete());
    EXPECT_NE(preview.statusText(), QStringLiteral("Ready."));
    ASSERT_FALSE(preview.pri()->pagesPainted().empty());
    EXPECT_EQ(preview.pri()->pagesPainted().front(), 1);

    // A few turns of the event loop bring more pages; Next goes to them.
    QSignalSpy end(preview.pri(), &platform::PreviewControl::endOfDocument);
    while (preview.pri()->pageCount() < 3 && end.isEmpty())
        QCoreApplication::processEvents();
    ASSERT_TRUE(end.isEmpty());
    EXPECT_EQ(countLabel(), QStringLiteral("of %1").arg(preview.pri()->pageCount()));
    EXPECT_TRUE(tool("ID_Next")->isEnabled());
    tool("ID_Next")->trigger();
    EXPECT_EQ(preview.pri()->currentPage(), 2);
    EXPECT_TRUE(preview.statusText().startsWith(QLatin1String("Building report....(Page ")));

    ASSERT_TRUE(end.wait(30000));
    EXPECT_EQ(preview.statusText(), QStringLiteral("Ready."));
    EXPECT_GT(preview.pri()->pageCount(), 20);
    EXPECT_EQ(countLabel(), QStringLiteral("of %1").arg(preview.pri()->pageCount()));
    EXPECT_EQ(preview.pri()->currentPage(), 2);
}

// Printing through the seam: a PDF file stands in for the printer, and the dialog's choice of
// pages is answered by the test.
class PdfPrinters : public platform::PrinterSeam {
public:
    explicit PdfPrinters(QString path) : m_path(std::move(path)) {}
    bool printerInstalled() override { return installed; }
    std::unique_ptr<QPrinter> makePrinter() override {
        ++made;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_path);
        return printer;
    }
    bool choose(QPrinter& printer, QWidget* /*parent*/) override {
        offered = {printer.fromPage(), printer.toPage()};
        if (range.first > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(range.first, range.second);
        }
        return accept;
    }

    bool installed = true;
    bool accept = true;
    int made = 0;
    std::pair<int, int> range{0, 0};
    std::pair<int, int> offered{0, 0};

private:
    QString m_path;
};

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString& path) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// Print puts every page of the report on the paper the report asks for; Print... prints the
// range chosen in the dialog, and nothing when the dialog is cancelled.
TEST_F(PreviewWindow, PrintsThroughTheOnePaintingPath) {
    const QString path = sandbox.programFolder() + QStringLiteral("/printed.pdf");
    PdfPrinters printers(path);
    platform::ScopedPrinterSeam seam(printers);

    // A landscape report of four pages.
    render(4, QSizeF(297.0, 210.0));
    tool("ID_Print")->trigger();
    EXPECT_EQ(pdfPages(path), 4);
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QLatin1String("842 x 595"))) << info.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    for (int page = 1; page <= 4; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("Sample page %1").arg(page))) << page;

    QFile::remove(path);
    printers.range = {2, 3};
    tool("ID_Print...")->trigger();
    EXPECT_EQ(printers.offered, (std::pair<int, int>{1, 4}));
    EXPECT_EQ(pdfPages(path), 2);
    const QString range = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(range.contains(QLatin1String("Sample page 2")));
    EXPECT_TRUE(range.contains(QLatin1String("Sample page 3")));
    EXPECT_FALSE(range.contains(QLatin1String("Sample page 1")));

    QFile::remove(path);
    printers.accept = false;
    tool("ID_Print...")->trigger();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(sandbox.messages().messages().empty());
}

// With no printer installed, Print and Print... say so and do nothing else.
TEST_F(PreviewWindow, NoPrinterSaysSo) {
    PdfPrinters printers(sandbox.programFolder() + QStringLiteral("/never.pdf"));
    printers.installed = false;
    platform::ScopedPrinterSeam seam(printers);
    render(2);
    for (const char* command : {"ID_Print", "ID_Print..."}) {
        sandbox.messages().clear();
        tool(command)->trigger();
        ASSERT_EQ(sandbox.messages().messages().size(), 1u) << command;
        const platform::Message& message = sandbox.messages().messages().front();
        EXPECT_TRUE(message.text.startsWith(QLatin1String("No printer is installed.")));
        EXPECT_EQ(message.caption, QStringLiteral("Catalogix"));
        EXPECT_EQ(message.icon, platform::mb::kExclamation);
    }
    EXPECT_EQ(printers.made, 0);
    EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault);
}

// Exit unloads the window and keeps its place; the next use makes a new window.
TEST(PreviewWindowLife, ExitUnloadsAndSavesThePlace) {
    testing_support::ProgramSandbox sandbox;
    QPointer<frmPreview> first = &frmPreview::instance();
    first->findChild<QAction*>(QStringLiteral("ID_Exit"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(frmPreview::loadedInstance(), nullptr);
    EXPECT_FALSE(
        ReadSetting(QStringLiteral("Position"), QStringLiteral("frmPreview"), QString()).isEmpty());
    frmPreview& second = frmPreview::instance();
    EXPECT_TRUE(second.isVisible());
    second.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    for (const char* text : {"0", "250", "abc", "99999999", "1e400"})
        EXPECT_EQ(preview_logic::TypedZoom(QLatin1String(text)), std::nullopt) << text;
    EXPECT_EQ(preview_logic::TypedPage(QStringLiteral("3"), 3), 3);
    EXPECT_EQ(preview_logic::TypedPage(QStringLiteral("4"), 3), std::nullopt);
    EXPECT_EQ(preview_logic::TypedPage(QStringLiteral("0"), 3), std::nullopt);
    EXPECT_EQ(preview_logic::TypedPage(QStringLiteral("32768"), 40000), 32768);
    EXPECT_EQ(preview_logic::TypedPage(QStringLiteral("1e400"), 40000), std::nullopt);
}

} // namespace
