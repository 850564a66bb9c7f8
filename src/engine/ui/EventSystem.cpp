#include "engine/ui/EventSystem.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"

namespace engine::ui {

namespace {

PointerEvent Make(PointerEventKind kind, Vector2 position, GameObject* other = nullptr,
                  bool accepted = false) {
    PointerEvent e;
    e.kind = kind;
    e.position = position;
    e.other = other;
    e.accepted = accepted;
    return e;
}

} // namespace

// Returns the nearest enabled handler that accepts the kind. If a group disables that handler's
// object the search stops with null, so the event does not fall through to an ancestor.
IPointerHandler* EventSystem::HandlerFor(GameObject* object, PointerEventKind kind) {
    for (Transform* t = object != nullptr ? &object->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        GameObject& o = t->gameObject();
        for (IPointerHandler* h : o.GetComponents<IPointerHandler>()) {
            // The enabled state belongs to Component; a handler that is not one counts as enabled.
            auto* c = dynamic_cast<Component*>(h);
            if ((c == nullptr || c->isActiveAndEnabled()) && h->AcceptsPointer(kind)) {
                return GroupStateOf(o).interactable ? h : nullptr;
            }
        }
    }
    return nullptr;
}

// A null handler is allowed, so callers can pass the result of HandlerFor directly. A standard
// exception is logged and the rest of the update continues.
void EventSystem::Send(IPointerHandler* handler, PointerEvent& event) {
    if (handler == nullptr) {
        return;
    }
    try {
        handler->OnPointer(event);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("UI: a pointer handler failed: ") + e.what());
    }
}

// Answers for the latest ProcessKeys call; both Enter keys share one flag.
bool EventSystem::KeyConsumed(KeyCode key) const {
    switch (key) {
    case KeyCode::Escape:
        return escapeTaken_;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
        return enterTaken_;
    default:
        return false;
    }
}

void EventSystem::ProcessKeys(UiSystem& ui, InputState& input) {
    escapeTaken_ = enterTaken_ = false;
    bool escape = input.GetKeyDown(KeyCode::Escape);
    bool enter = input.GetKeyDown(KeyCode::Return) || input.GetKeyDown(KeyCode::KeypadEnter);
    if (!escape && !enter) {
        return;
    }
    auto open = ui.OpenWindows();
    if (open.empty()) {
        return;
    }
    // Held by handle because Cancel may destroy the window before Enter is handled in the same
    // update.
    Handle<Window> top(open.back());
    if (escape) {
        // Worked out before Cancel, which may change or close the window. A modal window takes the
        // key even if it has no use for it.
        escapeTaken_ = top->closeOnEscape || top->onCancel != nullptr || top->modal;
        top->Cancel();
    }
    if (enter && top) {
        enterTaken_ = top->onConfirm != nullptr || top->modal;
        if (top->onConfirm) {
            // Runs a copy, so the callback may close the window or replace onConfirm while it
            // executes.
            auto confirm = top->onConfirm;
            confirm();
        }
    }
}

void EventSystem::Process(UiSystem& ui, InputState& input, float unscaledDelta) {
    ProcessKeys(ui, input);
    Vector2 position = ui.ToReference(input.mousePosition());
    UiSystem::Hit hit = ui.HitTest(position);

    // Hover: enter and exit only change what is under the pointer, never a press. The exit goes
    // to whatever had the enter, also when its group has gone quiet since (a menu hidden under
    // the pointer), so that nothing stays lit as if the pointer were still on it.
    IPointerHandler* nowHovered = HandlerFor(hit.object, PointerEventKind::Enter);
    auto* nowComponent = dynamic_cast<Component*>(nowHovered);
    GameObject* nowEntered = nowComponent != nullptr ? &nowComponent->gameObject() : nullptr;
    if (entered_.Get() != nowEntered) {
        if (GameObject* was = entered_.Get()) {
            for (IPointerHandler* h : was->GetComponents<IPointerHandler>()) {
                if (h->AcceptsPointer(PointerEventKind::Exit)) {
                    PointerEvent exit = Make(PointerEventKind::Exit, position);
                    Send(h, exit);
                    break;
                }
            }
        }
        PointerEvent enter = Make(PointerEventKind::Enter, position);
        Send(nowHovered, enter);
        entered_ = nowEntered;
    }
    hovered_ = hit.object;
    if (Vector2 wheel = input.mouseScrollDelta(); wheel.x != 0 || wheel.y != 0) {
        PointerEvent scroll = Make(PointerEventKind::Scroll, position);
        scroll.scroll = wheel;
        Send(HandlerFor(hit.object, PointerEventKind::Scroll), scroll);
    }

    if (input.GetMouseButtonDown(0) && !pressing_) {
        pressing_ = true;
        longPressed_ = false;
        dragging_ = false;
        pressSeconds_ = 0;
        pressPosition_ = position;
        pressed_ = hit.object;
        PointerEvent down = Make(PointerEventKind::Down, position);
        Send(HandlerFor(hit.object, PointerEventKind::Down), down);
    } else if (pressing_ && input.GetMouseButton(0)) {
        pressSeconds_ += unscaledDelta;
        GameObject* pressed = pressed_.Get();
        if (!dragging_ && !longPressed_ && pressed != nullptr) {
            if ((position - pressPosition_).magnitude() >= dragThreshold) {
                if (IPointerHandler* h = HandlerFor(pressed, PointerEventKind::BeginDrag)) {
                    PointerEvent begin = Make(PointerEventKind::BeginDrag, position);
                    Send(h, begin);
                    dragging_ = begin.accepted;
                    if (dragging_) {
                        dragSource_ =
                            dynamic_cast<Component*>(h) != nullptr
                                ? Handle<GameObject>(dynamic_cast<Component*>(h)->gameObject())
                                : Handle<GameObject>(pressed);
                    }
                }
            } else if (pressSeconds_ >= longPressSeconds) {
                if (IPointerHandler* h = HandlerFor(pressed, PointerEventKind::LongPress)) {
                    longPressed_ = true;
                    PointerEvent lp = Make(PointerEventKind::LongPress, position);
                    Send(h, lp);
                }
            }
        }
        if (dragging_) {
            if (dragImage) {
                dragImage->position = position;
            }
            PointerEvent drag = Make(PointerEventKind::Drag, position);
            Send(HandlerFor(dragSource_.Get(), PointerEventKind::Drag), drag);
        }
    }
    if (pressing_ && !input.GetMouseButton(0)) {
        EndPress(ui, position, hit.object);
    }
    if (dragging_ && dragSource_.IsNone()) {
        // The dragged thing is gone: nothing to drop.
        dragging_ = false;
        dragImage.reset();
    }
    overUi_ = hit.overUi || dragging_;
    input.SetPointerOverUI(overUi_ || externalPointerOver);
}

// Sends Up first, then one ending: Drop and EndDrag, LongPressEnd, or Click. A drag or long press
// therefore never clicks as well.
void EventSystem::EndPress(UiSystem& /*ui*/, Vector2 position, GameObject* under) {
    pressing_ = false;
    GameObject* pressed = pressed_.Get();
    PointerEvent up = Make(PointerEventKind::Up, position);
    // Looked up by Down, so the handler that saw the press gets the release wherever the pointer
    // is now.
    Send(HandlerFor(pressed, PointerEventKind::Down), up);
    if (dragging_) {
        dragging_ = false;
        GameObject* source = dragSource_.Get();
        PointerEvent drop = Make(PointerEventKind::Drop, position, source);
        IPointerHandler* target = HandlerFor(under, PointerEventKind::Drop);
        GameObject* targetObject = nullptr;
        if (target != nullptr) {
            if (auto* c = dynamic_cast<Component*>(target)) {
                targetObject = &c->gameObject();
            }
        }
        // Releasing over the source itself is no drop; accepted stays false and EndDrag reports no
        // taker.
        if (target != nullptr && targetObject != source) {
            Send(target, drop);
        }
        // The source learns whether anyone took it, and puts it back when not.
        PointerEvent end = Make(PointerEventKind::EndDrag, position,
                                drop.accepted ? targetObject : nullptr, drop.accepted);
        // Checked again because the drop handler may have destroyed the source.
        if (dragSource_) {
            Send(HandlerFor(dragSource_.Get(), PointerEventKind::EndDrag), end);
        }
        dragImage.reset();
        dragSource_.Reset();
        return;
    }
    if (longPressed_) {
        longPressed_ = false;
        PointerEvent endLp = Make(PointerEventKind::LongPressEnd, position);
        Send(HandlerFor(pressed, PointerEventKind::LongPress), endLp);
        return;
    }
    IPointerHandler* clicked = HandlerFor(pressed, PointerEventKind::Click);
    // Press and release must lead to the same handler; sliding off a button before letting go
    // cancels the click.
    if (clicked != nullptr && clicked == HandlerFor(under, PointerEventKind::Click)) {
        PointerEvent click = Make(PointerEventKind::Click, position);
        Send(clicked, click);
    }
}

} // namespace engine::ui
