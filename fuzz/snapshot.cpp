// The snapshot loader: any bytes load or end in the load error (-2147199488).

#include "fuzz/Harness.h"
#include "platform/RuntimeError.h"
#include "platform/catalogue/Catalogue.h"
#include "platform/catalogue/Loader.h"

#include <QByteArray>

#include <cstdlib>

CATALOGIX_FUZZ_TARGET(snapshot) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        catalogue::detail::loadSnapshotData(bytes, QStringLiteral("fuzz.json"));
    } catch (const platform::RuntimeError& error) {
        if (error.number() != catalogue::err::kBadSnapshot)
            std::abort();
    }
}
