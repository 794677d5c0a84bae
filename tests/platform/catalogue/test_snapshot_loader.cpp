// The snapshot loader: every malformed input ends in error -2147199488 naming the offending
// value and the problem; nothing of a refused file becomes visible.

#include "CatalogueTestSupport.h"

#include <cstring>
#include <random>

using namespace catalogue;
using catalogue_testing::CatalogueTest;
using catalogue_testing::raises;

namespace {

QByteArray header(const QByteArray& server) {
    return R"({"format": "catalogix-catalogue-snapshot", "version": 1, "server": )" + server + "}";
}

// A snapshot whose one server (version 8, login sa/sa) holds the given database objects.
QByteArray withDatabase(const QByteArray& database) {
    return header(
        R"({"name": "HARBOR", "versionMajor": 8, "logins": [{"name": "sa", "password": "sa"}],
                    "databases": [{"id": 5, "name": "Stock", "owner": "sa")" +
        (database.isEmpty() ? QByteArray() : ", " + database) + "}]}");
}

// A table "Items" with the given extra keys, and a second table "Bins".
QByteArray withTable(const QByteArray& keys) {
    return withDatabase(
        R"("tables": [{"id": 1, "name": "Items", "columns": [{"id": 1, "name": "ItemID", "datatype": "int"},
                                      {"id": 2, "name": "BinID", "datatype": "int"}])" +
        keys +
        R"(}, {"id": 2, "name": "Bins", "columns": [{"id": 1, "name": "BinID", "datatype": "int"}]}])");
}

// A database holding a comment object of `count` keys k0, k1, ... followed by `last`.
QByteArray withLargeComment(int count, const QByteArray& last) {
    // Each generated pair is followed by ", ", so `last` must be one key-value pair that closes
    // the list. For count 5000 and last "k4321", the repeat is the 5001st key of one object.
    QByteArray keys;
    for (int i = 0; i < count; ++i)
        keys += "\"k" + QByteArray::number(i) + "\": 0, ";
    // The object sits under an underscore key, which the format treats as a comment. The
    // RepeatedKeyInALargeObject case therefore shows that repeated keys are caught while parsing,
    // even inside a value that is otherwise skipped.
    return withDatabase("\"_large\": {" + keys + last + "}");
}

// One row of the parameterised test. The label becomes the gtest name through the generator at the
// end of the instantiation, so labels must be unique and use only letters, digits and underscores.
struct MalformedCase {
    const char* label;
    QByteArray bytes;
    // This text follows the "Catalogue snapshot 't.json': " prefix. Its path part starts at "$",
    // uses dots for plain keys, [n] for array positions and ['...'] for keys that are not plain
    // words.
    const char* problem; // "PATH: PROBLEM"
};

// CatalogueTest provides createApplication and userFolder; WithParamInterface feeds one
// MalformedCase per instantiated test.
class Malformed : public CatalogueTest, public ::testing::WithParamInterface<MalformedCase> {};

// Each malformed snapshot is refused with the path of the offending value and what is wrong.
TEST_P(Malformed, IsRefusedWithPathAndProblem) {
    // Every row starts from a fresh application, so whatever the list holds afterwards can only
    // have come from the refused bytes.
    const MalformedCase& c = GetParam();
    auto app = createApplication();
    // raises checks both the error number and the whole description, so the text must match
    // character for character, including the position or path.
    EXPECT_TRUE(
        raises([&] { app->loadSnapshotData(c.bytes, QStringLiteral("t.json")); }, err::kBadSnapshot,
               QStringLiteral("Catalogue snapshot 't.json': ") + QString::fromUtf8(c.problem)));
    // The application started empty, so a count above zero would mean part of the refused file was
    // registered.
    EXPECT_EQ(app->listAvailableServers().count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Loader, Malformed,
    ::testing::Values(
        // Parse
        MalformedCase{"Empty", "", "$: malformed JSON at line 1, column 1: illegal value"},
        MalformedCase{"Truncated", withDatabase("").left(60),
                      "$: malformed JSON at line 1, column 61: unterminated string"},
        MalformedCase{
            "TrailingGarbage", header(R"({"name": "A", "versionMajor": 8})") + " x",
            "$: malformed JSON at line 1, column 102: garbage at the end of the document"},
        MalformedCase{"NotAnObject", "[1, 2]", "$: malformed JSON: the top level is not an object"},
        MalformedCase{"InvalidUtf8", "{\n\"format\": \"\xff\"}",
                      "$: malformed JSON at line 2, column 12: invalid UTF8 string"},
        MalformedCase{"RawNulByte", QByteArray("{\"format\": \"a\0b\"}", 17),
                      "$: malformed JSON at line 1, column 14: control character in a string"},
        MalformedCase{"RawControlCharacter", "{\"format\": \"a\tb\"}",
                      "$: malformed JSON at line 1, column 14: control character in a string"},
        MalformedCase{"Utf16", QByteArray("\xff\xfe{\0}\0", 6),
                      "$: malformed JSON at line 1, column 2: illegal value"},
        MalformedCase{"DeepNesting",
                      "{\"_c\": " + QByteArray(5000, '[') + QByteArray(5000, ']') + "}",
                      "$: malformed JSON at line 1, column 1032: too deeply nested document"},
        MalformedCase{"HugeNumber", header(R"({"name": "A", "versionMajor": 1e400})"),
                      "$: malformed JSON at line 1, column 103: illegal number"},
        MalformedCase{"FractionWithoutDigits", withDatabase(R"("sizeMb": 1.)"),
                      "$: malformed JSON at line 2, column 89: illegal number"},
        MalformedCase{"UnknownEscape", withDatabase(R"("createDate": "a\qb")"),
                      "$: malformed JSON at line 2, column 94: invalid escape sequence"},
        MalformedCase{"EncodedSurrogate", withDatabase("\"createDate\": \"\xed\xa0\x80\""),
                      "$: malformed JSON at line 2, column 92: invalid UTF8 string"},
        MalformedCase{"TopLevelNumber", "1", "$: malformed JSON: the top level is not an object"},
        // Malformed is reported before anything else, wherever it is in the file.
        MalformedCase{"MalformedAfterAnUnknownKey", withTable(R"(, "colour": 1, "rows": 01)"),
                      "$: malformed JSON at line 3, column 110: unterminated object"},
        MalformedCase{"RepeatedKey", withDatabase(R"("sizeMb": 1, "sizeMb": 2)"),
                      "$: malformed JSON at line 2, column 90: the key \"sizeMb\" is repeated"},
        MalformedCase{"RepeatedKeyWrittenWithEscape",
                      withDatabase(R"("_c": {"name": 1, "n\u0061me": 2})"),
                      "$: malformed JSON at line 2, column 95: the key \"name\" is repeated"},
        MalformedCase{"RepeatedCommentKey", withDatabase(R"("_c": 1, "_c": 2)"),
                      "$: malformed JSON at line 2, column 86: the key \"_c\" is repeated"},
        MalformedCase{"RepeatedKeyInALargeObject", withLargeComment(5000, R"("k4321": 1)"),
                      "$: malformed JSON at line 2, column 58978: the key \"k4321\" is repeated"},
        // Identify and version
        MalformedCase{"WrongFormat", R"({"format": "something-else", "version": 1})",
                      "$.format: not a catalogue snapshot"},
        MalformedCase{"MissingFormat", R"({"version": 1})", "$.format: not a catalogue snapshot"},
        MalformedCase{"NewerVersion",
                      R"({"format": "catalogix-catalogue-snapshot", "version": 2, "future": {}})",
                      "$.version: unsupported snapshot version 2 (this program reads version 1)"},
        MalformedCase{"VersionAsText",
                      R"({"format": "catalogix-catalogue-snapshot", "version": "1"})",
                      "$.version: expected a whole number, found the string \"1\""},
        MalformedCase{"MissingVersion", R"({"format": "catalogix-catalogue-snapshot"})",
                      "$: missing required key \"version\""},
        // Structure
        MalformedCase{"MissingServer",
                      R"({"format": "catalogix-catalogue-snapshot", "version": 1})",
                      "$: missing required key \"server\""},
        MalformedCase{"UnknownRootKey", withDatabase("").replace("\"server\"", "\"servers\""),
                      "$.servers: unknown key (not a key of Snapshot)"},
        MalformedCase{
            "MistypedMarker", withTable(R"(, "lookupFail": true)"),
            "$.server.databases[0].tables[0].lookupFail: unknown key (not a key of Table)"},
        MalformedCase{"OddUnknownKey", withDatabase(R"("my key": 1)"),
                      "$.server.databases[0]['my key']: unknown key (not a key of Database)"},
        MalformedCase{"MarkerOnAKindWithout", withTable(R"(, "textUnreadable": true)"),
                      "$.server.databases[0].tables[0].textUnreadable: unknown key (not a key of "
                      "Table)"},
        MalformedCase{"NullValue", withDatabase(R"("createDate": null)"),
                      "$.server.databases[0].createDate: null is not allowed"},
        MalformedCase{"NullInArray", withDatabase(R"("tables": [null])"),
                      "$.server.databases[0].tables[0]: null is not allowed"},
        MalformedCase{"ElementNotAnObject", withDatabase(R"("views": [1])"),
                      "$.server.databases[0].views[0]: expected an object, found 1"},
        MalformedCase{"FractionForWholeNumber", withDatabase(R"("sizeMb": 2.5)"),
                      "$.server.databases[0].sizeMb: expected a whole number, found 2.5"},
        MalformedCase{"WholeNumberOutOfRange", withDatabase(R"("sizeMb": 2147483648)"),
                      "$.server.databases[0].sizeMb: expected a whole number from -2147483648 to "
                      "2147483647, found 2147483648"},
        MalformedCase{"NumberBeyondSinglePrecision", withDatabase(R"("dataSpaceUsageKb": 1e39)"),
                      "$.server.databases[0].dataSpaceUsageKb: expected a number of magnitude at "
                      "most 3.4028234e38, found 1e+39"},
        MalformedCase{"NumberForBoolean", withDatabase(R"("systemObject": 1)"),
                      "$.server.databases[0].systemObject: expected true or false, found 1"},
        MalformedCase{"ObjectForArray", withDatabase(R"("tables": {})"),
                      "$.server.databases[0].tables: expected an array, found an object"},
        MalformedCase{"MissingRequiredKey", withDatabase(R"("tables": [{"id": 3}])"),
                      "$.server.databases[0].tables[0]: missing required key \"name\""},
        // Of several missing keys, the first in the kind's order is named, not the first read.
        MalformedCase{"FirstMissingRequiredKey",
                      withDatabase(R"("tables": [{"columns": [{"datatype": "int"}], "id": 3}])"),
                      "$.server.databases[0].tables[0].columns[0]: missing required key \"id\""},
        MalformedCase{"EscapedNul", withDatabase(R"("createDate": "a\u0000b")"),
                      "$.server.databases[0].createDate: U+0000 is not allowed in a string"},
        MalformedCase{"LoneSurrogate", withDatabase(R"("createDate": "\udc00")"),
                      "$.server.databases[0].createDate: the string holds an unpaired surrogate "
                      "U+DC00"},
        // Consistency
        MalformedCase{"VersionBelowOne", header(R"({"name": "A", "versionMajor": 0})"),
                      "$.server.versionMajor: expected 1 or more, found 0"},
        MalformedCase{
            "FunctionsBeforeVersion8",
            header(
                R"({"name": "A", "versionMajor": 7, "databases": [{"id": 1, "name": "d", "owner": "sa",
                                "functions": [{"id": 1, "name": "f"}]}]})"),
            "$.server.databases[0].functions: a server of major version 7 has no "
            "user-defined functions"},
        MalformedCase{"EmptyServerName", header(R"({"name": "", "versionMajor": 8})"),
                      "$.server.name: must not be empty"},
        MalformedCase{
            "LoginsDifferingInCase",
            header(
                R"({"name": "A", "versionMajor": 8, "logins": [{"name": "sa"}, {"name": "SA"}]})"),
            "$.server.logins[1].name: duplicate name \"SA\" (also used at "
            "$.server.logins[0].name)"},
        MalformedCase{"DuplicateTableId",
                      withDatabase(R"("tables": [{"id": 1, "name": "a"}, {"id": 1, "name": "b"}])"),
                      "$.server.databases[0].tables[1].id: duplicate id 1 (also used at "
                      "$.server.databases[0].tables[0].id)"},
        // Ids that stop rising are searched for repeats from the first one on.
        MalformedCase{"DuplicateColumnIdAfterTheIdsFall",
                      withDatabase(R"("tables": [{"id": 1, "name": "T", "columns": [
                                {"id": 1, "name": "a", "datatype": "int"}, {"id": 3, "name": "b", "datatype": "int"},
                                {"id": 2, "name": "c", "datatype": "int"}, {"id": 3, "name": "d", "datatype": "int"}]}])"),
                      "$.server.databases[0].tables[0].columns[3].id: duplicate id 3 (also used at "
                      "$.server.databases[0].tables[0].columns[1].id)"},
        MalformedCase{
            "DuplicateOwnerAndName",
            withDatabase(
                R"("views": [{"id": 1, "name": "v"}, {"id": 2, "name": "v", "owner": "dbo"}])"),
            "$.server.databases[0].views[1].name: duplicate name [dbo].[v] in this "
            "collection"},
        MalformedCase{
            "FileIdsShared",
            withDatabase(
                R"("filegroups": [{"id": 1, "name": "PRIMARY", "files": [{"id": 1, "name": "d"}]}],
                                      "transactionLog": {"logFiles": [{"id": 1, "name": "l"}]})"),
            "$.server.databases[0].transactionLog.logFiles[0].id: duplicate id 1 (also "
            "used at $.server.databases[0].filegroups[0].files[0].id)"},
        MalformedCase{
            "IndexOnMissingColumn",
            withTable(R"(, "indexes": [{"id": 1, "name": "IX", "columns": ["ItemID", "Colour"]}])"),
            "$.server.databases[0].tables[0].indexes[0].columns[1]: no column \"Colour\" "
            "in this table"},
        MalformedCase{"KeyTypeOutOfRange", withTable(R"(, "keys": [{"name": "K", "type": 4}])"),
                      "$.server.databases[0].tables[0].keys[0].type: expected 1, 2 or 3, found 4"},
        MalformedCase{
            "TwoPrimaryKeys",
            withTable(R"(, "keys": [{"name": "A", "type": 1}, {"name": "B", "type": 1}])"),
            "$.server.databases[0].tables[0].keys[1].type: a second primary key (the "
            "first is keys[0])"},
        MalformedCase{"ForeignKeyToMissingTable",
                      withTable(R"(, "keys": [{"name": "FK", "type": 3, "keyColumns": ["BinID"],
                                  "referencedTable": {"name": "Clients"}, "referencedColumns": ["BinID"]}])"),
                      "$.server.databases[0].tables[0].keys[0].referencedTable: no table "
                      "[dbo].[Clients] in this database"},
        MalformedCase{
            "ForeignKeyColumnCounts",
            withTable(R"(, "keys": [{"name": "FK", "type": 3, "keyColumns": ["BinID", "ItemID"],
                                  "referencedTable": {"name": "Bins"}, "referencedColumns": ["BinID"]}])"),
            "$.server.databases[0].tables[0].keys[0].referencedColumns: expected 2 "
            "referenced columns (one per key column), found 1"},
        MalformedCase{"ForeignKeyToMissingColumn",
                      withTable(R"(, "keys": [{"name": "FK", "type": 3, "keyColumns": ["BinID"],
                                  "referencedTable": {"name": "Bins"}, "referencedColumns": ["ItemID"]}])"),
                      "$.server.databases[0].tables[0].keys[0].referencedColumns[0]: no column "
                      "\"ItemID\" in table [dbo].[Bins]"},
        MalformedCase{
            "ForeignKeyWithoutTable",
            withTable(R"(, "keys": [{"name": "FK", "type": 3, "keyColumns": ["BinID"]}])"),
            "$.server.databases[0].tables[0].keys[0]: missing required key "
            "\"referencedTable\" (a foreign key)"},
        MalformedCase{
            "UniqueKeyWithTable",
            withTable(
                R"(, "keys": [{"name": "UQ", "type": 2, "referencedTable": {"name": "Bins"}}])"),
            "$.server.databases[0].tables[0].keys[0].referencedTable: only a foreign key "
            "(type 3) refers to a table"},
        MalformedCase{"StatementPrivilegeOnATable",
                      withTable(R"(, "permissions": [{"privilege": 128, "grantee": "public"}])"),
                      "$.server.databases[0].tables[0].permissions[0].privilege: expected an "
                      "object privilege (1, 2, 4, 8, 16 or 32), found 128"},
        MalformedCase{"ObjectPrivilegeOnTheDatabase",
                      withDatabase(R"("permissions": [{"privilege": 1, "grantee": "public"}])"),
                      "$.server.databases[0].permissions[0].privilege: expected a statement "
                      "privilege (128, 256, ... 65536), found 1"},
        MalformedCase{
            "ObjectFieldsOnAnObjectsEntry",
            withTable(R"(, "permissions": [{"privilege": 1, "grantee": "g", "objectName": "x"}])"),
            "$.server.databases[0].tables[0].permissions[0]: objectTypeName, objectName "
            "and objectOwner belong to database-wide entries only"},
        MalformedCase{"EmptyGrantee",
                      withDatabase(R"("permissions": [{"privilege": 128, "grantee": ""}])"),
                      "$.server.databases[0].permissions[0].grantee: must not be empty"},
        MalformedCase{"UnknownRead", withTable(R"(, "unreadable": ["colour"])"),
                      "$.server.databases[0].tables[0].unreadable[0]: \"colour\" is not a read of "
                      "this object"},
        MalformedCase{"MarkerNamesAMarker", withTable(R"(, "unreadable": ["lookupFails"])"),
                      "$.server.databases[0].tables[0].unreadable[0]: \"lookupFails\" is not a "
                      "read of this object"},
        MalformedCase{"PositionBeyondTheList",
                      withTable(R"(, "unreadable": ["name", "columns/3"])"),
                      "$.server.databases[0].tables[0].unreadable[1]: \"columns/3\": the position "
                      "must be a whole number from 1 to 2"},
        MalformedCase{"PositionWithLeadingZero", withTable(R"(, "unreadable": ["columns/01"])"),
                      "$.server.databases[0].tables[0].unreadable[0]: \"columns/01\": the "
                      "position must be a whole number from 1 to 2"},
        MalformedCase{"PositionOfANonList", withTable(R"(, "unreadable": ["name/1"])"),
                      "$.server.databases[0].tables[0].unreadable[0]: \"name/1\" does not name a "
                      "list of this object"},
        MalformedCase{
            "PositionInAnEmptyDerivedList",
            withDatabase(R"("users": [{"id": 1, "name": "u", "unreadable": ["roles/1"]}])"),
            "$.server.databases[0].users[0].unreadable[0]: \"roles/1\": the position "
            "must be a whole number from 1 to 0"},
        MalformedCase{
            "PositionInAListOfTexts",
            withDatabase(
                R"("roles": [{"name": "r", "members": ["a"], "unreadable": ["members/2"]}])"),
            "$.server.databases[0].roles[0].unreadable[0]: \"members/2\": the position "
            "must be a whole number from 1 to 1"},
        MalformedCase{"MarkerInsideANestedObject",
                      withDatabase(R"("transactionLog": {"logFiles": [{"id": 1, "name": "l",
                                      "unreadable": ["size"]}]})"),
                      "$.server.databases[0].transactionLog.logFiles[0].unreadable[0]: \"size\" "
                      "is not a read of this object"},
        // The markers are checked object by object in the order of the format's keys: a
        // function's entries before its parameter rows, whatever the order in the file.
        MalformedCase{
            "FirstMarkerProblemInKeyOrder", withDatabase(R"("functions": [{"id": 1, "name": "f",
                              "parameters": [{"name": "p", "datatype": "int", "unreadable": ["y"]}],
                              "permissions": [{"privilege": 16, "grantee": "g", "unreadable": ["x"]}]}])"),
            "$.server.databases[0].functions[0].permissions[0].unreadable[0]: \"x\" is not a "
            "read of this object"}),
    [](const ::testing::TestParamInfo<MalformedCase>& row) {
        // gtest builds each instance name from this string, so a repeated or non-alphanumeric
        // label breaks registration of the suite.
        return std::string(row.param.label);
    });

// Every prefix of a valid snapshot ends in the load error, never in a crash or a partial load.
TEST_F(CatalogueTest, EveryTruncationIsRefused) {
    // A valid fixture file; the whole of it is expected to load.
    const QByteArray bytes = catalogue_testing::fixture(QStringLiteral("edge-cases.json"));
    auto app = createApplication();
    // Up to the last closing brace: only whitespace follows it.
    const qsizetype end = bytes.lastIndexOf('}');
    // Tries lengths 0, 7, 14, ... below the final brace, rather than every length.
    for (qsizetype size = 0; size < end; size += 7) {
        try {
            app->loadSnapshotData(bytes.left(size), QStringLiteral("cut.json"));
            // ADD_FAILURE does not end the test, so every prefix that loads is reported.
            ADD_FAILURE() << "a prefix of " << size << " bytes loaded";
        } catch (const platform::RuntimeError& error) {
            // An error of any other number ends the test at the first such prefix. An exception
            // that is not a RuntimeError escapes the catch and fails the test too.
            ASSERT_EQ(error.number(), err::kBadSnapshot) << size;
        }
    }
    // All the prefixes went to the same application, so none of them may have left a server
    // behind.
    EXPECT_EQ(app->listAvailableServers().count(), 0);
}

// Random damage to a valid snapshot (flipped bits, inserted bytes, removed bytes, cut ends; a
// fixed seed) ends in a loaded snapshot or the load error, never in a crash or another error.
TEST_F(CatalogueTest, DamagedSnapshotsLoadOrAreRefused) {
    const QByteArray original = catalogue_testing::fixture(QStringLiteral("edge-cases.json"));
    // Guards the edits below, which pick positions by modulo the size and so need a non-empty
    // file.
    ASSERT_FALSE(original.isEmpty());
    // Bytes that matter to the reader: structure, escapes, numbers, literals, UTF-8, controls.
    static constexpr char kInserted[] = "{}[]\":,\\ -+.eE0159tfnu_\x01\x7f\x80\xc3\xed\xf4\xff";
    // A fixed seed makes the 1500 rounds the same on every run, so a round number in a failure
    // message identifies the exact damaged input.
    std::mt19937 random(20240611);
    // Returns a value from 0 to bound - 1 by modulo. A bound of 0 would divide by zero, so callers
    // pass only a positive size or a constant.
    const auto below = [&random](qsizetype bound) {
        return static_cast<qsizetype>(random() % static_cast<std::uint32_t>(bound));
    };
    auto app = createApplication();
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes = original;
        // One to three edits, each independent, so edits can stack on the same region.
        const int edits = 1 + static_cast<int>(random() % 3);
        // Stops early once a truncation or removal has emptied the bytes, because below(0) must
        // not be called.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const qsizetype at = below(bytes.size());
            switch (random() % 4) {
            case 0:
                // Flips exactly one of the eight bits of the chosen byte.
                bytes[at] = static_cast<char>(bytes[at] ^ static_cast<char>(1 << (random() % 8)));
                break;
            case 1:
                bytes.insert(at, kInserted[below(sizeof kInserted - 1)]);
                break;
            case 2:
                // Removes 1 to 4 bytes from `at`; near the end, fewer bytes remain to be removed.
                bytes.remove(at, 1 + below(4));
                break;
            default:
                // Drops everything from `at` on, which at position 0 empties the file.
                bytes.truncate(at);
                break;
            }
        }
        // Damage can leave a valid snapshot, for example a flipped digit inside a number, so
        // loading without error is also accepted.
        try {
            app->loadSnapshotData(bytes, QStringLiteral("damaged.json"));
        } catch (const platform::RuntimeError& error) {
            ASSERT_EQ(error.number(), err::kBadSnapshot) << "round " << round;
            // Each refusal must carry the file's name and a path starting at "$", whatever the
            // damage.
            ASSERT_TRUE(error.description().startsWith(
                QStringLiteral("Catalogue snapshot 'damaged.json': $")))
                << "round " << round;
        }
    }
}

// The format's leniencies: a byte-order mark, comment keys anywhere (holding any value, null
// included), whole numbers written with a fraction or exponent, and defaults for absent keys.
TEST_F(CatalogueTest, AcceptsWhatTheFormatAllows) {
    // The three bytes in front are the UTF-8 byte-order mark, which the loader skips. 1e3 reads as
    // the whole number 1000 and 80.0 as 80. The float field holds exactly the largest
    // single-precision magnitude, the boundary that NumberBeyondSinglePrecision exceeds. The table
    // id -5 shows that negative ids are allowed. The "_comment", "_note" and "_c" keys are
    // comments, even where their value is null or an object.
    const QByteArray bytes =
        "\xEF\xBB\xBF" +
        withDatabase(R"("_comment": null, "sizeMb": 1e3, "compatibilityLevel": 80.0,
                        "dataSpaceUsageKb": 3.4028234e38,
                        "tables": [{"id": -5, "name": "T", "_note": {"x": [1]},
                                    "columns": [{"id": 1, "name": "a", "datatype": "int", "_c": 1}]}])");
    auto app = createApplication();
    app->loadSnapshotData(bytes, QStringLiteral("ok.json"));
    auto server = app->createServer();
    // The server and login are given in different case ("harbor", "SA") from the snapshot's HARBOR
    // and sa, so both lookups ignore case.
    server->connect(QStringLiteral("harbor"), QStringLiteral("SA"), QStringLiteral("sa"));
    // Collections are indexed from 1.
    const Database& db = server->databases().item(1);
    EXPECT_EQ(db.sizeMb(), 1000);
    EXPECT_EQ(db.compatibilityLevel(), 80);
    EXPECT_FLOAT_EQ(db.dataSpaceUsageKb(), 3.4028234e38f);
    EXPECT_EQ(db.tables().item(1).id(), -5);
    // The table was written without an owner and defaults to dbo.
    EXPECT_EQ(db.tables().item(1).owner(), QStringLiteral("dbo"));
    // An absent transactionLog reads as an empty one rather than as a missing key.
    EXPECT_EQ(db.transactionLog().logFiles().count(), 0);
    // The listed name keeps the case written in the file, even though the connection above used
    // lowercase.
    EXPECT_EQ(app->listAvailableServers().item(1), QStringLiteral("HARBOR"));
}

// A comment key's value of any kind is skipped whole, first, in the middle or last of an
// object, at the top level and nested; the keys around it still count. (Under the sanitizer
// build a value skipped short reads past the end of the text.)
TEST_F(CatalogueTest, CommentValuesOfEveryKindAreSkipped) {
    // The values cover every JSON kind: integers with a sign, an integer longer than 64 bits,
    // fractions, exponents with and without signs, an underflowing exponent, empty strings,
    // strings with escapes and raw UTF-8, containers holding brackets inside strings or nested
    // objects with their own comment key, and all three literals. Each one must be skipped to its
    // exact end.
    const char* const values[] = {"0",
                                  "7",
                                  "12",
                                  "-1",
                                  "-0",
                                  "123456789012345678901234",
                                  "1.5",
                                  "-0.25",
                                  "1e3",
                                  "2E+10",
                                  "-3.5e-7",
                                  "1e-400",
                                  "\"\"",
                                  "\"text\"",
                                  "\"a\\\"b\\\\\"",
                                  "\"\\u00e9 \xc3\xa9\"",
                                  "[]",
                                  "[1, 22, -333]",
                                  "[\"]\", {\"a\": [12]}]",
                                  "{}",
                                  "{\"_n\": 42, \"x\": {\"y\": -1.5}}",
                                  "true",
                                  "false",
                                  "null"};
    // Where the comment goes: {R...} at the top level, {D...} in the database, {C...} in a column.
    const QByteArray base =
        R"({{R1}"format": "catalogix-catalogue-snapshot",{R2} "version": 1, "server": )"
        R"({"name": "HARBOR", "versionMajor": 8, "databases": [)"
        R"({{D1}"id": 5, "name": "Stock",{D2} "owner": "sa", "tables": [{"id": 1, "name": "T", )"
        R"("columns": [{{C1}"id": 1,{C2} "name": "c", "datatype": "int", "length": 4{C3}}]}],)"
        R"( "sizeMb": 3{D3}}]}{R3}})";
    // Nine places times the 24 values give 216 loads.
    const char* const places[] = {"R1", "R2", "R3", "D1", "D2", "D3", "C1", "C2", "C3"};
    auto app = createApplication();
    for (const char* value : values) {
        for (const char* place : places) {
            QByteArray bytes = base;
            for (const char* other : places) {
                QByteArray text;
                // Only the chosen placeholder gets the comment text; the rest are replaced by
                // nothing. The separators depend on the slot. For value 7 at C3 the column ends as
                // "length": 4, "_c": 7}, and at C1 it starts as {"_c": 7, "id": 1.
                if (std::strcmp(other, place) == 0)
                    text = other[1] == '1'   ? "\"_c\": " + QByteArray(value) + ", "
                           : other[1] == '2' ? " \"_c\": " + QByteArray(value) + ","
                                             : ", \"_c\": " + QByteArray(value);
                bytes.replace("{" + QByteArray(other) + "}", text);
            }
            // Exactly as long as the text: nothing after it to stop a reader that runs on.
            const QByteArray exact(bytes.constData(), bytes.size());
            try {
                app->loadSnapshotData(exact, QStringLiteral("c.json"));
            } catch (const platform::RuntimeError& error) {
                ADD_FAILURE() << value << " at " << place << ": "
                              << error.description().toStdString();
                continue;
            }
            auto server = app->createServer();
            // The base document has no logins, so the connection uses integrated security instead
            // of a name and password.
            server->setIntegratedSecurity(true);
            server->connect(QStringLiteral("HARBOR"));
            const Database& db = server->databases().item(1);
            // Each check reads a key right next to a comment slot: sizeMb before D3, owner after
            // D2, length before C3. A skip that ran long or stopped short would lose or corrupt
            // these values.
            EXPECT_EQ(db.sizeMb(), 3) << value << " at " << place;
            EXPECT_EQ(db.owner(), QStringLiteral("sa")) << value << " at " << place;
            EXPECT_EQ(db.tables().item(1).columns().item(1).length(), 4)
                << value << " at " << place;
            // A new application after each successful load means the next iteration loads HARBOR
            // into an empty list. After a refusal, the continue above keeps the old application,
            // which the refusal left unchanged.
            app = createApplication();
        }
    }
}

// A number too small for a double is a valid number, and reads as 0; one too large is not.
TEST_F(CatalogueTest, NumbersTooSmallReadAsZero) {
    auto app = createApplication();
    // Every value here underflows a double and must read as 0. That includes the negative
    // -2.5E-999 and the whole-number fields sizeMb and compatibilityLevel.
    app->loadSnapshotData(
        withDatabase(R"("dataSpaceUsageKb": 1e-400, "indexSpaceUsageKb": -2.5E-999,
                                          "sizeMb": 0.0000001e-400, "compatibilityLevel": 10e-2000)"),
        QStringLiteral("small.json"));
    auto server = app->createServer();
    server->connect(QStringLiteral("HARBOR"), QStringLiteral("sa"), QStringLiteral("sa"));
    const Database& db = server->databases().item(1);
    EXPECT_EQ(db.dataSpaceUsageKb(), 0.0f);
    EXPECT_EQ(db.indexSpaceUsageKb(), 0.0f);
    EXPECT_EQ(db.sizeMb(), 0);
    EXPECT_EQ(db.compatibilityLevel(), 0);
    // All three equal ±1e309, just above the largest double (about 1.8e308), so each is refused
    // rather than read as infinity.
    for (const char* large : {"1e309", "-0.1e310", "1000000e303"})
        EXPECT_THROW(app->loadSnapshotData(withDatabase("\"sizeMb\": " + QByteArray(large)),
                                           QStringLiteral("large.json")),
                     platform::RuntimeError)
            << large;
}

// Whole numbers read exactly at the edges of the short way (nine digits) and of the range, and
// a key written with an escape is the key it spells.
TEST_F(CatalogueTest, WholeNumbersAndEscapedKeysReadAsWritten) {
    // 999999999 and 1000000000 sit on either side of nine digits. The int32 limits sit at both
    // ends of the accepted range, and 12e1 and 5.0 are whole numbers written with an exponent and
    // a fraction.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {{"0", 0},
                 {"-0", 0},
                 {"7", 7},
                 {"-12", -12},
                 {"999999999", 999999999},
                 {"1000000000", 1000000000},
                 {"-999999999", -999999999},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"12e1", 120},
                 {"5.0", 5}};
    for (const auto& c : cases) {
        // A fresh application per case, since each one loads the same server name again.
        auto app = createApplication();
        const QByteArray bytes = withDatabase(R"("sizeMb": )" + QByteArray(c.text) +
                                              R"(, "tables": [{"id": 1, "n\u0061me": "T"}])");
        app->loadSnapshotData(bytes, QStringLiteral("n.json"));
        auto server = app->createServer();
        server->connect(QStringLiteral("HARBOR"), QStringLiteral("sa"), QStringLiteral("sa"));
        const Database& db = server->databases().item(1);
        EXPECT_EQ(db.sizeMb(), c.value) << c.text;
        EXPECT_EQ(db.tables().item(1).name(), QStringLiteral("T")) << c.text;
    }
}

// Texts short and long (the short ones shared from a pool, read twice here), plain, in UTF-8
// and with escapes between runs of plain characters, read as written.
TEST_F(CatalogueTest, TextsReadAsWritten) {
    // Sixty characters is long enough that the first two cases cover both the long and the short
    // way of reading a text.
    const QByteArray sixty(60, 'x');
    const struct {
        QByteArray json; // between the quotes
        QByteArray utf8; // the text expected
    } cases[] = {
        {"plain", "plain"},
        {sixty, sixty},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {sixty + "caf\xc3\xa9", sixty + "caf\xc3\xa9"},
        {"first line of a definition\\r\\nsecond line of the same text\\r\\n",
         "first line of a definition\r\nsecond line of the same text\r\n"},
        {"\\u00e9t\\u00e9 and a run of plain text \\ud83d\\ude00 \xf0\x9f\x98\x80 end",
         "\xc3\xa9t\xc3\xa9 and a run of plain text \xf0\x9f\x98\x80 \xf0\x9f\x98\x80 end"},
        {"tab\\there \\\"quoted\\\" back\\\\slash \\/ \\b\\f",
         "tab\there \"quoted\" back\\slash / \b\f"},
        {"\\n\xc3\xa9seventeen chars...\xe2\x82\xac", "\n\xc3\xa9seventeen chars...\xe2\x82\xac"},
    };
    // Each case writes the same JSON text into two fields, so a short text taken from the pool is
    // read a second time and must come out equal.
    for (const auto& c : cases) {
        auto app = createApplication();
        // The case texts include CR/LF escapes. They also include an escaped surrogate pair that
        // must give the same four UTF-8 bytes as the raw sequence written after it, the escapes
        // \/, \b and \f, and a text that opens with an escape before raw UTF-8.
        const QByteArray bytes = withDatabase(R"("createDate": ")" + c.json +
                                              R"(", "primaryFilePath": ")" + c.json + "\"");
        app->loadSnapshotData(bytes, QStringLiteral("t.json"));
        auto server = app->createServer();
        server->connect(QStringLiteral("HARBOR"), QStringLiteral("sa"), QStringLiteral("sa"));
        const Database& db = server->databases().item(1);
        EXPECT_EQ(db.createDate(), QString::fromUtf8(c.utf8)) << c.json.constData();
        EXPECT_EQ(db.primaryFilePath(), QString::fromUtf8(c.utf8)) << c.json.constData();
    }
}

// A refused file leaves what was loaded before as it was.
TEST_F(CatalogueTest, RefusedFileLeavesEarlierSnapshotsAlone) {
    auto app = createApplication();
    // A first file loads normally, so the application holds one server before the bad file
    // arrives.
    app->loadSnapshotData(withDatabase(""), QStringLiteral("good.json"));
    // This file parses and passes the structure checks but fails consistency (key type 9), so it
    // is refused late in loading, after the server under its new name OTHER has already been read.
    EXPECT_THROW(
        app->loadSnapshotData(
            withTable(R"(, "keys": [{"name": "K", "type": 9}])").replace("HARBOR", "OTHER"),
            QStringLiteral("bad.json")),
        platform::RuntimeError);
    // Still only the server from good.json; OTHER was not added.
    ASSERT_EQ(app->listAvailableServers().count(), 1);
    auto server = app->createServer();
    // Connecting to OTHER fails as for a server never loaded, which shows the refused server is
    // not reachable by name either.
    EXPECT_TRUE(raises([&] { server->connect(QStringLiteral("OTHER"), {}, {}); },
                       err::kServerNotFound,
                       QStringLiteral("Server 'OTHER' does not exist or access denied.")));
}

// A missing file is reported as a snapshot that cannot be loaded, naming the file.
TEST_F(CatalogueTest, UnreadableFileIsALoadError) {
    auto app = createApplication();
    // userFolder is the fixture's folder, and nothing in this test creates missing.json in it.
    const QString path = userFolder.path() + QStringLiteral("/missing.json");
    // The path part is "$" because the file could not be read at all. The system's reason follows
    // in parentheses, and the full path stands where a loaded snapshot's name would be.
    EXPECT_TRUE(raises([&] { app->loadSnapshotFile(path); }, err::kBadSnapshot,
                       QStringLiteral("Catalogue snapshot '%1': $: cannot be read (No such file "
                                      "or directory)")
                           .arg(path)));
}

} // namespace
