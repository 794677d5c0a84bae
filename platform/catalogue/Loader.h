#pragma once

// Internal: turns the bytes of a catalogue snapshot into a loaded Snapshot, or raises error
// err::kBadSnapshot with "Catalogue snapshot 'FILE': PATH: PROBLEM".

#include "platform/catalogue/Nodes.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace catalogue::detail {

// Larger files are refused before they are read: a bound on what a hostile file can make the
// loader allocate. A 100,000-table catalogue as the snapshot generator writes it takes 375 MiB.
inline constexpr qint64 kMaxSnapshotBytes = qint64(512) * 1024 * 1024;

std::unique_ptr<Snapshot> loadSnapshotData(const QByteArray& bytes, const QString& displayName);
// The bytes of a snapshot file: a regular file (after links) of at most kMaxSnapshotBytes, or
// ":/..." built into the program. Opening never waits (a FIFO is refused, not read).
QByteArray readSnapshotBytes(const QString& path);
std::unique_ptr<Snapshot> loadSnapshotFile(const QString& path);

} // namespace catalogue::detail
