/*
 * Holds three fixed tables of class names, for skills, statuses and AI, and answers whether a name
 * is in one of them. Each table backs both a span for listing and a yes-or-no test, so the two
 * cannot drift apart. The tables are compile-time constants, so the spans and the names in them
 * stay valid for the whole run and need no locking.
 */
#include "data/KnownClasses.h"

#include <algorithm>
#include <array>

namespace vm {

namespace {

// The size must match the number of names. Too many fail to compile, but too few leave empty
// entries at the end, and IsKnownSkillClass("") would then answer true.
constexpr std::array<std::string_view, 53> kSkillClasses = {
    // Default attacks and interaction, and the variants of the melee attack.
    "NormalAttack",
    "InteractAction",
    "HeavyAttack",
    "IncreaseHitAttack",
    "PhyLifeStealPctAttack",
    "CheckStatusNotExistAttack",
    "CriticalStrike",
    // Melee combinations.
    "PushBack",
    "ContinuousSmash",
    "ContinuousStab",
    "Dash",
    "DualHit",
    "SweepAway",
    "OneBlow",
    // Bows.
    "BowAttack",
    "ParalysisBow",
    "PoisonBow",
    "SleepBow",
    "DualShoot",
    "Kiss",
    "RainingArrows",
    // Spells.
    "Heal",
    "Cure",
    "SuperHeal",
    "MPShield",
    "GeneralBuff",
    "FireBall",
    "ElectroShoot",
    "Thunder",
    "SummonComet",
    "SummonStore",
    // Summoning and placement.
    "SummonMinion",
    "Summon",
    "Clone",
    "IceWall",
    "FireWall",
    "Trap",
    "DelayedTrigger",
    "FireWallAttack",
    // Boss strikes.
    "BossAttack",
    "BossAttackKnight",
    "ChainThump",
    "CassockCut",
    "RageRoar",
    "DeathTouch",
    "SilkWrap",
    "ExecutionSlash",
    "Retreat",
    // Boss area skills.
    "JumpStrike",
    "Earthquake",
    "Gluttony",
    "DrainMana",
    "Fear",
};

// Adding or removing a name means changing the 18 as well, for the same reason as in the skill
// table.
constexpr std::array<std::string_view, 18> kStatusClasses = {
    "BuffStatus",
    "ElectricShock",
    "Flammability",
    "Poison",
    "Stun",
    "WetBody",
    "Wrapped",
    "QreenZone",
    "LifeRegeneration",
    "SuperLifeRegeneration",
    "TriggerToExpired",
    "DeathMark",
    "EnhanceHP",
    "FireEnhance",
    "WaterEnhance",
    "ThunderEnhance",
    "BreakDebuff",
    "BreakStun",
};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
    // A linear search for the whole name, case included ("Fireball" does not match "FireBall"), so
    // the entries need no sorting and can stay grouped by theme.
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The AI classes an enemy or map-object row may name (`EnemyConfigData.AI`).
constexpr std::array<std::string_view, 17> kAIClasses = {
    "EnemyAI",          "FighterAI",      "ArcherAI",   "MageAI",       "TankAI",
    "SpiderAI",         "BossAI",         "SlayerAI",   "SpiderBossAI", "TrollBossAI",
    "PassiveMonsterAI", "ChestMonsterAI", "FireWallAI", "TrapAI",       "WarFogAI",
    "SkillTriggerAI",   "TownPortalAI",
};

} // namespace

std::span<const std::string_view> KnownSkillClasses() {
    return kSkillClasses;
}
std::span<const std::string_view> KnownStatusClasses() {
    return kStatusClasses;
}

bool IsKnownSkillClass(std::string_view name) {
    return Contains(kSkillClasses, name);
}
bool IsKnownStatusClass(std::string_view name) {
    return Contains(kStatusClasses, name);
}

std::span<const std::string_view> KnownAIClasses() {
    return kAIClasses;
}
// The empty name is not in the table and answers false, so a caller that allows objects without an
// AI must test for it first.
bool IsKnownAIClass(std::string_view name) {
    return Contains(kAIClasses, name);
}

} // namespace vm
