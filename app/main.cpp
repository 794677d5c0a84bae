#include "app/frmOptions.h"
#include "app/frmSplash.h"

#include "platform/catalogue/live/LiveServers.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Catalogix"));
    // Servers the database driver is configured for, and typed host names, are live servers.
    catalogue::setServerSource(std::make_shared<catalogue::live::OdbcServerSource>());
    QApplication::setOrganizationName(QStringLiteral("Ostwick"));

    frmOptions wizard;
    {
        frmSplash splash;
        splash.Load(wizard);
    }
    return QApplication::exec();
}
