#pragma once

// Internal to the snapshot loader: how a kind of object is described once, as a table of its
// keys, and read from the file by that table. A key's entry says how its value is read and
// where it goes; an entry for a list also tells how many items the list holds and, when they are
// objects, how their fault markers are checked, so that adding a list to a kind is one entry in
// its table (Kinds.cpp).

#include "platform/catalogue/Nodes.h"
#include "platform/catalogue/loader/Values.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>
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

// What readObject needs to know of a kind's fields at once: each field found by its key through
// an open-addressed table indexed by a hash of the key's length and its first and last eight
// bytes (one hash and mostly one comparison, wherever the key stands in the kind's table), and
// which fields are required, as one bit each.
class KeyTable {
public:
    template <class Node> explicit KeyTable(const Fields<Node>& fields) {
        m_slots.fill(kEmpty);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            m_keys.push_back(fields[i].key);
            std::size_t slot = slotOf(fields[i].key.data(), fields[i].key.size());
            while (m_slots[slot] != kEmpty)
                slot = (slot + 1) % kSlots;
            m_slots[slot] = static_cast<std::uint8_t>(i);
            if (fields[i].required)
                m_required |= std::uint64_t(1) << i;
        }
    }

    // The position of the field with this key, or -1. Inlined: it runs for every key of a file.
    [[gnu::always_inline]] int find(const Json::Key& key) const {
        if (key.escaped) {
            for (std::size_t i = 0; i < m_keys.size(); ++i) {
                if (key.is(m_keys[i]))
                    return static_cast<int>(i);
            }
            return -1;
        }
        for (std::size_t slot = slotOf(key.at, key.size);; slot = (slot + 1) % kSlots) {
            const std::uint8_t i = m_slots[slot];
            if (i == kEmpty)
                return -1;
            if (m_keys[i].size() == key.size && sameBytes(m_keys[i].data(), key.at, key.size))
                return i;
        }
    }

    // One bit per required field, by position.
    std::uint64_t required() const { return m_required; }

private:
    // At least twice as many slots as a kind has keys (fewer than 64, see readObject).
    static constexpr std::size_t kSlots = 128;
    static constexpr std::uint8_t kEmpty = 0xFF;

    [[gnu::always_inline]] static std::size_t slotOf(const char* at, qsizetype size) {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        if (size >= 8) {
            first = word<std::uint64_t>(at);
            last = word<std::uint64_t>(at + size - 8);
        } else if (size >= 4) {
            first = word<std::uint32_t>(at);
            last = word<std::uint32_t>(at + size - 4);
        } else {
            for (qsizetype i = 0; i < size; ++i)
                first = (first << 8) | static_cast<unsigned char>(at[i]);
        }
        constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
        const std::uint64_t h =
            ((first * kMultiplier) ^ last ^ static_cast<std::uint64_t>(size)) * kMultiplier;
        return static_cast<std::size_t>(h >> 57); // the top seven bits: 0 to 127
    }

    std::vector<QLatin1StringView> m_keys;
    std::array<std::uint8_t, kSlots> m_slots{};
    std::uint64_t m_required = 0;
};

// The key table of a node type's kind (each node type is read by one kind).
template <class Node> const KeyTable& keyTableOf(const Kind<Node>& kind) {
    static const KeyTable table(kind.fields);
    return table;
}

template <class Node>
void readObject(Node& node, Json& value, const Path& path, const Kind<Node>& kind) {
    const Fields<Node>& fields = kind.fields;
    const KeyTable& keys = keyTableOf(kind);
    if (value.kind() != Json::Kind::Object)
        failExpected(path, "an object", value);
    value.enterObject();
    // One bit per field: kinds have fewer than 64 keys.
    std::uint64_t seen = 0;
    std::vector<QString> comments; // seldom more than none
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
        const int found = keys.find(key);
        if (found < 0)
            fail(path.unknownKey(key.text()),
                 QStringLiteral("unknown key (not a key of %1)").arg(QLatin1StringView(kind.name)));
        const auto i = static_cast<std::size_t>(found);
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
    const std::uint64_t missing = keys.required() & ~seen;
    if (missing != 0) // the first in the order of the fields
        fail(path, QStringLiteral("missing required key \"%1\"")
                       .arg(fields[static_cast<std::size_t>(std::countr_zero(missing))].key));
}

// Reads one object of its node type's kind, then completes it.
template <class Node> void readNode(Node& node, Json& value, const Path& path) {
    const Kind<Node>& kind = kindOf<Node>();
    readObject(node, value, path, kind);
    if (kind.complete != nullptr)
        kind.complete(node);
}

// --- Lists and nested objects ---------------------------------------------------------------

// The arena of the snapshot being read on this thread, for the time of the read.
class ReadingInto {
public:
    explicit ReadingInto(NodeArena& arena) : m_previous(current()) { current() = &arena; }
    ~ReadingInto() { current() = m_previous; }
    ReadingInto(const ReadingInto&) = delete;
    ReadingInto& operator=(const ReadingInto&) = delete;

    static NodeArena& arena() { return *current(); }

private:
    static NodeArena*& current() {
        thread_local NodeArena* arena = nullptr;
        return arena;
    }
    NodeArena* m_previous;
};

template <class Node> NodeList<Node> readNodes(Json& value, const Path& path) {
    return readList<NodePtr<Node>>(value, path, [](Json& item, const Path& at) {
        // Every member of a node has its initializer: nothing is zeroed first.
        NodePtr<Node> node(new (ReadingInto::arena().allocate(sizeof(Node), alignof(Node))) Node);
        readNode(*node, item, at);
        return node;
    });
}

// The lists a node may hold: children (owned nodes with their public view), owned nodes, plain
// records.
template <class Public, class Node>
void readItems(Children<Public, Node>& list, Json& value, const Path& path) {
    list.nodes = readNodes<Node>(value, path);
    list.items.assign(list.nodes.size(), nullptr);
    for (std::size_t i = 0; i < list.nodes.size(); ++i)
        list.items[i] = list.nodes[i].get();
}
template <class Node> void readItems(NodeList<Node>& list, Json& value, const Path& path) {
    list = readNodes<Node>(value, path);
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
template <class Node> void checkItemMarks(NodeList<Node>& list, const Path& path) {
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
