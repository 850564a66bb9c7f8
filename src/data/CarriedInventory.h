#pragma once

#include <memory>

namespace vm {

class DataManager;
class ItemData;
struct CharacterDynamicData;
struct ItemDynamicData;

// The carried inventory that bought and picked-up items go into. In the scenes the player
// object's inventory component is one; RecordInventory is one over the saved player record
// alone, for when there is no player object.
class ICarriedInventory {
public:
    virtual ~ICarriedInventory() = default;
    // True when PickItem would take the item now.
    virtual bool HasRoomFor(const ItemData& item) const = 0;
    // Stacks the item onto the first quick-use slot, else the second, else any used slot that
    // holds the same stackable item; else puts it into the first free slot. False, and nothing
    // changes, when it fits nowhere.
    virtual bool PickItem(const std::shared_ptr<ItemData>& item) = 0;
};

// The carried inventory of a saved character record: the first `usedSlots` slots of its
// inventory (the pages the player owns) and its two quick-use slots.
class RecordInventory final : public ICarriedInventory {
public:
    RecordInventory(const DataManager& database, CharacterDynamicData& record, int usedSlots);

    bool HasRoomFor(const ItemData& item) const override;
    bool PickItem(const std::shared_ptr<ItemData>& item) override;

    // The run-only items of the used slots get quantity 0, which makes their slots free;
    // equipment and quick-use slots keep theirs.
    void RemoveDungeonItems();

private:
    struct Place {
        ItemDynamicData* stack = nullptr;
        std::shared_ptr<ItemDynamicData>* slot = nullptr;
    };
    Place Find(const ItemData& item) const;

    const DataManager& database_;
    CharacterDynamicData& record_;
    int usedSlots_;
};

} // namespace vm
