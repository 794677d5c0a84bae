#pragma once

#include "gather/ReportDataWriter.h"

#include <QMainWindow>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

// The wizard: three pages ("Login and select database", "Select report options",
// "Build report") with Previous, Next, Finish and Cancel.
class frmOptions : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kPageCount = 3;

    explicit frmOptions(QWidget* parent = nullptr);

    // Prepares the wizard before it is first shown: the server list, then the saved login
    // (which may log in at once) and the database check boxes.
    void InitWizard();

    // The report build behind Finish.
    void BuildReport();

    // The help menu's entries, by key.
    void toolClick(const QString& key);
    void EmailSupport();
    void OpenWebsite();

    // The wizard's current page, 1 to 3.
    int currentPage() const;

    const ReportDataWriter& reportWriter() const { return m_writer; }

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

    ReportDataWriter m_writer;
    QLabel* m_lbl1 = nullptr;
    QTabWidget* m_wiz = nullptr;
    QPushButton* m_btnPrev = nullptr;
    QPushButton* m_btnNext = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
