// The HUD's elements, laid out as the battle screen is on a desktop window: bars, level and
// floor top-left with the status icons under them, the titles top-centre, the mini-map's spot
// top-right, the spell and quick-use slots bottom-centre with their keys, the pad bottom-left
// with the keys that drive it, hints rising above the slots, and the windows centred.

#include "actors/CharacterPresentation.h"
#include "actors/UIUnitFrame_Bar.h"
#include "battle/BattleHudParts.h"
#include "battle/BattleUIController.h"
#include "battle/DungeonManager.h"
#include "battle/TooltipController.h"
#include "data/Locale.h"
#include "data/LocaleBinding.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slots.h"
#include "engine/ui/Theme.h"
#include "engine/ui/Window.h"
#include "foundation/KeyTable.h"

#include <stdexcept>

namespace vm {

namespace {

using engine::Color;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::ImageShape;
using engine::ui::Label;
using engine::ui::RectTransform;

// Anchors are fractions of the parent counted from its top-left corner, with y growing downwards.
// Offsets follow the same axes, so whatever hangs from the bottom or right edge takes a negative
// offset: the pad stands at {0, 1} with {24, -24}.
RectTransform& Element(const std::string& name, RectTransform& parent, Vector2 anchor, Vector2 size,
                       Vector2 offset = {0, 0}) {
    RectTransform& r = engine::ui::CreateElement(name, &parent);
    r.Place(anchor, size, offset);
    return r;
}

// Returns the component so the caller can go on setting it in the same statement. Decoration is
// given raycastTarget = false that way, so that it does not take the pointer from the control it
// is drawn on.
Image& AddImage(RectTransform& r, Color color, ImageShape shape = ImageShape::Fill) {
    Image& image = r.gameObject().AddComponent<Image>();
    image.color = color;
    image.shape = shape;
    return image;
}

// Outlines the text in every case, since much of the HUD is read over the map. Wrapping, bold and
// backing are left to the caller, who sets them on the returned label.
Label& Text(RectTransform& parent, const std::string& name, Vector2 anchor, Vector2 size,
            Vector2 offset, const std::string& text, float fontSize, Color color,
            engine::TextAlign align = engine::TextAlign::Left) {
    RectTransform& r = Element(name, parent, anchor, size, offset);
    Label& l = r.gameObject().AddComponent<Label>();
    l.text = text;
    l.fontSize = fontSize;
    l.color = color;
    l.alignment = align;
    l.outline = true;
    return l;
}

// The path must already be registered and its template must put a RectTransform on the object,
// because the result is dereferenced unchecked. This is why Attach registers the templates before
// it calls Build.
RectTransform& Make(const char* path, RectTransform& parent) {
    engine::GameObject& o =
        engine::Engine::Current().templates().Instantiate(path, &parent.transform());
    return *o.GetComponent<RectTransform>();
}

// A button whose label follows the language.
engine::ui::Button& MakeButton(RectTransform& parent, std::string (*text)(), Vector2 anchor,
                               Vector2 size, Vector2 offset) {
    RectTransform& b = Make("UI/Button", parent);
    b.Place(anchor, size, offset);
    // The binding is handed the function, not a finished string, so the text can be asked for
    // again when the language changes. The template must have a child called "Text" that carries a
    // Label.
    LocaleBinding::BindText(*b.transform().Find("Text")->gameObject().GetComponent<Label>(), text);
    return *b.GetComponent<engine::ui::Button>();
}

// Scales the colour channels and leaves alpha alone. A factor above 1 lightens instead: the bars'
// track uses 1.4 on the panel colour, while the pad's buttons use 0.45 on the accent.
Color Darker(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// A unit-frame bar: a dark track, the shield's fill behind the value's, "value / maximum".
UIUnitFrame_Bar& MakeBar(RectTransform& parent, const std::string& name, Vector2 offset, Color fill,
                         const std::string& tag, const engine::ui::Theme& theme) {
    constexpr Vector2 size{420, 34};
    // The margin between track and fill on each side: it leaves a fill 34 - 8 = 26 high and, when
    // full, 420 - 8 = 412 wide.
    constexpr float inset = 4;
    RectTransform& root = Element(name, parent, {0, 0}, size, offset);
    AddImage(root, Darker(theme.panel, 1.4f));
    // Created before "Fill" so that the value is drawn over the shield. Both start at zero width
    // and are anchored at the left edge, so they grow to the right when the bar widens them.
    RectTransform& alt = Element("Shield", root, {0, 0.5f}, {0, size.y - 2 * inset}, {inset, 0});
    AddImage(alt, Color{0.85f, 0.87f, 0.92f, 0.9f}).raycastTarget = false;
    RectTransform& main = Element("Fill", root, {0, 0.5f}, {0, size.y - 2 * inset}, {inset, 0});
    AddImage(main, fill).raycastTarget = false;
    RectTransform& frame = Element("Frame", root, {0, 0}, size);
    AddImage(frame, theme.frame, ImageShape::Frame).raycastTarget = false;
    Text(root, "Tag", {0, 0.5f}, {60, 30}, {10, 0}, "<b>" + tag + "</b>", theme.fontSmall,
         theme.text);
    Label& cur = Text(root, "Value", {0.5f, 0.5f}, {150, 30}, {-80, 0}, "", theme.fontSmall,
                      theme.text, engine::TextAlign::Right);
    Text(root, "Slash", {0.5f, 0.5f}, {20, 30}, {0, 0}, "/", theme.fontSmall, theme.text,
         engine::TextAlign::Center);
    Label& max = Text(root, "Max", {0.5f, 0.5f}, {150, 30}, {80, 0}, "", theme.fontSmall,
                      theme.text, engine::TextAlign::Left);
    // The bar component drives the elements made above: it gets both fills, the two number labels
    // and the width range 0 to 412. These must be set before UpdateText and UpdateBarFill are
    // called below.
    auto& bar = root.gameObject().AddComponent<UIUnitFrame_Bar>();
    bar.m_TargetTransform = main;
    bar.m_AltTargetTransform = alt;
    bar.m_MinWidth = 0;
    bar.m_MaxWidth = size.x - 2 * inset;
    bar.m_CurValueText = cur;
    bar.m_MaxValueText = max;
    bar.m_MaxValue = 0;
    bar.m_CurValue = 0;
    bar.UpdateText();
    bar.UpdateBarFill();
    // Written after UpdateText so that an empty bar shows "0" as its maximum, whatever that call
    // put there.
    max.text = "0";
    return bar;
}

// The pad, in reading order, with the step each button takes (None: the centre, which skips).
struct PadButton {
    const char* name;
    const char* arrow;
    engine::Direction8 step;
    // A pointer to the HUD's own handle for this button, which lets one loop in Build fill all
    // nine handles without a switch on the direction.
    engine::Handle<ActionButtonController> BattleUIController::*controller;
};
// The order matters: Build adds the buttons in this order to a grid of three columns, so the fifth
// entry lands in the centre. Moving a row moves the button on screen but not the step it stands
// for.
constexpr PadButton PadButtons[] = {
    {"UpLeft", "↖", engine::Direction8::UpLeft, &BattleUIController::arrowUpLeftController},
    {"Up", "↑", engine::Direction8::Up, &BattleUIController::arrowUpController},
    {"UpRight", "↗", engine::Direction8::UpRight, &BattleUIController::arrowUpRightController},
    {"Left", "←", engine::Direction8::Left, &BattleUIController::arrowLeftController},
    {"Middle", "•", engine::Direction8::None, &BattleUIController::arrowMiddleController},
    {"Right", "→", engine::Direction8::Right, &BattleUIController::arrowRightController},
    {"DownLeft", "↙", engine::Direction8::DownLeft, &BattleUIController::arrowDownLeftController},
    {"Down", "↓", engine::Direction8::Down, &BattleUIController::arrowDownController},
    {"DownRight", "↘", engine::Direction8::DownRight,
     &BattleUIController::arrowDownRightController},
};

// The keys printed under a pad button: the keypad's, then the other key that does the same.
std::string PadKeys(engine::Direction8 step) {
    // The centre is no step, so it has no StepBinding to look up; its two keys come from the skip
    // keys instead.
    if (step == engine::Direction8::None) {
        return Keys::KeyName(Keys::Skip[0]) + " " + Keys::KeyName(Keys::Skip[1]);
    }
    const Keys::StepBinding& binding = Keys::StepOf(step);
    return Keys::KeyName(binding.keypad) + " " + Keys::KeyName(binding.vi);
}

// The image itself is clear and only its glyph is seen. It ignores the pointer so that a press on
// the glyph still reaches the button. A button's four icons share this one spot, a little above
// the middle to leave room for the keys, and SetActionType chooses which of them is visible.
engine::GameObject& PadIcon(RectTransform& button, const char* name, const char* glyph,
                            Color color) {
    RectTransform& r = Element(name, button, {0.5f, 0.4f}, {56, 56});
    Image& image = AddImage(r, Color::clear());
    image.glyph = glyph;
    image.glyphColor = color;
    image.raycastTarget = false;
    return r.gameObject();
}

// The window starts hidden and waits for a Show. The name is set after instantiation, replacing
// whatever the template gave the object.
engine::ui::Window& MakeWindow(RectTransform& parent, const std::string& name, Vector2 size,
                               bool modal) {
    RectTransform& w = Make("UI/Panel", parent);
    w.Place({0.5f, 0.5f}, size);
    w.gameObject().name = name;
    auto& window = w.gameObject().AddComponent<engine::ui::Window>();
    window.modal = modal;
    window.Hide();
    return window;
}

} // namespace

void BattleUIController::RegisterTemplates(const engine::ui::Theme& theme) {
    engine::Templates& templates = engine::Engine::Current().templates();
    // "UI/Panel" stands for the whole kit: if it is registered, the rest of the kit is taken to be
    // there too and is not registered again.
    if (!templates.Has("UI/Panel")) {
        engine::ui::RegisterKitTemplates(templates, theme);
    }
    RegisterCombatTextTemplates(templates, theme);
    // The builders below run whenever a template is instantiated, which can be long after this
    // call returns. They therefore share ownership of a copy of the theme instead of keeping the
    // caller's reference.
    auto t = std::make_shared<const engine::ui::Theme>(theme);
    {
        templates.Register(HintTemplate, [t](engine::GameObject& o) {
            RectTransform& r = o.AddComponent<RectTransform>();
            r.Place({0.5f, 1}, {1000, 44});
            RectTransform& text = engine::ui::CreateElement("Text", &r);
            text.Stretch();
            Label& l = text.gameObject().AddComponent<Label>();
            l.fontSize = t->hint.size;
            l.bold = t->hint.bold;
            l.outline = t->hint.outline;
            l.color = t->hint.color;
            l.backing = {t->panel.r, t->panel.g, t->panel.b, 0.8f};
            l.alignment = engine::TextAlign::Center;
        });
    }
    {
        // A note over the map that leaves the map clickable: the player is to choose a tile.
        templates.Register(SkillTutorialTemplate, [t](engine::GameObject& o) {
            o.name = "SkillTutorial";
            RectTransform& r = o.AddComponent<RectTransform>();
            r.Place({0.5f, 0}, {1100, 70}, {0, 160});
            Image& back = o.AddComponent<Image>();
            back.color = t->panel;
            back.raycastTarget = false;
            // The text is fetched when the note is instantiated, so it appears in the language of
            // that moment. It has no locale binding and does not change while it is up.
            Label& l = Text(r, "Text", {0.5f, 0.5f}, {1060, 60}, {0, 0}, Locale::SkillTutorial(),
                            t->fontBody, t->text, engine::TextAlign::Center);
            l.wrap = true;
            // The note arranges its own removal as it is built, so whoever instantiates it need
            // not keep track of it.
            engine::Destroy(o, SkillTutorialSeconds);
        });
    }
    {
        templates.Register("UI/SpellSelected", [t](engine::GameObject& o) {
            RectTransform& r = o.AddComponent<RectTransform>();
            r.Stretch(-6);
            Image& frame = o.AddComponent<Image>();
            frame.shape = ImageShape::CornerFrame;
            frame.frameWidth = 4;
            frame.color = t->accent;
            // The frame takes no pointer events, so the control it is laid over stays clickable.
            frame.raycastTarget = false;
        });
    }
}

// Builds the whole HUD on a root object of its own and returns the controller, which belongs to
// that object and not to the caller. A missing theme throws before anything is registered or
// created. The level and the player are set only after Build, since the labels, bars and slots
// that show them do not exist earlier.
BattleUIController& BattleUIController::Attach(const Setup& setup) {
    if (setup.theme == nullptr) {
        throw std::invalid_argument("BattleUIController::Attach: no theme");
    }
    RegisterTemplates(*setup.theme);
    RectTransform& root = engine::ui::CreateElement(ObjectName, nullptr);
    root.Stretch();
    auto& canvas = root.gameObject().AddComponent<engine::ui::Canvas>();
    canvas.sortingOrder = 10;
    auto& hud = root.gameObject().AddComponent<BattleUIController>();
    hud.dungeonManager = setup.dungeonManager;
    hud.Build(*setup.theme);
    hud.SetDungeonLevel(setup.dungeonLevel);
    hud.SetPlayer(setup.player);
    hud.ShowPlayerUI();
    return hud;
}

// Creates the elements and stores handles to them in the controller's fields. It is meant to run
// once per HUD, because a second call would add a second set of elements. Callbacks capture a
// handle to the HUD and look it up when they run, so one that fires after the HUD is destroyed
// does nothing.
void BattleUIController::Build(const engine::ui::Theme& theme) {
    RectTransform& root = *GetComponent<RectTransform>();
    const Color text = theme.text;

    // What the settings window switches off while it is open.
    RectTransform& battle = engine::ui::CreateElement("Battle", &root);
    battle.Stretch();
    // The bars, titles, slots, pad and settings button hang under this group. The status detail,
    // tooltip, hints and quit dialog hang under the root, so switching the group off does not
    // affect them.
    battleGroup = battle.gameObject().AddComponent<engine::ui::CanvasGroup>();

    // Bars, level and floor top-left.
    HPBar = MakeBar(battle, "HPBar", {24, 24}, {0.80f, 0.22f, 0.24f, 1}, "HP", theme);
    // The first bar starts at 24 and is 34 high; a gap of 8 puts this one at 66. It ends at 100,
    // and the status icons start at 112.
    MPBar = MakeBar(battle, "MPBar", {24, 66}, {0.25f, 0.45f, 0.90f, 1}, "MP", theme);
    // Text over the map stands on a backing of its own.
    const Color backing{theme.panel.r, theme.panel.g, theme.panel.b, 0.8f};
    // Made before the labels so that they are drawn on it. It starts 8 to the right of the bars
    // (24 + 420 + 8 = 452) and runs from 20 to 104 in height, which covers both lines of text, at
    // 24 to 58 and 66 to 100.
    AddImage(Element("InfoBacking", battle, {0, 0}, {200, 84}, {452, 20}), backing).raycastTarget =
        false;
    Text(battle, "LevelTag", {0, 0}, {60, 34}, {464, 24}, "Lv", theme.fontBody, theme.accent);
    LevelText = Text(battle, "Level", {0, 0}, {120, 34}, {510, 24}, "", theme.fontBody, text);
    dungeonLevelLabel =
        Text(battle, "Floor", {0, 0}, {160, 34}, {464, 66}, "F1", theme.fontBody, text);

    // The status icons under them, and their detail.
    RectTransform& info = Make("UI/Panel", root);
    // The icon row ends at 112 + 48 = 160, so the detail opens 20 below it.
    info.Place({0, 0}, {460, 220}, {24, 180});
    info.gameObject().name = "StatusInfo";
    auto& infoWindow = info.gameObject().AddComponent<engine::ui::Window>();
    // One controller and one window serve all the status icons: each icon is given a handle to
    // this controller below, and the status shown last replaces the one before it.
    auto& infoController = info.gameObject().AddComponent<StatusInfoController>();
    infoController.window = infoWindow;
    infoWindow.Hide();
    RectTransform& infoIcon = Element("Icon", info, {0, 0}, {56, 56}, {16, 16});
    infoController.icon = AddImage(infoIcon, theme.accent, ImageShape::Circle);
    infoController.icon->glyphColor = theme.panel;
    infoController.titleLabel =
        Text(info, "Title", {0, 0}, {360, 40}, {84, 24}, "", theme.fontBody, theme.accent);
    Label& description =
        Text(info, "Description", {0, 0}, {428, 130}, {16, 80}, "", theme.fontSmall, text);
    description.wrap = true;
    infoController.descriptionLabel = description;

    // Each icon takes 56 of width, its 48 cell and a gap of 8, so the row's width includes one
    // unused gap after the last icon.
    RectTransform& icons =
        Element("StatusIcons", battle, {0, 0}, {StatusIconCount * 56.0f, 48}, {24, 112});
    statusIconsContainer = icons.gameObject();
    auto& iconGrid = icons.gameObject().AddComponent<engine::ui::GridLayout>();
    iconGrid.columns = StatusIconCount;
    iconGrid.cellSize = {48, 48};
    iconGrid.spacing = {8, 0};
    // The icons are a fixed pool made up front. They start inactive, and StatusIcon::SetStatus
    // switches a cell on or off as it gets or loses a status, so no objects are created during
    // play for this.
    for (int i = 0; i < StatusIconCount; ++i) {
        RectTransform& cell = engine::ui::CreateElement("Status", &icons);
        Image& image = AddImage(cell, theme.accent, ImageShape::Circle);
        image.glyphColor = theme.panel;
        auto& icon = cell.gameObject().AddComponent<StatusIcon>();
        icon.icon = image;
        icon.infoController = infoController;
        icon.stackLabel = Text(cell, "Stack", {1, 1}, {30, 24}, {4, 6}, "", theme.fontSmall, text,
                               engine::TextAlign::Right);
        statusIcons.emplace_back(icon);
        cell.gameObject().SetActive(false);
    }

    // The titles top-centre; the mini-map's corner top-right stays free.
    skillNameText = Text(battle, "SkillName", {0.5f, 0}, {900, 48}, {0, 28}, "", theme.fontTitle,
                         theme.accent, engine::TextAlign::Center);
    bossNameText = Text(battle, "BossName", {0.5f, 0}, {1000, 60}, {0, 84}, "",
                        theme.fontTitle * 1.4f, theme.critical.color, engine::TextAlign::Center);
    skillNameText->bold = bossNameText->bold = true;
    skillNameText->backing = bossNameText->backing = backing;

    // The spell and quick-use slots bottom-centre.
    RectTransform& row = Element("Slots", battle, {0.5f, 1}, {8 * 96 + 7 * 12, 96}, {0, -24});
    skillSlotsContainer = row.gameObject();
    auto& grid = row.gameObject().AddComponent<engine::ui::GridLayout>();
    grid.columns = 8;
    grid.cellSize = {96, 96};
    grid.spacing = {12, 0};
    // The spell's tooltip stands over the slots while a slot is held.
    TooltipController& tooltip = TooltipController::Build(root, theme);
    if (tooltip.window != nullptr) {
        // The slots reach 24 + 96 = 120 above the bottom edge, and 140 leaves a space of 20
        // between them and the tooltip.
        tooltip.window->GetComponent<RectTransform>()->Place({0.5f, 1}, {640, 520}, {0, -140});
    }
    toolTip = tooltip;
    static_assert(static_cast<std::size_t>(SpellSlotCount) == Keys::SpellSlots.size(),
                  "every spell slot has its key in the key table");
    for (int i = 0; i < SpellSlotCount; ++i) {
        engine::GameObject& o =
            engine::Engine::Current().templates().Instantiate("UI/SpellSlot", &row.transform());
        auto* kit = o.GetComponent<engine::ui::UISpellSlot>();
        // The icon and cooldown label are child parts that outlive the kit's slot component, so
        // their handles are taken before it is destroyed and passed on to the new slot.
        engine::Handle<Image> iconImage = kit->icon;
        engine::Handle<Label> cooldown = kit->cooldownLabel;
        // The battle's own slot takes the kit's place: the kit's takes no event meanwhile.
        kit->SetEnabled(false);
        o.engine().Destroy(*kit);
        auto& slot = o.AddComponent<UISpellSlot>();
        slot.icon = iconImage;
        slot.cooldownLabel = cooldown;
        slot.toolTip = tooltip;
        if (Image* icon = iconImage.Get()) {
            icon->glyphColor = text;
        }
        // Works on the same icon and label as the slot: it tints the icon and writes the remaining
        // cooldown according to what the player can cast.
        auto& refresher = o.AddComponent<UISlotRefresher>();
        refresher.icon = iconImage;
        refresher.slot = slot;
        refresher.label = cooldown;
        o.AddComponent<SpellSelectedEffect>();
        o.transform().Find("Key")->gameObject().GetComponent<Label>()->text =
            Keys::KeyName(Keys::SpellSlots[static_cast<std::size_t>(i)]);
        engine::Handle<BattleUIController> self(this);
        // SkillPressed counts slots from 1, so the first slot (i = 0) calls SkillPressed(1). The
        // index is captured by value because the loop variable is gone by the time of the click.
        slot.onClick.Add([self, i]() {
            if (BattleUIController* hud = self.Get()) {
                hud->SkillPressed(i + 1);
            }
        });
        spellSlots[static_cast<std::size_t>(i)] = slot;
    }
    {
        engine::Handle<BattleUIController> hud(this);
        // A slot's letter is worked out when the spell is assigned, so a change of language has to
        // recompute it. Empty slots are passed over inside RefreshGlyph.
        LocaleBinding::Bind(row.gameObject(), [hud] {
            if (BattleUIController* h = hud.Get()) {
                for (auto& slot : h->spellSlots) {
                    if (UISpellSlot* s = slot.Get()) {
                        s->RefreshGlyph();
                    }
                }
            }
        });
    }
    // An empty element that uses up one grid cell, setting the quick-use slots 12 + 96 + 12 = 120
    // apart from the spells.
    engine::ui::CreateElement("Gap", &row);
    for (int i = 0; i < 2; ++i) {
        RectTransform& s = Make("UI/EquipSlot", row);
        auto* slot = s.GetComponent<engine::ui::UIEquipSlot>();
        slot->dragAndDropEnabled = false;
        Text(s, "Key", {0, 1}, {30, 30}, {6, -4},
             Keys::KeyName(Keys::QuickSlots[static_cast<std::size_t>(i)]), theme.fontSmall,
             theme.accent);
        (i == 0 ? item1 : item2) = slot;
    }

    // Shown instead of the pad and the spells while the player channels.
    RectTransform& channel = Make("UI/Panel", battle);
    channel.Place({0.5f, 1}, {520, 96}, {0, -24});
    channel.gameObject().name = "Channeling";
    Text(channel, "Text", {0.5f, 0.5f}, {480, 60}, {0, 0}, "Channeling…", theme.fontTitle,
         theme.accent, engine::TextAlign::Center);
    channelingPanel = channel.gameObject();
    channel.gameObject().SetActive(false);

    // The pad bottom-left, each button with its keys.
    constexpr float cell = 92;
    // Three cells of 92 and two gaps of 8 make the pad 292 on each side.
    RectTransform& pad =
        Element("Pad", battle, {0, 1}, {3 * cell + 2 * 8, 3 * cell + 2 * 8}, {24, -24});
    movementContainer = pad.gameObject();
    auto& padGrid = pad.gameObject().AddComponent<engine::ui::GridLayout>();
    padGrid.columns = 3;
    padGrid.cellSize = {cell, cell};
    for (const PadButton& b : PadButtons) {
        RectTransform& button = engine::ui::CreateElement(b.name, &pad);
        AddImage(button, Darker(theme.accent, 0.45f));
        RectTransform& frame = Element("Frame", button, {0, 0}, {cell, cell});
        AddImage(frame, theme.frame, ImageShape::Frame).raycastTarget = false;
        auto& controller = button.gameObject().AddComponent<ActionButtonController>();
        controller.movementIcon = PadIcon(button, "Move", b.arrow, text);
        controller.attackIcon = PadIcon(button, "Attack", "✦", theme.critical.color);
        controller.interactIcon = PadIcon(button, "Interact", "◆", theme.accent);
        controller.blockIcon = PadIcon(button, "Block", "×", theme.dim);
        // Must follow the four assignments above, since SetActionType can only switch icons whose
        // handles are set. Until it runs, all four would be drawn on top of each other.
        controller.SetActionType(ActionButtonController::ActionType::MOVE);
        Text(button, "Keys", {0.5f, 1}, {cell, 26}, {0, -4}, PadKeys(b.step), theme.fontSmall,
             theme.accent, engine::TextAlign::Center);
        this->*b.controller = controller;
        // Only the centre acts through onPress. The arrows get no callback here; their state can
        // be read through the stored controllers with HeldOrPressed.
        if (b.controller == &BattleUIController::arrowMiddleController) {
            // The centre has no direction: pressing it skips the turn, as its keys do.
            engine::Handle<BattleUIController> hud(this);
            controller.onPress = [hud] {
                if (BattleUIController* h = hud.Get()) {
                    h->Forward(&DungeonManager::SkipFromInput);
                }
            };
        }
    }

    // The hints rise from above the slots.
    RectTransform& hints = Element("Hints", root, {0.5f, 1}, {1000, 44}, {0, -190});
    hintsContainer = hints.gameObject();

    // Settings (top-right, under the mini-map's corner) and the quit dialog.
    engine::Handle<BattleUIController> self(this);
    engine::ui::Button& settingsButton =
        MakeButton(battle, Locale::Settings, {1, 0}, {200, 52}, {-24, 300});
    settingsButton.gameObject().name = "SettingsButton";
    settingsButton.onClick.Add([self]() {
        if (BattleUIController* hud = self.Get()) {
            hud->ShowSettings();
        }
    });

    engine::ui::Window& quit = MakeWindow(root, "QuitDialog", {620, 260}, true);
    RectTransform& quitRect = *quit.GetComponent<RectTransform>();
    Label& question = Text(quitRect, "Message", {0.5f, 0}, {560, 110}, {0, 30}, "", theme.fontBody,
                           text, engine::TextAlign::Center);
    LocaleBinding::BindText(question, Locale::QuitGame);
    question.wrap = true;
    // Shared by the YES button and the window's own confirm, so both routes behave alike. The
    // dialog is hidden before goTown runs, and with no goTown set, confirming just closes it.
    auto confirm = [self]() {
        BattleUIController* hud = self.Get();
        if (hud == nullptr) {
            return;
        }
        if (!hud->quitDialog.IsNone()) {
            hud->quitDialog->Hide();
        }
        if (hud->goTown) {
            hud->goTown();
        }
    };
    quit.onConfirm = confirm;
    MakeButton(quitRect, Locale::YES, {0.5f, 1}, {200, 56}, {-110, -28}).onClick.Add(confirm);
    MakeButton(quitRect, Locale::NO, {0.5f, 1}, {200, 56}, {110, -28}).onClick.Add([self]() {
        if (BattleUIController* hud = self.Get(); hud != nullptr && !hud->quitDialog.IsNone()) {
            hud->quitDialog->Hide();
        }
    });
    // Can be assigned last because the callbacks above read quitDialog through the HUD when they
    // are pressed, not when they are created.
    quitDialog = quit;
}

} // namespace vm
