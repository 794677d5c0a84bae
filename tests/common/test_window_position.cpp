/*
 * Checks that a form's place is saved to and restored from the settings section "Position", under
 * a key equal to the form's object name. The fixture names a widget frmPreview with geometry
 * 10,20,300,200. It provides store and stored helpers for that key, and twipsX and twipsY, which
 * convert pixels to twips at the form's logical DPI so the expected values hold at any resolution.
 */
#include "common/mod_Functions.h"
#include "support/TestSupport.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

class WindowPosition : public ::testing::Test {
protected:
    WindowPosition() {
        form.setObjectName(QStringLiteral("frmPreview"));
        form.setGeometry(10, 20, 300, 200);
    }
    void store(const QString& value) {
        WriteSetting(QStringLiteral("Position"), QStringLiteral("frmPreview"), value);
    }
    QString stored() {
        return ReadSetting(QStringLiteral("Position"), QStringLiteral("frmPreview"),
                           QStringLiteral("<none>"));
    }
    // Twips at the form's resolution.
    int twipsX(int pixels) const { return pixels * kTwipsPerInch / form.logicalDpiX(); }
    // Integer arithmetic: the division truncates.
    int twipsY(int pixels) const { return pixels * kTwipsPerInch / form.logicalDpiY(); }

    testing_support::ProgramSandbox sandbox;
    QWidget form;
};

TEST_F(WindowPosition, NothingStoredChangesNothing) {
    // With no stored value, restoring returns false and leaves the geometry as the constructor set
    // it.
    EXPECT_FALSE(RestoreWindowPosition(form));
    EXPECT_EQ(form.geometry(), QRect(10, 20, 300, 200));
}

TEST_F(WindowPosition, MaxMaximizes) {
    store(QStringLiteral("Max"));
    EXPECT_TRUE(RestoreWindowPosition(form));
    EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMaximized));
}

// Stored places are twips: left|top|width|height, converted at the screen's resolution.
TEST_F(WindowPosition, StoredPlaceIsAppliedInTwips) {
    // The form starts maximized, so the test also shows that restoring a stored place clears the
    // maximized state.
    form.setWindowState(Qt::WindowMaximized);
    store(QStringLiteral("%1|%2|%3|%4")
              .arg(twipsX(80))
              .arg(twipsY(60))
              .arg(twipsX(640))
              .arg(twipsY(480)));
    EXPECT_TRUE(RestoreWindowPosition(form));
    EXPECT_FALSE(form.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(form.pos(), QPoint(80, 60));
    EXPECT_EQ(form.size(), QSize(640, 480));
}

// Malformed values fail quietly with false instead of raising.
TEST_F(WindowPosition, MalformedValuesFailQuietly) {
    // The cases are: three fields, one field, non-numeric fields, negative sizes and a size too
    // large for an int. Each must give false.
    for (const char* value : {"1200|900|9600", "1200", "x|y", "10|10|-500|-500", "1|2|3|9e300"}) {
        store(QLatin1String(value));
        EXPECT_FALSE(RestoreWindowPosition(form)) << value;
    }
    // Leading digits are read, trailing rubbish ignored.
    store(QStringLiteral("%1px|%2|%3 wide|%4")
              .arg(twipsX(5))
              .arg(twipsY(6))
              .arg(twipsX(320))
              .arg(twipsY(240)));
    // The twips are converted back to pixels, and the trailing text after each number's digits is
    // ignored.
    EXPECT_TRUE(RestoreWindowPosition(form));
    EXPECT_EQ(form.geometry(), QRect(5, 6, 320, 240));
}

// Saving a normal window stores four twips values. Saving a minimized window leaves the earlier
// value untouched, and saving a maximized window stores "Max".
TEST_F(WindowPosition, SaveStoresPlaceOrMaxAndSkipsMinimized) {
    form.setGeometry(80, 60, 640, 480);
    SaveWindowPosition(form);
    EXPECT_EQ(stored(), QStringLiteral("%1|%2|%3|%4")
                            .arg(twipsX(80))
                            .arg(twipsY(60))
                            .arg(twipsX(640))
                            .arg(twipsY(480)));

    form.setWindowState(Qt::WindowMinimized);
    SaveWindowPosition(form);
    EXPECT_EQ(stored(), QStringLiteral("%1|%2|%3|%4")
                            .arg(twipsX(80))
                            .arg(twipsY(60))
                            .arg(twipsX(640))
                            .arg(twipsY(480)));

    form.setWindowState(Qt::WindowMaximized);
    SaveWindowPosition(form);
    EXPECT_EQ(stored(), QStringLiteral("Max"));
}

// The restore goes to a different widget with the same object name. This shows that the stored
// place is keyed by that name, not by the widget instance.
TEST_F(WindowPosition, SaveAndRestoreRoundTrip) {
    form.setGeometry(123, 45, 678, 321);
    SaveWindowPosition(form);
    QWidget other;
    other.setObjectName(QStringLiteral("frmPreview"));
    EXPECT_TRUE(RestoreWindowPosition(other));
    EXPECT_EQ(other.geometry(), QRect(123, 45, 678, 321));
}

} // namespace
