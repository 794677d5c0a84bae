// The snapshot loader. It works in the order the format fixes and stops at the first failure:
// read, parse (the JSON reader of JsonReader.h checks the syntax of the whole file first),
// identify, version, structure (every kind's keys, types and ranges, while the nodes are filled
// straight from the text: loader/Kinds.cpp), consistency (uniqueness and references:
// loader/Consistency.cpp), then the values derived once for the whole snapshot
// (loader/Derived.cpp), then the fault markers, which may name derived lists and so are checked
// against the derived counts (loader/Markers.cpp). Nothing is published before the whole file
// passed.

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
    const char* top = begin;
    while (isSpace(*top))
        ++top;
    if (*top != '{')
        throw raise(QStringLiteral("$"), QStringLiteral("malformed JSON: the top level is not an "
                                                        "object"));

    auto snapshot = std::make_unique<Snapshot>();
    snapshot->file = displayName;
    try {
        const Path root;
        // Identify and version first: a newer file is reported by its version alone.
        Json format(formatValue.value != nullptr ? formatValue.value : "");
        if (formatValue.value == nullptr || format.kind() != Json::Kind::String ||
            format.readString() != QLatin1StringView("catalogix-catalogue-snapshot"))
            fail(root.child("format"), QStringLiteral("not a catalogue snapshot"));
        if (versionValue.value == nullptr)
            fail(root, QStringLiteral("missing required key \"version\""));
        Json version(versionValue.value);
        const std::int32_t number = loader::readInteger(version, root.child("version"));
        if (number != 1)
            fail(root.child("version"),
                 QStringLiteral("unsupported snapshot version %1 (this program reads version 1)")
                     .arg(number));

        loader::Root fields;
        fields.snapshot = snapshot.get();
        loader::clearUnreadableWritten();
        TextPool texts;
        Json document(top, &texts);
        loader::readNode(fields, document, root);
        snapshot->visibleServers = fields.hasVisibleServers
                                       ? std::move(fields.visibleServers)
                                       : std::vector<QString>{snapshot->server.name};

        const Path server = root.child("server");
        loader::checkServer(snapshot->server, server);
        for (auto& db : snapshot->server.databases.nodes)
            loader::deriveDatabase(*db, snapshot->server);
        if (loader::unreadableWritten())
            loader::checkNodeMarks(snapshot->server, server);
    } catch (const Failure& failure) {
        throw raise(failure.path, failure.problem);
    }
    return snapshot;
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
