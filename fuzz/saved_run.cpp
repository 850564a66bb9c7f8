// The saved run (its level's map, the characters of the level, the player): loaded as the game
// loads it, and a run that loads is walked as the game walks it (the visit of a tile and of the
// room cells around it), so that sizes the reader let through are sizes the game can use.

#include "FuzzTarget.h"
#include "SavedRecordTarget.h"
#include "dungeon/DungeonData.h"
#include "dungeon/LevelBounds.h"
#include "dungeon/LevelPreparation.h"

#include <cstdlib>
#include <string>

VM_FUZZ_TARGET(saved_run) {
    vm_fuzz::LoadSavedRecord<vm::DungeonData>(data, size);

    engine::MemorySaveStore store;
    store.Save(vm::DungeonDataKey, std::string(reinterpret_cast<const char*>(data), size));
    auto loaded = vm::LoadRun(store);
    if (!loaded.IsLoaded() || !loaded.value.mapData) {
        return 0;
    }
    vm::DungeonData& run = loaded.value;
    const auto& map = *run.mapData;
    if (static_cast<long long>(map.width) * map.height > vm::Korvo::MaxLevelTiles) {
        std::abort(); // the reader let through a level larger than its bound
    }
    for (vm::GridIndex tile : {map.startIndex, map.endIndex, vm::GridIndex(map.width - 1, 0)}) {
        run.Visit(tile);
    }
    return 0;
}
