/*
 * Reads and writes the per-user INI settings through one cached QSettings object. Once a read-only
 * file is chosen, it reads that file instead and keeps writes and removals in an in-memory
 * overlay. Each call turns its backslash-separated section into a slash-separated group, and in
 * read-only mode it looks up the overlay key "group/key" before the file. Writes to the real file
 * go through commit(), which keeps the file owner-only. filePath() decides which file store()
 * opens, so a new override or read-only file takes effect on the next call.
 */
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <QHash>

#include <memory>
#include <optional>

namespace platform::settings {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString& overrideFolder() {
    static QString folder;
    return folder;
}

// The order is the override, then the environment variable, then the generic config location; an
// empty value at any step passes on to the next.
QString settingsFolder() {
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString fromEnvironment = qEnvironmentVariable(kFolderEnvironmentVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// The read-only session: its file, and what the program changed since (key "group/key";
// no value: removed). A removed section is remembered by its group.
struct ReadOnlySession {
    QString file;
    // A std::nullopt entry marks a key removed on its own, so reading it returns the caller's
    // default.
    QHash<QString, std::optional<QString>> changed;
    QStringList removedGroups;
};

// Absent while the per-user store is in use; its presence is what readOnly() reports.
std::optional<ReadOnlySession>& session() {
    static std::optional<ReadOnlySession> instance;
    return instance;
}

// Sections are written with "\" between their levels; QSettings nests groups with "/".
QString groupOf(const QString& section) {
    // "Options\Tables\Fields" becomes "Options/Tables/Fields".
    QString group = section;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return group;
}

// One QSettings object per file, kept for the process: QSettings re-reads the file
// when another process (the setup companions) has changed it.
QSettings& store() {
    // Rebuilt whenever filePath() changes, so an older QSettings object never serves a different
    // file.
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
    // Applied every time, so a file that already existed with wider permissions is narrowed as
    // well.
    QFile::setPermissions(path, kOwnerOnly);
}

void commit(QSettings& settings) {
    protect(settings.fileName());
    // The permissions are set again after sync(), so the file that sync leaves behind is
    // owner-only too.
    settings.sync();
    QFile::setPermissions(settings.fileName(), kOwnerOnly);
}

QString fullKey(const QString& group, const QString& key) {
    return group + QLatin1Char('/') + key;
}

// The trailing slash keeps prefixes apart: with "Options" removed, "Options/Tables/Width" counts
// as removed but "OptionsX/Width" does not.
bool removedBySection(const QString& group, const QString& key) {
    const QString full = fullKey(group, key);
    for (const QString& removed : session()->removedGroups)
        if (full.startsWith(removed + QLatin1Char('/')))
            return true;
    return false;
}

} // namespace

QString filePath() {
    if (session())
        return session()->file;
    return settingsFolder() + QLatin1Char('/') + QLatin1String(kApplicationName) +
           QStringLiteral(".ini");
}

void setFolderOverride(const QString& folder) {
    overrideFolder() = folder;
}

QString folderOverride() {
    return overrideFolder();
}

void useReadOnlyFile(const QString& file) {
    if (file.isEmpty())
        session().reset();
    else
        session() = ReadOnlySession{file, {}, {}};
}

bool readOnly() {
    return session().has_value();
}

QString read(const QString& section, const QString& key, const QString& defaultValue) {
    // In read-only mode the overlay wins: a changed value, or the default for a key removed on its
    // own. Next comes the default for a key under a removed section. Only after that is the file
    // read.
    if (session()) {
        const auto changed = session()->changed.constFind(fullKey(groupOf(section), key));
        if (changed != session()->changed.cend())
            return changed.value().value_or(defaultValue);
        if (removedBySection(groupOf(section), key))
            return defaultValue;
    }
    QSettings& settings = store();
    // Syncing first picks up changes that another process made to the file.
    settings.sync();
    settings.beginGroup(groupOf(section));
    const QVariant value = settings.value(key);
    settings.endGroup();
    return value.isValid() ? value.toString() : defaultValue;
}

void write(const QString& section, const QString& key, const QString& value) {
    if (session()) {
        // Only recorded, never written. Because read() checks the overlay first, this also shows
        // through a removal of the whole section.
        session()->changed.insert(fullKey(groupOf(section), key), value);
        return;
    }
    QSettings& settings = store();
    settings.beginGroup(groupOf(section));
    settings.setValue(key, value);
    settings.endGroup();
    commit(settings);
}

void remove(const QString& section, const QString& key) {
    if (session()) {
        const QString group = groupOf(section);
        if (!key.isEmpty()) {
            session()->changed.insert(fullKey(group, key), std::nullopt);
            return;
        }
        // Dropping the overlay entries under the group makes earlier writes there read as removed.
        // Writes made after this land in the overlay again and are visible.
        session()->removedGroups << group;
        for (auto it = session()->changed.begin(); it != session()->changed.end();)
            it = it.key().startsWith(group + QLatin1Char('/')) ? session()->changed.erase(it)
                                                               : std::next(it);
        return;
    }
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
    // In read-only mode, file keys under a removed section or removed on their own (nullopt) are
    // dropped; the QString() default keeps unchanged keys. Overlay keys sitting directly in this
    // group (with no further slash) are then added.
    if (session()) {
        const QString group = groupOf(section);
        QStringList kept;
        for (const QString& key : result)
            if (!removedBySection(group, key) &&
                session()->changed.value(fullKey(group, key), QString()).has_value())
                kept << key;
        for (auto it = session()->changed.cbegin(); it != session()->changed.cend(); ++it) {
            const QString rest = it.key().mid(group.size() + 1);
            if (it.key().startsWith(group + QLatin1Char('/')) && !rest.contains(u'/') &&
                it.value() && !kept.contains(rest))
                kept << rest;
        }
        return kept;
    }
    return result;
}

} // namespace platform::settings
