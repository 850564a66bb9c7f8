#include "data/GameSettings.h"

#include "data/JsonFields.h"
#include "data/Locale.h"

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

void to_json(Json& j, const GameSettings& v) {
    j = Json{{"configFromInternet", v.configFromInternet},
             {"miniMapOn", v.miniMapOn},
             {"musicVolume", v.musicVolume},
             {"effectVolume", v.effectVolume},
             {"noReminderForDecompose", v.noReminderForDecompose},
             {"noReminderForDrop", v.noReminderForDrop},
             {"showSkillTutorial", v.showSkillTutorial},
             {"showEnhanceTutorial", v.showEnhanceTutorial},
             {"showLeaveDungeonTutorial", v.showLeaveDungeonTutorial},
             {"disclaimerAccepted", v.disclaimerAccepted},
             {"_language", v._language}};
}

void from_json(const Json& j, GameSettings& v) {
    if (!j.is_object()) {
        throw json::FieldError("", "the settings must be an object, found " + json::KindOf(j));
    }
    GameSettings s;
    json::ObjectReader r(j);
    r("configFromInternet", s.configFromInternet);
    r("miniMapOn", s.miniMapOn);
    r("musicVolume", s.musicVolume);
    r("effectVolume", s.effectVolume);
    r("noReminderForDecompose", s.noReminderForDecompose);
    r("noReminderForDrop", s.noReminderForDrop);
    r("showSkillTutorial", s.showSkillTutorial);
    r("showEnhanceTutorial", s.showEnhanceTutorial);
    r("showLeaveDungeonTutorial", s.showLeaveDungeonTutorial);
    r("disclaimerAccepted", s.disclaimerAccepted);
    r("_language", s._language);
    v = s;
}

} // namespace vm
