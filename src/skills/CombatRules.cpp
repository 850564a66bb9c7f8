/*
 * Holds the arithmetic of a blow as free functions without state: hit and crit chances, damage
 * after defence, its split over shield, MP and HP, and what flows back to either side. Randomness
 * comes in only through the source passed to the Roll functions, so the rest gives the same result
 * for the same input. Percentages are whole numbers, with 100 for the full amount.
 */
#include "skills/CombatRules.h"

#include "data/ExtraStats.h"
#include "data/PercentMath.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "foundation/Utils.h"

#include <algorithm>

namespace vm::CombatRules {

namespace {

// ceil(pct / 100 x damage): a steal or a reflection's share of a blow.
int PctOf(int pct, int damage) {
    // Rounds up, so 25 per cent of 30 is 7.5 and counts as 8.
    return engine::Mathf::CeilToInt(static_cast<float>(pct) / 100.0f * static_cast<float>(damage));
}

} // namespace

int HitChance(int hit, int dodge, int extraHitPct) {
    // The difference is cut at 0 before the bonus is added: hit 80 against dodge 100 with 15 extra
    // gives 15, not -5.
    return std::max(0, hit - dodge) + extraHitPct;
}

bool RollHit(int hit, int dodge, int extraHitPct, engine::IRandomSource& random) {
    const int chance = HitChance(hit, dodge, extraHitPct);
    // A chance below 1 fails without drawing from the random source.
    return chance >= 1 && Utils::TakeChance(chance, 100, random);
}

int CritChance(int crit, int avoidCrit) {
    return std::max(0, crit - avoidCrit);
}

float CritRatio(int critDmgPct) {
    // The whole multiplier, not a bonus on top: 150 gives 1.5.
    return static_cast<float>(critDmgPct) / 100.0f;
}

float RollCritRatio(int crit, int avoidCrit, int critDmgPct, engine::IRandomSource& random) {
    const int chance = CritChance(crit, avoidCrit);
    if (chance >= 1 && Utils::TakeChance(chance, 100, random)) {
        return CritRatio(critDmgPct);
    }
    return 1.0f;
}

int Damage(const DamageInput& input, float ratio, float spread) {
    // If scaled is 300, spread 1 and ratio 1.5, base is 450. Defence 220 less 20 flat, then cut by
    // 50 per cent, is 100, which halves the blow to 225. An increase of 50 makes 337.
    const float scaled = static_cast<float>(Percent::Product(input.atk, input.factor)) / 100.0f;
    const int base = engine::Mathf::FloorToInt(spread * scaled * ratio);
    // Flat penetration comes off before the percentage. The cut at 0 keeps excess penetration from
    // raising damage above base.
    const int defence = std::max(
        0, engine::Mathf::FloorToInt((1.0f - static_cast<float>(input.penetrationPct) / 100.0f) *
                                     static_cast<float>(input.def - input.penetration)));
    int dmg = std::max(1, engine::Mathf::FloorToInt(100.0f / static_cast<float>(defence + 100) *
                                                    static_cast<float>(base)));
    if (input.increasePct != 0) {
        dmg = engine::Mathf::FloorToInt((static_cast<float>(input.increasePct) / 100.0f + 1.0f) *
                                        static_cast<float>(dmg));
    }
    return dmg;
}

int RollDamage(const DamageInput& input, float ratio, engine::IRandomSource& random) {
    return Damage(input, ratio, random.Range(MinSpread, MaxSpread));
}

int ShieldAbsorbs(int dmg, int shield) {
    return shield >= 1 ? std::min(shield, dmg) : 0;
}

PoolSplit SplitBetweenMPAndHP(int rest, int mp, int absMPPct, int absMPFactor) {
    PoolSplit split;
    if (rest < 1) {
        return split;
    }
    // A factor below 100 counts as 100, so it cannot enlarge the MP share.
    const float divisor = std::max(1.0f, static_cast<float>(absMPFactor) / 100.0f);
    const int share = engine::Mathf::FloorToInt(static_cast<float>(absMPPct) / 100.0f *
                                                static_cast<float>(rest) / divisor);
    // With rest 100, 50 per cent and factor 200 the share is 25. A character with 10 MP pays those
    // 10, and HP takes the other 90.
    const int mpShare = std::min(mp, share);
    if (mpShare >= 1) {
        split.mp = mpShare;
    }
    if (rest - mpShare >= 1) {
        split.hp = rest - mpShare;
    }
    return split;
}

HitReturns StealAndReflect(int phyDmg, int magDmg, int range, bool lifeStealable,
                           int skillLifeStealPct, const ExtraStats& attacker,
                           const ExtraStats& target) {
    HitReturns back;
    if (phyDmg >= 1) {
        back.hpRecover += attacker.PhyLifeSteal;
        // Only the percentage steals depend on this flag; the flat amounts count for any physical
        // blow.
        if (lifeStealable) {
            back.hpRecover +=
                PctOf(Percent::Sum(attacker.PhyLifeStealPct, skillLifeStealPct), phyDmg);
        }
        back.mpRecover += attacker.PhyMPSteal;
        if (lifeStealable) {
            back.mpRecover += PctOf(attacker.PhyMPStealPct, phyDmg);
        }
        // Physical damage is reflected only at range 1, magical damage at any range.
        if (range == 1) {
            back.phyReflection += target.PhyDamageReflection;
            back.phyReflection += PctOf(target.PhyDamageReflectionPct, phyDmg);
        }
    }
    if (magDmg >= 1) {
        back.hpRecover += attacker.MagLifeSteal;
        back.hpRecover += PctOf(attacker.MagLifeStealPct, magDmg);
        back.mpRecover += attacker.MagMPSteal;
        back.mpRecover += PctOf(attacker.MagMPStealPct, magDmg);
        back.magReflection += target.MagDamageReflection;
        back.magReflection += PctOf(target.MagDamageReflectionPct, magDmg);
    }
    return back;
}

int ElementDamage(int dmg, int pct) {
    // Rounds down, where HealAmount rounds up: 25 per cent on 50 gives 62 here and 63 there.
    return engine::Mathf::FloorToInt((static_cast<float>(pct) / 100.0f + 1.0f) *
                                     static_cast<float>(dmg));
}

int HealAmount(int hp, int healEfficiencyPct) {
    return engine::Mathf::CeilToInt((static_cast<float>(healEfficiencyPct) / 100.0f + 1.0f) *
                                    static_cast<float>(hp));
}

int PerTurn(int flat, int pct, int max) {
    // The sum is rounded once, at the end: 5 flat plus 25 per cent of 50 is 17.5, so 17.
    return engine::Mathf::FloorToInt(static_cast<float>(flat) +
                                     static_cast<float>(pct) / 100.0f * static_cast<float>(max));
}

} // namespace vm::CombatRules
