// The kinds of object of the snapshot format: one table of keys per kind, in the order the
// format lists them. A key is read by its entry alone; the fault markers of the objects a key
// holds are checked in the order of the table.

#include "platform/catalogue/loader/Kinds.h"

#include "platform/catalogue/loader/Derived.h"
#include "platform/catalogue/loader/Markers.h"

namespace catalogue::detail::loader {

namespace {

// Converts a container's size to int, the type that every count function in the tables below
// returns. The conversion is a static_cast, so the count is exact only while the size fits in int.
template <class T> int sizeOf(const T& container) {
    return static_cast<int>(container.size());
}

// The permission and dependency keys of tables, views, procedures and functions.
template <class Node> void addProgrammableFields(Fields<Node>& fields) {
    // Each key goes through two member pointers: "permissions" is read into
    // node.parts.permissions, and likewise for the other two. Any Node passed here must have a
    // parts member of type ProgrammableParts.
    fields.push_back(list<&Node::parts, &ProgrammableParts::permissions>("permissions"));
    // The keys are appended after whatever the caller's table already holds, in the order
    // permissions, dependents, dependsOn. Callers push their fault markers only after this
    // returns, which keeps the markers at the end of the table.
    fields.push_back(list<&Node::parts, &ProgrammableParts::dependents>("dependents"));
    fields.push_back(list<&Node::parts, &ProgrammableParts::dependsOn>("dependsOn"));
}

// How many permission entries name a grantee: database-wide or on objects.
int granteeCount(const DatabaseNode& db, const QString& grantee, bool objects) {
    // Looks the grantee up once in the database's per-grantee index rather than scanning the
    // permission list.
    const auto found = db.entriesByGrantee.constFind(grantee);
    // A grantee with no index entry counts as zero rather than failing, so a user or role with no
    // permissions still gets a count.
    if (found == db.entriesByGrantee.cend())
        return 0;
    // Example: an index entry holding two database-wide and three object entries yields 2 when
    // objects is false and 3 when it is true.
    return objects ? sizeOf(found->objects) : sizeOf(found->database);
}

// A foreign key's referenced table, as written.
struct TableReference {
    // Marked required in tableReferenceKind, so a referencedTable object without a name does not
    // satisfy its kind.
    QString name;
    // Starts as dbo. readReferencedTable copies whatever owner holds after reading, so this is the
    // owner a key gets unless the reader stores another.
    QString owner = QStringLiteral("dbo");
};

const Kind<TableReference>& tableReferenceKind() {
    using N = TableReference;
    // Built once, on first call, as a function-local static, so the returned reference stays valid
    // for the rest of the program. The same pattern holds for every kind in this file. Only
    // readReferencedTable uses this kind.
    static const Kind<N> kind{"TableReference",
                              {
                                  text("name", &N::name, kRequired),
                                  text("owner", &N::owner),
                              }};
    return kind;
}

// Custom reader for a key's referencedTable entry. It reads the nested object into a temporary
// TableReference with that object's own kind, then copies the result onto flat fields of the key
// node.
void readReferencedTable(KeyNode& n, Json& v, const Path& p) {
    TableReference ref;
    readObject(ref, v, p, tableReferenceKind());
    // hasReferencedTable is set only in this function, so it records that this reader ran for the
    // key. A key whose JSON has no referencedTable entry gets nothing from this file for the flag,
    // name or owner.
    n.hasReferencedTable = true;
    n.referencedName = ref.name;
    n.referencedOwner = ref.owner;
}

// The server lives in the snapshot that Root points to, not in Root itself. The entry therefore
// reads through n.snapshot, which must already be set when the Snapshot kind is read.
void readServer(Root& n, Json& v, const Path& p) {
    readNode(n.snapshot->server, v, p);
}

} // namespace

template <> const Kind<Root>& kindOf<Root>() {
    using N = Root;
    // Top-level kind. format, version and server are required, and server is read by readServer.
    // visibleServers carries its presence in hasVisibleServers, separately from the list's
    // contents.
    static const Kind<N> kind{
        "Snapshot",
        {
            text("format", &N::format, kRequired),
            integer("version", &N::version, kRequired),
            texts("visibleServers", &N::visibleServers, &N::hasVisibleServers),
            custom<N>("server", &readServer, kRequired),
        }};
    return kind;
}

template <> const Kind<ServerNode>& kindOf<ServerNode>() {
    using N = ServerNode;
    // Only name and versionMajor are required. logins and databases are nested lists, and the
    // unreadable marker is the last entry, after every data key.
    static const Kind<N> kind{"Server",
                              {
                                  text("name", &N::name, kRequired),
                                  integer("versionMajor", &N::versionMajor, kRequired),
                                  integer("versionMinor", &N::versionMinor),
                                  boolean("integratedSecurity", &N::integratedSecurity),
                                  list<&N::logins>("logins"),
                                  list<&N::databases>("databases"),
                                  unreadableMarker<N>(),
                              }};
    return kind;
}

template <> const Kind<Login>& kindOf<Login>() {
    using N = Login;
    // Only the name is required. password is optional.
    static const Kind<N> kind{"Login",
                              {
                                  text("name", &N::name, kRequired),
                                  text("password", &N::password),
                              }};
    return kind;
}

template <> const Kind<DatabaseNode>& kindOf<DatabaseNode>() {
    using N = DatabaseNode;
    // Database kind, the widest table. id, name and owner are required. The nested options and
    // transactionLog objects and the lists of every child kind follow the scalar keys. The two
    // fault markers close the table with lookupFails ahead of unreadable, so that is the order in
    // which they are checked.
    static const Kind<N> kind{"Database",
                              {
                                  integer("id", &N::id, kRequired),
                                  text("name", &N::name, kRequired),
                                  text("owner", &N::owner, kRequired),
                                  integer("compatibilityLevel", &N::compatibilityLevel),
                                  text("createDate", &N::createDate),
                                  number("dataSpaceUsageKb", &N::dataSpaceUsageKb),
                                  number("indexSpaceUsageKb", &N::indexSpaceUsageKb),
                                  boolean("isFullTextEnabled", &N::isFullTextEnabled),
                                  text("primaryFilePath", &N::primaryFilePath),
                                  integer("sizeMb", &N::sizeMb),
                                  integer("spaceAvailableKb", &N::spaceAvailableKb),
                                  boolean("systemObject", &N::systemObject),
                                  object<&N::options>("options"),
                                  list<&N::permissions>("permissions"),
                                  list<&N::filegroups>("filegroups"),
                                  list<&N::fullTextCatalogues>("fullTextCatalogues"),
                                  object<&N::transactionLog>("transactionLog"),
                                  list<&N::tables>("tables"),
                                  list<&N::views>("views"),
                                  list<&N::storedProcedures>("storedProcedures"),
                                  list<&N::functions>("functions"),
                                  list<&N::users>("users"),
                                  list<&N::roles>("roles"),
                                  list<&N::rules>("rules"),
                                  list<&N::defaults>("defaults"),
                                  list<&N::userDefinedDatatypes>("userDefinedDatatypes"),
                                  lookupFailsMarker<N>(),
                                  unreadableMarker<N>(),
                              }};
    return kind;
}

template <> const Kind<OptionsNode>& kindOf<OptionsNode>() {
    using N = OptionsNode;
    // No key is required and every key is a plain boolean. The unreadable marker is the only
    // marker and comes after all of them.
    static const Kind<N> kind{"DatabaseOptions",
                              {
                                  boolean("assignmentDiag", &N::assignmentDiag),
                                  boolean("autoClose", &N::autoClose),
                                  boolean("autoCreateStat", &N::autoCreateStat),
                                  boolean("autoShrink", &N::autoShrink),
                                  boolean("autoUpdateStat", &N::autoUpdateStat),
                                  boolean("columnsNullByDefault", &N::columnsNullByDefault),
                                  boolean("compareNull", &N::compareNull),
                                  boolean("concatNullYieldsNull", &N::concatNullYieldsNull),
                                  boolean("cursorCloseOnCommit", &N::cursorCloseOnCommit),
                                  boolean("dboUseOnly", &N::dboUseOnly),
                                  boolean("defaultCursor", &N::defaultCursor),
                                  boolean("quotedIdentifier", &N::quotedIdentifier),
                                  boolean("readOnly", &N::readOnly),
                                  boolean("recursiveTriggers", &N::recursiveTriggers),
                                  boolean("selectIntoBulkCopy", &N::selectIntoBulkCopy),
                                  boolean("singleUser", &N::singleUser),
                                  boolean("tornPageDetection", &N::tornPageDetection),
                                  boolean("truncateLogOnCheckpoint", &N::truncateLogOnCheckpoint),
                                  unreadableMarker<N>(),
                              }};
    return kind;
}

template <> const Kind<PermissionNode>& kindOf<PermissionNode>() {
    using N = PermissionNode;
    // The Kind constructor here takes four parts: the name, the key table, a list of named derived
    // entries (empty here) and completePermission as the completion function. privilege and
    // grantee are required. The three object keys share hasObjectFields as their presence flag
    // instead of one flag each, while privilegeName has a flag of its own.
    static const Kind<N> kind{
        "PermissionEntry",
        {
            integer("privilege", &N::privilege, kRequired),
            text("privilegeName", &N::privilegeName, false, &N::hasPrivilegeName),
            text("grantee", &N::grantee, kRequired),
            boolean("granted", &N::granted),
            text("objectTypeName", &N::objectTypeName, false, &N::hasObjectFields),
            text("objectName", &N::objectName, false, &N::hasObjectFields),
            text("objectOwner", &N::objectOwner, false, &N::hasObjectFields),
            unreadableMarker<N>(),
        },
        {},
        &completePermission};
    return kind;
}

template <> const Kind<FilegroupNode>& kindOf<FilegroupNode>() {
    using N = FilegroupNode;
    // id and name are required. files is a nested list of data files, read after the scalar keys
    // and before the marker.
    static const Kind<N> kind{"Filegroup",
                              {
                                  integer("id", &N::id, kRequired),
                                  text("name", &N::name, kRequired),
                                  boolean("isDefault", &N::isDefault),
                                  boolean("readOnly", &N::readOnly),
                                  integer("sizeMb", &N::sizeMb),
                                  list<&N::files>("files"),
                                  unreadableMarker<N>(),
                              }};
    return kind;
}

template <> const Kind<DataFileNode>& kindOf<DataFileNode>() {
    using N = DataFileNode;
    // Only id and name are required. sizeKb and growthKb are read with number() while every other
    // size uses integer(); the table alone chooses the reader for each key, so that choice moves
    // with any edit here.
    static const Kind<N> kind{"DataFile",
                              {
                                  integer("id", &N::id, kRequired),
                                  text("name", &N::name, kRequired),
                                  text("physicalName", &N::physicalName),
                                  boolean("primaryFile", &N::primaryFile),
                                  number("sizeKb", &N::sizeKb),
                                  integer("spaceAvailableMb", &N::spaceAvailableMb),
                                  integer("maximumSizeMb", &N::maximumSizeMb),
                                  integer("growthType", &N::growthType),
                                  integer("growth", &N::growth),
                                  number("growthKb", &N::growthKb),
                                  unreadableMarker<N>(),
                              }};
    return kind;
}

template <> const Kind<FullTextCatalogueNode>& kindOf<FullTextCatalogueNode>() {
    using N = FullTextCatalogueNode;
    // id and name are required and every other key is optional. The unreadable marker is the only
    // fault marker.
    static const Kind<N> kind{"FullTextCatalogue",
                              {
                                  integer("id", &N::id, kRequired),
                                  text("name", &N::name, kRequired),
                                  integer("errorLogSize", &N::errorLogSize),
                                  integer("fullTextIndexSize", &N::fullTextIndexSize),
                                  boolean("hasFullTextIndexedTables", &N::hasFullTextIndexedTables),
                                  integer("itemCount", &N::itemCount),
                                  text("populateCompletionDate", &N::populateCompletionDate),
                                  text("rootPath", &N::rootPath),
                                  integer("uniqueKeyCount", &N::uniqueKeyCount),
                                  unreadableMarker<N>(),
                              }};
    return kind;
}

template <> const Kind<TransactionLogNode>& kindOf<TransactionLogNode>() {
    using N = TransactionLogNode;
    // No key is required, so a transaction log object holding only logFiles, or nothing, matches
    // this table.
    static const Kind<N> kind{"TransactionLog",
                              {
                                  text("createDate", &N::createDate),
                                  text("lastBackup", &N::lastBackup),
                                  integer("sizeMb", &N::sizeMb),
                                  integer("spaceAllocatedKb", &N::spaceAllocatedKb),
                                  integer("spaceAvailableKb", &N::spaceAvailableKb),
                                  list<&N::logFiles>("logFiles"),
                                  unreadableMarker<N>(),
                              }};
    return kind;
}

template <> const Kind<LogFileNode>& kindOf<LogFileNode>() {
    using N = LogFileNode;
    // Same shape as DataFile minus primaryFile and spaceAvailableMb. Only id and name are
    // required.
    static const Kind<N> kind{"LogFile",
                              {
                                  integer("id", &N::id, kRequired),
                                  text("name", &N::name, kRequired),
                                  text("physicalName", &N::physicalName),
                                  number("sizeKb", &N::sizeKb),
                                  integer("maximumSizeMb", &N::maximumSizeMb),
                                  integer("growthType", &N::growthType),
                                  integer("growth", &N::growth),
                                  number("growthKb", &N::growthKb),
                                  unreadableMarker<N>(),
                              }};
    return kind;
}

template <> const Kind<TableNode>& kindOf<TableNode>() {
    using N = TableNode;
    // Built by an immediately invoked lambda because the programmable keys and the markers are
    // appended after the brace-initialised table. The lambda runs once, at first call, and the
    // static keeps its result.
    static const Kind<N> kind = [] {
        // The final order is data keys, nested lists, the programmable keys, lookupFails, then
        // unreadable. hasClusteredIndex and hasIndex record their presence in their own flags. In
        // the derived list, primaryKey has no count function and referencingKeys counts the node's
        // referencingKeys container. completeTable is the completion function.
        Kind<N> k{"Table",
                  {
                      integer("id", &N::id, kRequired),
                      text("name", &N::name, kRequired),
                      text("owner", &N::owner),
                      boolean("systemObject", &N::systemObject),
                      text("createDate", &N::createDate),
                      integer("dataSpaceUsedKb", &N::dataSpaceUsedKb),
                      text("filegroup", &N::filegroup),
                      text("fullTextCatalogue", &N::fullTextCatalogue),
                      boolean("fullTextIndex", &N::fullTextIndex),
                      boolean("fullTextIndexActive", &N::fullTextIndexActive),
                      integer("fullTextKeyColumn", &N::fullTextKeyColumn),
                      boolean("hasClusteredIndex", &N::hasClusteredIndex, &N::hasHasClusteredIndex),
                      boolean("hasIndex", &N::hasIndex, &N::hasHasIndex),
                      integer("indexSpaceUsedKb", &N::indexSpaceUsedKb),
                      integer("rows", &N::rows),
                      text("textFileGroup", &N::textFileGroup),
                      text("uniqueIndexForFullText", &N::uniqueIndexForFullText),
                      list<&N::columns>("columns"),
                      list<&N::indexes>("indexes"),
                      list<&N::keys>("keys"),
                      list<&N::checks>("checks"),
                      list<&N::triggers>("triggers"),
                  },
                  {
                      {QLatin1StringView("primaryKey")},
                      {QLatin1StringView("referencingKeys"),
                       [](const N& n) { return sizeOf(n.referencingKeys); }},
                  },
                  &completeTable};
        // Appended before the markers so that permissions, dependents and dependsOn sit between
        // the nested lists and the fault markers.
        addProgrammableFields(k.fields);
        // Pushed only after addProgrammableFields, so lookupFails and then unreadable remain the
        // last two entries.
        k.fields.push_back(lookupFailsMarker<N>());
        k.fields.push_back(unreadableMarker<N>());
        return k;
    }();
    return kind;
}

template <> const Kind<ColumnNode>& kindOf<ColumnNode>() {
    using N = ColumnNode;
    // Every entry names its node type explicitly with <N>. id, name and datatype are required. The
    // JSON key "default" is stored in defaultName. The derived list holds parent with no count
    // function, and there is no completion function.
    static const Kind<N> kind{
        "Column",
        {
            integer<N>("id", &N::id, kRequired),
            text<N>("name", &N::name, kRequired),
            text<N>("datatype", &N::datatype, kRequired),
            integer<N>("length", &N::length),
            boolean<N>("allowNulls", &N::allowNulls),
            boolean<N>("ansiPaddingStatus", &N::ansiPaddingStatus),
            text<N>("computedText", &N::computedText),
            text<N>("default", &N::defaultName),
            text<N>("defaultOwner", &N::defaultOwner),
            boolean<N>("fullTextIndex", &N::fullTextIndex),
            boolean<N>("identity", &N::identity),
            integer<N>("identityIncrement", &N::identityIncrement),
            integer<N>("identitySeed", &N::identitySeed),
            boolean<N>("inPrimaryKey", &N::inPrimaryKey, &N::hasInPrimaryKey),
            boolean<N>("isComputed", &N::isComputed, &N::hasIsComputed),
            boolean<N>("isRowGuidCol", &N::isRowGuidCol),
            boolean<N>("notForRepl", &N::notForRepl),
            integer<N>("numericPrecision", &N::numericPrecision),
            integer<N>("numericScale", &N::numericScale),
            text<N>("physicalDatatype", &N::physicalDatatype, false, &N::hasPhysicalDatatype),
            text<N>("rule", &N::rule),
            text<N>("ruleOwner", &N::ruleOwner),
            unreadableMarker<N>(),
        },
        {{QLatin1StringView("parent")}}};
    return kind;
}

template <> const Kind<IndexNode>& kindOf<IndexNode>() {
    using N = IndexNode;
    // id and name are required. The JSON key "columns" is read as a list of strings into
    // columnNames, not as nested column objects.
    static const Kind<N> kind{"Index",
                              {
                                  integer("id", &N::id, kRequired),
                                  text("name", &N::name, kRequired),
                                  texts("columns", &N::columnNames),
                                  integer("type", &N::type),
                                  text("filegroup", &N::filegroup),
                                  integer("fillFactor", &N::fillFactor),
                                  boolean("isFullTextKey", &N::isFullTextKey),
                                  integer("spaceUsedKb", &N::spaceUsedKb),
                                  unreadableMarker<N>(),
                              }};
    return kind;
}

template <> const Kind<KeyNode>& kindOf<KeyNode>() {
    using N = KeyNode;
    // name and type are required. keyColumns and referencedColumns each record presence in their
    // own flag. referencedTable has no required flag, so a key without it is still read and
    // readReferencedTable is simply not called. lookupFails is checked before unreadable.
    static const Kind<N> kind{
        "Key",
        {
            text("name", &N::name, kRequired),
            integer("type", &N::type, kRequired),
            texts("keyColumns", &N::keyColumns, &N::hasKeyColumns),
            custom<N>("referencedTable", &readReferencedTable),
            texts("referencedColumns", &N::referencedColumns, &N::hasReferencedColumns),
            boolean("checked", &N::checked),
            lookupFailsMarker<N>(),
            unreadableMarker<N>(),
        }};
    return kind;
}

template <> const Kind<CheckNode>& kindOf<CheckNode>() {
    using N = CheckNode;
    // Checks have no id; name is the only required key. textUnreadable precedes unreadable, so a
    // fault in the text is checked before the whole object's marker.
    static const Kind<N> kind{"Check",
                              {
                                  text("name", &N::name, kRequired),
                                  boolean("enabled", &N::enabled),
                                  text("text", &N::text),
                                  textUnreadableMarker<N>(),
                                  unreadableMarker<N>(),
                              }};
    return kind;
}

template <> const Kind<TriggerNode>& kindOf<TriggerNode>() {
    using N = TriggerNode;
    // Only name is required. owner records its presence in hasOwner. The marker order matches
    // Check, with textUnreadable before unreadable.
    static const Kind<N> kind{"Trigger",
                              {
                                  text("name", &N::name, kRequired),
                                  text("owner", &N::owner, false, &N::hasOwner),
                                  boolean("ansiNullsStatus", &N::ansiNullsStatus),
                                  text("createDate", &N::createDate),
                                  boolean("enabled", &N::enabled),
                                  boolean("quotedIdentifierStatus", &N::quotedIdentifierStatus),
                                  boolean("systemObject", &N::systemObject),
                                  text("text", &N::text),
                                  integer("type", &N::type),
                                  textUnreadableMarker<N>(),
                                  unreadableMarker<N>(),
                              }};
    return kind;
}

template <> const Kind<DependencyNode>& kindOf<DependencyNode>() {
    using N = DependencyNode;
    // type and name are required and owner is optional. These rows fill the dependents and
    // dependsOn lists added by addProgrammableFields.
    static const Kind<N> kind{"DependencyRow",
                              {
                                  integer("type", &N::type, kRequired),
                                  text("name", &N::name, kRequired),
                                  text("owner", &N::owner),
                                  unreadableMarker<N>(),
                              }};
    return kind;
}

template <> const Kind<ViewNode>& kindOf<ViewNode>() {
    using N = ViewNode;
    // Built like Table: the base keys end with the columns list, then addProgrammableFields
    // appends its three keys and the markers follow. completeView is the completion function and
    // the derived list is empty.
    static const Kind<N> kind = [] {
        Kind<N> k{"View",
                  {
                      integer("id", &N::id, kRequired),
                      text("name", &N::name, kRequired),
                      text("owner", &N::owner),
                      boolean("systemObject", &N::systemObject),
                      boolean("ansiNullsStatus", &N::ansiNullsStatus),
                      text("createDate", &N::createDate),
                      boolean("quotedIdentifierStatus", &N::quotedIdentifierStatus),
                      text("text", &N::text),
                      list<&N::columns>("columns"),
                  },
                  {},
                  &completeView};
        addProgrammableFields(k.fields);
        k.fields.push_back(lookupFailsMarker<N>());
        // textUnreadable goes between lookupFails and unreadable. Moving any of these pushes would
        // change the order in which the markers are checked.
        k.fields.push_back(textUnreadableMarker<N>());
        k.fields.push_back(unreadableMarker<N>());
        return k;
    }();
    return kind;
}

template <> const Kind<ProcedureNode>& kindOf<ProcedureNode>() {
    using N = ProcedureNode;
    static const Kind<N> kind = [] {
        // No derived list and no completion function, unlike View. The rest of the table is
        // assembled in the same order.
        Kind<N> k{"StoredProcedure",
                  {
                      integer("id", &N::id, kRequired),
                      text("name", &N::name, kRequired),
                      text("owner", &N::owner),
                      boolean("systemObject", &N::systemObject),
                      boolean("ansiNullsStatus", &N::ansiNullsStatus),
                      text("createDate", &N::createDate),
                      boolean("quotedIdentifierStatus", &N::quotedIdentifierStatus),
                      boolean("startup", &N::startup),
                      integer("type", &N::type),
                      text("text", &N::text),
                  }};
        addProgrammableFields(k.fields);
        k.fields.push_back(lookupFailsMarker<N>());
        k.fields.push_back(textUnreadableMarker<N>());
        k.fields.push_back(unreadableMarker<N>());
        return k;
    }();
    return kind;
}

template <> const Kind<FunctionNode>& kindOf<FunctionNode>() {
    using N = FunctionNode;
    static const Kind<N> kind = [] {
        // Assembled in the same way as Procedure, with two more lists pushed after the
        // programmable keys.
        Kind<N> k{"Function",
                  {
                      integer("id", &N::id, kRequired),
                      text("name", &N::name, kRequired),
                      text("owner", &N::owner),
                      boolean("systemObject", &N::systemObject),
                      boolean("ansiNullsStatus", &N::ansiNullsStatus),
                      text("createDate", &N::createDate),
                      boolean("encrypted", &N::encrypted),
                      boolean("isDeterministic", &N::isDeterministic),
                      boolean("isSchemaBound", &N::isSchemaBound),
                      boolean("quotedIdentifierStatus", &N::quotedIdentifierStatus),
                      integer("type", &N::type),
                      text("text", &N::text),
                  }};
        addProgrammableFields(k.fields);
        // parameters and outputs come after dependsOn and before every marker, so the markers stay
        // the last three entries.
        k.fields.push_back(list<&N::parameters>("parameters"));
        k.fields.push_back(list<&N::outputs>("outputs"));
        k.fields.push_back(lookupFailsMarker<N>());
        k.fields.push_back(textUnreadableMarker<N>());
        k.fields.push_back(unreadableMarker<N>());
        return k;
    }();
    return kind;
}

template <> const Kind<ParameterNode>& kindOf<ParameterNode>() {
    using N = ParameterNode;
    // name and datatype are required and length is optional. Rows of this kind fill a function's
    // parameters and outputs lists.
    static const Kind<N> kind{"ParameterRow",
                              {
                                  text("name", &N::name, kRequired),
                                  text("datatype", &N::datatype, kRequired),
                                  integer("length", &N::length),
                                  unreadableMarker<N>(),
                              }};
    return kind;
}

template <> const Kind<UserNode>& kindOf<UserNode>() {
    using N = UserNode;
    // id and name are required. ownedObjects is a nested list. lookupFails is checked before
    // unreadable.
    static const Kind<N> kind{
        "User",
        {
            integer("id", &N::id, kRequired),
            text("name", &N::name, kRequired),
            boolean("hasDbAccess", &N::hasDbAccess),
            text("login", &N::login),
            boolean("systemObject", &N::systemObject),
            list<&N::ownedObjects>("ownedObjects"),
            lookupFailsMarker<N>(),
            unreadableMarker<N>(),
        },
        {
            {QLatin1StringView("roles"),
             [](const N& n) { return sizeOf(n.database->rolesByMember.value(n.name)); }},
            {QLatin1StringView("databasePermissions"),
             [](const N& n) { return granteeCount(*n.database, n.name, false); }},
            {QLatin1StringView("objectPermissions"),
             [](const N& n) { return granteeCount(*n.database, n.name, true); }},
        }};
    return kind;
}

template <> const Kind<OwnedObjectNode>& kindOf<OwnedObjectNode>() {
    using N = OwnedObjectNode;
    // type and name are required. typeName records its presence in hasTypeName.
    // completeOwnedObject is the completion function, with an empty derived list.
    static const Kind<N> kind{"OwnedObject",
                              {
                                  integer("type", &N::type, kRequired),
                                  text("typeName", &N::typeName, false, &N::hasTypeName),
                                  text("name", &N::name, kRequired),
                                  text("createDate", &N::createDate),
                                  unreadableMarker<N>(),
                              },
                              {},
                              &completeOwnedObject};
    return kind;
}

template <> const Kind<RoleNode>& kindOf<RoleNode>() {
    using N = RoleNode;
    // Only name is required. members and fixedPermissions are plain string lists. The two
    // permission counts go through granteeCount with the role's name, so n.database must be set,
    // and a role with no entries gets 0 for both.
    static const Kind<N> kind{
        "Role",
        {
            text("name", &N::name, kRequired),
            boolean("appRole", &N::appRole),
            boolean("isFixedRole", &N::isFixedRole),
            texts("members", &N::members),
            texts("fixedPermissions", &N::fixedPermissions),
            lookupFailsMarker<N>(),
            unreadableMarker<N>(),
        },
        {
            {QLatin1StringView("databasePermissions"),
             [](const N& n) { return granteeCount(*n.database, n.name, false); }},
            {QLatin1StringView("objectPermissions"),
             [](const N& n) { return granteeCount(*n.database, n.name, true); }},
        }};
    return kind;
}

template <> const Kind<RuleOrDefaultNode>& kindOf<RuleOrDefaultNode>() {
    using N = RuleOrDefaultNode;
    // id and name are required. boundColumns and boundDatatypes are not keys in this table, so
    // their counts reflect whatever fills those containers outside this table.
    static const Kind<N> kind{
        "RuleOrDefault",
        {
            integer("id", &N::id, kRequired),
            text("name", &N::name, kRequired),
            text("owner", &N::owner),
            text("createDate", &N::createDate),
            text("text", &N::text),
            lookupFailsMarker<N>(),
            textUnreadableMarker<N>(),
            unreadableMarker<N>(),
        },
        {
            {QLatin1StringView("boundColumns"), [](const N& n) { return sizeOf(n.boundColumns); }},
            {QLatin1StringView("boundDatatypes"),
             [](const N& n) { return sizeOf(n.boundDatatypes); }},
        }};
    return kind;
}

template <> const Kind<UserDefinedDatatypeNode>& kindOf<UserDefinedDatatypeNode>() {
    using N = UserDefinedDatatypeNode;
    // id and name are required. As with RuleOrDefault, the boundColumns count reads a container
    // that no key in this table fills.
    static const Kind<N> kind{
        "UserDefinedDatatype",
        {
            integer("id", &N::id, kRequired),
            text("name", &N::name, kRequired),
            text("owner", &N::owner),
            boolean("allowIdentity", &N::allowIdentity),
            boolean("allowNulls", &N::allowNulls),
            text("baseType", &N::baseType),
            text("default", &N::defaultName),
            text("defaultOwner", &N::defaultOwner),
            boolean("isVariableLength", &N::isVariableLength),
            integer("length", &N::length),
            integer("maxSize", &N::maxSize),
            integer("numericPrecision", &N::numericPrecision),
            integer("numericScale", &N::numericScale),
            text("rule", &N::rule),
            text("ruleOwner", &N::ruleOwner),
            lookupFailsMarker<N>(),
            unreadableMarker<N>(),
        },
        {
            {QLatin1StringView("boundColumns"), [](const N& n) { return sizeOf(n.boundColumns); }},
        }};
    return kind;
}

} // namespace catalogue::detail::loader
