// The wizard's first page: the server list, the login with either kind of security, the
// database list and opening the chosen database.

#include "app/frmOptions.h"

#include "common/mod_Functions.h"
#include "options/OptionTrees.h"
#include "platform/MousePointer.h"
#include "platform/catalogue/Catalogue.h"
#include "platform/catalogue/Component.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QColor kDisabledFieldColour(0xE0, 0xE0, 0xE0);

const QString kWrongVersionMessage =
    QStringLiteral("You are running an incorrect version of Catalogix\r\n"
                   "for your current installation of MSDE/SQL Server.\r\n\r\n"
                   "Try reinstalling Catalogix and choose a different version.");
const QString kEarlierVersionMessage =
    QStringLiteral("This version of Catalogix is only\r\n"
                   "intended for use with the 2000 version of \r\n"
                   "MSDE/SQL Server. The server you have connected to is\r\n"
                   "an earlier version.");
const QString kCannotFindServerMessage =
    QStringLiteral("Cannot find server.\r\n\r\nPlease ensure server is running.");

// What went wrong with the snapshot files that might have described the server, for the
// "Cannot find server." message: nothing when they all loaded.
QString snapshotProblems(const std::vector<platform::RuntimeError>& errors) {
    // With no failures the message gets nothing added, so "Cannot find server." shows unchanged.
    if (errors.empty())
        return {};
    QString text = QStringLiteral("\r\n\r\nThese server files could not be loaded:");
    for (const platform::RuntimeError& error : errors)
        text += QStringLiteral("\r\n") + error.description();
    return text;
}

// Sets the object name so other code can find the widget by name with findChild, as
// LoadDatabaseOptions does for the database check boxes.
template <class Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Gives the field the style's normal base colour when enabled and a fixed grey when disabled, then
// sets its enabled state to match, so a greyed field also refuses input.
void paintField(QLineEdit* field, bool enabled) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, enabled
                                         ? field->style()->standardPalette().color(QPalette::Base)
                                         : kDisabledFieldColour);
    field->setPalette(palette);
    field->setEnabled(enabled);
}

} // namespace

QWidget* frmOptions::createLoginPage() {
    auto* page = named(new QWidget(this), "pageLogin");
    auto* layout = new QVBoxLayout(page);

    auto* server = new QFormLayout();
    m_cmbServer = named(new QComboBox(page), "cmbServer");
    m_cmbServer->setEditable(true);
    m_cmbServer->setInsertPolicy(QComboBox::NoInsert);
    server->addRow(
        named(new QLabel(QStringLiteral("Server name or IP address"), page), "lblServer"),
        m_cmbServer);
    layout->addLayout(server);

    auto* options =
        named(new QGroupBox(QStringLiteral("Login Authentication"), page), "frmLoginOpts");
    auto* optionsLayout = new QFormLayout(options);
    m_optNT = named(new QRadioButton(QStringLiteral("NT"), options), "optNT");
    m_optSQL = named(new QRadioButton(QStringLiteral("SQL Server"), options), "optSQL");
    auto* choice = new QHBoxLayout();
    choice->addWidget(m_optNT);
    choice->addWidget(m_optSQL);
    choice->addStretch(1);
    optionsLayout->addRow(choice);
    m_txtLogin = named(new QLineEdit(options), "txtLogin");
    m_txtPassword = named(new QLineEdit(options), "txtPassword");
    m_txtPassword->setEchoMode(QLineEdit::Password);
    optionsLayout->addRow(named(new QLabel(QStringLiteral("Login ID"), options), "lblLogin"),
                          m_txtLogin);
    optionsLayout->addRow(named(new QLabel(QStringLiteral("Password"), options), "lblPassword"),
                          m_txtPassword);
    m_chkLogin = named(new QCheckBox(QStringLiteral("Save settings"), options), "chkLogin");
    m_btnLogin = named(new QPushButton(QStringLiteral("Login"), options), "btnLogin");
    auto* actions = new QHBoxLayout();
    actions->addWidget(m_chkLogin);
    actions->addStretch(1);
    actions->addWidget(m_btnLogin);
    optionsLayout->addRow(actions);
    layout->addWidget(options);

    auto* database = new QFormLayout();
    m_lblDB = named(new QLabel(QStringLiteral("Database"), page), "lblDB");
    m_cmbDB = named(new QComboBox(page), "cmbDB");
    database->addRow(m_lblDB, m_cmbDB);
    layout->addLayout(database);
    layout->addStretch(1);

    m_optNT->setChecked(true);
    m_cmbDB->setEnabled(false);
    m_lblDB->setEnabled(false);
    // Called once before the signals are connected, so that with NT ticked the login and password
    // fields start out disabled and grey.
    optNT_Click();

    connect(m_optNT, &QRadioButton::clicked, this, &frmOptions::optNT_Click);
    connect(m_optSQL, &QRadioButton::clicked, this, &frmOptions::optNT_Click);
    // toggled also fires when code calls setChecked (as LoadLoginSettings and CheckNTSecurity do),
    // and clicked does not. The two radio buttons are exclusive, so this one signal covers a
    // change to either.
    connect(m_optNT, &QRadioButton::toggled, this, &frmOptions::optNT_Click);
    connect(m_btnLogin, &QPushButton::clicked, this, &frmOptions::btnLogin_Click);
    connect(m_cmbServer, &QComboBox::activated, this, &frmOptions::cmbServer_Click);
    connect(m_cmbDB, &QComboBox::activated, this, &frmOptions::cmbDB_Click);
    return page;
}

// Created on first use. If CreateApplication throws, m_catalogue stays empty and the next call
// tries again; this is why FillServerList and btnLogin_Click both catch the error.
catalogue::Application& frmOptions::catalogueApplication() {
    if (!m_catalogue)
        m_catalogue = catalogue::component::CreateApplication();
    return *m_catalogue;
}

void frmOptions::FillServerList() {
    const QString thisComputer = LocalComputerName();
    // The local computer always comes first. A server the catalogue also lists under the same name
    // is skipped, so it appears only once. If the catalogue fails, the list holds only this entry.
    m_cmbServer->addItem(thisComputer);
    try {
        for (const QString& name : catalogueApplication().listAvailableServers())
            if (name != thisComputer)
                m_cmbServer->addItem(name);
    } catch (const platform::RuntimeError& error) {
        // The catalogue library could not be created; the login says so again.
        if (error.number() == platform::err::kTypeMismatch)
            ShowWarning(kWrongVersionMessage);
        else
            ShowError(error);
    }
}

void frmOptions::btnLogin_Click() {
    // Every return path below sets the default pointer back.
    platform::setMousePointer(platform::kPointerHourglass);
    std::unique_ptr<catalogue::Server> server;
    try {
        server = catalogueApplication().createServer();
    } catch (const platform::RuntimeError& error) {
        if (error.number() == platform::err::kTypeMismatch)
            ShowWarning(kWrongVersionMessage);
        else
            ShowError(error);
        platform::setMousePointer(platform::kPointerDefault);
        return;
    }
    // The new server replaces the previous one; the databases opened through it go with it.
    CurrentDatabase = nullptr;
    CurrentDatabase2 = nullptr;
    CurrentServer = std::move(server);

    try {
        if (m_optNT->isChecked()) {
            CurrentServer->setIntegratedSecurity(true);
            CurrentServer->connect(m_cmbServer->currentText());
        } else {
            CurrentServer->setIntegratedSecurity(false);
            CurrentServer->connect(m_cmbServer->currentText(), m_txtLogin->text(),
                                   m_txtPassword->text());
        }
        // Servers below major version 8 only get a notice; the login still goes on.
        if (CurrentServer->versionMajor() < 8)
            ShowInfo(kEarlierVersionMessage);
        // Settings are saved only after a successful connect, so a failed login leaves the stored
        // login as it was.
        SaveLoginSettings();
        FillDatabaseList();
        SelectSavedDatabase();
    } catch (const platform::RuntimeError& error) {
        // On any failure the database list is emptied and disabled, and at the end the server is
        // dropped. No half-connected server remains.
        m_cmbDB->clear();
        m_cmbDB->setEnabled(false);
        m_lblDB->setEnabled(false);
        platform::setMousePointer(platform::kPointerDefault);
        if (error.number() == catalogue::err::kServerNotFound) {
            // A live server's driver says why it could not be reached: its text follows, then
            // any snapshot file meant for this server that failed to load.
            const QString own = QStringLiteral("Server '%1' does not exist or access denied.")
                                    .arg(m_cmbServer->currentText());
            // The driver's text is dropped when it is empty or exactly repeats the form's own
            // wording. For server "X", a description of "Server 'X' does not exist or access
            // denied." adds nothing.
            const QString driverText = error.description() == own || error.description().isEmpty()
                                           ? QString()
                                           : QStringLiteral("\r\n\r\n") + error.description();
            ShowWarning(
                kCannotFindServerMessage + driverText +
                snapshotProblems(catalogueApplication().loadErrorsFor(m_cmbServer->currentText())));
        } else
            ShowError(error);
        CurrentServer.reset();
        return;
    }
    m_cmbDB->setFocus();
    platform::setMousePointer(platform::kPointerDefault);
}

void frmOptions::optNT_Click() {
    // The login ID and password are used only for SQL Server logins, so they are enabled only when
    // NT is not chosen. Focus moves to the login ID so the user can type at once.
    const bool sqlLogin = !m_optNT->isChecked();
    paintField(m_txtLogin, sqlLogin);
    paintField(m_txtPassword, sqlLogin);
    if (sqlLogin)
        m_txtLogin->setFocus();
}

// Where IsWindowsNT is false, the NT option is disabled and SQL Server is forced. The result is
// false only when NT had been chosen and had to be switched; LoadLoginSettings then skips its
// automatic login.
bool frmOptions::CheckNTSecurity() {
    bool result = true;
    if (!IsWindowsNT()) {
        if (m_optNT->isChecked()) {
            m_optSQL->setChecked(true);
            result = false;
        }
        m_optNT->setEnabled(false);
    }
    return result;
}

// Picking another server drops the current connection, so the user must log in again before a
// database can be chosen.
void frmOptions::cmbServer_Click() {
    CurrentDatabase = nullptr;
    CurrentServer.reset();
    m_cmbDB->clear();
    m_cmbDB->setEnabled(false);
    m_lblDB->setEnabled(false);
}

void frmOptions::FillDatabaseList() {
    m_cmbDB->clear();
    // Each entry holds its database's name and owner: the text alone cannot be split back
    // when a name or owner holds "(".
    for (const catalogue::Database& database : CurrentServer->databases())
        m_cmbDB->addItem(options::NameWithOwner(database.name(), database.owner()),
                         QStringList{database.name(), database.owner()});
    // Nothing is selected after filling, so Next stays disabled until a database is picked or
    // SelectSavedDatabase picks one.
    m_cmbDB->setCurrentIndex(-1);
    m_cmbDB->setEnabled(true);
    m_lblDB->setEnabled(true);
    m_btnNext->setEnabled(false);
}

// Both a name and an owner must be stored. The entry is matched on its stored name and owner pair,
// not on its text. cmbDB_Click then enables Next just as a user's choice would.
void frmOptions::SelectSavedDatabase() {
    const QString name = ReadSetting(QStringLiteral("Defaults"), QStringLiteral("Database"), {});
    const QString owner = ReadSetting(QStringLiteral("Defaults"), QStringLiteral("Owner"), {});
    if (name.isEmpty() || owner.isEmpty())
        return;
    const int found = m_cmbDB->findData(QStringList{name, owner});
    if (found < 0)
        return;
    m_cmbDB->setCurrentIndex(found);
    cmbDB_Click();
}

void frmOptions::cmbDB_Click() {
    // Next is enabled only while an entry is selected; index -1 means no selection.
    m_btnNext->setEnabled(m_cmbDB->currentIndex() >= 0);
}

bool frmOptions::OpenSelectedDatabase() {
    // Cleared first, so a failed open leaves no database pointers behind.
    CurrentDatabase = nullptr;
    CurrentDatabase2 = nullptr;
    const QString entry = m_cmbDB->currentText();
    if (entry.isEmpty() || !CurrentServer) {
        // On failure the saved database is erased, so the next login selects nothing.
        WriteSetting(QStringLiteral("Defaults"), QStringLiteral("Database"), QString());
        WriteSetting(QStringLiteral("Defaults"), QStringLiteral("Owner"), QString());
        ShowWarning(QStringLiteral("Error opening database."));
        return false;
    }
    QString name;
    QString owner;
    const QStringList database = m_cmbDB->currentData().toStringList();
    // Entries added by FillDatabaseList carry a two-item list of name and owner.
    if (database.size() == 2) {
        name = database[0];
        owner = database[1];
    } else {
        // An entry without its database: split at the last "(".
        const options::ObjectName split = options::SplitNameWithOwner(entry);
        name = split.name;
        owner = split.owner;
    }
    CurrentDatabase = &CurrentServer->databases().item(name, owner);
    // Greater than 7 is the same as major version 8 or later; only then is the second interface
    // fetched.
    if (CurrentServer->versionMajor() > 7)
        CurrentDatabase2 = CurrentServer->databases().item(name, owner).database2();
    // Stored only after a successful open; SelectSavedDatabase reads these after the next login.
    WriteSetting(QStringLiteral("Defaults"), QStringLiteral("Database"), name);
    WriteSetting(QStringLiteral("Defaults"), QStringLiteral("Owner"), owner);
    return true;
}

void frmOptions::releaseConnection() {
    // Pointers are cleared before the server they came from is reset.
    CurrentDatabase = nullptr;
    CurrentDatabase2 = nullptr;
    CurrentServer.reset();
}
