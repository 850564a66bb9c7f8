#pragma once

#include "data/ItemTypes.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <string>

namespace engine::ui {
class Image;
class Label;
} // namespace engine::ui

namespace vm {

// A floating combat text (a pooled "UI/DamageText" or "UI/ElementText"): a number or a word over
// a character that scatters a little so that texts of one blow do not cover each other, rises,
// fades and goes back to its pool.
class InteractTextController : public engine::Component {
public:
    // How long the text stays and how far it rises, in seconds and reference pixels.
    static constexpr float LifeSeconds = 0.9f;
    static constexpr float RisePixels = 60;
    // The scatter's half-widths are in world units; this turns them into reference pixels.
    static constexpr float PixelsPerUnit = 100;

    engine::Handle<engine::ui::Label> label;
    engine::Handle<engine::ui::Image> icon;
    engine::Handle<engine::ui::Image> CritImage;
    // The element marks: a glyph each (the icon is never told by colour alone).
    std::string fireIcon = "火", waterIcon = "水", thunderIcon = "雷", chaosIcon = "混",
                voidIcon = "空";
    float xOffset = 0.2f;
    float yOffset = 0.1f;
    float outlineWidth = 0;
    // The text's size against the template's: damage the player takes reads smaller than the
    // damage the player deals, so the two are told apart at a glance.
    float sizeScale = 1;

    // The outline that keeps a colour readable over the dark map: a light one round a dark
    // colour (the shield's grey, the MP's blue), a dark one round the rest.
    static engine::Color OutlineFor(engine::Color colour);

    void OnEnable() override;
    void Update() override;

    void Show(const std::string& text, bool isCrit, engine::Color colour);
    // An element outside 1 to 5 shows the fire mark in the plain damage colour.
    void Show(const std::string& text, MagicElement element);

    float age() const { return age_; }
    engine::Vector2 scatter() const { return scatter_; }

private:
    void Scatter();
    void Place();

    void Style(engine::Color colour);

    float age_ = 0;
    engine::Vector2 scatter_;
    float baseSize_ = 0;
};

} // namespace vm
