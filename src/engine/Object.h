#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Object;

namespace detail {
// Shared by an object and the handles to it; the object's death ends the handles' view of it.
struct Life {
    Object* self;
};
} // namespace detail

// Thrown when code goes through a handle whose object is gone.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The base of every scene object and component: an identity and a lifetime that handles watch.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t GetInstanceID() const { return id_; }
    const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }

private:
    std::uint64_t id_;
    std::shared_ptr<detail::Life> life_;
};

// The readable name of a type, for messages.
std::string TypeName(const std::type_info& type);

// A weak handle to an object that someone else owns. It reads as none once the object has been
// destroyed (at the end of the frame in which Destroy was called).
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) { Bind(object); }
    Handle(T& object) { Bind(&object); }
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
        Handle(const Handle<U>& other) {
        Bind(other.Get());
    }

    T* Get() const {
        if (ptr_ == nullptr || life_.expired()) {
            return nullptr;
        }
        return ptr_;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNone() const { return Get() == nullptr; }

    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }

    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }

    // The same object (or both none).
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

    template <class U>
    Handle<U> As() const {
        return Handle<U>(dynamic_cast<U*>(Get()));
    }

private:
    template <class U>
    friend class Handle;

    void Bind(T* object) {
        ptr_ = object;
        if (object == nullptr) {
            return;
        }
        const Object* base;
        if constexpr (std::is_base_of_v<Object, T>) {
            base = object;
        } else {
            base = dynamic_cast<const Object*>(object);
        }
        if (base == nullptr) {
            throw std::logic_error("a handle can only refer to an engine object");
        }
        life_ = base->LifeToken();
    }

    T& Deref() const {
        T* p = Get();
        if (p == nullptr) {
            throw MissingReferenceError("the " + TypeName(typeid(T)) +
                                        " behind this handle is gone");
        }
        return *p;
    }

    std::weak_ptr<detail::Life> life_;
    T* ptr_ = nullptr;
};

} // namespace engine
