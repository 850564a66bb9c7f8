#pragma once

#include "data/ItemData.h"
#include "engine/Object.h"
#include "engine/Promise.h"

#include <functional>
#include <memory>

namespace engine {
class GameObject;
}

namespace vm {

class IItemTurnLoop;
class IMiniMapSwitches;
class SkillData;

// A potion: its Factor1 is the amount, raised by the drinker's MedicineEfficiencyPct; its
// Factor3 says whether it heals or restores MP. It is drunk before it works and ends the turn.
class PotionHandler final : public IUsableHandler {
public:
    enum class PotionType { HP_Potion = 1, MP_Potion = 2 };

    // floor((1 + pct / 100) x factor1), in single precision.
    static int Amount(int factor1, int medicineEfficiencyPct);

    // Rejects when the potion cannot be consumed; a Factor3 of neither kind is drunk for nothing.
    engine::Promise<bool> Use(ItemData& item, engine::GameObject& target) override;
};

// Where a scroll's skill is cast: the turn loop of the battle scene.
class IScrollCaster {
public:
    virtual ~IScrollCaster() = default;
    // False while a status forbids the player's attacks.
    virtual bool MayAttack() const = 0;
    // Resolved once the skill has actually started on its target; rejected when the target
    // choice is cancelled or the use is refused (busy, out of range, no MP, not a target for
    // it). A refused use changes nothing.
    virtual engine::Promise<void> Cast(const std::shared_ptr<SkillData>& skill) = 0;
};

// A scroll or magic stone: casts the item's skill, and is used up only when the skill was used.
// The skill's own configuration decides whether the turn ends, so it resolves false.
class ScrollHandler final : public IUsableHandler {
public:
    // The caster is shared with the pending use, which outlives the handler.
    explicit ScrollHandler(std::shared_ptr<IScrollCaster> caster) : caster_(std::move(caster)) {}

    engine::Promise<bool> Use(ItemData& item, engine::GameObject& target) override;

private:
    std::shared_ptr<IScrollCaster> caster_;
};

// The scroll caster of the battle scene's dungeon manager. The target choice is the manager's;
// the chosen tile is checked as the attack would check it before the attack is started, so that
// a use the attack refuses keeps the scroll.
class DungeonScrollCaster final : public IScrollCaster {
public:
    explicit DungeonScrollCaster(IItemTurnLoop& manager);

    bool MayAttack() const override;
    engine::Promise<void> Cast(const std::shared_ptr<SkillData>& skill) override;

private:
    engine::Handle<IItemTurnLoop> manager_;
};

// A spell book: opens the pick window ("Window (Pick Skill)" under "GUI") with its skills.
// Resolves true once a skill was learnt (the window uses the book up); a cancel rejects.
class SpellBookHandler final : public IUsableHandler {
public:
    engine::Promise<bool> Use(ItemData& item, engine::GameObject& target) override;
};

// Installs the handler factory of ItemData for a scene: potions and spell books always,
// scrolls and maps through the battle scene's dungeon manager (in town, or once the manager is
// gone, they have no handler and cannot be used).
void InstallItemHandlers(IItemTurnLoop* manager);

} // namespace vm
