// The player's choice of a skill and of its target tile: from a slot, a key or an item, by a tap
// on a tile or by the keyboard's cursor.
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAttackController.h"
#include "battle/BattleSeams.h"
#include "battle/DungeonManager.h"
#include "data/GameManager.h"
#include "data/SkillData.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <stdexcept>

namespace vm {

namespace {

// The reason a target choice ends without a tile.
class TargetChoiceRefused : public std::runtime_error {
public:
    TargetChoiceRefused() : std::runtime_error("The skill's target choice was refused") {}
};

// The marker of the keyboard's cursor.
constexpr const char* CursorTemplate = "FX/TileTarget";

// The cursor's step on the grid; y grows upward.
GridIndex StepOf(DungeonManager::MoveDirection direction) {
    using Dir = DungeonManager::MoveDirection;
    switch (direction) {
    case Dir::UP:
        return {0, 1};
    case Dir::UP_LEFT:
        return {-1, 1};
    case Dir::UP_RIGHT:
        return {1, 1};
    case Dir::LEFT:
        return {-1, 0};
    case Dir::RIGHT:
        return {1, 0};
    case Dir::DOWN:
        return {0, -1};
    case Dir::DOWN_LEFT:
        return {-1, -1};
    case Dir::DOWN_RIGHT:
        return {1, -1};
    case Dir::NONE:
        break;
    }
    return {0, 0};
}

PathNode* TileOf(engine::GameObject* object) {
    auto* mapObject = object != nullptr ? object->GetComponent<MapObject>() : nullptr;
    return mapObject != nullptr ? mapObject->pathNode.Get() : nullptr;
}

} // namespace

void DungeonManager::SelectTile(PathNode& tile) {
    PathNode* own = TileOf(player());
    if (!IsGridShown()) {
        if (&tile == own) {
            return;
        }
        if (engine::GameObject* p = player()) {
            if (auto* attack = p->GetComponent<RoguelikeAttackController>()) {
                attack->SelectSkill(nullptr);
            }
        }
        AttackEnemy(tile);
        return;
    }
    SettleTargetChoice(&tile == own ? nullptr : &tile);
}

void DungeonManager::SettleTargetChoice(PathNode* tile) {
    if (!skillTargetPromise_) {
        return;
    }
    // Forgotten before it settles: what runs on it may open the next choice.
    engine::Promise<engine::Handle<PathNode>> choice = *skillTargetPromise_;
    skillTargetPromise_.reset();
    if (engine::GameObject* marker = cursorMarker_.Get()) {
        engine::Destroy(*marker);
    }
    cursorMarker_ = nullptr;
    if (tile != nullptr) {
        choice.Resolve(engine::Handle<PathNode>(tile));
    } else {
        choice.Reject(TargetChoiceRefused());
    }
}

engine::Promise<void> DungeonManager::SelectSkill(const std::shared_ptr<SkillData>& data) {
    engine::GameObject* p = player();
    auto* attack = p != nullptr ? p->GetComponent<RoguelikeAttackController>() : nullptr;
    if (data == nullptr || attack == nullptr) {
        return engine::Promise<void>::Rejected(std::invalid_argument("No skill to select"));
    }
    // Any press while a choice is pending only cancels it, a skill on oneself too: used at
    // once, it would leave the choice open with no grid to choose on.
    if (IsGridShown()) {
        ClearSkillSelection(true);
        return engine::Promise<void>::Rejected(TargetChoiceRefused());
    }
    if (data->Target == SkillData::SkillTarget::SELF) {
        attack->SelectSkill(data);
        if (PathNode* own = TileOf(p)) {
            AttackEnemy(*own);
        }
        return engine::Promise<void>::Resolved();
    }
    engine::Promise<void> chosen;
    engine::Handle<DungeonManager> self(this);
    ShowSkillGrid(data).Then(
        [self, data, chosen](const engine::Handle<PathNode>& tile) {
            DungeonManager* manager = self.Get();
            PathNode* target = tile.Get();
            engine::GameObject* p = manager != nullptr ? manager->player() : nullptr;
            auto* attack = p != nullptr ? p->GetComponent<RoguelikeAttackController>() : nullptr;
            if (target == nullptr || attack == nullptr) {
                chosen.Reject(TargetChoiceRefused());
                return;
            }
            attack->SelectSkill(data);
            manager->AttackEnemy(*target);
            chosen.Resolve();
        },
        [self, chosen](const std::exception_ptr& error) {
            if (DungeonManager* manager = self.Get()) {
                manager->ClearSkillSelection(true);
            }
            chosen.Reject(error);
        });
    return chosen;
}

engine::Promise<engine::Handle<PathNode>>
DungeonManager::ShowSkillGrid(const std::shared_ptr<SkillData>& data) {
    GameManager& game = GameManager::Instance();
    if (game.showSkillTutorial()) {
        // The tutorial's window comes with the HUD; the setting is spent either way.
        game.SetShowSkillTutorial(false);
        if (auto* controls = GuiPart<IPlayerControls>()) {
            controls->ShowSkillTutorial();
        }
    }
    engine::Promise<engine::Handle<PathNode>> choice;
    skillTargetPromise_ = choice;
    RoguelikeMapController* grid = mapController.Get();
    if (grid == nullptr || !grid->ShowSkillGrid(data.get())) {
        SettleTargetChoice(nullptr);
        return choice;
    }
    // The keyboard's cursor starts on the player.
    PathNode* own = TileOf(player());
    cursor_ = own != nullptr ? own->Index() : GridIndex::zero();
    if (gameObject().engine().templates().Has(CursorTemplate)) {
        engine::GameObject& marker =
            gameObject().engine().templates().Instantiate(CursorTemplate, &grid->transform());
        cursorMarker_ = &marker;
        MoveCursor(MoveDirection::NONE);
    }
    return choice;
}

void DungeonManager::ClearSkillSelection(bool isCancel) {
    if (isCancel) {
        SettleTargetChoice(nullptr);
    }
    if (RoguelikeMapController* grid = mapController.Get()) {
        grid->ClearSkillGrid();
    }
    if (auto* controls = GuiPart<IPlayerControls>()) {
        controls->ClearSkillSlotEffect();
    }
}

void DungeonManager::SkillSlotPressed(int slot) {
    if (auto* controls = GuiPart<IPlayerControls>();
        controls != nullptr && controls->PressSkillSlot(slot)) {
        return;
    }
    if (!ReadyForInput() || slot < 0) {
        return;
    }
    auto* ability = player()->GetComponent<RoguelikeAbilityController>();
    if (ability == nullptr) {
        return;
    }
    const auto& skills = ability->GetUserSkills();
    if (static_cast<std::size_t>(slot) >= skills.size()) {
        return;
    }
    const std::shared_ptr<SkillData>& data = skills[static_cast<std::size_t>(slot)];
    // A slot's click is refused for a skill on cool-down; a second press still cancels.
    if (data == nullptr || (data->IsOnCooldown() && !IsGridShown())) {
        return;
    }
    engine::Debug::Log("Skill" + std::to_string(slot + 1) + "Pressed");
    SelectSkill(data).Catch([](const std::exception_ptr&) {
        // A refused choice has nothing more to do.
    });
}

PathNode* DungeonManager::CursorTile() const {
    RoguelikeMapController* grid = mapController.Get();
    return IsGridShown() && grid != nullptr ? grid->PathNodeIndex(cursor_) : nullptr;
}

void DungeonManager::MoveCursor(MoveDirection direction) {
    RoguelikeMapController* grid = mapController.Get();
    if (!IsGridShown() || grid == nullptr) {
        return;
    }
    const GridIndex step = StepOf(direction);
    if (grid->IsValidIndex(cursor_ + step)) {
        cursor_ = cursor_ + step;
    }
    if (engine::GameObject* marker = cursorMarker_.Get()) {
        marker->transform().SetPosition(grid->FindIndexPosition(cursor_) +
                                        engine::Vector3{0, 0.02f, 0});
    }
}

void DungeonManager::ConfirmCursor() {
    if (PathNode* tile = CursorTile()) {
        SelectTile(*tile);
    }
}

} // namespace vm
