#pragma once

// A battle scene for the combat rules: a grid from an ASCII picture, the character templates
// over a small test database, the player and enemies placed from its rows, and stand-ins for
// what later parts of the battle scene do (animation whose clips fire every event at once, bars
// that record the floating numbers, the carried items, the run's ledger, the HUD).

#include "actors/CharacterTemplates.h"
#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAttackController.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeMovementController.h"
#include "actors/RoguelikeResponseController.h"
#include "data/DataManager.h"
#include "data/EnemyData.h"
#include "data/PlayerData.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/AnimationClips.h"
#include "skills/BasicSkill.h"
#include "skills/BasicStatus.h"
#include "skills/RoguelikeStatusController.h"
#include "skills/SkillClasses.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace combat_test {

// The character's animation: every clip fires all of its events at once, in order.
class InstantClips : public engine::Component, public vm::ICharacterAnimation {
public:
    // Events by trigger; a trigger without an entry plays a clip without events.
    std::map<std::string, std::vector<std::string>> clips = {
        {"AttackTrigger", {"Atk", "Hit"}},
        {"ShootTrigger", {"Atk", "Shoot"}},
    };
    std::vector<std::string> played;
    int hitReactions = 0;
    int deaths = 0;
    int revivals = 0;
    int walks = 0;
    int stops = 0;
    std::vector<std::string> effects;
    // The weapon numbers in hand.
    int left = 0;
    int right = 0;

    engine::GameObject* EffectAnchor() const override { return nullptr; }
    int LeftWeapon() const override { return left; }
    int RightWeapon() const override { return right; }
    bool IsDualWeapon() const override { return LeftWeapon() > 0 && RightWeapon() > 0; }
    // Nothing to draw: the weapons are in hand at once.
    engine::Promise<void> ShowWeapon() override { return engine::Promise<void>::Resolved(); }
    engine::Promise<void> Attack() override {
        Play("AttackTrigger");
        return engine::Promise<void>::Resolved();
    }
    engine::Promise<void> Interact() override {
        Play("ActionTrigger");
        return engine::Promise<void>::Resolved();
    }
    void Play(const std::string& trigger) override;
    engine::Promise<void> GetHit() override;
    engine::Promise<void> Death() override;
    engine::Promise<void> Revive() override;
    void Walk(float) override { ++walks; }
    void StopMove() override { ++stops; }
    void PlayEffect(const std::string& path) override { effects.push_back(path); }
};

// The floating numbers and bars, as a record.
class RecordingBars : public engine::Component, public vm::ICharacterUI {
public:
    std::vector<int> heals, mpNumbers, shieldNumbers, hpNumbers;
    std::vector<std::pair<int, vm::MagicElement>> elementNumbers;
    int misses = 0, breaks = 0, reloads = 0;
    bool hidden = false;

    void ReloadUIStatus() override { ++reloads; }
    void HideAllUI() override { hidden = true; }
    void ShowAllUI() override { hidden = false; }
    void CreateHeal(int hp) override { heals.push_back(hp); }
    void CreateMPDamage(int mp, bool) override { mpNumbers.push_back(mp); }
    void CreateShieldDamage(int dmg) override { shieldNumbers.push_back(dmg); }
    void CreateHPDamage(int dmg, bool) override { hpNumbers.push_back(dmg); }
    void CreateElementDamage(int dmg, vm::MagicElement e) override {
        elementNumbers.emplace_back(dmg, e);
    }
    void CreateMiss() override { ++misses; }
    void CreateBreak() override { ++breaks; }
};

// The inventory pages: item id to count.
class StandInItems : public engine::Component, public vm::ICarriedItems {
public:
    std::map<int, int> pages;
    // What the pages hold as items, for the end of a level.
    std::vector<std::shared_ptr<vm::ItemData>> items;
    bool ConsumeFromPages(int id) override;
    std::vector<std::shared_ptr<vm::ItemData>> PageItems() const override { return items; }
};

class StandInLedger : public vm::IRunLedger {
public:
    int gold = 0;
    int saves = 0;
    void DungeonEarnGold(int amount) override { gold += amount; }
    void Save() override { ++saves; }
};

// The battle-scene controller as the combat rules ask it: the player, and the slow motion.
class StandInDungeonManager : public engine::Component,
                              public vm::IPlayerHolder,
                              public vm::ISlowMotion {
public:
    engine::Handle<engine::GameObject> player;
    std::vector<std::pair<float, float>> slowMotions;
    engine::GameObject* GetPlayer() const override { return player.Get(); }
    void SlowMotionOn(float scale, float seconds) override {
        slowMotions.emplace_back(scale, seconds);
    }
};

// A plain strike: physical for an attack, magical for a spell. Its cast plays the attack clip
// and waits until the hit has been taken.
class TestStrike : public vm::BasicSkill {
public:
    // The trigger its cast plays.
    std::string trigger = "AttackTrigger";
    int casts = 0;

    engine::Promise<void> Cast() override;
    vm::SkillResult Apply(engine::GameObject& obj) override;
};

// A status that counts its triggers and otherwise does what every status does.
class CountingStatus : public vm::BasicStatus {
public:
    int triggers = 0;
    bool Trigger() override {
        ++triggers;
        return false;
    }
};

// The shipped clip table with every event moved to the start of its clip: an animator built on
// it raises a clip's events on the first frame that plays it.
std::shared_ptr<const engine::AnimationClipTable> InstantClipTable();

// Rows for the combat tests: skills and statuses with their numbers, a rat and a boss.
nlohmann::json CombatDatabaseJson();
// The shipped tables of content/database, as the build packs them.
nlohmann::json ContentDatabaseJson();

class CombatScene : public ::testing::Test, public testing_support::EngineFixture {
public:
    CombatScene();
    ~CombatScene() override;

    // Builds the grid: '#' a wall, '.' a floor; the top line is the highest y.
    void Build(const std::vector<std::string>& rows);
    // Replaces the database (before anything is placed).
    void UseDatabase(const nlohmann::json& document);

    // A character of an enemy row standing on (x, y).
    engine::GameObject& PutEnemy(int x, int y, int enemyId);
    // A character of an enemy template row at a level, as a floor of that level makes it,
    // standing on (x, y).
    engine::GameObject& PutTemplateEnemy(int x, int y, int templateId, int level);
    // The player (a fighter with the four default skills) standing on (x, y); the battle-scene
    // controller knows it.
    engine::GameObject& PutPlayer(int x, int y);

    vm::PathNode& Node(int x, int y) const;

    template <class T>
    static T& Part(engine::GameObject& object) {
        T* part = object.GetComponent<T>();
        if (part == nullptr) {
            throw std::logic_error("the character has no such component");
        }
        return *part;
    }
    static vm::ICharacter& Data(engine::GameObject& object) {
        return *Part<vm::RoguelikeAbilityController>(object).ability();
    }

    vm::DataManager db;
    vm::ClassRegistry<vm::ISkill> skillClasses = vm::NewSkillRegistry();
    vm::ClassRegistry<vm::IStatus> statusClasses = vm::NewStatusRegistry();
    StandInLedger ledger;
    StandInDungeonManager* manager = nullptr;
    engine::GameObject* grid = nullptr;
    vm::RoguelikeMapController* map = nullptr;
    std::vector<std::shared_ptr<vm::BasicCharacterData>> characters;

private:
    engine::GameObject& Place(vm::BasicCharacterData& data, int x, int y);
};

} // namespace combat_test
