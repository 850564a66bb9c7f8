#pragma once

// What the combat components need of the parts of a character and of the battle scene that are
// built later: its animation, its own bars and floating numbers, its carried items, the HUD, the
// run's gold and save, and the slow motion of a break. Those components implement these; a
// character or scene without one simply skips that part.

#include "data/ItemTypes.h"
#include "engine/Promise.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace vm {

class ItemData;

class ISkill;

// The character's animation component.
class ICharacterAnimation {
public:
    virtual ~ICharacterAnimation() = default;
    // Where status effects are shown; none for the object itself.
    virtual engine::GameObject* EffectAnchor() const { return nullptr; }
    // Weapon numbers in hand (4 a bow in the left hand, 6 a staff in the right).
    virtual int LeftWeapon() const { return 0; }
    virtual int RightWeapon() const { return 0; }
    virtual engine::Promise<void> ShowWeapon() { return engine::Promise<void>::Resolved(); }
    // Sets a trigger of the character's animator ("AttackTrigger"); the clip it enters raises
    // its events ("Shoot", "Hit") to the character's components.
    virtual void Play(const std::string& /*trigger*/) {}
    virtual void Walk(float /*speed*/) {}
    virtual void StopMove() {}
    virtual engine::Promise<void> GetHit() { return engine::Promise<void>::Resolved(); }
    virtual engine::Promise<void> Death() { return engine::Promise<void>::Resolved(); }
    virtual engine::Promise<void> Revive() { return engine::Promise<void>::Resolved(); }
    virtual void PlayEffect(const std::string& /*path*/) {}
    // The plain swing and the reach for something: a character without its own moves plays
    // the clips straight away.
    virtual engine::Promise<void> Attack() {
        Play("AttackTrigger");
        return engine::Promise<void>::Resolved();
    }
    virtual engine::Promise<void> Interact() {
        Play("ActionTrigger");
        return engine::Promise<void>::Resolved();
    }
    virtual bool IsDualWeapon() const { return LeftWeapon() > 0 && RightWeapon() > 0; }
};

// The character's own bars and the numbers that float over it.
class ICharacterUI {
public:
    virtual ~ICharacterUI() = default;
    virtual void ReloadUIStatus() {}
    virtual void HideAllUI() {}
    virtual void ShowAllUI() {}
    virtual void CreateHeal(int /*hp*/) {}
    virtual void CreateMPDamage(int /*mp*/, bool /*isCrit*/) {}
    virtual void CreateShieldDamage(int /*dmg*/) {}
    virtual void CreateHPDamage(int /*dmg*/, bool /*isCrit*/) {}
    virtual void CreateElementDamage(int /*dmg*/, MagicElement /*element*/) {}
    virtual void CreateMiss() {}
    virtual void CreateBreak() {}
};

// The character's carried items.
class ICarriedItems {
public:
    virtual ~ICarriedItems() = default;
    // One item of that id out of the inventory pages (never the equipment or the quick-use
    // slots); false when there is none.
    virtual bool ConsumeFromPages(int itemConfigId) = 0;
    // Every item of the inventory pages (the end of a level turns some into gold).
    virtual std::vector<std::shared_ptr<ItemData>> PageItems() const = 0;
};

// The HUD (under the scene object "GUI").
class IBattleHUD {
public:
    virtual ~IBattleHUD() = default;
    virtual void ShowSkill(const ISkill& /*skill*/, engine::GameObject& /*user*/) {}
    virtual void RefreshStatus() {}
    virtual void ShowDieMenu() {}
    virtual void HideDieMenu() {}
    // A line of the hint queue ("Inventory is full").
    virtual void ShowHints(const std::string& /*text*/) {}
    // The quick-use slots show the carried Item1 and Item2 again.
    virtual void ReloadItemShortcut() {}
};

// The run as the combat rules change it (the game manager).
class IRunLedger {
public:
    virtual ~IRunLedger() = default;
    virtual void DungeonEarnGold(int gold) = 0;
    virtual void Save() = 0;
};

// The slow motion of the battle scene (on "DungeonManager").
class ISlowMotion {
public:
    virtual ~ISlowMotion() = default;
    virtual void SlowMotionOn(float timeScale, float seconds) = 0;
};

// The AI of a character, told who hit it (hit or missed).
class IHitListener {
public:
    virtual ~IHitListener() = default;
    virtual void GetHit(const ISkill& skill, engine::GameObject* source) = 0;
};

// A death step an object's template adds (a chest that bursts, a barrel that rolls).
class IDeathAction {
public:
    virtual ~IDeathAction() = default;
    virtual engine::Promise<void> DeathStep() = 0;
};

} // namespace vm
