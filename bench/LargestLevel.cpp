/*
 * Loads the packaged database and searches it for the level with the most tiles. Both results are
 * kept in function-local statics, so the first call pays for the work and later calls return the
 * same object. The search generates each level row with 64 seeds and keeps the winner's map
 * together with the row and seed that made it.
 */
#include "LargestLevel.h"

#include "data/DataManager.h"
#include "data/DatabaseLoader.h"
#include "dungeon/DungeonGenerator.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "platform/OpenSslCipher.h"
#include "support/Harness.h"

namespace bench_support {

namespace {
// Seeds tried per row: enough for the row's largest shapes to turn up.
constexpr std::uint64_t Seeds = 64;
} // namespace

std::shared_ptr<const vm::DataManager> PackagedDatabase() {
    static std::shared_ptr<const vm::DataManager> database = [] {
        engine::Resources::SetRoot(VM_ASSET_DIR);
        engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
        return std::shared_ptr<const vm::DataManager>(vm::DatabaseLoader::LoadPackaged());
    }();
    return database;
}

const LargestLevel& LargestContentLevel() {
    static const LargestLevel largest = [] {
        auto database = PackagedDatabase();
        testing_support::LogCapture quiet;
        LargestLevel best;
        int bestTiles = -1;
        for (const auto& row : database->Level) {
            for (std::uint64_t seed = 0; seed < Seeds; ++seed) {
                // The scope is opened before the generator exists, so that the seed is in place
                // for whatever it draws.
                testing_support::RandomScope random(seed);
                vm::Korvo::DungeonGenerator generator(row);
                vm::Korvo::DungeonMapData map = generator.BuildDungeon();
                // Strictly greater, so the first of equally large maps wins; starting from -1 lets
                // the very first map in.
                if (map.width * map.height > bestTiles) {
                    bestTiles = map.width * map.height;
                    best.run = vm::DungeonData{};
                    best.run.dungeonLevel = row.Level - 1;
                    best.run.MapType = row.MapType;
                    best.run.mapData = std::move(map);
                    best.rowId = row.ID;
                    best.seed = seed;
                }
            }
        }
        return best;
    }();
    return largest;
}

} // namespace bench_support
