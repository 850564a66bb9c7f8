#include "actors/CharacterTemplates.h"

#include "actors/EnemyAI.h"
#include "dungeon/ChestMonsterInteraction.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapTemplates.h"
#include "effects/BreakableTemplates.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/Looks.h"
#include "skills/SkillClasses.h"
#include "support/CombatFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

// The bodies the game makes for the content's rows: every prefab a row names has one, bosses
// are made as bosses with the boss moves, the hunting wolves as monsters, and the chest
// monster is a character that sleeps as a chest until it is woken.

namespace {

using combat_test::CombatScene;
using Kind = vm::MapObject::RoguelikeObjectType;

class GameBodies : public CombatScene {
protected:
    GameBodies() {
        skillClasses = vm::SkillClassRegistry();
        statusClasses = vm::StatusClassRegistry();
        UseDatabase(combat_test::ContentDatabaseJson());
        vm::RegisterBreakableTemplates(
            engine().templates(), vm::CharacterParts{&db, &skillClasses, &statusClasses, false});
    }
};

TEST_F(GameBodies, EveryPrefabOfTheContentHasABodyAndEveryCharacterBodyALook) {
    std::vector<const vm::EnemyConfigData*> rows;
    for (const auto& row : db.Enemy) {
        rows.push_back(&row);
    }
    for (const auto& row : db.EnemyTemplate) {
        rows.push_back(&row);
    }
    for (const vm::EnemyConfigData* row : rows) {
        EXPECT_TRUE(engine().templates().Has("Character/" + row->Prefab))
            << "row " << row->ID << " names " << row->Prefab;
    }
    for (const vm::CharacterTemplatePath& entry : vm::CharacterTemplatePaths()) {
        EXPECT_NE(vm::Looks::Find(entry.path), nullptr) << entry.path;
    }
}

TEST_F(GameBodies, BossesAreMadeAsBossesAndTheHuntingWolvesAsMonsters) {
    struct Case {
        int from, to;
        Kind kind;
    };
    const std::vector<Case> cases = {
        {60101, 60116, Kind::Boss},  {60032, 60032, Kind::Enemy}, {60042, 60042, Kind::Enemy},
        {60052, 60052, Kind::Enemy}, {60062, 60062, Kind::Enemy}, {60072, 60072, Kind::Enemy},
        {60091, 60091, Kind::Enemy},
    };
    for (const Case& c : cases) {
        for (int id = c.from; id <= c.to; ++id) {
            SCOPED_TRACE("row " + std::to_string(id));
            auto row = db.FindEnemyTemplateData(id);
            ASSERT_NE(row, nullptr);
            engine::GameObject& body = engine().templates().Instantiate("Character/" + row->Prefab);
            EXPECT_EQ(Part<vm::MapObject>(body).roguelikeObjectType, c.kind);
        }
    }
    // With its animator a boss body plays the boss moves' clips.
    vm::BuildCharacter(engine().CreateObject("Boss"), Kind::Boss,
                       vm::CharacterParts{&db, &skillClasses, &statusClasses, true});
    EXPECT_EQ(Part<engine::Animator>(*engine::Find("Boss")).kind(), "Boss");
    for (const auto& entry : log().Entries()) {
        EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.message;
    }
}

// The chest monster of the content's row, asleep on (1, 0) beside the player on (0, 0),
// woken by the player's step into it or by a blow; then its AI fights.
class Mimic : public GameBodies, public ::testing::WithParamInterface<bool> {};

TEST_P(Mimic, SleepsAsAChestUntilAStepOrABlowWakesItThenFights) {
    const bool byBlow = GetParam();
    Build({"....", "...."});
    engine::GameObject& player = PutPlayer(0, 0);
    engine::GameObject& chest = PutTemplateEnemy(1, 0, vm::ChestMonsterTemplateId, 3);
    auto& map = Part<vm::MapObject>(chest);
    auto* ai = chest.GetComponent<vm::EnemyAI>();
    ASSERT_NE(ai, nullptr) << "its row's AI runs on it";
    EXPECT_TRUE(map.isInteractable);
    EXPECT_FALSE(map.isCharacter);
    EXPECT_TRUE(map.isAttackable);
    ai->Think();
    EXPECT_FALSE(ai->plannedAction) << "asleep it plans nothing";

    if (byBlow) {
        auto& mine = Part<vm::RoguelikeAttackController>(player);
        ASSERT_TRUE(RunUntilSettled(mine.UseSkill(mine.normalAttack, Node(1, 0)), 5));
    } else {
        ASSERT_TRUE(RunUntilSettled(Part<vm::ChestMonsterInteraction>(chest).Interact(player), 1));
    }
    EXPECT_FALSE(map.isInteractable);
    EXPECT_TRUE(map.isCharacter);

    auto& hp = Part<vm::RoguelikeAbilityController>(player);
    const int before = hp.HP();
    // Awake it bites the player on its turns (each starting as the NPC phase starts it, its
    // bite cooling down between), until a bite lands.
    auto& turns = Part<vm::RoguelikeCharacterController>(chest);
    for (int turn = 0; turn < 8 && hp.HP() == before; ++turn) {
        ASSERT_TRUE(RunUntilSettled(turns.StartTurn(), 5));
        if (turn == 0) {
            EXPECT_EQ(ai->attackTarget(), &player);
        }
        ASSERT_TRUE(RunUntilSettled(turns.Action(), 10));
    }
    for (const auto& entry : log().Entries()) {
        EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.message;
    }
    EXPECT_LT(hp.HP(), before) << "no bite landed";
}

INSTANTIATE_TEST_SUITE_P(WokenBy, Mimic, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ABlow" : "AStep"; });

} // namespace
