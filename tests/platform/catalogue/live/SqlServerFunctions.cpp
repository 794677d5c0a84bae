// The property functions of SQL Server's catalogue for the SQLite emulation of a server:
// a SQLite extension that the SQLite ODBC driver loads (its LoadExt connection attribute).
//
// Each function answers from the table emu_property(fn, k, value) of the database it runs in:
// fn is the function's name in capitals, k its arguments as texts joined by U+001F. A missing
// row answers NULL, as SQL Server does for a property that does not apply or that the login
// may not see. QUOTENAME is computed.

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <cstdlib>
#include <cstring>
#include <string>

static void lookup(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const char* name = static_cast<const char*>(sqlite3_user_data(context));
    sqlite3* db = sqlite3_context_db_handle(context);
    std::string key;
    for (int i = 0; i < argc; ++i) {
        if (i > 0)
            key += '\x1f';
        const unsigned char* text = sqlite3_value_text(argv[i]);
        if (text != nullptr)
            key += reinterpret_cast<const char*>(text);
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM emu_property WHERE fn = ?1 AND k = ?2", -1,
                           &statement, nullptr) != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
        return;
    }
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW)
        sqlite3_result_value(context, sqlite3_column_value(statement, 0));
    else
        sqlite3_result_null(context);
    sqlite3_finalize(statement);
}

static void quotename(sqlite3_context* context, int, sqlite3_value** argv) {
    const unsigned char* text = sqlite3_value_text(argv[0]);
    if (text == nullptr) {
        sqlite3_result_null(context);
        return;
    }
    std::string quoted = "[";
    for (const char* c = reinterpret_cast<const char*>(text); *c != '\0'; ++c) {
        quoted += *c;
        if (*c == ']')
            quoted += ']';
    }
    quoted += ']';
    sqlite3_result_text(context, quoted.c_str(), static_cast<int>(quoted.size()), SQLITE_TRANSIENT);
}

extern "C" int sqlite3_extension_init(sqlite3* db, char**, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    static const struct {
        const char* name;
        int arguments;
    } functions[] = {
        {"SERVERPROPERTY", 1},    {"DATABASEPROPERTYEX", 2},
        {"OBJECTPROPERTY", 2},    {"COLUMNPROPERTY", 3},
        {"INDEXPROPERTY", 3},     {"FILEPROPERTY", 2},
        {"FILEGROUPPROPERTY", 2}, {"FULLTEXTCATALOGPROPERTY", 2},
        {"SUSER_SNAME", 1},       {"IDENT_SEED", 1},
        {"IDENT_INCR", 1},
    };
    for (const auto& function : functions) {
        const int rc =
            sqlite3_create_function(db, function.name, function.arguments, SQLITE_UTF8,
                                    const_cast<char*>(function.name), lookup, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return sqlite3_create_function(db, "QUOTENAME", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   quotename, nullptr, nullptr);
}
