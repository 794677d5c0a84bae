#pragma once

#include <QString>

// What a report build (the wizard's Finish) needs of the preview window, which implements it.
class ReportPreview {
public:
    virtual ~ReportPreview() = default;
    // Shows the text in the status panel at once.
    virtual void SetStatus(const QString& text) = 0;
    // Disables the toolbar, then the preview control, then the window itself.
    virtual void disableForBuild() = 0;
    // The report control's loaded report; empty while none is loaded.
    virtual QString loadedReportName() const = 0;
    virtual void loadReport(const QString& definitionPath, const QString& reportName) = 0;
    // Renders the loaded report into the preview control.
    virtual void renderReport() = 0;
};
