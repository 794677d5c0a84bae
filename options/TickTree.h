#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace options {

// Tick states of a node.
inline constexpr int kNotTicked = 0;
inline constexpr int kTicked = 1;
inline constexpr int kPartlyTicked = 2;

// Run-time error raised when a key is added twice to one tree.
inline constexpr int kKeyNotUnique = 457;

enum class NodeKind {
    Heading, // heads other nodes; shows no tick box and keeps the state it is given
    Tick,    // a tick box; its state follows the tick items directly below it, when it has any
    Choice,  // one of a set of mutually exclusive siblings
};

// The tick logic of an option tree, without any widget: nodes in the order of adding, found by
// key, with the states a user sees.
//
// A tick item with tick items directly below it has no state of its own: it is 1 when all of
// them are 1, 0 when all of them are 0 and 2 otherwise, whatever state it was added with and
// whichever way its items were changed. Ticking or clearing a tick item does the same to every
// tick item below it. Of the choice items under one parent at most one is ticked.
//
// Every group keeps counts of its ticked and partly ticked tick items, so a change costs the
// nodes it really changes plus one walk up the ancestors: ticking a group of n objects is O(n).
class TickTree {
public:
    using NodeId = int;
    static constexpr NodeId kNone = -1;

    // Removes every node; every key is free again.
    void clear();

    // Each add appends the node as the last child of `parent` (kNone: a top-level node) and
    // returns its id, its place in the order of adding counted from 0. Raises run-time error
    // 457 for a key the tree already holds and 5 for a parent that is not in the tree. An empty
    // key is allowed and never found. A state other than 0 ticks (2 on a node without tick
    // items below it counts as ticked). Adding changes no states except those of the new
    // node's ancestors that derive from it.
    NodeId addHeading(const QString& key, NodeId parent, int state = kTicked);
    NodeId addTick(const QString& key, NodeId parent, int state = kTicked);
    // The first choice item under a parent starts ticked, the others not.
    NodeId addChoice(const QString& key, NodeId parent);

    int count() const { return static_cast<int>(m_nodes.size()); }
    bool contains(NodeId node) const { return node >= 0 && node < count(); }
    // The node with this key; kNone for a key the tree does not hold.
    NodeId find(const QString& key) const;
    // The state of the node with this key; 0 (not ticked) for a key the tree does not hold.
    int stateOf(const QString& key) const {
        const NodeId node = find(key);
        return node == kNone ? kNotTicked : state(node);
    }

    // Properties of a node the tree holds (`contains`); the ids are not checked again.
    const QString& key(NodeId node) const { return at(node).key; }
    NodeKind kind(NodeId node) const { return at(node).kind; }
    NodeId parent(NodeId node) const { return at(node).parent; }
    const std::vector<NodeId>& children(NodeId node) const { return at(node).children; }
    // 0 not ticked, 1 ticked, 2 partly ticked (tick items with tick items below them only).
    int state(NodeId node) const { return at(node).state; }

    // Ticks (any value other than 0) or clears a node, as a click or a program write does: a
    // tick item takes every tick item below it along, a ticked choice item clears its
    // siblings, a heading changes alone. Returns every node whose state changed, each once.
    std::vector<NodeId> setValue(NodeId node, int value);

private:
    struct Node {
        QString key;
        NodeKind kind = NodeKind::Heading;
        NodeId parent = kNone;
        std::vector<NodeId> children;
        int state = kNotTicked;
        // Tick items directly below, and how many of them are ticked and partly ticked.
        int tickItems = 0;
        int tickedItems = 0;
        int partlyItems = 0;
    };

    const Node& at(NodeId node) const { return m_nodes[static_cast<std::size_t>(node)]; }
    Node& at(NodeId node) { return m_nodes[static_cast<std::size_t>(node)]; }
    NodeId append(const QString& key, NodeKind kind, NodeId parent, int state);
    // Brings the groups above `node` up to date after its state went from `oldState` (-1 for
    // a node just added) to its present state, recording every group whose state changed.
    void propagateUp(NodeId node, int oldState, std::vector<NodeId>* changed);
    void setSubtree(NodeId top, int state, std::vector<NodeId>& changed);
    void chooseAlone(NodeId node, std::vector<NodeId>& changed);
    const std::vector<NodeId>& siblingsOf(NodeId parent) const;

    std::vector<Node> m_nodes;
    std::vector<NodeId> m_topLevel;
    QHash<QString, NodeId> m_byKey;
};

} // namespace options
