#pragma once

#include "platform/RuntimeError.h"

#include <QString>

class QComboBox;
class QWidget;

// The small routines every form of the program uses: paths, the product's message boxes,
// the common error report, opening documents, the settings store, window places and a few
// system queries. They keep no state between calls.

inline constexpr const char* kProductCaption = "Catalogix";
inline constexpr const char* kPositionSection = "Position";
inline constexpr const char* kMaximized = "Max";
inline constexpr int kTwipsPerInch = 1440;

// The path with the folder separator appended unless it already ends in one.
QString AddBackslash(const QString& path);
// Everything up to and including the last folder separator; empty text when there is none.
QString FolderOf(const QString& filePath);
// Opens the target (file, program or address) with its default action; reports failures.
void OpenDocument(const QString& target, int showCommand);
// A special folder by its shell number; empty text when there is none.
QString GetSpecialFolder(int folderNumber);
// The user's documents folder.
QString GetDocumentsFolder();
QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue);
void WriteSetting(const QString& section, const QString& key, const QString& value);
void ShowWarning(const QString& message);
void ShowInfo(const QString& message);
// Asks with the question icon added to the given buttons; returns the button pressed.
int AskQuestion(const QString& message, int buttons);
// The common error report: pointer reset, "Error <number>", a blank line, the description.
void ShowError(const platform::RuntimeError& error);
// True only for an existing ordinary, not hidden file. "*", "?" and "[" are ordinary
// characters of the path, never a pattern.
bool FileExists(const QString& path);
// Puts the window where its stored place says; true when a stored place was applied.
bool RestoreWindowPosition(QWidget& form);
// Stores the window's place, unless it is minimized.
void SaveWindowPosition(const QWidget& form);
// The characters after the given (1-based) position; empty text at or past the end.
QString TextAfter(const QString& text, int position);
bool IsWindowsNT();
// Selects the first entry equal (case-sensitive) to the text; false when there is none.
bool SelectListItem(QComboBox& list, const QString& text);
QString LocalComputerName();
// Every character moved one code down (down true) or up (down false).
QString ShiftText(const QString& text, bool down);
