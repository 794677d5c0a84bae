#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace platform::settings {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString& overrideFolder() {
    static QString folder;
    return folder;
}

QString settingsFolder() {
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString fromEnvironment = qEnvironmentVariable(kFolderEnvironmentVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// Sections are written with "\" between their levels; QSettings nests groups with "/".
QString groupOf(const QString& section) {
    QString group = section;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return group;
}

// One QSettings object per file, kept for the process: QSettings re-reads the file
// when another process (the setup companions) has changed it.
QSettings& store() {
    static std::unique_ptr<QSettings> settings;
    const QString path = filePath();
    if (!settings || settings->fileName() != path)
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    return *settings;
}

// Creates the file owner-only before the first write, and keeps it that way afterwards.
void protect(const QString& path) {
    if (!QFile::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.setPermissions(kOwnerOnly);
    }
    QFile::setPermissions(path, kOwnerOnly);
}

void commit(QSettings& settings) {
    protect(settings.fileName());
    settings.sync();
    QFile::setPermissions(settings.fileName(), kOwnerOnly);
}

} // namespace

QString filePath() {
    return settingsFolder() + QLatin1Char('/') + QLatin1String(kApplicationName) +
           QStringLiteral(".ini");
}

void setFolderOverride(const QString& folder) {
    overrideFolder() = folder;
}

QString folderOverride() {
    return overrideFolder();
}

QString read(const QString& section, const QString& key, const QString& defaultValue) {
    QSettings& settings = store();
    settings.sync();
    settings.beginGroup(groupOf(section));
    const QVariant value = settings.value(key);
    settings.endGroup();
    return value.isValid() ? value.toString() : defaultValue;
}

void write(const QString& section, const QString& key, const QString& value) {
    QSettings& settings = store();
    settings.beginGroup(groupOf(section));
    settings.setValue(key, value);
    settings.endGroup();
    commit(settings);
}

void remove(const QString& section, const QString& key) {
    QSettings& settings = store();
    if (key.isEmpty()) {
        settings.remove(groupOf(section));
    } else {
        settings.beginGroup(groupOf(section));
        settings.remove(key);
        settings.endGroup();
    }
    commit(settings);
}

QStringList keys(const QString& section) {
    QSettings& settings = store();
    settings.sync();
    settings.beginGroup(groupOf(section));
    QStringList result = settings.childKeys();
    settings.endGroup();
    return result;
}

} // namespace platform::settings
