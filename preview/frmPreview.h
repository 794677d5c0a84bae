#pragma once

#include "preview/ReportPreview.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
struct ExportFormat;

namespace platform {
class PreviewControl;
class ReportControl;
} // namespace platform

// The report preview window: one instance for the whole run, created on first use and again
// after the user has closed it. A build disables it; the first page of the rendered document
// enables it again (the rest is laid out while the reader pages), and the end of the document
// shows "Ready.".
class frmPreview : public QMainWindow, public ReportPreview {
    Q_OBJECT
public:
    // The window, loaded (place restored, shown, hourglass set) when there is none yet.
    static frmPreview& instance();
    // The window if it is loaded, else nullptr.
    static frmPreview* loadedInstance();

    // ReportPreview
    void SetStatus(const QString& text) override;
    void disableForBuild() override;
    QString loadedReportName() const override;
    void loadReport(const QString& definitionPath, const QString& reportName) override;
    void renderReport() override;

    // After a build that ended in an error: the window, its toolbar and preview usable again.
    void recoverFromFailedBuild();

    QString statusText() const;

    // Writes the loaded report into the file at the path in the format (4 PDF, 7 RTF).
    using Exporter = std::function<void(const QString& path, int formatCode)>;
    // Replaces how the exports write their file (tests); an empty one restores the report
    // control's own.
    void setExporter(Exporter exporter);
    QToolBar* tb() const { return m_tb; }
    platform::PreviewControl* pri() const { return m_pri; }
    platform::ReportControl* rep() const { return m_rep; }

signals:
    // Every text given to SetStatus, in order.
    void statusShown(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    // The key rules of the tool bar: the page box takes only what makes a page number; the page
    // keys on any other tool move the preview.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmPreview();
    void Load();
    void buildCommands();
    QAction* addTool(const char* id, const QString& caption, const QString& toolTip);
    void toolClick(const QString& id);
    void UpdateNavigation();
    // The page buttons' part of UpdateNavigation.
    void UpdatePageButtons();
    // The first pages of a render are shown: the window is enabled while the rest is laid out.
    void readerReady();
    void showStatus(const QString& text, bool paintNow);
    void ShowZoom();
    void ZoomBy(double step);
    void previewKeyDown(int keyCode, int shift);
    // Prints the document, after the print dialog when asked.
    void Print(bool withDialog);
    void pagesArrived(int count);
    void endOfDocument();
    void ExportPdf();
    void ExportRtf();
    void Export(const ExportFormat& format);
    void progress(int page);

    QToolBar* m_tb = nullptr; // Owned by the window.
    platform::PreviewControl* m_pri = nullptr;
    platform::ReportControl* m_rep = nullptr;
    QLabel* m_sb = nullptr;
    QLineEdit* m_page = nullptr;
    QLabel* m_numPages = nullptr;
    QComboBox* m_zoom = nullptr;
    bool m_exporting = false;
    QElapsedTimer m_countShown;
    QElapsedTimer m_statusShown;
    Exporter m_exporter;
};
