#include "WizardFixture.h"
#include "app/frmSplash.h"
#include "app/mod_Functions.h"
#include "platform/MousePointer.h"

#include <QCheckBox>

#include <QLabel>

namespace {

class StartUp : public WizardTest {};

// The splash shows the product, prepares the wizard (server list, saved login, check boxes),
// shows it, closes itself and leaves the normal pointer.
TEST_F(StartUp, SplashPreparesAndShowsTheWizard) {
    WriteSetting(QStringLiteral("Options\\Database"), QStringLiteral("TransLog"),
                 QStringLiteral("0"));
    frmSplash splash;
    EXPECT_EQ(splash.findChild<QLabel*>(QStringLiteral("lblProductName"))->text(),
              QStringLiteral("Catalogix"));
    EXPECT_EQ(splash.findChild<QLabel*>(QStringLiteral("lblCompany"))->text(),
              QStringLiteral("Ostwick"));
    EXPECT_FALSE(splash.findChild<QLabel*>(QStringLiteral("imgLogo"))->pixmap().isNull());

    splash.Load(*wizard);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault);
    EXPECT_EQ(child<QComboBox>("cmbServer")->itemText(0), LocalComputerName());
    EXPECT_GT(child<QComboBox>("cmbServer")->count(), 1);
    EXPECT_FALSE(child<QCheckBox>("chkTransLog")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("chkDBPerms")->isChecked());
}

} // namespace
