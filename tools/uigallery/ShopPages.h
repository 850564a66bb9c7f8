#pragma once

#include "engine/ui/Theme.h"

#include <string>

namespace engine {
class Engine;
}
namespace engine::ui {
class RectTransform;
}

// The town's shop open on one tab ("temporary", "permanent" or "masteries"; false for another
// name), with some rows bought so that the counts show.
bool BuildShopPage(engine::Engine& engine, engine::ui::RectTransform& canvas,
                   const engine::ui::Theme& theme, const std::string& tab);
// The purchase window of the gem packs, priced by the local store.
void BuildPurchasePage(engine::Engine& engine, engine::ui::RectTransform& canvas,
                       const engine::ui::Theme& theme);
// The picking window over a spell book of the packaged content: two prepared skills and one
// advert skill of an amendment, the second offer picked.
void BuildPickPage(engine::Engine& engine, engine::ui::RectTransform& canvas,
                   const engine::ui::Theme& theme);
