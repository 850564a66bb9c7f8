// The packaged content as the stat model and the loot rolls need it.

#include "data/DataUtils.h"
#include "data/DatabaseLoader.h"
#include "data/EnemyData.h"
#include "data/ItemData.h"
#include "data/PlayerData.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "foundation/Utils.h"
#include "platform/OpenSslCipher.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using vm::DataManager;
using vm::UIItemSubType;
using vm::UIItemType;

namespace {

// The content is loaded once for the whole suite and handed to the tests as const, so no test can
// change what the next one reads.
class PackagedContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The cipher and the asset root are in place before the load. Both are process-wide
        // settings, so the root is put back and the services are reset once the content is in
        // memory.
        engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
        auto previous = engine::Resources::Root();
        engine::Resources::SetRoot(VM_ASSET_DIR);
        db_ = vm::DatabaseLoader::LoadPackaged();
        engine::Resources::SetRoot(previous);
        engine::Services::Reset();
    }
    // A static pointer would otherwise keep the content alive until the process ends. db() is
    // valid only between the suite's set-up and this call.
    static void TearDownTestSuite() { db_.reset(); }

    const DataManager& db() const { return *db_; }

    static std::shared_ptr<DataManager> db_;
};

std::shared_ptr<DataManager> PackagedContent::db_;

// One value above zero is enough, and negative values do not count: a row of 0, -2 and 3 passes, a
// row of 0 and -2 does not.
bool AnyPositive(const vm::ExtraStats& stats) {
    for (std::size_t i = 0; i < vm::ExtraStats::KeyCount; ++i) {
        if (stats[i] > 0) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(PackagedContent, EveryEquipmentSlotAndWeaponKindHasGearWithStatsAndDrawablePools) {
    // The names of the extra stats that have a row in the pool table; gear may carry no extra stat
    // outside this set.
    std::set<std::string> drawable;
    for (const auto& row : db().ItemExtraStatusConfig) {
        drawable.insert(row.ExtraStatus);
    }
    const std::pair<UIItemType, UIItemSubType> kinds[] = {
        {UIItemType::Weapon, UIItemSubType::SingleHandSword},
        {UIItemType::Weapon, UIItemSubType::TwoHandSword},
        {UIItemType::Weapon, UIItemSubType::Bow},
        {UIItemType::Weapon, UIItemSubType::Dagger},
        {UIItemType::Weapon, UIItemSubType::Spear},
        {UIItemType::Weapon, UIItemSubType::Mace},
        {UIItemType::Weapon, UIItemSubType::Staff},
        {UIItemType::Weapon, UIItemSubType::DualSword},
        {UIItemType::Helm, UIItemSubType::LightHelm},
        {UIItemType::Shoulders, UIItemSubType::LightShoulders},
        {UIItemType::Chest, UIItemSubType::LightChest},
        {UIItemType::Gloves, UIItemSubType::LightGloves},
        {UIItemType::Pants, UIItemSubType::LightPants},
        {UIItemType::Boots, UIItemSubType::LightBoots},
    };
    for (const auto& [type, sub] : kinds) {
        // A set counts different levels, not pieces: items of level 1, 1 and 5 give 2, which is
        // too few. A kind with no item at all gives 0 and fails the same check, so it cannot pass
        // unnoticed.
        std::set<int> levels;
        for (const auto& item : db().Items) {
            if (item.ItemType() != type || item.ItemSubType() != sub) {
                continue;
            }
            EXPECT_TRUE(item.Equipable) << item.ID;
            EXPECT_TRUE(AnyPositive(item.CoreStats)) << item.ID;
            EXPECT_TRUE(AnyPositive(item.ExtraStats)) << item.ID;
            for (std::size_t i = 0; i < vm::ExtraStats::KeyCount; ++i) {
                // Compares with zero instead of asking for a positive value, so a stat that lowers
                // something needs its pool row as well.
                if (item.ExtraStats[i] != 0) {
                    EXPECT_TRUE(drawable.count(std::string(vm::ExtraStats::VariableKeys[i])))
                        << item.ID << " " << vm::ExtraStats::VariableKeys[i];
                }
            }
            levels.insert(item.Level);
        }
        // A piece for each band of the descent.
        EXPECT_GE(levels.size(), 3u) << static_cast<int>(sub);
    }
}

TEST_F(PackagedContent, ConsumablesOfEverySubKindAndBooksThatOfferSkills) {
    std::map<UIItemSubType, int> consumables;
    for (const auto& item : db().Items) {
        if (item.ItemType() != UIItemType::Consumable) {
            continue;
        }
        // The first access creates the count at 0. Sub-kinds without a case below are counted too,
        // but their fields are not checked.
        consumables[item.ItemSubType()] += 1;
        switch (item.ItemSubType()) {
        case UIItemSubType::Scroll:
        case UIItemSubType::MagicStone:
            // The skill is looked up by the item's own id for it, so an item pointing to a skill
            // that is not in the content fails here.
            EXPECT_NE(db().FindSkillConfigData(item.SkillID), nullptr) << item.ID;
            break;
        case UIItemSubType::SpellBook: {
            std::set<int> skills;
            for (const auto& entry : item.SkillList) {
                skills.insert(entry.SkillId);
                EXPECT_GT(entry.Weight, 0) << item.ID;
            }
            // Two checks on the same set: a list of skills 1, 2, 2 and 3 has three different ones
            // and passes this line, but fails the next, because 3 is not 4. A repeated skill is
            // therefore refused even in a long list.
            EXPECT_GE(skills.size(), 3u) << item.ID;
            EXPECT_EQ(skills.size(), item.SkillList.size()) << item.ID;
            break;
        }
        case UIItemSubType::Potion:
            EXPECT_GT(item.Factor1, 0) << item.ID;
            EXPECT_TRUE(item.Factor3 == 1 || item.Factor3 == 2) << item.ID;
            break;
        default:
            break;
        }
    }
    for (auto sub : {UIItemSubType::Potion, UIItemSubType::Scroll, UIItemSubType::SpellBook,
                     UIItemSubType::Map, UIItemSubType::MagicStone}) {
        // A sub-kind that never appeared reads as 0 here and fails, as operator[] adds the missing
        // entry instead of throwing.
        EXPECT_GE(consumables[sub], 1) << static_cast<int>(sub);
    }
    EXPECT_GE(consumables[UIItemSubType::SpellBook], 2);
}

TEST_F(PackagedContent, EverySpellBookIsOfferedBySomeLevel) {
    // Loot alone brings some books only deep down, so each one is also a level's own book.
    std::set<int> offered;
    // The books of all level rows go into one set, so it does not matter which level offers a book
    // or how often. The check runs one way: it asks that each book is offered, not that each
    // offered id is a book.
    for (const auto& row : db().Level) {
        for (const auto& book : row.Books) {
            offered.insert(book.ItemId);
        }
    }
    for (const auto& item : db().Items) {
        if (item.ItemSubType() == UIItemSubType::SpellBook) {
            EXPECT_TRUE(offered.contains(item.ID)) << item.ID;
        }
    }
}

TEST_F(PackagedContent, EnemiesDropAndTheirGearFollowsTheirLevel) {
    for (const auto& row : db().EnemyTemplate) {
        EXPECT_FALSE(row.DropRates.empty()) << row.ID;
    }
    for (const auto& level : db().EnemyLevel) {
        EXPECT_FALSE(level.DropRates.empty()) << level.Level;
        for (const auto& drop : level.DropRates) {
            auto item = db().FindItemConfigData(drop.ItemId);
            // The level limit is for gear alone; other items may drop from an enemy of any level.
            // Gear of level 5 passes for an enemy of level 5 and fails for one of level 4.
            if (item->Equipable) {
                EXPECT_LE(item->Level, level.Level)
                    << "enemy level " << level.Level << " drops " << item->ID;
            }
        }
    }
    // Every template a level row plays has its enemy level.
    for (const auto& row : db().Level) {
        // Pointers let one loop walk the four tables without copying them.
        for (const auto* table : {&row.Enemy, &row.Boss, &row.ChestMonster, &row.SpeicalMonster}) {
            for (const auto& entry : *table) {
                // Entries of another type are skipped, as their level is not looked up in this
                // table.
                if (entry.Type == vm::EnemyWeight::EnemyDataType::Template) {
                    EXPECT_NO_THROW(db().FindEnemyLevelData(entry.Level)) << row.ID;
                }
            }
        }
    }
}

TEST_F(PackagedContent, EveryTemplateAtEveryLevelScalesAndRollsValidLoot) {
    // A fixed seed makes the rolls the same in each run, so a failure can be repeated. The scope
    // has to live as long as the rolls do.
    testing_support::RandomScope random(99);
    for (const auto& level : db().EnemyLevel) {
        // Each template is tried at each level, including pairs that no level row plays: 4
        // templates and 3 levels would make 12 pairs.
        for (const auto& row : db().EnemyTemplate) {
            auto scaled = db().FindEnemyConfigData(vm::EnemyWeight::EnemyDataType::Template, row.ID,
                                                   level.Level);
            EXPECT_GT(scaled->MaxHP, 0);
            EXPECT_GT(scaled->PhyAtk, 0);
            // Drops are rolled, so an empty list passes; the rule is that whatever does drop can
            // be built into an item with a sell value that is not negative.
            for (const auto& drop : scaled->GenerateDrops(db(), 3)) {
                auto item = vm::ItemData::BuildFromDynamic(db(), drop);
                EXPECT_GE(item->SellValue(), 0);
            }
        }
    }
    for (const auto& book : db().Items) {
        if (book.ItemSubType() == UIItemSubType::SpellBook) {
            auto record = vm::DataUtils::CreateBook(&book, 2);
            // The list is dereferenced on the next line, so a book without one ends the test here.
            // Asking for 2 skills is within reach of a book that lists at least three different
            // ones.
            ASSERT_TRUE(record->PreparedSkillList);
            EXPECT_EQ(record->PreparedSkillList->size(), 2u) << book.ID;
        }
    }
}

TEST_F(PackagedContent, EveryJobStartsAndGrowsWithItsDefaultContent) {
    for (auto job : {DataManager::Job::FIGHTER, DataManager::Job::MAGE, DataManager::Job::ARCHER}) {
        auto record = std::make_shared<vm::CharacterDynamicData>();
        record->Job = job;
        // The weapon is put into the record before it is reset and initialised, and the player is
        // built from the finished record. Archers start with another item than the other two jobs.
        record->Weapon = std::make_shared<vm::ItemDynamicData>(
            vm::ItemDynamicData::Create(job == DataManager::Job::ARCHER ? 50009 : 50100));
        record->ResetPlayerData(db());
        record->InitPlayerData(db());
        auto player = std::make_shared<vm::PlayerData>(db(), vm::IShopPurchases::None(), record);
        // Taken before any experience is gained, as the base for two checks: the player starts at
        // full HP, and growth must raise the maximum above it.
        int hp = player->GetMaxHP();
        EXPECT_GT(hp, 0);
        // The sum lets a job pass with physical or magical attack alone.
        EXPECT_GT(player->GetPhyAtk() + player->GetMagAtk(), 0);
        EXPECT_EQ(player->GetHP(), hp);
        EXPECT_TRUE(player->GainExp(db().GetExpForLevel(10)));
        EXPECT_GT(player->GetMaxHP(), hp) << static_cast<int>(job);
        // Read after the experience is gained, so skills that growth adds to the record are looked
        // up along with the starting ones.
        for (const auto& skill : record->Skills) {
            EXPECT_NE(db().FindSkillConfigData(skill->SkillId), nullptr);
        }
    }
}
