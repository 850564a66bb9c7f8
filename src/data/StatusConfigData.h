#pragma once

#include "data/ConfigRecords.h"
#include "data/ExtraStats.h"

#include <string>
#include <vector>

namespace vm {

// A status row of the game database. Field names are the JSON keys. The row is shared and stays
// as loaded: the level and chances that a skill gives a status live on the runtime status.
struct StatusConfigData {
    enum class TurnPhase {
        START_TURN = 1,
        END_TURN = 2,
        EMPTY_MP = 3,
        NON_END_TURN_SKILL = 4,
        ATTACK = 5,
        HIT = 6,
    };
    enum class StatusTarget { CHARACTER = 1, AREA = 2 };

    int ID = 0;
    int Level = 0;
    std::string DescriptionEn;
    std::string DescriptionCn;
    std::string DescriptionTw;
    std::string NameEn;
    std::string NameTw;
    std::string NameCn;
    std::string IconPath;
    // The status class made by name.
    std::string Class;
    // Effect kept on the bearer.
    std::string Animation;
    bool SkipMove = false;
    bool SkipAttack = false;
    bool Invisible = false;
    // Statuses removed when this one is applied.
    std::vector<int> CounterStatus;
    int TargetValue = 0;
    // A buff lengthens with the bearer's BuffDuration; anything else shortens with ControlReduce.
    bool IsBuff = false;
    // Per-level chance in per cent that the status takes hold.
    std::vector<int> Chance;
    int Cooldown = 0;
    // Above 0: stackable up to this count.
    int MaxStack = 0;
    // Effect added to the bearer's attacks (fewer than two characters: none).
    std::string AttackEffect;
    std::vector<int> AttackEnhancementStatus;
    int Turns = 0;
    bool Persistent = false;
    std::vector<TurnPhase> TriggerPhase;
    LeveledExtraStats ExtraStats;
    std::vector<StatusChance> CommonPhyStatus;
    std::vector<StatusChance> CommonMagStatus;
    std::vector<StatusChance> CommonStatus;

    bool Stackable() const { return MaxStack > 0; }
    // The chance roll of this row's Chance at a 0-based level (out of 100).
    bool CheckHitByLevel(int level) const;

    // In the current language.
    const std::string& Name() const;
    const std::string& Description() const;
};

} // namespace vm
