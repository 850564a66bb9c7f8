// A projectile still in flight when its user moves on: a scroll's spell is owned only by the
// user's running skill, which the next use replaces, and the spell must still be there to land.

#include "engine/Engine.h"
#include "skills/SkillCarrier.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using combat_test::CombatScene;
using combat_test::TestStrike;
using testing_support::RandomScope;
using testing_support::ScriptedRandom;

// A rat next to the player; the rat reads scrolls of a reach-3 spell.
class SkillInFlight : public CombatScene {
protected:
    static constexpr int SpellId = 20011;

    SkillInFlight() {
        Build({"...", "..."});
        player = &PutPlayer(0, 0);
        rat = &PutEnemy(1, 0, 10100);
    }

    vm::RoguelikeAttackController& RatAttack() { return Part<vm::RoguelikeAttackController>(*rat); }
    int PlayerHP() { return Part<vm::RoguelikeAbilityController>(*player).HP(); }

    // The rat reads a scroll of the spell; the next attack uses it.
    void ReadScroll(const char* trigger) {
        RatAttack().SelectSkill(
            std::make_shared<vm::SkillData>(db, db.FindSkillConfigData(SpellId)));
        RatAttack().selectedSkill->data()->fromScroll = true;
        dynamic_cast<TestStrike&>(*RatAttack().selectedSkill).trigger = trigger;
    }

    // One attack of the rat at the player, played out.
    void RatAttacks() {
        auto use = RatAttack().Attack(Node(0, 0));
        ASSERT_TRUE(RunUntilSettled(use, 2.0f));
        ASSERT_TRUE(use.IsResolved()) << engine::ExceptionMessage(use.Error());
    }

    engine::GameObject* player = nullptr;
    engine::GameObject* rat = nullptr;
};

TEST_F(SkillInFlight, AScrollSpellLandsAfterTheNextUseReplacedIt) {
    struct Case {
        const char* what;
        bool nextIsScroll; // else the rat's own attack
    };
    const Case cases[] = {
        {"the next use is the rat's own attack", false},
        {"the next use is another scroll", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scroll's spell leaves on the clip's Shoot event: its use ends with the bolt in the
        // air, and the bolt carries the spell as the launching skill hands it over.
        ReadScroll("ShootTrigger");
        ASSERT_NO_FATAL_FAILURE(RatAttacks());
        std::weak_ptr<vm::ISkill> spell = RatAttack().runningSkill;
        ASSERT_TRUE(spell.lock()->fromScroll());
        engine::GameObject& bolt = engine().CreateObject("bolt");
        bolt.AddComponent<vm::SkillCarrier>().skill = RatAttack().runningSkill.get();

        if (c.nextIsScroll) {
            ReadScroll("AttackTrigger");
        }
        ASSERT_NO_FATAL_FAILURE(RatAttacks());
        ASSERT_NE(RatAttack().runningSkill, spell.lock()) << "the next use took its place";
        ASSERT_FALSE(spell.expired()) << "the bolt in the air lost its spell";

        // The bolt lands: the spell's MagAtk 40 x Factor2 100 / 100 against MagDef 0.
        const int before = PlayerHP();
        auto random = std::make_shared<ScriptedRandom>(1, false);
        RandomScope scope(random);
        random->PushInt(0);
        random->PushFloat(1.0f);
        Part<vm::RoguelikeResponseController>(*player).OnSkillHit(bolt);
        ASSERT_EQ(Data(*player).GetMagDef(), 0);
        EXPECT_EQ(PlayerHP(), before - 40);

        // The spell goes with its last bolt.
        engine().Destroy(bolt);
        clock().Step();
        EXPECT_TRUE(spell.expired()) << "the landed bolt kept the spell";
        auto& health = Part<vm::RoguelikeAbilityController>(*player);
        health.SetHP(health.MaxHP());
    }
}

} // namespace
