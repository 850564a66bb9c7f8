/*
 * Drives a short-lived text that floats up from a character and fades. Enabling rewinds its clock,
 * one of the two Show overloads then fills in text and colour and picks a random offset, and
 * Update ages it until it is handed back to the pool. Place turns age and offset into position and
 * opacity, so Update and Scatter both call it. Show must follow enabling, because OnEnable clears
 * the offset.
 */
#include "actors/InteractTextController.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Global.h"
#include "foundation/PoolManager.h"

#include <algorithm>

namespace vm {

// A pooled text comes back with its last age and offset, so both are cleared before Place puts it
// at its starting point, fully opaque.
void InteractTextController::OnEnable() {
    transform().SetLocalScale({1, 1, 1});
    age_ = 0;
    scatter_ = {0, 0};
    Place();
}

void InteractTextController::Update() {
    age_ += engine::Time::deltaTime();
    Place();
    if (age_ >= LifeSeconds) {
        PoolManager::ReleaseObject(gameObject());
    }
}

void InteractTextController::Place() {
    auto* rect = GetComponent<engine::ui::RectTransform>();
    float t = std::clamp(age_ / LifeSeconds, 0.0f, 1.0f);
    if (rect != nullptr) {
        // It rises from the top edge of its character's tile (the canvas it floats on), so
        // that it never starts over the character itself. Up is negative on the screen.
        const engine::Transform* parent = transform().parent();
        const auto* tile = parent != nullptr
                               ? parent->gameObject().GetComponent<engine::ui::RectTransform>()
                               : nullptr;
        const float top = tile != nullptr ? -tile->sizeDelta.y * 0.5f : 0;
        // With a tile 100 high and no scatter, the text starts at -50 and at half its life stands
        // at -50 - 30 = -80.
        rect->anchoredPosition = {scatter_.x, top + scatter_.y - RisePixels * t};
    }
    // The last third fades out.
    float alpha = t < 2.0f / 3.0f ? 1.0f : (1.0f - t) * 3.0f;
    if (engine::ui::Label* l = label.Get()) {
        l->tint.a = alpha;
    }
    if (engine::ui::Image* i = icon.Get()) {
        i->tint.a = alpha;
    }
}

void InteractTextController::Scatter() {
    // Where a number lands is a look: it draws from the looks stream, so that a run plays the
    // same with or without its numbers on screen.
    scatter_ = {engine::LooksRandom::Range(-xOffset, xOffset) * PixelsPerUnit,
                -engine::LooksRandom::Range(-yOffset, yOffset) * PixelsPerUnit};
    Place();
}

engine::Color InteractTextController::OutlineFor(engine::Color c) {
    // Green weighs most: pure green gives 0.7152 and a black outline, pure blue 0.0722 and the
    // light one.
    const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    return luminance < 0.35f ? engine::Color{0.93f, 0.94f, 0.96f, 1} : engine::Color::black();
}

void InteractTextController::Style(engine::Color colour) {
    if (engine::ui::Label* l = label.Get()) {
        // The template's size is kept once; scaling the current size instead would shrink a reused
        // text again on each Show, at 0.5 from 20 to 10 to 5.
        if (baseSize_ <= 0) {
            baseSize_ = l->fontSize;
        }
        l->fontSize = baseSize_ * sizeScale;
        l->outline = true;
        l->outlineColor = OutlineFor(colour);
        l->color = colour;
    }
}

void InteractTextController::Show(const std::string& text, bool isCrit, engine::Color colour) {
    outlineWidth = 0.2f;
    Style(isCrit ? Global::CritColor : colour);
    if (engine::ui::Label* l = label.Get()) {
        l->text = text;
    }
    // Set both ways, or a reused text would keep the mark of an earlier critical hit.
    if (engine::ui::Image* c = CritImage.Get()) {
        c->gameObject().SetActive(isCrit);
    }
    Scatter();
}

void InteractTextController::Show(const std::string& text, MagicElement element) {
    const std::string* mark = &fireIcon;
    engine::Color colour = Global::DamageColor;
    switch (static_cast<int>(element)) {
    case 1:
        colour = Global::DamageFireColor;
        break;
    case 2:
        mark = &waterIcon;
        colour = Global::DamageWaterColor;
        break;
    case 3:
        mark = &thunderIcon;
        colour = Global::DamageThunderColor;
        break;
    case 4:
        mark = &chaosIcon;
        colour = Global::DamageChaosColor;
        break;
    case 5:
        mark = &voidIcon;
        colour = Global::DamageVoidColor;
        break;
    default:
        break;
    }
    if (engine::ui::Image* i = icon.Get()) {
        i->glyph = *mark;
        i->glyphColor = colour;
    }
    Style(colour);
    if (engine::ui::Label* l = label.Get()) {
        l->text = text;
    }
    Scatter();
}

} // namespace vm
