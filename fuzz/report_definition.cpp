// The report definition reader: any file reads as a definition or ends in the reader's error.

#include "fuzz/Files.h"
#include "fuzz/Harness.h"
#include "platform/RuntimeError.h"
#include "platform/report/Definition.h"

CATALOGIX_FUZZ_TARGET(report_definition) {
    const QString path = fuzzing::writeInput(QStringLiteral("Reports.xml"), data, size);
    try {
        const platform::report::ReportDefinition definition =
            platform::report::readDefinition(path, QStringLiteral("DB Main"));
        for (const platform::report::Chapter& chapter : definition.chapters)
            (void)chapter.title.size();
    } catch (const platform::RuntimeError&) {
        // Malformed, or no such report.
    }
}
