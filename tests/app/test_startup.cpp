#include "WizardFixture.h"
#include "app/frmSplash.h"
#include "common/mod_Functions.h"
#include "platform/Clock.h"
#include "platform/MousePointer.h"
#include "support/RecordingShell.h"

#include <QCheckBox>
#include <QLabel>

#include <functional>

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

// The start-up order: the hourglass, the splash shown and painted, then the wizard's load with
// its update check (before the server list is filled), then the rest of the preparation.
TEST_F(StartUp, UpdateCheckRunsUnderTheSplash) {
    const platform::ScopedToday today(QDate(2026, 12, 12));
    QFile updater(sandbox.programFolder() + QStringLiteral("/Update.exe"));
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.close();
    frmSplash splash;
    struct Seen {
        bool splashVisible;
        int pointer;
        int servers;
    };
    std::vector<Seen> seen;
    struct WatchingShell : testing_support::RecordingShell {
        std::function<void()> watch;
        int execute(const QString& target, int show) override {
            watch();
            return RecordingShell::execute(target, show);
        }
    } shell;
    shell.watch = [&] {
        seen.push_back(
            {splash.isVisible(), platform::mousePointer(), child<QComboBox>("cmbServer")->count()});
    };
    splash.Load(*wizard);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen.front().splashVisible);
    EXPECT_EQ(seen.front().pointer, platform::kPointerHourglass);
    EXPECT_EQ(seen.front().servers, 0);
    EXPECT_GT(child<QComboBox>("cmbServer")->count(), 1);
}

// The close box unloads the wizard as Cancel does: the login is saved and the connection
// released when the window closes, not when the process ends.
TEST_F(StartUp, CloseBoxSavesTheLoginAndReleasesTheConnection) {
    wizard->InitWizard();
    wizard->show();
    child<QCheckBox>("chkLogin")->setChecked(true);
    login(QStringLiteral("DOCKSIDE"), QStringLiteral("sa"), QStringLiteral("Anchor!1"));
    ASSERT_NE(wizard->CurrentServer, nullptr);
    ASSERT_EQ(ReadSetting(QStringLiteral("Defaults"), QStringLiteral("Auto"), {}),
              QStringLiteral("1"));
    child<QCheckBox>("chkLogin")->setChecked(false); // saved only when the wizard unloads

    EXPECT_TRUE(wizard->close());
    EXPECT_EQ(wizard->CurrentServer, nullptr);
    EXPECT_EQ(ReadSetting(QStringLiteral("Defaults"), QStringLiteral("Auto"), {}),
              QStringLiteral("0"));
    EXPECT_EQ(ReadSetting(QStringLiteral("Defaults"), QStringLiteral("Server"), {}), QString());
}

} // namespace
