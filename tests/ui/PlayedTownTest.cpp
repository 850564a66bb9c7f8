// The town as a player meets it: the scene built as `make run` builds it, played through the
// mouse and judged by what is on the screen.

#include "data/CharacterDynamicData.h"
#include "data/DataManager.h"
#include "data/GameManager.h"
#include "data/ItemData.h"
#include "engine/GameObject.h"
#include "engine/ui/Window.h"
#include "support/GameScreen.h"
#include "ui/ItemSlot.h"
#include "ui/UseItemController.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::GameScreen;

constexpr int RedTonic = 52000;
constexpr int AshwoodBow = 50009;

std::shared_ptr<vm::ItemDynamicData> Saved(int id, int qty) {
    auto item = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(id));
    item->Qty = qty;
    return item;
}

engine::GameObject& GridSlot(GameScreen& screen, const char* grid, std::size_t index) {
    engine::GameObject* container = screen.Find(grid);
    if (container == nullptr) {
        throw std::runtime_error(std::string("no open grid ") + grid);
    }
    return container->GetComponentsInChildren<vm::ItemSlot>(true).at(index)->gameObject();
}

struct TownCase {
    const char* name;
    // What the saves hold: the player's first inventory place and the bank's first slot.
    int carried;
    int banked;
    // The button that opens the window, the window, and the grid whose first slot is clicked.
    const char* opener;
    const char* window;
    const char* grid;
    int shown;
};

TEST(PlayedTown, AClickOnAGridItemOpensItsWindowInFrontOfTheGrid) {
    const TownCase cases[] = {
        {"the inventory's grid", RedTonic, 0, "Inventory", "Window (Inventory)", "InventorySlots",
         RedTonic},
        {"the bank's grid", 0, AshwoodBow, "Bank", "Window (Bank)", "BankSlots", AshwoodBow},
        {"the inventory side of the bank", RedTonic, AshwoodBow, "Bank", "Window (Bank)",
         "InventorySlots", RedTonic},
    };
    for (const TownCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameScreen screen;
        vm::GameManager& game = screen.game();
        if (c.carried != 0) {
            game.persistencePlayerData->Inventroy[0] = Saved(c.carried, 2);
        }
        if (c.banked != 0) {
            game.bank[0] = vm::ItemData::BuildFromDynamic(*game.dataManager, Saved(c.banked, 1));
        }
        screen.EnterTown();
        screen.Click(screen.PixelOf(*screen.Find(c.opener)));
        ASSERT_EQ(screen.TopWindowName(), c.window);
        screen.Click(screen.PixelOf(GridSlot(screen, c.grid, 0)));
        EXPECT_EQ(screen.TopWindowName(), "UseInfoPanel");
        auto* window = vm::UseItemController::Instance();
        ASSERT_TRUE(window != nullptr && window->itemData != nullptr);
        EXPECT_EQ(window->itemData->configData->ID, c.shown);
        screen.Key(engine::KeyCode::Escape);
        EXPECT_EQ(screen.TopWindowName(), c.window) << "Esc closes the item window alone";
    }
}

} // namespace
