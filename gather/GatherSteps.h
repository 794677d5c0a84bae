#pragma once

#include "gather/GatherDatabase.h"

#include <array>
#include <functional>
#include <optional>

class ReportDataWriter;
namespace catalogue {
class Database;
}
namespace options {
class TickTree;
enum class OptionTree;
} // namespace options

// What the gatherers read: the open database (none: only the header lines are written), the
// database check boxes, the option trees and the writer.
struct GatherInputs {
    const catalogue::Database* database = nullptr;
    DatabaseSections sections;
    std::function<const options::TickTree&(options::OptionTree)> selector;
    const ReportDataWriter& out;
};

// One step of a report build: the status text shown before it, the section's name for
// summaries, the option tree it reads (none for the database section), and the gatherer.
struct GatherStep {
    const char* status;
    const char* section;
    std::optional<options::OptionTree> tree;
    void (*gather)(const GatherInputs& inputs);
};

// The ten gathering steps in their fixed order. The wizard's Finish, the headless program and
// the benchmark all run this one table.
extern const std::array<GatherStep, 10> kGatherSteps;
