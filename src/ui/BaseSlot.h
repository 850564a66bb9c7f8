#pragma once

#include "engine/Component.h"

#include <memory>

namespace vm {

class ItemData;

// A slot that holds one item: the grid slots of the inventory and bank and the equipment and
// quick-use slots. The item window works on any of them.
class BaseSlot : public engine::Component {
public:
    virtual void ClearItem() = 0;
    // Shows the slot's item again after its quantity changed.
    virtual void RefreshItem() = 0;
    virtual int SellValue() const = 0;
    virtual int DecomposeValue() const = 0;
    virtual std::shared_ptr<ItemData> Item() const = 0;
    virtual void SetItem(std::shared_ptr<ItemData> item) = 0;
};

} // namespace vm
