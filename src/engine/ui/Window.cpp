#include "engine/ui/Window.h"

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

void Window::Awake() {
    open_ = gameObject().activeSelf();
}

void Window::Show() {
    GameObject& object = gameObject();
    // In front of everything of its canvas, not only of its siblings: a window opened later is
    // drawn over one opened before and takes the keys first, wherever each was built.
    for (Transform* t = &object.transform(); t != nullptr && t->parent() != nullptr;
         t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>() != nullptr) {
            break;
        }
        t->SetAsLastSibling();
    }
    open_ = true;
    object.SetActive(true);
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (group != nullptr) {
        group->blocksRaycasts = true;
        if (fadeSeconds > 0) {
            group->alpha = 0;
            object.engine().tweens().Fade(object, 1, fadeSeconds).SetIgnoreTimeScale(true);
        } else {
            object.engine().tweens().KillAll(object);
            group->alpha = 1;
        }
    }
    onShow();
}

void Window::Hide() {
    // A window built inside a scene is hidden before it wakes (when it learns it is open): an
    // active one is always taken down.
    if (!open_ && !gameObject().activeSelf()) {
        return;
    }
    open_ = false;
    GameObject& object = gameObject();
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (group != nullptr && fadeSeconds > 0 && object.activeInHierarchy()) {
        group->blocksRaycasts = false;
        // The object may be destroyed before the fade ends, so the callback holds a handle and
        // checks it.
        Handle<GameObject> self(object);
        object.engine()
            .tweens()
            .Fade(object, 0, fadeSeconds)
            .SetIgnoreTimeScale(true)
            .OnComplete([self] {
                if (GameObject* o = self.Get()) {
                    o->SetActive(false);
                }
            });
    } else {
        object.SetActive(false);
    }
    onHide();
}

bool Window::IsOpen() const {
    return open_ && gameObject().activeInHierarchy();
}

} // namespace engine::ui
