#include "engine/Engine.h"

#include "engine/Log.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace engine {

namespace {
Engine* current = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Time

float Time::deltaTime() {
    return current ? current->clock().deltaTime : 0.0f;
}
float Time::unscaledDeltaTime() {
    return current ? current->clock().unscaledDeltaTime : 0.0f;
}
float Time::timeScale() {
    return current ? current->clock().timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    if (current) {
        current->clock().timeScale = std::max(0.0f, scale);
    }
}
float Time::time() {
    return current ? current->clock().time : 0.0f;
}
float Time::unscaledTime() {
    return current ? current->clock().unscaledTime : 0.0f;
}
long long Time::frameCount() {
    return current ? current->clock().frameCount : 0;
}

// ---------------------------------------------------------------------------------------------
// Component

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (!awoken_) {
        return;
    }
    if (enabled && owner_->activeInHierarchy() && !enabledCalled_) {
        enabledCalled_ = true;
        Engine::SafeCall(*this, "OnEnable", [this] { OnEnable(); });
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        Engine::SafeCall(*this, "OnDisable", [this] { OnDisable(); });
    }
}

void Component::StartRoutine(std::string name, Routine routine) {
    if (!owner_->activeInHierarchy()) {
        Debug::LogWarning("Routine '" + name + "' not started: '" + owner_->name + "' is inactive");
        return;
    }
    frameHooks_ = true;
    owner_->engine().JoinFrameLoop(*this);
    routines_.push_back({std::move(name), std::make_unique<Routine>(std::move(routine))});
    std::size_t index = routines_.size() - 1;
    Routine* r = routines_[index].routine.get();
    bool finished = true;
    try {
        finished = r->Step();
    } catch (const std::exception& e) {
        Debug::LogError("Routine of " + TypeName(typeid(*this)) + " on '" + owner_->name +
                        "' failed: " + e.what());
    }
    if (finished) {
        for (auto& runner : routines_) {
            if (runner.routine.get() == r) {
                runner.name = "\x01stopped";
            }
        }
    }
}

void Component::StopRoutine(std::string_view name) {
    for (auto& runner : routines_) {
        if (runner.name == name) {
            runner.name = "\x01stopped";
        }
    }
}

void Component::StopAllRoutines() {
    for (auto& runner : routines_) {
        runner.name = "\x01stopped";
    }
}

bool Component::IsRoutineRunning(std::string_view name) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const RoutineRunner& r) { return r.name == name; });
}

void Component::StepRoutines() {
    if (routines_.empty()) {
        return;
    }
    if (owner_->activeInHierarchy()) {
        // Index loop: a routine may start others, which wait for the next frame.
        std::size_t count = routines_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (routines_[i].name == "\x01stopped") {
                continue;
            }
            Routine* r = routines_[i].routine.get();
            bool finished = true;
            try {
                finished = r->Step();
            } catch (const std::exception& e) {
                Debug::LogError("Routine of " + TypeName(typeid(*this)) + " on '" + owner_->name +
                                "' failed: " + e.what());
            }
            if (finished) {
                routines_[i].name = "\x01stopped";
            }
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineRunner& r) { return r.name == "\x01stopped"; }),
                    routines_.end());
}

// ---------------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(Engine& engine, std::string name_)
    : name(std::move(name_)), engine_(&engine), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
        if (!t->gameObject().active_) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == active_) {
        return;
    }
    bool wasActive = activeInHierarchy();
    active_ = active;
    HierarchyActivityChanged(wasActive);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    c.createdFrame_ = engine_->clock_.frameCount;
    components_.push_back(std::move(component));
    engine_->Register(c);
    if (engine_->buildDepth_ > 0) {
        engine_->deferredWake_.emplace_back(&c);
    } else if (activeInHierarchy()) {
        engine_->Wake(c);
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

// ---------------------------------------------------------------------------------------------
// Engine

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
    for (auto& s : systems_) {
        s->PreUpdate(*this);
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
    for (auto& s : systems_) {
        s->PostUpdate(*this);
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = frameLoop_[i];
        if (c != nullptr && c->frameHooks_ && c->started_ && c->isActiveAndEnabled()) {
            SafeCall(*c, "LateUpdate", [c] { c->LateUpdate(); });
        }
    }
    for (auto& s : systems_) {
        s->EndOfFrame(*this);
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
        std::vector<GameObject*> objects;
        std::vector<Component*> comps;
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
                objects.push_back(o);
            } else if (Component* c = p.component.Get()) {
                comps.push_back(c);
            }
        }
        for (auto& p : later) {
            pendingDestroy_.push_back(std::move(p));
        }
        if (objects.empty() && comps.empty()) {
            break;
        }
        destroyedAny = true;
        for (Component* c : comps) {
            Handle<Component> h(c);
            if (!h) {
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
        }
        for (GameObject* o : objects) {
            Handle<GameObject> h(o);
            if (h) {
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
        for (auto& s : systems_) {
            s->OnObjectDestroyed(*o);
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

// ---------------------------------------------------------------------------------------------
// Scenes

void SceneManager::Register(std::string name, int buildIndex, Builder builder) {
    for (auto& e : entries_) {
        if (e.name == name || e.index == buildIndex) {
            e = Entry{std::move(name), buildIndex, std::move(builder)};
            return;
        }
    }
    entries_.push_back({std::move(name), buildIndex, std::move(builder)});
}

bool SceneManager::Has(std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.name == name; });
}

const SceneManager::Entry& SceneManager::Lookup(std::string_view name) const {
    for (auto& e : entries_) {
        if (e.name == name) {
            return e;
        }
    }
    throw std::invalid_argument("Unknown scene '" + std::string(name) + "'");
}

const SceneManager::Entry& SceneManager::Lookup(int index) const {
    for (auto& e : entries_) {
        if (e.index == index) {
            return e;
        }
    }
    throw std::invalid_argument("Unknown scene index " + std::to_string(index));
}

void SceneManager::LoadScene(std::string_view name) {
    pending_.push_back({&Lookup(name), nullptr});
}
void SceneManager::LoadScene(int buildIndex) {
    pending_.push_back({&Lookup(buildIndex), nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    pending_.push_back({&Lookup(name), op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    pending_.push_back({&Lookup(buildIndex), op});
    return op;
}

void SceneManager::EndOfFrame() {
    if (pending_.empty()) {
        return;
    }
    auto pending = std::move(pending_);
    pending_.clear();
    std::vector<Pending> keep;
    for (auto& p : pending) {
        if (p.operation) {
            p.framesWaited += 1;
            p.operation->progress = 0.9f;
            if (p.framesWaited < 2 || !p.operation->allowSceneActivation) {
                keep.push_back(p);
                continue;
            }
        }
        Activate(*p.entry);
        if (p.operation) {
            p.operation->progress = 1.0f;
            p.operation->isDone = true;
            p.operation->completed.Resolve();
        }
    }
    // Loads requested while activating come after the ones still waiting.
    for (auto& p : pending_) {
        keep.push_back(p);
    }
    pending_ = std::move(keep);
}

void SceneManager::Activate(const Entry& entry) {
    engine_.DestroyAllForSceneChange();
    activeName_ = entry.name;
    activeIndex_ = entry.index;
    try {
        Engine::BuildScope scope(engine_);
        entry.builder(engine_);
    } catch (const std::exception& e) {
        Debug::LogError("Scene '" + entry.name + "' failed to build: " + e.what());
    }
    sceneLoaded.Invoke(entry.name);
}

// ---------------------------------------------------------------------------------------------
// Templates

void Templates::Register(std::string path, Builder builder) {
    builders_[std::move(path)] = std::move(builder);
}

bool Templates::Has(std::string_view path) const {
    return builders_.find(path) != builders_.end();
}

std::vector<std::string> Templates::Paths() const {
    std::vector<std::string> paths;
    for (auto& [path, builder] : builders_) {
        paths.push_back(path);
    }
    return paths;
}

GameObject& Templates::Instantiate(std::string_view path, Transform* parent) {
    auto it = builders_.find(path);
    if (it == builders_.end()) {
        throw MissingResourceError("Unknown template '" + std::string(path) + "'");
    }
    std::size_t slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    Engine::BuildScope scope(engine_);
    GameObject& obj = engine_.CreateObject(std::move(name), parent);
    it->second(obj);
    return obj;
}

GameObject& Templates::Instantiate(std::string_view path, Transform* parent, Vector3 worldPosition,
                                   Quaternion worldRotation) {
    Engine::BuildScope scope(engine_);
    GameObject& obj = Instantiate(path, parent);
    obj.transform().SetPosition(worldPosition);
    obj.transform().SetRotation(worldRotation);
    return obj;
}

// ---------------------------------------------------------------------------------------------
// Shorthands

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
