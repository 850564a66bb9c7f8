// The arithmetic of a blow on its own: the stats go in, the figure comes out, and the rolls draw
// from a scripted source that fails the case on any draw it was not told about. The same rules on
// a real scene are in DamageTest and the skill families' tests.

#include "skills/CombatRules.h"

#include "data/ExtraStats.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

namespace Rules = vm::CombatRules;
using testing_support::ScriptedRandom;

// A strict source with the integer draws `ints` and real draws `floats` scripted.
ScriptedRandom Script(const std::vector<int>& ints, const std::vector<float>& floats = {}) {
    ScriptedRandom random(1, true);
    for (int value : ints) {
        random.PushInt(value);
    }
    for (float value : floats) {
        random.PushFloat(value);
    }
    return random;
}

struct HitCase {
    const char* name;
    // The skill's bonus is added as plain points on top of hit minus dodge, not as a share of it,
    // and it may be negative.
    int hit, dodge, extraHitPct;
    // The roll in [0, 100), or none when the rule must not draw.
    std::optional<int> roll;
    bool lands;
};

// The chance is max(0, hit - dodge) + extraHitPct, and a roll lands when it is at or below that
// chance. With 80 against 30 the chance is 50, so 50 lands and 51 misses. The difference is held
// at 0 before the bonus is added: 10 against 40 with a bonus of 20 gives 20, not -10. A chance of
// 0 or less is a miss without a roll.
TEST(CombatRules, TheHitRollComparesTheChanceLeftAfterDodge) {
    const HitCase cases[] = {
        {"a roll up to the chance lands", 80, 30, 0, 50, true},
        {"a roll above the chance misses", 80, 30, 0, 51, false},
        {"a roll of 0 lands on a chance of 1", 31, 30, 0, 0, true},
        {"a dodge above the hit leaves 0: a miss, nothing drawn", 10, 40, 0, std::nullopt, false},
        {"the skill's bonus counts after the dodge is taken", 10, 40, 20, 20, true},
        {"a skill's malus below 0 misses without a draw", 50, 0, -60, std::nullopt, false},
        {"a full chance lands on the highest roll", 100, 0, 0, 99, true},
    };
    for (const auto& c : cases) {
        // Without a roll the script is empty and the source strict, so a rule that draws here
        // fails the case even if its answer is right.
        ScriptedRandom random = c.roll ? Script({*c.roll}) : Script({});
        EXPECT_EQ(Rules::RollHit(c.hit, c.dodge, c.extraHitPct, random), c.lands) << c.name;
        EXPECT_EQ(random.IntRequests().size(), c.roll ? 1u : 0u) << c.name;
        if (c.roll) {
            // The upper bound is exclusive, so 99 is the highest roll and a chance of 99 or more
            // cannot miss.
            EXPECT_EQ(random.IntRequests()[0], std::make_pair(0, 100)) << c.name;
        }
    }
}

struct CritCase {
    const char* name;
    int crit, avoidCrit, critDmgPct;
    std::optional<int> roll;
    // What the blow is multiplied by; 1.0 stands for a plain blow, as no separate critical flag
    // comes back from this rule.
    float ratio;
};

// The chance is max(0, crit - avoidCrit), again with the roll included: 30 against 10 gives 20, so
// 20 is a critical and 21 is not. The ratio is not raised to 1 here, so a crit damage of 80
// weakens the blow to 0.8. The "weak critical" case in DamageTest sees a whole blow, where the
// ratio is held at 1 or more.
TEST(CombatRules, ACriticalMultipliesTheBlowByTheCritDamage) {
    const CritCase cases[] = {
        {"a roll within the chance is a critical at 150 %", 30, 10, 150, 20, 1.5f},
        {"a roll past the chance is a plain blow", 30, 10, 150, 21, 1.0f},
        {"resistance above the crit: no critical, nothing drawn", 10, 30, 200, std::nullopt, 1.0f},
        {"a sure critical at 250 %", 100, 0, 250, 99, 2.5f},
        {"a crit damage below 100 % is its ratio all the same", 50, 0, 80, 10, 0.8f},
    };
    for (const auto& c : cases) {
        ScriptedRandom random = c.roll ? Script({*c.roll}) : Script({});
        EXPECT_FLOAT_EQ(Rules::RollCritRatio(c.crit, c.avoidCrit, c.critDmgPct, random), c.ratio)
            << c.name;
        EXPECT_EQ(random.IntRequests().size(), c.roll ? 1u : 0u) << c.name;
    }
    // The parts of the rule that need no random source, checked apart from the roll.
    EXPECT_EQ(Rules::CritChance(30, 10), 20);
    EXPECT_EQ(Rules::CritChance(10, 30), 0);
    EXPECT_FLOAT_EQ(Rules::CritRatio(175), 1.75f);
}

struct DamageCase {
    const char* name;
    Rules::DamageInput input;
    float ratio;
    float spread;
    int damage;
};

Rules::DamageInput Blow(int atk, int factor, int def, int penetrationPct = 0, int penetration = 0,
                        int increasePct = 0) {
    // Filled by position, so the order here must follow the fields of DamageInput; a swap of two
    // ints would still compile.
    return {atk, factor, def, penetrationPct, penetration, increasePct};
}

// The attack is atk x factor / 100 x ratio x spread. The defence loses the flat penetration first,
// then the percentage, and stops at 0: 150 - 50 = 100, half of it is 50, and 100 x 100 / 150
// rounds down to 66. The other order would leave 25 and give 80. The result is raised to at least
// 1, and the increase applies after that, so an attack of 0 with +100 % ends at 2.
TEST(CombatRules, DamageIsTheAttackThroughWhatIsLeftOfTheDefence) {
    const DamageCase cases[] = {
        {"no defence: the attack times the factor", Blow(100, 100, 0), 1.0f, 1.0f, 100},
        {"a defence of 100 halves it", Blow(100, 100, 100), 1.0f, 1.0f, 50},
        {"the factor scales the attack", Blow(200, 150, 0), 1.0f, 1.0f, 300},
        {"a critical's ratio multiplies before the defence", Blow(200, 150, 50), 1.5f, 1.0f, 300},
        {"the spread scales the attack", Blow(100, 100, 0), 1.0f, 0.5f, 50},
        {"flat, then per-cent penetration", Blow(100, 100, 150, 50, 50), 1.0f, 1.0f, 66},
        {"penetration past the defence leaves none", Blow(100, 100, 20, 0, 50), 1.0f, 1.0f, 100},
        {"a blow never does less than 1", Blow(1, 10, 0), 1.0f, 1.0f, 1},
        {"a weakness raises the figure", Blow(100, 100, 0, 0, 0, 50), 1.0f, 1.0f, 150},
        {"a resistance lowers it", Blow(100, 100, 0, 0, 0, -50), 1.0f, 1.0f, 50},
        {"the weakness comes after the floor of 1", Blow(0, 100, 0, 0, 0, 100), 1.0f, 1.0f, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rules::Damage(c.input, c.ratio, c.spread), c.damage) << c.name;
    }
}

TEST(CombatRules, TheDamageRollDrawsItsSpreadOnce) {
    ScriptedRandom random = Script({}, {0.9f});
    // 100 x 2.0 x 0.9 = 180, halved by the defence of 100. The critical ratio is handed in already
    // decided, so the spread is the one draw and no integer is asked for.
    EXPECT_EQ(Rules::RollDamage(Blow(100, 100, 100), 2.0f, random), 90);
    EXPECT_EQ(random.IntRequests().size(), 0u);
}

struct SplitCase {
    const char* name;
    int rest, mp, absMPPct, absMPFactor;
    // The two parts add up to rest in every row: what the MP cannot pay falls to HP and is not
    // lost.
    int mpPays, hpPays;
};

// The MP's part is rest x absMPPct / 100, divided by absMPFactor / 100 but by no less than 1, then
// capped by the MP held. For 100 at 30 % with a factor of 200 that is 30 / 2 = 15, leaving 85 to
// HP. The lower limit on the divisor also covers a factor of 0.
TEST(CombatRules, DamageThatPassesTheShieldIsSharedBetweenMPAndHP) {
    const SplitCase cases[] = {
        {"no share: all to HP", 100, 500, 0, 0, 0, 100},
        {"a 30 % share", 100, 500, 30, 0, 30, 70},
        {"a factor of 200 halves the MP's part", 100, 500, 30, 200, 15, 85},
        {"a factor below 100 divides by 1", 100, 500, 30, 50, 30, 70},
        {"the MP pays no more than it holds", 100, 10, 30, 0, 10, 90},
        {"no MP: all to HP", 100, 0, 30, 0, 0, 100},
        {"the MP pays all", 10, 500, 100, 0, 10, 0},
        {"nothing passed the shield", 0, 500, 30, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Rules::PoolSplit split =
            Rules::SplitBetweenMPAndHP(c.rest, c.mp, c.absMPPct, c.absMPFactor);
        EXPECT_EQ(split.mp, c.mpPays) << c.name;
        EXPECT_EQ(split.hp, c.hpPays) << c.name;
    }
}

TEST(CombatRules, TheShieldTakesWhatItCan) {
    struct Case {
        int dmg, shield, absorbed;
    };
    // The smaller of damage and shield, never below 0: a shield of -5 absorbs nothing and does not
    // add to the blow.
    const Case cases[] = {{30, 50, 30}, {80, 50, 50}, {30, 0, 0}, {30, -5, 0}, {50, 50, 50}};
    for (const auto& c : cases) {
        EXPECT_EQ(Rules::ShieldAbsorbs(c.dmg, c.shield), c.absorbed)
            << c.dmg << " on a shield of " << c.shield;
    }
}

struct ReturnsCase {
    const char* name;
    int phy, mag, range;
    bool lifeStealable;
    // Added to the attacker's own physical percentage before the share is taken: 10 + 10 on 100
    // damage is 20, plus the flat 5.
    int skillLifeStealPct;
    vm::ExtraStats attacker;
    vm::ExtraStats target;
    // Listed by position in the rows: HP, MP, physical reflection, magical reflection. The sums
    // there are written as flat part plus share.
    Rules::HitReturns back;
};

// The flat amounts all differ, so a total built from the wrong one shows up in the figures.
vm::ExtraStats Stealer() {
    vm::ExtraStats s;
    s.PhyLifeSteal = 5;
    s.PhyLifeStealPct = 10;
    s.PhyMPSteal = 3;
    s.PhyMPStealPct = 50;
    s.MagLifeSteal = 7;
    s.MagLifeStealPct = 25;
    s.MagMPSteal = 2;
    s.MagMPStealPct = 50;
    return s;
}

vm::ExtraStats Reflector() {
    vm::ExtraStats s;
    s.PhyDamageReflection = 4;
    s.PhyDamageReflectionPct = 25;
    s.MagDamageReflection = 6;
    s.MagDamageReflectionPct = 50;
    return s;
}

// A target that is not life-stealable blocks the percentage part of physical steals, for MP as
// well as HP, but not the flat part nor the magical steals. Physical reflection needs range 1.
// Shares round up: 25 % of 3 is 0.75 and counts as 1. Flat amounts need damage of their own kind,
// so a blow of 0 returns nothing even with full stats.
TEST(CombatRules, AHitGivesStealsToTheAttackerAndSendsReflectionsBack) {
    const vm::ExtraStats none;
    const ReturnsCase cases[] = {
        {"a melee blow: flat and per-cent steals, the reflection",
         100,
         0,
         1,
         true,
         10,
         Stealer(),
         Reflector(),
         {5 + 20, 3 + 50, 4 + 25, 0}},
        {"a target whose life cannot be stolen gives the flat steals only",
         100,
         0,
         1,
         false,
         10,
         Stealer(),
         Reflector(),
         {5, 3, 4 + 25, 0}},
        {"a blow from afar is not reflected physically",
         100,
         0,
         2,
         true,
         0,
         Stealer(),
         Reflector(),
         {5 + 10, 3 + 50, 0, 0}},
        {"magic steals and is reflected at any range and on any target",
         0,
         100,
         3,
         false,
         0,
         Stealer(),
         Reflector(),
         {7 + 25, 2 + 50, 0, 6 + 50}},
        {"the shares round up", 0, 3, 3, true, 0, Stealer(), Reflector(), {7 + 1, 2 + 2, 0, 6 + 2}},
        {"no damage gives nothing back", 0, 0, 1, true, 10, Stealer(), Reflector(), {0, 0, 0, 0}},
        {"no stats give nothing back", 100, 100, 1, true, 0, none, none, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Rules::HitReturns back = Rules::StealAndReflect(
            c.phy, c.mag, c.range, c.lifeStealable, c.skillLifeStealPct, c.attacker, c.target);
        EXPECT_EQ(back.hpRecover, c.back.hpRecover) << c.name;
        EXPECT_EQ(back.mpRecover, c.back.mpRecover) << c.name;
        EXPECT_EQ(back.phyReflection, c.back.phyReflection) << c.name;
        EXPECT_EQ(back.magReflection, c.back.magReflection) << c.name;
    }
}

// The rounding differs by rule: 7 with +50 % is 10.5, which makes 10 as element damage but 11 as a
// heal. PerTurn rounds down too, 1 + 50 % of 3 = 2.5 giving 2, and a negative percentage yields a
// loss.
TEST(CombatRules, ElementsHealsAndTurnsRoundAsTheyAlwaysHave) {
    struct Case {
        const char* name;
        int got, expected;
    };
    const Case cases[] = {
        {"an element's bonus", Rules::ElementDamage(10, 50), 15},
        {"an element without bonus", Rules::ElementDamage(10, 0), 10},
        {"an element's bonus rounds down", Rules::ElementDamage(7, 50), 10},
        {"a heal with efficiency", Rules::HealAmount(10, 50), 15},
        {"a heal rounds up", Rules::HealAmount(7, 50), 11},
        {"a plain heal", Rules::HealAmount(10, 0), 10},
        {"regeneration: flat plus a share of the maximum", Rules::PerTurn(5, 10, 200), 25},
        {"regeneration rounds down", Rules::PerTurn(1, 50, 3), 2},
        {"damage over time is negative", Rules::PerTurn(0, -5, 100), -5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.name;
    }
}

} // namespace
