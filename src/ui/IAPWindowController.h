#pragma once

#include "data/ConfigRecords.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Theme.h"

#include <string>

namespace engine::ui {
class Button;
class Image;
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

class DataManager;
class IAPManager;

// One gem pack of the purchase window: its icon, amount and discount, and its price on the buy
// button.
class IAPItemCellController final : public engine::Component {
public:
    IAPProduct product;
    engine::ui::Image* icon = nullptr;
    engine::ui::Label* valueLable = nullptr;
    engine::ui::Label* buttonText = nullptr;
    engine::ui::Button* button = nullptr;
    // The store the price is read from and the purchase goes to.
    IAPManager* iap = nullptr;

    void SetProduct(const IAPProduct& value);
    void ReloadData();
    void Purchase();

    // The store's price as the button shows it: a final ".00" dropped.
    static std::string DisplayPrice(std::string price);
};

// The window of the gem packs, opened when a purchase cannot be paid. Other windows find it by
// its object name, "IAPWindow", and open it with Show().
class IAPWindowController final : public engine::Component {
public:
    static constexpr const char* ObjectName = "IAPWindow";
    static constexpr const char* CellTemplate = "UI/IAPProductCell";

    // The window under `parent`, closed. None for `iap` or `database`: the process's purchase
    // manager and the game manager's database, read at each opening.
    static IAPWindowController& Build(engine::ui::RectTransform& parent,
                                      const engine::ui::Theme& theme, IAPManager* iap = nullptr,
                                      const DataManager* database = nullptr);
    // The one in the scene; none when there is none.
    static IAPWindowController* Find();

    engine::ui::RectTransform* container = nullptr;
    engine::ui::Window* window = nullptr;
    std::string productCellTemplate = CellTemplate;
    IAPManager* iap = nullptr;
    const DataManager* database = nullptr;

    void Show();
    void Hide();
    void LayoutData();

private:
    IAPManager& Store() const;
};

} // namespace vm
