#pragma once

// Internal to the snapshot loader: the fault markers ("lookupFails", "textUnreadable",
// "unreadable"), read as keys of the kinds that allow them and checked once the whole snapshot is
// derived: an "unreadable" entry must name a read of its object, and a position inside a list
// (a collected list counts with its collected length).

#include "platform/catalogue/loader/Fields.h"

#include <QStringView>

#include <functional>

namespace catalogue::detail::loader {

// The marker keys, for the tables of the kinds that allow them.
template <class Node> Field<Node> lookupFailsMarker();
template <class Node> Field<Node> textUnreadableMarker();
template <class Node> Field<Node> unreadableMarker();

// Whether the file being loaded (on this thread) wrote some "unreadable" entry: most files write
// none, and then the walk over every node that checks them is left out.
void clearUnreadableWritten();
bool unreadableWritten();

// What a read's name is to a node: not one of its reads, a read that is not a list, or a list
// of that many items.
constexpr int kNotARead = -2;
constexpr int kNotAList = -1;

// Checks the "unreadable" entries as written and files them as reads and positions.
void checkWritten(Marks& marks, const Path& path, const std::function<int(QStringView)>& countOf);

// --- Definitions ----------------------------------------------------------------------------

Marks& marksOf(NodeBase& node);
void noteUnreadableWritten();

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

template <class Node> Field<Node> unreadableMarker() {
    Field<Node> f = custom<Node>("unreadable", [](Node& n, Json& v, const Path& p) {
        std::vector<QString> reads = readStrings(v, p);
        if (!reads.empty()) {
            marksOf(n).written = std::move(reads);
            noteUnreadableWritten();
        }
    });
    f.marker = true;
    return f;
}

template <class Node> int countOfRead(const Node& node, const Kind<Node>& kind, QStringView read) {
    for (const Field<Node>& f : kind.fields) {
        if (f.marker || f.key != read)
            continue;
        if (f.count != nullptr)
            return f.count(node);
        if (f.texts != nullptr)
            return static_cast<int>((node.*f.texts).size());
        return kNotAList;
    }
    for (const DerivedRead<Node>& d : kind.derived) {
        if (d.name == read)
            return d.count != nullptr ? d.count(node) : kNotAList;
    }
    return kNotARead;
}

template <class Node> void checkNodeMarks(Node& node, const Path& path) {
    const Kind<Node>& kind = kindOf<Node>();
    if (node.marks && !node.marks->written.empty())
        checkWritten(*node.marks, path,
                     [&](QStringView read) { return countOfRead(node, kind, read); });
    for (const Field<Node>& f : kind.fields) {
        if (f.checkMarks != nullptr)
            f.checkMarks(node, path.child(f.key));
    }
}

} // namespace catalogue::detail::loader
