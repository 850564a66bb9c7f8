/*
 * Carries a character through its turns, its death and its revival by calling its sibling
 * controllers in a fixed order. _IsDead steers all of it: Dead and Revive return at once when the
 * character is already in that state, and StartTurn counts either living or dead turns, which
 * EndTurn compares with the limits in the character's data. Later steps are chained on promises
 * that hold handles and look their objects up again, because the character may be gone by then.
 * Delays run on promiseTimer, which Update advances.
 */
#include "actors/RoguelikeCharacterController.h"

#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAttackController.h"
#include "actors/RoguelikeMovementController.h"
#include "data/ICharacter.h"
#include "dungeon/MapObject.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeInteractableController.h"
#include "engine/AudioSource.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "foundation/ListExtensions.h"
#include "skills/RoguelikeStatusController.h"

#include <cstdlib>

namespace vm {

namespace {

// Reaches colliders on child objects too, so the whole character stops or starts being hit by
// physics queries.
void EnableColliders(engine::GameObject& object, bool enabled) {
    for (engine::Collider* collider : object.GetComponentsInChildren<engine::Collider>(true)) {
        collider->SetEnabled(enabled);
    }
}

// Looked up on each call and null when the scene has no GUI object or no HUD on it, so callers
// test the result.
IBattleHUD* Hud() {
    engine::GameObject* gui = engine::Find("GUI");
    return gui != nullptr ? gui->GetComponent<IBattleHUD>() : nullptr;
}

} // namespace

void RoguelikeCharacterController::Awake() {
    // This override replaces the base version, so the base setup has to be called by name.
    MapObjectController::Awake();
    movementController = GetComponent<RoguelikeMovementController>();
    abilityController = GetComponent<RoguelikeAbilityController>();
    attackController = GetComponent<RoguelikeAttackController>();
    statusController = GetComponent<RoguelikeStatusController>();
}

void RoguelikeCharacterController::Update() {
    promiseTimer.Update(engine::Time::deltaTime());
}

void RoguelikeCharacterController::OnAnimationEvent(std::string_view name) {
    if (name == "FootR") {
        FootR();
    } else if (name == "FootL") {
        FootL();
    }
}

void RoguelikeCharacterController::FootR() {
    // Leaves early on an empty list, as there would be no item to draw.
    if (walkAudio.empty()) {
        return;
    }
    // Found on the first step that needs it and kept in the handle afterwards.
    if (audioSource.IsNone()) {
        audioSource = GetComponent<engine::AudioSource>();
    }
    if (engine::AudioSource* source = audioSource.Get()) {
        // Which step sounds is heard, never counted: it draws from the looks stream.
        source->PlayOneShot(ListExtensions::RandomItem(walkAudio, engine::LooksRandom::Source()));
    }
}

void RoguelikeCharacterController::FootL() {
    FootR();
}

// Like the two queries below, answers false for a character without a status controller.
bool RoguelikeCharacterController::invisible() const {
    return statusController ? statusController->invisible : false;
}

bool RoguelikeCharacterController::skipAttack() const {
    return statusController ? statusController->skipAttack : false;
}

bool RoguelikeCharacterController::skipMove() const {
    return statusController ? statusController->skipMove : false;
}

// Runs abilities, then statuses, then the attack controller, and only then the AI and the
// interactable, each waiting for the one before. A missing controller counts as an already
// finished step, while a rejected step skips the rest of the chain.
engine::Promise<void> RoguelikeCharacterController::StartTurn() {
    if (IsDead()) {
        ++TurnsAfterDead;
    } else {
        ++TunrsAlive;
    }
    engine::Handle<RoguelikeCharacterController> self = this;
    engine::Promise<void> chain =
        abilityController ? abilityController->StartTurn() : engine::Promise<void>::Resolved();
    return chain
        .Then([self]() {
            RoguelikeCharacterController* me = self.Get();
            if (me == nullptr || !me->statusController) {
                return engine::Promise<void>::Resolved();
            }
            return me->statusController->StartTurn();
        })
        .Then([self]() {
            RoguelikeCharacterController* me = self.Get();
            if (me == nullptr || !me->attackController) {
                return engine::Promise<void>::Resolved();
            }
            return me->attackController->StartTurn();
        })
        .Then([self]() {
            RoguelikeCharacterController* me = self.Get();
            if (me == nullptr) {
                return;
            }
            // Death is tested here, after the earlier steps, so a character that died during them
            // no longer thinks. A channelling one thinks only if ThinksWhileChanneling is set.
            if (!me->IsDead() && (ThinksWhileChanneling || !me->IsChanneling())) {
                if (auto* ai = me->GetComponent<IEnemyAI>()) {
                    ai->Think();
                }
            }
            if (auto* interactable = me->interactableController.Get()) {
                interactable->StartTurn();
            }
        });
}

// With GetRemoveAfterDead at 2, a body is marked at the end of the second turn it started dead.
// The mark is worked out before the lifetime test, so a character whose lifetime runs out in this
// call is not marked until a later EndTurn.
engine::Promise<void> RoguelikeCharacterController::EndTurn() {
    ICharacter* data = abilityController ? abilityController->ability() : nullptr;
    // Only a body is taken away: a living character is never marked, however long it lives.
    NeedDestory = IsDead() && data != nullptr && TurnsAfterDead >= data->GetRemoveAfterDead();
    // A lifetime below 1 means no limit; 3 ends the character at the close of its third living
    // turn. The death animation is not waited for, and the empty Catch absorbs its failure.
    if (data != nullptr && data->GetLifeTime() >= 1 && TunrsAlive >= data->GetLifeTime()) {
        Dead(false).Catch([](const std::exception_ptr&) {});
    }
    if (statusController) {
        statusController->EndTurn();
    }
    if (auto* interactable = interactableController.Get()) {
        interactable->EndTurn();
    }
    return engine::Promise<void>::Resolved();
}

// Colliders, UI and tile are dealt with inside the call; the returned promise covers the optional
// death step and then the death animation. With fromReload set, no kill reward is granted.
engine::Promise<void> RoguelikeCharacterController::Dead(bool fromReload) {
    if (IsDead()) {
        return engine::Promise<void>::Resolved();
    }
    // Set before anything else, so that a nested call to Dead from the abort or the status
    // controller returns at once.
    _IsDead = true;
    // A corpse finishes nothing: its running or channelled skill ends here.
    if (attackController) {
        attackController->AbortRunningSkill();
    }
    if (statusController) {
        statusController->Dead();
    }
    EnableColliders(gameObject(), false);
    if (auto* ui = GetComponent<ICharacterUI>()) {
        ui->HideAllUI();
    }
    engine::Promise<void> result = engine::Promise<void>::Resolved();
    if (GetComponent<IDeathAction>() != nullptr) {
        engine::Handle<engine::GameObject> object = &gameObject();
        result = result.Then([object]() {
            engine::GameObject* o = object.Get();
            IDeathAction* step = o != nullptr ? o->GetComponent<IDeathAction>() : nullptr;
            return step != nullptr ? step->DeathStep() : engine::Promise<void>::Resolved();
        });
    }
    MapObject* map = mapObject.Get();
    PathNode* tile = map != nullptr ? map->pathNode.Get() : nullptr;
    // The tile is told of the death only if it still holds this object; otherwise another occupant
    // would be cleared from it.
    const bool occupiesTile = tile != nullptr && tile->occupiedObject() == &gameObject();
    using Kind = MapObject::RoguelikeObjectType;
    // Without a map object the kind falls back to Enemy, but occupiesTile is then false, so
    // neither tile nor reward is touched.
    const Kind kind = map != nullptr ? map->roguelikeObjectType : Kind::Enemy;
    if (kind == Kind::Enemy || kind == Kind::Boss || kind == Kind::DestroyableItem) {
        if (occupiesTile) {
            tile->CharacterDead();
            ICharacter* data = abilityController ? abilityController->ability() : nullptr;
            if (!fromReload && data != nullptr && data->GetTreasure() != nullptr) {
                GrantKillReward(*data->GetTreasure());
            }
        }
    } else if (kind == Kind::Player) {
        if (runLedger != nullptr) {
            runLedger->Save();
        }
        // Runs beside the returned promise, so waiting for Dead does not wait for the menu.
        promiseTimer.WaitFor(0.1f).Then([]() {
            if (IBattleHUD* hud = Hud()) {
                hud->ShowDieMenu();
            }
        });
    } else if (occupiesTile) {
        tile->CharacterRemoved();
    }
    engine::Handle<engine::GameObject> object = &gameObject();
    return result.Then([object]() {
        engine::GameObject* o = object.Get();
        auto* looks = o != nullptr ? o->GetComponent<ICharacterAnimation>() : nullptr;
        return looks != nullptr ? looks->Death() : engine::Promise<void>::Resolved();
    });
}

// The reward goes to the player that the dungeon manager holds, whoever made the kill.
void RoguelikeCharacterController::GrantKillReward(const Treasure& treasure) {
    engine::GameObject* manager = dungeonManager.Get();
    auto* holder = manager != nullptr ? manager->GetComponent<IPlayerHolder>() : nullptr;
    engine::GameObject* player = holder != nullptr ? holder->GetPlayer() : nullptr;
    auto* root = player != nullptr ? player->GetComponent<RoguelikeCharacterController>() : nullptr;
    // When GainExp answers false, only the effect and the UI reload are skipped; gold and
    // experience have been handed over by then.
    if (root == nullptr || !root->GetTreasure(treasure)) {
        return;
    }
    if (auto* looks = player->GetComponent<ICharacterAnimation>()) {
        looks->PlayEffect("FX/Levelup");
    }
    if (auto* ui = player->GetComponent<ICharacterUI>()) {
        ui->ReloadUIStatus();
    }
}

// Returns what GainExp returns, or false without character data, in which case no gold is booked
// either.
bool RoguelikeCharacterController::GetTreasure(const Treasure& treasure) {
    ICharacter* data = abilityController ? abilityController->ability() : nullptr;
    if (data == nullptr) {
        return false;
    }
    const ExtraStats& mine = data->GetExtraStats();
    // The bonus is a percentage on top and fractions round up: 10 gold with GoldPct 25 gives 12.5
    // and so 13. Experience follows the same rule.
    const int gold = engine::Mathf::CeilToInt((static_cast<float>(mine.GoldPct) / 100.0f + 1.0f) *
                                              static_cast<float>(treasure.Gold));
    const int exp = engine::Mathf::CeilToInt((static_cast<float>(mine.ExpPct) / 100.0f + 1.0f) *
                                             static_cast<float>(treasure.Exp));
    // Without a ledger the gold is not recorded, but the experience still counts.
    if (runLedger != nullptr) {
        runLedger->DungeonEarnGold(gold);
    }
    return data->GainExp(exp);
}

// Undoes the death at once, with abilities reset, colliders on and UI back; only the animation
// waits for ReviveDelaySeconds. The returned promise resolves after that animation.
engine::Promise<void> RoguelikeCharacterController::Revive() {
    if (!IsDead()) {
        return engine::Promise<void>::Resolved();
    }
    _IsDead = false;
    if (abilityController) {
        abilityController->Reset();
    }
    EnableColliders(gameObject(), true);
    if (auto* ui = GetComponent<ICharacterUI>()) {
        ui->ShowAllUI();
    }
    if (IBattleHUD* hud = Hud()) {
        hud->HideDieMenu();
    }
    engine::Handle<engine::GameObject> object = &gameObject();
    return promiseTimer.WaitFor(ReviveDelaySeconds).Then([object]() {
        engine::GameObject* o = object.Get();
        auto* looks = o != nullptr ? o->GetComponent<ICharacterAnimation>() : nullptr;
        return looks != nullptr ? looks->Revive() : engine::Promise<void>::Resolved();
    });
}

// A character set up with no HP left goes through Dead as a reload, so its treasure is not paid
// out.
void RoguelikeCharacterController::OverallSetup() {
    ICharacter* data = abilityController ? abilityController->ability() : nullptr;
    if (data != nullptr && data->GetHP() <= 0) {
        Dead(true).Catch([](const std::exception_ptr&) {});
    }
}

// Takes the larger of the two axis differences, so a diagonal step counts as 1: from (2, 3) to (5,
// 4) the distance is max(3, 1) = 3. UseSkill compares this number with the skill's range. Without
// a movement controller, a default GridIndex stands in for the character's own.
int RoguelikeCharacterController::DistanceBetween(const PathNode& otherPathNode) const {
    const GridIndex a = otherPathNode.Index();
    const GridIndex b = movementController ? movementController->index() : GridIndex{};
    return std::max(std::abs(std::abs(a.x) - std::abs(b.x)),
                    std::abs(std::abs(a.y) - std::abs(b.y)));
}

bool RoguelikeCharacterController::IsChanneling() const {
    return attackController ? attackController->IsChanneling() : false;
}

} // namespace vm
