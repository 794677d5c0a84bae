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

    // The report build behind Finish.
    void BuildReport();

    // The wizard's current page, 1 to 3.
    int currentPage() const;

    const ReportDataWriter& reportWriter() const { return m_writer; }

private:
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
