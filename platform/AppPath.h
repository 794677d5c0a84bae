#pragma once

#include <QString>

namespace platform {

// The folder separator of this platform; a path ending in it names a folder.
inline constexpr char kFolderSeparator = '/';

// The path with the folder separator appended unless it already ends in one (the common
// routine AddBackslash, for the layers that cannot reach the common routines).
QString AddBackslash(const QString& path);

// The folder the running executable lives in (no trailing separator). The programs'
// runtime files (Reports.xml, vsw.dsn, ReportData/, Update.exe, Binn/) live beside it.
QString programFolder();

// Redirects programFolder() (tests); an empty text restores the executable's folder.
void setProgramFolderOverride(const QString& folder);
QString programFolderOverride();

} // namespace platform
