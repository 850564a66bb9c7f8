// A skill still on its way when its user goes (a scene change, a character removed) goes with it:
// the waits that would have ended the use hold continuations that keep the skill, and nothing
// will ever advance them again.

#include "engine/Engine.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using combat_test::CombatScene;
using combat_test::TestStrike;

class SkillTeardown : public CombatScene {
protected:
    SkillTeardown() {
        nlohmann::json document = combat_test::CombatDatabaseJson();
        for (auto& enemy : document["Enemy"]) {
            enemy["Scale"] = 1;
        }
        UseDatabase(document);
        Build({"...", "...", "..."});
    }
};

TEST_F(SkillTeardown, ASkillCaughtMidwayIsFreedWithItsUser) {
    struct Case {
        const char* what;
        const char* trigger; // the clip its cast plays; one without events never hits
        float seconds;       // played before the user goes
    };
    const Case cases[] = {
        {"while it turns to its target", "AttackTrigger", 0.0f},
        {"waiting for a hit that never comes", "SilentTrigger", 1.0f},
        {"in the wait that ends the use", "AttackTrigger", 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int row = static_cast<int>(&c - cases);
        engine::GameObject& striker = PutEnemy(0, row, 10100);
        engine::GameObject& target = PutEnemy(1, row, 10100);
        auto& attack = Part<vm::RoguelikeAttackController>(striker);
        std::weak_ptr<vm::ISkill> watched = attack.normalAttack;
        auto& strike = dynamic_cast<TestStrike&>(*attack.normalAttack);
        strike.trigger = c.trigger;
        {
            auto use = attack.UseSkill(attack.normalAttack, Node(1, row));
            clock().Advance(c.seconds);
            ASSERT_TRUE(use.IsPending());
        }
        engine().Destroy(striker);
        engine().Destroy(target);
        clock().Step();
        EXPECT_TRUE(watched.expired()) << "the skill outlived its user";
    }
}

TEST_F(SkillTeardown, ASkillCaughtMidwayIsFreedByASceneChange) {
    engine().scenes().Register("Empty", 7, [](engine::Engine&) {});
    engine::GameObject& striker = PutEnemy(0, 0, 10100);
    PutEnemy(1, 0, 10100);
    auto& attack = Part<vm::RoguelikeAttackController>(striker);
    std::weak_ptr<vm::ISkill> watched = attack.normalAttack;
    dynamic_cast<TestStrike&>(*attack.normalAttack).trigger = "SilentTrigger";
    {
        auto use = attack.UseSkill(attack.normalAttack, Node(1, 0));
        clock().Advance(1.0f);
        ASSERT_TRUE(use.IsPending());
    }
    engine().scenes().LoadScene("Empty");
    clock().Step();
    EXPECT_TRUE(watched.expired()) << "the skill outlived its scene";
}

} // namespace
