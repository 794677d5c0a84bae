#include "gather/ReportFiles.h"
#include "platform/report/Definition.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::report;

// The report shipped beside the program (runtime/Reports.xml) reads the files the gatherers
// write, field for field: the one place where the report engine and the data layer meet.
TEST(ShippedReport, DeclaresTheGatherersFilesFieldForField) {
    const ReportDefinition d =
        readDefinition(QStringLiteral(SHIPPED_REPORTS), QStringLiteral("DB Main"));
    std::size_t declared = 0;
    for (const ReportSection section : reportSections())
        for (const ReportFile& file : reportFiles(section)) {
            const int index = d.fileIndex(QLatin1String(file.name));
            ASSERT_GE(index, 0) << file.name;
            EXPECT_EQ(d.files[static_cast<std::size_t>(index)].fields.join(u'|'),
                      QLatin1String(file.header))
                << file.name;
            ++declared;
        }
    EXPECT_EQ(d.files.size(), declared);
    EXPECT_EQ(d.chapters.size(), 10u);
    EXPECT_EQ(d.dataSource, QStringLiteral("[APP_PATH]/vsw.dsn"));
}

} // namespace
