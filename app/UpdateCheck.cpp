/*
 * Starts the external updater beside the program, on request or automatically when the number of
 * days set under Version has passed since the last automatic start, whose date is written back to
 * the settings.
 */
#include "app/UpdateCheck.h"

#include "common/mod_Functions.h"
#include "platform/AppPath.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/RuntimeError.h"
#include "platform/VbConvert.h"

namespace {
const QString kVersion = QStringLiteral("Version");
} // namespace

QString UpdaterPath() {
    return AddBackslash(platform::programFolder()) + QStringLiteral("Update.exe");
}

void AutoCheckForUpdate() {
    // Only the exact text "0" turns the check off; an absent setting reads as empty and leaves it
    // on.
    if (ReadSetting(kVersion, QStringLiteral("Check"), {}) == QLatin1String("0"))
        return;
    int interval = 0;
    try {
        interval = platform::toInteger16(platform::leadingNumber(
            ReadSetting(kVersion, QStringLiteral("Interval"), QStringLiteral("0"))));
    } catch (const platform::RuntimeError&) {
        return; // more days than a whole number holds: no automatic check
    }
    const QDate today = platform::today();
    QDate lastCheck =
        platform::parseShortDate(ReadSetting(kVersion, QStringLiteral("LastCheck"), {}));
    if (!lastCheck.isValid())
        lastCheck = today.addDays(-interval);
    // Example: interval 7 and a last check on the 1st start the updater on the 8th or later;
    // interval 0 starts it whenever the last check is not in the future.
    if (today < lastCheck.addDays(interval))
        return;
    if (!FileExists(UpdaterPath()))
        return;
    OpenDocument(UpdaterPath(), platform::desktop::kShowNormal);
    // Written only after the updater was started, so a missing updater leaves the check due.
    WriteSetting(kVersion, QStringLiteral("LastCheck"), platform::shortDateText(today));
}

void CheckForUpdate() {
    if (FileExists(UpdaterPath()))
        OpenDocument(UpdaterPath(), platform::desktop::kShowNormal);
    else
        ShowWarning(QStringLiteral("Could not find update file.\r\n\r\n(") + UpdaterPath() +
                    QLatin1Char(')'));
}
