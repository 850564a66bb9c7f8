/*
 * Runs the game world from one Engine at a time: it owns the objects, indexes them by name and
 * calls component hooks in a fixed order per frame. Tick advances the clock, then runs posted
 * tasks, Start, Update, routines, tweens and LateUpdate, with system callbacks in between, and
 * ends with the queued destroys. The hook passes walk FrameHookLists sorted by a join number,
 * where leaving makes a hole instead of shifting entries, so indexes survive hooks that remove
 * components. Destroy only queues work; ProcessDestroys and DestroyNow later run OnDisable and
 * OnDestroy, then cut the raw pointers held in lists and the name index before memory is freed.
 */
#include "engine/Engine.h"

#include "engine/Log.h"
#include "engine/PromiseTimer.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
Engine* current = nullptr;
}

Engine::Engine() : scenes_(*this), templates_(*this) {
    // A throw here leaves the first engine in place: the destructor does not run for an object
    // whose constructor threw, so `current` is not cleared.
    if (current != nullptr) {
        throw std::logic_error("only one engine may run at a time");
    }
    current = this;
    Time::running_ = &clock_;
}

Engine::~Engine() {
    // Components see OnDisable/OnDestroy while the engine is still whole.
    std::vector<GameObject*> all;
    // Roots are enough, since DestroyNow takes the whole subtree below the object it is given.
    for (auto& o : objects_) {
        if (o != nullptr && o->transform().parent() == nullptr) {
            all.push_back(o.get());
        }
    }
    for (GameObject* o : all) {
        o->destroyQueued_ = true;
    }
    for (GameObject* o : all) {
        DestroyNow(*o);
    }
    // Takes what the passes above did not reach, such as objects made by the hooks themselves. The
    // frame lists hold raw component pointers, so they are emptied as well.
    objects_.clear();
    byName_.clear();
    for (FrameHookList* list : {&startList_, &updateList_, &lateUpdateList_, &fixedUpdateList_,
                                &guiList_, &routineList_}) {
        list->Reset();
    }
    // Cleared last: hooks run by the destructor can still reach this engine through Current().
    current = nullptr;
    Time::running_ = nullptr;
}

Engine& Engine::Current() {
    if (current == nullptr) {
        throw std::logic_error("no engine is running");
    }
    return *current;
}

// Gives null where Current would throw, for callers that may run with no engine alive.
Engine* Engine::TryCurrent() {
    return current;
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& obj = *objects_.back();
    // DestroyNow frees the object through this index, so it must match the slot in objects_ at all
    // times; CompactObjects rewrites it when slots move.
    obj.objectIndex_ = objects_.size() - 1;
    Name(obj);
    if (parent != nullptr) {
        obj.transform().SetParent(parent, false);
    }
    return obj;
}

// Without a delay the object is flagged at once but stays alive until ProcessDestroys. With a
// delay the flag is set only when the time has run out. A negative delay counts as zero.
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
    // The flag goes on the root because DestroyAllForSceneChange looks at roots only; marking a
    // child therefore keeps its whole tree.
    object.transform().root().gameObject().persistent_ = true;
}

// Looks through the objects sharing the name and takes the active one with the lowest instance id.
// With ids 4 (inactive), 9 and 7 the result is 7. The order within an entry can't be relied on,
// because Unname fills gaps with the last object.
GameObject* Engine::Find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) {
        return nullptr;
    }
    // The first made of those active: ids grow with every object made.
    GameObject* first = nullptr;
    auto consider = [&first](GameObject* o) {
        if (o->activeInHierarchy() &&
            (first == nullptr || o->GetInstanceID() < first->GetInstanceID())) {
            first = o;
        }
    };
    // `first` is never null in a stored entry: Name fills it on creation and Unname erases the
    // entry together with its last object.
    consider(it->second.first);
    for (GameObject* o : it->second.more) {
        consider(o);
    }
    return first;
}

void Engine::Name(GameObject& object) {
    Named& named = byName_[object.name.str()];
    // The size before adding is the slot the object is about to take: 0 for `first`, n for `more[n
    // - 1]`.
    object.nameSlot_ = named.size();
    if (named.first == nullptr) {
        named.first = &object;
    } else {
        named.more.push_back(&object);
    }
}

// Removes the object in constant time by moving the last one into its slot. The entry is looked up
// by the object's present name, so this must run before that name changes. An object not found
// under its name and slot is left alone.
void Engine::Unname(GameObject& object) {
    auto it = byName_.find(object.name.str());
    if (it == byName_.end()) {
        return;
    }
    Named& named = it->second;
    const std::size_t slot = object.nameSlot_;
    if (slot >= named.size() || named.at(slot) != &object) {
        return;
    }
    const std::size_t last = named.size() - 1;
    if (last == 0) {
        byName_.erase(it);
        return;
    }
    // With four objects and slot 1 leaving, the one in slot 3 moves to slot 1, gets nameSlot_ 1,
    // and `more` shrinks to two. When the leaving object is itself the last, it is written onto
    // itself and then popped.
    GameObject* moved = named.at(last);
    named.at(slot) = moved;
    moved->nameSlot_ = slot;
    named.more.pop_back();
}

// Tags have no index, so this scans all slots, holes included, and returns the earliest created
// match that is active.
GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o != nullptr && o->tag == tag && o->activeInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& o : objects_) {
        if (o != nullptr && o->tag == tag && o->activeInHierarchy()) {
            found.push_back(o.get());
        }
    }
    return found;
}

// `what` is null when the thrown value was not a std::exception and so carries no message.
void Engine::LogHookFailure(Component& component, const char* hook, const char* what) {
    Debug::LogError(
        std::string(hook) + " of " + TypeName(typeid(component)) + " on '" +
        component.gameObject().name + "' failed" +
        (what != nullptr ? std::string(": ") + what : std::string(" with an unknown exception")));
}

// --- the frame loops ---------------------------------------------------------------------------

std::size_t FrameHookList::Insert(Component& component) {
    // Entries stay sorted by seq, holes included, which is what lets the binary searches here and
    // in Remove work. A component that has just joined has the highest number so far and is simply
    // appended; the search is for those that enter a list later than they joined.
    const std::uint64_t seq = component.loopSeq_;
    if (entries_.empty() || entries_.back().seq < seq) {
        entries_.push_back({&component, seq});
        return entries_.size() - 1;
    }
    auto at = std::lower_bound(entries_.begin(), entries_.end(), seq,
                               [](const Entry& e, std::uint64_t s) { return e.seq < s; });
    // A component that left and comes back finds the hole it left.
    if (at != entries_.end() && at->seq == seq && at->component == nullptr) {
        at->component = &component;
        --holes_;
        return static_cast<std::size_t>(at - entries_.begin());
    }
    // Going in between shifts all later entries up by one. With seqs 2, 5 and 9, inserting 7
    // returns index 2 and moves 9 to index 3.
    return static_cast<std::size_t>(entries_.insert(at, Entry{&component, seq}) - entries_.begin());
}

// Leaves a hole rather than erasing, so a pass walking the list by index neither skips nor repeats
// an entry. The component must still have the loopSeq_ it was inserted with. One that is not
// listed changes nothing.
void FrameHookList::Remove(const Component& component) {
    auto at = std::lower_bound(entries_.begin(), entries_.end(), component.loopSeq_,
                               [](const Entry& e, std::uint64_t s) { return e.seq < s; });
    for (; at != entries_.end() && at->seq == component.loopSeq_; ++at) {
        if (at->component == &component) {
            at->component = nullptr;
            ++holes_;
            return;
        }
    }
}

void FrameHookList::Clear(std::size_t index) {
    // The test keeps holes_ exact: clearing an entry that is already a hole must not count it
    // twice.
    if (entries_[index].component != nullptr) {
        entries_[index].component = nullptr;
        ++holes_;
    }
}

void FrameHookList::Compact() {
    if (holes_ > 0) {
        // Entries after a hole move down, so an index taken before this call no longer fits.
        std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
        holes_ = 0;
    }
}

void FrameHookList::Reset() {
    entries_.clear();
    holes_ = 0;
}

void Engine::Register(Component& component) {
    if (component.frameHooks_) {
        JoinFrameLoop(component);
    }
}

// Gives the component one join number for all its lists, so its place relative to others is the
// same in each hook. Joining twice does nothing, while joining again after LeaveFrameLoop draws a
// new number and puts it last.
void Engine::JoinFrameLoop(Component& c) {
    if (c.inFrameLoop_) {
        return;
    }
    c.inFrameLoop_ = true;
    c.loopSeq_ = nextLoopSeq_++;
    if (c.hooks_ & FrameHook::Update) {
        updateList_.Insert(c);
    }
    if (c.hooks_ & FrameHook::LateUpdate) {
        lateUpdateList_.Insert(c);
    }
    if (c.hooks_ & FrameHook::FixedUpdate) {
        fixedUpdateList_.Insert(c);
    }
    if (c.hooks_ & FrameHook::OnGUI) {
        guiList_.Insert(c);
    }
    // A component that has already started is not queued again, so leaving and rejoining does not
    // repeat Start.
    if ((c.hooks_ & FrameHook::Started) != 0 && !c.started_) {
        c.waitingForStart_ = true;
        startList_.Insert(c);
    }
}

void Engine::JoinRoutines(Component& c) {
    // Joining first makes sure loopSeq_ is set, since the routine list is sorted by it too. The
    // component may have joined long ago and then lands in the middle of the list.
    JoinFrameLoop(c);
    if (c.inRoutineList_) {
        return;
    }
    c.inRoutineList_ = true;
    const std::size_t at = routineList_.Insert(c);
    if (routineCursor_ != NoCursor && at <= routineCursor_) {
        ++routineCursor_;
    }
}

// The component kept its loopSeq_ while asleep, so Insert puts it back in its old position in the
// order rather than at the end.
void Engine::WakeUpdate(Component& c) {
    if (!c.updateAsleep_) {
        return;
    }
    c.updateAsleep_ = false;
    Engine& engine = c.gameObject().engine();
    const std::size_t at = engine.updateList_.Insert(c);
    if (engine.updateCursor_ != NoCursor && at <= engine.updateCursor_) {
        ++engine.updateCursor_;
    }
}

void Engine::LeaveFrameLoop(Component& c) {
    // Without this, a later WakeUpdate would put a component that has left, and may be freed, back
    // into the update list.
    c.updateAsleep_ = false;
    if (!c.inFrameLoop_) {
        return;
    }
    if (c.hooks_ & FrameHook::Update) {
        updateList_.Remove(c);
    }
    if (c.hooks_ & FrameHook::LateUpdate) {
        lateUpdateList_.Remove(c);
    }
    if (c.hooks_ & FrameHook::FixedUpdate) {
        fixedUpdateList_.Remove(c);
    }
    if (c.hooks_ & FrameHook::OnGUI) {
        guiList_.Remove(c);
    }
    if (c.waitingForStart_) {
        c.waitingForStart_ = false;
        startList_.Remove(c);
    }
    if (c.inRoutineList_) {
        c.inRoutineList_ = false;
        routineList_.Remove(c);
    }
    c.inFrameLoop_ = false;
}

void Engine::CompactFrameLoops() {
    for (FrameHookList* list : {&startList_, &updateList_, &lateUpdateList_, &fixedUpdateList_,
                                &guiList_, &routineList_}) {
        list->Compact();
    }
}

// Brings a component as far as its state allows: Awake once, then OnEnable if it is enabled and
// its object active. Each flag is set before its hook runs, so a hook that leads back here does
// not run twice, and one that throws is not tried again.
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
    // Read after Awake on purpose: an Awake that disables its own component gets no OnEnable.
    if (c.enabled_ && !c.enabledCalled_ && c.owner_->activeInHierarchy()) {
        c.enabledCalled_ = true;
        SafeCall(c, "OnEnable", [&c] { c.OnEnable(); });
    }
}

Engine::BuildScope::BuildScope(Engine& engine) : engine_(engine) {
    ++engine_.buildDepth_;
}

Engine::BuildScope::~BuildScope() {
    // Scopes nest by count; only the outermost one to close wakes the deferred components.
    if (--engine_.buildDepth_ > 0) {
        return;
    }
    while (!engine_.deferredWake_.empty()) {
        // The batch is taken out first, because Awake may open a build scope of its own and add to
        // deferredWake_ while this loop runs. Handles cover a component destroyed by an earlier
        // Awake, and those on inactive objects are passed over.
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
        // Tasks run outside the lock, so a task may call Post without deadlocking, and other
        // threads don't wait for it. What it posts lands in the emptied list and runs in the next
        // frame.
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
    // A negative step would run the clock backwards, so it counts as zero.
    realDeltaSeconds = std::max(0.0f, realDeltaSeconds);
    clock_.frameCount += 1;
    clock_.unscaledDeltaTime = realDeltaSeconds;
    // With 0.02 s of real time and a timeScale of 0.5, deltaTime is 0.01 while unscaledDeltaTime
    // stays 0.02.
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
    const std::uint64_t joinedBefore = nextLoopSeq_;
    for (std::size_t i = 0; i < startList_.size(); ++i) {
        // Copied, because a hook may insert into the list and move its storage.
        const FrameHookList::Entry entry = startList_[i];
        if (entry.seq >= joinedBefore) {
            break;
        }
        Component* c = entry.component;
        // The createdFrame_ test holds back components made by this frame's posted tasks or
        // PreUpdate, which joined before the number above was taken. An entry that fails any test
        // stays listed and is tried again next frame.
        if (c != nullptr && c->awoken_ && !c->destroyQueued_ &&
            c->createdFrame_ < clock_.frameCount && c->isActiveAndEnabled()) {
            // Set even for a component without a Start hook, since Update, LateUpdate and
            // FixedUpdate all require started_. It comes before the call, so a Start that throws
            // is not repeated.
            c->started_ = true;
            c->waitingForStart_ = false;
            startList_.Clear(i);
            if (c->hooks_ & FrameHook::Start) {
                SafeCall(*c, "Start", [c] { c->Start(); });
            }
        }
    }
    for (updateCursor_ = 0; updateCursor_ < updateList_.size(); ++updateCursor_) {
        const FrameHookList::Entry entry = updateList_[updateCursor_];
        if (entry.seq >= joinedBefore) {
            break;
        }
        Component* c = entry.component;
        // The checks of every entry of every frame, written out.
        if (c != nullptr && c->started_ && c->enabled_ && c->owner_->activeInHierarchy_) {
            if (c->idleTimer_ != nullptr && c->idleTimer_->PendingCount() == 0) {
                // Its Update would advance a timer that waits for nothing.
                c->updateAsleep_ = true;
                // Leaves a hole, so a sleeping component costs nothing in later frames until
                // WakeUpdate lists it again.
                updateList_.Clear(updateCursor_);
                continue;
            }
            SafeCall(*c, "Update", [c] { c->Update(); });
        }
    }
    // Tells WakeUpdate that no pass is under way; JoinRoutines reads routineCursor_ the same way.
    updateCursor_ = NoCursor;
    for (routineCursor_ = 0; routineCursor_ < routineList_.size(); ++routineCursor_) {
        const FrameHookList::Entry entry = routineList_[routineCursor_];
        if (entry.seq >= joinedBefore) {
            break;
        }
        if (entry.component != nullptr) {
            entry.component->StepRoutines();
        }
    }
    routineCursor_ = NoCursor;
    tweens_.Update(clock_.deltaTime, clock_.unscaledDeltaTime);
    for (std::size_t i = 0; i < systemCount; ++i) {
        systems_[i]->PostUpdate(*this);
    }
    // Comes after routines, tweens and PostUpdate, so LateUpdate sees the positions and values
    // they left for this frame.
    for (std::size_t i = 0; i < lateUpdateList_.size(); ++i) {
        const FrameHookList::Entry entry = lateUpdateList_[i];
        if (entry.seq >= joinedBefore) {
            break;
        }
        Component* c = entry.component;
        if (c != nullptr && c->started_ && c->isActiveAndEnabled()) {
            SafeCall(*c, "LateUpdate", [c] { c->LateUpdate(); });
        }
    }
    for (std::size_t i = 0; i < systemCount; ++i) {
        systems_[i]->EndOfFrame(*this);
    }
    // Destroys come after all hooks of the frame, so an object destroyed in Update can still be
    // used until here. Compacting comes last because the passes above hold indexes into the lists.
    ProcessDestroys();
    scenes_.EndOfFrame();
    CompactFrameLoops();
}

void Engine::DrawGUI() {
    // The count is taken up front, so components that join while drawing wait for the next call.
    // Only awoken_ is asked for, so OnGUI can come before Start.
    const std::size_t count = guiList_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = guiList_[i].component;
        if (c != nullptr && c->awoken_ && c->isActiveAndEnabled()) {
            SafeCall(*c, "OnGUI", [c] { c->OnGUI(); });
        }
    }
}

void Engine::FixedUpdateComponents() {
    // Takes its own limit, as this is called apart from Tick's passes: whatever joins during these
    // hooks waits for the next call.
    const std::uint64_t joinedBefore = nextLoopSeq_;
    for (std::size_t i = 0; i < fixedUpdateList_.size(); ++i) {
        const FrameHookList::Entry entry = fixedUpdateList_[i];
        if (entry.seq >= joinedBefore) {
            break;
        }
        Component* c = entry.component;
        if (c != nullptr && c->started_ && c->isActiveAndEnabled()) {
            SafeCall(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
        }
    }
}

// Works in rounds: sort the queue into due and waiting, then destroy due components, then due
// objects. It stops at the first round with nothing due; what is still queued after the last round
// stays for the next call.
void Engine::ProcessDestroys() {
    // Destroying may queue more (an OnDestroy that destroys something); those go in the same
    // pass, with a bound in case hooks keep queueing forever.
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
                // Only the first round counts time, or one frame could take its delta off a delay
                // many times over. With a delta of 0.02, a delay of 0.05 goes to 0.03, then 0.01,
                // and falls due on the third frame. At a timeScale of 0 it stands still.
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
        // Put back before any hook runs, so new requests from hooks simply queue behind them.
        for (auto& p : later) {
            pendingDestroy_.push_back(std::move(p));
        }
        if (objects.empty() && comps.empty()) {
            break;
        }
        for (const Handle<Component>& h : comps) {
            Component* c = h.Get();
            if (c == nullptr) {
                continue;
            }
            // OnDisable answers only an OnEnable that was called, and OnDestroy only an Awake.
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                SafeCall(*c, "OnDisable", [c] { c->OnDisable(); });
            }
            if (c->awoken_) {
                SafeCall(*c, "OnDestroy", [c] { c->OnDestroy(); });
            }
            GameObject& owner = *c->owner_;
            // Must come before the erase, which frees the component while the frame lists still
            // hold its raw pointer.
            LeaveFrameLoop(*c);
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
    CompactObjects();
}

// Destroys an object and all below it at once, in phases over the whole subtree: OnDisable,
// OnDestroy, unlinking, freeing. No object of the subtree is freed until the hooks of all have
// run, so hooks may still look at parents, children and siblings.
void Engine::DestroyNow(GameObject& root) {
    // Every object of the subtree carries this pass's stamp: whether a parent or a child goes
    // too is then one comparison, whatever the size of the subtree.
    const std::uint64_t stamp = ++destroyStamp_;
    // Scratch kept from pass to pass: freeing lists as large as a level costs more than the
    // pass (the allocator tidies its bins when a large block comes back).
    std::vector<GameObject*> subtree = std::move(destroyScratch_);
    std::vector<GameObject*> stack = std::move(destroyStack_);
    subtree.clear();
    stack.assign(1, &root);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        o->destroyQueued_ = true;
        o->doomStamp_ = stamp;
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
        // By index, since an OnDestroy that adds a component may move the list; the component
        // itself stays where it is on the heap.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_) {
                SafeCall(*c, "OnDestroy", [c] { c->OnDestroy(); });
            }
        }
        // Every system, one made by these hooks included, lets go of the object.
        for (std::size_t i = 0; i < systems_.size(); ++i) {
            systems_[i]->OnObjectDestroyed(*o);
        }
    }
    // After the hooks, so tweens they started on these objects end too, and before the objects are
    // freed.
    tweens_.KillAll([stamp](const GameObject& o) { return o.doomStamp_ == stamp; });
    // Hooks may have re-parented things; unlink whatever is still attached.
    std::vector<Transform*>& strays = destroyStrays_;
    for (GameObject* o : subtree) {
        Transform* parent = o->transform().parent();
        // A parent in the same pass needs no unlinking, as both go. One outside it, normally just
        // the root's, would be left with a pointer to a freed child.
        if (parent != nullptr && parent->gameObject().doomStamp_ != stamp) {
            o->transform().Unlink();
        }
        // Children that are not part of this pass survive as roots. They are gathered first
        // because SetParent changes the list being walked.
        strays.clear();
        for (Transform* child : o->transform().children()) {
            if (child->gameObject().doomStamp_ != stamp) {
                strays.push_back(child);
            }
        }
        for (Transform* child : strays) {
            child->SetParent(nullptr, true);
        }
    }
    // No hook runs from here on: each object goes as it is reached.
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            // Frame lists and name index are cleared while the object still exists, since both
            // lookups read its fields.
            LeaveFrameLoop(*c);
        }
        Unname(*o);
        // Only the slot is emptied, so the objectIndex_ of all other objects stays right.
        objects_[o->objectIndex_].reset();
        ++objectHoles_;
    }
    // clear() keeps the capacity, which is what makes handing the lists back worthwhile.
    subtree.clear();
    destroyScratch_ = std::move(subtree);
    destroyStack_ = std::move(stack);
}

void Engine::CompactObjects() {
    // A hole costs a skipped slot in the searches by name and tag; closing them costs a pass
    // over every object, so they are closed once they make up a quarter.
    if (objectHoles_ == 0 || objectHoles_ * 4 < objects_.size()) {
        return;
    }
    // Keeps the remaining objects in creation order, on which the searches by tag and type depend.
    // The indexes must be renewed right after, or DestroyNow would free the wrong object.
    std::erase(objects_, nullptr);
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        objects_[i]->objectIndex_ = i;
    }
    objectHoles_ = 0;
}

// Destroys all roots not marked persistent at once, without going through the queue. Handles are
// used because the hooks of one root may lead to another being destroyed before its turn.
void Engine::DestroyAllForSceneChange() {
    std::vector<Handle<GameObject>> roots;
    for (auto& o : objects_) {
        if (o != nullptr && o->transform().parent() == nullptr && !o->persistent_) {
            roots.emplace_back(o.get());
        }
    }
    for (auto& h : roots) {
        if (GameObject* o = h.Get()) {
            DestroyNow(*o);
        }
    }
    CompactFrameLoops();
    CompactObjects();
}

// This and the shorthands below go through Current(), so they throw std::logic_error when no
// engine is running.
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
