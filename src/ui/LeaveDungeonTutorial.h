#pragma once

#include "engine/ui/Theme.h"

#include <string>

namespace engine {
class Templates;
}

namespace vm {

// The note of the second floor on the ways home: a Recall opens a portal back to town, and the
// exit of some floors offers the town as well. It opens as it is made and removes itself when
// the player has read it.
class LeaveDungeonTutorial {
public:
    static constexpr const char* TemplatePath = "UI/LeaveDungeonTutorial";
    static constexpr const char* ObjectName = "LeaveDungeonTutorial";

    // The message in the current language.
    static const std::string& Message();
    static void RegisterTemplate(engine::Templates& templates, const engine::ui::Theme& theme);
};

} // namespace vm
