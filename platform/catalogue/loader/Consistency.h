#pragma once

// Internal to the snapshot loader: the consistency checks that follow the structure checks
// (uniqueness, references between objects, names that must not be empty, privileges that fit
// their list). While the columns are at hand they also collect the bound columns of rules,
// defaults and datatypes and the keys that refer to each table.

#include "platform/catalogue/Nodes.h"
#include "platform/catalogue/loader/Values.h"

namespace catalogue::detail::loader {

void checkServer(ServerNode& server, const Path& path);

} // namespace catalogue::detail::loader
