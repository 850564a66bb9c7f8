#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "foundation/ObjectPool.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vm {

// The object pools of the current scene, one per template path: effects, floating texts,
// markers and shards are handed out and given back instead of being made and destroyed each
// time. Idle objects are inactive children of the manager's object and end with its scene.
class PoolManager : public engine::Component {
public:
    using Pool = ObjectPool<engine::Handle<engine::GameObject>>;

    // The manager that the static operations use: the last one created in a scene, or one made
    // on first use when there is none.
    static PoolManager& Instance();

    // A pool of `size` objects made at once, unless the path has a pool already (its size then
    // stays as it is).
    static void WarmPool(const std::string& path, int size);
    // An object of the path's pool (a pool of one is made on the first spawn), active, under
    // `parent` at the parent's position when one is given. A path that names no template is a
    // MissingResourceError naming it.
    static engine::GameObject& SpawnObject(const std::string& path, engine::GameObject* parent);
    static engine::GameObject& SpawnObject(const std::string& path, engine::GameObject* parent,
                                           bool worldPositionStays);
    // Gives an object back to its pool: it goes inactive under the manager. An object that no
    // pool handed out is moved there all the same, with a warning.
    static void ReleaseObject(engine::GameObject& object);
    // One debug line per pool: its path, the objects handed out and all its objects.
    static void PrintStatus();
    // Whether a pool handed the object out and has not had it back.
    static bool IsHandedOut(const engine::GameObject& object);

    // The same on this manager.
    void Warm(const std::string& path, int size);
    engine::GameObject& Spawn(const std::string& path, engine::GameObject* parent,
                              bool worldPositionStays = false);
    void Release(engine::GameObject& object);
    void Print() const;

    // The pool of a path, none when it has none.
    const Pool* FindPool(std::string_view path) const;

    void Awake() override;

private:
    engine::Handle<engine::GameObject> MakeObject(const std::string& path);

    std::map<std::string, Pool, std::less<>> pools_;
    struct HandedOut {
        std::string path;
        engine::Handle<engine::GameObject> object;
    };
    // The pool of every object handed out, by instance id.
    std::unordered_map<std::uint64_t, HandedOut> instanceLookup;
};

} // namespace vm
