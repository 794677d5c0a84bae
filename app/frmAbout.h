#pragma once

#include <QDialog>

// The program's version as major.minor.revision.
QString VersionText();

// The about box: title, version, legal notice and company from the program's version
// information.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner);
};
