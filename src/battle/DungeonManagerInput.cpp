/*
 * Turns pad buttons, keys and interface callbacks into the player's actions and carries each one
 * either to the end of the turn or back to open input. Moves, attacks, skips and item actions
 * start only while ReadyForInput() holds. Move and AttackEnemy also set playerLock before their
 * asynchronous work begins; it stays set when the action leads into EndTurn, and is cleared when
 * the action fails or does not cost the turn. A step refused because a character or item is in the
 * way passes from Move to AttackEnemy, so one direction input can walk, strike or interact.
 */
#include "actors/RoguelikeAttackController.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeMovementController.h"
#include "battle/BattleSeams.h"
#include "battle/DungeonManager.h"
#include "data/DataManager.h"
#include "data/SkillData.h"
#include "dungeon/DungeonData.h"
#include "dungeon/LevelConfigData.h"
#include "dungeon/MovementException.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "foundation/KeyTable.h"
#include "skills/ISkill.h"
#include "skills/RoguelikeStatusController.h"

#include <algorithm>
#include <map>

namespace vm {

namespace {

using MoveDirection = RoguelikeMovementController::MoveDirection;

// The key table names steps as the engine does; the turn loop moves by the character's own.
struct StepName {
    MoveDirection move;
    engine::Direction8 step;
};
// Read in both directions by the two functions below, so each move and each step may appear in one
// row only. A value without a row becomes None or NONE.
constexpr StepName StepNames[] = {
    {MoveDirection::UP, engine::Direction8::Up},
    {MoveDirection::UP_LEFT, engine::Direction8::UpLeft},
    {MoveDirection::UP_RIGHT, engine::Direction8::UpRight},
    {MoveDirection::LEFT, engine::Direction8::Left},
    {MoveDirection::RIGHT, engine::Direction8::Right},
    {MoveDirection::DOWN, engine::Direction8::Down},
    {MoveDirection::DOWN_LEFT, engine::Direction8::DownLeft},
    {MoveDirection::DOWN_RIGHT, engine::Direction8::DownRight},
};

engine::Direction8 StepOf(MoveDirection direction) {
    for (const StepName& name : StepNames) {
        if (name.move == direction) {
            return name.step;
        }
    }
    return engine::Direction8::None;
}

MoveDirection MoveOf(engine::Direction8 step) {
    for (const StepName& name : StepNames) {
        if (name.step == step) {
            return name.move;
        }
    }
    return MoveDirection::NONE;
}

} // namespace

// The direction order outranks the device: for each direction the pad is asked first, then the
// keys, before the next direction is tried. With LEFT held on the pad and the key for UP held, the
// result is UP, because UP comes earlier in moveDirections.
DungeonManager::MoveDirection DungeonManager::MovementDirection() const {
    const auto* pad = GuiPart<IDirectionPad>();
    // While a target is chosen the direction keys move the cursor, not the player.
    const bool keys = !IsGridShown();
    for (MoveDirection direction : moveDirections) {
        if (pad != nullptr && pad->IsHeld(direction)) {
            return direction;
        }
        if (!keys) {
            continue;
        }
        // A tap that went down and up between two frames still counts once.
        const Keys::StepBinding& binding = Keys::StepOf(StepOf(direction));
        if (Keys::Held(binding) || Keys::Down(binding)) {
            return direction;
        }
    }
    return MoveDirection::NONE;
}

void DungeonManager::ReadKeys() {
    // A dialog or window in front (settings, death, a question) takes every key; Esc and Enter
    // that a window answered are not the game's either. A scene without an interface has none.
    bool escapeTaken = false;
    bool enterTaken = false;
    if (const auto* ui = gameObject().engine().GetSystem<engine::ui::UiSystem>()) {
        for (const engine::ui::Window* window : ui->OpenWindows()) {
            if (window->modal) {
                return;
            }
        }
        escapeTaken = ui->events().KeyConsumed(Keys::Cancel);
        enterTaken =
            std::any_of(Keys::Confirm.begin(), Keys::Confirm.end(),
                        [&](engine::KeyCode key) { return ui->events().KeyConsumed(key); });
    }
    // The loot window takes the number keys while it is open.
    const ILootWindow* loot = dropsController.Get();
    const bool lootOpen = loot != nullptr && loot->IsOpen();
    // Esc has one meaning per press. With a choice pending it cancels that choice and never
    // reaches onEscape; the scene's handler runs only when no choice was pending as this test was
    // made.
    if (IsGridShown()) {
        for (const auto& binding : Keys::Steps) {
            if (Keys::Down(binding)) {
                MoveCursor(MoveOf(binding.direction));
            }
        }
        // Enter wins if both keys go down in the same frame. After a confirm the slot and skip
        // keys below are still read, while a cancel drops the rest of the frame's keys.
        if (!enterTaken && Keys::AnyDown(Keys::Confirm)) {
            ConfirmCursor();
        } else if (!escapeTaken && engine::Input::GetKeyDown(Keys::Cancel)) {
            ClearSkillSelection(true);
            return;
        }
    } else if (!escapeTaken && engine::Input::GetKeyDown(Keys::Cancel) && onEscape) {
        onEscape();
        return;
    }
    for (std::size_t slot = 0; slot < Keys::SpellSlots.size() && !lootOpen; ++slot) {
        if (engine::Input::GetKeyDown(Keys::SpellSlots[slot])) {
            SkillSlotPressed(static_cast<int>(slot));
        }
    }
    auto* controls = GuiPart<IPlayerControls>();
    for (std::size_t slot = 0; slot < Keys::QuickSlots.size() && !lootOpen; ++slot) {
        if (controls != nullptr && engine::Input::GetKeyDown(Keys::QuickSlots[slot])) {
            controls->PressQuickSlot(static_cast<int>(slot));
        }
    }
    // Skip is read even while the loot window is open; only the number keys are given up to it.
    if (Keys::AnyDown(Keys::Skip)) {
        SkipFromInput();
    }
}

void DungeonManager::SkipFromInput() {
    // Tested before the pending choice is dropped, so a skip pressed outside the player's turn
    // leaves that choice alone.
    if (ReadyForInput()) {
        PrePlayerAction();
        SkipTurn();
    }
}

void DungeonManager::Move(MoveDirection direction) {
    if (!ReadyForInput()) {
        return;
    }
    auto* movement = player()->GetComponent<RoguelikeMovementController>();
    if (movement == nullptr) {
        return;
    }
    // Only the failure handler below gives this lock back. After a successful step it stays set
    // through AfterMove, so no second action can start before the turn has been handed on.
    playerLock = true;
    ClearSkillSelection(true);
    // The step may settle after this component is gone, so the callbacks hold a handle and test it
    // instead of capturing this.
    engine::Handle<DungeonManager> self(this);
    engine::Promise<void> step;
    try {
        step = movement->Move(direction);
    } catch (...) {
        // A refusal thrown at once becomes a rejected promise, so it takes the same path as one
        // that arrives later.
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
            // Must come before AttackEnemy, which begins with ReadyForInput() and would turn the
            // attack away while the lock is held.
            manager->playerLock = false;
            try {
                std::rethrow_exception(error);
            } catch (const MovementException& refused) {
                PathNode* tile = refused.node.Get();
                // Bumping into a character or an item becomes an action on that tile. A refusal
                // with any other code, or without a tile, ends here: the input is open again and
                // no turn is spent.
                if (tile != nullptr && (refused.code == MovementExceptionCode::CHARACTER ||
                                        refused.code == MovementExceptionCode::ITEM)) {
                    manager->AttackEnemy(*tile);
                }
            } catch (...) {
                // Any other failure only gives the input back.
            }
        });
}

// Runs once the player stands on the new tile. The exit tile is tested first and postpones the end
// of the turn; in every other case the turn ends as a move, after at most one of the portal, the
// boss greeting or the visit record has been handled.
engine::Promise<void> DungeonManager::AfterMove() {
    engine::GameObject* p = player();
    auto* mapObject = p != nullptr ? p->GetComponent<MapObject>() : nullptr;
    PathNode* tile = mapObject != nullptr ? mapObject->pathNode.Get() : nullptr;
    RoguelikeMapController* grid = mapController.Get();
    if (tile == nullptr) {
        return EndTurn(EndTurnAction::Move);
    }
    if (grid != nullptr && tile == grid->endNode()) {
        // The input stays locked while the next-level window is open; its Wait ends the turn.
        engine::Handle<DungeonManager> self(this);
        exitWaitHandler_ = [self]() {
            if (DungeonManager* manager = self.Get()) {
                // Cleared first, so AtExit() turns false and a second Wait does nothing.
                manager->exitWaitHandler_ = nullptr;
                // Set by hand because the EndTurn() without an argument is not told which action
                // ended the turn.
                manager->SetPlayerEndTurnAction(EndTurnAction::Move);
                manager->EndTurn();
            }
        };
        const bool showTown = dungeonData != nullptr && dungeonData->townPortal;
        if (auto* window = gameObject().engine().FindObjectOfType<INextLevelWindow>()) {
            window->Show(showTown, [self]() {
                if (DungeonManager* manager = self.Get()) {
                    manager->WaitAtExit();
                }
            });
        }
        // Resolved, not rejected: a rejection would reach Move's failure handler, which unlocks
        // the input while the choice is still open.
        return engine::Promise<void>::Resolved();
    }
    MapObject* portal = townObject.Get();
    if (portal != nullptr && portal->pathNode.Get() == tile) {
        ExitDungeon();
    } else if (tile->roomType == Korvo::RoomType::Boss && shownBoosName) {
        // True means the greeting is still due. The first step on a boss tile clears it, so later
        // steps there fall through to the visit record.
        shownBoosName = false;
        if (auto* controls = GuiPart<IPlayerControls>(); controls != nullptr && database) {
            const int level = dungeonData != nullptr ? dungeonData->dungeonLevel : 0;
            if (auto row = database->GetLevelConfigDataByLevel(level)) {
                controls->ShowBossName(row->Name());
            }
        }
        if (auto* source = gameObject().GetComponent<engine::AudioSource>();
            source && bossAudioClip) {
            source->clip = bossAudioClip;
            source->Play();
        }
    } else if (dungeonData != nullptr) {
        dungeonData->Visit(tile->Index());
        UpdateMiniMap();
    }
    return EndTurn(EndTurnAction::Move);
}

void DungeonManager::CheckPlayerNearBy() {
    auto* pad = GuiPart<IDirectionPad>();
    engine::GameObject* p = player();
    auto* movement = p != nullptr ? p->GetComponent<RoguelikeMovementController>() : nullptr;
    if (pad == nullptr || movement == nullptr) {
        return;
    }
    using ActionType = IDirectionPad::ActionType;
    const std::map<MoveDirection, PathNode*> near = movement->GetNearByNodes();
    for (MoveDirection direction : moveDirections) {
        auto it = near.find(direction);
        // Beyond the grid's edge the button keeps what it showed.
        if (it == near.end() || it->second == nullptr) {
            continue;
        }
        engine::GameObject* occupant = it->second->occupiedObject();
        auto* other = occupant != nullptr ? occupant->GetComponent<MapObject>() : nullptr;
        // The icon starts from what an empty tile allows and the occupant may override it.
        // Interactable beats attackable, so an object that is both shows INTERACT. An attackable
        // one that is destroyed by stepping on it keeps the step icon. With skipMove() true and
        // skipAttack() false, an ordinary attackable neighbour still shows ATTACK while an empty
        // tile shows NO_ACTION.
        ActionType type = skipMove() ? ActionType::NO_ACTION : ActionType::MOVE;
        if (other != nullptr && other->isInteractable) {
            type = ActionType::INTERACT;
        } else if (other != nullptr && other->isAttackable && !other->isStepOnAndDestory &&
                   !skipAttack()) {
            type = ActionType::ATTACK;
        }
        pad->SetActionType(direction, type);
    }
}

void DungeonManager::WaitAtExit() {
    if (exitWaitHandler_) {
        // Called through a copy, because the handler empties exitWaitHandler_ while it runs and
        // would otherwise destroy the function being executed.
        auto handler = exitWaitHandler_;
        handler();
    }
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
    // Passes false where Move passes true: the choice is cleared here without being reported as a
    // cancel.
    ClearSkillSelection(false);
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
            // A missing skill, data or config counts as not ending the turn, so the input is given
            // back below instead of staying locked.
            const bool endsTurn = skill != nullptr && skill->data() != nullptr &&
                                  skill->data()->configData != nullptr &&
                                  skill->data()->configData->EndTurn;
            if (endsTurn) {
                // Returns with playerLock still set, as after a successful step.
                manager->EndTurn(EndTurnAction::Attack);
                return;
            }
            if (auto* status = manager->player()->GetComponent<RoguelikeStatusController>()) {
                status->NonEndTrunSkillTriger();
            }
            // The turn goes on, and the attack may have changed the neighbouring tiles, so the
            // icons are refreshed before the input opens.
            manager->CheckPlayerNearBy();
            manager->playerLock = false;
        },
        [self](const std::exception_ptr& error) {
            engine::Debug::Log(engine::ExceptionMessage(error));
            if (DungeonManager* manager = self.Get()) {
                // A failed attack costs no turn: the player may act again at once.
                manager->playerLock = false;
            }
        });
}

// Sets no playerLock, unlike Move and AttackEnemy: there is no action to wait for, and control
// goes straight to EndTurn.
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
