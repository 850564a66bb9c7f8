#pragma once

#include "engine/ui/Theme.h"

namespace engine {
class Engine;
}
namespace engine::ui {
class RectTransform;
}

// The item window open on a sample item of the packaged database in `grade` (0 to 4): a stack
// of potions, a scroll, a sword with extra attributes, a cap and a spell book, one per grade.
void BuildItemWindow(engine::Engine& engine, engine::ui::RectTransform& canvas,
                     const engine::ui::Theme& theme, int grade);
