/*
 * Tests clsFileOpenSave without showing a real dialog. One parameterized suite checks that each
 * option setter adds its own bit to Flags(). A second checks the filter text built by AddFileType
 * and setDefaultFileType, and the filter index passed to the dialog runner. Plain tests cover the
 * case-sensitive Open/Save mode, what RunDialog sends and returns, and how platform::nameFiltersOf
 * turns the NUL-separated filter into Qt name filters. A platform::AnsweringFileDialog, installed
 * by a ScopedFileDialogRunner, records each run so the test can read it back through lastRequest()
 * and runs().
 */
#include "platform/FileDialog.h"
#include "preview/clsFileOpenSave.h"

#include <QDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

using Setter = std::function<void(clsFileOpenSave&)>;

// One row of the flag suite: the test name, a setter applied to a fresh dialog, and the Flags()
// value expected after it.
struct FlagCase {
    const char* name;
    Setter set;
    // Held as long because the highest expected value, 4194079 for all options on, needs 22 bits.
    long sum;
};

// The fixture holds nothing; each FlagCase becomes its own test, named after FlagCase::name.
class FlagSums : public ::testing::TestWithParam<FlagCase> {};

// Each switch sets exactly its own bit and nothing else; the sum is what the dialog gets.
TEST_P(FlagSums, SumOfTheEntries) {
    // A new dialog for each row, so no bit set by an earlier row can reach this one; the "none"
    // row shows that a fresh dialog reports 0.
    clsFileOpenSave dialog;
    GetParam().set(dialog);
    EXPECT_EQ(dialog.Flags(), GetParam().sum);
}

// Every single-option row expects one power of two: 1 to 16 are bits 0 to 4, and 256 to 2097152
// are bits 8 to 21.
INSTANTIATE_TEST_SUITE_P(
    Switches, FlagSums,
    ::testing::Values(
        FlagCase{"none", [](clsFileOpenSave&) {}, 0},
        FlagCase{"ReadOnly", [](clsFileOpenSave& d) { d.setReadOnly(true); }, 1},
        FlagCase{"OverwritePrompt", [](clsFileOpenSave& d) { d.setOverwritePrompt(true); }, 2},
        FlagCase{"HideReadOnly", [](clsFileOpenSave& d) { d.setHideReadOnly(true); }, 4},
        FlagCase{"NoChangeDirectory", [](clsFileOpenSave& d) { d.setNoChangeDirectory(true); }, 8},
        FlagCase{"ShowHelp", [](clsFileOpenSave& d) { d.setShowHelp(true); }, 16},
        FlagCase{"NoValidate", [](clsFileOpenSave& d) { d.setNoValidate(true); }, 256},
        FlagCase{"AllowMultiselect", [](clsFileOpenSave& d) { d.setAllowMultiselect(true); }, 512},
        FlagCase{"ExtensionDifferent", [](clsFileOpenSave& d) { d.setExtensionDifferent(true); },
                 1024},
        FlagCase{"PathMustExist", [](clsFileOpenSave& d) { d.setPathMustExist(true); }, 2048},
        FlagCase{"FileMustExist", [](clsFileOpenSave& d) { d.setFileMustExist(true); }, 4096},
        FlagCase{"CreatePrompt", [](clsFileOpenSave& d) { d.setCreatePrompt(true); }, 8192},
        FlagCase{"ShareAware", [](clsFileOpenSave& d) { d.setShareAware(true); }, 16384},
        FlagCase{"NoReadOnlyReturn", [](clsFileOpenSave& d) { d.setNoReadOnlyReturn(true); },
                 32768},
        FlagCase{"NoTestFileCreate", [](clsFileOpenSave& d) { d.setNoTestFileCreate(true); },
                 65536},
        FlagCase{"NoNetworkButton", [](clsFileOpenSave& d) { d.setNoNetworkButton(true); }, 131072},
        FlagCase{"NoLongNames", [](clsFileOpenSave& d) { d.setNoLongNames(true); }, 262144},
        FlagCase{"Explorer", [](clsFileOpenSave& d) { d.setExplorer(true); }, 524288},
        FlagCase{"NoDeReferencedLinks", [](clsFileOpenSave& d) { d.setNoDeReferencedLinks(true); },
                 1048576},
        FlagCase{"LongNames", [](clsFileOpenSave& d) { d.setLongNames(true); }, 2097152},
        // Switching an option off again takes its bit out; setting it twice counts once.
        FlagCase{"SetTwiceThenOff",
                 [](clsFileOpenSave& d) {
                     // The second setExplorer(true) must not add 524288 again, and ShowHelp's 16
                     // goes in and out, so the total stays 524288.
                     d.setExplorer(true);
                     d.setExplorer(true);
                     d.setShowHelp(true);
                     d.setShowHelp(false);
                 },
                 524288},
        // The export's Save dialog.
        FlagCase{"ExportSaveDialog",
                 [](clsFileOpenSave& d) {
                     // The false calls add nothing, so only the true ones count: 4 + 2048 + 16384
                     // + 32768 + 524288 + 2097152 = 2672644.
                     d.setAllowMultiselect(false);
                     d.setCreatePrompt(false);
                     d.setExplorer(true);
                     d.setExtensionDifferent(false);
                     d.setFileMustExist(false);
                     d.setHideReadOnly(true);
                     d.setLongNames(true);
                     d.setNoReadOnlyReturn(true);
                     d.setPathMustExist(true);
                     d.setShareAware(true);
                     d.setShowHelp(false);
                 },
                 2672644},
        FlagCase{
            "AllOn",
            [](clsFileOpenSave& d) {
                // All setters share one signature, so the braced list deduces a single
                // member-pointer type and each is called through .* with true. The expected value
                // is (1<<22)-1 = 4194303, minus 224 for bits 5 to 7, giving 4194079.
                for (auto set :
                     {&clsFileOpenSave::setReadOnly, &clsFileOpenSave::setOverwritePrompt,
                      &clsFileOpenSave::setHideReadOnly, &clsFileOpenSave::setNoChangeDirectory,
                      &clsFileOpenSave::setShowHelp, &clsFileOpenSave::setNoValidate,
                      &clsFileOpenSave::setAllowMultiselect,
                      &clsFileOpenSave::setExtensionDifferent, &clsFileOpenSave::setPathMustExist,
                      &clsFileOpenSave::setFileMustExist, &clsFileOpenSave::setCreatePrompt,
                      &clsFileOpenSave::setShareAware, &clsFileOpenSave::setNoReadOnlyReturn,
                      &clsFileOpenSave::setNoTestFileCreate, &clsFileOpenSave::setNoNetworkButton,
                      &clsFileOpenSave::setNoLongNames, &clsFileOpenSave::setExplorer,
                      &clsFileOpenSave::setNoDeReferencedLinks, &clsFileOpenSave::setLongNames})
                    (d.*set)(true);
            },
            // Bits 0 to 4 and 8 to 21: never 5 to 7.
            (1L << 22) - 1 - 32 - 64 - 128}),
    [](const auto& row) { return std::string(row.param.name); });

// One row of the filter suite: the expected filter text, where each description and each pattern
// ends in a NUL, and the 1-based filter index the runner should receive.
struct FilterCase {
    const char* name;
    Setter set;
    QString filter;
    int filterIndex; // after RunDialog
};

class FilterTexts : public ::testing::TestWithParam<FilterCase> {};

// The filter handed to the dialog, and the file type it shows first.
TEST_P(FilterTexts, FilterAndIndex) {
    // The answer is declared before the scope that refers to it, so it is destroyed after the
    // scope.
    platform::AnsweringFileDialog answer;
    platform::ScopedFileDialogRunner scope(answer);
    clsFileOpenSave dialog;
    GetParam().set(dialog);
    // The same text is checked twice: first as FilterText() before the run, then as the filter the
    // runner received.
    EXPECT_EQ(dialog.FilterText(), GetParam().filter);
    dialog.RunDialog();
    EXPECT_EQ(answer.lastRequest().filter, GetParam().filter);
    EXPECT_EQ(answer.lastRequest().filterIndex, GetParam().filterIndex);
}

// Every description and every pattern is followed by one NUL, including the last pattern, so a
// filter always ends in a NUL.
const QChar nul(u'\0');

// With no type, the filter is an empty QString and the index is 1. A default type set without any
// types becomes the only type: "csv" gives the description "Csv" and the bare pattern "CSV".
INSTANTIATE_TEST_SUITE_P(
    Types, FilterTexts,
    ::testing::Values(
        FilterCase{"NoTypes", [](clsFileOpenSave&) {}, QString(), 1},
        FilterCase{"ProperAndUpperCase",
                   [](clsFileOpenSave& d) {
                       // The description becomes title case, but the "(*.pdf)" inside it stays
                       // lower case, while the pattern itself becomes "*.PDF".
                       d.AddFileType(QStringLiteral("portable document format (*.pdf)"),
                                     QStringLiteral("*.pdf"));
                   },
                   QStringLiteral("Portable Document Format (*.pdf)") + nul +
                       QStringLiteral("*.PDF") + nul,
                   1},
        FilterCase{"TwoTypesInOrder",
                   [](clsFileOpenSave& d) {
                       // "RICH TEXT" becomes "Rich Text".
                       d.AddFileType(QStringLiteral("RICH TEXT"), QStringLiteral("*.rtf"));
                       // Types keep the order they were added in; the double space in "all  files"
                       // survives as "All  Files".
                       d.AddFileType(QStringLiteral("all  files"), QStringLiteral("*.*"));
                   },
                   QStringLiteral("Rich Text") + nul + QStringLiteral("*.RTF") + nul +
                       QStringLiteral("All  Files") + nul + QStringLiteral("*.*") + nul,
                   1},
        FilterCase{"DefaultTypeChoosesSecond",
                   [](clsFileOpenSave& d) {
                       d.AddFileType(QStringLiteral("Text"), QStringLiteral("*.txt"));
                       d.AddFileType(QStringLiteral("Pdf"), QStringLiteral("*.pdf"));
                       // The default "PDF" selects the second type, whose stored pattern is
                       // "*.PDF", so the index is 2.
                       d.setDefaultFileType(QStringLiteral("PDF"));
                   },
                   QStringLiteral("Text") + nul + QStringLiteral("*.TXT") + nul +
                       QStringLiteral("Pdf") + nul + QStringLiteral("*.PDF") + nul,
                   2},
        // Patterns are stored in capitals and matched case-sensitively: "pdf" finds nothing.
        FilterCase{"LowerCaseDefaultMatchesNothing",
                   [](clsFileOpenSave& d) {
                       d.AddFileType(QStringLiteral("Text"), QStringLiteral("*.txt"));
                       d.AddFileType(QStringLiteral("Pdf"), QStringLiteral("*.pdf"));
                       d.setDefaultFileType(QStringLiteral("PDF"));
                       // The lower-case call matches nothing, and the index stays 2 from the
                       // earlier "PDF" call.
                       d.setDefaultFileType(QStringLiteral("pdf"));
                   },
                   QStringLiteral("Text") + nul + QStringLiteral("*.TXT") + nul +
                       QStringLiteral("Pdf") + nul + QStringLiteral("*.PDF") + nul,
                   2},
        // With no type added, the default type becomes the one type.
        FilterCase{"DefaultTypeWithoutTypes",
                   [](clsFileOpenSave& d) { d.setDefaultFileType(QStringLiteral("csv")); },
                   QStringLiteral("Csv") + nul + QStringLiteral("CSV") + nul, 1}),
    [](const auto& row) { return std::string(row.param.name); });

// The dialog's mode reads back as it was chosen; only "Open" exactly opens.
TEST(FileOpenSave, OpenOrSaveIsCaseSensitive) {
    // A fresh dialog reads back "Save"; setting "open" in lower case leaves it there.
    clsFileOpenSave dialog;
    EXPECT_EQ(dialog.OpenOrSave(), QStringLiteral("Save"));
    dialog.setOpenOrSave(QStringLiteral("open"));
    EXPECT_EQ(dialog.OpenOrSave(), QStringLiteral("Save"));
    dialog.setOpenOrSave(QStringLiteral("Open"));
    EXPECT_EQ(dialog.OpenOrSave(), QStringLiteral("Open"));

    // The runner is installed only after the mode is set; the request reports open as true for
    // "Open".
    platform::AnsweringFileDialog answer;
    platform::ScopedFileDialogRunner scope(answer);
    dialog.RunDialog();
    EXPECT_TRUE(answer.lastRequest().open);
}

// Running: the start folder defaults to the current directory (and reads back so), a long
// proposed name is cut, the answer is the result, a cancel leaves an empty result, and a second
// run shows the same file types.
TEST(FileOpenSave, RunDialog) {
    // The answer given here is what RunDialog returns, and Result() then reads back the same path.
    platform::AnsweringFileDialog answer(QStringLiteral("/tmp/Out/Report.PDF"));
    platform::ScopedFileDialogRunner scope(answer);
    clsFileOpenSave dialog;
    dialog.AddFileType(QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("*.RTF"));
    // The proposed name has 300 characters; the request carries only the first 256.
    dialog.setFilename(QString(300, QLatin1Char('n')));
    dialog.setDialogTitle(QStringLiteral("Save file."));
    dialog.setOverwritePrompt(false);

    EXPECT_EQ(dialog.RunDialog(), QStringLiteral("/tmp/Out/Report.PDF"));
    EXPECT_EQ(dialog.Result(), QStringLiteral("/tmp/Out/Report.PDF"));
    // StartIn was never set, so after the run it reads back the current directory, the same folder
    // the request used.
    EXPECT_EQ(dialog.StartIn(), QDir::currentPath());
    const platform::FileDialogRequest first = answer.lastRequest();
    EXPECT_EQ(first.startFolder, QDir::currentPath());
    EXPECT_EQ(first.fileName, QString(256, QLatin1Char('n')));
    EXPECT_EQ(first.title, QStringLiteral("Save file."));
    EXPECT_FALSE(first.open);
    EXPECT_FALSE(first.overwritePrompt);

    // An empty answer stands for a cancel: both RunDialog and Result() give an empty string, the
    // second run sends the same filter, and runs() counts 2.
    answer.setAnswer(QString());
    EXPECT_EQ(dialog.RunDialog(), QString());
    EXPECT_EQ(dialog.Result(), QString());
    EXPECT_EQ(answer.lastRequest().filter, first.filter);
    EXPECT_EQ(answer.runs(), 2);
}

// The Qt dialog's name filters from the filter text: patterns shown once, ";" as a space.
TEST(FileOpenSave, NameFiltersForTheQtDialog) {
    // An empty filter text gives an empty list. A pattern already named in parentheses in the
    // description is shown there once, in capitals, and is not appended again. ";" between
    // patterns becomes a space: "*.TXT;*.LOG" gives "Text (*.TXT *.LOG)".
    EXPECT_EQ(platform::nameFiltersOf(QString()), QStringList());
    EXPECT_EQ(platform::nameFiltersOf(QStringLiteral("Portable Document Format (*.pdf)") + nul +
                                      QStringLiteral("*.PDF") + nul + QStringLiteral("Text") + nul +
                                      QStringLiteral("*.TXT;*.LOG") + nul),
              (QStringList{QStringLiteral("Portable Document Format (*.PDF)"),
                           QStringLiteral("Text (*.TXT *.LOG)")}));
}

} // namespace
