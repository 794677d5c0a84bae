// The settings file and the values the program reads back from it: tick states, detail choices,
// the database check boxes, window places, the update check's interval and date. Any file is
// read without a crash, and each value ends in one of its allowed results.

#include "app/UpdateCheck.h"
#include "app/frmOptions.h"
#include "common/mod_Functions.h"
#include "fuzz/Harness.h"
#include "platform/Clock.h"
#include "platform/RuntimeError.h"
#include "platform/Settings.h"
#include "platform/VbConvert.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdlib>

namespace {

// Values are read from a settings file made of the input, in a folder of the fuzzer's own.
QString folder() {
    static QTemporaryDir dir;
    static const bool set = [] {
        platform::settings::setFolderOverride(dir.path());
        return true;
    }();
    (void)set;
    return dir.path();
}

} // namespace

CATALOGIX_FUZZ_TARGET(settings_values) {
    fuzzing::ensureApplication();
    const QString previous = platform::settings::folderOverride();
    platform::settings::setFolderOverride(folder());
    {
        QFile file(platform::settings::filePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    for (const char* key : {"Properties", "Names", "Nothing", "SQL", "Roles"}) {
        const int tick = ReadTickState(QStringLiteral("Options\\Tables"), QLatin1String(key));
        if (tick < 0 || tick > 2)
            std::abort();
        (void)ReadDetailChoice(QStringLiteral("Options\\Tables\\Fields"), QLatin1String(key), 1);
        (void)platform::leadingNumber(
            ReadSetting(QStringLiteral("Options\\Database"), QLatin1String(key), {}));
    }
    QWidget form;
    form.setObjectName(QStringLiteral("frmPreview"));
    (void)RestoreWindowPosition(form);
    try {
        (void)platform::toInteger16(platform::leadingNumber(
            ReadSetting(QStringLiteral("Version"), QStringLiteral("Interval"), {})));
    } catch (const platform::RuntimeError&) {
        // Overflow: the update check leaves it there.
    }
    const QDate date = platform::parseShortDate(
        ReadSetting(QStringLiteral("Version"), QStringLiteral("LastCheck"), {}));
    if (date.isValid() && platform::parseShortDate(platform::shortDateText(date)) != date)
        std::abort();
    (void)platform::settings::takeProblems();
    platform::settings::setFolderOverride(previous);
}
