// Remembering the user's choices: the login (with the automatic login), and the database
// check boxes.

#include "app/frmOptions.h"

#include "common/mod_Functions.h"
#include "platform/VbConvert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const QString kDefaults = QStringLiteral("Defaults");
const QString kDatabaseOptions = QStringLiteral("Options\\Database");

// The database check boxes with their keys, in the order they are stored.
constexpr std::pair<const char*, const char*> kDatabaseBoxes[] = {
    {"Properties", "chkDBProperties"}, {"Options", "chkDBOptions"}, {"Permissions", "chkDBPerms"},
    {"Filegroups", "chkFilegroups"},   {"FullText", "chkFullText"}, {"TransLog", "chkTransLog"},
};

} // namespace

// The default branch covers Qt::Checked.
int CheckBoxValue(const QCheckBox& box) {
    switch (box.checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return -1;
    }
}

// Any value other than 0 or 2 ticks the box, so stored values 1 and -1 both show as ticked.
void SetCheckBoxValue(QCheckBox& box, int value) {
    box.setCheckState(value == 0 ? Qt::Unchecked : value == 2 ? Qt::PartiallyChecked : Qt::Checked);
}

void frmOptions::LoadLoginSettings(bool automaticLogin) {
    const QString server = ReadSetting(kDefaults, QStringLiteral("Server"), {});
    // With no stored server, the first list entry (the local computer from FillServerList) is
    // chosen.
    if (!server.isEmpty())
        m_cmbServer->setEditText(server);
    else if (m_cmbServer->count() > 0)
        m_cmbServer->setCurrentIndex(0);

    // Only a stored "0" chooses SQL Server; a missing or other value chooses NT.
    if (ReadSetting(kDefaults, QStringLiteral("NTSecurity"), {}) == QLatin1String("0"))
        m_optSQL->setChecked(true);
    else
        m_optNT->setChecked(true);
    optNT_Click();

    const QString login = ReadSetting(kDefaults, QStringLiteral("Login"), {});
    // An empty stored login shows "sa".
    m_txtLogin->setText(login.isEmpty() ? QStringLiteral("sa") : login);
    const QString password = ReadSetting(kDefaults, QStringLiteral("PWD"), {});
    // The stored password is read back through ShiftText with false, the flag opposite to the one
    // SaveLoginSettings writes with.
    m_txtPassword->setText(password.isEmpty() ? QString() : ShiftText(password, false));

    // Called before the automatic-login test so that on systems that are not NT the NT option is
    // disabled even when no automatic login happens.
    const bool ntUsable = CheckNTSecurity();
    if (automaticLogin &&
        ReadSetting(kDefaults, QStringLiteral("Auto"), {}) == QLatin1String("1") && ntUsable) {
        m_chkLogin->setChecked(true);
        btnLogin_Click();
        // If the login failed, the database list is empty, findData finds nothing and no selection
        // is made.
        SelectSavedDatabase();
    } else {
        m_chkLogin->setChecked(false);
    }
}

// Clearing "Save settings" erases the stored login and sets Auto to "0" and NTSecurity to "1". The
// next load then shows NT, "sa" and no automatic login.
void frmOptions::SaveLoginSettings() {
    if (m_chkLogin->isChecked()) {
        WriteSetting(kDefaults, QStringLiteral("Server"), m_cmbServer->currentText());
        WriteSetting(kDefaults, QStringLiteral("Login"), m_txtLogin->text());
        WriteSetting(kDefaults, QStringLiteral("PWD"), ShiftText(m_txtPassword->text(), true));
        WriteSetting(kDefaults, QStringLiteral("Auto"), QStringLiteral("1"));
        WriteSetting(kDefaults, QStringLiteral("NTSecurity"),
                     m_optNT->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    } else {
        WriteSetting(kDefaults, QStringLiteral("Server"), QString());
        WriteSetting(kDefaults, QStringLiteral("Login"), QString());
        WriteSetting(kDefaults, QStringLiteral("PWD"), QString());
        WriteSetting(kDefaults, QStringLiteral("Auto"), QStringLiteral("0"));
        WriteSetting(kDefaults, QStringLiteral("NTSecurity"), QStringLiteral("1"));
    }
}

void frmOptions::LoadDatabaseOptions() {
    for (const auto& [key, name] : kDatabaseBoxes) {
        // A missing key reads as "-1", which shows the box ticked.
        const QString stored =
            ReadSetting(kDatabaseOptions, QLatin1String(key), QStringLiteral("-1"));
        // A stored value too large for a check box counts as ticked.
        const double value = platform::leadingNumber(stored);
        // Only 0 clears and 2 greys; every other leading number, such as 1, ticks.
        SetCheckBoxValue(*findChild<QCheckBox*>(QLatin1String(name)), value == 0   ? 0
                                                                      : value == 2 ? 2
                                                                                   : -1);
    }
}

// Writes -1, 0 or 2 for each box in kDatabaseBoxes order, the same form LoadDatabaseOptions reads
// back.
void frmOptions::SaveDatabaseOptions() {
    for (const auto& [key, name] : kDatabaseBoxes)
        WriteSetting(kDatabaseOptions, QLatin1String(key),
                     QString::number(CheckBoxValue(*findChild<QCheckBox*>(QLatin1String(name)))));
}
