/*
 * Builds the character sheet and fills it by position: LabelNames, labels and the values in
 * SheetTexts share one order, so a change to one of them has to be made in all three. The scene
 * sets playerData, then Show opens the window and ReloadDetails copies the texts into the labels.
 * The sheet does not watch the player, so changed stats appear at the next reload; a change of
 * language reloads an open sheet through the binding made in Build.
 */
#include "ui/StatsDetailController.h"

#include "data/DataManager.h"
#include "data/DataUtils.h"
#include "data/Locale.h"
#include "data/LocaleBinding.h"
#include "data/PlayerData.h"
#include "data/WindowParts.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "foundation/Utils.h"

#include <stdexcept>

namespace vm {

StatsDetailController* StatsDetailController::Instance = nullptr;

namespace {

constexpr float SheetWidth = 640;
constexpr float SheetHeight = 640;
// The six heading lines, the fifteen stats and the one line of extra attributes make the 22
// entries of LabelNames. A new stat has to raise StatCount as well, or the last label is laid out
// in the wrong place.
constexpr std::size_t FirstStat = 6; // after Level, Job, StatsTitle, HP, MP and Exp
constexpr std::size_t StatCount = 15;

// A caption and its value on one row of a column.
engine::ui::Label& StatRow(engine::ui::RectTransform& panel, const std::string& name, float x,
                           float y, const engine::ui::Theme& theme) {
    // With a sheet of 640 this is 280: 168 for the caption and 112 for the value. The columns
    // start at 20 and 340, so they span 20 to 300 and 340 to 620.
    const float width = SheetWidth / 2 - 40;
    auto& caption = engine::ui::CreateElement(name + "Caption", &panel);
    caption.Place({0, 0}, {width * 0.6f, theme.fontBody * 1.5f}, {x, y});
    auto& captionLabel = engine::ui::AddLabel(caption, "Text", "", theme.fontBody, theme);
    // The caption of "Str" is looked up as "ExtraStr", and the bare name stands in when the texts
    // have no such key.
    LocaleBinding::BindText(captionLabel, [key = "Extra" + name, name] {
        return Locale::GetValueByKey(key).value_or(name);
    });
    captionLabel.color = theme.dim;
    captionLabel.alignment = engine::TextAlign::Left;
    auto& value = engine::ui::CreateElement(name, &panel);
    value.Place({0, 0}, {width * 0.4f, theme.fontBody * 1.5f}, {x + width * 0.6f, y});
    auto& label = engine::ui::AddLabel(value, "Text", "", theme.fontBody, theme);
    label.alignment = engine::TextAlign::Right;
    return label;
}

} // namespace

StatsDetailController& StatsDetailController::Build(engine::ui::RectTransform& parent,
                                                    const engine::ui::Theme& theme) {
    using namespace window_parts;
    auto& holder = Holder(parent, "StatsDetail");
    // Esc closes the sheet: nothing waits on it.
    auto& panel = Panel(holder, "StatsDetailPanel", {SheetWidth, SheetHeight}, theme, {true, true});
    auto& self = holder.gameObject().AddComponent<StatsDetailController>();
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    const float row = theme.fontBody * 1.5f;
    float y = 16;
    // The heading lines across the sheet.
    for (std::size_t i = 0; i < FirstStat; ++i) {
        // The level's number stands larger than its "LV" (40).
        const float size = i == 0 ? 56 : theme.fontBody;
        self.labels[i] = &Line(panel, LabelNames[i], "", y, size, theme);
        self.labels[i]->alignment = engine::TextAlign::Center;
        // The first row is taller to fit its larger number: y goes from 16 to 88.8, and after that
        // by one body row at a time.
        y += i == 0 ? 56 * 1.3f : row;
    }
    // The stats in two columns.
    const std::size_t perColumn = (StatCount + 1) / 2;
    // The left column takes the odd stat: 15 stats give 8 per column, so k from 0 to 7 goes left
    // and k from 8 to 14 goes right. CritDmg, with k = 8, is the first on the right, at row 8 % 8
    // = 0.
    for (std::size_t k = 0; k < StatCount; ++k) {
        const float x = k < perColumn ? 20 : SheetWidth / 2 + 20;
        const float rowY = y + static_cast<float>(k % perColumn) * row;
        self.labels[FirstStat + k] = &StatRow(panel, LabelNames[FirstStat + k], x, rowY, theme);
    }
    y += static_cast<float>(perColumn) * row + 12;
    const std::size_t extra = LabelNames.size() - 1;
    // The last line gets whatever height is left above a margin of 16, because its number of
    // attributes varies and it wraps.
    self.labels[extra] =
        &Line(panel, LabelNames[extra], "", y, theme.fontSmall, theme, SheetHeight - y - 16);
    self.labels[extra]->wrap = true;
    // The job and the attribute lines are words of the texts: an open sheet follows the language.
    engine::Handle<StatsDetailController> handle(self);
    // A closed sheet is passed over, since Show reloads the texts anyway.
    LocaleBinding::Bind(holder.gameObject(), [handle] {
        StatsDetailController* sheet = handle.Get();
        if (sheet != nullptr && sheet->window->IsOpen()) {
            sheet->ReloadDetails();
        }
    });
    self.window->Hide();
    Instance = &self;
    return self;
}

StatsDetailController::~StatsDetailController() {
    // With two sheets built, Instance points at the newer one, and destroying the older must not
    // clear it.
    if (Instance == this) {
        Instance = nullptr;
    }
}

const char* StatsDetailController::JobKey(int job) {
    // The texts name the archer and the mage by keys of their own spelling.
    switch (static_cast<DataManager::Job>(job)) {
    case DataManager::Job::FIGHTER:
        return "FIGHTER";
    case DataManager::Job::ARCHER:
        return "Archer";
    case DataManager::Job::MAGE:
        return "Mage";
    default:
        return "";
    }
}

std::string StatsDetailController::CritDmgText(int critDmgPct) {
    // Rounds on the absolute value, so both signs round alike, and puts the sign back as text:
    // -125 gives 130 / 10 = 13 and "-1.3". For -4 the tenths are 0, so the sign is left out and
    // the result is "0.0".
    const int tenths = (critDmgPct < 0 ? -critDmgPct + 5 : critDmgPct + 5) / 10;
    const char* sign = critDmgPct < 0 && tenths > 0 ? "-" : "";
    return engine::Format("{0}{1}.{2}", sign, tenths / 10, tenths % 10);
}

StatsDetailController::Texts StatsDetailController::SheetTexts(const PlayerData& player) {
    // The length of this array comes from its own entries, while the loop below reads as many as
    // LabelNames has. One entry too few would be read past the end.
    const std::string values[] = {
        engine::Format("<size=40>LV </size>{0}", player.Level()),
        Locale::GetValueByKey(JobKey(static_cast<int>(player.job()))).value_or(""),
        Locale::Stats(),
        engine::Format("HP: {0}/{1}", player.GetHP(), player.GetMaxHP()),
        engine::Format("MP: {0}/{1}", player.GetMP(), player.GetMaxMP()),
        engine::Format("Exp: {0}/{1}", player.GetExp(), player.GetNextLevelExp()),
        std::to_string(player.GetStr()),
        std::to_string(player.GetDex()),
        std::to_string(player.GetInt()),
        std::to_string(player.GetCon()),
        std::to_string(player.GetWil()),
        std::to_string(player.GetWis()),
        std::to_string(player.GetHit()),
        std::to_string(player.GetCrit()),
        CritDmgText(player.GetCritDmg()),
        std::to_string(player.GetAvoidCrit()),
        std::to_string(player.GetPhyAtk()),
        std::to_string(player.GetPhyDef()),
        std::to_string(player.GetMagAtk()),
        std::to_string(player.GetMagDef()),
        std::to_string(player.GetDodge()),
        DataUtils::FormatExtraDisplay(player.GetExtraStats(), false)};
    Texts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = {LabelNames[i], values[i]};
    }
    return texts;
}

// Throws on an unknown name, so a misspelt one shows at once and does not yield a wrong label. The
// labels exist once Build has run.
engine::ui::Label& StatsDetailController::LabelOf(const std::string& name) const {
    for (std::size_t i = 0; i < LabelNames.size(); ++i) {
        if (name == LabelNames[i]) {
            return *labels[i];
        }
    }
    throw std::invalid_argument("The character sheet has no label \"" + name + "\"");
}

void StatsDetailController::Show() {
    window->Show();
    ReloadDetails();
}

void StatsDetailController::Hide() {
    window->Hide();
}

// Without a player the labels keep their present texts, so Show then opens the sheet as it stands.
void StatsDetailController::ReloadDetails() {
    if (playerData == nullptr) {
        return;
    }
    const Texts texts = SheetTexts(*playerData);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        labels[i]->text = texts[i].second;
    }
}

} // namespace vm
