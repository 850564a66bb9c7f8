#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Engine;
class GameObject;

namespace detail {
// Pairs of types known not to cast one to the other: casting is the slow part of looking for
// a component, and a level asks the same few questions of thousands of objects. A pair is
// decided by its types alone, so what is kept holds for every object. A small table of type_info
// addresses (the same type has one within the program; one seen at two only costs a cast more).
struct NotAEntry {
    const std::type_info* wanted = nullptr;
    const std::type_info* dynamicType = nullptr;
};
inline constexpr std::size_t NotASlots = 4096;
inline NotAEntry notA[NotASlots];
inline std::size_t NotASlot(const std::type_info& wanted, const std::type_info& dynamicType) {
    const auto a = reinterpret_cast<std::uintptr_t>(&wanted);
    const auto b = reinterpret_cast<std::uintptr_t>(&dynamicType);
    return ((a >> 3) * 0x9E3779B1u ^ (b >> 3)) & (NotASlots - 1);
}
inline bool KnownNotA(const std::type_info& wanted, const std::type_info& dynamicType) {
    const NotAEntry& e = notA[NotASlot(wanted, dynamicType)];
    return e.wanted == &wanted && e.dynamicType == &dynamicType;
}
inline void NoteNotA(const std::type_info& wanted, const std::type_info& dynamicType) {
    notA[NotASlot(wanted, dynamicType)] = {&wanted, &dynamicType};
}

template <class T>
T* ComponentAs(Component* c) {
    const std::type_info& dynamicType = typeid(*c);
    if constexpr (std::is_base_of_v<Component, T>) {
        if (&dynamicType == &typeid(T)) {
            return static_cast<T*>(c);
        }
    }
    if (KnownNotA(typeid(T), dynamicType)) {
        return nullptr;
    }
    T* t = dynamic_cast<T*>(c);
    if (t == nullptr) {
        NoteNotA(typeid(T), dynamicType);
    }
    return t;
}
} // namespace detail

// An object's name. It reads as a std::string; setting it tells the engine, which keeps its
// objects by name, so that finding one does not walk every object of the level.
class ObjectName {
public:
    ObjectName(const ObjectName&) = delete;
    ObjectName& operator=(const ObjectName& other) {
        if (this != &other) {
            *this = other.str();
        }
        return *this;
    }
    ObjectName& operator=(std::string value);
    ObjectName& operator=(std::string_view value) { return *this = std::string(value); }
    ObjectName& operator=(const char* value) { return *this = std::string(value); }

    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    operator std::string_view() const { return value_; }
    const char* c_str() const { return value_.c_str(); }
    std::size_t size() const { return value_.size(); }
    bool empty() const { return value_.empty(); }
    bool starts_with(std::string_view prefix) const { return value_.starts_with(prefix); }
    bool ends_with(std::string_view suffix) const { return value_.ends_with(suffix); }
    std::size_t find(std::string_view part, std::size_t from = 0) const {
        return value_.find(part, from);
    }
    std::size_t rfind(std::string_view part, std::size_t from = std::string::npos) const {
        return value_.rfind(part, from);
    }
    std::string substr(std::size_t from, std::size_t count = std::string::npos) const {
        return value_.substr(from, count);
    }

    friend bool operator==(const ObjectName& a, std::string_view b) { return a.value_ == b; }
    friend bool operator==(const ObjectName& a, const ObjectName& b) {
        return a.value_ == b.value_;
    }
    friend std::string operator+(const ObjectName& a, std::string_view b) {
        return a.value_ + std::string(b);
    }
    friend std::string operator+(std::string_view a, const ObjectName& b) {
        return std::string(a) + b.value_;
    }
    friend std::string operator+(const ObjectName& a, char b) { return a.value_ + b; }
    friend std::string operator+(char a, const ObjectName& b) { return a + b.value_; }
    friend std::ostream& operator<<(std::ostream& out, const ObjectName& name);

private:
    friend class GameObject;
    ObjectName(GameObject& owner, std::string value) : owner_(&owner), value_(std::move(value)) {}

    GameObject* owner_;
    std::string value_;
};

// A thing in the scene: a name, a tag, a layer, an active flag, a transform and components.
// Objects are created and owned by the Engine; everyone else holds a Handle.
class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    ObjectName name;
    std::string tag = "Untagged";
    int layer = 0;
    bool isStatic = false;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return active_; }
    // Kept up to date by SetActive and SetParent: the frame loops ask it of every component.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // True from the call to Destroy until the object is gone at the end of the frame.
    bool IsDestroyQueued() const { return destroyQueued_; }

    // Adds a component. Its Awake (and OnEnable) run at once when the object is active, except
    // while a template or scene is being built, where they run when the build is complete.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), detail::FrameHooksOf<T>(), detail::UpdateOwnerOf<T>());
        return ref;
    }

    // The first component of type T or derived from it (interfaces included); none if absent.
    // The answers are remembered until the components change: the turn loop asks the same few
    // questions of every member many times a turn, and each cast walks the class tree.
    template <class T>
    T* GetComponent() const {
        const std::type_info& type = typeid(T);
        // By address first: comparing type_infos by value compares their names.
        for (const Lookup& known : lookups_) {
            if (known.type == &type) {
                return static_cast<T*>(const_cast<void*>(known.found));
            }
        }
        for (const Lookup& known : lookups_) {
            if (*known.type == type) {
                return static_cast<T*>(const_cast<void*>(known.found));
            }
        }
        T* found = nullptr;
        for (const auto& c : components_) {
            if (auto* t = detail::ComponentAs<T>(c.get())) {
                found = t;
                break;
            }
        }
        lookups_.push_back({&type, found});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* t = detail::ComponentAs<T>(c.get())) {
                found.push_back(t);
            }
        }
        return found;
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : transform_.children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added or removed, for those who keep what they found.
    std::uint64_t componentsVersion() const { return componentsVersion_; }
    // Calls `wake` with the watcher once, the next time a component is added or removed.
    void WatchComponents(Component& watcher, void (*wake)(Component&));
    void UnwatchComponents(const Component& watcher);

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class ObjectName;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) {
            return;
        }
        for (const auto& c : components_) {
            if (auto* t = detail::ComponentAs<T>(c.get())) {
                found.push_back(t);
            }
        }
        for (Transform* child : transform_.children()) {
            child->gameObject().CollectInChildren(found, includeInactive);
        }
    }

    void Attach(std::unique_ptr<Component> component, std::uint8_t hooks,
                const std::type_info* updateOwner);
    // Delivers OnEnable/OnDisable (and a first Awake) after activeInHierarchy may have changed.
    void HierarchyActivityChanged(bool wasActive);
    // Works out activeInHierarchy again for this object and everything below it.
    void RefreshHierarchyActivity();
    void DeliverActivity(bool nowActive);

    // What GetComponent found for each type asked; emptied whenever components_ changes.
    struct Lookup {
        const std::type_info* type;
        const void* found;
    };
    void ForgetLookups() {
        lookups_.clear();
        ++componentsVersion_;
        if (!componentWatchers_.empty()) {
            WakeComponentWatchers();
        }
    }
    void WakeComponentWatchers();

    Engine* engine_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Lookup> lookups_;
    std::uint64_t componentsVersion_ = 0;
    std::vector<std::pair<Component*, void (*)(Component&)>> componentWatchers_;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    bool persistent_ = false; // survives scene changes
    // Where the engine keeps it, and the destroy pass that took it (0: none).
    std::size_t objectIndex_ = 0;
    std::uint64_t doomStamp_ = 0;
    // Its place among the objects of its name (Engine::Find).
    std::size_t nameSlot_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

} // namespace engine
