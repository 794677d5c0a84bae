// The per-user component registry: a small INI file with one section per component, naming
// the module that provides it.

#include "platform/catalogue/Component.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace catalogue::component {

namespace {

// Keys inside the component's group, read as group + "/" + key and written between beginGroup and
// endGroup.
const QString kModuleKey = QStringLiteral("Module");
const QString kVersionKey = QStringLiteral("InterfaceVersion");

QString group() {
    return QLatin1String(kComponentName);
}

// sync writes pending changes to the file. The status then tells whether that failed, so false
// means the change may not be stored.
bool saved(QSettings& registry) {
    registry.sync();
    return registry.status() == QSettings::NoError;
}

} // namespace

QString registryFile() {
    // An empty variable counts as unset.
    const QString variable = qEnvironmentVariable(kRegistryEnvironmentVariable);
    if (!variable.isEmpty())
        return variable;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Ostwick Catalogix/Components.ini");
}

QString registeredModule() {
    const QSettings registry(registryFile(), QSettings::IniFormat);
    // A missing file or key gives an empty text, which CreateApplication takes as no registered
    // module.
    return registry.value(group() + QLatin1Char('/') + kModuleKey).toString();
}

bool registerModule(const QString& modulePath, int interfaceVersion) {
    // The folder must exist before the file can be written into it. The result of mkpath is not
    // looked at; saved reports the outcome of the write.
    QDir().mkpath(QFileInfo(registryFile()).absolutePath());
    QSettings registry(registryFile(), QSettings::IniFormat);
    registry.beginGroup(group());
    registry.setValue(kModuleKey, modulePath);
    registry.setValue(kVersionKey, interfaceVersion);
    registry.endGroup();
    return saved(registry);
}

bool unregisterModule(const QString& modulePath) {
    QSettings registry(registryFile(), QSettings::IniFormat);
    // A record naming another module is left alone and counts as success, so unregistering one
    // module never drops another's record.
    if (registry.value(group() + QLatin1Char('/') + kModuleKey).toString() != modulePath)
        return true;
    // Removing the group deletes both of its keys.
    registry.remove(group());
    return saved(registry);
}

} // namespace catalogue::component
