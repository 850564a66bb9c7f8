/*
 * Plays characters through turns, death and revival on a map of 8 by 6 tiles and checks what each
 * step leaves behind: flags on the controller, the tile's occupant and bodies, the ledger and the
 * HUD's counters. Turns are run by hand, one StartTurn and one EndTurn, while delayed effects
 * appear after the test advances the clock. So several checks come in pairs, before and after a
 * clock step, and their order matters. The last test looks at the clip table instead and plays
 * nothing.
 */
#include "dungeon/MapSeams.h"
#include "support/CombatFixture.h"
#include "support/HudDouble.h"

#include <gtest/gtest.h>

namespace {

using combat_test::CombatScene;
using combat_test::InstantClips;

// Counts planning calls. TakeAction returns a promise that is already resolved, so a turn never
// waits on this AI.
class CountingAI : public engine::Component, public vm::IEnemyAI {
public:
    int thinks = 0;
    void Think() override { ++thinks; }
    engine::Promise<void> TakeAction() override { return engine::Promise<void>::Resolved(); }
};

class CharacterRoot : public CombatScene {
protected:
    CharacterRoot() {
        Build({"........", "........", "........", "........", "........", "........"});
    }
    static vm::RoguelikeCharacterController& Root(engine::GameObject& who) {
        return Part<vm::RoguelikeCharacterController>(who);
    }
    // Runs both halves back to back without moving the clock. Work that needs time is still
    // pending on return, and the caller has to advance the clock for it.
    static void Turn(engine::GameObject& who) {
        Root(who).StartTurn();
        Root(who).EndTurn();
    }
};

TEST_F(CharacterRoot, ASummonLivesItsTurnsAndItsBodyIsTakenAway) {
    // Row 10102: LifeTime 3, RemoveAfterDead 2.
    engine::GameObject& wolf = PutEnemy(1, 1, 10102);
    ASSERT_EQ(Part<vm::MapObject>(wolf).roguelikeObjectType,
              vm::MapObject::RoguelikeObjectType::PlayerSummon);
    // Turns 1 and 2 leave it alive, and turn 3 reaches LifeTime and kills it. The turn of death
    // does not count towards RemoveAfterDead: turn 4 makes 1, turn 5 makes 2 and sets the flag.
    Turn(wolf);
    Turn(wolf);
    EXPECT_FALSE(Root(wolf).IsDead());
    EXPECT_FALSE(Root(wolf).NeedDestory);
    Turn(wolf);
    EXPECT_TRUE(Root(wolf).IsDead());
    EXPECT_FALSE(Node(1, 1).IsOccupied()) << "a dead summon keeps its tile";
    EXPECT_FALSE(Root(wolf).NeedDestory);
    Turn(wolf);
    EXPECT_FALSE(Root(wolf).NeedDestory);
    Turn(wolf);
    EXPECT_TRUE(Root(wolf).NeedDestory);
    // Five turns have run, yet this stays at 3, because turns after death go to the other counter.
    EXPECT_EQ(Root(wolf).TunrsAlive, 3);
    EXPECT_EQ(Root(wolf).TurnsAfterDead, 2);
}

TEST_F(CharacterRoot, ALivingCharacterIsNeverTakenAway) {
    auto rows = combat_test::CombatDatabaseJson();
    // With no turns to wait, a bare count would be met on the first turn, so this value shows that
    // removal also requires death.
    rows["Enemy"][0]["RemoveAfterDead"] = 0;
    UseDatabase(rows);
    engine::GameObject& rat = PutEnemy(1, 1, 10100);
    Turn(rat);
    EXPECT_FALSE(Root(rat).NeedDestory);
    Root(rat).Dead(false);
    Root(rat).EndTurn();
    EXPECT_TRUE(Root(rat).NeedDestory);
}

TEST_F(CharacterRoot, AKillRewardsThePlayerUnlessTheLevelIsBeingRebuilt) {
    engine::GameObject& player = PutPlayer(0, 0);
    // Treasure 10 gold and 7 experience; GoldPct 15: ceil(1.15 x 10 = 11.5) = 12.
    Data(player).GetExtraStats().GoldPct = 15;
    // Read before the kill, so the check measures the gain and not the starting amount.
    const int exp = Data(player).GetExp();
    engine::GameObject& rat = PutEnemy(1, 1, 10100);
    Root(rat).Dead(false);
    EXPECT_EQ(ledger.gold, 12);
    EXPECT_EQ(Data(player).GetExp(), exp + 7);
    // Death moves the character from occupant to body, which frees the tile for others.
    EXPECT_TRUE(Node(1, 1).bodies.size() == 1 && !Node(1, 1).IsOccupied());
    EXPECT_EQ(Part<InstantClips>(rat).deaths, 1);
    // Death happens once.
    Root(rat).Dead(false);
    // A second reward would make this 24.
    EXPECT_EQ(ledger.gold, 12);
    // Placed dead while a level is built again: a body, no reward.
    engine::GameObject& other = PutEnemy(2, 2, 10100);
    Root(other).Dead(true);
    EXPECT_EQ(ledger.gold, 12);
    EXPECT_EQ(Node(2, 2).bodies.size(), 1u);
}

TEST_F(CharacterRoot, ThePlayersDeathSavesThenOpensTheMenuAndARevivalRestores) {
    auto& hud = engine().CreateObject("GUI").AddComponent<testing_support::RecordingHud>();
    engine::GameObject& player = PutPlayer(0, 0);
    auto& ability = Part<vm::RoguelikeAbilityController>(player);
    // Reviving a living character does nothing.
    ability.SetHP(10);
    // 10 HP is below the maximum, so a revival that wrongly went through would show as a heal.
    Root(player).Revive();
    EXPECT_EQ(ability.HP(), 10);
    ability.TakeDamage(1000, false, vm::MagicElement::None);
    ASSERT_TRUE(Root(player).IsDead());
    EXPECT_EQ(ledger.saves, 1);
    // The save is made within the fatal blow, while the menu waits for the clock.
    EXPECT_EQ(hud.dieMenus, 0);
    clock().Advance(0.15f);
    EXPECT_EQ(hud.dieMenus, 1);
    // The living state, full HP and hidden menu are in place as soon as the call returns. The
    // promise is still to be settled, and the clip is counted after that.
    auto revival = Root(player).Revive();
    EXPECT_FALSE(Root(player).IsDead());
    EXPECT_EQ(ability.HP(), ability.MaxHP());
    EXPECT_EQ(hud.dieMenusHidden, 1);
    ASSERT_TRUE(RunUntilSettled(revival, 1.0f));
    EXPECT_EQ(Part<InstantClips>(player).revivals, 1);
}

TEST_F(CharacterRoot, TheDistanceIsChebyshev) {
    engine::GameObject& rat = PutEnemy(3, 5, 10100);
    // max(|3 - 6|, |5 - 4|) = 3, where adding the two axes would give 4.
    EXPECT_EQ(Root(rat).DistanceBetween(Node(6, 4)), 3);
    EXPECT_EQ(Root(rat).DistanceBetween(Node(3, 5)), 0);
    EXPECT_EQ(Root(rat).DistanceBetween(Node(1, 0)), 5);
}

TEST_F(CharacterRoot, ANonPlayerCharacterDoesNotThinkWhileItChannelsNorWhenDead) {
    engine::GameObject& player = PutPlayer(0, 0);
    engine::GameObject& rat = PutEnemy(2, 0, 10100);
    auto& ai = rat.AddComponent<CountingAI>();
    Turn(rat);
    EXPECT_EQ(ai.thinks, 1);
    auto& ability = Part<vm::RoguelikeAbilityController>(rat);
    ASSERT_TRUE(ability.LearnSkill(0, db.FindSkillConfigData(20103)));
    // The promise settles once the channel has begun, not when the skill is cast: the cast comes
    // two turns later.
    auto use =
        Part<vm::RoguelikeAttackController>(rat).UseSkill(ability.GetSkill(20103), Node(0, 0));
    ASSERT_TRUE(RunUntilSettled(use, 2.0f));
    Turn(rat); // the channel counts down to 1: still channelling
    EXPECT_EQ(ai.thinks, 1);
    Turn(rat); // the cast, within the turn start: once it is over the rat plans again
    clock().Advance(0.2f);
    EXPECT_EQ(ai.thinks, 2);
    Root(rat).Dead(false);
    Turn(rat);
    EXPECT_EQ(ai.thinks, 2);
    (void)player;
}

} // namespace

namespace {

// The instant clip table keeps every clip and event of the shipped one, all at the start.
TEST(InstantClips, EveryEventOfTheShippedClipsComesFirst) {
    auto table = combat_test::InstantClipTable();
    ASSERT_NE(table, nullptr);
    const engine::AnimationClipSet* character = table->Find("Character");
    ASSERT_NE(character, nullptr);
    std::size_t events = 0;
    for (const std::string& entry : character->Entries()) {
        // An entry without variants gives null and is skipped.
        if (const auto* variants = character->Variants(entry)) {
            for (const engine::AnimationClip& clip : *variants) {
                for (const engine::AnimationEvent& event : clip.events) {
                    EXPECT_EQ(event.time, 0.0f) << clip.name << " " << event.name;
                    ++events;
                }
            }
        }
    }
    // Keeps the test from passing on a table without events, where the loop would check nothing.
    EXPECT_GT(events, 0u);
}

} // namespace
