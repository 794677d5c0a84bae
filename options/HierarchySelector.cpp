/*
 * Shows a TickTree as a one-column QTreeWidget and keeps the two in step. The tree holds the keys,
 * kinds and states. Private::items holds the widget item for each node id, in the order nodes are
 * added. A click reaches userChanged through itemChanged; the tree works out which node states
 * changed, and showStates writes those states back with signals blocked, so no new itemChanged is
 * raised. HierarchyNode handles carry owner, id and generation; Clear bumps the generation, so
 * handles taken before it raise an invalid-call error. Public indices are 1-based, node ids
 * 0-based.
 */
#include "options/HierarchySelector.h"

#include "options/TickTree.h"
#include "platform/RuntimeError.h"

#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace options {

namespace {

// Draws the tick box of a choice item as a radio button, so that the user sees which items
// exclude each other.
class ChoiceIndicatorStyle : public QProxyStyle {
public:
    // Only tick indicators of items whose kind role says Choice are swapped for a radio button;
    // every other primitive is drawn as usual.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_IndicatorItemViewItemCheck) {
            const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            if (item && item->index.data(HierarchySelector::kKindRole).toInt() ==
                            static_cast<int>(NodeKind::Choice)) {
                QProxyStyle::drawPrimitive(PE_IndicatorRadioButton, option, painter, widget);
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// Any state other than not ticked or partly ticked is shown as checked.
Qt::CheckState checkStateOf(int state) {
    switch (state) {
    case kNotTicked:
        return Qt::Unchecked;
    case kPartlyTicked:
        return Qt::PartiallyChecked;
    default:
        return Qt::Checked;
    }
}

[[noreturn]] void raiseInvalidCall() {
    throw platform::RuntimeError(platform::err::kInvalidProcedureCall);
}

} // namespace

// Holds the tick logic and the widgets; the tree's node ids and the items vector are kept
// parallel.
struct HierarchySelector::Private {
    TickTree tree;
    QTreeWidget* view = nullptr;         // Owned by the selector as its child widget.
    std::vector<QTreeWidgetItem*> items; // By node id; owned by the view.
    std::unique_ptr<ChoiceIndicatorStyle> style;
    quint64 generation = 1;            // Changes with every Clear.
    TickTree::NodeId optionsStart = 0; // First node not yet expanded by EndOptions.

    // No bounds check: callers first confirm the id through the tree or through checkedId.
    QTreeWidgetItem* item(TickTree::NodeId id) const { return items[static_cast<std::size_t>(id)]; }

    // Shows the states of these nodes. Their items change with the view's and the model's
    // signals blocked (no itemChanged back into the tick logic, no per-item repaint work), and
    // the view repaints once afterwards.
    void showStates(const std::vector<TickTree::NodeId>& ids) {
        // An empty list skips the repaint as well.
        if (ids.empty())
            return;
        {
            const QSignalBlocker viewSignals(view);
            const QSignalBlocker modelSignals(view->model());
            for (TickTree::NodeId id : ids) {
                // Headings have no tick box, so their items are left unchanged.
                if (tree.kind(id) != NodeKind::Heading)
                    item(id)->setCheckState(0, checkStateOf(tree.state(id)));
            }
        }
        // With the model's signals blocked, the view is not told of the changes, so one repaint
        // shows them all.
        view->viewport()->update();
    }

    // A tick box changed by a click or a key press.
    void userChanged(QTreeWidgetItem* changed) {
        bool known = false;
        // An item without a numeric node id role leaves known false and is ignored.
        const int id = changed->data(0, kNodeIdRole).toInt(&known);
        // Items that belong to no current node, or whose id points at another item, are ignored,
        // as are headings.
        if (!known || !tree.contains(id) || item(id) != changed ||
            tree.kind(id) == NodeKind::Heading)
            return;
        // A click on a choice item always chooses it, also when it was chosen already.
        const bool ticked =
            tree.kind(id) == NodeKind::Choice || changed->checkState(0) != Qt::Unchecked;
        // The tree returns the ids whose states it changed, such as the parent groups or the other
        // choices of the same heading.
        std::vector<TickTree::NodeId> ids = tree.setValue(id, ticked ? kTicked : kNotTicked);
        // The item already holds the view's own toggle of the click (a chosen choice item is
        // cleared by it): Qt stores the new value before it emits itemChanged, so the item is
        // written back from the tick logic too.
        ids.push_back(id);
        showStates(ids);
    }

    // Adds the node to the tree first, so its id and initial state are known before the widget
    // item is made.
    HierarchyNode add(const HierarchySelector* owner, NodeKind kind, const QString& key,
                      TickTree::NodeId parent, const QString& caption, int state, bool expanded) {
        TickTree::NodeId id = TickTree::kNone;
        switch (kind) {
        case NodeKind::Heading:
            id = tree.addHeading(key, parent, state);
            break;
        case NodeKind::Tick:
            id = tree.addTick(key, parent, state);
            break;
        case NodeKind::Choice:
            id = tree.addChoice(key, parent);
            break;
        }

        auto* added = new QTreeWidgetItem();
        added->setText(0, caption);
        added->setData(0, kKeyRole, key);
        added->setData(0, kNodeIdRole, id);
        added->setData(0, kKindRole, static_cast<int>(kind));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (kind != NodeKind::Heading) {
            flags |= Qt::ItemIsUserCheckable;
            // The item starts with the state the tree gave the node, so a tick added under a group
            // shows as ticked or not from the start.
            added->setCheckState(0, checkStateOf(tree.state(id)));
        }
        added->setFlags(flags);
        {
            // Inserting the item can raise itemChanged; blocking it keeps userChanged from
            // treating the insertion as a click.
            const QSignalBlocker viewSignals(view);
            if (parent == TickTree::kNone)
                view->addTopLevelItem(added);
            else
                item(parent)->addChild(added);
        }
        // item(id) indexes this vector by node id, so items must be pushed in the same order the
        // tree hands out ids.
        items.push_back(added);
        if (expanded)
            added->setExpanded(true);

        // The groups above a new tick item now count it.
        if (kind == NodeKind::Tick) {
            // Walks up only through tick groups and stops at the first heading, which shows no
            // state.
            std::vector<TickTree::NodeId> groups;
            for (TickTree::NodeId up = tree.parent(id);
                 up != TickTree::kNone && tree.kind(up) == NodeKind::Tick; up = tree.parent(up))
                groups.push_back(up);
            showStates(groups);
        }
        // The handle records the current generation, so a later Clear makes it stale.
        return HierarchyNode(owner, id, generation);
    }
};

HierarchySelector::HierarchySelector(QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>()) {
    // The view is a child of this widget, so Qt deletes it along with the selector.
    d->view = new QTreeWidget(this);
    d->view->setObjectName(QStringLiteral("tree"));
    d->view->setColumnCount(1);
    d->view->setHeaderHidden(true);
    d->view->setUniformRowHeights(true);
    d->style = std::make_unique<ChoiceIndicatorStyle>();
    // setStyle does not take ownership; the style lives in Private until the destructor.
    d->view->setStyle(d->style.get());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view);

    // Every check state change the view reports, including the view's own toggle on a click, goes
    // to userChanged.
    connect(d->view, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { d->userChanged(item); });
}

HierarchySelector::~HierarchySelector() {
    // The view uses the style until it is gone, so it goes first.
    delete d->view;
}

// The blocker keeps clearing the view from reaching userChanged; the new generation makes every
// earlier handle stale.
void HierarchySelector::Clear() {
    {
        const QSignalBlocker viewSignals(d->view);
        d->view->clear();
    }
    d->items.clear();
    d->tree.clear();
    d->optionsStart = 0;
    ++d->generation;
}

HierarchyNode HierarchySelector::AddGroup(const QString& key, const HierarchyNode& parent,
                                          const QString& caption, int state, bool expanded) {
    return d->add(this, NodeKind::Heading, key, idOf(parent), caption, state, expanded);
}

HierarchyNode HierarchySelector::AddCheck(const QString& key, const HierarchyNode& parent,
                                          const QString& caption, int state, bool expanded) {
    return d->add(this, NodeKind::Tick, key, idOf(parent), caption, state, expanded);
}

HierarchyNode HierarchySelector::AddOption(const QString& key, const HierarchyNode& parent,
                                           const QString& caption) {
    return d->add(this, NodeKind::Choice, key, idOf(parent), caption, kTicked, false);
}

void HierarchySelector::EndOptions() {
    // Starts at the first node added since the last call, so each call expands only new parent
    // nodes.
    for (TickTree::NodeId id = d->optionsStart; id < d->tree.count(); ++id) {
        if (!d->tree.children(id).empty())
            d->item(id)->setExpanded(true);
    }
    d->optionsStart = d->tree.count();
}

// index is 1-based: NodeAt(1) gives node id 0; 0 or anything above the node count raises an error.
HierarchyNode HierarchySelector::NodeAt(int index) const {
    if (index < 1 || index > d->tree.count())
        raiseInvalidCall();
    return nodeFor(index - 1);
}

bool HierarchySelector::Contains(const QString& key) const {
    return d->tree.find(key) != TickTree::kNone;
}

// Returns 1 only for a fully ticked node; partly ticked and unknown keys give 0.
int HierarchySelector::TickValue(const QString& key) const {
    return TickState(key) == kTicked ? 1 : 0;
}

// An unknown key changes nothing and raises no error.
void HierarchySelector::SetTickValue(const QString& key, int value) {
    const TickTree::NodeId id = d->tree.find(key);
    if (id != TickTree::kNone)
        d->showStates(d->tree.setValue(id, value));
}

int HierarchySelector::TickState(const QString& key) const {
    return d->tree.stateOf(key);
}

const TickTree& HierarchySelector::tickTree() const {
    return d->tree;
}

QTreeWidget* HierarchySelector::treeWidget() const {
    return d->view;
}

HierarchyNode HierarchySelector::nodeFor(int id) const {
    return HierarchyNode(this, id, d->generation);
}

// A null handle means no parent, so the node is added at the top level; a handle from another
// selector raises an error.
int HierarchySelector::idOf(const HierarchyNode& node) const {
    if (node.isNull())
        return TickTree::kNone;
    if (node.m_owner != this)
        raiseInvalidCall();
    return node.checkedId();
}

// Raises an error when the owner is gone, has been cleared since the handle was made, or no longer
// holds the id.
int HierarchyNode::checkedId() const {
    if (m_owner.isNull() || m_owner->d->generation != m_generation ||
        !m_owner->d->tree.contains(m_id))
        raiseInvalidCall();
    return m_id;
}

QString HierarchyNode::Key() const {
    const int id = checkedId();
    return m_owner->d->tree.key(id);
}

QString HierarchyNode::Text() const {
    const int id = checkedId();
    return m_owner->d->item(id)->text(0);
}

// Turns the 0-based id into the 1-based index that NodeAt accepts.
int HierarchyNode::Index() const {
    return checkedId() + 1;
}

int HierarchyNode::State() const {
    const int id = checkedId();
    return m_owner->d->tree.state(id);
}

bool HierarchyNode::Expanded() const {
    const int id = checkedId();
    return m_owner->d->item(id)->isExpanded();
}

void HierarchyNode::SetExpanded(bool expanded) const {
    const int id = checkedId();
    m_owner->d->item(id)->setExpanded(expanded);
}

void HierarchyNode::EnsureVisible() const {
    const int id = checkedId();
    m_owner->d->view->scrollToItem(m_owner->d->item(id));
}

int HierarchyNodes::Count() const {
    return m_owner->d->tree.count();
}

// Uses NodeAt's 1-based range check.
HierarchyNode HierarchyNodes::Item(int index) const {
    return m_owner->NodeAt(index);
}

} // namespace options
