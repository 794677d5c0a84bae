/*
 * Runs one report build: gatherersFor binds each entry of kGatherSteps to the build's inputs,
 * BuildReport calls them in order between the preview window and the report data writer, and
 * WriteFailureText turns the writer's failures into one message. A failing step is recorded in the
 * BuildOutcome and the build goes on.
 */
#include "app/BuildReport.h"

#include "common/mod_Functions.h"
#include "gather/ReportFiles.h"
#include "platform/MousePointer.h"

// The functions keep a reference to `inputs`, so they must be called while it lives;
// frmOptions::BuildReport makes and uses them within one call.
Gatherers gatherersFor(const GatherInputs& inputs) {
    Gatherers gatherers;
    for (std::size_t step = 0; step < kGatherSteps.size(); ++step)
        gatherers[step] = [&inputs, step] { kGatherSteps[step].gather(inputs); };
    return gatherers;
}

void BuildReport(const std::function<ReportPreview&()>& previewWindow, const Gatherers& gatherers,
                 const ReportDataWriter& writer, const QString& programFolder,
                 BuildOutcome& outcome) {
    // Reset first, so an engine error thrown later leaves only this build's failures in `outcome`.
    outcome = BuildOutcome{};
    platform::setMousePointer(platform::kPointerHourglass);
    ReportPreview& preview = previewWindow();
    preview.disableForBuild();

    writer.beginBuild();
    for (std::size_t step = 0; step < gatherers.size(); ++step) {
        preview.SetStatus(QLatin1String(kGatherSteps[step].status));
        // A section that cannot be read ends there; the others are still documented.
        try {
            gatherers[step]();
        } catch (const platform::RuntimeError& error) {
            outcome.failedSteps.push_back({step, error});
            ShowError(error);
            // The hourglass is set again after the error message, before the next step runs.
            platform::setMousePointer(platform::kPointerHourglass);
        }
    }
    CompleteReportFiles(writer);
    outcome.failedFiles = writer.failures();

    const QString definitionPath =
        AddBackslash(programFolder) + QLatin1String(kReportDefinitionFile);
    preview.SetStatus(QLatin1String(kLoadingReportStatus));
    // A report the window already holds is reused; the definition file is read only while no
    // report is loaded.
    if (preview.loadedReportName().isEmpty()) {
        if (FileExists(definitionPath))
            preview.loadReport(definitionPath, QLatin1String(kMainReportName));
        else
            ShowWarning(QLatin1String(kDefinitionMissingMessage));
    }
    preview.renderReport();
    outcome.rendered = !preview.loadedReportName().isEmpty();
    platform::setMousePointer(platform::kPointerDefault);
}

QString WriteFailureText(const std::vector<WriteFailure>& failures) {
    QStringList blocks;
    // Groups failures with equal number and description, in order of first appearance. Example:
    // (5, x, a), (7, y, b), (5, x, c) give an Error 5 block listing a and c, then an Error 7 block
    // listing b.
    std::vector<bool> done(failures.size(), false);
    for (std::size_t i = 0; i < failures.size(); ++i) {
        if (done[i])
            continue;
        const platform::RuntimeError& error = failures[i].error;
        QStringList paths;
        for (std::size_t j = i; j < failures.size(); ++j) {
            if (!done[j] && failures[j].error.number() == error.number() &&
                failures[j].error.description() == error.description()) {
                paths << failures[j].path;
                done[j] = true;
            }
        }
        blocks << QStringLiteral("Error %1\r\n\r\n%2\r\n\r\n%3")
                      .arg(error.number())
                      .arg(error.description(), paths.join(QStringLiteral("\r\n")));
    }
    return blocks.join(QStringLiteral("\r\n\r\n"));
}
