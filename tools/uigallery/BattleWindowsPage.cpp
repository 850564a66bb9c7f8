/*
 * Fills one canvas with the battle windows side by side. Each goes through the same steps: its
 * controller builds it, it is given sample state and shown, and PlacePanel then moves it to its
 * own corner or edge so that they spread over the screen.
 */
#include "BattleWindowsPage.h"

#include "../support/ToolSupport.h"
#include "battle/TooltipController.h"
#include "data/DataManager.h"
#include "data/ItemData.h"
#include "data/PlayerData.h"
#include "data/SkillData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "ui/DieMenuController.h"
#include "ui/DropsController.h"
#include "ui/NextLevelController.h"
#include "ui/SettlementController.h"
#include "ui/StatsDetailController.h"

#include <memory>
#include <vector>

namespace {

using engine::Vector2;
using engine::ui::RectTransform;

// Moves a built window's panel from the centre to `anchor` of the screen.
void PlacePanel(engine::ui::Window& window, Vector2 anchor, Vector2 offset) {
    // The panel's own sizeDelta is handed back to Place, so only the position changes. Callers
    // point offsets inwards: positive from an anchor of 0, negative from an anchor of 1.
    auto* panel = window.gameObject().GetComponent<RectTransform>();
    panel->Place(anchor, panel->sizeDelta, offset);
}

} // namespace

void BuildBattleWindows(engine::Engine& /*engine*/, RectTransform& canvas,
                        const engine::ui::Theme& theme) {
    // Kept for the whole run of the tool: the windows show what these hold.
    static std::shared_ptr<vm::DataManager> database = tool_support::LoadPackagedDatabase();
    // Empty until filled further down, and replaced on another call, whereas the database is
    // loaded only once.
    static std::unique_ptr<vm::PlayerData> player;
    static std::unique_ptr<vm::SkillData> skill;
    const vm::DataManager& db = *database;

    auto& loot = vm::DropsController::Build(canvas, theme);
    std::vector<std::shared_ptr<vm::ItemData>> items;
    // One item per grade, matched by position: grade 2 goes to item 50100. The list and the loop's
    // bound of 5 must change together.
    const int ids[] = {52000, 52201, 50100, 51001, 53001};
    for (int grade = 0; grade < 5; ++grade) {
        auto record =
            std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(ids[grade]));
        record->Grade = static_cast<vm::ItemGradeConfig::ItemGrade>(grade);
        // Only the first item is a stack, of 3.
        record->Qty = grade == 0 ? 3 : 1;
        items.push_back(
            std::make_shared<vm::ItemData>(db, db.FindItemConfigData(ids[grade]), record));
    }
    loot.SetDrops(items);
    loot.Show();
    PlacePanel(*loot.window, {0, 0}, {20, 20});

    auto& die = vm::DieMenuController::Build(canvas, theme, nullptr);
    die.Show({26, 14, 1, 1});
    PlacePanel(*die.window, {1, 0}, {-20, 20});

    auto& settlement = vm::SettlementController::Build(canvas, theme);
    settlement.Show(1250, 1250, 0, nullptr);
    PlacePanel(*settlement.window, {0, 1}, {20, -20});

    auto& next = vm::NextLevelController::Build(canvas, theme);
    next.Show(true, nullptr);
    PlacePanel(*next.window, {0.5f, 1}, {0, -20});

    // A skill whose tooltip has factor lines and a status it takes off.
    skill = std::make_unique<vm::SkillData>(db, db.FindSkillConfigData(22005));
    // The level is set before PrepareTooltip is given the skill.
    skill->SetLevel(2);
    auto& tooltip = vm::TooltipController::Build(canvas, theme);
    tooltip.PrepareTooltip(*skill);
    tooltip.Show();
    PlacePanel(*tooltip.window, {0.5f, 0}, {0, 20});

    auto record = std::make_shared<vm::CharacterDynamicData>();
    record->Job = vm::DataManager::Job::FIGHTER;
    record->Exp = 420;
    player = std::make_unique<vm::PlayerData>(db, vm::IShopPurchases::None(), record);
    auto& sheet = vm::StatsDetailController::Build(canvas, theme);
    // A raw pointer: the static player keeps ownership and must outlive the sheet's use of it.
    sheet.playerData = player.get();
    sheet.Show();
    PlacePanel(*sheet.window, {1, 1}, {-20, -20});
}
