#pragma once

// The catalogue object model: servers, databases and every object in them, as the login page,
// the option trees and the gatherers read them. The model is filled from catalogue snapshots
// (docs/snapshots.md) and is read-only once loaded.
//
// Conventions of every call:
// - Values are reads: each call may fail with a platform::RuntimeError, exactly where the
//   snapshot marks the read as failing, every time it is made.
// - Collections and lists enumerate in catalogue order; item(n) counts from 1.
// - The objects returned by reference live as long as the Server (or the Application) they
//   were reached from; lists and query results are cheap views that may be copied.

#include "platform/RuntimeError.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace catalogue {

// Error numbers the catalogue raises (32-bit signed, as the program reports them).
namespace err {
// Connect to a name no snapshot describes; a definition text that cannot be retrieved.
inline constexpr int kServerNotFound = -2147221504;
inline constexpr int kTextUnavailable = -2147221504;
// Connect with integrated security to a server that refuses it.
inline constexpr int kNotTrusted = -2147203052;
// Connect with an unknown login or a wrong password.
inline constexpr int kLoginFailed = -2147203048;
// Lookup by name (and owner) finds nothing, or the object was dropped since it was listed.
inline constexpr int kNameNotFound = -2147199728;
// A read the catalogue cannot answer.
inline constexpr int kUnreadable = -2147199712;
// A snapshot that cannot be loaded.
inline constexpr int kBadSnapshot = -2147199488;
// A position outside 1 to the count of a list.
inline constexpr int kSubscriptOutOfRange = 9;
} // namespace err

// Privilege masks the callers pass to permission lists.
namespace mask {
inline constexpr std::int32_t kObjectPrivileges = 63;
inline constexpr std::int32_t kExecute = 16;
// Every privilege type from bit 128 to bit 65536 (0x1FF80): the one mask for statement
// privileges, used by the database, user and role permissions and the object permission files.
inline constexpr std::int32_t kStatementPrivileges = 130944;
// The kinds of owned objects the user writer asks for.
inline constexpr std::int32_t kOwnedObjectKinds = 4607;
// Dependency query flag: objects that depend on this one ("Child"); without it the objects
// this one depends on ("Parent").
inline constexpr std::int32_t kDependents = 262144;
} // namespace mask

// "[owner].[name]": how the catalogue names a key's referenced table and an object in its
// messages, and how the report data files write owner-qualified names.
QString qualifiedName(const QString& owner, const QString& name);

class Application;
class Server;
class Database;
class Database2;
class DatabaseOptions;
class Permission;
class Filegroup;
class DataFile;
class FullTextCatalogue;
class TransactionLog;
class LogFile;
class SchemaObject;
class Table;
class Column;
class Index;
class Key;
class Check;
class Trigger;
class View;
class StoredProcedure;
class Function;
class User;
class OwnedObject;
class Role;
class RuleOrDefault;
class UserDefinedDatatype;
using Rule = RuleOrDefault;
using Default = RuleOrDefault;

namespace detail {
class NodeBase;
class NameIndex;
class Query;
struct Access;
// Raises the error of a failing list position when `owner` marks that position of `list`.
void checkListPosition(const NodeBase* owner, QLatin1StringView list, int position);
[[noreturn]] void throwOutOfRange(int position, int count);
// The position (0-based) of the named object, or the lookup error of the collection.
int lookup(const NameIndex& index, const QString& name, const QString* owner);
} // namespace detail

namespace detail {
// Walks a counted list from its first item to its last, reading each item through the list
// (so that a failing position fails when it is reached).
template <class List, class T> class PositionIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    PositionIterator() = default;
    PositionIterator(const List* list, int index) : m_list(list), m_index(index) {}
    const T& operator*() const { return m_list->at(m_index); }
    const T* operator->() const { return &m_list->at(m_index); }
    PositionIterator& operator++() {
        ++m_index;
        return *this;
    }
    PositionIterator operator++(int) {
        PositionIterator before = *this;
        ++m_index;
        return before;
    }
    bool operator==(const PositionIterator& other) const { return m_index == other.m_index; }

private:
    const List* m_list = nullptr;
    int m_index = 0;
};

} // namespace detail

// A counted list of catalogue objects: enumeration in catalogue order, items by position.
template <class T> class ObjectList {
public:
    using iterator = detail::PositionIterator<ObjectList, T>;

    ObjectList() = default;

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // The item at `position`, 1 to count().
    const T& item(int position) const {
        if (position < 1 || position > m_count)
            detail::throwOutOfRange(position, m_count);
        return at(position - 1);
    }
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, m_count); }

protected:
    friend iterator;
    friend struct detail::Access;
    const T& at(int index) const {
        if (m_faults != nullptr)
            detail::checkListPosition(m_faults, m_list, index + 1);
        return *m_items[index];
    }

    const T* const* m_items = nullptr;
    int m_count = 0;
    // The object whose markers name positions of this list; null when none does.
    const detail::NodeBase* m_faults = nullptr;
    QLatin1StringView m_list;
    // Keeps a list computed for this call (a filtered or derived list) alive.
    std::shared_ptr<const std::vector<const T*>> m_storage;
};

// A collection that can also be searched by name (and owner), exactly.
template <class T> class Collection : public ObjectList<T> {
public:
    using ObjectList<T>::item;
    // By name, for collections of objects without an owner (databases need the owner too).
    const T& item(const QString& name) const {
        return *this->m_items[detail::lookup(*m_index, name, nullptr)];
    }
    const T& item(const QString& name, const QString& owner) const {
        return *this->m_items[detail::lookup(*m_index, name, &owner)];
    }

private:
    friend struct detail::Access;
    const detail::NameIndex* m_index = nullptr;
};

// A counted list of texts (names of columns, roles, servers), items by position.
class TextList {
public:
    using iterator = detail::PositionIterator<TextList, QString>;

    TextList() = default;

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const QString& item(int position) const {
        if (position < 1 || position > m_count)
            detail::throwOutOfRange(position, m_count);
        return at(position - 1);
    }
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, m_count); }

private:
    friend iterator;
    friend struct detail::Access;
    const QString& at(int index) const {
        if (m_faults != nullptr)
            detail::checkListPosition(m_faults, m_list, index + 1);
        return m_items[index];
    }

    const QString* m_items = nullptr;
    int m_count = 0;
    const detail::NodeBase* m_faults = nullptr;
    QLatin1StringView m_list;
    std::shared_ptr<const std::vector<QString>> m_storage;
};

// The answer of a catalogue query: rows and columns counted from 1; each cell read as text or
// as a whole number.
class QueryResult {
public:
    QueryResult() = default;
    int rows() const;
    int columns() const;
    QString text(int row, int column) const;
    // A whole-number cell; a text cell raises error 13 (type mismatch).
    std::int32_t number(int row, int column) const;

private:
    friend struct detail::Access;
    std::shared_ptr<const detail::Query> d;
};

// --- The application object and servers --------------------------------------------------------

// The version of this interface: the object model of this header and the layout of the objects
// behind it. A catalogue module answers the version it was built with; the program creates
// nothing from a module of another version. Raise it with every change to this header, to
// Nodes.h or to ApplicationSettings.
inline constexpr int kInterfaceVersion = 4;

// Servers beyond the loaded snapshots: a live server reached through a database driver. The
// program installs one at start-up; the server listing adds its names, and connect() asks it
// for a name that no loaded snapshot describes. It reaches the catalogue module through
// ApplicationSettings, since the module keeps its own copy of every process-wide setting.
class ServerSource {
public:
    virtual ~ServerSource() = default;
    // Names to add to the server listing, after the snapshots' names.
    virtual QStringList listServers() const = 0;
    // The named server's catalogue as snapshot bytes; failures raise the connect errors
    // (err::kServerNotFound, err::kNotTrusted, err::kLoginFailed) with the driver's text.
    virtual QByteArray connect(const QString& serverName, bool integratedSecurity,
                               const QString& login, const QString& password) const = 0;
};
// Installs (or, with null, removes) the source that currentApplicationSettings() hands on.
void setServerSource(std::shared_ptr<const ServerSource> source);

// Installs the source for the object's lifetime (tests).
class ScopedServerSource {
public:
    explicit ScopedServerSource(std::shared_ptr<const ServerSource> source) {
        setServerSource(std::move(source));
    }
    ~ScopedServerSource() { setServerSource(nullptr); }
    ScopedServerSource(const ScopedServerSource&) = delete;
    ScopedServerSource& operator=(const ScopedServerSource&) = delete;
};

// What the program tells the catalogue library when it creates the application object.
struct ApplicationSettings {
    // The program's Servers/ folder, ending in the folder separator.
    QString programServersFolder;
    // The user's folder of snapshots, ending in the folder separator.
    QString userServersFolder;
    // Whether the sample servers built into the library stand in when the program's Servers/
    // folder holds no snapshot.
    bool builtInServers = true;
    // Live servers beyond the snapshots; null for none.
    std::shared_ptr<const ServerSource> serverSource;
};

// The settings of this process: the program folder's Servers/, userServersFolder(),
// builtInServersEnabled() and the source installed with setServerSource().
ApplicationSettings currentApplicationSettings();

// Creates the application object: it loads every snapshot of the program's Servers/ folder,
// then of the user's, each folder's files "*.json" in name order. A snapshot that cannot be
// loaded is skipped and recorded in loadErrors(). Without arguments it uses
// currentApplicationSettings(). This creates the objects in this process's own copy of the
// library; the program creates them through the catalogue module (Component.h).
std::unique_ptr<Application> CreateApplication(const ApplicationSettings& settings);
std::unique_ptr<Application> CreateApplication();

// The per-user folder of snapshots: $CATALOGIX_USER_SERVERS_DIR when set, else the XDG data
// folder + "/Ostwick Catalogix/Servers/" (ending in the folder separator).
QString userServersFolder();
// Whether CreateApplication() falls back on the sample servers built into the program when the
// program's Servers/ folder holds no snapshot (on unless switched off, as tests do).
bool builtInServersEnabled();
void setBuiltInServersEnabled(bool enabled);

// Redirects userServersFolder() (tests); an empty text restores the default.
void setUserServersFolderOverride(const QString& folder);

// The application and server objects are created by the catalogue library and reached by the
// program through their virtual calls, so that the library's own code does the work.
class Application {
public:
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The servers visible on the network: every loaded snapshot's listing, in load order.
    virtual TextList listAvailableServers() const;
    // A new, unconnected server object.
    virtual std::unique_ptr<Server> createServer() const;

    // Loads one more snapshot (after those loaded so far). On failure it raises error
    // err::kBadSnapshot and nothing of the file is kept.
    virtual void loadSnapshotFile(const QString& path);
    virtual void loadSnapshotData(const QByteArray& bytes, const QString& displayName);

    // The snapshots of the server folders that could not be loaded (error err::kBadSnapshot
    // each, naming its file), in the order they were met.
    virtual const std::vector<platform::RuntimeError>& loadErrors() const;
    // The load errors that may explain why a server of this name is not found: those of the files
    // meant for it (by file name, or by the server and listed names of a file still in JSON),
    // else all of them.
    virtual std::vector<platform::RuntimeError> loadErrorsFor(const QString& serverName) const;

private:
    friend std::unique_ptr<Application> CreateApplication(const ApplicationSettings& settings);
    friend struct detail::Access;
    struct Private;
    explicit Application(std::unique_ptr<Private> p);
    std::unique_ptr<Private> d;
};

class Server {
public:
    virtual ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Whether connect() uses integrated security (on) or the login and password (off).
    virtual void setIntegratedSecurity(bool on);
    virtual bool integratedSecurity() const;
    // Connects to the server of that name (ASCII case ignored) among the loaded snapshots, or
    // to the snapshot file the name is a path of (a name with a "/" naming an existing file).
    // A failed connect leaves the server unconnected.
    virtual void connect(const QString& serverName, const QString& login = {},
                         const QString& password = {});
    virtual bool isConnected() const;

    // The rest needs a connected server (error 5 otherwise).
    virtual QString name() const;
    virtual std::int32_t versionMajor() const;
    virtual std::int32_t versionMinor() const;
    virtual Collection<Database> databases() const;

private:
    friend class Application;
    struct Private;
    explicit Server(std::unique_ptr<Private> p);
    std::unique_ptr<Private> d;
};

// --- Database and its parts -------------------------------------------------------------------

class Database {
public:
    std::int32_t id() const;
    QString name() const;
    QString owner() const;
    std::int32_t compatibilityLevel() const;
    QString createDate() const;
    float dataSpaceUsageKb() const;
    float indexSpaceUsageKb() const;
    bool isFullTextEnabled() const;
    QString primaryFilePath() const;
    std::int32_t sizeMb() const;
    std::int32_t spaceAvailableKb() const;
    bool systemObject() const;
    const DatabaseOptions& options() const;
    // Database-wide (statement) entries with a privilege bit in common with the mask.
    ObjectList<Permission> permissions(std::int32_t privilegeMask) const;
    ObjectList<Filegroup> filegroups() const;
    ObjectList<FullTextCatalogue> fullTextCatalogues() const;
    const TransactionLog& transactionLog() const;
    Collection<Table> tables() const;
    Collection<View> views() const;
    Collection<StoredProcedure> storedProcedures() const;
    Collection<User> users() const;
    Collection<Role> roles() const;
    Collection<Rule> rules() const;
    Collection<Default> defaults() const;
    Collection<UserDefinedDatatype> userDefinedDatatypes() const;
    // The second database interface, which offers user-defined functions; null on servers of
    // major version 7 or less.
    const Database2* database2() const;

protected:
    Database() = default;
    ~Database() = default;
};

class Database2 {
public:
    Collection<Function> functions() const;

protected:
    Database2() = default;
    ~Database2() = default;
};

class DatabaseOptions {
public:
    bool assignmentDiag() const;
    bool autoClose() const;
    bool autoCreateStat() const;
    bool autoShrink() const;
    bool autoUpdateStat() const;
    bool columnsNullByDefault() const;
    bool compareNull() const;
    bool concatNullYieldsNull() const;
    bool cursorCloseOnCommit() const;
    bool dboUseOnly() const;
    bool defaultCursor() const;
    bool quotedIdentifier() const;
    bool readOnly() const;
    bool recursiveTriggers() const;
    bool selectIntoBulkCopy() const;
    bool singleUser() const;
    bool tornPageDetection() const;
    bool truncateLogOnCheckpoint() const;

protected:
    DatabaseOptions() = default;
    ~DatabaseOptions() = default;
};

// The values of a permission entry that the reports list, texts by reference; the object's
// type is a name of its own (objectTypeName) or, for an object's entries, its kind.
struct PermissionValues {
    const QString* privilegeName = nullptr;
    const QString* grantee = nullptr;
    bool granted = false;
    const QString* objectTypeName = nullptr; // null: objectKind
    QLatin1StringView objectKind;
    const QString* objectName = nullptr;
    const QString* objectOwner = nullptr;
};

// A row of an object's dependencies (type code, name, owner), its texts by reference.
struct DependencyRow {
    std::int32_t type = 0;
    const QString* name = nullptr;
    const QString* owner = nullptr;
};

// One entry of a permission list. For an object's entries, the object fields answer the object
// the entry is stored with; for database-wide entries, the entry's own object fields.
class Permission {
public:
    // All values at once; false where the snapshot marks some read of the entry as failing:
    // then read value by value, so that the failure comes where it always came.
    bool values(PermissionValues& into) const;
    std::int32_t privilege() const;
    QString privilegeName() const;
    QString grantee() const;
    bool granted() const;
    QString objectTypeName() const;
    QString objectName() const;
    QString objectOwner() const;

protected:
    Permission() = default;
    ~Permission() = default;
};

class Filegroup {
public:
    std::int32_t id() const;
    QString name() const;
    bool isDefault() const;
    bool readOnly() const;
    std::int32_t sizeMb() const;
    ObjectList<DataFile> files() const;

protected:
    Filegroup() = default;
    ~Filegroup() = default;
};

class DataFile {
public:
    std::int32_t id() const;
    QString name() const;
    QString physicalName() const;
    bool primaryFile() const;
    float sizeKb() const;
    std::int32_t spaceAvailableMb() const;
    std::int32_t maximumSizeMb() const;
    std::int32_t growthType() const;
    std::int32_t growth() const;
    float growthKb() const;

protected:
    DataFile() = default;
    ~DataFile() = default;
};

class FullTextCatalogue {
public:
    std::int32_t id() const;
    QString name() const;
    std::int32_t errorLogSize() const;
    std::int32_t fullTextIndexSize() const;
    bool hasFullTextIndexedTables() const;
    std::int32_t itemCount() const;
    QString populateCompletionDate() const;
    QString rootPath() const;
    std::int32_t uniqueKeyCount() const;

protected:
    FullTextCatalogue() = default;
    ~FullTextCatalogue() = default;
};

class TransactionLog {
public:
    QString createDate() const;
    QString lastBackup() const;
    std::int32_t sizeMb() const;
    // The allocated-space query: answers for the database's own name only.
    std::int32_t spaceAllocatedKb(const QString& databaseName) const;
    std::int32_t spaceAvailableKb() const;
    ObjectList<LogFile> logFiles() const;

protected:
    TransactionLog() = default;
    ~TransactionLog() = default;
};

class LogFile {
public:
    std::int32_t id() const;
    QString name() const;
    QString physicalName() const;
    float sizeKb() const;
    std::int32_t maximumSizeMb() const;
    std::int32_t growthType() const;
    std::int32_t growth() const;
    float growthKb() const;

protected:
    LogFile() = default;
    ~LogFile() = default;
};

// --- Objects owned by a user ---------------------------------------------------------------------

// What tables, views, procedures, functions, rules, defaults and datatypes have in common.
class SchemaObject {
public:
    virtual std::int32_t id() const = 0;
    virtual QString name() const = 0;
    virtual QString owner() const = 0;

protected:
    SchemaObject() = default;
    virtual ~SchemaObject() = default;
};

class Table : public SchemaObject {
public:
    std::int32_t id() const override;
    QString name() const override;
    QString owner() const override;
    bool systemObject() const;
    QString createDate() const;
    std::int32_t dataSpaceUsedKb() const;
    QString filegroup() const;
    QString fullTextCatalogue() const;
    bool fullTextIndex() const;
    bool fullTextIndexActive() const;
    std::int32_t fullTextKeyColumn() const;
    bool hasClusteredIndex() const;
    bool hasIndex() const;
    std::int32_t indexSpaceUsedKb() const;
    std::int32_t rows() const;
    QString textFileGroup() const;
    QString uniqueIndexForFullText() const;
    ObjectList<Column> columns() const;
    ObjectList<Index> indexes() const;
    Collection<Key> keys() const;
    ObjectList<Check> checks() const;
    ObjectList<Trigger> triggers() const;
    // Object entries; a mask without object-privilege bits asks for all of them.
    ObjectList<Permission> permissions(std::int32_t privilegeMask) const;
    // Rows (type code, name, owner): dependents with mask::kDependents, else dependsOn.
    QueryResult dependencies(std::int32_t flags) const;
    // The rows of dependencies(flags) at once; false, with `into` left empty, where a read of
    // them could fail (marks on this object or on a row): then read them cell by cell.
    bool dependencyRows(std::int32_t flags, std::vector<DependencyRow>& into) const;
    // The primary key, or null when the table has none.
    const Key* primaryKey() const;
    // The foreign keys of this database that refer to this table, its own included:
    // rows ("[owner].[name]" of the holding table, key name).
    QueryResult referencingKeys() const;
    // The foreign keys listed under the table, each with the table that holds it: those of
    // referencingKeys() in their order, then the table's own foreign keys that those rows do
    // not list, in key order, with the values that their reads give, texts by reference.
    // False, with `into` left empty, where a read of them could fail or a look-up by
    // "[owner].[name]" could find another table (marks on this table, a holding table or a
    // key; an owner holding "].["): then read them one by one.
    struct HeldKey {
        const Table* holder = nullptr;
        const Key* key = nullptr;
        const QString* name = nullptr;
        const QString* holderOwner = nullptr;
        const QString* holderName = nullptr;
        const std::vector<QString>* keyColumns = nullptr;
        const QString* referencedTable = nullptr;
        const std::vector<QString>* referencedColumns = nullptr;
        bool checked = false;
    };
    bool foreignKeys(std::vector<HeldKey>& into) const;
};

// Every value of a column, as its reads give them, for callers that write all of them.
struct ColumnValues {
    std::int32_t id = 0;
    QString name;
    QString datatype;
    std::int32_t length = 0;
    bool allowNulls = false;
    bool ansiPaddingStatus = false;
    QString computedText;
    QString defaultName;
    QString defaultOwner;
    bool fullTextIndex = false;
    bool identity = false;
    std::int32_t identityIncrement = 0;
    std::int32_t identitySeed = 0;
    bool inPrimaryKey = false;
    bool isComputed = false;
    bool isRowGuidCol = false;
    bool notForRepl = false;
    std::int32_t numericPrecision = 0;
    std::int32_t numericScale = 0;
    QString physicalDatatype;
    QString rule;
    QString ruleOwner;
};

// A column of a table or of a view.
// The texts of columns, indexes and keys are answered by reference: the gatherers read them
// hundreds of thousands of times, and the objects live as long as their catalogue.
class Column {
public:
    // All values at once, or nullptr when the snapshot marks some read of the column as
    // failing: then read value by value, so that the failure comes where it always came.
    const ColumnValues* values() const;
    std::int32_t id() const;
    const QString& name() const;
    const QString& datatype() const;
    std::int32_t length() const;
    bool allowNulls() const;
    bool ansiPaddingStatus() const;
    const QString& computedText() const;
    // The bound default's name and owner (read "default").
    const QString& defaultName() const;
    const QString& defaultOwner() const;
    bool fullTextIndex() const;
    bool identity() const;
    std::int32_t identityIncrement() const;
    std::int32_t identitySeed() const;
    bool inPrimaryKey() const;
    bool isComputed() const;
    bool isRowGuidCol() const;
    bool notForRepl() const;
    std::int32_t numericPrecision() const;
    std::int32_t numericScale() const;
    const QString& physicalDatatype() const;
    const QString& rule() const;
    const QString& ruleOwner() const;
    // The table (or view) holding the column.
    const SchemaObject& parent() const;

protected:
    Column() = default;
    ~Column() = default;
};

class Index {
public:
    std::int32_t id() const;
    const QString& name() const;
    // The indexed columns of the table, in index order.
    ObjectList<Column> columns() const;
    std::int32_t type() const;
    const QString& filegroup() const;
    std::int32_t fillFactor() const;
    bool isFullTextKey() const;
    std::int32_t spaceUsedKb() const;

protected:
    Index() = default;
    ~Index() = default;
};

class Key {
public:
    const QString& name() const;
    // 1 primary, 2 unique, 3 foreign.
    std::int32_t type() const;
    TextList keyColumns() const;
    // "[owner].[name]" of the referenced table; empty for primary and unique keys.
    QString referencedTable() const;
    TextList referencedColumns() const;
    bool checked() const;

protected:
    Key() = default;
    ~Key() = default;
};

class Check {
public:
    QString name() const;
    bool enabled() const;
    QString text() const;

protected:
    Check() = default;
    ~Check() = default;
};

class Trigger {
public:
    QString name() const;
    QString owner() const;
    bool ansiNullsStatus() const;
    QString createDate() const;
    bool enabled() const;
    bool quotedIdentifierStatus() const;
    bool systemObject() const;
    QString text() const;
    std::int32_t type() const;

protected:
    Trigger() = default;
    ~Trigger() = default;
};

class View : public SchemaObject {
public:
    std::int32_t id() const override;
    QString name() const override;
    QString owner() const override;
    bool systemObject() const;
    bool ansiNullsStatus() const;
    QString createDate() const;
    bool quotedIdentifierStatus() const;
    QString text() const;
    ObjectList<Column> columns() const;
    ObjectList<Permission> permissions(std::int32_t privilegeMask) const;
    QueryResult dependencies(std::int32_t flags) const;
    // The rows of dependencies(flags) at once; false, with `into` left empty, where a read of
    // them could fail (marks on this object or on a row): then read them cell by cell.
    bool dependencyRows(std::int32_t flags, std::vector<DependencyRow>& into) const;
};

class StoredProcedure : public SchemaObject {
public:
    std::int32_t id() const override;
    QString name() const override;
    QString owner() const override;
    bool systemObject() const;
    bool ansiNullsStatus() const;
    QString createDate() const;
    bool quotedIdentifierStatus() const;
    bool startup() const;
    std::int32_t type() const;
    QString text() const;
    ObjectList<Permission> permissions(std::int32_t privilegeMask) const;
    QueryResult dependencies(std::int32_t flags) const;
    // The rows of dependencies(flags) at once; false, with `into` left empty, where a read of
    // them could fail (marks on this object or on a row): then read them cell by cell.
    bool dependencyRows(std::int32_t flags, std::vector<DependencyRow>& into) const;
};

class Function : public SchemaObject {
public:
    std::int32_t id() const override;
    QString name() const override;
    QString owner() const override;
    bool systemObject() const;
    bool ansiNullsStatus() const;
    QString createDate() const;
    bool encrypted() const;
    bool isDeterministic() const;
    bool isSchemaBound() const;
    bool quotedIdentifierStatus() const;
    std::int32_t type() const;
    QString text() const;
    // Rows (name, datatype, length).
    QueryResult parameters() const;
    QueryResult outputs() const;
    ObjectList<Permission> permissions(std::int32_t privilegeMask) const;
    QueryResult dependencies(std::int32_t flags) const;
    // The rows of dependencies(flags) at once; false, with `into` left empty, where a read of
    // them could fail (marks on this object or on a row): then read them cell by cell.
    bool dependencyRows(std::int32_t flags, std::vector<DependencyRow>& into) const;
};

class User {
public:
    std::int32_t id() const;
    QString name() const;
    bool hasDbAccess() const;
    QString login() const;
    bool systemObject() const;
    // The owned objects whose type code has a bit in common with the kind mask, in catalogue
    // order (the sort code does not change it).
    ObjectList<OwnedObject> ownedObjects(std::int32_t kindMask, std::int32_t sortCode = 1) const;
    // Database-wide entries granted or denied to this user.
    ObjectList<Permission> databasePermissions(std::int32_t privilegeMask) const;
    // Entries of tables, views, procedures and functions (in that order) for this user.
    ObjectList<Permission> objectPermissions(std::int32_t privilegeMask) const;
    // The roles whose members name this user, in role order.
    TextList roles() const;

protected:
    User() = default;
    ~User() = default;
};

class OwnedObject {
public:
    std::int32_t type() const;
    QString typeName() const;
    QString name() const;
    QString createDate() const;

protected:
    OwnedObject() = default;
    ~OwnedObject() = default;
};

class Role {
public:
    QString name() const;
    bool appRole() const;
    bool isFixedRole() const;
    // One text column: the members as the catalogue lists them.
    QueryResult members() const;
    // One text column: the built-in permissions.
    QueryResult fixedPermissions() const;
    ObjectList<Permission> databasePermissions(std::int32_t privilegeMask) const;
    ObjectList<Permission> objectPermissions(std::int32_t privilegeMask) const;

protected:
    Role() = default;
    ~Role() = default;
};

class RuleOrDefault : public SchemaObject {
public:
    std::int32_t id() const override;
    QString name() const override;
    QString owner() const override;
    QString createDate() const;
    QString text() const;
    // The table columns bound to it (each answers its table as parent()).
    ObjectList<Column> boundColumns() const;
    ObjectList<UserDefinedDatatype> boundDatatypes() const;
};

class UserDefinedDatatype : public SchemaObject {
public:
    std::int32_t id() const override;
    QString name() const override;
    QString owner() const override;
    bool allowIdentity() const;
    bool allowNulls() const;
    QString baseType() const;
    QString defaultName() const;
    QString defaultOwner() const;
    bool isVariableLength() const;
    std::int32_t length() const;
    std::int32_t maxSize() const;
    std::int32_t numericPrecision() const;
    std::int32_t numericScale() const;
    QString rule() const;
    QString ruleOwner() const;
    // The table columns whose datatype is this one.
    ObjectList<Column> boundColumns() const;
};

} // namespace catalogue
