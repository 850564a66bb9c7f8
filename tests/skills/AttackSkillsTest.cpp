/*
 * Checks what an attack or interaction does from the moment it is aimed until its promise settles:
 * damage, misses, life steal, hit effects and the point at which the skill counts as done.
 * AttackDatabase extends the shared combat data with one row per variant, and the AttackSkills
 * fixture registers the skill classes before it loads that data and builds the grid. A test then
 * places characters or map objects, starts a use through the attack controller or directly on the
 * skill, and advances the clock by hand. The clip events configured on InstantClips decide whether
 * the Hit that completes a use arrives by itself or has to be raised by the test. Dice rolls are
 * queued beforehand where the outcome depends on them.
 */
#include "skills/AttackSkills.h"

#include "dungeon/MapObject.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeInteractableController.h"
#include "dungeon/TreasureBoxInteraction.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>

// The default attack, its variants and the interaction, used for real by one rat on another
// (or on a map object) in the combat scene, with the rolls scripted.

namespace {

using combat_test::CombatScene;
using combat_test::InstantClips;
using combat_test::RecordingBars;
using testing_support::RandomScope;
using testing_support::ScriptedRandom;

nlohmann::json AttackDatabase() {
    nlohmann::json document = combat_test::CombatDatabaseJson();
    // Builds a skill row from plain defaults: Range 1, Factor1 100 and no cost. Keys in extra are
    // added or replace the default of the same name as a whole.
    auto row = [](int id, const std::string& cls, const nlohmann::json& extra) {
        nlohmann::json r = {{"ID", id},         {"SkillGroup", id}, {"Class", cls},
                            {"Active", true},   {"Range", 1},       {"TargetValue", 1},
                            {"TypeValue", 1},   {"Cost", {0}},      {"Factor1", {100}},
                            {"BreakValue", {0}}};
        // An empty {} argument arrives as a JSON null, not as an empty object, and update() throws
        // on null.
        if (extra.is_object()) {
            r.update(extra);
        }
        return r;
    };
    // Gives the default attack a hit effect, so its cases can check that a landed blow shows
    // "HitSlash" and a miss doesn't.
    for (auto& skill : document["Skill"]) {
        if (skill["ID"] == 20001) {
            skill["HitAnimation"] = "FX/HitSlash";
        }
    }
    auto& skills = document["Skill"];
    skills.push_back(row(20201, "IncreaseHitAttack", {{"Factor3", {25}}}));
    skills.push_back(row(20202, "PhyLifeStealPctAttack", {{"Factor3", {40}}}));
    // These two rows differ only in the chance of status 31003, 100 against 99, to test both sides
    // of the limit in ValidForTarget.
    skills.push_back(row(20203, "CheckStatusNotExistAttack",
                         {{"ActiveStatus", {{{"StatusId", 31003}, {"Chance", {100}}}}}}));
    skills.push_back(row(20204, "CheckStatusNotExistAttack",
                         {{"ActiveStatus", {{{"StatusId", 31003}, {"Chance", {99}}}}}}));
    skills.push_back(row(20205, "CriticalStrike", {}));
    skills.push_back(row(20206, "HeavyAttack", {{"HitAnimation", "FX/HitHeavy"}}));
    // These existing rows keep their data and change only their class, to one that this fixture's
    // registry can build.
    for (auto& skill : skills) {
        if (skill["ID"] == 20101 || skill["ID"] == 20104 || skill["ID"] == 20107 ||
            skill["ID"] == 20108 || skill["ID"] == 20109) {
            skill["Class"] = "HeavyAttack";
        }
    }
    // At scale 1 an effect's offset from its target can be compared directly in world units.
    for (auto& enemy : document["Enemy"]) {
        enemy["Scale"] = 1;
    }
    // This is a copy, so row 10100 keeps its own dodge. Against Hit 100 the new row leaves a hit
    // limit of 10.
    auto dodgy = document["Enemy"][0];
    dodgy["ID"] = 10103;
    dodgy["Dodge"] = 90;
    document["Enemy"].push_back(dodgy);
    return document;
}

// Two rats side by side; the left one strikes.
class AttackSkills : public CombatScene {
protected:
    AttackSkills() {
        skillClasses = vm::NewSkillRegistry();
        vm::RegisterAttackSkills(skillClasses);
        // TestStrike stands in for three further class names, whose own behaviour isn't under test
        // here.
        for (const char* name : {"BowAttack", "ElectroShoot", "GeneralBuff"}) {
            skillClasses.Register<combat_test::TestStrike>(name);
        }
        UseDatabase(AttackDatabase());
        // Five columns by eight rows: the table test gives each of its eight cases a row of its
        // own, so a ninth case needs another row here.
        Build({".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."});
    }

    // Returns the instance held by the character's ability controller, not a new one. The check is
    // an EXPECT because ASSERT can't be used in a function that returns a value.
    std::shared_ptr<vm::ISkill> Learn(engine::GameObject& who, int id) {
        auto& ability = Part<vm::RoguelikeAbilityController>(who);
        EXPECT_TRUE(ability.LearnSkill(0, db.FindSkillConfigData(id)));
        return ability.GetSkill(id);
    }
    int HP(engine::GameObject& who) { return Part<vm::RoguelikeAbilityController>(who).HP(); }
    // Looks at direct children only and skips inactive ones, so an effect that has been switched
    // off doesn't count. Returns null if none matches.
    engine::GameObject* EffectUnder(engine::GameObject& who, const std::string& name) {
        for (engine::Transform* child : who.transform().children()) {
            if (child->gameObject().name == name && child->gameObject().activeSelf()) {
                return &child->gameObject();
            }
        }
        return nullptr;
    }
    // Links both ways: the object knows its node and the node lists the object, since a use aimed
    // at a tile has to find what stands there. The template must carry a MapObject, as the pointer
    // isn't checked.
    engine::GameObject& PlaceTemplate(const char* path, int x, int y) {
        engine::GameObject& object = engine::Instantiate(path, &grid->transform());
        object.transform().SetPosition(map->FindIndexPosition({x, y}));
        auto* m = object.GetComponent<vm::MapObject>();
        m->pathNode = &Node(x, y);
        Node(x, y).AddMapObject(object);
        return object;
    }
};

TEST_F(AttackSkills, EachAttackClassDealsItsNumbers) {
    struct Case {
        const char* what;
        int skill;
        // The enemy's ID in the database, not its row on the grid.
        int targetRow;
        int hitRoll;
        // Multiplies the damage before it is rounded down: 1.1 x 50 gives 55.
        float spread;
        int attackerHP; // before the blow
        bool miss;
        int damage;
        int attackerHPAfter;
        bool effectRaised; // the hit effect 1 unit above the target's feet (else at them)
    };
    // Rats: PhyAtk 50, Hit 100, Crit 0 (no critical roll), PhyDef 0; row 10103 dodges 90.
    // A hit lands when the roll in [0, 100) is at most max(0, Hit - Dodge) + ExtraHitPct.
    // clang-format off
    const Case cases[] = {
        // floor(1.0 x 50 x 100 / 100) = 50.
        {"plain swing",                 20001, 10100, 99, 1.0f, 100, false, 50, 100, true},
        // Hit 100 - Dodge 90 = 10 < 30: a miss.
        {"plain swing, dodged",         20001, 10103, 30, 1.0f, 100, true,   0, 100, true},
        // 10 + Factor3 25 = 35 >= 30: it lands; floor(1.1 x 50) = 55.
        {"sure strike lands",           20201, 10103, 30, 1.1f, 100, false, 55, 100, true},
        // 35 < 36.
        {"sure strike, dodged",         20201, 10103, 36, 1.0f, 100, true,   0, 100, true},
        // 50 damage, 40 % of it back: 10 + 20 = 30.
        {"leeching bite",               20202, 10100, 0,  1.0f,  10, false, 50,  30, true},
        // No life steal of its own.
        {"plain swing steals nothing",  20001, 10100, 0,  1.0f,  10, false, 50,  10, true},
        {"critical strike swings plain",20205, 10100, 0,  1.1f, 100, false, 55, 100, true},
        // The heavy blow's effect sits at the target's feet.
        {"heavy blow",                  20206, 10100, 0,  1.0f, 100, false, 50, 100, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index of the case in the array, used as its grid row. This works because c is a
        // reference into cases, not a copy.
        const int row = static_cast<int>(&c - cases);
        engine::GameObject& striker = PutEnemy(0, row, 10100);
        engine::GameObject& target = PutEnemy(1, row, c.targetRow);
        // The controller already holds the default attack; the variants have to be learned first.
        auto skill = c.skill == 20001 ? Part<vm::RoguelikeAttackController>(striker).normalAttack
                                      : Learn(striker, c.skill);
        // The leeching cases start at 10 HP so that there is room to heal: 40 % of 50 is 20, which
        // gives 30.
        Part<vm::RoguelikeAbilityController>(striker).SetHP(c.attackerHP);
        auto random = std::make_shared<ScriptedRandom>(1, true);
        RandomScope scope(random);
        // A single integer is enough, because with Crit 0 no critical roll follows the hit roll.
        random->PushInt(c.hitRoll);
        random->PushFloat(c.spread);
        auto use = Part<vm::RoguelikeAttackController>(striker).UseSkill(skill, Node(1, row));
        ASSERT_TRUE(RunUntilSettled(use, 3.0f));
        // Settled also covers a rejected promise, so success is asserted separately.
        ASSERT_TRUE(use.IsResolved());
        EXPECT_TRUE(skill->done());
        EXPECT_EQ(Part<InstantClips>(striker).played.front(), "AttackTrigger");
        EXPECT_EQ(HP(target), 100 - c.damage);
        EXPECT_EQ(Part<RecordingBars>(target).misses, c.miss ? 1 : 0);
        EXPECT_EQ(HP(striker), c.attackerHPAfter);
        // The effect object is named after the last part of the path: "FX/HitSlash" becomes
        // "HitSlash". Rows without a path give null, and for them a landed blow has no effect to
        // check.
        const std::string& path = skill->data()->configData->HitAnimation;
        engine::GameObject* effect =
            path.empty() ? nullptr : EffectUnder(target, path.substr(path.rfind('/') + 1));
        if (c.miss) {
            EXPECT_EQ(effect, nullptr) << "a miss shows no hit";
        } else if (!path.empty()) {
            ASSERT_NE(effect, nullptr);
            const float rise = effect->transform().position().y - target.transform().position().y;
            EXPECT_NEAR(rise, c.effectRaised ? 1.0f : 0.0f, 1e-4f);
        }
        // Shows that the queued hit roll was really drawn, so the outcome came from the script.
        EXPECT_EQ(random->PendingInts(), 0u);
        clock().Advance(vm::NormalAttack::HitEffectSeconds); // the hit effect's own time
    }
}

// ValidForTarget is asked before and after the target receives the status, so the refusal can only
// come from the status it now carries.
TEST_F(AttackSkills, AMarkingAttackIsNotAimedAtWhatSurelyCarriesItsStatus) {
    engine::GameObject& striker = PutEnemy(1, 0, 10100);
    engine::GameObject& target = PutEnemy(2, 0, 10100);
    auto sure = Learn(striker, 20203);
    auto likely = Learn(striker, 20204);
    EXPECT_TRUE(sure->ValidForTarget(target));
    auto stun = db.FindStatusConfigData(31003);
    Part<vm::RoguelikeStatusController>(target).AddStatus(stun, nullptr, true);
    EXPECT_FALSE(sure->ValidForTarget(target)) << "a chance of 100 would only repeat it";
    EXPECT_TRUE(likely->ValidForTarget(target)) << "a chance of 99 may still be worth it";
    EXPECT_TRUE(sure->ValidForTarget(*grid)) << "no status host: valid";
}

TEST_F(AttackSkills, AHitBeforeTheCastCountsForNothingAndASwingAtAnEmptyTileEndsAtItsHit) {
    engine::GameObject& striker = PutEnemy(1, 0, 10100);
    auto skill = Part<vm::RoguelikeAttackController>(striker).normalAttack;
    auto& clips = Part<InstantClips>(striker);
    // The clip now raises "Atk" but no "Hit", which leaves the moment of the hit to the test.
    clips.clips["AttackTrigger"] = {"Atk"};
    // The attack controller refuses an empty tile; a skill that swings anyway (an area blow,
    // a slip of the AI) must still end.
    Part<vm::RoguelikeAttackController>(striker).runningSkill = skill;
    skill->Hit(); // raised before any cast: nothing is aimed, nothing counts
    EXPECT_FALSE(skill->done());
    auto use = skill->Use(striker, &Node(2, 0), false);
    EXPECT_FALSE(skill->done());
    clock().Advance(0.3f);
    EXPECT_FALSE(skill->done()) << "the swing played without its hit";
    skill->Hit();
    EXPECT_TRUE(skill->done()) << "an empty tile: done at the hit";
    ASSERT_TRUE(RunUntilSettled(use, 2.0f));
    EXPECT_TRUE(use.IsResolved());
}

TEST_F(AttackSkills, TwoWeaponsShowTheHitTwiceApart) {
    // Reports a weapon in each hand, which is what makes HitEffect show a second hit.
    struct TwoHanded : InstantClips {
        int LeftWeapon() const override { return 8; }
        int RightWeapon() const override { return 9; }
    };
    engine::GameObject& target = PutEnemy(2, 0, 10100);
    engine::GameObject& dual = PutEnemy(1, 0, 10100);
    auto& attack = Part<vm::RoguelikeAttackController>(dual);
    // HitEffect is called directly below and needs the NormalAttack type, while the controller
    // hands out the general skill.
    auto skill = std::dynamic_pointer_cast<vm::NormalAttack>(attack.normalAttack);
    ASSERT_TRUE(skill);
    skill->Use(dual, &Node(2, 0), true);
    // Watch PlayHit through the effects spawned under the target.
    auto count = [&]() {
        int n = 0;
        for (engine::Transform* child : target.transform().children()) {
            n += child->gameObject().name == "HitSlash" && child->gameObject().activeSelf();
        }
        return n;
    };
    dual.AddComponent<TwoHanded>();
    // The first animation component answers; put the two-handed one first.
    engine().Destroy(Part<InstantClips>(dual));
    // A step after the destroy, so that the old animation component is gone before the hit is
    // shown.
    clock().Step(0.01f);
    attack.runningSkill = skill; // its waits run while it is the running skill
    // Effects from the Use above may already be there, so only the increase is checked.
    const int before = count();
    skill->HitEffect(target);
    EXPECT_EQ(count(), before + 1);
    // The first effect appears at once. None is added by 0.15 s, and the second is there by 0.25
    // s, while the first is still active.
    clock().Advance(0.15f);
    EXPECT_EQ(count(), before + 1);
    clock().Advance(0.1f);
    EXPECT_EQ(count(), before + 2);
    clock().Advance(vm::NormalAttack::HitEffectSeconds);
}

TEST_F(AttackSkills, AUseStartsOnlyOnceTheWeaponsAreDrawn) {
    // Moves whose weapon drawing is still under way until the test says so.
    struct Drawing : InstantClips {
        engine::Promise<void> drawn;
        // The returned promise shares its state with drawn, so resolving drawn later releases the
        // use that waits on it.
        engine::Promise<void> ShowWeapon() override { return drawn; }
    };
    engine::GameObject& target = PutEnemy(2, 0, 10100);
    engine::GameObject& striker = PutEnemy(1, 0, 10100);
    engine().Destroy(Part<InstantClips>(striker));
    auto& drawing = striker.AddComponent<Drawing>();
    clock().Step(0.01f);
    auto use = Part<vm::RoguelikeAttackController>(striker).Attack(Node(2, 0));
    // A full second passes with the promise open, so a swing that didn't wait for the weapons
    // would show up in played or in the target's HP.
    clock().Advance(1.0f);
    EXPECT_TRUE(use.IsPending());
    EXPECT_TRUE(drawing.played.empty()) << "no swing before the weapons are out";
    EXPECT_EQ(HP(target), 100);
    drawing.drawn.Resolve();
    ASSERT_TRUE(RunUntilSettled(use, 2.0f));
    EXPECT_TRUE(use.IsResolved());
    // Comparing the whole list also proves that the wait led to exactly one swing.
    EXPECT_EQ(drawing.played, std::vector<std::string>{"AttackTrigger"});
    clock().Advance(vm::NormalAttack::HitEffectSeconds);
}

// An interactable whose interaction fails.
class BrokenLock : public vm::RoguelikeInteractableController {
public:
    // The failure comes as a rejected promise, not as a throw, so it reaches the skill through the
    // result it waits for.
    engine::Promise<void> Interact(engine::GameObject&) override {
        return engine::Promise<void>::Rejected(std::runtime_error("the lock is rusted shut"));
    }
};

TEST_F(AttackSkills, TheInteractionAsksTheTilesObjectAndEndsWhenItHasAnswered) {
    // The box, chest, door and lock below all go on tiles next to this one, the lock diagonally.
    engine::GameObject& player = PutPlayer(1, 1);
    // Learned before FindDefaultSkills runs, which picks the interaction from the skills the
    // player already has.
    Part<vm::RoguelikeAbilityController>(player).LearnSkill(0, db.FindSkillConfigData(20059));
    auto& attack = Part<vm::RoguelikeAttackController>(player);
    attack.FindDefaultSkills();
    auto& clips = Part<InstantClips>(player);
    // With a "Hit" event on the clip the reach completes by itself, unlike the bare swing tested
    // above.
    clips.clips["ActionTrigger"] = {"Hit"};

    // A treasure box: open, and the use ends once its opening has run (1 s).
    engine::GameObject& box = PlaceTemplate(vm::MapTemplatePaths::TreasureBox, 2, 1);
    auto use = attack.Attack(Node(2, 1));
    ASSERT_FALSE(use.IsRejected()) << engine::ExceptionMessage(use.Error());
    // Halfway through the opening the box already refuses another interaction, but the skill isn't
    // done yet.
    clock().Advance(0.5f);
    EXPECT_FALSE(box.GetComponent<vm::TreasureBoxInteraction>()->validForInteract);
    EXPECT_FALSE(attack.interactAction->done()) << "the box is still opening";
    ASSERT_TRUE(RunUntilSettled(use, 3.0f));
    EXPECT_TRUE(use.IsResolved());
    EXPECT_TRUE(attack.interactAction->done());
    EXPECT_EQ(clips.played.front(), "ActionTrigger");
    // Apply gives an empty result, neither a miss nor damage: the effect of this skill lies in the
    // object's own interaction.
    const vm::SkillResult nothing = attack.interactAction->Apply(box);
    EXPECT_FALSE(nothing.IsMiss);
    EXPECT_EQ(nothing.PhyDmg + nothing.MagDmg, 0);

    // A sleeping chest monster wakes and becomes a character.
    engine::GameObject& chest = PlaceTemplate(vm::MapTemplatePaths::ChestMonster, 1, 2);
    auto wake = attack.Attack(Node(1, 2));
    ASSERT_TRUE(RunUntilSettled(wake, 3.0f));
    EXPECT_TRUE(wake.IsResolved());
    EXPECT_TRUE(chest.GetComponent<vm::MapObject>()->isCharacter);

    // A door is nothing to interact with: the reach ends at its hit.
    engine::GameObject& door = engine::Instantiate(vm::MapTemplatePaths::Door, &grid->transform());
    door.GetComponent<vm::MapObject>()->pathNode = &Node(0, 1);
    Node(0, 1).AddMapObject(door);
    EXPECT_TRUE(attack.UseSkill(attack.interactAction, Node(0, 1)).IsRejected())
        << "the attack controller offers no reach at a door";
    // The controller has just refused the door, so the skill is used directly, with the running
    // skill set by hand as the controller would have done.
    attack.runningSkill = attack.interactAction;
    auto knock = attack.interactAction->Use(player, &Node(0, 1), false);
    ASSERT_TRUE(RunUntilSettled(knock, 3.0f));
    EXPECT_TRUE(knock.IsResolved());
    EXPECT_TRUE(attack.interactAction->done());

    // An interaction that fails still ends the use, and says why.
    engine::GameObject& lock = engine().CreateObject("lock", &grid->transform());
    // A bare object is enough: the flag lets the controller accept the tile, and BrokenLock
    // supplies the answer.
    lock.AddComponent<vm::MapObject>().isInteractable = true;
    lock.AddComponent<BrokenLock>();
    lock.GetComponent<vm::MapObject>()->pathNode = &Node(2, 2);
    Node(2, 2).AddMapObject(lock);
    auto stuck = attack.UseSkill(attack.interactAction, Node(2, 2));
    ASSERT_TRUE(RunUntilSettled(stuck, 3.0f));
    // The rejection doesn't pass into the use, which resolves as usual; its message is found in
    // the log instead.
    EXPECT_TRUE(stuck.IsResolved());
    EXPECT_TRUE(attack.interactAction->done());
    EXPECT_TRUE(log().Contains("rusted shut"));
}

} // namespace
