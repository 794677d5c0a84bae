/*
 * Wraps the ODBC C interface of the driver manager in Qt texts and exceptions. Every text crosses
 * the interface as UTF-16 SQLWCHAR, converted by wide and fromWide. One environment, made once per
 * process, backs every connection. Each query allocates its own statement handle, binds its
 * parameters, executes once and reads every cell of the first result that has columns as text. A
 * failed call is turned into an OdbcError by diagnostics, which must run while the failed handle
 * is still alive.
 */
#include "platform/catalogue/live/Odbc.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <QStringList>

#include <algorithm>
#include <mutex>

namespace catalogue::live {

namespace {

// The conversions below copy code units one to one, which only works when SQLWCHAR is 16 bits
// wide.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use UTF-16 SQLWCHAR");

// Returns a null-terminated copy of the UTF-16 code units (size + 1 elements), as calls given
// SQL_NTS expect.
std::vector<SQLWCHAR> wide(const QString& text) {
    std::vector<SQLWCHAR> result(static_cast<std::size_t>(text.size()) + 1, 0);
    for (qsizetype i = 0; i < text.size(); ++i)
        result[static_cast<std::size_t>(i)] = text[i].unicode();
    return result;
}

// length counts code units, not bytes; callers that receive byte counts halve them first.
QString fromWide(const SQLWCHAR* text, std::size_t length) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text),
                              static_cast<qsizetype>(length));
}

// The diagnostics of a failed call, joined; the first record's state and native number.
OdbcError diagnostics(SQLSMALLINT type, SQLHANDLE handle, const QString& fallback) {
    QString state;
    std::int32_t native = 0;
    QStringList texts;
    std::vector<std::pair<QString, std::int32_t>> records;
    // Diagnostic records are numbered from 1. The loop ends at the first number the driver no
    // longer answers, so a handle with no diagnostics gives no records and the fallback text.
    for (SQLSMALLINT record = 1;; ++record) {
        // Holds five SQLSTATE characters plus the terminator.
        SQLWCHAR recordState[6] = {};
        SQLINTEGER recordNative = 0;
        SQLWCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, record, recordState, &recordNative,
                                            message, SQLSMALLINT(std::size(message)), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        records.emplace_back(fromWide(recordState, 5), static_cast<std::int32_t>(recordNative));
        if (record == 1) {
            state = records.back().first;
            native = records.back().second;
        }
        // length is what the driver had to say, which can exceed the buffer when the message was
        // truncated. The text is capped at 1023 units, which also leaves out the terminator.
        const auto size = std::min<std::size_t>(
            static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)), std::size(message) - 1);
        const QString text = fromWide(message, size);
        // Drivers repeat a record now and then; once is enough for the reader.
        if (!texts.contains(text))
            texts << text;
    }
    // state and native stay "" and 0 when no record was read.
    OdbcError error(state, native, texts.isEmpty() ? fallback : texts.join(QLatin1Char('\n')));
    error.records = std::move(records);
    return error;
}

// The process's one ODBC environment (ODBC 3 behaviour), made on first use.
SQLHENV environment() {
    static SQLHENV env = SQL_NULL_HENV;
    static std::once_flag once;
    // Allocation is tried only once. If it failed, env stays null and every later call throws the
    // same error without trying again.
    std::call_once(once, [] {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
            return;
        // ODBC 3 behaviour is set here, before any connection handle is made from this
        // environment.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_OV_ODBC3)), 0);
    });
    if (env == SQL_NULL_HENV)
        throw OdbcError(QStringLiteral("HY001"), 0,
                        QStringLiteral("The ODBC driver manager could not be started."));
    return env;
}

// Frees a statement handle when it goes out of scope.
struct StatementHandle {
    // Holding the handle in this struct frees it on every exit from query, each throw included.
    SQLHSTMT handle = SQL_NULL_HSTMT;
    ~StatementHandle() {
        if (handle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
};

} // namespace

std::vector<std::pair<QString, QString>> dataSources() {
    std::vector<std::pair<QString, QString>> sources;
    SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLWCHAR description[512];
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // The first call starts from the top of the list and later calls continue from there. The loop
    // ends when the manager reports no more sources, or on an error.
    while (SQL_SUCCEEDED(
        SQLDataSourcesW(environment(), direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                        description, SQLSMALLINT(std::size(description)), &descriptionLength))) {
        // Lengths come back in characters. A negative length counts as 0, and a length too large
        // for the buffer is capped just below its size.
        const auto length = [](SQLSMALLINT units, std::size_t capacity) {
            return std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(units, 0)),
                                         capacity - 1);
        };
        sources.emplace_back(
            fromWide(name, length(nameLength, std::size(name))),
            fromWide(description, length(descriptionLength, std::size(description))));
        direction = SQL_FETCH_NEXT;
    }
    return sources;
}

QString connectionValue(const QString& value) {
    static const QString special = QStringLiteral(";{}=[](),?*!@ ");
    // An empty value does not count as plain, so it is written as "{}" rather than as nothing.
    bool plain = !value.isEmpty();
    for (const QChar c : value)
        plain = plain && !special.contains(c);
    if (plain)
        return value;
    QString braced = value;
    // For example, "a;b}" becomes "{a;b}}}".
    braced.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return QLatin1Char('{') + braced + QLatin1Char('}');
}

OdbcError::OdbcError(QString state, std::int32_t nativeError, QString text)
    : std::runtime_error(text.toStdString()), m_state(std::move(state)), m_native(nativeError),
      m_text(std::move(text)) {}

// The connection handle is stored only after a successful connect, so the destructor never touches
// a handle that was not opened.
Connection::Connection(const QString& connectionString, int loginTimeoutSeconds) {
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc)))
        throw diagnostics(SQL_HANDLE_ENV, environment(),
                          QStringLiteral("No ODBC connection handle could be made."));
    // Set before connecting, because the timeout applies to the login itself.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutSeconds)), 0);
    std::vector<SQLWCHAR> text = wide(connectionString);
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr,
                                           SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // Diagnostics are read before the handle is freed, because they are stored on that handle.
        OdbcError error = diagnostics(SQL_HANDLE_DBC, dbc, QStringLiteral("Connection failed."));
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw error;
    }
    m_dbc = dbc;
}

Connection::~Connection() {
    if (m_dbc != nullptr) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
}

QString Connection::driverName() const {
    SQLWCHAR name[256] = {};
    SQLSMALLINT length = 0;
    // A failure gives an empty name rather than an exception, since the name is only used for
    // diagnostics.
    if (!SQL_SUCCEEDED(SQLGetInfoW(m_dbc, SQL_DRIVER_NAME, name, sizeof(name), &length)))
        return {};
    // SQLGetInfoW takes and reports sizes in bytes, so the length is halved to get code units.
    return fromWide(
        name, std::min<std::size_t>(static_cast<std::size_t>(length) / 2, std::size(name) - 1));
}

// Runs through query like any other statement; any rows it returns are discarded.
void Connection::execute(const QString& sql) {
    query(sql);
}

std::vector<Row> Connection::query(const QString& sql, const std::vector<Parameter>& parameters) {
    StatementHandle statement;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement.handle)))
        throw diagnostics(SQL_HANDLE_DBC, m_dbc, QStringLiteral("No statement handle."));
    const SQLHSTMT stmt = statement.handle;

    // Bound buffers must outlive SQLExecDirect.
    std::vector<std::vector<SQLWCHAR>> texts;
    // Sized up front so that the addresses bound below stay fixed until the statement is executed.
    std::vector<SQLINTEGER> numbers(parameters.size());
    std::vector<SQLLEN> indicators(parameters.size());
    // Each text buffer is kept here until SQLExecDirect, because the driver reads the bound
    // pointer only at execution.
    texts.reserve(parameters.size());
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        SQLRETURN rc;
        const auto number = static_cast<SQLUSMALLINT>(i + 1);
        if (const auto* text = std::get_if<QString>(&parameters[i])) {
            texts.push_back(wide(*text));
            // The indicator holds the text's length in bytes, without the terminator.
            indicators[i] = static_cast<SQLLEN>(text->size() * 2);
            // An empty text is still bound with a column size of 1.
            const auto column = static_cast<SQLULEN>(std::max<qsizetype>(text->size(), 1));
            rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, column,
                                  0, texts.back().data(), indicators[i], &indicators[i]);
        } else {
            numbers[i] = std::get<std::int32_t>(parameters[i]);
            indicators[i] = 0;
            rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                  &numbers[i], 0, &indicators[i]);
        }
        if (!SQL_SUCCEEDED(rc))
            throw diagnostics(SQL_HANDLE_STMT, stmt, QStringLiteral("A parameter was refused."));
    }

    std::vector<SQLWCHAR> text = wide(sql);
    // Counted and recorded before execution, so a statement that fails is still counted as a round
    // trip.
    ++m_roundTrips;
    if (m_recording)
        m_sent.push_back(sql);
    SQLRETURN rc = SQLExecDirectW(stmt, text.data(), SQL_NTS);
    // A statement that affects nothing returns SQL_NO_DATA; this gives no rows rather than an
    // error.
    if (rc == SQL_NO_DATA)
        return {};
    if (!SQL_SUCCEEDED(rc))
        throw diagnostics(SQL_HANDLE_STMT, stmt, QStringLiteral("The statement failed."));

    std::vector<Row> rows;
    // Statements that return no rows (USE) have no columns; move to the first result that has.
    for (;;) {
        // Only the first result that has columns is read; any results after it are left unread.
        SQLSMALLINT columns = 0;
        SQLNumResultCols(stmt, &columns);
        if (columns > 0) {
            while (SQL_SUCCEEDED(rc = SQLFetch(stmt))) {
                Row row(static_cast<std::size_t>(columns));
                for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
                    QString value;
                    bool isNull = false;
                    SQLWCHAR buffer[2048];
                    // A long value arrives in pieces. Each call fills the buffer and returns
                    // SQL_SUCCESS_WITH_INFO while more remains, and returns SQL_SUCCESS with the
                    // last piece.
                    for (;;) {
                        SQLLEN length = 0;
                        const SQLRETURN got =
                            SQLGetData(stmt, c, SQL_C_WCHAR, buffer, sizeof(buffer), &length);
                        if (got == SQL_NO_DATA)
                            break;
                        if (!SQL_SUCCEEDED(got))
                            throw diagnostics(SQL_HANDLE_STMT, stmt,
                                              QStringLiteral("A value could not be read."));
                        // A NULL leaves the cell as std::nullopt, which is different from an empty
                        // text.
                        if (length == SQL_NULL_DATA) {
                            isNull = true;
                            break;
                        }
                        const std::size_t capacity = std::size(buffer) - 1;
                        // length is in bytes and may give the total still to come, or be unknown;
                        // either way one call yields at most 2047 units. For example, a
                        // 3000-character value first reports 6000 bytes, so 2047 units are taken;
                        // the next call reports 1906 bytes and yields the last 953.
                        const std::size_t units =
                            length == SQL_NO_TOTAL ||
                                    static_cast<std::size_t>(length) / 2 > capacity
                                ? capacity
                                : static_cast<std::size_t>(length) / 2;
                        value += fromWide(buffer, units);
                        if (got == SQL_SUCCESS)
                            break;
                    }
                    if (!isNull)
                        row[c - 1] = value;
                }
                rows.push_back(std::move(row));
            }
            // The fetch loop must end with SQL_NO_DATA; any other result means reading the rows
            // failed.
            if (rc != SQL_NO_DATA)
                throw diagnostics(SQL_HANDLE_STMT, stmt, QStringLiteral("Fetching rows failed."));
            break;
        }
        // Results without columns, such as that of a USE ahead of a SELECT in one batch, are
        // skipped here.
        rc = SQLMoreResults(stmt);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            throw diagnostics(SQL_HANDLE_STMT, stmt, QStringLiteral("The statement failed."));
    }
    // Empty when no result had columns.
    return rows;
}

} // namespace catalogue::live
