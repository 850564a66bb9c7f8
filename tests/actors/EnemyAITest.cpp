/*
 * Checks how the monsters' AI classes choose a target, plan an act with Think and carry it out
 * with TakeAction. Scenes are drawn as text pictures, with E for the NPC, P for the player, S for
 * a summon and # for a wall. Most tests plan and act once, then judge the result by the log and by
 * the change in distance to a goal. Tests that depend on a random roll script it, and state such
 * as a held target or a status flag is set directly before planning. The last part compares the
 * grid's line of sight with a ray through the scene.
 */
#include "actors/MonsterAIs.h"
#include "actors/RoguelikeCharacterController.h"
#include "dungeon/ChestMonsterInteraction.h"
#include "dungeon/MapObject.h"
#include "skills/RoguelikeStatusController.h"
#include "support/AIFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using ai_test::AIScene;
using ai_test::RowOf;

// What an NPC's planned act did to the scene.
enum class Outcome {
    Attacks,    // its skill went off ("Here") and nothing failed
    Approaches, // it stepped one tile closer to the player
    Stays,      // it neither moved nor attacked
};

// Distance in steps when a diagonal step counts as one: from (1, 0) to (3, 2) it is max(2, 2) = 2,
// not 4.
int Chebyshev(vm::GridIndex a, vm::GridIndex b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// What an act did, measured against `goal`: the NPC stood on `before`, `distance` from it.
Outcome Seen(AIScene& scene, engine::GameObject& npc, engine::GameObject& goal,
             vm::GridIndex before, int distance) {
    // The log is looked at first, so a strike counts as an attack whatever the positions are. This
    // relies on the caller having cleared the log before the act, or an earlier strike's "Here"
    // would be counted again.
    if (scene.log().Contains("Here")) {
        return Outcome::Attacks;
    }
    // Approaching means exactly one tile nearer, for example from distance 2 to 1. A sidestep that
    // keeps the distance falls through to the check below and fails the test there.
    if (Chebyshev(scene.IndexOf(npc), scene.IndexOf(goal)) == distance - 1) {
        return Outcome::Approaches;
    }
    EXPECT_EQ(scene.IndexOf(npc), before) << "an NPC that neither attacks nor approaches stays";
    return Outcome::Stays;
}

// Plans and acts once (the log is cleared between the two) and tells what the act did.
Outcome ActOnce(AIScene& scene, engine::GameObject& npc, engine::GameObject& goal) {
    vm::EnemyAI& ai = AIScene::AI(npc);
    // Position and distance are taken before planning and acting, because Seen needs the state
    // from which the act started.
    const vm::GridIndex before = scene.IndexOf(npc);
    const int distance = Chebyshev(before, scene.IndexOf(goal));
    ai.Think();
    // Drops whatever was logged up to and including the planning, so Seen and the callers' log
    // checks judge the act alone.
    scene.log().Clear();
    EXPECT_TRUE(scene.RunUntilSettled(ai.TakeAction(), 5)) << "the act did not settle";
    return Seen(scene, npc, goal, before, distance);
}

class EnemyThink : public AIScene {
public:
    // Plans and acts once, with whatever flags the test has set (no status phase in between).
    void ThinkAndAct(engine::GameObject& npc) {
        // Unlike ActOnce this neither clears the log nor classifies the result; a test that reads
        // the log afterwards must clear it first. The function returns void because ASSERT_TRUE
        // needs that.
        vm::EnemyAI& ai = AI(npc);
        ai.Think();
        ASSERT_TRUE(RunUntilSettled(ai.TakeAction(), 5));
    }

    // What one plan and act of the NPC did, measured against `goal`.
    Outcome Observe(engine::GameObject& npc, engine::GameObject& goal) {
        return ActOnce(*this, npc, goal);
    }
};

// A drawn scene and the act expected in it. The name becomes part of the generated test's name, so
// it may hold only letters, digits and underscores.
struct PictureCase {
    const char* name;
    std::vector<std::string> picture;
    Outcome outcome;
};

// The pictures every fighting AI class is put through. Alert range 4, vision 6, a strike of
// reach 1.
const std::vector<PictureCase> Pictures = {
    {"NextToThePlayerItStrikes", {"......", ".EP...", "......"}, Outcome::Attacks},
    {"TwoTilesAwayItClosesIn", {".......", ".E.P...", "......."}, Outcome::Approaches},
    {"TwoTilesAwayDiagonallyItClosesIn",
     {"......", "...P..", "......", ".E....", "......"},
     Outcome::Approaches},
    {"SeenBeyondItsAlertRangeItWaits", {"........", "E.....P.", "........"}, Outcome::Stays},
};

// Each name picks a data row through RowOf and also goes into the test's name. PassiveMonsterAI is
// left out because it ignores a player in sight until it has been hit, so these outcomes do not
// fit it; it has a test of its own below.
const std::vector<std::string> FightingClasses = {
    "EnemyAI", "FighterAI", "ArcherAI",     "MageAI",      "TankAI",        "SpiderAI",
    "BossAI",  "SlayerAI",  "SpiderBossAI", "TrollBossAI", "ChestMonsterAI"};

class EveryFightingClass
    : public AIScene,
      public ::testing::WithParamInterface<std::tuple<std::string, PictureCase>> {};

// Runs each class through each picture, eleven classes by four pictures, which makes 44 tests. The
// plan must give the expected outcome without logging a warning.
TEST_P(EveryFightingClass, StrikesClosesInOrWaits) {
    const auto& [cls, c] = GetParam();
    engine::GameObject* npc = Draw(c.picture, RowOf(cls));
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(ActOnce(*this, *npc, *player), c.outcome);
    EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0u);
}

INSTANTIATE_TEST_SUITE_P(Pictures, EveryFightingClass,
                         ::testing::Combine(::testing::ValuesIn(FightingClasses),
                                            ::testing::ValuesIn(Pictures)),
                         [](const auto& info) {
                             // Joins class and picture, as in FighterAI_TwoTilesAwayItClosesIn,
                             // which keeps the combined names unique.
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(EnemyThink, TheStrikeWaitsForTheWindUpAndHitsThePlayer) {
    engine::GameObject* npc = Draw({"....", ".EP.", "...."}, RowOf("FighterAI"));
    vm::EnemyAI& ai = AI(*npc);
    const int hp = Data(*player).GetHP();
    ai.Think();
    EXPECT_EQ(ai.attackTarget(), player);
    auto act = ai.TakeAction();
    // Stops halfway through the wind-up: the act must still be pending and the player's HP
    // untouched. Only then is it run to its end, where the damage shows.
    clock().Advance(vm::EnemyAI::SkillDelaySeconds * 0.5f);
    EXPECT_TRUE(act.IsPending()) << "nothing happens before the wind-up is over";
    EXPECT_EQ(Data(*player).GetHP(), hp);
    ASSERT_TRUE(RunUntilSettled(act, 5));
    EXPECT_LT(Data(*player).GetHP(), hp);
    EXPECT_TRUE(log().Contains("Here"));
    EXPECT_FALSE(ai.plannedAction) << "a finished act is forgotten";
}

// Two status flags, the scene, the expected act, and whether the log must show a refused movement.
// With both flags set the NPC tries no step, so it stays without a refusal; barred only from
// attacking beside the player, it tries one and is refused.
struct FlagCase {
    const char* name;
    bool skipAttack;
    bool skipMove;
    std::vector<std::string> picture;
    Outcome outcome;
    bool refusalLogged;
};

const std::vector<FlagCase> FlagCases = {
    // Barred from attacking it traces instead, and the step onto the player is refused.
    {"NoAttackNextToThePlayer", true, false, {"....", ".EP.", "...."}, Outcome::Stays, true},
    {"NoAttackTwoTilesAway", true, false, {".....", ".E.P.", "....."}, Outcome::Approaches, false},
    {"NoAttackAndNoStep", true, true, {".....", ".E.P.", "....."}, Outcome::Stays, false},
    {"NoStepStillInReach", false, true, {"....", ".EP.", "...."}, Outcome::Attacks, false},
};

class BarredActs : public AIScene, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(BarredActs, ChangeThePlan) {
    const FlagCase& c = GetParam();
    engine::GameObject* npc = Draw(c.picture, RowOf("FighterAI"));
    auto& status = Part<vm::RoguelikeStatusController>(*npc);
    // The flags are written straight to the status controller, and ActOnce runs no status phase
    // that could change them before the plan is made.
    status.skipAttack = c.skipAttack;
    status.skipMove = c.skipMove;
    EXPECT_EQ(ActOnce(*this, *npc, *player), c.outcome);
    // A refused step is the rules at work: logged, but not as a warning.
    EXPECT_EQ(log().Contains(engine::LogLevel::Info, "failed: MovementException"), c.refusalLogged);
    EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, BarredActs, ::testing::ValuesIn(FlagCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A player its statuses hide is out of the search of an NPC not yet after it, and an NPC that
// is goes on chasing.
struct HiddenCase {
    // Here held means that the NPC already has the player as its target, and found is the answer
    // expected from both the search and the plan.
    const char* name;
    bool invisible;
    bool held;
    bool found;
};

const std::vector<HiddenCase> HiddenCases = {
    {"SeenInTheOpen", false, false, true},
    {"HiddenFromAFreshEye", true, false, false},
    {"HiddenButAlreadyChased", true, true, true},
};

class HiddenPlayer : public AIScene, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenPlayer, IsFoundOnlyByAnNpcAlreadyAfterIt) {
    const HiddenCase& c = GetParam();
    engine::GameObject* npc = Draw({".....", ".E.P.", "....."}, RowOf("FighterAI"));
    vm::EnemyAI& ai = AI(*npc);
    Part<vm::RoguelikeStatusController>(*player).invisible = c.invisible;
    // The target has to be set before the search, since holding it is what lets the NPC find an
    // invisible player.
    if (c.held) {
        ai.SetAttackTarget(player);
    }
    // The player stands at x 3 in the middle row, so Node(3, 1) is its tile. The search is checked
    // by itself first, then Think must come to the same answer.
    EXPECT_EQ(ai.SearchInRangeEnemy(6, true) == &Node(3, 1), c.found);
    ai.Think();
    EXPECT_EQ(ai.attackTarget() == player, c.found);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HiddenPlayer, ::testing::ValuesIn(HiddenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The player behind a wall, within the alert range but out of sight.
const std::vector<std::string> BehindAWall = {"#######", "#.....#", "#E.#.P#", "#.....#",
                                              "#######"};

// An AI class, the number its wander roll will draw, and whether it should then step. Rolls 70 and
// 71 sit on either side of the limit: 70 still steps, 71 stands.
struct WanderCase {
    const char* ai;
    int roll;
    bool steps;
};

class AlertButBlind : public AIScene, public ::testing::WithParamInterface<WanderCase> {};

// 71 times in 100 a random step; a boss never wanders.
TEST_P(AlertButBlind, Wanders) {
    const WanderCase& c = GetParam();
    engine::GameObject* npc = Draw(BehindAWall, RowOf(c.ai));
    // The scripted value is queued before the scope puts this generator in use, so the wander roll
    // takes it. The scope lasts to the end of the test and so covers both the plan and the act.
    auto random = std::make_shared<testing_support::ScriptedRandom>(3);
    random->PushInt(c.roll);
    testing_support::RandomScope scope(random);
    vm::EnemyAI& ai = AI(*npc);
    const vm::GridIndex before = IndexOf(*npc);
    ai.Think();
    EXPECT_EQ(ai.attackTarget(), nullptr) << "nothing in sight is no target";
    ASSERT_TRUE(RunUntilSettled(ai.TakeAction(), 5));
    EXPECT_EQ(IndexOf(*npc) != before, c.steps);
    if (c.steps) {
        // A wandering step may go in any direction, diagonals included, so only its length of one
        // tile is checked.
        EXPECT_EQ(Chebyshev(IndexOf(*npc), before), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rolls, AlertButBlind,
    ::testing::Values(WanderCase{"FighterAI", 0, true}, WanderCase{"FighterAI", 70, true},
                      WanderCase{"FighterAI", 71, false}, WanderCase{"FighterAI", 99, false},
                      WanderCase{"BossAI", 0, false}, WanderCase{"TrollBossAI", 70, false}),
    [](const auto& info) {
        return std::string(info.param.ai) + "_" + std::to_string(info.param.roll);
    });

// The same walled picture as in the wander test, but with the target set by hand. The wall blocks
// just the middle row, so a step to x 2 brings the distance from 4 down to 3 and leads round it.
TEST_F(EnemyThink, AHeldTargetIsFoundBehindAWallAndChased) {
    engine::GameObject* npc = Draw(BehindAWall, RowOf("FighterAI"));
    vm::EnemyAI& ai = AI(*npc);
    ai.SetAttackTarget(player);
    EXPECT_EQ(Outcome::Approaches, Observe(*npc, *player));
    EXPECT_EQ(ai.attackTarget(), player) << "a held target is kept out of sight";
}

TEST_F(EnemyThink, WithATargetHeldTheSecondOtherCandidateIsTheAnswer) {
    Draw({"........", "........", "........", "........", ".P......", "E..S...."},
         RowOf("FighterAI"));
    // The bottom row of a picture is y 0, so the NPC is on (0, 0), the player on (1, 1) and the
    // drawn summon on (3, 0). Seen from the NPC the distances are 4 to this one, 3 to the summon
    // and 1 to the player.
    engine::GameObject& far = PutEnemy(0, 4, 10240);
    engine::GameObject* npc = Node(0, 0).occupiedObject();
    vm::EnemyAI& ai = AI(*npc);
    ASSERT_EQ(ai.SearchInRangeEnemy(6, false), &Node(0, 4)) << "farthest first without a target";
    ai.SetAttackTarget(player);
    // Farthest first: the far summon (remembered), the near summon (the answer), the player.
    EXPECT_EQ(ai.SearchInRangeEnemy(6, false), &Node(3, 0));
    (void)far;
}

TEST_F(EnemyThink, TheAlertMarkShowsOnTheFirstTargetOnlyAndNeverOnASummon) {
    engine::GameObject* npc = Draw({"S.....", ".E....", "...P.."}, RowOf("FighterAI"));
    // The alert mark is a child object, so it is detected as one child more than the body had
    // before. The second Think keeps the same target and must leave the count alone.
    const std::size_t children = npc->transform().children().size();
    AI(*npc).Think();
    EXPECT_EQ(npc->transform().children().size(), children + 1);
    AI(*npc).Think();
    EXPECT_EQ(npc->transform().children().size(), children + 1) << "the same target: no mark";

    const std::size_t summonChildren = summon->transform().children().size();
    AI(*summon).Think();
    // Shows that the summon did find a target, so the unchanged child count below is not just the
    // result of an empty search.
    EXPECT_NE(AI(*summon).attackTarget(), nullptr);
    EXPECT_EQ(summon->transform().children().size(), summonChildren);
}

TEST_F(EnemyThink, ABossKeepsItsStrongSkillForLowHP) {
    engine::GameObject* npc = Draw({"....", ".EP.", "...."}, 10270);
    vm::EnemyAI& ai = AI(*npc);
    // PickSkill is called here without a Think before it, so the target is given by hand.
    ai.SetAttackTarget(player);
    // Sets the HP, then counts how often the strong skill comes up in 40 picks; a null pick counts
    // as not strong. The limit includes 30: at 31 the skill must never appear, at 30 nearly every
    // pick should be it, and asking for more than 30 of 40 leaves room for chance.
    auto picks = [&](int hp) {
        Data(*npc).SetHP(hp);
        int strong = 0;
        for (int i = 0; i < 40; ++i) {
            auto skill = ai.PickSkill();
            strong += skill != nullptr && skill->data()->configData->ID == 20104 ? 1 : 0;
        }
        return strong;
    };
    EXPECT_EQ(picks(100), 0);
    EXPECT_EQ(picks(31), 0);
    EXPECT_GT(picks(30), 30) << "weight 1000 against 1 once the HP is down to 30 %";
}

// With no enemy in the picture the summon goes after the player. It starts 4 tiles away, so three
// acts bring it to distance 1, and the fourth tries to step onto the player's tile and is refused.
TEST_F(EnemyThink, ASummonFollowsThePlayerAndStopsBesideIt) {
    Draw({".......", "P...S..", "......."}, 0);
    EXPECT_EQ(Outcome::Approaches, Observe(*summon, *player));
    EXPECT_EQ(Outcome::Approaches, Observe(*summon, *player));
    EXPECT_EQ(Outcome::Approaches, Observe(*summon, *player));
    ASSERT_EQ(Chebyshev(IndexOf(*summon), IndexOf(*player)), 1);
    const vm::GridIndex beside = IndexOf(*summon);
    // ThinkAndAct leaves the log as it is, so it is cleared here to make the refusal found below
    // belong to this last act.
    log().Clear();
    ThinkAndAct(*summon);
    EXPECT_EQ(IndexOf(*summon), beside);
    EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "failed")) << "the refused step is logged";
    EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0) << "and is no fault";
}

// The summon stands next to the rat and two tiles from the player. The outcome is measured against
// the rat, and the rat's lost HP confirms that the strike landed on it.
TEST_F(EnemyThink, ASummonFightsTheEnemiesAndLeavesThePlayerAlone) {
    engine::GameObject* rat = Draw({".....", "P.SE.", "....."}, RowOf("FighterAI"));
    const int hp = Data(*rat).GetHP();
    EXPECT_EQ(Outcome::Attacks, Observe(*summon, *rat));
    EXPECT_EQ(AI(*summon).attackTarget(), rat);
    EXPECT_LT(Data(*rat).GetHP(), hp);
}

TEST_F(EnemyThink, AHitTurnsItOnTheHitterUnlessTheHitterIsOnItsSide) {
    engine::GameObject* npc = Draw({"......", ".E...P", ".....S"}, RowOf("FighterAI"));
    engine::GameObject& friendRat = PutEnemy(0, 0, RowOf("FighterAI"));
    vm::EnemyAI& ai = AI(*npc);
    // One skill of the player serves as the blow for every hitter; the second argument of GetHit
    // tells who struck, and that is what the AI judges.
    const vm::ISkill& blow = *Part<vm::RoguelikeAbilityController>(*player).skills.front().obj;
    ai.GetHit(blow, player);
    EXPECT_EQ(ai.attackTarget(), player);
    ai.GetHit(blow, &friendRat);
    ai.GetHit(blow, npc);
    EXPECT_EQ(ai.attackTarget(), player) << "its own side's blows change nothing";
    ai.GetHit(blow, summon);
    EXPECT_EQ(ai.attackTarget(), summon) << "a new hitter takes over";
}

// Four blows leave the monster without a target and the fifth sets one. The count is not started
// again when the target is dropped, so a single later blow is enough.
TEST_F(EnemyThink, APassiveMonsterTurnsOnTheFifthBlowAndDropsItOutOfRange) {
    engine::GameObject* npc = Draw({"........", ".EP.....", "........"}, RowOf("PassiveMonsterAI"));
    auto random = std::make_shared<testing_support::ScriptedRandom>(5);
    testing_support::RandomScope scope(random);
    auto& ai = Part<vm::PassiveMonsterAI>(*npc);
    // Without a target the monster would otherwise wander on a low roll, and the Stays check would
    // fail.
    random->PushInt(99); // the wander roll fails: it stands
    EXPECT_EQ(Outcome::Stays, Observe(*npc, *player)) << "the player in sight is ignored";
    const vm::ISkill& blow = *Part<vm::RoguelikeAbilityController>(*player).skills.front().obj;
    for (int i = 0; i < 4; ++i) {
        ai.GetHit(blow, player);
    }
    EXPECT_EQ(ai.attackTarget(), nullptr);
    ai.GetHit(blow, player);
    EXPECT_EQ(ai.attackTarget(), player);
    EXPECT_EQ(Outcome::Attacks, Observe(*npc, *player));

    // The player walks off beyond the alert range: the target is dropped.
    ASSERT_FALSE(
        Part<vm::RoguelikeMovementController>(*player).SetIndex({7, 1}, false, 1, 0).IsRejected());
    // The player now stands 6 tiles away, from (1, 1) to (7, 1), beyond the alert range of 4. The
    // target is checked after both the plan and the act have run.
    ai.Think();
    ASSERT_TRUE(RunUntilSettled(ai.TakeAction(), 5));
    EXPECT_EQ(ai.attackTarget(), nullptr);
    ai.GetHit(blow, player);
    EXPECT_EQ(ai.attackTarget(), player) << "past the count, the next blow re-targets at once";
}

TEST_F(EnemyThink, ASleepingChestMonsterPlansNothingUntilAHitWakesIt) {
    engine::GameObject* npc = Draw({"....", ".EP.", "...."}, RowOf("ChestMonsterAI"));
    npc->AddComponent<vm::ChestMonsterInteraction>();
    auto& map = Part<vm::MapObject>(*npc);
    // Being interactable is what marks the chest monster as asleep. While the flag is set it plans
    // nothing even with the player beside it; GetHit clears the flag, and the next plan is a
    // strike.
    map.isInteractable = true;
    EXPECT_EQ(Outcome::Stays, Observe(*npc, *player));
    EXPECT_FALSE(AI(*npc).plannedAction);
    const vm::ISkill& blow = *Part<vm::RoguelikeAbilityController>(*player).skills.front().obj;
    AI(*npc).GetHit(blow, player);
    EXPECT_FALSE(map.isInteractable) << "the hit woke it";
    EXPECT_EQ(Outcome::Attacks, Observe(*npc, *player));
}

TEST_F(EnemyThink, ADeadNPCKeepsItsLastPlanAndATargetThatDiesIsDropped) {
    engine::GameObject* npc = Draw({".....", ".E.P.", "....."}, RowOf("FighterAI"));
    vm::EnemyAI& ai = AI(*npc);
    ai.Think();
    ASSERT_EQ(ai.attackTarget(), player);
    // Only the dead state matters here, so the empty handler swallows any failure of the death
    // sequence, and the test does not wait for it to finish.
    Part<vm::RoguelikeCharacterController>(*player).Dead(false).Catch(
        [](const std::exception_ptr&) {});
    ai.Think();
    EXPECT_EQ(ai.attackTarget(), nullptr);
    Part<vm::RoguelikeCharacterController>(*npc).Dead(false).Catch(
        [](const std::exception_ptr&) {});
    // Cleared by hand because a dead NPC's Think leaves the old plan in place; an empty plan
    // afterwards therefore proves that no new one was made.
    ai.plannedAction = nullptr;
    ai.Think();
    EXPECT_FALSE(ai.plannedAction) << "the dead plan nothing";
}

} // namespace

namespace {

// A picture and whether the player can be seen in it. Besides the letters Draw is given elsewhere,
// R marks a rat, which the test places itself.
struct SightCase {
    const char* name;
    std::vector<std::string> picture;
    bool seen;
};

const std::vector<SightCase> SightCases = {
    {"Open", {"......", ".E..P.", "......"}, true},
    {"AWallBetween", {"......", ".E#.P.", "......"}, false},
    {"ARatBetween", {"......", ".ER.P.", "......"}, false},
    {"DiagonalPastAWallCorner", {"....P", "...#.", "..#..", ".E...", "....."}, false},
    {"DiagonalOpen", {"....P", ".....", ".....", ".E...", "....."}, true},
    {"AKnightsMoveBesideAWall", {"......", "..#P..", ".E....", "......"}, false},
    {"AKnightsMoveInTheOpen", {"......", "...P..", ".E....", "......"}, true},
    {"ARatOnTheLine", {".......", ".....P.", "...R...", ".E.....", "......."}, false},
    {"ARatJustOffTheLine", {".......", ".....P.", ".......", ".E.R...", "......."}, true},
    {"TheWallBehindThePlayer", {".......", ".E..P#.", "......."}, true},
};

class LineOfSight : public AIScene, public ::testing::WithParamInterface<SightCase> {};

// The grid's line of sight answers as the ray over every collider of the scene does.
TEST_P(LineOfSight, AgreesWithTheRayOverTheWholeScene) {
    const SightCase& c = GetParam();
    // A copy, because the rats are erased from the picture before it is drawn while the case
    // itself is const.
    std::vector<std::string> picture = c.picture;
    std::vector<vm::GridIndex> rats;
    const int height = static_cast<int>(picture.size());
    for (int row = 0; row < height; ++row) {
        for (std::size_t x = 0; x < picture[row].size(); ++x) {
            if (picture[row][x] == 'R') {
                picture[row][x] = '.';
                // Rows run from the top down but y runs from the bottom up, hence the flip. In
                // ARatOnTheLine the R is in row 2 of 5 at x 3, giving (3, 5 - 1 - 2) = (3, 2),
                // halfway between the NPC on (1, 1) and the player on (5, 3).
                rats.push_back({static_cast<int>(x), height - 1 - row});
            }
        }
    }
    engine::GameObject* npc = Draw(picture, RowOf("FighterAI"));
    for (vm::GridIndex at : rats) {
        PutEnemy(at.x, at.y, RowOf("FighterAI"));
    }
    // The ray and the AI's own check are each held to the same expected value, so a case passes
    // only when the two agree and are both right.
    EXPECT_EQ(vm::SceneObjectExtensions::HitBetween(*npc, *player, *player), c.seen);
    EXPECT_EQ(AI(*npc).InSight(*player), c.seen);
}

INSTANTIATE_TEST_SUITE_P(Pictures, LineOfSight, ::testing::ValuesIn(SightCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
