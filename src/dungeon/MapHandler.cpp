/*
 * Spends a map item and turns on the mini-map that its Factor3 selects.
 */
#include "dungeon/MapHandler.h"

#include "engine/Format.h"

#include <stdexcept>

namespace vm {

engine::Promise<bool> MapHandler::Use(ItemData& item, engine::GameObject& /*target*/) {
    // Consuming comes before the switch, so a refused item leaves both mini-maps as they were.
    if (!item.Consume(false)) {
        return engine::Promise<bool>::Rejected(std::runtime_error(
            engine::Format("The map item {0} cannot be used", item.configData->ID)));
    }
    switch (static_cast<MapType>(item.Factor3())) {
    case MapType::DungeonMap:
        switches_.EnableDungeonMiniMap();
        break;
    case MapType::LevelMap:
        switches_.EnableCurrentLevelMiniMap();
        break;
    }
    return engine::Promise<bool>::Resolved(true);
}

} // namespace vm
