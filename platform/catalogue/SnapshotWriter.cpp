/*
 * Turns one database of a loaded snapshot back into a JSON document in the snapshot layout.
 * snapshotOf wraps that database in a server object that holds only it. snapshotBytes renders the
 * result as indented JSON text. The helpers walk the node tree from the database down to columns,
 * files and permission entries. Each builds a QJsonObject or QJsonArray from the node's fields and
 * passes every object it makes through marked, so the fault markers of each node are written
 * beside its values. Nothing is cached or shared between calls: each call rebuilds the whole tree
 * from the nodes.
 */
#include "platform/catalogue/SnapshotWriter.h"

#include "platform/catalogue/Nodes.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace catalogue {

namespace {

using namespace detail;

// Copies strings into a JSON array in their order; an empty list gives an empty array. Used for
// index and key column names, role members and permissions, and the markers' written entries.
QJsonArray texts(const std::vector<QString>& items) {
    QJsonArray array;
    for (const QString& item : items)
        array.append(item);
    return array;
}

// The markers of a node, added to its object.
QJsonObject& marked(QJsonObject& object, const NodeBase& node, bool lookups = false,
                    bool texts = false) {
    // Most nodes have no markers, so most objects leave here unchanged.
    if (!node.marks)
        return object;
    // lookupFails is written only when the caller asks for it. The callers ask only for objects
    // reached through a name lookup: databases, tables, keys, views, procedures, functions, users,
    // roles, rules, defaults and datatypes. So a stray flag on another node type is not written.
    if (lookups && node.marks->lookupFails)
        object.insert(QStringLiteral("lookupFails"), true);
    // textUnreadable is written only for nodes with a definition text: checks, triggers, views,
    // procedures, functions, rules and defaults.
    if (texts && node.marks->textUnreadable)
        object.insert(QStringLiteral("textUnreadable"), true);
    // The entries are taken from written, not rebuilt from reads and positions, so "members/2"
    // comes back exactly as it was loaded. The bool parameter named texts hides the helper
    // function, which is why this call is qualified with the namespace.
    if (!node.marks->written.empty())
        object.insert(QStringLiteral("unreadable"), catalogue::texts(node.marks->written));
    return object;
}

// database selects the database-level form. Entries stored with an object leave out the three
// object fields, since the object is the one whose array contains them.
QJsonArray permissions(const NodeList<PermissionNode>& entries, bool database) {
    QJsonArray array;
    for (const auto& e : entries) {
        QJsonObject o{{QStringLiteral("privilege"), e->privilege},
                      {QStringLiteral("privilegeName"), e->privilegeName},
                      {QStringLiteral("grantee"), e->grantee},
                      {QStringLiteral("granted"), e->granted}};
        if (database) {
            o.insert(QStringLiteral("objectTypeName"), e->objectTypeName);
            o.insert(QStringLiteral("objectName"), e->objectName);
            o.insert(QStringLiteral("objectOwner"), e->objectOwner);
        }
        // Uses the default flags, so a permission entry carries at most its unreadable list, never
        // lookupFails or textUnreadable.
        array.append(marked(o, *e));
    }
    return array;
}

// One object per dependency row. Used for both the dependents and the dependsOn lists of each
// programmable object.
QJsonArray dependencies(const NodeList<DependencyNode>& rows) {
    QJsonArray array;
    for (const auto& r : rows) {
        QJsonObject o{{QStringLiteral("type"), r->type},
                      {QStringLiteral("name"), r->name},
                      {QStringLiteral("owner"), r->owner}};
        array.append(marked(o, *r));
    }
    return array;
}

// Adds the three arrays that tables, views, procedures and functions share. QJsonObject keeps its
// keys sorted, so it does not matter that these are inserted after the caller's own fields.
void programmable(QJsonObject& o, const ProgrammableParts& parts) {
    o.insert(QStringLiteral("permissions"), permissions(parts.permissions, false));
    o.insert(QStringLiteral("dependents"), dependencies(parts.dependents));
    o.insert(QStringLiteral("dependsOn"), dependencies(parts.dependsOn));
}

// Writes each column's values as they stand after load. inPrimaryKey, isComputed and
// physicalDatatype are written whether they were given or derived, and the has flags are not
// written. Under the key "default" the column writes defaultName, matching the datatype objects
// below.
QJsonArray columns(const Children<Column, ColumnNode>& list) {
    QJsonArray array;
    for (const auto& c : list.nodes) {
        QJsonObject o{{QStringLiteral("id"), c->id},
                      {QStringLiteral("name"), c->name},
                      {QStringLiteral("datatype"), c->datatype},
                      {QStringLiteral("length"), c->length},
                      {QStringLiteral("allowNulls"), c->allowNulls},
                      {QStringLiteral("ansiPaddingStatus"), c->ansiPaddingStatus},
                      {QStringLiteral("computedText"), c->computedText},
                      {QStringLiteral("default"), c->defaultName},
                      {QStringLiteral("defaultOwner"), c->defaultOwner},
                      {QStringLiteral("fullTextIndex"), c->fullTextIndex},
                      {QStringLiteral("identity"), c->identity},
                      {QStringLiteral("identityIncrement"), c->identityIncrement},
                      {QStringLiteral("identitySeed"), c->identitySeed},
                      {QStringLiteral("inPrimaryKey"), c->inPrimaryKey},
                      {QStringLiteral("isComputed"), c->isComputed},
                      {QStringLiteral("isRowGuidCol"), c->isRowGuidCol},
                      {QStringLiteral("notForRepl"), c->notForRepl},
                      {QStringLiteral("numericPrecision"), c->numericPrecision},
                      {QStringLiteral("numericScale"), c->numericScale},
                      {QStringLiteral("physicalDatatype"), c->physicalDatatype},
                      {QStringLiteral("rule"), c->rule},
                      {QStringLiteral("ruleOwner"), c->ruleOwner}};
        array.append(marked(o, *c));
    }
    return array;
}

// Writes a table in this order: scalar fields with its columns, then indexes, keys, checks,
// triggers and the shared parts. Its own markers come last, with lookups enabled because tables
// are found by name.
QJsonObject table(const TableNode& t) {
    QJsonObject o{{QStringLiteral("id"), t.id},
                  {QStringLiteral("name"), t.name},
                  {QStringLiteral("owner"), t.owner},
                  {QStringLiteral("systemObject"), t.systemObject},
                  {QStringLiteral("createDate"), t.createDate},
                  {QStringLiteral("dataSpaceUsedKb"), t.dataSpaceUsedKb},
                  {QStringLiteral("filegroup"), t.filegroup},
                  {QStringLiteral("fullTextCatalogue"), t.fullTextCatalogue},
                  {QStringLiteral("fullTextIndex"), t.fullTextIndex},
                  {QStringLiteral("fullTextIndexActive"), t.fullTextIndexActive},
                  {QStringLiteral("fullTextKeyColumn"), t.fullTextKeyColumn},
                  {QStringLiteral("hasClusteredIndex"), t.hasClusteredIndex},
                  {QStringLiteral("hasIndex"), t.hasIndex},
                  {QStringLiteral("indexSpaceUsedKb"), t.indexSpaceUsedKb},
                  {QStringLiteral("rows"), t.rows},
                  {QStringLiteral("textFileGroup"), t.textFileGroup},
                  {QStringLiteral("uniqueIndexForFullText"), t.uniqueIndexForFullText},
                  {QStringLiteral("columns"), columns(t.columns)}};
    QJsonArray indexes;
    // Indexes are written with their column names, not the column pointers resolved at load, so
    // loading the output resolves them again.
    for (const auto& i : t.indexes.nodes) {
        QJsonObject x{{QStringLiteral("id"), i->id},
                      {QStringLiteral("name"), i->name},
                      {QStringLiteral("columns"), texts(i->columnNames)},
                      {QStringLiteral("type"), i->type},
                      {QStringLiteral("filegroup"), i->filegroup},
                      {QStringLiteral("fillFactor"), i->fillFactor},
                      {QStringLiteral("isFullTextKey"), i->isFullTextKey},
                      {QStringLiteral("spaceUsedKb"), i->spaceUsedKb}};
        indexes.append(marked(x, *i));
    }
    o.insert(QStringLiteral("indexes"), indexes);
    QJsonArray keys;
    for (const auto& k : t.keys.nodes) {
        QJsonObject x{{QStringLiteral("name"), k->name},
                      {QStringLiteral("type"), k->type},
                      {QStringLiteral("keyColumns"), texts(k->keyColumns)},
                      {QStringLiteral("checked"), k->checked}};
        // Only keys of type 3 get a referencedTable object (name and owner, not the derived
        // "[owner].[name]" text) and referencedColumns. Keys of any other type leave both out.
        if (k->type == 3) {
            x.insert(QStringLiteral("referencedTable"),
                     QJsonObject{{QStringLiteral("name"), k->referencedName},
                                 {QStringLiteral("owner"), k->referencedOwner}});
            x.insert(QStringLiteral("referencedColumns"), texts(k->referencedColumns));
        }
        // Keys pass lookups because each table's keyIndex finds them by name.
        keys.append(marked(x, *k, true));
    }
    o.insert(QStringLiteral("keys"), keys);
    QJsonArray checks;
    for (const auto& c : t.checks.nodes) {
        QJsonObject x{{QStringLiteral("name"), c->name},
                      {QStringLiteral("enabled"), c->enabled},
                      {QStringLiteral("text"), c->text}};
        checks.append(marked(x, *c, false, true));
    }
    o.insert(QStringLiteral("checks"), checks);
    QJsonArray triggers;
    for (const auto& r : t.triggers.nodes) {
        QJsonObject x{{QStringLiteral("name"), r->name},
                      {QStringLiteral("owner"), r->hasOwner ? r->owner : t.owner},
                      {QStringLiteral("ansiNullsStatus"), r->ansiNullsStatus},
                      {QStringLiteral("createDate"), r->createDate},
                      {QStringLiteral("enabled"), r->enabled},
                      {QStringLiteral("quotedIdentifierStatus"), r->quotedIdentifierStatus},
                      {QStringLiteral("systemObject"), r->systemObject},
                      {QStringLiteral("text"), r->text},
                      {QStringLiteral("type"), r->type}};
        triggers.append(marked(x, *r, false, true));
    }
    o.insert(QStringLiteral("triggers"), triggers);
    programmable(o, t.parts);
    // The table's own markers are added to the finished object. For example, a table marked
    // lookupFails gets "lookupFails": true next to its "tables" fields.
    return marked(o, t, true);
}

// What views, procedures and functions share.
template <class Node> QJsonObject routine(const Node& n) {
    QJsonObject o{{QStringLiteral("id"), n.id},
                  {QStringLiteral("name"), n.name},
                  {QStringLiteral("owner"), n.owner},
                  {QStringLiteral("systemObject"), n.systemObject},
                  {QStringLiteral("ansiNullsStatus"), n.ansiNullsStatus},
                  {QStringLiteral("createDate"), n.createDate},
                  {QStringLiteral("quotedIdentifierStatus"), n.quotedIdentifierStatus},
                  {QStringLiteral("text"), n.text}};
    programmable(o, n.parts);
    return o;
}

// Writes function parameter and output rows the same way. Only unreadable markers can appear on
// them.
QJsonArray parameterRows(const NodeList<ParameterNode>& rows) {
    QJsonArray array;
    for (const auto& r : rows) {
        QJsonObject o{{QStringLiteral("name"), r->name},
                      {QStringLiteral("datatype"), r->datatype},
                      {QStringLiteral("length"), r->length}};
        array.append(marked(o, *r));
    }
    return array;
}

// The eighteen option flags are written as stored. Only an unreadable list can be added.
QJsonObject options(const OptionsNode& n) {
    QJsonObject o{{QStringLiteral("assignmentDiag"), n.assignmentDiag},
                  {QStringLiteral("autoClose"), n.autoClose},
                  {QStringLiteral("autoCreateStat"), n.autoCreateStat},
                  {QStringLiteral("autoShrink"), n.autoShrink},
                  {QStringLiteral("autoUpdateStat"), n.autoUpdateStat},
                  {QStringLiteral("columnsNullByDefault"), n.columnsNullByDefault},
                  {QStringLiteral("compareNull"), n.compareNull},
                  {QStringLiteral("concatNullYieldsNull"), n.concatNullYieldsNull},
                  {QStringLiteral("cursorCloseOnCommit"), n.cursorCloseOnCommit},
                  {QStringLiteral("dboUseOnly"), n.dboUseOnly},
                  {QStringLiteral("defaultCursor"), n.defaultCursor},
                  {QStringLiteral("quotedIdentifier"), n.quotedIdentifier},
                  {QStringLiteral("readOnly"), n.readOnly},
                  {QStringLiteral("recursiveTriggers"), n.recursiveTriggers},
                  {QStringLiteral("selectIntoBulkCopy"), n.selectIntoBulkCopy},
                  {QStringLiteral("singleUser"), n.singleUser},
                  {QStringLiteral("tornPageDetection"), n.tornPageDetection},
                  {QStringLiteral("truncateLogOnCheckpoint"), n.truncateLogOnCheckpoint}};
    return marked(o, n);
}

// Writes the database's scalar fields and options, then its filegroups with their files and the
// full-text catalogues. The transaction log follows, then the object collections. The database's
// own markers are added last. Float sizes are written as JSON doubles.
QJsonObject database(const DatabaseNode& d) {
    QJsonObject o{{QStringLiteral("id"), d.id},
                  {QStringLiteral("name"), d.name},
                  {QStringLiteral("owner"), d.owner},
                  {QStringLiteral("compatibilityLevel"), d.compatibilityLevel},
                  {QStringLiteral("createDate"), d.createDate},
                  {QStringLiteral("dataSpaceUsageKb"), double(d.dataSpaceUsageKb)},
                  {QStringLiteral("indexSpaceUsageKb"), double(d.indexSpaceUsageKb)},
                  {QStringLiteral("isFullTextEnabled"), d.isFullTextEnabled},
                  {QStringLiteral("primaryFilePath"), d.primaryFilePath},
                  {QStringLiteral("sizeMb"), d.sizeMb},
                  {QStringLiteral("spaceAvailableKb"), d.spaceAvailableKb},
                  {QStringLiteral("systemObject"), d.systemObject},
                  {QStringLiteral("options"), options(d.options)},
                  {QStringLiteral("permissions"), permissions(d.permissions, true)}};
    QJsonArray filegroups;
    // The files array of a filegroup is finished first because the filegroup object is built with
    // it in its initializer.
    for (const auto& g : d.filegroups.nodes) {
        QJsonArray files;
        for (const auto& f : g->files.nodes) {
            QJsonObject x{{QStringLiteral("id"), f->id},
                          {QStringLiteral("name"), f->name},
                          {QStringLiteral("physicalName"), f->physicalName},
                          {QStringLiteral("primaryFile"), f->primaryFile},
                          {QStringLiteral("sizeKb"), double(f->sizeKb)},
                          {QStringLiteral("spaceAvailableMb"), f->spaceAvailableMb},
                          {QStringLiteral("maximumSizeMb"), f->maximumSizeMb},
                          {QStringLiteral("growthType"), f->growthType},
                          {QStringLiteral("growth"), f->growth},
                          {QStringLiteral("growthKb"), double(f->growthKb)}};
            files.append(marked(x, *f));
        }
        QJsonObject x{{QStringLiteral("id"), g->id},
                      {QStringLiteral("name"), g->name},
                      {QStringLiteral("isDefault"), g->isDefault},
                      {QStringLiteral("readOnly"), g->readOnly},
                      {QStringLiteral("sizeMb"), g->sizeMb},
                      {QStringLiteral("files"), files}};
        filegroups.append(marked(x, *g));
    }
    o.insert(QStringLiteral("filegroups"), filegroups);
    QJsonArray catalogues;
    for (const auto& c : d.fullTextCatalogues.nodes) {
        QJsonObject x{{QStringLiteral("id"), c->id},
                      {QStringLiteral("name"), c->name},
                      {QStringLiteral("errorLogSize"), c->errorLogSize},
                      {QStringLiteral("fullTextIndexSize"), c->fullTextIndexSize},
                      {QStringLiteral("hasFullTextIndexedTables"), c->hasFullTextIndexedTables},
                      {QStringLiteral("itemCount"), c->itemCount},
                      {QStringLiteral("populateCompletionDate"), c->populateCompletionDate},
                      {QStringLiteral("rootPath"), c->rootPath},
                      {QStringLiteral("uniqueKeyCount"), c->uniqueKeyCount}};
        catalogues.append(marked(x, *c));
    }
    o.insert(QStringLiteral("fullTextCatalogues"), catalogues);
    // The transaction log is one object under the database, holding its log files as an array. It
    // is not a collection.
    const TransactionLogNode& l = d.transactionLog;
    QJsonArray logFiles;
    for (const auto& f : l.logFiles.nodes) {
        QJsonObject x{{QStringLiteral("id"), f->id},
                      {QStringLiteral("name"), f->name},
                      {QStringLiteral("physicalName"), f->physicalName},
                      {QStringLiteral("sizeKb"), double(f->sizeKb)},
                      {QStringLiteral("maximumSizeMb"), f->maximumSizeMb},
                      {QStringLiteral("growthType"), f->growthType},
                      {QStringLiteral("growth"), f->growth},
                      {QStringLiteral("growthKb"), double(f->growthKb)}};
        logFiles.append(marked(x, *f));
    }
    QJsonObject log{{QStringLiteral("createDate"), l.createDate},
                    {QStringLiteral("lastBackup"), l.lastBackup},
                    {QStringLiteral("sizeMb"), l.sizeMb},
                    {QStringLiteral("spaceAllocatedKb"), l.spaceAllocatedKb},
                    {QStringLiteral("spaceAvailableKb"), l.spaceAvailableKb},
                    {QStringLiteral("logFiles"), logFiles}};
    o.insert(QStringLiteral("transactionLog"), marked(log, l));

    // These arrays are filled by the loops below and inserted into the database object only
    // afterwards.
    QJsonArray tables, views, procedures, functions, users, roles, rules, defaults, datatypes;
    for (const auto& t : d.tables.nodes)
        tables.append(table(*t));
    for (const auto& v : d.views.nodes) {
        // A view is a routine plus its own columns. It is marked with lookups and texts because
        // views are looked up by name and have a definition text.
        QJsonObject x = routine(*v);
        x.insert(QStringLiteral("columns"), columns(v->columns));
        views.append(marked(x, *v, true, true));
    }
    for (const auto& p : d.storedProcedures.nodes) {
        QJsonObject x = routine(*p);
        x.insert(QStringLiteral("startup"), p->startup);
        x.insert(QStringLiteral("type"), p->type);
        procedures.append(marked(x, *p, true, true));
    }
    for (const auto& f : d.functions.nodes) {
        QJsonObject x = routine(*f);
        x.insert(QStringLiteral("encrypted"), f->encrypted);
        x.insert(QStringLiteral("isDeterministic"), f->isDeterministic);
        x.insert(QStringLiteral("isSchemaBound"), f->isSchemaBound);
        x.insert(QStringLiteral("type"), f->type);
        x.insert(QStringLiteral("parameters"), parameterRows(f->parameters));
        x.insert(QStringLiteral("outputs"), parameterRows(f->outputs));
        functions.append(marked(x, *f, true, true));
    }
    for (const auto& u : d.users.nodes) {
        QJsonArray owned;
        for (const auto& w : u->ownedObjects) {
            QJsonObject x{{QStringLiteral("type"), w->type},
                          {QStringLiteral("typeName"), w->typeName},
                          {QStringLiteral("name"), w->name},
                          {QStringLiteral("createDate"), w->createDate}};
            owned.append(marked(x, *w));
        }
        QJsonObject x{{QStringLiteral("id"), u->id},
                      {QStringLiteral("name"), u->name},
                      {QStringLiteral("hasDbAccess"), u->hasDbAccess},
                      {QStringLiteral("login"), u->login},
                      {QStringLiteral("systemObject"), u->systemObject},
                      {QStringLiteral("ownedObjects"), owned}};
        users.append(marked(x, *u, true));
    }
    for (const auto& r : d.roles.nodes) {
        QJsonObject x{{QStringLiteral("name"), r->name},
                      {QStringLiteral("appRole"), r->appRole},
                      {QStringLiteral("isFixedRole"), r->isFixedRole},
                      {QStringLiteral("members"), texts(r->members)},
                      {QStringLiteral("fixedPermissions"), texts(r->fixedPermissions)}};
        roles.append(marked(x, *r, true));
    }
    // Rules and defaults share one node type and one layout. Each pair links a source collection
    // to the array it fills, so one loop writes both.
    for (auto [list, target] : {std::pair{&d.rules, &rules}, std::pair{&d.defaults, &defaults}}) {
        for (const auto& r : list->nodes) {
            QJsonObject x{{QStringLiteral("id"), r->id},
                          {QStringLiteral("name"), r->name},
                          {QStringLiteral("owner"), r->owner},
                          {QStringLiteral("createDate"), r->createDate},
                          {QStringLiteral("text"), r->text}};
            target->append(marked(x, *r, true, true));
        }
    }
    for (const auto& t : d.userDefinedDatatypes.nodes) {
        QJsonObject x{{QStringLiteral("id"), t->id},
                      {QStringLiteral("name"), t->name},
                      {QStringLiteral("owner"), t->owner},
                      {QStringLiteral("allowIdentity"), t->allowIdentity},
                      {QStringLiteral("allowNulls"), t->allowNulls},
                      {QStringLiteral("baseType"), t->baseType},
                      {QStringLiteral("default"), t->defaultName},
                      {QStringLiteral("defaultOwner"), t->defaultOwner},
                      {QStringLiteral("isVariableLength"), t->isVariableLength},
                      {QStringLiteral("length"), t->length},
                      {QStringLiteral("maxSize"), t->maxSize},
                      {QStringLiteral("numericPrecision"), t->numericPrecision},
                      {QStringLiteral("numericScale"), t->numericScale},
                      {QStringLiteral("rule"), t->rule},
                      {QStringLiteral("ruleOwner"), t->ruleOwner}};
        datatypes.append(marked(x, *t, true));
    }
    o.insert(QStringLiteral("tables"), tables);
    o.insert(QStringLiteral("views"), views);
    o.insert(QStringLiteral("storedProcedures"), procedures);
    // Functions are written only when the database offers Database2. Otherwise the array built
    // above is dropped, and the output has no "functions" key at all.
    if (d.offersDatabase2)
        o.insert(QStringLiteral("functions"), functions);
    o.insert(QStringLiteral("users"), users);
    o.insert(QStringLiteral("roles"), roles);
    o.insert(QStringLiteral("rules"), rules);
    o.insert(QStringLiteral("defaults"), defaults);
    o.insert(QStringLiteral("userDefinedDatatypes"), datatypes);
    // Database markers are applied last, with lookups on because databases are found by name on
    // the server.
    return marked(o, d, true);
}

} // namespace

// The Database passed must be a DatabaseNode from a loaded snapshot, because it is cast without a
// check. The output is a complete snapshot for this one database. The server object holds only
// this database, and integratedSecurity is always true. No logins are written, and visibleServers
// names only this server.
QJsonObject snapshotOf(const Server& server, const Database& db) {
    const auto& node = static_cast<const DatabaseNode&>(db);
    // The server name is read once and used both in the server object and in visibleServers.
    const QString name = server.name();
    QJsonObject serverObject{{QStringLiteral("name"), name},
                             {QStringLiteral("versionMajor"), server.versionMajor()},
                             {QStringLiteral("versionMinor"), server.versionMinor()},
                             {QStringLiteral("integratedSecurity"), true},
                             {QStringLiteral("databases"), QJsonArray{database(node)}}};
    // The format tag and version 1 head the document, next to visibleServers and the server
    // object.
    return QJsonObject{{QStringLiteral("format"), QStringLiteral("catalogix-catalogue-snapshot")},
                       {QStringLiteral("version"), 1},
                       {QStringLiteral("visibleServers"), QJsonArray{name}},
                       {QStringLiteral("server"), serverObject}};
}

// The same document as snapshotOf, serialized as indented UTF-8 JSON bytes ready to be written as
// a snapshot file.
QByteArray snapshotBytes(const Server& server, const Database& database) {
    return QJsonDocument(snapshotOf(server, database)).toJson(QJsonDocument::Indented);
}

} // namespace catalogue
