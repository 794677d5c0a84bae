#pragma once

#include <QString>
#include <QStringList>

// The per-user settings store: an INI file named after the application name in the user's
// XDG config folder ("~/.config/Ostwick Catalogix.ini"). A section such as
// "Options\Tables\Fields" is a nested group. Values are texts. The file is kept readable
// and writable by its owner only, since it holds the stored login.
namespace platform::settings {

inline constexpr const char* kApplicationName = "Ostwick Catalogix";

// Environment variable that redirects the settings folder (tests, headless runs).
inline constexpr const char* kFolderEnvironmentVariable = "CATALOGIX_SETTINGS_DIR";

QString read(const QString& section, const QString& key, const QString& defaultValue);
void write(const QString& section, const QString& key, const QString& value);
// Removes a key (or, with an empty key, the whole section with its nested sections).
void remove(const QString& section, const QString& key = {});
// The keys stored directly in a section.
QStringList keys(const QString& section);

// The settings file in use.
QString filePath();

// Redirects the folder that holds the settings file; an empty text restores the default
// (the environment variable, else the XDG config folder).
void setFolderOverride(const QString& folder);
QString folderOverride();

// Headless runs: every value is read from `file` (an INI file of the same layout; a missing
// file reads as empty), and every write or removal is kept in memory for the rest of the
// process and never reaches a file, so the user's settings stay byte-identical. An empty text
// returns to the per-user store and forgets the kept changes.
void useReadOnlyFile(const QString& file);
bool readOnly();

} // namespace platform::settings
