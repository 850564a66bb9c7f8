// The desktop controls of the interface's key table, each on the scene `make run` builds, pressed
// as the platform delivers it (a key by what it is, the mouse in window pixels, a frame at a
// time), and judged by what the player sees afterwards.

#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeCharacterController.h"
#include "battle/BattleUIController.h"
#include "battle/DungeonManager.h"
#include "battle/MiniMap.h"
#include "data/ICharacter.h"
#include "dungeon/DungeonData.h"
#include "dungeon/GridIndex.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slots.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "support/DesktopGame.h"
#include "ui/BattleScene.h"
#include "ui/DieMenuController.h"
#include "ui/GameSettingsController.h"
#include "ui/StartSceneController.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using desktop_test::DesktopGame;
using engine::KeyCode;
using vm::GridIndex;

// What the player sees of the battle: where the hero stands against where it stood, whether a
// turn went by, the open windows, the target choice.
struct Before {
    // Recorded after the row's arrangement and just before its press, so steps and turns spent on
    // the arrangement are not counted.
    GridIndex tile;
    int turn = 0;
};

// Gives the offset in tiles, with x growing to the right and y upwards: from 4,4 to 5,3 it reads
// "moved 1,-1". The results are strings so that one table can hold rows that look at quite
// different things, and a failure shows what happened instead.
std::string Moved(DesktopGame& game, const Before& before) {
    const GridIndex now = game.PlayerTile();
    return "moved " + std::to_string(now.x - before.tile.x) + "," +
           std::to_string(now.y - before.tile.y);
}

// A difference of the manager's turn counter, so the count at which the battle stood before the
// press does not matter.
std::string TurnsPassed(DesktopGame& game, const Before& before) {
    return std::to_string(game.manager().Truns() - before.turn) + " turn";
}

// Joins the names with a space and reports an empty list as "no window", so a row can expect that
// nothing is open as plainly as it expects a window.
std::string Windows(DesktopGame& game) {
    std::string open;
    for (const auto& name : game.OpenWindowNames()) {
        // The loot window comes and goes with the tile: it is no window the key asked for.
        if (name != "DropsPanel") {
            open += (open.empty() ? "" : " ") + name;
        }
    }
    return open.empty() ? "no window" : open;
}

// Frames until the player may act again (the turn the key started has ended).
void SettleTurn(DesktopGame& game) {
    // Waits for a condition instead of a fixed number of frames, since how long a turn takes is
    // not known here; 20 is the limit on the wait.
    game.RunUntil([&] { return game.manager().ReadyForInput(); }, 20);
}

// The centre of a pad button (by its direction's name) in window pixels.
engine::Vector2 PadButton(DesktopGame& game, const char* name) {
    return game.CentreOf(name);
}

// One row of the battle table. The test calls `arrange`, records Before, calls `press` and
// compares the result of `seen` with `expected`.
struct BattleRow {
    const char* control;
    // Puts the scene where the control is used, once the hero stands on open ground.
    std::function<void(DesktopGame&)> arrange;
    // Also decides how long to wait: a row about a turn settles it here, while a row about a
    // window or the target choice reads the scene right after the tap.
    std::function<void(DesktopGame&)> press;
    std::function<std::string(DesktopGame&, const Before&)> seen;
    std::string expected;
};

// Used by rows that need no arrangement. The test calls `arrange` without a check, and calling an
// empty std::function would throw.
void Nothing(DesktopGame&) {}

// The target choice as the player sees it: the hero's place, whether the grid is up, and where
// the cursor stands from the hero (or, once the choice is over, the turns gone by).
std::string CursorSeen(DesktopGame& game, const Before& before) {
    // Builds one of three endings after the hero's offset: the choice is over and the turns are
    // given, the choice is open without a cursor, or the cursor's offset is given. A cursor one
    // tile to the right of a hero who has not moved reads "moved 0,0, choosing, cursor at 1,0".
    std::string seen = Moved(game, before) + ", ";
    if (!game.manager().IsGridShown()) {
        return seen + "not choosing, " + TurnsPassed(game, before);
    }
    seen += "choosing, cursor at ";
    const vm::PathNode* cursor = game.manager().CursorTile();
    if (cursor == nullptr) {
        return seen + "none";
    }
    // Measured from the tile recorded before the press, so the hero's own step would show in the
    // first part of the text and not be hidden in the cursor's offset.
    const GridIndex at = cursor->Index();
    return seen + std::to_string(at.x - before.tile.x) + "," + std::to_string(at.y - before.tile.y);
}

// Returns the action for a table row. The key is captured by value because the action runs long
// after this call has returned. It does not wait for a turn, which suits keys that open windows or
// steer the target choice.
std::function<void(DesktopGame&)> Tap(KeyCode key) {
    return [key](DesktopGame& game) {
        game.Tap(key);
    };
}

// For keys that may use up a turn. Without the wait, the position and the turn count would be read
// while the turn is still running.
std::function<void(DesktopGame&)> TapThenSettle(KeyCode key) {
    return [key](DesktopGame& game) {
        game.Tap(key);
        SettleTurn(game);
    };
}

// A step by each direction key of the table: the keypad digits, the arrows, h j k l y u b n.
std::vector<BattleRow> StepRows() {
    // Twenty keys for eight directions: eight keypad digits, four arrows and eight letters. Up is
    // y plus 1, so keypad 9 and U both have to give 1,1. Keypad 5 is absent because it skips the
    // turn and has a row of its own.
    const struct {
        KeyCode key;
        const char* moved;
    } keys[] = {
        {KeyCode::Keypad8, "moved 0,1"},    {KeyCode::Keypad9, "moved 1,1"},
        {KeyCode::Keypad6, "moved 1,0"},    {KeyCode::Keypad3, "moved 1,-1"},
        {KeyCode::Keypad2, "moved 0,-1"},   {KeyCode::Keypad1, "moved -1,-1"},
        {KeyCode::Keypad4, "moved -1,0"},   {KeyCode::Keypad7, "moved -1,1"},
        {KeyCode::UpArrow, "moved 0,1"},    {KeyCode::RightArrow, "moved 1,0"},
        {KeyCode::DownArrow, "moved 0,-1"}, {KeyCode::LeftArrow, "moved -1,0"},
        {KeyCode::K, "moved 0,1"},          {KeyCode::U, "moved 1,1"},
        {KeyCode::L, "moved 1,0"},          {KeyCode::N, "moved 1,-1"},
        {KeyCode::J, "moved 0,-1"},         {KeyCode::B, "moved -1,-1"},
        {KeyCode::H, "moved -1,0"},         {KeyCode::Y, "moved -1,1"},
    };
    std::vector<BattleRow> rows;
    for (const auto& k : keys) {
        // Moved already has the form of `seen`, so it goes into the row as it is. The wait after
        // the tap lets the step finish before the offset is taken.
        rows.push_back({"a direction key", Nothing, TapThenSettle(k.key), Moved, k.moved});
    }
    return rows;
}

std::vector<BattleRow> BattleRows() {
    // The step rows come first, and the rows written out below are added behind them.
    std::vector<BattleRow> rows = StepRows();
    const std::vector<BattleRow> more = {
        {"a held direction key keeps walking, a tile a turn", Nothing,
         [](DesktopGame& game) {
             game.Press(KeyCode::Keypad6);
             // Two steps' worth of turns with the key held down.
             const int from = game.manager().Truns();
             // Ends once two more turns have gone by with the key down, or at the limit of 0.9 if
             // they have not.
             game.RunUntil([&] { return game.manager().Truns() >= from + 2; }, 0.9f);
             // The key has to come up before the turn is settled, or it would go on starting steps
             // whenever the player may act.
             game.Release(KeyCode::Keypad6);
             SettleTurn(game);
         },
         [](DesktopGame& game, const Before& before) {
             // How many steps fit into the time is left open, so two tiles or more count as
             // walking on. With fewer, the real offset is returned and appears in the failure.
             return std::string(game.PlayerTile().x - before.tile.x >= 2 ? "walked on"
                                                                         : Moved(game, before));
         },
         "walked on"},
        {"keypad 5 skips the turn", Nothing, TapThenSettle(KeyCode::Keypad5),
         [](DesktopGame& game, const Before& b) {
             return Moved(game, b) + ", " + TurnsPassed(game, b);
         },
         "moved 0,0, 1 turn"},
        {". skips the turn", Nothing, TapThenSettle(KeyCode::Period),
         [](DesktopGame& game, const Before& b) {
             return Moved(game, b) + ", " + TurnsPassed(game, b);
         },
         "moved 0,0, 1 turn"},
        {"space skips the turn", Nothing, TapThenSettle(KeyCode::Space),
         [](DesktopGame& game, const Before& b) {
             return Moved(game, b) + ", " + TurnsPassed(game, b);
         },
         "moved 0,0, 1 turn"},
        {"a click on the pad steps, press and release in one frame", Nothing,
         [](DesktopGame& game) {
             game.Click(PadButton(game, "Up"));
             SettleTurn(game);
         },
         Moved, "moved 0,1"},
        {"a press held on the pad walks on", Nothing,
         [](DesktopGame& game) {
             const engine::Vector2 at = PadButton(game, "Right");
             game.MouseDown(at);
             // The condition is never true, so the call simply runs for the full 0.9 with the
             // button held down.
             game.RunUntil([] { return false; }, 0.9f);
             game.MouseUp(at);
             SettleTurn(game);
         },
         [](DesktopGame& game, const Before& before) {
             return std::string(game.PlayerTile().x - before.tile.x >= 2 ? "walked on"
                                                                         : Moved(game, before));
         },
         "walked on"},
        {"the pad's centre skips the turn", Nothing,
         [](DesktopGame& game) {
             game.Click(PadButton(game, "Middle"));
             SettleTurn(game);
         },
         [](DesktopGame& game, const Before& b) {
             return Moved(game, b) + ", " + TurnsPassed(game, b);
         },
         "moved 0,0, 1 turn"},
        {"a press while the monsters act is not kept for later", Nothing,
         [](DesktopGame& game) {
             // Space gives the turn away, and two frames later the keypad key arrives while the
             // monsters are acting. It must be dropped, not stored.
             game.Tap(KeyCode::Space);
             game.Frames(2);
             game.Tap(KeyCode::Keypad8); // the turn is not the player's
             SettleTurn(game);
             // A stored key would act only once the player may move again, so a few more frames
             // run after the turn has settled. The expected result is one turn, from the skip, and
             // no step.
             game.Frames(5);
         },
         [](DesktopGame& game, const Before& b) {
             return Moved(game, b) + ", " + TurnsPassed(game, b);
         },
         "moved 0,0, 1 turn"},
        {"1 starts the target choice of the first skill", Nothing, Tap(KeyCode::Alpha1),
         [](DesktopGame& game, const Before&) {
             // Whether the grid is shown tells whether the target choice is open. Neither this row
             // nor the next settles a turn, because the choice itself is what they look at.
             return std::string(game.manager().IsGridShown() ? "choosing" : "not choosing");
         },
         "choosing"},
        {"1 again cancels the choice", Tap(KeyCode::Alpha1), Tap(KeyCode::Alpha1),
         [](DesktopGame& game, const Before&) {
             return std::string(game.manager().IsGridShown() ? "choosing" : "not choosing");
         },
         "not choosing"},
        {"while choosing, a direction key moves the cursor, not the hero", Tap(KeyCode::Alpha1),
         Tap(KeyCode::RightArrow), CursorSeen, "moved 0,0, choosing, cursor at 1,0"},
        {"Enter strikes the monster under the cursor",
         [](DesktopGame& game) {
             game.GatherMonsters(1); // right beside the hero
             game.Tap(KeyCode::Alpha1);
             // Leaves the choice open with the cursor at 1,0 from the hero, on the gathered
             // monster's tile. Before is recorded after this, so the one turn expected is the
             // strike's.
             game.Tap(KeyCode::RightArrow);
         },
         TapThenSettle(KeyCode::Return), CursorSeen, "moved 0,0, not choosing, 1 turn"},
        {"Esc cancels the choice and leaves the settings shut", Tap(KeyCode::Alpha1),
         Tap(KeyCode::Escape),
         [](DesktopGame& game, const Before&) {
             // Looks at both the grid and the windows, because one press of Esc must do just one
             // thing: end the choice without also opening the settings.
             return std::string(game.manager().IsGridShown() ? "choosing" : "not choosing") + ", " +
                    Windows(game);
         },
         "not choosing, no window"},
        {"6 uses the quick-use slot printed 6", Nothing, TapThenSettle(KeyCode::Alpha6),
         [](DesktopGame& game, const Before&) {
             // item1 is the HUD slot printed 6. The quantity is read after the use, and a slot
             // without an item reads as 0.
             auto* slot = game.hud().item1.Get();
             const auto& item = slot->GetItemInfo();
             return "6 holds " + std::to_string(item != nullptr ? item->quantity : 0);
         },
         "6 holds 4"},
        {"7 uses the quick-use slot printed 7 (empty: nothing happens)", Nothing,
         TapThenSettle(KeyCode::Alpha7), TurnsPassed, "0 turn"},
        {"i opens the inventory", Nothing, Tap(KeyCode::I),
         [](DesktopGame& game, const Before&) { return Windows(game); }, "Window (Inventory)"},
        {"i closes the inventory", Tap(KeyCode::I), Tap(KeyCode::I),
         [](DesktopGame& game, const Before&) { return Windows(game); }, "no window"},
        {"Esc closes the inventory", Tap(KeyCode::I), Tap(KeyCode::Escape),
         [](DesktopGame& game, const Before&) { return Windows(game); }, "no window"},
        {"c opens the character sheet", Nothing, Tap(KeyCode::C),
         [](DesktopGame& game, const Before&) { return Windows(game); }, "StatsDetailPanel"},
        {"Esc closes the character sheet", Tap(KeyCode::C), Tap(KeyCode::Escape),
         [](DesktopGame& game, const Before&) { return Windows(game); }, "no window"},
        {"m shows and hides the mini-map", Nothing, Tap(KeyCode::M),
         [](DesktopGame& game, const Before&) {
             // Despite its name, this is the opposite of the state after the row's first tap. If
             // that tap left the map on, the value is false, and the second tap has to switch the
             // map off for the two to agree.
             const bool before = !game.game().miniMapOn();
             game.Tap(KeyCode::M);
             return std::string(game.game().miniMapOn() == before ? "toggled twice" : "stuck");
         },
         "toggled twice"},
        {"Esc opens the settings", Nothing, Tap(KeyCode::Escape),
         [](DesktopGame& game, const Before&) { return Windows(game); }, "SettingsPanel"},
        {"Esc closes the settings", Tap(KeyCode::Escape), Tap(KeyCode::Escape),
         [](DesktopGame& game, const Before&) { return Windows(game); }, "no window"},
        {"Enter takes the settings as OK does", Tap(KeyCode::Escape), Tap(KeyCode::Return),
         [](DesktopGame& game, const Before&) { return Windows(game); }, "no window"},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

TEST(DesktopKeys, TheBattleAnswersEveryKeyAndControlOfTheTable) {
    for (const BattleRow& row : BattleRows()) {
        SCOPED_TRACE(row.control);
        // A new game for each row, always built the same way, so that no open window, spent item
        // or passed turn reaches the next row.
        DesktopGame game(11);
        game.EnterBattle(0);
        // The step rows walk in all eight directions, so the hero needs free tiles around it
        // before the key is pressed.
        game.StandOnOpenGround();
        row.arrange(game);
        // Taken between arrange and press. Recorded earlier, it would charge the row with what the
        // arrangement did.
        const Before before{game.PlayerTile(), game.manager().Truns()};
        row.press(game);
        EXPECT_EQ(row.seen(game, before), row.expected);
    }
}

// --- the windows: Enter confirms and Esc closes, or is one of the window's buttons ------------

void Die(DesktopGame& game) {
    // Sets the hero's HP to zero and calls the death routine directly, so no monster has to win a
    // fight first.
    engine::GameObject* hero = game.manager().player();
    hero->GetComponent<vm::RoguelikeAbilityController>()->ability()->SetHP(0);
    // Dead returns before its work is finished. An exception from it is dropped here, because the
    // row judges the death by the window that follows.
    hero->GetComponent<vm::RoguelikeCharacterController>()->Dead(false).Catch(
        [](const std::exception_ptr&) {});
    // The death window does not have to be open when Dead returns, so the call waits for a window
    // to appear.
    game.RunUntil([&] { return !game.OpenWindowNames().empty(); }, 2);
}

// The hero one step west of the level's exit, then the step onto it.
void StepOntoTheExit(DesktopGame& game) {
    vm::DungeonManager& dm = game.manager();
    const GridIndex exit = dm.mapController->endNode()->Index();
    // Each side is paired with the key that leads from it to the exit: from x minus 1 the key is
    // L, which moves 1,0. West is tried first and the other three serve when it is blocked.
    const struct {
        GridIndex from;
        KeyCode key;
    } sides[] = {{{exit.x - 1, exit.y}, KeyCode::L},
                 {{exit.x + 1, exit.y}, KeyCode::H},
                 {{exit.x, exit.y - 1}, KeyCode::K},
                 {{exit.x, exit.y + 1}, KeyCode::J}};
    for (const auto& side : sides) {
        // A neighbour can lie outside the map or be a wall, so both a null node and an unwalkable
        // one are passed over.
        vm::PathNode* node = dm.mapController->PathNodeIndex(side.from);
        if (node != nullptr && node->IsWalkable()) {
            // Puts the hero on the chosen tile directly. The last step is a real key press, since
            // it is the step onto the exit that opens the next-level window.
            dm.player()->GetComponent<vm::RoguelikeMovementController>()->SetIndex(side.from, false,
                                                                                   0, 0);
            game.Frames(2);
            game.Tap(side.key);
            // Waits for the arrival and not for the player's next turn: the turn is not over until
            // the window has been answered.
            game.RunUntil([&] { return dm.AtExit(); }, 2);
            return;
        }
    }
    // Records a failure but does not stop the test, so the row's own check still runs afterwards.
    ADD_FAILURE() << "the exit has no open side";
}

void ClickButton(DesktopGame& game, engine::ui::Button* button) {
    // The layout is brought up to date first, since the button may belong to a window that has
    // only just opened and its rectangle would otherwise be out of date.
    game.ui().Layout();
    // The rectangle is in the interface's units and the mouse in window pixels, so the centre is
    // multiplied by the interface's scale.
    game.Click(button->GetComponent<engine::ui::RectTransform>()->rect().center() *
               game.ui().scale());
}

engine::ui::Button* QuitButton(DesktopGame& game) {
    // The controller is asked for its label, and the button is the component on the label's
    // parent.
    auto* settings = game.engine().FindObjectOfType<vm::GameSettingsController>();
    return settings->quitLabel->transform()
        .parent()
        ->gameObject()
        .GetComponent<engine::ui::Button>();
}

// The settlement of a death's Again, still over the death window.
void DieThenAgain(DesktopGame& game) {
    Die(game);
    // Again leads to the settlement first and not straight into a new run; the two frames after
    // the click let that window come up.
    ClickButton(game, game.engine().FindObjectOfType<vm::DieMenuController>()->againButton);
    game.Frames(2);
}

// The settings' Quit: the question whether to leave the run.
void AskToQuit(DesktopGame& game) {
    // Esc opens the settings, where the Quit button is; the click then brings up the question.
    game.Tap(KeyCode::Escape);
    ClickButton(game, QuitButton(game));
    game.Frames(2);
}

// Like a battle row but with a single key to press and no Before, because the outcome is a window
// or a run and not an offset from the hero's place.
struct WindowRow {
    const char* control;
    std::function<void(DesktopGame&)> arrange;
    KeyCode key;
    std::function<std::string(DesktopGame&)> seen;
    std::string expected;
};

// The run the game plays now against the one the battle began with.
const vm::DungeonData* firstRun = nullptr;
// Tells runs apart by the address of their data. firstRun owns nothing and is only compared, never
// read through, so it does not matter here whether the first run still exists. Floors count from 0
// in the data and from 1 in the text: dungeonLevel 1 reads "floor 2".
std::string RunNow(DesktopGame& game) {
    const auto& run = game.game().dungeonData;
    if (run == nullptr) {
        return "no run";
    }
    return std::string(run.get() == firstRun ? "the same run" : "a new run") + " on floor " +
           std::to_string(run->dungeonLevel + 1);
}

TEST(DesktopKeys, EveryBattleWindowTakesEnterAndEscAsItsButtons) {
    auto windows = [](DesktopGame& game) {
        return Windows(game);
    };
    const std::vector<WindowRow> rows = {
        {"Esc on the death window: the dead choose a way out", Die, KeyCode::Escape, windows,
         "DieMenuPanel"},
        {"Enter on the death window revives (no advert to wait for)", Die, KeyCode::Return,
         [](DesktopGame& game) {
             // The revival takes some frames to play out. After them the window must be gone and
             // the player able to act, and the second part of the text tells a closed window from
             // a battle that goes on.
             game.Frames(40);
             return Windows(game) + (game.manager().ReadyForInput() ? ", playing" : ", stuck");
         },
         "no window, playing"},
        {"the first Enter on the settlement after Again is its OK", DieThenAgain, KeyCode::Return,
         [](DesktopGame& game) {
             // Again starts over, so the run must be another object on floor 1. Going down from
             // the next-level window keeps the object and raises its floor.
             game.Frames(3);
             return RunNow(game);
         },
         "a new run on floor 1"},
        {"Esc on the settlement: only its OK ends the run", DieThenAgain, KeyCode::Escape, windows,
         "SettlementPanel"},
        {"Esc on the next-level window is its Wait", StepOntoTheExit, KeyCode::Escape,
         [](DesktopGame& game) {
             // Wait ends the turn, so the turn is settled before anything is read; AtExit is then
             // expected to be false.
             SettleTurn(game);
             return Windows(game) + (game.manager().AtExit() ? ", at the exit" : ", waited");
         },
         "no window, waited"},
        {"Enter on the next-level window goes down", StepOntoTheExit, KeyCode::Return,
         [](DesktopGame& game) {
             game.Frames(3);
             return RunNow(game);
         },
         "the same run on floor 2"},
        {"Enter on the quit question is its Yes", AskToQuit, KeyCode::Return,
         [](DesktopGame& game) {
             // Yes does not leave at once: it brings up the settlement, which has an OK of its
             // own.
             game.Frames(2);
             return Windows(game);
         },
         "SettlementPanel"},
        {"Esc on the quit question is its No", AskToQuit, KeyCode::Escape, windows, "no window"},
    };
    for (const WindowRow& row : rows) {
        SCOPED_TRACE(row.control);
        DesktopGame game(11);
        game.EnterBattle(0);
        // Recorded once the battle has made its run and before the arrangement can replace it. It
        // is set anew for each row because each row has its own game.
        firstRun = game.game().dungeonData.get();
        game.StandOnOpenGround();
        row.arrange(game);
        // A single tap has to do it. An Enter that went first to some other control would leave
        // the window open and fail the row.
        game.Tap(row.key);
        EXPECT_EQ(row.seen(game), row.expected);
    }
}

// --- the start screen and the town ------------------------------------------------------------

struct ScreenRow {
    const char* control;
    bool town;
    std::function<void(DesktopGame&)> arrange;
    KeyCode key;
    std::string expected;
};

void ClickNamed(DesktopGame& game, const std::string& name) {
    // The name is looked up only after the layout is current, because the click goes to the
    // element's centre. The two frames afterwards let the window it opens appear.
    game.ui().Layout();
    game.Click(game.CentreOf(name));
    game.Frames(2);
}

TEST(DesktopKeys, TheStartScreenAndTheTownTakeTheirKeys) {
    // Accepting and declining the disclaimer both end with no window open, so the words "loading"
    // and "waiting" are what tells the two rows apart.
    const std::vector<ScreenRow> rows = {
        {"Enter on the start screen is START", false, Nothing, KeyCode::Return, "DisclaimerPanel"},
        {"Enter on the disclaimer accepts it", false, Tap(KeyCode::Return), KeyCode::Return,
         "no window, loading"},
        {"Esc on the disclaimer declines it", false, Tap(KeyCode::Return), KeyCode::Escape,
         "no window, waiting"},
        {"Esc closes TEAM", false, [](DesktopGame& game) { ClickNamed(game, "Team"); },
         KeyCode::Escape, "no window, waiting"},
        {"Enter closes TEAM", false, [](DesktopGame& game) { ClickNamed(game, "Team"); },
         KeyCode::Return, "no window, waiting"},
        {"Enter takes the settings as OK", false,
         [](DesktopGame& game) { ClickNamed(game, "Settings"); }, KeyCode::Return,
         "no window, waiting"},
        {"i opens the town's inventory", true, Nothing, KeyCode::I, "Window (Inventory)"},
        {"Esc closes the town's inventory", true, Tap(KeyCode::I), KeyCode::Escape, "no window"},
        {"b opens the bank", true, Nothing, KeyCode::B, "Window (Bank)"},
        {"Esc closes the bank", true, Tap(KeyCode::B), KeyCode::Escape, "no window"},
        {"Esc closes the shop", true, [](DesktopGame& game) { ClickNamed(game, "ShopButton"); },
         KeyCode::Escape, "no window"},
        {"Enter closes the advert", true, [](DesktopGame& game) { ClickNamed(game, "GemAdvert"); },
         KeyCode::Return, "no window"},
        {"Esc closes the advert", true, [](DesktopGame& game) { ClickNamed(game, "GemAdvert"); },
         KeyCode::Escape, "no window"},
    };
    for (const ScreenRow& row : rows) {
        SCOPED_TRACE(row.control);
        DesktopGame game(11);
        if (row.town) {
            // The start screen starts the advert service; the gem advert loads meanwhile.
            game.EnterStartScreen();
            game.Frames(120);
            game.EnterTown();
        } else {
            game.EnterStartScreen();
        }
        row.arrange(game);
        game.Tap(row.key);
        // One frame lets the answer to the key take effect before the windows are read.
        game.Frames(1);
        std::string seen = Windows(game);
        // The addition is made only for the start screen and only with no window open, so the
        // first row's "DisclaimerPanel" stands alone and the town rows end at "no window".
        if (!row.town && seen == "no window") {
            auto* start = game.engine().FindObjectOfType<vm::StartSceneController>();
            // While the container of the start screen's actions is active, the screen still waits
            // for a choice; once it is switched off, the game has moved on to loading.
            seen += start->actionContainer->activeSelf() ? ", waiting" : ", loading";
        }
        EXPECT_EQ(seen, row.expected);
    }
}

} // namespace
