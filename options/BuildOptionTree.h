#pragma once

#include "options/OptionTrees.h"

#include <vector>

namespace options {

class HierarchySelector;

// Rebuilds the selector from scratch with the tree's skeleton and the objects, in the order
// given (user objects before system objects in split trees).
void BuildOptionTree(HierarchySelector& selector, OptionTree tree,
                     const std::vector<TreeObject>& objects);

// Ticks every option and every object of the tree, and chooses both property levels of its
// columns and indexes.
void TickEverything(HierarchySelector& selector, OptionTree tree);

} // namespace options
