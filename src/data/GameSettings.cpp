#include "data/GameSettings.h"

#include "data/JsonFields.h"
#include "data/Locale.h"
#include "data/RecordFields.h"

#include <nlohmann/json.hpp>

namespace vm {

using Json = nlohmann::json;

void GameSettings::SetLanguage(int value) {
    if (value != _language) {
        bool chinese = value == Locale::ChineseSimplified || value == Locale::ChineseTraditional;
        _language = chinese ? value : Locale::English;
    }
    Locale::SetLanguage(_language);
}

namespace {

// Every setting is an option with a default, so a settings record has no part it cannot be read
// without; every key is written and read from here.
template <class Self, class F>
void SettingsFields(Self& v, F& f) {
    f("configFromInternet", v.configFromInternet);
    f("miniMapOn", v.miniMapOn);
    f("musicVolume", v.musicVolume, json::InRange{-80, 20});
    f("effectVolume", v.effectVolume, json::InRange{-80, 20});
    f("noReminderForDecompose", v.noReminderForDecompose);
    f("noReminderForDrop", v.noReminderForDrop);
    f("showSkillTutorial", v.showSkillTutorial);
    f("showEnhanceTutorial", v.showEnhanceTutorial);
    f("showLeaveDungeonTutorial", v.showLeaveDungeonTutorial);
    f("disclaimerAccepted", v.disclaimerAccepted);
    f("_language", v._language);
}

} // namespace

void to_json(Json& j, const GameSettings& v) {
    json::FieldWriter f(j);
    SettingsFields(v, f);
}

void from_json(const Json& j, GameSettings& v) {
    json::ReadRecordFields(j, v, "the settings", [](GameSettings& record, json::FieldReader& f) {
        SettingsFields(record, f);
    });
}

} // namespace vm
