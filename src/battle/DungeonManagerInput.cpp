#include "actors/RoguelikeAttackController.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeMovementController.h"
#include "battle/BattleSeams.h"
#include "battle/DungeonManager.h"
#include "data/SkillData.h"
#include "dungeon/MovementException.h"
#include "dungeon/PathNode.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "skills/ISkill.h"
#include "skills/RoguelikeStatusController.h"

namespace vm {

namespace {

template <class T>
T* GuiPart() {
    engine::GameObject* gui = engine::Find("GUI");
    return gui != nullptr ? gui->GetComponent<T>() : nullptr;
}

} // namespace

DungeonManager::MoveDirection DungeonManager::MovementDirection() const {
    const auto* pad = GuiPart<IDirectionPad>();
    if (pad == nullptr) {
        return MoveDirection::NONE;
    }
    for (MoveDirection direction : moveDirections) {
        if (pad->IsHeld(direction)) {
            return direction;
        }
    }
    return MoveDirection::NONE;
}

void DungeonManager::Move(MoveDirection direction) {
    if (!ReadyForInput()) {
        return;
    }
    auto* movement = player()->GetComponent<RoguelikeMovementController>();
    if (movement == nullptr) {
        return;
    }
    playerLock = true;
    engine::Handle<DungeonManager> self(this);
    engine::Promise<void> step;
    try {
        step = movement->Move(direction);
    } catch (...) {
        step = engine::Promise<void>::Rejected(std::current_exception());
    }
    step.Then([self]() {
            return self.IsNone() ? engine::Promise<void>::Resolved() : self->AfterMove();
        })
        .Catch([self](const std::exception_ptr& error) {
            DungeonManager* manager = self.Get();
            if (manager == nullptr) {
                return;
            }
            manager->playerLock = false;
            try {
                std::rethrow_exception(error);
            } catch (const MovementException& refused) {
                PathNode* tile = refused.node.Get();
                if (tile != nullptr && (refused.code == MovementExceptionCode::CHARACTER ||
                                        refused.code == MovementExceptionCode::ITEM)) {
                    manager->AttackEnemy(*tile);
                }
            } catch (...) {
                // Any other failure only gives the input back.
            }
        });
}

engine::Promise<void> DungeonManager::AfterMove() {
    return EndTurn(EndTurnAction::Move);
}

void DungeonManager::AttackEnemy(PathNode& tile) {
    if (!ReadyForInput() || skipAttack()) {
        return;
    }
    auto* attack = player()->GetComponent<RoguelikeAttackController>();
    if (attack == nullptr) {
        return;
    }
    playerLock = true;
    if (auto* movement = player()->GetComponent<RoguelikeMovementController>()) {
        movement->StopMove();
    }
    engine::Handle<DungeonManager> self(this);
    engine::Promise<std::shared_ptr<ISkill>> used;
    try {
        used = attack->Attack(tile);
    } catch (...) {
        used = engine::Promise<std::shared_ptr<ISkill>>::Rejected(std::current_exception());
    }
    used.Then(
        [self](const std::shared_ptr<ISkill>& skill) {
            DungeonManager* manager = self.Get();
            if (manager == nullptr) {
                return;
            }
            if (auto* controls = GuiPart<IPlayerControls>()) {
                controls->RefreshSkillSlots();
            }
            const bool endsTurn = skill != nullptr && skill->data() != nullptr &&
                                  skill->data()->configData != nullptr &&
                                  skill->data()->configData->EndTurn;
            if (endsTurn) {
                manager->EndTurn(EndTurnAction::Attack);
                return;
            }
            if (auto* status = manager->player()->GetComponent<RoguelikeStatusController>()) {
                status->NonEndTrunSkillTriger();
            }
            manager->playerLock = false;
        },
        [self](const std::exception_ptr& error) {
            engine::Debug::Log(engine::ExceptionMessage(error));
            if (DungeonManager* manager = self.Get()) {
                manager->playerLock = false;
            }
        });
}

void DungeonManager::SkipTurn() {
    if (ReadyForInput()) {
        EndTurn(EndTurnAction::Skip);
    }
}

void DungeonManager::InventoryActionFinished() {
    // An item or equipment change ends the turn once: never again after the turn is over.
    if (ReadyForInput()) {
        EndTurn(EndTurnAction::Inventroy);
    }
}

} // namespace vm
