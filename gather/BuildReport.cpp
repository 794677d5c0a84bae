/*
 * Runs one report build against the preview window: the gatherers fill the report data in the
 * order of kGatherStatusTexts, each announced first, then the definition is loaded once per window
 * and rendered.
 */
#include "gather/BuildReport.h"

#include "app/mod_Functions.h"
#include "platform/MousePointer.h"

void BuildReport(const std::function<ReportPreview&()>& previewWindow, const Gatherers& gatherers,
                 const QString& programFolder) {
    platform::setMousePointer(platform::kPointerHourglass);
    ReportPreview& preview = previewWindow();
    preview.disableForBuild();

    // Gatherers has the same size as kGatherStatusTexts, so every step has its status text.
    for (std::size_t step = 0; step < gatherers.size(); ++step) {
        preview.SetStatus(QLatin1String(kGatherStatusTexts[step]));
        gatherers[step]();
    }

    const QString definitionPath =
        AddBackslash(programFolder) + QLatin1String(kReportDefinitionFile);
    preview.SetStatus(QLatin1String(kLoadingReportStatus));
    // A window that already holds a report keeps it, so only its first build reads the definition.
    if (preview.loadedReportName().isEmpty()) {
        if (FileExists(definitionPath))
            preview.loadReport(definitionPath, QLatin1String(kMainReportName));
        else
            ShowWarning(QLatin1String(kDefinitionMissingMessage));
    }
    preview.renderReport();
    platform::setMousePointer(platform::kPointerDefault);
}
