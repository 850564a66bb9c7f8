/*
 * Carries out what the statuses do beyond their stats when they fire, are applied or end. Except
 * in TriggerToExpired, an override calls its base method and adds its own part to the holder,
 * reached through helpers that turn a missing object, component or character into null. Delayed
 * parts wait on the status's own timer, which moves only while Update is called on that status.
 * RegisterStatusClasses ties the classes to their names.
 */
#include "skills/StatusClasses.h"

#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "data/ICharacter.h"
#include "data/SavedRecords.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "skills/EffectSpawn.h"
#include "skills/SkillClasses.h"

namespace vm {

namespace {

RoguelikeAbilityController* AbilityOf(engine::GameObject* holder) {
    return holder != nullptr ? holder->GetComponent<RoguelikeAbilityController>() : nullptr;
}

ICharacter* CharacterOf(engine::GameObject* holder) {
    RoguelikeAbilityController* ability = AbilityOf(holder);
    return ability != nullptr ? ability->ability() : nullptr;
}

// Purely visual: a holder without an animation component shows nothing, and the firing goes on.
void PlayOn(engine::GameObject* holder, const std::string& path) {
    auto* looks = holder != nullptr ? holder->GetComponent<ICharacterAnimation>() : nullptr;
    if (looks != nullptr) {
        looks->PlayEffect(path);
    }
}

// Writes zero rather than subtracting, so emptying the gauge twice for one ending does no more
// than once.
void EmptyBreakGauge(engine::GameObject* holder) {
    if (ICharacter* character = CharacterOf(holder)) {
        character->SetBreak(0);
    }
}

} // namespace

bool LifeRegeneration::Trigger() {
    BasicStatus::Trigger();
    PlayOn(target(), "FX/Regeneration");
    return false;
}

bool SuperLifeRegeneration::Trigger() {
    BasicStatus::Trigger();
    PlayOn(target(), "FX/SuperRegen");
    return false;
}

// Ends itself without the base Trigger, and returns true where the other firings here return
// false.
bool TriggerToExpired::Trigger() {
    Expired();
    return true;
}

bool DeathMark::Trigger() {
    BasicStatus::Trigger();
    engine::GameObject* holder = target();
    ICharacter* character = CharacterOf(holder);
    if (character == nullptr) {
        return false;
    }
    // Stays 0 when the holder has no saved record of this status, which is below MarkStacks, so
    // nothing happens. At 4 stacks the firing ends here; at 5 it goes on to the mark.
    int stacks = 0;
    for (const auto& saved : character->GetStatusDynamicDatas()) {
        if (saved && saved->StatusId == data()->ID()) {
            stacks = saved->Stacks;
        }
    }
    if (stacks < MarkStacks) {
        return false;
    }
    SpawnEffect(MarkEffect, *holder, engine::Vector3(0, 0, 0));
    // A handle, because the holder may be destroyed during the wait: Get() then gives null, which
    // AbilityOf accepts.
    engine::Handle<engine::GameObject> marked = holder;
    promiseTimer_.WaitFor(DelaySeconds).Then([marked]() {
        if (RoguelikeAbilityController* ability = AbilityOf(marked.Get())) {
            ability->SetHP(0);
        }
    });
    return false;
}

void EnhanceHP::Apply() {
    BasicStatus::Apply();
    RoguelikeAbilityController* ability = AbilityOf(target());
    if (ability == nullptr || ability->ability() == nullptr) {
        return;
    }
    // The reload comes first, so the HP is scaled on stats that already count this status.
    ability->ReloadData();
    ICharacter& character = *ability->ability();
    // A bonus of 50 gives 1.5, so 33 HP becomes floor(49.5) = 49.
    const float scale = static_cast<float>(extraStats().ExtraMaxHPPct) / 100.0f + 1.0f;
    character.SetHP(engine::Mathf::FloorToInt(scale * static_cast<float>(character.GetHP())));
}

void ElementEnhance::Apply() {
    // Copied before the base Apply, so the percentage used below is the one the status had on
    // entry.
    const ExtraStats configured = GetCurrentExtraStats();
    RoguelikeAbilityController* ability = AbilityOf(target());
    ICharacter* character = ability != nullptr ? ability->ability() : nullptr;
    BasicStatus::Apply();
    if (character == nullptr) {
        return;
    }
    // Kept in the status's own stats, so every reload while it is held counts it again and a
    // saved run carries it.
    extraStats().*flat_ = engine::Mathf::FloorToInt(static_cast<float>(configured.*pct_) / 100.0f *
                                                    static_cast<float>(character->GetPhyAtk()));
    // The flat value was written after the base Apply, so the stats are reloaded to count it. With
    // 25 percent and 50 attack it is floor(12.5) = 12.
    ability->ReloadData();
}

void BreakDebuff::Expired() {
    BuffStatus::Expired();
    EmptyBreakGauge(target());
}

void BreakDebuff::Remove() {
    BuffStatus::Remove();
    EmptyBreakGauge(target());
}

void BreakStun::Expired() {
    BasicStatus::Expired();
    EmptyBreakGauge(target());
}

void BreakStun::Remove() {
    BasicStatus::Remove();
    EmptyBreakGauge(target());
}

bool QreenZone::Trigger() {
    BasicStatus::Trigger();
    std::string effect = data()->configData->AttackEffect;
    // The list and the effect path are copied, so the callback works on the zone as it was when it
    // fired; an object destroyed since then gives a null handle and is passed over.
    auto shown = targets;
    promiseTimer_.WaitFor(0.01f)
        .Then([this]() { return promiseTimer_.WaitFor(0.1f); })
        .Then([effect, shown]() {
            for (const auto& handle : shown) {
                if (engine::GameObject* object = handle.Get()) {
                    SpawnEffect(effect, *object, engine::Vector3(0, 1, 0));
                }
            }
        })
        .Catch([](const std::exception_ptr& error) {
            engine::Debug::Log("The zone's effect failed: " + engine::ExceptionMessage(error));
        });
    return false;
}

// A class is found by the string given here, so the string must match the database's name for it.
// ElementEnhance is left out because it is only the base of the three element classes and cannot
// be built by itself.
void RegisterStatusClasses(ClassRegistry<IStatus>& registry) {
    registry.Register<BuffStatus>("BuffStatus");
    registry.Register<ElectricShock>("ElectricShock");
    registry.Register<Flammability>("Flammability");
    registry.Register<Poison>("Poison");
    registry.Register<Stun>("Stun");
    registry.Register<WetBody>("WetBody");
    registry.Register<Wrapped>("Wrapped");
    registry.Register<LifeRegeneration>("LifeRegeneration");
    registry.Register<SuperLifeRegeneration>("SuperLifeRegeneration");
    registry.Register<TriggerToExpired>("TriggerToExpired");
    registry.Register<DeathMark>("DeathMark");
    registry.Register<EnhanceHP>("EnhanceHP");
    registry.Register<FireEnhance>("FireEnhance");
    registry.Register<WaterEnhance>("WaterEnhance");
    registry.Register<ThunderEnhance>("ThunderEnhance");
    registry.Register<BreakDebuff>("BreakDebuff");
    registry.Register<BreakStun>("BreakStun");
    registry.Register<QreenZone>("QreenZone");
}

} // namespace vm
