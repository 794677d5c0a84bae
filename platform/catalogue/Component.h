#pragma once

// The catalogue library as a component: the loadable module "Binn/sqldmo.so", which the program
// creates its catalogue objects from, and the per-user component registry that records where
// the module is (docs/components.md).

#include "platform/catalogue/Catalogue.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace catalogue::component {

// The module's file beside the programs, and its name in the component registry.
inline constexpr const char* kModuleFile = "Binn/sqldmo.so";
inline constexpr const char* kComponentName = "Catalogix.Catalogue";

// The module's entry points (C linkage).
inline constexpr const char* kVersionEntry = "CatalogueInterfaceVersion";
inline constexpr const char* kFactoryEntry = "CatalogueCreateApplication";
using VersionEntry = int (*)();
// Returns a new application object made with the settings, or null when it cannot make one.
using FactoryEntry = Application* (*)(const ApplicationSettings* settings);

// Environment variable that names another registry file (tests, trial installations).
inline constexpr const char* kRegistryEnvironmentVariable = "CATALOGIX_COMPONENT_REGISTRY";

// The registry file: $CATALOGIX_COMPONENT_REGISTRY, else the XDG data folder +
// "/Ostwick Catalogix/Components.ini".
QString registryFile();
// The module recorded in the registry; empty when none is.
QString registeredModule();
// Records `modulePath` in the registry; false when the registry cannot be written.
bool registerModule(const QString& modulePath, int interfaceVersion);
// Removes the record when it names `modulePath`; false when the registry cannot be written.
bool unregisterModule(const QString& modulePath);

// The module beside the running executable ("Binn/sqldmo.so" in the executable's own folder,
// whatever folder the program's files are redirected to).
QString moduleBesideProgram();
// Replaces the module beside the program (tests); an empty text restores it.
void setModuleBesideProgramOverride(const QString& path);

// Replaces the module beside the program for the object's lifetime (tests).
class ScopedModuleBesideProgram {
public:
    explicit ScopedModuleBesideProgram(const QString& path) {
        setModuleBesideProgramOverride(path);
    }
    ~ScopedModuleBesideProgram() { setModuleBesideProgramOverride(QString()); }
    ScopedModuleBesideProgram(const ScopedModuleBesideProgram&) = delete;
    ScopedModuleBesideProgram& operator=(const ScopedModuleBesideProgram&) = delete;
};

// Creates the application object through the catalogue module: the registered module first,
// then the one beside the program; the first that loads and answers this program's interface
// version makes it. The module stays loaded for the rest of the process. When none does, raises
// run-time error 13 "Type mismatch" if a module loaded but answered another version, else 429
// "ActiveX component can't create object".
std::unique_ptr<Application> CreateApplication(const ApplicationSettings& settings);
std::unique_ptr<Application> CreateApplication();

} // namespace catalogue::component
