#pragma once

// Reads a live server's catalogue over ODBC into a catalogue snapshot (docs/snapshots.md), which
// the catalogue library then loads like any snapshot file. The reading is set-based: one query
// per kind of catalogue object per database, so the number of round trips per database is a
// constant whatever the database's size (see catalogueQueries()).
//
// The queries are written for the system tables and property functions of SQL Server 2000
// (sysobjects, syscolumns, sysindexes, sysprotects, ...), which later versions still answer
// through their compatibility views.

#include "platform/catalogue/live/Odbc.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace catalogue::live {

// Where the text of a query differs between SQL Server and the test emulation of its catalogue
// (SQLite), which cannot parse T-SQL's "+" on texts nor EXEC.
enum class Dialect { SqlServer, Emulation };

// A connected session: the connection and how a database is made the current one.
class Session {
public:
    explicit Session(std::unique_ptr<Connection> connection, Dialect dialect = Dialect::SqlServer)
        : m_connection(std::move(connection)), m_dialect(dialect) {}
    virtual ~Session();
    Connection& connection() { return *m_connection; }
    Dialect dialect() const { return m_dialect; }
    // Makes the named database the current one ("USE" with the name as a quoted identifier).
    virtual void useDatabase(const QString& name);

protected:
    std::unique_ptr<Connection> m_connection;
    Dialect m_dialect;
};

// "[" name "]" with every "]" doubled: a name as a T-SQL quoted identifier.
QString quoteIdentifier(const QString& name);

// The name of one statement the reader sends and its text (the SQL Server form).
struct NamedQuery {
    const char* name;
    QString text;
};
// Every statement of the reader, for review and tests.
std::vector<NamedQuery> catalogueQueries(Dialect dialect = Dialect::SqlServer);

struct ReadOptions {
    // Only this database is read in full ("" reads every database the login can open); the
    // others are listed with their properties.
    QString onlyDatabase;
    // The server name written into the snapshot ("" takes the server's own name).
    QString serverName;
};

// Reads the server and its databases into a snapshot document (the root object).
QJsonObject readServer(Session& session, const ReadOptions& options = {});

} // namespace catalogue::live
