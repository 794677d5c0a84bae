// catalogix-snapshot-gen: writes a synthetic catalogue snapshot of a chosen size.
//
//   catalogix-snapshot-gen [--tables N] [--out FILE]
//
// N tables (default 10) with 20 columns, 3 indexes and 2 foreign keys each, and N / 10 (at
// least 2) of every other kind of object. Without --out the snapshot goes to standard output.
// The same arguments always give the same bytes.

#include "tools/snapshot-generator/SnapshotGenerator.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr int kMaxTables = 1000000;

int usage(const char* problem) {
    if (problem != nullptr)
        std::cerr << "catalogix-snapshot-gen: " << problem << "\n";
    std::cerr << "usage: catalogix-snapshot-gen [--tables N] [--out FILE]\n"
                 "  --tables N  number of tables, 1 to "
              << kMaxTables
              << " (default 10)\n"
                 "  --out FILE  where to write the snapshot (default: standard output)\n";
    return problem != nullptr ? 2 : 0;
}

} // namespace

int main(int argc, char** argv) {
    snapshot_gen::Options options;
    std::string outPath;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return usage(nullptr);
        if (i + 1 >= argc)
            return usage("missing value after an option");
        const std::string_view value = argv[++i];
        if (arg == "--tables") {
            int tables = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), tables);
            if (error != std::errc() || end != value.data() + value.size() || tables < 1 ||
                tables > kMaxTables)
                return usage("--tables needs a whole number from 1 to 1000000");
            options.tables = tables;
        } else if (arg == "--out") {
            outPath = std::string(value);
        } else {
            return usage("unknown option");
        }
    }

    if (outPath.empty()) {
        snapshot_gen::WriteSnapshot(std::cout, options);
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "catalogix-snapshot-gen: cannot write " << outPath << ": "
                  << std::strerror(errno) << "\n";
        return 1;
    }
    snapshot_gen::WriteSnapshot(out, options);
    out.close();
    if (!out) {
        std::cerr << "catalogix-snapshot-gen: writing " << outPath << " failed\n";
        return 1;
    }
    return 0;
}
