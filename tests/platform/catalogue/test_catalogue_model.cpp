// The object model read back from the edge-cases snapshot: every kind, the defaults, the
// permission-mask rule and the derived answers.

#include "CatalogueTestSupport.h"

#include <QStringList>

using namespace catalogue;
using catalogue_testing::EdgeCases;
using catalogue_testing::raises;

namespace {

// Fixture tests that read the EdgeCases snapshot back through the object model — server, database
// parts, tables, keys, permissions, users and roles, owned objects, programmable objects, rules,
// defaults and datatypes — and compare it with literal values. Small helpers flatten lists, query
// results and permission entries into QStringLists, so one EXPECT_EQ checks a whole listing in
// order and prints every entry on mismatch. Positions are 1-based throughout: item(1) is the first
// object, text(r, c) counts from 1, and position 0 is refused. Several checks compare addresses to
// show that returned references are the model's own objects, not copies.
QStringList namesOf(const auto& list) {
    QStringList names;
    for (const auto& item : list)
        names.append(item.name());
    return names;
}

// Every row of a query as "cell|cell|...".
QStringList rowsOf(const QueryResult& result) {
    // An empty result gives an empty list. For example, a referencing-keys row with cells
    // '[dbo].[Orders]' and 'FK_Orders_Parent' becomes '[dbo].[Orders]|FK_Orders_Parent'.
    QStringList rows;
    // Rows and columns run from 1 to rows() and columns() inclusive, matching the model's 1-based
    // cells.
    for (int r = 1; r <= result.rows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= result.columns(); ++c)
            cells.append(result.text(r, c));
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// Permission entries as "objectName:privilegeName:grantee:granted".
QStringList entriesOf(const ObjectList<Permission>& list) {
    QStringList entries;
    // granted is encoded as 1 or 0 so each entry is one comparable string, e.g.
    // 'Customers:Update:clerk:0' for an update not granted.
    for (const Permission& p : list)
        entries.append(QStringLiteral("%1:%2:%3:%4")
                           .arg(p.objectName(), p.privilegeName(), p.grantee(),
                                p.granted() ? QStringLiteral("1") : QStringLiteral("0")));
    return entries;
}

// The owner defaults to dbo, so only tables of another owner, such as Order.Lines under sales,
// need it spelled out.
const Table& table(const Database& db, const char* name, const char* owner = "dbo") {
    return db.tables().item(QString::fromUtf8(name), QString::fromUtf8(owner));
}

// The login page's view: server, version, the database list and the second interface.
TEST_F(EdgeCases, ServerListsItsDatabasesAndOffersFunctionsAboveVersion7) {
    EXPECT_EQ(server->name(), QStringLiteral("ATLAS"));
    EXPECT_EQ(server->versionMajor(), 8);
    EXPECT_EQ(server->versionMinor(), 0);
    QStringList listed;
    for (const Database& d : server->databases())
        listed.append(d.name() + QStringLiteral(" (") + d.owner() + QLatin1Char(')'));
    // The dropped database is still enumerated, with its own owner shown in parentheses.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Trading (sa)"),
                                   QStringLiteral("Scratch (old) (ATLAS\\builder)")}));
    // ASSERT ends the test here, so the functions listing below never dereferences a null second
    // interface.
    ASSERT_NE(db->database2(), nullptr);
    // fnDropped is listed in stored order even though name lookup rejects it.
    EXPECT_EQ(namesOf(db->database2()->functions()),
              (QStringList{"fnOrderTotal", "fnCustomerOrders", "fnSecret", "fnBroken",
                           "fn_listextendedproperty", "fnDropped"}));
}

// Database properties, options, files and the log come back as stored, unscaled, untrimmed,
// with the format's defaults where a key is absent.
TEST_F(EdgeCases, DatabasePartsReadBackAsStored) {
    EXPECT_EQ(db->id(), 7);
    EXPECT_EQ(db->compatibilityLevel(), 80);
    // Dates come back as the stored text, not reformatted.
    EXPECT_EQ(db->createDate(), QStringLiteral("2003-01-14 09:12:44"));
    // Fractional kilobyte values such as 5120.5 are kept, neither rounded nor converted to
    // megabytes.
    EXPECT_FLOAT_EQ(db->dataSpaceUsageKb(), 5120.5f);
    EXPECT_FLOAT_EQ(db->indexSpaceUsageKb(), 1536.0f);
    EXPECT_TRUE(db->isFullTextEnabled());
    EXPECT_EQ(db->primaryFilePath(), QStringLiteral("D:\\Data\\"));
    EXPECT_EQ(db->sizeMb(), 5);
    EXPECT_EQ(db->spaceAvailableKb(), 912);
    EXPECT_FALSE(db->systemObject());

    const DatabaseOptions& o = db->options();
    EXPECT_TRUE(o.autoClose());
    EXPECT_TRUE(o.concatNullYieldsNull());
    EXPECT_TRUE(o.quotedIdentifier());
    EXPECT_TRUE(o.tornPageDetection());
    EXPECT_FALSE(o.assignmentDiag());
    EXPECT_FALSE(o.truncateLogOnCheckpoint());

    ASSERT_EQ(db->filegroups().count(), 2);
    const Filegroup& primary = db->filegroups().item(1);
    EXPECT_TRUE(primary.isDefault());
    EXPECT_EQ(primary.sizeMb(), 3);
    const DataFile& first = primary.files().item(1);
    // Leading and trailing spaces in physical names are preserved exactly.
    EXPECT_EQ(first.physicalName(), QStringLiteral("  D:\\Data\\Trading_Data.mdf "));
    EXPECT_TRUE(first.primaryFile());
    EXPECT_EQ(first.maximumSizeMb(), -1);
    EXPECT_EQ(first.growthType(), 1);
    EXPECT_EQ(first.growth(), 10);
    const DataFile& second = primary.files().item(2);
    EXPECT_EQ(second.maximumSizeMb(), 500);
    EXPECT_FLOAT_EQ(second.growthKb(), 1536.5f);
    EXPECT_FLOAT_EQ(second.sizeKb(), 1024.0f);
    const Filegroup& archive = db->filegroups().item(2);
    EXPECT_TRUE(archive.readOnly());
    // A filegroup with no files reports count 0 rather than failing.
    EXPECT_EQ(archive.files().count(), 0);

    const FullTextCatalogue& ft = db->fullTextCatalogues().item(1);
    EXPECT_EQ(ft.id(), 5);
    EXPECT_EQ(ft.errorLogSize(), 1210);
    EXPECT_EQ(ft.itemCount(), 42);
    // Non-ASCII characters in the path must survive the read unchanged.
    EXPECT_EQ(ft.rootPath(), QStringLiteral("D:\\Volltext\\Kataloge (Ü)"));
    EXPECT_EQ(ft.uniqueKeyCount(), 40);
    EXPECT_TRUE(ft.hasFullTextIndexedTables());

    const TransactionLog& log = db->transactionLog();
    EXPECT_EQ(log.lastBackup(), QStringLiteral("2003-06-01 22:00:00"));
    EXPECT_EQ(log.sizeMb(), 2);
    EXPECT_EQ(log.spaceAvailableKb(), 1310);
    EXPECT_EQ(log.spaceAllocatedKb(QStringLiteral("Trading")), 1024);
    // The log-file lookup is case-sensitive: 'Trading' gives 1024 KB, while 'trading' fails with
    // kNameNotFound naming the LogFiles collection.
    EXPECT_TRUE(
        raises([&] { log.spaceAllocatedKb(QStringLiteral("trading")); }, err::kNameNotFound,
               QStringLiteral("The name 'trading' was not found in the LogFiles collection.")));
    ASSERT_EQ(log.logFiles().count(), 2);
    EXPECT_EQ(log.logFiles().item(1).maximumSizeMb(), -1);
    EXPECT_FLOAT_EQ(log.logFiles().item(1).growthKb(), 512.0f);
    EXPECT_EQ(log.logFiles().item(2).growthType(), 99);
    EXPECT_EQ(log.logFiles().item(2).growth(), 15);
    EXPECT_EQ(log.logFiles().item(2).physicalName(), QStringLiteral("E:\\Logs\\Trading_Log2.ldf "));
}

// Tables with their columns, indexes, keys, checks and triggers; derived defaults apply unless a
// value is given.
TEST_F(EdgeCases, TablesAndTheirPartsWithDerivedDefaults) {
    // Tables come in stored order, including the system table and the dropped TempImport.
    EXPECT_EQ(namesOf(db->tables()), (QStringList{"Customers", "Orders", "Order.Lines", "Shipments",
                                                  "sysobjects", "TempImport"}));
    const Table& customers = table(*db, "Customers");
    EXPECT_EQ(customers.id(), 1977058079);
    EXPECT_EQ(customers.rows(), 1250);
    EXPECT_EQ(customers.fullTextKeyColumn(), 5);
    EXPECT_EQ(customers.uniqueIndexForFullText(), QStringLiteral("UQ_Customers_RowGuid"));
    EXPECT_TRUE(customers.hasIndex());
    EXPECT_TRUE(customers.hasClusteredIndex());

    const ObjectList<Column> columns = customers.columns();
    ASSERT_EQ(columns.count(), 6);
    EXPECT_TRUE(columns.item(1).inPrimaryKey()); // named by PK_Customers
    EXPECT_FALSE(columns.item(2).inPrimaryKey());
    EXPECT_TRUE(columns.item(1).identity());
    EXPECT_EQ(columns.item(1).identitySeed(), 1);
    EXPECT_EQ(columns.item(2).physicalDatatype(), QStringLiteral("nvarchar")); // from datatype
    const Column& region = columns.item(3);
    EXPECT_EQ(region.datatype(), QStringLiteral("region_code"));
    // A column typed by the user datatype region_code reports that name from datatype(), while
    // physicalDatatype() resolves to its base type, char.
    EXPECT_EQ(region.physicalDatatype(), QStringLiteral("char"));
    EXPECT_EQ(region.defaultName(), QStringLiteral("def_region"));
    EXPECT_EQ(region.ruleOwner(), QStringLiteral("dbo"));
    // Addresses are compared, so parent() must return the very table object obtained from the
    // list.
    EXPECT_EQ(&region.parent(), static_cast<const SchemaObject*>(&customers));
    // Non-ASCII column names compare exactly.
    EXPECT_EQ(columns.item(6).name(), QStringLiteral("Straße"));

    const Index& nameIndex = customers.indexes().item(2);
    EXPECT_EQ(nameIndex.type(), 256);
    EXPECT_EQ(nameIndex.fillFactor(), 80);
    EXPECT_EQ(namesOf(nameIndex.columns()), (QStringList{"Name", "Region"}));
    // The index's second column is the same Column object as the table's third, so index column
    // lists resolve to the table's columns.
    EXPECT_EQ(&nameIndex.columns().item(2), &region);
    EXPECT_EQ(customers.indexes().item(1).filegroup(), QStringLiteral("PRIMARY"));
    // Index 4 has no columns and gives an empty list.
    EXPECT_EQ(customers.indexes().item(4).columns().count(), 0);

    const Check& disabled = customers.checks().item(2);
    EXPECT_FALSE(disabled.enabled());
    // Check text keeps CRLF line breaks, embedded double quotes and a trailing SQL comment.
    EXPECT_EQ(disabled.text(), QStringLiteral("([Region] <> \"X\")\r\n-- kept for old imports"));
    EXPECT_TRUE(customers.checks().item(1).enabled());

    const Table& orders = table(*db, "Orders");
    EXPECT_EQ(orders.owner(), QStringLiteral("dbo"));
    EXPECT_EQ(orders.filegroup(), QStringLiteral("PRIMARY"));
    EXPECT_TRUE(orders.hasClusteredIndex()); // type 19 has bit 16
    const Column& total = orders.columns().item(7);
    EXPECT_TRUE(total.isComputed());
    EXPECT_EQ(total.computedText(), QStringLiteral("([Qty] * [Price])"));
    EXPECT_FALSE(orders.columns().item(2).isComputed());
    const Trigger& touch = orders.triggers().item(1);
    EXPECT_EQ(touch.owner(), QStringLiteral("dbo")); // the table's owner
    EXPECT_EQ(touch.type(), 3);
    EXPECT_TRUE(touch.enabled());
    const Trigger& off = orders.triggers().item(2);
    // A trigger with its own owner reports that owner instead of the table's.
    EXPECT_EQ(off.owner(), QStringLiteral("sales"));
    EXPECT_FALSE(off.enabled());

    const Table& lines = table(*db, "Order.Lines", "sales");
    EXPECT_FALSE(lines.hasIndex());
    // With no primary key, primaryKey() returns nullptr rather than throwing, and no column
    // reports inPrimaryKey.
    EXPECT_EQ(lines.primaryKey(), nullptr);
    EXPECT_FALSE(lines.columns().item(1).inPrimaryKey());

    const Table& system = table(*db, "sysobjects");
    EXPECT_TRUE(system.systemObject());
    EXPECT_TRUE(system.hasIndex()); // explicit value without indexes
    EXPECT_TRUE(system.hasClusteredIndex());
    EXPECT_EQ(system.columns().item(1).physicalDatatype(), QStringLiteral("nvarchar"));
}

// Keys: lists, the ReferencedTable text, the primary key, and the referencing-keys query over
// every table in table and key order, the table's own key and dropped keys included.
TEST_F(EdgeCases, KeysAndReferencingKeys) {
    const Table& orders = table(*db, "Orders");
    ASSERT_NE(orders.primaryKey(), nullptr);
    EXPECT_EQ(orders.primaryKey()->name(), QStringLiteral("PK_Orders"));
    // The primary key references no table, so referencedTable() is an empty QString.
    EXPECT_EQ(orders.primaryKey()->referencedTable(), QString());

    const Key& parent = orders.keys().item(QStringLiteral("FK_Orders_Parent"));
    EXPECT_EQ(parent.type(), 3);
    // The self-referencing foreign key names its table in '[owner].[name]' form.
    EXPECT_EQ(parent.referencedTable(), QStringLiteral("[dbo].[Orders]"));
    EXPECT_FALSE(parent.checked());
    ASSERT_EQ(parent.keyColumns().count(), 1);
    EXPECT_EQ(parent.keyColumns().item(1), QStringLiteral("ParentOrderID"));
    EXPECT_EQ(parent.referencedColumns().item(1), QStringLiteral("OrderID"));
    EXPECT_TRUE(orders.keys().item(QStringLiteral("FK_Orders_Customers")).checked());

    // Rows hold the referencing table and the key name, in table order then key order. Orders'
    // self-reference therefore comes before Order.Lines' key.
    EXPECT_EQ(rowsOf(orders.referencingKeys()),
              (QStringList{"[dbo].[Orders]|FK_Orders_Parent",
                           "[sales].[Order.Lines]|FK_OrderLines_Orders"}));
    EXPECT_EQ(rowsOf(table(*db, "Customers").referencingKeys()),
              (QStringList{"[dbo].[Orders]|FK_Orders_Customers"}));
    // Shipments' only referencing key is its own dropped FK_Shipments_Previous, which the faults
    // tests show name lookup rejects.
    EXPECT_EQ(rowsOf(table(*db, "Shipments").referencingKeys()),
              (QStringList{"[dbo].[Shipments]|FK_Shipments_Previous"}));
    // A table nobody references yields zero rows, not an error.
    EXPECT_EQ(table(*db, "sysobjects").referencingKeys().rows(), 0);
}

// Object lists reduce the mask to object bits (none left: all of them); statement lists filter
// as given; entries answer their object's type, name and owner, or their own for the database.
TEST_F(EdgeCases, PermissionListsFollowTheMaskRule) {
    const Table& customers = table(*db, "Customers");
    const QStringList all{"Customers:Select:public:1", "Customers:Update:clerk:0",
                          "Customers:Select:auditor:1", "Customers:References:developers:1"};
    // A statement-only mask leaves no object bits on a table's list, so all four entries return,
    // exactly as with the object mask.
    EXPECT_EQ(entriesOf(customers.permissions(mask::kStatementPrivileges)), all);
    EXPECT_EQ(entriesOf(customers.permissions(mask::kObjectPrivileges)), all);
    // Mask 1|128 reduces to bit 1, which matches Select (privilege 1 below), so the Update and
    // References entries drop out.
    EXPECT_EQ(entriesOf(customers.permissions(1 | 128)),
              (QStringList{"Customers:Select:public:1", "Customers:Select:auditor:1"}));
    const Permission& entry = customers.permissions(mask::kObjectPrivileges).item(1);
    EXPECT_EQ(entry.objectTypeName(), QStringLiteral("User Table"));
    EXPECT_EQ(entry.objectOwner(), QStringLiteral("dbo"));
    EXPECT_EQ(entry.privilege(), 1);

    const StoredProcedure& proc =
        db->storedProcedures().item(QStringLiteral("usp_CustomerOrders"), QStringLiteral("dbo"));
    EXPECT_EQ(entriesOf(proc.permissions(mask::kExecute)),
              (QStringList{"usp_CustomerOrders:Execute:clerk:1",
                           "usp_CustomerOrders:Execute:readers:0"}));
    EXPECT_EQ(proc.permissions(mask::kExecute).item(1).objectTypeName(),
              QStringLiteral("Stored Procedure"));

    // The database's own list filters statement privileges as given, without the reduction used by
    // object lists.
    const ObjectList<Permission> statements = db->permissions(mask::kStatementPrivileges);
    ASSERT_EQ(statements.count(), 6);
    EXPECT_EQ(statements.item(6).privilegeName(), QStringLiteral("Dump Table"));
    EXPECT_EQ(statements.item(5).privilegeName(), QStringLiteral("Backup Database"));
    EXPECT_EQ(statements.item(4).objectTypeName(), QStringLiteral("Database"));
    EXPECT_EQ(statements.item(4).objectName(), QStringLiteral("Trading"));
    // Entry 1 carries an empty object name, while entry 4 names the database itself with type
    // 'Database'.
    EXPECT_EQ(statements.item(1).objectName(), QString());
    // Mask 128|1024 is applied as given and keeps two of the six entries.
    EXPECT_EQ(db->permissions(128 | 1024).count(), 2);
    // Object bits alone select none of the database's statement entries.
    EXPECT_EQ(db->permissions(mask::kObjectPrivileges).count(), 0);
}

// Users' and roles' permission listings and role names are derived by grantee and member.
TEST_F(EdgeCases, UserAndRoleListingsAreDerived) {
    const User& clerk = db->users().item(QStringLiteral("clerk"));
    QStringList objects;
    for (const Permission& p : clerk.objectPermissions(mask::kObjectPrivileges))
        objects.append(p.objectTypeName() + QLatin1Char(':') + p.objectName() + QLatin1Char(':') +
                       p.privilegeName());
    // Each entry carries the type name of its object; tables come first, then the procedure and
    // the function.
    EXPECT_EQ(objects, (QStringList{"User Table:Customers:Update", "User Table:Orders:Insert",
                                    "User Table:Orders:Update", "User Table:Orders:Delete",
                                    "User Table:Shipments:Select",
                                    "Stored Procedure:usp_CustomerOrders:Execute",
                                    "User-defined Function:fnOrderTotal:Execute"}));
    // The Execute mask keeps only the procedure and function entries, two of the seven.
    EXPECT_EQ(clerk.objectPermissions(mask::kExecute).count(), 2);
    const ObjectList<Permission> statements = clerk.databasePermissions(mask::kStatementPrivileges);
    ASSERT_EQ(statements.count(), 1);
    EXPECT_FALSE(statements.item(1).granted());
    // The database-level entry reports the database owner, sa, as its object owner.
    EXPECT_EQ(statements.item(1).objectOwner(), QStringLiteral("sa"));

    const auto rolesOf = [&](const char* user) {
        QStringList names;
        for (const QString& name : db->users().item(QString::fromUtf8(user)).roles())
            names.append(name);
        return names;
    };
    // Role names come in stored order, not sorted.
    EXPECT_EQ(rolesOf("clerk"), (QStringList{"db_datareader", "readers"}));
    EXPECT_EQ(rolesOf("sales"), (QStringList{"readers", "developers"}));
    EXPECT_EQ(rolesOf("dbo"), (QStringList{"db_owner"}));
    EXPECT_EQ(rolesOf("guest"), QStringList()); // "public" is not implied

    const Role& developers = db->roles().item(QStringLiteral("developers"));
    EXPECT_EQ(developers.databasePermissions(mask::kStatementPrivileges).count(), 3);
    EXPECT_EQ(
        entriesOf(developers.objectPermissions(mask::kStatementPrivileges)),
        (QStringList{"Customers:References:developers:1", "fnOrderTotal:References:developers:1"}));
    const Role& owner = db->roles().item(QStringLiteral("db_owner"));
    EXPECT_TRUE(owner.isFixedRole());
    EXPECT_EQ(rowsOf(owner.members()), (QStringList{"dbo"}));
    // fixedPermissions() is a four-row query whose first column names each permission.
    EXPECT_EQ(owner.fixedPermissions().rows(), 4);
    EXPECT_EQ(owner.fixedPermissions().text(4, 1), QStringLiteral("DBCC CHECKDB"));
    EXPECT_TRUE(db->roles().item(QStringLiteral("ReportApp")).appRole());
}

// Owned objects filter by the kind mask in stored order and default their type names.
TEST_F(EdgeCases, OwnedObjectsFilterByKindMask) {
    const User& dbo = db->users().item(QStringLiteral("dbo"));
    // The full kind mask returns all 27 objects owned by dbo.
    EXPECT_EQ(dbo.ownedObjects(mask::kOwnedObjectKinds).count(), 27);
    const ObjectList<OwnedObject> tables = dbo.ownedObjects(8);
    // Kind 8 keeps dbo's tables in stored order, including the dropped TempImport. sysobjects is
    // not among them, although it is looked up under dbo elsewhere.
    EXPECT_EQ(namesOf(tables), (QStringList{"Customers", "Orders", "Shipments", "TempImport"}));
    EXPECT_EQ(tables.item(1).typeName(), QStringLiteral("User Table"));
    EXPECT_EQ(tables.item(1).createDate(), QStringLiteral("2003-01-14 09:20:01"));
    const ObjectList<OwnedObject> procedures = dbo.ownedObjects(16, 1);
    // Type names are set per object, so a single kind-16 list carries both 'Stored Procedure' and
    // 'Extended Stored Procedure'.
    EXPECT_EQ(procedures.item(3).typeName(), QStringLiteral("Extended Stored Procedure"));
    EXPECT_EQ(procedures.item(1).typeName(), QStringLiteral("Stored Procedure"));
    EXPECT_EQ(dbo.ownedObjects(1).item(1).typeName(), QStringLiteral("User-defined Datatype"));
    EXPECT_EQ(dbo.login(), QStringLiteral("sa"));
    EXPECT_TRUE(dbo.hasDbAccess());
    EXPECT_FALSE(db->users().item(QStringLiteral("guest")).hasDbAccess());
}

// Views, procedures and functions: texts, column lists, queries and dependency rows by flag.
TEST_F(EdgeCases, ViewsProceduresAndFunctions) {
    const View& view = db->views().item(QStringLiteral("vCustomerOrders"), QStringLiteral("dbo"));
    EXPECT_TRUE(view.ansiNullsStatus());
    EXPECT_TRUE(view.text().startsWith(QStringLiteral("CREATE VIEW dbo.vCustomerOrders\r\n")));
    EXPECT_EQ(namesOf(view.columns()), (QStringList{"CustomerID", "Name", "OrderID", "Total"}));
    EXPECT_FALSE(view.columns().item(1).inPrimaryKey());
    EXPECT_EQ(&view.columns().item(1).parent(), static_cast<const SchemaObject*>(&view));
    // Mode 0 gives one row per reference, as type, name and owner. Orders appears twice, so
    // duplicate references are kept.
    EXPECT_EQ(rowsOf(view.dependencies(0)), (QStringList{"8|Customers|dbo", "8|Orders|dbo",
                                                         "4096|fnOrderTotal|dbo", "8|Orders|dbo"}));
    EXPECT_EQ(rowsOf(view.dependencies(mask::kDependents | 1)),
              (QStringList{"16|usp_CustomerOrders|dbo"}));
    EXPECT_EQ(view.dependencies(0).number(3, 1), 4096);
    // Column 1 holds numbers and reads through number(). Column 2 holds a name, so number() fails
    // with platform::err::kTypeMismatch instead of converting.
    EXPECT_TRUE(raises([&] { view.dependencies(0).number(3, 2); }, platform::err::kTypeMismatch,
                       QStringLiteral("Type mismatch")));

    const StoredProcedure& nightly =
        db->storedProcedures().item(QStringLiteral("usp_Nightly"), QStringLiteral("dbo"));
    EXPECT_TRUE(nightly.startup());
    EXPECT_EQ(nightly.type(), 0);
    EXPECT_EQ(db->storedProcedures().item(1).type(), 1); // default
    EXPECT_EQ(db->storedProcedures().item(3).type(), 2);

    const Function& total =
        db->database2()->functions().item(QStringLiteral("fnOrderTotal"), QStringLiteral("dbo"));
    EXPECT_TRUE(total.isDeterministic());
    EXPECT_TRUE(total.isSchemaBound());
    EXPECT_EQ(rowsOf(total.parameters()), (QStringList{"@OrderID|int|4"}));
    // A scalar function's single output has an empty name, hence the leading '|'.
    EXPECT_EQ(rowsOf(total.outputs()), (QStringList{"|money|8"}));
    EXPECT_EQ(total.parameters().number(1, 3), 4);
    const Function& orders = db->database2()->functions().item(2);
    EXPECT_EQ(orders.type(), 3);
    // A table-valued function lists one output row per result column; the text column reports size
    // 0.
    EXPECT_EQ(rowsOf(orders.outputs()),
              (QStringList{"OrderID|int|4", "Total|money|8", "Note|text|0"}));
    EXPECT_TRUE(db->database2()->functions().item(3).encrypted());
    // With kDependents, the first dependent of Customers is its audit trigger, type 256.
    EXPECT_EQ(rowsOf(table(*db, "Customers").dependencies(mask::kDependents)).first(),
              QStringLiteral("256|trCustomers_Audit|dbo"));
}

// Rules, defaults and datatypes: properties and the bound columns and datatypes derived from
// the columns' and datatypes' names and owners.
TEST_F(EdgeCases, RulesDefaultsAndDatatypesWithBindings) {
    const Rule& rule = db->rules().item(QStringLiteral("rule_region"), QStringLiteral("dbo"));
    EXPECT_EQ(rule.id(), 245575913);
    // Rule text keeps its embedded CRLF and indentation.
    EXPECT_EQ(rule.text(), QStringLiteral("@value IN ('N', 'S',\r\n           'E', 'W')"));
    ASSERT_EQ(rule.boundColumns().count(), 1);
    EXPECT_EQ(rule.boundColumns().item(1).name(), QStringLiteral("Region"));
    // A bound column keeps its parent table, so the rule's one binding resolves to
    // Customers.Region.
    EXPECT_EQ(rule.boundColumns().item(1).parent().name(), QStringLiteral("Customers"));
    EXPECT_EQ(namesOf(rule.boundDatatypes()), (QStringList{"region_code"}));

    const Default& zero = db->defaults().item(QStringLiteral("def_zero"), QStringLiteral("dbo"));
    EXPECT_EQ(zero.text(), QStringLiteral("0"));
    // The bound columns come from columns across tables, Qty from Orders then Weight from
    // Shipments; no datatype binds this default.
    EXPECT_EQ(namesOf(zero.boundColumns()), (QStringList{"Qty", "Weight"}));
    EXPECT_EQ(zero.boundDatatypes().count(), 0);
    EXPECT_EQ(namesOf(db->defaults().item(1).boundDatatypes()), (QStringList{"region_code"}));

    const UserDefinedDatatype& amount =
        db->userDefinedDatatypes().item(QStringLiteral("money_amount"), QStringLiteral("dbo"));
    EXPECT_TRUE(amount.allowIdentity());
    EXPECT_EQ(amount.baseType(), QStringLiteral("decimal"));
    EXPECT_EQ(amount.numericPrecision(), 19);
    // A datatype without a bound default returns an empty QString.
    EXPECT_EQ(amount.defaultName(), QString());
    ASSERT_EQ(amount.boundColumns().count(), 1);
    EXPECT_EQ(amount.boundColumns().item(1).parent().name(), QStringLiteral("Orders"));
    const UserDefinedDatatype& region = db->userDefinedDatatypes().item(1);
    EXPECT_EQ(region.rule(), QStringLiteral("rule_region"));
    EXPECT_EQ(region.defaultOwner(), QStringLiteral("dbo"));
    EXPECT_EQ(region.maxSize(), 1);
}

// Positions outside a list are an error, not a read out of bounds.
TEST_F(EdgeCases, PositionsOutsideAListAreRefused) {
    const ObjectList<Table> tables = db->tables();
    // Positions are checked against count(): 0 and 7 both fail on a six-table list, and the
    // message reports the position and the count.
    EXPECT_TRUE(raises([&] { tables.item(0); }, err::kSubscriptOutOfRange,
                       QStringLiteral("Subscript out of range (position 0 of 6).")));
    EXPECT_TRUE(raises([&] { tables.item(7); }, err::kSubscriptOutOfRange,
                       QStringLiteral("Subscript out of range (position 7 of 6).")));
    const QueryResult keys = table(*db, "Orders").referencingKeys();
    // Query cells are bounded by the column count too. referencingKeys() has two columns, so
    // column 3 fails.
    EXPECT_TRUE(raises([&] { keys.text(1, 3); }, err::kSubscriptOutOfRange,
                       QStringLiteral("Subscript out of range (position 3 of 2).")));
    // A default-constructed QueryResult is empty, so even cell (1, 1) is refused, reported as
    // position 1 of 0.
    EXPECT_TRUE(raises([&] { QueryResult().text(1, 1); }, err::kSubscriptOutOfRange,
                       QStringLiteral("Subscript out of range (position 1 of 0).")));
}

} // namespace
