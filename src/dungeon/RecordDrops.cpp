/*
 * Makes items from the drop entries of a character's record on first use, then keeps record and
 * items in step as loot is put down or taken. Derived classes supply the record and the database.
 */
#include "dungeon/RecordDrops.h"

#include "data/BasicCharacterData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

#include <algorithm>
#include <exception>

namespace vm {

void RecordDrops::Load() const {
    if (loaded_) {
        return;
    }
    ICharacter* record = Record();
    const DataManager* database = Database();
    // Returns with loaded_ still false, so a later call tries again once the data is set.
    if (record == nullptr || database == nullptr) {
        return;
    }
    // Set before the loop, so an entry that fails is not tried again and no item is made twice.
    loaded_ = true;
    for (const auto& drop : record->GetDropsDynamicDatas()) {
        // Caught per entry: one bad drop is logged and the others still load.
        try {
            if (auto item = ItemData::BuildFromDynamic(*database, drop)) {
                item->dropControllweReference = const_cast<RecordDrops*>(this);
                items_.push_back(std::move(item));
            }
        } catch (const std::exception& error) {
            engine::Debug::LogError("A drop of " + gameObject().name +
                                    " cannot be made: " + error.what());
        }
    }
}

const std::vector<std::shared_ptr<ItemData>>& RecordDrops::DropItems() const {
    Load();
    return items_;
}

void RecordDrops::AddDropItem(std::shared_ptr<ItemData> item) {
    // Must come before the record grows, or the new entry would be loaded as a second copy of the
    // item.
    Load();
    if (item == nullptr) {
        return;
    }
    item->dropControllweReference = this;
    if (ICharacter* record = Record()) {
        record->GetDropsDynamicDatas().push_back(item->dynamicData);
    }
    items_.push_back(std::move(item));
}

void RecordDrops::RemoveDropItem(ItemData& item) {
    Load();
    std::erase_if(items_,
                  [&](const std::shared_ptr<ItemData>& held) { return held.get() == &item; });
    if (ICharacter* record = Record()) {
        std::erase(record->GetDropsDynamicDatas(), item.dynamicData);
    }
}

const DataManager* TreasureBoxData::Database() const {
    const auto* character = dynamic_cast<const BasicCharacterData*>(data_.get());
    return character != nullptr ? &character->database() : nullptr;
}

} // namespace vm
