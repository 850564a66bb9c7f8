#pragma once

#include "engine/Component.h"
#include "engine/ui/Theme.h"

#include <array>
#include <string>
#include <utility>

namespace engine::ui {
class Label;
class RectTransform;
class Window;
} // namespace engine::ui

namespace vm {

class PlayerData;

// The character sheet: level, job, HP, MP, experience, every stat and the extra attributes.
class StatsDetailController final : public engine::Component {
public:
    // The labels of the sheet in the order they are laid out.
    static constexpr std::array<const char*, 22> LabelNames = {"Level",      "Job",
                                                               "StatsTitle", "HP",
                                                               "MP",         "Exp",
                                                               "Str",        "Dex",
                                                               "Int",        "Con",
                                                               "Wil",        "Wis",
                                                               "Hit",        "Crit",
                                                               "CritDmg",    "AvoidCrit",
                                                               "PhyAtk",     "PhyDef",
                                                               "MagAtk",     "MagDef",
                                                               "Dodge",      "ExtraAttributes"};
    using Texts = std::array<std::pair<std::string, std::string>, LabelNames.size()>;

    // Set when a sheet is built; the last one built.
    static StatsDetailController* Instance;

    static StatsDetailController& Build(engine::ui::RectTransform& parent,
                                        const engine::ui::Theme& theme);
    ~StatsDetailController() override;

    engine::ui::Window* window = nullptr;
    std::array<engine::ui::Label*, LabelNames.size()> labels{};
    // The player shown, set by the scene (it outlives the sheet).
    const PlayerData* playerData = nullptr;

    void Show();
    void Hide();
    void ReloadDetails();
    engine::ui::Label& LabelOf(const std::string& name) const;

    // Each label's name and text for the player.
    static Texts SheetTexts(const PlayerData& player);
    // CritDmg (per cent) as a factor with one decimal, halves away from zero: 125 is "1.3".
    static std::string CritDmgText(int critDmgPct);
    // The texts' key of a job's name.
    static const char* JobKey(int job);
};

} // namespace vm
