#pragma once

#include "gather/GatherSteps.h"
#include "gather/ReportDataWriter.h"
#include "platform/RuntimeError.h"
#include "preview/ReportPreview.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

inline constexpr const char* kReportDefinitionFile = "Reports.xml";
inline constexpr const char* kMainReportName = "DB Main";
inline constexpr const char* kLoadingReportStatus = "Loading report...";
inline constexpr const char* kDefinitionMissingMessage = "Report definition file missing.";

// A gathering step that ended early, and why.
struct StepFailure {
    std::size_t step; // index into the build's steps
    platform::RuntimeError error;
};

// What a build met: the steps that ended early, the report data files that could not be
// written (each once), and whether the report was loaded (or already held) and rendered.
struct BuildOutcome {
    std::vector<StepFailure> failedSteps;
    std::vector<WriteFailure> failedFiles;
    bool rendered = false;
};

inline constexpr std::size_t kGatherStepCount = 10;
using Gatherers = std::array<std::function<void()>, kGatherStepCount>;

// The gatherers of the step table, reading `inputs`.
Gatherers gatherersFor(const GatherInputs& inputs);

// One report build: the hourglass; the preview window taken (loaded and shown on first use)
// and disabled; the writer's build begun; the ten gatherers, each after its status text and
// each in its own guard: a run-time error is shown with the common error report, noted in
// `outcome`, and the build goes on with the next step. Then every report data file the
// gatherers did not recreate is recreated with its header line, so no file keeps an earlier
// run's records; "Loading report..."; the definition "DB Main" loaded from "Reports.xml" in
// `programFolder` unless the window already holds a report ("Report definition file
// missing." when the file is not there); the render, always; the default pointer. Errors of
// the report engine pass to the caller, with `outcome` filled up to that point.
void BuildReport(const std::function<ReportPreview&()>& previewWindow, const Gatherers& gatherers,
                 const ReportDataWriter& writer, const QString& programFolder,
                 BuildOutcome& outcome);

// The text of one message naming every report data file that could not be written, grouped
// by error: "Error <number>", a blank line, the description, a blank line, the files' paths.
QString WriteFailureText(const std::vector<WriteFailure>& failures);
