// The battle as a player meets it: the scene built as `make run` builds it, over the packaged
// content, played through the keys and the mouse one frame at a time, and judged by what is on
// the screen. Each row is a fault of the played game that its parts' own tests did not show.

#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeCameraController.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeMovementController.h"
#include "actors/RoguelikeUIController.h"
#include "battle/BattleHudParts.h"
#include "battle/BattleUIController.h"
#include "battle/DungeonManager.h"
#include "battle/MiniMap.h"
#include "battle/TooltipController.h"
#include "data/CharacterDynamicData.h"
#include "data/EnemyData.h"
#include "data/GameManager.h"
#include "data/Locale.h"
#include "data/PlayerData.h"
#include "data/ShopItemConfigData.h"
#include "data/ShopPurchases.h"
#include "dungeon/DungeonData.h"
#include "dungeon/DungeonMapData.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "services/LocalAdvertService.h"
#include "support/GameScreen.h"
#include "ui/BattleScene.h"
#include "ui/InventoryController.h"
#include "ui/ItemSlot.h"
#include "ui/LeaveDungeonTutorial.h"
#include "ui/UseItemController.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::GameScreen;
using Dir = vm::DungeonManager::MoveDirection;
using Job = vm::DataManager::Job;
using vm::GridIndex;

// y grows upward on the grid, so a step down lowers it by one.
constexpr GridIndex Down{0, -1};

// The tile the player stands on after the first step down of a level entered fresh.
GridIndex AfterFirstStep(const vm::DungeonData& run) {
    // Needs the record as it is before the level is entered. That is why it is called from the
    // callback that edits the run, when the first step has not been taken yet.
    return run.playerData->Index + Down;
}

// The bounds are tested first, and the short circuit keeps the map from being read outside its
// size. A map value of 0 is floor.
bool IsFloor(const vm::DungeonData& run, GridIndex tile) {
    const auto& map = run.mapData->map;
    return tile.x >= 0 && tile.y >= 0 && tile.x < map.width() && tile.y < map.height() &&
           map(tile.x, tile.y) == 0;
}

// The run's first monster, standing on `tile` when the level is built.
void PutMonsterAt(vm::DungeonData& run, GridIndex tile) {
    ASSERT_FALSE(run.enemyData.empty());
    ASSERT_TRUE(IsFloor(run, tile)) << tile.Name();
    // Whoever already stands on the tile gets the first monster's old place, so no two share one.
    // This has to come before the last line, which overwrites that old place.
    for (const auto& other : run.enemyData) {
        if (other->Index == tile) {
            other->Index = run.enemyData.front()->Index;
        }
    }
    run.enemyData.front()->Index = tile;
}

// Returns null when nobody stands there. Dead members are not left out, so a caller that cares has
// to ask for IsDead.
engine::GameObject* MonsterOn(GameScreen& screen, GridIndex tile) {
    for (const auto& member : screen.dungeon().enemies) {
        engine::GameObject* o = member.Get();
        auto* legs = o != nullptr ? o->GetComponent<vm::RoguelikeMovementController>() : nullptr;
        if (legs != nullptr && legs->index() == tile) {
            return o;
        }
    }
    return nullptr;
}

GridIndex PlayerTile(GameScreen& screen) {
    return screen.dungeon().player()->GetComponent<vm::RoguelikeMovementController>()->index();
}

// A diagonal step counts as one, so from (0, 0) to (3, 2) is 3 and not 5.
int Distance(GridIndex a, GridIndex b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// The tile of the living monster nearest the player.
GridIndex NearestMonster(GameScreen& screen) {
    const GridIndex player = PlayerTile(screen);
    GridIndex nearest{-1, -1};
    for (const auto& member : screen.dungeon().enemies) {
        engine::GameObject* o = member.Get();
        auto* legs = o != nullptr ? o->GetComponent<vm::RoguelikeMovementController>() : nullptr;
        auto* root = o != nullptr ? o->GetComponent<vm::RoguelikeCharacterController>() : nullptr;
        // A negative x means that none has been found yet. On equal distance the first one found
        // stays, and with no living monster the result is (-1, -1).
        if (legs != nullptr && root != nullptr && !root->IsDead() &&
            (nearest.x < 0 || Distance(legs->index(), player) < Distance(nearest, player))) {
            nearest = legs->index();
        }
    }
    return nearest;
}

int HpOf(engine::GameObject& character) {
    return character.GetComponent<vm::RoguelikeAbilityController>()->HP();
}

engine::GameObject& PadButton(GameScreen& screen, Dir direction) {
    return screen.hud().FindActionButton(direction)->gameObject();
}

// Checks the whole chain of parents: an icon that is active itself but sits under a hidden one
// does not count as shown.
bool Shown(const engine::Handle<engine::GameObject>& object) {
    return object.Get() != nullptr && object->activeInHierarchy();
}

// The saves of a profile that bought the cartographer's mini-map.
void BuyMiniMap(vm::GameManager& game) {
    auto row = game.dataManager->FindShopItem(vm::ShopItemConfigData::MINI_MAP);
    ASSERT_NE(row, nullptr);
    // Earns exactly the price of the first purchase beforehand, so the purchase cannot fail for
    // lack of gold.
    game.EarnGold(static_cast<float>(row->Gold(0)));
    ASSERT_TRUE(game.Purchase(*row, vm::GameData::PaymentType::GOLD));
}

// A stack of `qty` of the item on the carried inventory's first place.
void Carry(vm::DungeonData& run, int itemId, int qty, std::size_t place = 0) {
    // Overwrites whatever was on that place. It is used on the run before the level is built, so
    // the inventory starts with the item.
    auto item = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(itemId));
    item->Qty = qty;
    run.playerData->Inventroy[place] = item;
}

// The slot `index` of the grid under the object `grid` ("InventorySlots", "BankSlots").
engine::GameObject& GridSlot(GameScreen& screen, const char* grid, std::size_t index) {
    engine::GameObject* container = screen.Find(grid);
    if (container == nullptr) {
        // Throws where a test would assert, because the function has to return a reference and an
        // ASSERT can only leave a void function.
        throw std::runtime_error(std::string("no open grid ") + grid);
    }
    auto slots = container->GetComponentsInChildren<vm::ItemSlot>(true);
    if (index >= slots.size()) {
        throw std::runtime_error(std::string("the grid ") + grid + " has too few slots");
    }
    return slots[index]->gameObject();
}

constexpr int RedTonic = 52000;
constexpr int AshwoodBow = 50009;
constexpr int FloorMap = 52101;

// A floor tile `distance` steps from `from` in a straight line of floor, free of the run's
// characters; the line's end.
GridIndex FloorInLine(const vm::DungeonData& run, GridIndex from, int distance) {
    // The four straight directions come before the diagonals, so a caller that asks for a
    // neighbour gets one reachable by an arrow key whenever such a tile is free.
    const GridIndex steps[] = {{1, 0},  {-1, 0},  {0, -1}, {0, 1},
                               {1, -1}, {-1, -1}, {1, 1},  {-1, 1}};
    for (GridIndex step : steps) {
        bool clear = true;
        GridIndex at = from;
        // Each tile on the way is tested, not just the last. From (5, 5) with distance 3, the
        // first try needs (6, 5), (7, 5) and (8, 5) to be free floor and then returns (8, 5).
        for (int i = 0; i < distance && clear; ++i) {
            at = at + step;
            clear = IsFloor(run, at);
            for (const auto& other : run.enemyData) {
                clear = clear && other->Index != at;
            }
            for (const auto& other : run.objectData) {
                clear = clear && other->Index != at;
            }
        }
        if (clear) {
            return at;
        }
    }
    throw std::runtime_error("no straight line of floor from " + from.Name());
}

// The record wields `itemId`.
void Wield(vm::DungeonData& run, int itemId) {
    run.playerData->Weapon =
        std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(itemId));
}

// How many times the speakers played a clip whose path starts with `prefix`.
int Played(GameScreen& screen, const std::string& prefix) {
    int n = 0;
    for (const auto& played : screen.audio().played) {
        // The comparison adds 1 for a match and 0 otherwise. Prefixes let one call count the
        // numbered variants of a sound.
        n += played.clip.starts_with(prefix);
    }
    return n;
}

// Takes the difference of two neighbouring tiles: (4, 2) - (5, 2) is (-1, 0), the left arrow.
// Whatever is not right, left or down gives the up arrow.
engine::KeyCode ArrowToward(GridIndex step) {
    return step == GridIndex(1, 0)    ? engine::KeyCode::RightArrow
           : step == GridIndex(-1, 0) ? engine::KeyCode::LeftArrow
           : step == GridIndex(0, -1) ? engine::KeyCode::DownArrow
                                      : engine::KeyCode::UpArrow;
}

// The player falls: its HP to nothing, as the last blow leaves it.
void Fall(GameScreen& screen) {
    engine::GameObject& hero = *screen.dungeon().player();
    // HP is emptied first, then the death is started but not waited for; the caller plays on to
    // see its window. Catch keeps a failure of that unawaited work from surfacing here.
    hero.GetComponent<vm::RoguelikeAbilityController>()->SetHP(0);
    hero.GetComponent<vm::RoguelikeCharacterController>()->Dead(false).Catch(
        [](const std::exception_ptr&) {});
}

// The button of the panel that is in front, by its object's name; fails the test when the
// window in front has none.
engine::GameObject& FrontButton(GameScreen& screen, const std::string& name) {
    // Only the window in front is searched. A button of a window behind it counts as missing, just
    // as a player could not click it.
    engine::ui::Window* top = screen.TopWindow();
    engine::Transform* button = top != nullptr ? top->transform().Find(name) : nullptr;
    if (button == nullptr) {
        throw std::runtime_error("the window in front (" + screen.TopWindowName() +
                                 ") has no button " + name);
    }
    return button->gameObject();
}

// The name becomes the trace message of a failure, so it is written as the sentence that ought to
// be true.
struct PlayedCase {
    const char* name;
    std::function<void(GameScreen&)> play;
};

const std::vector<PlayedCase>& Cases() {
    // Built once on first use. The entries hold no state of their own: whatever a case needs it
    // gets from the screen passed to it.
    static const std::vector<PlayedCase> cases = {
        {"the mini-map of a profile that owns it draws the rooms walked and follows m",
         [](GameScreen& screen) {
             // Bought before the run starts, so the map is owned when the level is built.
             BuyMiniMap(screen.game());
             screen.EnterNewRun(Job::FIGHTER, 0);
             vm::MiniMap& map = *screen.dungeon().miniMap;
             const GridIndex room = screen.game().dungeonData->playerRoomIndex;
             EXPECT_TRUE(map.gameObject().activeInHierarchy());
             // On a floor with a single room, marking the room walked in would say little.
             EXPECT_GT(map.numberOfRoomX() * map.numberOfRoomY(), 1);
             EXPECT_FALSE(map.CellSprite(room.x, room.y).empty())
                 << "the first step marks the room it was made in";
             EXPECT_EQ(map.flagCell(), room);
             screen.Key(engine::KeyCode::M);
             EXPECT_FALSE(map.gameObject().activeInHierarchy()) << "m hides it";
             screen.Key(engine::KeyCode::M);
             EXPECT_TRUE(map.gameObject().activeInHierarchy()) << "and shows it again";
         }},
        {"without a map owned the panel stays blank",
         [](GameScreen& screen) {
             screen.EnterNewRun(Job::FIGHTER, 0);
             vm::MiniMap& map = *screen.dungeon().miniMap;
             const GridIndex room = screen.game().dungeonData->playerRoomIndex;
             EXPECT_TRUE(map.CellSprite(room.x, room.y).empty());
             // (-1, -1) stands for no flag. The panel exists either way; what is missing is its
             // content.
             EXPECT_EQ(map.flagCell(), GridIndex(-1, -1));
         }},
        {"a floor map used from the inventory draws the rooms walked on this floor",
         [](GameScreen& screen) {
             screen.EnterNewRun(Job::FIGHTER, 0,
                                [](vm::DungeonData& run) { Carry(run, FloorMap, 1); });
             vm::MiniMap& map = *screen.dungeon().miniMap;
             const GridIndex room = screen.game().dungeonData->playerRoomIndex;
             // Makes sure the map is blank at first, so the drawing seen later can only come from
             // the item.
             ASSERT_TRUE(map.CellSprite(room.x, room.y).empty());
             screen.Key(engine::KeyCode::I);
             screen.Click(screen.PixelOf(GridSlot(screen, "InventorySlots", 0)));
             ASSERT_EQ(screen.TopWindowName(), "UseInfoPanel");
             screen.Click(screen.PixelOf(*screen.Find("Use")));
             screen.Play(0.2f);
             EXPECT_FALSE(map.CellSprite(room.x, room.y).empty())
                 << "the room of the first step shows";
             EXPECT_EQ(map.flagCell(), room);
         }},
        {"the pad shows an attack toward a monster beside the player, and its click strikes",
         [](GameScreen& screen) {
             GridIndex monster;
             screen.EnterNewRun(Job::FIGHTER, 0, [&monster](vm::DungeonData& run) {
                 // The tile is worked out from where the player will stand after the automatic
                 // step. A player saved at (5, 6) goes to (5, 5), so the monster waits at (6, 5).
                 monster = AfterFirstStep(run) + GridIndex(1, 0);
                 PutMonsterAt(run, monster);
             });
             // Checks that both really ended up side by side, as the monster has had a turn by
             // now. The rest of the case needs this.
             ASSERT_EQ(PlayerTile(screen) + GridIndex(1, 0), monster);
             auto& right = *screen.hud().FindActionButton(Dir::RIGHT);
             EXPECT_TRUE(Shown(right.attackIcon)) << "the right button shows the blow";
             EXPECT_FALSE(Shown(right.movementIcon));
             auto& left = *screen.hud().FindActionButton(Dir::LEFT);
             EXPECT_FALSE(Shown(left.attackIcon));
             engine::GameObject* target = MonsterOn(screen, monster);
             ASSERT_NE(target, nullptr);
             const int hp = HpOf(*target);
             const int turns = screen.dungeon().Truns();
             screen.Click(screen.PixelOf(right.gameObject()));
             screen.PlayUntilReady();
             EXPECT_EQ(screen.dungeon().Truns(), turns + 1) << "the blow ends the turn";
             EXPECT_EQ(PlayerTile(screen) + GridIndex(1, 0), monster) << "a blow, not a step";
             // A blow may miss, so lower HP is not required: a miss in the log will do. The turn
             // count and the unchanged tile already show that it was a blow.
             EXPECT_TRUE(HpOf(*target) < hp || screen.log().Contains("Miss"));
         }},
        {"a click on a monster's tile strikes it; the wheel zooms the map, not the HUD",
         [](GameScreen& screen) {
             GridIndex monster;
             screen.EnterNewRun(Job::FIGHTER, 0, [&monster](vm::DungeonData& run) {
                 // Placed diagonally, which also shows that a click on the map is not bound to the
                 // four straight directions.
                 monster = AfterFirstStep(run) + GridIndex(-1, -1);
                 PutMonsterAt(run, monster);
             });
             engine::GameObject* target = MonsterOn(screen, monster);
             ASSERT_NE(target, nullptr);
             const int turns = screen.dungeon().Truns();
             screen.Click(screen.PixelOfTile(monster));
             screen.PlayUntilReady();
             EXPECT_EQ(screen.dungeon().Truns(), turns + 1) << "the click was a blow";

             engine::Camera& camera = *screen.battle()->camera();
             const float before = camera.orthographicSize;
             screen.Wheel(screen.PixelOf(PadButton(screen, Dir::UP)), 2);
             EXPECT_EQ(camera.orthographicSize, before) << "over the pad the wheel is the pad's";
             screen.Wheel(screen.PixelOfTile(monster), 2);
             // A smaller orthographic size shows less of the world, and so brings it nearer.
             EXPECT_LT(camera.orthographicSize, before) << "up brings the map nearer";
             const float near = camera.orthographicSize;
             screen.Wheel(screen.PixelOfTile(monster), -4);
             EXPECT_GT(camera.orthographicSize, near);
             screen.Wheel(screen.PixelOfTile(monster), 100);
             // Far more notches than the range allows: the size must stop exactly at the nearest
             // zoom and not run past it.
             EXPECT_EQ(camera.orthographicSize, vm::RoguelikeCameraController::NearestZoom);
         }},
        {"a click on an item of the inventory's grid opens its window in front; Enter does too",
         [](GameScreen& screen) {
             screen.EnterNewRun(Job::FIGHTER, 0,
                                [](vm::DungeonData& run) { Carry(run, RedTonic, 2); });
             screen.Key(engine::KeyCode::I);
             ASSERT_EQ(screen.TopWindowName(), vm::InventoryController::PanelName);
             engine::GameObject& tonic = GridSlot(screen, "InventorySlots", 0);
             screen.Click(screen.PixelOf(tonic));
             EXPECT_EQ(screen.TopWindowName(), "UseInfoPanel")
                 << "the item window opens over the inventory";
             auto* window = vm::UseItemController::Instance();
             ASSERT_TRUE(window != nullptr && window->itemData != nullptr);
             EXPECT_EQ(window->itemData->configData->ID, RedTonic);
             // Escape closes only the window in front. The inventory stays open with its
             // selection, which the next key needs.
             screen.Key(engine::KeyCode::Escape);
             EXPECT_EQ(screen.TopWindowName(), vm::InventoryController::PanelName);
             screen.Key(engine::KeyCode::Return);
             EXPECT_EQ(screen.TopWindowName(), "UseInfoPanel") << "Enter opens the selected";
             // Its Use drinks one and ends the turn.
             const int turns = screen.dungeon().Truns();
             screen.Click(screen.PixelOf(*screen.Find("Use")));
             screen.PlayUntilReady();
             EXPECT_EQ(screen.dungeon().Truns(), turns + 1);
             // One of the two tonics is left, so the stack shrank by one and was not removed.
             EXPECT_EQ(screen.game().dungeonData->playerData->Inventroy[0]->Qty, 1);
         }},
        {"a long press on a spell slot shows the whole tooltip and casts nothing",
         [](GameScreen& screen) {
             screen.EnterNewRun(Job::FIGHTER, 0);
             vm::UISpellSlot& warCry = *screen.hud().spellSlots[1].Get();
             vm::TooltipController& tip = *screen.hud().toolTip.Get();
             const int turns = screen.dungeon().Truns();
             const int mp = screen.dungeon().playerData()->GetMP();
             // The pointer is moved there first and then pressed without a release, as in a real
             // long press; the frames played next do the holding.
             screen.MoveTo(screen.PixelOf(warCry.gameObject()));
             screen.Press(screen.PixelOf(warCry.gameObject()));
             screen.Play(0.7f);
             ASSERT_TRUE(tip.window->IsOpen()) << "held, the slot shows its skill";
             EXPECT_EQ(tip.titleLabel->text, "War Cry");
             EXPECT_EQ(tip.levelLabel->text, "Lv 1");
             // Looks for the localised text and not a fixed phrase, so the check holds in
             // whichever language the screen runs.
             EXPECT_NE(tip.descriptionLabel->text.find(vm::Locale::NotEndTurn()), std::string::npos)
                 << tip.descriptionLabel->text;
             for (const std::string& part :
                  {vm::Locale::Cooldown() + ": <color=white>", std::string("MP: <color=white>"),
                   vm::Locale::Range() + ": <color=white>", std::string("Break: <color=white>")}) {
                 EXPECT_NE(tip.detailsLabel->text.find(part), std::string::npos) << part;
             }
             screen.Release(screen.PixelOf(warCry.gameObject()));
             EXPECT_FALSE(tip.window->IsOpen());
             // Compared after the release: this is where a long press taken for a click would have
             // cast the skill and cost MP.
             EXPECT_EQ(screen.dungeon().playerData()->GetMP(), mp) << "the press cast nothing";
             // A click of its own casts the cry, which does not end the turn.
             screen.Click(screen.PixelOf(warCry.gameObject()));
             screen.PlayUntilReady();
             EXPECT_LT(screen.dungeon().playerData()->GetMP(), mp);
             // Still the count read at the start of the case, so neither the press nor the cast
             // may end a turn.
             EXPECT_EQ(screen.dungeon().Truns(), turns);
         }},
        {"the first skill that waits for a tile shows how to choose one, once",
         [](GameScreen& screen) {
             screen.EnterNewRun(Job::FIGHTER, 0);
             // The tutorial can only be tested while its setting is still on, so the case first
             // makes sure of that.
             ASSERT_TRUE(screen.game().showSkillTutorial());
             screen.Key(engine::KeyCode::Alpha1);
             ASSERT_TRUE(screen.dungeon().IsGridShown()) << "the splitter waits for its tile";
             engine::GameObject* note = screen.Find("SkillTutorial");
             ASSERT_NE(note, nullptr) << "the tutorial is on the screen";
             EXPECT_EQ(testing_support::TextOf(note), vm::Locale::SkillTutorial());
             EXPECT_FALSE(screen.ModalOpen()) << "and leaves the map to be clicked";
             EXPECT_FALSE(screen.game().showSkillTutorial()) << "its setting is spent";
             screen.Key(engine::KeyCode::Escape);
             EXPECT_FALSE(screen.dungeon().IsGridShown());
             // Uses the controller's own constant, so the test keeps step if the time on screen is
             // changed.
             screen.Play(vm::BattleUIController::SkillTutorialSeconds);
             EXPECT_EQ(screen.Find("SkillTutorial"), nullptr) << "it goes by itself";
             // Choosing the same skill again brings back the grid but no note, since the setting
             // was spent the first time.
             screen.Key(engine::KeyCode::Alpha1);
             EXPECT_TRUE(screen.dungeon().IsGridShown());
             EXPECT_EQ(screen.Find("SkillTutorial"), nullptr) << "a second choice shows none";
         }},
        {"the second floor tells the ways home after its first step, once",
         [](GameScreen& screen) {
             ASSERT_TRUE(screen.game().showLeaveDungeonTutorial());
             // Floors count from 0, so 1 is the second. By the time this returns, the first step
             // has been taken and the window is up.
             screen.EnterNewRun(Job::FIGHTER, 1);
             EXPECT_EQ(screen.TopWindowName(), "LeaveDungeonTutorialPanel");
             EXPECT_EQ(testing_support::TextOf(screen.Find("Message")),
                       vm::LeaveDungeonTutorial::Message());
             EXPECT_FALSE(screen.game().showLeaveDungeonTutorial());
             screen.Key(engine::KeyCode::Return);
             // One more frame passes before the object is looked up, so the closing has time to
             // take it away.
             screen.Step();
             EXPECT_EQ(screen.Find(vm::LeaveDungeonTutorial::ObjectName), nullptr);
             EXPECT_FALSE(screen.ModalOpen()) << "read, it leaves the map to the player";
         }},
        {"a bow in hand from the start shoots from afar at the first click",
         [](GameScreen& screen) {
             GridIndex monster;
             screen.EnterNewRun(Job::FIGHTER, 0, [&monster](vm::DungeonData& run) {
                 Wield(run, AshwoodBow);
                 // The free line has to be found before the monster is moved onto its end, as
                 // FloorInLine turns down tiles that hold a monster.
                 monster = FloorInLine(run, AfterFirstStep(run), 3);
                 PutMonsterAt(run, monster);
             });
             auto& looks =
                 *screen.dungeon().player()->GetComponent<vm::RoguelikeAnimationController>();
             EXPECT_EQ(looks.LeftWeapon(), 4) << "the bow is in the left hand";
             // It may have come a step nearer in the turn of the first step.
             const GridIndex now = NearestMonster(screen);
             // A distance of 3 may have shrunk to 2 by now, which is still out of reach of a fist.
             // At 1 the test would no longer prove anything about the bow.
             ASSERT_GE(Distance(now, PlayerTile(screen)), 2);
             const int turns = screen.dungeon().Truns();
             screen.Click(screen.PixelOfTile(now));
             screen.PlayUntilReady();
             EXPECT_EQ(screen.dungeon().Truns(), turns + 1)
                 << "three tiles off, the shot is taken (a fist would not reach)";
         }},
        {"weapons half drawn hold the player's next act until they are in hand",
         [](GameScreen& screen) {
             screen.EnterNewRun(Job::FIGHTER, 0,
                                [](vm::DungeonData& run) { Carry(run, AshwoodBow, 1); });
             auto& looks =
                 *screen.dungeon().player()->GetComponent<vm::RoguelikeAnimationController>();
             screen.Key(engine::KeyCode::I);
             screen.Click(screen.PixelOf(GridSlot(screen, "InventorySlots", 0)));
             ASSERT_EQ(screen.TopWindowName(), "UseInfoPanel");
             screen.Click(screen.PixelOf(*screen.Find("Equip")));
             ASSERT_NE(screen.game().dungeonData->playerData->Weapon, nullptr) << "equipped";
             // Waits for the draw to begin. Without this the later check could pass merely because
             // nothing had started yet.
             ASSERT_TRUE(
                 screen.PlayUntil([&] { return !looks.canAction(); }, 1, "the bow being drawn"));
             screen.Key(engine::KeyCode::Escape); // the inventory
             ASSERT_FALSE(screen.ModalOpen());
             // Waits on the manager's own conditions (player's turn, no lock, no opening turn) and
             // leaves out the draw. ReadyForInput could not be used for this, as the draw is what
             // holds it back.
             ASSERT_TRUE(screen.PlayUntil(
                 [&] {
                     return screen.dungeon().playerTurn() && !screen.dungeon().playerLock &&
                            !screen.dungeon().TurnOpening();
                 },
                 5, "the next turn"));
             ASSERT_FALSE(looks.canAction()) << "the turn came back before the draw ended";
             EXPECT_FALSE(screen.dungeon().ReadyForInput());
             const GridIndex before = PlayerTile(screen);
             // Aims at a tile known to be free floor, so a player who stays put was held by the
             // draw and not by a wall.
             screen.Key(ArrowToward(FloorInLine(*screen.game().dungeonData, before, 1) - before));
             EXPECT_EQ(PlayerTile(screen), before) << "no step mid-draw";
             // The other half of the rule: once the weapon is in hand, input must come back
             // without any further action.
             ASSERT_TRUE(screen.PlayUntil([&] { return looks.canAction(); }, 3, "the bow drawn"));
             EXPECT_TRUE(screen.dungeon().ReadyForInput());
         }},
        {"the player and the monsters step, swing, cry and die out loud",
         [](GameScreen& screen) {
             GridIndex monster;
             screen.EnterNewRun(Job::FIGHTER, 0, [&monster](vm::DungeonData& run) {
                 monster = AfterFirstStep(run) + GridIndex(1, 0);
                 PutMonsterAt(run, monster);
                 run.enemyData.front()->HP = 1;
             });
             EXPECT_GT(Played(screen, "Sounds/Character/Step "), 0)
                 << "the first step down was heard";
             engine::GameObject* target = MonsterOn(screen, monster);
             ASSERT_NE(target, nullptr);
             auto* root = target->GetComponent<vm::RoguelikeCharacterController>();
             // A blow may miss or leave the monster standing, so up to five are tried. The
             // assertion after the loop catches a monster that outlived them all.
             for (int blow = 0; blow < 5 && !root->IsDead(); ++blow) {
                 screen.Key(engine::KeyCode::RightArrow);
                 screen.PlayUntilReady();
             }
             ASSERT_TRUE(root->IsDead());
             EXPECT_GT(Played(screen, "Sounds/Character/Swing "), 0) << "the swing";
             EXPECT_EQ(Played(screen, "Sounds/Character/Monster Death"), 1) << "its death";
             // A blow the monster took before it fell, or none when the first killed it.
             const int steps = Played(screen, "Sounds/Character/Step ");
             const GridIndex here = PlayerTile(screen);
             screen.Key(ArrowToward(FloorInLine(*screen.game().dungeonData, here, 1) - here));
             screen.PlayUntilReady();
             EXPECT_GT(Played(screen, "Sounds/Character/Step "), steps) << "every step is heard";
         }},
        {"a trap's falling stalactite shows no health bar, a monster does",
         [](GameScreen& screen) {
             screen.EnterNewRun(Job::FIGHTER, 0);
             vm::DungeonManager& dm = screen.dungeon();
             const vm::DataManager& db = *screen.game().dataManager;
             auto row = db.FindEnemyConfigData(vm::EnemyWeight::EnemyDataType::Direct, 10008, -1);
             ASSERT_NE(row, nullptr);
             // Made without a saved record, as a falling stone has none; the row alone describes
             // it.
             auto data = vm::EnemyData::Create(db, vm::IShopPurchases::None(), row, nullptr);
             const GridIndex tile = FloorInLine(*screen.game().dungeonData, PlayerTile(screen), 1);
             engine::GameObject* stone = dm.CreateNonOccupiedMapObject(data, tile);
             ASSERT_NE(stone, nullptr);
             EXPECT_EQ(stone->GetComponent<vm::RoguelikeUIController>(), nullptr);
             ASSERT_FALSE(dm.enemies.empty());
             // The counterpart of the check above: a monster of the same level does have the bar,
             // so its absence on the stone is no general lack.
             EXPECT_NE(dm.enemies.front()->GetComponent<vm::RoguelikeUIController>(), nullptr);
         }},
        {"the advert banner shows at the bottom beside the spell slots and the pad",
         [](GameScreen& screen) {
             screen.EnterNewRun(Job::FIGHTER, 0);
             // Plays slightly longer than the service's own loading time, so the banner has
             // arrived whatever that setting is.
             screen.Play(vm::LocalAdvertService::DefaultSettings().loadSeconds + 0.1f);
             engine::GameObject* banner = screen.Find("Banner");
             ASSERT_NE(banner, nullptr) << "the banner is on the screen";
             EXPECT_TRUE(screen.log().Contains("Banner advert loaded"));
             auto rectOf = [](const engine::GameObject& o) {
                 return o.GetComponent<engine::ui::RectTransform>()->rect();
             };
             auto apart = [](const engine::ui::Rect& a, const engine::ui::Rect& b) {
                 // Two rectangles are apart when one ends before the other begins on either axis.
                 // Touching edges count as apart: one that ends at 100 does not overlap one that
                 // starts at 100.
                 return a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
             };
             EXPECT_TRUE(apart(rectOf(*banner), rectOf(*screen.hud().skillSlotsContainer)));
             EXPECT_TRUE(apart(rectOf(*banner), rectOf(*screen.hud().movementContainer)));
             // A click on it opens the advert's page, and the game goes on.
             screen.Click(screen.PixelOf(*banner));
             EXPECT_TRUE(screen.log().Contains("Banner advert opening"));
             // Opening the advert must not leave a lock behind.
             EXPECT_TRUE(screen.dungeon().ReadyForInput());
         }},
        {"after a death, Town closes the death window and the settlement leads home",
         [](GameScreen& screen) {
             screen.EnterNewRun(Job::FIGHTER, 0);
             Fall(screen);
             screen.Play(0.3f);
             ASSERT_EQ(screen.TopWindowName(), "DieMenuPanel");
             screen.Click(screen.PixelOf(FrontButton(screen, "Town")));
             ASSERT_EQ(screen.TopWindowName(), "SettlementPanel")
                 << "the settlement is in front, where the player's click goes";
             EXPECT_EQ(screen.Find("DieMenuPanel"), nullptr) << "the death window is closed";
             screen.Click(screen.PixelOf(FrontButton(screen, "OK")));
             // The change of scene takes some frames, so the case plays on until the town is
             // active, within a limit of 5.
             ASSERT_TRUE(screen.PlayUntil(
                 [&] { return screen.engine().scenes().activeSceneName() == "CharacterScene"; }, 5,
                 "the town"));
             EXPECT_EQ(screen.game().dungeonData, nullptr) << "the run is settled";
         }},
        {"a dead run resumed opens the death window again, and Again starts a new run",
         [](GameScreen& screen) {
             screen.EnterNewRun(Job::FIGHTER, 0);
             Fall(screen);
             screen.Play(0.3f);
             ASSERT_EQ(screen.TopWindowName(), "DieMenuPanel");
             screen.ResumeRun(); // the game closed on the death window, and started again
             screen.Play(0.3f);
             ASSERT_EQ(screen.TopWindowName(), "DieMenuPanel") << "the dead are still dead";
             // Read from the dead run before it is settled, since the new run takes its place in
             // the game manager.
             const int turnsBefore = screen.game().dungeonData->Truns;
             screen.Click(screen.PixelOf(FrontButton(screen, "Again")));
             ASSERT_EQ(screen.TopWindowName(), "SettlementPanel");
             screen.Click(screen.PixelOf(FrontButton(screen, "OK")));
             ASSERT_TRUE(screen.PlayUntil(
                 [&] {
                     // Asked again on each try and checked for null, because the old battle goes
                     // away and the new one may not be built yet.
                     vm::BattleScene* scene = screen.battle();
                     return scene != nullptr && scene->built() &&
                            scene->dungeonManager()->ReadyForInput();
                 },
                 30, "the new run's first turn"));
             EXPECT_FALSE(screen.ModalOpen());
             EXPECT_LT(screen.game().dungeonData->Truns, turnsBefore + 3) << "a run of its own";
         }},
        {"after the settings, closed by their button or by Esc, the HUD takes the mouse again",
         [](GameScreen& screen) {
             screen.EnterNewRun(Job::FIGHTER, 0);
             // Both ways of closing run on one screen, one after the other, so the second also
             // shows that the first left the HUD usable.
             for (const bool byEscape : {false, true}) {
                 SCOPED_TRACE(byEscape ? "Esc" : "the close button");
                 screen.Key(engine::KeyCode::Escape);
                 ASSERT_EQ(screen.TopWindowName(), "SettingsPanel");
                 // While the window is open the HUD must refuse the mouse. This is the state that
                 // closing has to undo.
                 EXPECT_FALSE(screen.hud().battleGroup->interactable);
                 if (byEscape) {
                     screen.Key(engine::KeyCode::Escape);
                 } else {
                     screen.Click(screen.PixelOf(FrontButton(screen, "Close")));
                 }
                 ASSERT_FALSE(screen.ModalOpen());
                 const GridIndex before = PlayerTile(screen);
                 const GridIndex to = FloorInLine(*screen.game().dungeonData, before, 1);
                 // Turns the step into its pad button, diagonals included. The last branch is what
                 // remains of the eight steps, (-1, 1).
                 const Dir direction = to - before == GridIndex(1, 0)     ? Dir::RIGHT
                                       : to - before == GridIndex(-1, 0)  ? Dir::LEFT
                                       : to - before == GridIndex(0, -1)  ? Dir::DOWN
                                       : to - before == GridIndex(0, 1)   ? Dir::UP
                                       : to - before == GridIndex(1, -1)  ? Dir::DOWN_RIGHT
                                       : to - before == GridIndex(-1, -1) ? Dir::DOWN_LEFT
                                       : to - before == GridIndex(1, 1)   ? Dir::UP_RIGHT
                                                                          : Dir::UP_LEFT;
                 screen.Click(screen.PixelOf(PadButton(screen, direction)));
                 screen.PlayUntilReady();
                 // The exact tile is compared, so a click that only passed a turn would not be
                 // enough.
                 EXPECT_EQ(PlayerTile(screen), to) << "the pad's click was a step";
             }
         }},
    };
    return cases;
}

TEST(PlayedBattle, WhatThePartsDoReachesThePlayer) {
    for (const PlayedCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Every case gets a screen of its own, so purchases, spent tutorials and open windows do
        // not carry over. A failed ASSERT leaves only its own lambda, and the next case still
        // runs; an exception thrown by a helper ends the whole test.
        GameScreen screen;
        c.play(screen);
    }
}

} // namespace
