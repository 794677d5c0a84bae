#pragma once

#include <QString>

namespace platform {

// This computer's network name: the short host name (before the first "."), at most 31
// characters.
QString computerName();

// Whether integrated (Kerberos) security can work on this system: true on Linux. The test
// switch simulates a system without it.
bool integratedSecurityAvailable();
void setIntegratedSecurityAvailableForTests(bool available);

// Special folders by their shell number; only the documents folder (5) and the desktop
// (0 and 16) are known. Empty text when the folder is unknown or does not exist.
inline constexpr int kFolderDocuments = 5;
QString specialFolder(int folderNumber);

} // namespace platform
