#pragma once

#include "engine/ui/Theme.h"

#include <string>

namespace engine {
class Templates;
class GameObject;
} // namespace engine

namespace engine::ui {

class RectTransform;
class Label;

// The kit's elements as templates, styled by the theme: "UI/Panel" (a framed panel),
// "UI/Button" (with a "Text" label), "UI/Bar" (a progress bar with a "Fill" and a "Text"),
// "UI/ItemSlot", "UI/EquipSlot" (item slots with grade frame, icon, quantity and grade mark)
// and "UI/SpellSlot" (icon, cool-down and key label "Key"). Each is 96 x 96 reference pixels
// pinned at the centre of its parent until placed.
void RegisterKitTemplates(Templates& templates, const Theme& theme);

// A label under `parent` filling it, in the theme's text colour.
Label& AddLabel(RectTransform& parent, const std::string& name, const std::string& text,
                float fontSize, const Theme& theme);

} // namespace engine::ui
