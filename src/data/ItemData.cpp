/*
 * Joins an item's fixed database row with its saved, changeable record and derives from them its
 * skills, statuses, value and use. The constructor resolves the ids in both into objects; the
 * saved record stays the source for quantity and book skills, so a change to the book's ids must
 * be followed by PrepareBookLists. Use goes through a handler made by a factory that all items
 * share, and is unavailable until one is installed.
 */
#include "data/ItemData.h"

#include "data/DataManager.h"
#include "data/DataUtils.h"
#include "engine/Math.h"
#include "foundation/Global.h"
#include "foundation/Utils.h"

#include <stdexcept>

namespace vm {

namespace {

// A function-local static is built on first call, so installing a factory during start-up does not
// depend on the initialization order of other files.
ItemData::HandlerFactory& InstalledHandlerFactory() {
    static ItemData::HandlerFactory factory;
    return factory;
}

} // namespace

ItemData::ItemData(const DataManager& database, std::shared_ptr<const ItemConfigData> row,
                   std::shared_ptr<ItemDynamicData> saved)
    : UIItemInfo(std::move(row), std::move(saved)), database_(&database) {
    // The parameters were moved into the base, so only the members can be tested from here on.
    if (!configData) {
        throw std::invalid_argument("An item needs its database row");
    }
    if (!dynamicData) {
        dynamicData = std::make_shared<ItemDynamicData>(ItemDynamicData::Create(configData->ID));
    }
    Icon = configData->IconPath;
    Status = configData->Status;
    SkillID = configData->SkillID;

    if (SkillID != 0) {
        // A skill id without a row leaves skillData unset while SkillID keeps its number, so test
        // skillData before using it.
        if (auto skill = database.FindSkillConfigData(SkillID)) {
            skillData = std::make_shared<SkillData>(database, std::move(skill));
            skillData->fromScroll = true;
        }
    }
    PrepareBookLists();
    for (int id : Status) {
        statuses.push_back(database.FindStatusConfigData(id));
    }
}

// A null record gives a null item, which lets empty slots pass through. If no row is found for the
// id, the constructor throws.
std::shared_ptr<ItemData> ItemData::BuildFromDynamic(const DataManager& database,
                                                     std::shared_ptr<ItemDynamicData> saved) {
    if (!saved) {
        return nullptr;
    }
    auto row = database.FindItemConfigData(saved->ItemConfigId);
    return std::make_shared<ItemData>(database, std::move(row), std::move(saved));
}

// Clears first because RefreshSkill calls it again on a filled item. Ids without a skill row are
// skipped, so a list can be shorter than the saved one; an absent list gives an empty one.
void ItemData::PrepareBookLists() {
    skillList.clear();
    adSkillList.clear();
    auto fill = [&](const std::optional<std::vector<int>>& ids,
                    std::vector<std::shared_ptr<SkillData>>& list) {
        if (!ids) {
            return;
        }
        for (int id : *ids) {
            if (auto row = database_->FindSkillConfigData(id)) {
                auto skill = std::make_shared<SkillData>(*database_, std::move(row));
                skill->fromScroll = true;
                list.push_back(std::move(skill));
            }
        }
    };
    fill(dynamicData->PreparedSkillList, skillList);
    fill(dynamicData->AdSkillList, adSkillList);
}

std::shared_ptr<const ItemGradeConfig> ItemData::gradeConfig() const {
    return database_->FindItemGradeConfig(grade());
}

// The type is tested before the subtype, so an item that is not a consumable has no use whatever
// its subtype number.
ItemData::UseKind ItemData::UseKindOf(const ItemConfigData& row) {
    if (row.ItemType() != UIItemType::Consumable) {
        return UseKind::None;
    }
    switch (row.ItemSubType()) {
    case UIItemSubType::Potion:
        return UseKind::Potion;
    case UIItemSubType::Scroll:
    case UIItemSubType::MagicStone:
        return UseKind::Scroll;
    case UIItemSubType::SpellBook:
        return UseKind::SpellBook;
    case UIItemSubType::Map:
        return UseKind::Map;
    default:
        return UseKind::None;
    }
}

std::unique_ptr<IUsableHandler> ItemData::GetItemHandler() const {
    UseKind kind = UseKindOf(*configData);
    const HandlerFactory& factory = InstalledHandlerFactory();
    if (kind == UseKind::None || !factory) {
        return nullptr;
    }
    return factory(kind);
}

// No value means there is no handler to run, which differs from a promise that yields false.
std::optional<engine::Promise<bool>> ItemData::UseTo(engine::GameObject& target) {
    auto handler = GetItemHandler();
    if (!handler) {
        return std::nullopt;
    }
    return handler->Use(*this, target);
}

void ItemData::SetHandlerFactory(HandlerFactory factory) {
    InstalledHandlerFactory() = std::move(factory);
}

// Force bypasses the Useable flag but not the quantity check. A stack of 5 becomes 4, while an
// unstackable item drops straight to 0. Removing an item that reached 0 is left to the caller.
bool ItemData::Consume(bool force) {
    if ((!Useable() && !force) || dynamicData->Qty <= 0) {
        return false;
    }
    if (Stackable()) {
        dynamicData->Qty -= 1;
    } else {
        dynamicData->Qty = 0;
    }
    return true;
}

int ItemData::GoldValue(int unitValue) const {
    if (!Saleable() && !Decomposable()) {
        return 0;
    }
    // Gold is a percentage, and rounding up happens once for the whole stack: at 150 percent, 3
    // units worth 5 give 1.5 * 15 = 22.5, so 23.
    float factor = static_cast<float>(gradeConfig()->Gold) / 100.0f;
    float units = static_cast<float>(unitValue * dynamicData->Qty);
    return engine::Mathf::CeilToInt(factor * units);
}

int ItemData::SellValue() const {
    return GoldValue(configData->GoldSell);
}

int ItemData::DecomposeValue() const {
    return GoldValue(configData->GoldDecompose);
}

bool ItemData::Amendable() const {
    return dynamicData->NumberOfAmended < Global::NumberOfAmend &&
           ItemSubType() == UIItemSubType::SpellBook;
}

// The new book is asked for as many skills as the old one had prepared, so the size is read before
// the list is replaced. Without a book both lists become absent, and the attempt still counts. The
// limit is not tested here; callers ask Amendable first.
void ItemData::RefreshSkill() {
    int prepared = dynamicData->PreparedSkillList
                       ? static_cast<int>(dynamicData->PreparedSkillList->size())
                       : 0;
    auto book = DataUtils::CreateBook(configData.get(), prepared);
    dynamicData->PreparedSkillList = book ? book->PreparedSkillList : std::nullopt;
    dynamicData->AdSkillList = book ? book->AdSkillList : std::nullopt;
    dynamicData->NumberOfAmended += 1;
    PrepareBookLists();
}

// Does nothing if the body is gone or the item was already detached, since the reference is reset
// after the first call.
void ItemData::RemoveDropFromBody() {
    if (IDropHolder* body = dropControllweReference.Get()) {
        body->RemoveDropItem(*this);
    }
    dropControllweReference.Reset();
}

} // namespace vm
