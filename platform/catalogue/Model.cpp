// The reads of the object model: each one checks the object's fault markers, then answers the
// loaded value.

#include "platform/catalogue/Nodes.h"

#include <algorithm>

namespace catalogue {

QString qualifiedName(const QString& owner, const QString& name) {
    // One allocation: asked for on every foreign key a report lists.
    QString text;
    // The five extra characters are the brackets and the dot the text adds: '[', "].[" and ']'.
    // With owner "dbo" and name "Orders" the result is "[dbo].[Orders]", 14 characters, all
    // written into the one reserved buffer.
    text.reserve(owner.size() + name.size() + 5);
    text += QLatin1Char('[');
    text += owner;
    text += QLatin1StringView("].[");
    text += name;
    text += QLatin1Char(']');
    return text;
}

namespace detail {

namespace {

// Builds the kUnreadable error from the read's name and the node's faultName(). For a marked
// position the read is the list name with the position, e.g. "dependents/3".
[[noreturn]] void throwUnreadable(const NodeBase& node, const QString& read) {
    throw platform::RuntimeError(
        err::kUnreadable,
        QStringLiteral("The value '%1' of '%2' cannot be read.").arg(read, node.faultName()));
}

} // namespace

NodeBase::~NodeBase() = default;
Query::~Query() = default;

// Reads marks->reads without testing marks, so it expects a node that carries markers. It scans
// the names in order and throws on the first that equals the read, so a name listed twice fails
// exactly as one listed once.
void NodeBase::checkMarked(QLatin1StringView read) const {
    for (const QString& marked : marks->reads) {
        if (marked == read)
            throwUnreadable(*this, marked);
    }
}

// A text-unreadable marker is reported first and as kTextUnavailable, not kUnreadable. Without it
// the read still goes through the ordinary check under the name "text", so a "text" entry among
// the marked reads gives the plain unreadable error.
void NodeBase::checkText() const {
    if (marks && marks->textUnreadable)
        throw platform::RuntimeError(
            err::kTextUnavailable,
            QStringLiteral("The text of '%1' cannot be retrieved.").arg(faultName()));
    check(QLatin1StringView("text"));
}

// True when any position marker names this list, false for a node with no markers. makeQuery uses
// it to decide once, per query, whether reading a row must look for a marked position.
bool NodeBase::marksPositionsOf(QLatin1StringView list) const {
    if (!marks)
        return false;
    for (const auto& [name, position] : marks->positions) {
        if (name == list)
            return true;
    }
    return false;
}

// Reached only through readCell when a query's faults pointer is set, which makeQuery does only
// after marksPositionsOf found markers. So owner->marks is set here. The position is the one-based
// row the caller asked for: row 3 of "dependents", when marked, throws for the read
// "dependents/3".
void checkListPosition(const NodeBase* owner, QLatin1StringView list, int position) {
    for (const auto& [name, marked] : owner->marks->positions) {
        if (marked == position && name == list)
            throwUnreadable(*owner, name + QLatin1Char('/') + QString::number(position));
    }
}

// Serves rows and columns alike: asking for row 5 of a 4-row result gives "position 5 of 4", and
// column 4 of a 3-column result gives "position 4 of 3".
void throwOutOfRange(int position, int count) {
    throw platform::RuntimeError(
        err::kSubscriptOutOfRange,
        QStringLiteral("Subscript out of range (position %1 of %2).").arg(position).arg(count));
}

// Owned collections are keyed by key(name, owner), with "dbo" as the owner when none is given;
// other collections use the bare name. A negative position means absent. A node whose
// lookupFails() is true is reported exactly like a missing one, so the caller never gets its
// position.
int NameIndex::find(const QString& name, const QString* owner) const {
    const QString wanted =
        m_owned ? key(name, owner != nullptr ? *owner : QStringLiteral("dbo")) : name;
    const int found = positionOf(wanted);
    if (found < 0 || m_nodes[static_cast<std::size_t>(found)]->lookupFails()) {
        // Databases are not owned objects: their description names them bare.
        const bool bare = !m_owned || m_collection == QLatin1StringView("Databases");
        // The error shows what was asked for: "Orders" with no owner in Tables reads
        // "[dbo].[Orders]", while a database or an unowned name is shown as given.
        const QString shown =
            bare ? name : qualifiedName(owner != nullptr ? *owner : QStringLiteral("dbo"), name);
        throw platform::RuntimeError(
            err::kNameNotFound, QStringLiteral("The name '%1' was not found in the %2 collection.")
                                    .arg(shown, m_collection));
    }
    return found;
}

// A free function over the index, so callers need only the index and the name.
int lookup(const NameIndex& index, const QString& name, const QString* owner) {
    return index.find(name, owner);
}

// Owned kinds name themselves in faults as "[owner].[name]", the same text qualifiedName gives for
// lookups and reports.
QString DependencyNode::faultName() const {
    return qualifiedName(owner, name);
}
QString TriggerNode::faultName() const {
    return qualifiedName(owner, name);
}
QString TableNode::faultName() const {
    return qualifiedName(owner, name);
}
QString ViewNode::faultName() const {
    return qualifiedName(owner, name);
}
QString ProcedureNode::faultName() const {
    return qualifiedName(owner, name);
}
QString FunctionNode::faultName() const {
    return qualifiedName(owner, name);
}
QString RuleOrDefaultNode::faultName() const {
    return qualifiedName(owner, name);
}
QString UserDefinedDatatypeNode::faultName() const {
    return qualifiedName(owner, name);
}
// The log and the options have no name of their own, so their faults carry the name of the
// database they belong to.
QString TransactionLogNode::faultName() const {
    return database->name;
}
QString OptionsNode::faultName() const {
    return database->name;
}

namespace {

// Dependency rows: type code, name, owner.
class DependencyQuery final : public Query {
public:
    // Holds a reference to the node's row list, not a copy, so the query is only usable while that
    // list's nodes live.
    explicit DependencyQuery(const NodeList<DependencyNode>& rows) : m_rows(rows) {}
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    int columnCount() const override { return 3; }
    // Row and column are zero-based here; readCell has already checked the range and converted
    // from one-based. Each cell runs its row node's own check for the value it returns. A marker
    // on one row's "name" therefore fails only that cell, and the type code is answered as a
    // number.
    Cell cell(int row, int column) const override {
        const DependencyNode& r = *m_rows[static_cast<std::size_t>(row)];
        switch (column) {
        case 0:
            r.check(QLatin1StringView("type"));
            return {true, r.type, {}};
        case 1:
            r.check(QLatin1StringView("name"));
            return {false, 0, r.name};
        default:
            r.check(QLatin1StringView("owner"));
            return {false, 0, r.owner};
        }
    }

private:
    const NodeList<DependencyNode>& m_rows;
};

// Parameter and output rows: name, datatype, length.
class ParameterQuery final : public Query {
public:
    explicit ParameterQuery(const NodeList<ParameterNode>& rows) : m_rows(rows) {}
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    int columnCount() const override { return 3; }
    // Zero-based like the dependency query. Name and datatype come back as text and length as a
    // number, each after the row node's check for that read.
    Cell cell(int row, int column) const override {
        const ParameterNode& r = *m_rows[static_cast<std::size_t>(row)];
        switch (column) {
        case 0:
            r.check(QLatin1StringView("name"));
            return {false, 0, r.name};
        case 1:
            r.check(QLatin1StringView("datatype"));
            return {false, 0, r.datatype};
        default:
            r.check(QLatin1StringView("length"));
            return {true, r.length, {}};
        }
    }

private:
    const NodeList<ParameterNode>& m_rows;
};

// One text column.
class TextQuery final : public Query {
public:
    // A single text column over a plain string list. Its rows carry no markers of their own, so
    // only the position markers that readCell checks can fail a row.
    explicit TextQuery(const std::vector<QString>& rows) : m_rows(rows) {}
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    int columnCount() const override { return 1; }
    // The column is ignored: readCell lets only column 1 through, since columnCount is 1.
    Cell cell(int row, int) const override {
        return {false, 0, m_rows[static_cast<std::size_t>(row)]};
    }

private:
    const std::vector<QString>& m_rows;
};

// Holding table "[owner].[name]" and key name.
class ReferencingKeysQuery final : public Query {
public:
    explicit ReferencingKeysQuery(
        const std::vector<std::pair<const TableNode*, const KeyNode*>>& rows)
        : m_rows(rows) {}
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    int columnCount() const override { return 2; }
    // No marker check per cell. Column 0 builds the holding table's qualified name on each read,
    // for example "[dbo].[Orders]"; every other column that reaches here, which is only column 1,
    // answers the key's name.
    Cell cell(int row, int column) const override {
        const auto& [table, key] = m_rows[static_cast<std::size_t>(row)];
        if (column == 0)
            return {false, 0, qualifiedName(table->owner, table->name)};
        return {false, 0, key->name};
    }

private:
    const std::vector<std::pair<const TableNode*, const KeyNode*>>& m_rows;
};

// Records the list's read name on the query and points faults at the owner only when the owner
// marks positions in that list. Queries over unmarked lists then skip the position scan on every
// cell.
template <class Q, class Rows>
QueryResult makeQuery(const Rows& rows, const NodeBase& owner, QLatin1StringView read) {
    auto q = std::make_shared<Q>(rows);
    q->list = read;
    if (owner.marksPositionsOf(read))
        q->faults = &owner;
    return Access::query(std::move(q));
}

// The kDependents bit picks the dependents list; with it clear, whatever the other bits, the query
// is over dependsOn. The marker check uses the name of the list chosen.
QueryResult dependencies(const ProgrammableParts& parts, const NodeBase& node, std::int32_t flags) {
    if ((flags & mask::kDependents) != 0) {
        node.check(QLatin1StringView("dependents"));
        return makeQuery<DependencyQuery>(parts.dependents, node, QLatin1StringView("dependents"));
    }
    node.check(QLatin1StringView("dependsOn"));
    return makeQuery<DependencyQuery>(parts.dependsOn, node, QLatin1StringView("dependsOn"));
}

// Answers the rows as pointers into the nodes without running any checks. It gives up, returning
// false with an empty vector, when the node or any one row carries markers. A caller that gets
// false must use the checked query. The vector is cleared first, so a false never leaves partial
// rows.
bool dependencyRows(const ProgrammableParts& parts, const NodeBase& node, std::int32_t flags,
                    std::vector<DependencyRow>& into) {
    into.clear();
    if (node.marks)
        return false;
    const NodeList<DependencyNode>& rows =
        (flags & mask::kDependents) != 0 ? parts.dependents : parts.dependsOn;
    for (const auto& row : rows) {
        if (row->marks) {
            into.clear();
            return false;
        }
        into.push_back({row->type, &row->name, &row->owner});
    }
    return true;
}

// An object list's mask keeps its object-privilege bits; none left means all of them.
std::int32_t objectMask(std::int32_t privilegeMask) {
    // With mask 0, or a mask holding only database-privilege bits, no object bits remain and every
    // object-privilege bit is used. A mask with some object bits keeps only those bits.
    const std::int32_t bits = privilegeMask & mask::kObjectPrivileges;
    return bits != 0 ? bits : mask::kObjectPrivileges;
}

// Keeps, in their order, the entries whose privilege shares at least one bit with the mask. A mask
// of 0 keeps none. The result points into the entries, so it lives no longer than they do.
template <class Entries>
std::vector<const Permission*> filtered(const Entries& entries, std::int32_t privilegeMask) {
    std::vector<const Permission*> result;
    result.reserve(entries.size()); // one allocation, not one per doubling
    for (const auto& entry : entries) {
        if ((entry->privilege & privilegeMask) != 0)
            result.push_back(&*entry);
    }
    return result;
}

ObjectList<Permission> objectPermissions(const ProgrammableParts& parts, const NodeBase& node,
                                         std::int32_t privilegeMask) {
    // The marker check runs before the filter, so a marked "permissions" read throws even when the
    // filter would have returned no entries.
    node.check(QLatin1StringView("permissions"));
    return Access::computed(filtered(parts.permissions, objectMask(privilegeMask)), node,
                            QLatin1StringView("permissions"));
}

// The read name follows the list asked for: "objectPermissions" or "databasePermissions". The
// check runs before the grantee lookup, so a grantee with no entries gets an empty list only when
// the read is not marked.
ObjectList<Permission> granteeList(const DatabaseNode& db, const NodeBase& node,
                                   const QString& grantee, bool objects,
                                   std::int32_t privilegeMask) {
    const QLatin1StringView read =
        objects ? QLatin1StringView("objectPermissions") : QLatin1StringView("databasePermissions");
    node.check(read);
    const auto found = db.entriesByGrantee.constFind(grantee);
    if (found == db.entriesByGrantee.cend())
        return Access::computed(std::vector<const Permission*>{}, node, read);
    // Object entries use objectMask, so mask 0 means all object bits. Database entries use the
    // mask as given, so mask 0 returns nothing.
    return Access::computed(objects ? filtered(found->objects, objectMask(privilegeMask))
                                    : filtered(found->database, privilegeMask),
                            node, read);
}

// A plain static_cast from the public type to the node type, so each public object must really be
// that node.
template <class Node, class Public> const Node& node(const Public& object) {
    return static_cast<const Node&>(object);
}

} // namespace
} // namespace detail

using detail::Access;
using detail::node;

// A plain read: the marker check for the read named like the value, then the value.
#define CATALOGUE_READ(Class, Node, Type, member)                                                  \
    Type Class::member() const {                                                                   \
        const auto& n = node<detail::Node>(*this);                                                 \
        n.check(QLatin1StringView(#member));                                                       \
        return n.member;                                                                           \
    }
// The read of a definition text.
#define CATALOGUE_TEXT(Class, Node)                                                                \
    QString Class::text() const {                                                                  \
        const auto& n = node<detail::Node>(*this);                                                 \
        n.checkText();                                                                             \
        return n.text;                                                                             \
    }

// The permission list and the dependency query of a table, view, procedure or function.
#define CATALOGUE_PERMISSIONS_AND_DEPENDENCIES(Class, Node)                                        \
    ObjectList<Permission> Class::permissions(std::int32_t privilegeMask) const {                  \
        const auto& n = node<detail::Node>(*this);                                                 \
        return detail::objectPermissions(n.parts, n, privilegeMask);                               \
    }                                                                                              \
    QueryResult Class::dependencies(std::int32_t flags) const {                                    \
        const auto& n = node<detail::Node>(*this);                                                 \
        return detail::dependencies(n.parts, n, flags);                                            \
    }                                                                                              \
    bool Class::dependencyRows(std::int32_t flags, std::vector<DependencyRow>& into) const {       \
        const auto& n = node<detail::Node>(*this);                                                 \
        return detail::dependencyRows(n.parts, n, flags, into);                                    \
    }

// --- QueryResult -------------------------------------------------------------------------------

int QueryResult::rows() const {
    // A result with no query behind it reports 0 rows; rows() and columns() both stay usable on
    // it.
    return d ? d->rowCount() : 0;
}

int QueryResult::columns() const {
    return d ? d->columnCount() : 0;
}

namespace {
// Both indices are one-based. With no query, rows is 0, so every row fails its range test and
// throws before q is dereferenced for columns. Row 0 of 4 fails with "position 0 of 4". The
// position marker check gets the one-based row; only then are both indices made zero-based for
// cell().
detail::Query::Cell readCell(const detail::Query* q, int row, int column) {
    const int rows = q != nullptr ? q->rowCount() : 0;
    if (row < 1 || row > rows)
        detail::throwOutOfRange(row, rows);
    if (column < 1 || column > q->columnCount())
        detail::throwOutOfRange(column, q->columnCount());
    if (q->faults != nullptr)
        detail::checkListPosition(q->faults, q->list, row);
    return q->cell(row - 1, column - 1);
}
} // namespace

QString QueryResult::text(int row, int column) const {
    detail::Query::Cell cell = readCell(d.get(), row, column);
    // A numeric cell is rendered in decimal, so text() works on every column; number() does not.
    return cell.isNumber ? QString::number(cell.number) : cell.text;
}

std::int32_t QueryResult::number(int row, int column) const {
    const detail::Query::Cell cell = readCell(d.get(), row, column);
    // Asking number() for a text column, such as a dependency's name, is a type mismatch, not a
    // conversion.
    if (!cell.isNumber)
        throw platform::RuntimeError(platform::err::kTypeMismatch);
    return cell.number;
}

// --- Database ----------------------------------------------------------------------------------

CATALOGUE_READ(Database, DatabaseNode, std::int32_t, id)
CATALOGUE_READ(Database, DatabaseNode, QString, name)
CATALOGUE_READ(Database, DatabaseNode, QString, owner)
CATALOGUE_READ(Database, DatabaseNode, std::int32_t, compatibilityLevel)
CATALOGUE_READ(Database, DatabaseNode, QString, createDate)
CATALOGUE_READ(Database, DatabaseNode, float, dataSpaceUsageKb)
CATALOGUE_READ(Database, DatabaseNode, float, indexSpaceUsageKb)
CATALOGUE_READ(Database, DatabaseNode, bool, isFullTextEnabled)
CATALOGUE_READ(Database, DatabaseNode, QString, primaryFilePath)
CATALOGUE_READ(Database, DatabaseNode, std::int32_t, sizeMb)
CATALOGUE_READ(Database, DatabaseNode, std::int32_t, spaceAvailableKb)
CATALOGUE_READ(Database, DatabaseNode, bool, systemObject)

const DatabaseOptions& Database::options() const {
    const auto& n = node<detail::DatabaseNode>(*this);
    n.check(QLatin1StringView("options"));
    return n.options;
}

// The database-level list filters with the mask exactly as given: unlike the object lists there is
// no fallback, so mask 0 returns an empty list.
ObjectList<Permission> Database::permissions(std::int32_t privilegeMask) const {
    const auto& n = node<detail::DatabaseNode>(*this);
    n.check(QLatin1StringView("permissions"));
    return Access::computed(detail::filtered(n.permissions, privilegeMask), n,
                            QLatin1StringView("permissions"));
}

// The marker check and the list's read name are both the member's own name, spelled through
// #member. A marker on "files" is therefore checked under "files".
#define CATALOGUE_LIST(Class, Node, Element, member)                                               \
    ObjectList<Element> Class::member() const {                                                    \
        const auto& n = node<detail::Node>(*this);                                                 \
        n.check(QLatin1StringView(#member));                                                       \
        return Access::list(n.member.items, n, QLatin1StringView(#member));                        \
    }
// Like CATALOGUE_LIST, but it also hands over the node's name index, so the collection can look
// items up by name through NameIndex::find.
#define CATALOGUE_COLLECTION(Class, Node, Element, member, index)                                  \
    Collection<Element> Class::member() const {                                                    \
        const auto& n = node<detail::Node>(*this);                                                 \
        n.check(QLatin1StringView(#member));                                                       \
        return Access::collection(n.member.items, n.index, n, QLatin1StringView(#member));         \
    }

// Filegroups and full-text catalogues are plain lists; the other members also take the database's
// name index for that kind.
CATALOGUE_LIST(Database, DatabaseNode, Filegroup, filegroups)
CATALOGUE_LIST(Database, DatabaseNode, FullTextCatalogue, fullTextCatalogues)
CATALOGUE_COLLECTION(Database, DatabaseNode, Table, tables, tableIndex)
CATALOGUE_COLLECTION(Database, DatabaseNode, View, views, viewIndex)
CATALOGUE_COLLECTION(Database, DatabaseNode, StoredProcedure, storedProcedures, procedureIndex)
CATALOGUE_COLLECTION(Database, DatabaseNode, User, users, userIndex)
CATALOGUE_COLLECTION(Database, DatabaseNode, Role, roles, roleIndex)
CATALOGUE_COLLECTION(Database, DatabaseNode, Rule, rules, ruleIndex)
CATALOGUE_COLLECTION(Database, DatabaseNode, Default, defaults, defaultIndex)
CATALOGUE_COLLECTION(Database, DatabaseNode, UserDefinedDatatype, userDefinedDatatypes,
                     datatypeIndex)

const TransactionLog& Database::transactionLog() const {
    const auto& n = node<detail::DatabaseNode>(*this);
    n.check(QLatin1StringView("transactionLog"));
    return n.transactionLog;
}

// No marker check: the answer depends only on whether the node offers the second interface. When
// it does not, the result is a null pointer.
const Database2* Database::database2() const {
    const auto& n = node<detail::DatabaseNode>(*this);
    return n.offersDatabase2 ? &n.database2 : nullptr;
}

Collection<Function> Database2::functions() const {
    // The functions live on the database node reached through the Database2 node. The marker check
    // and the list's fault owner are therefore the database's own, under the read "functions".
    const detail::DatabaseNode& n = *node<detail::Database2Node>(*this).database;
    n.check(QLatin1StringView("functions"));
    return Access::collection(n.functions.items, n.functionIndex, n,
                              QLatin1StringView("functions"));
}

// --- Database options --------------------------------------------------------------------------

CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, assignmentDiag)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, autoClose)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, autoCreateStat)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, autoShrink)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, autoUpdateStat)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, columnsNullByDefault)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, compareNull)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, concatNullYieldsNull)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, cursorCloseOnCommit)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, dboUseOnly)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, defaultCursor)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, quotedIdentifier)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, readOnly)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, recursiveTriggers)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, selectIntoBulkCopy)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, singleUser)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, tornPageDetection)
CATALOGUE_READ(DatabaseOptions, OptionsNode, bool, truncateLogOnCheckpoint)

// --- Permission entries ------------------------------------------------------------------------

CATALOGUE_READ(Permission, PermissionNode, std::int32_t, privilege)
CATALOGUE_READ(Permission, PermissionNode, QString, privilegeName)
CATALOGUE_READ(Permission, PermissionNode, QString, grantee)
CATALOGUE_READ(Permission, PermissionNode, bool, granted)

bool Permission::values(PermissionValues& into) const {
    // Returns the values as pointers into the node, without checks. A node with markers returns
    // false and leaves into as it was, so the caller falls back to the checked reads.
    const auto& n = node<detail::PermissionNode>(*this);
    if (n.marks)
        return false;
    into.privilegeName = &n.privilegeName;
    into.grantee = &n.grantee;
    into.granted = n.granted;
    // When a holder name is set, the entry describes its holder. The type name pointer is null,
    // and the kind and name come from the holder. The owner comes from the holder only when
    // holderOwner is set, and otherwise from the entry itself.
    const bool held = n.holderName != nullptr;
    into.objectTypeName = held ? nullptr : &n.objectTypeName;
    into.objectKind = n.holderTypeName;
    into.objectName = held ? n.holderName : &n.objectName;
    into.objectOwner = n.holderOwner != nullptr ? n.holderOwner : &n.objectOwner;
    return true;
}

QString Permission::objectTypeName() const {
    const auto& n = node<detail::PermissionNode>(*this);
    n.check(QLatin1StringView("objectTypeName"));
    // Tests holderName, not holderTypeName, to pick the holder's type name, the same test values()
    // uses.
    return n.holderName != nullptr ? QString(n.holderTypeName) : n.objectTypeName;
}

QString Permission::objectName() const {
    const auto& n = node<detail::PermissionNode>(*this);
    n.check(QLatin1StringView("objectName"));
    return n.holderName != nullptr ? *n.holderName : n.objectName;
}

QString Permission::objectOwner() const {
    const auto& n = node<detail::PermissionNode>(*this);
    n.check(QLatin1StringView("objectOwner"));
    return n.holderOwner != nullptr ? *n.holderOwner : n.objectOwner;
}

// --- Filegroups, files, full-text catalogues, the log ------------------------------------------

CATALOGUE_READ(Filegroup, FilegroupNode, std::int32_t, id)
CATALOGUE_READ(Filegroup, FilegroupNode, QString, name)
CATALOGUE_READ(Filegroup, FilegroupNode, bool, isDefault)
CATALOGUE_READ(Filegroup, FilegroupNode, bool, readOnly)
CATALOGUE_READ(Filegroup, FilegroupNode, std::int32_t, sizeMb)
CATALOGUE_LIST(Filegroup, FilegroupNode, DataFile, files)

CATALOGUE_READ(DataFile, DataFileNode, std::int32_t, id)
CATALOGUE_READ(DataFile, DataFileNode, QString, name)
CATALOGUE_READ(DataFile, DataFileNode, QString, physicalName)
CATALOGUE_READ(DataFile, DataFileNode, bool, primaryFile)
CATALOGUE_READ(DataFile, DataFileNode, float, sizeKb)
CATALOGUE_READ(DataFile, DataFileNode, std::int32_t, spaceAvailableMb)
CATALOGUE_READ(DataFile, DataFileNode, std::int32_t, maximumSizeMb)
CATALOGUE_READ(DataFile, DataFileNode, std::int32_t, growthType)
CATALOGUE_READ(DataFile, DataFileNode, std::int32_t, growth)
CATALOGUE_READ(DataFile, DataFileNode, float, growthKb)

CATALOGUE_READ(FullTextCatalogue, FullTextCatalogueNode, std::int32_t, id)
CATALOGUE_READ(FullTextCatalogue, FullTextCatalogueNode, QString, name)
CATALOGUE_READ(FullTextCatalogue, FullTextCatalogueNode, std::int32_t, errorLogSize)
CATALOGUE_READ(FullTextCatalogue, FullTextCatalogueNode, std::int32_t, fullTextIndexSize)
CATALOGUE_READ(FullTextCatalogue, FullTextCatalogueNode, bool, hasFullTextIndexedTables)
CATALOGUE_READ(FullTextCatalogue, FullTextCatalogueNode, std::int32_t, itemCount)
CATALOGUE_READ(FullTextCatalogue, FullTextCatalogueNode, QString, populateCompletionDate)
CATALOGUE_READ(FullTextCatalogue, FullTextCatalogueNode, QString, rootPath)
CATALOGUE_READ(FullTextCatalogue, FullTextCatalogueNode, std::int32_t, uniqueKeyCount)

CATALOGUE_READ(TransactionLog, TransactionLogNode, QString, createDate)
CATALOGUE_READ(TransactionLog, TransactionLogNode, QString, lastBackup)
CATALOGUE_READ(TransactionLog, TransactionLogNode, std::int32_t, sizeMb)
CATALOGUE_READ(TransactionLog, TransactionLogNode, std::int32_t, spaceAvailableKb)
CATALOGUE_LIST(TransactionLog, TransactionLogNode, LogFile, logFiles)

std::int32_t TransactionLog::spaceAllocatedKb(const QString& databaseName) const {
    const auto& n = node<detail::TransactionLogNode>(*this);
    n.check(QLatin1StringView("spaceAllocatedKb"));
    // Only the database that owns the log is accepted, compared as an exact, case-sensitive
    // QString. Any other name is reported as not found in the LogFiles collection.
    if (databaseName != n.database->name)
        throw platform::RuntimeError(
            err::kNameNotFound,
            QStringLiteral("The name '%1' was not found in the LogFiles collection.")
                .arg(databaseName));
    return n.spaceAllocatedKb;
}

// Log files have the same plain reads as data files, apart from the available space and the
// primary-file flag.
CATALOGUE_READ(LogFile, LogFileNode, std::int32_t, id)
CATALOGUE_READ(LogFile, LogFileNode, QString, name)
CATALOGUE_READ(LogFile, LogFileNode, QString, physicalName)
CATALOGUE_READ(LogFile, LogFileNode, float, sizeKb)
CATALOGUE_READ(LogFile, LogFileNode, std::int32_t, maximumSizeMb)
CATALOGUE_READ(LogFile, LogFileNode, std::int32_t, growthType)
CATALOGUE_READ(LogFile, LogFileNode, std::int32_t, growth)
CATALOGUE_READ(LogFile, LogFileNode, float, growthKb)

// --- Tables and their parts --------------------------------------------------------------------

CATALOGUE_READ(Table, TableNode, std::int32_t, id)
CATALOGUE_READ(Table, TableNode, QString, name)
CATALOGUE_READ(Table, TableNode, QString, owner)
CATALOGUE_READ(Table, TableNode, bool, systemObject)
CATALOGUE_READ(Table, TableNode, QString, createDate)
CATALOGUE_READ(Table, TableNode, std::int32_t, dataSpaceUsedKb)
CATALOGUE_READ(Table, TableNode, QString, filegroup)
CATALOGUE_READ(Table, TableNode, QString, fullTextCatalogue)
CATALOGUE_READ(Table, TableNode, bool, fullTextIndex)
CATALOGUE_READ(Table, TableNode, bool, fullTextIndexActive)
CATALOGUE_READ(Table, TableNode, std::int32_t, fullTextKeyColumn)
CATALOGUE_READ(Table, TableNode, bool, hasClusteredIndex)
CATALOGUE_READ(Table, TableNode, bool, hasIndex)
CATALOGUE_READ(Table, TableNode, std::int32_t, indexSpaceUsedKb)
CATALOGUE_READ(Table, TableNode, std::int32_t, rows)
CATALOGUE_READ(Table, TableNode, QString, textFileGroup)
CATALOGUE_READ(Table, TableNode, QString, uniqueIndexForFullText)
CATALOGUE_LIST(Table, TableNode, Column, columns)
CATALOGUE_LIST(Table, TableNode, Index, indexes)
CATALOGUE_COLLECTION(Table, TableNode, Key, keys, keyIndex)
CATALOGUE_LIST(Table, TableNode, Check, checks)
CATALOGUE_LIST(Table, TableNode, Trigger, triggers)

CATALOGUE_PERMISSIONS_AND_DEPENDENCIES(Table, TableNode)

const Key* Table::primaryKey() const {
    const auto& n = node<detail::TableNode>(*this);
    n.check(QLatin1StringView("primaryKey"));
    // Answers the stored pointer after the check; the pointer is returned as it is.
    return n.primaryKey;
}

QueryResult Table::referencingKeys() const {
    const auto& n = node<detail::TableNode>(*this);
    n.check(QLatin1StringView("referencingKeys"));
    // The rows pair the table that holds the key with the key. Cells carry no checks of their own;
    // only the table's position markers on "referencingKeys" are checked, by readCell.
    return detail::makeQuery<detail::ReferencingKeysQuery>(n.referencingKeys, n,
                                                           QLatin1StringView("referencingKeys"));
}

bool Table::foreignKeys(std::vector<HeldKey>& into) const {
    // Collects the keys of type 3 in which this table takes part: first the referencing keys held
    // by other tables, then its own that are not among them. It returns false with an empty vector
    // on any marker, any owner containing "].[", or any key whose referenced-table text would have
    // to be made.
    into.clear();
    const auto& n = node<detail::TableNode>(*this);
    // Owners are a few characters: a plain loop costs less than a search set up for long texts.
    const auto plainOwner = [](const detail::TableNode& t) {
        // Rejects an owner holding ']', '.', '[' in a row. With owner "a].[b", qualifiedName gives
        // "[a].[b].[t]", which reads like three parts. An owner shorter than three characters
        // never enters the loop and is plain.
        const QChar* const text = t.owner.constData();
        for (qsizetype i = 0; i + 3 <= t.owner.size(); ++i) {
            if (text[i] == u']' && text[i + 1] == u'.' && text[i + 2] == u'[')
                return false;
        }
        return true;
    };
    // The key's values as its reads give them; false where referencedTable() would make its
    // text (a model filled other than by the loader).
    static const QString kNoTable;
    // Each entry points into the holder and key nodes; a key with no referenced table points at
    // the static empty kNoTable, so the entry never holds a dangling pointer.
    const auto held = [&into](const detail::TableNode& holder, const Key* key) {
        const auto& k = node<detail::KeyNode>(*key);
        if (k.hasReferencedTable && k.referencedTable.isEmpty())
            return false;
        into.push_back({&holder, key, &k.name, &holder.owner, &holder.name, &k.keyColumns,
                        k.hasReferencedTable ? &k.referencedTable : &kNoTable, &k.referencedColumns,
                        k.checked});
        return true;
    };
    if (n.marks || !plainOwner(n))
        return false;
    for (const auto& [holder, key] : n.referencingKeys) {
        if (holder->marks || key->marks || !plainOwner(*holder) || !held(*holder, key)) {
            into.clear();
            return false;
        }
    }
    // Key names are unique within a table and tables unique by owner and name, so a key the
    // rows list already is the same object.
    const std::size_t listed = into.size();
    for (const Key* key : n.keys.items) {
        const auto& k = node<detail::KeyNode>(*key);
        if (k.marks) {
            into.clear();
            return false;
        }
        if (k.type != 3)
            continue;
        const auto same = [&](const HeldKey& entry) { return entry.key == key; };
        // Only the entries from the referencing list are searched, the first `listed` of them. An
        // own key that is already there is skipped, and any other own key is added through held().
        if (std::none_of(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(listed), same) &&
            !held(n, key)) {
            into.clear();
            return false;
        }
    }
    return true;
}

CATALOGUE_READ(Column, ColumnNode, std::int32_t, id)
CATALOGUE_READ(Column, ColumnNode, const QString&, name)
CATALOGUE_READ(Column, ColumnNode, const QString&, datatype)
CATALOGUE_READ(Column, ColumnNode, std::int32_t, length)
CATALOGUE_READ(Column, ColumnNode, bool, allowNulls)
CATALOGUE_READ(Column, ColumnNode, bool, ansiPaddingStatus)
CATALOGUE_READ(Column, ColumnNode, const QString&, computedText)
CATALOGUE_READ(Column, ColumnNode, const QString&, defaultOwner)
CATALOGUE_READ(Column, ColumnNode, bool, fullTextIndex)
CATALOGUE_READ(Column, ColumnNode, bool, identity)
CATALOGUE_READ(Column, ColumnNode, std::int32_t, identityIncrement)
CATALOGUE_READ(Column, ColumnNode, std::int32_t, identitySeed)
CATALOGUE_READ(Column, ColumnNode, bool, inPrimaryKey)
CATALOGUE_READ(Column, ColumnNode, bool, isComputed)
CATALOGUE_READ(Column, ColumnNode, bool, isRowGuidCol)
CATALOGUE_READ(Column, ColumnNode, bool, notForRepl)
CATALOGUE_READ(Column, ColumnNode, std::int32_t, numericPrecision)
CATALOGUE_READ(Column, ColumnNode, std::int32_t, numericScale)
CATALOGUE_READ(Column, ColumnNode, const QString&, physicalDatatype)
CATALOGUE_READ(Column, ColumnNode, const QString&, rule)
CATALOGUE_READ(Column, ColumnNode, const QString&, ruleOwner)

const ColumnValues* Column::values() const {
    // The column node itself serves as the values, so the pointer is into the node. A marked
    // column answers null and its values must be read one by one through the checked reads.
    const auto& n = node<detail::ColumnNode>(*this);
    return n.marks ? nullptr : &n;
}

const QString& Column::defaultName() const {
    const auto& n = node<detail::ColumnNode>(*this);
    // The marker for this read is named "default", not "defaultName";
    // UserDefinedDatatype::defaultName uses the same name.
    n.check(QLatin1StringView("default"));
    return n.defaultName;
}

const SchemaObject& Column::parent() const {
    const auto& n = node<detail::ColumnNode>(*this);
    // Dereferences the stored parent pointer after the check, so every column node must have its
    // parent set.
    n.check(QLatin1StringView("parent"));
    return *n.parent;
}

// Like the column reads, the text reads of an index return references into the node rather than
// new strings.
CATALOGUE_READ(Index, IndexNode, std::int32_t, id)
CATALOGUE_READ(Index, IndexNode, const QString&, name)
CATALOGUE_READ(Index, IndexNode, std::int32_t, type)
CATALOGUE_READ(Index, IndexNode, const QString&, filegroup)
CATALOGUE_READ(Index, IndexNode, std::int32_t, fillFactor)
CATALOGUE_READ(Index, IndexNode, bool, isFullTextKey)
CATALOGUE_READ(Index, IndexNode, std::int32_t, spaceUsedKb)

ObjectList<Column> Index::columns() const {
    // Unlike the CATALOGUE_LIST members, an index's columns are held directly as the list, so they
    // are passed without .items.
    const auto& n = node<detail::IndexNode>(*this);
    n.check(QLatin1StringView("columns"));
    return Access::list(n.columns, n, QLatin1StringView("columns"));
}

// The key's name is answered by reference into the node.
CATALOGUE_READ(Key, KeyNode, const QString&, name)
CATALOGUE_READ(Key, KeyNode, std::int32_t, type)
CATALOGUE_READ(Key, KeyNode, bool, checked)

TextList Key::keyColumns() const {
    const auto& n = node<detail::KeyNode>(*this);
    n.check(QLatin1StringView("keyColumns"));
    // The node goes in as the fault owner, so a position marker on "keyColumns" can fail a single
    // entry of the list.
    return Access::text(n.keyColumns, &n, QLatin1StringView("keyColumns"));
}

TextList Key::referencedColumns() const {
    const auto& n = node<detail::KeyNode>(*this);
    n.check(QLatin1StringView("referencedColumns"));
    return Access::text(n.referencedColumns, &n, QLatin1StringView("referencedColumns"));
}

QString Key::referencedTable() const {
    const auto& n = node<detail::KeyNode>(*this);
    n.check(QLatin1StringView("referencedTable"));
    // A key without a referenced table answers an empty string, after the check. Otherwise the
    // text made at load is used. When it is empty the text is built now: owner "dbo" and name
    // "Customers" give "[dbo].[Customers]".
    if (!n.hasReferencedTable)
        return QString();
    // Made at load; a model filled some other way makes it here.
    return !n.referencedTable.isEmpty() ? n.referencedTable
                                        : qualifiedName(n.referencedOwner, n.referencedName);
}

// A check's definition is read through checkText, so a text-unreadable marker gives
// kTextUnavailable.
CATALOGUE_READ(Check, CheckNode, QString, name)
CATALOGUE_READ(Check, CheckNode, bool, enabled)
CATALOGUE_TEXT(Check, CheckNode)

CATALOGUE_READ(Trigger, TriggerNode, QString, name)
CATALOGUE_READ(Trigger, TriggerNode, QString, owner)
CATALOGUE_READ(Trigger, TriggerNode, bool, ansiNullsStatus)
CATALOGUE_READ(Trigger, TriggerNode, QString, createDate)
CATALOGUE_READ(Trigger, TriggerNode, bool, enabled)
CATALOGUE_READ(Trigger, TriggerNode, bool, quotedIdentifierStatus)
CATALOGUE_READ(Trigger, TriggerNode, bool, systemObject)
CATALOGUE_READ(Trigger, TriggerNode, std::int32_t, type)
CATALOGUE_TEXT(Trigger, TriggerNode)

// --- Views, procedures, functions --------------------------------------------------------------

CATALOGUE_READ(View, ViewNode, std::int32_t, id)
CATALOGUE_READ(View, ViewNode, QString, name)
CATALOGUE_READ(View, ViewNode, QString, owner)
CATALOGUE_READ(View, ViewNode, bool, systemObject)
CATALOGUE_READ(View, ViewNode, bool, ansiNullsStatus)
CATALOGUE_READ(View, ViewNode, QString, createDate)
CATALOGUE_READ(View, ViewNode, bool, quotedIdentifierStatus)
CATALOGUE_TEXT(View, ViewNode)
CATALOGUE_LIST(View, ViewNode, Column, columns)

CATALOGUE_PERMISSIONS_AND_DEPENDENCIES(View, ViewNode)

CATALOGUE_READ(StoredProcedure, ProcedureNode, std::int32_t, id)
CATALOGUE_READ(StoredProcedure, ProcedureNode, QString, name)
CATALOGUE_READ(StoredProcedure, ProcedureNode, QString, owner)
CATALOGUE_READ(StoredProcedure, ProcedureNode, bool, systemObject)
CATALOGUE_READ(StoredProcedure, ProcedureNode, bool, ansiNullsStatus)
CATALOGUE_READ(StoredProcedure, ProcedureNode, QString, createDate)
CATALOGUE_READ(StoredProcedure, ProcedureNode, bool, quotedIdentifierStatus)
CATALOGUE_READ(StoredProcedure, ProcedureNode, bool, startup)
CATALOGUE_READ(StoredProcedure, ProcedureNode, std::int32_t, type)
CATALOGUE_TEXT(StoredProcedure, ProcedureNode)

CATALOGUE_PERMISSIONS_AND_DEPENDENCIES(StoredProcedure, ProcedureNode)

CATALOGUE_READ(Function, FunctionNode, std::int32_t, id)
CATALOGUE_READ(Function, FunctionNode, QString, name)
CATALOGUE_READ(Function, FunctionNode, QString, owner)
CATALOGUE_READ(Function, FunctionNode, bool, systemObject)
CATALOGUE_READ(Function, FunctionNode, bool, ansiNullsStatus)
CATALOGUE_READ(Function, FunctionNode, QString, createDate)
CATALOGUE_READ(Function, FunctionNode, bool, encrypted)
CATALOGUE_READ(Function, FunctionNode, bool, isDeterministic)
CATALOGUE_READ(Function, FunctionNode, bool, isSchemaBound)
CATALOGUE_READ(Function, FunctionNode, bool, quotedIdentifierStatus)
CATALOGUE_READ(Function, FunctionNode, std::int32_t, type)
CATALOGUE_TEXT(Function, FunctionNode)

QueryResult Function::parameters() const {
    const auto& n = node<detail::FunctionNode>(*this);
    n.check(QLatin1StringView("parameters"));
    // Parameters and outputs share the three-column parameter query; only the list and its read
    // name differ.
    return detail::makeQuery<detail::ParameterQuery>(n.parameters, n,
                                                     QLatin1StringView("parameters"));
}

QueryResult Function::outputs() const {
    const auto& n = node<detail::FunctionNode>(*this);
    n.check(QLatin1StringView("outputs"));
    return detail::makeQuery<detail::ParameterQuery>(n.outputs, n, QLatin1StringView("outputs"));
}

// The same permission and dependency reads as tables, views and procedures, over the function's
// parts.
CATALOGUE_PERMISSIONS_AND_DEPENDENCIES(Function, FunctionNode)

// --- Users and roles ---------------------------------------------------------------------------

CATALOGUE_READ(User, UserNode, std::int32_t, id)
CATALOGUE_READ(User, UserNode, QString, name)
CATALOGUE_READ(User, UserNode, bool, hasDbAccess)
CATALOGUE_READ(User, UserNode, QString, login)
CATALOGUE_READ(User, UserNode, bool, systemObject)

ObjectList<OwnedObject> User::ownedObjects(std::int32_t kindMask, std::int32_t) const {
    // The second argument is ignored. Owned objects are kept, in order, when their type shares a
    // bit with kindMask, so a kindMask of 0 returns an empty list.
    const auto& n = node<detail::UserNode>(*this);
    n.check(QLatin1StringView("ownedObjects"));
    std::vector<const OwnedObject*> kept;
    for (const auto& owned : n.ownedObjects) {
        if ((owned->type & kindMask) != 0)
            kept.push_back(owned.get());
    }
    return Access::computed(std::move(kept), n, QLatin1StringView("ownedObjects"));
}

ObjectList<Permission> User::databasePermissions(std::int32_t privilegeMask) const {
    const auto& n = node<detail::UserNode>(*this);
    // A user's database permissions are the database's entries granted to the user's name, found
    // through granteeList.
    return detail::granteeList(*n.database, n, n.name, false, privilegeMask);
}

ObjectList<Permission> User::objectPermissions(std::int32_t privilegeMask) const {
    const auto& n = node<detail::UserNode>(*this);
    return detail::granteeList(*n.database, n, n.name, true, privilegeMask);
}

TextList User::roles() const {
    const auto& n = node<detail::UserNode>(*this);
    n.check(QLatin1StringView("roles"));
    // Looks the user up by name among the database's role members. A user in no role gets an empty
    // list, but only after the "roles" check passed.
    const auto found = n.database->rolesByMember.constFind(n.name);
    if (found == n.database->rolesByMember.cend())
        return {};
    return Access::text(*found, &n, QLatin1StringView("roles"));
}

CATALOGUE_READ(OwnedObject, OwnedObjectNode, std::int32_t, type)
CATALOGUE_READ(OwnedObject, OwnedObjectNode, QString, typeName)
CATALOGUE_READ(OwnedObject, OwnedObjectNode, QString, name)
CATALOGUE_READ(OwnedObject, OwnedObjectNode, QString, createDate)

CATALOGUE_READ(Role, RoleNode, QString, name)
CATALOGUE_READ(Role, RoleNode, bool, appRole)
CATALOGUE_READ(Role, RoleNode, bool, isFixedRole)

QueryResult Role::members() const {
    const auto& n = node<detail::RoleNode>(*this);
    n.check(QLatin1StringView("members"));
    // Members are plain names. Only the role's position markers on "members" can fail a row, since
    // the rows carry no markers of their own.
    return detail::makeQuery<detail::TextQuery>(n.members, n, QLatin1StringView("members"));
}

QueryResult Role::fixedPermissions() const {
    const auto& n = node<detail::RoleNode>(*this);
    n.check(QLatin1StringView("fixedPermissions"));
    return detail::makeQuery<detail::TextQuery>(n.fixedPermissions, n,
                                                QLatin1StringView("fixedPermissions"));
}

ObjectList<Permission> Role::databasePermissions(std::int32_t privilegeMask) const {
    const auto& n = node<detail::RoleNode>(*this);
    // Roles share the grantee lookup with users, keyed by the role's name, so a user and a role
    // with the same name would read the same entries.
    return detail::granteeList(*n.database, n, n.name, false, privilegeMask);
}

ObjectList<Permission> Role::objectPermissions(std::int32_t privilegeMask) const {
    const auto& n = node<detail::RoleNode>(*this);
    return detail::granteeList(*n.database, n, n.name, true, privilegeMask);
}

// --- Rules, defaults, user-defined datatypes ---------------------------------------------------

CATALOGUE_READ(RuleOrDefault, RuleOrDefaultNode, std::int32_t, id)
CATALOGUE_READ(RuleOrDefault, RuleOrDefaultNode, QString, name)
CATALOGUE_READ(RuleOrDefault, RuleOrDefaultNode, QString, owner)
CATALOGUE_READ(RuleOrDefault, RuleOrDefaultNode, QString, createDate)
CATALOGUE_TEXT(RuleOrDefault, RuleOrDefaultNode)

ObjectList<Column> RuleOrDefault::boundColumns() const {
    const auto& n = node<detail::RuleOrDefaultNode>(*this);
    n.check(QLatin1StringView("boundColumns"));
    // Columns bound to this rule or default, as a list whose faults are checked on the rule or
    // default node.
    return Access::list(n.boundColumns, n, QLatin1StringView("boundColumns"));
}

ObjectList<UserDefinedDatatype> RuleOrDefault::boundDatatypes() const {
    const auto& n = node<detail::RuleOrDefaultNode>(*this);
    n.check(QLatin1StringView("boundDatatypes"));
    return Access::list(n.boundDatatypes, n, QLatin1StringView("boundDatatypes"));
}

CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, std::int32_t, id)
CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, QString, name)
CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, QString, owner)
CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, bool, allowIdentity)
CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, bool, allowNulls)
CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, QString, baseType)
CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, QString, defaultOwner)
CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, bool, isVariableLength)
CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, std::int32_t, length)
CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, std::int32_t, maxSize)
CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, std::int32_t, numericPrecision)
CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, std::int32_t, numericScale)
CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, QString, rule)
CATALOGUE_READ(UserDefinedDatatype, UserDefinedDatatypeNode, QString, ruleOwner)

QString UserDefinedDatatype::defaultName() const {
    const auto& n = node<detail::UserDefinedDatatypeNode>(*this);
    // The marker is named "default" here too. Unlike Column::defaultName, the name is answered as
    // a copy.
    n.check(QLatin1StringView("default"));
    return n.defaultName;
}

ObjectList<Column> UserDefinedDatatype::boundColumns() const {
    const auto& n = node<detail::UserDefinedDatatypeNode>(*this);
    n.check(QLatin1StringView("boundColumns"));
    // Columns bound to the datatype, listed with the datatype node as fault owner under
    // "boundColumns".
    return Access::list(n.boundColumns, n, QLatin1StringView("boundColumns"));
}

#undef CATALOGUE_READ
#undef CATALOGUE_TEXT
#undef CATALOGUE_LIST
#undef CATALOGUE_COLLECTION

} // namespace catalogue
