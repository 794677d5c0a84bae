#pragma once

#include <QByteArray>
#include <QString>

// tessel: records in the main program's settings whether the main program's wizard window is
// open, for the installer to read ("Version" / "Status": "1" open, "0" not).
namespace tessel {

inline constexpr const char* kWizardCaption = "Ostwick Catalogix";
// Window titles are compared by their first 254 characters.
inline constexpr qsizetype kTitleLength = 254;

// The start routine: looks for the wizard window and writes the answer.
void Main();

// Whether a top-level window of the X display has exactly that title (case-sensitive). The
// top-level windows are the root windows' children and the client windows a window manager lists
// in _NET_CLIENT_LIST; hidden windows count, their class does not matter. A window's title is its
// _NET_WM_NAME, else its WM_NAME, cut to its first kTitleLength characters. `display` names the
// X display ("" for $DISPLAY); without a display no window is found.
bool WindowTitled(const QString& title, const QByteArray& display = {});

} // namespace tessel
