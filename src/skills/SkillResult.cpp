#include "skills/SkillResult.h"

#include "data/ExtraStats.h"
#include "data/ICharacter.h"
#include "data/PercentMath.h"
#include "engine/Math.h"

namespace vm {

namespace {

// ceil(pct / 100 x damage), single precision.
int PctOf(int pct, int damage) {
    return engine::Mathf::CeilToInt(static_cast<float>(pct) / 100.0f * static_cast<float>(damage));
}

} // namespace

SkillResult::SkillResult(int skillLifeStealPct, bool crit, int phyDmg, int magDmg, int range,
                         int breakValue, const ExtraStats* sourceExtra,
                         const ExtraStats* targetExtra, const ICharacter* /*sourceAbility*/,
                         const ICharacter* targetAbility)
    : IsCrit(crit), PhyDmg(phyDmg), MagDmg(magDmg), BreakValue(breakValue) {
    LoadExtra(skillLifeStealPct, range, sourceExtra, targetExtra, targetAbility);
}

int SkillResult::CalculateElementDmg(int dmg, int pct) {
    return engine::Mathf::FloorToInt((static_cast<float>(pct) / 100.0f + 1.0f) *
                                     static_cast<float>(dmg));
}

void SkillResult::LoadExtra(int skillLifeStealPct, int range, const ExtraStats* sourceExtra,
                            const ExtraStats* targetExtra, const ICharacter* targetAbility) {
    if (sourceExtra == nullptr) {
        return;
    }
    const ExtraStats& src = *sourceExtra;
    const ExtraStats none;
    const ExtraStats& dst = targetExtra != nullptr ? *targetExtra : none;
    const bool stealable = targetAbility != nullptr && targetAbility->GetLifeStealable();
    if (PhyDmg >= 1) {
        HPRecover += src.PhyLifeSteal;
        if (stealable) {
            HPRecover += PctOf(Percent::Sum(src.PhyLifeStealPct, skillLifeStealPct), PhyDmg);
        }
        MPRecover += src.PhyMPSteal;
        if (stealable) {
            MPRecover += PctOf(src.PhyMPStealPct, PhyDmg);
        }
        // Only a blow struck in arm's reach comes back physically.
        if (range == 1) {
            PhyDmgReflection += dst.PhyDamageReflection;
            PhyDmgReflection += PctOf(dst.PhyDamageReflectionPct, PhyDmg);
        }
    }
    if (MagDmg >= 1) {
        HPRecover += src.MagLifeSteal;
        HPRecover += PctOf(src.MagLifeStealPct, MagDmg);
        MPRecover += src.MagMPSteal;
        MPRecover += PctOf(src.MagMPStealPct, MagDmg);
        MagDmgReflection += dst.MagDamageReflection;
        MagDmgReflection += PctOf(dst.MagDamageReflectionPct, MagDmg);
    }
    FireDmg = CalculateElementDmg(src.FireElementDmg, src.FireElementDmgPct);
    WaterDmg = CalculateElementDmg(src.WaterElementDmg, src.WaterElementDmgPct);
    ThunderDmg = CalculateElementDmg(src.ThunderElementDmg, src.ThunderElementDmgPct);
    ChaosDmg = CalculateElementDmg(src.ChaosElementDmg, src.ChaosElementDmgPct);
    VoidDmg = CalculateElementDmg(src.VoidElementDmg, src.VoidElementDmgPct);
}

} // namespace vm
