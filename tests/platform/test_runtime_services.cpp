/*
 * Tests for the platform run-time services: turning an errno value and a path into a numbered
 * RuntimeError, the single mouse pointer value and the Qt override cursor behind it, sending
 * message boxes to a recording presenter, and system information from the host name, the
 * integrated-security switch and the XDG special folders. Several tests change process-wide state
 * (pointer, presenter, security flag, XDG_CONFIG_HOME) and put it back before they end, so later
 * tests start from the defaults.
 */
#include "platform/MessageBox.h"
#include "platform/MousePointer.h"
#include "platform/RuntimeError.h"
#include "platform/SystemInfo.h"
#include "support/TestSupport.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// OS errors reach the user as the run-time error numbers the messages are known by.
TEST(OsError, MapsErrnoToRunTimeErrorNumbers) {
    testing_support::TempFolder folder;
    // One path whose folder exists and one whose folder does not: the same ENOENT gives 53 "File
    // not found" for the first and 76 "Path not found" for the second, so osError looks at the
    // path as well as at errno.
    const QString inExistingFolder = folder.path() + QStringLiteral("/missing.txt");
    const QString inMissingFolder = folder.path() + QStringLiteral("/nope/missing.txt");
    const struct {
        int errnoValue;
        QString path;
        int number;
        const char* description;
    } cases[] = {
        {ENOENT, inExistingFolder, 53, "File not found"},
        {ENOENT, inMissingFolder, 76, "Path not found"},
        {ENOTDIR, inExistingFolder, 76, "Path not found"},
        {EACCES, inExistingFolder, 70, "Permission denied"},
        {EPERM, inExistingFolder, 70, "Permission denied"},
        {EROFS, inExistingFolder, 70, "Permission denied"},
        {EBUSY, inExistingFolder, 70, "Permission denied"},
        {ENOSPC, inExistingFolder, 61, "Disk full"},
        {EIO, inExistingFolder, 75, "Path/File access error"},
        {EISDIR, inExistingFolder, 75, "Path/File access error"},
    };
    for (const auto& c : cases) {
        // osError returns the error instead of throwing it, so each case is checked directly.
        const platform::RuntimeError error = platform::osError(c.errnoValue, c.path);
        EXPECT_EQ(error.number(), c.number) << c.errnoValue;
        EXPECT_EQ(error.description(), QLatin1String(c.description)) << c.errnoValue;
    }
}

// The pointer is one value, not a stack: two hourglasses and one reset leave the arrow.
TEST(MousePointer, IsOneValueNotAStack) {
    platform::setMousePointer(platform::kPointerHourglass);
    platform::setMousePointer(platform::kPointerHourglass);
    EXPECT_EQ(platform::mousePointer(), 11);
    // Asserted first because the cursor is dereferenced on the next line.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // One reset after two hourglass calls removes the override cursor entirely, which shows each
    // call sets the cursor rather than pushing another one.
    platform::setMousePointer(platform::kPointerDefault);
    EXPECT_EQ(platform::mousePointer(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Tests and headless runs see every message with its caption, icon and buttons, and
// questions get the preset answer.
TEST(MessagePresenter, RecordsMessagesAndAnswersQuestions) {
    platform::RecordingPresenter recorder(platform::mb::kYes);
    {
        // The scope routes showMessage to the recorder only until the block ends; the recorded
        // messages are read after it.
        platform::ScopedMessagePresenter scope(recorder);
        EXPECT_EQ(platform::showMessage(QStringLiteral("Exit program?"),
                                        platform::mb::kYesNo | platform::mb::kQuestion,
                                        QStringLiteral("Catalogix")),
                  platform::mb::kYes);
        // An OK-only message answers kOk, not the preset kYes.
        EXPECT_EQ(platform::showMessage(QStringLiteral("Done."),
                                        platform::mb::kOkOnly | platform::mb::kInformation,
                                        QStringLiteral("Catalogix")),
                  platform::mb::kOk);
    }
    ASSERT_EQ(recorder.messages().size(), 2u);
    // The combined flags come back split: kQuestion as the icon, kYesNo as the buttons.
    EXPECT_EQ(recorder.messages()[0],
              (platform::Message{QStringLiteral("Exit program?"), QStringLiteral("Catalogix"),
                                 platform::mb::kQuestion, platform::mb::kYesNo}));
    EXPECT_EQ(recorder.messages()[1].icon, platform::mb::kInformation);
}

TEST(SystemInfo, ComputerNameIsTheShortHostName) {
    // A short host name: no domain part, at most 31 characters.
    const QString name = platform::computerName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(name.contains(u'.'));
    EXPECT_LE(name.size(), 31);
}

TEST(SystemInfo, IntegratedSecuritySwitch) {
    EXPECT_TRUE(platform::integratedSecurityAvailable());
    platform::setIntegratedSecurityAvailableForTests(false);
    EXPECT_FALSE(platform::integratedSecurityAvailable());
    // The switch is process-wide, so it is set back for the other tests.
    platform::setIntegratedSecurityAvailableForTests(true);
}

// The documents folder comes from the user's XDG folders; a folder that does not exist
// counts as none.
TEST(SystemInfo, SpecialFoldersAreEmptyWhenUnknownOrMissing) {
    // An unknown folder code gives an empty string.
    EXPECT_EQ(platform::specialFolder(9999), QString());
    testing_support::TempFolder config;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // The XDG user-dirs file is then read from the temporary folder instead of the user's; only
    // non-fatal checks come before the restore below, so it always runs.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString documents = config.path() + QStringLiteral("/Papers");
    config.writeFile(QStringLiteral("user-dirs.dirs"),
                     "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n");
    // The documents folder is named but not yet created, so it counts as none; once it exists the
    // same call returns it.
    EXPECT_EQ(platform::specialFolder(platform::kFolderDocuments), QString());
    QDir().mkpath(documents);
    EXPECT_EQ(platform::specialFolder(platform::kFolderDocuments), documents);
    qputenv("XDG_CONFIG_HOME", previous);
}

} // namespace
