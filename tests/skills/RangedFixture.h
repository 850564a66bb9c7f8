/*
 * Builds the JSON database and the scene that ranged skill tests share. RangedDatabase takes the
 * combat database and appends the skill rows, the mark status and a critical-hitting enemy; the
 * RangedScene constructor loads that document, lays out the grid and registers templates and
 * clips. A test then places its characters, passes them through Animated where clips and anchors
 * are wanted, teaches a skill with Learn and starts it with Use. The promise from Use settles with
 * the use, after which HP, MP and Held read the outcome.
 */
#pragma once

// The combat scene for the bow and spell classes: the real classes of the attack, bow and spell
// families, the projectile templates, animated characters whose clips raise their events at
// once, and rows for every class.

#include "actors/CharacterTemplates.h"
#include "actors/RoguelikeAnimationController.h"
#include "effects/ProjectileTemplates.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "foundation/Looks.h"
#include "support/CombatFixture.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace ranged_test {

using combat_test::CombatScene;

// A status that stacks up to nine: the mark of the kiss.
constexpr int MarkStatus = 31010;

// Returns the document by value, so a test can alter its own copy. Learn finds a skill by its ID,
// so a new row needs an ID that no other row has.
inline nlohmann::json RangedDatabase() {
    nlohmann::json document = combat_test::CombatDatabaseJson();
    auto row = [](int id, const std::string& cls, const nlohmann::json& extra) {
        nlohmann::json r = {{"ID", id},         {"SkillGroup", id}, {"Class", cls},
                            {"Active", true},   {"Range", 4},       {"TargetValue", 1},
                            {"TypeValue", 1},   {"Cost", {0}},      {"Factor1", {100}},
                            {"Factor2", {100}}, {"BreakValue", {0}}};
        // Keys in extra replace the defaults whole, arrays included: 22902 gets Range 2 in place
        // of 4 but keeps Factor2 {100}.
        r.update(extra);
        return r;
    };
    // The outer array is spelled out rather than left to brace deduction, so the single entry
    // stays inside a list.
    auto status = [](int id, int chance) {
        return nlohmann::json::array({{{"StatusId", id}, {"Chance", {chance}}}});
    };
    const nlohmann::json self = {{"TargetValue", 3}, {"TypeValue", 2}, {"Range", 0}};
    // Three layers, the later winning: the defaults of row, then self, then extra. Cure 22903 so
    // ends with Range 0 from self, Factor2 {150} from extra and Cost {0} from the defaults.
    auto selfRow = [&](int id, const std::string& cls, const nlohmann::json& extra) {
        nlohmann::json merged = self;
        merged.update(extra);
        return row(id, cls, merged);
    };
    // A reference, so each push lands in the document itself; a plain auto would fill a copy.
    auto& skills = document["Skill"];
    skills.push_back(selfRow(22901, "Heal",
                             {{"Factor3", {50}},
                              {"HitAnimation", "FX/HealGlow"},
                              {"ActiveStatus", status(31001, 100)}}));
    skills.push_back(row(
        22902, "Heal",
        {{"TypeValue", 2}, {"Range", 2}, {"Factor3", {50}}, {"ActiveStatus", status(31001, 100)}}));
    skills.push_back(selfRow(22903, "Cure", {{"Factor3", {20}}, {"Factor2", {150}}}));
    skills.push_back(selfRow(22904, "SuperHeal", {{"Factor3", {40}}}));
    skills.push_back(selfRow(22905, "GeneralBuff", {{"ActiveStatus", status(31002, 100)}}));
    // The one row added here with a Cost above 0 and a Cooldown.
    skills.push_back(
        selfRow(22906, "MPShield",
                {{"Cost", {10}}, {"Cooldown", 2}, {"ActiveStatus", status(31005, 100)}}));
    skills.push_back(row(
        22907, "FireBall",
        {{"TypeValue", 3}, {"EffectAnimation", "FX/Fireball"}, {"HitAnimation", "FX/HitFire"}}));
    skills.push_back(
        row(22908, "ElectroShoot",
            {{"TypeValue", 3}, {"EffectAnimation", "FX/Spark"}, {"HitAnimation", "FX/HitSpark"}}));
    skills.push_back(row(22909, "Thunder",
                         {{"TypeValue", 3},
                          {"TargetValue", 2},
                          {"EffectAnimation", "Skills/Effects/Thunder"},
                          {"HitAnimation", "FX/HitSpark"}}));
    skills.push_back(row(22910, "SummonComet",
                         {{"TypeValue", 3},
                          {"TargetValue", 2},
                          {"Channeling", 2},
                          {"EffectAnimation", "Skills/Effects/CometRain"},
                          {"ChannlingAnimation", "FX/CometChannel"}}));
    skills.push_back(
        row(22911, "SummonStore", {{"TargetValue", 2}, {"HitAnimation", "FX/HitHeavy"}}));
    const nlohmann::json arrow = {{"HitAnimation", "FX/HitArrow"}, {"StickInBody", true}};
    skills.push_back(row(22921, "BowAttack", arrow));
    skills.push_back(row(22922, "ParalysisBow", arrow));
    skills.push_back(row(22923, "PoisonBow", arrow));
    skills.push_back(row(22924, "SleepBow", arrow));
    skills.push_back(row(22925, "DualShoot", arrow));
    // A copy, as are slow and open further down, so their edits leave the shared arrow values
    // alone.
    nlohmann::json kiss = arrow;
    // The mark's own row is added to Status below under the same constant; the two must keep the
    // same ID.
    kiss["ActiveStatus"] = status(MarkStatus, 100);
    kiss["Range"] = 1;
    skills.push_back(row(22926, "Kiss", kiss));
    skills.push_back(
        row(22927, "RainingArrows",
            {{"TargetValue", 2}, {"HitAnimation", "FX/HitArrow"}, {"StickInBody", true}}));
    // A drawn-out shot: it channels for a turn before its cast.
    nlohmann::json slow = arrow;
    slow["Channeling"] = 1;
    skills.push_back(row(22928, "BowAttack", slow));
    // A shot that may be aimed at an empty tile.
    nlohmann::json open = arrow;
    open["TargetValue"] = 2;
    skills.push_back(row(22929, "BowAttack", open));
    // A shot whose arrow breaks on what it hits, and one whose arrow drops by it.
    skills.push_back(
        row(22930, "BowAttack", {{"HitAnimation", "FX/HitArrow"}, {"DestroyOnHit", true}}));
    skills.push_back(row(22931, "BowAttack", {{"HitAnimation", "FX/HitArrow"}}));
    document["Status"].push_back({{"ID", MarkStatus},
                                  {"Class", "BuffStatus"},
                                  {"Turns", 3},
                                  {"Chance", {100}},
                                  {"TargetValue", 1},
                                  {"MaxStack", 9}});
    // Runs before the copy below is taken, so the sharp rat has Scale 1 too.
    for (auto& enemy : document["Enemy"]) {
        enemy["Scale"] = 1;
    }
    // A rat with a sure critical roll.
    auto sharp = document["Enemy"][0];
    // A value copy: the first enemy keeps its ID and Crit, and the push cannot invalidate the
    // source when the array grows.
    sharp["ID"] = 10104;
    sharp["Crit"] = 100;
    document["Enemy"].push_back(sharp);
    document["CharacterFighter"][0]["Int"] = 30;
    return document;
}

class RangedScene : public CombatScene {
protected:
    // Prepares everything but the characters, which each test places itself.
    RangedScene() {
        skillClasses = vm::NewSkillRegistry();
        vm::RegisterAttackSkills(skillClasses);
        vm::RegisterBowSkills(skillClasses);
        vm::RegisterSpellSkills(skillClasses);
        UseDatabase(RangedDatabase());
        // Eight tiles wide, so a shot of Range 4 from x = 0 reaches x = 4 with three tiles left
        // beyond it.
        Build({"........", "........", "........", "........", "........"});
        vm::RegisterProjectileTemplates(engine().templates());
        vm::Looks::RegisterTemplates(engine().templates());
        // Set on the class and not on an instance, so Animated has no table to pass on.
        engine::Animator::SetClipTable(combat_test::InstantClipTable());
    }

    // Gives the character the animation component of the game's templates, with its anchors.
    engine::GameObject& Animated(engine::GameObject& who) {
        // The anchors come last because they take the controller as an argument. Returning who
        // lets the call wrap the one that places the character.
        who.AddComponent<engine::Animator>().SetKind("Monster");
        auto& looks = who.AddComponent<vm::RoguelikeAnimationController>();
        vm::AddCharacterAnchors(who, looks);
        return who;
    }

    // A refusal is recorded but does not stop the test, which goes on with whatever GetSkill
    // returns.
    std::shared_ptr<vm::ISkill> Learn(engine::GameObject& who, int id) {
        auto& ability = Part<vm::RoguelikeAbilityController>(who);
        EXPECT_TRUE(ability.LearnSkill(0, db.FindSkillConfigData(id)));
        return ability.GetSkill(id);
    }
    int HP(engine::GameObject& who) { return Part<vm::RoguelikeAbilityController>(who).HP(); }
    int MP(engine::GameObject& who) { return Part<vm::RoguelikeAbilityController>(who).MP(); }

    // The use through the attack controller, as the turn loop starts it.
    engine::Promise<void> Use(engine::GameObject& who, const std::shared_ptr<vm::ISkill>& skill,
                              int x, int y) {
        // Both handlers capture done by value, so it can be settled after this call has returned.
        // The skill that UseSkill resolves with is dropped, so the returned promise does not carry
        // it; an error is passed on unchanged.
        engine::Promise<void> done;
        Part<vm::RoguelikeAttackController>(who)
            .UseSkill(skill, Node(x, y))
            .Then([done](const std::shared_ptr<vm::ISkill>&) { done.Resolve(); },
                  [done](const std::exception_ptr& error) { done.Reject(error); });
        return done;
    }

    // Adds up all entries with the ID, as a status may be held in several. An entry counts at
    // least 1: entries with 0 and 3 stacks give 4, and no entry gives 0.
    int Held(engine::GameObject& who, int statusId) {
        int stacks = 0;
        for (const auto& s : Part<vm::RoguelikeStatusController>(who).status) {
            if (s->data()->ID() == statusId) {
                stacks += std::max(1, s->data()->Stacks());
            }
        }
        return stacks;
    }
};

} // namespace ranged_test
