#pragma once

#if CATALOGIX_TEST_WIDGETS
#include "platform/MessageBox.h"
#endif

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

// A fresh folder for one test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    // Writes a file below the folder (creating its folders) and returns its path.
    QString writeFile(const QString& relativePath, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};

// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString& path);

// For one test (sandboxes may nest; each restores what it found): a program folder of its own (with
// an empty ReportData/ folder), a settings folder of its own, and, in tests of the layers with
// widgets, a recorder for every message box.
class ProgramSandbox {
public:
    ProgramSandbox();
    ~ProgramSandbox();
    QString programFolder() const { return m_program.path(); }
    QString reportDataFolder() const { return m_program.path() + QStringLiteral("/ReportData/"); }
    QString settingsFolder() const { return m_settings.path(); }
#if CATALOGIX_TEST_WIDGETS
    platform::RecordingPresenter& messages() {
        return m_messages;
    }
#endif

private:
    TempFolder m_program;
    TempFolder m_settings;
    QString m_previousProgramFolder;
    QString m_previousSettingsFolder;
#if CATALOGIX_TEST_WIDGETS
    platform::RecordingPresenter m_messages;
    std::unique_ptr<platform::ScopedMessagePresenter> m_scope;
#endif
};

} // namespace testing_support
