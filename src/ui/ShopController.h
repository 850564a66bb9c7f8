/*
 * Declares the shop window's controller and the details panel it drives. The public pointers are
 * filled by ShopController::Build and used without null checks, so the components are meant to be
 * created through it. Handles are used for what belongs to others, the town's controls and the
 * carried inventory, and those may be empty.
 */
#pragma once

#include "data/ShopItemConfigData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Theme.h"

#include <memory>
#include <string>

namespace engine::ui {
class CanvasGroup;
class Label;
class Pagination;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

class RoguelikeInventoryController;

// The details of the shop row under the finger: its name, description and bonus.
class ShopItemDetailController final : public engine::Component {
public:
    engine::ui::Window* window = nullptr;
    engine::ui::Label* nameLabel = nullptr;
    engine::ui::Label* descriptionLabel = nullptr;
    engine::ui::Label* extraLabel = nullptr;
    // Empty until the first row is shown; ReloadData leaves the labels alone while it is.
    std::shared_ptr<const ShopItemConfigData> item;

    void ShowShopItem(std::shared_ptr<const ShopItemConfigData> row);
    void Hide();
    void ReloadData();
};

// The town's shop: a menu of three tabs, each tab's rows in pages of five cells.
class ShopController final : public engine::Component {
public:
    using ShopType = ShopItemConfigData::ShopType;
    // Sets both where Layout breaks pages and how tall Build makes the page area.
    static constexpr int CellsPerPage = 5;
    static constexpr const char* PageTemplate = "UI/ShopPage";
    static constexpr const char* CellTemplate = "UI/ShopItemCell";

    // The window under `parent`, closed. `normalGroup` is the town's own controls (may be none).
    static ShopController& Build(engine::ui::RectTransform& parent, const engine::ui::Theme& theme,
                                 engine::ui::CanvasGroup* normalGroup);

    engine::ui::Window* window = nullptr;
    engine::ui::Pagination* pagination = nullptr;
    engine::ui::RectTransform* pageContainer = nullptr;
    // Layout instantiates by these two names. Build registers just the default ones, so a
    // different name needs its own registration first.
    std::string itemPageTemplate = PageTemplate;
    std::string itemCellTemplate = CellTemplate;
    engine::ui::Label* temporaryButtonText = nullptr;
    engine::ui::Label* permanentButtonText = nullptr;
    engine::ui::Label* masteriesButtonText = nullptr;
    engine::Handle<engine::ui::CanvasGroup> normalGroup;
    // Shown or hidden as a whole; its alpha decides what ContentShown answers.
    engine::ui::CanvasGroup* contentGroup = nullptr;
    engine::ui::CanvasGroup* menuGroup = nullptr;
    engine::ui::Label* pageLabel = nullptr;
    // Copied into the cells while they are laid out, so a later change reaches them at the next
    // Layout.
    engine::Handle<RoguelikeInventoryController> inventoryController;
    ShopItemDetailController* shopItemDetailController = nullptr;
    // The tab whose rows Layout lists; ShowTab sets it before the content appears.
    ShopType type = ShopType::TEMPORARY;

    void Start() override;

    void ShowHideWindow();
    void ShowWindow();
    void HideWindow();
    void ShowTemporary() { ShowTab(ShopType::TEMPORARY); }
    void ShowPermanent() { ShowTab(ShopType::PERMANENT); }
    void ShowMasteries() { ShowTab(ShopType::MASTERIES); }
    // Shows the tab held in `type` and rebuilds its pages.
    void ShowContent();
    void Back();
    void HideContentGroup();
    void Layout();
    void NextPage();
    void PreviousPage();

    bool ContentShown() const;
    bool MenuShown() const;

private:
    void ShowTab(ShopType tab);
    void Relabel();
    void RefreshPageLabel();
};

} // namespace vm
