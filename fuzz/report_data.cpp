// The report data reader: any bytes in any of the report's data files read as records (never
// dropped, never a crash), with notes for what did not match the header.

#include "fuzz/Files.h"
#include "fuzz/Harness.h"
#include "platform/report/DataSource.h"
#include "platform/report/Definition.h"

#include <QDir>

#include <cstdlib>

namespace {

// The report the program ships.
const platform::report::ReportDefinition& definition() {
    static const platform::report::ReportDefinition read = platform::report::readDefinition(
        QStringLiteral(FUZZ_SOURCE_DIR "/runtime/Reports.xml"), QStringLiteral("DB Main"));
    return read;
}

} // namespace

CATALOGIX_FUZZ_TARGET(report_data) {
    // The first byte picks the file, the second the character set; the rest is its content.
    if (size < 2 || definition().files.empty())
        return;
    const std::size_t file = data[0] % definition().files.size();
    static const char* const kSets[] = {"System", "UTF-8", "ISO-8859-1", "Windows-1252"};
    platform::report::DataSourceSettings settings;
    settings.folder = fuzzing::scratchFolder() + QStringLiteral("/ReportData");
    settings.characterSet = QLatin1String(kSets[data[1] % 4]);
    QDir().mkpath(settings.folder);
    const QString name = QStringLiteral("ReportData/") + definition().files[file].name +
                         QLatin1Char('.') + settings.extension;
    fuzzing::writeInput(name, data + 2, size - 2);
    platform::report::ReportData reportData(definition(), settings);
    // Every record has a value per declared field, each within one line of the file.
    const int count = reportData.recordCount(static_cast<int>(file));
    const auto fields = definition().files[file].fields.size();
    for (int r = 0; r < count; ++r) {
        const QStringList record = reportData.record(static_cast<int>(file), r);
        if (record.size() != fields)
            std::abort();
        for (const QString& value : record)
            if (value.contains(u'\n'))
                std::abort();
    }
    (void)reportData.notes();
    QFile::remove(fuzzing::scratchFolder() + QLatin1Char('/') + name);
}
