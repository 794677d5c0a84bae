/*
 * Tests the wizard window's frame: its caption, the help menu's entries and order, toolClick
 * sending the support and website entries to the desktop shell, the About box, and Cancel's yes/no
 * confirmation. The fixture builds a ProgramSandbox, a local RecordingShell and an frmOptions as
 * members, then installs the shell with setShell. Tests drive the wizard through button clicks and
 * toolClick. They check what the shell received and what the sandbox's message list recorded.
 */
#include "app/frmAbout.h"
#include "app/frmOptions.h"
#include "common/mod_Functions.h"
#include "platform/Desktop.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Keeps every execute call's target and show value and reports kStarted, so the tests can compare
// what was opened. openWith does nothing.
class RecordingShell : public platform::desktop::Shell {
public:
    std::vector<std::pair<QString, int>> opened;
    int execute(const QString& target, int show) override {
        opened.emplace_back(target, show);
        return platform::desktop::result::kStarted;
    }
    void openWith(const QString&) override {}
};

class WizardFrame : public ::testing::Test {
protected:
    // The constructor body runs after all members exist, so the shell is installed only after
    // frmOptions is constructed. The destructor body clears it before the wizard member is
    // destroyed.
    WizardFrame() { platform::desktop::setShell(&shell); }
    ~WizardFrame() override { platform::desktop::setShell(nullptr); }
    // Returns nullptr when no push button has that object name.
    QPushButton* button(const char* name) {
        return wizard.findChild<QPushButton*>(QLatin1String(name));
    }

    testing_support::ProgramSandbox sandbox;
    RecordingShell shell;
    frmOptions wizard;
};

TEST_F(WizardFrame, CaptionAndHelpMenu) {
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Ostwick Catalogix"));
    const QMenu* help = wizard.findChild<QMenu*>(QStringLiteral("mnuHelp"));
    ASSERT_NE(help, nullptr);
    QStringList entries;
    // Separators become "-" and other entries become objectName=text, so one list comparison
    // checks both the names and their order.
    for (const QAction* action : help->actions())
        entries << (action->isSeparator() ? QStringLiteral("-")
                                          : action->objectName() + u'=' + action->text());
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("ID_Checkforupdate=Check for update..."),
                           QStringLiteral("-"), QStringLiteral("ID_Emailsupport=Email support..."),
                           QStringLiteral("ID_Ostwickwebsite=Ostwick website..."),
                           QStringLiteral("-"), QStringLiteral("ID_About=About...")}));
}

// Empty stored addresses fall back to the maker's defaults; e-mail opens normal, the website
// maximized.
TEST_F(WizardFrame, SupportAndWebsiteAddresses) {
    // Website is stored empty and Support is not yet stored, so both of the first two clicks fall
    // back to the built-in addresses.
    WriteSetting(QStringLiteral("Internet"), QStringLiteral("Ostwick"), QString());
    wizard.toolClick(QStringLiteral("ID_Emailsupport"));
    wizard.toolClick(QStringLiteral("ID_Ostwickwebsite"));
    WriteSetting(QStringLiteral("Internet"), QStringLiteral("Support"),
                 QStringLiteral("help@x.test"));
    wizard.toolClick(QStringLiteral("ID_Emailsupport"));
    // An unknown ID opens nothing, which is why exactly three shell calls are expected.
    wizard.toolClick(QStringLiteral("ID_Unknown"));
    ASSERT_EQ(shell.opened.size(), 3u);
    EXPECT_EQ(shell.opened[0],
              std::make_pair(QStringLiteral("mailto:support@catalogix.example.com"), 1));
    EXPECT_EQ(shell.opened[1],
              std::make_pair(QStringLiteral("https://www.catalogix.example.com/"), 3));
    EXPECT_EQ(shell.opened[2], std::make_pair(QStringLiteral("mailto:help@x.test"), 1));
}

TEST_F(WizardFrame, AboutBoxShowsTheVersion) {
    // The version must be three dot-separated numbers, since the About label is built from that
    // same text.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(VersionText()).hasMatch());
    frmAbout about(&wizard);
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lbAppVersion"))->text(),
              QStringLiteral("Version ") + VersionText());
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lbAppTitle"))->text(),
              QStringLiteral("Catalogix"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lbCompany"))->text(),
              QStringLiteral("Ostwick"));
    EXPECT_TRUE(about.isModal());
}

// Cancel asks first; No keeps the wizard as it was.
TEST_F(WizardFrame, CancelAsksAndNoKeepsEverything) {
    // The wizard is shown first so that isVisible can tell whether Cancel closed it.
    wizard.show();
    // setAnswer scripts the reply to the next question; No must leave the window open, and the
    // later Yes must hide it.
    sandbox.messages().setAnswer(platform::mb::kNo);
    button("btnCancel")->click();
    ASSERT_EQ(sandbox.messages().messages().size(), 1u);
    const platform::Message& asked = sandbox.messages().messages().front();
    EXPECT_EQ(asked.text, QStringLiteral("Exit program?"));
    EXPECT_EQ(asked.buttons, platform::mb::kYesNo);
    EXPECT_EQ(asked.icon, platform::mb::kQuestion);
    EXPECT_TRUE(wizard.isVisible());

    sandbox.messages().setAnswer(platform::mb::kYes);
    button("btnCancel")->click();
    EXPECT_FALSE(wizard.isVisible());
}

} // namespace
