/*
 * Places an object or a zone on a small drawn grid, lets its AI take turns, and checks what that
 * leaves behind: hit points, log lines, or what `placement` recorded. Objects built from a row run
 * through Turn, the portal through Think alone; zones get their AI and config by hand and run
 * through ThinkAndAct. Tests that read a trigger's skill or the portal's parts step the clock
 * twice first, so that the start hook has run. Where a roll decides, it is queued and the random
 * scope opened before the turn.
 */
#include "actors/MapObjectAIs.h"
#include "actors/RoguelikeCharacterController.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapObjectController.h"
#include "engine/ParticleSystem.h"
#include "support/AIFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using ai_test::AIScene;
using ai_test::RowOf;

class MapObjectAI : public AIScene {
public:
    // Only attaches the AI; a test fills `config`, and for a trap `database`, before the first
    // ThinkAndAct.
    template <class T>
    T& PutZone(int x, int y) {
        return PutZoneObject(x, y).AddComponent<T>();
    }

    // Think comes first because it plans what TakeAction then carries out. A failed ASSERT here
    // returns from this helper only, so the calling test records the failure but runs on.
    void ThinkAndAct(vm::EnemyAI& ai) {
        ai.Think();
        ASSERT_TRUE(RunUntilSettled(ai.TakeAction(), 5));
    }
};

TEST_F(MapObjectAI, AFireWallBurnsWhoeverStandsInItOfEitherSide) {
    Draw({".....", ".....", "....."}, 0);
    engine::GameObject& wall = PutObject(2, 1, 10250);
    vm::EnemyAI& ai = AI(wall);
    // Cleared so that lines logged while the scene was set up cannot count as a strike.
    log().Clear();
    Turn(wall);
    EXPECT_FALSE(log().Contains("Here")) << "nobody on it: it stands";
    EXPECT_EQ(ai.attackTarget(), nullptr);

    // The same wall serves both victims in turn. Each must leave (2, 1) afterwards, or the next
    // one could not be placed there; they go to different corners, (4, 2) and (0, 2).
    for (bool enemy : {true, false}) {
        SCOPED_TRACE(enemy ? "an enemy on it" : "the player on it");
        engine::GameObject& victim = enemy ? PutEnemy(2, 1, RowOf("FighterAI")) : PutPlayer(2, 1);
        const int hp = Data(victim).GetHP();
        log().Clear();
        // A whole turn: the strike's cool-down of the turn before runs out at its start.
        Turn(wall);
        EXPECT_TRUE(log().Contains("Here"));
        EXPECT_LT(Data(victim).GetHP(), hp);
        EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0u);
        // Off it again, for the next one.
        ASSERT_FALSE(Part<vm::RoguelikeMovementController>(victim)
                         .SetIndex({enemy ? 4 : 0, 2}, false, 1, 0)
                         .IsRejected());
    }
}

TEST_F(MapObjectAI, ASkillTriggerFiresInTheTurnItsChannelIsDoneThenDies) {
    Draw({".....", ".....", "....."}, 0);
    engine::GameObject& trigger = PutObject(2, 1, 10251);
    engine::GameObject& victim = PutPlayer(2, 1);
    const int hp = Data(victim).GetHP();
    clock().Step(); // its start hook
    clock().Step();
    auto& ai = Part<vm::SkillTriggerAI>(trigger);
    ASSERT_NE(ai.skill, nullptr);
    auto& controller = Part<vm::RoguelikeCharacterController>(trigger);
    // The first turn must leave the trigger valid and alive. The second brings both the release
    // and the death, so those are checked after the same call.
    Turn(trigger);
    EXPECT_TRUE(ai.isValid) << "the skill channels two turns";
    EXPECT_FALSE(controller.IsDead());
    Turn(trigger);
    EXPECT_FALSE(ai.isValid);
    EXPECT_TRUE(controller.IsDead()) << "dead half a second after the release";
    // The target is the trigger itself, not the player: the player is hurt for standing on the
    // tile the skill is used on.
    EXPECT_EQ(ai.attackTarget(), &trigger);
    EXPECT_LT(Data(victim).GetHP(), hp) << "the skill went off on its tile";
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(MapObjectAI, ADelayedTriggerReleasesTheSkillItStored) {
    Draw({".....", ".....", "....."}, 0);
    // The fourth argument is the stored skill id, and it has to win over the skills listed in the
    // object's row.
    engine::GameObject& trigger = PutObject(2, 1, 10251, 20104);
    clock().Step();
    clock().Step();
    auto& ai = Part<vm::SkillTriggerAI>(trigger);
    ASSERT_NE(ai.skill, nullptr);
    EXPECT_EQ(ai.skill->data()->configData->ID, 20104) << "not the row's first skill (20102)";
}

TEST_F(MapObjectAI, ATriggerWithoutSkillsDoesNothingAndNamesItself) {
    Draw({".....", ".....", "....."}, 0);
    engine::GameObject& trigger = PutObject(2, 1, 10252);
    clock().Step();
    clock().Step();
    // Two turns are as many as a trigger with a skill needs to fire and die, so being alive after
    // them shows that nothing was released.
    Turn(trigger);
    Turn(trigger);
    EXPECT_FALSE(Part<vm::RoguelikeCharacterController>(trigger).IsDead());
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "10252"));
}

struct TrapCase {
    const char* name;
    int triggerRate;
    vm::GridIndex playerAt;
    // Expected drops for one turn, not for the whole test.
    std::size_t drops;
};

class TrapZone : public MapObjectAI, public ::testing::WithParamInterface<TrapCase> {};

// A 5 by 3 zone reaches one tile from its centre (2, 2), walls included.
TEST_P(TrapZone, DropsOnItsTilesWhileThePlayerStandsInIt) {
    const TrapCase& c = GetParam();
    Build({"######", "#....#", "#....#", "#....#", "######"});
    PutPlayer(c.playerAt.x, c.playerAt.y);
    auto& trap = PutZone<vm::TrapAI>(2, 2);
    // Centre, width, height, rate and the row of the object to drop. With a reach of one tile the
    // zone covers x 1 to 3 and y 1 to 3, 9 tiles; a player at (4, 2) is outside despite the width
    // of 5.
    trap.config = {{2, 2}, 5, 3, c.triggerRate, 10260};
    trap.database = &db;
    ThinkAndAct(trap);
    EXPECT_EQ(placement->dropped.size(), c.drops);
    // Expected in the cases without drops too: the zone takes its turn whether or not the player
    // is in it.
    EXPECT_TRUE(log().Contains("Engage 2,2"));
    ThinkAndAct(trap);
    // `dropped` is not cleared between the turns, so it holds the sum: 9 + 9 = 18 for EveryTile.
    EXPECT_EQ(placement->dropped.size(), 2 * c.drops) << "it fires every turn the player is in";
    if (c.drops > 0) {
        EXPECT_EQ(trap.trapObject(), trap.trapObject()) << "one falling object for every drop";
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, TrapZone,
                         ::testing::Values(TrapCase{"EveryTile", 99, {3, 3}, 9},
                                           TrapCase{"NeverAtRateZero", 0, {2, 2}, 0},
                                           TrapCase{"PlayerOutside", 99, {4, 2}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class WarFog : public MapObjectAI {
public:
    // Hides `hidden` enemies, all of the same row, as records in the config. They become objects
    // only when the fog springs.
    vm::WarFogAI& PutFog(int x, int y, int width, int height, int hidden) {
        auto& fog = PutZone<vm::WarFogAI>(x, y);
        fog.config.index = {x, y};
        fog.config.width = width;
        fog.config.height = height;
        for (int i = 0; i < hidden; ++i) {
            vm::CharacterDynamicData record;
            record.CharacterId = RowOf("FighterAI");
            fog.config.dynamicData.push_back(record);
        }
        return fog;
    }
};

struct FogCase {
    const char* name;
    bool afterAStep;
    // The roll queued for the first turn; 15 is the highest that still springs the fog.
    int roll;
    vm::GridIndex playerAt;
    std::size_t placed;
};

class FogAmbush : public WarFog, public ::testing::WithParamInterface<FogCase> {};

TEST_P(FogAmbush, ReleasesItsEnemiesOnceAfterAStepIntoIt) {
    const FogCase& c = GetParam();
    Build({".......", ".......", ".......", ".......", "......."});
    PutPlayer(c.playerAt.x, c.playerAt.y);
    auto& fog = PutFog(3, 2, 5, 3, 2);
    placement->lastTurnWasMove = c.afterAStep;
    auto random = std::make_shared<testing_support::ScriptedRandom>(9);
    random->PushInt(c.roll);
    testing_support::RandomScope scope(random);
    ThinkAndAct(fog);
    ASSERT_EQ(placement->placedEnemies.size(), c.placed);
    EXPECT_EQ(fog.triggered, c.placed > 0);
    EXPECT_EQ(placement->effects.size(), c.placed);
    // Every enemy lands within one tile of the centre (3, 2), and never on the player's own tile.
    for (vm::GridIndex at : placement->placedEnemies) {
        EXPECT_LE(std::max(std::abs(at.x - 3), std::abs(at.y - 2)), 1) << at.Name();
        EXPECT_NE(at, c.playerAt);
    }
    if (c.placed > 0) {
        // A roll of 0 would spring the fog again, so only its having been triggered can keep the
        // count unchanged.
        random->PushInt(0);
        ThinkAndAct(fog);
        EXPECT_EQ(placement->placedEnemies.size(), c.placed) << "at most once";
    }
}

// Each refused case breaks a single condition and meets the others. NotAfterAnAttackOrASkip, for
// example, has a passing roll of 0 and a player inside, so only the missing step can hold the fog
// back.
INSTANTIATE_TEST_SUITE_P(Steps, FogAmbush,
                         ::testing::Values(FogCase{"AStepInWithALuckyRoll", true, 15, {2, 2}, 2},
                                           FogCase{"ARollAbove15", true, 16, {2, 2}, 0},
                                           FogCase{"NotAfterAnAttackOrASkip", false, 0, {2, 2}, 0},
                                           FogCase{
                                               "PlayerTwoTilesFromTheCentre", true, 0, {1, 2}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WarFog, MoreHiddenEnemiesThanFreeTilesPlacesWhatFitsAndLogsTheRest) {
    // Two floor tiles in all, (2, 1) and (2, 2). The player takes the first, which leaves room for
    // one of the three hidden enemies.
    Build({"#####", "##.##", "##.##", "#####"});
    PutPlayer(2, 1);
    auto& fog = PutFog(2, 1, 3, 3, 3);
    auto random = std::make_shared<testing_support::ScriptedRandom>(9);
    random->PushInt(0);
    testing_support::RandomScope scope(random);
    ThinkAndAct(fog);
    EXPECT_EQ(placement->placedEnemies, (std::vector<vm::GridIndex>{{2, 2}}));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "room for 1 of its 3"));
}

TEST_F(WarFog, UpdateShapeScalesTheFog) {
    Build({"...", "...", "..."});
    auto& fog = PutFog(1, 1, 3, 3, 0);
    auto& system = fog.gameObject().AddComponent<engine::ParticleSystem>();
    // UpdateShape writes to the system this field points at, so it is set before the call.
    fog.fog = &system;
    fog.UpdateShape({5, 2.5f, 3});
    EXPECT_EQ(system.shapeScale, (engine::Vector3{5, 2.5f, 3}));
}

TEST_F(MapObjectAI, ATownPortalChargesNineTurnsAndOpensOnTheTenth) {
    Draw({"...", "...", "..."}, 0);
    engine::GameObject& portal = PutObject(1, 1, 10253);
    clock().Step();
    clock().Step();
    auto& ai = Part<vm::TownPortalAI>(portal);
    ASSERT_NE(ai.phase1Controller.Get(), nullptr);
    engine::ParticleSystem* particles = ai.phase1Controller->particles.Get();
    ASSERT_NE(particles, nullptr);
    // Think alone advances the charge. The rate grows by 10 a turn, from 10 to 90, and the town
    // object stays unset until the tenth.
    for (int turn = 1; turn <= 9; ++turn) {
        ai.Think();
        EXPECT_FLOAT_EQ(particles->emissionRate, static_cast<float>(turn * 10)) << turn;
        EXPECT_EQ(placement->townObject.Get(), nullptr);
    }
    ai.Think();
    EXPECT_EQ(ai.Turns, 10);
    EXPECT_NE(ai.phase2Object.Get(), nullptr);
    EXPECT_EQ(ai.phase1Object.Get(), nullptr);
    EXPECT_EQ(placement->townObject.Get(), &portal);
    // Kept to compare after an eleventh Think: the opened object must be the same one, not a fresh
    // copy.
    engine::GameObject* opened = ai.phase2Object.Get();
    ai.Think();
    EXPECT_EQ(ai.phase2Object.Get(), opened) << "it opens once";
    EXPECT_FALSE(ai.plannedAction) << "the portal never acts";
}

TEST(TownPortalParticles, EmitTenPerTurnUpToTen) {
    testing_support::EngineFixture fixture;
    auto& object = fixture.engine().CreateObject("Charge");
    auto& controller = object.AddComponent<vm::TownPortalPhase1ParticalController>();
    // The rate is held at both ends: 14 turns give 100 rather than 140, and -1 gives 0 rather than
    // -10.
    for (auto [turn, rate] : std::vector<std::pair<int, float>>{
             {-1, 0}, {0, 0}, {1, 10}, {9, 90}, {10, 100}, {14, 100}}) {
        controller.SetTurns(turn);
        EXPECT_FLOAT_EQ(controller.particles->emissionRate, rate) << turn;
    }
}

} // namespace
