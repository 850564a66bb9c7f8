#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vm {

// A class name that no registry of the game knows.
class UnknownClassError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Objects of the game's classes by class name, as the database names the behaviour of its
// skills and statuses. One registry per interface; the factories are registered by an explicit
// call at start-up (the game is a static library, so nothing registers itself), and only under
// the names the registry was given, spelled exactly (names are case-sensitive).
template <class Interface>
class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Interface>()>;

    // `kind` names the classes in messages ("skill"); `knownNames` are the only names that may
    // be registered.
    ClassRegistry(std::string kind, std::span<const std::string_view> knownNames)
        : kind_(std::move(kind)), known_(knownNames.begin(), knownNames.end()) {}

    // A name outside the known names, an empty factory or a second factory for one name is a
    // mistake of the code that registers: std::invalid_argument naming the class.
    void Register(std::string_view name, Factory factory) {
        if (std::find(known_.begin(), known_.end(), name) == known_.end()) {
            throw std::invalid_argument("'" + std::string(name) + "' is not a known " + kind_ +
                                        " class");
        }
        if (!factory) {
            throw std::invalid_argument("The " + kind_ + " class '" + std::string(name) +
                                        "' has no factory");
        }
        if (!factories_.emplace(std::string(name), std::move(factory)).second) {
            throw std::invalid_argument("The " + kind_ + " class '" + std::string(name) +
                                        "' is registered twice");
        }
    }
    // A class made by its constructor without arguments.
    template <class T>
    requires std::derived_from<T, Interface> && std::default_initializable<T>
    void Register(std::string_view name) {
        Register(name, [] { return std::make_unique<T>(); });
    }

    bool Has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

    // A new object of the class of that exact name; a name without a class is an
    // UnknownClassError naming it. Nothing is cached: every call makes a new object.
    std::unique_ptr<Interface> Create(std::string_view name) const {
        auto it = factories_.find(name);
        if (it == factories_.end()) {
            throw UnknownClassError("No " + kind_ + " class is named '" + std::string(name) + "'");
        }
        return it->second();
    }

    // The known names that have no class yet, in the order they were given.
    std::vector<std::string> Unregistered() const {
        std::vector<std::string> missing;
        for (const std::string& name : known_) {
            if (!Has(name)) {
                missing.push_back(name);
            }
        }
        return missing;
    }

    const std::string& Kind() const { return kind_; }

private:
    std::string kind_;
    std::vector<std::string> known_;
    std::map<std::string, Factory, std::less<>> factories_;
};

namespace StringExtensions {

// The object of the class of that name when `registry` has it; none when the name belongs to a
// class of another kind (one of `others`), so that a status's name asked for as a skill gives
// none; an UnknownClassError when no registry knows it.
template <class Interface, class... Others>
std::unique_ptr<Interface> ToObject(std::string_view name, const ClassRegistry<Interface>& registry,
                                    const ClassRegistry<Others>&... others) {
    if (registry.Has(name) || !(others.Has(name) || ...)) {
        return registry.Create(name);
    }
    return nullptr;
}

} // namespace StringExtensions

} // namespace vm
