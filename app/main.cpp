#include "app/frmOptions.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Catalogix"));
    QApplication::setOrganizationName(QStringLiteral("Ostwick"));

    frmOptions wizard;
    wizard.show();
    return QApplication::exec();
}
