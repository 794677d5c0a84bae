#include "platform/MousePointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

namespace {
int g_pointer = kPointerDefault;
}

void setMousePointer(int shape) {
    g_pointer = shape;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    // Qt keeps a stack of override cursors; the program wants exactly one value.
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
    if (shape == kPointerHourglass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

int mousePointer() {
    return g_pointer;
}

} // namespace platform
