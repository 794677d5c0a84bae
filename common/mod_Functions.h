#pragma once

#include "common/mod_Functions_Core.h"
#include "platform/RuntimeError.h"

#include <QString>

class QComboBox;
class QWidget;

// The small routines every form of the program uses (mod_Functions): the product's message
// boxes, the common error report, opening documents, the settings store with its warnings and
// window places, besides the routines without a user interface of mod_Functions_Core.h. They
// keep no state between calls.

inline constexpr const char* kProductCaption = "Catalogix";
inline constexpr const char* kPositionSection = "Position";
inline constexpr const char* kMaximized = "Max";
inline constexpr int kTwipsPerInch = 1440;

// Opens the target (file, program or address) with its default action; reports failures.
void OpenDocument(const QString& target, int showCommand);
QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue);
void WriteSetting(const QString& section, const QString& key, const QString& value);
void ShowWarning(const QString& message);
void ShowInfo(const QString& message);
// Asks with the question icon added to the given buttons; returns the button pressed.
int AskQuestion(const QString& message, int buttons);
// The common error report: pointer reset, "Error <number>", a blank line, the description.
void ShowError(const platform::RuntimeError& error);
// Puts the window where its stored place says; true when a stored place was applied.
bool RestoreWindowPosition(QWidget& form);
// Stores the window's place, unless it is minimized.
void SaveWindowPosition(const QWidget& form);
// Selects the first entry equal (case-sensitive) to the text; false when there is none.
bool SelectListItem(QComboBox& list, const QString& text);
