#include "engine/ui/RectTransform.h"

#include "engine/Engine.h"

namespace engine::ui {

Rect RectTransform::Resolve(const Rect& parent) const {
    float ax0 = parent.x + anchorMin.x * parent.width;
    float ax1 = parent.x + anchorMax.x * parent.width;
    float ay0 = parent.y + anchorMin.y * parent.height;
    float ay1 = parent.y + anchorMax.y * parent.height;
    float w = std::max(0.0f, ax1 - ax0 + sizeDelta.x);
    float h = std::max(0.0f, ay1 - ay0 + sizeDelta.y);
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

RectTransform& CreateElement(std::string name, RectTransform* parent) {
    Engine& engine = Engine::Current();
    GameObject& object =
        engine.CreateObject(std::move(name), parent != nullptr ? &parent->transform() : nullptr);
    return object.AddComponent<RectTransform>();
}

} // namespace engine::ui
