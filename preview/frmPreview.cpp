/*
 * The report preview main window, of which instance() keeps at most one alive. A ReportControl
 * loads and lays out the report into the central PreviewControl, whose page, page count, zoom and
 * key signals drive the tool bar, page box and status panel. Every menu and tool bar command is a
 * QAction named by its id and dispatched through toolClick; the decisions themselves come from
 * preview_logic. A build first calls disableForBuild, then loadReport and renderReport;
 * readerReady or endOfDocument enable the window again, and recoverFromFailedBuild does so after a
 * failure. While m_exporting is set, endOfDocument leaves the "Ready." state to the export.
 */
#include "preview/frmPreview.h"

#include "common/mod_Functions.h"
#include "platform/MousePointer.h"
#include "platform/PreviewControl.h"
#include "platform/Printing.h"
#include "platform/ReportControl.h"
#include "preview/PreviewLogic.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {
// The QPointer becomes null when the window deletes itself on close, so the next instance() call
// builds a new window.
QPointer<frmPreview>& theInstance() {
    static QPointer<frmPreview> window;
    return window;
}

// The box's list and the View > Zoom menu share these texts, and each one is a text that TypedZoom
// accepts: "25%" gives 25.
const QStringList kZoomList{QStringLiteral("25%"),  QStringLiteral("50%"),  QStringLiteral("75%"),
                            QStringLiteral("100%"), QStringLiteral("125%"), QStringLiteral("150%"),
                            QStringLiteral("175%"), QStringLiteral("200%")};
// The count label's caption: its number replaced, "of" kept, so that it reads "of 120".
QString countCaption(int pages) {
    return QStringLiteral("of %1").arg(pages);
}
} // namespace

// Load runs only for a window created here, showing it with the hourglass pointer, which
// endOfDocument turns back to the default.
frmPreview& frmPreview::instance() {
    if (theInstance().isNull()) {
        theInstance() = new frmPreview();
        theInstance()->Load();
    }
    return *theInstance();
}

// Unlike instance(), this never creates a window; it returns null while none exists.
frmPreview* frmPreview::loadedInstance() {
    return theInstance().data();
}

frmPreview::frmPreview() {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Report Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 720);

    // The report control is not shown itself; renderReport draws it into m_pri, the central
    // widget.
    m_rep = new platform::ReportControl(this);
    m_rep->setObjectName(QStringLiteral("rep"));
    m_pri = new platform::PreviewControl(this);
    m_pri->setObjectName(QStringLiteral("pri"));
    setCentralWidget(m_pri);

    QStatusBar* bar = statusBar();
    m_sb = new QLabel(bar);
    m_sb->setObjectName(QStringLiteral("sb"));
    bar->addWidget(m_sb, 1);

    // Builds the commands before the signals below are connected, because the zoomChanged handler
    // calls ShowZoom, which needs m_zoom.
    buildCommands();

    connect(m_pri, &platform::PreviewControl::endOfDocument, this, &frmPreview::endOfDocument);
    connect(m_pri, &platform::PreviewControl::pageChanged, this, &frmPreview::UpdateNavigation);
    connect(m_pri, &platform::PreviewControl::keyDown, this, &frmPreview::previewKeyDown);
    connect(m_pri, &platform::PreviewControl::pageCountChanged, this, &frmPreview::pagesArrived);
    connect(m_pri, &platform::PreviewControl::zoomChanged, this, [this] {
        // A fit to the page follows the window's size; the zoom box follows the fit.
        const int mode = m_pri->zoomMode();
        if (mode == platform::PreviewControl::kZoomPageWidth ||
            mode == platform::PreviewControl::kZoomWholePage)
            ShowZoom();
    });
    connect(m_rep, &platform::ReportControl::progress, this, &frmPreview::progress);
}

void frmPreview::Load() {
    platform::setMousePointer(platform::kPointerHourglass);
    RestoreWindowPosition(*this);
    show();
}

// Closing also deletes the window (WA_DeleteOnClose), so its position is saved on every close.
void frmPreview::closeEvent(QCloseEvent* event) {
    SaveWindowPosition(*this);
    event->accept();
}

// The id becomes the object name, which both toolClick and UpdatePageButtons rely on. An empty tip
// falls back to the caption, as for Exit.
QAction* frmPreview::addTool(const char* id, const QString& caption, const QString& toolTip) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(id));
    action->setToolTip(toolTip.isEmpty() ? caption : toolTip);
    const QString key = QLatin1String(id);
    connect(action, &QAction::triggered, this, [this, key] { toolClick(key); });
    return action;
}

void frmPreview::buildCommands() {
    // Each action is created once and then shared by the menus and the tool bar, so enabling or
    // disabling it affects both places.
    QAction* pdf = addTool("ID_PDF", QStringLiteral("PDF"), QStringLiteral("Export to pdf file."));
    QAction* rtf = addTool("ID_RTF", QStringLiteral("RTF"), QStringLiteral("Export to rtf file."));
    QAction* print = addTool("ID_Print", QStringLiteral("Print"), QStringLiteral("Print report."));
    QAction* printDialog =
        addTool("ID_Print...", QStringLiteral("Print..."), QStringLiteral("Printer options."));
    QAction* exit = addTool("ID_Exit", QStringLiteral("E&xit"), QString());
    QAction* zoomIn = addTool("ID_ZoomIn", QStringLiteral("Zoom In"), QStringLiteral("Zoom in."));
    QAction* zoomOut =
        addTool("ID_ZoomOut", QStringLiteral("Zoom Out"), QStringLiteral("Zoom out."));
    QAction* wholePage =
        addTool("ID_WholePage", QStringLiteral("Whole Page"), QStringLiteral("View whole page."));
    QAction* twoPages =
        addTool("ID_TwoPages", QStringLiteral("Two Pages"), QStringLiteral("View two pages."));
    QAction* pageWidth = addTool("ID_PageWidth", QStringLiteral("Page Width"),
                                 QStringLiteral("Zoom to page width."));
    QAction* thumbnails =
        addTool("ID_Thumbnails", QStringLiteral("Thumbnails"), QStringLiteral("View thumbnails."));
    QAction* first =
        addTool("ID_First", QStringLiteral("First"), QStringLiteral("Goto first page. (Home)"));
    QAction* previous = addTool("ID_Previous", QStringLiteral("Previous"),
                                QStringLiteral("Goto previous page. (Page Up)"));
    QAction* next =
        addTool("ID_Next", QStringLiteral("Next"), QStringLiteral("Goto next page. (Page Down)"));
    QAction* last =
        addTool("ID_Last", QStringLiteral("Last"), QStringLiteral("Goto last page. (End)"));

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("ID_File"));
    QMenu* exportMenu = file->addMenu(QStringLiteral("Export"));
    exportMenu->setObjectName(QStringLiteral("ID_Export"));
    exportMenu->addAction(pdf);
    exportMenu->addAction(rtf);
    file->addSeparator();
    file->addAction(print);
    file->addAction(printDialog);
    file->addSeparator();
    file->addAction(exit);

    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("ID_Zoom"));
    m_zoom->setEditable(true);
    // A typed zoom zooms but joins no list.
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    m_zoom->addItems(kZoomList);
    m_zoom->setCurrentText(QStringLiteral("100%"));
    // Fires on every edit: typing "150" zooms to 1, then 15, then 150. Text outside 1 to 200
    // changes nothing, and the mode switches to percentage only after a zoom is accepted.
    connect(m_zoom, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (const auto zoom = preview_logic::TypedZoom(text)) {
            m_pri->setZoom(*zoom);
            m_pri->setZoomMode(platform::PreviewControl::kZoomPercentage);
        }
    });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("ID_View"));
    view->addAction(zoomIn);
    view->addAction(zoomOut);
    view->addSeparator();
    view->addAction(wholePage);
    view->addAction(twoPages);
    view->addAction(pageWidth);
    view->addAction(thumbnails);
    view->addSeparator();
    // The zoom box's list as a menu: a choice goes through the box, as if picked there.
    QMenu* zoomMenu = view->addMenu(QStringLiteral("Zoom"));
    zoomMenu->setObjectName(QStringLiteral("ID_Zoom"));
    for (const QString& zoom : kZoomList) {
        connect(zoomMenu->addAction(zoom), &QAction::triggered, this,
                [this, zoom] { m_zoom->setCurrentText(zoom); });
    }

    m_page = new QLineEdit(this);
    m_page->setObjectName(QStringLiteral("ID_Page"));
    m_page->setToolTip(QStringLiteral("Current page."));
    m_page->setMaximumWidth(64);
    // textEdited fires only for the reader's edits, never for the setText in UpdateNavigation. A
    // number out of range changes no page, and the typed text stays in the box.
    connect(m_page, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const auto page = preview_logic::TypedPage(text, m_pri->pageCount()))
            m_pri->setCurrentPage(*page);
    });
    // The caption stays "of 1" until pagesArrived or readerReady sets the real count.
    m_numPages = new QLabel(QStringLiteral("of 1"), this);
    m_numPages->setObjectName(QStringLiteral("ID_NumPages"));

    m_tb = addToolBar(QStringLiteral("Report"));
    m_tb->setObjectName(QStringLiteral("tb"));
    m_tb->addAction(print);
    m_tb->addAction(pdf);
    m_tb->addAction(rtf);
    m_tb->addSeparator();
    m_tb->addAction(wholePage);
    m_tb->addAction(twoPages);
    m_tb->addAction(pageWidth);
    m_tb->addAction(thumbnails);
    m_tb->addSeparator();
    m_tb->addWidget(m_zoom);
    m_tb->addAction(zoomIn);
    m_tb->addAction(zoomOut);
    m_tb->addSeparator();
    m_tb->addAction(first);
    m_tb->addAction(previous);
    m_tb->addWidget(m_page);
    m_tb->addWidget(m_numPages);
    m_tb->addAction(next);
    m_tb->addAction(last);

    // The page buttons show arrows (their captions stay their texts and tips), so that the whole
    // tool bar fits a window of ordinary width.
    const struct {
        QAction* action;
        QStyle::StandardPixmap icon;
    } arrows[] = {{first, QStyle::SP_MediaSkipBackward},
                  {previous, QStyle::SP_MediaSeekBackward},
                  {next, QStyle::SP_MediaSeekForward},
                  {last, QStyle::SP_MediaSkipForward}};
    for (const auto& arrow : arrows) {
        arrow.action->setIcon(style()->standardIcon(arrow.icon));
        // widgetForAction returns null for an action without a widget, and qobject_cast returns
        // null for one that is no tool button.
        if (auto* button = qobject_cast<QToolButton*>(m_tb->widgetForAction(arrow.action)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }

    // Every tool can take the focus, and every tool hears the page keys (see eventFilter).
    for (QAction* action : m_tb->actions()) {
        QWidget* widget = m_tb->widgetForAction(action);
        // Only tool buttons get TabFocus. The zoom box and the page box keep their own focus
        // policies.
        if (qobject_cast<QToolButton*>(widget) != nullptr)
            widget->setFocusPolicy(Qt::TabFocus);
        if (widget != nullptr)
            widget->installEventFilter(this);
    }
    // Keys typed in the editable zoom box reach its line edit, not the combo box, so the line edit
    // needs its own filter. Page keys typed there go to the preview.
    m_zoom->lineEdit()->installEventFilter(this);
}

bool frmPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Moving the focus between controls is no typing.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return QMainWindow::eventFilter(watched, event);
    // Converts the Qt key to the numeric key code used by preview_logic, passing on whether it
    // came from the keypad.
    const int code = platform::keyCodeOf(key->key(), key->modifiers().testFlag(Qt::KeypadModifier));
    // On the page box, keys it does not accept are dropped. On the other tools, Page Up, Page
    // Down, End and Home move the preview and are consumed.
    switch (preview_logic::KeyOnTool(watched == m_page, code)) {
    case preview_logic::ToolKey::Cancel:
        return true;
    case preview_logic::ToolKey::ToPreview:
        previewKeyDown(code, 0);
        return true;
    case preview_logic::ToolKey::Pass:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Dispatches on the action's object name. An unknown id does nothing.
void frmPreview::toolClick(const QString& id) {
    using platform::PreviewControl;
    if (id == QLatin1String("ID_Exit")) {
        close();
    } else if (id == QLatin1String("ID_First")) {
        m_pri->setCurrentPage(1);
        UpdateNavigation();
    } else if (id == QLatin1String("ID_Previous")) {
        m_pri->setCurrentPage(m_pri->currentPage() - 1);
        UpdateNavigation();
    } else if (id == QLatin1String("ID_Next")) {
        m_pri->setCurrentPage(m_pri->currentPage() + 1);
        UpdateNavigation();
    } else if (id == QLatin1String("ID_Last")) {
        m_pri->setCurrentPage(m_pri->pageCount());
        UpdateNavigation();
    } else if (id == QLatin1String("ID_PageWidth")) {
        // A fit to the page width or the whole page shows the zoom it computed, while thumbnails
        // and two pages leave the box's text unchanged.
        m_pri->setZoomMode(PreviewControl::kZoomPageWidth);
        ShowZoom();
    } else if (id == QLatin1String("ID_WholePage")) {
        m_pri->setZoomMode(PreviewControl::kZoomWholePage);
        ShowZoom();
    } else if (id == QLatin1String("ID_Thumbnails")) {
        m_pri->setZoomMode(PreviewControl::kZoomThumbnails);
    } else if (id == QLatin1String("ID_TwoPages")) {
        m_pri->setZoomMode(PreviewControl::kZoomTwoPages);
    } else if (id == QLatin1String("ID_Print")) {
        Print(false);
    } else if (id == QLatin1String("ID_Print...")) {
        Print(true);
    } else if (id == QLatin1String("ID_PDF")) {
        ExportPdf();
    } else if (id == QLatin1String("ID_RTF")) {
        ExportRtf();
    } else if (id == QLatin1String("ID_ZoomIn")) {
        ZoomBy(preview_logic::kZoomStep);
    } else if (id == QLatin1String("ID_ZoomOut")) {
        ZoomBy(-preview_logic::kZoomStep);
    }
}

void frmPreview::UpdateNavigation() {
    UpdatePageButtons();
    // setText raises no textEdited, so showing the page does not request the page again.
    m_page->setText(QString::number(m_pri->currentPage()));
}

// On page 1 of 1 all four page actions are disabled. The actions are found by the object names
// given in addTool.
void frmPreview::UpdatePageButtons() {
    const int page = m_pri->currentPage();
    const bool atFirst = page == 1;
    const bool atLast = page == m_pri->pageCount();
    findChild<QAction*>(QStringLiteral("ID_Previous"))->setEnabled(!atFirst);
    findChild<QAction*>(QStringLiteral("ID_First"))->setEnabled(!atFirst);
    findChild<QAction*>(QStringLiteral("ID_Next"))->setEnabled(!atLast);
    findChild<QAction*>(QStringLiteral("ID_Last"))->setEnabled(!atLast);
}

void frmPreview::ShowZoom() {
    // Without the blocker, the new text would reach TypedZoom through currentTextChanged and
    // switch a page-width fit of 87.9 to a fixed 87 percent.
    const QSignalBlocker quiet(m_zoom);
    m_zoom->setCurrentText(preview_logic::ZoomText(m_pri->zoom()));
}

// Step 25 from 100 gives 125. The zoom is set and shown before the mode becomes percentage, and
// when ZoomBy returns nothing, zoom and mode are both left unchanged.
void frmPreview::ZoomBy(double step) {
    const auto zoom = preview_logic::ZoomBy(m_pri->zoom(), step);
    if (!zoom)
        return;
    m_pri->setZoom(*zoom);
    ShowZoom();
    m_pri->setZoomMode(platform::PreviewControl::kZoomPercentage);
}

// The page may come out as 0 or as the count plus 1. The page box then shows whichever page the
// preview actually settled on.
void frmPreview::previewKeyDown(int keyCode, int /*shift*/) {
    const auto page = preview_logic::PageForKey(keyCode, m_pri->currentPage(), m_pri->pageCount());
    if (!page)
        return;
    m_pri->setCurrentPage(*page);
    UpdateNavigation();
}

void frmPreview::Print(bool withDialog) {
    platform::PrinterSeam& printers = platform::printers();
    // Without a printer, the window warns and stops before any layout work.
    if (!printers.printerInstalled()) {
        ShowWarning(QStringLiteral("No printer is installed. Install a printer to print the "
                                   "report, or export it to a PDF file."));
        return;
    }
    // Every page, also those not laid out yet.
    platform::setMousePointer(platform::kPointerHourglass);
    // The remaining layout finishes before the printer is made, so the printer is prepared for
    // every page; cancelling the dialog afterwards still leaves the layout complete.
    m_rep->finishLayout();
    platform::setMousePointer(platform::kPointerDefault);
    // The printer belongs to this call and is freed on every return, including a cancelled dialog.
    const std::unique_ptr<QPrinter> printer = printers.makePrinter();
    m_pri->preparePrinter(*printer);
    if (withDialog && !printers.choose(*printer, this))
        return;
    platform::setMousePointer(platform::kPointerHourglass);
    m_pri->printOn(*printer);
    platform::setMousePointer(platform::kPointerDefault);
}

// Called on each page count change during layout; it updates the count label and the page buttons
// but not the page box.
void frmPreview::pagesArrived(int count) {
    m_numPages->setText(countCaption(count));
    // Next and Last lead to the pages just laid out (the page box is left to the reader).
    UpdatePageButtons();
    // An export lays out what is left without returning to the event loop: the count shows
    // now, at most a few times a second.
    if (m_numPages->isVisible() && (!m_countShown.isValid() || m_countShown.elapsed() >= 200)) {
        m_numPages->repaint();
        m_countShown.start();
    }
}

// Enables the window while the layout still runs. The mouse pointer is left as it is.
void frmPreview::readerReady() {
    m_numPages->setText(countCaption(m_pri->pageCount()));
    UpdateNavigation();
    m_pri->setEnabled(true);
    m_tb->setEnabled(true);
    setEnabled(true);
}

void frmPreview::endOfDocument() {
    m_numPages->setText(countCaption(m_pri->pageCount()));
    UpdateNavigation();
    // An export that laid out the rest first says "Ready." and enables the window itself.
    if (m_exporting)
        return;
    SetStatus(QStringLiteral("Ready."));
    m_pri->setEnabled(true);
    m_tb->setEnabled(true);
    setEnabled(true);
    platform::setMousePointer(platform::kPointerDefault);
}

// For example, page 5000 shows "Building report....(Page 5000)", or "Exporting report....(Page
// 5000)" during an export.
void frmPreview::progress(int page) {
    // Pages come by the thousand a second: the text is painted at once a few times a second,
    // and by the event loop otherwise.
    const bool now = !m_statusShown.isValid() || m_statusShown.elapsed() >= 100;
    showStatus((m_exporting ? QStringLiteral("Exporting report....(Page ")
                            : QStringLiteral("Building report....(Page ")) +
                   QString::number(page) + QLatin1Char(')'),
               now);
}

void frmPreview::SetStatus(const QString& text) {
    // The build never returns to the event loop between its steps: paint the text now.
    showStatus(text, true);
}

// statusShown is emitted on every call, painted or not. The timer restarts only when a paint was
// forced.
void frmPreview::showStatus(const QString& text, bool paintNow) {
    m_sb->setText(text);
    if (paintNow && m_sb->isVisible()) {
        m_sb->repaint();
        m_statusShown.start();
    }
    emit statusShown(text);
}

QString frmPreview::statusText() const {
    return m_sb->text();
}

void frmPreview::disableForBuild() {
    // A render still going on reads the report data files the build is about to write.
    m_rep->stopLayout();
    m_tb->setEnabled(false);
    m_pri->setEnabled(false);
    setEnabled(false);
}

QString frmPreview::loadedReportName() const {
    return m_rep->reportName();
}

void frmPreview::loadReport(const QString& definitionPath, const QString& reportName) {
    m_rep->load(definitionPath, reportName);
}

void frmPreview::renderReport() {
    // Draws the loaded report into the preview.
    m_rep->render(*m_pri);
    // The first page is shown and the rest is laid out on the event loop: the reader can page,
    // zoom and export meanwhile; "Ready." comes with the end of the document.
    if (!m_pri->state().isComplete())
        readerReady();
}

// Clears the status text and enables the tool bar, the preview and the window. The mouse pointer
// is left as it is.
void frmPreview::recoverFromFailedBuild() {
    SetStatus(QString());
    m_pri->setEnabled(true);
    m_tb->setEnabled(true);
    setEnabled(true);
}
