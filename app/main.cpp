#include "app/frmOptions.h"
#include "app/frmSplash.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Catalogix"));
    QApplication::setOrganizationName(QStringLiteral("Ostwick"));

    frmOptions wizard;
    {
        frmSplash splash;
        splash.Load(wizard);
    }
    return QApplication::exec();
}
