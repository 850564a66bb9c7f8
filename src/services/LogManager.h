#pragma once

#include "engine/Analytics.h"

#include <memory>
#include <string>
#include <vector>

namespace vm {

// The names of every analytics event and parameter, and the one way events leave the game.
// Events carry no player name and no account id: only the figures named below.
class LogManager {
public:
    // Events.
    static constexpr const char* StartGame = "start_game";
    static constexpr const char* PickCharacter = "pick_character";
    static constexpr const char* ResumeDungeon = "resume_dungeon";
    static constexpr const char* DiscardDungeon = "discard_dungeon";
    static constexpr const char* CompleteLevel = "complete_level";
    static constexpr const char* Dead = "dead";
    static constexpr const char* ReviveFromAd = "revive_from_ad";
    static constexpr const char* IAPWindowsShow = "iap_win_show";
    static constexpr const char* AcceptDisclaimer = "accept_disclaimer";
    static constexpr const char* LearnSkill = "learn_skill";
    static constexpr const char* ChangeSkill = "change_skill";

    // Parameters.
    static constexpr const char* Job = "job";
    static constexpr const char* DungeonLevel = "dungeon_level";
    static constexpr const char* PlayerLevel = "player_level";
    static constexpr const char* Difficulty = "difficulty";
    static constexpr const char* Gold = "gold";
    static constexpr const char* PlayTime = "play_time";
    static constexpr const char* Skill = "skill";
    static constexpr const char* SkillLevel = "skill_level";
    static constexpr const char* SkillFrom = "skill_from";
    static constexpr const char* SkillTo = "skill_to";
    static constexpr const char* Weapon = "weapon";
    static constexpr const char* Helm = "helm";
    static constexpr const char* Gloves = "gloves";
    static constexpr const char* Boots = "boots";
    static constexpr const char* Chest = "chest";
    static constexpr const char* Pants = "pants";
    static constexpr const char* Shoulder = "shoulder";
    static constexpr const char* Item1 = "item1";
    static constexpr const char* Item2 = "item2";

    // Sends one event to the analytics service; without a started service it is dropped.
    static void Log(const std::string& eventName,
                    std::vector<engine::AnalyticsParameter> parameters = {});

    // The service events go to; none drops them (the state before start-up and after a failed
    // one).
    static void SetSink(std::shared_ptr<engine::IAnalyticsSink> sink);
    static std::shared_ptr<engine::IAnalyticsSink> Sink();
};

// Starts the analytics service of the start scene: events are appended to
// "analytics.jsonl" in the player's data folder. Without a data folder, or when the file cannot
// be opened, the reason is logged and events stay unsent; the game goes on.
class AnalyticsInit {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    // True when events will be kept.
    static bool Start();
};

} // namespace vm
