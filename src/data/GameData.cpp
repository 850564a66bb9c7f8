#include "data/GameData.h"

#include "data/DataManager.h"
#include "data/JsonFields.h"
#include "data/ShopItemConfigData.h"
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
    long long pages =
        static_cast<long long>(row->PurchasedValue(data.NumberOfPurchased(shopId))) + 1;
    return static_cast<int>(std::clamp<long long>(pages, 1, maxPages));
}

} // namespace

void GameData::SetMaxDungeonLevel(int level) {
    int checkpoint = level - level % 10;
    if (level < 0 && level % 10 != 0) {
        checkpoint -= 10; // rounded down, also below 0
    }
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
    if (item.ItemId > 0) {
        return;
    }
    shopRecord.Set(item.ID, shopRecord.NumberOfPurchased(item.ID) + 1);
}

int GameData::LevelOfShopItem(const ShopItemConfigData& item) const {
    return shopRecord.NumberOfPurchased(item.ID);
}

void to_json(Json& j, const GameData& v) {
    Json record = Json::object();
    for (int id : v.shopRecord.PurchasedItems()) {
        record[std::to_string(id)] = v.shopRecord.NumberOfPurchased(id);
    }
    Json bank = Json::array();
    for (const auto& slot : v.bank) {
        bank.push_back(RecordToJson(slot));
    }
    j = Json::object();
    j["gold"] = v.gold;
    j["gem"] = v.gem;
    j["numberOfSkillToPick"] = v.numberOfSkillToPick;
    j["shopRecord"] = std::move(record);
    j["bank"] = std::move(bank);
    j["_maxDungeonLevel"] = v._maxDungeonLevel;
}

namespace {

void ReadShopRecord(const Json& value, ShopPurchaseList& out) {
    if (!value.is_object()) {
        throw json::FieldError("", "expected an object of shop ids, found " + json::KindOf(value));
    }
    ShopPurchaseList record;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        int id = 0;
        auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
        if (error != std::errc() || end != key.data() + key.size()) {
            throw json::FieldError(key, "a shop id must be a whole number");
        }
        int count = 0;
        try {
            json::ReadValue(*it, count);
        } catch (json::FieldError& e) {
            e.PrependKey(key);
            throw;
        }
        record.Set(id, count);
    }
    out = std::move(record);
}

} // namespace

void from_json(const Json& j, GameData& v) {
    if (!j.is_object()) {
        throw json::FieldError("", "the account data must be an object, found " + json::KindOf(j));
    }
    GameData data;
    json::ObjectReader r(j);
    r("gold", data.gold);
    r("gem", data.gem);
    r("numberOfSkillToPick", data.numberOfSkillToPick);
    r.With("shopRecord", [&](const Json& value) { ReadShopRecord(value, data.shopRecord); });
    r.With("bank", [&](const Json& value) { ReadItemSlots(value, data.bank, "the bank"); });
    r("_maxDungeonLevel", data._maxDungeonLevel);
    v = std::move(data);
}

} // namespace vm
