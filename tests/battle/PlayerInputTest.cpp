/*
 * Drives the dungeon manager's player input through a small combat scene, from a held pad
 * direction or a direct call to the move, the attack or the end of the turn. The tests set up the
 * tiles and the pad, step the scene's clock, then check the player's tile, the turn count and
 * whether input is open again. Table-driven cases share one scene within a test, so they compare
 * turn counts against a value read at the start of the case, and remove any occupant they placed
 * before the next one starts.
 */
#include "battle/BattleSeams.h"
#include "battle/DungeonManager.h"
#include "dungeon/PathNode.h"
#include "support/CombatFixture.h"
#include "support/HudDouble.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

using combat_test::CombatScene;
using vm::DungeonManager;
using Dir = DungeonManager::MoveDirection;

// The pad as the keys hold it.
using HeldPad = testing_support::RecordingHud;

// The manager, noting every tile the player attacks or interacts with.
class NotingManager : public DungeonManager {
public:
    std::vector<vm::GridIndex> attacked;
    // Notes the tile before handing on to the real attack, so a call the base class then refuses
    // is recorded too.
    void AttackEnemy(vm::PathNode& tile) override {
        attacked.push_back(tile.Index());
        DungeonManager::AttackEnemy(tile);
    }
};

// GoogleTest builds this fixture anew for each test, so tests can expect absolute turn counts. The
// pointers refer to objects that belong to the scene; nothing here deletes them.
class PlayerInput : public CombatScene {
protected:
    PlayerInput() {
        // The player stands in the middle, a wall to its left.
        Build({".....", ".....", ".#...", ".....", "....."});
        dm = &manager->gameObject().AddComponent<NotingManager>();
        pad = &engine().CreateObject("GUI").AddComponent<HeldPad>();
        player = &PutPlayer(2, 2);
        dm->SetPlayer(player);
        dm->SetPlayerTurn(true);
    }

    // Read from the movement controller on each call, so it follows the player as it moves.
    vm::GridIndex Where() const { return Part<vm::RoguelikeMovementController>(*player).index(); }

    // Frames until the player's turn has ended and opened again (or the input is back).
    void RunTurn() {
        // The count is read on entry, so a turn that was already over before the call does not
        // satisfy the loop.
        const int before = dm->Truns();
        // Gives up silently after 600 frames, so a caller that needs the turn to have ended must
        // check the count itself.
        for (int frame = 0; frame < 600; ++frame) {
            clock().Step();
            if (dm->Truns() > before && dm->ReadyForInput()) {
                return;
            }
        }
    }

    NotingManager* dm = nullptr;
    HeldPad* pad = nullptr;
    engine::GameObject* player = nullptr;
};

TEST_F(PlayerInput, ThePadIsReadInItsOrder) {
    struct Case {
        const char* name;
        // A set has no press order, so the result can only come from the manager's own priority
        // among the directions.
        std::set<Dir> held;
        Dir expected;
    };
    const std::vector<Case> cases = {
        {"nothing held", {}, Dir::NONE},
        {"UP before LEFT", {Dir::LEFT, Dir::UP}, Dir::UP},
        {"UP_RIGHT before DOWN", {Dir::DOWN, Dir::UP_RIGHT}, Dir::UP_RIGHT},
        {"LEFT before DOWN_RIGHT", {Dir::DOWN_RIGHT, Dir::LEFT}, Dir::LEFT},
        {"DOWN alone", {Dir::DOWN}, Dir::DOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pad->held = c.held;
        // The direction is asked for directly and no frame is stepped, so the player stays put
        // between cases.
        EXPECT_EQ(dm->MovementDirection(), c.expected);
    }
}

TEST_F(PlayerInput, HoldingADirectionWalksOneTilePerTurn) {
    pad->held = {Dir::UP};
    // The key is read in the frame after it went down.
    clock().Step();
    EXPECT_EQ(dm->moveDirection, Dir::UP);
    EXPECT_TRUE(dm->playerLock);
    // Held on, it walks to the grid's edge, one tile a turn; the edge refuses without a turn.
    clock().Advance(5);
    // From (2, 2) up to (2, 4) is two steps, hence two turns; y grows upwards, and row 4 is the
    // last of five.
    EXPECT_EQ(Where(), vm::GridIndex(2, 4));
    EXPECT_EQ(dm->Truns(), 2);
    EXPECT_TRUE(dm->ReadyForInput());
    // With the key released, a further second of clock time must not add a turn.
    pad->held.clear();
    clock().Advance(1);
    EXPECT_EQ(dm->Truns(), 2);
}

TEST_F(PlayerInput, ARefusedStepBecomesAnAttackAnInteractionOrGivesTheInputBack) {
    struct Case {
        const char* name;
        // An occupant on the right of the player: none, attackable or interactable.
        int occupant;
        Dir direction;
        vm::GridIndex target;
        // Whether AttackEnemy is expected to be called; an interaction goes through it as well as
        // an attack.
        bool attacked;
    };
    const std::vector<Case> cases = {
        {"into an enemy: an attack", 1, Dir::RIGHT, {3, 2}, true},
        {"into a box: an interaction", 2, Dir::RIGHT, {3, 2}, true},
        {"into a wall: the input comes back", 0, Dir::LEFT, {1, 2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* other = nullptr;
        if (c.occupant != 0) {
            other = &PutEnemy(c.target.x, c.target.y, 10100);
            auto& mapObject = Part<vm::MapObject>(*other);
            // Exactly one of the two flags is set, so the case shows which one leads the refused
            // step on.
            mapObject.isAttackable = c.occupant == 1;
            mapObject.isInteractable = c.occupant == 2;
        }
        dm->attacked.clear();
        const int before = dm->Truns();
        dm->Move(c.direction);
        clock().StepFrames(3);
        EXPECT_EQ(Where(), vm::GridIndex(2, 2));
        if (c.attacked) {
            ASSERT_EQ(dm->attacked.size(), 1u);
            EXPECT_EQ(dm->attacked[0], c.target);
        } else {
            EXPECT_TRUE(dm->attacked.empty());
            EXPECT_TRUE(dm->ReadyForInput());
            EXPECT_EQ(dm->Truns(), before);
        }
        // Lets the action play out before the occupant goes. The wall case ends no turn, so there
        // it runs through all 600 frames.
        RunTurn();
        if (other != nullptr) {
            engine::Destroy(*other);
            // The frame after the removal comes before the next case, which may put its own
            // occupant on the same tile (3, 2).
            clock().Step();
        }
    }
}

TEST_F(PlayerInput, AnAttackThatDoesNotEndTheTurnOrIsRefusedGivesTheInputBack) {
    struct Case {
        const char* name;
        // Seen from the player at (2, 2), (3, 3) is a diagonal neighbour, while (4, 0) is two
        // tiles away on both axes.
        vm::GridIndex ratAt;
        bool hit;
    };
    // The test rows' attack does not end the turn.
    const std::vector<Case> cases = {
        {"next to the player: hit, and the player acts again", {3, 3}, true},
        {"out of reach: refused, logged", {4, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& rat = PutEnemy(c.ratAt.x, c.ratAt.y, 10100);
        auto& bars = Part<combat_test::RecordingBars>(rat);
        const int before = dm->Truns();
        // Emptied first, so an entry found afterwards stems from this attack.
        log().Clear();
        dm->AttackEnemy(Node(c.ratAt.x, c.ratAt.y));
        clock().Advance(2);
        // A miss counts as carried out, as do health or shield numbers, so the check does not hang
        // on how the attack turns out.
        EXPECT_EQ(!bars.hpNumbers.empty() || !bars.shieldNumbers.empty() || bars.misses > 0, c.hit);
        EXPECT_EQ(dm->Truns(), before);
        EXPECT_TRUE(dm->ReadyForInput());
        if (!c.hit) {
            EXPECT_FALSE(log().Entries().empty());
        }
        engine::Destroy(rat);
        clock().Step();
    }
}

// The same scene over rows whose default attack ends the turn.
class TurnEndingAttack : public CombatScene {
protected:
    TurnEndingAttack() {
        nlohmann::json rows = combat_test::CombatDatabaseJson();
        // Changes each skill row, so it does not matter which one is the default attack; the rows
        // must be in place before the scene is built.
        for (auto& row : rows["Skill"]) {
            row["EndTurn"] = true;
        }
        UseDatabase(rows);
        Build({"...", "...", "..."});
        dm = &manager->gameObject().AddComponent<DungeonManager>();
        player = &PutPlayer(1, 1);
        dm->SetPlayer(player);
        dm->SetPlayerTurn(true);
    }
    DungeonManager* dm = nullptr;
    engine::GameObject* player = nullptr;
};

TEST_F(TurnEndingAttack, EndsTheTurnAsAnAttack) {
    PutEnemy(2, 1, 10100);
    dm->AttackEnemy(Node(2, 1));
    // Stops as soon as the player's turn closes, so the end action is read before the next turn
    // opens. The limit of 120 frames turns a hang into a failed assertion.
    for (int frame = 0; frame < 120 && dm->playerTurn(); ++frame) {
        clock().Step();
    }
    ASSERT_FALSE(dm->playerTurn());
    EXPECT_EQ(dm->playerEndTurnAction(), DungeonManager::EndTurnAction::Attack);
    clock().Advance(3);
    EXPECT_EQ(dm->Truns(), 1);
    EXPECT_TRUE(dm->ReadyForInput());
}

TEST_F(PlayerInput, NoInputIsTakenOutsideThePlayersTurnOrFromTheDead) {
    pad->held = {Dir::UP};
    dm->SetPlayerTurn(false);
    clock().StepFrames(5);
    EXPECT_EQ(Where(), vm::GridIndex(2, 2));
    dm->SetPlayerTurn(true);
    // Comes before any frame is stepped, since UP is still held and a living player would walk
    // off.
    Part<vm::RoguelikeCharacterController>(*player).Dead(false);
    clock().StepFrames(5);
    EXPECT_EQ(Where(), vm::GridIndex(2, 2));
    // Skipping is refused for the dead as well: the turn stays open.
    dm->SkipTurn();
    EXPECT_TRUE(dm->playerTurn());
}

TEST_F(PlayerInput, SkipAndTheEndOfAnItemActionEndTheTurnOnce) {
    struct Case {
        const char* name;
        std::function<void(DungeonManager&)> action;
        DungeonManager::EndTurnAction ended;
    };
    const std::vector<Case> cases = {
        {"skip", [](DungeonManager& m) { m.SkipTurn(); }, DungeonManager::EndTurnAction::Skip},
        {"item", [](DungeonManager& m) { m.InventoryActionFinished(); },
         DungeonManager::EndTurnAction::Inventroy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = dm->Truns();
        c.action(*dm);
        EXPECT_EQ(dm->playerEndTurnAction(), c.ended);
        EXPECT_FALSE(dm->playerLock);
        // A second finish while the NPC turn runs is not a second turn.
        c.action(*dm);
        RunTurn();
        // Extra time after the turn for a wrongly queued second one to show up in the count.
        clock().Advance(1);
        EXPECT_EQ(dm->Truns(), before + 1);
    }
}

} // namespace
