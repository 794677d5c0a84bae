// Fault markers fire exactly at the read they name, every time, with their own error, and
// nowhere else; lookups by name fail for missing and dropped objects alike.

#include "CatalogueTestSupport.h"

using namespace catalogue;
using catalogue_testing::EdgeCases;
using catalogue_testing::raises;

namespace {

// Parameterised tests against the EdgeCases fixture's database, built from two tables of cases. In
// the first table, each lookup by name must fail with err::kNameNotFound and a message naming the
// object and its collection. In the second, each marked read must fail with its own number and
// text on every attempt, while a neighbouring read of the same object succeeds. Each row carries a
// label that becomes the gtest parameter name, lambdas that take the Database, and the exact
// expected message. A separate test shows that dropped objects remain reachable by position. kDbo
// is the owner argument for owner-qualified lookups.
const QString kDbo = QStringLiteral("dbo");

// One lookup row. The expected text shows the naming rule: owner-qualified collections render
// names as '[owner].[name]', while Users, DatabaseRoles and Keys render the bare name.
struct LookupCase {
    const char* label;
    // The lookup's result is discarded; only whether it throws, and with what number and text, is
    // checked.
    std::function<void(const Database&)> lookup;
    const char* description;
};

// Combines the fixture, which supplies db and server, with gtest's parameter interface, so
// GetParam returns the current row.
class Lookups : public EdgeCases, public ::testing::WithParamInterface<LookupCase> {};

// Objects marked lookupFails are still enumerated but cannot be found by name, exactly like
// names that do not exist; the description names the object and the collection.
TEST_P(Lookups, FailWithTheCollectionsError) {
    const LookupCase& c = GetParam();
    // Every row expects the same err::kNameNotFound whatever the collection. The description is
    // stored as a UTF-8 C string and converted to QString for comparison.
    EXPECT_TRUE(
        raises([&] { c.lookup(*db); }, err::kNameNotFound, QString::fromUtf8(c.description)));
}

// The final lambda names each instance after its label, for example
// EdgeCases/Lookups.FailWithTheCollectionsError/DroppedTable. Labels must therefore be unique and
// valid gtest names.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Lookups,
    ::testing::Values(
        LookupCase{"DroppedTable",
                   [](const Database& d) { d.tables().item(QStringLiteral("TempImport"), kDbo); },
                   "The name '[dbo].[TempImport]' was not found in the Tables collection."},
        LookupCase{"TableOfAnotherOwner",
                   [](const Database& d) { d.tables().item(QStringLiteral("Order.Lines"), kDbo); },
                   "The name '[dbo].[Order.Lines]' was not found in the Tables collection."},
        LookupCase{"TableNameInOtherCase",
                   [](const Database& d) { d.tables().item(QStringLiteral("customers"), kDbo); },
                   "The name '[dbo].[customers]' was not found in the Tables collection."},
        LookupCase{"DroppedView",
                   [](const Database& d) { d.views().item(QStringLiteral("vOld"), kDbo); },
                   "The name '[dbo].[vOld]' was not found in the Views collection."},
        LookupCase{"DroppedProcedure",
                   [](const Database& d) {
                       d.storedProcedures().item(QStringLiteral("usp_Retired"), kDbo);
                   },
                   "The name '[dbo].[usp_Retired]' was not found in the StoredProcedures "
                   "collection."},
        LookupCase{"DroppedFunction",
                   [](const Database& d) {
                       // Functions are reached through the second interface returned by
                       // database2(); the model test asserts that it is non-null for this
                       // snapshot.
                       d.database2()->functions().item(QStringLiteral("fnDropped"), kDbo);
                   },
                   "The name '[dbo].[fnDropped]' was not found in the UserDefinedFunctions "
                   "collection."},
        LookupCase{"DroppedUser",
                   [](const Database& d) { d.users().item(QStringLiteral("ghost")); },
                   "The name 'ghost' was not found in the Users collection."},
        LookupCase{"DroppedRole",
                   [](const Database& d) { d.roles().item(QStringLiteral("old_role")); },
                   "The name 'old_role' was not found in the DatabaseRoles collection."},
        LookupCase{"DroppedRule",
                   [](const Database& d) { d.rules().item(QStringLiteral("rule_old"), kDbo); },
                   "The name '[dbo].[rule_old]' was not found in the Rules collection."},
        LookupCase{"DroppedDefault",
                   [](const Database& d) { d.defaults().item(QStringLiteral("def_old"), kDbo); },
                   "The name '[dbo].[def_old]' was not found in the Defaults collection."},
        LookupCase{"DroppedDatatype",
                   [](const Database& d) {
                       d.userDefinedDatatypes().item(QStringLiteral("legacy_flag"), kDbo);
                   },
                   "The name '[dbo].[legacy_flag]' was not found in the UserDefinedDatatypes "
                   "collection."},
        LookupCase{"DroppedKey",
                   [](const Database& d) {
                       // Shipments itself must be found for the chain to reach the key, so the
                       // expected failure comes from the Keys collection rather than Tables.
                       d.tables()
                           .item(QStringLiteral("Shipments"), kDbo)
                           .keys()
                           .item(QStringLiteral("FK_Shipments_Previous"));
                   },
                   "The name 'FK_Shipments_Previous' was not found in the Keys collection."}),
    [](const ::testing::TestParamInfo<LookupCase>& row) { return std::string(row.param.label); });

// A dropped object is still listed and readable; a dropped database likewise.
TEST_F(EdgeCases, DroppedObjectsStayEnumeratedAndReadable) {
    // Position 6 is the last of the six tables in the model test's listing. Positional access
    // therefore reaches TempImport even though its name lookup fails.
    const Table& dropped = db->tables().item(6);
    EXPECT_EQ(dropped.name(), QStringLiteral("TempImport"));
    EXPECT_EQ(dropped.id(), 2105058535);
    // The dropped database is likewise listed at position 2, yet it cannot be found by name below.
    EXPECT_EQ(server->databases().item(2).name(), QStringLiteral("Scratch (old)"));
    EXPECT_TRUE(raises(
        [&] {
            // The owner passed matches the one shown in the server listing, so the failure does
            // not come from an owner mismatch.
            server->databases().item(QStringLiteral("Scratch (old)"),
                                     QStringLiteral("ATLAS\\builder"));
        },
        err::kNameNotFound,
        QStringLiteral("The name 'Scratch (old)' was not found in the Databases collection.")));
}

// One marker row. The marked read must throw the given number and description. The unmarked read
// touches the same object or query, so a failure there would show the marker reaching past its one
// value.
struct MarkerCase {
    const char* label;
    // The marked read, and a read of the same object that must still succeed.
    std::function<void(const Database&)> marked;
    std::function<void(const Database&)> unmarked;
    // The expected error number: err::kTextUnavailable for the text rows, err::kUnreadable for the
    // value rows.
    int number;
    const char* description;
};

// Same construction as Lookups, parameterised by MarkerCase instead.
class Markers : public EdgeCases, public ::testing::WithParamInterface<MarkerCase> {};

// Each marker of the fixture fails its read with its number and description, twice in a row,
// while a neighbouring read of the same object still answers.
TEST_P(Markers, FireAtTheirReadEveryTimeAndOnlyThere) {
    const MarkerCase& c = GetParam();
    // Two attempts show the marker is not consumed. A fault that fired once and then let the value
    // through would pass one attempt but fail the second.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_TRUE(raises([&] { c.marked(*db); }, c.number, QString::fromUtf8(c.description)));
    // This runs after the marked reads, so it also shows that the failures left the object
    // readable.
    EXPECT_NO_THROW(c.unmarked(*db));
}

// The helpers repeat the full lookup on every call, so each lambda starts from the Database rather
// than from a held object.
const Table& shipments(const Database& d) {
    return d.tables().item(QStringLiteral("Shipments"), kDbo);
}
// Takes a UTF-8 name so rows can pass literals; the lookup is owner-qualified with kDbo.
const Function& function(const Database& d, const char* name) {
    return d.database2()->functions().item(QString::fromUtf8(name), kDbo);
}

// Labels again become the instance names. Each row's expected description names the object, or the
// column or parameter, that owns the marked value.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Markers,
    ::testing::Values(
        MarkerCase{"CheckTextUnreadable",
                   [](const Database& d) { shipments(d).checks().item(1).text(); },
                   [](const Database& d) { shipments(d).checks().item(1).enabled(); },
                   err::kTextUnavailable, "The text of 'CK_Shipments_Weight' cannot be retrieved."},
        MarkerCase{"TriggerTextUnreadable",
                   [](const Database& d) { shipments(d).triggers().item(1).text(); },
                   [](const Database& d) { shipments(d).triggers().item(1).type(); },
                   err::kTextUnavailable,
                   "The text of '[dbo].[trShipments_Secret]' cannot be retrieved."},
        MarkerCase{"EncryptedFunctionText",
                   [](const Database& d) { function(d, "fnSecret").text(); },
                   [](const Database& d) { function(d, "fnSecret").outputs().text(1, 1); },
                   err::kTextUnavailable, "The text of '[dbo].[fnSecret]' cannot be retrieved."},
        MarkerCase{"FunctionTextUnreadable",
                   [](const Database& d) { function(d, "fnBroken").text(); },
                   [](const Database& d) { function(d, "fnBroken").type(); }, err::kUnreadable,
                   "The value 'text' of '[dbo].[fnBroken]' cannot be read."},
        MarkerCase{"ParameterCell",
                   [](const Database& d) { function(d, "fnBroken").parameters().text(2, 2); },
                   [](const Database& d) {
                       // A single QueryResult serves three probes around the marked cell at row 2,
                       // column 2: the same row's columns 1 and 3, and row 3's column 2. This
                       // confines the failure to exactly that cell.
                       const QueryResult q = function(d, "fnBroken").parameters();
                       q.text(2, 1);
                       q.number(2, 3);
                       q.text(3, 2);
                   },
                   err::kUnreadable, "The value 'datatype' of '@b' cannot be read."},
        MarkerCase{"ColumnProperty",
                   [](const Database& d) { shipments(d).columns().item(2).allowNulls(); },
                   [](const Database& d) {
                       // On column 2 only allowNulls is marked: its name still reads, and column
                       // 1's allowNulls still reads.
                       shipments(d).columns().item(2).name();
                       shipments(d).columns().item(1).allowNulls();
                   },
                   err::kUnreadable, "The value 'allowNulls' of 'PreviousID' cannot be read."},
        MarkerCase{
            "ColumnParent",
            [](const Database& d) {
                // The model test lists def_zero's bound columns as Qty then Weight. Position 2 is
                // Weight, whose parent read is marked, while Qty's parent still resolves.
                d.defaults().item(QStringLiteral("def_zero"), kDbo).boundColumns().item(2).parent();
            },
            [](const Database& d) {
                d.defaults().item(QStringLiteral("def_zero"), kDbo).boundColumns().item(1).parent();
            },
            err::kUnreadable, "The value 'parent' of 'Weight' cannot be read."},
        MarkerCase{"ViewColumnInPrimaryKey",
                   [](const Database& d) {
                       // Position 3 of the view's columns is OrderID, per the model test's column
                       // list. Its datatype reads, but inPrimaryKey does not.
                       d.views()
                           .item(QStringLiteral("vCustomerOrders"), kDbo)
                           .columns()
                           .item(3)
                           .inPrimaryKey();
                   },
                   [](const Database& d) {
                       d.views()
                           .item(QStringLiteral("vCustomerOrders"), kDbo)
                           .columns()
                           .item(3)
                           .datatype();
                   },
                   err::kUnreadable, "The value 'inPrimaryKey' of 'OrderID' cannot be read."},
        MarkerCase{"PermissionGrantee",
                   [](const Database& d) {
                       // Only the grantee of the first object-privilege entry on Shipments is
                       // marked; privilege on the same entry still reads.
                       shipments(d).permissions(mask::kObjectPrivileges).item(1).grantee();
                   },
                   [](const Database& d) {
                       shipments(d).permissions(mask::kObjectPrivileges).item(1).privilege();
                   },
                   err::kUnreadable, "The value 'grantee' of 'clerk' cannot be read."},
        MarkerCase{
            "PermissionGranteeThroughAUsersList",
            [](const Database& d) {
                // The same grantee error appears when the entry is reached through clerk's own
                // permission list. The marker therefore follows the entry, not the path used to
                // reach it.
                d.users().item(QStringLiteral("clerk")).objectPermissions(63).item(5).grantee();
            },
            [](const Database& d) {
                d.users().item(QStringLiteral("clerk")).objectPermissions(63).item(5).objectName();
            },
            err::kUnreadable, "The value 'grantee' of 'clerk' cannot be read."},
        MarkerCase{"DependencyOwner",
                   [](const Database& d) { shipments(d).dependencies(0).text(2, 3); },
                   [](const Database& d) {
                       // Dependency cells are checked one by one. Row 2, column 3 is marked, while
                       // row 2, column 2 and row 1, column 3 stay readable.
                       shipments(d).dependencies(0).text(2, 2);
                       shipments(d).dependencies(0).text(1, 3);
                   },
                   err::kUnreadable, "The value 'owner' of '[dbo].[Carriers]' cannot be read."},
        MarkerCase{"RoleMemberRow",
                   [](const Database& d) {
                       // Row 2 of the members query fails as 'members/2'. Yet rows() still reports
                       // 3, and rows 1 and 3 hold their own values, so a marked row neither
                       // shrinks the count nor shifts later rows.
                       d.roles().item(QStringLiteral("developers")).members().text(2, 1);
                   },
                   [](const Database& d) {
                       const QueryResult m = d.roles().item(QStringLiteral("developers")).members();
                       // Throwing logic_error makes EXPECT_NO_THROW fail on wrong values, not only
                       // on a failing read.
                       if (m.rows() != 3 || m.text(1, 1) != QStringLiteral("sales") ||
                           m.text(3, 1) != QStringLiteral("ATLAS\\DevTeam"))
                           throw std::logic_error("wrong members");
                   },
                   err::kUnreadable, "The value 'members/2' of 'developers' cannot be read."},
        MarkerCase{
            "DerivedListPosition",
            [](const Database& d) {
                // Merely fetching position 2 fails, before any property is read; count() still
                // reports 2 and item 1 reads normally.
                d.users().item(QStringLiteral("auditor")).objectPermissions(63).item(2);
            },
            [](const Database& d) {
                const auto list = d.users().item(QStringLiteral("auditor")).objectPermissions(63);
                if (list.count() != 2 || list.item(1).objectName() != QStringLiteral("Customers"))
                    throw std::logic_error("wrong list");
            },
            err::kUnreadable, "The value 'objectPermissions/2' of 'auditor' cannot be read."},
        MarkerCase{
            "EnumerationReachesTheFailingItem",
            [](const Database& d) {
                // Range-for must reach the second entry and stop there with the same error that
                // item(2) raises. Enumeration therefore does not skip a failing item.
                for (const Permission& p :
                     d.users().item(QStringLiteral("auditor")).objectPermissions(63))
                    p.privilege();
            },
            [](const Database& d) {
                d.users().item(QStringLiteral("auditor")).objectPermissions(63).item(1).privilege();
            },
            err::kUnreadable, "The value 'objectPermissions/2' of 'auditor' cannot be read."}),
    [](const ::testing::TestParamInfo<MarkerCase>& row) { return std::string(row.param.label); });

} // namespace
