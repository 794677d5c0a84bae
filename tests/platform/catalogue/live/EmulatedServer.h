#pragma once

// A SQL Server catalogue emulated in SQLite, for running the live catalogue reader for real
// over ODBC without a server: tables shaped like the system tables (the columns the reader
// asks for), filled from a catalogue snapshot, one SQLite file per database plus master, and
// the property functions answered by the SqlServerFunctions extension that the SQLite ODBC
// driver loads.

#include "platform/catalogue/live/CatalogueReader.h"

#include <QJsonObject>
#include <QString>

#include <map>
#include <memory>

namespace emulation {

// Builds the files in `folder` from a snapshot's root object as catalogue::snapshotOf writes
// it (every key present). Values that the snapshot marks unreadable are left out of the
// property table, so the functions answer NULL for them; texts marked textUnreadable are
// stored encrypted.
class EmulatedServer {
public:
    EmulatedServer(const QJsonObject& snapshot, const QString& folder);

    // A session connected to master; useDatabase() reconnects to the database's file.
    std::unique_ptr<catalogue::live::Session> open() const;

    // The ODBC connection string for one file of the emulation.
    static QString connectionString(const QString& file);

private:
    QString m_master;
    std::map<QString, QString> m_databases;
};

// The emulation's session: statements and round trips are counted over every connection.
class EmulatedSession final : public catalogue::live::Session {
public:
    EmulatedSession(QString master, std::map<QString, QString> databases);
    void useDatabase(const QString& name) override;
    int roundTrips() const { return m_earlier + m_connection->roundTrips(); }
    // Every statement text sent, in order ("USE" included as the reader asked for it).
    const std::vector<QString>& sent() const { return m_sent; }
    std::vector<QString> allSent() const;

private:
    std::map<QString, QString> m_databases;
    int m_earlier = 0;
    std::vector<QString> m_sent;
};

} // namespace emulation
