#include "data/EnemyData.h"
#include "skills/SkillResult.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using combat_test::CombatScene;
using testing_support::RandomScope;
using testing_support::ScriptedRandom;

// An attacker and a target side by side, with the level-2 stats and bonus each case sets.
class Damage : public CombatScene {
protected:
    Damage() {
        Build({"....", "...."});
        user = &PutEnemy(1, 0, 10100);
        target = &PutEnemy(2, 0, 10100);
    }

    // The level-2 stats of a character, then its bonus (which a reload would rebuild).
    void Set(engine::GameObject& who, const vm::Level2Data& stats, const vm::ExtraStats& bonus) {
        auto& data = dynamic_cast<vm::EnemyData&>(Data(who));
        data.preferredLevel2Data = stats;
        data.ReloadData();
        data.GetExtraStats() = bonus;
    }

    // Skill `id` in the attacker's hands, ready to apply. It is used on the empty tile beyond
    // the target, which takes nothing and draws nothing.
    vm::BasicSkill& Aim(int id) {
        skillData = std::make_shared<vm::SkillData>(db, db.FindSkillConfigData(id), nullptr);
        skill = std::make_unique<combat_test::TestStrike>();
        skill->SetData(skillData);
        skill->Use(*user, &Node(3, 0), true);
        return *skill;
    }

    engine::GameObject* user = nullptr;
    engine::GameObject* target = nullptr;
    std::shared_ptr<vm::SkillData> skillData;
    std::unique_ptr<combat_test::TestStrike> skill;
};

// One blow: the two sides' stats, the scripted draws (hit roll, critical roll, then the spread
// r in [0.9, 1.1]) and the outcome.
struct BlowCase {
    const char* name;
    vm::Level2Data user;
    vm::Level2Data target;
    vm::ExtraStats userBonus;
    vm::ExtraStats targetBonus;
    int skillId;
    std::vector<int> rolls;
    float spread;
    bool miss;
    bool crit;
    int phy;
    int mag;
};

vm::Level2Data Atk(int phy, int mag = 0, int hit = 100, int crit = 0, int critDmg = 150) {
    vm::Level2Data s;
    s.PhyAtk = phy;
    s.MagAtk = mag;
    s.Hit = hit;
    s.Crit = crit;
    s.CritDmg = critDmg;
    s.MaxHP = 100;
    return s;
}

vm::Level2Data Def(int phyDef, int magDef = 0, int dodge = 0, int avoidCrit = 0) {
    vm::Level2Data s;
    s.PhyDef = phyDef;
    s.MagDef = magDef;
    s.Dodge = dodge;
    s.AvoidCrit = avoidCrit;
    s.MaxHP = 100;
    return s;
}

vm::ExtraStats Pen(int pct, int flat) {
    vm::ExtraStats e;
    e.PhyPenetrationPct = pct;
    e.PhyPenetration = flat;
    return e;
}

vm::ExtraStats Increase(int pct) {
    vm::ExtraStats e;
    e.PhyDmgIncreasePct = pct;
    return e;
}

TEST_F(Damage, HitCriticalAndDamageOfOneBlow) {
    // Skill 20001: Factor1 100 (physical); 20102: Factor2 100 (magical); 20101: Factor1 100.
    // Rolls: the hit roll r succeeds when v >= r; the critical roll is drawn only when v >= 1.
    // clang-format off
    const BlowCase cases[] = {
        // base = floor(1.0 x (50 x 100 / 100) x 1) = 50; defence 0; floor(100/100 x 50) = 50.
        {"plain", Atk(50), Def(0), {}, {}, 20001, {0}, 1.0f, false, false, 50, 0},
        // defence 25: floor(100/125 x 50) = floor(40.0) = 40.
        {"defence", Atk(50), Def(25), {}, {}, 20001, {0}, 1.0f, false, false, 40, 0},
        // r = 0.9: floor(0.9 x 50) = floor(45.0) = 45.
        {"low spread", Atk(50), Def(0), {}, {}, 20001, {0}, 0.9f, false, false, 45, 0},
        // r = 1.1: floor(1.1 x 50) = floor(55.000001) = 55.
        {"high spread", Atk(50), Def(0), {}, {}, 20001, {0}, 1.1f, false, false, 55, 0},
        // Crit 10, roll 5 <= 10: ratio 150/100 = 1.5; floor(1.0 x 50 x 1.5) = 75, critical.
        {"critical", Atk(50, 0, 100, 10, 150), Def(0), {}, {}, 20001, {0, 5}, 1.0f, false, true,
         75, 0},
        // CritDmg 90: ratio max(1, 0.9) = 1, not critical: 50.
        {"weak critical", Atk(50, 0, 100, 10, 90), Def(0), {}, {}, 20001, {0, 5}, 1.0f, false,
         false, 50, 0},
        // Crit 10 against AvoidCrit 10: v = 0, no critical roll is drawn: 50.
        {"critical avoided", Atk(50, 0, 100, 10, 150), Def(0, 0, 0, 10), {}, {}, 20001, {0},
         1.0f, false, false, 50, 0},
        // Crit 10, roll 11 > 10: no critical: 50.
        {"critical roll fails", Atk(50, 0, 100, 10, 150), Def(0), {}, {}, 20001, {0, 11}, 1.0f,
         false, false, 50, 0},
        // Hit 50 against Dodge 60: v = max(0, -10) + 0 = 0: a miss without any roll.
        {"dodged", Atk(50, 0, 50), Def(0, 0, 60), {}, {}, 20001, {}, 1.0f, true, false, 0, 0},
        // Hit 30, roll 31 > 30: a miss.
        {"hit roll fails", Atk(50, 0, 30), Def(0), {}, {}, 20001, {31}, 1.0f, true, false, 0, 0},
        // Hit 30, roll 30 <= 30: a hit.
        {"hit roll at the edge", Atk(50, 0, 30), Def(0), {}, {}, 20001, {30}, 1.0f, false, false,
         50, 0},
        // PhyDef 40, penetration 50 % and 10: floor(0.5 x 30) = 15; floor(100/115 x 50) =
        // floor(43.478) = 43.
        {"penetration", Atk(50), Def(40), Pen(50, 10), {}, 20001, {0}, 1.0f, false, false, 43, 0},
        // PhyDef 5 below penetration 10: floor(1 x -5) = -5, defence max(0, -5) = 0: 50.
        {"defence below penetration", Atk(50), Def(5), Pen(0, 10), {}, 20001, {0}, 1.0f, false,
         false, 50, 0},
        // The target's PhyDmgIncreasePct 20: floor(1.2 x 50) = floor(60.000002) = 60.
        {"damage increase", Atk(50), Def(0), {}, Increase(20), 20001, {0}, 1.0f, false, false, 60,
         0},
        // PhyDmgIncreasePct -100: floor(0 x 50) = 0; no minimum after the increase.
        {"damage cancelled", Atk(50), Def(0), {}, Increase(-100), 20001, {0}, 1.0f, false, false,
         0, 0},
        // PhyAtk 0: base 0; the minimum of 1 applies before the increase.
        {"no attack", Atk(0), Def(0), {}, {}, 20001, {0}, 1.0f, false, false, 1, 0},
        // PhyAtk 7 against PhyDef 300: floor(100/400 x 7) = floor(1.75) = 1.
        {"armoured", Atk(7), Def(300), {}, {}, 20001, {0}, 1.0f, false, false, 1, 0},
        // Magical: MagAtk 40 x Factor2 100 / 100 = 40; MagDef 10: floor(100/110 x 40) =
        // floor(36.36) = 36. Physical penetration does not count against MagDef.
        {"magical", Atk(0, 40), Def(0, 10), Pen(100, 100), {}, 20102, {0}, 1.0f, false, false, 0,
         36},
    };
    // clang-format on
    for (const BlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Set(*user, c.user, c.userBonus);
        Set(*target, c.target, c.targetBonus);
        auto random = std::make_shared<ScriptedRandom>(1, true);
        RandomScope scope(random);
        vm::BasicSkill& strike = Aim(c.skillId);
        for (int roll : c.rolls) {
            random->PushInt(roll);
        }
        random->PushFloat(c.spread);
        const vm::SkillResult result = strike.Apply(*target);
        EXPECT_EQ(result.IsMiss, c.miss);
        EXPECT_EQ(result.IsCrit, c.crit);
        EXPECT_EQ(result.PhyDmg, c.phy);
        EXPECT_EQ(result.MagDmg, c.mag);
        EXPECT_EQ(random->PendingInts(), 0u) << "a roll was scripted but not drawn";
    }
}

} // namespace

namespace {

// What a hit's record adds from the two sides' stats: steals, reflections and element damage.
TEST_F(Damage, StealsReflectionsAndElementsOfAHit) {
    struct Case {
        const char* name;
        int phy, mag, range;
        bool stealable;
        vm::ExtraStats user, target;
        bool noUserStats;
        int hpRecover, mpRecover, phyReflect, magReflect, fire, water;
    };
    vm::ExtraStats steal;
    steal.PhyLifeSteal = 2;
    steal.PhyLifeStealPct = 10;
    steal.PhyMPSteal = 1;
    steal.PhyMPStealPct = 20;
    steal.MagLifeSteal = 1;
    steal.MagLifeStealPct = 25;
    steal.MagMPSteal = 3;
    steal.MagMPStealPct = 0;
    vm::ExtraStats thorns;
    thorns.PhyDamageReflection = 3;
    thorns.PhyDamageReflectionPct = 10;
    thorns.MagDamageReflection = 0;
    thorns.MagDamageReflectionPct = 50;
    vm::ExtraStats fire;
    fire.FireElementDmg = 10;
    fire.FireElementDmgPct = 50;
    fire.WaterElementDmgPct = 50;
    const Case cases[] = {
        // HP 2 + ceil(10/100 x 55 = 5.5) = 8; MP 1 + ceil(20/100 x 55 = 11) = 12.
        {"physical steal", 55, 0, 1, true, steal, {}, false, 8, 12, 0, 0, 0, 0},
        // Not life-stealable: only the flat parts, 2 and 1.
        {"unstealable", 55, 0, 1, false, steal, {}, false, 2, 1, 0, 0, 0, 0},
        // Magic 40: HP 1 + ceil(25/100 x 40 = 10) = 11; MP 3 + ceil(0) = 3, stealable or not.
        {"magical steal", 0, 40, 3, false, steal, {}, false, 11, 3, 0, 0, 0, 0},
        // Melee 55: reflection 3 + ceil(10/100 x 55 = 5.5) = 9.
        {"melee thorns", 55, 0, 1, true, {}, thorns, false, 0, 0, 9, 0, 0, 0},
        // Range 2: no physical reflection.
        {"ranged thorns", 55, 0, 2, true, {}, thorns, false, 0, 0, 0, 0, 0, 0},
        // Magic reflects at any range: 0 + ceil(50/100 x 41 = 20.5) = 21.
        {"magic thorns", 0, 41, 4, true, {}, thorns, false, 0, 0, 0, 21, 0, 0},
        // Elements without damage: fire floor(1.5 x 10) = 15; water floor(1.5 x 0) = 0.
        {"elements", 0, 0, 1, true, fire, {}, false, 0, 0, 0, 0, 15, 0},
        // Without the user's stats nothing is added, the elements neither.
        {"no user stats", 55, 40, 1, true, fire, thorns, true, 0, 0, 0, 0, 0, 0},
    };
    vm::BasicSkill& strike = Aim(20001);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vm::ICharacter& targetData = Data(*target);
        auto& enemy = dynamic_cast<vm::EnemyData&>(targetData);
        auto row = std::make_shared<vm::EnemyConfigData>(*enemy.configData);
        row->LifeStealable = c.stealable;
        enemy.configData = row;
        const vm::SkillResult r(strike.PhyLifeStealPct(), false, c.phy, c.mag, c.range, 0,
                                c.noUserStats ? nullptr : &c.user, &c.target, &Data(*user),
                                &targetData);
        EXPECT_EQ(r.HPRecover, c.hpRecover);
        EXPECT_EQ(r.MPRecover, c.mpRecover);
        EXPECT_EQ(r.PhyDmgReflection, c.phyReflect);
        EXPECT_EQ(r.MagDmgReflection, c.magReflect);
        EXPECT_EQ(r.FireDmg, c.fire);
        EXPECT_EQ(r.WaterDmg, c.water);
    }
}

// The level-2 stats a reload derives from statuses count in the blow: status 31004 at level 1
// adds ExtraPhyDef 10 to the target's PhyDef 0.
TEST_F(Damage, AStatusThatRaisesDefenceLowersTheBlow) {
    auto part = std::make_shared<vm::StatusDynamicData>();
    part->StatusId = 31004;
    part->Level = 1;
    part->Turns = 3;
    auto& targetStatus = Part<vm::RoguelikeStatusController>(*target);
    targetStatus.AddStatus(db.FindStatusConfigData(31004), part, true);
    targetStatus.ReloadData();
    EXPECT_EQ(Data(*target).GetPhyDef(), 10);
    auto random = std::make_shared<ScriptedRandom>(1, true);
    RandomScope scope(random);
    vm::BasicSkill& strike = Aim(20001);
    random->PushInt(0);
    random->PushFloat(1.0f);
    // PhyAtk 50 against PhyDef 10: floor(100/110 x 50) = floor(45.45) = 45.
    EXPECT_EQ(strike.Apply(*target).PhyDmg, 45);
}

} // namespace
