// The application object (the loaded snapshots and the server listing) and server objects
// (connect and what a connected server answers).

#include "platform/AppPath.h"
#include "platform/catalogue/Loader.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace catalogue {

namespace detail {

// The snapshots loaded so far, in load order; shared with the servers created from them so
// that a server stays usable while snapshots are added.
struct Registry {
    std::vector<std::shared_ptr<const Snapshot>> snapshots;
};

} // namespace detail

namespace {

constexpr const char* kUserServersVariable = "CATALOGIX_USER_SERVERS_DIR";

QString& userFolderOverride() {
    static QString folder;
    return folder;
}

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
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    QStringList paths;
    for (const QString& name : names)
        paths.append(platform::AddBackslash(folder) + name);
    return paths;
}

} // namespace

namespace {
bool& builtInServers() {
    static bool enabled = true;
    return enabled;
}
} // namespace

bool builtInServersEnabled() {
    return builtInServers();
}

void setBuiltInServersEnabled(bool enabled) {
    builtInServers() = enabled;
}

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
    std::shared_ptr<const detail::Registry> registry;
    bool integratedSecurity = false;
    std::shared_ptr<const detail::Snapshot> connected;

    const detail::ServerNode& server() const {
        if (!connected)
            throw platform::RuntimeError(platform::err::kInvalidProcedureCall,
                                         QStringLiteral("The server object is not connected."));
        return connected->server;
    }
};

// --- Application -------------------------------------------------------------------------------

struct Application::Private {
    std::shared_ptr<detail::Registry> registry = std::make_shared<detail::Registry>();
    std::vector<platform::RuntimeError> loadErrors;
};

Application::Application(std::unique_ptr<Private> p) : d(std::move(p)) {}
Application::~Application() = default;

std::unique_ptr<Application> CreateApplication() {
    std::unique_ptr<Application> app(new Application(std::make_unique<Application::Private>()));
    const QString programServers =
        platform::AddBackslash(platform::programFolder()) + QStringLiteral("Servers/");
    QStringList seen;
    // The sample servers are built into the program too: an installation whose Servers/
    // folder holds no snapshot still has them to document.
    const QString embedded = QStringLiteral(":/catalogix/servers/");
    const bool useEmbedded = builtInServersEnabled() && snapshotFiles(programServers).isEmpty();
    for (const QString& folder : {useEmbedded ? embedded : programServers, userServersFolder()}) {
        for (const QString& path : snapshotFiles(folder)) {
            // The same folder reached twice (both settings naming it) loads once.
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (seen.contains(canonical))
                continue;
            seen.append(canonical);
            try {
                app->loadSnapshotFile(path);
            } catch (const platform::RuntimeError& error) {
                app->d->loadErrors.push_back(error);
            }
        }
    }
    return app;
}

TextList Application::listAvailableServers() const {
    std::vector<QString> names;
    for (const auto& snapshot : d->registry->snapshots)
        names.insert(names.end(), snapshot->visibleServers.begin(), snapshot->visibleServers.end());
    return detail::Access::computedText(std::move(names), nullptr, QLatin1StringView());
}

void Application::loadSnapshotFile(const QString& path) {
    d->registry->snapshots.push_back(detail::loadSnapshotFile(path));
}

void Application::loadSnapshotData(const QByteArray& bytes, const QString& displayName) {
    d->registry->snapshots.push_back(detail::loadSnapshotData(bytes, displayName));
}

const std::vector<platform::RuntimeError>& Application::loadErrors() const {
    return d->loadErrors;
}

std::unique_ptr<Server> Application::createServer() const {
    auto p = std::make_unique<Server::Private>();
    p->registry = d->registry;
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
    d->connected.reset();
    std::shared_ptr<const detail::Snapshot> snapshot;
    // A name with a folder separator that names a file is a snapshot to load now; server
    // names never hold one.
    if (serverName.contains(QLatin1Char(platform::kFolderSeparator)) &&
        QFileInfo(serverName).isFile()) {
        snapshot = detail::loadSnapshotFile(serverName);
    } else {
        for (const auto& loaded : d->registry->snapshots) {
            if (equalsIgnoringAsciiCase(loaded->server.name, serverName)) {
                snapshot = loaded;
                break;
            }
        }
    }
    if (!snapshot)
        throw platform::RuntimeError(
            err::kServerNotFound,
            QStringLiteral("Server '%1' does not exist or access denied.").arg(serverName));

    const detail::ServerNode& server = snapshot->server;
    if (d->integratedSecurity) {
        server.check(QLatin1StringView("integratedSecurity"));
        if (!server.integratedSecurity)
            throw platform::RuntimeError(err::kNotTrusted,
                                         QStringLiteral("Login failed for user '(null)'. Reason: "
                                                        "Not associated with a trusted "
                                                        "connection."));
    } else {
        server.check(QLatin1StringView("logins"));
        const bool accepted =
            std::any_of(server.logins.begin(), server.logins.end(), [&](const detail::Login& l) {
                return equalsIgnoringAsciiCase(l.name, login) && l.password == password;
            });
        if (!accepted)
            throw platform::RuntimeError(err::kLoginFailed,
                                         QStringLiteral("Login failed for user '%1'.").arg(login));
    }
    d->connected = std::move(snapshot);
}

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

Collection<Database> Server::databases() const {
    const detail::ServerNode& server = d->server();
    server.check(QLatin1StringView("databases"));
    return detail::Access::collection(server.databases.items, server.databaseIndex, server,
                                      QLatin1StringView("databases"));
}

} // namespace catalogue
