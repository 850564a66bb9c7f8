/*
 * Carries out the use of potions, scrolls and spell books and reports the outcome as a promise of
 * bool. The three kinds differ in when the item is spent: a potion before its effect, a scroll
 * after its cast has resolved, and a book is left to the pick window. Scroll casting runs through
 * a caster that asks the turn loop for a tile, repeats its checks once the tile is known and then
 * starts the attack. The factory installed at the end picks the handler for each kind of item and
 * depends on whether a turn loop still exists.
 */
#include "ui/ItemHandlers.h"

#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAttackController.h"
#include "actors/RoguelikeCharacterController.h"
#include "battle/IItemTurnLoop.h"
#include "data/SkillData.h"
#include "dungeon/MapHandler.h"
#include "dungeon/MapObject.h"
#include "dungeon/PathNode.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/ui/Window.h"
#include "foundation/AudioManager.h"
#include "skills/ISkill.h"
#include "ui/ISkillPickWindow.h"

#include <stdexcept>

namespace vm {

namespace {

using BoolPromise = engine::Promise<bool>;

// A scroll's use that did not happen: the scroll stays.
struct ScrollRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

engine::GameObject* GuiChild(std::string_view name) {
    engine::GameObject* gui = engine::Find("GUI");
    engine::Transform* child = gui != nullptr ? gui->transform().Find(name) : nullptr;
    return child != nullptr ? &child->gameObject() : nullptr;
}

// A missing window is passed over silently, and Hide runs only on an open one. Inactive children
// are searched too, so a window on a switched-off object is still found.
void HideGuiWindow(std::string_view name) {
    engine::GameObject* holder = GuiChild(name);
    auto* window =
        holder != nullptr
            ? holder->GetComponentInChildren<engine::ui::Window>(/*includeInactive=*/true)
            : nullptr;
    if (window != nullptr && window->IsOpen()) {
        window->Hide();
    }
}

// Null when the object, its MapObject or its tile is missing; the scroll's use refuses a null
// tile.
PathNode* TileOf(engine::GameObject* object) {
    auto* mapObject = object != nullptr ? object->GetComponent<MapObject>() : nullptr;
    return mapObject != nullptr ? mapObject->pathNode.Get() : nullptr;
}

// The checks the attack makes before it starts, on the skill it would use: without them a
// refused attack would still count as the scroll's use.
bool AttackWouldStart(engine::GameObject& player, RoguelikeAttackController& attack,
                      PathNode& tile) {
    auto* root = player.GetComponent<RoguelikeCharacterController>();
    auto* ability = player.GetComponent<RoguelikeAbilityController>();
    const std::shared_ptr<ISkill>& skill = attack.selectedSkill;
    if (root == nullptr || ability == nullptr || ability->ability() == nullptr || !skill ||
        tile.IsInteractable()) {
        return false;
    }
    // Both limits are inclusive: with range 3 a tile at distance 3 passes and one at 4 fails; a
    // cost of 5 needs at least 5 MP.
    return skill->range() >= root->DistanceBetween(tile) &&
           ability->MP() >= attack.CalculateCost(*skill) && tile.IsValidFor(skill->data().get());
}

} // namespace

// Factor 50 with 25 percent gives 1.25 x 50 = 62.5, so 62; with 0 percent the factor comes back
// unchanged.
int PotionHandler::Amount(int factor1, int medicineEfficiencyPct) {
    return engine::Mathf::FloorToInt((1.0f + static_cast<float>(medicineEfficiencyPct) / 100.0f) *
                                     static_cast<float>(factor1));
}

BoolPromise PotionHandler::Use(ItemData& item, engine::GameObject& target) {
    // Consuming comes first, so a potion that fails here has no effect and plays no sound.
    if (!item.Consume(false)) {
        return BoolPromise::Rejected(std::runtime_error(
            engine::Format("The potion {0} cannot be used", item.configData->ID)));
    }
    auto* ability = target.GetComponent<RoguelikeAbilityController>();
    if (ability == nullptr || ability->ability() == nullptr) {
        // Consumed all the same: the potion is gone once it is drunk.
        engine::Debug::LogError(target.name + " drank a potion but has no character to heal");
        return BoolPromise::Resolved(true);
    }
    const int amount =
        Amount(item.Factor1(), ability->ability()->GetExtraStats().MedicineEfficiencyPct);
    auto* audio = target.GetComponent<engine::AudioSource>();
    // There is no default case: another Factor3 value skips both effects and still resolves true
    // below. The audio source is optional, so without one the potion works in silence.
    switch (static_cast<PotionType>(item.Factor3())) {
    case PotionType::MP_Potion:
        ability->Concentration(amount);
        if (audio != nullptr) {
            audio->PlayOneShot(AudioManager::GetManaPotionAudio());
        }
        break;
    case PotionType::HP_Potion:
        ability->Heal(amount);
        if (audio != nullptr) {
            audio->PlayOneShot(AudioManager::GetHPPotionAudio());
        }
        break;
    }
    return BoolPromise::Resolved(true);
}

BoolPromise ScrollHandler::Use(ItemData& item, engine::GameObject& /*target*/) {
    // Both refusals come before the windows are hidden, so a scroll turned down here leaves them
    // as they were. A refusal inside Cast comes later, and the windows then stay closed.
    if (!caster_->MayAttack()) {
        return BoolPromise::Rejected(ScrollRefused("A status forbids attacks: no scroll now"));
    }
    if (item.IsEmpty() || !item.skillData) {
        return BoolPromise::Rejected(ScrollRefused(
            engine::Format("The scroll {0} has nothing to cast", item.configData->ID)));
    }
    HideGuiWindow("Window (Use Info)");
    HideGuiWindow("Window (Inventory)");
    // The use settles after this handler is gone: it keeps the caster and its own view of the
    // item, which shares the saved record with the slot's.
    auto scroll = std::make_shared<ItemData>(item);
    std::shared_ptr<IScrollCaster> caster = caster_;
    // Consume sits in the success callback: a rejected cast never reaches it, and the rejection
    // passes on to whoever asked for the use.
    return caster->Cast(scroll->skillData).Then([scroll, caster]() {
        scroll->Consume(false);
        return false;
    });
}

DungeonScrollCaster::DungeonScrollCaster(IItemTurnLoop& manager) : manager_(&manager) {}

// A manager that is gone counts as a ban on attacking.
bool DungeonScrollCaster::MayAttack() const {
    const IItemTurnLoop* manager = manager_.Get();
    return manager != nullptr && !manager->skipAttack();
}

engine::Promise<void> DungeonScrollCaster::Cast(const std::shared_ptr<SkillData>& skill) {
    IItemTurnLoop* manager = manager_.Get();
    // A grid already on show blocks a second cast, so two target choices cannot run at once.
    if (manager == nullptr || !manager->ReadyForInput() || manager->IsGridShown()) {
        return engine::Promise<void>::Rejected(ScrollRefused("The player cannot act now"));
    }
    engine::Handle<IItemTurnLoop> handle = manager_;
    // Reports refusal by throwing, for both the self cast and the grid choice. It captures the
    // handle and not the raw pointer, because the tile may be chosen after the manager is gone.
    auto useOn = [handle, skill](PathNode* tile) {
        IItemTurnLoop* dm = handle.Get();
        engine::GameObject* player = dm != nullptr ? dm->player() : nullptr;
        auto* attack =
            player != nullptr ? player->GetComponent<RoguelikeAttackController>() : nullptr;
        // The state is tested again because it can change while the grid is open. The null tests
        // must stay in front: a non-null attack implies a non-null dm, which the later calls
        // dereference.
        if (tile == nullptr || attack == nullptr || !dm->ReadyForInput() || dm->skipAttack()) {
            throw ScrollRefused("The player cannot use the scroll now");
        }
        // Must precede the check, which reads the attack's selectedSkill; a refusal then takes the
        // selection back.
        attack->SelectSkill(skill);
        if (!AttackWouldStart(*player, *attack, *tile)) {
            attack->SelectSkill(nullptr);
            dm->ClearSkillSelection(true);
            throw ScrollRefused("The scroll's skill cannot reach that tile");
        }
        dm->AttackEnemy(*tile);
    };
    // A self-targeted skill skips the grid and uses the player's own tile at once. No promise
    // callback surrounds this call, so the exception is turned into a rejection by hand.
    if (skill->Target == SkillData::SkillTarget::SELF) {
        try {
            useOn(TileOf(manager->player()));
        } catch (...) {
            return engine::Promise<void>::Rejected(std::current_exception());
        }
        return engine::Promise<void>::Resolved();
    }
    return manager->ShowSkillGrid(skill).Then(
        [useOn](const engine::Handle<PathNode>& tile) { useOn(tile.Get()); },
        [handle](const std::exception_ptr& error) {
            if (IItemTurnLoop* dm = handle.Get()) {
                dm->ClearSkillSelection(true);
            }
            // Rethrowing keeps the promise rejected after the clean-up; returning normally would
            // let the scroll be consumed on a cancel.
            std::rethrow_exception(error);
        });
}

BoolPromise SpellBookHandler::Use(ItemData& item, engine::GameObject& target) {
    // Tested before the window is looked up, so a used-up book never opens it.
    if (item.IsEmpty()) {
        return BoolPromise::Rejected(std::runtime_error(
            engine::Format("The spell book {0} is used up", item.configData->ID)));
    }
    engine::GameObject* holder = GuiChild("Window (Pick Skill)");
    // The window's component may sit on the holder or on its panel.
    ISkillPickWindow* pick =
        holder != nullptr ? holder->GetComponentInChildren<ISkillPickWindow>(true) : nullptr;
    if (pick == nullptr) {
        return BoolPromise::Rejected(
            std::runtime_error("No skill-pick window (\"Window (Pick Skill)\") in this scene"));
    }
    // The window learns from this book while it is open and uses it up there; the book stays in
    // its slot for that long, so the window gets a view of it that shares its saved record.
    return pick->ShowWithItem(std::make_shared<ItemData>(item), target).Then([] { return true; });
}

void InstallItemHandlers(IItemTurnLoop* manager) {
    engine::Handle<IItemTurnLoop> handle(manager);
    ItemData::SetHandlerFactory([handle](
                                    ItemData::UseKind kind) -> std::unique_ptr<IUsableHandler> {
        // Looked up on each call and not at installation, so a factory that outlives the manager
        // stops giving out scroll and map handlers.
        IItemTurnLoop* dm = handle.Get();
        switch (kind) {
        case ItemData::UseKind::Potion:
            return std::make_unique<PotionHandler>();
        case ItemData::UseKind::SpellBook:
            return std::make_unique<SpellBookHandler>();
        case ItemData::UseKind::Scroll:
            if (dm != nullptr) {
                return std::make_unique<ScrollHandler>(std::make_shared<DungeonScrollCaster>(*dm));
            }
            break;
        case ItemData::UseKind::Map:
            if (dm != nullptr) {
                return std::make_unique<MapHandler>(dm->MiniMapSwitches());
            }
            break;
        case ItemData::UseKind::None:
            break;
        }
        // Reached by None, and by scrolls and maps without a manager.
        return nullptr;
    });
}

} // namespace vm
