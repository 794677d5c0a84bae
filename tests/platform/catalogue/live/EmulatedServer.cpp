/*
 * Turns a JSON server snapshot into SQLite files that a session reads as an emulated server. The
 * constructor writes one master file with sysdatabases and server and database property answers,
 * then one file per database. DatabaseBuilder fills each database file with tables shaped like the
 * system tables and with an emu_property table of function answers, keyed by function name and
 * joined arguments. open() hands out an EmulatedSession whose connections load an extension into
 * SQLite. useDatabase swaps the connection to another file and keeps the statements and round
 * trips of the connections it replaces.
 */
#include "EmulatedServer.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QTimeZone>

#include <sqlite3.h>

#include <set>
#include <stdexcept>
#include <variant>

namespace emulation {

namespace {

using catalogue::live::Connection;

using Value = std::variant<std::monostate, qint64, QString>;

// One SQLite file being filled.
class Db {
public:
    // Any earlier file at the path is removed first, so each build starts from an empty database.
    explicit Db(const QString& path) {
        QFile::remove(path);
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            throw std::runtime_error("cannot create " + path.toStdString());
        // Journaling and syncing are off, and one transaction stays open until the destructor
        // commits, so every insert goes into a single write.
        exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;");
        // value has no declared type, so it keeps an integer, text or NULL exactly as it was
        // bound.
        exec("CREATE TABLE emu_property (fn TEXT, k TEXT, value, PRIMARY KEY (fn, k))");
    }
    // Cached statements are finalized before closing, because sqlite3_close refuses to close while
    // prepared statements remain.
    ~Db() {
        exec("COMMIT");
        for (auto& [sql, statement] : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Runs one or more semicolon-separated statements; a failure throws with SQLite's message
    // followed by the SQL.
    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // SQLite may fail without setting a message, so a null error becomes "?".
            const std::string text = error != nullptr ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(text + " in " + sql);
        }
    }
    // Writes one placeholder per value, so the count must match the table's columns; three values
    // give INSERT INTO t VALUES (?, ?, ?). Each distinct SQL text is prepared once and then reused
    // from m_statements.
    void insert(const char* table, const std::vector<Value>& values) {
        std::string sql = std::string("INSERT INTO ") + table + " VALUES (";
        for (std::size_t i = 0; i < values.size(); ++i)
            sql += i == 0 ? "?" : ", ?";
        sql += ")";
        // A reference into the map, so a statement prepared below is stored in the cache without a
        // second lookup.
        sqlite3_stmt*& statement = m_statements[sql];
        if (statement == nullptr &&
            sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        for (std::size_t i = 0; i < values.size(); ++i) {
            // SQLite numbers its parameters from 1.
            const int n = static_cast<int>(i + 1);
            if (const auto* number = std::get_if<qint64>(&values[i])) {
                sqlite3_bind_int64(statement, n, *number);
            } else if (const auto* text = std::get_if<QString>(&values[i])) {
                const QByteArray utf8 = text->toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed when this
                // branch ends.
                sqlite3_bind_text(statement, n, utf8.constData(), static_cast<int>(utf8.size()),
                                  SQLITE_TRANSIENT);
            } else {
                // An empty variant (std::monostate) is bound as NULL.
                sqlite3_bind_null(statement, n);
            }
        }
        const int rc = sqlite3_step(statement);
        // The statement is reset even when the step failed, so the cached statement can be bound
        // again on the next call.
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in " + sql);
    }
    // A property answer: fn(args...) = value. Repeated keys keep the first answer.
    void property(const char* fn, const QStringList& arguments, const Value& value) {
        // Arguments are joined with the control character 0x1f, so the arguments "a" and "b" are
        // stored together as one key string with that character between them.
        insert("emu_property", {QString::fromLatin1(fn), arguments.join(QChar(0x1f)), value});
    }

private:
    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*> m_statements;
};

// JSON numbers are doubles and the fraction is dropped; a missing key reads as 0.
qint64 whole(const QJsonObject& o, const char* key) {
    return static_cast<qint64>(o.value(QLatin1String(key)).toDouble());
}
QString text(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString();
}
bool flag(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toBool();
}
QJsonArray array(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toArray();
}
// A key counts as readable unless it is named in the object's own unreadable array.
bool readable(const QJsonObject& o, const char* key) {
    return !array(o, "unreadable").contains(QLatin1String(key));
}
// A property that the snapshot may mark unreadable: NULL (no row) then.
void property(Db& db, const char* fn, const QStringList& arguments, const QJsonObject& o,
              const char* key, const Value& value) {
    // An unreadable key writes no row, so a lookup of that answer finds nothing.
    if (readable(o, key))
        db.property(fn, arguments, value);
}
qint64 b(bool value) {
    return value ? 1 : 0;
}

// Maps one snapshot privilege bit to the action code stored in sysprotects. Combined or unlisted
// bits give 0.
int actionOf(int privilege) {
    switch (privilege) {
    case 1:
        return 193;
    case 2:
        return 195;
    case 4:
        return 197;
    case 8:
        return 196;
    case 16:
        return 224;
    case 32:
        return 26;
    case 128:
        return 198;
    case 256:
        return 203;
    case 512:
        return 207;
    case 1024:
        return 222;
    case 2048:
        return 228;
    case 4096:
        return 233;
    case 8192:
        return 235;
    case 16384:
        return 236;
    case 65536:
        return 178;
    default:
        return 0;
    }
}

// Columns carry no types, so each keeps the integer, text or NULL the builder inserts. The table
// and column names follow the system tables that the catalogue queries.
const char* kSchema = R"(
CREATE TABLE sysfiles (fileid, groupid, name, filename, size, maxsize, growth, status);
CREATE TABLE sysfilegroups (groupid, groupname);
CREATE TABLE sysfulltextcatalogs (ftcatid, name, path);
CREATE TABLE sysprotects (id, uid, action, protecttype);
CREATE TABLE sysusers (uid, name, sid, hasdbaccess, issqlrole, isapprole);
CREATE TABLE sysobjects (id, name, uid, xtype, crdate, parent_obj);
CREATE TABLE syscolumns (id, colid, name, xtype, xusertype, length, prec, scale, cdefault, domain);
CREATE TABLE systypes (xusertype, xtype, name, uid, length, prec, scale, allownulls, variable,
                       tdefault, domain);
CREATE TABLE sysindexes (id, indid, name, status, OrigFillFactor, groupid, [rows], dpages, used);
CREATE TABLE sysindexkeys (id, indid, colid, keyno);
CREATE TABLE sysforeignkeys (constid, fkeyid, rkeyid, fkey, rkey, keyno);
CREATE TABLE syscomments (id, number, colid, text, encrypted);
CREATE TABLE sysdepends (id, depid);
CREATE TABLE sysmembers (memberuid, groupuid);
CREATE TABLE sp_dbfixedrolepermission (DbFixedRole, Description);
)";

// Fills one database's file.
class DatabaseBuilder {
public:
    // Keeps references to both the file and the snapshot object, so both must outlive the builder.
    DatabaseBuilder(Db& db, const QJsonObject& database) : m_db(db), m_d(database) {}

    // The order matters. principals fills m_uids for object owners. files fills m_groups and
    // m_catalogues for tables. types registers user type ids before any column asks for them.
    // objects fills m_objects, m_columns and m_foreignKeys, which permissions and dependencies
    // then read.
    void build() {
        m_db.exec(kSchema);
        principals();
        files();
        types();
        objects();
        permissions();
        dependencies();
    }

private:
    // An unknown name gives -1. Objects and grants store that value as the owner or grantee; role
    // membership skips it.
    qint64 uidOf(const QString& name) const {
        const auto found = m_uids.find(name);
        return found == m_uids.end() ? -1 : found->second;
    }
    // A name first seen here gets the next id (1, 2, 3 in order of first use) and one systypes
    // row, with xtype equal to xusertype. User types registered by types() return their snapshot
    // id and write no row here.
    qint64 typeId(const QString& name) {
        const auto found = m_types.find(name);
        if (found != m_types.end())
            return found->second;
        // A system type: its own base type.
        const qint64 id = 1 + static_cast<qint64>(m_systemTypes++);
        m_types[name] = id;
        m_db.insert("systypes", {id, id, name, qint64(4), qint64(0), qint64(0), qint64(0),
                                 qint64(1), qint64(0), qint64(0), qint64(0)});
        return id;
    }
    // 0 means not found; bindings store it as no binding, and dependencies skip it.
    qint64 objectOf(const QString& owner, const QString& name) const {
        const auto found = m_objects.find({owner, name});
        return found == m_objects.end() ? 0 : found->second;
    }

    void principals() {
        for (const QJsonValue& v : array(m_d, "users")) {
            const QJsonObject u = v.toObject();
            // A user's snapshot id is both its uid and its sid, so the SUSER_SNAME answer keyed by
            // the uid returns the login.
            const qint64 uid = whole(u, "id");
            m_uids[text(u, "name")] = uid;
            m_db.insert("sysusers",
                        {uid, text(u, "name"), uid,
                         readable(u, "hasDbAccess") ? Value(b(flag(u, "hasDbAccess"))) : Value(),
                         qint64(0), qint64(0)});
            if (!text(u, "login").isEmpty())
                m_db.property("SUSER_SNAME", {QString::number(uid)}, text(u, "login"));
        }
        // public always gets uid 0. Fixed roles count up from 16384 and other roles from 16400, in
        // snapshot order, so two fixed roles get 16384 and 16385.
        qint64 fixed = 16384, other = 16400;
        for (const QJsonValue& v : array(m_d, "roles")) {
            const QJsonObject r = v.toObject();
            const QString name = text(r, "name");
            const qint64 uid = name == QLatin1String("public") ? 0
                               : flag(r, "isFixedRole")        ? fixed++
                                                               : other++;
            m_uids[name] = uid;
            // Roles have no sid; issqlrole and isapprole are always opposite, both taken from
            // appRole.
            m_db.insert("sysusers", {uid, name, Value(), qint64(0), b(!flag(r, "appRole")),
                                     b(flag(r, "appRole"))});
            for (const QJsonValue& p : array(r, "fixedPermissions"))
                m_db.insert("sp_dbfixedrolepermission", {name, p.toString()});
            m_roleMembers.emplace_back(uid, array(r, "members"));
        }
        // Memberships are written only after every role has a uid, so a member role listed later
        // in the snapshot still resolves. Names that are neither users nor roles are dropped.
        for (const auto& [group, members] : m_roleMembers) {
            for (const QJsonValue& m : members) {
                const qint64 member = uidOf(m.toString());
                if (member >= 0)
                    m_db.insert("sysmembers", {member, group});
            }
        }
    }

    void files() {
        const QJsonObject log = m_d.value(QStringLiteral("transactionLog")).toObject();
        const auto addFile = [&](const QJsonObject& f, qint64 group, qint64 spaceUsed, bool known) {
            // Sizes are stored in 8 KB units: sizeKb 1024 gives 128. maximumSizeMb 10 gives 1280,
            // and a negative maximum is kept as -1.
            const qint64 size =
                static_cast<qint64>(f.value(QStringLiteral("sizeKb")).toDouble()) / 8;
            const qint64 maxMb = whole(f, "maximumSizeMb");
            // Percent growth stores the percentage itself with a status value; fixed growth is
            // converted to 8 KB units, and its status is 0.
            const bool percent = whole(f, "growthType") == 1;
            m_db.insert(
                "sysfiles",
                {whole(f, "id"), group, text(f, "name"), text(f, "physicalName"), size,
                 maxMb < 0 ? qint64(-1) : maxMb * 128,
                 percent ? whole(f, "growth")
                         : static_cast<qint64>(f.value(QStringLiteral("growthKb")).toDouble()) / 8,
                 percent ? qint64(0x100000) : qint64(0)});
            // SpaceUsed is the size minus the free space passed in: 1280 units with 2 MB free (256
            // units) gives 1024.
            if (known)
                m_db.property("FILEPROPERTY", {text(f, "name"), QStringLiteral("SpaceUsed")},
                              size - spaceUsed);
        };
        for (const QJsonValue& v : array(m_d, "filegroups")) {
            const QJsonObject g = v.toObject();
            const qint64 id = whole(g, "id");
            m_groups[text(g, "name")] = id;
            m_db.insert("sysfilegroups", {id, text(g, "name")});
            property(m_db, "FILEGROUPPROPERTY", {text(g, "name"), QStringLiteral("IsDefault")}, g,
                     "isDefault", b(flag(g, "isDefault")));
            property(m_db, "FILEGROUPPROPERTY", {text(g, "name"), QStringLiteral("IsReadOnly")}, g,
                     "readOnly", b(flag(g, "readOnly")));
            for (const QJsonValue& f : array(g, "files")) {
                const QJsonObject file = f.toObject();
                // Free megabytes become 8 KB units by multiplying by 128. If the free space is
                // unreadable, no SpaceUsed answer is written.
                addFile(file, id, whole(file, "spaceAvailableMb") * 128,
                        readable(file, "spaceAvailableMb"));
            }
        }
        // Log files belong to group 0. Only the first log file receives the log's free space (KB /
        // 8); the others get no free space, so their used space equals their size.
        bool first = true;
        for (const QJsonValue& f : array(log, "logFiles")) {
            addFile(f.toObject(), 0, first ? whole(log, "spaceAvailableKb") / 8 : 0, true);
            first = false;
        }
        for (const QJsonValue& v : array(m_d, "fullTextCatalogues")) {
            const QJsonObject c = v.toObject();
            const QString name = text(c, "name");
            m_catalogues[name] = whole(c, "id");
            m_db.insert("sysfulltextcatalogs", {whole(c, "id"), name, text(c, "rootPath")});
            // Each answer is written only if its snapshot key is readable.
            const auto put = [&](const char* prop, const char* key) {
                property(m_db, "FULLTEXTCATALOGPROPERTY", {name, QString::fromLatin1(prop)}, c, key,
                         whole(c, key));
            };
            put("LogSize", "errorLogSize");
            put("IndexSize", "fullTextIndexSize");
            put("ItemCount", "itemCount");
            put("UniqueKeyCount", "uniqueKeyCount");
            // The completion age is seconds from the fixed epoch in the code to the completion
            // time, both read as UTC; one day after the epoch gives 86400. A missing date, or one
            // that fails to parse, gives 0.
            const QString date = text(c, "populateCompletionDate");
            qint64 age = 0;
            if (!date.isEmpty()) {
                QDateTime at = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                at.setTimeZone(QTimeZone::utc());
                age = QDateTime(QDate(1990, 1, 1), QTime(0, 0), QTimeZone::utc()).secsTo(at);
            }
            m_db.property("FULLTEXTCATALOGPROPERTY",
                          {name, QStringLiteral("PopulateCompletionAge")}, age);
        }
    }

    // Only records the name-to-id mapping. The systypes rows for these types are written in
    // objects(), after the rules and defaults they bind exist.
    void types() {
        // User-defined datatypes keep their identifiers (above 256) as xusertype.
        for (const QJsonValue& v : array(m_d, "userDefinedDatatypes"))
            m_types[text(v.toObject(), "name")] = whole(v.toObject(), "id");
    }

    qint64 nextId() { return m_synthetic++; }

    // Only objects with no parent enter m_objects. Keys, checks and triggers therefore cannot be
    // found by owner and name, and a later object with the same owner and name replaces the
    // earlier entry.
    void object(qint64 id, const QString& name, const QString& owner, const char* xtype,
                const QString& created, qint64 parent) {
        m_db.insert("sysobjects",
                    {id, name, uidOf(owner), QString::fromLatin1(xtype), created, parent});
        if (parent == 0)
            m_objects[{owner, name}] = id;
    }
    void objectProperty(qint64 id, const char* prop, const QJsonObject& o, const char* key,
                        qint64 value) {
        property(m_db, "OBJECTPROPERTY", {QString::number(id), QString::fromLatin1(prop)}, o, key,
                 value);
    }
    // A textUnreadable object gets one NULL piece with encrypted 1. An unreadable text gets one
    // NULL piece with 0. Otherwise a 9000-character text gives pieces 1, 2 and 3 of 4000, 4000 and
    // 1000 characters, and an empty text gives no row.
    void comment(qint64 id, qint64 number, const QJsonObject& o) {
        if (flag(o, "textUnreadable")) {
            m_db.insert("syscomments", {id, number, qint64(1), Value(), qint64(1)});
            return;
        }
        if (!readable(o, "text")) {
            m_db.insert("syscomments", {id, number, qint64(1), Value(), qint64(0)});
            return;
        }
        const QString body = text(o, "text");
        // Stored in pieces of at most 4000 characters, as syscomments holds them.
        for (qsizetype at = 0, piece = 1; at < body.size(); at += 4000, ++piece)
            m_db.insert("syscomments", {id, number, qint64(piece), body.mid(at, 4000), qint64(0)});
    }
    // Writes the property answers shared by views, procedures, functions and triggers; each is
    // skipped when its key is unreadable.
    void routine(qint64 id, const QJsonObject& o) {
        objectProperty(id, "IsMSShipped", o, "systemObject", b(flag(o, "systemObject")));
        objectProperty(id, "ExecIsAnsiNullsOn", o, "ansiNullsStatus",
                       b(flag(o, "ansiNullsStatus")));
        objectProperty(id, "ExecIsQuotedIdentOn", o, "quotedIdentifierStatus",
                       b(flag(o, "quotedIdentifierStatus")));
    }
    // Records each column id under (object id, name) for the index keys and foreign keys built
    // later. xtype takes the physical datatype and xusertype the declared one; defaults and rules
    // are bound only for tables.
    void columns(qint64 id, const QJsonArray& list, bool table, const QString& tableName,
                 const QString& owner) {
        for (const QJsonValue& v : list) {
            const QJsonObject c = v.toObject();
            const QString name = text(c, "name");
            const qint64 colid = whole(c, "id");
            m_columns[{id, name}] = colid;
            m_db.insert("syscolumns",
                        {id, colid, name, typeId(text(c, "physicalDatatype")),
                         typeId(text(c, "datatype")), whole(c, "length"),
                         whole(c, "numericPrecision"), whole(c, "numericScale"),
                         table ? objectOfDefault(c, "default", "defaultOwner") : qint64(0),
                         table ? objectOfDefault(c, "rule", "ruleOwner") : qint64(0)});
            const auto put = [&](const char* prop, const char* key) {
                property(m_db, "COLUMNPROPERTY",
                         {QString::number(id), name, QString::fromLatin1(prop)}, c, key,
                         b(flag(c, key)));
            };
            put("AllowsNull", "allowNulls");
            put("IsIdentity", "identity");
            put("IsIdNotForRepl", "notForRepl");
            put("IsRowGuidCol", "isRowGuidCol");
            put("IsFulltextIndexed", "fullTextIndex");
            put("IsComputed", "isComputed");
            put("UsesAnsiTrim", "ansiPaddingStatus");
            // The IDENT answers are keyed by owner and table bracket-quoted, with ] doubled: owner
            // a]b and table t give [a]]b].[t].
            if (table && flag(c, "identity")) {
                const QString quoted =
                    QStringLiteral("[%1].[%2]")
                        .arg(QString(owner).replace(QStringLiteral("]"), QStringLiteral("]]")),
                             QString(tableName).replace(QStringLiteral("]"), QStringLiteral("]]")));
                property(m_db, "IDENT_SEED", {quoted}, c, "identitySeed", whole(c, "identitySeed"));
                property(m_db, "IDENT_INCR", {quoted}, c, "identityIncrement",
                         whole(c, "identityIncrement"));
            }
            // A computed column's text goes into syscomments, with the column id as its number.
            if (table && !text(c, "computedText").isEmpty())
                m_db.insert("syscomments",
                            {id, colid, qint64(1), text(c, "computedText"), qint64(0)});
        }
    }
    // Rules and defaults are made before the columns that bind them.
    qint64 objectOfDefault(const QJsonObject& c, const char* name, const char* owner) const {
        // An empty name, or an owner and name not among the objects, gives 0.
        return text(c, name).isEmpty() ? 0 : objectOf(text(c, owner), text(c, name));
    }

    // The order is rules and defaults, then the user types that bind them, then a sysobjects row
    // for every table before any table's details. This lets a foreign key find a table listed
    // after its own.
    void objects() {
        for (const char* kind : {"rules", "defaults"}) {
            for (const QJsonValue& v : array(m_d, kind)) {
                const QJsonObject r = v.toObject();
                const qint64 id = whole(r, "id");
                // kind[0] tells "rules" from "defaults".
                object(id, text(r, "name"), text(r, "owner"), kind[0] == 'r' ? "R" : "D",
                       text(r, "createDate"), 0);
                comment(id, 0, r);
            }
        }
        for (const QJsonValue& v : array(m_d, "userDefinedDatatypes")) {
            const QJsonObject t = v.toObject();
            // The base type goes through typeId, so a system base type seen for the first time
            // gets its own systypes row here.
            m_db.insert("systypes", {whole(t, "id"), typeId(text(t, "baseType")), text(t, "name"),
                                     uidOf(text(t, "owner")), whole(t, "length"),
                                     whole(t, "numericPrecision"), whole(t, "numericScale"),
                                     b(flag(t, "allowNulls")), b(flag(t, "isVariableLength")),
                                     objectOfDefault(t, "default", "defaultOwner"),
                                     objectOfDefault(t, "rule", "ruleOwner")});
        }
        for (const QJsonValue& v : array(m_d, "tables")) {
            const QJsonObject t = v.toObject();
            const qint64 id = whole(t, "id");
            object(id, text(t, "name"), text(t, "owner"), flag(t, "systemObject") ? "S" : "U",
                   text(t, "createDate"), 0);
        }
        for (const QJsonValue& v : array(m_d, "tables"))
            table(v.toObject());
        for (const QJsonValue& v : array(m_d, "views")) {
            const QJsonObject o = v.toObject();
            const qint64 id = whole(o, "id");
            object(id, text(o, "name"), text(o, "owner"), "V", text(o, "createDate"), 0);
            routine(id, o);
            comment(id, 0, o);
            columns(id, array(o, "columns"), false, {}, {});
        }
        for (const QJsonValue& v : array(m_d, "storedProcedures")) {
            const QJsonObject o = v.toObject();
            const qint64 id = whole(o, "id");
            // Type 2 is stored as X with comment number 0; any other type is P with number 1.
            object(id, text(o, "name"), text(o, "owner"), whole(o, "type") == 2 ? "X" : "P",
                   text(o, "createDate"), 0);
            routine(id, o);
            objectProperty(id, "ExecIsStartup", o, "startup", b(flag(o, "startup")));
            comment(id, whole(o, "type") == 2 ? 0 : 1, o);
        }
        for (const QJsonValue& v : array(m_d, "functions")) {
            const QJsonObject o = v.toObject();
            const qint64 id = whole(o, "id");
            const qint64 type = whole(o, "type");
            object(id, text(o, "name"), text(o, "owner"),
                   type == 1   ? "FN"
                   : type == 2 ? "TF"
                               : "IF",
                   text(o, "createDate"), 0);
            routine(id, o);
            objectProperty(id, "IsDeterministic", o, "isDeterministic",
                           b(flag(o, "isDeterministic")));
            objectProperty(id, "IsSchemaBound", o, "isSchemaBound", b(flag(o, "isSchemaBound")));
            comment(id, 0, o);
            // Outputs come before parameters and share one counter from 0, so one output and two
            // parameters get colids 0, 1 and 2. Both type columns take the declared datatype.
            qint64 colid = 0;
            for (const char* list : {"outputs", "parameters"}) {
                for (const QJsonValue& p : array(o, list)) {
                    const QJsonObject row = p.toObject();
                    m_db.insert("syscolumns",
                                {id, colid++, text(row, "name"), typeId(text(row, "datatype")),
                                 typeId(text(row, "datatype")), whole(row, "length"), qint64(0),
                                 qint64(0), qint64(0), qint64(0)});
                }
            }
        }
    }

    // Writes everything about one table except its foreign key column rows. Those rows wait in
    // m_foreignKeys because the referenced table's columns may not be in m_columns yet.
    void table(const QJsonObject& t) {
        const qint64 id = whole(t, "id");
        const QString owner = text(t, "owner");
        objectProperty(id, "IsMSShipped", t, "systemObject", b(flag(t, "systemObject")));
        const QString catalogue = text(t, "fullTextCatalogue");
        // m_catalogues[] inserts 0 for an unknown name, so a catalogue missing from the snapshot
        // gives id 0. m_groups below behaves the same way.
        objectProperty(id, "TableFulltextCatalogId", t, "fullTextCatalogue",
                       catalogue.isEmpty() ? 0 : m_catalogues[catalogue]);
        objectProperty(id, "TableHasActiveFulltextIndex", t, "fullTextIndexActive",
                       b(flag(t, "fullTextIndexActive")));
        objectProperty(id, "TableFulltextKeyColumn", t, "fullTextKeyColumn",
                       whole(t, "fullTextKeyColumn"));
        objectProperty(id, "TableHasClustIndex", t, "hasClusteredIndex",
                       b(flag(t, "hasClusteredIndex")));
        objectProperty(id, "TableHasIndex", t, "hasIndex", b(flag(t, "hasIndex")));
        columns(id, array(t, "columns"), true, text(t, "name"), owner);

        // The heap or clustered row carries the table's rows and space.
        const qint64 group = m_groups[text(t, "filegroup")];
        // Data pages are dataSpaceUsedKb / 8, and used adds the index pages: 800 KB of data and
        // 160 KB of index give 100 and 120.
        const qint64 dpages = whole(t, "dataSpaceUsedKb") / 8;
        const qint64 used = dpages + whole(t, "indexSpaceUsedKb") / 8;
        const Value rows = readable(t, "rows") ? Value(whole(t, "rows")) : Value();
        bool clustered = false;
        for (const QJsonValue& v : array(t, "indexes")) {
            const QJsonObject i = v.toObject();
            const qint64 indid = whole(i, "id");
            clustered = clustered || indid == 1;
            // Only the row with indid 1 carries the table's rows and data pages; every other index
            // row gets 0 for both. Bit 16 of the type is cleared before storing.
            m_db.insert("sysindexes", {id, indid, text(i, "name"), whole(i, "type") & ~qint64(16),
                                       whole(i, "fillFactor"), m_groups[text(i, "filegroup")],
                                       indid == 1 ? rows : Value(qint64(0)),
                                       indid == 1 ? dpages : 0, whole(i, "spaceUsedKb") / 8});
            property(m_db, "INDEXPROPERTY",
                     {QString::number(id), text(i, "name"), QStringLiteral("IsFulltextKey")}, i,
                     "isFullTextKey", b(flag(i, "isFullTextKey")));
            m_db.property("INDEXPROPERTY",
                          {QString::number(id), text(i, "name"), QStringLiteral("IsStatistics")},
                          qint64(0));
            m_db.property("INDEXPROPERTY",
                          {QString::number(id), text(i, "name"), QStringLiteral("IsHypothetical")},
                          qint64(0));
            // Key numbers start at 1. A column name that was not recorded yields 0, because
            // m_columns[] inserts it.
            qint64 keyno = 1;
            for (const QJsonValue& c : array(i, "columns"))
                m_db.insert("sysindexkeys", {id, indid, m_columns[{id, c.toString()}], keyno++});
        }
        // Without an index whose id is 1, a row with indid 0 carries the rows, data pages and used
        // space instead.
        if (!clustered)
            m_db.insert("sysindexes", {id, qint64(0), text(t, "name"), qint64(0), qint64(0), group,
                                       rows, dpages, used});
        // A text filegroup adds a further row with indid 255 that names that group and carries no
        // rows or space.
        if (!text(t, "textFileGroup").isEmpty())
            m_db.insert("sysindexes",
                        {id, qint64(255), text(t, "name"), qint64(0), qint64(0),
                         m_groups[text(t, "textFileGroup")], qint64(0), qint64(0), qint64(0)});

        // Keys get ids from nextId and the table as their parent. Only type 3 goes on to the
        // disabled answer and the foreign key list; other types end after their sysobjects row.
        for (const QJsonValue& v : array(t, "keys")) {
            const QJsonObject k = v.toObject();
            const qint64 kid = nextId();
            const qint64 type = whole(k, "type");
            object(kid, text(k, "name"), owner,
                   type == 1   ? "PK"
                   : type == 2 ? "UQ"
                               : "F",
                   QString(), id);
            if (type != 3)
                continue;
            // CnstIsDisabled is the inverse of checked, just as it is of enabled for checks and
            // triggers.
            objectProperty(kid, "CnstIsDisabled", k, "checked", b(!flag(k, "checked")));
            const QJsonObject referenced = k.value(QStringLiteral("referencedTable")).toObject();
            // A referenced table that is not found gives 0, and that 0 is stored as rkeyid.
            const qint64 rid = objectOf(text(referenced, "owner"), text(referenced, "name"));
            const QJsonArray from = array(k, "keyColumns"), to = array(k, "referencedColumns");
            m_foreignKeys.push_back({kid, id, rid, from, to});
        }
        for (const QJsonValue& v : array(t, "checks")) {
            const QJsonObject c = v.toObject();
            const qint64 cid = nextId();
            object(cid, text(c, "name"), owner, "C", QString(), id);
            objectProperty(cid, "CnstIsDisabled", c, "enabled", b(!flag(c, "enabled")));
            comment(cid, 0, c);
        }
        for (const QJsonValue& v : array(t, "triggers")) {
            const QJsonObject r = v.toObject();
            const qint64 rid = nextId();
            object(rid, text(r, "name"), text(r, "owner"), "TR", text(r, "createDate"), id);
            routine(rid, r);
            objectProperty(rid, "ExecIsTriggerDisabled", r, "enabled", b(!flag(r, "enabled")));
            const qint64 type = whole(r, "type");
            // The type bits combine, so type 3 marks the trigger as both insert and update.
            objectProperty(rid, "ExecIsInsertTrigger", r, "type", b(type & 1));
            objectProperty(rid, "ExecIsUpdateTrigger", r, "type", b(type & 2));
            objectProperty(rid, "ExecIsDeleteTrigger", r, "type", b(type & 4));
            comment(rid, 0, r);
        }
        m_tables.push_back(t);
    }

    void permissions() {
        // Key and referenced columns are paired by position, with keyno counting from 1.
        for (const auto& [fkey, table, referenced, from, to] : m_foreignKeys) {
            for (qsizetype i = 0; i < from.size(); ++i)
                m_db.insert("sysforeignkeys",
                            {fkey, table, referenced, m_columns[{table, from[i].toString()}],
                             m_columns[{referenced, to[i].toString()}], qint64(i + 1)});
        }
        const auto grant = [&](qint64 id, const QJsonArray& entries) {
            for (const QJsonValue& v : entries) {
                const QJsonObject p = v.toObject();
                // Each row holds the grantee's uid (-1 if unknown), actionOf's code for the
                // privilege, and one of two protect types chosen by granted.
                m_db.insert("sysprotects", {id, uidOf(text(p, "grantee")),
                                            qint64(actionOf(int(whole(p, "privilege")))),
                                            flag(p, "granted") ? qint64(205) : qint64(206)});
            }
        };
        // Database-wide permissions are stored with object id 0.
        grant(0, array(m_d, "permissions"));
        for (const char* kind : {"tables", "views", "storedProcedures", "functions"}) {
            for (const QJsonValue& v : array(m_d, kind))
                grant(whole(v.toObject(), "id"), array(v.toObject(), "permissions"));
        }
    }

    // Both directions go into one set, so a pair listed as dependsOn on one side and as dependents
    // on the other is written only once. References that are not found are skipped.
    void dependencies() {
        for (const char* kind : {"tables", "views", "storedProcedures", "functions"}) {
            for (const QJsonValue& v : array(m_d, kind)) {
                const QJsonObject o = v.toObject();
                const qint64 id = whole(o, "id");
                for (const QJsonValue& r : array(o, "dependsOn")) {
                    const qint64 other =
                        objectOf(text(r.toObject(), "owner"), text(r.toObject(), "name"));
                    if (other != 0)
                        m_depends.insert({id, other});
                }
                for (const QJsonValue& r : array(o, "dependents")) {
                    const qint64 other =
                        objectOf(text(r.toObject(), "owner"), text(r.toObject(), "name"));
                    if (other != 0)
                        m_depends.insert({other, id});
                }
            }
        }
        // The set is ordered, so rows come out sorted by id, then by depid.
        for (const auto& [id, depid] : m_depends)
            m_db.insert("sysdepends", {id, depid});
    }

    Db& m_db;
    const QJsonObject& m_d;
    std::map<QString, qint64> m_uids;
    std::vector<std::pair<qint64, QJsonArray>> m_roleMembers;
    std::map<QString, qint64> m_groups;
    std::map<QString, qint64> m_catalogues;
    std::map<QString, qint64> m_types;
    int m_systemTypes = 0;
    std::map<std::pair<QString, QString>, qint64> m_objects;
    std::map<std::pair<qint64, QString>, qint64> m_columns;
    std::vector<std::tuple<qint64, qint64, qint64, QJsonArray, QJsonArray>> m_foreignKeys;
    std::set<std::pair<qint64, qint64>> m_depends;
    std::vector<QJsonObject> m_tables;
    // Constraints and triggers get identifiers after every listed object's, in order.
    qint64 m_synthetic = 1900000000;
};

} // namespace

// Writes master.db, then db0.db, db1.db and so on in snapshot order. Each database's Db goes out
// of scope at the end of its loop turn, which commits that file before the next one starts.
EmulatedServer::EmulatedServer(const QJsonObject& snapshot, const QString& folder) {
    const QJsonObject server = snapshot.value(QStringLiteral("server")).toObject();
    m_master = QDir(folder).filePath(QStringLiteral("master.db"));
    // master stays open until the constructor returns, so its transaction commits after every
    // database file has been written.
    Db master(m_master);
    master.exec("CREATE TABLE sysdatabases (dbid, name, sid, cmptlevel, crdate)");
    // Major 8 and minor 0 give the version text 8.0.0.
    master.property("SERVERPROPERTY", {QStringLiteral("ServerName")}, text(server, "name"));
    master.property("SERVERPROPERTY", {QStringLiteral("ProductVersion")},
                    QStringLiteral("%1.%2.0")
                        .arg(whole(server, "versionMajor"))
                        .arg(whole(server, "versionMinor")));
    qint64 position = 0;
    for (const QJsonValue& v : array(server, "databases")) {
        const QJsonObject d = v.toObject();
        const QString name = text(d, "name");
        // An owner's sid is 900000 plus the database's position, so the third database gets
        // 900002. The SUSER_SNAME answer keyed by that sid gives its owner.
        const qint64 sid = 900000 + position;
        master.insert("sysdatabases", {whole(d, "id"), name, sid, whole(d, "compatibilityLevel"),
                                       text(d, "createDate")});
        master.property("SUSER_SNAME", {QString::number(sid)}, text(d, "owner"));
        const auto put = [&](const char* prop, const Value& value) {
            master.property("DATABASEPROPERTYEX", {name, QString::fromLatin1(prop)}, value);
        };
        put("Status", QStringLiteral("ONLINE"));
        if (readable(d, "isFullTextEnabled"))
            put("IsFulltextEnabled", b(flag(d, "isFullTextEnabled")));
        const QJsonObject o = d.value(QStringLiteral("options")).toObject();
        const std::pair<const char*, const char*> flags[] = {
            {"IsAnsiWarningsEnabled", "assignmentDiag"},
            {"IsAutoClose", "autoClose"},
            {"IsAutoCreateStatistics", "autoCreateStat"},
            {"IsAutoShrink", "autoShrink"},
            {"IsAutoUpdateStatistics", "autoUpdateStat"},
            {"IsAnsiNullDefault", "columnsNullByDefault"},
            {"IsAnsiNullsEnabled", "compareNull"},
            {"IsNullConcat", "concatNullYieldsNull"},
            {"IsCloseCursorsOnCommitEnabled", "cursorCloseOnCommit"},
            {"IsLocalCursorsDefault", "defaultCursor"},
            {"IsQuotedIdentifiersEnabled", "quotedIdentifier"},
            {"IsRecursiveTriggersEnabled", "recursiveTriggers"},
            {"IsTornPageDetectionEnabled", "tornPageDetection"}};
        for (const auto& [prop, key] : flags) {
            if (readable(o, key))
                put(prop, b(flag(o, key)));
        }
        // Missing options read as false, giving READ_WRITE, MULTI_USER and FULL.
        put("Updateability",
            flag(o, "readOnly") ? QStringLiteral("READ_ONLY") : QStringLiteral("READ_WRITE"));
        // singleUser takes precedence over dboUseOnly.
        put("UserAccess", flag(o, "singleUser")   ? QStringLiteral("SINGLE_USER")
                          : flag(o, "dboUseOnly") ? QStringLiteral("RESTRICTED_USER")
                                                  : QStringLiteral("MULTI_USER"));
        // truncateLogOnCheckpoint takes precedence over selectIntoBulkCopy.
        put("Recovery", flag(o, "truncateLogOnCheckpoint") ? QStringLiteral("SIMPLE")
                        : flag(o, "selectIntoBulkCopy")    ? QStringLiteral("BULK_LOGGED")
                                                           : QStringLiteral("FULL"));
        // position goes up only here, after it has been used for the sid, so a database's sid and
        // file name share one index.
        const QString file = QDir(folder).filePath(QStringLiteral("db%1.db").arg(position++));
        // If two databases share a name, the later one's file replaces the earlier entry.
        m_databases[name] = file;
        Db db(file);
        DatabaseBuilder(db, d).build();
    }
}

QString EmulatedServer::connectionString(const QString& file) {
    return QStringLiteral("DRIVER={SQLite3};Database=%1;LoadExt=%2;")
        .arg(file, QStringLiteral(EMULATION_EXTENSION));
}

// Each session gets its own copy of the file paths, so sessions never share a connection.
std::unique_ptr<catalogue::live::Session> EmulatedServer::open() const {
    return std::make_unique<EmulatedSession>(m_master, m_databases);
}

EmulatedSession::EmulatedSession(QString master, std::map<QString, QString> databases)
    : Session(std::make_unique<Connection>(EmulatedServer::connectionString(master)),
              catalogue::live::Dialect::Emulation),
      m_databases(std::move(databases)) {
    // Makes master reachable through useDatabase; emplace leaves a database the snapshot itself
    // calls master mapped to its own file.
    m_databases.emplace(QStringLiteral("master"), master);
    // Recording is turned on for every new connection, since allSent and useDatabase read what was
    // recorded.
    m_connection->setRecording(true);
}

// The current connection's statements, then the USE, go into m_sent, and m_earlier grows by that
// connection's round trips plus one for the USE. This happens before the name is checked, so a
// failed USE is still counted, and the old connection stays in place when the error is thrown.
void EmulatedSession::useDatabase(const QString& name) {
    // What a server is sent; the emulation changes files instead, as one round trip.
    m_sent.insert(m_sent.end(), m_connection->sent().begin(), m_connection->sent().end());
    m_sent.push_back(QStringLiteral("USE ") + catalogue::live::quoteIdentifier(name));
    m_earlier += m_connection->roundTrips() + 1;
    const auto found = m_databases.find(name);
    if (found == m_databases.end())
        throw catalogue::live::OdbcError(QStringLiteral("08004"), 911,
                                         QStringLiteral("Database '%1' does not exist.").arg(name));
    m_connection = std::make_unique<Connection>(EmulatedServer::connectionString(found->second));
    m_connection->setRecording(true);
}

// Returns the statements of every replaced connection followed by those of the current one.
std::vector<QString> EmulatedSession::allSent() const {
    std::vector<QString> all = m_sent;
    all.insert(all.end(), m_connection->sent().begin(), m_connection->sent().end());
    return all;
}

} // namespace emulation
