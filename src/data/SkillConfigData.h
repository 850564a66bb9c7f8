#pragma once

#include "data/ConfigRecords.h"

#include <string>
#include <vector>

namespace vm {

// A skill row of the game database. Field names are the JSON keys (`ChannlingAnimation` is
// spelled so). Per-level arrays are read at the skill's 0-based level with IndexOrLast.
struct SkillConfigData {
    int ID = 0;
    // Learning a skill of the same group replaces the known one.
    int SkillGroup = 0;
    std::string NameEn;
    std::string NameCn;
    std::string NameTw;
    std::string DescriptionEn;
    std::string DescriptionTw;
    std::string DescriptionCn;
    std::string IconPath;
    // The skill class made by name.
    std::string Class;
    // Reach in tiles (Chebyshev distance).
    int Range = 0;
    // An inactive row leaves the Skill table when the database is built, but is still found by id.
    bool Active = false;
    bool DisplayName = false;
    int Cooldown = 0;
    std::vector<int> Cost;
    std::string EffectAnimation;
    // SkillTarget: CHARACTER 1, AREA 2, SELF 3.
    int TargetValue = 0;
    bool EndTurn = false;
    std::vector<StatusChance> ActiveStatus;
    std::vector<StatusChance> CommonPhyStatus;
    std::vector<StatusChance> CommonMagStatus;
    std::vector<StatusChance> CommonStatus;
    // Statuses held permanently while the skill is known.
    std::vector<int> PassiveStatus;
    // Statuses the skill removes.
    std::vector<int> CounterStatus;
    std::string HitAnimation;
    std::string CastSound;
    std::string HitSound;
    bool HideFromMenu = false;
    bool StickInBody = false;
    bool DestroyOnHit = false;
    // SkillType: ATTACK 1, BUFF 2, MAGIC 3.
    int TypeValue = 0;
    // Turns the skill is channelled.
    int Channeling = 0;
    bool CanInterrupt = false;
    std::string ChannlingAnimation;
    // Tooltip labels of the factors (empty: the line is not shown).
    std::string Factor1Name;
    std::string Factor2Name;
    std::string Factor3Name;
    std::string Factor4Name;
    std::string Factor5Name;
    std::vector<int> Factor1;
    std::vector<int> Factor2;
    std::vector<int> Factor3;
    std::vector<int> Factor4;
    std::vector<int> Factor5;
    std::vector<int> BreakValue;

    // In the current language.
    const std::string& Name() const;
    const std::string& Description() const;
};

} // namespace vm
