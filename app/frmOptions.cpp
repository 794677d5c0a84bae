/*
 * Builds the main wizard window: a heading, a tab widget with its tab bar hidden holding the
 * login, options and build pages, Previous, Next, Finish and Cancel buttons, and a Help menu. Page
 * moves go through btnNext_Click and btnPrev_Click, which open the chosen database, build the
 * option trees and restore their ticks on leaving page 1, and save the ticks on leaving page 2;
 * pageChanged then sets the buttons and heading. Finish runs BuildReport with the current
 * database, the database boxes and the trees' ticks, writing through m_writer. Unload saves the
 * login settings and releases the connection once, whichever caller comes first.
 */
#include "app/frmOptions.h"

#include "app/BuildReport.h"
#include "app/UpdateCheck.h"
#include "app/frmAbout.h"
#include "common/mod_Functions.h"
#include "options/HierarchySelector.h"
#include "options/OptionTrees.h"
#include "platform/AppPath.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "platform/MousePointer.h"
#include "platform/ReportControl.h"
#include "platform/catalogue/Catalogue.h"
#include "preview/frmPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexed by the zero-based tab index, so it must hold kPageCount headings in page order.
constexpr std::array<const char*, frmOptions::kPageCount> kPageHeadings{
    "Login and select database", "Select report options", "Build report"};

// The maker's addresses, used when the settings hold none.
constexpr const char* kDefaultSupportAddress = "support@catalogix.example.com";
constexpr const char* kDefaultWebsite = "https://www.catalogix.example.com/";

QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

frmOptions::frmOptions(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmOptions"));
    // A report data file that cannot be written: said once per file; during a build all of
    // them together once the build is done.
    m_writer.setReporter([this](const WriteFailure& failure) {
        if (!m_building)
            ShowWarning(WriteFailureText({failure}));
    });
    setWindowTitle(QStringLiteral("Ostwick Catalogix"));

    createHelpMenu();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    m_lbl1 = new QLabel(central);
    m_lbl1->setObjectName(QStringLiteral("lbl1"));
    QFont heading = m_lbl1->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    m_lbl1->setFont(heading);
    layout->addWidget(m_lbl1);

    // The pages are reached through Next and Previous only, which do each page's work.
    m_wiz = new QTabWidget(central);
    m_wiz->setObjectName(QStringLiteral("wiz"));
    // Hiding the bar keeps pages from being switched by clicking, which would skip the work done
    // in btnNext_Click.
    m_wiz->tabBar()->hide();
    m_wiz->addTab(createLoginPage(), QStringLiteral("1"));
    m_wiz->addTab(createOptionsPage(), QStringLiteral("2"));
    m_wiz->addTab(createBuildPage(), QStringLiteral("3"));
    layout->addWidget(m_wiz, 1);

    auto* buttons = new QHBoxLayout();
    m_btnPrev = makeButton("btnPrev", QStringLiteral("Previous"), central);
    m_btnNext = makeButton("btnNext", QStringLiteral("Next"), central);
    m_btnOK = makeButton("btnOK", QStringLiteral("Finish"), central);
    m_btnCancel = makeButton("btnCancel", QStringLiteral("Cancel"), central);
    buttons->addStretch(1);
    for (QPushButton* button : {m_btnPrev, m_btnNext, m_btnOK, m_btnCancel})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    setCentralWidget(central);

    // Connected before pageChanged is called for the first page, since setting up the tabs does
    // not run it afterwards.
    connect(m_wiz, &QTabWidget::currentChanged, this, &frmOptions::pageChanged);
    connect(m_btnNext, &QPushButton::clicked, this, &frmOptions::btnNext_Click);
    connect(m_btnPrev, &QPushButton::clicked, this, &frmOptions::btnPrev_Click);
    connect(m_btnOK, &QPushButton::clicked, this, &frmOptions::BuildReport);
    connect(m_btnCancel, &QPushButton::clicked, this, &frmOptions::btnCancel_Click);
    m_btnNext->setEnabled(false); // until a database is chosen
    pageChanged(m_wiz->currentIndex());
    resize(640, 480);
}

// m_loaded makes repeated InitWizard calls start the updater at most once.
void frmOptions::Load(WizardRun run) {
    if (m_loaded)
        return;
    m_loaded = true;
    // Loading the wizard starts the updater when it is due, before anything else happens;
    // a headless run starts nothing.
    if (run == WizardRun::Desktop)
        AutoCheckForUpdate();
}

// Unload is guarded by m_unloaded, so the destructor does nothing after an explicit Unload or a
// close event.
frmOptions::~frmOptions() {
    Unload();
}

void frmOptions::Unload() {
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The login settings are saved, then the connection is released.
    SaveLoginSettings();
    releaseConnection();
}

// Each entry's object name doubles as the key passed to toolClick.
void frmOptions::createHelpMenu() {
    auto* tb = new QToolBar(this);
    tb->setObjectName(QStringLiteral("tb"));
    tb->setMovable(false);
    auto* help = new QMenu(QStringLiteral("&Help"), tb);
    help->setObjectName(QStringLiteral("mnuHelp"));
    const auto addEntry = [this, help](const char* key, const QString& caption) {
        QAction* action = help->addAction(caption);
        action->setObjectName(QLatin1String(key));
        const QString id = QLatin1String(key);
        connect(action, &QAction::triggered, this, [this, id] { toolClick(id); });
    };
    addEntry("ID_Checkforupdate", QStringLiteral("Check for update..."));
    help->addSeparator();
    addEntry("ID_Emailsupport", QStringLiteral("Email support..."));
    addEntry("ID_Ostwickwebsite", QStringLiteral("Ostwick website..."));
    help->addSeparator();
    addEntry("ID_About", QStringLiteral("About..."));
    auto* button = new QToolButton(tb);
    button->setObjectName(QStringLiteral("btnHelp"));
    button->setText(QStringLiteral("&Help"));
    button->setMenu(help);
    button->setPopupMode(QToolButton::InstantPopup);
    tb->addWidget(button);
    addToolBar(tb);
}

// An unknown key does nothing.
void frmOptions::toolClick(const QString& key) {
    if (key == QLatin1String("ID_About")) {
        frmAbout about(this);
        about.exec();
    } else if (key == QLatin1String("ID_Emailsupport")) {
        EmailSupport();
    } else if (key == QLatin1String("ID_Ostwickwebsite")) {
        OpenWebsite();
    } else if (key == QLatin1String("ID_Checkforupdate")) {
        CheckForUpdate();
    }
}

// The default covers an absent setting and the empty check covers a setting present but blank.
void frmOptions::EmailSupport() {
    QString address = ReadSetting(QStringLiteral("Internet"), QStringLiteral("Support"),
                                  QLatin1String(kDefaultSupportAddress));
    if (address.isEmpty())
        address = QLatin1String(kDefaultSupportAddress);
    OpenDocument(QStringLiteral("mailto:") + address, platform::desktop::kShowNormal);
}

void frmOptions::OpenWebsite() {
    QString address = ReadSetting(QStringLiteral("Internet"), QStringLiteral("Ostwick"),
                                  QLatin1String(kDefaultWebsite));
    if (address.isEmpty())
        address = QLatin1String(kDefaultWebsite);
    OpenDocument(address, platform::desktop::kShowMaximized);
}

// Load runs first so the updater check precedes the server list and login settings; only a desktop
// run passes true to LoadLoginSettings.
void frmOptions::InitWizard(WizardRun run) {
    Load(run);
    FillServerList();
    LoadLoginSettings(run == WizardRun::Desktop);
    LoadDatabaseOptions();
}

void frmOptions::btnCancel_Click() {
    // Any answer but Yes keeps the program running; a PrintingPresenter answers No, so Cancel
    // cannot end a batch run.
    if (AskQuestion(QStringLiteral("Exit program?"), platform::mb::kYesNo) != platform::mb::kYes)
        return;
    // close() sends the close event, which unloads this wizard before the other windows are closed
    // and the event loop ends.
    close();
    // End the program at once, with every other window.
    QApplication::closeAllWindows();
    QApplication::quit();
}

void frmOptions::closeEvent(QCloseEvent* event) {
    // The close box unloads the wizard as Cancel does; the program ends with its last window.
    event->accept();
    Unload();
}

QWidget* frmOptions::createOptionsPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pageOptions"));
    auto* layout = new QVBoxLayout(page);
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("tab1"));

    auto* database = new QWidget(tabs);
    auto* databaseLayout = new QVBoxLayout(database);
    databaseLayout->addWidget(new QLabel(QStringLiteral("Include for database:"), database));
    // The on-page order differs from the DatabaseSections order read in databaseSections.
    const std::pair<const char*, const char*> boxes[] = {
        {"chkDBProperties", "Properties"},  {"chkDBOptions", "DB Options"},
        {"chkFilegroups", "Filegroups"},    {"chkFullText", "Full Text Catalogues"},
        {"chkTransLog", "Transaction Log"}, {"chkDBPerms", "Permissions"},
    };
    for (const auto& [name, caption] : boxes) {
        auto* box = new QCheckBox(QLatin1String(caption), database);
        box->setObjectName(QLatin1String(name));
        databaseLayout->addWidget(box);
    }
    databaseLayout->addStretch(1);
    tabs->addTab(database, QStringLiteral("Database"));
    const std::pair<const char*, options::OptionTree> trees[] = {
        {"Tables", options::OptionTree::Tables},
        {"Views", options::OptionTree::Views},
        {"Stored Procedures", options::OptionTree::StoredProcedures},
        {"Users", options::OptionTree::Users},
        {"Roles", options::OptionTree::Roles},
        {"Rules", options::OptionTree::Rules},
        {"Defaults", options::OptionTree::Defaults},
        {"Datatypes", options::OptionTree::Datatypes},
        {"Functions", options::OptionTree::Functions},
    };
    for (const auto& [caption, tree] : trees) {
        auto* selector = new options::HierarchySelector(tabs);
        // Each selector takes its object name from the tree's shape, one tab per tree.
        selector->setObjectName(QLatin1String(options::shapeOf(tree).selector));
        tabs->addTab(selector, QLatin1String(caption));
    }
    layout->addWidget(tabs);
    return page;
}

QWidget* frmOptions::createBuildPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pageBuild"));
    auto* layout = new QVBoxLayout(page);
    auto* text = new QLabel(QStringLiteral("Click Finish to build report."), page);
    text->setObjectName(QStringLiteral("lblFinish"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    return page;
}

DatabaseSections frmOptions::databaseSections() const {
    const auto value = [this](const char* name) {
        const QCheckBox* box = findChild<QCheckBox*>(QLatin1String(name));
        return CheckBoxValue(*box);
    };
    // Arguments follow DatabaseSections' order: properties, options, permissions, filegroups, full
    // text, transaction log.
    return DatabaseSections{value("chkDBProperties"), value("chkDBOptions"), value("chkDBPerms"),
                            value("chkFilegroups"),   value("chkFullText"),  value("chkTransLog")};
}

int frmOptions::currentPage() const {
    // Pages are numbered from 1, so tab index 2 is page 3, kPageCount.
    return m_wiz->currentIndex() + 1;
}

void frmOptions::pageChanged(int index) {
    const int page = index + 1;
    m_btnPrev->setEnabled(page != 1);
    m_btnOK->setEnabled(page == kPageCount);
    m_lbl1->setText(QLatin1String(kPageHeadings[static_cast<std::size_t>(index)]));
    // Page 1 leaves Next as it was, since it depends on the database choice; page 2 turns it on
    // and the last page turns it off and focuses Finish.
    if (page == 2)
        m_btnNext->setEnabled(true);
    if (page == kPageCount) {
        m_btnNext->setEnabled(false);
        m_btnOK->setFocus();
    }
}

void frmOptions::btnNext_Click() {
    const int page = currentPage();
    if (page == 1) {
        platform::setMousePointer(platform::kPointerHourglass);
        bool opened = false;
        try {
            // A false result stays on page 1 without an error message here; trees and ticks are
            // built only for an opened database.
            opened = OpenSelectedDatabase();
            if (opened) {
                BuildOptionTrees();
                LoadOptionTicks();
            }
        } catch (const platform::RuntimeError& error) {
            // The chosen database could not be looked up (dropped since it was listed), or
            // its catalogue could not be read: report it and stay on this page.
            opened = false;
            // Both database pointers are cleared so no later step uses a database that failed to
            // open.
            CurrentDatabase = nullptr;
            CurrentDatabase2 = nullptr;
            ShowError(error);
        }
        platform::setMousePointer(platform::kPointerDefault);
        if (!opened)
            return;
    } else if (page == 2) {
        // Ticks are saved on leaving page 2, before the build reads them.
        SaveOptionTicks();
    }
    if (page < kPageCount)
        m_wiz->setCurrentIndex(m_wiz->currentIndex() + 1);
}

void frmOptions::btnPrev_Click() {
    // Saving here too keeps ticks changed on page 2 when the user goes back to page 1.
    if (currentPage() == 2)
        SaveOptionTicks();
    if (currentPage() >= 2)
        m_wiz->setCurrentIndex(m_wiz->currentIndex() - 1);
}

void frmOptions::BuildReport() {
    // The tick lookup is a lambda, so the gatherers read each selector's ticks when they run;
    // m_writer is shared with the reporter above.
    const GatherInputs inputs{CurrentDatabase, databaseSections(),
                              [this](options::OptionTree tree) -> const options::TickTree& {
                                  return selector(tree).tickTree();
                              },
                              m_writer};
    m_building = true;
    try {
        // The title page names the server documented.
        const QString server =
            CurrentServer && CurrentServer->isConnected() ? CurrentServer->name() : QString();
        ::BuildReport(
            [server]() -> ReportPreview& {
                // The server parameter is set each time the preview window is asked for, so the
                // title page names the server of this build.
                frmPreview& preview = frmPreview::instance();
                preview.rep()->setParameter(QStringLiteral("server"), server);
                return preview;
            },
            gatherersFor(inputs), m_writer, platform::programFolder(), m_lastBuild);
    } catch (const platform::RuntimeError& error) {
        // A report engine error ends the build: report it and hand the preview window back
        // to the user.
        m_lastBuild.failedFiles = m_writer.failures();
        ShowError(error);
        if (frmPreview* preview = frmPreview::loadedInstance())
            preview->recoverFromFailedBuild();
    }
    // Cleared after both paths, so write failures outside a build are again reported one by one.
    m_building = false;
    // Every report data file that could not be written, in one message.
    if (!m_lastBuild.failedFiles.empty())
        ShowWarning(WriteFailureText(m_lastBuild.failedFiles));
}
