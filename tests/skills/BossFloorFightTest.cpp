#include "actors/AIClasses.h"
#include "actors/CharacterTemplates.h"
#include "actors/EnemyAI.h"
#include "battle/DungeonManager.h"
#include "dungeon/DungeonData.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/MapObject.h"
#include "dungeon/PathNode.h"
#include "effects/BreakableTemplates.h"
#include "effects/ProjectileTemplates.h"
#include "engine/AnimationClips.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "foundation/Looks.h"
#include "skills/BossAreaSkills.h"
#include "skills/BossStrikeSkills.h"
#include "skills/SkillClasses.h"
#include "support/CombatFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

// Each boss floor of the content, built as a run enters it, with its bosses fighting a hero of
// the floor's level in turn until each falls. The bosses' own AIs choose their skills and every
// character plays the game's clips on the game's animator, so a cast whose clip never raises
// the event it waits for shows as the watchdog's warning.

namespace {

using combat_test::CombatScene;

std::shared_ptr<const engine::AnimationClipTable> ShippedClips() {
    std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/clips.json");
    std::stringstream text;
    text << in.rdbuf();
    return engine::AnimationClipTable::Parse(text.str(), "content/clips.json");
}

bool IsBossFamilyClass(const std::string& name) {
    static const std::set<std::string> names = {
        "BossAttack", "BossAttackKnight", "ChainThump",     "CassockCut", "RageRoar",
        "DeathTouch", "SilkWrap",         "ExecutionSlash", "Retreat",    "JumpStrike",
        "Earthquake", "Gluttony",         "DrainMana",      "Fear"};
    return names.count(name) > 0;
}

bool IsBossRow(int id) {
    return id >= 60101 && id <= 60116;
}

class BossFloorFight : public CombatScene, public ::testing::WithParamInterface<int> {
protected:
    BossFloorFight() {
        skillClasses = vm::SkillClassRegistry();
        statusClasses = vm::StatusClassRegistry();
        UseDatabase(combat_test::ContentDatabaseJson());
        engine::Animator::SetClipTable(ShippedClips());
        // The game's bodies, animator included, over the fixture's still ones.
        const vm::CharacterParts parts{&db, &skillClasses, &statusClasses, true};
        for (const vm::CharacterTemplatePath& entry : vm::CharacterTemplatePaths()) {
            engine().templates().Register(entry.path, [entry, parts](engine::GameObject& object) {
                vm::BuildCharacterTemplate(object, entry, parts);
            });
        }
        vm::RegisterBreakableTemplates(engine().templates(), parts);
        vm::RegisterProjectileTemplates(engine().templates());
        vm::RegisterBossSkillTemplates(engine().templates());
        dm = &manager->gameObject().AddComponent<vm::DungeonManager>();
        dm->database = &db;
        dm->mapController = map;
    }
    ~BossFloorFight() override { engine::Animator::SetClipTable(nullptr); }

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

    // Coarse frames: the fight spans minutes of game time over a whole floor. Every frame
    // notes the skill the watched boss is using.
    static constexpr float Frame = 0.05f;
    void Step() {
        clock().Step(Frame);
        std::shared_ptr<vm::ISkill> now = watched != nullptr ? watched->runningSkill : nullptr;
        if (now != using_) {
            // A use that ended without the event its clip owes it did nothing it should.
            if (using_ != nullptr && !using_->done()) {
                unanswered.insert(using_->data()->ID);
            }
            using_ = now;
        }
        if (now != nullptr) {
            used.insert(now->data()->ID);
        }
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += Frame) {
            Step();
        }
    }
    template <class T>
    bool Settle(const engine::Promise<T>& promise, float maxSeconds) {
        for (float t = 0; t < maxSeconds && promise.IsPending(); t += Frame) {
            Step();
        }
        return !promise.IsPending();
    }

    // Takes the AI off a character (one that gets its data again gets its AI again, so this
    // runs before every turn).
    void StandDown(engine::GameObject& who) {
        if (auto* ai = who.GetComponent<vm::EnemyAI>()) {
            engine().Destroy(*ai);
        }
    }

    vm::DungeonManager* dm = nullptr;
    vm::DungeonData run;
    vm::RoguelikeAttackController* watched = nullptr;
    std::set<int> used;
    std::set<int> unanswered;
    std::shared_ptr<vm::ISkill> using_;
};

// The floors are tests of their own: each fight spans minutes of game time over a whole floor.
TEST_P(BossFloorFight, EveryBossFightsWithEachOfItsSkillsOnItsFloorUntilItFalls) {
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
        // Only the bosses stay on their floor, with the grid as prepared: the floor's other
        // monsters and objects are the soak's, and on the deepest floors they cost the run its
        // time under the sanitizers.
        std::erase_if(prepared.enemyData, [](const auto& r) {
            return r->EnemyDataType != vm::EnemyWeight::EnemyDataType::Template ||
                   !IsBossRow(r->CharacterId);
        });
        prepared.objectData.clear();
        prepared.treasureData.clear();
        // No war fog or traps either: what they bring out would act beside the boss.
        prepared.mapData->fogIndex.clear();
        prepared.mapData->trapIndex.clear();
        // The bosses of the floor take the hero on in turn, on the level as it was entered.
        run = prepared.Clone();
        dm->GenerateLevel(run, true);
        Run(2.0f);
        engine::GameObject* hero = dm->player();
        ASSERT_NE(hero, nullptr);
        hero->AddComponent<combat_test::RecordingBars>();
        auto& mine = Part<vm::RoguelikeAttackController>(*hero);
        mine.FindDefaultSkills();
        ASSERT_NE(mine.normalAttack, nullptr);
        // Held weakly: a fallen boss leaves the floor after a few turns.
        std::vector<engine::Handle<engine::GameObject>> bosses;
        for (const auto& member : dm->enemies) {
            engine::GameObject* who = member.Get();
            auto* enemy = who != nullptr ? dynamic_cast<vm::EnemyData*>(
                                               Part<vm::RoguelikeAbilityController>(*who).ability())
                                         : nullptr;
            if (enemy != nullptr && IsBossRow(enemy->configData->ID)) {
                bosses.push_back(who);
            }
        }
        ASSERT_EQ(static_cast<int>(bosses.size()), level.BossCount);
        for (const engine::Handle<engine::GameObject>& held : bosses) {
            engine::GameObject* boss = held.Get();
            ASSERT_NE(boss, nullptr) << "a boss left the floor before its fight";
            SCOPED_TRACE("boss " + boss->name);
            ASSERT_EQ(Part<vm::MapObject>(*boss).roguelikeObjectType,
                      vm::MapObject::RoguelikeObjectType::Boss);
            auto* enemy =
                dynamic_cast<vm::EnemyData*>(Part<vm::RoguelikeAbilityController>(*boss).ability());
            // Its AI back, where the fights before stood it down.
            if (boss->GetComponent<vm::EnemyAI>() == nullptr) {
                vm::AttachEnemyAI(*boss, enemy->configData->AI);
            }
            ASSERT_NE(boss->GetComponent<vm::EnemyAI>(), nullptr);
            std::set<int> own;
            bool bossFamily = false;
            for (const auto& weighted : Part<vm::RoguelikeAbilityController>(*boss).skills) {
                own.insert(weighted.obj->data()->ID);
                bossFamily =
                    bossFamily || IsBossFamilyClass(weighted.obj->data()->configData->Class);
            }
            EXPECT_TRUE(bossFamily);
            watched = &Part<vm::RoguelikeAttackController>(*boss);
            used.clear();
            unanswered.clear();

            int rounds = 0;
            while (held.Get() != nullptr && !Dead(*boss) && rounds < 120) {
                ++rounds;
                // One boss at a time: the floor's other bosses stand by.
                for (const engine::Handle<engine::GameObject>& other : bosses) {
                    if (other.Get() != nullptr && other.Get() != boss) {
                        StandDown(*other.Get());
                    }
                }
                // The hero stays standing for the floor's next boss. Until every skill has been
                // seen the boss is held low enough that the skills it keeps for its last stand
                // are drawn too; then the hero's next blow that lands fells it.
                auto& ours = Part<vm::RoguelikeAbilityController>(*hero);
                ASSERT_FALSE(Dead(*hero)) << "round " << rounds;
                ours.SetHP(ours.MaxHP());
                auto& theirs = Part<vm::RoguelikeAbilityController>(*boss);
                theirs.SetHP(used.size() < own.size() ? std::max(1, theirs.MaxHP() * 3 / 10) : 1);
                ASSERT_TRUE(StandBeside(*hero, *boss)) << "no tile beside the boss";
                ASSERT_TRUE(dm->playerTurn()) << "round " << rounds;
                // The hero strikes, then the turn goes round and the boss's AI answers.
                auto blow =
                    mine.UseSkill(mine.normalAttack,
                                  *Part<vm::RoguelikeMovementController>(*boss).GetCurrentNode());
                ASSERT_TRUE(Settle(blow, 8.0f)) << "the hero's blow stalled";
                if (Dead(*boss)) {
                    break;
                }
                ASSERT_TRUE(Settle(dm->EndTurn(vm::DungeonManager::EndTurnAction::Attack), 30.0f))
                    << "the turn stalled in round " << rounds;
                Run(0.5f);
            }
            watched = nullptr;
            Step();
            EXPECT_TRUE(held.Get() == nullptr || Dead(*boss))
                << "the boss stood " << rounds << " rounds";
            EXPECT_EQ(used, own) << "rounds " << rounds;
            EXPECT_TRUE(unanswered.empty())
                << "uses whose clips raised no event: " << ::testing::PrintToString(unanswered);
        }
        std::vector<std::string> faults;
        for (const auto& entry : log().Entries()) {
            if (entry.level != engine::LogLevel::Info) {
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
    const vm::DataManager db = testing_support::BuildDatabase(combat_test::ContentDatabaseJson());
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
