/*
 * Turns a server name from the login page into an ODBC connection and then into the server's
 * catalogue as compact JSON. A name is matched first against unixODBC data sources, then against
 * freetds.conf sections, and is otherwise read as a typed host. listServers offers names from the
 * same two sources. connect opens the Connection and passes any OdbcError raised while opening
 * through connectError; it then hands the connection to readServer. Failures while opening and
 * failures while reading therefore reach the login page as different errors.
 */
#include "platform/catalogue/live/LiveServers.h"

#include "platform/catalogue/live/CatalogueReader.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace catalogue::live {

namespace {

// Data sources of SQL Server drivers (FreeTDS's or another maker's), not of other databases.
bool isServerDriver(const QString& description) {
    // The match ignores case, so a description that says "TDS" counts the same as one that says
    // "tds".
    const QString d = description.toLower();
    return d.contains(QLatin1String("tds")) || d.contains(QLatin1String("sql server")) ||
           d.contains(QLatin1String("sqlserver")) || d.contains(QLatin1String("mssql"));
}

// Asks the driver manager again on every call; a data source name matches whatever its case.
bool isDataSource(const QString& name) {
    for (const auto& [source, description] : dataSources()) {
        if (source.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

DriverConfiguration DriverConfiguration::standard() {
    DriverConfiguration configuration;
    // A file named by FREETDSCONF is read before the per-user and system files, so its sections
    // come first and keep their spelling when freetdsServers drops case-insensitive duplicates.
    const QString variable = qEnvironmentVariable("FREETDSCONF");
    if (!variable.isEmpty())
        configuration.freetdsFiles << variable;
    configuration.freetdsFiles << QDir::homePath() + QStringLiteral("/.freetds.conf")
                               << QStringLiteral("/etc/freetds/freetds.conf");
    configuration.driver = qEnvironmentVariable("CATALOGIX_ODBC_DRIVER");
    if (configuration.driver.isEmpty())
        configuration.driver = QStringLiteral("FreeTDS");
    return configuration;
}

QStringList freetdsServers(const QStringList& files) {
    // A section header is a whole line "[name]", with optional spaces around it; key lines and
    // comments never match.
    static const QRegularExpression section(QStringLiteral("^\\s*\\[([^\\]]+)\\]\\s*$"));
    QStringList names;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            const QRegularExpressionMatch match = section.match(line);
            if (!match.hasMatch())
                continue;
            // "[global]" holds defaults and is never a server, whatever its case. A name already
            // seen earlier in this file or an earlier file keeps its first spelling.
            const QString name = match.captured(1).trimmed();
            if (name.compare(QLatin1String("global"), Qt::CaseInsensitive) != 0 &&
                !names.contains(name, Qt::CaseInsensitive))
                names << name;
        }
    }
    return names;
}

QString connectionString(const QString& serverName, bool integratedSecurity, const QString& login,
                         const QString& password, const DriverConfiguration& configuration) {
    QString text;
    const bool freetds =
        configuration.driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive);
    // A data source wins over a freetds.conf section of the same name, and both win over reading
    // the name as a host.
    if (configuration.useDataSources && isDataSource(serverName)) {
        text = QStringLiteral("DSN=") + connectionValue(serverName) + QLatin1Char(';');
    } else if (freetds && freetdsServers(configuration.freetdsFiles)
                              .contains(serverName, Qt::CaseInsensitive)) {
        // SERVERNAME lets FreeTDS resolve the name through its own configuration file, not as a
        // host.
        text = QStringLiteral("DRIVER=") + connectionValue(configuration.driver) +
               QStringLiteral(";SERVERNAME=") + connectionValue(serverName) + QLatin1Char(';');
    } else {
        // "host,port" names the port; "host\instance" is resolved by the driver through the
        // server's browser service.
        QString host = serverName.trimmed();
        QString port;
        // Only the last comma splits the name, and only when it is not the first character. "db1,
        // 1433" gives host "db1" and port "1433", while ",1433" stays a host.
        const qsizetype comma = host.lastIndexOf(QLatin1Char(','));
        if (comma > 0) {
            port = host.mid(comma + 1).trimmed();
            host = host.left(comma).trimmed();
        }
        text = QStringLiteral("DRIVER=") + connectionValue(configuration.driver) +
               QStringLiteral(";SERVER=") + connectionValue(host) + QLatin1Char(';');
        // A port that is empty after trimming, as in "db1,", adds no PORT.
        if (!port.isEmpty())
            text += QStringLiteral("PORT=") + connectionValue(port) + QLatin1Char(';');
    }
    // Added to every FreeTDS connection, whichever of the three forms named the server.
    if (freetds)
        text += QStringLiteral("ClientCharset=UTF-8;");
    // Credentials go through connectionValue, so a password holding ";" or "}" is braced and
    // cannot end its value early.
    if (integratedSecurity)
        text += QStringLiteral("Trusted_Connection=Yes;");
    else
        text += QStringLiteral("UID=") + connectionValue(login) + QStringLiteral(";PWD=") +
                connectionValue(password) + QLatin1Char(';');
    return text;
}

platform::RuntimeError connectError(const OdbcError& error, bool integratedSecurity) {
    // Works on a copy, so that when the driver gave no records one can be made from the error's
    // own state and number, and records.front() below always exists.
    auto records = error.records;
    if (records.empty())
        records.emplace_back(error.state(), error.nativeError());
    // 28000 and 18456: login failed; 18452: not associated with a trusted connection.
    const bool refused = std::any_of(records.begin(), records.end(), [](const auto& r) {
        return r.first == QLatin1String("28000") || r.second == 18456 || r.second == 18452;
    });
    // Tested before the driver test, so a refusal is reported as a refusal even if another record
    // carries an "IM" state.
    if (refused)
        return platform::RuntimeError(integratedSecurity ? err::kNotTrusted : err::kLoginFailed,
                                      error.text());
    // The driver manager could not load the driver or find the data source (it reports a
    // missing driver library as a warning record of the failed connect).
    const bool noDriver =
        std::any_of(records.begin(), records.end(),
                    [](const auto& r) { return r.first.startsWith(QLatin1String("IM")); }) ||
        (records.front().first == QLatin1String("01000") &&
         error.text().contains(QLatin1String("[Driver Manager]")));
    if (noDriver)
        return platform::RuntimeError(platform::err::kCannotCreateObject, error.text());
    // Every other failure, a login timeout included, is reported as an unreachable server.
    return platform::RuntimeError(err::kServerNotFound, error.text());
}

// freetds.conf sections come first, then data sources backed by a SQL Server driver; each name
// appears once regardless of case.
QStringList OdbcServerSource::listServers() const {
    QStringList names = freetdsServers(m_configuration.freetdsFiles);
    if (m_configuration.useDataSources) {
        for (const auto& [name, description] : dataSources()) {
            if (isServerDriver(description) && !names.contains(name, Qt::CaseInsensitive))
                names << name;
        }
    }
    return names;
}

QByteArray OdbcServerSource::connect(const QString& serverName, bool integratedSecurity,
                                     const QString& login, const QString& password) const {
    std::unique_ptr<Connection> connection;
    try {
        // Only opening the connection is guarded here. A failure after that point is not a
        // connection failure and is reported below as an unreadable catalogue.
        connection = std::make_unique<Connection>(
            connectionString(serverName, integratedSecurity, login, password, m_configuration));
    } catch (const OdbcError& error) {
        throw connectError(error, integratedSecurity);
    }
    try {
        Session session(std::move(connection));
        ReadOptions options;
        // The snapshot carries the name as it was typed, not the server's own name.
        options.serverName = serverName;
        // The Session owns the connection, which is closed when the session leaves this scope,
        // after the document has been serialised.
        return QJsonDocument(readServer(session, options)).toJson(QJsonDocument::Compact);
    } catch (const OdbcError& error) {
        throw platform::RuntimeError(err::kUnreadable, error.text());
    }
}

} // namespace catalogue::live
