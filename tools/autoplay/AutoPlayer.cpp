#include "AutoPlayer.h"

#include "../support/EquipmentSlots.h"
#include "actors/EnemyAI.h"
#include "actors/MapObjectAIs.h"
#include "actors/MonsterAIs.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeInventoryController.h"
#include "battle/DungeonManager.h"
#include "data/CharacterDynamicData.h"
#include "data/EnemyConfigData.h"
#include "data/EnemyData.h"
#include "data/GameManager.h"
#include "data/ItemData.h"
#include "data/KnownClasses.h"
#include "data/PlayerData.h"
#include "data/RuleFields.h"
#include "data/ShopItemConfigData.h"
#include "data/ShopPurchases.h"
#include "data/SkillConfigData.h"
#include "data/SkillData.h"
#include "data/StatusConfigData.h"
#include "dungeon/DungeonData.h"
#include "dungeon/MapObject.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Engine.h"
#include "engine/GridPathFinder.h"
#include "engine/Random.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"
#include "foundation/Global.h"
#include "skills/IStatus.h"
#include "skills/RoguelikeStatusController.h"
#include "ui/BattleScene.h"
#include "ui/ChangeSkillController.h"
#include "ui/InventoryController.h"
#include "ui/ItemHandlers.h"
#include "ui/ItemSlot.h"
#include "ui/PickSkillController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <span>
#include <stdexcept>
#include <typeindex>

namespace autoplay {

namespace {

using vm::GameManager;
using vm::GridIndex;
using vm::HeadlessDriver;
using Dir = HeadlessDriver::MoveDirection;

// Problems kept word for word; the rest are only counted.
constexpr std::size_t KeptProblems = 20;
// Below this share of its HP, with no tonic left to drink, the player heads home when it can.
constexpr float LowHealth = 0.4f;
// In a fight the player drinks below this share of its HP; between fights, once a tonic's worth
// is missing and it is below the second share.
constexpr float DrinkInFight = 0.4f;
constexpr float TopUpBelow = 0.75f;
// The tonics the player carries down: enough to heal its whole HP this many times over.
constexpr int TonicStock = 3;
// And this many mana tonics, for the skills.
constexpr int ManaTonicStock = 2;
// Fewer HP tonics than this at the exit of a floor after a boss: home to restock.
constexpr int RestockBelow = 2;

// The items whose skill opens a portal home.
bool IsRecall(int itemId) {
    return std::find(vm::Global::RecallItemIDList.begin(), vm::Global::RecallItemIDList.end(),
                     itemId) != vm::Global::RecallItemIDList.end();
}

// Both conditions are needed: a character at 0 HP that is not yet marked dead is no target and
// already counts as killed.
bool Alive(const HeadlessDriver::Character& c) {
    return !c.dead && c.hp > 0;
}

const char* JobName(vm::DataManager::Job job) {
    // The switch has no default, so a compiler can warn when Job gains a value; a value outside
    // the list ends as "NONE".
    switch (job) {
    case vm::DataManager::Job::FIGHTER:
        return "FIGHTER";
    case vm::DataManager::Job::MAGE:
        return "MAGE";
    case vm::DataManager::Job::ARCHER:
        return "ARCHER";
    case vm::DataManager::Job::NONE:
        break;
    }
    return "NONE";
}

GameManager& Game() {
    return GameManager::Instance();
}

bool IsTonic(const vm::ItemConfigData& row, vm::PotionHandler::PotionType type) {
    return vm::ItemData::UseKindOf(row) == vm::ItemData::UseKind::Potion &&
           row.Factor3 == static_cast<int>(type);
}

// The HP tonics a record carries (the quick-use slots and the pages), and the HP they heal.
struct Tonics {
    int count = 0;
    long long hp = 0;
};

Tonics CarriedTonics(const vm::CharacterDynamicData& player, vm::PotionHandler::PotionType type) {
    Tonics tonics;
    auto add = [&](const std::shared_ptr<vm::ItemDynamicData>& item) {
        if (!item || item->Qty <= 0) {
            return;
        }
        auto row = Game().dataManager->FindItemConfigData(item->ItemConfigId);
        if (row && IsTonic(*row, type)) {
            tonics.count += item->Qty;
            tonics.hp += static_cast<long long>(item->Qty) * row->Factor1;
        }
    };
    add(player.Item1);
    add(player.Item2);
    for (const auto& item : player.Inventroy) {
        add(item);
    }
    return tonics;
}

// The player of a record as the stats model sees it (the account's masteries included); the
// record itself is not touched.
vm::PlayerData Examined(const vm::CharacterDynamicData& record) {
    auto copy = std::make_shared<vm::CharacterDynamicData>(record);
    copy->InitRequired = false;
    return vm::PlayerData(*Game().dataManager, Game(), copy);
}

// How much a player of this record is worth in a fight: its HP through its defence times its
// attack (magic for a mage). Pieces to wear and masteries to buy are weighed by it.
double Power(const vm::PlayerData& player) {
    const double attack =
        player.job() == vm::DataManager::Job::MAGE ? player.GetMagAtk() : player.GetPhyAtk();
    return player.GetMaxHP() * (100.0 + player.GetPhyDef()) / 100.0 * std::max(1.0, attack);
}

// The AI class of each behaviour the level's characters and map objects carry, by its exact
// type: the zones (traps, war fog) and the town portal have no record of their own, and a boss
// class is met only as itself, not as the boss class it derives from.
template <class... T>
std::map<std::type_index, std::string> NamesOf(std::initializer_list<const char*> names) {
    std::map<std::type_index, std::string> out;
    // The comma fold runs from left to right, so the nth type takes the nth name. A caller must
    // give one name for each type, in the same order.
    auto name = names.begin();
    ((out.emplace(std::type_index(typeid(T)), *name++)), ...);
    return out;
}

// The table is built once, on the first call. Its names go into the same set as the AI names of
// the enemy rows, and Coverage compares them as text, so each must be spelled as in
// KnownAIClasses.
const std::map<std::type_index, std::string>& AIClassNames() {
    static const auto names =
        NamesOf<vm::EnemyAI, vm::FighterAI, vm::ArcherAI, vm::MageAI, vm::TankAI, vm::SpiderAI,
                vm::BossAI, vm::SlayerAI, vm::SpiderBossAI, vm::TrollBossAI, vm::PassiveMonsterAI,
                vm::ChestMonsterAI, vm::FireWallAI, vm::TrapAI, vm::WarFogAI, vm::SkillTriggerAI,
                vm::TownPortalAI>({"EnemyAI", "FighterAI", "ArcherAI", "MageAI", "TankAI",
                                   "SpiderAI", "BossAI", "SlayerAI", "SpiderBossAI", "TrollBossAI",
                                   "PassiveMonsterAI", "ChestMonsterAI", "FireWallAI", "TrapAI",
                                   "WarFogAI", "SkillTriggerAI", "TownPortalAI"});
    return names;
}

// The rows of a table that the runs met.
const std::set<int>& MetRows(const Progress& p, vm::RuleTable table) {
    switch (table) {
    case vm::RuleTable::Skill:
        return p.skillRows;
    case vm::RuleTable::Status:
        return p.statusRows;
    case vm::RuleTable::Items:
        return p.itemRows;
    case vm::RuleTable::Enemy:
        return p.enemyRows;
    case vm::RuleTable::Level:
        return p.levelRows;
    }
    return p.levelRows;
}

} // namespace

AutoPlayer::AutoPlayer(engine::Engine& engine, PlayOptions options)
    : engine_(engine), options_(std::move(options)),
      theme_(std::make_unique<engine::ui::Theme>(engine::ui::Theme::Load())),
      driver_(
          engine,
          [this] {
              vm::BattleSceneOptions scene;
              scene.database = Game().dataManager.get();
              scene.purchases = &Game();
              scene.theme = theme_.get();
              return scene;
          }(),
          HeadlessDriver::Options{.settleLimitSeconds = options_.settleLimitSeconds,
                                  .onFrame = [this] {
                                      NoteLiveStatuses();
                                  }}) {}

AutoPlayer::~AutoPlayer() = default;

std::string AutoPlayer::Summary(const Progress& p, vm::DataManager::Job job, int gold, int items) {
    // The counts as saved, less what only the coverage report and the problem list show.
    nlohmann::json out = p;
    for (const char* inner :
         {"skillClasses", "statusClasses", "aiClasses", "enemyRows", "skillRows", "statusRows",
          "itemRows", "levelRows", "shopRows", "problems", "gameSeconds", "slowestTurnSeconds",
          "slowestTurnFloor"}) {
        out.erase(inner);
    }
    out["deathsByFloor"] = nlohmann::json::object();
    for (const auto& [floor, deaths] : p.deathsByFloor) {
        out["deathsByFloor"][std::to_string(floor)] = deaths;
    }
    out["job"] = JobName(job);
    out["deepest"] = p.deepest + 1;
    out["gold"] = gold;
    out["items"] = items;
    out["gameHours"] = std::round(p.gameSeconds / 36.0) / 100.0;
    out["slowestTurn"] = {{"seconds", p.slowestTurnSeconds}, {"floor", p.slowestTurnFloor + 1}};
    return out.dump();
}

nlohmann::json AutoPlayer::Coverage(const Progress& p, const vm::DataManager& database) {
    auto split = [](std::span<const std::string_view> known, const std::set<std::string>& met) {
        nlohmann::json out = {{"met", nlohmann::json::array()},
                              {"notMet", nlohmann::json::array()}};
        for (std::string_view name : known) {
            if (name.empty()) {
                continue;
            }
            out[met.contains(std::string(name)) ? "met" : "notMet"].push_back(name);
        }
        return out;
    };
    nlohmann::json skillRows = nlohmann::json::array();
    for (const auto& row : database.Skill) {
        if (!p.skillRows.contains(row.ID)) {
            skillRows.push_back(row.ID);
        }
    }
    nlohmann::json enemyRows = nlohmann::json::array();
    for (const auto& row : database.Enemy) {
        if (!p.enemyRows.contains(row.ID)) {
            enemyRows.push_back(row.ID);
        }
    }
    nlohmann::json ruleFields = nlohmann::json::array();
    for (const vm::RuleField& field : vm::RuleFields()) {
        const std::set<int>& met = MetRows(p, field.table());
        const std::vector<int> rows = vm::RowsUsing(field, database);
        nlohmann::json metRows = nlohmann::json::array();
        for (int id : rows) {
            if (met.contains(id)) {
                metRows.push_back(id);
            }
        }
        ruleFields.push_back({{"field", field.Name()}, {"rows", rows}, {"met", metRows}});
    }
    return {{"skillClasses", split(vm::KnownSkillClasses(), p.skillClasses)},
            {"statusClasses", split(vm::KnownStatusClasses(), p.statusClasses)},
            {"aiClasses", split(vm::KnownAIClasses(), p.aiClasses)},
            {"skillRowsNotMet", skillRows},
            {"enemyRowsNotMet", enemyRows},
            {"ruleFields", ruleFields}};
}

// The known refusal to place an enemy on an occupied tile has a counter of its own and is neither
// an error nor a problem. It is told apart by the start of its text, so this prefix must follow
// the wording of the logged message.
void AutoPlayer::NoteError(const std::string& message) {
    if (message.starts_with("Enemy position was occupied at ")) {
        progress_.refusedPlacements += 1;
        return;
    }
    progress_.errors += 1;
    Problem("error logged: " + message);
}

// Keeps and prints the text but raises no counter; that is left to the callers. Verbose output
// shows problems beyond the kept ones too.
void AutoPlayer::Problem(const std::string& what) {
    if (progress_.problems.size() < KeptProblems) {
        progress_.problems.push_back(what);
    }
    if (options_.verbose) {
        std::cerr << "autoplay: " << what << "\n";
    }
}

// Writes a second file and renames it over the first, so a process that stops while writing leaves
// the earlier progress readable. An empty folder in the options turns saving off.
void AutoPlayer::SaveProgress() const {
    if (options_.folder.empty()) {
        return;
    }
    const auto path = options_.folder / "progress.json";
    {
        // The stream lives in a block of its own so that it is flushed and closed before the
        // rename.
        std::ofstream out(path.string() + ".new", std::ios::trunc);
        out << nlohmann::json(progress_).dump() << "\n";
    }
    std::filesystem::rename(path.string() + ".new", path);
}

bool AutoPlayer::LoadProgress() {
    std::ifstream in(options_.folder / "progress.json");
    if (!in) {
        return false;
    }
    progress_ = nlohmann::json::parse(in).get<Progress>();
    marks_ = Marks{};
    return true;
}

// Adds up quantities by item ID over the inventory, the equipment, the quick-use slots and the
// bank, so moving an item between them leaves the sums as they were. During a run the run's player
// record is counted, otherwise the persistent one; with neither, the bank alone.
AutoPlayer::ItemCount AutoPlayer::CountItems() const {
    ItemCount count;
    std::set<const vm::ItemDynamicData*> seen;
    auto add = [&](const std::shared_ptr<vm::ItemDynamicData>& item, const char* where) {
        if (!item || item->Qty <= 0) {
            return;
        }
        // The set holds record addresses: a second meeting means that two places refer to the same
        // record. Its quantity is still added, so the sum is raised by it as well. Empty and
        // used-up records were left out above and cannot be reported here.
        if (!seen.insert(item.get()).second) {
            count.duplicated.push_back("item " + std::to_string(item->ItemConfigId) + " twice (" +
                                       where + ")");
        }
        count.quantity[item->ItemConfigId] += item->Qty;
    };
    GameManager& game = Game();
    const vm::CharacterDynamicData* player = game.dungeonData && game.dungeonData->playerData
                                                 ? game.dungeonData->playerData.get()
                                                 : game.persistencePlayerData.get();
    if (player != nullptr) {
        for (const auto& item : player->Inventroy) {
            add(item, "inventory");
        }
        for (const auto* slot :
             {&player->Shoulder, &player->Gloves, &player->Weapon, &player->Helm, &player->Chest,
              &player->Pants, &player->Boots, &player->Item1, &player->Item2}) {
            add(*slot, "equipment");
        }
    }
    // Reads the records in gameData.bank, not the item views in game.bank that Town works with, so
    // a deposit has to reach these records before the next check.
    for (const auto& item : game.gameData.bank) {
        add(item, "bank");
    }
    return count;
}

void AutoPlayer::CheckItems(bool sinkAllowed) {
    ItemCount now = CountItems();
    for (const auto& [id, quantity] : now.quantity) {
        progress_.itemRows.insert(id);
    }
    for (const auto& d : now.duplicated) {
        progress_.checkFailures += 1;
        Problem("floor " + std::to_string(progress_.deepest + 1) + ": " + d);
    }
    if (!sinkAllowed) {
        for (const auto& [id, quantity] : lastItems_.quantity) {
            auto it = now.quantity.find(id);
            const long long left = it != now.quantity.end() ? it->second : 0;
            if (left < quantity) {
                progress_.checkFailures += 1;
                Problem("item " + std::to_string(id) + " went from " + std::to_string(quantity) +
                        " to " + std::to_string(left) + " without a sink");
            }
        }
    }
    lastItems_ = std::move(now);
}

void AutoPlayer::RowMarks::Set(int id) {
    if (id < 0 || id >= Limit) {
        return;
    }
    if (static_cast<std::size_t>(id) >= marks_.size()) {
        marks_.resize(std::max<std::size_t>(static_cast<std::size_t>(id) + 1, marks_.size() * 2));
    }
    marks_[id] = 1;
}

void AutoPlayer::NoteRecord(const vm::CharacterDynamicData& record, bool enemy) {
    const vm::DataManager& database = *Game().dataManager;
    if (enemy && marks_.enemyRows.Insert(progress_.enemyRows, record.CharacterId)) {
        try {
            auto row = record.EnemyDataType == vm::EnemyWeight::EnemyDataType::Direct
                           ? database.FindEnemyConfigData(record.CharacterId)
                           : database.FindEnemyTemplateData(record.CharacterId);
            if (row && !row->AI.empty()) {
                progress_.aiClasses.insert(row->AI);
            }
        } catch (const std::exception& e) {
            Problem(std::string("a character of the level has no row: ") + e.what());
        }
    }
    for (const auto& skill : record.Skills) {
        if (skill && marks_.skillRows.Insert(progress_.skillRows, skill->SkillId)) {
            if (auto row = database.FindSkillConfigData(skill->SkillId); row) {
                progress_.skillClasses.insert(row->Class);
            }
        }
    }
    for (const auto& status : record.Status) {
        if (status) {
            marks_.statusRows.Insert(progress_.statusRows, status->StatusId);
            if (!marks_.statusClassOf.Has(status->StatusId)) {
                if (auto row = database.FindStatusConfigData(status->StatusId); row) {
                    progress_.statusClasses.insert(row->Class);
                    marks_.statusClassOf.Set(status->StatusId);
                }
            }
        }
    }
}

void AutoPlayer::NoteClasses() {
    GameManager& game = Game();
    const vm::DataManager& database = *game.dataManager;
    if (!game.dungeonData) {
        return;
    }
    const vm::DungeonData& run = *game.dungeonData;
    if (auto level = database.GetLevelConfigDataByLevel(run.dungeonLevel)) {
        progress_.levelRows.insert(level->ID);
    }
    for (const auto* list : {&run.enemyData, &run.objectData, &run.treasureData}) {
        for (const auto& record : *list) {
            if (record && record->Valid) {
                NoteRecord(*record, true);
            }
        }
    }
    if (run.playerData) {
        NoteRecord(*run.playerData, false);
    }
    // What the level placed beyond the records: zones, the portal, the summons.
    if (!inBattle_) {
        return;
    }
    vm::DungeonManager& m = driver_.manager();
    for (const auto* group : {&m.enemies, &m.mapObjects, &m.summons}) {
        for (const auto& member : *group) {
            const engine::GameObject* object = member.Get();
            if (object == nullptr) {
                continue;
            }
            for (const vm::EnemyAI* ai : object->GetComponents<vm::EnemyAI>()) {
                auto it = AIClassNames().find(std::type_index(typeid(*ai)));
                if (it != AIClassNames().end()) {
                    progress_.aiClasses.insert(it->second);
                }
                // Whatever row a summon was made from, it fights on the player's side through
                // the base class's own branch for summons, which no row names by itself.
                if (group == &m.summons) {
                    progress_.aiClasses.insert("EnemyAI");
                }
            }
        }
    }
}

void AutoPlayer::NoteLiveStatuses() {
    // A status may come and go within one turn (a guard spent by the blow it takes, the shaken
    // ground of a quake that kills): the records between turns never show it.
    if (!inBattle_) {
        return;
    }
    vm::DungeonManager& m = driver_.manager();
    auto note = [&](const engine::GameObject* object) {
        const auto* holder =
            object != nullptr ? object->GetComponent<vm::RoguelikeStatusController>() : nullptr;
        if (holder == nullptr) {
            return;
        }
        for (const auto& held : holder->status) {
            if (held && held->data() && held->data()->configData) {
                const vm::StatusConfigData& row = *held->data()->configData;
                marks_.statusRows.Insert(progress_.statusRows, row.ID);
                if (!marks_.statusClassOf.Has(row.ID)) {
                    progress_.statusClasses.insert(row.Class);
                    marks_.statusClassOf.Set(row.ID);
                }
            }
        }
    };
    note(m.player());
    for (const auto* group : {&m.enemies, &m.mapObjects, &m.summons}) {
        for (const auto& member : *group) {
            const engine::GameObject* object = member.Get();
            note(object);
            // What the level makes as it plays (a falling rock, a trap's embers, a summon) keeps
            // its record on the object alone, and may be gone before the turn is over.
            const auto* ability = object != nullptr
                                      ? object->GetComponent<vm::RoguelikeAbilityController>()
                                      : nullptr;
            if (ability != nullptr && ability->ability() != nullptr) {
                // Such a record names no row: the character's data holds it. The enemy's data
                // is a final class, so its exact type answers what a cast would, without the
                // walk of the class tree a cast costs for every character every frame.
                const vm::ICharacter& character = *ability->ability();
                if (const auto* data = typeid(character) == typeid(vm::EnemyData)
                                           ? static_cast<const vm::EnemyData*>(&character)
                                           : nullptr;
                    data != nullptr && data->configData) {
                    marks_.enemyRows.Insert(progress_.enemyRows, data->configData->ID);
                }
                NoteRecord(ability->ability()->GetCharacterDynamicData(), false);
            }
        }
    }
}

void AutoPlayer::Check(const HeadlessDriver::Result& result, const HeadlessDriver::State& before) {
    const HeadlessDriver::State state = driver_.Read();
    const std::string where =
        "floor " + std::to_string(state.level + 1) + ", turn " + std::to_string(state.turns) + ": ";
    if (result.stalled) {
        progress_.stalls += 1;
        Problem(where + "stalled: " + result.error);
    }
    progress_.gameSeconds += result.seconds;
    if (result.seconds > progress_.slowestTurnSeconds) {
        progress_.slowestTurnSeconds = result.seconds;
        progress_.slowestTurnFloor = state.level;
    }
    auto fail = [&](const std::string& what) {
        progress_.checkFailures += 1;
        Problem(where + what);
    };
    if (state.hp < 0 || state.hp > state.maxHp) {
        fail("HP " + std::to_string(state.hp) + " outside 0.." + std::to_string(state.maxHp));
    }
    // A reload that lowers the maximum (a piece with MP taken off) leaves the MP above it until
    // they next change, as the stats model has it; MP that rose past the maximum is a fault.
    if (state.mp < 0 || (state.mp > state.maxMp && state.mp > before.mp)) {
        fail("MP " + std::to_string(state.mp) + " outside 0.." + std::to_string(state.maxMp));
    }
    if (Game().gold() < 0 || Game().dungeonGold() < 0) {
        fail("gold below 0");
    }
    for (const auto& enemy : state.enemies) {
        if (enemy.hp < 0) {
            fail(enemy.name + " at HP " + std::to_string(enemy.hp));
        }
    }
    if (state.turns < before.turns) {
        fail("the turn counter went back");
    }
    if (state.level == before.level && state.hp < before.hp) {
        floorHpLost_ += before.hp - state.hp;
    }
    // Kills: fewer enemies alive than before the action (summons come only with their masters).
    auto alive = [](const HeadlessDriver::State& s) {
        return std::count_if(s.enemies.begin(), s.enemies.end(), Alive);
    };
    progress_.kills += static_cast<int>(std::max<std::ptrdiff_t>(0, alive(before) - alive(state)));
    CheckItems(false);
    NoteClasses();
}

bool AutoPlayer::StepToward(GridIndex goal, bool attackAtGoal) {
    vm::DungeonManager& m = driver_.manager();
    vm::RoguelikeMapController* grid = m.mapController.Get();
    const HeadlessDriver::State before = driver_.Read();
    if (grid == nullptr) {
        return false;
    }
    GridIndex next = grid->FindPath(before.player, goal, engine::DiagonalMode::Diagonal);
    if (next == before.player || !(next.x >= 0)) {
        return false;
    }
    HeadlessDriver::Result result;
    if (next == goal && attackAtGoal) {
        result = driver_.Do(HeadlessDriver::Action::Attack(goal));
    } else {
        result = driver_.Do(
            HeadlessDriver::Action::Step(HeadlessDriver::DirectionToward(before.player, next)));
    }
    Check(result, before);
    return result.turnEnded;
}

bool AutoPlayer::Fight(const HeadlessDriver::Character& enemy) {
    vm::DungeonManager& m = driver_.manager();
    const HeadlessDriver::State before = driver_.Read();
    if (HeadlessDriver::Distance(before.player, enemy.tile) > 1) {
        return StepToward(enemy.tile, true);
    }
    // Its skills in turn, then the plain attack; a skill that cannot be used now falls back.
    int skills = 0;
    if (auto* p = m.player()) {
        if (auto* ability = p->GetComponent<vm::RoguelikeAbilityController>()) {
            skills = static_cast<int>(ability->GetUserSkills().size());
        }
    }
    const int pick = skills > 0 ? skillTurn_++ % (skills + 1) : 0;
    if (pick > 0 && pick <= 5) {
        HeadlessDriver::Result result = driver_.Do(HeadlessDriver::Action::Skill(pick, enemy.tile));
        if (m.IsGridShown()) {
            m.ClearSkillSelection(true);
        }
        if (result.turnEnded || result.stalled) {
            Check(result, before);
            return true;
        }
    }
    HeadlessDriver::Result result = driver_.Do(HeadlessDriver::Action::Attack(enemy.tile));
    Check(result, before);
    return result.turnEnded;
}

// Takes what lies under the player without spending a turn. The tile is marked as tried whatever
// the outcome, so loot left for lack of room does not draw the player back on this floor.
void AutoPlayer::PickLoot() {
    vm::DungeonManager& m = driver_.manager();
    vm::RoguelikeMapController* grid = m.mapController.Get();
    const HeadlessDriver::State state = driver_.Read();
    vm::PathNode* tile = grid != nullptr ? grid->PathNodeIndex(state.player) : nullptr;
    if (tile == nullptr) {
        return;
    }
    // As the loot window's "All" takes them: each item the inventory has room for.
    lootTried_.insert({state.player.x, state.player.y});
    for (const auto& item : tile->GetDrops()) {
        if (m.PickItem(item)) {
            // Follows only a successful pick: without it the item would be in the inventory and
            // still lie on the tile.
            item->RemoveDropFromBody();
            progress_.picked += 1;
        }
    }
    CheckItems(false);
}

void AutoPlayer::AnswerSkillPick() {
    // The pick window offers the book's skills: the first is confirmed. A full menu hands over
    // to the changing window, where the menu places are given up in turn.
    auto* pick = engine_.FindObjectOfType<vm::PickSkillController>();
    // Safe to call after any use: unless the pick window is waiting for an answer, nothing
    // happens.
    if (pick == nullptr || !pick->promise.IsPending()) {
        return;
    }
    // The first offer no run has learnt yet, else the first: a player tries what is new.
    int offer = 0;
    // Runs from the last offer to the first, so the lowest new one is assigned last and wins: if
    // offers 1 and 3 are new, offer becomes 3 and then 1. If all are known it stays 0.
    for (int i = vm::PickSkillController::OfferCount - 1; i >= 0; --i) {
        auto skill =
            vm::PickSkillController::SkillOf(pick->spellSlots[static_cast<std::size_t>(i)].Get());
        if (skill && skill->configData && !progress_.skillRows.contains(skill->configData->ID)) {
            offer = i;
        }
    }
    switch (offer) {
    case 1:
        pick->PickSkill2();
        break;
    case 2:
        pick->PickSkill3();
        break;
    case 3:
        pick->PickSkill4();
        break;
    default:
        pick->PickSkill1();
        break;
    }
    pick->Confirm();
    // A promise still pending after Confirm means the menu was full and the changing window has to
    // decide.
    if (vm::ChangeSkillController* change = vm::ChangeSkillController::Instance();
        change != nullptr && pick->promise.IsPending()) {
        using Place = void (vm::ChangeSkillController::*)();
        // Pointers to the window's five choices, so that booksRead_ % 5 can select one: the first
        // book gives up place 1, the sixth place 1 again.
        static constexpr Place places[] = {
            &vm::ChangeSkillController::PickSkill1, &vm::ChangeSkillController::PickSkill2,
            &vm::ChangeSkillController::PickSkill3, &vm::ChangeSkillController::PickSkill4,
            &vm::ChangeSkillController::PickSkill5};
        (change->*places[booksRead_ % 5])();
        change->Accpet();
        if (pick->promise.IsPending()) {
            // No place could be given up: the menu is kept as it was.
            change->Denine();
        }
    }
    // Counted for each answered window, whether or not a skill was learnt, so the next full menu
    // tries another place.
    booksRead_ += 1;
}

bool AutoPlayer::WearBest(const HeadlessDriver::State& state) {
    // The carried piece that makes the player strongest in its slot, put on through the
    // inventory window as a player drags it there.
    GameManager& game = Game();
    vm::DungeonManager& m = driver_.manager();
    engine::GameObject* hero = m.player();
    auto* carried =
        hero != nullptr ? hero->GetComponent<vm::RoguelikeInventoryController>() : nullptr;
    // The scene's own inventory window, the one `i` opens.
    vm::BattleScene* scene = vm::BattleScene::Current();
    engine::GameObject* gui = scene != nullptr ? scene->hudRoot() : nullptr;
    vm::InventoryController* window =
        gui != nullptr ? gui->GetComponentInChildren<vm::InventoryController>(true) : nullptr;
    if (carried == nullptr || window == nullptr || !game.dungeonData ||
        !game.dungeonData->playerData) {
        return false;
    }
    const vm::CharacterDynamicData& record = *game.dungeonData->playerData;
    double best = Power(Examined(record));
    int bestIndex = -1;
    const int used = std::min(carried->usedSlots, static_cast<int>(carried->inventory.size()));
    for (int i = 0; i < used; ++i) {
        const auto& item = carried->inventory[static_cast<std::size_t>(i)];
        if (!item || item->Qty() <= 0 || !item->configData->Equipable ||
            wearTried_.contains(item.get())) {
            continue;
        }
        vm::CharacterDynamicData trial = record;
        auto* slot = tool_support::EquipmentSlot(trial, item->ItemType());
        if (slot == nullptr) {
            continue;
        }
        *slot = item->dynamicData;
        if (const double power = Power(Examined(trial)); power > best) {
            best = power;
            bestIndex = i;
        }
    }
    if (bestIndex < 0) {
        return false;
    }
    const auto item = carried->inventory[static_cast<std::size_t>(bestIndex)];
    wearTried_.insert(item.get());
    window->Show();
    window->SelectInventoryPage(bestIndex / vm::Global::InventroyPageSlot);
    vm::BaseSlot* from = nullptr;
    for (const auto& handle : window->inventoryItemSlots) {
        if (vm::ItemSlot* slot = handle.Get(); slot != nullptr && slot->Item() == item) {
            from = slot;
        }
    }
    const bool worn = from != nullptr && window->Equip(*from);
    window->Hide();
    if (!worn) {
        return false;
    }
    progress_.worn += 1;
    if (options_.verbose) {
        std::cerr << "autoplay: wore " << item->configData->ID << "\n";
    }
    const HeadlessDriver::Result result = driver_.Settle();
    Check(result, state);
    return true;
}

bool AutoPlayer::NeedsHome(const HeadlessDriver::State& state) const {
    // Hurt with nothing left to drink, or at the end of the stretch: home by a recall if need be.
    const bool low = static_cast<float>(state.hp) < LowHealth * static_cast<float>(state.maxHp);
    const GameManager& game = Game();
    const bool dry =
        !game.dungeonData || !game.dungeonData->playerData ||
        CarriedTonics(*game.dungeonData->playerData, vm::PotionHandler::PotionType::HP_Potion)
                .count == 0;
    return (low && dry) || progress_.floors + 1 >= options_.floors;
}

bool AutoPlayer::WantsHome(const HeadlessDriver::State& state) const {
    // Where the town button shows, the player also goes home to keep a checkpoint it has not
    // kept yet (a death after it would start the next run above it again) and to restock when
    // few tonics are left; a scratch alone does not send it back.
    const GameManager& game = Game();
    if (NeedsHome(state) || !game.dungeonData || !game.dungeonData->playerData) {
        return true;
    }
    const bool newCheckpoint = state.level / 10 * 10 > game.maxDungeonLevel();
    const int tonics =
        CarriedTonics(*game.dungeonData->playerData, vm::PotionHandler::PotionType::HP_Potion)
            .count;
    return newCheckpoint || tonics < RestockBelow;
}

bool AutoPlayer::CarriesRecall(const vm::CharacterDynamicData& player) const {
    return std::any_of(player.Inventroy.begin(), player.Inventroy.end(), [](const auto& item) {
        return item && item->Qty > 0 && IsRecall(item->ItemConfigId);
    });
}

bool AutoPlayer::UseItems(const HeadlessDriver::State& state,
                          const HeadlessDriver::Character* nearest) {
    GameManager& game = Game();
    vm::DungeonManager& m = driver_.manager();
    engine::GameObject* hero = m.player();
    if (hero == nullptr || !game.dungeonData || !game.dungeonData->playerData) {
        return false;
    }
    const bool lowMp = state.mp * 4 < state.maxMp;
    // A copy: a use may change the pages. The quick-use slots first, as a player reaches them.
    const vm::CharacterDynamicData& player = *game.dungeonData->playerData;
    std::vector<std::shared_ptr<vm::ItemDynamicData>> carried = {player.Item1, player.Item2};
    carried.insert(carried.end(), player.Inventroy.begin(), player.Inventroy.end());
    // The HP tonic to drink now, if any: in a fight once HP run low, the biggest; between
    // fights once a tonic's worth is missing, the one that wastes least of its heal.
    const auto* ability = hero->GetComponent<vm::RoguelikeAbilityController>();
    const int efficiency = ability != nullptr && ability->ability() != nullptr
                               ? ability->ability()->GetExtraStats().MedicineEfficiencyPct
                               : 0;
    const int missing = state.maxHp - state.hp;
    const bool inFight =
        nearest != nullptr && HeadlessDriver::Distance(state.player, nearest->tile) <= 2;
    const vm::ItemDynamicData* tonic = nullptr;
    int tonicHeal = 0;
    for (const auto& record : carried) {
        if (!record || record->Qty <= 0 || usesTried_.contains(record.get())) {
            continue;
        }
        auto row = game.dataManager->FindItemConfigData(record->ItemConfigId);
        if (!row || !IsTonic(*row, vm::PotionHandler::PotionType::HP_Potion)) {
            continue;
        }
        const int heal = vm::PotionHandler::Amount(row->Factor1, efficiency);
        const auto waste = [missing](int h) {
            return std::max(0, h - missing);
        };
        const bool better = tonic == nullptr ||
                            (inFight ? heal > tonicHeal
                                     : waste(heal) < waste(tonicHeal) ||
                                           (waste(heal) == waste(tonicHeal) && heal > tonicHeal));
        if (better) {
            tonic = record.get();
            tonicHeal = heal;
        }
    }
    const float hpShare =
        static_cast<float>(state.hp) / static_cast<float>(std::max(1, state.maxHp));
    const bool drink = tonic != nullptr &&
                       (inFight ? hpShare < DrinkInFight
                                : hpShare < 0.5f || (missing >= tonicHeal && hpShare < TopUpBelow));
    for (const auto& record : carried) {
        if (!record || record->Qty <= 0 || usesTried_.contains(record.get())) {
            continue;
        }
        auto row = game.dataManager->FindItemConfigData(record->ItemConfigId);
        if (!row || !row->Useable) {
            continue;
        }
        // The item window's view of the slot: it shares the saved record.
        vm::ItemData item(*game.dataManager, row, record);
        bool wanted = false;
        switch (vm::ItemData::UseKindOf(*row)) {
        case vm::ItemData::UseKind::Potion:
            wanted = item.Factor3() == static_cast<int>(vm::PotionHandler::PotionType::HP_Potion)
                         ? drink && record.get() == tonic
                         : lowMp;
            break;
        case vm::ItemData::UseKind::SpellBook:
            wanted = engine_.FindObjectOfType<vm::PickSkillController>() != nullptr;
            break;
        case vm::ItemData::UseKind::Scroll:
            if (IsRecall(row->ID)) {
                // The way home: read once, when the player must go home and cannot wait for
                // a town button.
                wanted = !recallRead_ && NeedsHome(state);
                break;
            }
            wanted = nearest != nullptr && item.skillData && item.skillData->configData &&
                     HeadlessDriver::Distance(state.player, nearest->tile) <=
                         std::max(1, item.skillData->configData->Range);
            break;
        case vm::ItemData::UseKind::None:
        case vm::ItemData::UseKind::Map:
            break;
        }
        if (!wanted) {
            continue;
        }
        // A tonic is drunk as often as there are any; anything else is tried once a floor.
        const bool potion = vm::ItemData::UseKindOf(*row) == vm::ItemData::UseKind::Potion;
        if (!potion) {
            usesTried_.insert(record.get());
        }
        auto use = item.UseTo(*hero);
        if (!use) {
            if (options_.verbose) {
                std::cerr << "autoplay: no handler for " << row->ID << "\n";
            }
            continue;
        }
        // 0 while pending, 1 used and the turn ends, 2 used, -1 refused.
        auto outcome = std::make_shared<int>(0);
        use->Then([outcome](bool endsTurn) { *outcome = endsTurn ? 1 : 2; },
                  [outcome](const std::exception_ptr&) { *outcome = -1; });
        if (*outcome == 0) {
            AnswerSkillPick();
        }
        if (*outcome == 0 && m.IsGridShown() && nearest != nullptr) {
            if (vm::RoguelikeMapController* grid = m.mapController.Get()) {
                if (vm::PathNode* tile = grid->PathNodeIndex(nearest->tile)) {
                    m.SelectTile(*tile);
                }
            }
        }
        HeadlessDriver::Result result = driver_.Settle();
        if (*outcome == 0 && m.IsGridShown()) {
            m.ClearSkillSelection(true);
            result = driver_.Settle();
        }
        if (options_.verbose) {
            std::cerr << "autoplay: used " << row->ID << " outcome " << *outcome << "\n";
        }
        if (*outcome <= 0) {
            usesTried_.insert(record.get());
            continue;
        }
        progress_.used += 1;
        floorTonics_ += potion ? 1 : 0;
        if (vm::ItemData::UseKindOf(*row) == vm::ItemData::UseKind::SpellBook) {
            progress_.learnt += 1;
        }
        // A scroll's or stone's skill is met through its use: no record carries it.
        if (vm::ItemData::UseKindOf(*row) == vm::ItemData::UseKind::Scroll && item.skillData &&
            item.skillData->configData) {
            progress_.skillRows.insert(item.skillData->configData->ID);
            progress_.skillClasses.insert(item.skillData->configData->Class);
        }
        if (IsRecall(row->ID)) {
            recallRead_ = true;
        }
        // The use is one of the sinks: what it took is not missing.
        CheckItems(true);
        if (*outcome == 1) {
            m.EndTurn(vm::DungeonManager::EndTurnAction::Inventroy)
                .Catch([](const std::exception_ptr&) {});
            result = driver_.Settle();
        }
        Check(result, state);
        return true;
    }
    return false;
}

bool AutoPlayer::TakeTurn() {
    vm::DungeonManager& m = driver_.manager();
    HeadlessDriver::State state = driver_.Read();
    if (state.dead) {
        progress_.deaths += 1;
        progress_.deathsByFloor[state.level + 1] += 1;
        if (Game().dungeonData && Game().dungeonData->CanAdRevive()) {
            const HeadlessDriver::Result result = driver_.Do(HeadlessDriver::Action::Revive());
            progress_.revives += 1;
            Check(result, state);
            return true;
        }
        // The death window's way home: the run is settled as failed.
        progress_.floors += 1;
        m.GoTown();
        driver_.ConfirmSettlement();
        floorDone_ = true;
        return true;
    }
    if (m.exitRunning) {
        // The portal took the player: the way home plays, then the safe return.
        progress_.floors += 1;
        progress_.recalled += 1;
        m.SafelyBackToTown();
        driver_.ConfirmSettlement();
        floorDone_ = true;
        return true;
    }
    if (state.atExit) {
        // The town button shows only on a floor after a boss; the stretch's last floor ends
        // the run there in any case.
        const bool portal = Game().dungeonData && Game().dungeonData->townPortal;
        LeaveFloor(progress_.floors + 1 >= options_.floors || (portal && WantsHome(state)));
        return true;
    }
    if (!state.ready) {
        const HeadlessDriver::Result result = driver_.Settle();
        Check(result, state);
        return result.settled;
    }
    PickLoot();
    // The nearest living enemy in reach of a path.
    std::vector<HeadlessDriver::Character> living;
    for (const auto& e : state.enemies) {
        if (Alive(e)) {
            living.push_back(e);
        }
    }
    std::stable_sort(living.begin(), living.end(), [&](const auto& a, const auto& b) {
        return HeadlessDriver::Distance(state.player, a.tile) <
               HeadlessDriver::Distance(state.player, b.tile);
    });
    if (UseItems(state, living.empty() ? nullptr : &living.front())) {
        return true;
    }
    // What was found is worn while no enemy is near: the exit decomposes what is only carried.
    if ((living.empty() || HeadlessDriver::Distance(state.player, living.front().tile) > 3) &&
        WearBest(state)) {
        return true;
    }
    // The recall's portal, once open, is the way home.
    if (const vm::MapObject* portal = m.townObject.Get(); portal != nullptr && recallRead_) {
        if (const vm::PathNode* tile = portal->pathNode.Get();
            tile != nullptr && StepToward(tile->Index(), false)) {
            return true;
        }
    }
    // The enemy chased last turn stays the one chased while it lives and none is at hand: a
    // player who turns to whichever is nearest at each step can walk back and forth between two
    // for ever.
    if (chasing_ && !living.empty() &&
        HeadlessDriver::Distance(state.player, living.front().tile) > 1) {
        auto chased =
            std::min_element(living.begin(), living.end(), [&](const auto& a, const auto& b) {
                return HeadlessDriver::Distance(a.tile, *chasing_) <
                       HeadlessDriver::Distance(b.tile, *chasing_);
            });
        if (HeadlessDriver::Distance(chased->tile, *chasing_) <= 2) {
            std::rotate(living.begin(), chased, chased + 1);
        }
    }
    chasing_.reset();
    for (const auto& enemy : living) {
        if (Fight(enemy)) {
            chasing_ = enemy.tile;
            return true;
        }
    }
    // The loot of the level's bodies, nearest first, then the exit.
    vm::RoguelikeMapController* grid = m.mapController.Get();
    if (grid == nullptr) {
        return false;
    }
    // The boxes and barrels of the level, each struck or opened a few times at most.
    std::vector<GridIndex> objects;
    for (const auto& member : m.mapObjects) {
        engine::GameObject* object = member.Get();
        auto* map = object != nullptr ? object->GetComponent<vm::MapObject>() : nullptr;
        vm::PathNode* tile = map != nullptr ? map->pathNode.Get() : nullptr;
        if (tile == nullptr || !map->IsMapObject() ||
            !(map->isInteractable || (map->isAttackable && map->isDamageable))) {
            continue;
        }
        if (objectTries_[{tile->Index().x, tile->Index().y}] < 3) {
            objects.push_back(tile->Index());
        }
    }
    std::stable_sort(objects.begin(), objects.end(), [&](GridIndex a, GridIndex b) {
        return HeadlessDriver::Distance(state.player, a) <
               HeadlessDriver::Distance(state.player, b);
    });
    for (GridIndex tile : objects) {
        if (HeadlessDriver::Distance(state.player, tile) <= 1) {
            objectTries_[{tile.x, tile.y}] += 1;
        }
        if (StepToward(tile, true)) {
            return true;
        }
        objectTries_[{tile.x, tile.y}] = 3;
    }
    // The loot lying on the level, nearest first.
    std::vector<GridIndex> loot;
    for (int x = 0; x < grid->width(); ++x) {
        for (int y = 0; y < grid->height(); ++y) {
            vm::PathNode* tile = grid->PathNodeIndex({x, y});
            if (tile != nullptr && !tile->bodies.empty() && !lootTried_.contains({x, y}) &&
                !tile->GetDrops().empty()) {
                loot.push_back({x, y});
            }
        }
    }
    std::stable_sort(loot.begin(), loot.end(), [&](GridIndex a, GridIndex b) {
        return HeadlessDriver::Distance(state.player, a) <
               HeadlessDriver::Distance(state.player, b);
    });
    for (GridIndex tile : loot) {
        if (StepToward(tile, false)) {
            return true;
        }
        lootTried_.insert({tile.x, tile.y});
    }
    if (vm::PathNode* exit = grid->endNode()) {
        if (StepToward(exit->Index(), false)) {
            return true;
        }
    }
    // Nothing reachable: a random step, else a skipped turn.
    const Dir random = vm::DungeonManager::moveDirections[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(vm::DungeonManager::moveDirections.size())))];
    HeadlessDriver::Result result = driver_.Do(HeadlessDriver::Action::Step(random));
    if (!result.turnEnded && !result.stalled) {
        result = driver_.Do(HeadlessDriver::Action::Skip());
    }
    Check(result, state);
    return result.turnEnded;
}

void AutoPlayer::LeaveFloor(bool toTown) {
    vm::DungeonManager& m = driver_.manager();
    GameManager& game = Game();
    progress_.floors += 1;
    if (toTown || game.dungeonData == nullptr) {
        // The next-level window's town button, once the way home has played.
        m.ExitDungeon();
        m.SafelyBackToTown();
        driver_.ConfirmSettlement();
    } else {
        // The next-level window's next button: the turn's gold and the loot left are taken, the
        // carried run-only items decomposed.
        m.CompleteLevel();
        CheckItems(true);
    }
    floorDone_ = true;
}

void AutoPlayer::PlayFloor(bool enteredFresh) {
    GameManager& game = Game();
    if (!game.dungeonData) {
        return;
    }
    const HeadlessDriver::Result loaded = driver_.Load(game.dungeonData, enteredFresh);
    inBattle_ = true;
    progress_.deepest = std::max(progress_.deepest, game.dungeonData->dungeonLevel);
    if (!loaded.error.empty() && !loaded.settled) {
        progress_.stalls += loaded.stalled ? 1 : 0;
        Problem("floor " + std::to_string(game.dungeonData->dungeonLevel + 1) +
                " did not load: " + loaded.error);
    }
    lastItems_ = CountItems();
    floorTurns_ = 0;
    floorDone_ = false;
    lootTried_.clear();
    objectTries_.clear();
    usesTried_.clear();
    wearTried_.clear();
    chasing_.reset();
    recallRead_ = false;
    floorHpLost_ = 0;
    floorTonics_ = 0;
    const int floorMaxHp = driver_.Read().maxHp;
    const int floorShown = game.dungeonData->dungeonLevel + 1;
    SaveProgress();
    while (!floorDone_) {
        const int turnsBefore = driver_.manager().Truns();
        TakeTurn();
        if (floorDone_) {
            break;
        }
        const int turnsNow = driver_.manager().Truns();
        progress_.turns += std::max(0, turnsNow - turnsBefore);
        if (++floorTurns_ >= options_.floorTurnLimit) {
            progress_.stuckFloors += 1;
            Problem("floor " + std::to_string(game.dungeonData->dungeonLevel + 1) +
                    ": given up after " + std::to_string(floorTurns_) + " actions");
            LeaveFloor(true);
        }
    }
    if (options_.verbose) {
        std::cerr << "autoplay: floor " << floorShown << " lost " << floorHpLost_ << " HP of "
                  << floorMaxHp << ", drank " << floorTonics_ << "\n";
    }
    // The scene change the level's end asked for.
    engine_.Tick(1.0f / 60.0f);
    inBattle_ = false;
}

void AutoPlayer::Town() {
    GameManager& game = Game();
    progress_.townVisits += 1;
    lastItems_ = CountItems();
    // The bank: the first stack of the pages goes into the first free bank slot of the pages
    // owned, as the bank window's drag does, and both records are saved together.
    vm::CharacterDynamicData* player = game.persistencePlayerData.get();
    const int bankSlots = game.bankSlot();
    if (player != nullptr && bankSlots > 0) {
        // Potions, scrolls and books stay carried: they are for the floors.
        auto carried =
            std::find_if(player->Inventroy.begin(), player->Inventroy.end(), [&](const auto& item) {
                if (!item || item->Qty <= 0) {
                    return false;
                }
                auto row = game.dataManager->FindItemConfigData(item->ItemConfigId);
                return row && !row->Useable;
            });
        auto free =
            std::find_if(game.bank.begin(), game.bank.begin() + bankSlots,
                         [](const auto& item) { return !item || item->dynamicData->Qty <= 0; });
        if (carried != player->Inventroy.end() && free != game.bank.begin() + bankSlots) {
            auto row = game.dataManager->FindItemConfigData((*carried)->ItemConfigId);
            if (row) {
                const int index = static_cast<int>(free - game.bank.begin());
                const int page = index / vm::Global::BankPageSlot;
                std::vector<std::shared_ptr<vm::ItemData>> items(
                    game.bank.begin() + page * vm::Global::BankPageSlot,
                    game.bank.begin() + (page + 1) * vm::Global::BankPageSlot);
                items[static_cast<std::size_t>(index % vm::Global::BankPageSlot)] =
                    std::make_shared<vm::ItemData>(*game.dataManager, row, *carried);
                carried->reset();
                game.SetBank(page, items);
                game.SaveItem();
                progress_.banked += 1;
            }
        }
    }
    CheckItems(false);
    if (player != nullptr) {
        Shop(*player);
    }
}

void AutoPlayer::Shop(vm::CharacterDynamicData& player) {
    // The shop, as a careful player spends: a way home when none is carried, tonics for the
    // way down, masteries with what the next stock of tonics would not need, then the wares
    // never bought before.
    GameManager& game = Game();
    const vm::DataManager& database = *game.dataManager;
    auto price = [&](const vm::ShopItemConfigData& row) {
        return row.Gold(game.NumberOfPurchasedForItem(row));
    };
    auto buy = [&](const vm::ShopItemConfigData& row) {
        const int cost = price(row);
        if (row.BaseGold <= 0 || cost > game.gold()) {
            return false;
        }
        const int goldBefore = game.gold();
        if (!game.Purchase(row, vm::GameData::PaymentType::GOLD)) {
            return false;
        }
        progress_.purchases += 1;
        progress_.shopRows.insert(row.ID);
        if (options_.verbose) {
            std::cerr << "autoplay: bought " << row.ID << " for " << cost << "\n";
        }
        if (game.gold() != goldBefore - cost) {
            progress_.checkFailures += 1;
            Problem("a purchase of " + std::to_string(cost) + " took " +
                    std::to_string(goldBefore - game.gold()) + " gold");
        }
        CheckItems(false);
        return true;
    };
    // The cheapest gold row that `wanted` picks, by `cost` (none when nothing is wanted).
    auto cheapest = [&](auto&& wanted, auto&& cost) -> const vm::ShopItemConfigData* {
        const vm::ShopItemConfigData* best = nullptr;
        double bestCost = 0;
        for (const auto& row : database.Shop) {
            if (row.BaseGold <= 0 || !wanted(row)) {
                continue;
            }
            const double c = cost(row);
            if (best == nullptr || c < bestCost) {
                best = &row;
                bestCost = c;
            }
        }
        return best;
    };
    auto gold = [&](const vm::ShopItemConfigData& row) {
        return static_cast<double>(price(row));
    };
    auto delivers = [&](const vm::ShopItemConfigData& row, vm::PotionHandler::PotionType type) {
        return row.ItemId > 0 && IsTonic(*database.FindItemConfigData(row.ItemId), type);
    };

    if (!CarriesRecall(player)) {
        if (const auto* row = cheapest([](const auto& r) { return IsRecall(r.ItemId); }, gold)) {
            buy(*row);
        }
    }
    // HP tonics: the one with the fewest gold per HP a player of this HP can use.
    const int maxHp = Examined(player).GetMaxHP();
    using Kind = vm::PotionHandler::PotionType;
    const auto* hpTonic = cheapest([&](const auto& r) { return delivers(r, Kind::HP_Potion); },
                                   [&](const auto& r) {
                                       const int heal =
                                           database.FindItemConfigData(r.ItemId)->Factor1;
                                       return gold(r) / std::max(1, std::min(heal, maxHp));
                                   });
    const long long stockHp = static_cast<long long>(TonicStock) * maxHp;
    while (hpTonic != nullptr && CarriedTonics(player, Kind::HP_Potion).hp < stockHp &&
           buy(*hpTonic)) {
    }
    const auto* mpTonic =
        cheapest([&](const auto& r) { return delivers(r, Kind::MP_Potion); }, gold);
    while (mpTonic != nullptr && CarriedTonics(player, Kind::MP_Potion).count < ManaTonicStock &&
           buy(*mpTonic)) {
    }
    // What a full stock of tonics costs stays in the purse for the next visit.
    const double reserve =
        hpTonic != nullptr
            ? gold(*hpTonic) * static_cast<double>(stockHp) /
                  std::max(1,
                           std::min(database.FindItemConfigData(hpTonic->ItemId)->Factor1, maxHp))
            : 0;
    // Masteries: the most strength for the gold, one rank at a time.
    for (;;) {
        const double power = Power(Examined(player));
        const vm::ShopItemConfigData* best = nullptr;
        double bestGain = 0;
        for (const auto& row : database.Shop) {
            const int cost = price(row);
            const int bought = game.NumberOfPurchasedForItem(row);
            if (row.Type != vm::ShopItemConfigData::ShopType::MASTERIES || row.BaseGold <= 0 ||
                (row.Cap > 0 && bought >= row.Cap) || game.gold() - cost < reserve) {
                continue;
            }
            vm::ShopPurchaseList more;
            for (int id : game.PurchasedItem()) {
                more.Set(id, game.NumberOfPurchasedForItem(*database.FindShopItem(id)));
            }
            more.Set(row.ID, bought + 1);
            auto copy = std::make_shared<vm::CharacterDynamicData>(player);
            copy->InitRequired = false;
            const double gain = (Power(vm::PlayerData(database, more, copy)) - power) / cost;
            if (gain > bestGain) {
                best = &row;
                bestGain = gain;
            }
        }
        if (best == nullptr || !buy(*best)) {
            break;
        }
    }
    // Each ware never bought before, the cheapest first, with what is left, so that what the
    // shop offers gets tried.
    while (const auto* row = cheapest(
               [&](const auto& r) {
                   return r.ItemId > 0 && !progress_.shopRows.contains(r.ID) &&
                          price(r) <= game.gold();
               },
               gold)) {
        if (!buy(*row)) {
            break;
        }
    }
}

void AutoPlayer::StartRun() {
    GameManager& game = Game();
    const int checkpoint = game.maxDungeonLevel();
    // As a profile whose checkpoint is the start floor: no run begins above it.
    const int floor = std::max(options_.startFloor, checkpoint < 2 ? 0 : checkpoint);
    game.NewDungeon(options_.job, floor);
    // Experience is what sets a hero's level here, and it is given before the level is prepared. A
    // starting level of 1 needs no change.
    if (options_.heroLevel > 1 && game.dungeonData && game.dungeonData->playerData) {
        game.dungeonData->playerData->Exp = game.dataManager->GetExpForLevel(options_.heroLevel);
    }
    vm::SetNextBattleEntry(true);
    game.PrepareLevel(floor);
}

// Runs until the wanted number of floors is counted, including those in the loaded progress. The
// progress file is read only when resuming is asked for.
Progress AutoPlayer::Play(bool resume) {
    GameManager& game = Game();
    bool resumed = resume && LoadProgress();
    while (progress_.floors < options_.floors) {
        if (!game.dungeonData) {
            Town();
            StartRun();
            PlayFloor(true);
        } else {
            // A run in progress: a level reached through its exit is prepared and fresh; the
            // one a restarted process finds is resumed as saved.
            PlayFloor(!resumed);
        }
        // Only the first pass can continue a saved floor; each later one is entered anew.
        resumed = false;
    }
    // PlayFloor saves at a floor's start, so without this call the last floor's results would be
    // missing from the file.
    SaveProgress();
    return progress_;
}

} // namespace autoplay
