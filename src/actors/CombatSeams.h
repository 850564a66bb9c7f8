#pragma once

// What the combat components need of the parts of a character and of the battle scene that are
// built later: its animation, its own bars and floating numbers, its carried items, the HUD, the
// run's gold and save, and the slow motion of a break. Those components implement these, every
// method of them; a character or scene without one of the parts simply skips that part.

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
    virtual engine::GameObject* EffectAnchor() const = 0;
    // Weapon numbers in hand (4 a bow in the left hand, 6 a staff in the right).
    virtual int LeftWeapon() const = 0;
    virtual int RightWeapon() const = 0;
    virtual engine::Promise<void> ShowWeapon() = 0;
    // Sets a trigger of the character's animator ("AttackTrigger"); the clip it enters raises
    // its events ("Shoot", "Hit") to the character's components.
    virtual void Play(const std::string& trigger) = 0;
    virtual void Walk(float speed) = 0;
    virtual void StopMove() = 0;
    virtual engine::Promise<void> GetHit() = 0;
    virtual engine::Promise<void> Death() = 0;
    virtual engine::Promise<void> Revive() = 0;
    virtual void PlayEffect(const std::string& path) = 0;
    // The plain swing and the reach for something.
    virtual engine::Promise<void> Attack() = 0;
    virtual engine::Promise<void> Interact() = 0;
    virtual bool IsDualWeapon() const = 0;
};

// The character's own bars and the numbers that float over it.
class ICharacterUI {
public:
    virtual ~ICharacterUI() = default;
    virtual void ReloadUIStatus() = 0;
    virtual void HideAllUI() = 0;
    virtual void ShowAllUI() = 0;
    virtual void CreateHeal(int hp) = 0;
    virtual void CreateMPDamage(int mp, bool isCrit) = 0;
    virtual void CreateShieldDamage(int dmg) = 0;
    virtual void CreateHPDamage(int dmg, bool isCrit) = 0;
    virtual void CreateElementDamage(int dmg, MagicElement element) = 0;
    virtual void CreateMiss() = 0;
    virtual void CreateBreak() = 0;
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
    virtual void ShowSkill(const ISkill& skill, engine::GameObject& user) = 0;
    virtual void RefreshStatus() = 0;
    virtual void ShowDieMenu() = 0;
    virtual void HideDieMenu() = 0;
    // A line of the hint queue ("Inventory is full").
    virtual void ShowHints(const std::string& text) = 0;
    // The quick-use slots show the carried Item1 and Item2 again.
    virtual void ReloadItemShortcut() = 0;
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
