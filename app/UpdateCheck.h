#pragma once

#include <QString>

// Starting the separate updater, "Update.exe" beside the program.

// The updater's path.
QString UpdaterPath();

// Starts the updater when the configured number of days has passed since the last automatic
// start ("Version" / "Check", "Interval", "LastCheck"); silent when the updater is missing.
void AutoCheckForUpdate();

// Starts the updater now, or says that it is missing.
void CheckForUpdate();
