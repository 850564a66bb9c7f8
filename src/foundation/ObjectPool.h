#pragma once

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vm {

// One pooled object and whether it is handed out.
template <class T>
class ObjectPoolContainer {
public:
    explicit ObjectPoolContainer(T item) : item(std::move(item)) {}

    T item;

    bool Used() const { return used_; }
    void Consume() { used_ = true; }
    void Release() { used_ = false; }

private:
    bool used_ = false;
};

// How a pool tells its items apart and whether an item still exists. Plain values are their
// own keys and always exist.
template <class T>
struct PoolItemTraits {
    using Key = T;
    static Key KeyOf(const T& item) { return item; }
    static bool IsAlive(const T&) { return true; }
    static std::string Describe(const T& item) {
        if constexpr (std::is_arithmetic_v<T>) {
            return std::to_string(item);
        } else {
            (void)item;
            return "an item";
        }
    }
};

// Engine objects are pooled by handle. Someone else may destroy a pooled object (with its
// parent, or at the end of a scene); its handle then reads as none and the pool makes a new
// object in its place instead of handing out what is gone.
template <class U>
struct PoolItemTraits<engine::Handle<U>> {
    using Key = std::uint64_t; // the instance id, which outlives the object in the pool's books
    static Key KeyOf(const engine::Handle<U>& item) {
        const U* object = item.Get();
        return object ? object->GetInstanceID() : 0;
    }
    static bool IsAlive(const engine::Handle<U>& item) {
        const U* object = item.Get();
        if constexpr (requires { object->IsDestroyQueued(); }) {
            return object != nullptr && !object->IsDestroyQueued();
        } else {
            return object != nullptr;
        }
    }
    static std::string Describe(const engine::Handle<U>& item) {
        const U* object = item.Get();
        if constexpr (requires { object->name; }) {
            return object ? object->name : std::string("(gone)");
        } else {
            return object ? engine::TypeName(typeid(*object)) : std::string("(gone)");
        }
    }
};

// A pool of objects made by a factory. Containers are only ever added, in creation order; an
// object is handed out again only after it has been given back.
template <class T>
class ObjectPool {
public:
    using Traits = PoolItemTraits<T>;
    using Factory = std::function<T()>;

    ObjectPool(Factory factory, int initialSize) : factoryFunc(std::move(factory)) {
        Warm(initialSize);
    }

    void Warm(int size) {
        for (int i = 0; i < size; ++i) {
            CreateConatiner();
        }
    }

    // A new container holding a new object from the factory, at the end of the list.
    ObjectPoolContainer<T>& CreateConatiner() {
        T item = factoryFunc();
        keys_.push_back(Traits::KeyOf(item));
        list.emplace_back(std::move(item));
        return list.back();
    }

    // The next free object, looking round from the one after the last handed out; a new one
    // when every object is out.
    T GetItem() {
        const std::size_t count = list.size();
        std::size_t taken = count;
        for (std::size_t looked = 0; looked < count; ++looked) {
            lastIndex = static_cast<int>((static_cast<std::size_t>(lastIndex) + 1) % count);
            auto index = static_cast<std::size_t>(lastIndex);
            if (!Traits::IsAlive(list[index].item)) {
                Refill(index);
                taken = index;
                break;
            }
            if (!list[index].Used()) {
                taken = index;
                break;
            }
        }
        if (taken == count) {
            CreateConatiner();
            taken = list.size() - 1;
        }
        list[taken].Consume();
        lookup[keys_[taken]] = taken;
        return list[taken].item;
    }

    // Takes an object back; false (and a warning) for one this pool has not handed out.
    bool ReleaseItem(const T& item) {
        auto it = lookup.find(Traits::KeyOf(item));
        if (it == lookup.end()) {
            engine::Debug::LogWarning("This object pool does not contain the item provided: " +
                                      Traits::Describe(item));
            return false;
        }
        list[it->second].Release();
        lookup.erase(it);
        return true;
    }

    int Count() const { return static_cast<int>(list.size()); }
    int CountUsedItems() const { return static_cast<int>(lookup.size()); }
    // How many objects were made again because the old ones were gone.
    int ReplacedItems() const { return replaced_; }

    const std::vector<ObjectPoolContainer<T>>& Containers() const { return list; }
    int LastIndex() const { return lastIndex; }

private:
    void Refill(std::size_t index) {
        T item = factoryFunc();
        lookup.erase(keys_[index]);
        keys_[index] = Traits::KeyOf(item);
        list[index] = ObjectPoolContainer<T>(std::move(item));
        ++replaced_;
    }

    std::vector<ObjectPoolContainer<T>> list;
    std::vector<typename Traits::Key> keys_; // the key of each container's object when it was made
    std::map<typename Traits::Key, std::size_t> lookup; // handed out, not yet given back
    Factory factoryFunc;
    int lastIndex = 0;
    int replaced_ = 0;
};

} // namespace vm
