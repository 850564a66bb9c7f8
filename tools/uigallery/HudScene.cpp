// The --hud picture: a real level of the packaged content in the battle scene as the game
// builds it (its characters with their bars, the HUD), and a moment of a fight staged on it (a
// spell cooling down, a status on the player, damage numbers, a hint, a boss title).

#include "HudScene.h"

#include "GalleryLevel.h"
#include "actors/CharacterTemplates.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeInventoryController.h"
#include "actors/RoguelikeUIController.h"
#include "battle/BattleUIController.h"
#include "battle/DungeonManager.h"
#include "data/ItemData.h"
#include "data/Locale.h"
#include "data/SkillData.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapTemplates.h"
#include "effects/BreakableTemplates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/Looks.h"
#include "skills/RoguelikeStatusController.h"
#include "skills/SkillClasses.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace gallery {

HudScene::HudScene() = default;
HudScene::~HudScene() = default;

void HudScene::Build(engine::Engine& engine, const engine::ui::Theme& theme, int level) {
    level_ = std::make_unique<GalleryLevel>();
    level_->LoadContent();
    const vm::DataManager& db = *level_->database;
    engine::GameObject* player = &level_->BuildFloor(engine, theme, {.level = level});
    levelBuilt_ = std::chrono::steady_clock::now();
    vm::DungeonManager& dm = *level_->dungeonManager;
    engine::Debug::Log("gallery: level " + std::to_string(level) + " of the map type " +
                       level_->run.MapType + ", " + std::to_string(dm.enemies.size()) + " enemies");
    hud_ = level_->hud;

    // A moment of the fight: the second spell cooling down, the player hurt and poisoned, an
    // enemy hit, a critical and an elemental number, a hint and the boss's name.
    auto& ability = *player->GetComponent<vm::RoguelikeAbilityController>();
    if (ability.userSkills.size() > 1) {
        ability.userSkills[1]->dynamicData->Cooldown = 3;
    }
    ability.SetHP(ability.MaxHP() * 2 / 3);
    ability.SetMP(ability.MaxMP() / 3);
    auto& host = *player->GetComponent<vm::RoguelikeStatusController>();
    for (std::size_t i = 0; i < db.Status.size() && host.status.size() < 2; ++i) {
        try {
            host.AddStatus(db.Status.Share(i), nullptr, true);
        } catch (const std::exception& e) {
            engine::Debug::LogWarning(std::string("gallery: status skipped: ") + e.what());
        }
    }
    ability.ReloadData();
    hud_->ReloadSpellSlots();
    hud_->RefreshStatus();
    player->GetComponent<vm::RoguelikeUIController>()->ReloadUIStatus();
    // The numbers go to the enemies nearest the player, where the camera looks.
    std::vector<engine::GameObject*> near;
    for (const auto& member : dm.enemies) {
        if (engine::GameObject* enemy = member.Get()) {
            near.push_back(enemy);
        }
    }
    const engine::Vector3 at = player->transform().position();
    auto isBoss = [](engine::GameObject* o) {
        auto* m = o->GetComponent<vm::MapObject>();
        return m != nullptr && m->roguelikeObjectType == vm::MapObject::RoguelikeObjectType::Boss;
    };
    // A boss first, so that a boss floor shows it.
    std::sort(near.begin(), near.end(), [at, isBoss](engine::GameObject* a, engine::GameObject* b) {
        if (isBoss(a) != isBoss(b)) {
            return isBoss(a);
        }
        return (a->transform().position() - at).sqrMagnitude() <
               (b->transform().position() - at).sqrMagnitude();
    });
    // The picture stands them around the player (only the picture: the grid is not told).
    const engine::Vector3 around[] = {{1.5f, 0, 1}, {-1.5f, 0, 1.2f}, {0.3f, 0, -1.6f}};
    for (std::size_t i = 0; i < near.size() && i < 3; ++i) {
        near[i]->transform().SetPosition(at + around[i]);
        auto* ui = near[i]->GetComponent<vm::RoguelikeUIController>();
        auto* enemyAbility = near[i]->GetComponent<vm::RoguelikeAbilityController>();
        if (ui == nullptr || enemyAbility == nullptr || enemyAbility->ability() == nullptr) {
            continue;
        }
        enemyAbility->SetHP(enemyAbility->MaxHP() / (static_cast<int>(i) + 2));
        ui->ReloadUIStatus();
        if (i == 0) {
            ui->CreateHPDamage(128, false);
        } else if (i == 1) {
            ui->CreateHPDamage(512, true);
        } else {
            ui->CreateElementDamage(64, vm::MagicElement::Water);
        }
    }
    // Three potions in the first quick-use slot.
    auto& inventory = *player->GetComponent<vm::RoguelikeInventoryController>();
    for (const auto& row : db.Items) {
        if (row.Stackable && row.ItemType() == vm::UIItemType::Consumable) {
            auto saved = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(row.ID));
            saved->Qty = 3;
            inventory.SetItem1(vm::ItemData::BuildFromDynamic(db, saved));
            break;
        }
    }
    hud_->ReloadItemShortcut();
    hud_->ShowHints(vm::Locale::InventoryIsFull());
    hud_->ShowBossName("Warden of the Crypt");
}

} // namespace gallery
