// The snapshot loader. It works in the order the format fixes and stops at the first failure:
// read, parse (the JSON reader of JsonReader.h checks the syntax of the whole file first),
// identify, version, structure (every kind's keys, types and ranges, while the nodes are filled
// straight from the text), consistency (uniqueness and references), then the values derived once
// for the whole snapshot, then the fault markers (which may name derived lists and so are checked
// against the derived counts). Nothing is published before the whole file passed.

#include "platform/catalogue/Loader.h"

#include "platform/catalogue/JsonReader.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>

namespace catalogue::detail {

namespace {

// --- Paths and failures ------------------------------------------------------------------------

// The place of a value, from the root; formatted only when a failure is reported.
struct Path {
    const Path* parent = nullptr;
    QLatin1StringView key;
    QString foundKey; // a key as found in the file (unknown keys)
    qsizetype index = -1;

    Path child(QLatin1StringView k) const { return Path{this, k, {}, -1}; }
    Path child(const char* k) const { return child(QLatin1StringView(k)); }
    Path unknownKey(const QString& k) const { return Path{this, {}, k, -1}; }
    Path at(qsizetype i) const { return Path{this, {}, {}, i}; }
};

bool isPlainKey(QStringView key) {
    if (key.isEmpty())
        return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

QString toText(const Path& path) {
    std::vector<const Path*> chain;
    for (const Path* p = &path; p != nullptr; p = p->parent)
        chain.push_back(p);
    QString text = QStringLiteral("$");
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Path& p = **it;
        if (p.index >= 0) {
            text += QLatin1Char('[') + QString::number(p.index) + QLatin1Char(']');
        } else if (!p.key.isEmpty()) {
            text += QLatin1Char('.') + p.key;
        } else if (p.parent != nullptr) {
            if (isPlainKey(p.foundKey)) {
                text += QLatin1Char('.') + p.foundKey;
            } else {
                QString quoted = p.foundKey;
                quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
                quoted.replace(QLatin1Char('\''), QStringLiteral("\\'"));
                text += QStringLiteral("['") + quoted + QStringLiteral("']");
            }
        }
    }
    return text;
}

struct Failure {
    QString path;
    QString problem;
};

[[noreturn]] void fail(const Path& path, const QString& problem) {
    throw Failure{toText(path), problem};
}

QString numberText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// --- Reading values ----------------------------------------------------------------------------

// The loader reads in two passes over the bytes (JsonReader.h): the first checks the syntax of the
// whole file (so that a file is reported malformed before anything else is said about it) and
// finds the root's "format" and "version"; the second walks the checked text once with a Json
// cursor and fills the nodes directly, reporting the first structure problem in document order.

// What a value is, for "expected X, found Y".
QString describe(Json value) {
    switch (value.kind()) {
    case Json::Kind::Null:
        return QStringLiteral("null");
    case Json::Kind::Bool:
        return value.readBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::Kind::Number:
        return numberText(value.readNumber());
    case Json::Kind::String:
        return QStringLiteral("the string ") + shortText(value.readString());
    case Json::Kind::Array:
        return QStringLiteral("an array");
    case Json::Kind::Object:
        return QStringLiteral("an object");
    }
    return QStringLiteral("nothing");
}

[[noreturn]] void failExpected(const Path& path, const char* expected, Json value) {
    if (value.isNull())
        fail(path, QStringLiteral("null is not allowed"));
    fail(path,
         QStringLiteral("expected %1, found %2").arg(QLatin1StringView(expected), describe(value)));
}

// --- Values ------------------------------------------------------------------------------------

std::int32_t readInteger(Json& value, const Path& path) {
    if (value.kind() != Json::Kind::Number)
        failExpected(path, "a whole number", value);
    const double d = value.readNumber();
    if (d != std::floor(d))
        fail(path, QStringLiteral("expected a whole number, found ") + numberText(d));
    if (d < -2147483648.0 || d > 2147483647.0)
        fail(path,
             QStringLiteral("expected a whole number from -2147483648 to 2147483647, found ") +
                 numberText(d));
    return static_cast<std::int32_t>(d);
}

float readNumber(Json& value, const Path& path) {
    if (value.kind() != Json::Kind::Number)
        failExpected(path, "a number", value);
    const double d = value.readNumber();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
        fail(path, QStringLiteral("expected a number of magnitude at most 3.4028234e38, found ") +
                       numberText(d));
    return static_cast<float>(d);
}

bool readBool(Json& value, const Path& path) {
    if (value.kind() != Json::Kind::Bool)
        failExpected(path, "true or false", value);
    return value.readBool();
}

// Strings hold any Unicode text but U+0000; escapes can write it, and lone surrogates.
void checkText(const QString& text, const Path& path) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c.unicode() == 0)
            fail(path, QStringLiteral("U+0000 is not allowed in a string"));
        if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            fail(path, QStringLiteral("the string holds an unpaired surrogate U+%1")
                           .arg(QString::number(c.unicode(), 16).toUpper()));
    }
}

QString readString(Json& value, const Path& path) {
    if (value.kind() != Json::Kind::String)
        failExpected(path, "a string", value);
    bool escaped = false;
    QString text = value.readString(&escaped);
    if (escaped)
        checkText(text, path);
    return text;
}

template <class Each> void readArray(Json& value, const Path& path, Each&& each) {
    if (value.kind() != Json::Kind::Array)
        failExpected(path, "an array", value);
    value.enterArray();
    for (qsizetype i = 0; value.nextItem(); ++i) {
        const Path item = path.at(i);
        each(value, item);
    }
}

std::vector<QString> readStrings(Json& value, const Path& path) {
    std::vector<QString> result;
    readArray(value, path, [&](Json& item, const Path& itemPath) {
        result.push_back(readString(item, itemPath));
    });
    return result;
}

// --- Objects by their kind's fields ------------------------------------------------------------

template <class Node> struct Field {
    QLatin1StringView key;
    bool required = false;
    bool marker = false;
    std::int32_t Node::*integer = nullptr;
    float Node::*number = nullptr;
    bool Node::*boolean = nullptr;
    QString Node::*text = nullptr;
    std::vector<QString> Node::*texts = nullptr;
    void (*custom)(Node&, Json&, const Path&) = nullptr;
    // Set when the key is present (for values whose default is derived).
    bool Node::*given = nullptr;
};

constexpr bool kRequired = true;

template <class Node>
Field<Node> integer(const char* key, std::int32_t Node::*member, bool required = false) {
    Field<Node> f;
    f.key = QLatin1StringView(key);
    f.required = required;
    f.integer = member;
    return f;
}
template <class Node> Field<Node> number(const char* key, float Node::*member) {
    Field<Node> f;
    f.key = QLatin1StringView(key);
    f.number = member;
    return f;
}
template <class Node>
Field<Node> boolean(const char* key, bool Node::*member, bool Node::*given = nullptr) {
    Field<Node> f;
    f.key = QLatin1StringView(key);
    f.boolean = member;
    f.given = given;
    return f;
}
template <class Node>
Field<Node> text(const char* key, QString Node::*member, bool required = false,
                 bool Node::*given = nullptr) {
    Field<Node> f;
    f.key = QLatin1StringView(key);
    f.required = required;
    f.text = member;
    f.given = given;
    return f;
}
template <class Node>
Field<Node> texts(const char* key, std::vector<QString> Node::*member,
                  bool Node::*given = nullptr) {
    Field<Node> f;
    f.key = QLatin1StringView(key);
    f.texts = member;
    f.given = given;
    return f;
}
template <class Node>
Field<Node> custom(const char* key, void (*read)(Node&, Json&, const Path&),
                   bool required = false) {
    Field<Node> f;
    f.key = QLatin1StringView(key);
    f.required = required;
    f.custom = read;
    return f;
}

Marks& marksOf(NodeBase& node) {
    if (!node.marks)
        node.marks = std::make_unique<Marks>();
    return *node.marks;
}

template <class Node> Field<Node> lookupFailsMarker() {
    Field<Node> f = custom<Node>("lookupFails", [](Node& n, Json& v, const Path& p) {
        if (readBool(v, p))
            marksOf(n).lookupFails = true;
    });
    f.marker = true;
    return f;
}
template <class Node> Field<Node> textUnreadableMarker() {
    Field<Node> f = custom<Node>("textUnreadable", [](Node& n, Json& v, const Path& p) {
        if (readBool(v, p))
            marksOf(n).textUnreadable = true;
    });
    f.marker = true;
    return f;
}
// Whether the file being loaded (on this thread) wrote some "unreadable" entry: most files write
// none, and then the walk over every node that checks them is left out.
thread_local bool t_unreadableWritten = false;

template <class Node> Field<Node> unreadableMarker() {
    Field<Node> f = custom<Node>("unreadable", [](Node& n, Json& v, const Path& p) {
        std::vector<QString> reads = readStrings(v, p);
        if (!reads.empty()) {
            marksOf(n).written = std::move(reads);
            t_unreadableWritten = true;
        }
    });
    f.marker = true;
    return f;
}

template <class Node> using Fields = std::vector<Field<Node>>;

template <class Node>
void readObject(Node& node, Json& value, const Path& path, const Fields<Node>& fields,
                const char* kind) {
    if (value.kind() != Json::Kind::Object)
        failExpected(path, "an object", value);
    value.enterObject();
    std::uint64_t seen = 0;
    // Keys mostly come in the order of the fields: the search starts after the last one found.
    std::size_t next = 0;
    Json::Key key;
    while (value.nextKey(key)) {
        if (key.isComment()) {
            value.skip();
            continue;
        }
        std::size_t i = next;
        std::size_t tried = 0;
        for (; tried < fields.size(); ++tried, ++i) {
            if (i == fields.size())
                i = 0;
            if (key.is(fields[i].key))
                break;
        }
        if (tried == fields.size())
            fail(path.unknownKey(key.text()),
                 QStringLiteral("unknown key (not a key of %1)").arg(QLatin1StringView(kind)));
        next = i + 1;
        const Field<Node>& f = fields[i];
        const Path at = path.child(f.key);
        if (value.isNull())
            fail(at, QStringLiteral("null is not allowed"));
        seen |= std::uint64_t(1) << i;
        if (f.integer != nullptr)
            node.*f.integer = readInteger(value, at);
        else if (f.number != nullptr)
            node.*f.number = readNumber(value, at);
        else if (f.boolean != nullptr)
            node.*f.boolean = readBool(value, at);
        else if (f.text != nullptr)
            node.*f.text = readString(value, at);
        else if (f.texts != nullptr)
            node.*f.texts = readStrings(value, at);
        else
            f.custom(node, value, at);
        if (f.given != nullptr)
            node.*f.given = true;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].required && (seen & (std::uint64_t(1) << i)) == 0)
            fail(path, QStringLiteral("missing required key \"%1\"").arg(fields[i].key));
    }
}

template <class Public, class Node>
void readChildren(Children<Public, Node>& children, Json& value, const Path& path,
                  void (*readOne)(Node&, Json&, const Path&)) {
    readArray(value, path, [&](Json& item, const Path& at) { readOne(children.add(), item, at); });
}

template <class Node>
void readNodes(std::vector<std::unique_ptr<Node>>& nodes, Json& value, const Path& path,
               void (*readOne)(Node&, Json&, const Path&)) {
    readArray(value, path, [&](Json& item, const Path& at) {
        nodes.push_back(std::make_unique<Node>());
        readOne(*nodes.back(), item, at);
    });
}

// --- The kinds ---------------------------------------------------------------------------------

const Fields<PermissionNode>& permissionFields() {
    using N = PermissionNode;
    static const Fields<N> fields{
        integer("privilege", &N::privilege, kRequired),
        text("privilegeName", &N::privilegeName, false, &N::hasPrivilegeName),
        text("grantee", &N::grantee, kRequired),
        boolean("granted", &N::granted),
        text("objectTypeName", &N::objectTypeName, false, &N::hasObjectFields),
        text("objectName", &N::objectName, false, &N::hasObjectFields),
        text("objectOwner", &N::objectOwner, false, &N::hasObjectFields),
        unreadableMarker<N>(),
    };
    return fields;
}

QLatin1StringView privilegeName(std::int32_t code) {
    switch (code) {
    case 1:
        return QLatin1StringView("Select");
    case 2:
        return QLatin1StringView("Insert");
    case 4:
        return QLatin1StringView("Update");
    case 8:
        return QLatin1StringView("Delete");
    case 16:
        return QLatin1StringView("Execute");
    case 32:
        return QLatin1StringView("References");
    case 128:
        return QLatin1StringView("Create Table");
    case 256:
        return QLatin1StringView("Create Database");
    case 512:
        return QLatin1StringView("Create View");
    case 1024:
        return QLatin1StringView("Create Procedure");
    case 2048:
        return QLatin1StringView("Backup Database");
    case 4096:
        return QLatin1StringView("Create Default");
    case 8192:
        return QLatin1StringView("Backup Log");
    case 16384:
        return QLatin1StringView("Create Rule");
    case 32768:
        return QLatin1StringView("Backup Table");
    case 65536:
        return QLatin1StringView("Create Function");
    default:
        return {};
    }
}

QLatin1StringView objectTypeName(std::int32_t code) {
    switch (code) {
    case 1:
        return QLatin1StringView("User-defined Datatype");
    case 2:
        return QLatin1StringView("System Table");
    case 4:
        return QLatin1StringView("View");
    case 8:
        return QLatin1StringView("User Table");
    case 16:
        return QLatin1StringView("Stored Procedure");
    case 64:
        return QLatin1StringView("Default");
    case 128:
        return QLatin1StringView("Rule");
    case 256:
        return QLatin1StringView("Trigger");
    case 4096:
        return QLatin1StringView("User-defined Function");
    default:
        return {};
    }
}

void readPermission(PermissionNode& n, Json& v, const Path& p) {
    readObject(n, v, p, permissionFields(), "PermissionEntry");
    if (!n.hasPrivilegeName)
        n.privilegeName = privilegeName(n.privilege);
}

const Fields<DependencyNode>& dependencyFields() {
    using N = DependencyNode;
    static const Fields<N> fields{
        integer("type", &N::type, kRequired),
        text("name", &N::name, kRequired),
        text("owner", &N::owner),
        unreadableMarker<N>(),
    };
    return fields;
}

void readDependency(DependencyNode& n, Json& v, const Path& p) {
    readObject(n, v, p, dependencyFields(), "DependencyRow");
}

const Fields<ParameterNode>& parameterFields() {
    using N = ParameterNode;
    static const Fields<N> fields{
        text("name", &N::name, kRequired),
        text("datatype", &N::datatype, kRequired),
        integer("length", &N::length),
        unreadableMarker<N>(),
    };
    return fields;
}

void readParameter(ParameterNode& n, Json& v, const Path& p) {
    readObject(n, v, p, parameterFields(), "ParameterRow");
}

// The permission and dependency keys of tables, views, procedures and functions.
template <class Node> void addProgrammableFields(Fields<Node>& fields) {
    fields.push_back(custom<Node>("permissions", [](Node& n, Json& v, const Path& p) {
        readNodes(n.parts.permissions, v, p, &readPermission);
    }));
    fields.push_back(custom<Node>("dependents", [](Node& n, Json& v, const Path& p) {
        readNodes(n.parts.dependents, v, p, &readDependency);
    }));
    fields.push_back(custom<Node>("dependsOn", [](Node& n, Json& v, const Path& p) {
        readNodes(n.parts.dependsOn, v, p, &readDependency);
    }));
}

const Fields<ColumnNode>& columnFields() {
    using N = ColumnNode;
    static const Fields<N> fields{
        integer("id", &N::id, kRequired),
        text("name", &N::name, kRequired),
        text("datatype", &N::datatype, kRequired),
        integer("length", &N::length),
        boolean("allowNulls", &N::allowNulls),
        boolean("ansiPaddingStatus", &N::ansiPaddingStatus),
        text("computedText", &N::computedText),
        text("default", &N::defaultName),
        text("defaultOwner", &N::defaultOwner),
        boolean("fullTextIndex", &N::fullTextIndex),
        boolean("identity", &N::identity),
        integer("identityIncrement", &N::identityIncrement),
        integer("identitySeed", &N::identitySeed),
        boolean("inPrimaryKey", &N::inPrimaryKey, &N::hasInPrimaryKey),
        boolean("isComputed", &N::isComputed, &N::hasIsComputed),
        boolean("isRowGuidCol", &N::isRowGuidCol),
        boolean("notForRepl", &N::notForRepl),
        integer("numericPrecision", &N::numericPrecision),
        integer("numericScale", &N::numericScale),
        text("physicalDatatype", &N::physicalDatatype, false, &N::hasPhysicalDatatype),
        text("rule", &N::rule),
        text("ruleOwner", &N::ruleOwner),
        unreadableMarker<N>(),
    };
    return fields;
}

void readColumn(ColumnNode& n, Json& v, const Path& p) {
    readObject(n, v, p, columnFields(), "Column");
}

const Fields<IndexNode>& indexFields() {
    using N = IndexNode;
    static const Fields<N> fields{
        integer("id", &N::id, kRequired),
        text("name", &N::name, kRequired),
        texts("columns", &N::columnNames),
        integer("type", &N::type),
        text("filegroup", &N::filegroup),
        integer("fillFactor", &N::fillFactor),
        boolean("isFullTextKey", &N::isFullTextKey),
        integer("spaceUsedKb", &N::spaceUsedKb),
        unreadableMarker<N>(),
    };
    return fields;
}

void readIndex(IndexNode& n, Json& v, const Path& p) {
    readObject(n, v, p, indexFields(), "Index");
}

struct TableReference {
    QString name;
    QString owner = QStringLiteral("dbo");
};

const Fields<TableReference>& tableReferenceFields() {
    using N = TableReference;
    static const Fields<N> fields{
        text("name", &N::name, kRequired),
        text("owner", &N::owner),
    };
    return fields;
}

const Fields<KeyNode>& keyFields() {
    using N = KeyNode;
    static const Fields<N> fields{
        text("name", &N::name, kRequired),
        integer("type", &N::type, kRequired),
        texts("keyColumns", &N::keyColumns, &N::hasKeyColumns),
        custom<N>("referencedTable",
                  [](N& n, Json& v, const Path& p) {
                      TableReference ref;
                      readObject(ref, v, p, tableReferenceFields(), "TableReference");
                      n.hasReferencedTable = true;
                      n.referencedName = ref.name;
                      n.referencedOwner = ref.owner;
                  }),
        texts("referencedColumns", &N::referencedColumns, &N::hasReferencedColumns),
        boolean("checked", &N::checked),
        lookupFailsMarker<N>(),
        unreadableMarker<N>(),
    };
    return fields;
}

void readKey(KeyNode& n, Json& v, const Path& p) {
    readObject(n, v, p, keyFields(), "Key");
}

const Fields<CheckNode>& checkFields() {
    using N = CheckNode;
    static const Fields<N> fields{
        text("name", &N::name, kRequired), boolean("enabled", &N::enabled), text("text", &N::text),
        textUnreadableMarker<N>(),         unreadableMarker<N>(),
    };
    return fields;
}

void readCheck(CheckNode& n, Json& v, const Path& p) {
    readObject(n, v, p, checkFields(), "Check");
}

const Fields<TriggerNode>& triggerFields() {
    using N = TriggerNode;
    static const Fields<N> fields{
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
    };
    return fields;
}

void readTrigger(TriggerNode& n, Json& v, const Path& p) {
    readObject(n, v, p, triggerFields(), "Trigger");
}

const Fields<TableNode>& tableFields() {
    using N = TableNode;
    static const Fields<N> fields = [] {
        Fields<N> f{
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
            custom<N>("columns", [](N& n, Json& v,
                                    const Path& p) { readChildren(n.columns, v, p, &readColumn); }),
            custom<N>("indexes", [](N& n, Json& v,
                                    const Path& p) { readChildren(n.indexes, v, p, &readIndex); }),
            custom<N>("keys",
                      [](N& n, Json& v, const Path& p) { readChildren(n.keys, v, p, &readKey); }),
            custom<N>("checks", [](N& n, Json& v,
                                   const Path& p) { readChildren(n.checks, v, p, &readCheck); }),
            custom<N>(
                "triggers",
                [](N& n, Json& v, const Path& p) { readChildren(n.triggers, v, p, &readTrigger); }),
        };
        addProgrammableFields(f);
        f.push_back(lookupFailsMarker<N>());
        f.push_back(unreadableMarker<N>());
        return f;
    }();
    return fields;
}

// What a table or view derives from itself alone, filled as soon as it is read (while its nodes
// are still at hand in the processor's cache); nothing here can fail.
void deriveTable(TableNode& t);
void deriveView(ViewNode& v);

void readTable(TableNode& n, Json& v, const Path& p) {
    readObject(n, v, p, tableFields(), "Table");
    deriveTable(n);
}

const Fields<ViewNode>& viewFields() {
    using N = ViewNode;
    static const Fields<N> fields = [] {
        Fields<N> f{
            integer("id", &N::id, kRequired),
            text("name", &N::name, kRequired),
            text("owner", &N::owner),
            boolean("systemObject", &N::systemObject),
            boolean("ansiNullsStatus", &N::ansiNullsStatus),
            text("createDate", &N::createDate),
            boolean("quotedIdentifierStatus", &N::quotedIdentifierStatus),
            text("text", &N::text),
            custom<N>("columns", [](N& n, Json& v,
                                    const Path& p) { readChildren(n.columns, v, p, &readColumn); }),
        };
        addProgrammableFields(f);
        f.push_back(lookupFailsMarker<N>());
        f.push_back(textUnreadableMarker<N>());
        f.push_back(unreadableMarker<N>());
        return f;
    }();
    return fields;
}

void readView(ViewNode& n, Json& v, const Path& p) {
    readObject(n, v, p, viewFields(), "View");
    deriveView(n);
}

const Fields<ProcedureNode>& procedureFields() {
    using N = ProcedureNode;
    static const Fields<N> fields = [] {
        Fields<N> f{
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
        };
        addProgrammableFields(f);
        f.push_back(lookupFailsMarker<N>());
        f.push_back(textUnreadableMarker<N>());
        f.push_back(unreadableMarker<N>());
        return f;
    }();
    return fields;
}

void readProcedure(ProcedureNode& n, Json& v, const Path& p) {
    readObject(n, v, p, procedureFields(), "StoredProcedure");
}

const Fields<FunctionNode>& functionFields() {
    using N = FunctionNode;
    static const Fields<N> fields = [] {
        Fields<N> f{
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
            custom<N>("parameters",
                      [](N& n, Json& v, const Path& p) {
                          readNodes(n.parameters, v, p, &readParameter);
                      }),
            custom<N>("outputs", [](N& n, Json& v,
                                    const Path& p) { readNodes(n.outputs, v, p, &readParameter); }),
        };
        addProgrammableFields(f);
        f.push_back(lookupFailsMarker<N>());
        f.push_back(textUnreadableMarker<N>());
        f.push_back(unreadableMarker<N>());
        return f;
    }();
    return fields;
}

void readFunction(FunctionNode& n, Json& v, const Path& p) {
    readObject(n, v, p, functionFields(), "Function");
}

const Fields<OwnedObjectNode>& ownedObjectFields() {
    using N = OwnedObjectNode;
    static const Fields<N> fields{
        integer("type", &N::type, kRequired),
        text("typeName", &N::typeName, false, &N::hasTypeName),
        text("name", &N::name, kRequired),
        text("createDate", &N::createDate),
        unreadableMarker<N>(),
    };
    return fields;
}

void readOwnedObject(OwnedObjectNode& n, Json& v, const Path& p) {
    readObject(n, v, p, ownedObjectFields(), "OwnedObject");
    if (!n.hasTypeName)
        n.typeName = objectTypeName(n.type);
}

const Fields<UserNode>& userFields() {
    using N = UserNode;
    static const Fields<N> fields{
        integer("id", &N::id, kRequired),
        text("name", &N::name, kRequired),
        boolean("hasDbAccess", &N::hasDbAccess),
        text("login", &N::login),
        boolean("systemObject", &N::systemObject),
        custom<N>("ownedObjects",
                  [](N& n, Json& v, const Path& p) {
                      readNodes(n.ownedObjects, v, p, &readOwnedObject);
                  }),
        lookupFailsMarker<N>(),
        unreadableMarker<N>(),
    };
    return fields;
}

void readUser(UserNode& n, Json& v, const Path& p) {
    readObject(n, v, p, userFields(), "User");
}

const Fields<RoleNode>& roleFields() {
    using N = RoleNode;
    static const Fields<N> fields{
        text("name", &N::name, kRequired),
        boolean("appRole", &N::appRole),
        boolean("isFixedRole", &N::isFixedRole),
        texts("members", &N::members),
        texts("fixedPermissions", &N::fixedPermissions),
        lookupFailsMarker<N>(),
        unreadableMarker<N>(),
    };
    return fields;
}

void readRole(RoleNode& n, Json& v, const Path& p) {
    readObject(n, v, p, roleFields(), "Role");
}

const Fields<RuleOrDefaultNode>& ruleOrDefaultFields() {
    using N = RuleOrDefaultNode;
    static const Fields<N> fields{
        integer("id", &N::id, kRequired), text("name", &N::name, kRequired),
        text("owner", &N::owner),         text("createDate", &N::createDate),
        text("text", &N::text),           lookupFailsMarker<N>(),
        textUnreadableMarker<N>(),        unreadableMarker<N>(),
    };
    return fields;
}

void readRuleOrDefault(RuleOrDefaultNode& n, Json& v, const Path& p) {
    readObject(n, v, p, ruleOrDefaultFields(), "RuleOrDefault");
}

const Fields<UserDefinedDatatypeNode>& datatypeFields() {
    using N = UserDefinedDatatypeNode;
    static const Fields<N> fields{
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
    };
    return fields;
}

void readDatatype(UserDefinedDatatypeNode& n, Json& v, const Path& p) {
    readObject(n, v, p, datatypeFields(), "UserDefinedDatatype");
}

const Fields<DataFileNode>& dataFileFields() {
    using N = DataFileNode;
    static const Fields<N> fields{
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
    };
    return fields;
}

void readDataFile(DataFileNode& n, Json& v, const Path& p) {
    readObject(n, v, p, dataFileFields(), "DataFile");
}

const Fields<FilegroupNode>& filegroupFields() {
    using N = FilegroupNode;
    static const Fields<N> fields{
        integer("id", &N::id, kRequired),
        text("name", &N::name, kRequired),
        boolean("isDefault", &N::isDefault),
        boolean("readOnly", &N::readOnly),
        integer("sizeMb", &N::sizeMb),
        custom<N>("files",
                  [](N& n, Json& v, const Path& p) { readChildren(n.files, v, p, &readDataFile); }),
        unreadableMarker<N>(),
    };
    return fields;
}

void readFilegroup(FilegroupNode& n, Json& v, const Path& p) {
    readObject(n, v, p, filegroupFields(), "Filegroup");
}

const Fields<FullTextCatalogueNode>& fullTextFields() {
    using N = FullTextCatalogueNode;
    static const Fields<N> fields{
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
    };
    return fields;
}

void readFullText(FullTextCatalogueNode& n, Json& v, const Path& p) {
    readObject(n, v, p, fullTextFields(), "FullTextCatalogue");
}

const Fields<LogFileNode>& logFileFields() {
    using N = LogFileNode;
    static const Fields<N> fields{
        integer("id", &N::id, kRequired),
        text("name", &N::name, kRequired),
        text("physicalName", &N::physicalName),
        number("sizeKb", &N::sizeKb),
        integer("maximumSizeMb", &N::maximumSizeMb),
        integer("growthType", &N::growthType),
        integer("growth", &N::growth),
        number("growthKb", &N::growthKb),
        unreadableMarker<N>(),
    };
    return fields;
}

void readLogFile(LogFileNode& n, Json& v, const Path& p) {
    readObject(n, v, p, logFileFields(), "LogFile");
}

const Fields<TransactionLogNode>& transactionLogFields() {
    using N = TransactionLogNode;
    static const Fields<N> fields{
        text("createDate", &N::createDate),
        text("lastBackup", &N::lastBackup),
        integer("sizeMb", &N::sizeMb),
        integer("spaceAllocatedKb", &N::spaceAllocatedKb),
        integer("spaceAvailableKb", &N::spaceAvailableKb),
        custom<N>("logFiles", [](N& n, Json& v,
                                 const Path& p) { readChildren(n.logFiles, v, p, &readLogFile); }),
        unreadableMarker<N>(),
    };
    return fields;
}

const Fields<OptionsNode>& optionFields() {
    using N = OptionsNode;
    static const Fields<N> fields{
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
    };
    return fields;
}

const Fields<DatabaseNode>& databaseFields() {
    using N = DatabaseNode;
    static const Fields<N> fields{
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
        custom<N>("options",
                  [](N& n, Json& v, const Path& p) {
                      readObject(n.options, v, p, optionFields(), "DatabaseOptions");
                  }),
        custom<N>(
            "permissions",
            [](N& n, Json& v, const Path& p) { readNodes(n.permissions, v, p, &readPermission); }),
        custom<N>(
            "filegroups",
            [](N& n, Json& v, const Path& p) { readChildren(n.filegroups, v, p, &readFilegroup); }),
        custom<N>("fullTextCatalogues",
                  [](N& n, Json& v, const Path& p) {
                      readChildren(n.fullTextCatalogues, v, p, &readFullText);
                  }),
        custom<N>("transactionLog",
                  [](N& n, Json& v, const Path& p) {
                      readObject(n.transactionLog, v, p, transactionLogFields(), "TransactionLog");
                  }),
        custom<N>("tables",
                  [](N& n, Json& v, const Path& p) { readChildren(n.tables, v, p, &readTable); }),
        custom<N>("views",
                  [](N& n, Json& v, const Path& p) { readChildren(n.views, v, p, &readView); }),
        custom<N>("storedProcedures",
                  [](N& n, Json& v, const Path& p) {
                      readChildren(n.storedProcedures, v, p, &readProcedure);
                  }),
        custom<N>(
            "functions",
            [](N& n, Json& v, const Path& p) { readChildren(n.functions, v, p, &readFunction); }),
        custom<N>("users",
                  [](N& n, Json& v, const Path& p) { readChildren(n.users, v, p, &readUser); }),
        custom<N>("roles",
                  [](N& n, Json& v, const Path& p) { readChildren(n.roles, v, p, &readRole); }),
        custom<N>("rules", [](N& n, Json& v,
                              const Path& p) { readChildren(n.rules, v, p, &readRuleOrDefault); }),
        custom<N>("defaults",
                  [](N& n, Json& v, const Path& p) {
                      readChildren(n.defaults, v, p, &readRuleOrDefault);
                  }),
        custom<N>("userDefinedDatatypes",
                  [](N& n, Json& v, const Path& p) {
                      readChildren(n.userDefinedDatatypes, v, p, &readDatatype);
                  }),
        lookupFailsMarker<N>(),
        unreadableMarker<N>(),
    };
    return fields;
}

void readDatabase(DatabaseNode& n, Json& v, const Path& p) {
    readObject(n, v, p, databaseFields(), "Database");
}

const Fields<Login>& loginFields() {
    using N = Login;
    static const Fields<N> fields{
        text("name", &N::name, kRequired),
        text("password", &N::password),
    };
    return fields;
}

const Fields<ServerNode>& serverFields() {
    using N = ServerNode;
    static const Fields<N> fields{
        text("name", &N::name, kRequired),
        integer("versionMajor", &N::versionMajor, kRequired),
        integer("versionMinor", &N::versionMinor),
        boolean("integratedSecurity", &N::integratedSecurity),
        custom<N>("logins",
                  [](N& n, Json& v, const Path& p) {
                      readArray(v, p, [&](Json& item, const Path& at) {
                          n.logins.emplace_back();
                          readObject(n.logins.back(), item, at, loginFields(), "Login");
                      });
                  }),
        custom<N>(
            "databases",
            [](N& n, Json& v, const Path& p) { readChildren(n.databases, v, p, &readDatabase); }),
        unreadableMarker<N>(),
    };
    return fields;
}

struct Root {
    QString format;
    std::int32_t version = 0;
    std::vector<QString> visibleServers;
    bool hasVisibleServers = false;
    Snapshot* snapshot = nullptr;
};

const Fields<Root>& rootFields() {
    using N = Root;
    static const Fields<N> fields{
        text("format", &N::format, kRequired),
        integer("version", &N::version, kRequired),
        texts("visibleServers", &N::visibleServers, &N::hasVisibleServers),
        custom<N>(
            "server",
            [](N& n, Json& v, const Path& p) {
                readObject(n.snapshot->server, v, p, serverFields(), "Server");
            },
            kRequired),
    };
    return fields;
}

// --- Consistency -------------------------------------------------------------------------------

void requireName(const QString& value, const Path& path) {
    if (value.isEmpty())
        fail(path, QStringLiteral("must not be empty"));
}

QString bracketed(const QString& owner, const QString& name) {
    return QLatin1Char('[') + owner + QStringLiteral("].[") + name + QLatin1Char(']');
}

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
    return static_cast<std::uint32_t>(value);
}
std::uint32_t quickHash(const QString& text) {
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
        if (m_seen.isEmpty()) {
            const std::uint32_t hash = quickHash(key);
            for (std::size_t i = 0; i < m_few.size(); ++i) {
                if (m_few[i].first == hash && m_few[i].second == key)
                    return static_cast<qsizetype>(i);
            }
            if (m_few.size() < kFew) {
                if (m_few.empty())
                    m_few.reserve(kFew / 4);
                m_few.emplace_back(hash, key);
                return -1;
            }
            m_seen.reserve(2 * kFew);
            for (std::size_t i = 0; i < m_few.size(); ++i)
                m_seen.insert(m_few[i].second, static_cast<qsizetype>(i));
            m_few.clear();
        }
        const auto found = m_seen.constFind(key);
        if (found != m_seen.cend())
            return *found;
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
    explicit ColumnsByName(const Children<Column, ColumnNode>& columns) : m_columns(&columns) {
        if (columns.nodes.size() <= kFew) {
            m_hashes.reserve(columns.nodes.size());
            for (const auto& c : columns.nodes)
                m_hashes.push_back(quickHash(c->name));
            return;
        }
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
    bool isShort() const { return m_byName.isEmpty(); }
    // In a short list: the position of an earlier column of the same name, or -1.
    qsizetype earlierNamed(std::size_t position) const {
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

// The path of the same key in another item of the same list ("...[i].key" -> "...[k].key").
QString siblingText(const Path& path, qsizetype index) {
    const Path item = path.parent->parent->at(index);
    return toText(item.child(path.key));
}

// For values held by consecutive items of one list (ordinal = index).
void uniqueId(Unique<std::int32_t>& seen, std::int32_t id, const Path& path) {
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

void uniqueName(Unique<QString>& seen, const QString& key, const QString& name, const Path& path) {
    const qsizetype earlier = seen.add(key);
    if (earlier >= 0)
        failDuplicateName(name, path, earlier);
}

bool isObjectPrivilege(std::int32_t code) {
    return code == 1 || code == 2 || code == 4 || code == 8 || code == 16 || code == 32;
}

bool isStatementPrivilege(std::int32_t code) {
    return code >= 128 && code <= 65536 && (code & (code - 1)) == 0;
}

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

// Columns of a table or view: id and name unique, names not empty.
// The column lookups of every table of a database, each made when first needed.
class ColumnsByTable {
public:
    explicit ColumnsByTable(const DatabaseNode& db) : m_db(db), m_lookups(db.tables.nodes.size()) {}
    const ColumnsByName& of(std::size_t table) {
        std::optional<ColumnsByName>& lookup = m_lookups[table];
        if (!lookup)
            lookup.emplace(m_db.tables.nodes[table]->columns);
        return *lookup;
    }

private:
    const DatabaseNode& m_db;
    std::vector<std::optional<ColumnsByName>> m_lookups;
};

// The rules, defaults and datatypes of a database by what columns and datatypes name them by.
struct Bindings {
    explicit Bindings(const DatabaseNode& db) {
        for (const auto& r : db.rules.nodes)
            rules.insert(NameIndex::key(r->name, r->owner), r.get());
        for (const auto& d : db.defaults.nodes)
            defaults.insert(NameIndex::key(d->name, d->owner), d.get());
        for (const auto& d : db.userDefinedDatatypes.nodes)
            datatypes[d->name].push_back(d.get());
    }
    // Adds a table column to the bound columns of its rule, default and datatypes.
    void bind(const ColumnNode* c) const {
        if (!c->rule.isEmpty() && !rules.isEmpty()) {
            if (RuleOrDefaultNode* r = rules.value(NameIndex::key(c->rule, c->ruleOwner)))
                r->boundColumns.push_back(c);
        }
        if (!c->defaultName.isEmpty() && !defaults.isEmpty()) {
            if (RuleOrDefaultNode* d =
                    defaults.value(NameIndex::key(c->defaultName, c->defaultOwner)))
                d->boundColumns.push_back(c);
        }
        if (datatypes.isEmpty())
            return;
        const auto found = datatypes.constFind(c->datatype);
        if (found != datatypes.cend()) {
            for (UserDefinedDatatypeNode* d : *found)
                d->boundColumns.push_back(c);
        }
    }

    QHash<QString, RuleOrDefaultNode*> rules;
    QHash<QString, RuleOrDefaultNode*> defaults;
    QHash<QString, std::vector<UserDefinedDatatypeNode*>> datatypes;
};

void checkColumns(const Children<Column, ColumnNode>& columns, const ColumnsByName& byName,
                  const Path& path) {
    Unique<std::int32_t> ids;
    Unique<QString> names; // for long lists only
    const Path list = path.child("columns");
    for (std::size_t i = 0; i < columns.nodes.size(); ++i) {
        const ColumnNode& c = *columns.nodes[i];
        const Path at = list.at(static_cast<qsizetype>(i));
        requireName(c.name, at.child("name"));
        uniqueId(ids, c.id, at.child("id"));
        const qsizetype earlier = byName.isShort() ? byName.earlierNamed(i) : names.add(c.name);
        if (earlier >= 0)
            failDuplicateName(c.name, at.child("name"), earlier);
    }
}

void checkColumns(const Children<Column, ColumnNode>& columns, const Path& path) {
    checkColumns(columns, ColumnsByName(columns), path);
}

template <class Node>
void indexOwnedCollection(const std::vector<std::unique_ptr<Node>>& nodes, NameIndex& index,
                          const Path& list) {
    Unique<std::int32_t> ids;
    index.reserve(static_cast<qsizetype>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = *nodes[i];
        const Path at = list.at(static_cast<qsizetype>(i));
        requireName(n.name, at.child("name"));
        requireName(n.owner, at.child("owner"));
        uniqueId(ids, n.id, at.child("id"));
        if (!index.add(NameIndex::key(n.name, n.owner), static_cast<int>(i), &n))
            fail(at.child("name"), QStringLiteral("duplicate name %1 in this collection")
                                       .arg(bracketed(n.owner, n.name)));
    }
}

// Also collects the bound columns (tables in order, columns in order) while the columns are at
// hand; a snapshot that fails a later check is dropped with them.
void checkTable(TableNode& t, const DatabaseNode& db, ColumnsByTable& byTable,
                const Bindings& bindings, std::size_t position, const Path& path) {
    const ColumnsByName& columns = byTable.of(position);
    checkColumns(t.columns, columns, path);
    for (const auto& c : t.columns.nodes)
        bindings.bind(c.get());

    Unique<std::int32_t> indexIds;
    Unique<QString> indexNames;
    const Path indexes = path.child("indexes");
    for (std::size_t i = 0; i < t.indexes.nodes.size(); ++i) {
        IndexNode& x = *t.indexes.nodes[i];
        const Path at = indexes.at(static_cast<qsizetype>(i));
        requireName(x.name, at.child("name"));
        uniqueId(indexIds, x.id, at.child("id"));
        uniqueName(indexNames, x.name, x.name, at.child("name"));
        const Path names = at.child("columns");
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
    int primaryAt = -1;
    for (std::size_t i = 0; i < t.keys.nodes.size(); ++i) {
        const KeyNode& k = *t.keys.nodes[i];
        const Path at = keys.at(static_cast<qsizetype>(i));
        requireName(k.name, at.child("name"));
        if (!t.keyIndex.add(k.name, static_cast<int>(i), &k))
            fail(at.child("name"), QStringLiteral("duplicate key name %1").arg(shortText(k.name)));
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
        if (targetAt < 0)
            fail(ref, QStringLiteral("no table %1 in this database")
                          .arg(bracketed(k.referencedOwner, k.referencedName)));
        if (k.keyColumns.empty())
            fail(keyColumns, QStringLiteral("a foreign key needs at least one key column"));
        const Path refColumns = at.child("referencedColumns");
        if (k.referencedColumns.size() != k.keyColumns.size())
            fail(refColumns, QStringLiteral("expected %1 referenced columns (one per key column), "
                                            "found %2")
                                 .arg(k.keyColumns.size())
                                 .arg(k.referencedColumns.size()));
        const TableNode* target = db.tables.nodes[static_cast<std::size_t>(targetAt)].get();
        const ColumnsByName& targetColumns = byTable.of(static_cast<std::size_t>(targetAt));
        for (std::size_t c = 0; c < k.referencedColumns.size(); ++c) {
            if (targetColumns.find(k.referencedColumns[c]) == nullptr)
                fail(refColumns.at(static_cast<qsizetype>(c)),
                     QStringLiteral("no column %1 in table %2")
                         .arg(shortText(k.referencedColumns[c]),
                              bracketed(target->owner, target->name)));
        }
        // The keys that refer to a table: in table order and key order.
        db.tables.nodes[static_cast<std::size_t>(targetAt)]->referencingKeys.emplace_back(&t, &k);
    }

    const Path checks = path.child("checks");
    for (std::size_t i = 0; i < t.checks.nodes.size(); ++i)
        requireName(t.checks.nodes[i]->name, checks.at(static_cast<qsizetype>(i)).child("name"));
    const Path triggers = path.child("triggers");
    for (std::size_t i = 0; i < t.triggers.nodes.size(); ++i) {
        const TriggerNode& tr = *t.triggers.nodes[i];
        const Path at = triggers.at(static_cast<qsizetype>(i));
        requireName(tr.name, at.child("name"));
        if (tr.hasOwner)
            requireName(tr.owner, at.child("owner"));
    }
    checkObjectPermissions(t.parts, path);
}

void checkDatabase(DatabaseNode& db, const ServerNode& server, const Path& path) {
    requireName(db.name, path.child("name"));
    requireName(db.owner, path.child("owner"));
    if (server.versionMajor <= 7 && !db.functions.nodes.empty())
        fail(path.child("functions"),
             QStringLiteral("a server of major version %1 has no user-defined functions")
                 .arg(server.versionMajor));

    const Path permissions = path.child("permissions");
    for (std::size_t i = 0; i < db.permissions.size(); ++i) {
        const PermissionNode& e = *db.permissions[i];
        const Path at = permissions.at(static_cast<qsizetype>(i));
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
    for (std::size_t f = 0; f < db.transactionLog.logFiles.nodes.size(); ++f) {
        const Path fileAt = logFiles.at(static_cast<qsizetype>(f));
        requireName(db.transactionLog.logFiles.nodes[f]->name, fileAt.child("name"));
        uniqueFileId(db.transactionLog.logFiles.nodes[f]->id, fileAt.child("id"), -1,
                     static_cast<qsizetype>(f));
    }
    Unique<std::int32_t> catalogueIds;
    const Path catalogues = path.child("fullTextCatalogues");
    for (std::size_t i = 0; i < db.fullTextCatalogues.nodes.size(); ++i) {
        const Path at = catalogues.at(static_cast<qsizetype>(i));
        requireName(db.fullTextCatalogues.nodes[i]->name, at.child("name"));
        uniqueId(catalogueIds, db.fullTextCatalogues.nodes[i]->id, at.child("id"));
    }

    const Path tables = path.child("tables");
    indexOwnedCollection(db.tables.nodes, db.tableIndex, tables);
    ColumnsByTable columnsByTable(db);
    const Bindings bindings(db);
    for (std::size_t i = 0; i < db.tables.nodes.size(); ++i)
        checkTable(*db.tables.nodes[i], db, columnsByTable, bindings, i,
                   tables.at(static_cast<qsizetype>(i)));

    const Path views = path.child("views");
    indexOwnedCollection(db.views.nodes, db.viewIndex, views);
    for (std::size_t i = 0; i < db.views.nodes.size(); ++i) {
        const Path at = views.at(static_cast<qsizetype>(i));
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
    for (std::size_t i = 0; i < db.roles.nodes.size(); ++i) {
        const RoleNode& r = *db.roles.nodes[i];
        const Path at = roles.at(static_cast<qsizetype>(i));
        requireName(r.name, at.child("name"));
        if (!db.roleIndex.add(r.name, static_cast<int>(i), &r))
            fail(at.child("name"), QStringLiteral("duplicate role name %1").arg(shortText(r.name)));
    }
    indexOwnedCollection(db.rules.nodes, db.ruleIndex, path.child("rules"));
    indexOwnedCollection(db.defaults.nodes, db.defaultIndex, path.child("defaults"));
    indexOwnedCollection(db.userDefinedDatatypes.nodes, db.datatypeIndex,
                         path.child("userDefinedDatatypes"));
}

void checkServer(ServerNode& server, const Path& path) {
    requireName(server.name, path.child("name"));
    if (server.versionMajor < 1)
        fail(path.child("versionMajor"),
             QStringLiteral("expected 1 or more, found %1").arg(server.versionMajor));
    Unique<QString> logins;
    const Path loginList = path.child("logins");
    for (std::size_t i = 0; i < server.logins.size(); ++i) {
        const Path login = loginList.at(static_cast<qsizetype>(i));
        const Path at = login.child("name");
        requireName(server.logins[i].name, at);
        uniqueName(logins, asciiLower(server.logins[i].name), server.logins[i].name, at);
    }
    Unique<std::int32_t> ids;
    Unique<QString> names;
    const Path databases = path.child("databases");
    for (std::size_t i = 0; i < server.databases.nodes.size(); ++i) {
        DatabaseNode& db = *server.databases.nodes[i];
        const Path at = databases.at(static_cast<qsizetype>(i));
        uniqueId(ids, db.id, at.child("id"));
        uniqueName(names, db.name, db.name, at.child("name"));
        checkDatabase(db, server, at);
        server.databaseIndex.add(NameIndex::key(db.name, db.owner), static_cast<int>(i), &db);
    }
}

// --- Derived values ----------------------------------------------------------------------------

void linkPermissions(ProgrammableParts& parts, const QString& name, const QString& owner,
                     QLatin1StringView typeName) {
    for (auto& e : parts.permissions) {
        e->holderName = &name;
        e->holderOwner = &owner;
        e->holderTypeName = typeName;
    }
}

void deriveColumns(Children<Column, ColumnNode>& columns, const SchemaObject* parent,
                   const KeyNode* primaryKey) {
    for (auto& c : columns.nodes) {
        c->parent = parent;
        if (!c->hasIsComputed)
            c->isComputed = !c->computedText.isEmpty();
        if (!c->hasPhysicalDatatype)
            c->physicalDatatype = c->datatype;
        if (!c->hasInPrimaryKey && primaryKey != nullptr) {
            for (const QString& name : primaryKey->keyColumns)
                c->inPrimaryKey = c->inPrimaryKey || name == c->name;
        }
    }
}

void deriveTable(TableNode& t) {
    for (const auto& k : t.keys.nodes) {
        if (k->type == 1)
            t.primaryKey = k.get();
    }
    deriveColumns(t.columns, &t, t.primaryKey);
    if (!t.hasHasIndex)
        t.hasIndex = !t.indexes.nodes.empty();
    if (!t.hasHasClusteredIndex) {
        for (const auto& x : t.indexes.nodes)
            t.hasClusteredIndex = t.hasClusteredIndex || (x->type & 16) != 0;
    }
    for (auto& tr : t.triggers.nodes) {
        if (!tr->hasOwner)
            tr->owner = t.owner;
    }
    linkPermissions(t.parts, t.name, t.owner,
                    t.systemObject ? objectTypeName(2) : objectTypeName(8));
}

void deriveView(ViewNode& v) {
    deriveColumns(v.columns, &v, nullptr);
    linkPermissions(v.parts, v.name, v.owner, objectTypeName(4));
}

void deriveDatabase(DatabaseNode& db, const ServerNode& server) {
    db.options.database = &db;
    db.transactionLog.database = &db;
    db.database2.database = &db;
    db.offersDatabase2 = server.versionMajor > 7;

    for (auto& p : db.storedProcedures.nodes)
        linkPermissions(p->parts, p->name, p->owner, objectTypeName(16));
    for (auto& f : db.functions.nodes)
        linkPermissions(f->parts, f->name, f->owner, objectTypeName(4096));

    // Permission entries by grantee: database-wide, then tables, views, procedures, functions.
    for (const auto& e : db.permissions)
        db.entriesByGrantee[e->grantee].database.push_back(e.get());
    const auto addObjects = [&db](const ProgrammableParts& parts) {
        for (const auto& e : parts.permissions)
            db.entriesByGrantee[e->grantee].objects.push_back(e.get());
    };
    for (const auto& t : db.tables.nodes)
        addObjects(t->parts);
    for (const auto& v : db.views.nodes)
        addObjects(v->parts);
    for (const auto& p : db.storedProcedures.nodes)
        addObjects(p->parts);
    for (const auto& f : db.functions.nodes)
        addObjects(f->parts);

    // Role names by member, in role order, each role once per member.
    for (auto& r : db.roles.nodes) {
        r->database = &db;
        for (const QString& member : r->members) {
            std::vector<QString>& names = db.rolesByMember[member];
            if (names.empty() || names.back() != r->name)
                names.push_back(r->name);
        }
    }
    for (auto& u : db.users.nodes)
        u->database = &db;

    // Bound datatypes (the bound columns were collected with the table checks).
    const Bindings bindings(db);
    const auto& rules = bindings.rules;
    const auto& defaults = bindings.defaults;
    for (const auto& d : db.userDefinedDatatypes.nodes) {
        if (!d->rule.isEmpty()) {
            if (RuleOrDefaultNode* r = rules.value(NameIndex::key(d->rule, d->ruleOwner)))
                r->boundDatatypes.push_back(d.get());
        }
        if (!d->defaultName.isEmpty()) {
            if (RuleOrDefaultNode* x =
                    defaults.value(NameIndex::key(d->defaultName, d->defaultOwner)))
                x->boundDatatypes.push_back(d.get());
        }
    }
}

// --- Fault markers -----------------------------------------------------------------------------

// How many items a list-valued read of a node answers; -1 for a read that is not a list.
using ListCount = std::function<int(QStringView)>;

template <class Node>
void checkMarks(NodeBase& node, const Path& path, const Fields<Node>& fields,
                std::initializer_list<const char*> derived, const ListCount& listCount) {
    if (!node.marks || node.marks->written.empty())
        return;
    Marks& marks = *node.marks;
    const Path list = path.child("unreadable");
    const auto isRead = [&](QStringView read) {
        for (const auto& f : fields) {
            if (!f.marker && f.key == read)
                return true;
        }
        for (const char* d : derived) {
            if (QLatin1StringView(d) == read)
                return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < marks.written.size(); ++i) {
        const QString& read = marks.written[i];
        const Path at = list.at(static_cast<qsizetype>(i));
        const qsizetype slash = read.indexOf(QLatin1Char('/'));
        if (slash < 0) {
            if (!isRead(read))
                fail(at, QStringLiteral("%1 is not a read of this object").arg(shortText(read)));
            marks.reads.push_back(read);
            continue;
        }
        const QStringView name = QStringView(read).left(slash);
        const QStringView digits = QStringView(read).mid(slash + 1);
        const int count = isRead(name) ? listCount(name) : -1;
        if (count < 0)
            fail(at, QStringLiteral("%1 does not name a list of this object").arg(shortText(read)));
        bool ok = !digits.isEmpty() && digits.size() <= 10 && digits[0] != QLatin1Char('0');
        for (const QChar c : digits)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const qint64 position = ok ? digits.toLongLong() : 0;
        if (!ok || position < 1 || position > count)
            fail(at, QStringLiteral("%1: the position must be a whole number from 1 to %2")
                         .arg(shortText(read))
                         .arg(count));
        marks.positions.emplace_back(name.toString(), static_cast<int>(position));
    }
}

int noList(QStringView) {
    return -1;
}

template <class T> int sizeOf(const T& container) {
    return static_cast<int>(container.size());
}

void checkProgrammableMarks(const ProgrammableParts& parts, const Path& path) {
    const auto entries = [](const auto& nodes, const Path& list, const auto& fields) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            checkMarks(*nodes[i], list.at(static_cast<qsizetype>(i)), fields, {}, &noList);
    };
    entries(parts.permissions, path.child("permissions"), permissionFields());
    entries(parts.dependents, path.child("dependents"), dependencyFields());
    entries(parts.dependsOn, path.child("dependsOn"), dependencyFields());
}

int programmableCount(const ProgrammableParts& parts, QStringView read) {
    if (read == QLatin1StringView("permissions"))
        return sizeOf(parts.permissions);
    if (read == QLatin1StringView("dependents"))
        return sizeOf(parts.dependents);
    if (read == QLatin1StringView("dependsOn"))
        return sizeOf(parts.dependsOn);
    return -1;
}

void checkColumnMarks(Children<Column, ColumnNode>& columns, const Path& path) {
    const Path list = path.child("columns");
    for (std::size_t i = 0; i < columns.nodes.size(); ++i)
        checkMarks(*columns.nodes[i], list.at(static_cast<qsizetype>(i)), columnFields(),
                   {"parent"}, &noList);
}

void checkTableMarks(TableNode& t, const Path& path) {
    checkMarks(t, path, tableFields(), {"primaryKey", "referencingKeys"}, [&t](QStringView read) {
        if (read == QLatin1StringView("columns"))
            return t.columns.count();
        if (read == QLatin1StringView("indexes"))
            return t.indexes.count();
        if (read == QLatin1StringView("keys"))
            return t.keys.count();
        if (read == QLatin1StringView("checks"))
            return t.checks.count();
        if (read == QLatin1StringView("triggers"))
            return t.triggers.count();
        if (read == QLatin1StringView("referencingKeys"))
            return sizeOf(t.referencingKeys);
        return programmableCount(t.parts, read);
    });
    checkColumnMarks(t.columns, path);
    const Path indexes = path.child("indexes");
    for (std::size_t i = 0; i < t.indexes.nodes.size(); ++i) {
        IndexNode& x = *t.indexes.nodes[i];
        checkMarks(x, indexes.at(static_cast<qsizetype>(i)), indexFields(), {},
                   [&x](QStringView read) {
                       return read == QLatin1StringView("columns") ? sizeOf(x.columns) : -1;
                   });
    }
    const Path keys = path.child("keys");
    for (std::size_t i = 0; i < t.keys.nodes.size(); ++i) {
        KeyNode& k = *t.keys.nodes[i];
        checkMarks(k, keys.at(static_cast<qsizetype>(i)), keyFields(), {}, [&k](QStringView read) {
            if (read == QLatin1StringView("keyColumns"))
                return sizeOf(k.keyColumns);
            if (read == QLatin1StringView("referencedColumns"))
                return sizeOf(k.referencedColumns);
            return -1;
        });
    }
    const Path checks = path.child("checks");
    for (std::size_t i = 0; i < t.checks.nodes.size(); ++i)
        checkMarks(*t.checks.nodes[i], checks.at(static_cast<qsizetype>(i)), checkFields(), {},
                   &noList);
    const Path triggers = path.child("triggers");
    for (std::size_t i = 0; i < t.triggers.nodes.size(); ++i)
        checkMarks(*t.triggers.nodes[i], triggers.at(static_cast<qsizetype>(i)), triggerFields(),
                   {}, &noList);
    checkProgrammableMarks(t.parts, path);
}

int granteeCount(const DatabaseNode& db, const QString& grantee, bool objects) {
    const auto found = db.entriesByGrantee.constFind(grantee);
    if (found == db.entriesByGrantee.cend())
        return 0;
    return objects ? sizeOf(found->objects) : sizeOf(found->database);
}

void checkDatabaseMarks(DatabaseNode& db, const Path& path) {
    checkMarks(db, path, databaseFields(), {}, [&db](QStringView read) {
        if (read == QLatin1StringView("permissions"))
            return sizeOf(db.permissions);
        if (read == QLatin1StringView("filegroups"))
            return db.filegroups.count();
        if (read == QLatin1StringView("fullTextCatalogues"))
            return db.fullTextCatalogues.count();
        if (read == QLatin1StringView("tables"))
            return db.tables.count();
        if (read == QLatin1StringView("views"))
            return db.views.count();
        if (read == QLatin1StringView("storedProcedures"))
            return db.storedProcedures.count();
        if (read == QLatin1StringView("functions"))
            return db.functions.count();
        if (read == QLatin1StringView("users"))
            return db.users.count();
        if (read == QLatin1StringView("roles"))
            return db.roles.count();
        if (read == QLatin1StringView("rules"))
            return db.rules.count();
        if (read == QLatin1StringView("defaults"))
            return db.defaults.count();
        if (read == QLatin1StringView("userDefinedDatatypes"))
            return db.userDefinedDatatypes.count();
        return -1;
    });
    checkMarks(db.options, path.child("options"), optionFields(), {}, &noList);
    const Path permissions = path.child("permissions");
    for (std::size_t i = 0; i < db.permissions.size(); ++i)
        checkMarks(*db.permissions[i], permissions.at(static_cast<qsizetype>(i)),
                   permissionFields(), {}, &noList);
    const Path filegroups = path.child("filegroups");
    for (std::size_t i = 0; i < db.filegroups.nodes.size(); ++i) {
        FilegroupNode& g = *db.filegroups.nodes[i];
        const Path at = filegroups.at(static_cast<qsizetype>(i));
        checkMarks(g, at, filegroupFields(), {}, [&g](QStringView read) {
            return read == QLatin1StringView("files") ? g.files.count() : -1;
        });
        for (std::size_t f = 0; f < g.files.nodes.size(); ++f)
            checkMarks(*g.files.nodes[f], at.child("files").at(static_cast<qsizetype>(f)),
                       dataFileFields(), {}, &noList);
    }
    const Path catalogues = path.child("fullTextCatalogues");
    for (std::size_t i = 0; i < db.fullTextCatalogues.nodes.size(); ++i)
        checkMarks(*db.fullTextCatalogues.nodes[i], catalogues.at(static_cast<qsizetype>(i)),
                   fullTextFields(), {}, &noList);
    const Path log = path.child("transactionLog");
    checkMarks(db.transactionLog, log, transactionLogFields(), {}, [&db](QStringView read) {
        return read == QLatin1StringView("logFiles") ? db.transactionLog.logFiles.count() : -1;
    });
    for (std::size_t f = 0; f < db.transactionLog.logFiles.nodes.size(); ++f)
        checkMarks(*db.transactionLog.logFiles.nodes[f],
                   log.child("logFiles").at(static_cast<qsizetype>(f)), logFileFields(), {},
                   &noList);

    const Path tables = path.child("tables");
    for (std::size_t i = 0; i < db.tables.nodes.size(); ++i)
        checkTableMarks(*db.tables.nodes[i], tables.at(static_cast<qsizetype>(i)));
    const Path views = path.child("views");
    for (std::size_t i = 0; i < db.views.nodes.size(); ++i) {
        ViewNode& v = *db.views.nodes[i];
        const Path at = views.at(static_cast<qsizetype>(i));
        checkMarks(v, at, viewFields(), {}, [&v](QStringView read) {
            return read == QLatin1StringView("columns") ? v.columns.count()
                                                        : programmableCount(v.parts, read);
        });
        checkColumnMarks(v.columns, at);
        checkProgrammableMarks(v.parts, at);
    }
    const Path procedures = path.child("storedProcedures");
    for (std::size_t i = 0; i < db.storedProcedures.nodes.size(); ++i) {
        ProcedureNode& p = *db.storedProcedures.nodes[i];
        const Path at = procedures.at(static_cast<qsizetype>(i));
        checkMarks(p, at, procedureFields(), {},
                   [&p](QStringView read) { return programmableCount(p.parts, read); });
        checkProgrammableMarks(p.parts, at);
    }
    const Path functions = path.child("functions");
    for (std::size_t i = 0; i < db.functions.nodes.size(); ++i) {
        FunctionNode& f = *db.functions.nodes[i];
        const Path at = functions.at(static_cast<qsizetype>(i));
        checkMarks(f, at, functionFields(), {}, [&f](QStringView read) {
            if (read == QLatin1StringView("parameters"))
                return sizeOf(f.parameters);
            if (read == QLatin1StringView("outputs"))
                return sizeOf(f.outputs);
            return programmableCount(f.parts, read);
        });
        checkProgrammableMarks(f.parts, at);
        for (std::size_t r = 0; r < f.parameters.size(); ++r)
            checkMarks(*f.parameters[r], at.child("parameters").at(static_cast<qsizetype>(r)),
                       parameterFields(), {}, &noList);
        for (std::size_t r = 0; r < f.outputs.size(); ++r)
            checkMarks(*f.outputs[r], at.child("outputs").at(static_cast<qsizetype>(r)),
                       parameterFields(), {}, &noList);
    }
    const Path users = path.child("users");
    for (std::size_t i = 0; i < db.users.nodes.size(); ++i) {
        UserNode& u = *db.users.nodes[i];
        const Path at = users.at(static_cast<qsizetype>(i));
        checkMarks(u, at, userFields(), {"roles", "databasePermissions", "objectPermissions"},
                   [&u, &db](QStringView read) {
                       if (read == QLatin1StringView("ownedObjects"))
                           return sizeOf(u.ownedObjects);
                       if (read == QLatin1StringView("roles"))
                           return sizeOf(db.rolesByMember.value(u.name));
                       if (read == QLatin1StringView("databasePermissions"))
                           return granteeCount(db, u.name, false);
                       if (read == QLatin1StringView("objectPermissions"))
                           return granteeCount(db, u.name, true);
                       return -1;
                   });
        for (std::size_t r = 0; r < u.ownedObjects.size(); ++r)
            checkMarks(*u.ownedObjects[r], at.child("ownedObjects").at(static_cast<qsizetype>(r)),
                       ownedObjectFields(), {}, &noList);
    }
    const Path roles = path.child("roles");
    for (std::size_t i = 0; i < db.roles.nodes.size(); ++i) {
        RoleNode& r = *db.roles.nodes[i];
        checkMarks(r, roles.at(static_cast<qsizetype>(i)), roleFields(),
                   {"databasePermissions", "objectPermissions"}, [&r, &db](QStringView read) {
                       if (read == QLatin1StringView("members"))
                           return sizeOf(r.members);
                       if (read == QLatin1StringView("fixedPermissions"))
                           return sizeOf(r.fixedPermissions);
                       if (read == QLatin1StringView("databasePermissions"))
                           return granteeCount(db, r.name, false);
                       if (read == QLatin1StringView("objectPermissions"))
                           return granteeCount(db, r.name, true);
                       return -1;
                   });
    }
    const auto ruleOrDefaultMarks = [](auto& nodes, const Path& list) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            RuleOrDefaultNode& r = *nodes[i];
            checkMarks(r, list.at(static_cast<qsizetype>(i)), ruleOrDefaultFields(),
                       {"boundColumns", "boundDatatypes"}, [&r](QStringView read) {
                           if (read == QLatin1StringView("boundColumns"))
                               return sizeOf(r.boundColumns);
                           if (read == QLatin1StringView("boundDatatypes"))
                               return sizeOf(r.boundDatatypes);
                           return -1;
                       });
        }
    };
    ruleOrDefaultMarks(db.rules.nodes, path.child("rules"));
    ruleOrDefaultMarks(db.defaults.nodes, path.child("defaults"));
    const Path datatypes = path.child("userDefinedDatatypes");
    for (std::size_t i = 0; i < db.userDefinedDatatypes.nodes.size(); ++i) {
        UserDefinedDatatypeNode& d = *db.userDefinedDatatypes.nodes[i];
        checkMarks(d, datatypes.at(static_cast<qsizetype>(i)), datatypeFields(), {"boundColumns"},
                   [&d](QStringView read) {
                       return read == QLatin1StringView("boundColumns") ? sizeOf(d.boundColumns)
                                                                        : -1;
                   });
    }
}

void checkServerMarks(ServerNode& server, const Path& path) {
    checkMarks(server, path, serverFields(), {}, [&server](QStringView read) {
        if (read == QLatin1StringView("logins"))
            return sizeOf(server.logins);
        if (read == QLatin1StringView("databases"))
            return server.databases.count();
        return -1;
    });
    const Path databases = path.child("databases");
    for (std::size_t i = 0; i < server.databases.nodes.size(); ++i)
        checkDatabaseMarks(*server.databases.nodes[i], databases.at(static_cast<qsizetype>(i)));
}

} // namespace

std::unique_ptr<Snapshot> loadSnapshotData(const QByteArray& original, const QString& displayName) {
    const auto raise = [&displayName](const QString& path, const QString& problem) {
        return platform::RuntimeError(
            err::kBadSnapshot,
            QStringLiteral("Catalogue snapshot '%1': %2: %3").arg(displayName, path, problem));
    };
    if (original.size() > kMaxSnapshotBytes)
        throw raise(QStringLiteral("$"),
                    QStringLiteral("the file is larger than %1 bytes").arg(kMaxSnapshotBytes));

    const bool bom = original.startsWith("\xEF\xBB\xBF");
    const qsizetype skipped = bom ? 3 : 0;
    const char* const begin = original.constData() + skipped;
    const char* const end = original.constData() + original.size();

    RootValue rootValues[] = {{QLatin1StringView("format")}, {QLatin1StringView("version")}};
    const RootValue& formatValue = rootValues[0];
    const RootValue& versionValue = rootValues[1];
    try {
        checkSyntax(begin, end, rootValues);
    } catch (const SyntaxError& error) {
        throw raise(QStringLiteral("$"),
                    QStringLiteral("malformed JSON at %1: %2")
                        .arg(placeOf(original, error.offset + skipped), error.problem));
    }
    const char* top = begin;
    while (isSpace(*top))
        ++top;
    if (*top != '{')
        throw raise(QStringLiteral("$"), QStringLiteral("malformed JSON: the top level is not an "
                                                        "object"));

    auto snapshot = std::make_unique<Snapshot>();
    snapshot->file = displayName;
    try {
        const Path root;
        // Identify and version first: a newer file is reported by its version alone.
        Json format(formatValue.value != nullptr ? formatValue.value : "");
        if (formatValue.value == nullptr || format.kind() != Json::Kind::String ||
            format.readString() != QLatin1StringView("catalogix-catalogue-snapshot"))
            fail(root.child("format"), QStringLiteral("not a catalogue snapshot"));
        if (versionValue.value == nullptr)
            fail(root, QStringLiteral("missing required key \"version\""));
        Json version(versionValue.value);
        const std::int32_t number = readInteger(version, root.child("version"));
        if (number != 1)
            fail(root.child("version"),
                 QStringLiteral("unsupported snapshot version %1 (this program reads version 1)")
                     .arg(number));

        Root fields;
        fields.snapshot = snapshot.get();
        t_unreadableWritten = false;
        TextPool texts;
        Json document(top, &texts);
        readObject(fields, document, root, rootFields(), "Snapshot");
        snapshot->visibleServers = fields.hasVisibleServers
                                       ? std::move(fields.visibleServers)
                                       : std::vector<QString>{snapshot->server.name};

        const Path server = root.child("server");
        checkServer(snapshot->server, server);
        for (auto& db : snapshot->server.databases.nodes)
            deriveDatabase(*db, snapshot->server);
        if (t_unreadableWritten)
            checkServerMarks(snapshot->server, server);
    } catch (const Failure& failure) {
        throw raise(failure.path, failure.problem);
    }
    return snapshot;
}

QByteArray readSnapshotBytes(const QString& path) {
    const auto raise = [&path](const QString& problem) {
        return platform::RuntimeError(
            err::kBadSnapshot, QStringLiteral("Catalogue snapshot '%1': $: %2").arg(path, problem));
    };
    const auto unreadable = [&raise](const QString& why) {
        return raise(QStringLiteral("cannot be read (%1)").arg(why));
    };
    QFile file(path);
    if (path.startsWith(QLatin1String(":/"))) {
        // Built into the program.
        if (!file.open(QIODevice::ReadOnly))
            throw unreadable(file.errorString());
    } else {
        // Opened without blocking (a FIFO, or a link to one, would wait for a writer), then
        // read only when it is a regular file.
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            throw unreadable(QString::fromLocal8Bit(std::strerror(errno)));
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            throw unreadable(QStringLiteral("not a regular file"));
        }
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            throw unreadable(file.errorString());
        }
    }
    if (file.size() > kMaxSnapshotBytes)
        throw raise(QStringLiteral("the file is larger than %1 bytes").arg(kMaxSnapshotBytes));
    QByteArray bytes = file.read(kMaxSnapshotBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw unreadable(file.errorString());
    return bytes;
}

std::unique_ptr<Snapshot> loadSnapshotFile(const QString& path) {
    return loadSnapshotData(readSnapshotBytes(path), path);
}

} // namespace catalogue::detail
