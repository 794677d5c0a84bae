#include "companions/tessel/Module1.h"

#include "platform/Settings.h"

#include <QList>

#include <memory>

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tessel {

namespace {

// A window may close between being listed and being read; its errors are not ours to report.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

class ErrorHandlerScope {
public:
    ErrorHandlerScope() : m_previous(XSetErrorHandler(ignoreError)) {}
    ~ErrorHandlerScope() { XSetErrorHandler(m_previous); }
    ErrorHandlerScope(const ErrorHandlerScope&) = delete;
    ErrorHandlerScope& operator=(const ErrorHandlerScope&) = delete;

private:
    XErrorHandler m_previous;
};

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct XFreer {
    void operator()(void* data) const {
        if (data != nullptr)
            XFree(data);
    }
};

// The _NET_WM_NAME of a window, as UTF-8; empty when it has none.
QString netWmName(Display* display, Window window) {
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // At most 4 KiB of title, far more than the characters compared.
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count,
                           &remaining, &data) != Success)
        return {};
    std::unique_ptr<unsigned char, XFreer> owned(data);
    if (data == nullptr || type != utf8 || format != 8)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
}

// The WM_NAME of a window in whichever encoding it was stored; empty when it has none.
QString wmName(Display* display, Window window) {
    XTextProperty property{};
    if (XGetWMName(display, window, &property) == 0 || property.value == nullptr)
        return {};
    std::unique_ptr<unsigned char, XFreer> value(property.value);
    char** list = nullptr;
    int count = 0;
    QString title;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && count > 0 &&
        list != nullptr)
        title = QString::fromUtf8(list[0]);
    else
        title = QString::fromLatin1(reinterpret_cast<const char*>(property.value),
                                    static_cast<qsizetype>(property.nitems));
    if (list != nullptr)
        XFreeStringList(list);
    return title;
}

QString GetWindowTitle(Display* display, Window window) {
    QString title = netWmName(display, window);
    if (title.isEmpty())
        title = wmName(display, window);
    return title.left(kTitleLength);
}

// The root window's children and the window manager's client windows, of every screen.
QList<Window> topLevelWindows(Display* display) {
    QList<Window> windows;
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        const Window root = RootWindow(display, screen);
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) != 0) {
            std::unique_ptr<Window, XFreer> owned(children);
            for (unsigned int i = 0; i < count; ++i)
                windows.append(children[i]);
        }
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, clientList, 0, 65536, False, XA_WINDOW, &type,
                               &format, &items, &remaining, &data) == Success) {
            std::unique_ptr<unsigned char, XFreer> owned(data);
            if (data != nullptr && type == XA_WINDOW && format == 32) {
                // Format 32 items are stored as longs by Xlib.
                const auto* clients = reinterpret_cast<const unsigned long*>(data);
                for (unsigned long i = 0; i < items; ++i)
                    windows.append(clients[i]);
            }
        }
    }
    return windows;
}

} // namespace

bool WindowTitled(const QString& title, const QByteArray& display) {
    std::unique_ptr<Display, DisplayCloser> connection(
        XOpenDisplay(display.isEmpty() ? nullptr : display.constData()));
    if (!connection)
        return false;
    ErrorHandlerScope errors;
    for (const Window window : topLevelWindows(connection.get()))
        if (GetWindowTitle(connection.get(), window) == title)
            return true;
    return false;
}

void Main() {
    const bool found = WindowTitled(QLatin1StringView(kWizardCaption));
    platform::settings::write(QStringLiteral("Version"), QStringLiteral("Status"),
                              found ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace tessel
