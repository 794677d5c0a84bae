#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QTreeWidget;

namespace options {

class HierarchySelector;
class TickTree;

// One node of a selector, as the add operations, NodeAt and Nodes return it: a small handle,
// cheap to copy. A default-constructed node is "no node" (the parent of a top-level node). A
// node of a selector that has been cleared or destroyed since raises run-time error 5 on use.
class HierarchyNode {
public:
    HierarchyNode() = default;

    bool isNull() const { return m_owner.isNull() && m_id < 0; }

    QString Key() const;
    QString Text() const;
    // Place in the order of adding, from 1.
    int Index() const;
    // 0, 1 or 2, as HierarchySelector::TickState.
    int State() const;
    bool Expanded() const;
    void SetExpanded(bool expanded) const;
    // Expands the node's ancestors and scrolls the node into view.
    void EnsureVisible() const;

private:
    friend class HierarchySelector;
    HierarchyNode(const HierarchySelector* owner, int id, quint64 generation)
        : m_owner(owner), m_id(id), m_generation(generation) {}
    // The node's id in the selector's tick tree; raises error 5 when the node is gone.
    int checkedId() const;

    QPointer<const HierarchySelector> m_owner;
    int m_id = -1;
    quint64 m_generation = 0;
};

// The nodes of a selector in the order of adding, counted from 1.
class HierarchyNodes {
public:
    int Count() const;
    // Raises run-time error 5 for an index outside 1 to Count.
    HierarchyNode Item(int index) const;

private:
    friend class HierarchySelector;
    explicit HierarchyNodes(const HierarchySelector* owner) : m_owner(owner) {}
    const HierarchySelector* m_owner; // Not owned.
};

// A tree of nodes with tick boxes: headings, tick items and choice items, each found by a key
// that is unique within the selector. The tick logic is options::TickTree; this widget shows it
// in a tree widget and hands the user's clicks to it.
//
// Headings show no tick box. A tick item with tick items below it shows 1, 0 or partly ticked
// from them; a user's tick or clear reaches every tick item below. Choice items show as radio
// buttons: a click chooses the item and clears its siblings.
class HierarchySelector : public QWidget {
    Q_OBJECT
public:
    // Item data of the tree widget's items besides caption and tick.
    static constexpr int kKeyRole = Qt::UserRole;
    static constexpr int kNodeIdRole = Qt::UserRole + 1;
    static constexpr int kKindRole = Qt::UserRole + 2;

    explicit HierarchySelector(QWidget* parent = nullptr);
    ~HierarchySelector() override;

    // Empties the tree; every key is free again and every node handed out so far is gone.
    void Clear();

    // Each add appends a node as the last child of `parent` (a null node: top level) and
    // returns it. A state other than 0 ticks; `expanded` shows the node expanded. Raises
    // run-time error 457 for a key the selector already holds and 5 for a parent that is not
    // one of its nodes.
    HierarchyNode AddGroup(const QString& key, const HierarchyNode& parent, const QString& caption,
                           int state = 1, bool expanded = false);
    HierarchyNode AddCheck(const QString& key, const HierarchyNode& parent, const QString& caption,
                           int state = 1, bool expanded = false);
    // The first choice item under a parent starts chosen.
    HierarchyNode AddOption(const QString& key, const HierarchyNode& parent,
                            const QString& caption);
    // Marks the end of the option nodes: every one of them with nodes below it is expanded so
    // that all options show; the object nodes added after it keep their own expansion.
    void EndOptions();

    // The node at a place in the order of adding (1 is the first, the root); raises run-time
    // error 5 outside 1 to the number of nodes.
    HierarchyNode NodeAt(int index) const;
    HierarchyNodes Nodes() const { return HierarchyNodes(this); }
    bool Contains(const QString& key) const;

    // 1 when the node is ticked, 0 otherwise (also partly ticked and for a key not held).
    int TickValue(const QString& key) const;
    // Sets a node's tick: 0 clears, any other value ticks. Ticking a choice item clears its
    // siblings; a tick item takes every tick item below it along. A key not held is ignored.
    void SetTickValue(const QString& key, int value);
    // 0 not ticked, 1 ticked, 2 partly ticked; 0 for a key not held.
    int TickState(const QString& key) const;

    const TickTree& tickTree() const;
    QTreeWidget* treeWidget() const;

private:
    friend class HierarchyNode;
    friend class HierarchyNodes;
    struct Private;

    HierarchyNode nodeFor(int id) const;
    int idOf(const HierarchyNode& node) const;

    std::unique_ptr<Private> d;
};

} // namespace options
