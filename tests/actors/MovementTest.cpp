#include "dungeon/MovementException.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using combat_test::CombatScene;
using Code = vm::MovementExceptionCode;
using Direction = vm::RoguelikeMovementController::MoveDirection;

// y = 1:  # I .      (# a wall, I an interactable object that cannot be attacked)
// y = 0:  . R E      (R the rat that moves, E another rat); nothing below y = 0.
class Movement : public CombatScene {
protected:
    Movement() {
        Build({"#..", "..."});
        rat = &PutEnemy(1, 0, 10100);
        PutEnemy(2, 0, 10100);
        engine::GameObject& item = engine().CreateObject("lever");
        auto& m = item.AddComponent<vm::MapObject>();
        m.roguelikeObjectType = vm::MapObject::RoguelikeObjectType::DestroyableItem;
        m.isAttackable = false;
        m.isCharacter = false;
        m.isInteractable = true;
        m.pathNode = &Node(1, 1);
        Node(1, 1).AddMapObject(item);
    }
    vm::RoguelikeMovementController& Mover() { return Part<vm::RoguelikeMovementController>(*rat); }
    engine::GameObject* rat = nullptr;
};

TEST_F(Movement, StepsAndTheirRefusals) {
    struct Case {
        const char* name;
        Direction direction;
        bool skipMove, skipAttack;
        std::optional<Code> refusal; // none: the step is taken
        bool refusingTile;           // the refusal names the tile
    };
    const Case cases[] = {
        {"free tile", Direction::LEFT, false, false, std::nullopt, false},
        {"wall", Direction::UP_LEFT, false, false, Code::WALL, true},
        {"off the grid", Direction::DOWN, false, false, Code::WALL, false},
        {"off the grid aslant", Direction::DOWN_RIGHT, false, false, Code::WALL, false},
        {"character", Direction::RIGHT, false, false, Code::CHARACTER, true},
        {"item", Direction::UP, false, false, Code::ITEM, true},
        // A character that may not move gets WALL for a free tile, and still attacks.
        {"stunned on a free tile", Direction::LEFT, true, false, Code::WALL, true},
        {"stunned toward a character", Direction::RIGHT, true, false, Code::CHARACTER, true},
        // One that may not attack gets WALL for a character, ITEM for an item.
        {"disarmed toward a character", Direction::RIGHT, false, true, Code::WALL, true},
        {"disarmed toward an item", Direction::UP, false, true, Code::ITEM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& status = Part<vm::RoguelikeStatusController>(*rat);
        status.skipMove = c.skipMove;
        status.skipAttack = c.skipAttack;
        const vm::GridIndex before = Mover().index();
        engine::Promise<void> step = Mover().Move(c.direction);
        ASSERT_FALSE(step.IsPending());
        if (!c.refusal) {
            EXPECT_TRUE(step.IsResolved());
            EXPECT_NE(Mover().index(), before);
            EXPECT_EQ(Mover().currentNode()->occupiedObject(), rat);
            EXPECT_FALSE(Node(1, 0).IsOccupied());
            clock().Advance(0.5f); // the slide and the walk end
            ASSERT_TRUE(Mover().SetIndex(before, false, 1, 0).IsResolved());
            continue;
        }
        ASSERT_TRUE(step.IsRejected());
        try {
            std::rethrow_exception(step.Error());
        } catch (const vm::MovementException& refusal) {
            EXPECT_EQ(refusal.code, *c.refusal);
            EXPECT_EQ(refusal.node.Get() != nullptr, c.refusingTile);
        }
        EXPECT_EQ(Mover().index(), before);
        EXPECT_EQ(Node(1, 0).occupiedObject(), rat);
    }
}

TEST_F(Movement, PlacingOnAnOccupiedTileIsRefusedAndOnItsOwnTileDoesNothing) {
    engine::Promise<void> own = Mover().SetIndex({1, 0}, true, 1, 0);
    EXPECT_TRUE(own.IsResolved());
    EXPECT_EQ(Part<combat_test::InstantClips>(*rat).walks, 0);
    engine::Promise<void> taken = Mover().SetIndex({2, 0}, false, 1, 0);
    ASSERT_TRUE(taken.IsRejected());
    try {
        std::rethrow_exception(taken.Error());
    } catch (const vm::MovementException& refusal) {
        EXPECT_EQ(refusal.code, Code::CHARACTER);
    }
}

TEST_F(Movement, TheWalkEndsAMomentAfterTheLastSlide) {
    // A step of one unit slides for 0.3 s; a second one 0.1 s later, of 0.3 s, replaces the
    // first stop routine (which would have ended the walk at 0.35 s) with its own (at 0.45 s).
    ASSERT_TRUE(Mover().MoveLeft().IsResolved());
    auto& clips = Part<combat_test::InstantClips>(*rat);
    clock().Advance(0.1f);
    ASSERT_TRUE(Mover().SetIndex({1, 0}, true, 6, 0.3f).IsResolved());
    clock().Advance(0.3f);
    EXPECT_EQ(clips.stops, 0);
    clock().Advance(0.1f);
    EXPECT_EQ(clips.stops, 1);
    EXPECT_EQ(clips.walks, 2);
}

TEST_F(Movement, TheNeighboursOfACornerTile) {
    ASSERT_TRUE(Mover().SetIndex({0, 0}, false, 1, 0).IsResolved());
    const auto near = Mover().GetNearByNodes();
    ASSERT_EQ(near.size(), 8u);
    EXPECT_EQ(near.at(Direction::UP), &Node(0, 1));
    EXPECT_EQ(near.at(Direction::RIGHT), &Node(1, 0));
    EXPECT_EQ(near.at(Direction::UP_RIGHT), &Node(1, 1));
    for (Direction d : {Direction::LEFT, Direction::UP_LEFT, Direction::DOWN, Direction::DOWN_LEFT,
                        Direction::DOWN_RIGHT}) {
        EXPECT_EQ(near.at(d), nullptr) << static_cast<int>(d);
    }
}

} // namespace
