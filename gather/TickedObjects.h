#pragma once

#include "options/HierarchySelector.h"
#include "options/OptionTrees.h"

#include <QString>

// The object nodes of an option tree that are ticked, in the tree's own node order (the order
// in which the objects were added). Group and option nodes are passed over: only object keys
// begin with "[".
template <class Visit>
void ForEachTickedObject(const options::HierarchySelector& selector, Visit&& visit) {
    const options::HierarchyNodes nodes = selector.Nodes();
    const int count = nodes.Count();
    for (int position = 1; position <= count; ++position) {
        const QString key = nodes.Item(position).Key();
        if (!options::IsObjectKey(key) || selector.TickState(key) != 1)
            continue;
        visit(key);
    }
}

// Whether a gatherer documents anything at all: its options group and its objects group must
// both be ticked at least in part. An options group whose items are all cleared is at state 0.
inline bool SectionWanted(const options::HierarchySelector& selector, const char* optionsKey,
                          const char* objectsKey) {
    return selector.TickState(QLatin1String(optionsKey)) != 0 &&
           selector.TickState(QLatin1String(objectsKey)) != 0;
}

// Whether an option item is ticked.
inline bool Ticked(const options::HierarchySelector& selector, const char* key) {
    return selector.TickState(QLatin1String(key)) == 1;
}

// The name in a user's or role's node key "[name]".
inline QString NameOfKey(const QString& key) {
    return options::SplitObjectKey(key, false).name;
}
