// The player's keys and clicks beyond the pad: a skill chosen with 1-5 and aimed with the cursor,
// a click on a tile, the skip keys, and what a step onto the exit, a charged portal or the boss
// room does.
#include "battle/BattleSeams.h"
#include "battle/DungeonManager.h"
#include "dungeon/DungeonData.h"
#include "dungeon/GridFixture.h"
#include "dungeon/PathNode.h"
#include "engine/Input.h"
#include "support/CombatFixture.h"
#include "support/HudDouble.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using combat_test::CombatScene;
using engine::KeyCode;
using vm::DungeonManager;
using vm::GridIndex;
using Dir = DungeonManager::MoveDirection;

// The manager, noting every tile the player attacks or interacts with and the skill it used.
class NotingManager : public DungeonManager {
public:
    // Cases compare whole lists of these, so one EXPECT_EQ checks the number of attacks, their
    // order, the tile and the skill together.
    struct Attack {
        GridIndex tile;
        // The selected skill's id, 0 for the default attack.
        int skill;
        bool operator==(const Attack&) const = default;
    };
    std::vector<Attack> attacks;
    // The note is taken before the base call, so it holds the skill selected when the attack
    // starts, whatever the base call does to the selection. The real attack then runs, so a case
    // also goes through the turn that follows.
    void AttackEnemy(vm::PathNode& tile) override {
        auto& attack = CombatScene::Part<vm::RoguelikeAttackController>(*player());
        attacks.push_back({tile.Index(), attack.selectedSkill && attack.selectedSkill->data()
                                             ? attack.selectedSkill->data()->ID
                                             : 0});
        DungeonManager::AttackEnemy(tile);
    }
};

// What the HUD and its pad are told.
using testing_support::RecordingHud;

// Keeps the handler it is given instead of calling it, so the test itself decides when the player
// chooses to wait.
class NextLevelWindow : public engine::Component, public vm::INextLevelWindow {
public:
    int shown = 0;
    bool showTown = false;
    std::function<void()> wait;
    void Show(bool town, std::function<void()> endTurnHandler) override {
        ++shown;
        showTown = town;
        wait = std::move(endTurnHandler);
    }
};

// A 5 x 5 floor, the player in the middle with two menu skills: a strike of reach 1 in slot 1,
// a skill on oneself in slot 2.
class PlayerKeys : public CombatScene {
protected:
    static constexpr int Strike = 20101;
    static constexpr int OnSelf = 20105;

    // The floor is a parameter so that a derived fixture can bring its own. The order counts: the
    // map is generated before the player is put on a tile, and the manager has its map before it
    // gets the player and the turn.
    explicit PlayerKeys(const vm::DungeonData& level = grid_test::RunFromAscii(
                            {".....", ".....", ".....", ".....", "....."})) {
        // The input state is shared by the whole process, so a key left down by an earlier test
        // would act in this one.
        engine::Input::Reset();
        map->Generate(level);
        dm = &manager->gameObject().AddComponent<NotingManager>();
        dm->mapController = map;
        hud = &engine().CreateObject("GUI").AddComponent<RecordingHud>();
        player = &PutPlayer(2, 2);
        dm->SetPlayer(player);
        dm->SetPlayerTurn(true);
        auto& ability = Part<vm::RoguelikeAbilityController>(*player);
        // The order of learning gives the slots: the strike comes first and answers to key 1, the
        // skill on oneself answers to key 2.
        ability.LearnSkill(1, db.FindSkillConfigData(Strike));
        ability.LearnSkill(1, db.FindSkillConfigData(OnSelf));
        clock().Step();
    }
    ~PlayerKeys() override { engine::Input::Reset(); }

    // One frame with the key down, then one with it up.
    void Press(KeyCode key) {
        // BeginFrame comes before each key change, so the press and the release belong to
        // different frames. The call returns two frames after it began, with the key up.
        auto& input = engine::Input::State();
        input.BeginFrame();
        input.KeyPressed(key);
        clock().Step();
        input.BeginFrame();
        input.KeyReleased(key);
        clock().Step();
    }
    // The keys go down one after the other, each released before the next. A test that needs two
    // keys held together has to feed the input itself.
    void Press(const std::vector<KeyCode>& keys) {
        for (KeyCode key : keys) {
            Press(key);
        }
    }
    GridIndex Where() const { return Part<vm::RoguelikeMovementController>(*player).index(); }
    // Frames until the next player turn is open.
    void FinishTurn() {
        // Returns at once when input is already open. The limit of 600 frames keeps a turn that
        // never opens from hanging the test, but reaching it is no failure here, so the caller has
        // to check the result.
        for (int frame = 0; frame < 600 && !dm->ReadyForInput(); ++frame) {
            clock().Step();
        }
    }

    NotingManager* dm = nullptr;
    RecordingHud* hud = nullptr;
    engine::GameObject* player = nullptr;
};

TEST_F(PlayerKeys, ASkillIsChosenWithItsKeyAndAimedWithTheCursor) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        std::vector<NotingManager::Attack> attacks;
        // Still choosing after the keys.
        bool choosing;
    };
    // The cursor starts on the player's tile and up raises y. In the second case K moves it from
    // (2,2) to (2,3) and Keypad9 to (3,4). That is two rows away, beyond the strike's reach of 1,
    // but the attack is noted when it is asked for, so the list still holds it.
    const std::vector<Case> cases = {
        {"1, right, Enter: the strike on the tile right of the player",
         {KeyCode::Alpha1, KeyCode::RightArrow, KeyCode::Return},
         {{{3, 2}, Strike}},
         false},
        {"vi keys and the keypad move the cursor too",
         {KeyCode::Alpha1, KeyCode::K, KeyCode::Keypad9, KeyCode::KeypadEnter},
         {{{3, 4}, Strike}},
         false},
        {"Enter on the player's own tile refuses the choice",
         {KeyCode::Alpha1, KeyCode::Return},
         {},
         false},
        {"Esc cancels", {KeyCode::Alpha1, KeyCode::UpArrow, KeyCode::Escape}, {}, false},
        {"a second press of the slot cancels", {KeyCode::Alpha1, KeyCode::Alpha1}, {}, false},
        {"another slot while choosing only cancels, one on oneself too",
         {KeyCode::Alpha1, KeyCode::Alpha2},
         {},
         false},
        {"a skill on oneself never opens a choice", {KeyCode::Alpha2}, {{{2, 2}, OnSelf}}, false},
        {"an empty slot does nothing", {KeyCode::Alpha5}, {}, false},
        {"the cursor moves, and the choice waits", {KeyCode::Alpha1, KeyCode::LeftArrow}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dm->attacks.clear();
        Press(c.keys);
        EXPECT_EQ(dm->attacks, c.attacks);
        EXPECT_EQ(dm->IsGridShown(), c.choosing);
        EXPECT_EQ(Where(), GridIndex(2, 2)) << "keys that aim never step";
        // The cases share one scene. A choice left open would make the next case's slot key cancel
        // it instead of opening a new one, so it is dropped before the turn is run out.
        dm->ClearSkillSelection(true);
        FinishTurn();
    }
}

TEST_F(PlayerKeys, TheCursorStaysOnTheGrid) {
    // From (2,2) the first two presses lead to (1,2) and (0,2); the third would lead to (-1,2) and
    // changes nothing.
    Press({KeyCode::Alpha1, KeyCode::LeftArrow, KeyCode::LeftArrow, KeyCode::LeftArrow});
    ASSERT_NE(dm->CursorTile(), nullptr);
    EXPECT_EQ(dm->CursorTile()->Index(), GridIndex(0, 2));
    // A diagonal off the edge is not taken at all.
    Press(KeyCode::Keypad1);
    // Down-left of (0,2) is (-1,1). The move is dropped whole, not cut down to its valid half,
    // which would give (0,1).
    EXPECT_EQ(dm->CursorTile()->Index(), GridIndex(0, 2));
    // Two presses lead to (0,1) and (0,0), and the third is dropped at the lower edge.
    Press({KeyCode::DownArrow, KeyCode::DownArrow, KeyCode::DownArrow});
    EXPECT_EQ(dm->CursorTile()->Index(), GridIndex(0, 0));
}

TEST_F(PlayerKeys, AClickOnATileAttacksOrChoosesTheSkillsTarget) {
    struct Case {
        const char* name;
        // Slot 1 pressed before the click.
        bool choosing;
        GridIndex clicked;
        std::vector<NotingManager::Attack> attacks;
    };
    const std::vector<Case> cases = {
        {"the player's own tile: nothing", false, {2, 2}, {}},
        {"another tile: the default attack, whatever the distance", false, {4, 4}, {{{4, 4}, 0}}},
        {"while choosing, another tile: the skill on it", true, {2, 3}, {{{2, 3}, Strike}}},
        {"while choosing, the player's own tile: refused", true, {2, 2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dm->attacks.clear();
        if (c.choosing) {
            Press(KeyCode::Alpha1);
            // Without an open choice the click below would be tested as a plain attack, so the
            // case stops here.
            ASSERT_TRUE(dm->IsGridShown());
        }
        // The tile is handed over directly, with no mouse involved: this covers what a click does,
        // not how a screen position becomes a tile.
        dm->SelectTile(Node(c.clicked.x, c.clicked.y));
        EXPECT_EQ(dm->attacks, c.attacks);
        // Holds for all four cases: a click uses up the choice or refuses it, but never leaves it
        // open.
        EXPECT_FALSE(dm->IsGridShown());
        FinishTurn();
    }
}

TEST_F(PlayerKeys, ARefusedChoiceRejectsTheSkillsPromiseAndClearsTheSlots) {
    auto& ability = Part<vm::RoguelikeAbilityController>(*player);
    // The promise stays pending while the player aims. Index 0 is the strike, the first skill
    // learned.
    auto choice = dm->SelectSkill(ability.GetUserSkills()[0]);
    EXPECT_TRUE(choice.IsPending());
    // Effects may have been cleared before this point, so the check below asks for growth over
    // this count and not for a fixed number.
    const int cleared = hud->slotEffectsCleared;
    // A step while choosing cancels the choice.
    dm->MoveUp();
    EXPECT_TRUE(choice.IsRejected());
    EXPECT_GT(hud->slotEffectsCleared, cleared);
    FinishTurn();
}

TEST_F(PlayerKeys, EachSkipKeyEndsTheTurnOnce) {
    for (KeyCode key : {KeyCode::Keypad5, KeyCode::Period, KeyCode::Space}) {
        SCOPED_TRACE(static_cast<int>(key));
        // The scene keeps its turn count from key to key, so each key is measured against the
        // count before it: from 0 to 1, then from 1 to 2.
        const int before = dm->Truns();
        Press(key);
        EXPECT_EQ(dm->playerEndTurnAction(), DungeonManager::EndTurnAction::Skip);
        // Pressed again during the NPC turn: no second turn.
        Press(key);
        FinishTurn();
        EXPECT_EQ(dm->Truns(), before + 1);
        EXPECT_EQ(Where(), GridIndex(2, 2));
    }
}

// One press does both things here, closing the choice and ending the turn, unlike a second slot
// key, which cancels and does nothing else.
TEST_F(PlayerKeys, ASkipWhileChoosingDropsTheChoice) {
    Press({KeyCode::Alpha1, KeyCode::Space});
    EXPECT_FALSE(dm->IsGridShown());
    EXPECT_EQ(dm->playerEndTurnAction(), DungeonManager::EndTurnAction::Skip);
}

TEST_F(PlayerKeys, DirectionKeysStepInThePadsOrder) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        // Down and up again between two frames.
        bool tap;
        GridIndex after;
    };
    const std::vector<Case> cases = {
        {"an arrow", {KeyCode::RightArrow}, false, {3, 2}},
        {"a vi key", {KeyCode::J}, false, {2, 1}},
        {"a keypad key, whatever NumLock says", {KeyCode::Keypad7}, false, {1, 3}},
        {"left and up held: up comes first", {KeyCode::LeftArrow, KeyCode::UpArrow}, false, {2, 3}},
        {"a tap quicker than a frame still steps once", {KeyCode::L}, true, {3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& input = engine::Input::State();
        // The input is fed by hand because Press can neither hold two keys together nor put a
        // press and its release into the same frame.
        input.BeginFrame();
        for (KeyCode key : c.keys) {
            input.KeyPressed(key);
            if (c.tap) {
                // The key is up again before the frame runs, so the step has to come from the
                // press having happened, not from the key being held.
                input.KeyReleased(key);
            }
        }
        clock().Step();
        EXPECT_TRUE(dm->playerLock) << "the step starts in the frame after the key";
        input.BeginFrame();
        // Keys still held when the next turn opens could step again, so they go up before the turn
        // is run out.
        for (KeyCode key : c.keys) {
            input.KeyReleased(key);
        }
        FinishTurn();
        // Gives an unwanted second step time to begin before the tile is read.
        clock().StepFrames(5);
        EXPECT_EQ(Where(), c.after);
        // Back to the middle for the next case.
        Part<vm::RoguelikeMovementController>(*player).SetIndex({2, 2}, false, 1, 0);
    }
}

TEST_F(PlayerKeys, ThePadShowsWhatAStepInEachDirectionWouldDo) {
    using Type = vm::IDirectionPad::ActionType;
    RecordingHud& pad = *hud;
    // In the corner: five directions lead off the grid.
    Part<vm::RoguelikeMovementController>(*player).SetIndex({0, 0}, false, 1, 0);
    auto& rat = Part<vm::MapObject>(PutEnemy(1, 0, 10100));
    auto& status = Part<vm::RoguelikeStatusController>(*player);
    struct Case {
        const char* name;
        bool interactable, stepOnAndDestroy, skipAttack, skipMove;
        // Right is (1,0), where the rat stands; up is (0,1), which is empty.
        Type right, up;
    };
    const std::vector<Case> cases = {
        {"an enemy", false, false, false, false, Type::ATTACK, Type::MOVE},
        {"something to open", true, false, false, false, Type::INTERACT, Type::MOVE},
        {"something a step breaks", false, true, false, false, Type::MOVE, Type::MOVE},
        {"no attacks this turn", false, false, true, false, Type::MOVE, Type::MOVE},
        {"no steps this turn", false, false, false, true, Type::ATTACK, Type::NO_ACTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets all four flags, so nothing carries over from the case before.
        rat.isInteractable = c.interactable;
        rat.isStepOnAndDestory = c.stepOnAndDestroy;
        status.skipAttack = c.skipAttack;
        status.skipMove = c.skipMove;
        // Emptied first, so the size below counts just the directions this call reports: right, up
        // and the diagonal between them.
        pad.icons.clear();
        dm->CheckPlayerNearBy();
        EXPECT_EQ(pad.icons.size(), 3u) << "off the grid a button keeps its icon";
        EXPECT_EQ(pad.icons[Dir::RIGHT], c.right);
        EXPECT_EQ(pad.icons[Dir::UP], c.up);
    }
}

// The same floor as a level: its exit, the boss room above the player and a portal.
class AfterMove : public PlayerKeys {
protected:
    static vm::DungeonData Level() {
        vm::DungeonData level =
            grid_test::RunFromAscii({".....", ".....", "....E", ".....", "....."});
        // Room types are set per tile, so the row y = 4 alone is the boss room, two steps above
        // the player's start at (3,2).
        for (int x = 0; x < 5; ++x) {
            level.mapData->roomTypes(x, 4) = vm::Korvo::RoomType::Boss;
        }
        // One room cell of 5 x 5 covers the floor, so visitedMap has a single entry, (0,0), shared
        // by the boss row and the tiles outside it.
        level.mapData->numberOfRoomX = level.mapData->numberOfRoomY = 1;
        level.mapData->roomWidth = level.mapData->roomHeight = 5;
        level.mapData->roomOpen =
            vm::Array2D<vm::Korvo::RoomOpenDirection>(1, 1, vm::Korvo::RoomOpenDirection::None);
        level.visitedMap = vm::Array2D<vm::RoomVisitState>(1, 1, vm::RoomVisitState::Dark);
        level.townPortal = true;
        return level;
    }
    AfterMove() : PlayerKeys(Level()) {
        // The level given to the base is a temporary. The manager takes an address, so a second
        // one is kept as a member, through which the tests read and change visitedMap.
        run = Level();
        dm->dungeonData = &run;
        dm->database = &db;
        Part<vm::RoguelikeMovementController>(*player).SetIndex({3, 2}, false, 1, 0);
        window = &engine().CreateObject("NextLevel").AddComponent<NextLevelWindow>();
        clock().Step();
    }
    vm::DungeonData run;
    NextLevelWindow* window = nullptr;
};

TEST_F(AfterMove, TheExitOpensTheNextLevelWindowAndOnlyWaitEndsTheTurn) {
    dm->MoveRight();
    // FinishTurn waits for open input, which does not come while the window is up, so a fixed
    // stretch of the clock is run instead.
    clock().Advance(2);
    EXPECT_EQ(Where(), GridIndex(4, 2));
    EXPECT_EQ(window->shown, 1);
    EXPECT_TRUE(window->showTown);
    EXPECT_TRUE(dm->playerTurn());
    EXPECT_FALSE(dm->ReadyForInput()) << "the input stays locked while the window is open";
    EXPECT_EQ(dm->Truns(), 0);
    // Calling an empty std::function would throw, so the test stops here if no handler was passed.
    ASSERT_TRUE(window->wait);
    window->wait();
    FinishTurn();
    EXPECT_EQ(dm->Truns(), 1);
    EXPECT_EQ(dm->playerEndTurnAction(), DungeonManager::EndTurnAction::None);
    // Nothing has moved the player off (4,2), so this does not simply tell which tile the player
    // stands on.
    EXPECT_FALSE(dm->AtExit());
}

TEST_F(AfterMove, TheBossRoomShowsItsNameOnceAndIsMarkedFromTheNextStep) {
    dm->MoveUp();
    FinishTurn();
    // The whole floor is one room cell: the step outside the boss room marked it.
    ASSERT_EQ(run.visitedMap(0, 0), vm::RoomVisitState::Visited);
    // Set back by hand because the boss row shares this cell; otherwise the mark from outside
    // would hide whether the first step into the boss room leaves one.
    run.visitedMap(0, 0) = vm::RoomVisitState::Dark;
    dm->MoveUp();
    FinishTurn();
    EXPECT_EQ(Where(), GridIndex(3, 4));
    ASSERT_EQ(hud->bossNames.size(), 1u);
    EXPECT_EQ(run.visitedMap(0, 0), vm::RoomVisitState::Dark) << "not marked on the first step";
    // From (3,4) to (2,4), still inside the boss room: this second step sets the mark and does not
    // show the name again.
    dm->MoveLeft();
    FinishTurn();
    EXPECT_EQ(hud->bossNames.size(), 1u);
    EXPECT_EQ(run.visitedMap(0, 0), vm::RoomVisitState::Visited);
    EXPECT_EQ(dm->Truns(), 3);
}

TEST_F(AfterMove, TheChargedPortalStartsTheExitAndTheTurnStillEnds) {
    // The portal stands where the player steps next, without taking the tile.
    auto& portal = engine().CreateObject("TownPortal").AddComponent<vm::MapObject>();
    portal.pathNode = &Node(3, 1);
    dm->townObject = portal;
    dm->MoveDown();
    // The lock is expected to stay, so this runs to its frame limit; the turn is counted all the
    // same, with no window to answer first.
    FinishTurn();
    clock().Advance(2);
    EXPECT_EQ(Where(), GridIndex(3, 1));
    EXPECT_EQ(dm->Truns(), 1) << "the step ends the turn as a move";
    EXPECT_TRUE(dm->playerLock) << "the exit keeps the input locked";
    EXPECT_FALSE(dm->ReadyForInput());
}

} // namespace
