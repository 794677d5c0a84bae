/*
 * Gives each test its own folders and points the program at them. TempFolder writes files below a
 * QTemporaryDir that is removed along with it. ProgramSandbox saves the current program-folder and
 * settings-folder overrides in its initializer list, before its constructor replaces them, and its
 * destructor puts them back, so nested sandboxes unwind in reverse order.
 */
#include "support/TestSupport.h"

#include "platform/AppPath.h"
#if CATALOGIX_TEST_WIDGETS
#include "platform/MousePointer.h"
#endif
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testing_support {

TempFolder::TempFolder() {
    m_dir.setAutoRemove(true);
}

// The parent folders are created first so that a relativePath such as "a/b/c.txt" can be opened; a
// failed open is silent and the path is returned either way.
QString TempFolder::writeFile(const QString& relativePath, const QByteArray& bytes) const {
    const QString path = m_dir.path() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ProgramSandbox::ProgramSandbox()
    : m_previousProgramFolder(platform::programFolderOverride()),
      m_previousSettingsFolder(platform::settings::folderOverride()) {
    QDir(m_program.path()).mkdir(QStringLiteral("ReportData"));
    platform::setProgramFolderOverride(m_program.path());
    platform::settings::setFolderOverride(m_settings.path());
#if CATALOGIX_TEST_WIDGETS
    m_scope = std::make_unique<platform::ScopedMessagePresenter>(m_messages);
    platform::setMousePointer(platform::kPointerDefault);
#endif
}

ProgramSandbox::~ProgramSandbox() {
#if CATALOGIX_TEST_WIDGETS
    // The message presenter scope ends before the folder overrides are restored.
    m_scope.reset();
#endif
    platform::setProgramFolderOverride(m_previousProgramFolder);
    platform::settings::setFolderOverride(m_previousSettingsFolder);
}

} // namespace testing_support
