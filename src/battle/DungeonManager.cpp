/*
 * Runs the turn loop of a battle and keeps the groups that act in it. While the player's turn is
 * open, Update turns input into moves; EndTurn closes it and runs the player's end of turn, then
 * the summons, the map objects and the enemies, and StartTurn opens the next one. Each group
 * passes through start, act and end as a whole, and a phase waits for all its members. playerTurn_
 * keeps a second EndTurn out while the others act, and playerLock holds back input within a turn.
 * Failures on the way are logged so that the loop goes on.
 */
#include "battle/DungeonManager.h"

#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeCharacterController.h"
#include "battle/BattleSeams.h"
#include "data/ICharacter.h"
#include "dungeon/DungeonData.h"
#include "dungeon/MapObjectController.h"
#include "dungeon/PathNode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/EngineExtensions.h"

#include <algorithm>

namespace vm {

const char* DungeonManager::ToString(EndTurnAction action) {
    switch (action) {
    case EndTurnAction::None:
        return "None";
    case EndTurnAction::Skip:
        return "Skip";
    case EndTurnAction::Inventroy:
        return "Inventroy";
    case EndTurnAction::Attack:
        return "Attack";
    case EndTurnAction::Move:
        return "Move";
    }
    return "Unknown";
}

void DungeonManager::Update() {
    // The pause that closes the NPC turn waits on this timer, so the next player turn depends on
    // it.
    promiseTimer.Update(engine::Time::deltaTime());
    ReadKeys();
    // Asked after the keys are read: a key that ends the turn also stops a move in the same frame.
    if (ReadyForInput()) {
        moveDirection = MovementDirection();
        if (moveDirection != MoveDirection::NONE) {
            Move(moveDirection);
        }
    }
}

// All of these must hold: it is the player's turn, no lock is set, the player exists and lives,
// and the animation allows an action. A player without an animation controller counts as ready.
bool DungeonManager::ReadyForInput() const {
    if (!playerTurn_ || playerLock) {
        return false;
    }
    auto* controller = PlayerController();
    if (controller == nullptr || controller->IsDead()) {
        return false;
    }
    // Weapons half drawn: the player acts once they are in hand.
    auto* looks = player()->GetComponent<RoguelikeAnimationController>();
    return looks == nullptr || looks->canAction();
}

// The count lives in the run's data when there is one, and in this object otherwise. SetTruns has
// to choose the same way, or the count would stand still.
int DungeonManager::Truns() const {
    return dungeonData != nullptr ? dungeonData->Truns : localTruns_;
}

void DungeonManager::SetTruns(int value) {
    if (dungeonData != nullptr) {
        dungeonData->Truns = value;
    } else {
        localTruns_ = value;
    }
}

// Null means either no player or a player without the component. It is looked up on each call, so
// a player that is replaced or destroyed is noticed.
RoguelikeCharacterController* DungeonManager::PlayerController() const {
    engine::GameObject* p = player();
    return p != nullptr ? p->GetComponent<RoguelikeCharacterController>() : nullptr;
}

bool DungeonManager::skipAttack() const {
    auto* controller = PlayerController();
    return controller != nullptr && controller->skipAttack();
}

bool DungeonManager::skipMove() const {
    auto* controller = PlayerController();
    return controller != nullptr && controller->skipMove();
}

void DungeonManager::SetEnableBattleActions(bool value) {
    if (auto* controls = GuiPart<IPlayerControls>()) {
        controls->SetEnableBattleActions(value);
    }
    if (engine::GameObject* inventory = engine::Find("InventoryWindow")) {
        if (auto* slots = inventory->GetComponent<IEquipmentSlots>()) {
            slots->EnableEquipmentSlots(value);
        }
    }
}

// Tests the turn before it stores the action, so a refused call cannot overwrite the action of the
// turn that is still being worked off.
engine::Promise<void> DungeonManager::EndTurn(EndTurnAction action) {
    if (!playerTurn_) {
        engine::Debug::LogWarning(std::string("EndTurn refused: not the player's turn (") +
                                  ToString(action) + ")");
        return engine::Promise<void>::Resolved();
    }
    playerEndTurnAction_ = action;
    return EndTurn();
}

// The promise resolves once the next player turn has been started, without waiting for that turn's
// opening to finish. It also resolves when a step fails or the scene ends.
engine::Promise<void> DungeonManager::EndTurn() {
    if (!playerTurn_) {
        engine::Debug::LogWarning("EndTurn refused: not the player's turn");
        return engine::Promise<void>::Resolved();
    }
    engine::Debug::Log("End Player Turn");
    SetEnableBattleActions(false);
    if (auto* controls = GuiPart<IPlayerControls>()) {
        controls->HidePlayerUI();
    }
    // Set before any step runs, so an EndTurn called from within the NPC turn is refused.
    playerTurn_ = false;

    engine::Handle<DungeonManager> self(this);
    // Steps run long after this call, when the scene may be gone. The exception then skips the
    // steps that are left and ends up in the log handler below.
    auto alive = [self]() -> DungeonManager& {
        if (self.IsNone()) {
            throw std::runtime_error("the battle scene ended during the NPC turn");
        }
        return *self;
    };
    std::vector<std::function<engine::Promise<void>()>> steps;
    steps.emplace_back([alive]() {
        auto* controller = alive().PlayerController();
        return controller != nullptr ? controller->EndTurn() : engine::Promise<void>::Resolved();
    });
    // Follows the player's end of turn, so the icons show the statuses as that step left them.
    steps.emplace_back([]() {
        if (auto* hud = GuiPart<IBattleHUD>()) {
            hud->RefreshStatus();
        }
        return engine::Promise<void>::Resolved();
    });
    // StartTurn sets the action back to None, so a turn ended without naming one is found here. It
    // is only logged; the turn goes on.
    steps.emplace_back([alive]() {
        if (alive().playerEndTurnAction_ == EndTurnAction::None) {
            engine::Debug::LogError(std::string("Missin EndTurnAction ") +
                                    ToString(EndTurnAction::None));
        }
        return engine::Promise<void>::Resolved();
    });
    // Each group is copied when its own step begins. An enemy added while the summons act
    // therefore still acts in this same turn.
    steps.emplace_back([alive]() { return alive().ScheduleObjects(alive().summons); });
    steps.emplace_back([alive]() { return alive().ScheduleObjects(alive().mapObjects); });
    steps.emplace_back([alive]() { return alive().ScheduleObjects(alive().enemies); });
    steps.emplace_back([alive]() { return alive().promiseTimer.WaitFor(NpcTurnPauseSeconds); });

    engine::Promise<void> opened;
    // A failure anywhere in the NPC turn must not stall the game: it is logged here and the
    // next player turn opens all the same.
    engine::Sequence(std::move(steps))
        .Then([]() { engine::Debug::Log("End NPC Turn"); },
              [](const std::exception_ptr& error) {
                  engine::Debug::LogError("The NPC turn failed: " +
                                          engine::ExceptionMessage(error));
              })
        .Then([self, opened]() {
            if (DungeonManager* manager = self.Get()) {
                // Opened before StartTurn is called, so a failing start cannot leave the battle
                // stuck in the NPC turn.
                manager->playerTurn_ = true;
                manager->StartTurn().Catch([](const std::exception_ptr& error) {
                    engine::Debug::LogError("The player's turn failed to start: " +
                                            engine::ExceptionMessage(error));
                });
            }
            opened.Resolve();
        });
    return opened;
}

// Counts the turn first, so the opening already works with the new number. With no living player
// it stops after the battle actions are enabled, and neither the controls nor the lock change.
engine::Promise<void> DungeonManager::StartTurn() {
    SetTruns(Truns() + 1);
    engine::Debug::Log("Start Player Turn: " + std::to_string(Truns()));
    playerEndTurnAction_ = EndTurnAction::None;
    SetEnableBattleActions(true);
    auto* controller = PlayerController();
    if (controller == nullptr || controller->IsDead()) {
        return engine::Promise<void>::Resolved();
    }
    engine::Handle<DungeonManager> self(this);
    turnOpening_ = true;
    // Finally runs on failure too, so turnOpening_ cannot stay set after an opening that went
    // wrong.
    auto opened = controller->StartTurn().Finally([self]() {
        if (DungeonManager* manager = self.Get()) {
            manager->turnOpening_ = false;
        }
    });
    return opened.Then([self]() {
        DungeonManager* manager = self.Get();
        if (manager == nullptr) {
            return;
        }
        // Looked up again, because the player may have died or gone while the turn was opening.
        auto* player = manager->PlayerController();
        if (auto* controls = GuiPart<IPlayerControls>()) {
            // A channeling player gets the channeling panel in place of the controls, and the
            // checks for loot and surroundings are left out for that turn.
            if (player != nullptr && player->IsChanneling()) {
                controls->ShowChannelingUI();
            } else {
                manager->CheckNearLoot();
                manager->CheckPlayerNearBy();
                controls->ShowPlayerUI();
            }
        }
        // The exit overlay keeps the input locked until the scene changes.
        if (!manager->exitRunning) {
            manager->playerLock = false;
        }
    });
}

// Calls the hook on all members in a row, so they act side by side and not one after another, and
// resolves when the last is done. Members that are gone or have no controller are passed over.
engine::Promise<void> DungeonManager::RunPhase(const Group& members, Hook hook, const char* phase) {
    std::vector<engine::Promise<void>> running;
    running.reserve(members.size());
    for (const auto& member : members) {
        engine::GameObject* object = member.Get();
        auto* controller =
            object != nullptr ? object->GetComponent<MapObjectController>() : nullptr;
        if (controller == nullptr) {
            continue;
        }
        // Copied, since the object may be destroyed before its failure is logged.
        std::string name = object->name;
        auto logFailure = [name, phase](const std::exception_ptr& error) {
            engine::Debug::LogError(std::string("The ") + phase + " of " + name +
                                    " failed: " + engine::ExceptionMessage(error));
        };
        // One member's failure is its own: the others finish their phase and the group waits
        // for all of them, so no act is still running when the next group starts.
        try {
            // A hook can fail by throwing at once or through its promise, and both ways end in the
            // same log. Because the failure is caught before the promise is stored, the joint wait
            // cannot fail through one member.
            running.push_back((controller->*hook)().Catch(logFailure));
        } catch (...) {
            logFailure(std::current_exception());
        }
    }
    return engine::Promise<void>::All(running);
}

// Clears the dead first, so they take no part. All three phases then use one copy of the list,
// because acts may add or remove members while it is being walked. A member added during its own
// group's turn waits for the next one.
engine::Promise<void> DungeonManager::ScheduleObjects(Group& list) {
    engine::Debug::Log("Start NPC Turn");
    DestoryDead(list);
    auto members = std::make_shared<Group>(list);
    return RunPhase(*members, &MapObjectController::StartTurn, "start of turn")
        .Then([members]() { return RunPhase(*members, &MapObjectController::Action, "act"); })
        .Then([members]() {
            return RunPhase(*members, &MapObjectController::EndTurn, "end of turn");
        });
}

// Members marked NeedDestory leave the list at once, while their objects fade out first. Those
// without a controller stay.
void DungeonManager::DestoryDead(Group& list) {
    Group removed;
    // Stable, so the others keep their turn order: A, B, C with B marked becomes A, C and then B.
    // A partition also keeps the rejected handles intact for the copy below.
    auto firstKept = std::stable_partition(list.begin(), list.end(), [&](const auto& member) {
        engine::GameObject* object = member.Get();
        if (object == nullptr) {
            return false; // gone already: nothing to fade
        }
        auto* controller = object->GetComponent<MapObjectController>();
        return controller == nullptr || !controller->NeedDestory;
    });
    removed.assign(firstKept, list.end());
    list.erase(firstKept, list.end());
    for (const auto& member : removed) {
        engine::GameObject* object = member.Get();
        if (object == nullptr) {
            continue;
        }
        if (auto* ability = object->GetComponent<RoguelikeAbilityController>()) {
            if (ICharacter* character = ability->ability()) {
                character->SetValid(false);
            }
        }
        // The body leaves its tile before the fade begins, so the tile is not held by something
        // that is only fading.
        if (auto* mapObject = object->GetComponent<MapObject>()) {
            if (PathNode* tile = mapObject->pathNode.Get()) {
                tile->RemoveBody(*object);
            }
        }
        engine::TweenHandle fade = SceneObjectExtensions::FadeTo(*object, 0, FadeOutSeconds);
        // A fade that is not running would bring no completion, and the object would stay in the
        // scene; it is destroyed right away.
        if (!fade.IsActive()) {
            engine::Destroy(*object);
            continue;
        }
        engine::Handle<engine::GameObject> target(object);
        fade.OnComplete([target]() {
            if (engine::GameObject* faded = target.Get()) {
                engine::Destroy(*faded);
            }
        });
    }
}

// An object without the "Enemy" tag is ignored without a message, and onMemberAdded is not called
// for it. None of the three Add methods looks for duplicates: an object added twice would act
// twice a turn.
void DungeonManager::AddEnemy(engine::GameObject* obj) {
    if (obj != nullptr && obj->CompareTag("Enemy")) {
        enemies.emplace_back(obj);
        if (onMemberAdded) {
            onMemberAdded(*obj);
        }
    }
}

void DungeonManager::AddMapObject(engine::GameObject* obj) {
    if (obj != nullptr) {
        mapObjects.emplace_back(obj);
        if (onMemberAdded) {
            onMemberAdded(*obj);
        }
    }
}

void DungeonManager::AddSummon(engine::GameObject* obj) {
    if (obj != nullptr) {
        summons.emplace_back(obj);
        if (onMemberAdded) {
            onMemberAdded(*obj);
        }
    }
}

// Takes the object out of the turns without destroying it. A group already under way works on its
// own copy, so there the change counts from the next turn.
void DungeonManager::LeaveTurnGroups(engine::GameObject& obj) {
    for (Group* group : {&mapObjects, &enemies, &summons}) {
        std::erase_if(*group, [&](const engine::Handle<engine::GameObject>& member) {
            return member.Get() == &obj;
        });
    }
}

// Gives the first living summon of that name in the order they were added. A dead one may still be
// listed until its group's next turn, so it is skipped and the search goes on.
engine::GameObject* DungeonManager::FindSummon(std::string_view name) const {
    for (const auto& member : summons) {
        engine::GameObject* object = member.Get();
        if (object == nullptr || object->name != name) {
            continue;
        }
        auto* controller = object->GetComponent<MapObjectController>();
        if (controller != nullptr && !controller->IsDead()) {
            return object;
        }
    }
    return nullptr;
}

// Counts by type within the enemies group: with three of type Enemy, one of them dead, and one
// Boss, it gives 2 for Enemy and 1 for Boss. The dead must be tested for here, since they stay
// listed until DestoryDead runs.
int DungeonManager::GetNumberOfAliveEnemies(MapObject::RoguelikeObjectType type) const {
    int count = 0;
    for (const auto& member : enemies) {
        engine::GameObject* object = member.Get();
        if (object == nullptr) {
            continue;
        }
        auto* mapObject = object->GetComponent<MapObject>();
        auto* controller = object->GetComponent<RoguelikeCharacterController>();
        if (mapObject != nullptr && mapObject->roguelikeObjectType == type &&
            controller != nullptr && !controller->IsDead()) {
            ++count;
        }
    }
    return count;
}

} // namespace vm
