// The snapshot loader. A file's problems are reported in the order the format fixes, the first
// one found: read, parse (the syntax of the whole file, JsonReader.h), identify, version,
// structure (every kind's keys, types and ranges, while the nodes are filled straight from the
// text: loader/Kinds.cpp), consistency (uniqueness and references: loader/Consistency.cpp), then
// the values derived once for the whole snapshot (loader/Derived.cpp), then the fault markers,
// which may name derived lists and so are checked against the derived counts
// (loader/Markers.cpp). A sound file takes a shorter way with the same outcome (see
// loadSnapshotData). Nothing is published before the whole file passed.

#include "platform/catalogue/Loader.h"

#include "platform/catalogue/JsonReader.h"
#include "platform/catalogue/loader/Consistency.h"
#include "platform/catalogue/loader/Derived.h"
#include "platform/catalogue/loader/Kinds.h"
#include "platform/catalogue/loader/Markers.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace catalogue::detail {

using loader::fail;
using loader::Failure;
using loader::Path;

namespace {

const QLatin1StringView kFormat("catalogix-catalogue-snapshot");

// Structure: fills a snapshot from the root object at `top`, checking every kind's keys, types
// and ranges (and, through the cursor, the syntax of what it reads). Throws Failure, or
// SyntaxError for a problem the cursor sees.
std::unique_ptr<Snapshot> readStructure(const char* top, const char* end, const QString& file,
                                        loader::Root& fields) {
    auto snapshot = std::make_unique<Snapshot>();
    snapshot->file = file;
    fields.snapshot = snapshot.get();
    const loader::ReadingInto nodesInto(snapshot->arena);
    loader::clearUnreadableWritten();
    TextPool texts;
    Json document(top, end, &texts);
    loader::readNode(fields, document, Path());
    if (!document.atEnd())
        throw SyntaxError{-1, QStringLiteral("more after the top-level object")};
    snapshot->visibleServers = fields.hasVisibleServers
                                   ? std::move(fields.visibleServers)
                                   : std::vector<QString>{snapshot->server.name};
    return snapshot;
}

// Consistency, the derived values and the fault markers. Throws Failure.
void complete(Snapshot& snapshot) {
    const Path root;
    const Path server = root.child("server");
    loader::checkServer(snapshot.server, server);
    for (auto& db : snapshot.server.databases.nodes)
        loader::deriveDatabase(*db, snapshot.server);
    if (loader::unreadableWritten())
        loader::checkNodeMarks(snapshot.server, server);
}

} // namespace

std::unique_ptr<Snapshot> loadSnapshotData(const QByteArray& original, const QString& displayName) {
    const auto raise = [&displayName](const QString& path, const QString& problem) {
        return platform::RuntimeError(
            err::kBadSnapshot,
            QStringLiteral("Catalogue snapshot '%1': %2: %3").arg(displayName, path, problem));
    };
    if (original.size() > kMaxSnapshotBytes)
        throw raise(QStringLiteral("$"),
                    QStringLiteral("the file is larger than %1 bytes").arg(kMaxSnapshotBytes));

    const bool bom = original.startsWith("\xEF\xBB\xBF");
    const qsizetype skipped = bom ? 3 : 0;
    const char* const begin = original.constData() + skipped;
    const char* const end = original.constData() + original.size();
    const char* top = begin;
    while (isSpace(*top))
        ++top;

    // A sound file is read once: the structure pass checks the syntax as it goes. Only when
    // that pass finds any problem, or the file is not of this format and version, is it read
    // again step by step in the order below, so that the first problem in that order is the one
    // reported, with its place.
    if (*top == '{') {
        try {
            loader::Root fields;
            auto snapshot = readStructure(top, end, displayName, fields);
            if (fields.format == kFormat && fields.version == 1) {
                try {
                    complete(*snapshot);
                } catch (const Failure& failure) {
                    throw raise(failure.path, failure.problem);
                }
                return snapshot;
            }
        } catch (const Failure&) {
        } catch (const SyntaxError&) {
        }
    }

    RootValue rootValues[] = {{QLatin1StringView("format")}, {QLatin1StringView("version")}};
    const RootValue& formatValue = rootValues[0];
    const RootValue& versionValue = rootValues[1];
    try {
        checkSyntax(begin, end, rootValues);
    } catch (const SyntaxError& error) {
        throw raise(QStringLiteral("$"),
                    QStringLiteral("malformed JSON at %1: %2")
                        .arg(placeOf(original, error.offset + skipped), error.problem));
    }
    if (*top != '{')
        throw raise(QStringLiteral("$"), QStringLiteral("malformed JSON: the top level is not an "
                                                        "object"));

    try {
        const Path root;
        // Identify and version first: a newer file is reported by its version alone.
        const auto isSnapshot = [&] {
            Json format(formatValue.value, end);
            return format.kind() == Json::Kind::String && format.readString() == kFormat;
        };
        if (formatValue.value == nullptr || !isSnapshot())
            fail(root.child("format"), QStringLiteral("not a catalogue snapshot"));
        if (versionValue.value == nullptr)
            fail(root, QStringLiteral("missing required key \"version\""));
        Json version(versionValue.value, end);
        const std::int32_t number = loader::readInteger(version, root.child("version"));
        if (number != 1)
            fail(root.child("version"),
                 QStringLiteral("unsupported snapshot version %1 (this program reads version 1)")
                     .arg(number));

        loader::Root fields;
        auto snapshot = readStructure(top, end, displayName, fields);
        complete(*snapshot);
        return snapshot;
    } catch (const Failure& failure) {
        throw raise(failure.path, failure.problem);
    } catch (const SyntaxError& error) {
        // Not met: the cursor checks no more than checkSyntax did.
        throw raise(QStringLiteral("$"), QStringLiteral("malformed JSON: ") + error.problem);
    }
}

QByteArray readSnapshotBytes(const QString& path) {
    const auto raise = [&path](const QString& problem) {
        return platform::RuntimeError(
            err::kBadSnapshot, QStringLiteral("Catalogue snapshot '%1': $: %2").arg(path, problem));
    };
    const auto unreadable = [&raise](const QString& why) {
        return raise(QStringLiteral("cannot be read (%1)").arg(why));
    };
    QFile file(path);
    if (path.startsWith(QLatin1String(":/"))) {
        // Built into the program.
        if (!file.open(QIODevice::ReadOnly))
            throw unreadable(file.errorString());
    } else {
        // Opened without blocking (a FIFO, or a link to one, would wait for a writer), then
        // read only when it is a regular file.
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            throw unreadable(QString::fromLocal8Bit(std::strerror(errno)));
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            throw unreadable(QStringLiteral("not a regular file"));
        }
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            throw unreadable(file.errorString());
        }
    }
    if (file.size() > kMaxSnapshotBytes)
        throw raise(QStringLiteral("the file is larger than %1 bytes").arg(kMaxSnapshotBytes));
    QByteArray bytes = file.read(kMaxSnapshotBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw unreadable(file.errorString());
    return bytes;
}

std::unique_ptr<Snapshot> loadSnapshotFile(const QString& path) {
    return loadSnapshotData(readSnapshotBytes(path), path);
}

} // namespace catalogue::detail
