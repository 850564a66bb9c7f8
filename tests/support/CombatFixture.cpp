/*
 * Runs combat tests on a real engine without waiting for animations, over a small database written
 * in code. The CombatScene constructor builds that database, loads the looks, registers the skill,
 * status, character and map templates and makes the grid and manager objects. Build then lays out
 * the map, and the Put methods turn database rows into characters that pass through Place, which
 * adds the recording components and sets them on a tile. A cast goes from TestStrike to
 * InstantClips::Play, which hands the clip's events straight back to the character's components.
 * Looks are shared static state, loaded by the constructor and cleared by the destructor.
 */
#include "support/CombatFixture.h"

#include "dungeon/GridFixture.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/PathNode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/Looks.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace combat_test {

// Delivers the events of a clip synchronously: by the time Play returns, every component of this
// object has heard every event, in the order of the clip's list. No time passes between two
// events.
void InstantClips::Play(const std::string& trigger) {
    // Recorded before the lookup, so a trigger without a clip still shows up in played, though it
    // sends no events.
    played.push_back(trigger);
    auto it = clips.find(trigger);
    if (it == clips.end()) {
        return;
    }
    // Every component of the character hears the events, as the animator delivers them.
    for (engine::Component* part : gameObject().GetComponents<engine::Component>()) {
        for (const std::string& event : it->second) {
            part->OnAnimationEvent(event);
        }
    }
}

// GetHit, Death and Revive count the call and return a promise that is already resolved, so a
// chain that waits on them goes on without any clip being played.
engine::Promise<void> InstantClips::GetHit() {
    ++hitReactions;
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> InstantClips::Death() {
    ++deaths;
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> InstantClips::Revive() {
    ++revivals;
    return engine::Promise<void>::Resolved();
}

// Takes one item and tells whether there was one. With a count of 1 the first call returns true
// and leaves 0; the entry stays in the map, so the second call fails on the count, not on the
// lookup.
bool StandInItems::ConsumeFromPages(int id) {
    auto it = pages.find(id);
    if (it == pages.end() || it->second <= 0) {
        return false;
    }
    --it->second;
    return true;
}

// Runs the base cast first, then lets 0.01 seconds pass before the clip is played, so the events
// arrive after Cast has returned. The engine must therefore be stepped for the strike to land.
engine::Promise<void> TestStrike::Cast() {
    BasicSkill::Cast();
    ++casts;
    engine::GameObject* user = source();
    auto chain = promiseTimer().WaitFor(0.01f).Then([this, user]() {
        // Without a user, or with one that has no animation component, no clip is played and the
        // chain goes straight to the wait.
        if (auto* looks =
                user != nullptr ? user->GetComponent<vm::ICharacterAnimation>() : nullptr) {
            looks->Play(trigger);
        }
        // Asked for only after Play. With InstantClips the clip's events have already been
        // delivered at this point.
        return WaitUntilDone();
    });
    return CatchCastFailure(chain);
}

// Only MAGIC takes the magic formula; every other skill type counts as physical.
vm::SkillResult TestStrike::Apply(engine::GameObject& obj) {
    return GetSkillType() == vm::SkillData::SkillType::MAGIC ? CalculateMagDmg(obj)
                                                             : CalculatePhyDmg(obj);
}

namespace {

// Walks the whole document in place, since events lists may sit at any depth. Each event gets time
// 0, also one that had no time, and the order within a list stays as it was.
void MoveEventsToTheStart(nlohmann::json& node) {
    if (node.is_object()) {
        if (node.contains("events") && node["events"].is_array()) {
            for (auto& event : node["events"]) {
                event["time"] = 0;
            }
        }
        for (auto& [key, value] : node.items()) {
            MoveEventsToTheStart(value);
        }
    } else if (node.is_array()) {
        for (auto& value : node) {
            MoveEventsToTheStart(value);
        }
    }
}

} // namespace

// Changes the times in the json and then goes through the ordinary parser, so everything but the
// times is as in the content file. A missing file makes the json parse throw.
std::shared_ptr<const engine::AnimationClipTable> InstantClipTable() {
    std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/clips.json");
    nlohmann::json clips = nlohmann::json::parse(in);
    MoveEventsToTheStart(clips);
    return engine::AnimationClipTable::Parse(clips.dump(), "clips.json (instant)");
}

// Each table is keyed by its file's stem, so Skill.json becomes document["Skill"]. Subfolders are
// not entered, and the order in which the files are listed does not matter.
nlohmann::json ContentDatabaseJson() {
    nlohmann::json document = nlohmann::json::object();
    const std::filesystem::path folder = std::filesystem::path(VM_SOURCE_DIR) / "content/database";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".json") {
            std::ifstream in(entry.path());
            document[entry.path().stem().string()] = nlohmann::json::parse(in);
        }
    }
    return document;
}

// Replaces the Skill, Status and Enemy tables of the minimal database and keeps its other tables.
// The rows refer to each other by id: skill 20101 names status 31001, enemy 10101 names status
// 31009, and every enemy has skill 20001. Change an id together with its references.
nlohmann::json CombatDatabaseJson() {
    using nlohmann::json;
    json document = testing_support::MinimalDatabaseJson();
    // The extra fields replace whole top-level defaults, without merging into them: 20003 gets
    // Range 4 instead of 1. SkillGroup defaults to the row's own id, so skills share a group only
    // where a row says so, as 20105 and 20106 do with 7.
    auto skill = [](int id, const std::string& cls, const json& extra) {
        json row = {{"ID", id},         {"SkillGroup", id}, {"Class", cls},     {"Active", true},
                    {"Range", 1},       {"TargetValue", 1}, {"TypeValue", 1},   {"Cost", {0}},
                    {"Factor1", {100}}, {"Factor2", {100}}, {"BreakValue", {0}}};
        if (extra.is_object()) {
            row.update(extra);
        }
        return row;
    };
    // Brace depth decides the shape: a list of pairs that start with a string becomes an object,
    // any other list an array. One ActiveStatus entry therefore needs its additional braces to be
    // an array of one object.
    document["Skill"] = json::array({
        skill(20001, "NormalAttack", {{"CanInterrupt", true}, {"HideFromMenu", true}}),
        skill(20003, "BowAttack", {{"Range", 4}, {"HideFromMenu", true}}),
        skill(20011, "ElectroShoot", {{"TypeValue", 3}, {"Range", 3}, {"HideFromMenu", true}}),
        skill(20059, "InteractAction", {{"HideFromMenu", true}}),
        // A strike that stacks a defence buff on what it hits.
        skill(20101, "HeavyAttack", {{"ActiveStatus", {{{"StatusId", 31001}, {"Chance", {100}}}}}}),
        // A channelled spell of reach 3 that costs 10 MP.
        skill(20102, "ElectroShoot",
              {{"TypeValue", 3},
               {"Range", 3},
               {"Cost", {10}},
               {"Channeling", 2},
               {"CanInterrupt", true}}),
        // The same channel, which no blow breaks.
        skill(20103, "ElectroShoot",
              {{"TypeValue", 3}, {"Range", 3}, {"Channeling", 2}, {"CanInterrupt", false}}),
        // A stun on the target.
        skill(20104, "HeavyAttack", {{"ActiveStatus", {{{"StatusId", 31003}, {"Chance", {100}}}}}}),
        // Learnt, it holds a defence bonus.
        skill(20105, "GeneralBuff",
              {{"TargetValue", 3}, {"PassiveStatus", {31004}}, {"SkillGroup", 7}}),
        skill(20106, "GeneralBuff",
              {{"TargetValue", 3}, {"PassiveStatus", {31004}}, {"SkillGroup", 7}}),
        // A three-turn slow on the target.
        skill(20107, "HeavyAttack", {{"ActiveStatus", {{{"StatusId", 31006}, {"Chance", {100}}}}}}),
        // The passive bonus of 20105 as an active status.
        skill(20108, "HeavyAttack", {{"ActiveStatus", {{{"StatusId", 31004}, {"Chance", {100}}}}}}),
        // Two shields on the target.
        skill(20109, "HeavyAttack",
              {{"ActiveStatus",
                {{{"StatusId", 31002}, {"Chance", {100}}},
                 {{"StatusId", 31005}, {"Chance", {100}}}}}}),
        // A veil that hides the target and takes its stun off.
        skill(20110, "HeavyAttack", {{"ActiveStatus", {{{"StatusId", 31012}, {"Chance", {100}}}}}}),
        // A blow that takes the target's slow off.
        skill(20111, "HeavyAttack", {{"CounterStatus", {31006}}}),
        // A ward given for good.
        skill(20112, "HeavyAttack", {{"ActiveStatus", {{{"StatusId", 31013}, {"Chance", {100}}}}}}),
    });
    auto status = [](int id, const std::string& cls, const json& extra) {
        json row = {
            {"ID", id}, {"Class", cls}, {"Turns", 3}, {"Chance", {100}}, {"TargetValue", 1}};
        if (extra.is_object()) {
            row.update(extra);
        }
        return row;
    };
    // Some statuses work as pairs: 31002 and 31005 are both given by skill 20109, and 31012
    // counters 31003. Status 31004 serves as the passive of 20105 and as the active status of
    // 20108, so its values matter to both.
    document["Status"] = json::array({
        status(31001, "BuffStatus",
               {{"IsBuff", true},
                {"MaxStack", 3},
                {"TriggerPhase", {1}},
                {"ExtraStats", {{"ExtraPhyDef", {0, 10, 20, 30}}}}}),
        status(31002, "BuffStatus",
               {{"IsBuff", true}, {"Turns", 5}, {"ExtraStats", {{"DmgShield", {30}}}}}),
        status(31003, "Stun",
               {{"Turns", 1}, {"SkipMove", true}, {"SkipAttack", true}, {"TriggerPhase", {2}}}),
        status(31004, "BuffStatus", {{"IsBuff", true}, {"ExtraStats", {{"ExtraPhyDef", {5, 10}}}}}),
        status(31005, "BuffStatus",
               {{"IsBuff", true}, {"Turns", 5}, {"ExtraStats", {{"DmgShield", {50}}}}}),
        status(31006, "BuffStatus", {{"Turns", 3}, {"ExtraStats", {{"ExtraDodge", {-5}}}}}),
        status(31009, "BreakStun", {{"Turns", 2}, {"SkipMove", true}, {"SkipAttack", true}}),
        status(31012, "BuffStatus",
               {{"IsBuff", true}, {"Turns", 2}, {"Invisible", true}, {"CounterStatus", {31003}}}),
        status(31013, "BuffStatus",
               {{"IsBuff", true},
                {"Turns", 1},
                {"Persistent", true},
                {"ExtraStats", {{"DmgAbsMPPct", {40}}}}}),
    });
    auto enemy = [](int id, const std::string& prefab, const json& extra) {
        json row = {{"ID", id},
                    {"Prefab", prefab},
                    {"MaxHP", 100},
                    {"MaxMP", 50},
                    {"PhyAtk", 50},
                    {"MagAtk", 40},
                    {"Hit", 100},
                    {"CritDmg", 150},
                    {"RemoveAfterDead", 2},
                    {"LifeStealable", true},
                    {"Treasure", {{"Exp", 7}, {"Gold", 10}}},
                    {"Skills", {{{"SkillId", 20001}, {"Weight", 1}}}}};
        // The Rat passes {}, which is a null json, and update throws on an argument that is not an
        // object.
        if (extra.is_object()) {
            row.update(extra);
        }
        return row;
    };
    document["Enemy"] = json::array({
        enemy(10100, "Rat", {}),
        enemy(10101, "CryptWarden", {{"BreakPoint", 10}, {"BreakStatus", 31009}}),
        enemy(10102, "SpiritWolf", {{"LifeTime", 3}}),
    });
    return document;
}

namespace {

// The game's looks with every effect staying where it was put: the skills' tests look at which
// effects a skill shows and where, after the skill is over; how long an effect shows is the
// looks' own (and is tested on the game's scene).
std::string LooksThatStay() {
    std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/looks.json");
    std::stringstream text;
    text << in.rdbuf();
    // The ordered type keeps the entries in the order of the file; plain json would sort them by
    // key.
    nlohmann::ordered_json looks = nlohmann::ordered_json::parse(text.str());
    for (auto& [path, entry] : looks["looks"].items()) {
        // Erasing a key that an entry lacks does nothing, so looks without a release time pass
        // through unchanged.
        entry.erase("releaseIn");
    }
    return looks.dump();
}

} // namespace

// Every Class named in the Skill and Status tables of CombatDatabaseJson is registered here; a row
// with a new class needs its name added to these lists.
CombatScene::CombatScene() : db(testing_support::BuildDatabase(CombatDatabaseJson())) {
    vm::Looks::Load(LooksThatStay());
    for (const char* name : {"NormalAttack", "BowAttack", "HeavyAttack", "ElectroShoot",
                             "GeneralBuff", "InteractAction"}) {
        skillClasses.Register<TestStrike>(name);
    }
    for (const char* name : {"BuffStatus", "Stun", "BreakStun"}) {
        statusClasses.Register<CountingStatus>(name);
    }
    // The templates are given the addresses of db and of both class registries, which are members
    // of the scene.
    vm::RegisterCharacterTemplates(engine().templates(),
                                   vm::CharacterParts{&db, &skillClasses, &statusClasses, false});
    vm::RegisterMapTemplates(engine().templates());
    // Needs the looks loaded above, as the templates are made from them.
    vm::Looks::RegisterTemplates(engine().templates());
    grid = &engine().CreateObject(vm::RoguelikeMapController::ObjectName);
    map = &grid->AddComponent<vm::RoguelikeMapController>();
    engine::GameObject& dungeon = engine().CreateObject("DungeonManager");
    manager = &dungeon.AddComponent<StandInDungeonManager>();
}

CombatScene::~CombatScene() {
    vm::Looks::Clear();
}

// Assigns into the existing member, so the address of db given to the character templates stays
// valid.
void CombatScene::UseDatabase(const nlohmann::json& document) {
    db = testing_support::BuildDatabase(document);
}

void CombatScene::Build(const std::vector<std::string>& rows) {
    map->Generate(grid_test::RunFromAscii(rows));
}

// Throws instead of returning null, so a wrong coordinate fails the test with the tile's name.
vm::PathNode& CombatScene::Node(int x, int y) const {
    vm::PathNode* node = map->PathNodeIndex({x, y});
    if (node == nullptr) {
        throw std::out_of_range("no node at " + vm::GridIndex(x, y).Name());
    }
    return *node;
}

// Makes the scene object from the data, adds the test components before the character is moved,
// and looks up its default skills once it stands on its tile.
engine::GameObject& CombatScene::Place(vm::BasicCharacterData& data, int x, int y) {
    engine::GameObject& object = data.CreateSceneObject(nullptr);
    object.AddComponent<InstantClips>();
    object.AddComponent<RecordingBars>();
    object.AddComponent<StandInItems>();
    Part<vm::RoguelikeCharacterController>(object).runLedger = &ledger;
    auto placed = Part<vm::RoguelikeMovementController>(object).SetIndex({x, y}, false, 1, 0);
    // No engine step is run here, so the placement has to be finished when SetIndex returns; one
    // that is still pending counts as failed too.
    if (!placed.IsResolved()) {
        throw std::logic_error("cannot place a character on " + vm::GridIndex(x, y).Name());
    }
    Part<vm::RoguelikeAttackController>(object).FindDefaultSkills();
    return object;
}

engine::GameObject& CombatScene::PutEnemy(int x, int y, int enemyId) {
    auto data = vm::EnemyData::Create(db, vm::IShopPurchases::None(),
                                      db.FindEnemyConfigData(enemyId), nullptr);
    // Place takes only a reference, so the scene keeps a shared owner of the data.
    characters.push_back(data);
    return Place(*data, x, y);
}

engine::GameObject& CombatScene::PutTemplateEnemy(int x, int y, int templateId, int level) {
    auto row = db.FindEnemyConfigData(vm::EnemyWeight::EnemyDataType::Template, templateId, level);
    if (row == nullptr) {
        throw std::logic_error("no template " + std::to_string(templateId) + " at level " +
                               std::to_string(level));
    }
    auto data = vm::EnemyData::Create(db, vm::IShopPurchases::None(), row, nullptr);
    characters.push_back(data);
    return Place(*data, x, y);
}

engine::GameObject& CombatScene::PutPlayer(int x, int y) {
    auto record = std::make_shared<vm::CharacterDynamicData>();
    record->Job = vm::DataManager::Job::FIGHTER;
    // These are the rows marked HideFromMenu in the Skill table; a test that wants another skill
    // has to add it.
    for (int id : {20001, 20003, 20011, 20059}) {
        auto skill = std::make_shared<vm::SkillDynamicData>();
        skill->SkillId = id;
        record->Skills.push_back(skill);
    }
    auto data = std::make_shared<vm::PlayerData>(db, vm::IShopPurchases::None(), record);
    characters.push_back(data);
    engine::GameObject& player = Place(*data, x, y);
    // Set after Place, so the manager learns of the player only once it stands on the grid.
    manager->player = &player;
    return player;
}

} // namespace combat_test
