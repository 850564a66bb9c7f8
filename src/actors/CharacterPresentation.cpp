/*
 * Builds the parts shown over a battle character and gives it its sounds and carried items.
 * AttachCharacterPresentation needs the character's tag and ability controller in place
 * beforehand, since they decide which parts are made and whether they are filled; it tests for
 * each part first, so a repeated call doubles nothing. The bars are created without a size, and
 * CharacterBarsLayout gives them one from the current tile side, again whenever zoom or interface
 * scale changes it. RegisterCombatTextTemplates stands apart: it only stores builders, which run
 * when an object is made from their path.
 */
#include "actors/CharacterPresentation.h"

#include "actors/CharacterSounds.h"
#include "actors/InteractTextController.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeCharacterSoundController.h"
#include "actors/RoguelikeInventoryController.h"
#include "actors/RoguelikeUIController.h"
#include "dungeon/MapObject.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiSystem.h"
#include "foundation/AudioController.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vm {

namespace {

using engine::ui::Image;
using engine::ui::Label;
using engine::ui::RectTransform;

RectTransform& Child(RectTransform& parent, const char* name, engine::Vector2 anchor,
                     engine::Vector2 size, engine::Vector2 offset = {0, 0}) {
    RectTransform& r = engine::ui::CreateElement(name, &parent);
    r.Place(anchor, size, offset);
    return r;
}

// Decoration only: with raycastTarget off, a bar drawn over a tile does not take the pointer from
// what lies beneath it.
Image& AddImage(RectTransform& r, engine::Color color) {
    Image& image = r.gameObject().AddComponent<Image>();
    image.color = color;
    image.raycastTarget = false;
    return image;
}

Label& FloatingLabel(RectTransform& root, const engine::ui::TextStyle& style) {
    RectTransform& r = Child(root, "Text", {0.5f, 0.5f}, {220, 56});
    Label& l = r.gameObject().AddComponent<Label>();
    l.fontSize = style.size;
    l.bold = style.bold;
    l.outline = true;
    l.color = style.color;
    l.alignment = engine::TextAlign::Center;
    return l;
}

// A bar over the character: its track and the fill that shows the share (sized by the layout).
Image& InWorldBar(RectTransform& parent, const char* name, engine::Color fill,
                  engine::GameObject*& container) {
    // Both rectangles start at zero size until the layout places them. The fill is a child of the
    // track, so hiding the container hides both; the caller gets the fill as the result and the
    // track through container.
    RectTransform& track = Child(parent, name, {0.5f, 0}, {0, 0});
    AddImage(track, {0.05f, 0.05f, 0.06f, 0.85f});
    RectTransform& bar = Child(track, "Fill", {0, 0}, {0, 0}, {1, 1});
    Image& image = AddImage(bar, fill);
    container = &track.gameObject();
    return image;
}

// What is game and not looks: the player's inventory or anyone else's drops.
void AttachCarriedItems(engine::GameObject& character, const DataManager* database,
                        int usedInventorySlots) {
    // The component is added even when the character's data or the database is missing, and is
    // then left unbuilt. As the test is for the component alone, calling again later does not
    // build it.
    const bool player = character.CompareTag("Player");
    auto* ability = character.GetComponent<RoguelikeAbilityController>();
    const bool hasData = ability != nullptr && ability->ability() != nullptr;
    if (player) {
        if (character.GetComponent<RoguelikeInventoryController>() == nullptr) {
            auto& inventory = character.AddComponent<RoguelikeInventoryController>();
            // BuildInventory takes no arguments, so what it needs has to be on the component
            // before it is called; the same holds for the drops below.
            inventory.database = database;
            inventory.usedSlots = usedInventorySlots;
            inventory.abilityController = ability;
            if (hasData && database != nullptr) {
                inventory.BuildInventory();
            }
        }
    } else if (character.GetComponent<RoguelikeDropsController>() == nullptr) {
        auto& drops = character.AddComponent<RoguelikeDropsController>();
        drops.database = database;
        if (hasData && database != nullptr) {
            drops.BuildDrops();
        }
    }
}

} // namespace

// Screen pixels per world unit divided by the interface scale, a tile being one unit wide: 96
// pixels at scale 1.5 give 64. Without a camera or a positive scale the result is 0, which
// LateUpdate takes as nothing to lay out yet.
float CharacterBarsLayout::TileSide() const {
    const engine::Camera* camera = engine::Camera::main();
    const float scale = engine::ui::UiSystem::Of(gameObject().engine()).scale();
    return camera != nullptr && scale > 0 ? camera->PixelsPerUnit() / scale : 0;
}

void CharacterBarsLayout::LateUpdate() {
    const float t = TileSide();
    // Runs each frame but works only when the side has changed. laidOutFor_ starts at -1, so the
    // first positive side always gets through.
    if (t <= 0 || std::abs(t - laidOutFor_) < 0.01f) {
        return;
    }
    // Noted before the root is checked, so a layout without a root does not try again until the
    // side changes; root has to be set before the first call.
    laidOutFor_ = t;
    RectTransform* r = root.Get();
    if (r == nullptr) {
        return;
    }
    // The canvas is the character's tile, centred on it.
    r->pivot = {0.5f, 0.5f};
    r->sizeDelta = {t, t};
    // The player is given no level label, so its bars are centred over the whole tile.
    const bool withLevel = !level.IsNone();
    // The minimums keep the bars visible when zoomed out: a side of 30 would give 3 and 1.8, and
    // gets 4 and 3.
    const float barHeight = std::max(BarHeight * t, 4.0f);
    const float breakHeight = std::max(BreakHeight * t, 3.0f);
    // For a side of 100, a body with a level has its bar from 30 to 97, leaving the margin at the
    // right; without one it runs from 7 to 93.
    const float left = withLevel ? LevelWidth * t : (1 - BarWidth) * t / 2;
    const float width = withLevel ? t * (1 - Margin) - left : BarWidth * t;
    // The fill is two smaller than its track and set in by one, which leaves a border of one all
    // round; the clamp keeps a tiny track from giving a negative size.
    auto place = [](RectTransform* track, RectTransform* fill, engine::Vector2 at,
                    engine::Vector2 size) {
        if (track == nullptr) {
            return;
        }
        track->Place({0, 0}, size, at);
        if (fill != nullptr) {
            fill->Place({0, 0}, {std::max(size.x - 2, 0.0f), std::max(size.y - 2, 0.0f)}, {1, 1});
        }
    };
    // For a side of 100 the health bar covers 3 to 13 and the break bar starts at 14, one below
    // it.
    place(hpTrack.Get(), hpFill.Get(), {left, Margin * t}, {width, barHeight});
    place(breakTrack.Get(), breakFill.Get(), {left, Margin * t + barHeight + 1},
          {width, breakHeight});
    if (engine::ui::Label* l = level.Get()) {
        l->fontSize = std::max(LevelSize * t, MinimumLevelSize);
        // The label is a child of the health track, so the negative offset takes back the track's
        // own position and brings the label to the tile's corner.
        if (auto* rect = l->GetComponent<RectTransform>()) {
            // Beside the bar, inside the tile's top-left corner; it goes with the bar.
            rect->Place({0, 0}, {left, l->fontSize * 1.2f}, {-left, -Margin * t});
        }
    }
}

void RegisterCombatTextTemplates(engine::Templates& templates, const engine::ui::Theme& theme) {
    // The builders run long after this call, when the caller's theme may be gone, so both share
    // one copy of it.
    auto t = std::make_shared<const engine::ui::Theme>(theme);
    {
        templates.Register(RoguelikeUIController::DamageTextPath, [t](engine::GameObject& o) {
            RectTransform& r = o.AddComponent<RectTransform>();
            r.Place({0.5f, 0.5f}, {220, 56});
            auto& text = o.AddComponent<InteractTextController>();
            text.label = FloatingLabel(r, t->damage);
        });
    }
    {
        templates.Register(RoguelikeUIController::ElementTextPath, [t](engine::GameObject& o) {
            RectTransform& r = o.AddComponent<RectTransform>();
            r.Place({0.5f, 0.5f}, {220, 56});
            auto& text = o.AddComponent<InteractTextController>();
            text.label = FloatingLabel(r, t->damage);
            // The element's glyph beside the number: the colour alone never tells it.
            RectTransform& mark = Child(r, "Icon", {0.5f, 0.5f}, {40, 40}, {-62, 0});
            Image& icon = mark.gameObject().AddComponent<Image>();
            // Fully transparent at first, so no blank square shows before the text is given its
            // element.
            icon.color = engine::Color::clear();
            icon.raycastTarget = false;
            text.icon = icon;
            // Glyphs are taken by position in the theme's elements; reordering that list would
            // swap them without any error.
            text.fireIcon = t->elements[0].glyph;
            text.waterIcon = t->elements[1].glyph;
            text.thunderIcon = t->elements[2].glyph;
            text.chaosIcon = t->elements[3].glyph;
            text.voidIcon = t->elements[4].glyph;
        });
    }
}

void AttachCharacterPresentation(engine::GameObject& character, const engine::ui::Theme& theme,
                                 const DataManager* database, int usedInventorySlots) {
    const bool player = character.CompareTag("Player");
    auto* ability = character.GetComponent<RoguelikeAbilityController>();
    const bool hasData = ability != nullptr && ability->ability() != nullptr;

    // This one test guards the bars, the layout and the level label as well: a character that
    // comes with its own UI controller gets none of them.
    if (character.GetComponent<RoguelikeUIController>() == nullptr) {
        auto& ui = character.AddComponent<RoguelikeUIController>();
        character.AddComponent<RoguelikeUIBars>();
        RectTransform& root = engine::ui::CreateElement("Bars", nullptr);
        root.transform().SetParent(&character.transform(), false);
        root.anchorMin = root.anchorMax = {0, 0};
        root.pivot = {0.5f, 0.5f};
        // Only a starting size; the layout replaces it with the tile's side.
        root.sizeDelta = {60, 60};
        auto& canvas = root.gameObject().AddComponent<engine::ui::Canvas>();
        canvas.renderMode = engine::ui::RenderMode::WorldSpace;
        canvas.follow = character;
        ui.camvas = root.gameObject();
        engine::GameObject* hpContainer = nullptr;
        engine::GameObject* breakContainer = nullptr;
        ui.InCharacterHPBar = InWorldBar(root, "HP", {0.86f, 0.20f, 0.20f, 1}, hpContainer);
        ui.InCharacterBreakBar = InWorldBar(root, "Break", theme.accent, breakContainer);
        ui.HPBarContainer = hpContainer;
        ui.BreakBarContainer = breakContainer;
        auto& layout = character.AddComponent<CharacterBarsLayout>();
        layout.root = root;
        layout.hpTrack = hpContainer->GetComponent<RectTransform>();
        layout.hpFill = ui.InCharacterHPBar->GetComponent<RectTransform>();
        layout.breakTrack = breakContainer->GetComponent<RectTransform>();
        layout.breakFill = ui.InCharacterBreakBar->GetComponent<RectTransform>();
        if (!player) {
            // Under the health bar's container, so that a body's level goes with its bars.
            RectTransform& level =
                Child(*hpContainer->GetComponent<RectTransform>(), "Level", {0, 0}, {40, 24});
            Label& label = level.gameObject().AddComponent<Label>();
            label.fontSize = theme.fontSmall;
            label.color = theme.text;
            label.outline = true;
            label.alignment = engine::TextAlign::Right;
            ui.LevelText = label;
            layout.level = label;
        }
        // Laid out at once, after every handle is set, so that the bars need not wait a frame for
        // their size. If there is no camera yet, a later frame does it.
        layout.LateUpdate();
        auto* mapObject = character.GetComponent<MapObject>();
        // The player and its summons get the ally colour; everything else gets the enemy colour,
        // including a character without a MapObject.
        if (player || (mapObject != nullptr && mapObject->roguelikeObjectType ==
                                                   MapObject::RoguelikeObjectType::PlayerSummon)) {
            ui.SetAllienceColor();
        } else {
            ui.SetEnemyColor();
        }
        // Set even without data, and before ReloadUIStatus, which takes no arguments and has to
        // find it on the controller.
        ui.abilityController = ability;
        if (hasData) {
            ui.ReloadUIStatus();
        }
    }
    if (player && character.GetComponent<engine::AudioSource>() == nullptr) {
        // The player's own voice; everyone else sounds on the scene's shared source.
        character.AddComponent<engine::AudioSource>().outputGroup = AudioController::EffectGroup;
    }
    // Clips are handed out only with a controller made here, so one that was already present keeps
    // the sounds it has.
    if (character.GetComponent<RoguelikeCharacterSoundController>() == nullptr) {
        character.AddComponent<RoguelikeCharacterSoundController>();
        GiveCharacterSounds(character);
    }
    AttachCarriedItems(character, database, usedInventorySlots);
}

} // namespace vm
