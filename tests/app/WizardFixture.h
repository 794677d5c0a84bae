/*
 * Fixture for tests of the frmOptions wizard, run in a sandboxed program folder. The constructor
 * copies two server fixture files into the sandbox's Servers/ folder and points the catalogue's
 * user servers folder at a sandbox subfolder, and the destructor clears that override so later
 * tests see the default. The helpers find the wizard's named child widgets, fill and click its
 * login controls, read the database list and the sandbox's messages, and pick a database.
 */
#pragma once

#include "app/frmOptions.h"
#include "platform/catalogue/Catalogue.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

// The wizard with the fixture servers in the program's Servers/ folder.
class WizardTest : public ::testing::Test {
protected:
    WizardTest() {
        QDir(sandbox.programFolder()).mkdir(QStringLiteral("Servers"));
        copy("wizard-servers.json");
        copy("wizard-old-server.json");
        // The NoUserServers/ subfolder is never created by this fixture.
        catalogue::setUserServersFolderOverride(sandbox.programFolder() +
                                                QStringLiteral("/NoUserServers/"));
    }
    ~WizardTest() override { catalogue::setUserServersFolderOverride(QString()); }

    void copy(const char* name) {
        QFile::copy(QStringLiteral(TEST_FIXTURES) + QLatin1String(name),
                    sandbox.programFolder() + QStringLiteral("/Servers/") + QLatin1String(name));
    }
    template <class T> T* child(const char* name) {
        T* found = wizard->findChild<T*>(QLatin1String(name));
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value; the failure message names the missing widget.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Logs in to a server, with integrated security or with a SQL login.
    void login(const QString& server, const QString& user = {}, const QString& password = {}) {
        child<QComboBox>("cmbServer")->setEditText(server);
        // An empty user selects integrated security, and the login and password boxes are left
        // untouched.
        if (user.isEmpty()) {
            child<QRadioButton>("optNT")->setChecked(true);
        } else {
            child<QRadioButton>("optSQL")->setChecked(true);
            child<QLineEdit>("txtLogin")->setText(user);
            child<QLineEdit>("txtPassword")->setText(password);
        }
        child<QPushButton>("btnLogin")->click();
    }
    QStringList databaseEntries() {
        QStringList entries;
        QComboBox* list = child<QComboBox>("cmbDB");
        for (int i = 0; i < list->count(); ++i)
            entries << list->itemText(i);
        return entries;
    }
    QStringList messageTexts() {
        QStringList texts;
        for (const auto& m : sandbox.messages().messages())
            texts << m.text;
        return texts;
    }
    void chooseDatabase(const QString& entry) {
        QComboBox* list = child<QComboBox>("cmbDB");
        // When the entry is absent, findText gives -1, which leaves the combo box with no current
        // item.
        list->setCurrentIndex(list->findText(entry));
        wizard->cmbDB_Click();
    }

    testing_support::ProgramSandbox sandbox;
    // Declared after sandbox, so it is built after the sandbox and destroyed before it; it is
    // created before the constructor body copies the server files.
    std::unique_ptr<frmOptions> wizard = std::make_unique<frmOptions>();
};
