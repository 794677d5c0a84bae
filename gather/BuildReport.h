#pragma once

#include <QString>

#include <array>
#include <functional>

// What a report build needs of the preview window.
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

inline constexpr const char* kReportDefinitionFile = "Reports.xml";
inline constexpr const char* kMainReportName = "DB Main";
inline constexpr const char* kLoadingReportStatus = "Loading report...";
inline constexpr const char* kDefinitionMissingMessage = "Report definition file missing.";

// The gathering steps in their fixed order, each with the status text shown before it runs.
inline constexpr std::array<const char*, 10> kGatherStatusTexts{
    "Gathering information....(Database)",
    "Gathering information....(Tables)",
    "Gathering information....(Views)",
    "Gathering information....(Stored Procedures)",
    "Gathering information....(Users)",
    "Gathering information....(Roles)",
    "Gathering information....(Rules)",
    "Gathering information....(Defaults)",
    "Gathering information....(User Defined Datatypes)",
    "Gathering information....(User Defined Functions)",
};

using Gatherers = std::array<std::function<void()>, kGatherStatusTexts.size()>;

// One report build: the hourglass; the preview window taken (loaded and shown on first use)
// and disabled; the ten gatherers, each after its status text; "Loading report..."; the
// definition "DB Main" loaded from "Reports.xml" in `programFolder` unless the window already
// holds a report ("Report definition file missing." when the file is not there); the render,
// always; the default pointer. Errors pass to the caller.
void BuildReport(const std::function<ReportPreview&()>& previewWindow, const Gatherers& gatherers,
                 const QString& programFolder);
