// tessel: whether the wizard window is open, looked up among the X display's top-level windows.

#include "companions/tessel/Module1.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Xlib last: its macros clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using testing_support::ProgramSandbox;

// A virtual X server of the test's own, for the whole suite. The server picks a free display
// itself (-displayfd), so tests running side by side never share one.
class VirtualDisplay {
public:
    // If Xvfb cannot be found, does not start, or never reports a display, m_name stays empty and
    // every test in the suite skips.
    VirtualDisplay() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        auto server = std::make_unique<QProcess>();
        server->setProcessChannelMode(QProcess::SeparateChannels);
        server->setStandardErrorFile(QProcess::nullDevice());
        // "-displayfd 1" makes the server write its chosen display number to standard output.
        // "-noreset" keeps the server, and properties on its root window, alive after the last
        // client disconnects.
        server->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                             QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1024x768x24")});
        if (!server->waitForStarted(5000))
            return;
        QElapsedTimer timer;
        timer.start();
        // The loop waits up to 15 seconds for the line with the display number. It stops early if
        // the server exits.
        while (!server->canReadLine() && server->state() == QProcess::Running &&
               timer.elapsed() < 15000)
            server->waitForReadyRead(100);
        if (!server->canReadLine())
            return;
        const QByteArray display = ":" + server->readLine().trimmed();
        // A probe connection confirms that the server accepts clients before the name is
        // published. Only then is the process kept; otherwise it is dropped with the local
        // pointer.
        if (Display* probe = XOpenDisplay(display.constData())) {
            XCloseDisplay(probe);
            m_name = display;
            m_server = std::move(server);
        }
    }
    // The server is terminated and waited for, so it does not outlive the suite.
    ~VirtualDisplay() {
        if (m_server) {
            m_server->terminate();
            m_server->waitForFinished(5000);
        }
    }
    const QByteArray& name() const { return m_name; }

private:
    QByteArray m_name;
    std::unique_ptr<QProcess> m_server;
};

// One virtual display is shared by the whole suite and created once in SetUpTestSuite. Each test
// opens its own connection m_x in SetUp.
class TesselTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_display = new VirtualDisplay(); }
    static void TearDownTestSuite() {
        delete s_display;
        s_display = nullptr;
    }
    void SetUp() override {
        if (s_display->name().isEmpty())
            GTEST_SKIP() << "Xvfb is not available";
        m_x = XOpenDisplay(s_display->name().constData());
        ASSERT_NE(m_x, nullptr);
    }
    // Root-window properties last as long as the server does. The client list is deleted here so a
    // list set by one test cannot make windows count in the next.
    void TearDown() override {
        if (m_x != nullptr) {
            XDeleteProperty(m_x, DefaultRootWindow(m_x), atom("_NET_CLIENT_LIST"));
            XCloseDisplay(m_x);
        }
    }

    // With only_if_exists False, the atom is created when it does not exist yet.
    Atom atom(const char* name) const { return XInternAtom(m_x, name, False); }
    // A parent of 0 means the root window, so by default the new 50x50 window is top-level.
    Window window(Window parent = 0) const {
        return XCreateSimpleWindow(m_x, parent == 0 ? DefaultRootWindow(m_x) : parent, 0, 0, 50, 50,
                                   0, 0, 0);
    }
    void setNetName(Window w, const QByteArray& title) const {
        XChangeProperty(m_x, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.constData()),
                        static_cast<int>(title.size()));
    }
    void setWmName(Window w, const QByteArray& title) const {
        XStoreName(m_x, w, title.constData());
    }
    // Xlib takes 32-bit-format property data as an array of longs, so the window ids are copied
    // into unsigned long first.
    void setClientList(const std::vector<Window>& clients) const {
        std::vector<unsigned long> items(clients.begin(), clients.end());
        XChangeProperty(m_x, DefaultRootWindow(m_x), atom("_NET_CLIENT_LIST"), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(items.data()),
                        static_cast<int>(items.size()));
    }
    // XSync makes the server apply every request on this connection before WindowTitled queries it
    // over another connection.
    bool found(const QString& title = QLatin1String(tessel::kWizardCaption)) const {
        XSync(m_x, False);
        return tessel::WindowTitled(title, s_display->name());
    }

    static VirtualDisplay* s_display;
    Display* m_x = nullptr;
};

VirtualDisplay* TesselTest::s_display = nullptr;

// The title must be exactly the caption, from _NET_WM_NAME or else WM_NAME, on a window that
// is hidden or shown; a decoy that only starts the same, or differs in case, is not the window.
TEST_F(TesselTest, ExactTitleOfAnyTopLevelWindow) {
    struct Case {
        const char* name;
        std::function<void(Window)> title;
        bool mapped;
        bool expected;
    };
    // Each case sets a title on a fresh top-level window, optionally maps it, and states whether
    // the caption must be found.
    const Case cases[] = {
        {"WM_NAME, hidden", [&](Window w) { setWmName(w, "Ostwick Catalogix"); }, false, true},
        {"_NET_WM_NAME, shown", [&](Window w) { setNetName(w, "Ostwick Catalogix"); }, true, true},
        {"decoy that only starts the same",
         [&](Window w) { setNetName(w, "Ostwick Catalogix - Setup"); }, true, false},
        {"one character short", [&](Window w) { setWmName(w, "Ostwick Catalogi"); }, true, false},
        {"other case", [&](Window w) { setWmName(w, "ostwick catalogix"); }, true, false},
        {"_NET_WM_NAME before WM_NAME",
         [&](Window w) {
             // When both names are set, _NET_WM_NAME is the one compared, so the matching WM_NAME
             // must not count.
             setNetName(w, "Something else");
             setWmName(w, "Ostwick Catalogix");
         },
         true, false},
        {"untitled", [](Window) {}, true, false},
    };
    for (const Case& c : cases) {
        const Window w = window();
        c.title(w);
        if (c.mapped)
            XMapWindow(m_x, w);
        EXPECT_EQ(found(), c.expected) << c.name;
        // The window is destroyed after each case so it cannot affect the next one.
        XDestroyWindow(m_x, w);
    }
    XSync(m_x, False);
    // With every case's window gone, nothing may match.
    EXPECT_FALSE(found());
}

// A window manager puts client windows inside frames: they count as top-level only through its
// client list.
TEST_F(TesselTest, ClientWindowsOfTheWindowManagerCount) {
    // The client is a child of the frame, not of the root. It counts only after it appears in
    // _NET_CLIENT_LIST on the root.
    const Window frame = window();
    const Window client = window(frame);
    setNetName(client, "Ostwick Catalogix");
    EXPECT_FALSE(found());
    setClientList({client});
    EXPECT_TRUE(found());
    // Destroying the frame also destroys the client inside it.
    XDestroyWindow(m_x, frame);
}

// Titles are compared by their first 254 characters.
TEST_F(TesselTest, LongTitlesAreComparedByTheirFirst254Characters) {
    // The title is 300 characters. Only the 254-character prefix matches; the full title and the
    // 253-character prefix do not.
    const QByteArray title = QByteArray(300, 'x');
    const Window w = window();
    setWmName(w, title);
    EXPECT_TRUE(found(QString::fromLatin1(title.left(254))));
    EXPECT_FALSE(found(QString::fromLatin1(title)));
    EXPECT_FALSE(found(QString::fromLatin1(title.left(253))));
    XDestroyWindow(m_x, w);
}

// Reads Version/Status straight from the INI file in the given settings folder, without going
// through the program's settings code.
QString statusIn(const QString& settingsFolder) {
    QSettings stored(settingsFolder + QStringLiteral("/Ostwick Catalogix.ini"),
                     QSettings::IniFormat);
    return stored.value(QStringLiteral("Version/Status")).toString();
}

// Runs the tessel program with its settings folder set and DISPLAY set or removed. The run must
// finish within 30 seconds with exit code 0.
void runTessel(const QString& settingsFolder, const QByteArray& display) {
    QProcess tessel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(platform::settings::kFolderEnvironmentVariable),
                       settingsFolder);
    if (display.isEmpty())
        environment.remove(QStringLiteral("DISPLAY"));
    else
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    tessel.setProcessEnvironment(environment);
    tessel.start(QStringLiteral(TESSEL_PROGRAM), {});
    ASSERT_TRUE(tessel.waitForFinished(30000));
    EXPECT_EQ(tessel.exitCode(), 0);
}

// The real wizard: with it open tessel writes "1" to the program's settings, after it has closed
// "0"; other settings are kept.
TEST_F(TesselTest, RecordsWhetherTheWizardIsOpen) {
    ProgramSandbox sandbox;
    // Version/Check is written beforehand, so the final check can show that tessel keeps keys it
    // does not own.
    platform::settings::write(QStringLiteral("Version"), QStringLiteral("Check"),
                              QStringLiteral("0"));
    QProcess catalogix;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(platform::settings::kFolderEnvironmentVariable),
                       sandbox.settingsFolder());
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(s_display->name()));
    // Forcing the xcb platform puts the program's window on the virtual display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    catalogix.setProcessEnvironment(environment);
    catalogix.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    catalogix.start(QStringLiteral(CATALOGIX_PROGRAM), {});
    ASSERT_TRUE(catalogix.waitForStarted(10000));

    QElapsedTimer timer;
    timer.start();
    // The loop waits up to 60 seconds for the wizard's window, stopping if the program exits.
    // tessel then runs whether or not the window was found.
    while (!found() && timer.elapsed() < 60000 && catalogix.state() == QProcess::Running)
        QThread::msleep(100);
    runTessel(sandbox.settingsFolder(), s_display->name());
    EXPECT_EQ(statusIn(sandbox.settingsFolder()), QStringLiteral("1"));

    catalogix.kill();
    catalogix.waitForFinished(10000);
    // After the kill, XSync makes sure the server has handled the window's removal before tessel
    // looks again.
    XSync(m_x, False);
    runTessel(sandbox.settingsFolder(), s_display->name());
    EXPECT_EQ(statusIn(sandbox.settingsFolder()), QStringLiteral("0"));
    QSettings stored(sandbox.settingsFolder() + QStringLiteral("/Ostwick Catalogix.ini"),
                     QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("Version/Check")).toString(), QStringLiteral("0"));
}

// Without an X display no window is found, and the answer is "0".
TEST(TesselWithoutDisplay, FindsNoWindow) {
    ProgramSandbox sandbox;
    // DISPLAY is saved and removed so no display can be reached. Status is preset to "1" so that
    // reading "0" proves tessel wrote it. DISPLAY is put back only if it was set before.
    const QByteArray previous = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    platform::settings::write(QStringLiteral("Version"), QStringLiteral("Status"),
                              QStringLiteral("1"));
    EXPECT_FALSE(tessel::WindowTitled(QLatin1String(tessel::kWizardCaption)));
    tessel::Main();
    EXPECT_EQ(platform::settings::read(QStringLiteral("Version"), QStringLiteral("Status"), {}),
              QStringLiteral("0"));
    if (!previous.isEmpty())
        qputenv("DISPLAY", previous);
}

} // namespace
