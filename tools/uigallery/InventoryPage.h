#pragma once

#include "engine/ui/Theme.h"

namespace engine {
class Engine;
}
namespace engine::ui {
class RectTransform;
}

// The inventory window (or, with `bank`, the bank window) open on a player who carries and
// wears items of all five grades from the packaged database.
void BuildInventoryWindows(engine::Engine& engine, engine::ui::RectTransform& canvas,
                           const engine::ui::Theme& theme, bool bank);
