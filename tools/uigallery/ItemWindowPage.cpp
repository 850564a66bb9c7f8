/*
 * Opens the item window on one sample item chosen by grade. The grade selects the item id, the
 * quantity, any extra attributes and which action the window offers. The item is put in a
 * stand-alone slot first, because the window is shown with both the item and the slot it came
 * from.
 */
#include "ItemWindowPage.h"

#include "../support/ToolSupport.h"
#include "data/DataManager.h"
#include "data/ItemData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "ui/BaseSlot.h"
#include "ui/UseItemController.h"

#include <array>
#include <memory>
#include <stdexcept>

namespace {

// The slot the window was opened from: an inventory slot holding the sample.
class SampleSlot final : public vm::BaseSlot {
public:
    std::shared_ptr<vm::ItemData> item;
    // Drops only the slot's share of the item; from then on both values below are 0.
    void ClearItem() override { item.reset(); }
    void RefreshItem() override {}
    int SellValue() const override { return item ? item->SellValue() : 0; }
    int DecomposeValue() const override { return item ? item->DecomposeValue() : 0; }
    std::shared_ptr<vm::ItemData> Item() const override { return item; }
    void SetItem(std::shared_ptr<vm::ItemData> value) override { item = std::move(value); }
};

} // namespace

void BuildItemWindow(engine::Engine& engine, engine::ui::RectTransform& canvas,
                     const engine::ui::Theme& theme, int grade) {
    // Checked before anything else, because the grade is used as an index into the five ids and
    // cast to the grade enum.
    if (grade < 0 || grade > 4) {
        throw std::invalid_argument("--item takes a grade from 0 to 4");
    }
    // Kept for the whole run of the tool: the window shows what these hold.
    static std::shared_ptr<vm::DataManager> database = tool_support::LoadPackagedDatabase();
    const vm::DataManager& db = *database;
    // One id per grade, in grade order: grade 2 gives 50100, grade 4 gives 53001.
    const std::array<int, 5> ids = {52000, 52201, 50100, 51001, 53001};
    const int id = ids[static_cast<std::size_t>(grade)];
    auto record = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(id));
    record->Grade = static_cast<vm::ItemGradeConfig::ItemGrade>(grade);
    // Only grade 0 is a stack, of three.
    record->Qty = grade == 0 ? 3 : 1;
    auto row = db.FindItemConfigData(id);
    record->CoreStats = row->CoreStats;
    // Only grade 2 gets extra attributes. They are set on the record before the item is made from
    // it.
    if (grade == 2) {
        record->ExtraStats.ExtraStr = 3;
        record->ExtraStats.ExtraCritPct = 5;
        record->ExtraStats.HPRecover = 2;
    }
    auto item = std::make_shared<vm::ItemData>(db, row, record);

    auto& slot = engine.CreateObject("SampleSlot").AddComponent<SampleSlot>();
    slot.item = item;
    auto& window = vm::UseItemController::Build(canvas, theme, nullptr);
    // The town sells; the even grades show the run's decomposition instead.
    window.actionForSell = grade % 2 == 1;
    window.ShowItem(slot, item);
}
