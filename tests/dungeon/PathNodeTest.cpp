/*
 * Tests what a grid tile reports about the things on it: a blocking occupant, objects standing
 * beside it, dead bodies, and the loot marker that the bodies' drops call for. Each test starts
 * from the same small map, puts objects on tiles through the fixture's helpers and then asks the
 * tile. Calls that change a tile are checked by their effect on the others, so a death is seen in
 * walkability, bodies, drops and marker together. Tests that destroy an object step the clock
 * before they look again.
 */
#include "GridFixture.h"
#include "data/SkillData.h"
#include "dungeon/MovementException.h"
#include "foundation/PoolManager.h"

#include <gtest/gtest.h>

namespace {

using grid_test::GridScene;
using vm::GridIndex;
using vm::PathNode;

// The map is 4 tiles wide and 3 high. The first string is the top row, so the single wall is at
// (0, 2) and the other tiles are floor.
class TileNode : public GridScene {
protected:
    TileNode() { Build({"#...", "....", "...."}); }
    // With isOccupied true an object takes the tile's one occupant place and blocks it; with false
    // it goes to sceneObjects and leaves the tile walkable.
    static void Blocking(vm::MapObject& m) { m.isOccupied = true; }
    static void Passing(vm::MapObject& m) { m.isOccupied = false; }
    // Counts over the whole scene, not for one tile, so it also finds a marker the tile has lost
    // track of. The active check leaves out markers resting in the pool.
    int ActiveMarkers() {
        int count = 0;
        for (auto* pooled : engine().FindGameObjectsWithTag("Untagged")) {
            if (pooled->name == "Star" && pooled->activeInHierarchy()) {
                ++count;
            }
        }
        return count;
    }
};

TEST_F(TileNode, PositionAndIdentity) {
    PathNode& node = Node(2, 1);
    EXPECT_EQ(node.Name(), "2,1");
    EXPECT_TRUE(node.IsSamePos(&Node(2, 1)));
    EXPECT_FALSE(node.IsSamePos(&Node(1, 2)));
    EXPECT_FALSE(node.IsSamePos(nullptr));
    // Only x changes, so (2, 1) becomes (3, 1). It is set back below because the node still
    // belongs to the grid at x = 2.
    node.SetX(3);
    EXPECT_EQ(node.Index(), GridIndex(3, 1));
    node.SetX(2);

    // A node made outside the grid takes its world position from its index, with z at 0, and has
    // no tile. Its left neighbour would be (4, -2), outside the 4 by 3 map.
    PathNode loose(GridIndex{5, -2});
    EXPECT_EQ(loose.WorldPosition, (engine::Vector3{5, -2, 0}));
    EXPECT_EQ(loose.GetTile(), nullptr);
    EXPECT_EQ(loose.Left(), nullptr) << "found through the grid named RoguelikeMap: off its map";
}

TEST_F(TileNode, OneOccupantBlocksTheTileAndOthersStandBeside) {
    PathNode& node = Node(1, 1);
    engine::GameObject& rock = Put(1, 1, Blocking, "rock");
    EXPECT_EQ(node.occupiedObject(), &rock);
    EXPECT_EQ(node.occupiedMapObject(), rock.GetComponent<vm::MapObject>());
    EXPECT_FALSE(node.IsWalkable());
    EXPECT_FALSE(node.IsAvailableSpace());

    // A second blocker does not replace the first: the tile logs an error and keeps rock. The
    // refused object does not go to sceneObjects either, which is why torch is the single entry
    // there.
    engine::GameObject& second = Put(1, 1, Blocking, "second");
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "occupiedObject already exists!"));
    EXPECT_EQ(node.occupiedObject(), &rock);
    engine::GameObject& torch = Put(1, 1, Passing, "torch");
    engine::GameObject& bare = engine().CreateObject("bare");
    node.AddMapObject(bare); // no MapObject: ignored
    ASSERT_EQ(node.sceneObjects.size(), 1u);
    EXPECT_EQ(node.sceneObjects[0].Get(), &torch);

    node.RemoveMapObject(second); // held nowhere: nothing
    EXPECT_EQ(node.occupiedObject(), &rock);
    node.RemoveMapObject(torch);
    EXPECT_TRUE(node.sceneObjects.empty());
    node.RemoveMapObject(rock);
    EXPECT_FALSE(node.IsOccupied());
    EXPECT_TRUE(node.IsWalkable());
    EXPECT_EQ(node.occupiedMapObject(), nullptr);

    // A wall never is walkable, and a destroyed occupant is no occupant.
    EXPECT_FALSE(Node(0, 2).IsWalkable());
    engine::GameObject& gone = Put(2, 0, Blocking);
    // Destruction takes effect with the clock step. After it the tile must read as free without
    // any RemoveMapObject call.
    engine::Destroy(gone);
    clock().Step();
    EXPECT_FALSE(Node(2, 0).IsOccupied());
    EXPECT_TRUE(Node(2, 0).IsWalkable());
}

TEST_F(TileNode, TheOccupantsFlagsAnswerForTheTile) {
    PathNode& node = Node(1, 1);
    EXPECT_FALSE(node.IsPlayer());
    EXPECT_FALSE(node.IsAttackable());
    EXPECT_FALSE(node.IsInteractable());
    EXPECT_FALSE(node.IsStepOnAndDestory());
    // A free tile offers itself as the skill target; once something occupies it, the occupant is
    // the target instead.
    EXPECT_EQ(node.GetSkillTarget(), node.GetTile());

    engine::GameObject& urn = Put(1, 1, [](vm::MapObject& m) {
        m.isAttackable = false;
        m.isInteractable = true;
        m.isStepOnAndDestory = true;
    });
    // IsPlayer follows the object's tag, while the other answers follow the MapObject flags set
    // above.
    urn.tag = "Player";
    EXPECT_TRUE(node.IsPlayer());
    EXPECT_FALSE(node.IsAttackable());
    EXPECT_TRUE(node.IsInteractable());
    EXPECT_TRUE(node.IsStepOnAndDestory());
    EXPECT_EQ(node.GetSkillTarget(), &urn);
}

// Three cases give no live character: an empty tile, an occupant that is not a character, and a
// character that has died.
TEST_F(TileNode, OnlyALiveCharacterCounts) {
    EXPECT_EQ(Node(1, 1).GetLiveCharacter(), nullptr);
    Put(1, 1); // an occupant without a character root
    EXPECT_FALSE(Node(1, 1).HasLiveCharacter());

    engine::GameObject& hero = PutCharacter(2, 1);
    EXPECT_EQ(Node(2, 1).GetLiveCharacter(), &hero);
    hero.GetComponent<grid_test::StandInCharacter>()->Dead(false);
    EXPECT_EQ(Node(2, 1).GetLiveCharacter(), nullptr);
}

TEST_F(TileNode, WhichSkillsATileTakes) {
    using Target = vm::SkillData::SkillTarget;
    auto skill = [this](Target target) {
        // Each call makes a new SkillData and overwrites its Target, so the row 20001 serves for
        // every kind of target.
        auto data = std::make_shared<vm::SkillData>(database, database.FindSkillConfigData(20001));
        data->Target = target;
        return data;
    };
    Put(1, 0, [](vm::MapObject& m) { // a chest
        m.isAttackable = false;
        m.isInteractable = true;
    });
    Put(2, 0);                                                   // a monster
    Put(3, 0, [](vm::MapObject& m) { m.isAttackable = false; }); // a door
    PathNode& empty = Node(1, 1);
    PathNode& chest = Node(1, 0);
    PathNode& monster = Node(2, 0);
    PathNode& door = Node(3, 0);
    struct Case {
        PathNode* node;
        Target target;
        bool valid;
    };
    // Occupant and target kind decide together. An empty tile takes AREA but neither CHARACTER nor
    // SELF. The chest takes all three although it cannot be attacked; the door differs from it
    // only in leaving isInteractable unset, and refuses both kinds tried.
    for (Case c : {Case{&empty, Target::AREA, true}, Case{&empty, Target::CHARACTER, false},
                   Case{&empty, Target::SELF, false}, Case{&chest, Target::AREA, true},
                   Case{&chest, Target::CHARACTER, true}, Case{&chest, Target::SELF, true},
                   Case{&monster, Target::CHARACTER, true}, Case{&door, Target::AREA, false},
                   Case{&door, Target::CHARACTER, false}}) {
        SCOPED_TRACE(c.node->Name() + " target " + std::to_string(static_cast<int>(c.target)));
        EXPECT_EQ(c.node->IsValidFor(skill(c.target).get()), c.valid);
    }
    // Without a skill the answer is no, even on the empty tile that takes AREA.
    EXPECT_FALSE(Node(1, 1).IsValidFor(nullptr));
}

TEST_F(TileNode, ADeadCharacterLiesDownAndFreesItsTile) {
    engine::GameObject& rat = PutCharacter(1, 1);
    rat.AddComponent<grid_test::StandInDrops>().AddDropItem(Item());
    PathNode& node = Node(1, 1);
    // The rat moves from the occupant place to bodies. The tile is free to walk on, yet the rat's
    // one item still counts as a drop and brings up the marker.
    node.CharacterDead();
    EXPECT_TRUE(node.IsWalkable());
    ASSERT_EQ(node.bodies.size(), 1u);
    EXPECT_EQ(node.bodies[0].Get(), &rat);
    EXPECT_EQ(node.GetDrops().size(), 1u);
    EXPECT_TRUE(node.itemMarker);
    node.CharacterDead(); // nothing on it any more
    EXPECT_EQ(node.bodies.size(), 1u);

    engine::GameObject& summon = PutCharacter(2, 1);
    // Unlike CharacterDead, this frees the tile without leaving a body behind.
    Node(2, 1).CharacterRemoved();
    EXPECT_FALSE(Node(2, 1).IsOccupied());
    EXPECT_TRUE(Node(2, 1).bodies.empty());
    (void)summon;
}

TEST_F(TileNode, LootIsListedBodyByBodyAndMarkedOnce) {
    PathNode& node = Node(2, 1);
    // The last argument is the number of items on the body: 2 and 1 give 3 drops, in the order the
    // bodies were laid down.
    engine::GameObject& first = PutBody(2, 1, 2);
    engine::GameObject& second = PutBody(2, 1, 1);
    auto drops = node.GetDrops();
    const auto& firstItems = first.GetComponent<grid_test::StandInDrops>()->items;
    const auto& secondItems = second.GetComponent<grid_test::StandInDrops>()->items;
    ASSERT_EQ(drops.size(), 3u);
    EXPECT_EQ(drops[0], firstItems[0]);
    EXPECT_EQ(drops[1], firstItems[1]);
    EXPECT_EQ(drops[2], secondItems[0]);

    // One marker, half a unit above the tile.
    engine::GameObject* marker = node.itemMarker.Get();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(ActiveMarkers(), 1);
    EXPECT_EQ(marker->transform().position(), node.TilePosition() + engine::Vector3(0, 0.5f, 0));

    // Taken, the marker goes back to the pool; new loot shows it again.
    first.GetComponent<grid_test::StandInDrops>()->items.clear();
    second.GetComponent<grid_test::StandInDrops>()->items.clear();
    // Clearing the item lists directly does not tell the tile, so it has to be asked to look
    // again. Adding or removing a body below needs no such call.
    node.RefreshMarker();
    EXPECT_FALSE(node.itemMarker);
    EXPECT_EQ(ActiveMarkers(), 0);
    PutBody(2, 1, 1);
    EXPECT_TRUE(node.itemMarker);
    EXPECT_EQ(ActiveMarkers(), 1);

    // A body taken off the tile takes its loot and, with the last loot, the marker.
    node.RemoveBody(*node.bodies.back().Get());
    // The two emptied bodies still lie here; bodies without items do not keep the marker up.
    EXPECT_FALSE(node.itemMarker);
    engine::GameObject& again = PutBody(2, 1, 1);
    // RemoveMapObject works for a body too, with the same effect on the marker as RemoveBody.
    node.RemoveMapObject(again);
    EXPECT_FALSE(node.itemMarker);
    EXPECT_EQ(ActiveMarkers(), 0);
}

TEST_F(TileNode, NewDropsGoToTheLastBodyUnlessTheyLieOnOne) {
    PathNode& node = Node(2, 1);
    auto item = Item();
    node.AddDrops(item); // no body yet
    // With no body to hold it, the item is not stored and its reference stays unset, so it can
    // still be added below.
    EXPECT_FALSE(item->dropControllweReference);
    PutBody(2, 1, 0);
    engine::GameObject& last = PutBody(2, 1, 0);
    node.AddDrops(item);
    EXPECT_EQ(last.GetComponent<grid_test::StandInDrops>()->items.size(), 1u);
    // The item already lies on a body of this tile, so the second call changes nothing and the
    // count stays at 1 instead of 2.
    node.AddDrops(item); // held already
    EXPECT_EQ(node.GetDrops().size(), 1u);
}

TEST_F(TileNode, ARefusedStepNamesItsTileUntilTheGridIsGone) {
    vm::MovementException refusal(vm::MovementExceptionCode::CHARACTER, &Node(1, 1));
    EXPECT_EQ(refusal.node.Get(), &Node(1, 1));
    // The exception does not keep its node alive. Once the grid is destroyed, the handle reads as
    // null instead of pointing at a dead node.
    engine::Destroy(*grid);
    clock().Step();
    EXPECT_EQ(refusal.node, nullptr);
}

} // namespace
