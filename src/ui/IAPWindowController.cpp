/*
 * Builds the closed gem pack window and fills it with one cell per pack of the database. Build
 * registers the cell template, lays out the panel and hides it. Show opens the window, logs the
 * opening and has LayoutData replace the cells, so prices are asked of the store again at each
 * opening. A cell's buy button leads back through Purchase to the same store that gave its price.
 */
#include "ui/IAPWindowController.h"

#include "data/DataManager.h"
#include "data/GameManager.h"
#include "data/Locale.h"
#include "data/WindowParts.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "services/IAPManager.h"
#include "services/LogManager.h"

#include <memory>

namespace vm {

namespace {

constexpr engine::Color GemColour{0.45f, 0.8f, 0.95f, 1};
constexpr const char* Unavailable = "—";

// The first theme given stays: a later call finds the template registered and returns, even when
// it brings another theme.
void RegisterCellTemplate(engine::Templates& templates, const engine::ui::Theme& theme) {
    if (templates.Has(IAPWindowController::CellTemplate)) {
        return;
    }
    // The template outlives this call, so the lambda holds its own copy of the theme rather than
    // the caller's reference.
    auto t = std::make_shared<const engine::ui::Theme>(theme);
    templates.Register(IAPWindowController::CellTemplate, [t](engine::GameObject& o) {
        auto& r = o.AddComponent<engine::ui::RectTransform>();
        r.sizeDelta = {300, 230};
        o.AddComponent<engine::ui::Image>().color = t->dim;
        auto& cell = o.AddComponent<IAPItemCellController>();
        auto& icon = engine::ui::CreateElement("Icon", &r);
        icon.Place({0.5f, 0}, {80, 80}, {0, 16});
        cell.icon = &icon.gameObject().AddComponent<engine::ui::Image>();
        cell.icon->shape = engine::ui::ImageShape::DiamondFrame;
        cell.icon->color = GemColour;
        cell.icon->glyph = "◆";
        cell.icon->glyphColor = GemColour;
        cell.icon->raycastTarget = false;
        auto& value = engine::ui::CreateElement("Value", &r);
        value.Place({0.5f, 0}, {280, 40}, {0, 104});
        cell.valueLable = &engine::ui::AddLabel(value, "Text", "", t->fontBody, *t);
        auto& button = window_parts::AddButton(r, "Buy", "", {0.5f, 1}, {0, -14}, *t);
        cell.button = &button;
        cell.buttonText = &window_parts::ButtonLabel(button);
        // The button's callback holds a handle, not the cell itself, so a click that comes after
        // the cell is gone does nothing.
        engine::Handle<IAPItemCellController> self(cell);
        button.onClick.Add([self] {
            if (IAPItemCellController* c = self.Get()) {
                c->Purchase();
            }
        });
    });
}

} // namespace

// "$5.00" becomes "$5", while "$4.50" and "5,00" stay as they are, since just an exact ".00" at
// the very end is cut.
std::string IAPItemCellController::DisplayPrice(std::string price) {
    constexpr std::string_view cents = ".00";
    if (price.size() >= cents.size() && price.ends_with(cents)) {
        price.erase(price.size() - cents.size());
    }
    return price;
}

// ReloadData runs at once, so the widgets and the store must already be set on the cell.
void IAPItemCellController::SetProduct(const IAPProduct& value) {
    product = value;
    ReloadData();
}

void IAPItemCellController::ReloadData() {
    icon->sprite = product.Icon;
    // Stays empty for a pack without a discount; the label is then the amount and a trailing
    // space.
    std::string discount;
    if (!product.Discount.empty()) {
        discount = "<color=#DDB440>" + Locale::DiscountSave() + product.Discount + "</color>";
    }
    valueLable->text = product.Value + " " + discount;
    // A pack the store does not know (or a store not started yet) is shown, but cannot be
    // bought: its price is the store's to give.
    std::optional<std::string> price =
        iap != nullptr ? iap->PriceOf(product.ProductID) : std::nullopt;
    // Text and button state come from the same optional, so a button showing the dash cannot be
    // pressed.
    buttonText->text = price ? DisplayPrice(*price) : Unavailable;
    button->interactable = price.has_value();
}

void IAPItemCellController::Purchase() {
    if (iap != nullptr) {
        iap->BuyProductID(product.ProductID);
    }
}

IAPWindowController& IAPWindowController::Build(engine::ui::RectTransform& parent,
                                                const engine::ui::Theme& theme, IAPManager* iap,
                                                const DataManager* database) {
    using namespace window_parts;
    RegisterCellTemplate(parent.gameObject().engine().templates(), theme);
    // The controller goes on the holder, whose name Find looks up, while the Window component sits
    // on the panel inside it.
    auto& holder = Holder(parent, ObjectName);
    auto& panel = Panel(holder, "IAPPanel", {1040, 640}, theme, {.closeOnEscape = true});
    auto& self = holder.gameObject().AddComponent<IAPWindowController>();
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.iap = iap;
    self.database = database;
    Line(panel, "Title", "◆", 20, theme.fontTitle, theme).color = GemColour;
    auto& grid = engine::ui::CreateElement("Products", &panel);
    // Room for three columns and two rows of cells with their gaps: 3 * 300 + 2 * 24 = 948 wide, 2
    // * 230 + 24 = 484 high. The layout's numbers below must agree with these and with the
    // template's cell size.
    grid.Place({0.5f, 0}, {3 * 300 + 2 * 24, 2 * 230 + 24}, {0, 80});
    auto& layout = grid.gameObject().AddComponent<engine::ui::GridLayout>();
    layout.columns = 3;
    layout.cellSize = {300, 230};
    layout.spacing = {24, 24};
    self.container = &grid;
    auto& close = AddButton(panel, "Close", "✕", {1, 0}, {-16, 16}, theme);
    close.GetComponent<engine::ui::RectTransform>()->sizeDelta = {56, 56};
    close.onClick.Add([&self] { self.Hide(); });
    self.window->Hide();
    return self;
}

IAPWindowController* IAPWindowController::Find() {
    engine::GameObject* object = engine::Find(ObjectName);
    return object != nullptr ? object->GetComponent<IAPWindowController>() : nullptr;
}

IAPManager& IAPWindowController::Store() const {
    return iap != nullptr ? *iap : IAPManager::Instance();
}

void IAPWindowController::Show() {
    window->Show();
    LogManager::Log(LogManager::IAPWindowsShow);
    LayoutData();
}

void IAPWindowController::Hide() {
    window->Hide();
}

// The old cells go first, even when no database is found afterwards; the window is then open and
// empty.
void IAPWindowController::LayoutData() {
    // Counts down because each detached cell shortens the child list: going up, the cell after a
    // removed one would be skipped. Detaching takes the old cell out of the grid at once, whenever
    // Destroy takes effect.
    for (int i = container->transform().childCount() - 1; i >= 0; --i) {
        engine::GameObject& old = container->transform().GetChild(i).gameObject();
        old.SetActive(false);
        old.transform().SetParent(nullptr, false);
        old.engine().Destroy(old);
    }
    const DataManager* db =
        database != nullptr ? database : GameManager::Instance().dataManager.get();
    if (db == nullptr) {
        engine::Debug::LogError("The purchase window has no database to list the packs from");
        return;
    }
    IAPManager& store = Store();
    for (const vm::IAPProduct& product : db->IAPProduct) {
        engine::GameObject& o = gameObject().engine().templates().Instantiate(
            productCellTemplate, &container->transform());
        auto* cell = o.GetComponent<IAPItemCellController>();
        // The store must be set before the product: SetProduct reads the price immediately, and
        // without a store the cell would show the dash and a dead button.
        cell->iap = &store;
        cell->SetProduct(product);
    }
}

} // namespace vm
