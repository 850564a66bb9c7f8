#pragma once

#include "data/ItemConfigData.h"
#include "data/SavedRecords.h"
#include "data/SkillData.h"
#include "engine/Object.h"
#include "engine/Promise.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace vm {

class DataManager;
class ItemData;

// What the UI kit's item slots, tooltips and drag and drop show of an item: the shared item
// row and the saved item record, read through.
class UIItemInfo {
public:
    using ItemLabel = vm::ItemLabel;

    UIItemInfo(std::shared_ptr<const ItemConfigData> row, std::shared_ptr<ItemDynamicData> saved)
        : configData(std::move(row)), dynamicData(std::move(saved)) {}

    std::shared_ptr<const ItemConfigData> configData;
    std::shared_ptr<ItemDynamicData> dynamicData;
    // The icon's sprite path; the UI kit draws it.
    std::string Icon;

    // The saved item's identifier.
    const std::string& ID() const { return dynamicData->ItemId; }
    const std::string& Name() const { return configData->Name(); }
    const std::string& Description() const { return configData->Description(); }
    int Qty() const { return dynamicData->Qty; }
    void SetQty(int qty) { dynamicData->Qty = qty; }
    ItemLabel Label() const { return dynamicData->Label; }
    UIItemType ItemType() const { return configData->ItemType(); }
    UIItemSubType ItemSubType() const { return configData->ItemSubType(); }
    const vm::ExtraStats& CoreStats() const { return dynamicData->CoreStats; }
    const vm::ExtraStats& ExtraStats() const { return dynamicData->ExtraStats; }
    int GoldBuy() const { return configData->GoldBuy; }
    int GoldSell() const { return configData->GoldSell; }
    int Factor1() const { return configData->Factor1; }
    int Factor2() const { return configData->Factor2; }
    int Factor3() const { return configData->Factor3; }
    bool Equipable() const { return configData->Equipable; }
    bool Unequipable() const { return configData->Unequipable; }
    bool Useable() const { return configData->Useable; }
    bool Droppable() const { return configData->Droppable; }
    bool Decomposable() const { return configData->Decomposable; }
    bool Saleable() const { return configData->Saleable; }
    bool Stackable() const { return configData->Stackable; }
};

// The use of a consumable. Resolved true: the use ends the player's turn; false: the turn goes
// on; rejected: nothing was used.
class IUsableHandler {
public:
    virtual ~IUsableHandler() = default;
    virtual engine::Promise<bool> Use(ItemData& item, engine::GameObject& target) = 0;
};

// A body whose loot holds items (the drops of a dead character).
class IDropHolder {
public:
    virtual ~IDropHolder() = default;
    virtual void RemoveDropItem(ItemData& item) = 0;
};

// An item at run time: the shared item row and the saved item record, which it changes in place
// (there is no copy; the owner's next save stores it).
class ItemData : public UIItemInfo {
public:
    // The kind of use a consumable has, by its sub kind.
    enum class UseKind { None, Potion, Scroll, SpellBook, Map };
    // Makes the handler of a kind of use; the item windows install it.
    using HandlerFactory = std::function<std::unique_ptr<IUsableHandler>(UseKind)>;

    // A missing row is std::invalid_argument; without a saved record a new one of the row is
    // made. An unknown status id of the row is a MissingRecordError; unknown skill ids are
    // skipped with the error log "Missing skill {0}!".
    ItemData(const DataManager& database, std::shared_ptr<const ItemConfigData> row,
             std::shared_ptr<ItemDynamicData> saved);

    // None for none; an unknown item id is a MissingRecordError.
    static std::shared_ptr<ItemData> BuildFromDynamic(const DataManager& database,
                                                      std::shared_ptr<ItemDynamicData> saved);

    // The row's status ids and skill.
    std::vector<int> Status;
    int SkillID = 0;
    // The skill a scroll or magic stone casts; none when it has none.
    std::shared_ptr<SkillData> skillData;
    // A spell book's prepared and advert skills.
    std::vector<std::shared_ptr<SkillData>> skillList;
    std::vector<std::shared_ptr<SkillData>> adSkillList;
    // The body whose loot holds this item; none otherwise.
    engine::Handle<IDropHolder> dropControllweReference;
    std::vector<std::shared_ptr<const StatusConfigData>> statuses;

    ItemGradeConfig::ItemGrade grade() const { return dynamicData->Grade; }
    std::shared_ptr<const ItemGradeConfig> gradeConfig() const;

    // Only consumables have a use: potions, scrolls and magic stones, spell books, maps.
    static UseKind UseKindOf(const ItemConfigData& row);
    // A new handler for each call; none for an item without a use or before the item windows
    // have installed their handlers.
    std::unique_ptr<IUsableHandler> GetItemHandler() const;
    // The handler's promise; none when the item has no handler (it cannot be used).
    std::optional<engine::Promise<bool>> UseTo(engine::GameObject& target);
    static void SetHandlerFactory(HandlerFactory factory);

    bool IsEmpty() const { return dynamicData->Qty <= 0; }
    // Refused (false) when the item is neither useable nor forced, or none is left; a stackable
    // item loses one, any other is used up.
    bool Consume(bool force);

    // Gold for selling and decomposing: ceil(grade Gold / 100 x (unit value x Qty)); 0 unless
    // the item may be sold or decomposed.
    int SellValue() const;
    int DecomposeValue() const;

    void Fix() { dynamicData->Fix += 1; }
    bool Amendable() const;
    // Amends a spell book: new skills for as many prepared slots as it has, one amend used.
    void RefreshSkill();

    // Takes the item out of the loot of the body that holds it, if that body is still there.
    void RemoveDropFromBody();

private:
    void PrepareBookLists();
    int GoldValue(int unitValue) const;

    const DataManager* database_;
};

} // namespace vm
