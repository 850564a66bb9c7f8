/*
 * Carries out what changes a scene object: its name, its active state and its components.
 * SetActive refreshes the cached activity flags of the whole subtree first and only then delivers
 * hooks, so a hook reads settled flags below the object. Attach takes ownership of a component,
 * drops remembered lookups and either wakes it, queues it during a build, or leaves it until the
 * object becomes active. Hook delivery walks lists of handles, because game code run on the way
 * may change the real ones.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/PromiseTimer.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace engine {

GameObject::GameObject(Engine& engine, std::string name_)
    : name(*this, std::move(name_)), engine_(&engine), transform_(*this) {}

std::ostream& operator<<(std::ostream& out, const ObjectName& name) {
    return out << name.value_;
}

ObjectName& ObjectName::operator=(std::string value) {
    if (value != value_) {
        // Called while value_ still holds the old name, and Name only after the new one is in,
        // since the engine keeps objects by name. Assigning an equal name skips both.
        owner_->engine().Unname(*owner_);
        value_ = std::move(value);
        owner_->engine().Name(*owner_);
    }
    return *this;
}

GameObject::~GameObject() = default;

void GameObject::RefreshHierarchyActivity() {
    const Transform* parent = transform_.parent();
    const bool now = active_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) {
        return; // the objects below follow this one, so they are right too
    }
    activeInHierarchy_ = now;
    for (Transform* child : transform_.children()) {
        child->gameObject().RefreshHierarchyActivity();
    }
}

void GameObject::SetActive(bool active) {
    if (active == active_) {
        return;
    }
    // Must be read before the refresh overwrites it. Under an inactive parent, SetActive(true)
    // flips active_ but the flag stays false before and after, so no hook runs.
    bool wasActive = activeInHierarchy();
    active_ = active;
    RefreshHierarchyActivity();
    HierarchyActivityChanged(wasActive);
}

void GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t hooks,
                        const std::type_info* updateOwner) {
    Component& c = *component;
    c.owner_ = this;
    c.hooks_ = hooks;
    c.updateOwner_ = updateOwner;
    // The timer may put the Update to sleep only when the class that said so writes it.
    if (c.idleTimer_ != nullptr && (updateOwner == nullptr || c.idleTimerOwner_ == nullptr ||
                                    *updateOwner != *c.idleTimerOwner_)) {
        c.idleTimer_ = nullptr;
    }
    if (c.idleTimer_ != nullptr) {
        c.idleTimer_->wakes_ = &c;
    }
    c.createdFrame_ = engine_->clock_.frameCount;
    components_.push_back(std::move(component));
    // After the push, so a remembered "none" for this type goes too; this also wakes the component
    // watchers.
    ForgetLookups();
    engine_->Register(c);
    if (engine_->buildDepth_ > 0) {
        engine_->deferredWake_.emplace_back(&c);
    } else if (activeInHierarchy()) {
        engine_->Wake(c);
    }
}

void GameObject::WatchComponents(Component& watcher, void (*wake)(Component&)) {
    UnwatchComponents(watcher);
    componentWatchers_.emplace_back(&watcher, wake);
}

void GameObject::UnwatchComponents(const Component& watcher) {
    std::erase_if(componentWatchers_, [&watcher](const auto& w) { return w.first == &watcher; });
}

void GameObject::WakeComponentWatchers() {
    // Moved out first, so a watcher that registers again inside its wake lands in the new list and
    // waits for the next change.
    auto watchers = std::move(componentWatchers_);
    componentWatchers_.clear();
    for (auto [watcher, wake] : watchers) {
        wake(*watcher);
    }
}

void GameObject::HierarchyActivityChanged(bool wasActive) {
    bool now = activeInHierarchy();
    if (now != wasActive) {
        DeliverActivity(now);
    }
}

void GameObject::DeliverActivity(bool nowActive) {
    if (nowActive && !active_) {
        return; // this branch stays inactive
    }
    // Copy: hooks may add components or children.
    std::vector<Handle<Component>> comps;
    for (auto& c : components_) {
        comps.emplace_back(c.get());
    }
    for (auto& h : comps) {
        Component* c = h.Get();
        if (c == nullptr) {
            continue;
        }
        if (nowActive) {
            engine_->Wake(*c);
        } else {
            c->StopAllRoutines();
            if (c->enabledCalled_) {
                // Cleared before the call, so a nested deactivation from OnDisable does not
                // deliver it twice.
                c->enabledCalled_ = false;
                Engine::SafeCall(*c, "OnDisable", [c] { c->OnDisable(); });
            }
        }
    }
    std::vector<Handle<GameObject>> kids;
    for (Transform* child : transform_.children()) {
        kids.emplace_back(&child->gameObject());
    }
    for (auto& k : kids) {
        if (GameObject* g = k.Get()) {
            g->DeliverActivity(nowActive);
        }
    }
}

} // namespace engine
