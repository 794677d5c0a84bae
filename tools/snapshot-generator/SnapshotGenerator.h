#pragma once

// A synthetic catalogue snapshot (docs/snapshots.md) of a chosen size: one server "SYNTH" with
// one database "Synth" whose objects are all derived from their positions, so the same size
// always gives the same bytes.
//
// For N tables (each with 20 columns, 3 indexes, a primary key, 2 foreign keys, a check, a
// trigger, permissions and dependency rows) there are max(2, N / 10) each of views,
// stored procedures, functions, users, roles, rules, defaults and user-defined datatypes.

#include <iosfwd>
#include <string>

namespace snapshot_gen {

inline constexpr const char* kServerName = "SYNTH";
inline constexpr const char* kDatabaseName = "Synth";
inline constexpr const char* kDatabaseOwner = "sa";
inline constexpr const char* kLogin = "sa";
inline constexpr const char* kPassword = "synthetic";

struct Options {
    int tables = 10;
};

// How many of each of the other kinds go with `tables` tables.
int ObjectsPerKind(int tables);

// The name of table `position` (1 to the number of tables) of a snapshot with `tables` tables.
std::string TableName(int tables, int position);

void WriteSnapshot(std::ostream& out, const Options& options);
std::string Snapshot(const Options& options);

} // namespace snapshot_gen
