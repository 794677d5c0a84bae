/*
 * Drives the options wizard's first page through its own widgets and handlers: filling the server
 * list, choosing the kind of security, logging in, listing and opening a database, and stepping
 * between pages. Every test works on the WizardTest fixture's `wizard` and `sandbox` and reads the
 * outcome back from the sandbox's captured message boxes, the combo boxes, the buttons' enabled
 * states, the mouse pointer and the `CurrentServer`, `CurrentDatabase` and `CurrentDatabase2`
 * pointers. Servers are described by JSON snapshot files in the sandbox's Servers folder, or by a
 * `ScopedServerSource` for live failures. Calls must come in page order: a login before a database
 * choice, and a choice before opening or Next.
 */
#include "WizardFixture.h"
#include "app/frmOptions.h"
#include "common/mod_Functions.h"
#include "options/HierarchySelector.h"
#include "platform/MousePointer.h"
#include "platform/SystemInfo.h"
#include "platform/catalogue/Catalogue.h"
#include "platform/catalogue/Component.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Adds nothing to WizardTest; it only gathers these tests under one suite name.
class LoginPage : public WizardTest {};

// This computer first, then the network listing without an exact repeat of this computer.
TEST_F(LoginPage, ServerListStartsWithThisComputer) {
    // The listing names this computer twice, once exactly and once in the other letter case, e.g.
    // "Host1" then "host1", or "host1" then "HOST1".
    const QString self = LocalComputerName();
    testing_support::TempFolder extra;
    const QString listing =
        QStringLiteral(
            R"({"format":"catalogix-catalogue-snapshot","version":1,
        "visibleServers":["%1","%2","ELSEWHERE"],"server":{"name":"X","versionMajor":8}})")
            .arg(self, self.toLower() == self ? self.toUpper() : self.toLower());
    // The file sits in the sandbox's Servers folder beside its other snapshots; OLDPIER, DOCKSIDE
    // and GHOST in the expected list come from those, not from this file.
    QFile file(sandbox.programFolder() + QStringLiteral("/Servers/0-listing.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(listing.toUtf8());
    file.close();

    // Called directly, so the list is filled without any page event.
    wizard->FillServerList();
    QComboBox* servers = child<QComboBox>("cmbServer");
    QStringList entries;
    for (int i = 0; i < servers->count(); ++i)
        entries << servers->itemText(i);
    // The listing's first entry, an exact repeat of this computer, is gone; its case variant is
    // kept, so only exact repeats are dropped.
    EXPECT_EQ(entries, (QStringList{self, self.toLower() == self ? self.toUpper() : self.toLower(),
                                    QStringLiteral("ELSEWHERE"), QStringLiteral("OLDPIER"),
                                    QStringLiteral("DOCKSIDE"), QStringLiteral("GHOST")}));
}

// Integrated security greys the login fields; a SQL login enables them.
TEST_F(LoginPage, SecurityChoiceGreysTheLoginFields) {
    // click() runs the same handler a user's click would.
    child<QRadioButton>("optNT")->click();
    EXPECT_FALSE(child<QLineEdit>("txtLogin")->isEnabled());
    // Greying is shown by the password box's base colour, not only by disabling it.
    EXPECT_EQ(child<QLineEdit>("txtPassword")->palette().color(QPalette::Base),
              QColor(0xE0, 0xE0, 0xE0));
    // Switching back must undo both the disabling and the grey colour.
    child<QRadioButton>("optSQL")->click();
    EXPECT_TRUE(child<QLineEdit>("txtLogin")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>("txtPassword")->isEnabled());
    EXPECT_NE(child<QLineEdit>("txtPassword")->palette().color(QPalette::Base),
              QColor(0xE0, 0xE0, 0xE0));
    // Masked input survives the change of security choice.
    EXPECT_EQ(child<QLineEdit>("txtPassword")->echoMode(), QLineEdit::Password);
}

// A login lists the databases as "name (owner)"; Next waits for a choice.
TEST_F(LoginPage, LoginListsTheDatabases) {
    // A lowercase name reaches the same DOCKSIDE server other tests use, so the server lookup
    // ignores letter case.
    login(QStringLiteral("dockside"));
    // On failure the captured messages are printed, one per line.
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(u'\n').toStdString();
    ASSERT_NE(wizard->CurrentServer, nullptr);
    // Each entry is "name (owner)"; "Stock (old)" already holds parentheses in its name.
    EXPECT_EQ(databaseEntries(),
              (QStringList{QStringLiteral("master (sa)"), QStringLiteral("Stock (old) (dbo)"),
                           QStringLiteral("Gone (dbo)")}));
    EXPECT_TRUE(child<QComboBox>("cmbDB")->isEnabled());
    EXPECT_TRUE(child<QLabel>("lblDB")->isEnabled());
    // The list is enabled, but Next stays off until a database is chosen.
    EXPECT_FALSE(child<QPushButton>("btnNext")->isEnabled());
    // The busy pointer shown during the login is put back.
    EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault);
    chooseDatabase(QStringLiteral("master (sa)"));
    EXPECT_TRUE(child<QPushButton>("btnNext")->isEnabled());
}

// Each failed login ends in its message, an empty disabled list and no server.
TEST_F(LoginPage, FailedLoginsLeaveNoConnection) {
    // Each row gives a way to fail and the exact message it must end in.
    const struct {
        const char* name;
        const char* server;
        const char* user;
        const char* password;
        const char* message;
    } cases[] = {
        {"unknown server", "NOWHERE", "", "",
         "Cannot find server.\r\n\r\nPlease ensure server is running."},
        {"listed but not described", "GHOST", "", "",
         "Cannot find server.\r\n\r\nPlease ensure server is running."},
        {"wrong password", "DOCKSIDE", "sa", "anchor!1",
         "Error -2147203048\r\n\r\nLogin failed for user 'sa'."},
        {"integrated refused", "OLDPIER", "", "",
         "Error -2147203052\r\n\r\nLogin failed for user '(null)'. Reason: Not associated with a "
         "trusted connection."},
    };
    for (const auto& c : cases) {
        // Each case starts from a good login with three databases listed, so the checks below show
        // that the failure cleared that state.
        login(QStringLiteral("DOCKSIDE"));
        ASSERT_EQ(databaseEntries().size(), 3) << c.name;
        sandbox.messages().clear();
        // Set to busy first, so the pointer check below proves the failing path resets it itself.
        platform::setMousePointer(platform::kPointerHourglass);
        login(QLatin1String(c.server), QLatin1String(c.user), QLatin1String(c.password));
        // Exactly one message per failure, no extra notices.
        EXPECT_EQ(messageTexts(), QStringList{QLatin1String(c.message)}) << c.name;
        EXPECT_EQ(wizard->CurrentServer, nullptr) << c.name;
        EXPECT_TRUE(databaseEntries().isEmpty()) << c.name;
        EXPECT_FALSE(child<QComboBox>("cmbDB")->isEnabled()) << c.name;
        EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault) << c.name;
    }
}

// A live server's failures take the same paths, with the driver's own text kept.
class FailingLiveServers final : public catalogue::ServerSource {
public:
    // An empty list, so this source adds no servers of its own.
    QStringList listServers() const override { return {}; }
    // "DOWN" fails as not found; every other name fails as a refused login. The security flag,
    // login and password are ignored.
    QByteArray connect(const QString& name, bool, const QString&, const QString&) const override {
        if (name == QLatin1String("DOWN"))
            throw platform::RuntimeError(catalogue::err::kServerNotFound,
                                         QStringLiteral("[FreeTDS][SQL Server]Unable to connect"));
        throw platform::RuntimeError(catalogue::err::kLoginFailed,
                                     QStringLiteral("[FreeTDS][SQL Server]Login failed for user "
                                                    "'sa'."));
    }
};

TEST_F(LoginPage, LiveServerFailuresKeepTheDriversText) {
    {
        // The block limits this source to the two logins; the captured messages are checked after
        // it closes.
        const catalogue::ScopedServerSource live(std::make_shared<FailingLiveServers>());
        sandbox.messages().clear();
        login(QStringLiteral("DOWN"), QStringLiteral("sa"), QStringLiteral("x"));
        login(QStringLiteral("REFUSING"), QStringLiteral("sa"), QStringLiteral("x"));
    }
    // For a missing server the driver's text is added after the usual text and a blank line; for a
    // refused login it follows the error number in place of the usual reason.
    EXPECT_EQ(messageTexts(),
              (QStringList{QStringLiteral("Cannot find server.\r\n\r\nPlease ensure server is "
                                          "running.\r\n\r\n[FreeTDS][SQL Server]Unable to "
                                          "connect"),
                           QStringLiteral("Error -2147203048\r\n\r\n[FreeTDS][SQL Server]Login "
                                          "failed for user 'sa'.")}));
    EXPECT_EQ(wizard->CurrentServer, nullptr);
}

// An older server: the notice, the databases all the same, and no function interface.
TEST_F(LoginPage, OlderServerIsAcceptedWithoutFunctions) {
    // SQL login names ignore letter case.
    login(QStringLiteral("OLDPIER"), QStringLiteral("SA"), QString());
    // Exactly one message: the older-version notice.
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(
        messageTexts()[0],
        QStringLiteral(
            "This version of Catalogix is only\r\nintended for use with the 2000 version of "
            "\r\nMSDE/SQL Server. The server you have connected to is\r\nan earlier version."));
    // The notice is shown with the information icon.
    EXPECT_EQ(sandbox.messages().messages()[0].icon, platform::mb::kInformation);
    EXPECT_EQ(databaseEntries(), QStringList{QStringLiteral("Yard (sa)")});
    chooseDatabase(QStringLiteral("Yard (sa)"));
    // The database still opens, but no second database interface is made for this server.
    EXPECT_TRUE(wizard->OpenSelectedDatabase());
    EXPECT_NE(wizard->CurrentDatabase, nullptr);
    EXPECT_EQ(wizard->CurrentDatabase2, nullptr);
}

// A name holding "(" splits at the last "("; the choice is stored for next time and
// preselected after the next login.
TEST_F(LoginPage, OpensNamesWithParenthesesAndRemembersThem) {
    // The entry "Stock (old) (dbo)" splits at its last "(": name "Stock (old)", owner "dbo".
    login(QStringLiteral("DOCKSIDE"));
    chooseDatabase(QStringLiteral("Stock (old) (dbo)"));
    ASSERT_TRUE(wizard->OpenSelectedDatabase());
    EXPECT_EQ(wizard->CurrentDatabase->name(), QStringLiteral("Stock (old)"));
    EXPECT_NE(wizard->CurrentDatabase2, nullptr);
    // Opening stores the name and owner under Defaults for the next login.
    EXPECT_EQ(ReadSetting(QStringLiteral("Defaults"), QStringLiteral("Database"), {}),
              QStringLiteral("Stock (old)"));
    EXPECT_EQ(ReadSetting(QStringLiteral("Defaults"), QStringLiteral("Owner"), {}),
              QStringLiteral("dbo"));

    login(QStringLiteral("DOCKSIDE"));
    // The stored pair is matched back to its entry, and a preselected entry enables Next.
    EXPECT_EQ(child<QComboBox>("cmbDB")->currentText(), QStringLiteral("Stock (old) (dbo)"));
    EXPECT_TRUE(child<QPushButton>("btnNext")->isEnabled());

    // A saved database the server no longer has selects nothing.
    WriteSetting(QStringLiteral("Defaults"), QStringLiteral("Database"), QStringLiteral("Missing"));
    login(QStringLiteral("DOCKSIDE"));
    EXPECT_EQ(child<QComboBox>("cmbDB")->currentIndex(), -1);
    EXPECT_FALSE(child<QPushButton>("btnNext")->isEnabled());
}

// Next without a choice, or on a database dropped since it was listed, stays on page 1.
TEST_F(LoginPage, NextStaysOnPageOneWhenTheDatabaseCannotBeOpened) {
    login(QStringLiteral("DOCKSIDE"));
    // Forced on, to reach the no-choice path the page itself never allows.
    child<QPushButton>("btnNext")->setEnabled(true);
    child<QPushButton>("btnNext")->click();
    // The generic open error is shown, and the page does not advance.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Error opening database.")});
    EXPECT_EQ(wizard->currentPage(), 1);

    sandbox.messages().clear();
    // "Gone (dbo)" is listed, but opening it fails.
    chooseDatabase(QStringLiteral("Gone (dbo)"));
    child<QPushButton>("btnNext")->click();
    ASSERT_EQ(messageTexts().size(), 1);
    // Only the error number and the blank line after it are compared.
    EXPECT_TRUE(messageTexts()[0].startsWith(QStringLiteral("Error -2147199728\r\n\r\n")));
    EXPECT_EQ(wizard->currentPage(), 1);
    // The pointer is put back after the failed open too.
    EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault);
}

// Next builds the trees from the database; the function tree only on newer servers.
TEST_F(LoginPage, NextBuildsTheTreesAndTheButtonsFollowThePages) {
    login(QStringLiteral("DOCKSIDE"));
    chooseDatabase(QStringLiteral("Stock (old) (dbo)"));
    child<QPushButton>("btnNext")->click();
    ASSERT_EQ(wizard->currentPage(), 2);
    // Tick state 1 for a user table and 0 for a system table after Next.
    const auto* tables = child<options::HierarchySelector>("selTables");
    EXPECT_EQ(tables->TickState(QStringLiteral("[dbo].[Items]")), 1);
    EXPECT_EQ(tables->TickState(QStringLiteral("[dbo].[sysobjects]")), 0);
    EXPECT_EQ(child<options::HierarchySelector>("selFunctions")
                  ->TickState(QStringLiteral("[dbo].[fnPrice]")),
              1);
    // Page 2 has both Prev and Next; OK is off until the last page.
    EXPECT_TRUE(child<QPushButton>("btnPrev")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("btnNext")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("btnOK")->isEnabled());
    EXPECT_EQ(child<QLabel>("lbl1")->text(), QStringLiteral("Select report options"));

    // Page 3 is the last: Next goes off and OK comes on.
    child<QPushButton>("btnNext")->click();
    EXPECT_EQ(wizard->currentPage(), 3);
    EXPECT_FALSE(child<QPushButton>("btnNext")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("btnOK")->isEnabled());
    EXPECT_EQ(child<QLabel>("lbl1")->text(), QStringLiteral("Build report"));

    // Back to page 1 and on to an older server: the function tree stays as it was.
    child<QPushButton>("btnPrev")->click();
    // Two Prev clicks return from page 3 to page 1, where Prev is off.
    child<QPushButton>("btnPrev")->click();
    EXPECT_EQ(wizard->currentPage(), 1);
    EXPECT_FALSE(child<QPushButton>("btnPrev")->isEnabled());
    login(QStringLiteral("OLDPIER"), QStringLiteral("sa"), QString());
    chooseDatabase(QStringLiteral("Yard (sa)"));
    child<QPushButton>("btnNext")->click();
    ASSERT_EQ(wizard->currentPage(), 2);
    EXPECT_EQ(
        child<options::HierarchySelector>("selTables")->TickState(QStringLiteral("[dbo].[Boats]")),
        1);
    // The older server builds no function tree, so the previous database's "fnPrice" is still
    // ticked.
    EXPECT_EQ(child<options::HierarchySelector>("selFunctions")
                  ->TickState(QStringLiteral("[dbo].[fnPrice]")),
              1);
}

// Each entry stays tied to its database, whatever "(" its name and owner hold: two databases
// whose entries read alike open as themselves, and the saved one is preselected.
TEST_F(LoginPage, EntriesStayTiedToTheirDatabases) {
    testing_support::TempFolder folder;
    // The names and owners hold unbalanced parentheses, so "Pay" with owner "ops (east)" and "Pay
    // (ops" with owner "east)" both read "Pay (ops (east))".
    const QString path =
        folder.writeFile(QStringLiteral("quay.json"),
                         R"J({"format": "catalogix-catalogue-snapshot", "version": 1,
            "server": {"name": "QUAY", "versionMajor": 8, "databases": [
              {"id": 1, "name": "Pay", "owner": "ops (east)"},
              {"id": 2, "name": "Pay (ops", "owner": "east)"},
              {"id": 3, "name": "Ledger", "owner": "acct (old"}]}})J");
    login(path);
    ASSERT_EQ(databaseEntries(),
              (QStringList{"Pay (ops (east))", "Pay (ops (east))", "Ledger (acct (old)"}));
    // Entry i opens database id i+1, so each entry is tied to its own database, not to a parse of
    // its text.
    for (int index : {0, 1, 2}) {
        child<QComboBox>("cmbDB")->setCurrentIndex(index);
        // The click handler is called after setting the index, as a user's choice would.
        wizard->cmbDB_Click();
        ASSERT_TRUE(wizard->OpenSelectedDatabase()) << index;
        EXPECT_EQ(wizard->CurrentDatabase->id(), index + 1);
        EXPECT_NE(wizard->CurrentDatabase2, nullptr);
    }
    // The last one opened, id 3, leaves its owner saved exactly, with the unbalanced "(".
    EXPECT_EQ(ReadSetting(QStringLiteral("Defaults"), QStringLiteral("Owner"), {}),
              QStringLiteral("acct (old"));
    // This saved pair belongs to id 2; index 1 must be chosen even though index 0 reads the same.
    WriteSetting(QStringLiteral("Defaults"), QStringLiteral("Database"),
                 QStringLiteral("Pay (ops"));
    WriteSetting(QStringLiteral("Defaults"), QStringLiteral("Owner"), QStringLiteral("east)"));
    login(path);
    EXPECT_EQ(child<QComboBox>("cmbDB")->currentIndex(), 1);
    EXPECT_TRUE(child<QPushButton>("btnNext")->isEnabled());
}

// A server that cannot be found because its file failed to load: the message says why. A
// file is meant for a server by its name or by the server it names; failing that, every
// broken file is shown.
TEST_F(LoginPage, CannotFindServerNamesTheFilesThatFailedToLoad) {
    const QString servers = sandbox.programFolder() + QStringLiteral("/Servers/");
    // Writes raw bytes into the sandbox's Servers folder under the given name.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(servers + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Unreadable JSON, for a server called WHARF only by its file name.
    write("Wharf.json", "{ broken");
    // Readable JSON with an unknown key, naming server PIER9 inside.
    write("other.json", R"({"format": "catalogix-catalogue-snapshot", "version": 1,
                            "server": {"name": "PIER9", "versionMajor": 8, "bogus": 1}})");
    // A new wizard is made after the files are written.
    wizard = std::make_unique<frmOptions>();
    const QString notFound = QStringLiteral("Cannot find server.\r\n\r\nPlease ensure server is "
                                            "running.\r\n\r\nThese server files could not be "
                                            "loaded:\r\nCatalogue snapshot '%1");
    // `arg` puts the Servers folder path into the message; the file name and its fault follow.
    const QString wharf = notFound.arg(servers) +
                          QStringLiteral("Wharf.json': $: malformed JSON at line 1, column 4: "
                                         "unterminated object");
    const QString pier = notFound.arg(servers) +
                         QStringLiteral("other.json': $.server.bogus: unknown key (not a key of "
                                        "Server)");
    const struct {
        const char* server;
        QStringList messages;
    } cases[] = {
        {"WHARF", {wharf}},
        {"pier9", {pier}},
        {"NOWHERE",
         {wharf + QStringLiteral("\r\nCatalogue snapshot '%1other.json': $.server.bogus: unknown "
                                 "key (not a key of Server)")
                      .arg(servers)}},
    };
    for (const auto& c : cases) {
        sandbox.messages().clear();
        login(QLatin1String(c.server));
        EXPECT_EQ(messageTexts(), c.messages) << c.server;
    }
}

// Picking another server from the list drops the connection and the database choice.
TEST_F(LoginPage, PickingAnotherServerDropsTheConnection) {
    // The list is filled first, so `cmbServer_Click` leaves a real connection.
    wizard->FillServerList();
    login(QStringLiteral("DOCKSIDE"));
    chooseDatabase(QStringLiteral("master (sa)"));
    ASSERT_TRUE(wizard->OpenSelectedDatabase());
    // Picking a server drops the server, the opened database and the database list.
    wizard->cmbServer_Click();
    EXPECT_EQ(wizard->CurrentServer, nullptr);
    EXPECT_EQ(wizard->CurrentDatabase, nullptr);
    EXPECT_TRUE(databaseEntries().isEmpty());
    EXPECT_FALSE(child<QComboBox>("cmbDB")->isEnabled());
}

// A catalogue module that cannot be loaded, or one built for another interface version, reaches
// the user through the login page's messages, at the server list and again at the login, and
// leaves the page not connected.
TEST_F(LoginPage, CatalogueModuleThatCannotBeUsed) {
    // One module file that is not there and one built for another interface version
    // (`OTHER_VERSION_MODULE`).
    const struct {
        const char* name;
        QString module;
        QString message;
    } cases[] = {
        {"missing module", sandbox.programFolder() + QStringLiteral("/Binn/sqldmo.so"),
         QStringLiteral("Error 429\r\n\r\nActiveX component can't create object")},
        {"another interface version", QStringLiteral(OTHER_VERSION_MODULE),
         QStringLiteral("You are running an incorrect version of Catalogix\r\n"
                        "for your current installation of MSDE/SQL Server.\r\n\r\n"
                        "Try reinstalling Catalogix and choose a different version.")},
    };
    for (const auto& c : cases) {
        // This module stands beside the program only for this case.
        const catalogue::component::ScopedModuleBesideProgram module(c.module);
        // The wizard is rebuilt under each module, so no earlier state carries over.
        wizard = std::make_unique<frmOptions>();
        sandbox.messages().clear();
        wizard->FillServerList();
        platform::setMousePointer(platform::kPointerHourglass);
        login(QStringLiteral("DOCKSIDE"));
        // The same text twice: once from filling the server list and again from the login.
        EXPECT_EQ(messageTexts(), (QStringList{c.message, c.message})) << c.name;
        EXPECT_EQ(wizard->CurrentServer, nullptr) << c.name;
        EXPECT_FALSE(child<QComboBox>("cmbDB")->isEnabled()) << c.name;
        EXPECT_EQ(platform::mousePointer(), platform::kPointerDefault) << c.name;
    }
}

} // namespace
