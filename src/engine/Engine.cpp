#include "engine/Engine.h"

#include "engine/Log.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace engine {

namespace {
Engine* current = nullptr;
}

Engine::Engine() : scenes_(*this), templates_(*this) {
    if (current != nullptr) {
        throw std::logic_error("only one engine may run at a time");
    }
    current = this;
}

Engine::~Engine() {
    // Components see OnDisable/OnDestroy while the engine is still whole.
    std::vector<GameObject*> all;
    for (auto& o : objects_) {
        if (o->transform().parent() == nullptr) {
            all.push_back(o.get());
        }
    }
    for (GameObject* o : all) {
        o->destroyQueued_ = true;
    }
    for (GameObject* o : all) {
        DestroyNow(*o);
    }
    objects_.clear();
    frameLoop_.clear();
    current = nullptr;
}

Engine& Engine::Current() {
    if (current == nullptr) {
        throw std::logic_error("no engine is running");
    }
    return *current;
}

Engine* Engine::TryCurrent() {
    return current;
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& obj = *objects_.back();
    if (parent != nullptr) {
        obj.transform().SetParent(parent, false);
    }
    return obj;
}

void Engine::Destroy(GameObject& object, float delaySeconds) {
    if (delaySeconds <= 0) {
        object.destroyQueued_ = true;
    }
    pendingDestroy_.push_back({Handle<GameObject>(object), {}, std::max(0.0f, delaySeconds)});
}

void Engine::Destroy(Component& component) {
    component.destroyQueued_ = true;
    pendingDestroy_.push_back({{}, Handle<Component>(component), 0});
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    object.transform().root().gameObject().persistent_ = true;
}

GameObject* Engine::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o->name == name && o->activeInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o->tag == tag && o->activeInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& o : objects_) {
        if (o->tag == tag && o->activeInHierarchy()) {
            found.push_back(o.get());
        }
    }
    return found;
}

void Engine::SafeCall(Component& component, const char* hook, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(hook) + " of " + TypeName(typeid(component)) + " on '" +
                        component.gameObject().name + "' failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string(hook) + " of " + TypeName(typeid(component)) + " on '" +
                        component.gameObject().name + "' failed with an unknown exception");
    }
}

void Engine::Register(Component& component) {
    if (component.frameHooks_) {
        JoinFrameLoop(component);
    }
}

void Engine::JoinFrameLoop(Component& component) {
    if (!component.inFrameLoop_) {
        component.inFrameLoop_ = true;
        frameLoop_.push_back(&component);
    }
}

void Engine::Wake(Component& c) {
    if (c.destroyQueued_) {
        return;
    }
    if (!c.awoken_) {
        if (buildDepth_ > 0) {
            deferredWake_.emplace_back(&c);
            return;
        }
        c.awoken_ = true;
        SafeCall(c, "Awake", [&c] { c.Awake(); });
    }
    if (c.enabled_ && !c.enabledCalled_ && c.owner_->activeInHierarchy()) {
        c.enabledCalled_ = true;
        SafeCall(c, "OnEnable", [&c] { c.OnEnable(); });
    }
}

Engine::BuildScope::BuildScope(Engine& engine) : engine_(engine) {
    ++engine_.buildDepth_;
}

Engine::BuildScope::~BuildScope() {
    if (--engine_.buildDepth_ > 0) {
        return;
    }
    while (!engine_.deferredWake_.empty()) {
        auto batch = std::move(engine_.deferredWake_);
        engine_.deferredWake_.clear();
        for (auto& h : batch) {
            if (Component* c = h.Get(); c != nullptr && c->owner_->activeInHierarchy()) {
                engine_.Wake(*c);
            }
        }
    }
}

void Engine::Post(std::function<void()> task) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(task));
}

void Engine::RunPosted() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(postedMutex_);
        tasks.swap(posted_);
    }
    for (auto& task : tasks) {
        try {
            task();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Main-thread task failed: ") + e.what());
        }
    }
}

void Engine::Tick(float realDeltaSeconds) {
    realDeltaSeconds = std::max(0.0f, realDeltaSeconds);
    clock_.frameCount += 1;
    clock_.unscaledDeltaTime = realDeltaSeconds;
    clock_.deltaTime = realDeltaSeconds * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.unscaledTime += realDeltaSeconds;

    RunPosted();
    // A system is often made the first time something asks for it, which may be in the middle of
    // this frame: it takes part from the next one, and the loops go by index, since adding one
    // may move the others' list.
    const std::size_t systemCount = systems_.size();
    for (std::size_t i = 0; i < systemCount; ++i) {
        systems_[i]->PreUpdate(*this);
    }

    // Components made during this frame start and update from the next one.
    const std::size_t count = frameLoop_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = frameLoop_[i];
        if (c != nullptr && c->frameHooks_ && !c->started_ && c->awoken_ && !c->destroyQueued_ &&
            c->createdFrame_ < clock_.frameCount && c->isActiveAndEnabled()) {
            c->started_ = true;
            SafeCall(*c, "Start", [c] { c->Start(); });
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = frameLoop_[i];
        if (c != nullptr && c->frameHooks_ && c->started_ && c->isActiveAndEnabled()) {
            SafeCall(*c, "Update", [c] { c->Update(); });
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = frameLoop_[i];
        if (c != nullptr && c->frameHooks_) {
            c->StepRoutines();
        }
    }
    tweens_.Update(clock_.deltaTime, clock_.unscaledDeltaTime);
    for (std::size_t i = 0; i < systemCount; ++i) {
        systems_[i]->PostUpdate(*this);
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = frameLoop_[i];
        if (c != nullptr && c->frameHooks_ && c->started_ && c->isActiveAndEnabled()) {
            SafeCall(*c, "LateUpdate", [c] { c->LateUpdate(); });
        }
    }
    for (std::size_t i = 0; i < systemCount; ++i) {
        systems_[i]->EndOfFrame(*this);
    }
    ProcessDestroys();
    scenes_.EndOfFrame();
}

void Engine::DrawGUI() {
    const std::size_t count = frameLoop_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = frameLoop_[i];
        if (c != nullptr && c->frameHooks_ && c->awoken_ && c->isActiveAndEnabled()) {
            SafeCall(*c, "OnGUI", [c] { c->OnGUI(); });
        }
    }
}

void Engine::FixedUpdateComponents() {
    const std::size_t count = frameLoop_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = frameLoop_[i];
        if (c != nullptr && c->frameHooks_ && c->started_ && c->isActiveAndEnabled()) {
            SafeCall(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
        }
    }
}

void Engine::ProcessDestroys() {
    // Destroying may queue more (an OnDestroy that destroys something); those go in the same
    // pass, with a bound in case hooks keep queueing forever.
    bool destroyedAny = false;
    for (int round = 0; round < 16; ++round) {
        // Handles, not pointers: an entry may be asked for twice, or go with a parent or owner
        // taken earlier in this round, and must then read as gone rather than be touched.
        std::vector<Handle<GameObject>> objects;
        std::vector<Handle<Component>> comps;
        std::vector<PendingDestroy> later;
        auto pending = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& p : pending) {
            if (p.remaining > 0) {
                p.remaining -= round == 0 ? clock_.deltaTime : 0.0f;
                if (p.remaining > 0) {
                    later.push_back(std::move(p));
                    continue;
                }
            }
            if (GameObject* o = p.object.Get()) {
                o->destroyQueued_ = true;
                objects.push_back(p.object);
            } else if (p.component.Get() != nullptr) {
                comps.push_back(p.component);
            }
        }
        for (auto& p : later) {
            pendingDestroy_.push_back(std::move(p));
        }
        if (objects.empty() && comps.empty()) {
            break;
        }
        destroyedAny = true;
        for (const Handle<Component>& h : comps) {
            Component* c = h.Get();
            if (c == nullptr) {
                continue;
            }
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                SafeCall(*c, "OnDisable", [c] { c->OnDisable(); });
            }
            if (c->awoken_) {
                SafeCall(*c, "OnDestroy", [c] { c->OnDestroy(); });
            }
            GameObject& owner = *c->owner_;
            std::replace(frameLoop_.begin(), frameLoop_.end(), c, static_cast<Component*>(nullptr));
            auto& list = owner.components_;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [c](const auto& u) { return u.get() == c; }),
                       list.end());
            owner.ForgetLookups();
        }
        for (const Handle<GameObject>& h : objects) {
            if (GameObject* o = h.Get()) {
                DestroyNow(*o);
            }
        }
    }
    if (destroyedAny) {
        frameLoop_.erase(std::remove(frameLoop_.begin(), frameLoop_.end(), nullptr),
                         frameLoop_.end());
    }
}

void Engine::DestroyNow(GameObject& root) {
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        o->destroyQueued_ = true;
        for (Transform* child : o->transform().children()) {
            stack.push_back(&child->gameObject());
        }
    }
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            c->destroyQueued_ = true;
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                SafeCall(*c, "OnDisable", [&c] { c->OnDisable(); });
            }
        }
    }
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_) {
                SafeCall(*c, "OnDestroy", [c] { c->OnDestroy(); });
            }
        }
        tweens_.KillAll(*o);
        // Every system, one made by these hooks included, lets go of the object.
        for (std::size_t i = 0; i < systems_.size(); ++i) {
            systems_[i]->OnObjectDestroyed(*o);
        }
    }
    // Hooks may have re-parented things; unlink whatever is still attached.
    std::unordered_set<GameObject*> doomed(subtree.begin(), subtree.end());
    std::unordered_set<Component*> doomedComponents;
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            doomedComponents.insert(c.get());
        }
        Transform* parent = o->transform().parent();
        if (parent != nullptr && !doomed.count(&parent->gameObject())) {
            o->transform().Unlink();
        }
        for (Transform* child : std::vector<Transform*>(o->transform().children())) {
            if (!doomed.count(&child->gameObject())) {
                child->SetParent(nullptr, true);
            }
        }
    }
    for (auto& c : frameLoop_) {
        if (c != nullptr && doomedComponents.count(c)) {
            c = nullptr;
        }
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const std::unique_ptr<GameObject>& u) {
                                      return doomed.count(u.get()) > 0;
                                  }),
                   objects_.end());
}

void Engine::DestroyAllForSceneChange() {
    std::vector<Handle<GameObject>> roots;
    for (auto& o : objects_) {
        if (o->transform().parent() == nullptr && !o->persistent_) {
            roots.emplace_back(o.get());
        }
    }
    for (auto& h : roots) {
        if (GameObject* o = h.Get()) {
            DestroyNow(*o);
        }
    }
    frameLoop_.erase(std::remove(frameLoop_.begin(), frameLoop_.end(), nullptr), frameLoop_.end());
}

GameObject* Find(std::string_view name) {
    return Engine::Current().Find(name);
}
GameObject& CreateObject(std::string name, Transform* parent) {
    return Engine::Current().CreateObject(std::move(name), parent);
}
void Destroy(GameObject& object, float delaySeconds) {
    Engine::Current().Destroy(object, delaySeconds);
}
void Destroy(Component& component) {
    Engine::Current().Destroy(component);
}
GameObject& Instantiate(std::string_view path, Transform* parent) {
    return Engine::Current().templates().Instantiate(path, parent);
}
GameObject& Instantiate(std::string_view path, Transform* parent, Vector3 worldPosition,
                        Quaternion worldRotation) {
    return Engine::Current().templates().Instantiate(path, parent, worldPosition, worldRotation);
}

} // namespace engine
