// The application object (the loaded snapshots and the server listing) and server objects
// (connect and what a connected server answers).

#include "platform/AppPath.h"
#include "platform/catalogue/Loader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>

namespace catalogue {

namespace detail {

// The snapshots loaded so far, in load order; shared with the servers created from them so
// that a server stays usable while snapshots are added.
struct Registry {
    // Only ever appended to; connect() searches it in this order and takes the first snapshot
    // whose server name matches.
    std::vector<std::shared_ptr<const Snapshot>> snapshots;
};

} // namespace detail

namespace {

// When this is set and not empty, it redirects the user servers folder; an override set through
// setUserServersFolderOverride() takes precedence over it.
constexpr const char* kUserServersVariable = "CATALOGIX_USER_SERVERS_DIR";

QString& userFolderOverride() {
    static QString folder;
    return folder;
}

// Only A to Z are folded, so "SRV01" equals "srv01", while letters outside ASCII must match
// exactly; texts of different length never match.
bool equalsIgnoringAsciiCase(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x + (u'a' - u'A'));
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y + (u'a' - u'A'));
        if (x != y)
            return false;
    }
    return true;
}

// The snapshot files of one folder, "*.json" in name order (code unit order, not locale).
QStringList snapshotFiles(const QString& folder) {
    QStringList names = QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files);
    // QString::compare without a locale orders by UTF-16 code units, so "B.json" comes before
    // "a.json" and the load order is the same on every system.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    QStringList paths;
    for (const QString& name : names)
        paths.append(platform::AddBackslash(folder) + name);
    return paths;
}

// The server names a snapshot that failed to load was meant for, as far as can be told: the
// file's base name, and where the file is still JSON, its server's name and listed names.
QStringList namesOfFailedSnapshot(const QString& path) {
    // The base name is always present, so even an unreadable file has one name for loadErrorsFor()
    // to match.
    QStringList names{QFileInfo(path).completeBaseName()};
    QByteArray bytes;
    try {
        bytes = detail::readSnapshotBytes(path);
    } catch (const platform::RuntimeError&) {
        return names;
    }
    // Bytes that are not a JSON object give an empty object here, which leaves only the base name.
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    const QJsonValue server =
        root.value(QLatin1String("server")).toObject().value(QLatin1String("name"));
    if (server.isString())
        names.append(server.toString());
    for (const QJsonValue listed : root.value(QLatin1String("visibleServers")).toArray())
        if (listed.isString())
            names.append(listed.toString());
    return names;
}

} // namespace

namespace {
// Enabled by default; the flag reaches an application only through currentApplicationSettings().
bool& builtInServers() {
    static bool enabled = true;
    return enabled;
}
} // namespace

namespace {
// Null by default; without a source, no live server is listed or connected.
std::shared_ptr<const ServerSource>& serverSource() {
    static std::shared_ptr<const ServerSource> source;
    return source;
}
} // namespace

void setServerSource(std::shared_ptr<const ServerSource> source) {
    serverSource() = std::move(source);
}

bool builtInServersEnabled() {
    return builtInServers();
}

void setBuiltInServersEnabled(bool enabled) {
    builtInServers() = enabled;
}

// The order is the override, then the environment variable, then a folder under the per-user
// generic data location.
QString userServersFolder() {
    if (!userFolderOverride().isEmpty())
        return platform::AddBackslash(userFolderOverride());
    const QString variable = qEnvironmentVariable(kUserServersVariable);
    if (!variable.isEmpty())
        return platform::AddBackslash(variable);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Ostwick Catalogix/Servers/");
}

void setUserServersFolderOverride(const QString& folder) {
    userFolderOverride() = folder;
}

struct Server::Private {
    // Shared with the application, so snapshots loaded after this server was created are still
    // found by its next connect().
    std::shared_ptr<const detail::Registry> registry;
    std::shared_ptr<const ServerSource> source;
    bool integratedSecurity = false;
    // Null while not connected; connect() clears it first and sets it only on success.
    std::shared_ptr<const detail::Snapshot> connected;

    // Every accessor goes through here, so using a server before a successful connect() raises
    // error 5.
    const detail::ServerNode& server() const {
        if (!connected)
            throw platform::RuntimeError(platform::err::kInvalidProcedureCall,
                                         QStringLiteral("The server object is not connected."));
        return connected->server;
    }
};

// --- Application -------------------------------------------------------------------------------

struct Application::Private {
    // Created with the application and handed to each server; loadSnapshotFile() and
    // loadSnapshotData() append to it.
    std::shared_ptr<detail::Registry> registry = std::make_shared<detail::Registry>();
    std::shared_ptr<const ServerSource> source;
    std::vector<platform::RuntimeError> loadErrors;
    // Kept at the same index as loadErrors, which loadErrorsFor() relies on.
    std::vector<QStringList> loadErrorNames; // per load error, the servers it may concern
};

Application::Application(std::unique_ptr<Private> p) : d(std::move(p)) {}
Application::~Application() = default;

ApplicationSettings currentApplicationSettings() {
    ApplicationSettings settings;
    settings.programServersFolder =
        platform::AddBackslash(platform::programFolder()) + QStringLiteral("Servers/");
    settings.userServersFolder = userServersFolder();
    settings.builtInServers = builtInServersEnabled();
    settings.serverSource = serverSource();
    return settings;
}

std::unique_ptr<Application> CreateApplication() {
    return CreateApplication(currentApplicationSettings());
}

std::unique_ptr<Application> CreateApplication(const ApplicationSettings& settings) {
    std::unique_ptr<Application> app(new Application(std::make_unique<Application::Private>()));
    app->d->source = settings.serverSource;
    const QString programServers = platform::AddBackslash(settings.programServersFolder);
    QStringList seen;
    // The sample servers are built into the library too: an installation whose Servers/
    // folder holds no snapshot still has them to document.
    const QString embedded = QStringLiteral(":/catalogix/servers/");
    // The embedded folder stands in for the program folder only when built-in servers are enabled
    // and that folder holds no *.json file. The user folder is read after it in either case, so
    // its snapshots come later in the registry.
    const bool useEmbedded = settings.builtInServers && snapshotFiles(programServers).isEmpty();
    QStringList folders{useEmbedded ? embedded : programServers};
    if (!settings.userServersFolder.isEmpty())
        folders.append(platform::AddBackslash(settings.userServersFolder));
    for (const QString& folder : folders) {
        for (const QString& path : snapshotFiles(folder)) {
            // The same folder reached twice (both settings naming it) loads once.
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (seen.contains(canonical))
                continue;
            seen.append(canonical);
            // A file that fails to load is recorded with the server names it may concern, and the
            // loop goes on, so one broken snapshot does not hide the others.
            try {
                app->loadSnapshotFile(path);
            } catch (const platform::RuntimeError& error) {
                app->d->loadErrors.push_back(error);
                app->d->loadErrorNames.push_back(namesOfFailedSnapshot(path));
            }
        }
    }
    return app;
}

// Names come from each snapshot's visibleServers in load order, then from the live source; repeats
// are not removed here.
TextList Application::listAvailableServers() const {
    std::vector<QString> names;
    for (const auto& snapshot : d->registry->snapshots)
        names.insert(names.end(), snapshot->visibleServers.begin(), snapshot->visibleServers.end());
    if (d->source) {
        for (const QString& name : d->source->listServers())
            names.push_back(name);
    }
    return detail::Access::computedText(std::move(names), nullptr, QLatin1StringView());
}

// The snapshot is appended only after it has loaded, so a failing file raises its error and leaves
// the registry unchanged.
void Application::loadSnapshotFile(const QString& path) {
    d->registry->snapshots.push_back(detail::loadSnapshotFile(path));
}

void Application::loadSnapshotData(const QByteArray& bytes, const QString& displayName) {
    d->registry->snapshots.push_back(detail::loadSnapshotData(bytes, displayName));
}

const std::vector<platform::RuntimeError>& Application::loadErrors() const {
    return d->loadErrors;
}

// Suppose a.json and b.json both failed and only b's names include "Main". Asking for "main"
// returns b's error alone, while asking for a name neither mentions returns both, so the result is
// empty only when there are no load errors at all.
std::vector<platform::RuntimeError> Application::loadErrorsFor(const QString& serverName) const {
    std::vector<platform::RuntimeError> concerned;
    for (std::size_t i = 0; i < d->loadErrors.size(); ++i) {
        const QStringList& names = d->loadErrorNames[i];
        if (std::any_of(names.begin(), names.end(), [&](const QString& name) {
                return equalsIgnoringAsciiCase(name, serverName);
            }))
            concerned.push_back(d->loadErrors[i]);
    }
    return concerned.empty() ? d->loadErrors : concerned;
}

// The new server shares the registry and the source, but it starts unconnected with integrated
// security off.
std::unique_ptr<Server> Application::createServer() const {
    auto p = std::make_unique<Server::Private>();
    p->registry = d->registry;
    p->source = d->source;
    return std::unique_ptr<Server>(new Server(std::move(p)));
}

// --- Server ------------------------------------------------------------------------------------

Server::Server(std::unique_ptr<Private> p) : d(std::move(p)) {}
Server::~Server() = default;

void Server::setIntegratedSecurity(bool on) {
    d->integratedSecurity = on;
}

bool Server::integratedSecurity() const {
    return d->integratedSecurity;
}

bool Server::isConnected() const {
    return d->connected != nullptr;
}

void Server::connect(const QString& serverName, const QString& login, const QString& password) {
    // Cleared first, so any failure below leaves the server disconnected instead of still on its
    // previous server.
    d->connected.reset();
    std::shared_ptr<const detail::Snapshot> snapshot;
    // A name with a folder separator that names a file is a snapshot to load now; server
    // names never hold one.
    if (serverName.contains(QLatin1Char(platform::kFolderSeparator)) &&
        QFileInfo(serverName).isFile()) {
        // A file named this way is loaded on its own and is not added to the registry; its load
        // error propagates.
        snapshot = detail::loadSnapshotFile(serverName);
    } else {
        for (const auto& loaded : d->registry->snapshots) {
            if (equalsIgnoringAsciiCase(loaded->server.name, serverName)) {
                snapshot = loaded;
                break;
            }
        }
    }
    // A name no snapshot describes may be a live server; the server itself checks the login.
    if (!snapshot && d->source) {
        // Live servers are tried only for names that no snapshot matched; an error from the source
        // or from reading its answer propagates and leaves the server disconnected.
        d->connected = detail::loadSnapshotData(
            d->source->connect(serverName, d->integratedSecurity, login, password), serverName);
        return;
    }
    if (!snapshot)
        throw platform::RuntimeError(
            err::kServerNotFound,
            QStringLiteral("Server '%1' does not exist or access denied.").arg(serverName));

    const detail::ServerNode& server = snapshot->server;
    // Only the chosen mode is checked: integrated security needs the snapshot's integratedSecurity
    // flag, otherwise a listed login must match.
    if (d->integratedSecurity) {
        server.check(QLatin1StringView("integratedSecurity"));
        if (!server.integratedSecurity)
            throw platform::RuntimeError(err::kNotTrusted,
                                         QStringLiteral("Login failed for user '(null)'. Reason: "
                                                        "Not associated with a trusted "
                                                        "connection."));
    } else {
        server.check(QLatin1StringView("logins"));
        // The login name matches ignoring ASCII case, while the password must match exactly, so
        // "SA"/"pw" passes for a listed "sa"/"pw" but "sa"/"PW" does not.
        const bool accepted =
            std::any_of(server.logins.begin(), server.logins.end(), [&](const detail::Login& l) {
                return equalsIgnoringAsciiCase(l.name, login) && l.password == password;
            });
        if (!accepted)
            throw platform::RuntimeError(err::kLoginFailed,
                                         QStringLiteral("Login failed for user '%1'.").arg(login));
    }
    // Reached only when every check has passed.
    d->connected = std::move(snapshot);
}

// Each accessor raises error 5 through d->server() when not connected, and passes its field name
// to check() before reading the field.
QString Server::name() const {
    const detail::ServerNode& server = d->server();
    server.check(QLatin1StringView("name"));
    return server.name;
}

std::int32_t Server::versionMajor() const {
    const detail::ServerNode& server = d->server();
    server.check(QLatin1StringView("versionMajor"));
    return server.versionMajor;
}

std::int32_t Server::versionMinor() const {
    const detail::ServerNode& server = d->server();
    server.check(QLatin1StringView("versionMinor"));
    return server.versionMinor;
}

// The collection is built over the connected snapshot's databases and their index.
Collection<Database> Server::databases() const {
    const detail::ServerNode& server = d->server();
    server.check(QLatin1StringView("databases"));
    return detail::Access::collection(server.databases.items, server.databaseIndex, server,
                                      QLatin1StringView("databases"));
}

} // namespace catalogue
