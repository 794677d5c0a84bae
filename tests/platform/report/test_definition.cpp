/*
 * Tests that readDefinition refuses broken report definition files. Each refusal carries error
 * number kBadDefinition and a description that starts with the file path, line and column. A
 * missing report or a missing file gets its own error number. report() wraps a body in a minimal
 * definition that declares two files.
 */
#include "platform/RuntimeError.h"
#include "platform/report/Definition.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::report;

// A report around `body`, with two files declared.
QByteArray report(const QByteArray& body) {
    return "<reports dataSource=\"x.dsn\">\n"
           "<report name=\"R\">\n"
           "<files>\n"
           "<file name=\"Head\" fields=\"ID|Name\"/>\n"
           "<file name=\"Rows\" fields=\"ID|Text\"/>\n"
           "</files>\n" +
           body + "\n</report>\n</reports>\n";
}

// Each broken definition is refused with the file, line and column where it breaks.
TEST(Definition, MalformedDefinitionsSayWhere) {
    // Each case gives the line and column the description must name, and a fragment it must
    // contain.
    const struct {
        const char* name;
        QByteArray content;
        int line, column;
        const char* mentions;
    } cases[] = {
        {"not well-formed", report("<chapter title=\"T\" source=\"Head\" object=\"{Name}\">"), 8, 9,
         "Opening and ending tag mismatch"},
        {"unknown element", report("<chapter title=\"T\" source=\"Head\" object=\"x\">\n<tabel/>"),
         8, 8, "unknown element <tabel>"},
        {"unknown attribute", report("<contents titel=\"Contents\"/>"), 7, 28,
         "unknown attribute titel"},
        {"unknown file", report("<chapter title=\"T\" source=\"Nope\" object=\"x\"/>"), 7, 45,
         "unknown report data file \"Nope\""},
        {"unknown field in a column",
         report("<chapter title=\"T\" source=\"Head\" object=\"x\">\n"
                "<table source=\"Rows\" link=\"ID\">\n<column field=\"Nope\"/>"),
         9, 22, "unknown field \"Nope\""},
        {"unknown field in a text", report("<titlePage title=\"{Nope}\"/>"), 7, 27,
         "unknown field \"Nope\""},
        {"unknown link field",
         report("<chapter title=\"T\" source=\"Head\" object=\"x\">\n"
                "<table source=\"Rows\" link=\"Key\">"),
         8, 32, "unknown field \"Key\" in link"},
        {"page number outside the running matter", report("<titlePage title=\"{page}\"/>"), 7, 27,
         "{page} belongs in <header> and <footer>"},
        {"margins out of range", report("<page margins=\"-3\"/>"), 7, 20,
         "margins \"-3\" is not a number"},
        {"other root", "<html/>", 1, 7, "Not a report definition file"},
    };
    testing_support::TempFolder folder;
    for (const auto& c : cases) {
        const QString path = folder.writeFile(QStringLiteral("Reports.xml"), c.content);
        try {
            readDefinition(path, QStringLiteral("R"));
            // Reaching this line means readDefinition returned instead of throwing.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const platform::RuntimeError& error) {
            EXPECT_EQ(error.number(), kBadDefinition) << c.name;
            // The expected prefix reads "path (line L, column C)", built the same way as the
            // description.
            const QString where =
                QStringLiteral("%1 (line %2, column %3)").arg(path).arg(c.line).arg(c.column);
            EXPECT_TRUE(error.description().startsWith(where))
                << c.name << ": " << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(QLatin1String(c.mentions)))
                << c.name << ": " << error.description().toStdString();
        }
    }
}

TEST(Definition, MissingReportAndMissingFile) {
    testing_support::TempFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Reports.xml"), report(""));
    try {
        // The file parses, but holds no report named "Other", so kReportMissing is expected rather
        // than kBadDefinition.
        readDefinition(path, QStringLiteral("Other"));
        ADD_FAILURE();
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), kReportMissing);
    }
    try {
        // A definition file that does not exist gives the general kFileNotFound.
        readDefinition(folder.path() + QStringLiteral("/none.xml"), QStringLiteral("R"));
        ADD_FAILURE();
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), platform::err::kFileNotFound);
    }
}

} // namespace
