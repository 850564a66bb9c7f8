#pragma once

#include "engine/ui/Theme.h"

namespace engine {
class Engine;
}
namespace engine::ui {
class RectTransform;
}

// The battle scene's windows, each open with sample contents from the packaged database:
// loot of all five grades, death, settlement, next level, the skill tooltip and the sheet.
void BuildBattleWindows(engine::Engine& engine, engine::ui::RectTransform& canvas,
                        const engine::ui::Theme& theme);
