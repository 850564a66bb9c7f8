// The developer menu: the hidden control and its taps, the access code, and every command run
// against a game of the combat fixture with the game manager over in-memory saves.

#include "devtools/DebugTools.h"

#include "battle/DungeonManager.h"
#include "data/CarriedInventory.h"
#include "data/EnemyData.h"
#include "data/ExtraStats.h"
#include "data/GameManager.h"
#include "data/ItemData.h"
#include "data/Locale.h"
#include "devtools/FakeImmediateGui.h"
#include "dungeon/DungeonData.h"
#include "engine/Services.h"
#include "engine/ui/Controls.h"
#include "engine/ui/UiFixture.h"
#include "support/CombatFixture.h"
#include "support/HudDouble.h"
#include "support/LevelEndStandIns.h"
#include "ui/LoadingSceneController.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using devtools_test::FakeImmediateGui;
using nlohmann::json;
using vm::DebugTools;

constexpr const char* TestCode = "abcd12";

// Every control of the open menu, in order, with the code accepted and nothing toggled yet.
const std::vector<std::string> MenuControls = {
    "cheatKey",
    "Add money 1k",
    "Add gem 1k",
    "Earn EXP x 10000",
    "HP+",
    "MP+",
    "Get data from internet False",
    "itemKey",
    "Add item",
    "statusKey",
    "Add Status",
    "skillKey",
    "Add Skill",
    "levelKey",
    "Go Level",
    "Enable Map",
    "Regenerate map",
    "Complete level",
    "Exit dungeon",
    "Skip Ad False",
    "Run report",
    "Test Level FIGHTER",
    "Test Enemy Data",
    "Back Town",
    "Exit",
};

// One GUI event of the engine through the fake GUI.
void DrawEvent(engine::Engine& engine, FakeImmediateGui& gui) {
    // Clearing both first means that drawn holds the controls of this event alone, and pressed
    // tells whether this event found the button asked for.
    gui.drawn.clear();
    gui.pressed = false;
    // The fake stands in as the immediate GUI only until this function returns.
    engine::ImmediateGui::Scope lend(gui);
    engine.DrawGUI();
}

// The menu's state is the process's: every test starts from a fresh one.
class SessionReset {
public:
    // As a fixture member this runs before the fixture's constructor body, so what that body sets
    // on DebugTools is not undone. The destructor resets again, which keeps an open menu or an
    // accepted code from reaching the next test.
    SessionReset() {
        DebugTools::ResetSession();
        DebugTools::SetAccessCode(TestCode);
    }
    ~SessionReset() { DebugTools::ResetSession(); }
};

// The hidden control on a canvas, clicked through the interface's event system.
class DevMenuTaps : public ::testing::Test, public ui_test::UiFixture {
public:
    DevMenuTaps() {
        tools = &DebugTools::Build(*canvas);
        // A 90 by 90 button shifted 200 to the left of the corner. Its centre is at x = 1920 - 200
        // - 45 = 1675, which is OtherControl, well clear of the hidden control centred at 1875.
        other = &Box("Other", nullptr, {1, 0}, {90, 90}, {-200, 0})
                     .gameObject()
                     .AddComponent<engine::ui::Button>();
        other->onClick.Add([this] { ++otherClicks; });
    }
    void Tap(int times) {
        for (int i = 0; i < times; ++i) {
            Click(HiddenControl);
        }
    }
    void Draw() { DrawEvent(fx.engine(), gui); }

    static constexpr engine::Vector2 HiddenControl{1920 - 45, 45};
    static constexpr engine::Vector2 OtherControl{1920 - 245, 45};
    SessionReset session;
    DebugTools* tools = nullptr;
    engine::ui::Button* other = nullptr;
    int otherClicks = 0;
    FakeImmediateGui gui;
};

TEST_F(DevMenuTaps, TheFifthTapOpensTheCodeFieldExitClosesAndTheSeventhOpensWithTheCodeKept) {
    Tap(4);
    Draw();
    EXPECT_FALSE(DebugTools::showDebugUI);
    EXPECT_TRUE(gui.drawn.empty()) << "four taps show nothing";
    EXPECT_FALSE(fx.log().Contains("Enable Cheat mode"));

    Tap(1);
    Draw();
    EXPECT_TRUE(DebugTools::showDebugUI);
    EXPECT_TRUE(fx.log().Contains("Enable Cheat mode"));
    EXPECT_EQ(gui.Labels(), std::vector<std::string>{"cheatKey"}) << "only the access-code field";

    gui.typing["cheatKey"] = TestCode;
    // The first event carries the typed text into the field; the second begins with the code
    // already in place and draws the whole menu.
    Draw();
    Draw();
    EXPECT_EQ(gui.Labels(), MenuControls);

    gui.press = "Exit";
    Draw();
    EXPECT_TRUE(gui.pressed);
    // Exit counts as a tap. It moves the count from 5 to 6, and an even count means closed, so the
    // next tap makes 7 and opens the menu again.
    EXPECT_EQ(DebugTools::taps, 6);
    EXPECT_FALSE(DebugTools::showDebugUI);
    Draw();
    EXPECT_TRUE(gui.drawn.empty());

    Tap(1);
    Draw();
    EXPECT_EQ(gui.Labels(), MenuControls) << "the code typed once stays accepted";
}

TEST_F(DevMenuTaps, FiveClicksSpreadOverTwoControlsOpenNothing) {
    // Three clicks here and two on the other button make five in all, but only those on the hidden
    // control are counted.
    Tap(3);
    Click(OtherControl);
    Click(OtherControl);
    Draw();
    EXPECT_EQ(otherClicks, 2) << "the other control kept its clicks";
    EXPECT_EQ(DebugTools::taps, 3);
    EXPECT_FALSE(DebugTools::showDebugUI);
    EXPECT_TRUE(gui.drawn.empty());
}

TEST_F(DevMenuTaps, TheHiddenControlLiesBeneathTheScenesOwnControls) {
    // A window of the game over the corner takes the click; the menu is not counted.
    Box("Window", nullptr, {1, 0}, {400, 400}).gameObject().AddComponent<engine::ui::Button>();
    // The window is 400 by 400 at the same corner and so covers the hidden control completely.
    // Five taps would otherwise be enough to open the menu.
    Tap(5);
    EXPECT_EQ(DebugTools::taps, 0);
}

TEST_F(DevMenuTaps, AWrongCodeShowsOnlyTheCodeField) {
    Tap(5);
    // The texts miss the code in different ways: empty, one character short, one too many, other
    // case, a leading blank and a different last character. The comparison therefore has to be
    // exact, without trimming or prefix matching.
    for (const char* wrong : {"", "abcd1", "abcd123", "ABCD12", " abcd12", "abcd13"}) {
        gui.typing["cheatKey"] = wrong;
        Draw();
        Draw();
        EXPECT_EQ(gui.Labels(), std::vector<std::string>{"cheatKey"}) << "'" << wrong << "'";
        EXPECT_FALSE(tools->ValidateCheatKey());
    }
}

TEST_F(DevMenuTaps, TheMenuFillsTheScreenWithControlsOfOneSize) {
    Tap(5);
    // Setting the field directly, rather than through the fake's typing, makes a single event
    // enough to draw the full menu.
    DebugTools::cheatKey = TestCode;
    Draw();
    ASSERT_EQ(gui.areas.size(), 1u);
    // The GUI area is measured in a 1280 by 720 space, while the taps use canvas coordinates whose
    // right edge is at 1920. The two must not be mixed.
    EXPECT_EQ(gui.areas[0], (engine::GuiRect{0, 0, 1280, 720}));
    for (const auto& control : gui.drawn) {
        EXPECT_TRUE(control.inArea) << control.label;
        EXPECT_EQ(control.size.x, 350) << control.label;
        EXPECT_EQ(control.size.y, 100) << control.label;
        EXPECT_EQ(control.look.fontSize, 25) << control.label;
        const bool coloured = control.label == "Complete level" || control.label == "Exit";
        // Controls other than these two leave the text colour unset instead of setting a default
        // one, so has_value has to agree with the label in both directions.
        EXPECT_EQ(control.look.textColor.has_value(), coloured) << control.label;
        EXPECT_EQ(control.look.masked, control.label == "cheatKey") << "only the code is masked";
    }
    EXPECT_EQ(*gui.Find("Complete level")->look.textColor, (engine::Color{1, 0.92f, 0.016f, 1}));
    EXPECT_EQ(*gui.Find("Exit")->look.textColor, (engine::Color{1, 0, 0, 1}));
}

TEST_F(DevMenuTaps, ATapCountSetOnTheTemplateMovesTheOpeningTap) {
    // The usual count of 5 is odd, so reaching it opens the menu at once. With 2 the first odd
    // count that is not below it is 3, hence the third tap.
    tools->TapCount = 2;
    Tap(1);
    EXPECT_FALSE(DebugTools::showDebugUI);
    Tap(1);
    EXPECT_FALSE(DebugTools::showDebugUI) << "two is even: from the count on, odd taps open";
    Tap(1);
    EXPECT_TRUE(DebugTools::showDebugUI);
}

// --- the commands ------------------------------------------------------------------------------

using Pockets = testing_support::SmallInventory;
using testing_support::RecordingHud;

constexpr int Weapon = 50901;
// Six candidates against the three attributes a Red item rolls, so the number of non-zero stats
// shows how many were picked.
constexpr const char* ExtraKeys[] = {"ExtraStr", "ExtraInt",  "ExtraDex",
                                     "ExtraCon", "ExtraCrit", "ExtraHit"};

// Extends the combat fixture's database with what the commands need: an equippable weapon, a Red
// grade, one enemy template with two level rows, and a second dungeon level. The result feeds both
// the scene's own database and the game manager's, so ids mean the same in each.
json DevMenuDatabase() {
    json db = combat_test::CombatDatabaseJson();
    json extra = json::object();
    json weights = json::array();
    for (const char* key : ExtraKeys) {
        extra[key] = 8;
        // Equal weights favour no attribute, so the tests rely on how many are rolled and not on
        // which.
        weights.push_back({{"ExtraStatus", key}, {"Weight", 100}});
    }
    db["Items"].push_back({{"ID", Weapon},
                           {"ItemTypeValue", 1},
                           {"ItemSubTypeValue", 100},
                           {"Equipable", true},
                           {"CoreStats", {{"ExtraPhyAtk", 10}}},
                           {"ExtraStats", extra}});
    db["ItemExtraStatusConfig"] = weights;
    // Red doubles the core stats and rolls three extra attributes (the upper bound is never
    // drawn).
    db["ItemGrade"][4] = {{"Grade", 4},
                          {"MinRange", 200},
                          {"MaxRange", 201},
                          {"MinAttributes", 3},
                          {"MaxAttributes", 4}};
    db["EnemyTemplate"] = json::array(
        {{{"ID", 60020}, {"Prefab", "Rat"}, {"Scale", 1.0}, {"MaxHP", 15}, {"PhyAtk", 5}}});
    // Replaces the fixture's rows with two that lie far apart: HP is 20 at level 1 and 1000 at
    // level 50. An enemy built for the wrong level then has visibly different numbers.
    db["EnemyLevel"] = json::array();
    for (int level : {1, 50}) {
        db["EnemyLevel"].push_back({{"Level", level},
                                    {"HP", level * 20},
                                    {"Atk", level * 4},
                                    {"Def", level * 3},
                                    {"MonsterDef", level * 3},
                                    {"MonsterKillFactor", 8.0},
                                    {"PlayerKillFactor", 13.0}});
    }
    // This is a copy by value, so changing it leaves the first level as it was, and appending to
    // the same array afterwards cannot invalidate it. Without a second level, going to level index
    // 1 would have no row of its own.
    json second = db["Level"][0];
    second["ID"] = 40002;
    second["Level"] = 2;
    db["Level"].push_back(second);
    return db;
}

// Joins a combat scene to the process-wide game manager and opens the menu with the code already
// accepted, so tests start at the commands. A test enters text with Type, triggers a button with
// Press, and then looks at the game, the loading screen's static fields or the log.
class DevMenuCommands : public combat_test::CombatScene {
public:
    DevMenuCommands() {
        UseDatabase(DevMenuDatabase());
        // The in-memory store has to be in place before Config and LoadGame, which load the
        // settings and the account.
        engine::Services::SetSaveStore(std::make_unique<engine::MemorySaveStore>());
        gm = &vm::GameManager::ResetInstance();
        // A new manager has to be given its database before it loads or starts a run.
        gm->dataManager =
            std::make_shared<vm::DataManager>(testing_support::BuildDatabase(DevMenuDatabase()));
        gm->Config();
        gm->LoadGame();
        gm->NewDungeon(vm::DataManager::Job::FIGHTER, 0);
        const char* names[] = {"StartScene", "CharacterScene", "BattleScene", "LoadingScene"};
        for (int i = 0; i < 4; ++i) {
            // The scenes are registered with empty builders, so a command can ask for one without
            // any content being built.
            engine().scenes().Register(names[i], i, [](engine::Engine&) {});
        }
        // These fields are static and outlive a test, so they are put into a known state before a
        // command can write to them.
        vm::LoadingSceneController::nextSceneIndex = vm::Global::Scene::StartScene;
        vm::LoadingSceneController::loadingMessage.clear();
        vm::Locale::SetLanguage(vm::Locale::English);

        Build({"......", "......", "......"});
        dm = &manager->gameObject().AddComponent<vm::DungeonManager>();
        dm->database = &db;
        dm->mapController = map;
        // A plain pointer into the game manager's current run. Whoever replaces the manager or the
        // run has to set it again before using the level commands.
        dm->dungeonData = gm->dungeonData.get();
        hero = &PutPlayer(1, 1);
        dm->SetPlayer(hero);
        pockets = &hero->AddComponent<Pockets>();
        hud = &engine().CreateObject("GUI").AddComponent<RecordingHud>();

        tools = &engine().CreateObject("DebugTools").AddComponent<DebugTools>();
        // Skips the taps and the typing that DevMenuTaps covers. This comes after the session
        // member has reset the state, so it stays in effect.
        DebugTools::showDebugUI = true;
        DebugTools::cheatKey = TestCode;
    }
    // The manager, the services and the language belong to the process, so they are put back for
    // the tests that follow.
    ~DevMenuCommands() override {
        vm::GameManager::ResetInstance();
        engine::Services::Reset();
        vm::Locale::SetLanguage(language_);
    }

    // One event that presses the button; it must have been drawn.
    void Press(const std::string& label) {
        gui.press = label;
        DrawEvent(engine(), gui);
        EXPECT_TRUE(gui.pressed) << "no button \"" << label << "\" in the menu";
        // The second event draws the menu as the command left it, so a label that shows a state,
        // such as "Skip Ad True", can be found afterwards.
        DrawEvent(engine(), gui);
    }
    void Type(const std::string& field, const std::string& text) {
        gui.typing[field] = text;
        DrawEvent(engine(), gui);
    }
    // The settings and the account as a new process would load them.
    vm::GameManager& Restarted() {
        // The database is held here because ResetInstance replaces the manager that refers to it.
        // The save store is left alone, so only what was saved comes back. The old run is not
        // carried over, and dm->dungeonData is not updated here.
        auto database = gm->dataManager;
        gm = &vm::GameManager::ResetInstance();
        gm->dataManager = database;
        gm->Config();
        gm->LoadGame();
        return *gm;
    }
    // Outside the battle scene.
    void LeaveTheLevel() { manager->gameObject().name = "SomethingElse"; }

    vm::RoguelikeAbilityController& Ability() {
        return Part<vm::RoguelikeAbilityController>(*hero);
    }

    SessionReset session;
    FakeImmediateGui gui;
    vm::GameManager* gm = nullptr;
    vm::DungeonManager* dm = nullptr;
    engine::GameObject* hero = nullptr;
    Pockets* pockets = nullptr;
    RecordingHud* hud = nullptr;
    DebugTools* tools = nullptr;

private:
    // Member initialisers run before the constructor body, so this reads the language before the
    // body switches to English.
    int language_ = vm::Locale::Language();
};

// Each row names a button, an optional preparation and a check made after the press. The hero, the
// HUD and the log are shared by all rows, while the account and the run are renewed for each.
TEST_F(DevMenuCommands, EachCommandActsOnTheLiveGame) {
    struct Case {
        const char* label;
        std::function<void(DevMenuCommands&)> before;
        std::function<void(DevMenuCommands&)> check;
    };
    const std::vector<Case> cases = {
        {"Add money 1k", [](DevMenuCommands& t) { t.gm->EarnGold(5); },
         [](DevMenuCommands& t) {
             // Starting with 5 gold tells adding 1000 apart from setting the amount to 1000.
             EXPECT_EQ(t.gm->gold(), 1005);
         }},
        {"Add gem 1k", nullptr,
         [](DevMenuCommands& t) {
             EXPECT_EQ(t.gm->gem(), 1000);
             EXPECT_EQ(t.Restarted().gem(), 1000) << "the gems are saved";
         }},
        {"Earn EXP x 10000", nullptr,
         [](DevMenuCommands& t) {
             EXPECT_GT(Data(*t.hero).GetLevel(), 1);
             // The count runs from the fixture's start and is not cleared between rows, so a row
             // placed earlier that also reloads the bars would change it.
             EXPECT_EQ(Part<combat_test::RecordingBars>(*t.hero).reloads, 1)
                 << "a level gained reloads the bars";
         }},
        {"HP+", [](DevMenuCommands& t) { Data(*t.hero).SetHP(1); },
         [](DevMenuCommands& t) {
             // The value is checked after five frames have run, not straight after the press.
             t.clock().StepFrames(5);
             EXPECT_EQ(Data(*t.hero).GetHP(), Data(*t.hero).GetMaxHP());
         }},
        {"MP+", [](DevMenuCommands& t) { Data(*t.hero).SetMP(0); },
         [](DevMenuCommands& t) {
             t.clock().StepFrames(5);
             EXPECT_EQ(Data(*t.hero).GetMP(), Data(*t.hero).GetMaxMP());
         }},
        {"Add Status", [](DevMenuCommands& t) { t.Type("statusKey", "31004"); },
         [](DevMenuCommands& t) {
             EXPECT_TRUE(Part<vm::RoguelikeStatusController>(*t.hero).ContainStatus(31004));
         }},
        {"Add Skill", [](DevMenuCommands& t) { t.Type("skillKey", "20102"); },
         [](DevMenuCommands& t) {
             EXPECT_NE(t.Ability().GetSkill(20102), nullptr);
         }},
        {"Go Level", [](DevMenuCommands& t) { t.Type("levelKey", "1"); },
         [](DevMenuCommands& t) {
             // Level indices start at 0 while the message counts from 1, so index 1 is announced
             // as "Level 2".
             EXPECT_EQ(t.gm->dungeonData->dungeonLevel, 1) << "prepared anew";
             EXPECT_EQ(vm::LoadingSceneController::nextSceneIndex, vm::Global::Scene::BattleScene);
             EXPECT_EQ(vm::LoadingSceneController::loadingMessage, "Level 2");
         }},
        {"Enable Map", nullptr,
         [](DevMenuCommands& t) {
             EXPECT_TRUE(t.gm->dungeonData->enableMiniMap);
         }},
        {"Regenerate map",
         [](DevMenuCommands& t) {
             t.gm->Save();
             t.gm->EarnGold(77); // not saved: the saved game comes back
         },
         [](DevMenuCommands& t) {
             // The account was saved with 0 gold and earned 77 afterwards. Finding 0 again shows
             // that the command reloaded the save instead of keeping the live account.
             EXPECT_EQ(t.gm->gold(), 0);
             EXPECT_EQ(t.gm->dungeonLevel(), 0);
             EXPECT_EQ(vm::LoadingSceneController::loadingMessage, "Level 1");
         }},
        {"Complete level", nullptr,
         [](DevMenuCommands& t) {
             // The run starts at index 0, so completing the level moves it on to index 1.
             EXPECT_EQ(t.gm->dungeonData->dungeonLevel, 1);
             EXPECT_EQ(vm::LoadingSceneController::loadingMessage, "Level 2");
         }},
        {"Exit dungeon", nullptr,
         [](DevMenuCommands& t) {
             EXPECT_TRUE(t.dm->playerLock) << "the exit holds the input";
         }},
        {"Run report", nullptr,
         [](DevMenuCommands& t) {
             // Only the absence of the complaint is checked. The loop never clears the log, so a
             // complaint from an earlier row would show up here as well.
             EXPECT_FALSE(t.log().Contains("DungeonManager not found"));
         }},
        {"Test Level FIGHTER",
         [](DevMenuCommands& t) { t.gm->NewDungeon(vm::DataManager::Job::MAGE, 0); },
         [](DevMenuCommands& t) {
             // The row begins with a MAGE run, so a FIGHTER here can only come from the command.
             EXPECT_EQ(t.gm->dungeonData->playerData->Job, vm::DataManager::Job::FIGHTER);
             EXPECT_EQ(vm::LoadingSceneController::loadingMessage, "Level 1000");
         }},
        {"Back Town", [](DevMenuCommands& t) { t.gm->DungeonEarnGold(40); },
         [](DevMenuCommands& t) {
             EXPECT_EQ(t.gm->dungeonData, nullptr) << "the run ends safely";
             // The 40 was earned inside the run, and the account itself started at 0; ending the
             // run pays it over.
             EXPECT_EQ(t.gm->gold(), 40) << "with its gold";
             EXPECT_EQ(vm::LoadingSceneController::nextSceneIndex,
                       vm::Global::Scene::CharacterScene);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case on a fresh run of a fresh account.
        engine::Services::SetSaveStore(std::make_unique<engine::MemorySaveStore>());
        // The store was replaced just before, so the manager loads an empty account here and
        // nothing earned by an earlier row remains.
        gm = &Restarted();
        gm->NewDungeon(vm::DataManager::Job::FIGHTER, 0);
        // The manager and its run are new, so the scene's pointer has to follow them before a
        // button is pressed.
        dm->dungeonData = gm->dungeonData.get();
        // Releases the input lock that the "Exit dungeon" row leaves behind, so the rows after it
        // start unlocked.
        dm->Unlock();
        // "Go Level" and "Complete level" both expect "Level 2". Without this, a message left by
        // an earlier row could make a later one pass.
        vm::LoadingSceneController::loadingMessage.clear();
        if (c.before) {
            c.before(*this);
        }
        Press(c.label);
        c.check(*this);
    }
}

TEST_F(DevMenuCommands, AddItemGivesARedItemWithRolledCoreStatsAndDrawsTheAttributeCount) {
    auto random = std::make_shared<testing_support::ScriptedRandom>(7);
    // Random draws go through the scripted source until the end of the test, which keeps the roll
    // repeatable and records the ranges asked for.
    testing_support::RandomScope scope(random);
    Type("itemKey", std::to_string(Weapon));
    Press("Add item");
    // Stops the test before held[0] is read from an empty list.
    ASSERT_EQ(pockets->held.size(), 1u);
    const vm::ItemData& item = *pockets->held[0];
    EXPECT_EQ(item.configData->ID, Weapon);
    EXPECT_EQ(item.dynamicData->Grade, vm::ItemGradeConfig::ItemGrade::Red);
    EXPECT_FALSE(item.ID().empty());
    // The grade's range of 200 up to but not including 201 can only give 200 percent, so the core
    // value of 10 becomes 20.
    EXPECT_EQ(item.CoreStats()[*vm::ExtraStats::KeyIndex("ExtraPhyAtk")], 20) << "rolled with Red";
    int attributes = 0;
    for (const char* key : ExtraKeys) {
        attributes += item.ExtraStats()[*vm::ExtraStats::KeyIndex(key)] != 0 ? 1 : 0;
    }
    EXPECT_EQ(attributes, 3) << "at least MinAttributes and below MaxAttributes";
    // A draw from [3, 4) can only give 3, so the attribute count alone would not show that a draw
    // took place. The recorded request shows that both bounds were used.
    const auto& asked = random->IntRequests();
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::pair{3, 4}), asked.end())
        << "the count is drawn from [MinAttributes, MaxAttributes)";
}

TEST_F(DevMenuCommands, AFullInventoryRefusesTheItemWithTheHint) {
    pockets->room = 0;
    Type("itemKey", std::to_string(Weapon));
    Press("Add item");
    EXPECT_TRUE(pockets->held.empty());
    // Comparing the whole list also makes sure that the hint is shown once and that no other hint
    // appears.
    EXPECT_EQ(hud->hints, std::vector<std::string>{"Inventory is full"});
}

TEST_F(DevMenuCommands, TextsThatNameNothingMakeTheirButtonsDoNothing) {
    // The hero may already have skills, so the count is compared with its starting value and not
    // with 0.
    const auto skills = Ability().GetUserSkills().size();
    // "50901x" begins with the weapon's real id and would pass if parsing stopped at the first
    // non-digit. "99999" is a proper number that no record has, and "99999999999" is beyond the
    // 2147483647 of a 32-bit int.
    for (const char* text : {"", "abc", "50901x", "99999", "1.5", "99999999999"}) {
        SCOPED_TRACE(text);
        Type("itemKey", text);
        Type("statusKey", text);
        Type("skillKey", text);
        Press("Add item");
        Press("Add Status");
        Press("Add Skill");
        // Any whole number is a level to go to.
        if (std::string(text) != "99999") {
            Type("levelKey", text);
            Press("Go Level");
        }
    }
    EXPECT_TRUE(pockets->held.empty());
    EXPECT_FALSE(Part<vm::RoguelikeStatusController>(*hero).ContainStatus(31004));
    EXPECT_EQ(Ability().GetUserSkills().size(), skills);
    EXPECT_FALSE(log().Contains("The game database has no")) << "an unknown id is no failure";
    // A level change would have set this message, so an empty one shows that none of the level
    // texts was accepted.
    EXPECT_TRUE(vm::LoadingSceneController::loadingMessage.empty());
}

TEST_F(DevMenuCommands, TheInternetSettingFlipsAndIsSavedForTheNextStart) {
    Press("Get data from internet False");
    // The label carries the current value, so after the flip the button has to be looked up under
    // its new name.
    EXPECT_NE(gui.Find("Get data from internet True"), nullptr);
    EXPECT_TRUE(Restarted().configFromInternet());
}

TEST_F(DevMenuCommands, SkipAdTurnsOnAndStaysOn) {
    Press("Skip Ad False");
    EXPECT_TRUE(DebugTools::skipAd);
    Press("Skip Ad True");
    // The setting goes one way, unlike the internet one: pressing the button again while it reads
    // True must leave it on.
    Press("Skip Ad True");
    EXPECT_TRUE(DebugTools::skipAd);
    EXPECT_NE(gui.Find("Skip Ad True"), nullptr);
}

TEST_F(DevMenuCommands, TestEnemyDataLogsTemplate60020AtEnemyLevel50) {
    Press("Test Enemy Data");
    // Builds the same enemy independently of the command, so the expected log line follows the
    // database's numbers instead of repeating them here.
    auto enemy = vm::EnemyData::Create(*gm->dataManager, *gm, 60020, 50);
    auto low = vm::EnemyData::Create(*gm->dataManager, *gm, 60020, 1);
    // If both levels gave the same HP, the log check below could not tell level 50 from level 1,
    // so the test stops here in that case.
    ASSERT_NE(enemy->GetMaxHP(), low->GetMaxHP()) << "the fixture's levels differ";
    EXPECT_TRUE(
        log().Contains(engine::Format("MaxHP: {0}, PhyAtk: {1}, PhyDef: {2}", enemy->GetMaxHP(),
                                      enemy->GetPhyAtk(), enemy->GetPhyDef())))
        << log().Dump();
}

TEST_F(DevMenuCommands, TestEnemyDataWithoutTheTemplateSaysSo) {
    auto document = DevMenuDatabase();
    document["EnemyTemplate"] = json::array();
    // Only the game manager's database is swapped. The command has to report the missing id as an
    // error in the log and not let an exception escape the GUI event.
    gm->dataManager = std::make_shared<vm::DataManager>(testing_support::BuildDatabase(document));
    Press("Test Enemy Data");
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "60020")) << log().Dump();
}

TEST_F(DevMenuCommands, OutsideTheBattleSceneTheLevelCommandsDoNothingAndFourSaySo) {
    // The item and level fields get valid texts first, so "Add item" and "Go Level" cannot stay
    // idle merely because of an empty field.
    Type("itemKey", std::to_string(Weapon));
    Type("levelKey", "1");
    // Renaming the manager's object is enough for the commands to find no DungeonManager, although
    // the component itself is still alive.
    LeaveTheLevel();
    // With HP at 1, any healing would be visible in the check further down.
    Data(*hero).SetHP(1);
    const int gold = gm->gold();
    for (const char* label : {"Earn EXP x 10000", "HP+", "MP+", "Add item", "Add Status",
                              "Add Skill", "Go Level", "Enable Map", "Regenerate map",
                              "Complete level", "Exit dungeon", "Run report", "Back Town"}) {
        Press(label);
    }
    // Runs the same five frames that the "HP+" check allows, so a delayed heal would have shown by
    // now.
    clock().StepFrames(5);
    int complaints = 0;
    for (const auto& entry : log().Entries()) {
        // Counts exact messages. Thirteen buttons were pressed and four of them report the missing
        // manager, so the other nine must stay silent.
        complaints += entry.message == "DungeonManager not found" ? 1 : 0;
    }
    EXPECT_EQ(complaints, 4) << log().Dump();
    EXPECT_EQ(Data(*hero).GetHP(), 1);
    EXPECT_TRUE(pockets->held.empty());
    EXPECT_FALSE(gm->dungeonData->enableMiniMap);
    EXPECT_TRUE(vm::LoadingSceneController::loadingMessage.empty());
    EXPECT_NE(gm->dungeonData, nullptr);

    Press("Add money 1k");
    EXPECT_EQ(gm->gold(), gold + 1000) << "the account's commands work everywhere";
}

TEST_F(DevMenuCommands, TheCodeIsNeverLogged) {
    // Covers a refused code and then the accepted one, since either entry could write to the log.
    Type("cheatKey", "wrong1");
    Type("cheatKey", TestCode);
    for (const std::string& label : MenuControls) {
        // The labels containing "Key" are text fields and cannot be pressed, and Exit would close
        // the menu. The two labels ending in "False" still match when their turn comes, because
        // each is pressed only once.
        if (label != "Exit" && label.find("Key") == std::string::npos) {
            Press(label);
        }
    }
    EXPECT_FALSE(log().Contains(TestCode));
}

} // namespace
