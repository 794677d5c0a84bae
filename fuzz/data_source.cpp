// The data source file (vsw.dsn): any file reads as settings or ends in the reader's error.

#include "fuzz/Files.h"
#include "fuzz/Harness.h"
#include "platform/RuntimeError.h"
#include "platform/report/DataSource.h"

CATALOGIX_FUZZ_TARGET(data_source) {
    const QString path = fuzzing::writeInput(QStringLiteral("vsw.dsn"), data, size);
    try {
        const platform::report::DataSourceSettings settings =
            platform::report::readDataSource(path, QStringLiteral("/opt/catalogix"));
        (void)settings.folder.size();
    } catch (const platform::RuntimeError&) {
        // Unreadable, no folder, or an unknown character set.
    }
}
