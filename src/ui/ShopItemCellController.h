#pragma once

#include "data/GameData.h"
#include "data/ShopItemConfigData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/PointerEvents.h"

#include <functional>
#include <memory>
#include <string>

namespace engine::ui {
class Button;
class Image;
class Label;
} // namespace engine::ui

namespace vm {

class RoguelikeInventoryController;

// One row of the shop: name with its count, icon, and a gold and a gem button with the current
// prices. A press on the icon shows the row's details until the press ends.
class ShopItemCellController final : public engine::Component {
public:
    using PaymentType = GameData::PaymentType;

    engine::ui::Image* background = nullptr;
    engine::ui::Image* icon = nullptr;
    engine::ui::Label* description = nullptr;
    engine::ui::Label* iconText = nullptr;
    engine::ui::Label* gold = nullptr;
    engine::ui::Label* gem = nullptr;
    engine::ui::Button* goldButton = nullptr;
    engine::ui::Button* gemButton = nullptr;
    std::function<void(engine::GameObject&, const ShopItemConfigData&)> showDetailsHandler;
    std::function<void()> hideDetailsHandler;
    engine::Handle<RoguelikeInventoryController> inventoryController;
    std::string IAPWindowTemplate;
    std::shared_ptr<const ShopItemConfigData> item;

    void SetShopItem(std::shared_ptr<const ShopItemConfigData> row);
    void ReloadData();
    bool PurchaseWithGold() { return Buy(PaymentType::GOLD); }
    bool PurchaseWithGem() { return Buy(PaymentType::GEM); }
    void HandleNotEnoughForPurchase(PaymentType type);

    // How many the player owns of the row: the delivered item carried and in the bank, or the
    // row's purchases.
    int Owned() const;
    // The name's suffix for that many owned.
    // The glyph of the row: the kind of the item it sells, or the first character of its name.
    static std::string Glyph(const ShopItemConfigData& row);
    static std::string Suffix(const ShopItemConfigData& row, int owned);

private:
    bool Buy(PaymentType type);
    void Pulse();

    bool pulsing_ = false;
};

// The icon of a cell: the pointer reaches the cell through it.
class ShopItemIcon final : public engine::Component, public engine::ui::IPointerHandler {
public:
    ShopItemIcon() { SkipFrameHooks(); }

    engine::Handle<ShopItemCellController> cellController;

    bool AcceptsPointer(engine::ui::PointerEventKind kind) const override;
    void OnPointer(engine::ui::PointerEvent& event) override;
};

} // namespace vm
