/*
 * Tests the automatic and manual update checks. AutoCheckForUpdate reads the "Version" settings
 * Check, Interval and LastCheck to decide whether to start the updater; when it starts it, it
 * stores today's short date as LastCheck. CheckForUpdate starts the updater whatever the settings
 * say, and it reports a missing file. The fixture pins today to kToday and clears the pin
 * afterwards. The tests read the shell member's opened list to see which targets were started and
 * with which show value.
 */
#include "app/UpdateCheck.h"
#include "common/mod_Functions.h"
#include "platform/AppPath.h"
#include "platform/Clock.h"
#include "support/RecordingShell.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Fixing today makes the day arithmetic in the cases repeatable, since LastCheck dates are
// computed back from it.
const QDate kToday(2026, 12, 12);

// A stand-in updater beside the (sandboxed) program.
void writeUpdater(const testing_support::ProgramSandbox& sandbox) {
    // ASSERT_TRUE in this void helper returns only from the helper, so the calling test carries on
    // if the file cannot be created.
    QFile file(sandbox.programFolder() + QStringLiteral("/Update.exe"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
}

class UpdateCheck : public ::testing::Test {
protected:
    UpdateCheck() { platform::setTodayForTests(kToday); }
    // A null QDate clears the pin that the constructor set.
    ~UpdateCheck() override { platform::setTodayForTests(QDate()); }
    void store(const char* key, const QString& value) {
        WriteSetting(QStringLiteral("Version"), QLatin1String(key), value);
    }
    QString lastCheck() {
        return ReadSetting(QStringLiteral("Version"), QStringLiteral("LastCheck"),
                           QStringLiteral("<none>"));
    }

    testing_support::ProgramSandbox sandbox;
    testing_support::RecordingShell shell;
};

// When the automatic check starts the updater, by the stored settings.
TEST_F(UpdateCheck, AutomaticCheckFollowsTheInterval) {
    // The expected outcomes show the rules. With interval 7, a LastCheck 8 or exactly 7 days back
    // starts the updater, but 3 days back does not. "6.5days" behaves as 6 and starts at 6 days,
    // and "7.5" behaves as 8 and waits at 7 days. "40000" with no LastCheck does not start.
    const struct {
        const char* name;
        const char* check;    // nullptr: not stored
        const char* interval; // nullptr: not stored
        int lastCheckDaysAgo; // -1: not stored; -2: not a date
        bool starts;
    } cases[] = {
        {"defaults", nullptr, nullptr, -1, true},
        {"switched off", "0", "0", -1, false},
        {"other check value", "no", nullptr, -1, true},
        {"7 days, 3 ago", nullptr, "7", 3, false},
        {"7 days, 8 ago", nullptr, "7", 8, true},
        {"7 days, exactly 7 ago", nullptr, "7", 7, true},
        {"not a date", nullptr, "7", -2, true},
        {"0 days, today", nullptr, "0", 0, true},
        {"half to even: 6.5 is 6", nullptr, "6.5days", 6, true},
        {"half to even: 7.5 is 8", nullptr, "7.5", 7, false},
        {"beyond 16 bits", nullptr, "40000", -1, false},
    };
    for (const auto& c : cases) {
        testing_support::ProgramSandbox fresh;
        writeUpdater(fresh);
        // Clearing the list makes the count below cover only the current case.
        shell.opened.clear();
        if (c.check)
            store("Check", QLatin1String(c.check));
        if (c.interval)
            store("Interval", QLatin1String(c.interval));
        if (c.lastCheckDaysAgo == -2)
            store("LastCheck", QStringLiteral("sometime"));
        else if (c.lastCheckDaysAgo >= 0)
            store("LastCheck", platform::shortDateText(kToday.addDays(-c.lastCheckDaysAgo)));
        const QString before = lastCheck();

        AutoCheckForUpdate();

        EXPECT_EQ(shell.opened.size(), c.starts ? 1u : 0u) << c.name;
        if (c.starts) {
            // The updater is expected to be opened with show value 1.
            EXPECT_EQ(shell.opened.front(), std::make_pair(UpdaterPath(), 1)) << c.name;
            EXPECT_EQ(lastCheck(), platform::shortDateText(kToday)) << c.name;
        } else {
            EXPECT_EQ(lastCheck(), before) << c.name;
        }
        EXPECT_TRUE(fresh.messages().messages().empty()) << c.name;
    }
}

// A program installed in a folder whose name holds brackets still finds its updater.
TEST_F(UpdateCheck, FolderWithBracketsFindsTheUpdater) {
    // Brackets, '*' and '?' in the folder name must be kept literally in the path that is handed
    // to the shell.
    const QString folder = sandbox.programFolder() + QStringLiteral("/catalogix [2] *?");
    ASSERT_TRUE(QDir().mkpath(folder));
    platform::setProgramFolderOverride(folder);
    QFile file(folder + QStringLiteral("/Update.exe"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CheckForUpdate();
    AutoCheckForUpdate();
    // The override is restored before the assertions, so a failing ASSERT cannot leave the
    // bracketed folder in place.
    platform::setProgramFolderOverride(sandbox.programFolder());
    // Both calls start the updater; the automatic one runs on unstored settings, like the
    // "defaults" case.
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(shell.opened.front().first, folder + QStringLiteral("/Update.exe"));
    EXPECT_TRUE(sandbox.messages().messages().empty());
}

// A missing updater: silent on the automatic path, a message naming it on the manual one.
TEST_F(UpdateCheck, MissingUpdater) {
    // No updater file was written in this test, so both paths meet a missing file.
    AutoCheckForUpdate();
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_EQ(lastCheck(), QStringLiteral("<none>"));
    EXPECT_TRUE(sandbox.messages().messages().empty());

    CheckForUpdate();
    ASSERT_EQ(sandbox.messages().messages().size(), 1u);
    // The message is the fixed text, two CRLFs, and then the expected path in parentheses.
    EXPECT_EQ(sandbox.messages().messages().front().text,
              QStringLiteral("Could not find update file.\r\n\r\n(") + sandbox.programFolder() +
                  QStringLiteral("/Update.exe)"));
    EXPECT_EQ(sandbox.messages().messages().front().icon, platform::mb::kExclamation);
}

// The menu entry starts the updater whatever the settings say, and leaves "LastCheck" alone.
TEST_F(UpdateCheck, ManualCheckIgnoresTheSettings) {
    writeUpdater(sandbox);
    // A stored Check of "0" stops the automatic path but must not stop the menu path.
    store("Check", QStringLiteral("0"));
    CheckForUpdate();
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened.front().first, UpdaterPath());
    EXPECT_EQ(lastCheck(), QStringLiteral("<none>"));
}

// A date written as short text reads back as the same date, two-digit years included.
TEST(ShortDates, RoundTrip) {
    // ShortDates is not a fixture test, so it pins today itself and clears the pin at its end.
    platform::setTodayForTests(kToday);
    for (const QDate date : {kToday, QDate(2000, 1, 1), QDate(2049, 6, 30), kToday.addDays(-8)})
        EXPECT_EQ(platform::parseShortDate(platform::shortDateText(date)), date)
            << date.toString().toStdString();
    EXPECT_FALSE(platform::parseShortDate(QStringLiteral("not a date")).isValid());
    platform::setTodayForTests(QDate());
}

} // namespace
