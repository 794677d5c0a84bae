// The consistency checks of the snapshot loader (see Consistency.h).

#include "platform/catalogue/loader/Consistency.h"

#include "platform/catalogue/loader/Derived.h"

#include <optional>

namespace catalogue::detail::loader {

namespace {

// This emptiness test is the only check made on the content of a required name.
void requireName(const QString& value, const Path& path) {
    if (value.isEmpty())
        fail(path, QStringLiteral("must not be empty"));
}

// Only A to Z are folded, so "SA" and "sa" collide, while letters outside ASCII keep their case.
QString asciiLower(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return result;
}

// A cheap hash that spares most text comparisons in the short lists below.
std::uint32_t quickHash(std::int32_t value) {
    // A whole number is its own hash.
    return static_cast<std::uint32_t>(value);
}
std::uint32_t quickHash(const QString& text) {
    // Each UTF-16 code unit is folded in by an xor and a multiply. Equal texts always give equal
    // hashes, so different hashes prove two texts differ without comparing them.
    std::uint32_t hash = 2166136261u;
    for (const QChar c : text)
        hash = (hash ^ c.unicode()) * 16777619u;
    return hash;
}

// Values that must be unique within one scope. A value remembers the ordinal of its holder
// only; the holder's path is formatted when a duplicate is reported. Most scopes hold a few
// dozen values (the columns of a table), which a plain list serves faster than a hash table;
// larger ones move into a hash table.
template <class Key> class Unique {
public:
    // The ordinal of the earlier holder of the value, or -1 when the value is new.
    qsizetype add(const Key& key) {
        // In short mode the list is scanned, comparing the cheap hash before the full key.
        if (m_seen.isEmpty()) {
            const std::uint32_t hash = quickHash(key);
            for (std::size_t i = 0; i < m_few.size(); ++i) {
                if (m_few[i].first == hash && m_few[i].second == key)
                    return static_cast<qsizetype>(i);
            }
            // Up to 64 distinct values stay in the list. Each value's ordinal is its list
            // position, which is the order in which values were first added.
            if (m_few.size() < kFew) {
                if (m_few.empty())
                    m_few.reserve(kFew / 4);
                m_few.emplace_back(hash, key);
                return -1;
            }
            // The 65th distinct value moves all 64 earlier values into the hash table, with their
            // positions as ordinals, and empties the list. It then falls through and is added
            // there as ordinal 64, so ordinals keep counting values in arrival order.
            m_seen.reserve(2 * kFew);
            for (std::size_t i = 0; i < m_few.size(); ++i)
                m_seen.insert(m_few[i].second, static_cast<qsizetype>(i));
            m_few.clear();
        }
        const auto found = m_seen.constFind(key);
        if (found != m_seen.cend())
            return *found;
        // A new value's ordinal is the number of values added before it. It equals its holder's
        // index only when the caller adds one value per item, in item order.
        m_seen.insert(key, m_seen.size());
        return -1;
    }

private:
    static constexpr std::size_t kFew = 64;
    std::vector<std::pair<std::uint32_t, Key>> m_few;
    QHash<Key, qsizetype> m_seen;
};

// The columns of a table by name, found the same way.
class ColumnsByName {
public:
    // A table of up to 64 columns keeps only their hashes, parallel to the nodes; a longer table
    // gets a name map. The lookup keeps a pointer to the columns, which must outlive it.
    explicit ColumnsByName(const Children<Column, ColumnNode>& columns) : m_columns(&columns) {
        if (columns.nodes.size() <= kFew) {
            m_hashes.reserve(columns.nodes.size());
            for (const auto& c : columns.nodes)
                m_hashes.push_back(quickHash(c->name));
            return;
        }
        // When two columns share a name, the map keeps the one inserted last. checkTable runs
        // checkColumns, which rejects repeated names, before it calls find.
        m_byName.reserve(columns.count());
        for (const auto& c : columns.nodes)
            m_byName.insert(c->name, c.get());
    }
    const ColumnNode* find(const QString& name) const {
        if (m_byName.isEmpty()) {
            const std::uint32_t hash = quickHash(name);
            for (std::size_t i = 0; i < m_hashes.size(); ++i) {
                if (m_hashes[i] == hash && m_columns->nodes[i]->name == name)
                    return m_columns->nodes[i].get();
            }
            return nullptr;
        }
        return m_byName.value(name, nullptr);
    }
    // True in short mode, where earlierNamed can be used. A long list has no position data, so a
    // caller needs a Unique of its own.
    bool isShort() const { return m_byName.isEmpty(); }
    // In a short list: the position of an earlier column of the same name, or -1.
    qsizetype earlierNamed(std::size_t position) const {
        // Compares hashes before names; over a whole table of 64 columns this is at most 2016
        // pairs.
        const QString& name = m_columns->nodes[position]->name;
        for (std::size_t i = 0; i < position; ++i) {
            if (m_hashes[i] == m_hashes[position] && m_columns->nodes[i]->name == name)
                return static_cast<qsizetype>(i);
        }
        return -1;
    }

private:
    static constexpr std::size_t kFew = 64;
    const Children<Column, ColumnNode>* m_columns;
    std::vector<std::uint32_t> m_hashes;
    QHash<QString, const ColumnNode*> m_byName;
};

// Whether the ids of a list of nodes rise from each to the next, as snapshots mostly write
// them: then no id repeats, and the search for repeated ones is left out.
template <class Nodes> bool idsRise(const Nodes& nodes) {
    // Ids must rise strictly, so equal neighbouring ids break the rule. Empty and one-item lists
    // count as rising.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i]->id <= nodes[i - 1]->id)
            return false;
    }
    return true;
}

// The path of the same key in another item of the same list ("...[i].key" -> "...[k].key").
QString siblingText(const Path& path, qsizetype index) {
    // path names a key of an item; its parent is the item and the parent's parent is the list. So
    // for "…columns[5].id" and index 1 the text is "…columns[1].id".
    const Path item = path.parent->parent->at(index);
    return toText(item.child(path.key));
}

// For values held by consecutive items of one list (ordinal = index).
void uniqueId(Unique<std::int32_t>& seen, std::int32_t id, const Path& path) {
    // The path of the earlier holder is rebuilt from its ordinal only when a duplicate is found.
    const qsizetype earlier = seen.add(id);
    if (earlier >= 0)
        fail(path, QStringLiteral("duplicate id %1 (also used at %2)")
                       .arg(id)
                       .arg(siblingText(path, earlier)));
}

[[noreturn]] void failDuplicateName(const QString& name, const Path& path, qsizetype earlier) {
    fail(path, QStringLiteral("duplicate name %1 (also used at %2)")
                   .arg(shortText(name), siblingText(path, earlier)));
}

// key decides uniqueness (lowercased for logins), while name is the text shown in the message.
void uniqueName(Unique<QString>& seen, const QString& key, const QString& name, const Path& path) {
    const qsizetype earlier = seen.add(key);
    if (earlier >= 0)
        failDuplicateName(name, path, earlier);
}

// Accepts exactly one of the six single-bit codes 1 to 32; any combination of them fails.
bool isObjectPrivilege(std::int32_t code) {
    return code == 1 || code == 2 || code == 4 || code == 8 || code == 16 || code == 32;
}

bool isStatementPrivilege(std::int32_t code) {
    // Accepts a power of two from 128 to 65536. For example, 256 passes, and 384 fails because 384
    // & 383 is 256.
    return code >= 128 && code <= 65536 && (code & (code - 1)) == 0;
}

// Checks the permission list of a single object. Database-wide entries are checked in
// checkDatabase, against statement privileges instead.
void checkObjectPermissions(const ProgrammableParts& parts, const Path& path) {
    const Path list = path.child("permissions");
    for (std::size_t i = 0; i < parts.permissions.size(); ++i) {
        const PermissionNode& e = *parts.permissions[i];
        const Path at = list.at(static_cast<qsizetype>(i));
        if (!isObjectPrivilege(e.privilege))
            fail(at.child("privilege"),
                 QStringLiteral("expected an object privilege (1, 2, 4, 8, 16 or 32), found %1")
                     .arg(e.privilege));
        requireName(e.grantee, at.child("grantee"));
        if (e.hasObjectFields)
            fail(at, QStringLiteral("objectTypeName, objectName and objectOwner belong to "
                                    "database-wide entries only"));
    }
}

// The column lookups of every table of a database, each made when first needed.
class ColumnsByTable {
public:
    // Starts with one empty slot per table and never grows, so a reference returned by of stays
    // valid while lookups for other tables are built.
    explicit ColumnsByTable(const DatabaseNode& db) : m_db(db), m_lookups(db.tables.nodes.size()) {}
    const ColumnsByName& of(std::size_t table) {
        // A table's lookup is built either for its own check or when a foreign key first targets
        // it, and is then reused.
        std::optional<ColumnsByName>& lookup = m_lookups[table];
        if (!lookup)
            lookup.emplace(m_db.tables.nodes[table]->columns);
        return *lookup;
    }

private:
    const DatabaseNode& m_db;
    std::vector<std::optional<ColumnsByName>> m_lookups;
};

// Columns of a table or view: id and name unique, names not empty.
void checkColumns(const Children<Column, ColumnNode>& columns, const ColumnsByName& byName,
                  const Path& path) {
    // Only used when ids do not rise, since rising ids cannot repeat.
    Unique<std::int32_t> ids;
    const bool rising = idsRise(columns.nodes);
    // Unused for short lists, where earlierNamed scans the hashes of the lookup instead.
    Unique<QString> names; // for long lists only
    const Path list = path.child("columns");
    for (std::size_t i = 0; i < columns.nodes.size(); ++i) {
        const ColumnNode& c = *columns.nodes[i];
        const Path at = list.at(static_cast<qsizetype>(i));
        requireName(c.name, at.child("name"));
        if (!rising)
            uniqueId(ids, c.id, at.child("id"));
        // Short lists search earlier positions directly. Long lists use the Unique, whose ordinals
        // are column positions because every column is added in order. For example, columns a, b,
        // a fail at columns[2].name, naming columns[0].name.
        const qsizetype earlier = byName.isShort() ? byName.earlierNamed(i) : names.add(c.name);
        if (earlier >= 0)
            failDuplicateName(c.name, at.child("name"), earlier);
    }
}

void checkColumns(const Children<Column, ColumnNode>& columns, const Path& path) {
    // Views have no shared lookup, so one is built just for this check.
    checkColumns(columns, ColumnsByName(columns), path);
}

template <class Node>
void indexOwnedCollection(const NodeList<Node>& nodes, NameIndex& index, const Path& list) {
    Unique<std::int32_t> ids;
    const bool rising = idsRise(nodes);
    index.reserve(static_cast<qsizetype>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = *nodes[i];
        const Path at = list.at(static_cast<qsizetype>(i));
        requireName(n.name, at.child("name"));
        requireName(n.owner, at.child("owner"));
        if (!rising)
            uniqueId(ids, n.id, at.child("id"));
        // The index key is built from both name and owner. A key that is already present makes add
        // return false, and the duplicate is reported here.
        if (!index.add(NameIndex::key(n.name, n.owner), static_cast<int>(i), &n))
            fail(at.child("name"), QStringLiteral("duplicate name %1 in this collection")
                                       .arg(qualifiedName(n.owner, n.name)));
    }
}

// Also collects the bound columns (tables in order, columns in order) while the columns are at
// hand; a snapshot that fails a later check is dropped with them.
void checkTable(TableNode& t, const DatabaseNode& db, ColumnsByTable& byTable,
                const Bindings& bindings, std::size_t position, const Path& path) {
    // The columns are checked before anything looks them up by name, so find never meets two
    // columns with the same name.
    const ColumnsByName& columns = byTable.of(position);
    checkColumns(t.columns, columns, path);
    // Columns are bound only after their table's column checks pass, table by table in database
    // order.
    for (const auto& c : t.columns.nodes)
        bindings.bind(c.get());

    Unique<std::int32_t> indexIds;
    const bool indexIdsRise = idsRise(t.indexes.nodes);
    Unique<QString> indexNames;
    const Path indexes = path.child("indexes");
    for (std::size_t i = 0; i < t.indexes.nodes.size(); ++i) {
        IndexNode& x = *t.indexes.nodes[i];
        const Path at = indexes.at(static_cast<qsizetype>(i));
        requireName(x.name, at.child("name"));
        if (!indexIdsRise)
            uniqueId(indexIds, x.id, at.child("id"));
        // Index names are compared exactly; index ids are compared only when they do not rise.
        uniqueName(indexNames, x.name, x.name, at.child("name"));
        const Path names = at.child("columns");
        // Resolves each index column name to the table's node, so x.columns ends with one pointer
        // per name, in the same order.
        x.columns.reserve(x.columnNames.size());
        for (std::size_t c = 0; c < x.columnNames.size(); ++c) {
            const ColumnNode* found = columns.find(x.columnNames[c]);
            if (found == nullptr)
                fail(names.at(static_cast<qsizetype>(c)),
                     QStringLiteral("no column %1 in this table").arg(shortText(x.columnNames[c])));
            x.columns.push_back(found);
        }
    }

    const Path keys = path.child("keys");
    t.keyIndex.reserve(static_cast<qsizetype>(t.keys.nodes.size()));
    // Remembers the first key of type 1, so a second one is reported with the position of the
    // first.
    int primaryAt = -1;
    for (std::size_t i = 0; i < t.keys.nodes.size(); ++i) {
        const KeyNode& k = *t.keys.nodes[i];
        const Path at = keys.at(static_cast<qsizetype>(i));
        requireName(k.name, at.child("name"));
        if (!t.keyIndex.add(k.name, static_cast<int>(i), &k))
            fail(at.child("name"), QStringLiteral("duplicate key name %1").arg(shortText(k.name)));
        // Any type outside 1 to 3 is refused before the type decides which checks follow.
        if (k.type < 1 || k.type > 3)
            fail(at.child("type"), QStringLiteral("expected 1, 2 or 3, found %1").arg(k.type));
        if (k.type == 1) {
            if (primaryAt >= 0)
                fail(at.child("type"),
                     QStringLiteral("a second primary key (the first is keys[%1])").arg(primaryAt));
            primaryAt = static_cast<int>(i);
        }
        const Path keyColumns = at.child("keyColumns");
        for (std::size_t c = 0; c < k.keyColumns.size(); ++c) {
            if (columns.find(k.keyColumns[c]) == nullptr)
                fail(keyColumns.at(static_cast<qsizetype>(c)),
                     QStringLiteral("no column %1 in this table").arg(shortText(k.keyColumns[c])));
        }
        // Keys of types 1 and 2 end here; only type 3 may carry referencedTable and
        // referencedColumns.
        if (k.type != 3) {
            if (k.hasReferencedTable)
                fail(at.child("referencedTable"),
                     QStringLiteral("only a foreign key (type 3) refers to a table"));
            if (k.hasReferencedColumns)
                fail(at.child("referencedColumns"),
                     QStringLiteral("only a foreign key (type 3) has referenced columns"));
            continue;
        }
        if (!k.hasReferencedTable)
            fail(at, QStringLiteral("missing required key \"referencedTable\" (a foreign key)"));
        const Path ref = at.child("referencedTable");
        requireName(k.referencedName, ref.child("name"));
        requireName(k.referencedOwner, ref.child("owner"));
        // Found by owner and name whatever its markers: lookupFails only concerns callers.
        const int targetAt =
            db.tableIndex.positionOf(NameIndex::key(k.referencedName, k.referencedOwner));
        // db.tableIndex is complete before any table is checked, so a key may refer to a table
        // later in the list, or to its own table.
        if (targetAt < 0)
            fail(ref, QStringLiteral("no table %1 in this database")
                          .arg(qualifiedName(k.referencedOwner, k.referencedName)));
        if (k.keyColumns.empty())
            fail(keyColumns, QStringLiteral("a foreign key needs at least one key column"));
        const Path refColumns = at.child("referencedColumns");
        // For example, two key columns with one referenced column fail with "expected 2 referenced
        // columns (one per key column), found 1".
        if (k.referencedColumns.size() != k.keyColumns.size())
            fail(refColumns, QStringLiteral("expected %1 referenced columns (one per key column), "
                                            "found %2")
                                 .arg(k.keyColumns.size())
                                 .arg(k.referencedColumns.size()));
        // From here on the target table is known to exist; the loop below requires each referenced
        // column to exist in it.
        const TableNode* target = db.tables.nodes[static_cast<std::size_t>(targetAt)].get();
        const ColumnsByName& targetColumns = byTable.of(static_cast<std::size_t>(targetAt));
        for (std::size_t c = 0; c < k.referencedColumns.size(); ++c) {
            if (targetColumns.find(k.referencedColumns[c]) == nullptr)
                fail(refColumns.at(static_cast<qsizetype>(c)),
                     QStringLiteral("no column %1 in table %2")
                         .arg(shortText(k.referencedColumns[c]),
                              qualifiedName(target->owner, target->name)));
        }
        // The keys that refer to a table: in table order and key order.
        db.tables.nodes[static_cast<std::size_t>(targetAt)]->referencingKeys.emplace_back(&t, &k);
    }

    // Check constraints are only required to have a name.
    const Path checks = path.child("checks");
    for (std::size_t i = 0; i < t.checks.nodes.size(); ++i)
        requireName(t.checks.nodes[i]->name, checks.at(static_cast<qsizetype>(i)).child("name"));
    const Path triggers = path.child("triggers");
    for (std::size_t i = 0; i < t.triggers.nodes.size(); ++i) {
        const TriggerNode& tr = *t.triggers.nodes[i];
        const Path at = triggers.at(static_cast<qsizetype>(i));
        requireName(tr.name, at.child("name"));
        // A trigger's owner is optional, but when one is given it must not be empty.
        if (tr.hasOwner)
            requireName(tr.owner, at.child("owner"));
    }
    checkObjectPermissions(t.parts, path);
}

void checkDatabase(DatabaseNode& db, const ServerNode& server, const Path& path) {
    requireName(db.name, path.child("name"));
    requireName(db.owner, path.child("owner"));
    // Functions are refused on a server of major version 7 or below.
    if (server.versionMajor <= 7 && !db.functions.nodes.empty())
        fail(path.child("functions"),
             QStringLiteral("a server of major version %1 has no user-defined functions")
                 .arg(server.versionMajor));

    const Path permissions = path.child("permissions");
    for (std::size_t i = 0; i < db.permissions.size(); ++i) {
        const PermissionNode& e = *db.permissions[i];
        const Path at = permissions.at(static_cast<qsizetype>(i));
        // Database-wide permissions must be statement privileges, unlike the object privilege
        // codes allowed on tables, views, procedures and functions.
        if (!isStatementPrivilege(e.privilege))
            fail(at.child("privilege"),
                 QStringLiteral("expected a statement privilege (128, 256, ... 65536), found %1")
                     .arg(e.privilege));
        requireName(e.grantee, at.child("grantee"));
    }

    // File ids are unique over the data files of every filegroup and the log files.
    Unique<std::int32_t> fileIds;
    std::vector<std::pair<qsizetype, qsizetype>> fileHolders; // (filegroup or -1, file)
    const Path log = path.child("transactionLog");
    const Path logFiles = log.child("logFiles");
    const Path filegroups = path.child("filegroups");
    // Every new file id appends exactly one holder, so the Unique ordinal indexes fileHolders
    // directly; a filegroup of -1 marks a log file. For example, if filegroups[0].files[1] and
    // logFiles[0] both have id 3, the error is reported at the log file's id and names
    // filegroups[0].files[1].id.
    const auto uniqueFileId = [&](std::int32_t id, const Path& at, qsizetype group,
                                  qsizetype file) {
        const qsizetype earlier = fileIds.add(id);
        if (earlier >= 0) {
            const auto [g, f] = fileHolders[static_cast<std::size_t>(earlier)];
            const Path holderGroup = filegroups.at(g);
            const Path holderFiles = holderGroup.child("files");
            const Path holder = g >= 0 ? holderFiles.at(f) : logFiles.at(f);
            fail(at, QStringLiteral("duplicate id %1 (also used at %2)")
                         .arg(id)
                         .arg(toText(holder.child("id"))));
        }
        fileHolders.emplace_back(group, file);
    };
    Unique<std::int32_t> filegroupIds;
    Unique<QString> filegroupNames;
    // Filegroup ids and names are always searched for repeats; the rising-id shortcut is not used
    // here.
    for (std::size_t i = 0; i < db.filegroups.nodes.size(); ++i) {
        const FilegroupNode& g = *db.filegroups.nodes[i];
        const Path at = filegroups.at(static_cast<qsizetype>(i));
        requireName(g.name, at.child("name"));
        uniqueId(filegroupIds, g.id, at.child("id"));
        uniqueName(filegroupNames, g.name, g.name, at.child("name"));
        const Path files = at.child("files");
        for (std::size_t f = 0; f < g.files.nodes.size(); ++f) {
            const Path fileAt = files.at(static_cast<qsizetype>(f));
            requireName(g.files.nodes[f]->name, fileAt.child("name"));
            uniqueFileId(g.files.nodes[f]->id, fileAt.child("id"), static_cast<qsizetype>(i),
                         static_cast<qsizetype>(f));
        }
    }
    // Log files share one id space with data files; their holder is recorded with filegroup -1.
    for (std::size_t f = 0; f < db.transactionLog.logFiles.nodes.size(); ++f) {
        const Path fileAt = logFiles.at(static_cast<qsizetype>(f));
        requireName(db.transactionLog.logFiles.nodes[f]->name, fileAt.child("name"));
        uniqueFileId(db.transactionLog.logFiles.nodes[f]->id, fileAt.child("id"), -1,
                     static_cast<qsizetype>(f));
    }
    // Full-text catalogue ids must be unique within the database, and are checked in every case.
    Unique<std::int32_t> catalogueIds;
    const Path catalogues = path.child("fullTextCatalogues");
    for (std::size_t i = 0; i < db.fullTextCatalogues.nodes.size(); ++i) {
        const Path at = catalogues.at(static_cast<qsizetype>(i));
        requireName(db.fullTextCatalogues.nodes[i]->name, at.child("name"));
        uniqueId(catalogueIds, db.fullTextCatalogues.nodes[i]->id, at.child("id"));
    }

    const Path tables = path.child("tables");
    // The table index is built in full before the tables are checked, so foreign keys can be
    // resolved against any table of the database.
    indexOwnedCollection(db.tables.nodes, db.tableIndex, tables);
    ColumnsByTable columnsByTable(db);
    // One Bindings serves the whole database, so bound columns arrive in table order, then column
    // order.
    const Bindings bindings(db);
    for (std::size_t i = 0; i < db.tables.nodes.size(); ++i)
        checkTable(*db.tables.nodes[i], db, columnsByTable, bindings, i,
                   tables.at(static_cast<qsizetype>(i)));

    const Path views = path.child("views");
    indexOwnedCollection(db.views.nodes, db.viewIndex, views);
    for (std::size_t i = 0; i < db.views.nodes.size(); ++i) {
        const Path at = views.at(static_cast<qsizetype>(i));
        // View columns pass the same id and name rules as table columns, each view with a lookup
        // of its own.
        checkColumns(db.views.nodes[i]->columns, at);
        checkObjectPermissions(db.views.nodes[i]->parts, at);
    }
    const Path procedures = path.child("storedProcedures");
    indexOwnedCollection(db.storedProcedures.nodes, db.procedureIndex, procedures);
    for (std::size_t i = 0; i < db.storedProcedures.nodes.size(); ++i)
        checkObjectPermissions(db.storedProcedures.nodes[i]->parts,
                               procedures.at(static_cast<qsizetype>(i)));
    const Path functions = path.child("functions");
    indexOwnedCollection(db.functions.nodes, db.functionIndex, functions);
    for (std::size_t i = 0; i < db.functions.nodes.size(); ++i)
        checkObjectPermissions(db.functions.nodes[i]->parts,
                               functions.at(static_cast<qsizetype>(i)));

    // User ids must be unique per database; userIndex keeps user names unique exactly as written.
    Unique<std::int32_t> userIds;
    const Path users = path.child("users");
    for (std::size_t i = 0; i < db.users.nodes.size(); ++i) {
        const UserNode& u = *db.users.nodes[i];
        const Path at = users.at(static_cast<qsizetype>(i));
        requireName(u.name, at.child("name"));
        uniqueId(userIds, u.id, at.child("id"));
        if (!db.userIndex.add(u.name, static_cast<int>(i), &u))
            fail(at.child("name"), QStringLiteral("duplicate user name %1").arg(shortText(u.name)));
    }
    const Path roles = path.child("roles");
    // Roles are checked for names only; they have no id check.
    for (std::size_t i = 0; i < db.roles.nodes.size(); ++i) {
        const RoleNode& r = *db.roles.nodes[i];
        const Path at = roles.at(static_cast<qsizetype>(i));
        requireName(r.name, at.child("name"));
        if (!db.roleIndex.add(r.name, static_cast<int>(i), &r))
            fail(at.child("name"), QStringLiteral("duplicate role name %1").arg(shortText(r.name)));
    }
    // Rules, defaults and user-defined datatypes go through the same owner, name and id rules as
    // tables, each into its own index.
    indexOwnedCollection(db.rules.nodes, db.ruleIndex, path.child("rules"));
    indexOwnedCollection(db.defaults.nodes, db.defaultIndex, path.child("defaults"));
    indexOwnedCollection(db.userDefinedDatatypes.nodes, db.datatypeIndex,
                         path.child("userDefinedDatatypes"));
}

} // namespace

// Checks the server, then each database in order, building the name indexes of databases, tables,
// views and other objects along the way. A snapshot that fails any rule is dropped together with
// whatever was indexed or bound before the failure.
void checkServer(ServerNode& server, const Path& path) {
    requireName(server.name, path.child("name"));
    // checkDatabase relies on this number for its rule on functions.
    if (server.versionMajor < 1)
        fail(path.child("versionMajor"),
             QStringLiteral("expected 1 or more, found %1").arg(server.versionMajor));
    Unique<QString> logins;
    const Path loginList = path.child("logins");
    for (std::size_t i = 0; i < server.logins.size(); ++i) {
        const Path login = loginList.at(static_cast<qsizetype>(i));
        const Path at = login.child("name");
        requireName(server.logins[i].name, at);
        // Login names must be unique ignoring ASCII case, while the message quotes the name as
        // written.
        uniqueName(logins, asciiLower(server.logins[i].name), server.logins[i].name, at);
    }
    Unique<std::int32_t> ids;
    Unique<QString> names;
    const Path databases = path.child("databases");
    for (std::size_t i = 0; i < server.databases.nodes.size(); ++i) {
        DatabaseNode& db = *server.databases.nodes[i];
        const Path at = databases.at(static_cast<qsizetype>(i));
        // A database's id and name are checked before its contents, so a repeated database is
        // reported at its id or name first.
        uniqueId(ids, db.id, at.child("id"));
        uniqueName(names, db.name, db.name, at.child("name"));
        checkDatabase(db, server, at);
        // A database is indexed by name and owner only after it has passed its own checks.
        server.databaseIndex.add(NameIndex::key(db.name, db.owner), static_cast<int>(i), &db);
    }
}

} // namespace catalogue::detail::loader
