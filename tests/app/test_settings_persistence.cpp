#include "WizardFixture.h"
#include "common/mod_Functions.h"
#include "options/HierarchySelector.h"
#include "platform/Settings.h"
#include "platform/SystemInfo.h"

#include <QCheckBox>

#include <functional>

namespace {

class SavedSettings : public WizardTest {
protected:
    // Closes the wizard (which saves the login) and starts a new one as the next run would.
    void restart(const std::function<void()>& betweenRuns = {}) {
        wizard.reset();
        if (betweenRuns)
            betweenRuns();
        wizard = std::make_unique<frmOptions>();
        wizard->InitWizard();
    }
    QString stored(const char* section, const char* key) {
        return ReadSetting(QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
    }
    void next() { child<QPushButton>("btnNext")->click(); }
    const options::HierarchySelector& tree(const char* name) {
        return *child<options::HierarchySelector>(name);
    }
};

// A first start: integrated security, "sa", no password, no automatic login, every database
// box and every option ticked, columns and indexes on "Nothing".
TEST_F(SavedSettings, FirstStartDefaults) {
    wizard->InitWizard();
    EXPECT_TRUE(child<QRadioButton>("optNT")->isChecked());
    EXPECT_EQ(child<QLineEdit>("txtLogin")->text(), QStringLiteral("sa"));
    EXPECT_EQ(child<QLineEdit>("txtPassword")->text(), QString());
    EXPECT_FALSE(child<QCheckBox>("chkLogin")->isChecked());
    EXPECT_EQ(wizard->CurrentServer, nullptr);
    EXPECT_EQ(child<QComboBox>("cmbServer")->currentText(), LocalComputerName());
    for (const char* box : {"chkDBProperties", "chkDBOptions", "chkDBPerms", "chkFilegroups",
                            "chkFullText", "chkTransLog"})
        EXPECT_TRUE(child<QCheckBox>(box)->isChecked()) << box;

    login(QStringLiteral("DOCKSIDE"));
    chooseDatabase(QStringLiteral("Stock (old) (dbo)"));
    next();
    for (const char* key : {"TableProperties", "TableChecks", "TableTriggers", "TableRelationships",
                            "TablePermissions", "TableDependancies"})
        EXPECT_EQ(tree("selTables").TickState(QLatin1String(key)), 1) << key;
    EXPECT_EQ(tree("selTables").TickState(QStringLiteral("FieldNothing")), 1);
    EXPECT_EQ(tree("selTables").TickState(QStringLiteral("IndexNothing")), 1);
    EXPECT_EQ(tree("selViews").TickState(QStringLiteral("FieldNothing")), 1);
    EXPECT_EQ(tree("selFunctions").TickState(QStringLiteral("UDFOutputs")), 1);
}

// A settings store that can be neither read nor saved: the wizard says each once, as a
// warning, and goes on with the defaults.
TEST_F(SavedSettings, StoreProblemsAreSaidOnce) {
    const QString path = platform::settings::filePath();
    ASSERT_TRUE(QDir().mkpath(path));
    wizard->InitWizard();
    login(QStringLiteral("DOCKSIDE"));
    chooseDatabase(QStringLiteral("Stock (old) (dbo)"));
    next();
    next();
    EXPECT_EQ(messageTexts(),
              (QStringList{
                  QStringLiteral("The settings could not be read from %1 (not a file).").arg(path),
                  QStringLiteral("The settings could not be saved to %1.").arg(path)}));
    for (const auto& message : sandbox.messages().messages())
        EXPECT_EQ(message.icon, platform::mb::kExclamation);
}

// "Save settings" stores the login (the password one code lower in every character) and the
// next start logs in by itself with the saved database chosen.
TEST_F(SavedSettings, SavedLoginLogsInAutomatically) {
    wizard->InitWizard();
    child<QCheckBox>("chkLogin")->setChecked(true);
    login(QStringLiteral("DOCKSIDE"), QStringLiteral("sa"), QStringLiteral("Anchor!1"));
    chooseDatabase(QStringLiteral("Stock (old) (dbo)"));
    next();
    EXPECT_EQ(stored("Defaults", "Server"), QStringLiteral("DOCKSIDE"));
    EXPECT_EQ(stored("Defaults", "Login"), QStringLiteral("sa"));
    EXPECT_EQ(stored("Defaults", "PWD"), QStringLiteral("@mbgnq 0"));
    EXPECT_EQ(stored("Defaults", "Auto"), QStringLiteral("1"));
    EXPECT_EQ(stored("Defaults", "NTSecurity"), QStringLiteral("0"));

    restart();
    EXPECT_TRUE(child<QCheckBox>("chkLogin")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("optSQL")->isChecked());
    EXPECT_EQ(child<QLineEdit>("txtPassword")->text(), QStringLiteral("Anchor!1"));
    ASSERT_NE(wizard->CurrentServer, nullptr);
    EXPECT_EQ(child<QComboBox>("cmbDB")->currentText(), QStringLiteral("Stock (old) (dbo)"));
    EXPECT_TRUE(child<QPushButton>("btnNext")->isEnabled());
    EXPECT_TRUE(sandbox.messages().messages().empty());
}

// Clearing "Save settings" wipes the stored login when the wizard closes.
TEST_F(SavedSettings, ClearedSaveSettingsWipesTheLogin) {
    wizard->InitWizard();
    child<QCheckBox>("chkLogin")->setChecked(true);
    login(QStringLiteral("DOCKSIDE"), QStringLiteral("sa"), QStringLiteral("Anchor!1"));
    child<QCheckBox>("chkLogin")->setChecked(false);
    restart();
    EXPECT_EQ(stored("Defaults", "Server"), QString());
    EXPECT_EQ(stored("Defaults", "Login"), QString());
    EXPECT_EQ(stored("Defaults", "PWD"), QString());
    EXPECT_EQ(stored("Defaults", "Auto"), QStringLiteral("0"));
    EXPECT_EQ(stored("Defaults", "NTSecurity"), QStringLiteral("1"));
    EXPECT_EQ(wizard->CurrentServer, nullptr);
    EXPECT_EQ(child<QLineEdit>("txtLogin")->text(), QStringLiteral("sa"));
}

// Without integrated security a stored NT choice switches to SQL Server security and does not
// log in; a stored SQL login still logs in by itself.
TEST_F(SavedSettings, SystemWithoutIntegratedSecurity) {
    platform::setIntegratedSecurityAvailableForTests(false);
    WriteSetting(QStringLiteral("Defaults"), QStringLiteral("Server"), QStringLiteral("DOCKSIDE"));
    WriteSetting(QStringLiteral("Defaults"), QStringLiteral("Auto"), QStringLiteral("1"));
    WriteSetting(QStringLiteral("Defaults"), QStringLiteral("NTSecurity"), QStringLiteral("1"));
    wizard->InitWizard();
    EXPECT_TRUE(child<QRadioButton>("optSQL")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("optNT")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("chkLogin")->isChecked());
    EXPECT_EQ(wizard->CurrentServer, nullptr);

    // A stored SQL login on the same system logs in by itself.
    restart([] {
        WriteSetting(QStringLiteral("Defaults"), QStringLiteral("Server"),
                     QStringLiteral("DOCKSIDE"));
        WriteSetting(QStringLiteral("Defaults"), QStringLiteral("NTSecurity"), QStringLiteral("0"));
        WriteSetting(QStringLiteral("Defaults"), QStringLiteral("Auto"), QStringLiteral("1"));
        WriteSetting(QStringLiteral("Defaults"), QStringLiteral("PWD"),
                     ShiftText(QStringLiteral("Anchor!1"), true));
    });
    EXPECT_NE(wizard->CurrentServer, nullptr);
    platform::setIntegratedSecurityAvailableForTests(true);
}

// Stored ticks come back on every Next from page 1: texts other than "0" and "1" tick, and of
// a detail group the last stored 1 wins; leaving page 2 stores them.
TEST_F(SavedSettings, OptionTicksComeBackAndAreStored) {
    const auto store = [](const char* section, const char* key, const char* value) {
        WriteSetting(QLatin1String(section), QLatin1String(key), QLatin1String(value));
    };
    store("Options\\Tables", "Properties", "0");
    store("Options\\Tables", "Checks", "2");
    store("Options\\Tables", "Triggers", "yes");
    store("Options\\Tables", "Relationships", "");
    store("Options\\Tables\\Fields", "Nothing", "1");
    store("Options\\Tables\\Fields", "Names", "1");
    store("Options\\Tables\\Fields", "Properties", "0");
    store("Options\\Tables\\Indexes", "Properties", "abc");
    store("Options\\Database", "FullText", "0");
    store("Options\\SPs", "Properties", "0");
    store("Options\\SPs", "SQL", "0");
    store("Options\\SPs", "Permissions", "0");
    store("Options\\SPs", "Dependancies", "0");
    wizard->InitWizard();
    EXPECT_FALSE(child<QCheckBox>("chkFullText")->isChecked());
    login(QStringLiteral("DOCKSIDE"));
    chooseDatabase(QStringLiteral("Stock (old) (dbo)"));
    next();

    const auto& tables = tree("selTables");
    EXPECT_EQ(tables.TickState(QStringLiteral("TableProperties")), 0);
    EXPECT_EQ(tables.TickState(QStringLiteral("TableChecks")), 1);
    EXPECT_EQ(tables.TickState(QStringLiteral("TableTriggers")), 1);
    EXPECT_EQ(tables.TickState(QStringLiteral("TableRelationships")), 1);
    EXPECT_EQ(tables.TickState(QStringLiteral("TableOptions")), 2);
    EXPECT_EQ(tables.TickState(QStringLiteral("FieldNothing")), 0);
    EXPECT_EQ(tables.TickState(QStringLiteral("FieldNames")), 1);
    EXPECT_EQ(tables.TickState(QStringLiteral("IndexNothing")), 1); // "abc" is its default 0
    // A group whose items are all cleared is cleared itself.
    EXPECT_EQ(tree("selSPs").TickState(QStringLiteral("SPOptions")), 0);

    next(); // leaving page 2 stores
    EXPECT_EQ(stored("Options\\Tables", "Checks"), QStringLiteral("1"));
    EXPECT_EQ(stored("Options\\Tables", "Properties"), QStringLiteral("0"));
    EXPECT_EQ(stored("Options\\Tables\\Fields", "Nothing"), QStringLiteral("0"));
    EXPECT_EQ(stored("Options\\Tables\\Fields", "Names"), QStringLiteral("1"));
    EXPECT_EQ(stored("Options\\Tables\\Indexes", "Properties"), QStringLiteral("0"));
    EXPECT_EQ(stored("Options\\Database", "FullText"), QStringLiteral("0"));
    EXPECT_EQ(stored("Options\\Database", "Properties"), QStringLiteral("-1"));
}

// On an older server the function tree is not built: its stored ticks stay as they were.
TEST_F(SavedSettings, FunctionTicksSurviveAnOlderServer) {
    WriteSetting(QStringLiteral("Options\\UDFs"), QStringLiteral("SQL"), QStringLiteral("0"));
    wizard->InitWizard();
    login(QStringLiteral("OLDPIER"), QStringLiteral("sa"), QString());
    chooseDatabase(QStringLiteral("Yard (sa)"));
    next();
    child<QPushButton>("btnPrev")->click();
    EXPECT_EQ(stored("Options\\UDFs", "SQL"), QStringLiteral("0"));
    EXPECT_EQ(stored("Options\\UDFs", "Outputs"), QStringLiteral("<none>"));
    EXPECT_EQ(stored("Options\\Tables", "Properties"), QStringLiteral("1"));
}

} // namespace
