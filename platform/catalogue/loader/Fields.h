#pragma once

// Internal to the snapshot loader: how a kind of object is described once, as a table of its
// keys, and read from the file by that table. A key's entry says how its value is read and
// where it goes; an entry for a list also tells how many items the list holds and, when they are
// objects, how their fault markers are checked, so that adding a list to a kind is one entry in
// its table (Kinds.cpp).

#include "platform/catalogue/Nodes.h"
#include "platform/catalogue/loader/Values.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace catalogue::detail::loader {

template <class Node> struct Field {
    QLatin1StringView key;
    bool required = false;
    bool marker = false; // a fault marker: not a read that "unreadable" can name
    // Where the value goes: exactly one of these is set.
    std::int32_t Node::*integer = nullptr;
    float Node::*number = nullptr;
    bool Node::*boolean = nullptr;
    QString Node::*text = nullptr;
    std::vector<QString> Node::*texts = nullptr;
    void (*custom)(Node&, Json&, const Path&) = nullptr;
    // Set when the key is present (for values whose default is derived).
    bool Node::*given = nullptr;
    // For a list of objects: how many items it holds ("list/n" fault markers name positions in
    // it). A list of strings (`texts`) is counted without it.
    int (*count)(const Node&) = nullptr;
    // For a key holding objects with fault markers of their own: checks those (Markers.h).
    void (*checkMarks)(Node&, const Path&) = nullptr;
};

template <class Node> using Fields = std::vector<Field<Node>>;

// A value the library answers without a key of its own (a collected list, a parent), which the
// "unreadable" marker may name like a key. `count` is set for a list.
template <class Node> struct DerivedRead {
    QLatin1StringView name;
    int (*count)(const Node&) = nullptr;
};

// One kind of object: its name in messages, its keys, its derived reads, and what it derives
// from itself alone as soon as it is read (nothing there can fail).
template <class Node> struct Kind {
    const char* name = "";
    Fields<Node> fields;
    std::vector<DerivedRead<Node>> derived = {};
    void (*complete)(Node&) = nullptr;
};

// The kind of each node type (Kinds.h declares them, Kinds.cpp defines them).
template <class Node> const Kind<Node>& kindOf();

// Checks the fault markers of a node and of the objects it holds (Markers.h).
template <class Node> void checkNodeMarks(Node& node, const Path& path);

// --- Reading an object by its kind ----------------------------------------------------------

template <class Node>
void readObject(Node& node, Json& value, const Path& path, const Kind<Node>& kind) {
    const Fields<Node>& fields = kind.fields;
    if (value.kind() != Json::Kind::Object)
        failExpected(path, "an object", value);
    value.enterObject();
    std::uint64_t seen = 0;
    std::vector<QString> comments; // seldom more than none
    // Keys mostly come in the order of the fields: the search starts after the last one found.
    std::size_t next = 0;
    Json::Key key;
    while (value.nextKey(key)) {
        if (key.isComment()) {
            // A repeated key is malformed; the syntax check that then runs says where.
            QString text = key.text();
            if (std::find(comments.begin(), comments.end(), text) != comments.end())
                throw SyntaxError{-1, QStringLiteral("a repeated key")};
            comments.push_back(std::move(text));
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
                 QStringLiteral("unknown key (not a key of %1)").arg(QLatin1StringView(kind.name)));
        next = i + 1;
        const Field<Node>& f = fields[i];
        const Path at = path.child(f.key);
        if ((seen & (std::uint64_t(1) << i)) != 0)
            throw SyntaxError{-1, QStringLiteral("a repeated key")};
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

// Reads one object of its node type's kind, then completes it.
template <class Node> void readNode(Node& node, Json& value, const Path& path) {
    const Kind<Node>& kind = kindOf<Node>();
    readObject(node, value, path, kind);
    if (kind.complete != nullptr)
        kind.complete(node);
}

// --- Lists and nested objects ---------------------------------------------------------------

// The lists a node may hold: children (owned nodes with their public view), owned nodes, plain
// records.
template <class Public, class Node>
void readItems(Children<Public, Node>& list, Json& value, const Path& path) {
    readArray(value, path, [&](Json& item, const Path& at) { readNode(list.add(), item, at); });
}
template <class Node>
void readItems(std::vector<std::unique_ptr<Node>>& list, Json& value, const Path& path) {
    readArray(value, path, [&](Json& item, const Path& at) {
        list.push_back(std::make_unique<Node>());
        readNode(*list.back(), item, at);
    });
}
template <class Record> void readItems(std::vector<Record>& list, Json& value, const Path& path) {
    readArray(value, path, [&](Json& item, const Path& at) {
        list.emplace_back();
        readNode(list.back(), item, at);
    });
}

template <class Public, class Node> int itemCount(const Children<Public, Node>& list) {
    return list.count();
}
template <class Item> int itemCount(const std::vector<Item>& list) {
    return static_cast<int>(list.size());
}

template <class Public, class Node>
void checkItemMarks(Children<Public, Node>& list, const Path& path) {
    for (std::size_t i = 0; i < list.nodes.size(); ++i)
        checkNodeMarks(*list.nodes[i], path.at(static_cast<qsizetype>(i)));
}
template <class Node>
void checkItemMarks(std::vector<std::unique_ptr<Node>>& list, const Path& path) {
    for (std::size_t i = 0; i < list.size(); ++i)
        checkNodeMarks(*list[i], path.at(static_cast<qsizetype>(i)));
}

template <class Member> struct ClassOf;
template <class Class, class Type> struct ClassOf<Type Class::*> { using type = Class; };

// The member reached from a node through a chain of member pointers (n.*a, then .*b, ...).
template <auto first, auto... rest> auto& memberOf(auto& node) {
    if constexpr (sizeof...(rest) == 0)
        return node.*first;
    else
        return memberOf<rest...>(node.*first);
}

// A list of objects: `list<&N::columns>("columns")`; a list inside a member:
// `list<&N::parts, &ProgrammableParts::permissions>("permissions")`.
template <auto first, auto... rest>
Field<typename ClassOf<decltype(first)>::type> list(const char* key) {
    using Node = typename ClassOf<decltype(first)>::type;
    using List = std::remove_reference_t<decltype(memberOf<first, rest...>(std::declval<Node&>()))>;
    Field<Node> f;
    f.key = QLatin1StringView(key);
    f.custom = [](Node& n, Json& v, const Path& p) {
        readItems(memberOf<first, rest...>(n), v, p);
    };
    f.count = [](const Node& n) { return itemCount(memberOf<first, rest...>(n)); };
    if constexpr (!std::is_same_v<List, std::vector<Login>>)
        f.checkMarks = [](Node& n, const Path& p) {
            checkItemMarks(memberOf<first, rest...>(n), p);
        };
    return f;
}

// One object held in a member: `object<&N::options>("options")`.
template <auto member> Field<typename ClassOf<decltype(member)>::type> object(const char* key) {
    using Node = typename ClassOf<decltype(member)>::type;
    Field<Node> f;
    f.key = QLatin1StringView(key);
    f.custom = [](Node& n, Json& v, const Path& p) { readNode(n.*member, v, p); };
    f.checkMarks = [](Node& n, const Path& p) { checkNodeMarks(n.*member, p); };
    return f;
}

// --- Values ---------------------------------------------------------------------------------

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
// A list of strings.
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

} // namespace catalogue::detail::loader
