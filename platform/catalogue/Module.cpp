// The entry points of the catalogue module (Binn/sqldmo.so): its interface version, the factory
// of the application object, and its registration in the user's component registry.

#include "platform/catalogue/Catalogue.h"
#include "platform/catalogue/Component.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>

#include <dlfcn.h>

#define CATALOGUE_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

// The result codes of the registration routines.
constexpr std::int32_t kSucceeded = 0;
constexpr std::int32_t kFailed = static_cast<std::int32_t>(0x80004005u);

// This module's own file, as the process loaded it.
QString modulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&modulePath), &info) == 0 || info.dli_fname == nullptr)
        return {};
    const QFileInfo file(QFile::decodeName(info.dli_fname));
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

} // namespace

CATALOGUE_ENTRY int CatalogueInterfaceVersion() {
    return catalogue::kInterfaceVersion;
}

CATALOGUE_ENTRY catalogue::Application*
CatalogueCreateApplication(const catalogue::ApplicationSettings* settings) {
    if (settings == nullptr)
        return nullptr;
    try {
        return catalogue::CreateApplication(*settings).release();
    } catch (...) {
        return nullptr;
    }
}

CATALOGUE_ENTRY std::int32_t DllRegisterServer() {
    const QString path = modulePath();
    if (path.isEmpty())
        return kFailed;
    return catalogue::component::registerModule(path, catalogue::kInterfaceVersion) ? kSucceeded
                                                                                    : kFailed;
}

CATALOGUE_ENTRY std::int32_t DllUnregisterServer() {
    const QString path = modulePath();
    if (path.isEmpty())
        return kFailed;
    return catalogue::component::unregisterModule(path) ? kSucceeded : kFailed;
}
