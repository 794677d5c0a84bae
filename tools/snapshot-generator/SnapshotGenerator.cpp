/*
 * Streams a synthetic database catalogue snapshot as JSON, sized by the requested table count.
 * Generator walks a fixed layout: a header, the server, then one database with its options,
 * permissions and storage, then one array per object kind. It writes each object straight through
 * the Json helper, which tracks nesting so it can place commas without buffering. Objects of every
 * kind are numbered from 1, and the same arithmetic (partner, grantRole, grantUser and the two
 * reference functions) is used on both sides of each cross-reference. That keeps table dependents
 * in step with view dependsOn lists, owners with users' ownedObjects, and role members with
 * grants.
 */
#include "tools/snapshot-generator/SnapshotGenerator.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

namespace snapshot_gen {

namespace {

// A streaming JSON writer: keys and values in order, commas where they belong.
class Json {
public:
    // The writer only appends to the stream and keeps no record of keys, so callers must pair
    // begin and end calls themselves and put a key before every value inside an object.
    explicit Json(std::ostream& out) : m_out(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    void key(std::string_view name) {
        separate();
        quote(name);
        m_out.put(':');
        m_afterKey = true;
    }
    void str(std::string_view text) {
        separate();
        quote(text);
    }
    void num(std::int64_t value) {
        separate();
        m_out << value;
    }
    void boolean(bool value) {
        separate();
        m_out << (value ? "true" : "false");
    }
    // A line break before the next item, to keep large files readable line by line.
    void newline() { m_out.put('\n'); }

    void field(std::string_view name, std::string_view text) {
        key(name);
        str(text);
    }
    void field(std::string_view name, const std::string& text) {
        field(name, std::string_view(text));
    }
    // A string literal converts to bool by a standard conversion, which overload resolution
    // prefers to the user-defined conversion to string_view, so without this overload field(name,
    // "text") would write true.
    void field(std::string_view name, const char* text) { field(name, std::string_view(text)); }
    // Having both int and std::int64_t overloads gives each argument an exact match; with only the
    // 64-bit one, an int argument would be ambiguous between it and the bool overload.
    void field(std::string_view name, int value) {
        key(name);
        num(value);
    }
    void field(std::string_view name, std::int64_t value) {
        key(name);
        num(value);
    }
    void field(std::string_view name, bool value) {
        key(name);
        boolean(value);
    }
    // Writes the key followed by an array of quoted strings; an empty vector gives [].
    void strings(std::string_view name, const std::vector<std::string>& texts) {
        key(name);
        beginArray();
        for (const std::string& text : texts)
            str(text);
        endArray();
    }

private:
    // Opening a container counts as an item of the enclosing one, so separate() runs first; the
    // new level then starts as "nothing written yet".
    void open(char bracket) {
        separate();
        m_out.put(bracket);
        m_first.push_back(true);
    }
    // Closing pops the level without calling separate(), so no trailing comma appears; the
    // enclosing level was already marked non-empty when this container opened.
    void close(char bracket) {
        m_first.pop_back();
        m_out.put(bracket);
    }
    // Decides whether a comma precedes the next item. A value right after key() never gets one,
    // and neither does anything at top level. Otherwise the first item of a level clears its flag
    // and every later item gets a comma. Tracing {"a":1,"b":2}: open pushes true; key a clears it
    // with no comma; 1 is skipped via m_afterKey; key b writes a comma; 2 is skipped again.
    void separate() {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (m_first.empty())
            return;
        if (!m_first.back())
            m_out.put(',');
        m_first.back() = false;
    }
    // Escapes only the double quote, backslash, CR, LF and tab; every other byte, including
    // non-ASCII bytes, is written unchanged.
    void quote(std::string_view text) {
        m_out.put('"');
        for (const char c : text) {
            switch (c) {
            case '"':
                m_out << "\\\"";
                break;
            case '\\':
                m_out << "\\\\";
                break;
            case '\r':
                m_out << "\\r";
                break;
            case '\n':
                m_out << "\\n";
                break;
            case '\t':
                m_out << "\\t";
                break;
            default:
                m_out.put(c);
            }
        }
        m_out.put('"');
    }

    std::ostream& m_out;
    // One flag per open container, true until its first item is written; the stack depth equals
    // the current nesting depth.
    std::vector<bool> m_first;
    // Set by key() and consumed by the next item, which must be that key's value.
    bool m_afterKey = false;
};

// Left-pads the decimal form with zeros up to width and never truncates: padded(7, 4) gives
// "0007", while padded(12345, 4) stays "12345".
std::string padded(int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

// Deterministic timestamp derived from n, so the same input always yields the same output. The
// year suffix cycles 03 to 06, the month 1 to 12, and the day 1 to 28 so that every day exists in
// every month. The hour runs 0 to 23, and minute and second use multiples of 7 and 13 modulo 60 so
// they vary independently.
std::string date(int n) {
    return "20" + padded(3 + n % 4, 2) + "-" + padded(1 + n % 12, 2) + "-" + padded(1 + n % 28, 2) +
           " " + padded(n % 24, 2) + ":" + padded((n * 7) % 60, 2) + ":" + padded((n * 13) % 60, 2);
}

// Object type codes.
constexpr int kTypeView = 4;
// These codes are written as the type field of dependency and ownedObjects entries.
constexpr int kTypeUserTable = 8;
constexpr int kTypeProcedure = 16;
constexpr int kTypeDefault = 64;
constexpr int kTypeRule = 128;
constexpr int kTypeDatatype = 1;
constexpr int kTypeFunction = 4096;

// Everything the objects need to name each other.
class Generator {
public:
    // Members initialise in declaration order (m_json, m_tables, m_kind, m_width), and the
    // initialisers rely on it: m_kind comes from the clamped m_tables, m_width from both. A
    // negative table count becomes 0. With 25000 tables, m_kind is 2500 and the width is 5, so
    // names run Table00001 to Table25000; with 100 tables, m_kind is 10 and the minimum width 4
    // applies.
    Generator(std::ostream& out, const Options& options)
        : m_json(out), m_tables(std::max(options.tables, 0)), m_kind(ObjectsPerKind(m_tables)),
          m_width(
              std::max(4, static_cast<int>(std::to_string(std::max(m_tables, m_kind)).size()))) {}

    // Writes the root: format tag and version, a comment giving the table count, then one server
    // with a single login and one database. The final pair of endObject calls closes the server
    // and then the root.
    void write() {
        m_json.beginObject();
        m_json.field("format", "catalogix-catalogue-snapshot");
        m_json.field("version", 1);
        m_json.field("_comment", "Synthetic snapshot of " + std::to_string(m_tables) +
                                     " tables, made by catalogix-snapshot-gen.");
        m_json.newline();
        m_json.key("server");
        m_json.beginObject();
        m_json.field("name", kServerName);
        m_json.field("versionMajor", 8);
        m_json.field("versionMinor", 0);
        m_json.field("integratedSecurity", true);
        m_json.key("logins");
        m_json.beginArray();
        m_json.beginObject();
        m_json.field("name", kLogin);
        m_json.field("password", kPassword);
        m_json.endObject();
        m_json.endArray();
        m_json.key("databases");
        m_json.beginArray();
        writeDatabase();
        m_json.endArray();
        m_json.endObject();
        m_json.endObject();
        m_json.newline();
    }

private:
    // Every generated name is a prefix plus the position padded to m_width, so all names of one
    // kind have equal length and sort in numeric order.
    std::string name(const char* prefix, int position) const {
        return prefix + padded(position, m_width);
    }
    std::string table(int t) const { return name("Table", t); }
    std::string view(int v) const { return name("View", v); }
    std::string procedure(int p) const { return name("Proc", p); }
    std::string function(int f) const { return name("Fn", f); }
    std::string rule(int r) const { return name("Rule", r); }
    std::string defaultName(int d) const { return name("Def", d); }
    std::string datatype(int d) const { return name("Dt", d); }
    // User 1 is always dbo, and roles 1 and 2 are public and db_owner, so numbered users start at
    // 2 and numbered roles at 3.
    std::string user(int u) const { return u == 1 ? std::string("dbo") : name("User", u); }
    std::string role(int r) const {
        if (r == 1)
            return "public";
        if (r == 2)
            return "db_owner";
        return name("Role", r);
    }
    // The object of another kind that goes with object n: 1 to m_kind.
    int partner(int n) const { return (n - 1) % m_kind + 1; }
    // Views, procedures and functions are spread over the users; the rest belong to dbo.
    std::string ownerOf(int n) const { return user(partner(n)); }
    // A role other than public for grants (db_owner when there is no other).
    std::string grantRole(int n) const {
        // Picks a numbered role from 3 to m_kind, cycling with n: with m_kind 10 and n 12, 3 + 11
        // % 8 gives role 6. With m_kind 2 there are no numbered roles, so db_owner is used.
        return m_kind >= 3 ? role(3 + (n - 1) % (m_kind - 2)) : role(2);
    }
    // Cycles over users 2 to m_kind and never picks dbo; m_kind is at least 2, so the modulus is
    // at least 1. With m_kind 2 every object grants to user 2.
    std::string grantUser(int n) const { return user(2 + (n - 1) % (m_kind - 1)); }
    // The tables a table's two foreign keys refer to.
    int firstReference(int t) const { return t == 1 ? m_tables : t - 1; }
    // Spreads the second reference over all tables by multiplying by 7919 modulo m_tables, giving
    // 1 to m_tables; the 64-bit product keeps large t from overflowing int. With 100 tables, t 3
    // gives 23757 % 100 + 1 = 58. It is only called from writeTable, so m_tables is at least 1
    // there.
    int secondReference(int t) const {
        return static_cast<int>((static_cast<std::int64_t>(t) * 7919) % m_tables) + 1;
    }

    // The granted field is written only for denials, so readers must treat its absence as a grant.
    void permission(int privilege, const std::string& grantee, bool granted) {
        m_json.beginObject();
        m_json.field("privilege", privilege);
        m_json.field("grantee", grantee);
        if (!granted)
            m_json.field("granted", false);
        m_json.endObject();
    }
    void dependency(int type, const std::string& objectName, const std::string& owner) {
        m_json.beginObject();
        m_json.field("type", type);
        m_json.field("name", objectName);
        m_json.field("owner", owner);
        m_json.endObject();
    }
    // One ownedObjects entry; its createDate is seeded with the object's number n.
    void owned(int type, const std::string& objectName, int n) {
        m_json.beginObject();
        m_json.field("type", type);
        m_json.field("name", objectName);
        m_json.field("createDate", date(n));
        m_json.endObject();
        m_json.newline();
    }

    // Writes the single database in a fixed key order: properties, options, database permissions,
    // storage, then the object sections. The database sizeMb, the filegroup size and the file's
    // sizeKb all derive from 10 + m_tables / 8, so changing one formula means changing all three.
    void writeDatabase() {
        m_json.beginObject();
        m_json.field("id", 5);
        m_json.field("name", kDatabaseName);
        m_json.field("owner", kDatabaseOwner);
        m_json.field("compatibilityLevel", 80);
        m_json.field("createDate", date(1));
        m_json.field("dataSpaceUsageKb", static_cast<std::int64_t>(m_tables) * 96);
        m_json.field("indexSpaceUsageKb", static_cast<std::int64_t>(m_tables) * 24);
        m_json.field("isFullTextEnabled", true);
        m_json.field("primaryFilePath", "/srv/data/");
        m_json.field("sizeMb", 10 + m_tables / 8);
        m_json.field("spaceAvailableKb", 2048);
        m_json.key("options");
        m_json.beginObject();
        const char* options[] = {"autoCreateStat",       "autoUpdateStat",   "compareNull",
                                 "concatNullYieldsNull", "quotedIdentifier", "tornPageDetection"};
        for (const char* option : options)
            m_json.field(option, true);
        m_json.endObject();
        m_json.newline();

        // Database-level grants go in this order. Each numbered role gets privilege 128. Each user
        // from 2 gets 1024 if even or 512 if odd, denied when u % 4 is 1, so users 5, 9, 13 and so
        // on get denials. Finally db_owner gets 65536. With m_kind 2 this is just user 2's 1024
        // grant and the db_owner entry.
        m_json.key("permissions");
        m_json.beginArray();
        for (int r = 3; r <= m_kind; ++r)
            permission(128, role(r), true);
        for (int u = 2; u <= m_kind; ++u)
            permission(u % 2 == 0 ? 1024 : 512, user(u), u % 4 != 1);
        permission(65536, role(2), true);
        m_json.endArray();
        m_json.newline();

        m_json.key("filegroups");
        m_json.beginArray();
        m_json.beginObject();
        m_json.field("id", 1);
        m_json.field("name", "PRIMARY");
        m_json.field("isDefault", true);
        m_json.field("sizeMb", 10 + m_tables / 8);
        m_json.key("files");
        m_json.beginArray();
        m_json.beginObject();
        m_json.field("id", 1);
        m_json.field("name", "Synth_Data");
        m_json.field("physicalName", "/srv/data/Synth.mdf");
        m_json.field("primaryFile", true);
        m_json.field("sizeKb", static_cast<std::int64_t>(10 + m_tables / 8) * 1024);
        m_json.field("growthType", 1);
        m_json.field("growth", 10);
        m_json.endObject();
        m_json.endArray();
        m_json.endObject();
        m_json.endArray();
        m_json.key("fullTextCatalogues");
        m_json.beginArray();
        m_json.beginObject();
        m_json.field("id", 1);
        m_json.field("name", "SynthText");
        m_json.field("hasFullTextIndexedTables", false);
        m_json.field("rootPath", "/srv/fulltext/");
        m_json.endObject();
        m_json.endArray();
        m_json.key("transactionLog");
        m_json.beginObject();
        m_json.field("createDate", date(1));
        m_json.field("lastBackup", date(2));
        m_json.field("sizeMb", 4);
        m_json.field("spaceAllocatedKb", 4096);
        m_json.field("spaceAvailableKb", 1024);
        m_json.key("logFiles");
        m_json.beginArray();
        m_json.beginObject();
        m_json.field("id", 2);
        m_json.field("name", "Synth_Log");
        m_json.field("physicalName", "/srv/data/Synth_log.ldf");
        m_json.field("sizeKb", 4096);
        m_json.field("growthKb", 1024);
        m_json.endObject();
        m_json.endArray();
        m_json.endObject();
        m_json.newline();

        // The section order fixes the key order of the output. Tables get m_tables entries and
        // every other kind gets m_kind, all numbered from 1 so that the cross-reference arithmetic
        // lines up.
        section("tables", m_tables, &Generator::writeTable);
        section("views", m_kind, &Generator::writeView);
        section("storedProcedures", m_kind, &Generator::writeProcedure);
        section("functions", m_kind, &Generator::writeFunction);
        section("users", m_kind, &Generator::writeUser);
        section("roles", m_kind, &Generator::writeRole);
        section("rules", m_kind, &Generator::writeRule);
        section("defaults", m_kind, &Generator::writeDefault);
        section("userDefinedDatatypes", m_kind, &Generator::writeDatatype);
        m_json.endObject();
    }

    // Writes the key and opens the array, then calls the member function pointer for 1 to count
    // with a line break after each; a count of 0 gives an empty array. Each writer must emit
    // exactly one JSON value per call, or the comma tracking goes wrong.
    void section(const char* key, int count, void (Generator::*writeOne)(int)) {
        m_json.key(key);
        m_json.beginArray();
        m_json.newline();
        for (int n = 1; n <= count; ++n) {
            (this->*writeOne)(n);
            m_json.newline();
        }
        m_json.endArray();
        m_json.newline();
    }

    // Column c (1 to 20) of table t: a key column, then a round of common types, a computed
    // column, a column of a user-defined datatype and columns with a bound rule and default.
    void writeTableColumn(int t, int c) {
        // Columns 5 and 6, which carry the two foreign keys, fall to the default branch along with
        // 11 to 20. Columns 7, 8 and 9 use partner(t), so they name the same rule and default
        // listed in the table's dependsOn and a datatype from the datatype section. Column 10 is
        // computed from Col02, and Col08 is the column the audit trigger updates.
        m_json.beginObject();
        m_json.field("id", c);
        m_json.field("name", "Col" + padded(c, 2));
        switch (c) {
        case 1:
            m_json.field("datatype", "int");
            m_json.field("length", 4);
            m_json.field("identity", true);
            m_json.field("identitySeed", 1);
            m_json.field("identityIncrement", 1);
            m_json.field("numericPrecision", 10);
            break;
        case 2:
            m_json.field("datatype", "int");
            m_json.field("length", 4);
            m_json.field("numericPrecision", 10);
            break;
        case 3:
            m_json.field("datatype", "varchar");
            m_json.field("length", 50);
            m_json.field("allowNulls", true);
            m_json.field("ansiPaddingStatus", true);
            break;
        case 4:
            m_json.field("datatype", "decimal");
            m_json.field("length", 9);
            m_json.field("numericPrecision", 18);
            m_json.field("numericScale", 2);
            break;
        case 7:
            m_json.field("datatype", "int");
            m_json.field("length", 4);
            m_json.field("rule", rule(partner(t)));
            m_json.field("ruleOwner", "dbo");
            break;
        case 8:
            m_json.field("datatype", "datetime");
            m_json.field("length", 8);
            m_json.field("default", defaultName(partner(t)));
            m_json.field("defaultOwner", "dbo");
            break;
        case 9:
            m_json.field("datatype", datatype(partner(t)));
            m_json.field("physicalDatatype", "varchar");
            m_json.field("length", 20);
            m_json.field("allowNulls", true);
            break;
        case 10:
            m_json.field("datatype", "int");
            m_json.field("length", 4);
            m_json.field("computedText", "([Col02] * 2)");
            break;
        // The type cycles on c % 5. Column 13 gives index 3, a char of length 10, nullable because
        // 13 is odd; column 5 gives nvarchar of length 100 and column 6 gives money.
        default: {
            static const char* const types[] = {"nvarchar", "money", "bit", "char", "datetime"};
            static const int lengths[] = {100, 8, 1, 10, 8};
            const int kind = c % 5;
            m_json.field("datatype", types[kind]);
            m_json.field("length", lengths[kind]);
            m_json.field("allowNulls", c % 2 == 1);
            break;
        }
        }
        m_json.endObject();
        m_json.newline();
    }

    // Names the key after the table and column, and always points it at Col01 of the referenced
    // table. Odd key columns are marked checked, so Col05's key is checked and Col06's is not.
    void foreignKey(int t, int column, int referenced) {
        m_json.beginObject();
        m_json.field("name", "FK_" + table(t) + "_Col" + padded(column, 2));
        m_json.field("type", 3);
        m_json.strings("keyColumns", {"Col" + padded(column, 2)});
        m_json.key("referencedTable");
        m_json.beginObject();
        m_json.field("name", table(referenced));
        m_json.endObject();
        m_json.strings("referencedColumns", {"Col01"});
        m_json.field("checked", column % 2 == 1);
        m_json.endObject();
    }

    // spaceUsedKb is 8 + (t * id) % 64, so it falls between 8 and 71 and differs between indexes
    // of the same table.
    void index(int id, const std::string& indexName, const std::vector<std::string>& columns,
               int type, int fillFactor, int t) {
        m_json.beginObject();
        m_json.field("id", id);
        m_json.field("name", indexName);
        m_json.strings("columns", columns);
        m_json.field("type", type);
        m_json.field("fillFactor", fillFactor);
        m_json.field("spaceUsedKb", 8 + (t * id) % 64);
        m_json.endObject();
    }

    void writeTable(int t) {
        const std::string tableName = table(t);
        m_json.beginObject();
        // Each kind has its own id base, 100000000 apart, and ids step by 16 within it, so ids of
        // different kinds never meet while n * 16 stays below 100000000. Every 50th table is
        // flagged as a system object.
        m_json.field("id", 100000000 + t * 16);
        m_json.field("name", tableName);
        if (t % 50 == 0)
            m_json.field("systemObject", true);
        m_json.field("createDate", date(t));
        m_json.field("dataSpaceUsedKb", 16 + t % 1000);
        m_json.field("indexSpaceUsedKb", 8 + t % 300);
        m_json.field("rows", (t * 37) % 100000);
        m_json.newline();
        m_json.key("columns");
        m_json.beginArray();
        m_json.newline();
        for (int c = 1; c <= 20; ++c)
            writeTableColumn(t, c);
        m_json.endArray();
        m_json.newline();

        // Each table gets three indexes: the primary key on Col01, a plain one on Col02 and a
        // unique one on Col03 and Col04. The keys below reuse the PK_ and UX_ names, so the two
        // lists must change together.
        m_json.key("indexes");
        m_json.beginArray();
        index(1, "PK_" + tableName, {"Col01"}, 2066, 90, t);
        index(2, "IX_" + tableName + "_Col02", {"Col02"}, 0, 0, t);
        index(3, "UX_" + tableName + "_Col03_Col04", {"Col03", "Col04"}, 4098, 80, t);
        m_json.endArray();
        m_json.newline();

        m_json.key("keys");
        m_json.beginArray();
        m_json.beginObject();
        m_json.field("name", "PK_" + tableName);
        m_json.field("type", 1);
        m_json.strings("keyColumns", {"Col01"});
        m_json.endObject();
        m_json.beginObject();
        m_json.field("name", "UX_" + tableName + "_Col03_Col04");
        m_json.field("type", 2);
        m_json.strings("keyColumns", {"Col03", "Col04"});
        m_json.endObject();
        // The first key links table t to t - 1, with table 1 wrapping to the last table, so the
        // tables form a ring; the second key uses secondReference.
        foreignKey(t, 5, firstReference(t));
        foreignKey(t, 6, secondReference(t));
        m_json.endArray();
        m_json.newline();

        m_json.key("checks");
        m_json.beginArray();
        m_json.beginObject();
        m_json.field("name", "CK_" + tableName + "_Col04");
        // Every tenth table has its check disabled, and the upper bound 1000 + t makes each
        // check's text unique.
        m_json.field("enabled", t % 10 != 0);
        m_json.field("text", "([Col04] >= 0 and [Col04] < " + std::to_string(1000 + t) + ")");
        m_json.endObject();
        m_json.endArray();
        m_json.key("triggers");
        m_json.beginArray();
        m_json.beginObject();
        m_json.field("name", "TR_" + tableName + "_Audit");
        m_json.field("createDate", date(t + 1));
        m_json.field("type", 1 + t % 7);
        m_json.field("text", "CREATE TRIGGER [TR_" + tableName + "_Audit] ON [dbo].[" + tableName +
                                 "]\r\nFOR INSERT, UPDATE\r\nAS\r\n  UPDATE [" + tableName +
                                 "] SET [Col08] = GETDATE()\r\n  WHERE [Col01] IN (SELECT [Col01] "
                                 "FROM inserted)\r\n");
        m_json.endObject();
        m_json.endArray();
        m_json.newline();

        m_json.key("permissions");
        m_json.beginArray();
        // Public gets privilege 1, a numbered role (or db_owner) gets 2 and 4, and one user is
        // denied 8.
        permission(1, role(1), true);
        permission(2, grantRole(t), true);
        permission(4, grantRole(t), true);
        permission(8, grantUser(t), false);
        m_json.endArray();
        m_json.key("dependents");
        m_json.beginArray();
        // The table lists the view and procedure numbered partner(t), which maps tables into 1 to
        // m_kind: with m_kind 10, table 23 maps to (22 % 10) + 1 = 3. Those objects list table 23
        // back through dependsOnTables. The rule and default below match the ones bound to Col07
        // and Col08.
        dependency(kTypeView, view(partner(t)), ownerOf(partner(t)));
        dependency(kTypeProcedure, procedure(partner(t)), ownerOf(partner(t)));
        m_json.endArray();
        m_json.key("dependsOn");
        m_json.beginArray();
        dependency(kTypeRule, rule(partner(t)), "dbo");
        dependency(kTypeDefault, defaultName(partner(t)), "dbo");
        m_json.endArray();
        m_json.endObject();
    }

    // The tables that list object n among their dependents (every m_kind-th table).
    void dependsOnTables(int n) {
        // Starting at n and stepping by m_kind visits exactly the tables whose partner is n: with
        // m_kind 10 and 100 tables, n 3 gives tables 3, 13, up to 93. When n exceeds m_tables the
        // list is empty.
        for (int t = n; t <= m_tables; t += m_kind)
            dependency(kTypeUserTable, table(t), "dbo");
    }

    void writeView(int v) {
        const std::string viewName = view(v);
        m_json.beginObject();
        m_json.field("id", 200000000 + v * 16);
        m_json.field("name", viewName);
        m_json.field("owner", ownerOf(v));
        m_json.field("ansiNullsStatus", true);
        m_json.field("quotedIdentifierStatus", v % 2 == 0);
        m_json.field("createDate", date(v + 3));
        // m_kind is at least 2, so with fewer than 2 tables there are more views than tables, and
        // those views select from table 1 instead.
        const std::string base = v <= m_tables ? table(v) : table(1);
        m_json.field("text", "CREATE VIEW [" + viewName +
                                 "]\r\nAS\r\nSELECT [Col01], [Col02], "
                                 "[Col03], [Col04], [Col08]\r\nFROM [dbo].[" +
                                 base + "]\r\nWHERE [Col02] > " + std::to_string(v) + "\r\n");
        m_json.key("columns");
        m_json.beginArray();
        // These five columns repeat the type and length of the same-named table columns from
        // writeTableColumn; only Col03 (index 2) is nullable, as in the table.
        const char* names[] = {"Col01", "Col02", "Col03", "Col04", "Col08"};
        const char* types[] = {"int", "int", "varchar", "decimal", "datetime"};
        const int lengths[] = {4, 4, 50, 9, 8};
        for (int c = 0; c < 5; ++c) {
            m_json.beginObject();
            m_json.field("id", c + 1);
            m_json.field("name", names[c]);
            m_json.field("datatype", types[c]);
            m_json.field("length", lengths[c]);
            m_json.field("allowNulls", c == 2);
            m_json.endObject();
        }
        m_json.endArray();
        m_json.key("permissions");
        m_json.beginArray();
        permission(1, role(1), true);
        // The grantUser permission is denied for every third view.
        permission(4, grantUser(v), v % 3 != 0);
        m_json.endArray();
        m_json.key("dependents");
        m_json.beginArray();
        // Procedure v selects from view v, so the view lists it as a dependent and the procedure
        // lists the view in its dependsOn.
        dependency(kTypeProcedure, procedure(v), ownerOf(v));
        m_json.endArray();
        m_json.key("dependsOn");
        m_json.beginArray();
        dependsOnTables(v);
        m_json.endArray();
        m_json.endObject();
    }

    void writeProcedure(int p) {
        const std::string procName = procedure(p);
        m_json.beginObject();
        m_json.field("id", 300000000 + p * 16);
        m_json.field("name", procName);
        m_json.field("owner", ownerOf(p));
        m_json.field("ansiNullsStatus", true);
        m_json.field("createDate", date(p + 5));
        // Every 25th procedure is marked as a startup procedure.
        if (p % 25 == 0)
            m_json.field("startup", true);
        m_json.field("text", "CREATE PROCEDURE [" + procName +
                                 "] @from int, @to int\r\nAS\r\nSET NOCOUNT ON\r\nSELECT * FROM [" +
                                 view(p) +
                                 "]\r\nWHERE [Col02] BETWEEN @from AND @to\r\n"
                                 "ORDER BY [Col01]\r\n");
        m_json.key("permissions");
        m_json.beginArray();
        // Privilege 16 goes to a numbered role and to one user; the user's entry is a denial for
        // odd p.
        permission(16, grantRole(p), true);
        permission(16, grantUser(p), p % 2 == 0);
        m_json.endArray();
        m_json.key("dependents");
        m_json.beginArray();
        m_json.endArray();
        m_json.key("dependsOn");
        m_json.beginArray();
        // The view comes first, followed by the same tables that view p depends on.
        dependency(kTypeView, view(p), ownerOf(p));
        dependsOnTables(p);
        m_json.endArray();
        m_json.endObject();
    }

    void parameterRow(const std::string& parameter, const char* type, int length) {
        m_json.beginObject();
        m_json.field("name", parameter);
        m_json.field("datatype", type);
        m_json.field("length", length);
        m_json.endObject();
    }

    void writeFunction(int f) {
        const std::string fnName = function(f);
        // The type cycles 1, 2, 3 with f. Functions 1 and 4 are type 1: scalar functions returning
        // int and marked deterministic. The others return a table selecting Col01 from table
        // partner(f), or from table 1 when that table does not exist.
        const int type = 1 + (f - 1) % 3;
        m_json.beginObject();
        m_json.field("id", 400000000 + f * 16);
        m_json.field("name", fnName);
        m_json.field("owner", ownerOf(f));
        m_json.field("createDate", date(f + 7));
        m_json.field("isDeterministic", type == 1);
        m_json.field("isSchemaBound", f % 4 == 0);
        m_json.field("type", type);
        m_json.field("text", "CREATE FUNCTION [" + fnName + "] (@id int, @name varchar(50))\r\n" +
                                 (type == 1 ? std::string("RETURNS int\r\nAS\r\nBEGIN\r\n  RETURN "
                                                          "@id * 2\r\nEND\r\n")
                                            : "RETURNS TABLE\r\nAS\r\nRETURN (SELECT [Col01] FROM "
                                              "[dbo].[" +
                                                  table(partner(f) <= m_tables ? partner(f) : 1) +
                                                  "])\r\n"));
        m_json.key("parameters");
        m_json.beginArray();
        parameterRow("@id", "int", 4);
        parameterRow("@name", "varchar", 50);
        m_json.endArray();
        m_json.key("outputs");
        m_json.beginArray();
        // Scalar functions have one unnamed int output; table functions output Col01.
        if (type == 1) {
            parameterRow("", "int", 4);
        } else {
            parameterRow("Col01", "int", 4);
        }
        m_json.endArray();
        m_json.key("permissions");
        m_json.beginArray();
        // Scalar functions grant privilege 16, table functions privilege 1.
        permission(type == 1 ? 16 : 1, grantRole(f), true);
        m_json.endArray();
        m_json.key("dependents");
        m_json.beginArray();
        m_json.endArray();
        m_json.key("dependsOn");
        m_json.beginArray();
        dependsOnTables(f);
        m_json.endArray();
        m_json.endObject();
    }

    void writeUser(int u) {
        m_json.beginObject();
        m_json.field("id", u);
        m_json.field("name", user(u));
        // dbo uses the login constant; every other user gets a numbered login name with the same
        // padding.
        m_json.field("login", u == 1 ? std::string(kLogin) : name("login", u));
        // Every ninth user lacks database access.
        m_json.field("hasDbAccess", u % 9 != 0);
        m_json.key("ownedObjects");
        m_json.beginArray();
        m_json.newline();
        // dbo owns every table and every rule, default and datatype, matching the "dbo" owners
        // written in dependency entries and column bindings.
        if (u == 1) {
            for (int t = 1; t <= m_tables; ++t)
                owned(kTypeUserTable, table(t), t);
            for (int n = 1; n <= m_kind; ++n) {
                owned(kTypeRule, rule(n), n);
                owned(kTypeDefault, defaultName(n), n);
                owned(kTypeDatatype, datatype(n), n);
            }
        }
        // u lies between 1 and m_kind, so this loop runs exactly once. It gives user u the view,
        // procedure and function numbered u, which is the owner ownerOf reports for them.
        for (int n = u; n <= m_kind; n += m_kind) {
            owned(kTypeView, view(n), n);
            owned(kTypeProcedure, procedure(n), n);
            owned(kTypeFunction, function(n), n);
        }
        m_json.endArray();
        m_json.endObject();
    }

    void writeRole(int r) {
        m_json.beginObject();
        m_json.field("name", role(r));
        std::vector<std::string> members;
        // Public contains every user and db_owner only dbo. A numbered role r holds users from r -
        // 2 in steps of m_kind - 2, skipping dbo. With m_kind 10, role 3 gets user 9 (user 1 is
        // skipped), and role 4 gets users 2 and 10. Numbered roles exist only when m_kind is at
        // least 3, so the step is at least 1.
        if (r == 1) {
            for (int u = 1; u <= m_kind; ++u)
                members.push_back(user(u));
        } else if (r == 2) {
            members.push_back(user(1));
        } else {
            // The users grantRole() hands this role.
            for (int u = r - 2; u <= m_kind; u += m_kind - 2)
                if (u >= 2)
                    members.push_back(user(u));
        }
        // Only db_owner is written as a fixed role with a fixed permission list; every tenth
        // numbered role, such as 10 or 20, is an application role.
        if (r == 2) {
            m_json.field("isFixedRole", true);
            m_json.strings("fixedPermissions",
                           {"All permissions in the database", "Add and remove users",
                            "Grant, deny and revoke permissions"});
        }
        if (r >= 3 && r % 10 == 0)
            m_json.field("appRole", true);
        m_json.strings("members", members);
        m_json.endObject();
    }

    // Shared layout for rules and defaults; each caller passes its own id base, which keeps the
    // two kinds' ids apart.
    void ruleOrDefault(int n, int idBase, const std::string& objectName, const std::string& text) {
        m_json.beginObject();
        m_json.field("id", idBase + n * 16);
        m_json.field("name", objectName);
        m_json.field("createDate", date(n + 11));
        m_json.field("text", text);
        m_json.endObject();
    }

    void writeRule(int r) {
        // Rule r admits values from 0 up to 100 * r, so each rule's text differs.
        ruleOrDefault(r, 500000000, rule(r),
                      "CREATE RULE [" + rule(r) + "]\r\nAS @value >= 0 AND @value < " +
                          std::to_string(100 * r));
    }

    void writeDefault(int d) {
        ruleOrDefault(d, 600000000, defaultName(d),
                      "CREATE DEFAULT [" + defaultName(d) + "]\r\nAS GETDATE()");
    }

    void writeDatatype(int d) {
        m_json.beginObject();
        m_json.field("id", 700000000 + d * 16);
        m_json.field("name", datatype(d));
        m_json.field("allowNulls", true);
        m_json.field("isVariableLength", true);
        m_json.field("baseType", "varchar");
        m_json.field("length", 20);
        m_json.field("maxSize", 20);
        // Each datatype is bound to the rule of the same number, and for even numbers to the
        // default of the same number. Its varchar of length 20 matches the physical type and
        // length of table column Col09.
        m_json.field("rule", rule(d));
        m_json.field("ruleOwner", "dbo");
        if (d % 2 == 0) {
            m_json.field("default", defaultName(d));
            m_json.field("defaultOwner", "dbo");
        }
        m_json.endObject();
    }

    Json m_json;
    int m_tables;
    int m_kind;
    int m_width;
};

} // namespace

// At least two objects of each non-table kind, otherwise one per ten tables rounded down: 25
// tables give 2, 250 give 25.
int ObjectsPerKind(int tables) {
    return std::max(2, tables / 10);
}

std::string TableName(int tables, int position) {
    // Repeats the width rule from the Generator constructor, so a name built here equals the one
    // in the snapshot for the same table count; the two must change together. With 100 tables,
    // position 7 gives Table0007.
    const int width = std::max(
        4, static_cast<int>(std::to_string(std::max(tables, ObjectsPerKind(tables))).size()));
    return "Table" + padded(position, width);
}

void WriteSnapshot(std::ostream& out, const Options& options) {
    // The generator lives for one pass and writes the whole snapshot to out, with no explicit
    // flush.
    Generator(out, options).write();
}

std::string Snapshot(const Options& options) {
    // Collects the same output as WriteSnapshot in an in-memory stream and returns it as a string.
    std::ostringstream out;
    WriteSnapshot(out, options);
    return std::move(out).str();
}

} // namespace snapshot_gen
