/*
 * Checks the shared helpers: building and splitting paths, taking text after a position, a strict
 * file test, combo-box selection, the reversible one-code character shift, reporting shell
 * results, message boxes and the settings store. Tests that show messages or touch settings run
 * inside a ProgramSandbox and read back each box it records. OpenDocument goes through a FakeShell
 * installed with ScopedShell for the test's scope, so each case can set the shell's result code.
 */
#include "common/mod_Functions.h"
#include "platform/Desktop.h"
#include "platform/MousePointer.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using testing_support::ProgramSandbox;
using testing_support::TempFolder;

// AddBackslash appends "/" only when it is missing, so an empty path becomes "/". FolderOf keeps
// the trailing separator, gives an empty string for a bare name, and treats a path ending in "/"
// as its own folder.
TEST(Paths, AddBackslashAndFolderOf) {
    EXPECT_EQ(AddBackslash(QStringLiteral("/data/")), QStringLiteral("/data/"));
    EXPECT_EQ(AddBackslash(QStringLiteral("/data")), QStringLiteral("/data/"));
    EXPECT_EQ(AddBackslash(QString()), QStringLiteral("/"));
    EXPECT_EQ(FolderOf(QStringLiteral("/a/b.pdf")), QStringLiteral("/a/"));
    EXPECT_EQ(FolderOf(QStringLiteral("b.pdf")), QString());
    EXPECT_EQ(FolderOf(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
}

TEST(TextAfter, GivesTheCharactersAfterThePosition) {
    // The position is a zero-based index. In "1200|900" the "|" sits at index 4, so position 5
    // yields "900". A position at or past the end gives an empty string rather than failing.
    EXPECT_EQ(TextAfter(QStringLiteral("1200|900"), 5), QStringLiteral("900"));
    EXPECT_EQ(TextAfter(QStringLiteral("abc"), 0), QStringLiteral("abc"));
    EXPECT_EQ(TextAfter(QStringLiteral("abc"), 3), QString());
    EXPECT_EQ(TextAfter(QStringLiteral("abc"), 7), QString());
    EXPECT_EQ(TextAfter(QString(), 1), QString());
}

// Only existing, ordinary, visible files count; folders, hidden files and folder forms do not.
// "*", "?" and "[" are ordinary characters, in the folder as in the file's name.
TEST(FileExists, CountsOnlyOrdinaryVisibleFiles) {
    // Two of these folders hold "[", "*" or "?" in their names. Any lookup that treated the path
    // as a pattern would misread them, and each case below would catch that.
    TempFolder folder;
    const QString file = folder.writeFile(QStringLiteral("Reports.xml"), "x");
    const QString bracketed = folder.writeFile(QStringLiteral("catalogix [2]/Update.exe"), "x");
    const QString starred = folder.writeFile(QStringLiteral("a*b?/x[1].txt"), "x");
    folder.writeFile(QStringLiteral(".hidden"), "x");
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    QDir(folder.path()).mkdir(QStringLiteral("only.dir"));
    const QString tools = folder.writeFile(QStringLiteral("Tools [x86]/vsw.dsn"), "x");

    // Each path is paired with the expected result. Forms such as "Rep?rts.xml" would match
    // Reports.xml under globbing, yet they must give false.
    const std::pair<QString, bool> cases[] = {
        {QString(), false},
        {file, true},
        {folder.path() + QStringLiteral("/missing.xml"), false},
        {folder.path(), false},
        {folder.path() + QStringLiteral("/sub"), false},
        {folder.path() + QStringLiteral("/sub/"), false},
        {folder.path() + QStringLiteral("/.hidden"), false},
        {bracketed, true},
        {starred, true},
        {folder.path() + QStringLiteral("/catalogix [2]/Update.ex[e]"), false},
        {folder.path() + QStringLiteral("/catalogix [2]/Update.ex?"), false},
        {folder.path() + QStringLiteral("/a*b?/x1.txt"), false},
        {folder.path() + QStringLiteral("/*.xml"), false},
        {folder.path() + QStringLiteral("/Rep?rts.xml"), false},
        {folder.path() + QStringLiteral("/*.pdf"), false},
        {folder.path() + QStringLiteral("/*.dir"), false},
        {folder.path() + QStringLiteral("/.hid*"), false},
        {folder.path() + QStringLiteral("/nofolder/*.xml"), false},
        // Brackets are part of a name, not a pattern: a program folder such as "Tools [x86]";
        // "*" is no wildcard either.
        {tools, true},
        {folder.path() + QStringLiteral("/Tools [x86]/*.dsn"), false},
        {folder.path() + QStringLiteral("/Tools [x86]/vsw.ds[n]"), false},
    };
    // The path is printed with a failure so the failing case can be identified.
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(FileExists(path), expected) << path.toStdString();
}

// There are two identical entries, so a match must land on index 1, not 2. The comparison is
// case-sensitive, and a miss returns false and leaves the current index where it was.
TEST(SelectListItem, SelectsTheFirstExactMatch) {
    QComboBox list;
    list.addItems({QStringLiteral("Trading (sa)"), QStringLiteral("pubs (dbo)"),
                   QStringLiteral("pubs (dbo)")});
    list.setCurrentIndex(0);
    EXPECT_TRUE(SelectListItem(list, QStringLiteral("pubs (dbo)")));
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_FALSE(SelectListItem(list, QStringLiteral("PUBS (dbo)")));
    EXPECT_EQ(list.currentIndex(), 1);
}

// The stored password's format: every character one code up; down restores it.
TEST(ShiftText, MovesEveryCharacterOneCodeAndBack) {
    // Each character moves up one code going up (false) and down one going down (true), so "abc"
    // becomes "bcd" and back again.
    EXPECT_EQ(ShiftText(QStringLiteral("abc"), false), QStringLiteral("bcd"));
    EXPECT_EQ(ShiftText(QStringLiteral("bcd"), true), QStringLiteral("abc"));
    EXPECT_EQ(ShiftText(QString(), false), QString());
    // These characters sit at the edges: code 0, the last code before and the first after the
    // surrogate range, 0xFFFF, and two characters outside the basic plane stored as surrogate
    // pairs. A round trip in either direction must restore the text exactly.
    const QString awkward = QStringLiteral("Tr0ub4dor&3 ") + QChar(0) + QChar(0xFF) +
                            QChar(0xD7FF) + QChar(0xE000) + QChar(0xFFFF) +
                            QString::fromUcs4(U"\U0010FFFF\U0001F600");
    for (const bool down : {false, true})
        EXPECT_EQ(ShiftText(ShiftText(awkward, down), !down), awkward);
}

class FakeShell : public platform::desktop::Shell {
public:
    int code = 42;
    QStringList executed;
    QStringList openedWith;
    int execute(const QString& target, int) override {
        executed << target;
        return code;
    }
    void openWith(const QString& target) override { openedWith << target; }
};

// Each shell failure has its message; "no program" offers the choice of a program instead;
// success and unknown codes say nothing.
TEST(OpenDocument, ReportsShellResults) {
    ProgramSandbox sandbox;
    FakeShell shell;
    const platform::desktop::ScopedShell installed(shell);
    // For each shell result code, the table gives the text of the message expected (if any) and
    // whether the document should then be offered to "open with".
    const struct {
        int code;
        const char* message; // nullptr: no message
        bool openWith;
    } cases[] = {
        {0, "Out of Memory/Resources.", false},
        {2, "File not found.", false},
        {3, "Path not found.", false},
        {11, "Invalid File Format.", false},
        {31, nullptr, true},
        {32, nullptr, false},
        {5, nullptr, false},
        {33, nullptr, false},
        {42, nullptr, false},
    };
    // The recorded messages and open-with targets are cleared before each case, so every assertion
    // sees only that case's effects.
    for (const auto& c : cases) {
        sandbox.messages().clear();
        shell.openedWith.clear();
        shell.code = c.code;
        OpenDocument(QStringLiteral("/tmp/report.pdf"), 1);
        if (c.message) {
            ASSERT_EQ(sandbox.messages().messages().size(), 1u) << c.code;
            const platform::Message& shown = sandbox.messages().messages().front();
            EXPECT_EQ(shown.text, QLatin1String(c.message));
            EXPECT_EQ(shown.caption, QStringLiteral("Catalogix"));
            EXPECT_EQ(shown.icon, platform::mb::kExclamation);
            EXPECT_EQ(shown.buttons, platform::mb::kOkOnly);
        } else {
            EXPECT_TRUE(sandbox.messages().messages().empty()) << c.code;
        }
        // Only code 31 passes the document to openWith. Every other code must leave that list
        // empty.
        EXPECT_EQ(shell.openedWith,
                  c.openWith ? QStringList{QStringLiteral("/tmp/report.pdf")} : QStringList{})
            << c.code;
    }
}

// The common error report: arrow pointer, "Error <n>", blank line, description.
TEST(ShowError, ShowsNumberAndDescriptionAndResetsThePointer) {
    ProgramSandbox sandbox;
    // The pointer is set to the hourglass first, so the check after ShowError proves that it
    // resets the pointer to the default.
    platform::setMousePointer(platform::kPointerHourglass);
    ShowError(platform::RuntimeError(70));
    EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault);
    ASSERT_EQ(sandbox.messages().messages().size(), 1u);
    const platform::Message& shown = sandbox.messages().messages().front();
    // The text is "Error ", the number, a blank line made of two CR-LF pairs, and the description
    // that RuntimeError(70) carries.
    EXPECT_EQ(shown.text, QStringLiteral("Error 70\r\n\r\nPermission denied"));
    EXPECT_EQ(shown.caption, QStringLiteral("Catalogix"));
    EXPECT_EQ(shown.icon, platform::mb::kExclamation);
}

// The preset answer kYes is what AskQuestion must return. The three boxes must come out in call
// order with the information, exclamation and question icons.
TEST(MessageBoxes, UseTheProductCaptionAndTheirIcons) {
    ProgramSandbox sandbox;
    sandbox.messages().setAnswer(platform::mb::kYes);
    ShowInfo(QStringLiteral("i"));
    ShowWarning(QStringLiteral("w"));
    EXPECT_EQ(AskQuestion(QStringLiteral("q"), platform::mb::kYesNo), platform::mb::kYes);
    const auto& shown = sandbox.messages().messages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].icon, platform::mb::kInformation);
    EXPECT_EQ(shown[1].icon, platform::mb::kExclamation);
    EXPECT_EQ(shown[2].icon, platform::mb::kQuestion);
    EXPECT_EQ(shown[2].buttons, platform::mb::kYesNo);
    for (const auto& message : shown)
        EXPECT_EQ(message.caption, QStringLiteral("Catalogix"));
}

// The default is returned while nothing is stored. Once a value is written, it comes back even
// when the default passed is empty.
TEST(Settings, ReadAndWriteGoThroughTheStore) {
    ProgramSandbox sandbox;
    EXPECT_EQ(
        ReadSetting(QStringLiteral("Internet"), QStringLiteral("Support"), QStringLiteral("d")),
        QStringLiteral("d"));
    WriteSetting(QStringLiteral("Internet"), QStringLiteral("Support"), QStringLiteral("x@y"));
    EXPECT_EQ(ReadSetting(QStringLiteral("Internet"), QStringLiteral("Support"), {}),
              QStringLiteral("x@y"));
}

} // namespace
