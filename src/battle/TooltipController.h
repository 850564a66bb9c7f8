#pragma once

#include "engine/Component.h"
#include "engine/ui/Theme.h"

#include <string>

namespace engine::ui {
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

class ItemData;
class SkillData;

// The skill tooltip of the battle screen's spell slots: name, level, description with the
// statuses the skill applies, and its numbers.
class TooltipController final : public engine::Component {
public:
    static TooltipController& Build(engine::ui::RectTransform& parent,
                                    const engine::ui::Theme& theme);

    engine::ui::Label* titleLabel = nullptr;
    engine::ui::Label* levelLabel = nullptr;
    engine::ui::Label* descriptionLabel = nullptr;
    engine::ui::Label* detailsLabel = nullptr;
    engine::ui::Window* window = nullptr;

    void PrepareTooltip(const SkillData& info);
    // Items have their own window; their tooltip shows nothing.
    void PrepareTooltip(const ItemData& /*info*/) {}
    void Show();
    void Hide();

    // "{0}%" for a value whose key ends with "Pct", else the bare number.
    static std::string FormatValue(const std::string& key, int value);
    // The sentences of the statuses the skill gives, counters and teaches, each beginning ",".
    static std::string StatusInfo(const SkillData& data);
    static std::string Description(const SkillData& data);
    static std::string Details(const SkillData& data);
};

} // namespace vm
