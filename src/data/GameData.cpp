#include "data/GameData.h"

#include "data/DataManager.h"
#include "data/JsonFields.h"
#include "data/RecordFields.h"
#include "data/ShopItemConfigData.h"
#include "dungeon/LevelBounds.h"
#include "engine/Format.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <string>

namespace vm {

using Json = nlohmann::json;

namespace {

int Pages(const GameData& data, const DataManager* database, int shopId, int maxPages) {
    if (database == nullptr) {
        return 1;
    }
    auto row = database->FindShopItem(shopId);
    if (!row) {
        return 1;
    }
    // Widened before the free first page is added, so a huge purchased value cannot overflow int.
    // A value of 2 gives 3 pages; with 5 as the maximum, a value of 8 gives 9 and is cut to 5.
    long long pages =
        static_cast<long long>(row->PurchasedValue(data.NumberOfPurchased(shopId))) + 1;
    return static_cast<int>(std::clamp<long long>(pages, 1, maxPages));
}

} // namespace

void GameData::SetMaxDungeonLevel(int level) {
    int checkpoint = level - level % 10;
    // The remainder takes the sign of level, so 37 gives 30 directly, but -3 gives 0 and needs the
    // extra step to reach -10; -20 is already exact.
    if (level < 0 && level % 10 != 0) {
        checkpoint -= 10; // rounded down, also below 0
    }
    // The floor starts at 1, so levels 0 to 9, which round to 0, leave it alone and 10 is the
    // first to raise it.
    if (checkpoint > _maxDungeonLevel) {
        _maxDungeonLevel = checkpoint;
    }
}

int GameData::inventoryPage(const DataManager* database) const {
    return Pages(*this, database, ShopItemConfigData::INVENTORY_SLOT, Global::InventroyPage);
}

int GameData::inventorySlot(const DataManager* database) const {
    return Global::InventroyPageSlot * inventoryPage(database);
}

int GameData::bankPage(const DataManager* database) const {
    return Pages(*this, database, ShopItemConfigData::BANK_SLOT, Global::BankPage);
}

// GameManager::BuildBank loops up to this value over the fixed bank arrays, so BankPage times
// BankPageSlot must not exceed MaxBankSlot.
int GameData::bankSlot(const DataManager* database) const {
    return Global::BankPageSlot * bankPage(database);
}

int GameData::Price(const ShopItemConfigData& item, PaymentType type) const {
    int purchases = LevelOfShopItem(item);
    return type == PaymentType::GOLD ? item.Gold(purchases) : item.Gem(purchases);
}

bool GameData::Purchase(const ShopItemConfigData& item, PaymentType type) {
    // The price of the current count, read before the purchase is recorded.
    int price = Price(item, type);
    if (price <= 0) {
        return false; // not sold for this currency
    }
    float& balance = type == PaymentType::GOLD ? gold : gem;
    if (balance < static_cast<float>(price)) {
        return false;
    }
    balance -= static_cast<float>(price);
    AddShopItem(item);
    return true;
}

void GameData::AddShopItem(const ShopItemConfigData& item) {
    // A row that delivers an item keeps its count, so buying it does not move its own price.
    if (item.ItemId > 0) {
        return;
    }
    shopRecord.Set(item.ID, shopRecord.NumberOfPurchased(item.ID) + 1);
}

int GameData::LevelOfShopItem(const ShopItemConfigData& item) const {
    return shopRecord.NumberOfPurchased(item.ID);
}

namespace {

// Far above any balance play reaches, and exact in a float's whole numbers' reach of a price.
constexpr double MaxBalance = 1e12;
constexpr double MaxSkillsToPick = 100;
// Purchases of one row: every price and value computed from a count stays inside int.
constexpr int MaxPurchases = 100000;

// Purchase counts as an object from the shop id in text to the count.
struct ShopRecordCodec {
    static Json Write(const ShopPurchaseList& list) {
        Json record = Json::object();
        for (int id : list.PurchasedItems()) {
            record[std::to_string(id)] = list.NumberOfPurchased(id);
        }
        return record;
    }
    static void Read(const Json& value, ShopPurchaseList& out) {
        if (!value.is_object()) {
            throw json::FieldError("",
                                   "expected an object of shop ids, found " + json::KindOf(value));
        }
        ShopPurchaseList record;
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string& key = it.key();
            if (it->is_null()) {
                continue; // no count: never bought
            }
            int id = 0;
            auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
            if (error != std::errc() || end != key.data() + key.size()) {
                throw json::FieldError(key, "a shop id must be a whole number");
            }
            int count = 0;
            try {
                json::ReadValue(*it, count);
                if (count < 0 || count > MaxPurchases) {
                    throw json::FieldError("", engine::Format("{0} purchases is out of its range, "
                                                              "0 to {1}",
                                                              count, MaxPurchases));
                }
            } catch (json::FieldError& e) {
                e.PrependKey(key);
                throw;
            }
            record.Set(id, count);
        }
        out = std::move(record);
    }
};

// Every bank slot; slots past the saved array are empty, more slots than the game has are
// refused.
struct BankCodec {
    using Slots = std::array<std::shared_ptr<ItemDynamicData>, Global::MaxBankSlot>;
    static Json Write(const Slots& slots) { return json::WriteValue(slots); }
    static void Read(const Json& value, Slots& out) { ReadItemSlots(value, out, "the bank"); }
};

// The account's field list: every key is written and read from here. The balances and the bank
// are what the player owns; an account record without them is not one.
template <class Self, class F>
void AccountFields(Self& v, F& f) {
    f("gold", v.gold, json::Required{}, json::InRange{0, MaxBalance});
    f("gem", v.gem, json::Required{}, json::InRange{0, MaxBalance});
    f("numberOfSkillToPick", v.numberOfSkillToPick, json::InRange{0, MaxSkillsToPick});
    f("shopRecord", v.shopRecord, ShopRecordCodec{});
    f("bank", v.bank, BankCodec{}, json::Required{});
    f("_maxDungeonLevel", v._maxDungeonLevel, json::InRange{0, Korvo::MaxDungeonLevel});
}

} // namespace

void to_json(Json& j, const GameData& v) {
    json::FieldWriter f(j);
    AccountFields(v, f);
}

void from_json(const Json& j, GameData& v) {
    json::ReadRecordFields(j, v, "the account data", [](GameData& record, json::FieldReader& f) {
        AccountFields(record, f);
    });
}

} // namespace vm
