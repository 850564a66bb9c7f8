/*
 * Lists the shop's rows of one type as pages of cells, with a menu to choose the type and a side
 * panel for the details of a row. Build assembles the window; after that ShowWindow opens it on
 * the menu, ShowTab stores the type, and ShowContent swaps the menu for the pages that Layout
 * creates from the database. The alpha of the two canvas groups is the state that tells Back
 * whether to return to the menu or close the window. Cells exist while a tab is on show and reach
 * back to the shop through handles; the purchases are left to them.
 */
#include "ui/ShopController.h"

#include "data/DataManager.h"
#include "data/DataUtils.h"
#include "data/GameManager.h"
#include "data/Locale.h"
#include "data/WindowParts.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Pagination.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "foundation/Utils.h"
#include "ui/ShopItemCellController.h"

#include <memory>
#include <vector>

namespace vm {

namespace {

using engine::Vector2;
using engine::ui::RectTransform;
using engine::ui::Theme;

constexpr Vector2 CellSize{1080, 124};
// Goes into both the page grid and the height of the page area, where each row takes 124 + 14 =
// 138.
constexpr float CellSpacing = 14;
constexpr engine::Color GoldColour{0.85f, 0.68f, 0.25f, 1};
constexpr engine::Color GemColour{0.45f, 0.8f, 0.95f, 1};

// Sets all three values together, so that a group made invisible also stops taking clicks. The
// alpha is read back by ContentShown and MenuShown, so changing a group in another way would
// mislead Back.
void ShowGroup(engine::ui::CanvasGroup& group, bool shown) {
    group.alpha = shown ? 1.0f : 0.0f;
    group.interactable = shown;
    group.blocksRaycasts = shown;
}

// A price button of a cell: the currency's mark and the price.
engine::ui::Button& PriceButton(RectTransform& cell, const char* name, const char* mark,
                                engine::Color colour, float x, const Theme& theme,
                                engine::ui::Label*& price) {
    auto& button = window_parts::AddButton(cell, name, "", {1, 0.5f}, {x, 0}, theme);
    auto& rect = *button.GetComponent<RectTransform>();
    rect.sizeDelta = {200, 64};
    // The button is the currency's colour darkened to 45 percent, so the mark in the full colour
    // stands out on it: a red part of 0.85 becomes about 0.38.
    button.GetComponent<engine::ui::Image>()->color = {colour.r * 0.45f, colour.g * 0.45f,
                                                       colour.b * 0.45f, 1};
    auto& markRect = engine::ui::CreateElement("Mark", &rect);
    markRect.Place({0, 0.5f}, {40, 40}, {12, 0});
    auto& markImage = markRect.gameObject().AddComponent<engine::ui::Image>();
    markImage.color = engine::Color::clear();
    markImage.glyph = mark;
    markImage.glyphColor = colour;
    // The mark lies on top of the button and must not catch the press meant for it.
    markImage.raycastTarget = false;
    // The button's own label serves as the price text and goes back through the reference, so the
    // cell can fill it in later.
    price = &window_parts::ButtonLabel(button);
    price->alignment = engine::TextAlign::Right;
    button.transform().Find("Text")->gameObject().GetComponent<RectTransform>()->Stretch(14);
    return button;
}

// Leaves a template alone when one is already registered under its name. The two are checked
// separately, so either may be supplied beforehand.
void RegisterShopTemplates(engine::Templates& templates, const Theme& theme) {
    // The cell template runs whenever a cell is created, long after this call, so it shares
    // ownership of a copy of the theme and does not rely on the caller's reference.
    auto t = std::make_shared<const Theme>(theme);
    if (!templates.Has(ShopController::PageTemplate)) {
        templates.Register(ShopController::PageTemplate, [](engine::GameObject& o) {
            auto& r = o.AddComponent<RectTransform>();
            r.Stretch();
            auto& grid = o.AddComponent<engine::ui::GridLayout>();
            grid.columns = 1;
            grid.cellSize = CellSize;
            grid.spacing = {0, CellSpacing};
        });
    }
    if (templates.Has(ShopController::CellTemplate)) {
        return;
    }
    templates.Register(ShopController::CellTemplate, [t](engine::GameObject& o) {
        auto& r = o.AddComponent<RectTransform>();
        r.sizeDelta = CellSize;
        auto& cell = o.AddComponent<ShopItemCellController>();
        cell.background = &o.AddComponent<engine::ui::Image>();
        cell.background->color = t->dim;
        auto& icon = engine::ui::CreateElement("Icon", &r);
        icon.Place({0, 0.5f}, {100, 100}, {14, 0});
        cell.icon = &icon.gameObject().AddComponent<engine::ui::Image>();
        cell.icon->shape = engine::ui::ImageShape::Circle;
        cell.icon->color = t->panel;
        cell.icon->glyphColor = t->accent;
        icon.gameObject().AddComponent<ShopItemIcon>().cellController = cell;
        auto& iconText = engine::ui::CreateElement("IconText", &r);
        iconText.Place({0, 0.5f}, {100, 100}, {14, 0});
        cell.iconText = &engine::ui::AddLabel(iconText, "Text", "", t->fontTitle, *t);
        cell.iconText->bold = true;
        cell.iconText->color = t->accent;
        auto& name = engine::ui::CreateElement("Description", &r);
        name.Place({0, 0.5f}, {560, 100}, {136, 0});
        cell.description = &engine::ui::AddLabel(name, "Text", "", t->fontBody, *t);
        cell.description->alignment = engine::TextAlign::Left;
        cell.description->wrap = true;
        cell.goldButton = &PriceButton(r, "Gold", "G", GoldColour, -236, *t, cell.gold);
        cell.gemButton = &PriceButton(r, "Gem", "◆", GemColour, -18, *t, cell.gem);
        // A press that arrives after the cell has been destroyed finds a null handle and does
        // nothing.
        engine::Handle<ShopItemCellController> self(cell);
        cell.goldButton->onClick.Add([self] {
            if (ShopItemCellController* c = self.Get()) {
                c->PurchaseWithGold();
            }
        });
        cell.gemButton->onClick.Add([self] {
            if (ShopItemCellController* c = self.Get()) {
                c->PurchaseWithGem();
            }
        });
    });
}

// Takes the children out at once (the pages count them) and lets them go at the frame's end.
void RemoveChildren(RectTransform& parent) {
    // Runs from the last child to the first, because detaching a child shortens the list and would
    // shift the indices of those still to come.
    for (int i = parent.transform().childCount() - 1; i >= 0; --i) {
        engine::GameObject& child = parent.transform().GetChild(i).gameObject();
        child.SetActive(false);
        child.transform().SetParent(nullptr, false);
        child.engine().Destroy(child);
    }
}

} // namespace

void ShopItemDetailController::ShowShopItem(std::shared_ptr<const ShopItemConfigData> row) {
    item = std::move(row);
    // Filled before the window opens, so the panel never appears with the texts of the row shown
    // before.
    ReloadData();
    window->Show();
}

void ShopItemDetailController::Hide() {
    window->Hide();
}

void ShopItemDetailController::ReloadData() {
    if (!item) {
        return;
    }
    nameLabel->text = item->Name();
    descriptionLabel->text = item->Description();
    // The extra stats depend on how often the row has been bought, so they are worked out anew at
    // each showing and a purchase in between is reflected.
    const int purchases = GameManager::Instance().NumberOfPurchased(item->ID);
    const bool mastery = item->Type == ShopItemConfigData::ShopType::MASTERIES;
    extraLabel->text =
        DataUtils::FormatExtraDisplay(item->GetCurrentExtraStats(purchases, mastery), false);
}

ShopController& ShopController::Build(RectTransform& parent, const Theme& theme,
                                      engine::ui::CanvasGroup* normalGroup) {
    using namespace window_parts;
    RegisterShopTemplates(parent.gameObject().engine().templates(), theme);
    auto& holder = Holder(parent, "Shop");
    auto& panel = Panel(holder, "ShopPanel", {1180, 900}, theme);
    auto& self = holder.gameObject().AddComponent<ShopController>();
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.normalGroup = normalGroup;

    auto& back = AddButton(panel, "Back", "◀", {0, 0}, {20, 20}, theme);
    back.GetComponent<RectTransform>()->sizeDelta = {72, 56};
    back.onClick.Add([&self] { self.Back(); });
    self.window->onCancel = [&self] {
        self.Back();
    };

    auto& menu = engine::ui::CreateElement("Menu", &panel);
    menu.Stretch(90);
    self.menuGroup = &menu.gameObject().AddComponent<engine::ui::CanvasGroup>();
    // The three tabs differ in name, height and the method they open, which is passed as a member
    // pointer and captured by value. Their labels stay empty until Relabel sets them.
    auto tab = [&](const char* name, float y, void (ShopController::*open)()) {
        auto& button = AddButton(menu, name, "", {0.5f, 0.5f}, {0, y}, theme);
        button.GetComponent<RectTransform>()->sizeDelta = {520, 110};
        ButtonLabel(button).fontSize = theme.fontTitle;
        button.onClick.Add([&self, open] { (self.*open)(); });
        return &ButtonLabel(button);
    };
    self.temporaryButtonText = tab("Temporary", -150, &ShopController::ShowTemporary);
    self.permanentButtonText = tab("Permanent", 0, &ShopController::ShowPermanent);
    self.masteriesButtonText = tab("Masteries", 150, &ShopController::ShowMasteries);

    auto& content = engine::ui::CreateElement("Content", &panel);
    content.Stretch();
    self.contentGroup = &content.gameObject().AddComponent<engine::ui::CanvasGroup>();
    auto& pages = engine::ui::CreateElement("Pages", &content);
    // The area is exactly high enough for a full page of cells with a gap counted for each, and
    // begins 96 below the top of the panel.
    pages.Place({0.5f, 0}, {CellSize.x, CellsPerPage * (CellSize.y + CellSpacing)}, {0, 96});
    self.pageContainer = &pages;
    self.pagination = &pages.gameObject().AddComponent<engine::ui::Pagination>();
    auto& previous = AddButton(content, "Previous", "◀", {0.5f, 1}, {-160, -24}, theme);
    auto& next = AddButton(content, "Next", "▶", {0.5f, 1}, {160, -24}, theme);
    previous.onClick.Add([&self] { self.PreviousPage(); });
    next.onClick.Add([&self] { self.NextPage(); });
    auto& pageText = engine::ui::CreateElement("Page", &content);
    pageText.Place({0.5f, 1}, {140, 56}, {0, -24});
    self.pageLabel = &engine::ui::AddLabel(pageText, "Text", "", theme.fontBody, theme);

    // The details beside the shop, moved to the height of the cell under the finger.
    auto& detail = Panel(holder, "ShopItemDetail", {330, 300}, theme, {.modal = false});
    // The height given here is a starting value; the handler set in Layout moves the panel to the
    // cell being shown.
    detail.Place({1, 0}, {330, 300}, {-12, 200});
    auto& details = detail.gameObject().AddComponent<ShopItemDetailController>();
    details.window = detail.gameObject().GetComponent<engine::ui::Window>();
    details.nameLabel = &Line(detail, "Name", "", 14, theme.fontBody, theme);
    details.nameLabel->bold = true;
    details.descriptionLabel = &Line(detail, "Description", "", 58, theme.fontSmall, theme, 110);
    details.descriptionLabel->wrap = true;
    details.extraLabel = &Line(detail, "Extra", "", 172, theme.fontSmall, theme, 110);
    details.extraLabel->wrap = true;
    details.window->Hide();
    self.shopItemDetailController = &details;

    // The menu shown and the content hidden is the state in which Back closes the window.
    ShowGroup(*self.contentGroup, false);
    ShowGroup(*self.menuGroup, true);
    self.Relabel();
    self.window->Hide();
    return self;
}

void ShopController::Start() {
    ShowGroup(*contentGroup, false);
    RemoveChildren(*pageContainer);
    Relabel();
}

void ShopController::Relabel() {
    temporaryButtonText->text = Locale::Temporary();
    permanentButtonText->text = Locale::Permanent();
    masteriesButtonText->text = Locale::Masteries();
}

// Read from the group itself, so there is no separate flag to keep in step with ShowGroup.
bool ShopController::ContentShown() const {
    return contentGroup->alpha > 0;
}

bool ShopController::MenuShown() const {
    return menuGroup->alpha > 0;
}

void ShopController::ShowHideWindow() {
    if (window->IsOpen()) {
        HideWindow();
    } else {
        ShowWindow();
    }
}

void ShopController::ShowWindow() {
    Relabel();
    window->Show();
    // ShowContent hides the menu and HideWindow does not bring it back, so each opening has to
    // show it again.
    ShowGroup(*menuGroup, true);
    if (engine::ui::CanvasGroup* town = normalGroup.Get()) {
        // The town stays visible behind the shop, as its alpha is untouched, but takes no input
        // until HideWindow gives it back. Without a group to block, this step is skipped.
        town->interactable = false;
        town->blocksRaycasts = false;
    }
}

void ShopController::HideWindow() {
    window->Hide();
    // Drops the pages on closing, so the next opening starts at the menu and not in the tab that
    // was left.
    HideContentGroup();
    shopItemDetailController->Hide();
    if (engine::ui::CanvasGroup* town = normalGroup.Get()) {
        town->interactable = true;
        town->blocksRaycasts = true;
    }
}

void ShopController::ShowTab(ShopType tab) {
    // Must be set before ShowContent, because Layout picks its rows by this type.
    type = tab;
    ShowContent();
}

void ShopController::ShowContent() {
    ShowGroup(*menuGroup, false);
    ShowGroup(*contentGroup, true);
    Layout();
}

void ShopController::Back() {
    // Goes back one level per call: from a tab to the menu, and from the menu out of the shop. The
    // window's cancel comes through here too.
    if (ContentShown()) {
        HideContentGroup();
        ShowGroup(*menuGroup, true);
    } else if (MenuShown()) {
        HideWindow();
    }
}

void ShopController::HideContentGroup() {
    ShowGroup(*contentGroup, false);
    RemoveChildren(*pageContainer);
    // The cell that the details belong to has just been removed, and its handler for hiding them
    // may no longer run.
    shopItemDetailController->Hide();
}

// Builds the pages of the current type from scratch. The old ones go before the database is looked
// at, so a missing database leaves an empty area and no rows of another tab.
void ShopController::Layout() {
    RemoveChildren(*pageContainer);
    const DataManager* database = GameManager::Instance().dataManager.get();
    if (database == nullptr) {
        engine::Debug::LogError("The shop has no database to list its rows from");
        return;
    }
    std::vector<std::shared_ptr<const ShopItemConfigData>> rows;
    for (std::size_t i = 0; i < database->Shop.size(); ++i) {
        // Shares ownership of the row, so a cell or the details panel can keep it beyond this
        // loop.
        std::shared_ptr<const ShopItemConfigData> row = database->Shop.Share(i);
        if (row->Type == type) {
            rows.push_back(std::move(row));
        }
    }
    auto& templates = gameObject().engine().templates();
    engine::ui::RectTransform* page = nullptr;
    engine::Handle<ShopController> self(*this);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Starts a page at each multiple of CellsPerPage; if that were 5, 12 rows would fill pages
        // of 5, 5 and 2. The first row meets the condition as well, so page is set before a cell
        // is put under it.
        if (i % CellsPerPage == 0) {
            page = templates.Instantiate(itemPageTemplate, &pageContainer->transform())
                       .GetComponent<RectTransform>();
        }
        auto& cellObject = templates.Instantiate(itemCellTemplate, &page->transform());
        auto* cell = cellObject.GetComponent<ShopItemCellController>();
        cell->inventoryController = inventoryController;
        cell->showDetailsHandler = [self](engine::GameObject& at, const ShopItemConfigData& row) {
            ShopController* shop = self.Get();
            if (shop == nullptr) {
                return;
            }
            ShopItemDetailController& details = *shop->shopItemDetailController;
            auto* cellRect = at.GetComponent<RectTransform>();
            auto* detailRect = details.gameObject().GetComponent<RectTransform>();
            auto* holderRect = shop->gameObject().GetComponent<RectTransform>();
            if (cellRect != nullptr && detailRect != nullptr && holderRect != nullptr) {
                // The details follow the cell by the distance between the two rects: a cell at y
                // 400 in a holder at y 150 puts the panel at 250. The horizontal place from Build
                // is kept.
                detailRect->anchoredPosition.y = cellRect->rect().y - holderRect->rect().y;
            }
            auto* cellPart = at.GetComponent<ShopItemCellController>();
            // The details keep the row after this call, so a bare reference is not enough. The
            // cell's shared row is preferred, and a copy is made when the cell has none.
            details.ShowShopItem(cellPart != nullptr && cellPart->item
                                     ? cellPart->item
                                     : std::make_shared<const ShopItemConfigData>(row));
        };
        cell->hideDetailsHandler = [self] {
            if (ShopController* shop = self.Get()) {
                shop->shopItemDetailController->Hide();
            }
        };
        cell->SetShopItem(rows[i]);
    }
    // Runs once the new pages stand under the container. A tab left on its third page would
    // otherwise carry that position over to the next one.
    pagination->SetPage(0);
    pagination->Refresh();
    RefreshPageLabel();
}

void ShopController::NextPage() {
    // The pagination decides what happens at the last page, and the label is read back from it, so
    // no page number is kept here that could drift.
    pagination->NextPage();
    RefreshPageLabel();
}

void ShopController::PreviousPage() {
    pagination->PreviousPage();
    RefreshPageLabel();
}

void ShopController::RefreshPageLabel() {
    const int count = pagination->pageCount();
    pageLabel->text =
        count > 0 ? std::to_string(pagination->activePage() + 1) + " / " + std::to_string(count)
                  : "";
}

} // namespace vm
