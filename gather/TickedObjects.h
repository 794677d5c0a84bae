#pragma once

#include "options/OptionTrees.h"
#include "options/TickTree.h"

#include <QString>

// The object nodes of an option tree that are ticked, in the tree's own node order (the order
// in which the objects were added). Group and option nodes are passed over: only object keys
// begin with "[".
template <class Visit> void ForEachTickedObject(const options::TickTree& selector, Visit&& visit) {
    const int count = selector.count();
    for (int node = 0; node < count; ++node) {
        const QString& key = selector.key(node);
        if (!options::IsObjectKey(key) || selector.state(node) != options::kTicked)
            continue;
        visit(key);
    }
}

// Whether a gatherer documents anything at all: its options group and its objects group must
// both be ticked at least in part. An options group whose items are all cleared is at state 0.
inline bool SectionWanted(const options::TickTree& selector, const char* optionsKey,
                          const char* objectsKey) {
    return selector.stateOf(QLatin1String(optionsKey)) != 0 &&
           selector.stateOf(QLatin1String(objectsKey)) != 0;
}

// Whether an option item is ticked.
inline bool Ticked(const options::TickTree& selector, const char* key) {
    return selector.stateOf(QLatin1String(key)) == 1;
}

// The name in a user's or role's node key "[name]".
inline QString NameOfKey(const QString& key) {
    return options::SplitObjectKey(key, false).name;
}
