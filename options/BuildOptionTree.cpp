/*
 * Fills a HierarchySelector with the option tree for one OptionTree, following the shape that
 * shapeOf returns. The selector is cleared first. Then come a root group, an Options group with
 * the options check and its items, optional column and index choice groups, and an EndOptions
 * call. The objects group comes last, split into user and system subgroups when the shape names a
 * user group. TickEverything then sets tick values by key, so it only affects keys an earlier
 * BuildOptionTree for the same tree added.
 */
#include "options/BuildOptionTree.h"

#include "options/HierarchySelector.h"
#include "options/OptionKeys.h"

namespace options {

namespace {

QString text(const char* s) {
    return QString::fromLatin1(s);
}

// One heading under Options with one choice node per entry; the selector draws choice nodes as
// radio buttons.
void addChoices(HierarchySelector& selector, const HierarchyNode& options, const char* key,
                const char* caption, std::span<const KeyCaption> choices) {
    const HierarchyNode heading = selector.AddGroup(text(key), options, text(caption));
    for (const KeyCaption& choice : choices)
        selector.AddOption(text(choice.key), heading, text(choice.caption));
}

} // namespace

void BuildOptionTree(HierarchySelector& selector, OptionTree tree,
                     const std::vector<TreeObject>& objects) {
    const OptionTreeShape& shape = shapeOf(tree);
    selector.Clear();
    const HierarchyNode root =
        selector.AddGroup(QStringLiteral("Root"), {}, QStringLiteral("Include"), 1, true);
    const HierarchyNode options =
        selector.AddGroup(QStringLiteral("Options"), root, QStringLiteral("Options"), 1, true);
    const HierarchyNode group =
        selector.AddCheck(text(shape.optionsGroup.key), options, text(shape.optionsGroup.caption));
    for (const KeyCaption& item : shape.optionItems)
        selector.AddCheck(text(item.key), group, text(item.caption));
    if (shape.columnChoices)
        addChoices(selector, options, "FieldOptions", "Include for columns", columnChoices());
    if (shape.indexChoices)
        addChoices(selector, options, "IndexOptions", "Include for indexes", indexChoices());
    // Expands every option node with children that was added since the last call. It must come
    // after the option nodes and before the objects, or the object groups would be expanded too.
    selector.EndOptions();

    // A shape whose user group key is not empty splits the objects into user and system groups;
    // otherwise all objects hang directly under the objects group.
    const bool split = shape.userGroup.key[0] != '\0';
    const HierarchyNode all = selector.AddCheck(
        text(shape.objectsGroup.key), root, text(shape.objectsGroup.caption), split ? 2 : 1, true);
    if (split) {
        const HierarchyNode user =
            selector.AddCheck(text(shape.userGroup.key), all, text(shape.userGroup.caption));
        for (const TreeObject& object : objects)
            if (!object.systemObject)
                selector.AddCheck(ObjectKey(shape, object), user, ObjectCaption(shape, object));
        // The system group and its objects are added with state 0, so system objects start
        // unticked while user objects take the default state.
        const HierarchyNode system =
            selector.AddCheck(text(shape.systemGroup.key), all, text(shape.systemGroup.caption), 0);
        for (const TreeObject& object : objects)
            if (object.systemObject)
                selector.AddCheck(ObjectKey(shape, object), system, ObjectCaption(shape, object),
                                  0);
        all.SetExpanded(true);
    } else {
        for (const TreeObject& object : objects)
            selector.AddCheck(ObjectKey(shape, object), all, ObjectCaption(shape, object));
    }
    // NodeAt is 1-based, so this scrolls to the first node added, the root group.
    selector.NodeAt(1).EnsureVisible();
}

void TickEverything(HierarchySelector& selector, OptionTree tree) {
    const OptionTreeShape& shape = shapeOf(tree);
    // SetTickValue skips a key the tree does not contain, and the shape flags keep choice keys
    // from being set for a tree that has none.
    selector.SetTickValue(QLatin1String(shape.optionsGroup.key), 1);
    selector.SetTickValue(QLatin1String(shape.objectsGroup.key), 1);
    if (shape.columnChoices)
        selector.SetTickValue(QLatin1String(option_key::kFieldProperties), 1);
    if (shape.indexChoices)
        selector.SetTickValue(QLatin1String(option_key::kIndexProperties), 1);
}

} // namespace options
