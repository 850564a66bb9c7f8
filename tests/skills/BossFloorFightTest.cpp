#include "actors/EnemyAI.h"
#include "battle/DungeonManager.h"
#include "data/KnownClasses.h"
#include "dungeon/DungeonData.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/MapObject.h"
#include "dungeon/PathNode.h"
#include "engine/GameObject.h"
#include "skills/BossAreaSkills.h"
#include "skills/BossStrikeSkills.h"
#include "support/CombatFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>

// Each boss floor of the content, built as a run enters it, with its bosses using every boss
// skill of their lists on the player until one side falls. The enemy AI is not driven here:
// the test picks each boss's next skill itself and the turns open through the battle scene.

namespace {

using combat_test::CombatScene;

// The shipped tables, as the build packs them.
nlohmann::json ContentDatabaseJson() {
    nlohmann::json document = nlohmann::json::object();
    const std::filesystem::path folder = std::filesystem::path(VM_SOURCE_DIR) / "content/database";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream in(entry.path());
        document[entry.path().stem().string()] = nlohmann::json::parse(in);
    }
    return document;
}

// The boss clips, raised at once: every cast that waits for its hit gets it.
const std::map<std::string, std::vector<std::string>>& BossClipEvents() {
    static const std::map<std::string, std::vector<std::string>> clips = {
        {"AttackTrigger", {"Atk", "Hit"}}, {"Summon", {"Shoot"}},
        {"AttackCastTrigger", {"Hit"}},    {"Jump", {"Hit", "Shoot"}},
        {"Skill4Trigger", {"Shoot"}},      {"Skill5Hit", {"Hit"}},
    };
    return clips;
}

bool IsBossFamilyClass(const std::string& name) {
    static const std::set<std::string> names = {
        "BossAttack", "BossAttackKnight", "ChainThump",     "CassockCut", "RageRoar",
        "DeathTouch", "SilkWrap",         "ExecutionSlash", "Retreat",    "JumpStrike",
        "Earthquake", "Gluttony",         "DrainMana",      "Fear"};
    return names.count(name) > 0;
}

class BossFloorFight : public CombatScene, public ::testing::WithParamInterface<int> {
protected:
    BossFloorFight() {
        skillClasses = vm::NewSkillRegistry();
        vm::RegisterBossStrikeSkills(skillClasses);
        vm::RegisterBossAreaSkills(skillClasses);
        // Skills of other families stand in as plain strikes.
        for (std::string_view name : vm::KnownSkillClasses()) {
            if (!skillClasses.Has(name)) {
                skillClasses.Register<combat_test::TestStrike>(name);
            }
        }
        statusClasses = vm::NewStatusRegistry();
        vm::RegisterStatusClasses(statusClasses);
        UseDatabase(ContentDatabaseJson());
        vm::RegisterBossSkillTemplates(engine().templates());
        dm = &manager->gameObject().AddComponent<vm::DungeonManager>();
        dm->database = &db;
        dm->mapController = map;
    }

    static int Distance(vm::GridIndex a, vm::GridIndex b) {
        return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
    }
    static vm::GridIndex Where(engine::GameObject& who) {
        return Part<vm::RoguelikeMovementController>(who).index();
    }
    static bool Dead(engine::GameObject& who) {
        return Part<vm::RoguelikeCharacterController>(who).IsDead();
    }

    // The player on a free tile beside the boss.
    bool StandBeside(engine::GameObject& player, engine::GameObject& boss) {
        if (Distance(Where(player), Where(boss)) <= 1) {
            return true;
        }
        vm::PathNode* at = Part<vm::RoguelikeMovementController>(boss).GetCurrentNode();
        for (vm::PathNode* free : map->FindAvailableNodeInRange(*at, 1)) {
            auto placed =
                Part<vm::RoguelikeMovementController>(player).SetIndex(free->Index(), false, 1, 0);
            if (placed.IsResolved()) {
                return true;
            }
        }
        return false;
    }

    // Coarse frames: the fight spans many minutes of game time over a whole floor.
    static constexpr float Frame = 0.05f;
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += Frame) {
            clock().Step(Frame);
        }
    }
    template <class T>
    bool Settle(const engine::Promise<T>& promise, float maxSeconds) {
        for (float t = 0; t < maxSeconds && promise.IsPending(); t += Frame) {
            clock().Step(Frame);
        }
        return !promise.IsPending();
    }

    // Takes the AIs off every group, summons included (a character that gets its data again
    // gets its AI again, so this runs before every turn).
    void StandDown() {
        for (auto* group : {&dm->enemies, &dm->summons, &dm->mapObjects}) {
            for (const auto& member : *group) {
                if (engine::GameObject* who = member.Get()) {
                    if (auto* ai = who->GetComponent<vm::EnemyAI>()) {
                        engine().Destroy(*ai);
                    }
                }
            }
        }
        Run(0.05f);
    }

    vm::DungeonManager* dm = nullptr;
    vm::DungeonData run;
};

// The floors are tests of their own: each fight spans minutes of game time over a whole floor.
TEST_P(BossFloorFight, EveryBossUsesEachOfItsBossSkillsOnItsFloorUntilOneSideFalls) {
    int fights = 0;
    for (const vm::LevelConfigData& level : db.Level) {
        if (level.Level != GetParam()) {
            continue;
        }
        ASSERT_GT(level.BossCount, 0);
        fights += level.BossCount;
        SCOPED_TRACE("floor " + std::to_string(level.Level));
        testing_support::RandomScope random(static_cast<std::uint64_t>(level.Level));
        vm::DungeonData prepared;
        auto player = std::make_shared<vm::CharacterDynamicData>();
        player->Job = vm::DataManager::Job::FIGHTER;
        // A hero of about the floor's level.
        player->Exp = 1;
        while (db.GetLevelForExp(player->Exp) < level.Level && player->Exp < (1 << 29)) {
            player->Exp *= 2;
        }
        for (int id : {20001, 20003, 20011, 20059}) {
            auto known = std::make_shared<vm::SkillDynamicData>();
            known->SkillId = id;
            player->Skills.push_back(known);
        }
        prepared.playerData = player;
        vm::PrepareLevel(prepared, db, level.Level - 1, 2);
        // Map objects, and monsters whose templates do not exist yet stay out; the grid, the
        // bosses and every monster that can be built stay as prepared.
        auto buildable = [this](const std::shared_ptr<vm::CharacterDynamicData>& r) {
            const bool fromTemplate = r->EnemyDataType == vm::EnemyWeight::EnemyDataType::Template;
            const std::string prefab = fromTemplate
                                           ? db.FindEnemyTemplateData(r->CharacterId)->Prefab
                                           : db.FindEnemyConfigData(r->CharacterId)->Prefab;
            return prefab.rfind("MapItem/", 0) != 0 &&
                   engine().templates().Has("Character/" + prefab);
        };
        // Only the bosses stay on their floor: with the floor's AIs stood down the other
        // monsters would only stand there, and on the deepest floors they cost the run its
        // time under the sanitizers.
        auto boss = [this](const std::shared_ptr<vm::CharacterDynamicData>& r) {
            return r->EnemyDataType == vm::EnemyWeight::EnemyDataType::Template &&
                   r->CharacterId >= 60101 && r->CharacterId <= 60116;
        };
        std::erase_if(prepared.enemyData, [&](const auto& r) { return !buildable(r) || !boss(r); });
        prepared.objectData.clear();
        prepared.treasureData.clear();
        // No war fog or traps either: what they bring out would act beside the boss.
        prepared.mapData->fogIndex.clear();
        prepared.mapData->trapIndex.clear();
        // Each boss fights a fresh hero on the level as it was entered.
        for (int fight = 0; fight < level.BossCount; ++fight) {
            run = prepared.Clone();
            dm->GenerateLevel(run, true);
            Run(2.0f);
            engine::GameObject* hero = dm->player();
            ASSERT_NE(hero, nullptr);
            hero->AddComponent<combat_test::RecordingBars>();
            hero->AddComponent<combat_test::InstantClips>();
            Part<vm::RoguelikeAttackController>(*hero).FindDefaultSkills();
            ASSERT_NE(Part<vm::RoguelikeAttackController>(*hero).normalAttack, nullptr);

            std::vector<engine::GameObject*> bosses;
            for (const auto& member : dm->enemies) {
                engine::GameObject* who = member.Get();
                auto* kind = who != nullptr ? who->GetComponent<vm::MapObject>() : nullptr;
                auto* enemy = who != nullptr
                                  ? dynamic_cast<vm::EnemyData*>(
                                        Part<vm::RoguelikeAbilityController>(*who).ability())
                                  : nullptr;
                if (kind != nullptr && enemy != nullptr && enemy->configData->ID >= 60101 &&
                    enemy->configData->ID <= 60116) {
                    bosses.push_back(who);
                }
            }
            ASSERT_EQ(static_cast<int>(bosses.size()), level.BossCount);
            // The test chooses the boss's skills itself, so the floor's own AIs stand down:
            // the fight measures the boss skills alone (whole floors with their AIs are the
            // soak's).
            StandDown();

            {
                engine::GameObject* boss = bosses[static_cast<std::size_t>(fight)];
                auto& clips = boss->AddComponent<combat_test::InstantClips>();
                clips.clips = BossClipEvents();
                auto& attack = Part<vm::RoguelikeAttackController>(*boss);
                std::vector<std::shared_ptr<vm::ISkill>> own;
                for (const auto& weighted : Part<vm::RoguelikeAbilityController>(*boss).skills) {
                    if (IsBossFamilyClass(weighted.obj->data()->configData->Class)) {
                        own.push_back(weighted.obj);
                    }
                }
                ASSERT_FALSE(own.empty());
                std::set<int> used;
                int rounds = 0;
                while (!Dead(*boss) && !Dead(*hero) && rounds < 200) {
                    ++rounds;
                    ASSERT_TRUE(StandBeside(*hero, *boss));
                    // The boss: the first skill of its list it has not used yet and may use now,
                    // else any it may use.
                    std::shared_ptr<vm::ISkill> pick;
                    for (const auto& skill : own) {
                        if (!skill->cooldown() &&
                            (pick == nullptr || used.count(skill->data()->ID) == 0)) {
                            if (pick == nullptr || used.count(pick->data()->ID) > 0) {
                                pick = skill;
                            }
                        }
                    }
                    vm::PathNode& aim =
                        *Part<vm::RoguelikeMovementController>(*hero).GetCurrentNode();
                    if (pick != nullptr && !attack.IsChanneling()) {
                        auto use = attack.UseSkill(pick, aim);
                        ASSERT_TRUE(Settle(use, 8.0f)) << pick->data()->ID << " stalled";
                        ASSERT_TRUE(use.IsResolved()) << pick->data()->ID << " refused";
                        used.insert(pick->data()->ID);
                    }
                    Run(1.5f);
                    if (used.size() < own.size()) {
                        // Until every skill has been seen, both sides are kept standing.
                        for (engine::GameObject* side : {boss, hero}) {
                            auto& ability = Part<vm::RoguelikeAbilityController>(*side);
                            if (!Dead(*side)) {
                                ability.SetHP(ability.MaxHP());
                            }
                        }
                    }
                    if (Dead(*boss) || Dead(*hero)) {
                        break;
                    }
                    // The player strikes back, then the turn goes round.
                    if (StandBeside(*hero, *boss)) {
                        auto& mine = Part<vm::RoguelikeAttackController>(*hero);
                        auto blow = mine.UseSkill(
                            mine.normalAttack,
                            *Part<vm::RoguelikeMovementController>(*boss).GetCurrentNode());
                        ASSERT_TRUE(Settle(blow, 8.0f));
                    }
                    if (dm->playerTurn()) {
                        StandDown();
                        ASSERT_TRUE(
                            Settle(dm->EndTurn(vm::DungeonManager::EndTurnAction::Attack), 15.0f))
                            << "the turn stalled";
                    }
                    // A channelled leap casts at the turn start and strikes some 1.3 s later.
                    attack.StartTurn();
                    Run(1.5f);
                }
                EXPECT_TRUE(Dead(*boss) || Dead(*hero)) << "nobody fell in " << rounds << " rounds";
                EXPECT_EQ(used.size(), own.size())
                    << "every boss skill used; rounds " << rounds
                    << (Dead(*hero) ? ", hero fell" : "") << (Dead(*boss) ? ", boss fell" : "");
            }
        }
        std::vector<std::string> faults;
        for (const auto& entry : log().Entries()) {
            // Monsters that a boss calls up play on the engine's animator here, whose clips
            // this test does not drive: their plain skills end through the watchdog. Only the
            // boss skills are this test's to judge.
            const bool minionsClip =
                entry.message.rfind("Skill 2", 0) == 0 &&
                entry.message.find("settled by the watchdog") != std::string::npos &&
                entry.message.rfind("Skill 24", 0) != 0 && entry.message.rfind("Skill 206", 0) != 0;
            if (entry.level != engine::LogLevel::Info && !minionsClip) {
                faults.push_back(entry.message);
            }
        }
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        log().Clear();
    }
    EXPECT_GT(fights, 0) << "no boss floor " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(BossFloors, BossFloorFight,
                         ::testing::Values(10, 20, 30, 40, 50, 60, 70, 80, 90, 100));

// Every boss of a boss floor holds some boss skill, and the floors between them hold all.
TEST(BossFloorContent, TheBossFloorsMeetEveryBossClass) {
    const vm::DataManager db = testing_support::BuildDatabase(ContentDatabaseJson());
    std::set<std::string> met;
    int floors = 0;
    for (const vm::LevelConfigData& level : db.Level) {
        if (level.BossCount == 0) {
            continue;
        }
        ++floors;
        for (const auto& boss : level.BossList()) {
            ASSERT_NE(boss.obj, nullptr);
            SCOPED_TRACE("floor " + std::to_string(level.Level) + ", boss " +
                         std::to_string(boss.obj->ID));
            int own = 0;
            for (const auto& entry : boss.obj->Skills) {
                const std::string& cls = db.FindSkillConfigData(entry.SkillId)->Class;
                if (IsBossFamilyClass(cls)) {
                    met.insert(cls);
                    ++own;
                }
            }
            EXPECT_GT(own, 0);
        }
    }
    EXPECT_EQ(floors, 10);
    EXPECT_EQ(met.size(), 14u) << ::testing::PrintToString(met);
}

} // namespace
