/*
 * Builds the outcome of a hit: the constructor stores the base damage, then LoadExtra adds what
 * both sides' stats contribute. The order matters, since steals and reflections are worked out
 * from the PhyDmg and MagDmg already stored, while element damage comes from the source's stats
 * alone.
 */
#include "skills/SkillResult.h"

#include "data/ExtraStats.h"
#include "data/ICharacter.h"
#include "skills/CombatRules.h"

namespace vm {

SkillResult::SkillResult(int skillLifeStealPct, bool crit, int phyDmg, int magDmg, int range,
                         int breakValue, const ExtraStats* sourceExtra,
                         const ExtraStats* targetExtra, const ICharacter* /*sourceAbility*/,
                         const ICharacter* targetAbility)
    : IsCrit(crit), PhyDmg(phyDmg), MagDmg(magDmg), BreakValue(breakValue) {
    LoadExtra(skillLifeStealPct, range, sourceExtra, targetExtra, targetAbility);
}

int SkillResult::CalculateElementDmg(int dmg, int pct) {
    return CombatRules::ElementDamage(dmg, pct);
}

void SkillResult::LoadExtra(int skillLifeStealPct, int range, const ExtraStats* sourceExtra,
                            const ExtraStats* targetExtra, const ICharacter* targetAbility) {
    // Without source stats the hit keeps its plain damage: no steal, reflection or element damage
    // is added.
    if (sourceExtra == nullptr) {
        return;
    }
    const ExtraStats& src = *sourceExtra;
    // Default stats serve a target that has none; a named local keeps the reference below valid to
    // the end of the call.
    const ExtraStats none;
    const ExtraStats& dst = targetExtra != nullptr ? *targetExtra : none;
    const bool stealable = targetAbility != nullptr && targetAbility->GetLifeStealable();
    const CombatRules::HitReturns back =
        CombatRules::StealAndReflect(PhyDmg, MagDmg, range, stealable, skillLifeStealPct, src, dst);
    HPRecover += back.hpRecover;
    MPRecover += back.mpRecover;
    PhyDmgReflection += back.phyReflection;
    MagDmgReflection += back.magReflection;
    // A flat 10 with 25 percent gives floor(1.25 x 10) = 12.
    FireDmg = CalculateElementDmg(src.FireElementDmg, src.FireElementDmgPct);
    WaterDmg = CalculateElementDmg(src.WaterElementDmg, src.WaterElementDmgPct);
    ThunderDmg = CalculateElementDmg(src.ThunderElementDmg, src.ThunderElementDmgPct);
    ChaosDmg = CalculateElementDmg(src.ChaosElementDmg, src.ChaosElementDmgPct);
    VoidDmg = CalculateElementDmg(src.VoidElementDmg, src.VoidElementDmgPct);
}

} // namespace vm
