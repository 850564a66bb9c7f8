#pragma once

namespace vm {

class ICharacter;
struct ExtraStats;

// The outcome of one application of a skill to one target. A miss carries nothing else.
struct SkillResult {
    bool IsMiss = false;
    bool IsCrit = false;
    int PhyDmg = 0;
    int MagDmg = 0;
    // Shown as an MP damage number on the target; it never changes the target's MP.
    int MPDmg = 0;
    int BreakValue = 0;
    // Given to the skill's user.
    int HPRecover = 0;
    int MPRecover = 0;
    int HPDrink = 0;
    int MPDrink = 0;
    // Sent back to the skill's user.
    int PhyDmgReflection = 0;
    int MagDmgReflection = 0;
    int FireDmg = 0;
    int WaterDmg = 0;
    int ThunderDmg = 0;
    int ChaosDmg = 0;
    int VoidDmg = 0;

    SkillResult() = default;
    explicit SkillResult(bool miss) : IsMiss(miss) {}
    // A hit: the damage and break value, then the steals, reflections and element damage the
    // two sides' stats add. `range` is the skill's configured reach (1 is melee);
    // `skillLifeStealPct` is the skill's own physical life steal, added to its user's.
    SkillResult(int skillLifeStealPct, bool crit, int phyDmg, int magDmg, int range, int breakValue,
                const ExtraStats* sourceExtra, const ExtraStats* targetExtra,
                const ICharacter* sourceAbility, const ICharacter* targetAbility);

    // floor((pct / 100 + 1) x dmg) in single precision.
    static int CalculateElementDmg(int dmg, int pct);

private:
    void LoadExtra(int skillLifeStealPct, int range, const ExtraStats* sourceExtra,
                   const ExtraStats* targetExtra, const ICharacter* targetAbility);
};

} // namespace vm
