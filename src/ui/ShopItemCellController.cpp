#include "ui/ShopItemCellController.h"

#include "actors/RoguelikeInventoryController.h"
#include "data/GameManager.h"
#include "data/Locale.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RichText.h"
#include "foundation/Extensions.h"
#include "foundation/Global.h"
#include "ui/IAPWindowController.h"
#include "ui/ItemSlot.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

using ShopType = ShopItemConfigData::ShopType;

constexpr float PulseScale = 1.1f;
constexpr float PulseSeconds = 0.3f;

// The carried count of an item when no inventory component is in the scene: the persistent
// player's record, as the town keeps it.
int CountInRecord(const CharacterDynamicData& record, int usedSlots, int itemId) {
    // Adds up stack quantities, not slots: stacks of 3 and 2 count as 5. Worn items are counted
    // along with the bag.
    int count = 0;
    auto add = [&](const CharacterDynamicData::ItemRef& slot) {
        if (slot && slot->Qty > 0 && slot->ItemConfigId == itemId) {
            count += slot->Qty;
        }
    };
    // Keeps the loop inside the record: 30 used slots with 20 stored read 20, and a negative
    // number reads none.
    const int used = std::clamp(usedSlots, 0, static_cast<int>(record.Inventroy.size()));
    for (int i = 0; i < used; ++i) {
        add(record.Inventroy[static_cast<std::size_t>(i)]);
    }
    for (const auto* worn :
         {&record.Shoulder, &record.Gloves, &record.Weapon, &record.Helm, &record.Chest,
          &record.Pants, &record.Boots, &record.Item1, &record.Item2}) {
        add(*worn);
    }
    return count;
}

// A background colour as the row writes it: "#RRGGBB", "#RRGGBBAA" or a colour name.
std::optional<engine::Color> HtmlColour(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.front() == '#') {
        return engine::Color::FromHex(text);
    }
    return engine::ui::NamedColor(text);
}

// The first character of a name, as an icon without art.
std::string FirstCharacter(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    std::size_t length = 1;
    // In UTF-8 the lead byte tells the length, so the text is cut by whole characters: "é" starts
    // with 0xC3 and takes two bytes. The minimum below covers text that ends too early.
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead >= 0xF0) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    return text.substr(0, std::min(length, text.size()));
}

} // namespace

void ShopItemCellController::SetShopItem(std::shared_ptr<const ShopItemConfigData> row) {
    item = std::move(row);
    ReloadData();
}

// Rows without an item are counted by their purchases; the others by what lies in the bank plus
// what is carried, so 2 banked and 1 carried give 3. Needs `item` to be set, which ReloadData
// checks first.
int ShopItemCellController::Owned() const {
    const GameManager& game = GameManager::Instance();
    if (item->ItemId == 0) {
        return game.NumberOfPurchased(item->ID);
    }
    int count = game.CountItemInBank(item->ItemId);
    if (const RoguelikeInventoryController* carried = inventoryController.Get()) {
        count += carried->CountItemInInventory(item->ItemId);
    } else if (game.persistencePlayerData) {
        count += CountInRecord(*game.persistencePlayerData, game.inventorySlot(), item->ItemId);
    }
    return count;
}

// Masteries show the owned number plus one, so 2 owned gives "3" and none gives nothing. For other
// rows a cap of 5 with 2 owned gives "(2/5)" and 5 owned the full mark; a cap of 1 shows nothing
// until it is reached.
std::string ShopItemCellController::Suffix(const ShopItemConfigData& row, int owned) {
    if (row.Type == ShopType::MASTERIES) {
        return owned > 0 ? std::to_string(owned + 1) : "";
    }
    if (row.Cap <= 0) {
        return "";
    }
    if (owned >= row.Cap) {
        return " <color=green>(" + Locale::Full() + ")</color>";
    }
    if (row.Cap >= 2) {
        return engine::Format(" <color=white>({0}/{1})</color>", owned, row.Cap);
    }
    return "";
}

std::string ShopItemCellController::Glyph(const ShopItemConfigData& row) {
    // A row that sells an item shows that item's kind, as every slot does.
    const DataManager* database = GameManager::Instance().dataManager.get();
    if (row.ItemId != 0 && database != nullptr) {
        try {
            if (auto config = database->FindItemConfigData(row.ItemId)) {
                return ItemGlyph(config->ItemSubType(), row.Name());
            }
        } catch (const std::exception&) {
            // An id the tables lack: the row's own name below.
        }
    }
    return FirstCharacter(row.Name());
}

void ShopItemCellController::ReloadData() {
    if (!item) {
        return;
    }
    const int owned = Owned();
    // A mastery's rank is a bare number: a space keeps it off the name ("Iron Skin 2").
    const std::string suffix = Suffix(*item, owned);
    const bool rank = item->Type == ShopType::MASTERIES && !suffix.empty();
    description->text = item->Name() + (rank ? " " : "") + suffix;

    if (item->IconPath.empty()) {
        icon->sprite.clear();
        icon->glyph.clear();
        iconText->text = item->IconText;
    } else {
        icon->sprite = item->IconPath;
        icon->glyph = Glyph(*item);
        iconText->text.clear();
    }
    icon->gameObject().SetActive(!item->IconPath.empty() || item->IconText.empty());

    if (std::optional<engine::Color> colour = HtmlColour(item->BackgroundColor)) {
        background->color = *colour;
    }
    if (item->Animation == ShopItemConfigData::AnimationType::SCALE) {
        Pulse();
    }

    const GameData& account = GameManager::Instance().gameData;
    const bool full = item->Cap > 0 && owned >= item->Cap;
    const int goldPrice = account.Price(*item, PaymentType::GOLD);
    const int gemPrice = account.Price(*item, PaymentType::GEM);
    goldButton->gameObject().SetActive(!full && goldPrice > 0);
    gemButton->gameObject().SetActive(!full && gemPrice > 0);
    gold->text = IntExtensions::Format(goldPrice);
    gem->text = IntExtensions::Format(gemPrice);
}

void ShopItemCellController::Pulse() {
    // A pulse already running goes on; a refill after a purchase does not start a second one.
    if (pulsing_) {
        return;
    }
    // The flag is not cleared again, since the pulse runs until the icon is gone.
    pulsing_ = true;
    engine::Handle<engine::GameObject> pulsing(icon->gameObject());
    // The function must call itself, so it holds itself weakly; a strong reference would be a
    // cycle that is never freed. Between steps the tween's completion holds the strong one. Each
    // round grows to 1.1 and shrinks back in 0.3 seconds each, and ends when the icon no longer
    // exists.
    auto loop = std::make_shared<std::function<void()>>();
    *loop = [pulsing, weak = std::weak_ptr<std::function<void()>>(loop)] {
        engine::GameObject* o = pulsing.Get();
        auto again = weak.lock();
        if (o == nullptr || !again) {
            return;
        }
        auto& all = o->engine().tweens();
        all.Scale(*o, engine::Vector3::one() * PulseScale, PulseSeconds)
            .OnComplete([pulsing, again] {
                if (engine::GameObject* shrinking = pulsing.Get()) {
                    shrinking->engine()
                        .tweens()
                        .Scale(*shrinking, engine::Vector3::one(), PulseSeconds)
                        .OnComplete([again] { (*again)(); });
                }
            });
    };
    (*loop)();
}

bool ShopItemCellController::Buy(PaymentType type) {
    if (!item) {
        return false;
    }
    GameManager& game = GameManager::Instance();
    // Price and balance are read before the purchase, which may change both.
    const int price = game.gameData.Price(*item, type);
    // Gems can be fractional while prices are whole, so 4.9 gems count as 4 and fall short of a
    // price of 5.
    const int balance =
        type == PaymentType::GOLD ? game.gold() : static_cast<int>(std::floor(game.gem()));
    if (game.Purchase(*item, type)) {
        // The owned count has changed, so the suffix, prices and buttons are worked out again.
        ReloadData();
        return true;
    }
    // Only a purchase short of money is sent to the gem packs; a full bag or the last page
    // already owned is refused with nothing to buy (the game manager tells the player why).
    if (price > 0 && balance < price) {
        HandleNotEnoughForPurchase(type);
    }
    return false;
}

void ShopItemCellController::HandleNotEnoughForPurchase(PaymentType /*type*/) {
    engine::Debug::Log("HandleNotEnoughForPurchase");
    if (IAPWindowController* window = IAPWindowController::Find()) {
        window->Show();
    }
}

bool ShopItemIcon::AcceptsPointer(engine::ui::PointerEventKind kind) const {
    using K = engine::ui::PointerEventKind;
    // Enter is accepted here although OnPointer does nothing with it.
    return kind == K::Down || kind == K::Up || kind == K::Exit || kind == K::Enter;
}

void ShopItemIcon::OnPointer(engine::ui::PointerEvent& event) {
    ShopItemCellController* cell = cellController.Get();
    if (cell == nullptr || !cell->item) {
        return;
    }
    using K = engine::ui::PointerEventKind;
    switch (event.kind) {
    case K::Down:
        if (cell->showDetailsHandler) {
            cell->showDetailsHandler(cell->gameObject(), *cell->item);
        }
        break;
    case K::Up:
    // Leaving the icon while still pressing closes the details just as letting go does.
    case K::Exit:
        if (cell->hideDetailsHandler) {
            cell->hideDetailsHandler();
        }
        break;
    default:
        // The game runs on a desktop: hovering the icon shows nothing; only a press does.
        break;
    }
}

} // namespace vm
