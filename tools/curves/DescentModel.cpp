/*
 * Estimates, floor by floor and without playing a turn, what a dungeon descent costs and pays an
 * average player, then judges the result against fixed goals. BuildDescent drives it:
 * ExpectedPlayer dresses a record from the experience and items gathered so far, Prepare averages
 * seeded levels into enemy counts and loot, and PlayerBlows, EnemyBlows and FightCost turn each
 * kind of enemy into HP lost. Experience, savings and the map of found items carry over from floor
 * to floor, so floors must be worked out in order from the first. CheckGoals reads only the
 * finished Descent and needs no database.
 */
#include "DescentModel.h"

#include "../support/EquipmentSlots.h"
#include "data/BasicCharacterData.h"
#include "data/CharacterDynamicData.h"
#include "data/EnemyData.h"
#include "data/ItemData.h"
#include "data/PercentMath.h"
#include "data/PlayerData.h"
#include "data/ShopItemConfigData.h"
#include "data/ShopPurchases.h"
#include "dungeon/DungeonData.h"
#include "dungeon/LevelConfigData.h"
#include "dungeon/LevelPreparation.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "foundation/ListExtensions.h"
#include "ui/ItemHandlers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <tuple>

namespace curves {

namespace {

using vm::DataManager;
using vm::UIItemType;
using Job = DataManager::Job;
using EnemyDataType = vm::EnemyWeight::EnemyDataType;

// The game's chance roll out of 100: a uniform integer in [0, 100) at most the chance.
double Chance(int value) {
    // A chance of 5 is met by the rolls 0 to 5, six out of 100, so it gives 0.06; 99 and above
    // give 1. Zero and below are cut off first, otherwise a chance of 0 would still yield 0.01.
    return value <= 0 ? 0.0 : std::min(100, value + 1) / 100.0;
}

// The damage of one landed blow, averaged over the blow's random spread as the game rolls it
// (a uniform factor from 0.9 to 1.1, floors in single precision, at least 1 after defence).
double SpreadDamage(int atk, int factor, int defence, float ratio, int increasePct) {
    constexpr int Steps = 200;
    // The factor is a per cent of the attack, so 100 leaves the attack as it is.
    const float scaled = static_cast<float>(vm::Percent::Product(atk, factor)) / 100.0f;
    double total = 0;
    for (int i = 0; i < Steps; ++i) {
        // Samples the middle of 200 equal slices of the spread, from 0.9005 to 1.0995. No random
        // number is drawn, so equal inputs give equal averages.
        const float r = 0.9f + 0.2f * (static_cast<float>(i) + 0.5f) / Steps;
        const int base = engine::Mathf::FloorToInt(r * scaled * ratio);
        // Defence 100 halves the blow: a base of 25 becomes 12.5 and is floored to 12. The divisor
        // stays at 100 or more because Blow never passes a negative defence.
        int dmg = std::max(1, engine::Mathf::FloorToInt(100.0f / static_cast<float>(defence + 100) *
                                                        static_cast<float>(base)));
        // The increase comes after the minimum of 1 and is floored again, so 50 % on a damage of 1
        // still gives 1, and a negative percentage can bring it down to 0.
        if (increasePct != 0) {
            dmg = engine::Mathf::FloorToInt((static_cast<float>(increasePct) / 100.0f + 1.0f) *
                                            static_cast<float>(dmg));
        }
        total += dmg;
    }
    return total / Steps;
}

// One kind of blow of `user` on `target`: physical (the user's PhyAtk and the factor against
// PhyDef) or magical (MagAtk against MagDef), with the user's penetration and the target's
// damage increase, and the critical share of the user's crit against the target's avoidance.
Blows Blow(const vm::BasicCharacterData& user, const vm::BasicCharacterData& target, int factor,
           bool magical, int extraHitPct) {
    const vm::ExtraStats& mine = user.GetExtraStats();
    const vm::ExtraStats& theirs = target.GetExtraStats();
    const int atk = magical ? user.GetMagAtk() : user.GetPhyAtk();
    const int def = magical ? target.GetMagDef() : target.GetPhyDef();
    const int penetrationPct = magical ? mine.MagPenetrationPct : mine.PhyPenetrationPct;
    const int penetration = magical ? mine.MagPenetration : mine.PhyPenetration;
    const int increasePct = magical ? theirs.MagDmgIncreasePct : theirs.PhyDmgIncreasePct;
    // Flat penetration comes off before the percentage: defence 80 with penetration 20 and 50 %
    // leaves 30. Penetration beyond the defence ends at 0 and adds no damage.
    const int defence =
        std::max(0, engine::Mathf::FloorToInt((1.0f - static_cast<float>(penetrationPct) / 100.0f) *
                                              static_cast<float>(def - penetration)));
    Blows blows;
    // The extra hit is added after the clamp, so surplus dodge cannot eat into it.
    blows.hit = Chance(std::max(0, user.GetHit() - target.GetDodge()) + extraHitPct);
    // A critical damage of 150 multiplies by 1.5. At 100 or less a critical would change nothing,
    // so the ratio stays 1 and the crit chance is reported as 0.
    const float ratio = std::max(1.0f, static_cast<float>(user.GetCritDmg()) / 100.0f);
    blows.crit = ratio > 1.0f ? Chance(std::max(0, user.GetCrit() - target.GetAvoidCrit())) : 0;
    // Both averages assume the blow lands; misses enter only through hit, in Blows::PerTurn. The
    // ratio goes into SpreadDamage rather than onto its result because the damage is floored after
    // the ratio is applied.
    blows.landed = (1 - blows.crit) * SpreadDamage(atk, factor, defence, 1.0f, increasePct) +
                   blows.crit * SpreadDamage(atk, factor, defence, ratio, increasePct);
    return blows;
}

// Picks a skill's factor for a level, reading negative levels as level 0.
int FactorAt(const std::vector<int>& factors, int level) {
    return vm::ListExtensions::IndexOrLast(factors, std::max(0, level));
}

// Drops counted as found: what the placed records of a prepared level carry.
void CountDrops(const vm::CharacterDynamicData& record, double share,
                std::map<int, double>& found) {
    // Adds to the running totals, so two copies of an item in one record count twice; empty drop
    // entries are skipped.
    for (const auto& item : record.Drops) {
        if (item) {
            found[item->ItemConfigId] += share;
        }
    }
}

// Groups equal enemies so that BuildDescent works out one fight per kind and multiplies it by the
// count. The type belongs in the key because ids are looked up in different tables per type. On a
// given floor boss follows from type and id, so it never splits a kind; it is carried along to
// sort the HP cost later.
struct EnemyKey {
    EnemyDataType type;
    int id;
    int level;
    bool boss;
    bool operator<(const EnemyKey& other) const {
        return std::tie(type, id, level, boss) <
               std::tie(other.type, other.id, other.level, other.boss);
    }
};

// The record's type decides which table its id refers to. The id must exist there, since the row
// found is used directly.
const vm::Treasure& TreasureOf(const DataManager& db, const vm::CharacterDynamicData& record) {
    return record.EnemyDataType == EnemyDataType::Template
               ? db.FindEnemyTemplateData(record.CharacterId)->Treasure
               : db.FindEnemyConfigData(record.CharacterId)->Treasure;
}

// What the prepared levels of one floor hold, averaged: the enemies to fight by kind, the
// experience and gold they pay, and the items found there.
struct FloorContents {
    // Average number met per prepared level: one enemy seen in 2 of 20 levels counts 0.1.
    std::map<EnemyKey, double> enemies;
    double kills = 0, exp = 0, gold = 0;
    std::map<int, double> found;
};

// Prepares the same floor under several seeds and adds 1/seeds of whatever each one holds, which
// makes the sums averages. The level counts from 0 and must have a row. The whole level is taken
// as cleared: its enemies are fought and its drops picked up.
FloorContents Prepare(const DataManager& db, int level, int seeds) {
    FloorContents contents;
    const auto row = db.GetLevelConfigDataByLevel(level);
    std::set<int> bossIds;
    for (const auto& boss : row->Boss) {
        bossIds.insert(boss.EnemyId);
    }
    const double share = 1.0 / seeds;
    for (int seed = 0; seed < seeds; ++seed) {
        // Fixed seeds make the model repeatable. Level 0 uses 1000, 1001 and so on, level 1 starts
        // at 2000, so floors share no seed as long as at most 1000 are averaged.
        engine::Random::Seed(static_cast<std::uint64_t>(level + 1) * 1000 +
                             static_cast<std::uint64_t>(seed));
        vm::DungeonData run;
        // The level is prepared with a blank player record, not with the one ExpectedPlayer
        // dresses.
        run.playerData = std::make_shared<vm::CharacterDynamicData>();
        vm::PrepareLevel(run, db, level, 2);
        // Books one enemy: its kind, its experience and gold, and the items it carries. These go
        // together so that kills stays equal to the sum of the counts in enemies, which
        // BuildDescent relies on for its weighted means.
        auto fight = [&](const vm::CharacterDynamicData& record) {
            // The boss ids are matched for template enemies only, because an enemy of another type
            // may carry the same number.
            const bool boss = record.EnemyDataType == EnemyDataType::Template &&
                              bossIds.contains(record.CharacterId);
            contents
                .enemies[{record.EnemyDataType, record.CharacterId, record.ConfigLevel, boss}] +=
                share;
            const vm::Treasure& treasure = TreasureOf(db, record);
            contents.kills += share;
            contents.exp += treasure.Exp * share;
            contents.gold += treasure.Gold * share;
            CountDrops(record, share, contents.found);
        };
        for (const auto& record : run.enemyData) {
            fight(*record);
        }
        // Enemies held in the fog are kept apart from enemyData and would otherwise be missing
        // from the cost and the rewards.
        for (const auto& fog : run.mapData->fogIndex) {
            for (const auto& record : fog.dynamicData) {
                fight(record);
            }
        }
        // A chest that is really a monster has to be fought and pays like an enemy; other treasure
        // only gives its drops.
        for (const auto& record : run.treasureData) {
            if (record->CharacterId == vm::ChestMonsterTemplateId) {
                fight(*record);
            } else {
                CountDrops(*record, share, contents.found);
            }
        }
        for (const auto& record : run.objectData) {
            CountDrops(*record, share, contents.found);
        }
    }
    return contents;
}

std::shared_ptr<vm::ItemDynamicData> Worn(const vm::ItemConfigData& row) {
    auto record = std::make_shared<vm::ItemDynamicData>(vm::ItemDynamicData::Create(row.ID));
    record->CoreStats = row.CoreStats;
    return record;
}

// The player record of the floor: its experience, and in each slot the best item found at least
// once on the floors above (a plain drop with its row's core stats). Armour is ranked by item
// level; the weapon by the attack it gives this job (magic for the mage).
std::shared_ptr<vm::CharacterDynamicData> ExpectedPlayer(const DataManager& db, Job job, int exp,
                                                         const std::map<int, double>& found,
                                                         std::vector<int>& gear) {
    auto record = std::make_shared<vm::CharacterDynamicData>();
    record->Job = job;
    record->Exp = exp;
    std::vector<const vm::ItemConfigData*> weapons;
    for (const auto& row : db.Items) {
        auto it = found.find(row.ID);
        // The counts are expectations, so an item dropping 0.4 times per floor is missing after
        // two floors (0.8) and available after three (1.2). A starting item enters with 1 and
        // passes at once.
        if (!row.Equipable || it == found.end() || it->second < 1.0) {
            continue;
        }
        // Weapons wait until the armour is chosen, because they are compared by the attack of the
        // fully dressed player.
        if (row.ItemType() == UIItemType::Weapon) {
            weapons.push_back(&row);
            continue;
        }
        auto* slot = tool_support::EquipmentSlot(*record, row.ItemType());
        if (slot == nullptr) {
            continue;
        }
        auto& worn = *slot;
        // The comparison is strict, so of two pieces of equal level the one earlier in the item
        // table stays on.
        if (!worn || db.FindItemConfigData(worn->ItemConfigId)->Level < row.Level) {
            worn = Worn(row);
        }
    }
    // Starting below zero lets a weapon that yields an attack of 0 still be chosen over bare
    // hands.
    int bestAttack = -1;
    std::shared_ptr<vm::ItemDynamicData> bestWeapon;
    for (const auto* row : weapons) {
        // Each candidate is put on the real record and a new PlayerData is built around it, so
        // level and armour count in the attack compared. On a tie the earlier weapon stays.
        record->Weapon = Worn(*row);
        vm::PlayerData player(db, vm::IShopPurchases::None(), record);
        const int attack = job == Job::MAGE ? player.GetMagAtk() : player.GetPhyAtk();
        if (attack > bestAttack) {
            bestAttack = attack;
            bestWeapon = record->Weapon;
        }
    }
    // The loop leaves the last weapon tried in hand, so the winner must be put back. Without
    // candidates this leaves the slot empty.
    record->Weapon = bestWeapon;
    gear.clear();
    // Empty slots are skipped, so a position in gear does not tell the slot, and the first entry
    // is a weapon only if one is worn.
    for (const auto* slot : {&record->Weapon, &record->Helm, &record->Shoulder, &record->Chest,
                             &record->Gloves, &record->Pants, &record->Boots}) {
        if (*slot) {
            gear.push_back((*slot)->ItemConfigId);
        }
    }
    return record;
}

// The shop's healing tonic that costs the fewest gold per HP a player of `maxHp` can use.
Tonic CheapestTonic(const DataManager& db, int maxHp, int medicineEfficiencyPct) {
    // A shopId of 0 means nothing found yet, and it is also how the result looks when the shop has
    // no suitable tonic; BuildDescent tests heal for that.
    Tonic best;
    double bestPerHp = 0;
    for (const auto& row : db.Shop) {
        if (row.ItemId <= 0 || row.BaseGold <= 0) {
            continue;
        }
        const auto item = db.FindItemConfigData(row.ItemId);
        if (vm::ItemData::UseKindOf(*item) != vm::ItemData::UseKind::Potion ||
            item->Factor3 != static_cast<int>(vm::PotionHandler::PotionType::HP_Potion)) {
            continue;
        }
        const int heal = vm::PotionHandler::Amount(item->Factor1, medicineEfficiencyPct);
        const int price = row.Gold(0);
        if (heal <= 0) {
            continue;
        }
        // Healing beyond max HP is wasted and not counted: a tonic of 500 HP for 100 gold costs a
        // player of 200 HP 0.5 gold per HP, not 0.2. Both heal and maxHp must be above zero here.
        const double perHp = price / static_cast<double>(std::min(heal, maxHp));
        if (best.shopId == 0 || perHp < bestPerHp) {
            best = {row.ID, row.ItemId, price, heal};
            bestPerHp = perHp;
        }
    }
    return best;
}

} // namespace

Blows PlayerBlows(const DataManager& database, const vm::BasicCharacterData& player,
                  const vm::BasicCharacterData& target) {
    // The plain attack follows the weapon in hand: a bow shoots, a staff casts, anything else
    // strikes (the first three default skills).
    const auto& weapon = player.GetCharacterDynamicData().Weapon;
    // Bare hands give an unknown kind and so end up with the first default skill.
    const auto row = weapon ? database.FindItemConfigData(weapon->ItemConfigId) : nullptr;
    const auto kind = row ? row->ItemSubType() : vm::UIItemSubType::Unknown;
    const auto& skills = vm::CharacterDynamicData::DefaultSkills;
    const int id = kind == vm::UIItemSubType::Bow     ? skills[1]
                   : kind == vm::UIItemSubType::Staff ? skills[2]
                                                      : skills[0];
    const auto attack = database.FindSkillConfigData(id);
    constexpr int Magic = 3;
    const bool magical = attack && attack->TypeValue == Magic;
    // Magical skills keep their factor in Factor2, others in Factor1. The attack is taken at its
    // lowest level, and a missing skill row counts as a plain blow of 100 %.
    const int factor = attack ? FactorAt(magical ? attack->Factor2 : attack->Factor1, 0) : 100;
    return Blow(player, target, factor, magical, 0);
}

Blows EnemyBlows(const DataManager& database, const vm::EnemyConfigData& row,
                 const vm::BasicCharacterData& enemy, const vm::BasicCharacterData& player) {
    Blows mean;
    double weights = 0;
    for (const auto& entry : row.Skills) {
        const auto skill = database.FindSkillConfigData(entry.SkillId);
        // Buffs and skills on oneself do no damage; they are left out, so the figure errs on
        // the costly side.
        constexpr int Self = 3, Buff = 2, Magic = 3;
        if (!skill || entry.Weight <= 0 || skill->TargetValue == Self || skill->TypeValue == Buff) {
            continue;
        }
        const bool magical = skill->TypeValue == Magic;
        // The entry's level picks the factor, so the same skill can hit harder for one enemy than
        // for another.
        int factor = FactorAt(magical ? skill->Factor2 : skill->Factor1, entry.Level);
        // Some classes read their factor as a count or a share, not as the blow's per cent.
        if (factor < 50) {
            factor = 100;
        }
        const Blows blows = Blow(enemy, player, factor, magical, 0);
        // Blow takes hit and crit from the two characters alone when the extra hit is 0, so they
        // are the same for each skill and only landed varies. That is why PerTurn on the means
        // equals the mean damage per turn; a hit bonus per skill would break this.
        mean.hit += blows.hit * entry.Weight;
        mean.crit += blows.crit * entry.Weight;
        mean.landed += blows.landed * entry.Weight;
        weights += entry.Weight;
    }
    // An enemy left without a damaging skill is given a plain physical blow of 100 %, which also
    // avoids dividing by zero.
    if (weights <= 0) {
        return Blow(enemy, player, 100, false, 0);
    }
    mean.hit /= weights;
    mean.crit /= weights;
    mean.landed /= weights;
    return mean;
}

double FightCost(const vm::BasicCharacterData& enemy, const Blows& mine, const Blows& theirs) {
    // A player who does no damage would need endless turns. The huge but finite cost makes such a
    // floor stand out while sums and percentages stay usable.
    const double perTurn = mine.PerTurn();
    if (perTurn <= 0) {
        return 1e9;
    }
    // Turns may be fractional: 90 HP at 40 per turn take 2.25 turns, and at 8 HP per enemy turn
    // the fight costs 18. An enemy that falls in less than one turn is still charged a full turn
    // of its own.
    const double turns = std::max(1.0, enemy.GetMaxHP() / perTurn);
    return turns * theirs.PerTurn();
}

Descent BuildDescent(const DataManager& db, const ModelOptions& options) {
    Descent descent;
    descent.job = options.job;
    const auto& table = options.job == Job::ARCHER ? db.CharacterArcher
                        : options.job == Job::MAGE ? db.CharacterMage
                                                   : db.CharacterFighter;
    // A level needs an entry in both tables, so the shorter one sets the end.
    descent.tableEnd = std::min(static_cast<int>(db.Exp.size()), static_cast<int>(table.size()));
    for (const auto& row : db.Shop) {
        // Keeps the lowest first price among the masteries sold for gold; 0 stands for none seen
        // yet.
        if (row.Type == vm::ShopItemConfigData::ShopType::MASTERIES && row.BaseGold > 0 &&
            (descent.masteryPrice == 0 || row.Gold(0) < descent.masteryPrice)) {
            descent.masteryPrice = row.Gold(0);
        }
    }
    if (auto map = db.FindShopItem(vm::ShopItemConfigData::MINI_MAP); map && map->BaseGold > 0) {
        descent.miniMapPrice = map->Gold(0);
    }

    // What every new player starts with counts as found.
    std::map<int, double> found;
    for (int item : options.startingItems) {
        // Adding 1 meets the threshold in ExpectedPlayer, so the starting gear is worn from the
        // first floor.
        found[item] += 1;
    }
    double totalExp = 0;
    double savings = 0;
    for (int floor = 1; floor <= options.floors; ++floor) {
        // Floors are shown from 1 but looked up from 0.
        const int level = floor - 1;
        const auto row = db.GetLevelConfigDataByLevel(level);
        Floor f;
        f.floor = floor;
        f.rowId = row->ID;
        f.mapType = row->MapType;
        f.boss = row->BossCount > 0;
        f.townPortal = row->TownPortal;

        // The player is dressed before this floor's loot and experience are added, so a floor
        // never helps with its own clearing. Fractional experience is cut off here but kept in
        // totalExp.
        auto record = ExpectedPlayer(db, options.job, static_cast<int>(totalExp), found, f.gear);
        vm::PlayerData player(db, vm::IShopPurchases::None(), record);
        f.level = player.Level();
        f.maxHp = player.GetMaxHP();
        f.phyAtk = player.GetPhyAtk();
        f.phyDef = player.GetPhyDef();

        const FloorContents contents = Prepare(db, level, options.seeds);
        f.kills = contents.kills;
        f.exp = contents.exp;
        f.gold = contents.gold;

        double clearHp = 0, bossHp = 0, bossPerTurn = 0;
        double hit = 0, crit = 0, enemyHit = 0, enemyCrit = 0;
        for (const auto& [key, count] : contents.enemies) {
            const auto enemyRow = db.FindEnemyConfigData(key.type, key.id, key.level);
            vm::EnemyData enemy(db, vm::IShopPurchases::None(), enemyRow);
            const Blows mine = PlayerBlows(db, player, enemy);
            const Blows theirs = EnemyBlows(db, *enemyRow, enemy, player);
            // One fight is worked out per kind and multiplied by how many are met; the sum goes to
            // the bosses or to the rest.
            const double cost = FightCost(enemy, mine, theirs) * count;
            (key.boss ? bossHp : clearHp) += cost;
            Foe foe;
            foe.id = key.id;
            foe.level = key.level;
            foe.name = enemyRow->Name;
            foe.boss = key.boss;
            foe.count = count;
            foe.maxHp = enemy.GetMaxHP();
            foe.phyAtk = enemy.GetPhyAtk();
            // Unlike in FightCost, the turns are not raised to at least 1, so 0.4 means a blow
            // more than twice as strong as needed. A 0 means the player cannot hurt this enemy.
            foe.turns = mine.PerTurn() > 0 ? enemy.GetMaxHP() / mine.PerTurn() : 0;
            foe.cost = cost / count;
            foe.mine = mine;
            foe.theirs = theirs;
            f.foes.push_back(std::move(foe));
            // The hardest-hitting boss is kept, to be set against what a tonic heals in one turn.
            if (key.boss) {
                bossPerTurn = std::max(bossPerTurn, theirs.PerTurn());
            }
            hit += mine.hit * count;
            crit += mine.crit * count;
            enemyHit += theirs.hit * count;
            enemyCrit += theirs.crit * count;
        }
        // The sums are chances weighted by count and kills is the total count, so dividing gives
        // the mean. A floor without enemies keeps its zeros.
        if (f.kills > 0) {
            f.hitPct = 100 * hit / f.kills;
            f.critPct = 100 * crit / f.kills;
            f.enemyHitPct = 100 * enemyHit / f.kills;
            f.enemyCritPct = 100 * enemyCrit / f.kills;
        }
        f.clearPct = 100 * clearHp / f.maxHp;
        f.bossPct = 100 * bossHp / f.maxHp;
        f.tonic = CheapestTonic(db, f.maxHp, player.GetExtraStats().MedicineEfficiencyPct);
        if (f.tonic.heal > 0) {
            // Tonics are counted in fractions: 300 HP lost with a tonic of 150 HP for 20 gold
            // costs 40 gold. Without a tonic healGold stays 0 and healing costs the savings
            // nothing.
            f.healGold = (clearHp + bossHp) * f.tonic.price / std::min(f.tonic.heal, f.maxHp);
            // savings still holds the balance from the floors above, since this floor is booked
            // further down. Whole tonics only: 250 gold at 60 each buy 4, and a debt buys none.
            f.tonicsAffordable = static_cast<int>(std::max(0.0, savings) / f.tonic.price);
            // Negative when the boss takes more in a turn than the tonic gives back; CheckGoals
            // treats that as no help.
            f.tonicNetHeal = std::min(f.tonic.heal, f.maxHp) - bossPerTurn;
        }
        // The first weighted enemy stands for the whole floor. Without one, or without a row for
        // its level, the reference values stay 0.
        if (const auto enemyLevel =
                row->weightedEnemy.empty()
                    ? nullptr
                    : db.FindEnemyLevelData(row->weightedEnemy.front().obj->Level)) {
            f.enemyLevel = enemyLevel->Level;
            f.refHp = enemyLevel->HP;
            f.refDef = enemyLevel->Def;
            f.refAtk = enemyLevel->Atk;
        }
        // A floor that costs more than it pays lowers the balance, which may go below zero and is
        // carried on as a debt.
        savings += f.gold - f.healGold;
        f.savings = savings;
        totalExp += f.exp;
        for (const auto& [item, count] : contents.found) {
            found[item] += count;
        }
        descent.floors.push_back(std::move(f));
    }
    return descent;
}

std::vector<Goal> CheckGoals(const Descent& descent) {
    auto floorName = [](const Floor& f) {
        return "floor " + std::to_string(f.floor);
    };
    // Figures in the messages are rounded to whole numbers while the checks use the exact values,
    // so a clear cost of 60.3 % is a miss that reads as 60 %.
    auto fixed = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", value);
        return std::string(text);
    };
    Goal clear{"a floor clear costs at most 60 % of max HP on floors 1-50", true, {}};
    Goal cliff{"no floor costs more than 1.5 times the floor before it on floors 1-50", true, {}};
    Goal boss{"a boss costs at most max HP and the tonics the savings buy", true, {}};
    Goal crit{"the player's crit chance is 5-15 % on floors 1-100", true, {}};
    Goal hit{"the player's hit chance is at least 75 % on floors 1-100", true, {}};
    Goal heal{"the healing a floor needs costs less than its gold on floors 1-50", true, {}};
    Goal mastery{"a mastery rank or the mini-map is within reach by the second boss", true, {}};
    Goal table{"the level table reaches past the expected level of the last floor", true, {}};
    // A goal starts as met and one miss is enough to fail it; later misses are still listed.
    auto miss = [](Goal& goal, std::string what) {
        goal.met = false;
        goal.misses.push_back(std::move(what));
    };
    const Floor* previous = nullptr;
    int bosses = 0;
    for (const Floor& f : descent.floors) {
        if (f.floor <= 50) {
            if (f.clearPct > 60) {
                miss(clear, floorName(f) + ": " + fixed(f.clearPct) + " %");
            }
            // After a floor of 20 %, 30 % passes and 31 % is a miss. The first floor has nothing
            // to compare with, and after a floor of 0 % any cost at all is a miss.
            if (previous != nullptr && f.clearPct > 1.5 * previous->clearPct) {
                miss(cliff, floorName(f) + ": " + fixed(f.clearPct) + " % after " +
                                fixed(previous->clearPct) + " %");
            }
            // Breaking even counts as a miss, and so does a floor that neither costs nor pays
            // gold.
            if (f.healGold >= f.gold) {
                miss(heal, floorName(f) + ": " + fixed(f.healGold) + " gold of tonics, " +
                               fixed(f.gold) + " earned");
            }
        }
        if (f.floor <= 100) {
            if (f.critPct < 5 || f.critPct > 15) {
                miss(crit, floorName(f) + ": " + fixed(f.critPct) + " %");
            }
            if (f.hitPct < 75) {
                miss(hit, floorName(f) + ": " + fixed(f.hitPct) + " %");
            }
        }
        if (f.boss) {
            bosses += 1;
            // Cover is the player's full HP plus what the affordable tonics win back, in per cent
            // of max HP: 3 tonics netting 50 HP each for a player of 200 HP give 175 %. A tonic
            // that nets less than nothing adds 0 rather than lowering the cover.
            const double cover =
                100.0 + 100.0 * f.tonicsAffordable * std::max(0.0, f.tonicNetHeal) / f.maxHp;
            if (f.bossPct > cover) {
                miss(boss, floorName(f) + ": " + fixed(f.bossPct) + " % against " + fixed(cover) +
                               " % with " + std::to_string(f.tonicsAffordable) + " tonics");
            }
            // Counts floors with a boss, not single bosses, so two on the same floor are one step.
            if (bosses == 2) {
                // What is saved on the way down to the second boss.
                const double saved = previous != nullptr ? previous->savings : 0;
                // With both on sale the cheaper one counts. Otherwise one price is 0 and the
                // larger picks the one on sale, or 0 when neither is, which is then reported as a
                // miss.
                const int price = descent.masteryPrice > 0 && descent.miniMapPrice > 0
                                      ? std::min(descent.masteryPrice, descent.miniMapPrice)
                                      : std::max(descent.masteryPrice, descent.miniMapPrice);
                if (price <= 0 || saved < price) {
                    miss(mastery, floorName(f) + ": " + fixed(saved) +
                                      " gold saved, the cheapest " + std::to_string(price));
                }
            }
        }
        // Set last, so that the checks above still see the floor before. It points into
        // descent.floors, which does not change during the loop.
        previous = &f;
    }
    // A descent too short to reach a second boss never gets to the price check, so the goal is
    // failed here instead of passing untested.
    if (bosses < 2) {
        miss(mastery, "fewer than two bosses on the floors shown");
    }
    // Reaching the end already counts as a miss: level 60 fails when the table ends at 60. The
    // level is the one on entering the last floor, before its experience.
    if (!descent.floors.empty() && descent.floors.back().level >= descent.tableEnd) {
        miss(table, floorName(descent.floors.back()) + ": level " +
                        std::to_string(descent.floors.back().level) + ", the table ends at " +
                        std::to_string(descent.tableEnd));
    }
    return {clear, cliff, boss, crit, hit, heal, mastery, table};
}

} // namespace curves
