#pragma once

// The largest level the packaged content makes: every level row generated from a run of seeds,
// the level with the most tiles kept. Benchmarks that time work over a whole level use it.

#include "dungeon/DungeonData.h"

#include <memory>

namespace vm {
class DataManager;
}

namespace bench_support {

// The packaged game database (the asset root and the cipher are set up for it).
std::shared_ptr<const vm::DataManager> PackagedDatabase();

struct LargestLevel {
    vm::DungeonData run; // mapData and MapType set
    int rowId = 0;
    std::uint64_t seed = 0;
};

// Worked out once per process.
const LargestLevel& LargestContentLevel();

} // namespace bench_support
