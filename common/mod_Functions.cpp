/*
 * Gathers the helpers the forms share. OpenDocument hands a target to the desktop shell, turning
 * failure codes into warnings. ReadSetting and WriteSetting wrap the settings store, showing any
 * problems it queued as warnings. The message helpers show boxes under the product caption.
 * SaveWindowPosition and RestoreWindowPosition keep a window's place under its objectName in the
 * position section, as "left|top|width|height" in twips or as the maximized marker; both convert
 * through the form's logical DPI, so a place saved on one screen is reread in the same physical
 * units.
 */
#include "common/mod_Functions.h"

#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "platform/MousePointer.h"
#include "platform/Settings.h"
#include "platform/VbConvert.h"

#include <QComboBox>
#include <QWidget>

#include <cmath>
#include <limits>

namespace {

// Rounds to the nearest pixel at the given DPI, so the same twips give more pixels on a denser
// screen.
int twipsToPixels(double twips, int dpi) {
    const double pixels = twips * dpi / kTwipsPerInch;
    // A NaN, an infinity or a value beyond half of int's range raises an overflow instead of
    // wrapping in the cast; RestoreWindowPosition catches it.
    if (!std::isfinite(pixels) || std::fabs(pixels) > std::numeric_limits<int>::max() / 2)
        throw platform::RuntimeError(platform::err::kOverflow);
    return static_cast<int>(std::lround(pixels));
}

long pixelsToTwips(int pixels, int dpi) {
    return std::lround(double(pixels) * kTwipsPerInch / dpi);
}

// The text before the first "|"; raises error 5 when there is no "|".
QString takeField(const QString& text) {
    // Only the first "|" counts; the rest, later bars included, is left to the caller.
    const qsizetype at = text.indexOf(u'|');
    if (at < 0)
        throw platform::RuntimeError(platform::err::kInvalidProcedureCall);
    return text.left(at);
}

} // namespace

void OpenDocument(const QString& target, int showCommand) {
    namespace result = platform::desktop::result;
    const int code = platform::desktop::shell().execute(target, showCommand);
    // Only the five listed codes get a response; a missing association falls back on letting the
    // user pick a program.
    switch (code) {
    case result::kOutOfResources:
        ShowWarning(QStringLiteral("Out of Memory/Resources."));
        break;
    case result::kFileNotFound:
        ShowWarning(QStringLiteral("File not found."));
        break;
    case result::kPathNotFound:
        ShowWarning(QStringLiteral("Path not found."));
        break;
    case result::kBadFormat:
        ShowWarning(QStringLiteral("Invalid File Format."));
        break;
    case result::kNoAssociation:
        platform::desktop::shell().openWith(target);
        break;
    default:
        break; // success (33 and more) and every other code: nothing to say
    }
}

namespace {
// The store never fails a call: it falls back on defaults or keeps what it could not save. What
// went wrong is said once, as a warning.
void warnSettingsProblems() {
    // Problems are taken, so each one is shown once, after the call that caused it.
    for (const QString& problem : platform::settings::takeProblems())
        ShowWarning(problem);
}
} // namespace

QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue) {
    QString value = platform::settings::read(section, key, defaultValue);
    warnSettingsProblems();
    return value;
}

void WriteSetting(const QString& section, const QString& key, const QString& value) {
    platform::settings::write(section, key, value);
    warnSettingsProblems();
}

void ShowWarning(const QString& message) {
    platform::showMessage(message, platform::mb::kOkOnly | platform::mb::kExclamation,
                          QLatin1String(kProductCaption));
}

void ShowInfo(const QString& message) {
    platform::showMessage(message, platform::mb::kOkOnly | platform::mb::kInformation,
                          QLatin1String(kProductCaption));
}

int AskQuestion(const QString& message, int buttons) {
    return platform::showMessage(message, buttons | platform::mb::kQuestion,
                                 QLatin1String(kProductCaption));
}

void ShowError(const platform::RuntimeError& error) {
    // Resets the pointer first, so a busy pointer left by the failed work does not stay over the
    // warning.
    platform::setMousePointer(platform::kPointerDefault);
    ShowWarning(QStringLiteral("Error %1\r\n\r\n%2").arg(error.number()).arg(error.description()));
}

bool RestoreWindowPosition(QWidget& form) {
    const QString stored =
        ReadSetting(QLatin1String(kPositionSection), form.objectName(), QString());
    if (stored.isEmpty())
        return false;
    if (stored == QLatin1String(kMaximized)) {
        // Clears minimized so a restored maximized form shows instead of staying in the taskbar.
        form.setWindowState((form.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        return true;
    }
    // Both flags are cleared before the fields are read, so even a malformed place leaves the form
    // in the normal state.
    form.setWindowState(form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    try {
        const QString left = takeField(stored);
        // For "10|20|300|400" the fields come out as "10", "20", "300" and "400"; a string with
        // fewer than three bars raises at takeField and returns false.
        QString rest = TextAfter(stored, static_cast<int>(left.size()) + 1);
        const QString top = takeField(rest);
        rest = TextAfter(rest, static_cast<int>(top.size()) + 1);
        const QString width = takeField(rest);
        const QString height = TextAfter(rest, static_cast<int>(width.size()) + 1);

        const int dpiX = form.logicalDpiX();
        const int dpiY = form.logicalDpiY();
        const int w = twipsToPixels(platform::leadingNumber(width), dpiX);
        const int h = twipsToPixels(platform::leadingNumber(height), dpiY);
        // Width and height are checked, and left and top converted, before move or resize, so a
        // bad field leaves position and size untouched.
        if (w < 0 || h < 0)
            throw platform::RuntimeError(380, QStringLiteral("Invalid property value"));
        form.move(twipsToPixels(platform::leadingNumber(left), dpiX),
                  twipsToPixels(platform::leadingNumber(top), dpiY));
        form.resize(w, h);
        return true;
    } catch (const platform::RuntimeError&) {
        return false; // a malformed stored place: the form keeps what was applied so far
    }
}

void SaveWindowPosition(const QWidget& form) {
    const Qt::WindowStates state = form.windowState();
    // A minimized form is not saved, so the last normal or maximized place survives.
    if (state.testFlag(Qt::WindowMinimized))
        return;
    QString value;
    if (state.testFlag(Qt::WindowMaximized)) {
        value = QLatin1String(kMaximized);
    } else {
        const int dpiX = form.logicalDpiX();
        const int dpiY = form.logicalDpiY();
        // The same order RestoreWindowPosition reads: left, top, width, height.
        value = QStringLiteral("%1|%2|%3|%4")
                    .arg(pixelsToTwips(form.x(), dpiX))
                    .arg(pixelsToTwips(form.y(), dpiY))
                    .arg(pixelsToTwips(form.width(), dpiX))
                    .arg(pixelsToTwips(form.height(), dpiY));
    }
    WriteSetting(QLatin1String(kPositionSection), form.objectName(), value);
}

// Exact, case-sensitive match; the first matching item wins, and on no match the current index is
// left as it was.
bool SelectListItem(QComboBox& list, const QString& text) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.itemText(i) == text) {
            list.setCurrentIndex(i);
            return true;
        }
    }
    return false;
}
