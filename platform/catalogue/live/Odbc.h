#pragma once

// A thin layer over the ODBC call interface (unixODBC): one environment, connections, and
// statements that run with bound parameters and hand back their rows as texts. Everything the
// catalogue reader sends to a server goes through Connection::query, which counts the round
// trips. Driver failures become OdbcError, carrying the SQLSTATE, the native error number and
// the driver's own text.

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace catalogue::live {

class OdbcError : public std::runtime_error {
public:
    OdbcError(QString state, std::int32_t nativeError, QString text);
    // The first diagnostic record's SQLSTATE and native error number.
    const QString& state() const { return m_state; }
    std::int32_t nativeError() const { return m_native; }
    // Every record's SQLSTATE and native number, in order.
    std::vector<std::pair<QString, std::int32_t>> records;
    const QString& text() const { return m_text; }

private:
    QString m_state;
    std::int32_t m_native;
    QString m_text;
};

// One cell: absent (NULL) or the driver's text of the value.
using Cell = std::optional<QString>;
using Row = std::vector<Cell>;

// A parameter of a statement: a text or a whole number.
using Parameter = std::variant<QString, std::int32_t>;

// The data sources unixODBC knows (odbc.ini, user and system): name and driver description.
std::vector<std::pair<QString, QString>> dataSources();

// A value for an ODBC connection string, braced when it holds characters the string syntax
// gives a meaning to ("}" doubled inside).
QString connectionValue(const QString& value);

class Connection {
public:
    // Opens a connection with an ODBC connection string ("DRIVER=...;SERVER=...;...").
    explicit Connection(const QString& connectionString, int loginTimeoutSeconds = 15);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement (one round trip) and returns all its rows. Parameters are bound to the
    // "?" markers in order; nothing is ever spliced into the text.
    std::vector<Row> query(const QString& sql, const std::vector<Parameter>& parameters = {});
    // Runs one statement that returns no rows (one round trip).
    void execute(const QString& sql);

    // Statements sent so far, and their texts when recording is on (tests).
    int roundTrips() const { return m_roundTrips; }
    void setRecording(bool on) { m_recording = on; }
    const std::vector<QString>& sent() const { return m_sent; }
    // The driver's name (SQL_DRIVER_NAME), for diagnostics.
    QString driverName() const;

private:
    void* m_dbc = nullptr;
    int m_roundTrips = 0;
    bool m_recording = false;
    std::vector<QString> m_sent;
};

} // namespace catalogue::live
