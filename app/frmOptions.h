#pragma once

#include "app/BuildReport.h"
#include "gather/GatherDatabase.h"
#include "gather/ReportDataWriter.h"

#include <memory>

#include <QMainWindow>

namespace catalogue {
class Application;
class Database;
class Database2;
class Server;
} // namespace catalogue

namespace options {
class HierarchySelector;
enum class OptionTree;
} // namespace options

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// A check box's value as the settings store it: -1 ticked, 0 clear, 2 greyed.
int CheckBoxValue(const QCheckBox& box);
void SetCheckBoxValue(QCheckBox& box, int value);

// A stored tick item: "1" gives 1, "0" gives 0, anything else 2.
int ReadTickState(const QString& section, const QString& key);
// A stored column or index detail choice: the whole number it holds, or `defaultValue` when it
// holds none (missing, or not a number).
int ReadDetailChoice(const QString& section, const QString& key, int defaultValue);

// How the wizard runs: on the desktop, or driven without one by the headless program, which
// starts no program (no automatic update check) and logs in only as its command line says
// (no saved automatic login).
enum class WizardRun { Desktop, Headless };

// The wizard: three pages ("Login and select database", "Select report options",
// "Build report") with Previous, Next, Finish and Cancel.
class frmOptions : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kPageCount = 3;

    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    // The form's load, on its first use: the automatic update check (desktop runs only).
    void Load(WizardRun run = WizardRun::Desktop);

    // Prepares the wizard before it is first shown: its load, the server list, then the saved
    // login (which may log in at once on the desktop) and the database check boxes.
    void InitWizard(WizardRun run = WizardRun::Desktop);

    // Unloading the wizard (closing it, or its end): the login settings are saved and the
    // connection released, once.
    void Unload();

    // The report build behind Finish.
    void BuildReport();

    // The help menu's entries, by key.
    void toolClick(const QString& key);
    void EmailSupport();
    void OpenWebsite();

    // Page 1: logging in and choosing a database.
    void FillServerList();
    void btnLogin_Click();
    void optNT_Click();
    bool CheckNTSecurity();
    void cmbServer_Click();
    void FillDatabaseList();
    void SelectSavedDatabase();
    void cmbDB_Click();
    bool OpenSelectedDatabase();

    // Remembering the login and the database check boxes between runs.
    void LoadLoginSettings(bool automaticLogin = true);
    void SaveLoginSettings();
    void LoadDatabaseOptions();
    void SaveDatabaseOptions();

    // Page 2: the option trees, rebuilt from the open database on every Next from page 1.
    void BuildTableTree();
    void BuildViewTree();
    void BuildStoredProcedureTree();
    void BuildUserTree();
    void BuildRoleTree();
    void BuildRuleTree();
    void BuildDefaultTree();
    void BuildDatatypeTree();
    void BuildFunctionTree();
    void BuildOptionTrees();
    void LoadOptionTicks();
    void SaveOptionTicks();
    options::HierarchySelector& selector(options::OptionTree tree) const;

    // The wizard's current page, 1 to 3.
    int currentPage() const;

    const ReportDataWriter& reportWriter() const { return m_writer; }
    // What the last Finish met: sections that ended early, files that could not be written.
    const BuildOutcome& lastBuild() const { return m_lastBuild; }

    // The servers the program knows (the loaded snapshots, and those that failed to load),
    // loaded on first use.
    catalogue::Application& catalogueApplication();

    // The six database check boxes as whole numbers (0 cleared, 1 ticked).
    DatabaseSections databaseSections() const;

    // The connection: the server, the chosen database and, on servers of major version 8 or
    // later, the same database's second interface. Kept until the next login, the choice of
    // another server, or the wizard's unloading.
    std::unique_ptr<catalogue::Server> CurrentServer;
    const catalogue::Database* CurrentDatabase = nullptr;
    const catalogue::Database2* CurrentDatabase2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createHelpMenu();
    void btnCancel_Click();
    QWidget* createLoginPage();
    QWidget* createOptionsPage();
    QWidget* createBuildPage();
    void pageChanged(int index);
    void btnNext_Click();
    void btnPrev_Click();
    void releaseConnection();

    ReportDataWriter m_writer;
    BuildOutcome m_lastBuild;
    bool m_building = false;
    bool m_loaded = false;
    bool m_unloaded = false;
    std::unique_ptr<catalogue::Application> m_catalogue; // the servers the program knows
    QComboBox* m_cmbServer = nullptr;
    QRadioButton* m_optNT = nullptr;
    QRadioButton* m_optSQL = nullptr;
    QLineEdit* m_txtLogin = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QCheckBox* m_chkLogin = nullptr;
    QPushButton* m_btnLogin = nullptr;
    QComboBox* m_cmbDB = nullptr;
    QLabel* m_lblDB = nullptr;
    QLabel* m_lbl1 = nullptr;
    QTabWidget* m_wiz = nullptr;
    QPushButton* m_btnPrev = nullptr;
    QPushButton* m_btnNext = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
