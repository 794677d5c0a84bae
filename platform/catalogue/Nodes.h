#pragma once

// Internal: the loaded snapshot. Every public catalogue class is the interface of one node type
// here; a node holds the values as loaded (defaults applied), its fault markers, and what the
// loader derived for it once, so that every read is a field access plus a marker check.

#include "platform/catalogue/Catalogue.h"

#include <QHash>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace catalogue::detail {

// The fault markers of one object; absent (null) on the great majority of objects.
struct Marks {
    bool lookupFails = false;
    bool textUnreadable = false;
    // Reads that always fail ("text", "members").
    std::vector<QString> reads;
    // List positions that fail ("members/2" is {"members", 2}).
    std::vector<std::pair<QString, int>> positions;
    // The "unreadable" entries as written, for validation at load.
    std::vector<QString> written;
};

class NodeBase {
public:
    NodeBase() = default;
    NodeBase(const NodeBase&) = delete;
    NodeBase& operator=(const NodeBase&) = delete;
    virtual ~NodeBase();

    // How error descriptions name the object: "[owner].[name]" for owned objects, else the name.
    virtual QString faultName() const = 0;

    // Raises the error of a read the markers name; returns when the read succeeds.
    void check(QLatin1StringView read) const {
        if (marks)
            checkMarked(read);
    }
    // The read of a definition text: textUnreadable first, then an unreadable "text".
    void checkText() const;
    bool lookupFails() const { return marks && marks->lookupFails; }
    // Whether some position of `list` is marked as failing.
    bool marksPositionsOf(QLatin1StringView list) const;

    std::unique_ptr<Marks> marks;

private:
    void checkMarked(QLatin1StringView read) const;
};

// The memory of a snapshot's nodes: large blocks, each node placed after the one before, freed
// together with the snapshot. A catalogue holds hundreds of thousands of small nodes (columns,
// keys, permission entries), and allocating each one on its own cost more than reading it.
class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    void* allocate(std::size_t size, std::size_t alignment) {
        std::size_t skip =
            (alignment - reinterpret_cast<std::uintptr_t>(m_next) % alignment) % alignment;
        if (m_next == nullptr || skip + size > m_left) {
            const std::size_t block = std::max(size, kBlock);
            m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(block + alignment));
            m_next = m_blocks.back().get();
            m_left = block + alignment;
            skip = (alignment - reinterpret_cast<std::uintptr_t>(m_next) % alignment) % alignment;
        }
        void* at = m_next + skip;
        m_next += skip + size;
        m_left -= skip + size;
        return at;
    }

private:
    static constexpr std::size_t kBlock = std::size_t(64) * 1024;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte* m_next = nullptr;
    std::size_t m_left = 0;
};

// Owns a node placed in a NodeArena: destroys it (its texts and lists free their own memory)
// and leaves its bytes to the arena.
struct DestroyNode {
    template <class Node> void operator()(Node* node) const { node->~Node(); }
};
template <class Node> using NodePtr = std::unique_ptr<Node, DestroyNode>;
template <class Node> using NodeList = std::vector<NodePtr<Node>>;

// Children of one kind: owned nodes, plus the same objects as the public type for list views.
template <class Public, class Node> struct Children {
    NodeList<Node> nodes;
    std::vector<const Public*> items;

    int count() const { return static_cast<int>(items.size()); }
};

// Lookup by name (and owner) in one collection.
class NameIndex {
public:
    // Collection name used in the error; whether the collection is keyed by owner and name.
    NameIndex(QLatin1StringView collection, bool owned)
        : m_collection(collection), m_owned(owned) {}

    static QString key(const QString& name, const QString& owner) {
        // U+0000 never occurs in a loaded name, so it separates owner and name unambiguously.
        // Made in one allocation: every look-up by name makes one.
        QString key;
        key.reserve(owner.size() + 1 + name.size());
        key.append(owner).append(QChar(u'\0')).append(name);
        return key;
    }
    // False when the key is already taken (a duplicate).
    bool add(const QString& key, int position, const NodeBase* node) {
        if (positionOf(key) >= 0)
            return false;
        if (m_positions.isEmpty() && m_few.size() < kFew) {
            m_few.emplace_back(key, position);
        } else {
            if (m_positions.isEmpty()) {
                m_positions.reserve(qsizetype(2 * kFew));
                for (const auto& [k, p] : m_few)
                    m_positions.insert(k, p);
                m_few.clear();
            }
            m_positions.insert(key, position);
        }
        m_nodes.push_back(node);
        return true;
    }
    void reserve(qsizetype size) {
        m_nodes.reserve(static_cast<std::size_t>(size));
        if (size > qsizetype(kFew))
            m_positions.reserve(size);
        else
            m_few.reserve(static_cast<std::size_t>(size));
    }
    // Raises the lookup error when the name is missing or the object is marked lookupFails.
    int find(const QString& name, const QString* owner) const;
    // The position of a key whatever the markers say; -1 when absent.
    int positionOf(const QString& key) const {
        if (!m_positions.isEmpty())
            return m_positions.value(key, -1);
        for (const auto& [k, p] : m_few) {
            if (k == key)
                return p;
        }
        return -1;
    }

private:
    QLatin1StringView m_collection;
    bool m_owned;
    // Short collections (the keys of a table) are searched in a list, longer ones hashed.
    static constexpr std::size_t kFew = 8;
    std::vector<std::pair<QString, int>> m_few;
    QHash<QString, int> m_positions;
    std::vector<const NodeBase*> m_nodes;
};

// The answer of one query call; rows and columns are 0-based here.
class Query {
public:
    struct Cell {
        bool isNumber = false;
        std::int32_t number = 0;
        QString text;
    };
    virtual ~Query();
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    // Fires the markers of the entry behind the cell.
    virtual Cell cell(int row, int column) const = 0;

    // The object whose markers name failing rows of this query, and the read's name.
    const NodeBase* faults = nullptr;
    QLatin1StringView list;
};

struct DatabaseNode;
struct TableNode;

struct PermissionNode final : Permission, NodeBase {
    QString faultName() const override { return grantee; }
    std::int32_t privilege = 0;
    QString privilegeName;
    bool hasPrivilegeName = false;
    QString grantee;
    bool granted = true;
    QString objectTypeName;
    QString objectName;
    QString objectOwner;
    bool hasObjectFields = false;
    // For an object's entries: the object they are stored with (not owned); null otherwise.
    const QString* holderName = nullptr;
    const QString* holderOwner = nullptr;
    QLatin1StringView holderTypeName;
};

struct DependencyNode final : NodeBase {
    QString faultName() const override;
    std::int32_t type = 0;
    QString name;
    QString owner = QStringLiteral("dbo");
};

struct ParameterNode final : NodeBase {
    QString faultName() const override { return name; }
    QString name;
    QString datatype;
    std::int32_t length = 0;
};

// What tables, views, procedures and functions share: permission entries and dependency rows.
struct ProgrammableParts {
    NodeList<PermissionNode> permissions;
    NodeList<DependencyNode> dependents;
    NodeList<DependencyNode> dependsOn;
};

struct ColumnNode final : Column, NodeBase, ColumnValues {
    // The values by their own names rather than the reads of the same names.
    using ColumnValues::allowNulls;
    using ColumnValues::ansiPaddingStatus;
    using ColumnValues::computedText;
    using ColumnValues::datatype;
    using ColumnValues::defaultName;
    using ColumnValues::defaultOwner;
    using ColumnValues::fullTextIndex;
    using ColumnValues::id;
    using ColumnValues::identity;
    using ColumnValues::identityIncrement;
    using ColumnValues::identitySeed;
    using ColumnValues::inPrimaryKey;
    using ColumnValues::isComputed;
    using ColumnValues::isRowGuidCol;
    using ColumnValues::length;
    using ColumnValues::name;
    using ColumnValues::notForRepl;
    using ColumnValues::numericPrecision;
    using ColumnValues::numericScale;
    using ColumnValues::physicalDatatype;
    using ColumnValues::rule;
    using ColumnValues::ruleOwner;
    QString faultName() const override { return name; }
    // Given explicitly in the snapshot (else derived).
    bool hasInPrimaryKey = false;
    bool hasIsComputed = false;
    bool hasPhysicalDatatype = false;
    const SchemaObject* parent = nullptr; // Not owned.
};

struct IndexNode final : Index, NodeBase {
    QString faultName() const override { return name; }
    std::int32_t id = 0;
    QString name;
    std::vector<QString> columnNames;
    std::vector<const Column*> columns; // Resolved at load; not owned.
    std::int32_t type = 0;
    QString filegroup = QStringLiteral("PRIMARY");
    std::int32_t fillFactor = 0;
    bool isFullTextKey = false;
    std::int32_t spaceUsedKb = 0;
};

struct KeyNode final : Key, NodeBase {
    QString faultName() const override { return name; }
    QString name;
    std::int32_t type = 0;
    bool hasKeyColumns = false;
    std::vector<QString> keyColumns;
    bool hasReferencedTable = false;
    QString referencedName;
    QString referencedOwner = QStringLiteral("dbo");
    QString referencedTable; // "[owner].[name]", made at load: reports ask for it per key
    bool hasReferencedColumns = false;
    std::vector<QString> referencedColumns;
    bool checked = true;
};

struct CheckNode final : Check, NodeBase {
    QString faultName() const override { return name; }
    QString name;
    bool enabled = true;
    QString text;
};

struct TriggerNode final : Trigger, NodeBase {
    QString faultName() const override;
    QString name;
    QString owner;
    bool hasOwner = false;
    bool ansiNullsStatus = false;
    QString createDate;
    bool enabled = true;
    bool quotedIdentifierStatus = false;
    bool systemObject = false;
    QString text;
    std::int32_t type = 0;
};

struct TableNode final : Table, NodeBase {
    QString faultName() const override;
    std::int32_t id = 0;
    QString name;
    QString owner = QStringLiteral("dbo");
    bool systemObject = false;
    QString createDate;
    std::int32_t dataSpaceUsedKb = 0;
    QString filegroup = QStringLiteral("PRIMARY");
    QString fullTextCatalogue;
    bool fullTextIndex = false;
    bool fullTextIndexActive = false;
    std::int32_t fullTextKeyColumn = 0;
    bool hasClusteredIndex = false;
    bool hasIndex = false;
    bool hasHasClusteredIndex = false;
    bool hasHasIndex = false;
    std::int32_t indexSpaceUsedKb = 0;
    std::int32_t rows = 0;
    QString textFileGroup;
    QString uniqueIndexForFullText;
    Children<Column, ColumnNode> columns;
    Children<Index, IndexNode> indexes;
    Children<Key, KeyNode> keys;
    NameIndex keyIndex{QLatin1StringView("Keys"), false};
    Children<Check, CheckNode> checks;
    Children<Trigger, TriggerNode> triggers;
    ProgrammableParts parts;
    // Derived at load.
    const KeyNode* primaryKey = nullptr;
    std::vector<std::pair<const TableNode*, const KeyNode*>> referencingKeys;
};

struct ViewNode final : View, NodeBase {
    QString faultName() const override;
    std::int32_t id = 0;
    QString name;
    QString owner = QStringLiteral("dbo");
    bool systemObject = false;
    bool ansiNullsStatus = false;
    QString createDate;
    bool quotedIdentifierStatus = false;
    QString text;
    Children<Column, ColumnNode> columns;
    ProgrammableParts parts;
};

struct ProcedureNode final : StoredProcedure, NodeBase {
    QString faultName() const override;
    std::int32_t id = 0;
    QString name;
    QString owner = QStringLiteral("dbo");
    bool systemObject = false;
    bool ansiNullsStatus = false;
    QString createDate;
    bool quotedIdentifierStatus = false;
    bool startup = false;
    std::int32_t type = 1;
    QString text;
    ProgrammableParts parts;
};

struct FunctionNode final : Function, NodeBase {
    QString faultName() const override;
    std::int32_t id = 0;
    QString name;
    QString owner = QStringLiteral("dbo");
    bool systemObject = false;
    bool ansiNullsStatus = false;
    QString createDate;
    bool encrypted = false;
    bool isDeterministic = false;
    bool isSchemaBound = false;
    bool quotedIdentifierStatus = false;
    std::int32_t type = 1;
    QString text;
    NodeList<ParameterNode> parameters;
    NodeList<ParameterNode> outputs;
    ProgrammableParts parts;
};

struct OwnedObjectNode final : OwnedObject, NodeBase {
    QString faultName() const override { return name; }
    std::int32_t type = 0;
    QString typeName;
    bool hasTypeName = false;
    QString name;
    QString createDate;
};

struct UserNode final : User, NodeBase {
    QString faultName() const override { return name; }
    std::int32_t id = 0;
    QString name;
    bool hasDbAccess = true;
    QString login;
    bool systemObject = false;
    NodeList<OwnedObjectNode> ownedObjects;
    const DatabaseNode* database = nullptr; // Not owned.
};

struct RoleNode final : Role, NodeBase {
    QString faultName() const override { return name; }
    QString name;
    bool appRole = false;
    bool isFixedRole = false;
    std::vector<QString> members;
    std::vector<QString> fixedPermissions;
    const DatabaseNode* database = nullptr; // Not owned.
};

struct UserDefinedDatatypeNode;

struct RuleOrDefaultNode final : RuleOrDefault, NodeBase {
    QString faultName() const override;
    std::int32_t id = 0;
    QString name;
    QString owner = QStringLiteral("dbo");
    QString createDate;
    QString text;
    // Derived at load; not owned.
    std::vector<const Column*> boundColumns;
    std::vector<const UserDefinedDatatype*> boundDatatypes;
};

struct UserDefinedDatatypeNode final : UserDefinedDatatype, NodeBase {
    QString faultName() const override;
    std::int32_t id = 0;
    QString name;
    QString owner = QStringLiteral("dbo");
    bool allowIdentity = false;
    bool allowNulls = false;
    QString baseType;
    QString defaultName;
    QString defaultOwner;
    bool isVariableLength = false;
    std::int32_t length = 0;
    std::int32_t maxSize = 0;
    std::int32_t numericPrecision = 0;
    std::int32_t numericScale = 0;
    QString rule;
    QString ruleOwner;
    std::vector<const Column*> boundColumns; // Derived at load; not owned.
};

struct DataFileNode final : DataFile, NodeBase {
    QString faultName() const override { return name; }
    std::int32_t id = 0;
    QString name;
    QString physicalName;
    bool primaryFile = false;
    float sizeKb = 0;
    std::int32_t spaceAvailableMb = 0;
    std::int32_t maximumSizeMb = -1;
    std::int32_t growthType = 0;
    std::int32_t growth = 0;
    float growthKb = 0;
};

struct FilegroupNode final : Filegroup, NodeBase {
    QString faultName() const override { return name; }
    std::int32_t id = 0;
    QString name;
    bool isDefault = false;
    bool readOnly = false;
    std::int32_t sizeMb = 0;
    Children<DataFile, DataFileNode> files;
};

struct FullTextCatalogueNode final : FullTextCatalogue, NodeBase {
    QString faultName() const override { return name; }
    std::int32_t id = 0;
    QString name;
    std::int32_t errorLogSize = 0;
    std::int32_t fullTextIndexSize = 0;
    bool hasFullTextIndexedTables = false;
    std::int32_t itemCount = 0;
    QString populateCompletionDate;
    QString rootPath;
    std::int32_t uniqueKeyCount = 0;
};

struct LogFileNode final : LogFile, NodeBase {
    QString faultName() const override { return name; }
    std::int32_t id = 0;
    QString name;
    QString physicalName;
    float sizeKb = 0;
    std::int32_t maximumSizeMb = -1;
    std::int32_t growthType = 0;
    std::int32_t growth = 0;
    float growthKb = 0;
};

struct TransactionLogNode final : TransactionLog, NodeBase {
    QString faultName() const override;
    QString createDate;
    QString lastBackup;
    std::int32_t sizeMb = 0;
    std::int32_t spaceAllocatedKb = 0;
    std::int32_t spaceAvailableKb = 0;
    Children<LogFile, LogFileNode> logFiles;
    const DatabaseNode* database = nullptr; // Not owned.
};

struct OptionsNode final : DatabaseOptions, NodeBase {
    QString faultName() const override;
    bool assignmentDiag = false;
    bool autoClose = false;
    bool autoCreateStat = false;
    bool autoShrink = false;
    bool autoUpdateStat = false;
    bool columnsNullByDefault = false;
    bool compareNull = false;
    bool concatNullYieldsNull = false;
    bool cursorCloseOnCommit = false;
    bool dboUseOnly = false;
    bool defaultCursor = false;
    bool quotedIdentifier = false;
    bool readOnly = false;
    bool recursiveTriggers = false;
    bool selectIntoBulkCopy = false;
    bool singleUser = false;
    bool tornPageDetection = false;
    bool truncateLogOnCheckpoint = false;
    const DatabaseNode* database = nullptr; // Not owned.
};

struct Database2Node final : Database2 {
    const DatabaseNode* database = nullptr; // Not owned.
};

// Permission entries of one grantee, derived at load.
struct GranteeEntries {
    std::vector<const PermissionNode*> database;
    std::vector<const PermissionNode*> objects;
};

struct DatabaseNode final : Database, NodeBase {
    QString faultName() const override { return name; }
    std::int32_t id = 0;
    QString name;
    QString owner;
    std::int32_t compatibilityLevel = 0;
    QString createDate;
    float dataSpaceUsageKb = 0;
    float indexSpaceUsageKb = 0;
    bool isFullTextEnabled = false;
    QString primaryFilePath;
    std::int32_t sizeMb = 0;
    std::int32_t spaceAvailableKb = 0;
    bool systemObject = false;
    OptionsNode options;
    NodeList<PermissionNode> permissions;
    Children<Filegroup, FilegroupNode> filegroups;
    Children<FullTextCatalogue, FullTextCatalogueNode> fullTextCatalogues;
    TransactionLogNode transactionLog;
    Children<Table, TableNode> tables;
    Children<View, ViewNode> views;
    Children<StoredProcedure, ProcedureNode> storedProcedures;
    Children<Function, FunctionNode> functions;
    Children<User, UserNode> users;
    Children<Role, RoleNode> roles;
    Children<RuleOrDefault, RuleOrDefaultNode> rules;
    Children<RuleOrDefault, RuleOrDefaultNode> defaults;
    Children<UserDefinedDatatype, UserDefinedDatatypeNode> userDefinedDatatypes;
    NameIndex tableIndex{QLatin1StringView("Tables"), true};
    NameIndex viewIndex{QLatin1StringView("Views"), true};
    NameIndex procedureIndex{QLatin1StringView("StoredProcedures"), true};
    NameIndex functionIndex{QLatin1StringView("UserDefinedFunctions"), true};
    NameIndex userIndex{QLatin1StringView("Users"), false};
    NameIndex roleIndex{QLatin1StringView("DatabaseRoles"), false};
    NameIndex ruleIndex{QLatin1StringView("Rules"), true};
    NameIndex defaultIndex{QLatin1StringView("Defaults"), true};
    NameIndex datatypeIndex{QLatin1StringView("UserDefinedDatatypes"), true};
    Database2Node database2;
    bool offersDatabase2 = false;
    // Derived at load: entries by grantee, role names by member.
    QHash<QString, GranteeEntries> entriesByGrantee;
    QHash<QString, std::vector<QString>> rolesByMember;
};

struct Login {
    QString name;
    QString password;
};

struct ServerNode final : NodeBase {
    QString faultName() const override { return name; }
    QString name;
    std::int32_t versionMajor = 0;
    std::int32_t versionMinor = 0;
    bool integratedSecurity = true;
    std::vector<Login> logins;
    Children<Database, DatabaseNode> databases;
    NameIndex databaseIndex{QLatin1StringView("Databases"), true};
};

// One loaded snapshot file.
struct Snapshot {
    // Declared first, so that it outlives the nodes placed in it.
    NodeArena arena;
    QString file;
    std::vector<QString> visibleServers;
    ServerNode server;
};

// Builds the public list types from internal data.
struct Access {
    template <class T>
    static ObjectList<T> list(const std::vector<const T*>& items, const NodeBase& owner,
                              QLatin1StringView read) {
        ObjectList<T> result;
        fill(result, items, owner, read);
        return result;
    }
    template <class T>
    static ObjectList<T> computed(std::vector<const T*> items, const NodeBase& owner,
                                  QLatin1StringView read) {
        auto storage = std::make_shared<const std::vector<const T*>>(std::move(items));
        ObjectList<T> result;
        fill(result, *storage, owner, read);
        result.m_storage = std::move(storage);
        return result;
    }
    template <class T>
    static Collection<T> collection(const std::vector<const T*>& items, const NameIndex& index,
                                    const NodeBase& owner, QLatin1StringView read) {
        Collection<T> result;
        fill(result, items, owner, read);
        result.m_index = &index;
        return result;
    }
    static TextList text(const std::vector<QString>& items, const NodeBase* owner,
                         QLatin1StringView read) {
        TextList result;
        result.m_items = items.data();
        result.m_count = static_cast<int>(items.size());
        result.m_list = read;
        if (owner != nullptr && owner->marksPositionsOf(read))
            result.m_faults = owner;
        return result;
    }
    static TextList computedText(std::vector<QString> items, const NodeBase* owner,
                                 QLatin1StringView read) {
        auto storage = std::make_shared<const std::vector<QString>>(std::move(items));
        TextList result = text(*storage, owner, read);
        result.m_storage = std::move(storage);
        return result;
    }
    static QueryResult query(std::shared_ptr<const Query> q) {
        QueryResult result;
        result.d = std::move(q);
        return result;
    }

private:
    template <class T>
    static void fill(ObjectList<T>& result, const std::vector<const T*>& items,
                     const NodeBase& owner, QLatin1StringView read) {
        result.m_items = items.data();
        result.m_count = static_cast<int>(items.size());
        result.m_list = read;
        if (owner.marksPositionsOf(read))
            result.m_faults = &owner;
    }
};

} // namespace catalogue::detail
