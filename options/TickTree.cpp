/*
 * Keeps the tick states of an option tree in a flat vector of nodes indexed by id, with a key
 * index and a list of top-level ids. Every add goes through append, which checks the parent and
 * the key; a new tick item then reports itself to the groups above it through propagateUp.
 * setValue acts according to the node's kind. For a tick item it first pushes the new state down
 * with setSubtree, then brings the ancestors' counts up to date, collecting each id whose state
 * changed.
 */
#include "options/TickTree.h"

#include "platform/RuntimeError.h"

namespace options {

namespace {

// Maps any nonzero value, 2 included, to ticked.
int tickOf(int value) {
    return value == 0 ? kNotTicked : kTicked;
}

} // namespace

void TickTree::clear() {
    m_nodes.clear();
    m_topLevel.clear();
    m_byKey.clear();
}

TickTree::NodeId TickTree::addHeading(const QString& key, NodeId parent, int state) {
    return append(key, NodeKind::Heading, parent, tickOf(state));
}

TickTree::NodeId TickTree::addTick(const QString& key, NodeId parent, int state) {
    // A new node has nothing below it yet, so "partly ticked" can only mean ticked.
    const NodeId node = append(key, NodeKind::Tick, parent, tickOf(state));
    propagateUp(node, -1, nullptr);
    return node;
}

TickTree::NodeId TickTree::addChoice(const QString& key, NodeId parent) {
    // first stays true only while no sibling is a choice item; headings and tick items under the
    // same parent do not count.
    bool first = true;
    for (NodeId sibling : siblingsOf(parent))
        first = first && at(sibling).kind != NodeKind::Choice;
    return append(key, NodeKind::Choice, parent, first ? kTicked : kNotTicked);
}

TickTree::NodeId TickTree::find(const QString& key) const {
    return m_byKey.value(key, kNone);
}

std::vector<TickTree::NodeId> TickTree::setValue(NodeId node, int value) {
    std::vector<NodeId> changed;
    if (!contains(node))
        return changed;
    const int wanted = tickOf(value);
    Node& target = at(node);
    switch (target.kind) {
    case NodeKind::Heading:
        if (target.state != wanted) {
            target.state = wanted;
            changed.push_back(node);
        }
        break;
    case NodeKind::Choice:
        // Clearing a choice item ticks no other, so a set of choices can end with none ticked.
        if (wanted == kTicked) {
            chooseAlone(node, changed);
        } else if (target.state != kNotTicked) {
            target.state = kNotTicked;
            changed.push_back(node);
        }
        break;
    case NodeKind::Tick: {
        const int before = target.state;
        if (before == wanted)
            break;
        // setSubtree must run first: it changes the node's state, and propagateUp then compares
        // that state with `before` to correct the parent's counts.
        setSubtree(node, wanted, changed);
        propagateUp(node, before, &changed);
        break;
    }
    }
    return changed;
}

TickTree::NodeId TickTree::append(const QString& key, NodeKind kind, NodeId parent, int state) {
    if (parent != kNone && !contains(parent))
        throw platform::RuntimeError(platform::err::kInvalidProcedureCall);
    // An empty key skips both this check and the index, so any number of nodes may have one, and
    // none of them can be found by key.
    if (!key.isEmpty() && m_byKey.contains(key))
        throw platform::RuntimeError(
            kKeyNotUnique,
            QStringLiteral("This key is already associated with an element of this collection"));
    // The id is the count before the push, so ids run 0, 1, 2 in the order of adding.
    const NodeId node = count();
    Node added;
    added.key = key;
    added.kind = kind;
    added.parent = parent;
    added.state = state;
    m_nodes.push_back(std::move(added));
    (parent == kNone ? m_topLevel : at(parent).children).push_back(node);
    if (!key.isEmpty())
        m_byKey.insert(key, node);
    return node;
}

const std::vector<TickTree::NodeId>& TickTree::siblingsOf(NodeId parent) const {
    return parent == kNone ? m_topLevel : at(parent).children;
}

// Example: a tick group has three tick items, two of them ticked. When the third goes from 0 to 1,
// tickedItems becomes 3, equal to tickItems, so the group turns 1, and the walk moves up carrying
// the group's old state. The walk stops at a heading parent, at the top level, or when a group's
// state stays the same, since nothing above can change then.
void TickTree::propagateUp(NodeId node, int oldState, std::vector<NodeId>* changed) {
    NodeId child = node;
    int childBefore = oldState;
    for (;;) {
        const Node& item = at(child);
        if (item.kind != NodeKind::Tick || item.parent == kNone)
            return;
        Node& group = at(item.parent);
        if (group.kind != NodeKind::Tick)
            return;
        // -1 marks a node just added: it raises the group's count of tick items, and there is no
        // old state to take back.
        if (childBefore < 0)
            ++group.tickItems;
        else if (childBefore == kTicked)
            --group.tickedItems;
        else if (childBefore == kPartlyTicked)
            --group.partlyItems;
        if (item.state == kTicked)
            ++group.tickedItems;
        else if (item.state == kPartlyTicked)
            ++group.partlyItems;

        const int groupBefore = group.state;
        if (group.tickedItems == group.tickItems)
            group.state = kTicked;
        else if (group.tickedItems == 0 && group.partlyItems == 0)
            group.state = kNotTicked;
        else
            group.state = kPartlyTicked;
        if (group.state == groupBefore)
            return;
        if (changed)
            changed->push_back(item.parent);
        childBefore = groupBefore;
        child = item.parent;
    }
}

// Walks depth first with an explicit stack. Only tick children are pushed, so tick items below a
// heading or a choice item are not reached.
void TickTree::setSubtree(NodeId top, int state, std::vector<NodeId>& changed) {
    std::vector<NodeId> pending{top};
    while (!pending.empty()) {
        const NodeId id = pending.back();
        pending.pop_back();
        Node& item = at(id);
        // A tick item already at 0 or 1 has everything below it at the same state.
        if (item.state == state)
            continue;
        item.state = state;
        // Once a node is set to 0 or 1, all its tick items are at that state, so its counts follow
        // without looking at them.
        item.tickedItems = state == kTicked ? item.tickItems : 0;
        item.partlyItems = 0;
        changed.push_back(id);
        for (NodeId child : item.children) {
            if (at(child).kind == NodeKind::Tick)
                pending.push_back(child);
        }
    }
}

// Ticks the node and clears every other choice sibling. Headings and tick items among the siblings
// are left alone.
void TickTree::chooseAlone(NodeId node, std::vector<NodeId>& changed) {
    for (NodeId sibling : siblingsOf(at(node).parent)) {
        Node& other = at(sibling);
        const int wanted = sibling == node ? kTicked : kNotTicked;
        if (other.kind == NodeKind::Choice && other.state != wanted) {
            other.state = wanted;
            changed.push_back(sibling);
        }
    }
}

} // namespace options
