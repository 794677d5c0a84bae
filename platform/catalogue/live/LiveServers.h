#pragma once

// Live SQL Servers for the catalogue: the server names the driver is configured for, the
// connection string for a name typed on the login page, the mapping of connection failures to
// the login page's errors, and the ServerSource that reads a server's catalogue at connect.

#include "platform/RuntimeError.h"
#include "platform/catalogue/Catalogue.h"
#include "platform/catalogue/live/Odbc.h"

#include <QStringList>

#include <memory>

namespace catalogue::live {

// Where the driver's configuration is found; tests point these elsewhere.
struct DriverConfiguration {
    // freetds.conf files, read in order (missing files are skipped).
    QStringList freetdsFiles;
    // The ODBC driver for names that are not data sources ($CATALOGIX_ODBC_DRIVER, else
    // "FreeTDS").
    QString driver;
    // Whether unixODBC's data sources are listed and used.
    bool useDataSources = true;

    static DriverConfiguration standard();
};

// The server sections of freetds.conf files ("global" excluded), in file order, each once.
QStringList freetdsServers(const QStringList& files);

// The ODBC connection string for a server name: a data source of that name, a freetds.conf
// entry, or a typed "host", "host,port" or "host\instance".
QString connectionString(const QString& serverName, bool integratedSecurity, const QString& login,
                         const QString& password, const DriverConfiguration& configuration);

// The connect error the login page reacts to, keeping the driver's text: an unreachable server
// gives err::kServerNotFound, a refused login err::kLoginFailed (err::kNotTrusted for
// integrated security), a missing driver or data source error 429.
platform::RuntimeError connectError(const OdbcError& error, bool integratedSecurity);

class OdbcServerSource final : public ServerSource {
public:
    explicit OdbcServerSource(DriverConfiguration configuration = DriverConfiguration::standard())
        : m_configuration(std::move(configuration)) {}
    QStringList listServers() const override;
    QByteArray connect(const QString& serverName, bool integratedSecurity, const QString& login,
                       const QString& password) const override;

private:
    DriverConfiguration m_configuration;
};

} // namespace catalogue::live
