// Prints the curves of the descent from the packaged database, floor by floor: what the
// floor's main monster and boss are worth against the reference player of their enemy level,
// and the gold and experience a player who clears every floor can expect (averaged over
// prepared levels), with the level and the stats of a fighter who has earned all of it and
// wears the best plain gear the floor can drop.
// A change of content can be looked at here before it is played.

#include "../support/ToolSupport.h"
#include "data/CharacterDynamicData.h"
#include "data/DataManager.h"
#include "data/DatabaseLoader.h"
#include "data/PlayerData.h"
#include "data/ShopPurchases.h"
#include "dungeon/LevelConfigData.h"
#include "dungeon/LevelPreparation.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "platform/OpenSslCipher.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr const char* Usage = "usage: curves [--floors N] [--seeds S]\n"
                              "  --floors N  floors to print, from the first (default 100)\n"
                              "  --seeds S   prepared levels averaged per floor (default 20)\n";

struct Options {
    int floors = 100;
    int seeds = 20;
};

int ParsePositive(std::string_view option, std::string_view text) {
    const int value = tool_support::ParseNumber<int>(option, text);
    if (value < 1) {
        throw tool_support::UsageError{std::string(option) + " must be at least 1"};
    }
    return value;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if ((arg == "--floors" || arg == "--seeds") && i + 1 < argc) {
            (arg == "--floors" ? options.floors : options.seeds) = ParsePositive(arg, argv[++i]);
        } else if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            std::exit(0);
        } else {
            throw tool_support::UsageError{"unknown or incomplete option '" + std::string(arg) +
                                           "'"};
        }
    }
    return options;
}

// The kill reward of a placed record: templates pay the same at every level.
const vm::Treasure& TreasureOf(const vm::DataManager& db, const vm::CharacterDynamicData& r) {
    return r.EnemyDataType == vm::EnemyWeight::EnemyDataType::Template
               ? db.FindEnemyTemplateData(r.CharacterId)->Treasure
               : db.FindEnemyConfigData(r.CharacterId)->Treasure;
}

struct Reward {
    double kills = 0;
    double exp = 0;
    double gold = 0;

    void Add(const vm::Treasure& t) {
        kills += 1;
        exp += t.Exp;
        gold += t.Gold;
    }
};

// What a player who clears the level earns: every monster, special monster and boss, the
// monsters hidden in war fogs and the chest monsters.
Reward Earned(const vm::DataManager& db, const vm::DungeonData& run) {
    Reward reward;
    for (const auto& record : run.enemyData) {
        reward.Add(TreasureOf(db, *record));
    }
    for (const auto& fog : run.mapData->fogIndex) {
        for (const auto& record : fog.dynamicData) {
            reward.Add(TreasureOf(db, record));
        }
    }
    for (const auto& record : run.treasureData) {
        if (record->CharacterId == vm::ChestMonsterTemplateId) {
            reward.Add(TreasureOf(db, *record));
        }
    }
    return reward;
}

// The heaviest entry of a table.
const vm::LevelConfigData::EnemyRef* Heaviest(const vm::LevelConfigData::WeightedEnemies& table) {
    const vm::LevelConfigData::EnemyRef* best = nullptr;
    int weight = -1;
    for (const auto& entry : table) {
        if (entry.weight > weight) {
            weight = entry.weight;
            best = &entry.obj;
        }
    }
    return best;
}

// The highest item of each equipment slot (a one-handed sword in hand) that is no deeper than
// the floor, as a plain White drop with its row's core stats.
void WearBestGear(const vm::DataManager& db, int floor, vm::CharacterDynamicData& player) {
    using vm::UIItemType;
    const std::pair<UIItemType, vm::CharacterDynamicData::ItemRef vm::CharacterDynamicData::*>
        slots[] = {{UIItemType::Weapon, &vm::CharacterDynamicData::Weapon},
                   {UIItemType::Helm, &vm::CharacterDynamicData::Helm},
                   {UIItemType::Shoulders, &vm::CharacterDynamicData::Shoulder},
                   {UIItemType::Chest, &vm::CharacterDynamicData::Chest},
                   {UIItemType::Gloves, &vm::CharacterDynamicData::Gloves},
                   {UIItemType::Pants, &vm::CharacterDynamicData::Pants},
                   {UIItemType::Boots, &vm::CharacterDynamicData::Boots}};
    for (const auto& [type, slot] : slots) {
        const vm::ItemConfigData* best = nullptr;
        for (const auto& item : db.Items) {
            bool fits = item.Equipable && item.ItemType() == type && item.Level <= floor &&
                        (type != UIItemType::Weapon ||
                         item.ItemSubType() == vm::UIItemSubType::SingleHandSword);
            if (fits && (!best || item.Level > best->Level)) {
                best = &item;
            }
        }
        if (best) {
            auto record =
                std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(best->ID));
            record->CoreStats = best->CoreStats;
            player.*slot = std::move(record);
        }
    }
}

int Run(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    engine::Debug::SetEnabled(false);
    std::shared_ptr<vm::DataManager> database;
    try {
        database = tool_support::LoadPackagedDatabase();
    } catch (const std::exception& e) {
        throw tool_support::ToolError(std::string("cannot load the packaged database: ") +
                                      e.what());
    }
    const vm::DataManager& db = *database;

    std::printf(
        "Floors as shown (level + 1). Monster: the heaviest monster of the row at its enemy "
        "level; ref: that level's reference player (HP/Def/Atk).\n"
        "Kills, exp and gold: per cleared floor, averaged over %d prepared levels. "
        "Player: a fighter who cleared every floor above, in the floor's best White gear.\n\n",
        options.seeds);
    std::printf("%5s %6s %-8s %2s | %4s %6s %5s %5s | %5s %4s %4s | %6s %5s | %5s %6s %6s | %3s "
                "%5s %5s %5s\n",
                "floor", "row", "tiles", "", "elvl", "HP", "Atk", "Def", "refHP", "Def", "Atk",
                "bossHP", "Atk", "kills", "exp", "gold", "lvl", "HP", "Atk", "Def");

    double totalExp = 0;
    double totalGold = 0;
    for (int floor = 1; floor <= options.floors; ++floor) {
        const int level = floor - 1;
        auto row = db.GetLevelConfigDataByLevel(level);

        // The player as the floor finds it.
        auto record = std::make_shared<vm::CharacterDynamicData>();
        record->Job = vm::DataManager::Job::FIGHTER;
        record->Exp = static_cast<int>(totalExp);
        WearBestGear(db, floor, *record);
        vm::PlayerData player(db, vm::IShopPurchases::None(), record);

        Reward average;
        for (int seed = 0; seed < options.seeds; ++seed) {
            engine::Random::Seed(static_cast<std::uint64_t>(floor) * 1000 +
                                 static_cast<std::uint64_t>(seed));
            vm::DungeonData run;
            run.playerData = std::make_shared<vm::CharacterDynamicData>();
            vm::PrepareLevel(run, db, level, 2);
            Reward r = Earned(db, run);
            average.kills += r.kills / options.seeds;
            average.exp += r.exp / options.seeds;
            average.gold += r.gold / options.seeds;
        }

        const auto* monster = Heaviest(row->weightedEnemy);
        const auto* boss = row->BossList().empty() ? nullptr : &row->BossList().front().obj;
        std::string flags =
            std::string(row->BossCount > 0 ? "B" : "") + (row->TownPortal ? "P" : "");
        std::printf("%5d %6d %-8s %2s | ", floor, row->ID, row->MapType.c_str(), flags.c_str());
        if (monster) {
            const auto& m = **monster;
            auto ref = db.FindEnemyLevelData(m.Level);
            std::printf("%4d %6d %5d %5d | %5d %4d %4d | ", m.Level, m.MaxHP, m.PhyAtk, m.PhyDef,
                        ref->HP, ref->Def, ref->Atk);
        } else {
            std::printf("%4s %6s %5s %5s | %5s %4s %4s | ", "-", "-", "-", "-", "-", "-", "-");
        }
        if (boss) {
            std::printf("%6d %5d | ", (*boss)->MaxHP, (*boss)->PhyAtk);
        } else {
            std::printf("%6s %5s | ", "", "");
        }
        std::printf("%5.1f %6.0f %6.0f | %3d %5d %5d %5d\n", average.kills, average.exp,
                    average.gold, player.Level(), player.GetMaxHP(), player.GetPhyAtk(),
                    player.GetPhyDef());
        totalExp += average.exp;
        totalGold += average.gold;
    }
    std::printf("\nAfter %d floors: %.0f experience, %.0f gold.\n", options.floors, totalExp,
                totalGold);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return tool_support::RunTool("curves", Usage, [&] { return Run(argc, argv); });
}
