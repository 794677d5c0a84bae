/*
 * Reads the catalogue of a live server into the snapshot's JSON form. readServer asks for the
 * server's name and version, switches to master to list the databases and their options, then
 * switches into each wanted online database and runs a DatabaseReader on it. That reader runs its
 * queries in a fixed order, collecting rows into maps keyed by object id, and assemble then builds
 * the per-kind arrays from those maps. Cells arrive as optional texts, and Json records each NULL
 * property read as an "unreadable" key rather than a default value. A database that cannot be
 * opened or read is still listed, with its content keys marked unreadable.
 */
#include "platform/catalogue/live/CatalogueReader.h"

#include "platform/catalogue/live/CatalogueQueries.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

#include <map>

namespace catalogue::live {

Session::~Session() = default;

// Doubles each closing bracket and wraps the result in brackets, so "a]b" becomes "[a]]b]" and the
// name cannot end the quoted identifier early.
QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QStringLiteral("]"), QStringLiteral("]]"));
    return QLatin1Char('[') + quoted + QLatin1Char(']');
}

// This is where a database name enters a statement text, and it goes through quoteIdentifier.
void Session::useDatabase(const QString& name) {
    m_connection->execute(QStringLiteral("USE ") + quoteIdentifier(name));
}

// Pairs each statement with its name, choosing the emulation's second form for identity and fixed
// role permissions. DatabaseReader makes the same choice itself when it runs those two statements.
std::vector<NamedQuery> catalogueQueries(Dialect dialect) {
    const bool emulation = dialect == Dialect::Emulation;
    return {
        {"server", sql::kServer},
        {"databases", sql::kDatabases},
        {"files", sql::kFiles},
        {"filegroups", sql::kFilegroups},
        {"fullTextCatalogues", sql::kFullTextCatalogues},
        {"permissions", sql::kPermissions},
        {"objects", sql::kObjects},
        {"columns", sql::kColumns},
        {"identity", emulation ? sql::kIdentityEmulation : sql::kIdentity},
        {"indexes", sql::kIndexes},
        {"indexColumns", sql::kIndexColumns},
        {"foreignKeys", sql::kForeignKeys},
        {"texts", sql::kTexts},
        {"dependencies", sql::kDependencies},
        {"users", sql::kUsers},
        {"members", sql::kMembers},
        {"fixedRolePermissions",
         emulation ? sql::kFixedRolePermissionsEmulation : sql::kFixedRolePermissions},
        {"datatypes", sql::kDatatypes},
    };
}

namespace {

std::optional<std::int64_t> number(const Cell& cell) {
    if (!cell)
        return std::nullopt;
    bool ok = false;
    const QString text = cell->trimmed();
    const std::int64_t value = text.toLongLong(&ok);
    if (ok)
        return value;
    // Drivers may give whole numbers of decimal types as "12.0".
    const double real = text.toDouble(&ok);
    if (ok)
        return static_cast<std::int64_t>(real);
    return std::nullopt;
}

// A NULL or unparsable cell gives the fallback, 0 unless one is passed. Values outside the int32
// range are clamped, so 5000000000 becomes INT32_MAX.
std::int32_t int32(const Cell& cell, std::int32_t fallback = 0) {
    const auto value = number(cell);
    if (!value)
        return fallback;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(*value, INT32_MIN, INT32_MAX));
}

// NULL becomes an empty text, so callers cannot tell NULL from an empty value here.
QString text(const Cell& cell) {
    return cell.value_or(QString());
}

// An object under construction: its keys, and the reads that failed.
struct Json {
    // Keys set so far; done works on a copy, so more keys may be set afterwards and the object
    // finished again.
    QJsonObject object;
    // Names of keys whose read came back NULL; done writes them under "unreadable" only when there
    // is at least one.
    QJsonArray unreadable;

    void set(const char* key, const QJsonValue& value) { object.insert(QLatin1String(key), value); }
    // A property read: NULL means the login may not see it.
    void flag(const char* key, const Cell& cell, bool negate = false) {
        // Any non-zero value counts as true, and negate inverts it, so a "disabled" property of 1
        // stored under "enabled" gives false. NULL sets no key and lists the key as unreadable
        // instead.
        const auto value = number(cell);
        if (!value)
            unreadable.append(QLatin1String(key));
        else
            set(key, (*value != 0) != negate);
    }
    // Like flag, but keeps the number itself, clamped to the int32 range and stored as qint64;
    // NULL lists the key as unreadable.
    void whole(const char* key, const Cell& cell) {
        const auto value = number(cell);
        if (!value)
            unreadable.append(QLatin1String(key));
        else
            set(key, static_cast<qint64>(std::clamp<std::int64_t>(*value, INT32_MIN, INT32_MAX)));
    }
    // Leaves object and unreadable untouched, which lets assemble add keys to stored Json values
    // before finishing them.
    QJsonObject done() const {
        QJsonObject result = object;
        if (!unreadable.isEmpty())
            result.insert(QStringLiteral("unreadable"), unreadable);
        return result;
    }
};

// The object type codes of the catalogue, by sysobjects.xtype.
int typeCode(const QString& xtype) {
    // Trims first, so a padded code such as "U " still matches. Any kind not listed here,
    // constraints included, gives 0.
    const QString t = xtype.trimmed();
    if (t == QLatin1String("U"))
        return 8;
    if (t == QLatin1String("S"))
        return 2;
    if (t == QLatin1String("V"))
        return 4;
    if (t == QLatin1String("P") || t == QLatin1String("X"))
        return 16;
    if (t == QLatin1String("FN") || t == QLatin1String("IF") || t == QLatin1String("TF"))
        return 4096;
    if (t == QLatin1String("D"))
        return 64;
    if (t == QLatin1String("R"))
        return 128;
    if (t == QLatin1String("TR"))
        return 256;
    return 0;
}

// sysprotects.action to the catalogue's privilege codes.
int privilegeCode(int action) {
    // Actions not listed give 0, and readPermissions skips those. Object privileges map below 128
    // and statement privileges from 128 up, and readPermissions relies on that split.
    switch (action) {
    case 193:
        return 1; // SELECT
    case 195:
        return 2; // INSERT
    case 197:
        return 4; // UPDATE
    case 196:
        return 8; // DELETE
    case 224:
        return 16; // EXECUTE
    case 26:
        return 32; // REFERENCES
    case 198:
        return 128; // CREATE TABLE
    case 203:
        return 256; // CREATE DATABASE
    case 207:
        return 512; // CREATE VIEW
    case 222:
        return 1024; // CREATE PROCEDURE
    case 228:
        return 2048; // BACKUP DATABASE
    case 233:
        return 4096; // CREATE DEFAULT
    case 235:
        return 8192; // BACKUP LOG
    case 236:
        return 16384; // CREATE RULE
    case 178:
        return 65536; // CREATE FUNCTION
    default:
        return 0;
    }
}

// The columns of the objects query.
enum ObjectColumn {
    // Positions in the select list of sql::kObjects, in the same order; a change to that
    // statement's columns must be made here too.
    oId,
    oName,
    oOwner,
    oType,
    oCreated,
    oParent,
    oShipped,
    oAnsiNulls,
    oQuotedIdent,
    oStartup,
    oDeterministic,
    oSchemaBound,
    oTriggerDisabled,
    oInsert,
    oUpdate,
    oDelete,
    oDisabled,
    oCatalogueId,
    oActiveFullText,
    oKeyColumn,
    oClustered,
    oHasIndex
};

// One sysobjects row, with the fields used for lookups parsed and the whole row kept so that later
// steps can read property columns by ObjectColumn.
struct Object {
    Row row;
    int id = 0;
    QString xtype;
    QString name;
    QString owner;
    // Owning object's id, 0 when there is none; constraints, checks and triggers are attached to
    // their table through it.
    int parent = 0;
    // The value of typeCode for xtype; it is written as "type" in dependency and owned-object
    // entries.
    int code = 0;
};

// What is gathered per object before the snapshot is put together.
struct Parts {
    // Table keys, built partly in readIndexes and finished in assemble.
    Json json;
    // Filled by the separate read passes through m_parts by object id; assemble copies them into
    // the object's JSON.
    QJsonArray columns, indexes, keys, checks, triggers, permissions, dependents, dependsOn,
        parameters, outputs;
};

// A definition text: its pieces joined, or how it cannot be read.
struct Text {
    QString text;
    // Set when any piece of the text is encrypted; putText then reports the text as unreadable
    // rather than returning pieces.
    bool encrypted = false;
    // Set when a piece came back NULL; pieces read after it are still appended to text.
    bool missing = false;
};

// Finds the text by object id and group number. No entry leaves the json untouched. Encrypted
// takes precedence over missing and sets textUnreadable, while missing lists "text" as unreadable.
void putText(Json& json, const std::map<std::pair<int, int>, Text>& texts, int id, int number) {
    const auto found = texts.find({id, number});
    if (found == texts.end())
        return;
    if (found->second.encrypted)
        json.set("textUnreadable", true);
    else if (found->second.missing)
        json.unreadable.append(QStringLiteral("text"));
    else
        json.set("text", found->second.text);
}

// Counts the cell as seconds after the base instant built below, in UTC. 0 and NULL give an empty
// text rather than the base itself, and 86400 gives the base's following day at the same time.
QString populateDate(const Cell& cell) {
    const auto seconds = number(cell);
    if (!seconds || *seconds == 0)
        return {};
    const QDateTime base(QDate(1990, 1, 1), QTime(0, 0), QTimeZone::utc());
    return base.addSecs(*seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Reads the catalogue of one database into the caller's Json. The session must already be using
// that database. The functions flag decides whether function objects are listed and given a
// "functions" array.
class DatabaseReader {
public:
    DatabaseReader(Session& session, Json& database, bool functions)
        : m_session(session), m_database(database), m_functions(functions) {}

    // The order is required. readFiles fills m_groupNames for readIndexes. readObjects fills
    // m_objects, which every later step looks up, including bind in readUsers. readIndexes fills
    // m_indexColumns for readKeys, and assemble uses everything gathered before it.
    void read() {
        readFiles();
        readObjects();
        readUsers();
        readPermissions();
        readColumns();
        readIndexes();
        readKeys();
        readTexts();
        readDependencies();
        assemble();
    }

private:
    // Fetches the connection on every call instead of holding it, since choosing a database may
    // replace it.
    std::vector<Row> run(const QString& text) { return m_session.connection().query(text); }
    bool emulation() const { return m_session.dialect() == Dialect::Emulation; }

    // Sizes in sysfiles are 8 KB pages: times 8 gives KB and divided by 128 gives whole MB. A file
    // of 1280 pages gives sizeKb 10240 and 10 MB. Group 0 holds the log files, which go to
    // transactionLog, not to a filegroup.
    void readFiles() {
        std::map<int, QString> groupNames;
        QJsonArray filegroups;
        std::map<int, QJsonArray> groupFiles;
        std::map<int, std::int64_t> groupPages;
        std::int64_t allPages = 0, dataFree = 0, logPages = 0, logFree = 0;
        QJsonArray logFiles;
        for (const Row& row : run(sql::kFiles)) {
            const int id = int32(row[0]);
            const int group = int32(row[1]);
            const std::int64_t size = number(row[4]).value_or(0);
            const std::int64_t maxSize = number(row[5]).value_or(-1);
            const std::int64_t growth = number(row[6]).value_or(0);
            const std::int64_t status = number(row[7]).value_or(0);
            const auto used = number(row[8]);
            Json file;
            file.set("id", id);
            file.set("name", text(row[2]));
            file.set("physicalName", text(row[3]));
            file.set("sizeKb", static_cast<double>(size * 8));
            // A NULL maxsize, or a negative one, is written as -1. Otherwise pages become whole
            // MB, so 1000 pages give 7.
            file.set("maximumSizeMb", maxSize < 0 ? -1 : static_cast<qint64>(maxSize / 128));
            // Growth in percent when status has 0x100000, else in 8 KB pages.
            const bool percent = (status & 0x100000) != 0;
            file.set("growthType", percent ? 1 : 0);
            if (percent)
                file.set("growth", static_cast<qint64>(growth));
            else
                file.set("growthKb", static_cast<double>(growth * 8));
            // Counts log and data files alike, so the database's sizeMb includes the log.
            allPages += size;
            if (group == 0) {
                logPages += size;
                // Log free space is only summed when SpaceUsed could be read; an unreadable value
                // leaves no marker on the log file.
                if (used)
                    logFree += size - *used;
                logFiles.append(file.done());
                continue;
            }
            file.set("primaryFile", id == 1);
            // For file id 1, keeps the directory of its path with the final separator, whichever
            // of "\" or "/" comes last. With no separator, cut is -1 and the result is empty.
            if (id == 1) {
                const QString path = text(row[3]);
                const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')),
                                               path.lastIndexOf(QLatin1Char('/')));
                m_database.set("primaryFilePath", path.left(cut + 1));
            }
            if (used) {
                file.set("spaceAvailableMb", static_cast<qint64>((size - *used) / 128));
                dataFree += size - *used;
            } else {
                file.unreadable.append(QStringLiteral("spaceAvailableMb"));
            }
            // Keyed by groupid. The filegroup loop reads these with operator[], so a group without
            // files gets 0 pages and an empty file list.
            groupPages[group] += size;
            groupFiles[group].append(file.done());
        }
        for (const Row& row : run(sql::kFilegroups)) {
            const int id = int32(row[0]);
            Json group;
            group.set("id", id);
            group.set("name", text(row[1]));
            group.flag("isDefault", row[2]);
            group.flag("readOnly", row[3]);
            group.set("sizeMb", static_cast<qint64>(groupPages[id] / 128));
            group.set("files", groupFiles[id]);
            groupNames[id] = text(row[1]);
            filegroups.append(group.done());
        }
        m_groupNames = groupNames;
        m_database.set("filegroups", filegroups);
        m_database.set("sizeMb", static_cast<qint64>(allPages / 128));
        m_database.set("spaceAvailableKb", static_cast<qint64>(dataFree * 8));

        // readServer has already put createDate into transactionLog; reading the object back keeps
        // that key while the sizes are added.
        QJsonObject log = m_database.object.value(QStringLiteral("transactionLog")).toObject();
        log.insert(QStringLiteral("sizeMb"), static_cast<qint64>(logPages / 128));
        log.insert(QStringLiteral("spaceAllocatedKb"), static_cast<qint64>(logPages * 8));
        log.insert(QStringLiteral("spaceAvailableKb"), static_cast<qint64>(logFree * 8));
        log.insert(QStringLiteral("logFiles"), logFiles);
        m_database.set("transactionLog", log);

        QJsonArray catalogues;
        for (const Row& row : run(sql::kFullTextCatalogues)) {
            Json catalogue;
            const int id = int32(row[0]);
            catalogue.set("id", id);
            catalogue.set("name", text(row[1]));
            catalogue.set("rootPath", text(row[2]));
            catalogue.whole("errorLogSize", row[3]);
            catalogue.whole("fullTextIndexSize", row[4]);
            catalogue.whole("itemCount", row[5]);
            catalogue.whole("uniqueKeyCount", row[6]);
            catalogue.set("populateCompletionDate", populateDate(row[7]));
            m_catalogueNames[id] = text(row[1]);
            // Stored unfinished so that assemble can add hasFullTextIndexedTables before calling
            // done.
            m_catalogues.push_back({id, catalogue});
        }
    }

    // Parses the lookup fields before the row is moved into the Object. m_order keeps the query's
    // id order, and every later pass walks objects in that order.
    void readObjects() {
        for (Row& row : run(sql::kObjects)) {
            Object object;
            object.id = int32(row[oId]);
            object.name = text(row[oName]);
            object.owner = text(row[oOwner]);
            object.xtype = text(row[oType]).trimmed();
            object.parent = int32(row[oParent]);
            object.code = typeCode(object.xtype);
            object.row = std::move(row);
            m_order.push_back(object.id);
            m_objects.emplace(object.id, std::move(object));
        }
    }

    // Exact comparison against the trimmed xtype.
    bool is(const Object& object, std::initializer_list<const char*> types) const {
        for (const char* type : types) {
            if (object.xtype == QLatin1String(type))
                return true;
        }
        return false;
    }
    bool isTable(const Object& o) const { return is(o, {"U", "S"}); }
    bool isStandalone(const Object& o) const {
        // Rules always count; a default counts only without a parent object, so bind also treats a
        // default with a parent as no binding.
        return is(o, {"R"}) || (is(o, {"D"}) && o.parent == 0);
    }
    // Objects that a user owns, as the owned-object list shows them.
    bool isOwnable(const Object& o) const {
        // Function kinds count only when functions are being listed.
        return is(o, {"U", "S", "V", "P", "X", "TR"}) ||
               (m_functions && is(o, {"FN", "IF", "TF"})) || isStandalone(o);
    }

    // operator[] creates an empty Parts the first time an id is used.
    Parts& parts(int id) { return m_parts[id]; }

    // A row with a non-zero issqlrole or isapprole is a role; any other row is a user. Both kinds
    // go into m_userNames, so ownerUid and the datatype pass can match a role's name too. Uids
    // 16384 to 16399 are marked as fixed roles.
    void readUsers() {
        std::map<int, QString> roleNames;
        for (const Row& row : run(sql::kUsers)) {
            const int uid = int32(row[0]);
            const bool role = int32(row[4]) != 0 || int32(row[5]) != 0;
            m_userNames[uid] = text(row[1]);
            Json json;
            json.set("name", text(row[1]));
            if (role) {
                json.set("appRole", int32(row[5]) != 0);
                json.set("isFixedRole", uid >= 16384 && uid <= 16399);
                roleNames[uid] = text(row[1]);
                m_roles.push_back({uid, json});
            } else {
                json.set("id", uid);
                json.flag("hasDbAccess", row[3]);
                json.set("login", text(row[2]));
                // guest, INFORMATION_SCHEMA and system_function_schema are built in.
                json.set("systemObject", uid >= 2 && uid <= 4);
                m_users.push_back({uid, json});
            }
        }
        // Member names are grouped by the role's uid and come out in member uid order.
        for (const Row& row : run(sql::kMembers))
            m_members[int32(row[0])].append(text(row[1]));
        const QString fixed =
            emulation() ? sql::kFixedRolePermissionsEmulation : sql::kFixedRolePermissions;
        // Keyed by the role name in the first column; assemble looks this up only for fixed roles.
        for (const Row& row : run(fixed))
            m_fixedPermissions[text(row[0])].append(text(row[1]));
        for (const Row& row : run(sql::kDatatypes)) {
            Json type;
            const int id = int32(row[0]);
            type.set("id", id);
            type.set("name", text(row[1]));
            type.set("owner", text(row[2]));
            type.set("length", int32(row[3]));
            // length and maxSize both come from the same column.
            type.set("maxSize", int32(row[3]));
            type.set("numericPrecision", int32(row[4]));
            type.set("numericScale", int32(row[5]));
            type.set("allowNulls", int32(row[6]) != 0);
            type.set("isVariableLength", int32(row[7]) != 0);
            const QString base = text(row[8]);
            type.set("baseType", base);
            static const QStringList identityTypes = {
                QStringLiteral("bigint"),  QStringLiteral("int"),     QStringLiteral("smallint"),
                QStringLiteral("tinyint"), QStringLiteral("decimal"), QStringLiteral("numeric")};
            // Identity is allowed only when the base type is one of the six listed; any other base
            // type, or an empty one, gives false.
            type.set("allowIdentity", identityTypes.contains(base));
            bind(type, "default", "defaultOwner", int32(row[9]));
            bind(type, "rule", "ruleOwner", int32(row[10]));
            m_datatypes.push_back(type);
            m_datatypeOwners.emplace_back(text(row[2]), text(row[1]));
        }
    }

    // A bound rule or default by object id, as name and owner ("" when none or a constraint).
    void bind(Json& json, const char* nameKey, const char* ownerKey, int id) {
        const auto found = m_objects.find(id);
        // An id of 0 means nothing is bound. An id that is unknown or is not a standalone rule or
        // default also gives empty name and owner.
        if (id == 0 || found == m_objects.end() || !isStandalone(found->second)) {
            json.set(nameKey, QString());
            json.set(ownerKey, QString());
            return;
        }
        json.set(nameKey, found->second.name);
        json.set(ownerKey, found->second.owner);
    }

    // Object id 0 means statement permissions, which are kept only for codes of 128 and up and go
    // to the database list. Object permissions need a code below 128 and a known object. Unmapped
    // actions give code 0 and are skipped. granted is false only for a protecttype of 206.
    void readPermissions() {
        QJsonArray database;
        for (const Row& row : run(sql::kPermissions)) {
            const int id = int32(row[0]);
            const int code = privilegeCode(int32(row[3]));
            if (code == 0)
                continue;
            QJsonObject entry;
            entry.insert(QStringLiteral("privilege"), code);
            entry.insert(QStringLiteral("grantee"), text(row[2]));
            entry.insert(QStringLiteral("granted"), int32(row[4]) != 206);
            if (id == 0) {
                if (code >= 128)
                    database.append(entry);
            } else if (code < 128 && m_objects.count(id) != 0) {
                parts(id).permissions.append(entry);
            }
        }
        m_database.set("permissions", database);
    }

    enum ColumnCell {
        // Positions in the select list of sql::kColumns, in the same order.
        cId,
        cColid,
        cName,
        cType,
        cLength,
        cPrec,
        cScale,
        cDefault,
        cRule,
        cBase,
        cNulls,
        cIdentity,
        cNotForRepl,
        cRowGuid,
        cFullText,
        cComputed,
        cAnsiTrim
    };

    // Identity seed and increment cells are gathered first, keyed by object id and column id.
    // Function rows become parameters when the name starts with "@" and outputs otherwise, with
    // only name, type and length. Table and view columns get the property flags; only table
    // columns get bindings, identity values and an m_computed slot.
    void readColumns() {
        std::map<std::pair<int, int>, std::pair<Cell, Cell>> identity;
        for (const Row& row : run(emulation() ? sql::kIdentityEmulation : sql::kIdentity))
            identity[{int32(row[0]), int32(row[1])}] = {row[2], row[3]};
        for (const Row& row : run(sql::kColumns)) {
            const int id = int32(row[cId]);
            const auto object = m_objects.find(id);
            if (object == m_objects.end())
                continue;
            const int colid = int32(row[cColid]);
            const QString name = text(row[cName]);
            if (is(object->second, {"FN", "IF", "TF"})) {
                QJsonObject parameter;
                parameter.insert(QStringLiteral("name"), name);
                parameter.insert(QStringLiteral("datatype"), text(row[cType]));
                parameter.insert(QStringLiteral("length"), int32(row[cLength]));
                if (name.startsWith(QLatin1Char('@')))
                    parts(id).parameters.append(parameter);
                else
                    parts(id).outputs.append(parameter);
                continue;
            }
            Json column;
            column.set("id", colid);
            column.set("name", name);
            column.set("datatype", text(row[cType]));
            // The base type comes from a LEFT JOIN, so it is NULL when there is no match and the
            // declared type is used instead.
            column.set("physicalDatatype", row[cBase] ? *row[cBase] : text(row[cType]));
            column.set("length", int32(row[cLength]));
            column.set("numericPrecision", int32(row[cPrec]));
            column.set("numericScale", int32(row[cScale]));
            column.flag("allowNulls", row[cNulls]);
            column.flag("identity", row[cIdentity]);
            column.flag("notForRepl", row[cNotForRepl]);
            column.flag("isRowGuidCol", row[cRowGuid]);
            column.flag("fullTextIndex", row[cFullText]);
            column.flag("isComputed", row[cComputed]);
            column.flag("ansiPaddingStatus", row[cAnsiTrim]);
            if (isTable(object->second)) {
                bind(column, "default", "defaultOwner", int32(row[cDefault]));
                bind(column, "rule", "ruleOwner", int32(row[cRule]));
                const auto seed = identity.find({id, colid});
                if (seed != identity.end()) {
                    column.whole("identitySeed", seed->second.first);
                    column.whole("identityIncrement", seed->second.second);
                }
                // Records each table column's position in the columns array before it is appended,
                // so the first column gets 0. assemble uses this to attach computedText wherever a
                // text is stored under that column id.
                m_computed[{id, colid}] = static_cast<int>(parts(id).columns.size());
            } else {
                column.set("inPrimaryKey", false);
            }
            parts(id).columns.append(column.done());
        }
    }

    // Key columns are grouped by object id and indid in key order. The indid 0 or 1 row carries
    // the table's rows, filegroup and space, and indid 255 only its text filegroup. dpages 100
    // with used 130 gives dataSpaceUsedKb 800 and indexSpaceUsedKb 240. An unknown groupid gives
    // an empty filegroup name through operator[].
    void readIndexes() {
        std::map<std::pair<int, int>, QJsonArray> indexColumns;
        for (const Row& row : run(sql::kIndexColumns))
            indexColumns[{int32(row[0]), int32(row[1])}].append(text(row[2]));
        for (const Row& row : run(sql::kIndexes)) {
            const int id = int32(row[0]);
            const int indid = int32(row[1]);
            if (m_objects.count(id) == 0)
                continue;
            Parts& table = parts(id);
            const std::int64_t dpages = number(row[7]).value_or(0);
            const std::int64_t used = number(row[8]).value_or(0);
            if (indid == 0 || indid == 1) {
                m_dataPages += dpages;
                m_indexPages += used - dpages;
                table.json.set("filegroup", m_groupNames[int32(row[5])]);
                table.json.whole("rows", row[6]);
                table.json.set("dataSpaceUsedKb", static_cast<qint64>(dpages * 8));
                table.json.set("indexSpaceUsedKb", static_cast<qint64>((used - dpages) * 8));
            }
            if (indid == 255) {
                table.json.set("textFileGroup", m_groupNames[int32(row[5])]);
                continue;
            }
            // Heaps and rows marked as statistics or hypothetical are left out of the index list;
            // a NULL answer counts as 0, so such a row is kept.
            if (indid == 0 || number(row[9]).value_or(0) != 0 || number(row[10]).value_or(0) != 0)
                continue;
            Json index;
            index.set("id", indid);
            index.set("name", text(row[2]));
            index.set("columns", indexColumns[{id, indid}]);
            // The catalogue's index type bits are sysindexes.status bits; indid 1 is clustered.
            const std::int64_t status = number(row[3]).value_or(0);
            // For example, indid 1 with status 2 gives 2 & 6423 = 2, and ORing 16 gives type 18.
            index.set("type", static_cast<qint64>((status & 6423) | (indid == 1 ? 16 : 0)));
            index.set("fillFactor", int32(row[4]));
            index.set("filegroup", m_groupNames[int32(row[5])]);
            index.flag("isFullTextKey", row[11]);
            index.set("spaceUsedKb", static_cast<qint64>(used * 8));
            if (number(row[11]).value_or(0) != 0)
                table.json.set("uniqueIndexForFullText", text(row[2]));
            // Stored under the index name because readKeys finds a primary or unique key's columns
            // by its constraint name.
            m_indexColumns[{id, text(row[2])}] = indexColumns[{id, indid}];
            table.indexes.append(index.done());
        }
        // Totals over every table row read here, written as doubles.
        m_database.set("dataSpaceUsageKb", static_cast<double>(m_dataPages * 8));
        m_database.set("indexSpaceUsageKb", static_cast<double>(m_indexPages * 8));
    }

    // Foreign key rows are grouped by constraint id into the referenced table id and the two
    // column lists in keyno order. Only PK, UQ and F objects whose parent is a known object become
    // keys, typed 1, 2 and 3. A foreign key without rows or with an unknown referenced table is
    // skipped.
    void readKeys() {
        std::map<int, std::pair<int, std::pair<QJsonArray, QJsonArray>>> foreign;
        for (const Row& row : run(sql::kForeignKeys)) {
            auto& key = foreign[int32(row[0])];
            key.first = int32(row[1]);
            key.second.first.append(text(row[2]));
            key.second.second.append(text(row[3]));
        }
        for (const int id : m_order) {
            const Object& o = m_objects.at(id);
            if (!is(o, {"PK", "UQ", "F"}) || m_objects.count(o.parent) == 0)
                continue;
            Json key;
            key.set("name", o.name);
            if (o.xtype == QLatin1String("F")) {
                const auto found = foreign.find(id);
                const auto referenced =
                    found == foreign.end() ? m_objects.end() : m_objects.find(found->second.first);
                if (referenced == m_objects.end())
                    continue;
                key.set("type", 3);
                key.set("keyColumns", found->second.second.first);
                key.set("referencedTable",
                        QJsonObject{{QStringLiteral("name"), referenced->second.name},
                                    {QStringLiteral("owner"), referenced->second.owner}});
                key.set("referencedColumns", found->second.second.second);
                // checked is the inverse of CnstIsDisabled, and NULL marks it unreadable.
                key.flag("checked", o.row[oDisabled], true);
            } else {
                key.set("type", o.xtype == QLatin1String("PK") ? 1 : 2);
                // operator[] gives an empty column list when no index has the constraint's name.
                key.set("keyColumns", m_indexColumns[{o.parent, o.name}]);
            }
            parts(o.parent).keys.append(key.done());
        }
    }

    // Pieces come in colid order and are appended to the entry for their object id and number. Any
    // encrypted piece marks the whole entry encrypted, and a NULL piece marks it missing.
    void readTexts() {
        for (const Row& row : run(sql::kTexts)) {
            Text& t = m_texts[{int32(row[0]), int32(row[1])}];
            if (int32(row[3]) != 0)
                t.encrypted = true;
            else if (!row[2])
                t.missing = true;
            else
                t.text += *row[2];
        }
    }

    // Both ends must be known objects. Each pair is added to both sides: dependsOn on the first
    // object and dependents on the second.
    void readDependencies() {
        for (const Row& row : run(sql::kDependencies)) {
            const auto from = m_objects.find(int32(row[0]));
            const auto to = m_objects.find(int32(row[1]));
            if (from == m_objects.end() || to == m_objects.end())
                continue;
            const auto entry = [](const Object& o) {
                return QJsonObject{{QStringLiteral("type"), o.code},
                                   {QStringLiteral("name"), o.name},
                                   {QStringLiteral("owner"), o.owner}};
            };
            parts(from->first).dependsOn.append(entry(to->second));
            parts(to->first).dependents.append(entry(from->second));
        }
    }

    // Properties common to views, procedures and functions.
    void programmable(Json& json, const Object& o, Parts& p) {
        json.set("id", o.id);
        json.set("name", o.name);
        json.set("owner", o.owner);
        json.set("createDate", text(o.row[oCreated]));
        json.flag("systemObject", o.row[oShipped]);
        json.flag("ansiNullsStatus", o.row[oAnsiNulls]);
        json.flag("quotedIdentifierStatus", o.row[oQuotedIdent]);
        // Procedures read their text from group 1 and every other kind from group 0.
        putText(json, m_texts, o.id, number0(o));
        json.set("permissions", p.permissions);
        json.set("dependents", p.dependents);
        json.set("dependsOn", p.dependsOn);
    }
    // Procedures are stored as group number 1, other objects as 0.
    static int number0(const Object& o) { return o.xtype == QLatin1String("P") ? 1 : 0; }

    // The first pass attaches checks and triggers to their parent's Parts, so the second pass,
    // which builds the tables, finds them filled. Users, roles, catalogues and datatypes are
    // finished after the objects because ownership lists and catalogue use are gathered while the
    // objects are built.
    void assemble() {
        QJsonArray tables, views, procedures, functions, rules, defaults;
        std::map<int, QJsonArray> owned;
        std::map<int, bool> catalogueUsed;
        // Checks and triggers go with their tables.
        for (const int id : m_order) {
            const Object& o = m_objects.at(id);
            if (o.xtype == QLatin1String("C") && m_objects.count(o.parent)) {
                Json check;
                check.set("name", o.name);
                // enabled is the inverse of CnstIsDisabled.
                check.flag("enabled", o.row[oDisabled], true);
                putText(check, m_texts, id, 0);
                parts(o.parent).checks.append(check.done());
            } else if (o.xtype == QLatin1String("TR") && m_objects.count(o.parent)) {
                Json trigger;
                trigger.set("name", o.name);
                trigger.set("owner", o.owner);
                trigger.set("createDate", text(o.row[oCreated]));
                trigger.flag("systemObject", o.row[oShipped]);
                trigger.flag("ansiNullsStatus", o.row[oAnsiNulls]);
                trigger.flag("quotedIdentifierStatus", o.row[oQuotedIdent]);
                trigger.flag("enabled", o.row[oTriggerDisabled], true);
                // Insert, update and delete give bits 1, 2 and 4, so an insert and delete trigger
                // has type 5. Any NULL among the three marks the type unreadable instead.
                const auto bits = {number(o.row[oInsert]), number(o.row[oUpdate]),
                                   number(o.row[oDelete])};
                int type = 0, bit = 1;
                bool known = true;
                for (const auto& b : bits) {
                    known = known && b.has_value();
                    if (b.value_or(0) != 0)
                        type |= bit;
                    bit <<= 1;
                }
                if (known)
                    trigger.set("type", type);
                else
                    trigger.unreadable.append(QStringLiteral("type"));
                putText(trigger, m_texts, id, 0);
                parts(o.parent).triggers.append(trigger.done());
            }
        }
        for (const int id : m_order) {
            const Object& o = m_objects.at(id);
            Parts& p = parts(id);
            if (isOwnable(o)) {
                // An owner with no matching user gives -1, and entries under -1 match no user, so
                // none of them are written out.
                owned[ownerUid(o)].append(
                    QJsonObject{{QStringLiteral("type"), o.code},
                                {QStringLiteral("name"), o.name},
                                {QStringLiteral("createDate"), text(o.row[oCreated])}});
            }
            if (isTable(o)) {
                Json& json = p.json;
                json.set("id", id);
                json.set("name", o.name);
                json.set("owner", o.owner);
                // A NULL IsMSShipped counts as false here rather than being marked unreadable.
                json.set("systemObject",
                         o.xtype == QLatin1String("S") || number(o.row[oShipped]).value_or(0) != 0);
                json.set("createDate", text(o.row[oCreated]));
                const auto catalogueId = number(o.row[oCatalogueId]);
                // A catalogue id of 0 means no full text index. A non-zero id is named through
                // m_catalogueNames, which gives an empty name for an unknown id, and marks that
                // catalogue as used.
                if (!catalogueId) {
                    json.unreadable.append(QStringLiteral("fullTextCatalogue"));
                } else {
                    const int cat = static_cast<int>(*catalogueId);
                    json.set("fullTextIndex", cat != 0);
                    json.set("fullTextCatalogue", cat != 0 ? m_catalogueNames[cat] : QString());
                    if (cat != 0)
                        catalogueUsed[cat] = true;
                }
                json.flag("fullTextIndexActive", o.row[oActiveFullText]);
                json.whole("fullTextKeyColumn", o.row[oKeyColumn]);
                json.flag("hasClusteredIndex", o.row[oClustered]);
                json.flag("hasIndex", o.row[oHasIndex]);
                // Computed columns keep their expression in syscomments under the column id.
                for (auto c = m_computed.lower_bound({id, INT32_MIN});
                     c != m_computed.end() && c->first.first == id; ++c) {
                    // Only columns with a stored text under the table id and column id get
                    // computedText. The array entry is copied, changed and written back because
                    // QJsonArray holds values.
                    const auto found = m_texts.find({id, c->first.second});
                    if (found == m_texts.end())
                        continue;
                    QJsonObject column = p.columns[c->second].toObject();
                    column.insert(QStringLiteral("computedText"), found->second.text);
                    p.columns[c->second] = column;
                }
                json.set("columns", p.columns);
                json.set("indexes", p.indexes);
                json.set("keys", p.keys);
                json.set("checks", p.checks);
                json.set("triggers", p.triggers);
                json.set("permissions", p.permissions);
                json.set("dependents", p.dependents);
                json.set("dependsOn", p.dependsOn);
                tables.append(json.done());
            } else if (o.xtype == QLatin1String("V")) {
                Json json;
                programmable(json, o, p);
                json.set("columns", p.columns);
                views.append(json.done());
            } else if (is(o, {"P", "X"})) {
                Json json;
                programmable(json, o, p);
                json.set("type", o.xtype == QLatin1String("P") ? 1 : 2);
                json.flag("startup", o.row[oStartup]);
                procedures.append(json.done());
            } else if (m_functions && is(o, {"FN", "IF", "TF"})) {
                Json json;
                programmable(json, o, p);
                // FN gives 1, TF gives 2, and IF, the remaining kind here, gives 3.
                json.set("type", o.xtype == QLatin1String("FN")   ? 1
                                 : o.xtype == QLatin1String("TF") ? 2
                                                                  : 3);
                const auto text = m_texts.find({id, 0});
                // A function without a text entry counts as not encrypted.
                json.set("encrypted", text != m_texts.end() && text->second.encrypted);
                json.flag("isDeterministic", o.row[oDeterministic]);
                json.flag("isSchemaBound", o.row[oSchemaBound]);
                json.set("parameters", p.parameters);
                json.set("outputs", p.outputs);
                functions.append(json.done());
            } else if (isStandalone(o)) {
                Json json;
                json.set("id", id);
                json.set("name", o.name);
                json.set("owner", o.owner);
                json.set("createDate", text(o.row[oCreated]));
                putText(json, m_texts, id, 0);
                (o.xtype == QLatin1String("R") ? rules : defaults).append(json.done());
            }
        }
        QJsonArray catalogues;
        for (auto& [id, json] : m_catalogues) {
            // A catalogue that no table named gets false through operator[].
            json.set("hasFullTextIndexedTables", catalogueUsed[id]);
            catalogues.append(json.done());
        }
        QJsonArray users, roles, datatypes;
        // User-defined datatypes follow the objects in their owner's list.
        for (const auto& [owner, name] : m_datatypeOwners) {
            // Every user or role whose name equals the datatype's owner gets an entry of type 1 in
            // its owned list.
            for (const auto& [userId, userName] : m_userNames) {
                if (userName == owner)
                    owned[userId].append(
                        QJsonObject{{QStringLiteral("type"), 1}, {QStringLiteral("name"), name}});
            }
        }
        for (auto& [uid, json] : m_users) {
            // operator[] gives an empty list for a user who owns nothing.
            json.set("ownedObjects", owned[uid]);
            users.append(json.done());
        }
        for (auto& [uid, json] : m_roles) {
            json.set("members", m_members[uid]);
            // Only fixed roles get fixedPermissions, looked up by role name; a name with no rows
            // gives an empty list.
            if (json.object.value(QStringLiteral("isFixedRole")).toBool())
                json.set("fixedPermissions",
                         m_fixedPermissions[json.object.value(QStringLiteral("name")).toString()]);
            roles.append(json.done());
        }
        for (const Json& json : m_datatypes)
            datatypes.append(json.done());
        m_database.set("fullTextCatalogues", catalogues);
        m_database.set("tables", tables);
        m_database.set("views", views);
        m_database.set("storedProcedures", procedures);
        // The functions key is written only when functions are listed; readServer marks it
        // unreadable under the same condition.
        if (m_functions)
            m_database.set("functions", functions);
        m_database.set("users", users);
        m_database.set("roles", roles);
        m_database.set("rules", rules);
        m_database.set("defaults", defaults);
        m_database.set("userDefinedDatatypes", datatypes);
    }

    int ownerUid(const Object& o) const {
        // Returns the first uid in ascending order whose name equals the owner, or -1 when none
        // does.
        for (const auto& [uid, name] : m_userNames) {
            if (name == o.owner)
                return uid;
        }
        return -1;
    }

    Session& m_session;
    // readServer's Json for this database; the reader adds its keys there directly.
    Json& m_database;
    bool m_functions;
    std::map<int, Object> m_objects;
    std::vector<int> m_order;
    std::map<int, Parts> m_parts;
    std::map<int, QString> m_groupNames;
    std::map<int, QString> m_catalogueNames;
    std::vector<std::pair<int, Json>> m_catalogues;
    std::map<int, QString> m_userNames;
    std::vector<std::pair<int, Json>> m_users;
    std::vector<std::pair<int, Json>> m_roles;
    std::map<int, QJsonArray> m_members;
    std::map<QString, QJsonArray> m_fixedPermissions;
    std::vector<Json> m_datatypes;
    std::vector<std::pair<QString, QString>> m_datatypeOwners;
    std::map<std::pair<int, QString>, QJsonArray> m_indexColumns;
    // Maps table id and column id to the column's index in Parts::columns.
    std::map<std::pair<int, int>, int> m_computed;
    // Definition texts keyed by object id and group number; computed column expressions use the
    // column id as the number.
    std::map<std::pair<int, int>, Text> m_texts;
    // Summed over every table's heap or clustered row for the database totals.
    std::int64_t m_dataPages = 0;
    std::int64_t m_indexPages = 0;
};

} // namespace

// The version is split on dots, so "8.00.194" gives major 8 and minor 0. An empty answer gives 0
// for both, and a non-empty options.serverName replaces the reported name.
QJsonObject readServer(Session& session, const ReadOptions& options) {
    // Choosing a database may replace the session's connection: it is asked for every time.
    const std::vector<Row> server = session.connection().query(sql::kServer);
    QString name = server.empty() ? QString() : text(server[0][0]);
    const QStringList version =
        server.empty() ? QStringList() : text(server[0][1]).split(QLatin1Char('.'));
    const int major = version.isEmpty() ? 0 : version[0].toInt();
    const int minor = version.size() < 2 ? 0 : version[1].toInt();
    if (!options.serverName.isEmpty())
        name = options.serverName;

    // The database list and its properties are read in master.
    session.useDatabase(QStringLiteral("master"));
    const std::vector<Row> rows = session.connection().query(sql::kDatabases);
    QJsonArray databases;
    for (const Row& row : rows) {
        Json database;
        const int id = int32(row[0]);
        const QString databaseName = text(row[1]);
        database.set("id", id);
        database.set("name", databaseName);
        // A database whose owner's login is gone has no owner name; the list needs one.
        database.set("owner", row[2] && !row[2]->isEmpty() ? *row[2] : QStringLiteral("?"));
        database.set("compatibilityLevel", int32(row[3]));
        database.set("createDate", text(row[4]));
        // Database ids 1 to 4 are marked as system databases.
        database.set("systemObject", id >= 1 && id <= 4);
        database.flag("isFullTextEnabled", row[6]);
        Json flags;
        // The 13 keys follow the select list's columns 7 to 19 in order, so flagKeys[i] reads
        // row[7 + i].
        static const char* const flagKeys[] = {"assignmentDiag",      "autoClose",
                                               "autoCreateStat",      "autoShrink",
                                               "autoUpdateStat",      "columnsNullByDefault",
                                               "compareNull",         "concatNullYieldsNull",
                                               "cursorCloseOnCommit", "defaultCursor",
                                               "quotedIdentifier",    "recursiveTriggers",
                                               "tornPageDetection"};
        for (std::size_t i = 0; i < std::size(flagKeys); ++i)
            flags.flag(flagKeys[i], row[7 + i]);
        const QString updateability = text(row[20]);
        const QString access = text(row[21]);
        const QString recovery = text(row[22]);
        // These compare texts, so NULL or any other answer gives false.
        flags.set("readOnly", updateability == QLatin1String("READ_ONLY"));
        flags.set("singleUser", access == QLatin1String("SINGLE_USER"));
        flags.set("dboUseOnly", access == QLatin1String("RESTRICTED_USER"));
        flags.set("truncateLogOnCheckpoint", recovery == QLatin1String("SIMPLE"));
        flags.set("selectIntoBulkCopy",
                  recovery == QLatin1String("SIMPLE") || recovery == QLatin1String("BULK_LOGGED"));
        database.set("options", flags.done());
        // The log's creation is the database's; its last backup is recorded in msdb, which
        // this reader does not query.
        database.set("transactionLog", QJsonObject{{QStringLiteral("createDate"), text(row[4])}});

        // A NULL status counts as online; any status other than ONLINE skips reading.
        const bool online = !row[5] || *row[5] == QLatin1String("ONLINE");
        // An empty onlyDatabase reads every database. Otherwise only the named one is read, and
        // the others are listed with their contents unreadable.
        const bool wanted = options.onlyDatabase.isEmpty() || options.onlyDatabase == databaseName;
        bool read = false;
        if (online && wanted) {
            try {
                session.useDatabase(databaseName);
                // Functions are listed when the major version is above 7.
                DatabaseReader(session, database, major > 7).read();
                read = true;
            } catch (const OdbcError&) {
                // The login cannot open this database (or read its catalogue): it is listed,
                // and its contents are reads that fail.
            }
        }
        if (!read) {
            // Removes any of these keys the reader set before it failed, then marks each as
            // unreadable. Databases that were skipped as offline or not wanted take this path too.
            for (const char* key : {"permissions", "filegroups", "fullTextCatalogues", "tables",
                                    "views", "storedProcedures", "users", "roles", "rules",
                                    "defaults", "userDefinedDatatypes"}) {
                database.object.remove(QLatin1String(key));
                database.unreadable.append(QLatin1String(key));
            }
            if (major > 7)
                database.unreadable.append(QStringLiteral("functions"));
        }
        databases.append(database.done());
    }

    // integratedSecurity is always true, since no logins are written.
    QJsonObject serverObject{{QStringLiteral("name"), name},
                             {QStringLiteral("versionMajor"), major},
                             {QStringLiteral("versionMinor"), minor},
                             {QStringLiteral("integratedSecurity"), true},
                             {QStringLiteral("databases"), databases}};
    // The root object of the snapshot; visibleServers lists only this server's name.
    return QJsonObject{{QStringLiteral("format"), QStringLiteral("catalogix-catalogue-snapshot")},
                       {QStringLiteral("version"), 1},
                       {QStringLiteral("visibleServers"), QJsonArray{name}},
                       {QStringLiteral("server"), serverObject}};
}

} // namespace catalogue::live
