#include "AutoPlayer.h"

#include "actors/EnemyAI.h"
#include "actors/MapObjectAIs.h"
#include "actors/MonsterAIs.h"
#include "actors/RoguelikeAbilityController.h"
#include "battle/BattleScene.h"
#include "battle/DungeonManager.h"
#include "data/CharacterDynamicData.h"
#include "data/EnemyConfigData.h"
#include "data/EnemyData.h"
#include "data/GameManager.h"
#include "data/ItemData.h"
#include "data/KnownClasses.h"
#include "data/RuleFields.h"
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
#include "ui/ChangeSkillController.h"
#include "ui/ItemHandlers.h"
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
// Below this share of its HP the player heads home at the next exit.
constexpr float LowHealth = 0.4f;

int Distance(GridIndex a, GridIndex b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

Dir DirectionOf(GridIndex from, GridIndex to) {
    const int dx = (to.x > from.x) - (to.x < from.x);
    const int dy = (to.y > from.y) - (to.y < from.y);
    static constexpr Dir byOffset[3][3] = {
        // dy = -1, 0, +1 for dx = -1
        {Dir::DOWN_LEFT, Dir::LEFT, Dir::UP_LEFT},
        {Dir::DOWN, Dir::NONE, Dir::UP},
        {Dir::DOWN_RIGHT, Dir::RIGHT, Dir::UP_RIGHT},
    };
    return byOffset[dx + 1][dy + 1];
}

// The items whose skill opens a portal home.
bool IsRecall(int itemId) {
    return std::find(vm::Global::RecallItemIDList.begin(), vm::Global::RecallItemIDList.end(),
                     itemId) != vm::Global::RecallItemIDList.end();
}

bool Alive(const HeadlessDriver::Character& c) {
    return !c.dead && c.hp > 0;
}

const char* JobName(vm::DataManager::Job job) {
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

// The AI class of each behaviour the level's characters and map objects carry, by its exact
// type: the zones (traps, war fog) and the town portal have no record of their own, and a boss
// class is met only as itself, not as the boss class it derives from.
template <class... T>
std::map<std::type_index, std::string> NamesOf(std::initializer_list<const char*> names) {
    std::map<std::type_index, std::string> out;
    auto name = names.begin();
    ((out.emplace(std::type_index(typeid(T)), *name++)), ...);
    return out;
}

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

void AutoPlayer::NoteError(const std::string& message) {
    if (message.starts_with("Enemy position was occupied at ")) {
        progress_.refusedPlacements += 1;
        return;
    }
    progress_.errors += 1;
    Problem("error logged: " + message);
}

void AutoPlayer::Problem(const std::string& what) {
    if (progress_.problems.size() < KeptProblems) {
        progress_.problems.push_back(what);
    }
    if (options_.verbose) {
        std::cerr << "autoplay: " << what << "\n";
    }
}

void AutoPlayer::SaveProgress() const {
    if (options_.folder.empty()) {
        return;
    }
    const auto path = options_.folder / "progress.json";
    {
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
    return true;
}

AutoPlayer::ItemCount AutoPlayer::CountItems() const {
    ItemCount count;
    std::set<const vm::ItemDynamicData*> seen;
    auto add = [&](const std::shared_ptr<vm::ItemDynamicData>& item, const char* where) {
        if (!item || item->Qty <= 0) {
            return;
        }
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

void AutoPlayer::NoteRecord(const vm::CharacterDynamicData& record, bool enemy) {
    const vm::DataManager& database = *Game().dataManager;
    if (enemy && progress_.enemyRows.insert(record.CharacterId).second) {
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
        if (skill && progress_.skillRows.insert(skill->SkillId).second) {
            if (auto row = database.FindSkillConfigData(skill->SkillId); row) {
                progress_.skillClasses.insert(row->Class);
            }
        }
    }
    for (const auto& status : record.Status) {
        if (status) {
            progress_.statusRows.insert(status->StatusId);
            if (auto row = database.FindStatusConfigData(status->StatusId); row) {
                progress_.statusClasses.insert(row->Class);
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
                progress_.statusRows.insert(held->data()->configData->ID);
                progress_.statusClasses.insert(held->data()->configData->Class);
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
                // Such a record names no row: the character's data holds it.
                if (const auto* data = dynamic_cast<const vm::EnemyData*>(ability->ability());
                    data != nullptr && data->configData) {
                    progress_.enemyRows.insert(data->configData->ID);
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
    if (state.mp < 0 || state.mp > state.maxMp) {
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
        result = driver_.Do(HeadlessDriver::Action::Step(DirectionOf(before.player, next)));
    }
    Check(result, before);
    return result.turnEnded;
}

bool AutoPlayer::Fight(const HeadlessDriver::Character& enemy) {
    vm::DungeonManager& m = driver_.manager();
    const HeadlessDriver::State before = driver_.Read();
    if (Distance(before.player, enemy.tile) > 1) {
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
    if (pick == nullptr || !pick->promise.IsPending()) {
        return;
    }
    // The first offer no run has learnt yet, else the first: a player tries what is new.
    int offer = 0;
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
    if (vm::ChangeSkillController* change = vm::ChangeSkillController::Instance();
        change != nullptr && pick->promise.IsPending()) {
        using Place = void (vm::ChangeSkillController::*)();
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
    booksRead_ += 1;
}

bool AutoPlayer::WantsHome(const HeadlessDriver::State& state) const {
    // Low, at a checkpoint, or at the end of the stretch.
    const bool low = static_cast<float>(state.hp) < LowHealth * static_cast<float>(state.maxHp);
    const bool checkpoint = (state.level + 1) % 10 == 0;
    return low || checkpoint || progress_.floors + 1 >= options_.floors;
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
    const bool lowHp = state.hp * 2 < state.maxHp;
    const bool lowMp = state.mp * 4 < state.maxMp;
    // A copy: a use may change the pages. The quick-use slots first, as a player reaches them.
    const vm::CharacterDynamicData& player = *game.dungeonData->playerData;
    std::vector<std::shared_ptr<vm::ItemDynamicData>> carried = {player.Item1, player.Item2};
    carried.insert(carried.end(), player.Inventroy.begin(), player.Inventroy.end());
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
                         ? lowHp
                         : lowMp;
            break;
        case vm::ItemData::UseKind::SpellBook:
            wanted = engine_.FindObjectOfType<vm::PickSkillController>() != nullptr;
            break;
        case vm::ItemData::UseKind::Scroll:
            if (IsRecall(row->ID)) {
                // The way home: read once, when home is where the player would go.
                wanted = !recallRead_ && WantsHome(state);
                break;
            }
            wanted = nearest != nullptr && item.skillData && item.skillData->configData &&
                     Distance(state.player, nearest->tile) <=
                         std::max(1, item.skillData->configData->Range);
            break;
        case vm::ItemData::UseKind::None:
        case vm::ItemData::UseKind::Map:
            break;
        }
        if (!wanted) {
            continue;
        }
        usesTried_.insert(record.get());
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
            continue;
        }
        progress_.used += 1;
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
        LeaveFloor(WantsHome(state));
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
        return Distance(state.player, a.tile) < Distance(state.player, b.tile);
    });
    if (UseItems(state, living.empty() ? nullptr : &living.front())) {
        return true;
    }
    // The recall's portal, once open, is the way home.
    if (const vm::MapObject* portal = m.townObject.Get(); portal != nullptr && recallRead_) {
        if (const vm::PathNode* tile = portal->pathNode.Get();
            tile != nullptr && StepToward(tile->Index(), false)) {
            return true;
        }
    }
    for (const auto& enemy : living) {
        if (Fight(enemy)) {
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
        return Distance(state.player, a) < Distance(state.player, b);
    });
    for (GridIndex tile : objects) {
        if (Distance(state.player, tile) <= 1) {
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
        return Distance(state.player, a) < Distance(state.player, b);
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
    recallRead_ = false;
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
    // The shop: a way home first when none is carried, then the cheapest gold row the purse
    // covers, once per visit.
    auto buy = [&](auto&& wanted) {
        std::shared_ptr<const vm::ShopItemConfigData> cheapest;
        int price = 0;
        for (const auto& row : game.dataManager->Shop) {
            const int cost = row.Gold(game.NumberOfPurchasedForItem(row));
            if (row.BaseGold > 0 && cost <= game.gold() && wanted(row) &&
                (cheapest == nullptr || cost < price)) {
                cheapest = game.dataManager->FindShopItem(row.ID);
                price = cost;
            }
        }
        if (cheapest == nullptr) {
            return;
        }
        const int goldBefore = game.gold();
        if (game.Purchase(*cheapest, vm::GameData::PaymentType::GOLD)) {
            progress_.purchases += 1;
            progress_.shopRows.insert(cheapest->ID);
            if (options_.verbose) {
                std::cerr << "autoplay: bought " << cheapest->ID << " for " << price << "\n";
            }
            if (game.gold() != goldBefore - price) {
                progress_.checkFailures += 1;
                Problem("a purchase of " + std::to_string(price) + " took " +
                        std::to_string(goldBefore - game.gold()) + " gold");
            }
        }
        CheckItems(false);
    };
    if (player == nullptr) {
        return;
    }
    if (!CarriesRecall(*player)) {
        buy([](const vm::ShopItemConfigData& row) { return IsRecall(row.ItemId); });
    }
    // An item the player carries none of, one never bought before first, so that what the shop
    // offers gets tried; else the cheapest row of all.
    auto carries = [player](int itemId) {
        auto holds = [itemId](const std::shared_ptr<vm::ItemDynamicData>& item) {
            return item && item->Qty > 0 && item->ItemConfigId == itemId;
        };
        return holds(player->Item1) || holds(player->Item2) ||
               std::any_of(player->Inventroy.begin(), player->Inventroy.end(), holds);
    };
    const int purchasesBefore = progress_.purchases;
    buy([&](const vm::ShopItemConfigData& row) {
        return row.ItemId > 0 && !carries(row.ItemId) && !progress_.shopRows.contains(row.ID);
    });
    if (progress_.purchases == purchasesBefore) {
        buy([&](const vm::ShopItemConfigData& row) {
            return row.ItemId > 0 && !carries(row.ItemId);
        });
    }
    if (progress_.purchases == purchasesBefore) {
        buy([](const vm::ShopItemConfigData&) { return true; });
    }
}

void AutoPlayer::StartRun() {
    GameManager& game = Game();
    const int checkpoint = game.maxDungeonLevel();
    // As a profile whose checkpoint is the start floor: no run begins above it.
    const int floor = std::max(options_.startFloor, checkpoint < 2 ? 0 : checkpoint);
    game.NewDungeon(options_.job, floor);
    if (options_.heroLevel > 1 && game.dungeonData && game.dungeonData->playerData) {
        game.dungeonData->playerData->Exp = game.dataManager->GetExpForLevel(options_.heroLevel);
    }
    vm::SetNextBattleEntry(true);
    game.PrepareLevel(floor);
}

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
        resumed = false;
    }
    SaveProgress();
    return progress_;
}

} // namespace autoplay
