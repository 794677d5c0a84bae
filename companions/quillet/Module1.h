#pragma once

#include <QString>

// quillet: writes the installation folder into the report definitions ("Reports.xml") and the
// report data source ("vsw.dsn") in place of the placeholder "[APP_PATH]". It runs once, from
// the installation folder.
namespace quillet {

inline constexpr const char* kPlaceholder = "[APP_PATH]";
inline constexpr const char* kWorkFileName = "temp.txt";

// The folder that holds the program, ending in the folder separator.
QString OwnFolder();
// The text the placeholder becomes: the own folder without its trailing separator, in its real
// case (the folder is a path on a case-sensitive file system; "/" becomes "").
QString ReplacementText();

// The start routine: rewrites "Reports.xml", then "vsw.dsn".
void Main();

// Rewrites the file of that name in the own folder: every line with every placeholder replaced,
// each line ended by CR LF. The new text is written to the work file beside it, which then
// replaces the file in one step, so the file is either rewritten whole or left as it was. A
// missing file gives the message "Cannot find reports file." and is left missing.
// Reading or writing failures raise a run-time error, after the work file has been removed.
void RewriteFile(const QString& name);

} // namespace quillet
