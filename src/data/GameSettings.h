#pragma once

#include <nlohmann/json_fwd.hpp>

namespace vm {

// The player's options, saved whole under "GameSettins_v1.3". Field names are the saved keys.
struct GameSettings {
    // Load the game database from the configuration server instead of the packaged resource.
    bool configFromInternet = false;
    bool miniMapOn = true;
    // Mixer decibels.
    float musicVolume = -25;
    float effectVolume = -25;
    // The item window asks before selling, decomposing or dropping unless these are set.
    bool noReminderForDecompose = false;
    bool noReminderForDrop = false;
    bool showSkillTutorial = true;
    bool showEnhanceTutorial = true;
    bool showLeaveDungeonTutorial = true;
    bool disclaimerAccepted = false;

    // A device-language number: 10 English, 40 Simplified Chinese, 41 Traditional Chinese,
    // 42 unset.
    int language() const { return _language; }
    // A new value is kept when it is 40 or 41 and stored as 10 (English) otherwise; either way
    // the texts then follow the stored language. Setting the stored value again changes nothing
    // but the texts.
    void SetLanguage(int value);

    bool operator==(const GameSettings&) const = default;

    // Saved under this name; use language() and SetLanguage().
    int _language = 42;
};

void to_json(nlohmann::json& j, const GameSettings& v);
// Absent keys keep their defaults, unknown keys are ignored, a value of the wrong type is a
// json::FieldError naming the field.
void from_json(const nlohmann::json& j, GameSettings& v);

} // namespace vm
