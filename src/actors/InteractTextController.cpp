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
        // Up is negative on the screen.
        rect->anchoredPosition = {scatter_.x, scatter_.y - RisePixels * t};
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

void InteractTextController::Show(const std::string& text, bool isCrit, engine::Color colour) {
    outlineWidth = 0.2f;
    if (engine::ui::Label* l = label.Get()) {
        l->outline = true;
        l->color = isCrit ? Global::CritColor : colour;
        l->text = text;
    }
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
    if (engine::ui::Label* l = label.Get()) {
        l->color = colour;
        l->text = text;
    }
    Scatter();
}

} // namespace vm
