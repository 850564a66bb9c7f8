#pragma once

// A battle scene's grid for tests: the shipped looks and map templates, a level from an ASCII
// picture or from the generator, and stand-ins for the components built on top of the grid
// (characters, drops, AI, bars, camera, the battle-scene controller).

#include "data/DataManager.h"
#include "data/ItemData.h"
#include "dungeon/DungeonData.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapObjectController.h"
#include "dungeon/MapSeams.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Engine.h"
#include "foundation/Looks.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace grid_test {

// The path starts at VM_SOURCE_DIR, a string macro that the build has to define for each test
// target using this header.
inline void LoadShippedLooks() {
    std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/looks.json");
    std::stringstream text;
    text << in.rdbuf();
    vm::Looks::Load(text.str());
}

// Top line = highest y. '#' a wall, '.' a floor, 'S' the start and 'E' the exit (both floor).
inline vm::DungeonData RunFromAscii(const std::vector<std::string>& rows,
                                    const std::string& mapType = "Crypt") {
    // Needs at least one row, and every row must be as long as the first, which sets the width;
    // the indexing below is unchecked. Without an 'S' or 'E' the start or end index keeps its
    // default value.
    vm::Korvo::DungeonMapData m;
    m.height = static_cast<int>(rows.size());
    m.width = static_cast<int>(rows.front().size());
    m.map = vm::Array2D<int>(m.width, m.height, 0);
    m.roomTypes = vm::Array2D<vm::Korvo::RoomType>(m.width, m.height, vm::Korvo::RoomType::Normal);
    for (int row = 0; row < m.height; ++row) {
        // The first row is the top of the picture: with three rows, row 0 becomes y = 2 and row 2
        // becomes y = 0.
        const int y = m.height - 1 - row;
        for (int x = 0; x < m.width; ++x) {
            const char c = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)];
            // 43 is the full wall piece. Walls get it whatever their neighbours are, so a picture
            // does not exercise the choice of wall types.
            m.map(x, y) = c == '#' ? 43 : 0;
            if (c == 'S') {
                m.startIndex = {x, y};
                m.roomTypes(x, y) = vm::Korvo::RoomType::Start;
            }
            if (c == 'E') {
                m.endIndex = {x, y};
                m.roomTypes(x, y) = vm::Korvo::RoomType::Exit;
            }
        }
    }
    vm::DungeonData run;
    run.MapType = mapType;
    run.mapData = std::move(m);
    return run;
}

// A character root with the base's dead flag.
class StandInCharacter : public vm::MapObjectController, public vm::ICharacterRoot {};

// Shares ownership of the items with the test through shared pointers and keeps them in the order
// they were added.
class StandInDrops : public engine::Component, public vm::IBodyDrops {
public:
    std::vector<std::shared_ptr<vm::ItemData>> items;

    const std::vector<std::shared_ptr<vm::ItemData>>& DropItems() const override { return items; }
    void AddDropItem(std::shared_ptr<vm::ItemData> item) override {
        // Has to come before the move, which leaves the pointer empty. The cast stores the address
        // of the IDropHolder part of this object.
        item->dropControllweReference = static_cast<vm::IDropHolder*>(this);
        items.push_back(std::move(item));
    }
    void RemoveDropItem(vm::ItemData& item) override {
        // Compares addresses, so another item with the same id stays in the list. If the list held
        // the last pointer, the item no longer exists afterwards.
        std::erase_if(items, [&item](const auto& i) { return i.get() == &item; });
    }
};

class StandInAI : public engine::Component, public vm::IEnemyAI {
public:
    int thinks = 0;
    int actions = 0;
    // By default an action finishes at once. A test can replace this to hold a turn open with an
    // unresolved promise or to act on the grid.
    std::function<engine::Promise<void>()> act = [] {
        return engine::Promise<void>::Resolved();
    };

    void Think() override { ++thinks; }
    engine::Promise<void> TakeAction() override {
        // Counted before act runs, so a replaced act already sees its own call in the number.
        ++actions;
        return act();
    }
};

class StandInBars : public engine::Component, public vm::ICharacterBars {
public:
    engine::Handle<engine::GameObject> hp, brk;
    engine::GameObject* HPBarContainer() const override { return hp.Get(); }
    engine::GameObject* BreakBarContainer() const override { return brk.Get(); }
};

class StandInCamera : public engine::Component, public vm::ICameraShake {
public:
    // One entry per call, in order, so a test can check both how often and how long the camera
    // shook.
    std::vector<float> shakes;
    void Shake(float duration) override { shakes.push_back(duration); }
};

// What the battle-scene controller answers.
class StandInManager : public engine::Component,
                       public vm::IEnemyCounter,
                       public vm::IPlayerAttack,
                       public vm::IPlayerHolder {
public:
    int aliveBosses = 0;
    std::vector<vm::GridIndex> attacked;
    engine::Handle<engine::GameObject> player;

    int GetNumberOfAliveEnemies(vm::MapObject::RoguelikeObjectType type) const override {
        // Just the number of bosses can be set; for any other type the answer is zero.
        return type == vm::MapObject::RoguelikeObjectType::Boss ? aliveBosses : 0;
    }
    // Keeps the index rather than the node, so the record can be compared without touching the
    // grid.
    void AttackEnemy(vm::PathNode& tile) override { attacked.push_back(tile.Index()); }
    engine::GameObject* GetPlayer() const override { return player.Get(); }
};

// A fresh engine with the shipped looks, the map templates and an empty grid object.
class GridScene : public ::testing::Test, public testing_support::EngineFixture {
public:
    // The engine of the base class exists before this body runs. The looks are loaded before their
    // templates are registered, and both sets of templates are in place before any map is
    // generated.
    GridScene() {
        LoadShippedLooks();
        vm::RegisterMapTemplates(engine().templates());
        vm::Looks::RegisterTemplates(engine().templates());
        grid = &engine().CreateObject(vm::RoguelikeMapController::ObjectName);
        map = &grid->AddComponent<vm::RoguelikeMapController>();
    }
    // Looks outlive the scene because they are static; without this the next test would start with
    // them.
    ~GridScene() { vm::Looks::Clear(); }

    void Build(const std::vector<std::string>& rows, const std::string& mapType = "Crypt") {
        map->Generate(RunFromAscii(rows, mapType));
    }

    // Throws instead of returning null, so a wrong coordinate in a test fails with a message such
    // as "no node at 9,4".
    vm::PathNode& Node(int x, int y) const {
        vm::PathNode* node = map->PathNodeIndex({x, y});
        if (node == nullptr) {
            throw std::out_of_range("no node at " + vm::GridIndex(x, y).Name());
        }
        return *node;
    }

    // An object with a MapObject (set up by `setup`), registered on the tile at (x, y).
    engine::GameObject& Put(int x, int y, const std::function<void(vm::MapObject&)>& setup = {},
                            std::string name = "thing") {
        engine::GameObject& object = engine().CreateObject(std::move(name));
        auto& m = object.AddComponent<vm::MapObject>();
        // An empty function counts as false and is skipped. The setup runs before the object is
        // registered, so the tile receives it fully configured.
        if (setup) {
            setup(m);
        }
        vm::PathNode& node = Node(x, y);
        // The link goes both ways: the object knows its tile before the tile is told about the
        // object.
        m.pathNode = &node;
        node.AddMapObject(object);
        return object;
    }
    // A living character standing on (x, y).
    engine::GameObject& PutCharacter(int x, int y, std::string name = "character") {
        engine::GameObject& object = Put(x, y, {}, std::move(name));
        // Added after Put has registered the object, so the tile takes it in before it has a
        // character component.
        object.AddComponent<StandInCharacter>();
        return object;
    }

    // Items of the test database for drops.
    std::shared_ptr<vm::ItemData> Item(int id = 52000) {
        // Every call makes a new item, so two items with the same id are still told apart by
        // address. The id has to exist in the test database.
        return std::make_shared<vm::ItemData>(database, database.FindItemConfigData(id), nullptr);
    }
    // A body with drops lying on (x, y).
    engine::GameObject& PutBody(int x, int y, int items) {
        engine::GameObject& body = engine().CreateObject("body");
        auto& drops = body.AddComponent<StandInDrops>();
        for (int i = 0; i < items; ++i) {
            drops.AddDropItem(Item());
        }
        // The body is laid down only after its items are in, so the tile never sees it half
        // filled.
        Node(x, y).AddBody(body);
        return body;
    }

    StandInManager& Manager() {
        // Each call creates another object with this name, so a test should call it once and keep
        // the reference.
        engine::GameObject& object = engine().CreateObject("DungeonManager");
        return object.AddComponent<StandInManager>();
    }

    vm::DataManager database =
        testing_support::BuildDatabase(testing_support::MinimalDatabaseJson());
    // Set in the constructor and not owned here: both point at objects that belong to the engine.
    engine::GameObject* grid = nullptr;
    vm::RoguelikeMapController* map = nullptr;
};

} // namespace grid_test
