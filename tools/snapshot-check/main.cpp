// catalogix-snapshot-check: the snapshot loader's speed and its outcomes on damaged files.
//
//   catalogix-snapshot-check time FILE [--repeat N]
//   catalogix-snapshot-check damage FILE [--count N] [--seed S] [--values-only 1]
//
// `time` loads FILE N times (default 5) and prints the processor time of each load and the
// best one in MB/s (processor time, so that other work on the machine counts little).
//
// `damage` makes N (default 1000) damaged copies of FILE, each from the seed and its number
// alone, loads each and prints one line per copy: the error number and text, or for a copy
// that loads, a digest of what the catalogue then answers (the server list and every database
// written back out as a snapshot). With --values-only 1 the damage replaces strings, values
// and keys and removes members, but changes no single byte, so that most copies stay JSON and
// reach the structure and consistency checks. Two builds of the loader given the same arguments
// must print the same lines: a change to the loader that keeps every error and its place, and every
// loaded value, leaves the output as it was.

#include "platform/RuntimeError.h"
#include "platform/catalogue/Catalogue.h"
#include "platform/catalogue/Loader.h"
#include "platform/catalogue/SnapshotWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <random>
#include <string_view>

namespace {

int usage(const char* problem) {
    if (problem != nullptr)
        std::fprintf(stderr, "catalogix-snapshot-check: %s\n", problem);
    std::fprintf(stderr, "usage: catalogix-snapshot-check time FILE [--repeat N]\n"
                         "       catalogix-snapshot-check damage FILE [--count N] [--seed S]"
                         " [--values-only 1]\n");
    return 2;
}

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int timeLoads(const QByteArray& bytes, const QString& name, int repeat) {
    double best = 0;
    for (int i = 0; i < repeat; ++i) {
        const double start = processorSeconds();
        auto snapshot = catalogue::detail::loadSnapshotData(bytes, name);
        const double seconds = processorSeconds() - start;
        snapshot.reset();
        best = i == 0 ? seconds : std::min(best, seconds);
        std::printf("load %d: %.1f ms\n", i + 1, seconds * 1000);
    }
    const double megabytes = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    std::printf("best %.1f ms for %.2f MiB: %.1f MiB/s of processor time\n", best * 1000, megabytes,
                megabytes / best);
    return 0;
}

// --- Damage -------------------------------------------------------------------------------

class Damage {
public:
    Damage(const QByteArray& original, std::uint64_t seed, bool valuesOnly)
        : m_bytes(original), m_random(seed), m_valuesOnly(valuesOnly) {}

    QByteArray apply() {
        const int steps = pick(3) + 1;
        for (int i = 0; i < steps && !m_bytes.isEmpty(); ++i)
            step();
        return m_bytes;
    }

private:
    int pick(int n) { return static_cast<int>(m_random() % static_cast<std::uint64_t>(n)); }
    qsizetype place() {
        return static_cast<qsizetype>(m_random() % static_cast<std::uint64_t>(m_bytes.size()));
    }

    // The span of a random string token: [open quote, close quote]; false when none was found.
    bool stringAt(qsizetype& open, qsizetype& close) {
        open = m_bytes.indexOf('"', place());
        if (open < 0)
            return false;
        close = open + 1;
        while (close < m_bytes.size() && m_bytes[close] != '"')
            close += m_bytes[close] == '\\' ? 2 : 1;
        return close < m_bytes.size();
    }

    // A random value token's span [start, end): after a colon or in an array.
    bool valueAt(qsizetype& start, qsizetype& end) {
        start = m_bytes.indexOf(':', place());
        if (start < 0)
            return false;
        ++start;
        while (start < m_bytes.size() && m_bytes[start] == ' ')
            ++start;
        end = start;
        if (end < m_bytes.size() && m_bytes[end] == '"') {
            ++end;
            while (end < m_bytes.size() && m_bytes[end] != '"')
                end += m_bytes[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, m_bytes.size());
            return true;
        }
        int depth = 0;
        for (; end < m_bytes.size(); ++end) {
            const char c = m_bytes[end];
            if (c == '[' || c == '{')
                ++depth;
            else if ((c == ']' || c == '}') && depth-- == 0)
                break;
            else if (c == ',' && depth == 0)
                break;
        }
        return true;
    }

    void step() {
        static const char kAlphabet[] = "{}[]\":,0123456789-+.eE tfnrualsx\\_/\n\t";
        static const char* const kValues[] = {"null",        "true",        "false",
                                              "0",           "-1",          "1.5",
                                              "2147483648",  "-2147483649", "1e400",
                                              "1e-400",      "-0",          "0.0",
                                              "\"\"",        "\"x\"",       "[]",
                                              "{}",          "[1]",         "{\"a\":1}",
                                              "\"\\u0000\"", "\"\\ud800\"", "\"\\u00e9\xc3\xa9\"",
                                              "3",           "16",          "128",
                                              "\"dbo\"",     "[\"x\"]",     "\"\xed\xa0\x80\"",
                                              "01",          "1.",          "\"a\\qb\""};
        static const char* const kKeys[] = {"unreadable",
                                            "lookupFails",
                                            "textUnreadable",
                                            "_note",
                                            "id",
                                            "name",
                                            "owner",
                                            "type",
                                            "columns",
                                            "keys",
                                            "privilege",
                                            "grantee",
                                            "referencedTable",
                                            "version",
                                            "format",
                                            "server",
                                            "databases",
                                            "tables",
                                            "rule",
                                            "default",
                                            "datatype",
                                            "members"};
        const qsizetype at = place();
        switch (m_valuesOnly ? 4 + pick(6) : pick(10)) {
        case 0: { // one byte replaced
            const int choice = pick(6);
            m_bytes[at] =
                choice == 0 ? static_cast<char>(pick(256)) : kAlphabet[pick(sizeof kAlphabet - 1)];
            break;
        }
        case 1: // a few bytes removed
            m_bytes.remove(at, pick(4) + 1);
            break;
        case 2: // a byte added
            m_bytes.insert(at, kAlphabet[pick(sizeof kAlphabet - 1)]);
            break;
        case 3: { // a span repeated elsewhere
            const qsizetype size = std::min<qsizetype>(pick(200) + 1, m_bytes.size() - at);
            const QByteArray span = m_bytes.mid(at, size);
            m_bytes.insert(place(), span);
            break;
        }
        case 4:
        case 5: { // a string replaced by another string of the file
            qsizetype open = 0, close = 0, otherOpen = 0, otherClose = 0;
            if (!stringAt(open, close) || !stringAt(otherOpen, otherClose))
                break;
            const QByteArray other = m_bytes.mid(otherOpen, otherClose - otherOpen + 1);
            m_bytes.replace(open, close - open + 1, other);
            break;
        }
        case 6:
        case 7: { // a value replaced
            qsizetype start = 0, end = 0;
            if (valueAt(start, end))
                m_bytes.replace(start, end - start, kValues[pick(std::size(kValues))]);
            break;
        }
        case 8: { // a key renamed
            qsizetype open = 0, close = 0;
            if (stringAt(open, close))
                m_bytes.replace(open + 1, close - open - 1, kKeys[pick(std::size(kKeys))]);
            break;
        }
        default: { // a member or item removed, with its comma
            qsizetype start = 0, end = 0;
            if (!valueAt(start, end))
                break;
            qsizetype keyStart = m_bytes.lastIndexOf(',', start);
            const qsizetype open =
                std::max(m_bytes.lastIndexOf('{', start), m_bytes.lastIndexOf('[', start));
            if (keyStart < open)
                keyStart = open + 1;
            if (keyStart >= 0 && end > keyStart)
                m_bytes.remove(keyStart, end - keyStart);
            break;
        }
        }
    }

    QByteArray m_bytes;
    std::mt19937_64 m_random;
    bool m_valuesOnly;
};

QByteArray digestOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16);
}

// What the catalogue answers for a loaded file, as a short digest (or the error on the way).
QByteArray loadedDigest(catalogue::Application& app, const catalogue::detail::Snapshot& loaded) {
    QByteArray all;
    try {
        const catalogue::TextList servers = app.listAvailableServers();
        for (int i = 1; i <= servers.count(); ++i)
            all += servers.item(i).toUtf8() + '\n';
        auto server = app.createServer();
        const auto& node = loaded.server;
        server->setIntegratedSecurity(node.integratedSecurity || node.logins.empty());
        const QString login = node.logins.empty() ? QString() : node.logins.front().name;
        const QString password = node.logins.empty() ? QString() : node.logins.front().password;
        server->connect(node.name, login, password);
        const auto databases = server->databases();
        for (int i = 1; i <= databases.count(); ++i) {
            try {
                all += catalogue::snapshotBytes(*server, databases.item(i));
            } catch (const platform::RuntimeError& error) {
                all += QByteArray::number(error.number()) + error.description().toUtf8();
            }
        }
    } catch (const platform::RuntimeError& error) {
        all += QByteArray::number(error.number()) + error.description().toUtf8();
    }
    return digestOf(all);
}

int damageLoads(const QByteArray& original, int count, std::uint64_t seed, bool valuesOnly) {
    QTemporaryDir empty;
    catalogue::ApplicationSettings settings;
    settings.programServersFolder = empty.path() + QLatin1Char('/');
    settings.builtInServers = false;
    for (int i = 0; i < count; ++i) {
        const QByteArray bytes =
            Damage(original, seed * 1000003u + static_cast<unsigned>(i), valuesOnly).apply();
        QByteArray line = QByteArray::number(i) + ' ' + digestOf(bytes) + ' ';
        try {
            auto loaded =
                catalogue::detail::loadSnapshotData(bytes, QStringLiteral("damaged.json"));
            auto app = catalogue::CreateApplication(settings);
            app->loadSnapshotData(bytes, QStringLiteral("damaged.json"));
            line += "loads " + loadedDigest(*app, *loaded);
        } catch (const platform::RuntimeError& error) {
            line += QByteArray::number(error.number()) + ' ' + error.description().toUtf8();
        }
        std::printf("%s\n", line.constData());
    }
    return 0;
}

bool readCount(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage(nullptr);
    const std::string_view mode = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    int repeat = 5;
    int count = 1000;
    int seed = 1;
    int valuesOnly = 0;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        int* target = option == "--repeat"        ? &repeat
                      : option == "--count"       ? &count
                      : option == "--seed"        ? &seed
                      : option == "--values-only" ? &valuesOnly
                                                  : nullptr;
        if (target == nullptr || !readCount(argv[i + 1], *target))
            return usage("unknown option or bad number");
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return usage("cannot read the file");
    const QByteArray bytes = file.readAll();
    try {
        if (mode == "time")
            return timeLoads(bytes, path, std::max(repeat, 1));
        if (mode == "damage")
            return damageLoads(bytes, count, static_cast<std::uint64_t>(seed), valuesOnly != 0);
    } catch (const platform::RuntimeError& error) {
        std::fprintf(stderr, "%s\n", error.description().toUtf8().constData());
        return 1;
    }
    return usage("unknown mode");
}
