#pragma once

// The descent as a careful player meets it, worked out floor by floor from the packaged
// database with the game's own stat model, enemy scaling and damage rules: the player of the
// expected level in the gear the floors above have dropped at their usual rates, what each
// floor's monsters and boss cost that player in HP, the hit and critical chances both ways,
// the tonics that heal it against the gold the floor pays, and the level against the end of the
// level table. Only expectations: the game's draws (levels, loot) come from seeded prepared
// levels, the fights are averaged, never played.

#include "data/DataManager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vm {
class BasicCharacterData;
struct CharacterDynamicData;
} // namespace vm

namespace curves {

// What one side's blows do to the other, on average per turn of the attacker.
struct Blows {
    // Chance that a blow lands, and that a landed blow is critical (0 to 1).
    double hit = 0;
    double crit = 0;
    // Expected damage of a landed blow (critical ones included).
    double landed = 0;

    double PerTurn() const { return hit * landed; }
};

// The player's plain attack (the first default skill) on `target`.
Blows PlayerBlows(const vm::DataManager& database, const vm::BasicCharacterData& player,
                  const vm::BasicCharacterData& target);
// An enemy's blows on the player: its damaging skills in the proportions of their AI weights.
Blows EnemyBlows(const vm::DataManager& database, const vm::EnemyConfigData& row,
                 const vm::BasicCharacterData& enemy, const vm::BasicCharacterData& player);

// The HP one fight costs the player: the enemy strikes back for as many turns as the player
// needs to bring it down.
double FightCost(const vm::BasicCharacterData& enemy, const Blows& mine, const Blows& theirs);

// A healing tonic of the town's shop.
struct Tonic {
    int shopId = 0;
    int itemId = 0;
    int price = 0;
    int heal = 0;
};

// One kind of enemy of a floor, as the expected player meets it.
struct Foe {
    int id = 0;
    int level = 0;
    std::string name;
    bool boss = false;
    // Met per cleared floor, on average.
    double count = 0;
    int maxHp = 0, phyAtk = 0;
    // The player's turns to bring one down, and the HP one costs the player.
    double turns = 0;
    double cost = 0;
    Blows mine, theirs;
};

struct Floor {
    int floor = 0; // shown from 1
    int rowId = 0;
    std::string mapType;
    bool boss = false;
    bool townPortal = false;
    int enemyLevel = 0;
    // The reference player of that enemy level (the scaling's HP, Def and Atk).
    int refHp = 0, refDef = 0, refAtk = 0;

    // The expected player as the floor finds it.
    int level = 0;
    int maxHp = 0, phyAtk = 0, phyDef = 0;
    // Item rows worn, weapon first.
    std::vector<int> gear;

    // Per cleared floor, averaged over the prepared levels.
    double kills = 0, exp = 0, gold = 0;
    // HP lost to everything but the bosses, and to the bosses, in per cent of max HP.
    double clearPct = 0;
    double bossPct = 0;
    // Kill-weighted means over the floor's enemies, in per cent: the player's blows on them,
    // and theirs on the player.
    double hitPct = 0, critPct = 0;
    double enemyHitPct = 0, enemyCritPct = 0;
    // The tonic the shop heals cheapest with, the gold its tonics for the floor's HP cost, the
    // tonics the savings buy before the floor, and what is saved after it.
    Tonic tonic;
    double healGold = 0;
    int tonicsAffordable = 0;
    // HP a tonic drunk in the boss fight wins back (less the boss's blow of that turn).
    double tonicNetHeal = 0;
    double savings = 0;
    std::vector<Foe> foes;
};

struct Descent {
    vm::DataManager::Job job = vm::DataManager::Job::FIGHTER;
    std::vector<Floor> floors;
    // The highest level the experience table and the job's level table both reach.
    int tableEnd = 0;
    // The first price of the cheapest mastery and of the mini-map (0: none sold for gold).
    int masteryPrice = 0;
    int miniMapPrice = 0;
};

struct ModelOptions {
    vm::DataManager::Job job = vm::DataManager::Job::FIGHTER;
    int floors = 100;
    // Prepared levels averaged per floor.
    int seeds = 20;
    // The items a new player is given (the game manager's new player: its weapon and the
    // default items of its job), whatever job it later plays.
    std::vector<int> startingItems;
};

Descent BuildDescent(const vm::DataManager& database, const ModelOptions& options);

// One goal of a survivable descent, met or not, with what broke it.
struct Goal {
    std::string name;
    bool met = true;
    std::vector<std::string> misses;
};

std::vector<Goal> CheckGoals(const Descent& descent);

} // namespace curves
