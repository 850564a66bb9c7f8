/*
 * Builds the skill tooltip and fills its four labels from a skill's data. Build creates the panel
 * hidden; PrepareTooltip then writes the texts and Show reveals them, as neither of the two does
 * the other's work. Description and Details compose rich text with colour tags, taking their
 * sentences from Locale at that moment, so the labels keep their wording until the next
 * PrepareTooltip. The text builders are static and touch no label.
 */
#include "battle/TooltipController.h"

#include "data/Locale.h"
#include "data/SkillData.h"
#include "data/WindowParts.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"

#include <string_view>
#include <vector>

namespace vm {

namespace {

// Statuses a skill gives or removes share this colour; passive ones get the other, which tells
// them apart within one description.
constexpr const char* StatusColour = "#BCBEFF";
constexpr const char* PassiveColour = "#F0DE79";

// ", " + the sentence with its "_$_" replaced by the coloured names; nothing for no statuses.
std::string StatusPart(const std::string& sentence, const std::vector<SkillStatus>& statuses,
                       const char* colour) {
    // Without this exit a skill with no such status would still show the sentence, with a gap
    // where the names belong.
    if (statuses.empty()) {
        return {};
    }
    std::string names;
    for (const auto& status : statuses) {
        if (!names.empty()) {
            names += ", ";
        }
        // Each name gets its own colour tag, so the separating commas keep the label's colour: two
        // statuses A and B become a coloured A, a plain comma and a coloured B.
        names += std::string("<color=") + colour + ">" + status.configData->Name() + "</color>";
    }
    std::string text = sentence;
    const std::string marker = "_$_";
    // The search resumes behind the inserted names, so a marker inside a status name is not
    // replaced again and the loop ends. With the marker at 5 and 30 bytes of names, it goes on
    // from 35.
    for (auto at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + names.size())) {
        text.replace(at, marker.size(), names);
    }
    return "," + text;
}

} // namespace

TooltipController& TooltipController::Build(engine::ui::RectTransform& parent,
                                            const engine::ui::Theme& theme) {
    using namespace window_parts;
    auto& holder = Holder(parent, "Tooltip");
    // Not modal: the tooltip follows a long press and must not block the slot under it.
    auto& panel = Panel(holder, "TooltipPanel", {640, 520}, theme, {false, true});
    // The component sits on the holder, while the window it shows and hides belongs to the panel
    // inside it.
    auto& self = holder.gameObject().AddComponent<TooltipController>();
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    self.titleLabel = &Line(panel, "Title", "", 20, theme.fontTitle, theme);
    self.levelLabel = &Line(panel, "Level", "", 70, theme.fontBody, theme);
    self.descriptionLabel = &Line(panel, "Description", "", 120, theme.fontBody, theme, 160);
    self.descriptionLabel->wrap = true;
    self.detailsLabel = &Line(panel, "Details", "", 300, theme.fontBody, theme, 200);
    self.window->Hide();
    return self;
}

// The key's ending alone decides the form: 20 under a key ending in "Pct" reads "20%", under
// another key "20".
std::string TooltipController::FormatValue(const std::string& key, int value) {
    constexpr std::string_view pct = "Pct";
    const bool isPct = key.size() >= pct.size() && key.ends_with(pct);
    return isPct ? engine::Format("{0}%", value) : std::to_string(value);
}

// The target changes just the first sentence, between the wording for the caster itself and the
// one for others. Parts without statuses come back empty, so a skill with none adds nothing to its
// description.
std::string TooltipController::StatusInfo(const SkillData& data) {
    const bool self = data.Target == SkillData::SkillTarget::SELF;
    return StatusPart(self ? Locale::ActiveSelfStatus() : Locale::ActiveStatus(),
                      data.activeStatuses, StatusColour) +
           StatusPart(Locale::RemoveStatus(), data.counterStatus, StatusColour) +
           StatusPart(Locale::ApplyPassiveStatus(), data.passiveStatuses, PassiveColour);
}

std::string TooltipController::Description(const SkillData& data) {
    const std::string& description = data.configData->Description();
    // A leading "$" marks a description that stands on its own: the sign is cut off and no status
    // sentences follow. The end-turn note below is added in both cases.
    std::string text =
        description.starts_with("$") ? description.substr(1) : description + StatusInfo(data);
    if (!data.configData->EndTurn) {
        text += "(<color=white>" + Locale::NotEndTurn() + ")</color>";
    }
    return text;
}

std::string TooltipController::Details(const SkillData& data) {
    const auto& row = *data.configData;
    // Pairs each factor's name from the row with the value the skill data reports for it. The
    // names are held by pointer, which is valid here because the row outlives this call.
    const std::pair<const std::string*, int> factors[] = {{&row.Factor1Name, data.Factor1()},
                                                          {&row.Factor2Name, data.Factor2()},
                                                          {&row.Factor3Name, data.Factor3()},
                                                          {&row.Factor4Name, data.Factor4()},
                                                          {&row.Factor5Name, data.Factor5()}};
    std::string text;
    for (const auto& [name, value] : factors) {
        // An empty name marks an unused factor, so its value is not listed.
        if (name->empty()) {
            continue;
        }
        // A factor name the texts lack still says which number it is.
        const std::string label = Locale::GetValueByKey(*name).value_or(*name);
        // The raw key, not the translated label, goes to FormatValue, since the "Pct" ending is
        // part of the key.
        text += label + ": <color=white>" + FormatValue(*name, value) + "</color>\n";
    }
    text += engine::Format("{0}: <color=white>{1}</color>\n", Locale::Cooldown(), row.Cooldown);
    text += engine::Format("MP: <color=white>{0}</color>\n", data.Cost());
    text += engine::Format("{0}: <color=white>{1}</color>\n", Locale::Range(), row.Range);
    // The last line carries no line break, so the text ends without an empty line.
    text += engine::Format("Break: <color=white>{0}</color>", data.BreakValue());
    return text;
}

void TooltipController::PrepareTooltip(const SkillData& info) {
    titleLabel->text = info.configData->Name();
    // Levels count from 0 in the data and from 1 on screen: level 0 reads "Lv 1".
    levelLabel->text = engine::Format("Lv {0}", info.Level() + 1);
    descriptionLabel->text = Description(info);
    detailsLabel->text = Details(info);
}

void TooltipController::Show() {
    window->Show();
}

void TooltipController::Hide() {
    window->Hide();
}

} // namespace vm
