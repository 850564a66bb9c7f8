// Level rows as levelgen --rows reads them; a row the check accepts is generated, and must come
// out within the search budget and the level tile limit.

#include "FuzzTarget.h"
#include "dungeon/DungeonGenerator.h"
#include "dungeon/LevelConfigData.h"
#include "dungeon/LevelGeometry.h"
#include "dungeon/LevelRows.h"
#include "engine/Random.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

VM_FUZZ_TARGET(level_rows) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<vm::LevelConfigData> rows;
    try {
        rows = vm::ReadLevelRows(text, "rows");
    } catch (const std::runtime_error&) {
        return 0;
    }
    // The level asked for comes from the input too, so that row picking is fuzzed with it.
    const int level = size > 0 ? static_cast<int>(data[0]) - 8 : 0;
    const vm::LevelConfigData* row = vm::FindRowForLevel(rows, level);
    if (row == nullptr || vm::Korvo::CheckLevelGeometry(*row, static_cast<int>(row->Enemy.size()),
                                                        static_cast<int>(row->CronerItem.size()),
                                                        static_cast<int>(row->Boss.size()))) {
        return 0;
    }
    engine::Random::Seed(size);
    vm::Korvo::DungeonGenerator generator(*row, "fuzzed row");
    try {
        vm::Korvo::DungeonMapData map = generator.BuildDungeon();
        if (static_cast<long long>(map.width) * map.height > vm::Korvo::MaxLevelTiles) {
            std::abort(); // the check let through a level larger than its bound
        }
    } catch (const vm::Korvo::DungeonGenerationError&) {
    }
    return 0;
}
