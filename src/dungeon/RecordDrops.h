#pragma once

#include "data/ICharacter.h"
#include "dungeon/MapSeams.h"
#include "engine/Component.h"

#include <memory>
#include <vector>

namespace vm {

class DataManager;

// The loot of a body whose saved record carries it (a broken crate, an opened treasure box): the
// items are made from the record once they are asked for. An item taken leaves the record too,
// so a save never hands it out again, and an item put down joins it.
class RecordDrops : public engine::Component, public IBodyDrops {
public:
    RecordDrops() { SkipFrameHooks(); }

    const std::vector<std::shared_ptr<ItemData>>& DropItems() const override;
    void AddDropItem(std::shared_ptr<ItemData> item) override;
    void RemoveDropItem(ItemData& item) override;

protected:
    // The character whose record holds the drops and the database that makes them into items;
    // none while the object has no data yet.
    virtual ICharacter* Record() const = 0;
    virtual const DataManager* Database() const = 0;

private:
    void Load() const;

    mutable bool loaded_ = false;
    mutable std::vector<std::shared_ptr<ItemData>> items_;
};

// What a treasure box takes of its enemy row's data: nothing fights with it, so the data stays
// here, where its record's items become the box's loot once it is opened.
class TreasureBoxData final : public RecordDrops, public ICharacterDataHolder {
public:
    void SetCharacterData(std::shared_ptr<ICharacter> data) override { data_ = std::move(data); }
    const std::shared_ptr<ICharacter>& data() const { return data_; }

protected:
    ICharacter* Record() const override { return data_.get(); }
    const DataManager* Database() const override;

private:
    std::shared_ptr<ICharacter> data_;
};

} // namespace vm
