/*
 * Keeps one pool per template path and a record, by instance id, of each object that is out. The
 * static calls forward to the manager that Instance returns, so an object must come back while the
 * manager that spawned it is still the current one. Spawn takes an object from its pool, places
 * it, activates it and records it; Release follows that record back to the pool.
 */
#include "foundation/PoolManager.h"

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "foundation/Utils.h"

namespace vm {

namespace {
// A handle reads as none once the manager is destroyed, so Instance then makes a new one instead
// of returning a dead one.
engine::Handle<PoolManager> instance;
} // namespace

PoolManager& PoolManager::Instance() {
    if (PoolManager* manager = instance.Get()) {
        return *manager;
    }
    auto& manager = engine::CreateObject("PoolManager").AddComponent<PoolManager>();
    // Awake may wait for a scene build to finish; the manager serves at once.
    instance = &manager;
    return manager;
}

void PoolManager::Awake() {
    instance = this;
}

void PoolManager::WarmPool(const std::string& path, int size) {
    Instance().Warm(path, size);
}

engine::GameObject& PoolManager::SpawnObject(const std::string& path, engine::GameObject* parent) {
    return Instance().Spawn(path, parent, false);
}

engine::GameObject& PoolManager::SpawnObject(const std::string& path, engine::GameObject* parent,
                                             bool worldPositionStays) {
    return Instance().Spawn(path, parent, worldPositionStays);
}

void PoolManager::ReleaseObject(engine::GameObject& object) {
    Instance().Release(object);
}

void PoolManager::PrintStatus() {
    Instance().Print();
}

// The handle is compared as well as the id, so a record whose object is gone never matches.
bool PoolManager::IsHandedOut(const engine::GameObject& object) {
    const auto& lookup = Instance().instanceLookup;
    auto it = lookup.find(object.GetInstanceID());
    return it != lookup.end() && it->second.object == &object;
}

engine::Handle<engine::GameObject> PoolManager::MakeObject(const std::string& path) {
    engine::Debug::Log("Pooling a new object of " + path);
    engine::GameObject& object = Utils::Instantiate(path);
    object.transform().SetParent(&transform(), false);
    object.SetActive(false);
    return object;
}

// The factory holds its own copy of the path because the pool calls it again whenever it grows or
// replaces a destroyed object.
void PoolManager::Warm(const std::string& path, int size) {
    if (pools_.find(path) != pools_.end()) {
        return;
    }
    // The pool is kept only once its objects exist: a bad path leaves no empty pool behind.
    Pool pool([this, path] { return MakeObject(path); }, size);
    pools_.emplace(path, std::move(pool));
}

engine::GameObject& PoolManager::Spawn(const std::string& path, engine::GameObject* parent,
                                       bool worldPositionStays) {
    if (pools_.find(path) == pools_.end()) {
        Warm(path, 1);
    }
    Pool& pool = pools_.find(path)->second;
    // GetItem raises this count when it replaces a destroyed object. In a pool of one whose object
    // was destroyed while out, it goes from 0 to 1, and the old record under the dead object's id
    // has to go.
    int replacedBefore = pool.ReplacedItems();
    engine::GameObject& object = *pool.GetItem();
    if (pool.ReplacedItems() != replacedBefore) {
        // Objects that someone else destroyed while they were out will never come back.
        std::erase_if(instanceLookup, [](const auto& entry) {
            const engine::GameObject* gone = entry.second.object.Get();
            return gone == nullptr || gone->IsDestroyQueued();
        });
    }
    // The parent's position is set after the move, so it applies even with worldPositionStays.
    // Without a parent the object stays under the manager.
    if (parent != nullptr) {
        object.transform().SetParent(&parent->transform(), worldPositionStays);
        object.transform().SetPosition(parent->transform().position());
    }
    object.SetActive(true);
    instanceLookup[object.GetInstanceID()] = {path, object};
    return object;
}

void PoolManager::Release(engine::GameObject& object) {
    object.SetActive(false);
    object.transform().SetParent(&transform(), false);
    auto it = instanceLookup.find(object.GetInstanceID());
    if (it == instanceLookup.end()) {
        engine::Debug::LogWarning("No pool contains the object: " + object.name);
        return;
    }
    auto pool = pools_.find(it->second.path);
    if (pool != pools_.end()) {
        pool->second.ReleaseItem(engine::Handle<engine::GameObject>(object));
    }
    // Erased last, because the pool lookup above reads the path through this iterator.
    instanceLookup.erase(it);
}

void PoolManager::Print() const {
    for (const auto& [path, pool] : pools_) {
        engine::Debug::Log(engine::Format("Pool {0}: {1} of {2} in use", path,
                                          pool.CountUsedItems(), pool.Count()));
    }
}

const PoolManager::Pool* PoolManager::FindPool(std::string_view path) const {
    auto it = pools_.find(path);
    return it == pools_.end() ? nullptr : &it->second;
}

} // namespace vm
