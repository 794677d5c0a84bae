/*
 * Tests reading of the data source settings file and of report data files through ReportData.
 * twoFiles declares two files by hand. Each test writes its files into a temporary folder and
 * points DataSourceSettings at that folder. The tests then check the settings read, the records
 * returned, the notes raised for faulty records, and lookups by key fields.
 */
#include "platform/RuntimeError.h"
#include "platform/report/DataSource.h"
#include "platform/report/Definition.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::report;

// The declared field lists fix the order of each record's values, whatever order a file's header
// line gives.
ReportDefinition twoFiles() {
    ReportDefinition d;
    d.files.push_back({QStringLiteral("Checks"),
                       {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Text")},
                       2});
    d.files.push_back({QStringLiteral("Triggers"),
                       {QStringLiteral("ID"), QStringLiteral("Text"), QStringLiteral("Type")},
                       1});
    return d;
}

// The data source file: its settings, and "[APP_PATH]" that no installation replaced standing
// for the program's folder.
TEST(DataSource, ReadsTheDataSourceFile) {
    testing_support::TempFolder folder;
    const QString dsn = folder.writeFile(
        QStringLiteral("vsw.dsn"),
        "[ODBC]\r\nDRIVER=x\r\nDefaultDir=[APP_PATH]\\ReportData\r\nExtension=csv\r\n"
        "Delimiter=;\r\nColNameHeader=False\r\nCharacterSet=ISO-8859-1\r\n");
    // The second argument replaces "[APP_PATH]", and the backslash becomes a slash, so
    // "[APP_PATH]\ReportData" turns into "/opt/catalogix/ReportData".
    const DataSourceSettings s = readDataSource(dsn, QStringLiteral("/opt/catalogix"));
    EXPECT_EQ(s.folder, QStringLiteral("/opt/catalogix/ReportData"));
    EXPECT_EQ(s.extension, QStringLiteral("csv"));
    // "Delimiter=;" gives the separator ';', and "ColNameHeader=False" gives header false.
    EXPECT_EQ(s.separator, u';');
    EXPECT_FALSE(s.header);
    EXPECT_EQ(s.characterSet, QStringLiteral("ISO-8859-1"));

    const struct {
        const char* name;
        QByteArray content;
    } broken[] = {{"no folder", "[ODBC]\r\nExtension=txt\r\n"},
                  {"unknown character set", "DefaultDir=/x\r\nCharacterSet=Klingon\r\n"}};
    // Each case rewrites the same bad.dsn, and the case name is streamed so a failure names the
    // case.
    for (const auto& b : broken) {
        EXPECT_THROW(readDataSource(folder.writeFile(QStringLiteral("bad.dsn"), b.content), {}),
                     platform::RuntimeError)
            << b.name;
    }
    // A file that does not exist is refused with the same error type as a malformed one.
    EXPECT_THROW(readDataSource(folder.path() + QStringLiteral("/none.dsn"), {}),
                 platform::RuntimeError);
}

// Files as the gatherers write them; a missing file or one of only its header is empty; a
// record with a stray field is kept whole and reported.
TEST(DataSource, ReadsRecordsAndKeepsStrayFields) {
    testing_support::TempFolder folder;
    const ReportDefinition d = twoFiles();
    DataSourceSettings settings;
    settings.folder = folder.path();

    const struct {
        const char* name;
        QByteArray checks;   // Checks.txt; empty: no file
        QByteArray triggers; // Triggers.txt
        std::vector<QStringList> expectedChecks;
        std::vector<QStringList> expectedTriggers;
        int notes;
    } cases[] = {
        {"missing files", {}, {}, {}, {}, 0},
        {"header only", "ID|Name|Text\r\n", "ID|Text|Type\r\n", {}, {}, 0},
        {"plain records, UTF-8, fields in another order",
         "ID|Name|Text\r\n1|Größe|a b\r\n",
         "Type|ID|Text\r\nAFTER|2|x\r\n",
         {{"1", "Größe", "a b"}},
         {{"2", "x", "AFTER"}},
         0},
        {"a separator in the last field",
         "ID|Name|Text\r\n1|CK|a|b|c\r\n",
         {},
         {{"1", "CK", "a|b|c"}},
         {},
         1},
        {"a separator in a field before the last",
         {},
         "ID|Text|Type\r\n3|x|y|AFTER\r\n",
         {},
         {{"3", "x|y", "AFTER"}},
         1},
        {"a record short of fields", "ID|Name|Text\r\n4|CK\r\n", {}, {{"4", "CK", ""}}, {}, 1},
        {"LF line ends and no line end at the end",
         "ID|Name|Text\n5|A|B",
         {},
         {{"5", "A", "B"}},
         {},
         0},
    };
    // Both files are removed first, so a file written by an earlier case cannot leak into this
    // one.
    for (const auto& c : cases) {
        QFile::remove(folder.path() + QStringLiteral("/Checks.txt"));
        QFile::remove(folder.path() + QStringLiteral("/Triggers.txt"));
        if (!c.checks.isEmpty())
            folder.writeFile(QStringLiteral("Checks.txt"), c.checks);
        if (!c.triggers.isEmpty())
            folder.writeFile(QStringLiteral("Triggers.txt"), c.triggers);
        const ReportData data(d, settings);
        const auto all = [&](int file) {
            std::vector<QStringList> records;
            for (int r = 0; r < data.recordCount(file); ++r)
                records.push_back(data.record(file, r));
            return records;
        };
        // Index 0 is Checks and 1 is Triggers, in the order twoFiles pushed them.
        EXPECT_EQ(all(0), c.expectedChecks) << c.name;
        EXPECT_EQ(all(1), c.expectedTriggers) << c.name;
        // Each stray or short record gives one note. For example, "1|CK|a|b|c" has five fields for
        // three, keeps "a|b|c" whole in the last field, and adds one note.
        EXPECT_EQ(data.notes().size(), c.notes)
            << c.name << ": " << data.notes().join(u'\n').toStdString();
    }
}

// Records are found by their link fields.
TEST(DataSource, MatchesRecordsByKey) {
    testing_support::TempFolder folder;
    // ID "1" appears in records 0 and 2, so a key lookup must return every match, not just the
    // first.
    folder.writeFile(QStringLiteral("Checks.txt"), "ID|Name|Text\r\n1|a|x\r\n2|b|y\r\n1|c|z\r\n");
    DataSourceSettings settings;
    settings.folder = folder.path();
    const ReportDefinition d = twoFiles();
    const ReportData data(d, settings);
    // matching takes the field indexes and the values they must hold, and returns the indexes of
    // the matching records in file order.
    EXPECT_EQ(data.matching(0, {0}, {QStringLiteral("1")}), (std::vector<int>{0, 2}));
    // Every listed field must match: ID "2" with Name "b" fits only record 1.
    EXPECT_EQ(data.matching(0, {0, 1}, {QStringLiteral("2"), QStringLiteral("b")}),
              (std::vector<int>{1}));
    // A key that no record holds gives an empty list, not an error.
    EXPECT_TRUE(data.matching(0, {0}, {QStringLiteral("9")}).empty());
}

} // namespace
