/*
 * Checks how MapHandler uses up a map item and which minimap it switches on. Each case builds an
 * ItemData over a shared dynamic record, calls Use, and reads the outcome from the returned
 * promise, the counters in Switches and the quantity left in the record. The promise callbacks
 * must have run by the time Use returns, as no test steps a clock.
 */
#include "dungeon/MapHandler.h"

#include "data/ItemData.h"
#include "engine/GameObject.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Counts calls instead of setting flags, so a minimap enabled twice would fail the test too.
struct Switches final : vm::IMiniMapSwitches {
    int dungeon = 0;
    int level = 0;
    void EnableDungeonMiniMap() override { ++dungeon; }
    void EnableCurrentLevelMiniMap() override { ++level; }
};

const vm::DataManager& MapItems() {
    static vm::DataManager db = [] {
        auto json = testing_support::MinimalDatabaseJson();
        // Factor3 selects the minimap: 1 the current level, 2 the dungeon, 0 neither. The last
        // item is set up like the second but is not useable.
        for (auto [id, factor3, useable] :
             {std::tuple{52101, 1, true}, std::tuple{52102, 2, true}, std::tuple{52103, 0, true},
              std::tuple{52104, 2, false}}) {
            json["Items"].push_back({{"ID", id},
                                     {"ItemTypeValue", 11},
                                     {"ItemSubTypeValue", 803},
                                     {"Useable", useable},
                                     {"Stackable", true},
                                     {"Factor3", factor3}});
        }
        return testing_support::BuildDatabase(json);
    }();
    return db;
}

} // namespace

TEST(MapHandler, AMapItemOpensItsMiniMapAndEndsTheTurn) {
    const struct {
        int item;
        int dungeon;
        int level;
    } cases[] = {{52101, 0, 1}, {52102, 1, 0}, {52103, 0, 0}};
    testing_support::EngineFixture engine;
    auto& target = engine::CreateObject("Player");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        auto record = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(c.item));
        record->Qty = 2;
        auto item = vm::ItemData::BuildFromDynamic(MapItems(), record);
        Switches switches;
        vm::MapHandler handler(switches);
        // Left empty until the promise resolves, so an unsettled use is told apart from one that
        // resolved to false.
        std::optional<bool> endsTurn;
        handler.Use(*item, target).Then([&](bool v) { endsTurn = v; });
        EXPECT_EQ(endsTurn, std::optional<bool>(true));
        EXPECT_EQ(switches.dungeon, c.dungeon);
        EXPECT_EQ(switches.level, c.level);
        EXPECT_EQ(record->Qty, 1) << "one map used";
    }
}

TEST(MapHandler, AnItemThatCannotBeConsumedIsRefused) {
    testing_support::EngineFixture engine;
    auto& target = engine::CreateObject("Player");
    // Two separate grounds for refusal: 52104 is not useable although one is held, and 52102 is
    // useable but its quantity is 0.
    for (auto [id, qty] : {std::pair{52104, 1}, std::pair{52102, 0}}) {
        auto record = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(id));
        record->Qty = qty;
        auto item = vm::ItemData::BuildFromDynamic(MapItems(), record);
        Switches switches;
        vm::MapHandler handler(switches);
        bool refused = false;
        handler.Use(*item, target).Catch([&](const std::exception_ptr&) { refused = true; });
        EXPECT_TRUE(refused) << id;
        EXPECT_EQ(switches.dungeon + switches.level, 0);
        // A refusal must come before anything is spent; otherwise the quantity of 0 could drop
        // below zero.
        EXPECT_EQ(record->Qty, qty);
    }
}
