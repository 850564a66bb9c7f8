/*
 * Runs a hidden menu of test commands inside the live game. Taps on an invisible button raise a
 * static counter that decides whether the menu shows; OnGUI then draws the code field and, while
 * the typed text equals the access code, the commands below it. Commands look up the battle level,
 * the player and the database at the moment of the press, so the menu itself holds no pointer to
 * them across a scene change. A command that lacks one of these does nothing, or at most writes a
 * log line.
 */
#include "devtools/DebugTools.h"

#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeCharacterController.h"
#include "battle/BattleUIController.h"
#include "battle/DungeonManager.h"
#include "data/ConfigRecords.h"
#include "data/DataManager.h"
#include "data/DatabaseError.h"
#include "data/EnemyData.h"
#include "data/GameManager.h"
#include "data/ItemData.h"
#include "data/StatusData.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ImmediateGui.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Utils.h"
#include "skills/RoguelikeStatusController.h"

#include <charconv>
#include <optional>

#ifndef VM_DEVTOOLS_CODE
#error "VM_DEVTOOLS_CODE (the developer menu's access code) comes from the build settings"
#endif

namespace vm {

bool DebugTools::showDebugUI = false;
std::string DebugTools::cheatKey;
int DebugTools::taps = 0;
bool DebugTools::skipAd = false;

namespace {

// Never logged or shown: the menu compares what is typed with it and nothing else reads it.
std::string& AccessCode() {
    // Filled from the build setting on the first call and returned by reference, which is how
    // SetAccessCode replaces it.
    static std::string code = VM_DEVTOOLS_CODE;
    return code;
}

// The whole text as a whole number, or none.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // Parsing must use up the whole text. "12" gives 12 and "-1" gives -1; "12a" stops at the "a",
    // short of `end`, and gives none, as does a number too large for an int. A leading space or
    // plus sign is refused too.
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

const DataManager* Database() {
    const auto& database = GameManager::Instance().dataManager;
    return database.get();
}

// The battle scene's controller, or none outside it (then, where `complain`, the log says so).
DungeonManager* Level(bool complain) {
    // Looked up by the object's name on each call. An object of that name without the component
    // counts as no level.
    engine::GameObject* object = engine::Find("DungeonManager");
    auto* level = object != nullptr ? object->GetComponent<DungeonManager>() : nullptr;
    if (level == nullptr && complain) {
        engine::Debug::Log("DungeonManager not found");
    }
    return level;
}

// Takes a null level, so that Player(Level(false)) can be written without a check in between.
engine::GameObject* Player(DungeonManager* level) {
    return level != nullptr ? level->player() : nullptr;
}

// The level still standing until the scene changes reads the run the game now holds, not the
// one the command has just replaced and freed.
void FollowTheNewRun(DungeonManager* level) {
    if (level != nullptr) {
        // Ownership stays with GameManager, so this has to be repeated after each command that
        // swaps the run.
        level->dungeonData = GameManager::Instance().dungeonData.get();
    }
}

// The player's part of type T in the battle scene, or none.
template <class T>
T* PlayerPart() {
    engine::GameObject* player = Player(Level(false));
    return player != nullptr ? player->GetComponent<T>() : nullptr;
}

// The row of the id typed in `text`, or none when the text is not a whole number or names no
// row.
template <class Row>
std::shared_ptr<const Row> RowOf(const std::string& text,
                                 std::shared_ptr<const Row> (DataManager::*find)(int) const) {
    const DataManager* database = Database();
    auto id = WholeNumber(text);
    if (database == nullptr || !id) {
        return nullptr;
    }
    // An id without a row arrives as an exception and becomes an empty result, so a mistyped
    // number merely makes the command do nothing. Other exceptions pass through.
    try {
        return (database->*find)(*id);
    } catch (const MissingRecordError&) {
        return nullptr;
    }
}

// The enemy that "Test Enemy Data" builds.
constexpr int TestEnemyTemplate = 60020;
constexpr int TestEnemyLevel = 50;

constexpr engine::Vector2 ControlSize{DebugTools::ControlWidth, DebugTools::ControlHeight};
const engine::GuiLook Plain{DebugTools::FontSize, std::nullopt};
// The code field masks what is typed: the code is never on the screen.
const engine::GuiLook Secret{DebugTools::FontSize, std::nullopt, true};
const engine::GuiLook Yellow{DebugTools::FontSize, engine::Color{1, 0.92f, 0.016f, 1}};
const engine::GuiLook Red{DebugTools::FontSize, engine::Color{1, 0, 0, 1}};

} // namespace

DebugTools& DebugTools::Build(engine::ui::RectTransform& canvas) {
    auto& self = canvas.gameObject().AddComponent<DebugTools>();
    auto& patch = engine::ui::CreateElement("DebugTrigger", &canvas);
    // Beneath everything else of the canvas, so it never takes a press from a control or a
    // window of the game, in the corner the scenes leave bare; the menu opens on the other
    // side, so the taps that close it stay within reach.
    patch.Place({1, 0}, {90, 90});
    patch.transform().SetAsFirstSibling();
    patch.gameObject().AddComponent<engine::ui::Image>().color = engine::Color::clear();
    auto& button = patch.gameObject().AddComponent<engine::ui::Button>();
    // All three tints are clear, so neither hovering nor pressing gives the patch away.
    button.normalTint = button.hoverTint = button.pressedTint = engine::Color::clear();
    // The click handler keeps a handle instead of `this` and asks it at each click; once the menu
    // component is gone, a click does nothing.
    engine::Handle<DebugTools> handle(self);
    button.onClick.Add([handle] {
        if (DebugTools* tools = handle.Get()) {
            tools->Trigger();
        }
    });
    return self;
}

void DebugTools::Trigger() {
    ++taps;
    // With TapCount at 5, taps 1 to 4 end here, tap 5 is odd and shows the menu, tap 6 hides it
    // and tap 7 shows it again. The count does not start over when the menu closes, so one tap is
    // then enough to reopen it. An even TapCount would make the threshold tap a hiding one, and
    // the menu would first appear a tap later.
    if (taps < TapCount) {
        return;
    }
    engine::Debug::Log("Enable Cheat mode");
    showDebugUI = (taps & 1) == 1;
}

// An exact, case-sensitive comparison, made again on each OnGUI pass that draws the menu: editing
// the field after a match takes the commands away again.
bool DebugTools::ValidateCheatKey() const {
    return cheatKey == AccessCode();
}

// A code put in by SetAccessCode survives this; only the visibility, the typed text, the tap count
// and the advert switch go back.
void DebugTools::ResetSession() {
    showDebugUI = false;
    cheatKey.clear();
    taps = 0;
    skipAd = false;
}

// Takes effect at the next comparison, so text that matched the former code no longer opens the
// commands unless it equals the new one.
void DebugTools::SetAccessCode(std::string code) {
    AccessCode() = std::move(code);
}

void DebugTools::OnGUI() {
    engine::ImmediateGui* gui = engine::ImmediateGui::Current();
    if (!showDebugUI || gui == nullptr) {
        return;
    }
    engine::Vector2 screen = gui->ScreenSize();
    // BeginArea and EndArea form a pair. The early return stands before the area is opened; a
    // return added between the two would leave it open.
    gui->BeginArea({0, 0, screen.x, screen.y});
    gui->TextField("cheatKey", cheatKey, ControlSize, Secret);
    if (ValidateCheatKey()) {
        DrawCommands();
    }
    gui->EndArea();
}

// Relies on OnGUI having checked that a current GUI exists, and must be called inside its area.
// The controls are given a size but no position, so the order of the calls here is what arranges
// them.
void DebugTools::DrawCommands() {
    engine::ImmediateGui& gui = *engine::ImmediateGui::Current();
    GameManager& game = GameManager::Instance();
    // Draws the button and tells whether it was pressed in this pass, so a command's body runs in
    // the middle of drawing, before the controls after it are drawn.
    auto button = [&gui](std::string_view label, const engine::GuiLook& look = Plain) {
        return gui.Button(label, ControlSize, look);
    };

    if (button("Add money 1k")) {
        game.EarnGold(1000);
    }
    if (button("Add gem 1k")) {
        game.EarnGem(1000);
    }
    if (button("Earn EXP x 10000")) {
        if (engine::GameObject* player = Player(Level(false))) {
            auto* root = player->GetComponent<RoguelikeCharacterController>();
            // The bars are reloaded only when GetTreasure returns true.
            if (root != nullptr && root->GetTreasure(Treasure{10000, 0})) {
                if (auto* bars = player->GetComponent<ICharacterUI>()) {
                    bars->ReloadUIStatus();
                }
            }
        }
    }
    if (button("HP+")) {
        if (engine::GameObject* player = Player(Level(false))) {
            if (auto* ability = player->GetComponent<RoguelikeAbilityController>()) {
                ability->Heal(9999);
            }
        }
    }
    if (button("MP+")) {
        if (engine::GameObject* player = Player(Level(false))) {
            if (auto* ability = player->GetComponent<RoguelikeAbilityController>()) {
                ability->Concentration(9999);
            }
        }
    }
    // The label is built before the press is handled, so a toggle becomes visible in the next
    // pass. The advert button further down works the same way.
    if (button(
            engine::Format("Get data from internet {0}", TrueFalse(game.configFromInternet())))) {
        game.ToggleConfigMode();
        game.SaveSettings();
    }
    // This field and the three after it edit member strings, each drawn ahead of the button that
    // reads it, so a press works with the text as it stands in the current pass.
    gui.TextField("itemKey", itemKey, ControlSize, Plain);
    if (button("Add item")) {
        AddItem();
    }
    gui.TextField("statusKey", statusKey, ControlSize, Plain);
    if (button("Add Status")) {
        AddStatus();
    }
    gui.TextField("skillKey", skillKey, ControlSize, Plain);
    if (button("Add Skill")) {
        AddSkill();
    }
    gui.TextField("levelKey", levelKey, ControlSize, Plain);
    if (button("Go Level")) {
        auto level = WholeNumber(levelKey);
        // Needs both a whole number and a running battle scene; otherwise the press is silently
        // dropped.
        if (level && Level(false) != nullptr) {
            Utils::GoBattleScene(*level, true);
        }
    }
    if (button("Enable Map")) {
        if (DungeonManager* level = Level(false)) {
            level->EnableDungeonMiniMap();
        }
    }
    if (button("Regenerate map")) {
        if (DungeonManager* level = Level(true)) {
            // The order matters: LoadGame replaces the run, the standing level is then pointed at
            // the new one, and only after that is the dungeon level read, so that the scene opens
            // at the level of the loaded run.
            game.LoadGame();
            FollowTheNewRun(level);
            Utils::GoBattleScene(game.dungeonLevel(), true);
        }
    }
    if (button("Complete level", Yellow)) {
        if (DungeonManager* level = Level(true)) {
            level->CompleteLevel();
        }
    }
    if (button("Exit dungeon")) {
        if (DungeonManager* level = Level(false)) {
            level->ExitDungeon();
        }
    }
    if (button(engine::Format("Skip Ad {0}", TrueFalse(skipAd)))) {
        // This button only switches on; a second press changes nothing, and ResetSession is what
        // clears the flag.
        skipAd = true;
    }
    if (button("Run report")) {
        if (DungeonManager* level = Level(true)) {
            level->Report();
        }
    }
    if (button("Test Level FIGHTER")) {
        game.NewDungeon(DataManager::Job::FIGHTER, 1);
        // Works outside a battle as well: the lookup then gives null, which FollowTheNewRun
        // accepts, and the new run simply starts with the scene change.
        FollowTheNewRun(Level(false));
        Utils::GoBattleScene(999, true);
    }
    if (button("Test Enemy Data")) {
        TestEnemyData();
    }
    if (button("Back Town")) {
        if (DungeonManager* level = Level(true)) {
            level->SafelyBackToTown();
        }
    }
    if (button("Exit", Red)) {
        // A menu opened by Trigger stands at an odd count, so one more tap makes it even and hides
        // it: opened at 5, this makes 6.
        Trigger();
    }
}

void DebugTools::AddItem() const {
    DungeonManager* level = Level(false);
    // The typed id is looked up only when there is a level to receive the item; without one, `row`
    // stays empty and the method ends below.
    auto row = level != nullptr ? RowOf(itemKey, &DataManager::FindItemConfigData) : nullptr;
    if (!row) {
        return;
    }
    // Not null here: RowOf gives a row only when there is a database.
    const DataManager* database = Database();
    auto grade = database->FindItemGradeConfig(ItemGradeConfig::ItemGrade::Red);
    if (!grade) {
        return;
    }
    auto record = std::make_shared<ItemDynamicData>();
    record->CoreStats = row->CoreStats.BuildWithGrade(*grade);
    // Two separate ids: ItemId is new for each item made, while ItemConfigId names the row it
    // comes from. Pressing the button twice therefore gives two distinct items of the same row.
    record->ItemId = engine::Random::NewGuid();
    record->ItemConfigId = row->ID;
    record->Status = row->Status;
    // The grade sets the bounds of the count, which is drawn first and then handed to
    // RandomAttributes together with the database's weights.
    int attributes = engine::Random::Range(grade->MinAttributes, grade->MaxAttributes);
    record->ExtraStats =
        row->ExtraStats.RandomAttributes(database->itemExtraStatusWeight(), attributes);
    record->Grade = ItemGradeConfig::ItemGrade::Red;
    level->PickItem(std::make_shared<ItemData>(*database, row, record));
}

void DebugTools::AddStatus() const {
    auto* statuses = PlayerPart<RoguelikeStatusController>();
    auto row = statuses != nullptr ? RowOf(statusKey, &DataManager::FindStatusConfigData) : nullptr;
    if (row) {
        // With no saved record, StatusData makes a new one holding the row's own turns and level
        // 0, the first of the 0-based levels. Each press makes its own record, while the row stays
        // shared.
        statuses->AddStatus(std::make_shared<StatusData>(row, nullptr, 0), true);
        statuses->ReloadData();
    }
}

void DebugTools::AddSkill() const {
    auto* ability = PlayerPart<RoguelikeAbilityController>();
    auto row = ability != nullptr ? RowOf(skillKey, &DataManager::FindSkillConfigData) : nullptr;
    if (!row) {
        return;
    }
    ability->LearnSkill(1, row);
    // The skill is learned before the spell slots are reloaded, so that the reload can pick it up.
    // Without a "GUI" object or its controller the skill is still learned and only the refresh is
    // left out.
    if (engine::GameObject* gui = engine::Find("GUI")) {
        if (auto* hud = gui->GetComponent<BattleUIController>()) {
            hud->ReloadSpellSlots();
        }
    }
}

// Builds an enemy only to log three of its stats; it is not placed in a scene, and this method's
// pointer to it ends with the call.
void DebugTools::TestEnemyData() {
    GameManager& game = GameManager::Instance();
    const DataManager* database = Database();
    if (database == nullptr) {
        return;
    }
    std::shared_ptr<EnemyData> enemy;
    // Catches std::exception broadly, so that a failed build ends as a log line naming the
    // template and level instead of breaking off the GUI pass.
    try {
        enemy = EnemyData::Create(*database, game, TestEnemyTemplate, TestEnemyLevel);
    } catch (const std::exception& e) {
        engine::Debug::LogError(engine::Format("Test Enemy Data: enemy template {0} at enemy "
                                               "level {1} cannot be built: {2}",
                                               TestEnemyTemplate, TestEnemyLevel, e.what()));
        return;
    }
    engine::Debug::Log(engine::Format("MaxHP: {0}, PhyAtk: {1}, PhyDef: {2}", enemy->GetMaxHP(),
                                      enemy->GetPhyAtk(), enemy->GetPhyDef()));
}

} // namespace vm
