/*
 * Turns anchors, pivot and size into a rectangle inside the parent's, and keeps a per-element list
 * of the kit components on its object. That list is rebuilt when the object's components version
 * differs from the stored one, so callers get raw pointers without a search each time.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Window.h"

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

const ElementParts& RectTransform::parts() const {
    const GameObject& object = gameObject();
    if (partsVersion_ == object.componentsVersion()) {
        return parts_;
    }
    partsVersion_ = object.componentsVersion();
    parts_ = ElementParts{};
    for (const auto& owned : object.components()) {
        Component* c = owned.get();
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            parts_.graphics.push_back(g);
        }
        if (auto* l = dynamic_cast<ILayoutElement*>(c)) {
            parts_.layouts.push_back(l);
        }
        // The first group found wins; later ones on the same object are ignored.
        if (auto* g = dynamic_cast<CanvasGroup*>(c); g != nullptr && parts_.group == nullptr) {
            parts_.group = g;
        }
        if (auto* w = dynamic_cast<Window*>(c); w != nullptr && parts_.window == nullptr) {
            parts_.window = w;
        }
    }
    return parts_;
}

RectTransform& CreateElement(std::string name, RectTransform* parent) {
    Engine& engine = Engine::Current();
    GameObject& object =
        engine.CreateObject(std::move(name), parent != nullptr ? &parent->transform() : nullptr);
    return object.AddComponent<RectTransform>();
}

} // namespace engine::ui
