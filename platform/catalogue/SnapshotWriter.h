#pragma once

// Writes a database of the catalogue model back out as a catalogue snapshot (docs/snapshots.md):
// every key with its value as the model holds it, arrays in catalogue order, and the fault
// markers of the model, so that loading the result gives the same model again.

#include "platform/catalogue/Catalogue.h"

#include <QByteArray>
#include <QJsonObject>

namespace catalogue {

// The snapshot of one server holding only `database` (root object). The server's name,
// version and listing come from `server`; no logins are written (the catalogue holds no
// passwords to export), so the snapshot accepts integrated security only.
QJsonObject snapshotOf(const Server& server, const Database& database);
QByteArray snapshotBytes(const Server& server, const Database& database);

} // namespace catalogue
