/*
 * Answers questions about the machine through Qt: the short host name, a flag for integrated
 * security that tests can switch, and a few standard folders.
 */
#include "platform/SystemInfo.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace platform {

namespace {
bool g_integratedSecurity = true;
constexpr qsizetype kComputerNameMax = 31; // a 32-character buffer with its terminator
} // namespace

QString computerName() {
    // For "build7.lan" the result is "build7"; a longer name keeps only its first 31 characters.
    return QSysInfo::machineHostName().section(u'.', 0, 0).left(kComputerNameMax);
}

bool integratedSecurityAvailable() {
    return g_integratedSecurity;
}

void setIntegratedSecurityAvailableForTests(bool available) {
    g_integratedSecurity = available;
}

QString specialFolder(int folderNumber) {
    QStandardPaths::StandardLocation location;
    switch (folderNumber) {
    case kFolderDocuments:
        location = QStandardPaths::DocumentsLocation;
        break;
    case 0:
    case 16:
        location = QStandardPaths::DesktopLocation;
        break;
    default:
        return {};
    }
    const QString folder = QStandardPaths::writableLocation(location);
    // A configured location that is not an existing folder yields empty text.
    return QFileInfo(folder).isDir() ? folder : QString();
}

} // namespace platform
