// The town's shop and the purchase window: pages of cells, what a cell shows of its row, what a
// purchase does to the balance, and the gem packs with the store's prices.

#include "data/GameManagerFixture.h"
#include "engine/Analytics.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Pagination.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "services/IAPManager.h"
#include "services/LogManager.h"
#include "services/StoreService.h"
#include "ui/CharacterSceneController.h"
#include "ui/IAPWindowController.h"
#include "ui/ShopController.h"
#include "ui/ShopItemCellController.h"
#include "ui/ShopTutorial.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using testing_support::StoreKind;
using vm::ShopController;
using vm::ShopItemCellController;
using ShopType = vm::ShopItemConfigData::ShopType;

// Shop rows: the account's page rows and potion of the game fixture, plus rows for the cells:
// 70301 a one-off map (gold), 70302 three charms (gold and gems), 70303 a mastery, 70304 a
// dear row and 70305 one just under ten thousand; and eleven plain rows of the mystery tab.
json ShopDatabase() {
    json db = testing_support::GameDatabaseJson();
    // The extra fields are merged last, so a row can add prices, a cap or stats and could also
    // replace one of the common fields. Type 0 is the permanent tab, 1 the temporary and 2 the
    // masteries, as the tests below find these rows there.
    auto row = [](int id, int type, int order, const json& extra) {
        json r = {{"ID", id},
                  {"Active", true},
                  {"Type", type},
                  {"DisplayOrder", order},
                  {"NameEn", "Row " + std::to_string(id)}};
        r.update(extra);
        return r;
    };
    db["Shop"].push_back(row(70301, 1, 1, {{"BaseGold", 1500}, {"Cap", 1}}));
    db["Shop"].push_back(row(70302, 1, 2, {{"BaseGold", 200}, {"BaseGem", 5}, {"Cap", 3}}));
    // The factor is a percentage of the base price added for each rank bought: 300 becomes 375
    // after one purchase and 450 after two.
    db["Shop"].push_back(row(70303, 2, 3,
                             {{"BaseGold", 300},
                              {"LevelFactorGold", 25},
                              {"Cap", 10},
                              {"ExtraStats", {{"ExtraStr", {2}}}}}));
    db["Shop"].push_back(row(70304, 1, 4, {{"BaseGold", 12500}}));
    db["Shop"].push_back(row(70305, 1, 5, {{"BaseGem", 9999}}));
    // The IDs run from 70310 to 70320 and lie above all the other rows added here, which lets the
    // paging test pick out the eleven by ID alone.
    for (int i = 0; i < 11; ++i) {
        db["Shop"].push_back(row(70310 + i, 0, 40 + i, {{"BaseGold", 10}}));
    }
    // Assigning a new array drops any packs the fixture's database had, so the purchase window has
    // exactly three to show. Only the third has a discount text.
    db["IAPProduct"] = json::array();
    for (int pack = 1; pack <= 3; ++pack) {
        db["IAPProduct"].push_back({{"ProductID", "pack" + std::to_string(pack)},
                                    {"Icon", "Icon/Gems/Pack" + std::to_string(pack)},
                                    {"Value", std::to_string(pack * 100)},
                                    {"Discount", pack == 3 ? "+10%" : ""}});
    }
    return db;
}

// A store with a fixed price list that answers at once.
class PriceListStore final : public vm::IStoreService {
public:
    explicit PriceListStore(std::map<std::string, vm::StoreProduct> products)
        : products_(std::move(products)) {}
    // The listener is called before this returns, so the prices are available right after
    // InitializePurchasing without running a frame. The requested IDs are ignored: the list given
    // to the constructor decides what is sold.
    void Initialize(const std::vector<std::string>&, vm::IStoreListener& listener) override {
        listener.OnInitialized();
    }
    // The pointer leads into the map, which does not change after construction, so it stays valid
    // as long as the store does. An ID that is not listed gives null.
    const vm::StoreProduct* FindProduct(const std::string& id) const override {
        auto found = products_.find(id);
        return found != products_.end() ? &found->second : nullptr;
    }
    // Only notes the request. No result is reported back, so a test sees what was asked for but no
    // gems arrive.
    void InitiatePurchase(const std::string& id) override { bought.push_back(id); }

    std::vector<std::string> bought;

private:
    std::map<std::string, vm::StoreProduct> products_;
};

class Shop : public testing_support::GameManagerFixture {
protected:
    // The database is loaded before any window is built, since the cells are made from its rows.
    // The town here is just an empty element with a group, enough for the shop to switch off and
    // on. The sink goes in last, so events from the setup are not recorded and a test can count
    // from zero.
    Shop() {
        Restart(ShopDatabase());
        StartAndLoad();
        ui.SetScreen(1920, 1080);
        canvas = &engine::ui::CreateElement("GUI", nullptr);
        canvas->gameObject().AddComponent<engine::ui::Canvas>();
        town = &engine::ui::CreateElement("Town", canvas);
        townGroup = &town->gameObject().AddComponent<engine::ui::CanvasGroup>();
        shop = &ShopController::Build(*canvas, theme, townGroup);
        purchase = &vm::IAPWindowController::Build(*canvas, theme, &iap);
        vm::LogManager::SetSink(events);
    }
    // The sink is global and would otherwise go on collecting events from later tests.
    ~Shop() override { vm::LogManager::SetSink(nullptr); }

    // Pages count from zero and each is a child of the container, with its cells as children in
    // display order. A page that is not showing is included too. The tab must have been laid out
    // first, otherwise there is no such child to fetch.
    std::vector<ShopItemCellController*> Cells(int page) const {
        std::vector<ShopItemCellController*> cells;
        auto& pageObject = shop->pageContainer->transform().GetChild(page);
        for (int i = 0; i < pageObject.childCount(); ++i) {
            cells.push_back(
                pageObject.GetChild(i).gameObject().GetComponent<ShopItemCellController>());
        }
        return cells;
    }

    // Looks through all pages of the tab last laid out and gives null if the row belongs to
    // another tab. Callers therefore set shop->type and call Layout first, and look a cell up
    // again after each new layout.
    ShopItemCellController* Cell(int rowId) const {
        for (int p = 0; p < shop->pagination->pageCount(); ++p) {
            for (ShopItemCellController* cell : Cells(p)) {
                if (cell->item->ID == rowId) {
                    return cell;
                }
            }
        }
        return nullptr;
    }

    engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(fx.engine());
    engine::ui::Theme theme;
    engine::ui::RectTransform* canvas = nullptr;
    engine::ui::RectTransform* town = nullptr;
    engine::ui::CanvasGroup* townGroup = nullptr;
    ShopController* shop = nullptr;
    vm::IAPWindowController* purchase = nullptr;
    std::shared_ptr<engine::MemoryAnalyticsSink> events =
        std::make_shared<engine::MemoryAnalyticsSink>();
    // One price ends in .00, one in other decimals and one has no decimals and another currency
    // sign, which covers the cases the displayed price has to tell apart.
    vm::IAPManager iap{std::make_unique<PriceListStore>(std::map<std::string, vm::StoreProduct>{
        {"pack1", {"pack1", "$0.99", true}},
        {"pack2", {"pack2", "$2.00", true}},
        {"pack3", {"pack3", "NT$150", true}},
    })};
};

// A TEST_P suite needs an instantiation to run at all. The shop's behavior does not depend on the
// kind of store, so the one in memory is enough.
INSTANTIATE_TEST_SUITE_P(Memory, Shop, ::testing::Values(StoreKind::Memory),
                         testing_support::StoreName);

TEST_P(Shop, TheWindowGoesFromTheMenuToATabAndBack) {
    shop->ShowHideWindow();
    EXPECT_TRUE(shop->window->IsOpen());
    EXPECT_TRUE(shop->MenuShown());
    EXPECT_FALSE(shop->ContentShown());
    EXPECT_FALSE(townGroup->interactable) << "the town's controls go quiet";
    EXPECT_EQ(shop->temporaryButtonText->text, "Shop");
    EXPECT_EQ(shop->permanentButtonText->text, "Mystery Shop");
    EXPECT_EQ(shop->masteriesButtonText->text, "Masteries");

    shop->ShowMasteries();
    EXPECT_EQ(shop->type, ShopType::MASTERIES);
    EXPECT_FALSE(shop->MenuShown());
    EXPECT_TRUE(shop->ContentShown());
    // Back works in two steps: from a tab to the menu, then from the menu out of the shop. The
    // town's group is given back only at the second.
    shop->Back();
    EXPECT_TRUE(shop->MenuShown());
    EXPECT_EQ(shop->pageContainer->transform().childCount(), 0) << "leaving a tab removes it";
    shop->Back();
    EXPECT_FALSE(shop->window->IsOpen());
    EXPECT_TRUE(townGroup->interactable);
}

TEST_P(Shop, ElevenRowsMakeThreePagesOfFiveFiveAndOne) {
    shop->ShowWindow();
    shop->ShowPermanent();
    ASSERT_EQ(shop->pagination->pageCount(), 3);
    EXPECT_EQ(Cells(0).size(), 5u);
    EXPECT_EQ(Cells(1).size(), 5u);
    // The permanent tab also holds the fixture's page rows and FRESH: 14 rows in all would make
    // three pages too, so count only the rows of the eleven.
    int rows = 0;
    for (int p = 0; p < 3; ++p) {
        for (auto* cell : Cells(p)) {
            rows += cell->item->ID >= 70310 ? 1 : 0;
        }
    }
    EXPECT_EQ(rows, 11);
    EXPECT_EQ(shop->pagination->activePage(), 0);
    // All pages are built at once and only the active one is switched on, so turning a page shows
    // another object and needs no new layout.
    EXPECT_TRUE(shop->pageContainer->transform().GetChild(0).gameObject().activeSelf());
    EXPECT_FALSE(shop->pageContainer->transform().GetChild(1).gameObject().activeSelf());
    shop->NextPage();
    // The label counts from one while activePage counts from zero: page index 1 reads "2 / 3".
    EXPECT_EQ(shop->pageLabel->text, "2 / 3");
}

TEST_P(Shop, ACellShowsItsCountPricesAndButtons) {
    struct Case {
        int row;
        int purchases;
        std::string description;
        bool goldButton;
        bool gemButton;
        std::string gold;
        std::string gem;
    };
    // With nothing bought there is no count; below the cap it is white, and at the cap it turns
    // green and both buttons go while the prices stay. A price of 0 hides its button but is still
    // written out. Long numbers are shortened somewhere above 9,999: 12500 becomes "12.5K".
    const Case cases[] = {
        {70301, 0, "Row 70301", true, false, "1,500", "0"},
        {70301, 1, "Row 70301 <color=green>(Full)</color>", false, false, "1,500", "0"},
        {70302, 1, "Row 70302 <color=white>(1/3)</color>", true, true, "200", "5"},
        {70302, 3, "Row 70302 <color=green>(Full)</color>", false, false, "200", "5"},
        {70303, 0, "Row 70303", true, false, "300", "0"},
        // A mastery shows its next rank apart from its name; two bought, 300 risen by 25 %
        // twice.
        {70303, 2, "Row 70303 3", true, false, "450", "0"},
        {70304, 0, "Row 70304", true, false, "12.5K", "0"},
        {70305, 0, "Row 70305", false, true, "0", "9,999"},
    };
    for (const Case& c : cases) {
        // The count is written straight into the record, with no purchase made, and has to be
        // there before Layout because the cell's text and buttons are filled in from it.
        gm->gameData.shopRecord.Set(c.row, c.purchases);
        const ShopType tab = gm->dataManager->FindShopItem(c.row)->Type;
        shop->type = tab;
        shop->Layout();
        ShopItemCellController* cell = Cell(c.row);
        ASSERT_NE(cell, nullptr) << c.row;
        EXPECT_EQ(cell->description->text, c.description) << c.row << " x" << c.purchases;
        EXPECT_EQ(cell->goldButton->gameObject().activeSelf(), c.goldButton) << c.row;
        EXPECT_EQ(cell->gemButton->gameObject().activeSelf(), c.gemButton) << c.row;
        EXPECT_EQ(cell->gold->text, c.gold) << c.row;
        EXPECT_EQ(cell->gem->text, c.gem) << c.row;
    }
}

TEST_P(Shop, AnItemRowCountsWhatThePlayerCarriesAndBanks) {
    // 70101 delivers potions (52000); the fixture's row has no cap, so give it one here.
    auto potions = [&](int qty) {
        // The bank holds item data tied to its database row, while the player's slot below takes
        // the plain item, so the same potion is made in two ways.
        auto item = NewItem(52000, qty);
        return std::make_shared<vm::ItemData>(*gm->dataManager,
                                              gm->dataManager->FindItemConfigData(52000), item);
    };
    gm->bank[3] = potions(2);
    gm->persistencePlayerData->Item1 = NewItem(52000, 4);
    // A copy, because the row found belongs to the shared database and setting a cap on it would
    // change it for the cell laid out below as well.
    vm::ShopItemConfigData capped = *gm->dataManager->FindShopItem(70101);
    capped.Cap = 10;
    EXPECT_EQ(ShopItemCellController::Suffix(capped, 6), " <color=white>(6/10)</color>");
    shop->type = ShopType::TEMPORARY;
    shop->Layout();
    ShopItemCellController* cell = Cell(70101);
    ASSERT_NE(cell, nullptr);
    // 2 in the bank and 4 carried make 6. The purchase record is empty here, so the number can
    // only come from the items themselves.
    EXPECT_EQ(cell->Owned(), 6);
}

TEST_P(Shop, APurchaseIsPaidAndShownOrRefusedWithNothingCharged) {
    // The balance is chosen so that each refusal has one cause: 1000 gold pays for the charms at
    // 200 but the 800 left do not reach the map's 1,500, and 3 gems are short of 5.
    gm->gameData.gold = 1000;
    gm->gameData.gem = 3;
    shop->type = ShopType::TEMPORARY;
    shop->Layout();
    ShopItemCellController* charms = Cell(70302);
    ASSERT_NE(charms, nullptr);

    EXPECT_TRUE(charms->PurchaseWithGold());
    EXPECT_EQ(gm->gold(), 800);
    EXPECT_EQ(charms->description->text, "Row 70302 <color=white>(1/3)</color>");
    EXPECT_FALSE(purchase->window->IsOpen());

    // Three gems for a price of five: nothing taken, the gem packs offered.
    EXPECT_FALSE(charms->PurchaseWithGem());
    EXPECT_FLOAT_EQ(gm->gameData.gem, 3);
    EXPECT_EQ(gm->NumberOfPurchased(70302), 1);
    EXPECT_TRUE(purchase->window->IsOpen());
    // Exactly one event: the paid purchase before it logged nothing here, and opening the window
    // for gem packs logged its own.
    ASSERT_EQ(events->Events().size(), 1u);
    EXPECT_EQ(events->Events()[0].name, "iap_win_show");
    // The window is closed before the next attempt, otherwise finding it open afterward would
    // prove nothing.
    purchase->Hide();

    // The same for gold.
    ShopItemCellController* map = Cell(70301);
    EXPECT_FALSE(map->PurchaseWithGold());
    EXPECT_EQ(gm->gold(), 800);
    EXPECT_TRUE(purchase->window->IsOpen());
    purchase->Hide();

    // Refused with the money there (every page owned): no gem packs, nothing charged.
    gm->gameData.gem = 10000;
    // Owning every page is now the only reason left to refuse, as the gems are far more than
    // enough.
    gm->gameData.shopRecord.Set(70001, 4);
    shop->type = ShopType::PERMANENT;
    shop->Layout();
    ShopItemCellController* pages = Cell(70001);
    ASSERT_NE(pages, nullptr);
    EXPECT_FALSE(pages->gemButton->gameObject().activeSelf());
    // The method is called although its button is hidden, so the check for a full row has to be in
    // the purchase itself and not just in what the cell shows.
    EXPECT_FALSE(pages->PurchaseWithGem());
    EXPECT_FLOAT_EQ(gm->gameData.gem, 10000);
    EXPECT_FALSE(purchase->window->IsOpen());
}

TEST_P(Shop, TheDetailsShowWhileTheIconIsPressed) {
    shop->type = ShopType::MASTERIES;
    shop->Layout();
    ShopItemCellController* mastery = Cell(70303);
    ASSERT_NE(mastery, nullptr);
    auto* icon = mastery->icon->gameObject().GetComponent<vm::ShopItemIcon>();
    ASSERT_NE(icon, nullptr);
    vm::ShopItemDetailController& details = *shop->shopItemDetailController;
    // Only the kind is set, because opening and closing the details depends on nothing else in the
    // event. The events go straight to the icon without passing through the UI system.
    engine::ui::PointerEvent event;
    event.kind = engine::ui::PointerEventKind::Enter;
    icon->OnPointer(event);
    EXPECT_FALSE(details.window->IsOpen()) << "hovering on the desktop shows nothing";
    event.kind = engine::ui::PointerEventKind::Down;
    icon->OnPointer(event);
    ASSERT_TRUE(details.window->IsOpen());
    EXPECT_EQ(details.nameLabel->text, "Row 70303");
    // No rank has been bought, so the next one is the first and takes the first entry of the row's
    // ExtraStr list, which is 2.
    EXPECT_NE(details.extraLabel->text.find("+2"), std::string::npos)
        << "the next rank's bonus: " << details.extraLabel->text;
    // Leaving the icon closes the details even though no Up event has come, so they cannot stay
    // open when the pointer slides off while pressed.
    event.kind = engine::ui::PointerEventKind::Exit;
    icon->OnPointer(event);
    EXPECT_FALSE(details.window->IsOpen());
}

TEST_P(Shop, TheTownOpensTheShopAndShowsTheTutorialOnceThereIsGold) {
    // Each visit builds a new town and steps the clock once so that it starts; the decision about
    // the tutorial is made then. This town has a shop of its own, separate from the fixture's shop
    // member.
    auto visit = [&] {
        auto& town = vm::CharacterSceneController::Build(*canvas, theme, nullptr);
        fx.clock().Step();
        return &town;
    };
    // No gold yet: no tutorial, and the setting waits.
    vm::CharacterSceneController* town = visit();
    EXPECT_TRUE(town->enhanceTutorial.IsNone());
    EXPECT_TRUE(gm->showEnhanceTutorial());
    town->shopButton->onClick();
    EXPECT_TRUE(town->shopController->window->IsOpen());
    town->shopController->HideWindow();
    // The old town is removed before the next visit, and the step lets the removal happen, so
    // there is one town at a time.
    engine::Destroy(town->gameObject());
    fx.clock().Step();

    gm->gameData.gold = 100;
    town = visit();
    ASSERT_FALSE(town->enhanceTutorial.IsNone());
    // The setting is cleared when the tutorial appears, not when the player follows it, so leaving
    // the town at this point would not bring it back.
    EXPECT_FALSE(gm->showEnhanceTutorial()) << "shown once";
    engine::GameObject& tutorial = *town->enhanceTutorial;
    auto* goShopping =
        tutorial.transform().Find("Shop")->gameObject().GetComponent<engine::ui::Button>();
    goShopping->onClick();
    EXPECT_TRUE(town->shopController->window->IsOpen());
    // The tutorial goes with the next step, not within the click. From here on goShopping and the
    // tutorial reference must not be used.
    fx.clock().Step();
    EXPECT_TRUE(town->enhanceTutorial.IsNone()) << "the tutorial removes itself";
    engine::Destroy(town->gameObject());
    fx.clock().Step();

    // The gold is still 100, so the cleared setting alone keeps the tutorial away.
    town = visit();
    EXPECT_TRUE(town->enhanceTutorial.IsNone()) << "the next visit shows it no more";
}

TEST_P(Shop, ThePurchaseWindowShowsTheStorePrices) {
    // Only a ".00" at the very end is dropped. "100" keeps its zeros as it has no point, and in
    // "1.005.00" the first ".00" is part of 1.005: removing that one would leave "15.00".
    EXPECT_EQ(vm::IAPItemCellController::DisplayPrice("$2.00"), "$2");
    EXPECT_EQ(vm::IAPItemCellController::DisplayPrice("$0.99"), "$0.99");
    EXPECT_EQ(vm::IAPItemCellController::DisplayPrice("100"), "100");
    EXPECT_EQ(vm::IAPItemCellController::DisplayPrice("1.005.00"), "1.005");

    // Reads the window as it is at the moment of the call, one entry per pack in order, with "
    // off" added to those whose button cannot be pressed.
    auto prices = [&] {
        std::vector<std::string> shown;
        for (int i = 0; i < purchase->container->transform().childCount(); ++i) {
            auto* cell = purchase->container->transform()
                             .GetChild(i)
                             .gameObject()
                             .GetComponent<vm::IAPItemCellController>();
            shown.push_back(cell->buttonText->text + (cell->button->interactable ? "" : " off"));
        }
        return shown;
    };
    // Before the store has started every pack is shown, none can be bought.
    purchase->Show();
    EXPECT_EQ(prices(), (std::vector<std::string>{"— off", "— off", "— off"}));
    iap.InitializePurchasing();
    // Shown a second time to pick up the prices that are now known. The list still has three
    // entries, so Show replaces the cells and does not add to them.
    purchase->Show();
    EXPECT_EQ(prices(), (std::vector<std::string>{"$0.99", "$2", "NT$150"}));
    auto* third = purchase->container->transform()
                      .GetChild(2)
                      .gameObject()
                      .GetComponent<vm::IAPItemCellController>();
    EXPECT_EQ(third->valueLable->text, "300 <color=#DDB440>save +10%</color>");
    third->Purchase();
    // The cast is valid because the fixture built the manager on a PriceListStore; it gives access
    // to the list of requested purchases.
    auto& store = static_cast<PriceListStore&>(iap.Store());
    EXPECT_EQ(store.bought, (std::vector<std::string>{"pack3"}));
    // Find gets the window without being handed it, and must return the one the fixture built and
    // not a second one.
    EXPECT_EQ(vm::IAPWindowController::Find(), purchase);
}

} // namespace
