#pragma once

// The arithmetic of a blow, from the hit roll to what comes back to the attacker, as plain
// functions of the stats involved. The components that fight (the skills, the ability and
// response components) read the stats off the characters and call these; nothing here knows a
// scene. Every figure is computed in single precision on purpose: the balance curves and the
// stored seeds were measured against exactly these roundings.
//
// The rolls take the random source they draw from, and draw exactly once when they draw at all,
// so that a seeded run plays out the same.

namespace engine {
class IRandomSource;
}

namespace vm {

struct ExtraStats;

namespace CombatRules {

// --- Hit and critical ------------------------------------------------------------------------

// The per-cent chance that a blow lands: the attacker's hit above the target's dodge (never
// below 0), plus what the skill itself adds.
int HitChance(int hit, int dodge, int extraHitPct);
// Whether the blow lands. A chance below 1 misses without drawing.
bool RollHit(int hit, int dodge, int extraHitPct, engine::IRandomSource& random);

// The per-cent chance of a critical: the attacker's crit above the target's resistance to it.
int CritChance(int crit, int avoidCrit);
// What a critical does: the blow times `critDmgPct` / 100.
float CritRatio(int critDmgPct);
// The blow's multiplier: CritRatio on a critical, 1 otherwise. A chance below 1 draws nothing.
float RollCritRatio(int crit, int avoidCrit, int critDmgPct, engine::IRandomSource& random);

// --- Physical and magical damage -------------------------------------------------------------

// Both kinds of damage share one formula; a physical blow passes the physical attack, factor,
// defence and penetrations, a magical one the magical ones.
struct DamageInput {
    int atk = 0;
    // The skill's factor, in per cent of the attack.
    int factor = 0;
    // The target's defence, before the attacker's penetration.
    int def = 0;
    int penetrationPct = 0;
    int penetration = 0;
    // The target's weakness to this kind of damage, in per cent.
    int increasePct = 0;
};

// The spread every blow is rolled in, both ends included.
inline constexpr float MinSpread = 0.9f;
inline constexpr float MaxSpread = 1.1f;

// The damage of one blow, never below 1: atk x factor x spread x ratio, reduced by the
// defence left after penetration (100 / (defence + 100)), then raised by the weakness.
int Damage(const DamageInput& input, float ratio, float spread);
// Damage with the spread drawn from `random`.
int RollDamage(const DamageInput& input, float ratio, engine::IRandomSource& random);

// --- Taking plain damage: the shield, then the MP share, then the HP -------------------------

// The part of `dmg` that a shield of `shield` takes: all of it, up to the shield's strength.
// A shield below 1 is down and takes nothing.
int ShieldAbsorbs(int dmg, int shield);

struct PoolSplit {
    // What the MP pays and what the HP pays; 0 when that pool pays nothing.
    int mp = 0;
    int hp = 0;
};

// How the `rest` of the damage that passed the shield divides: the MP pays `absMPPct` per cent
// of it divided by `absMPFactor` / 100 (at least 1), no more than `mp` holds, and the HP pays
// the remainder. The shield is settled first, because a shield that breaks may end a status
// that changed these stats.
PoolSplit SplitBetweenMPAndHP(int rest, int mp, int absMPPct, int absMPFactor);

// --- What a hit gives back -------------------------------------------------------------------

struct HitReturns {
    // Healed and restored on the attacker.
    int hpRecover = 0;
    int mpRecover = 0;
    // Dealt back to the attacker.
    int phyReflection = 0;
    int magReflection = 0;
};

// The steals of the attacker (`attacker`) and the reflections of the target (`target`) on a hit
// of `phyDmg` and `magDmg`. The per-cent steals of a physical blow need a target whose life can
// be stolen; `skillLifeStealPct` is the skill's own addition to them. Only a blow of `range` 1
// (arm's reach) is reflected physically.
HitReturns StealAndReflect(int phyDmg, int magDmg, int range, bool lifeStealable,
                           int skillLifeStealPct, const ExtraStats& attacker,
                           const ExtraStats& target);

// An element's damage: floor((pct / 100 + 1) x dmg).
int ElementDamage(int dmg, int pct);

// --- Healing and the turn's regeneration -----------------------------------------------------

// What a heal of `hp` restores: ceil((healEfficiencyPct / 100 + 1) x hp).
int HealAmount(int hp, int healEfficiencyPct);
// A turn's regeneration or damage over time: floor(flat + pct / 100 x max).
int PerTurn(int flat, int pct, int max);

} // namespace CombatRules
} // namespace vm
