#pragma once

#include <QWidget>

class frmOptions;

// The start-up form: shown and painted while the wizard is prepared, then closed.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    frmSplash();

    // Shows the splash, prepares and shows the wizard, and closes the splash.
    void Load(frmOptions& wizard);
};
