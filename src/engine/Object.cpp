/*
 * Gives each object an id counted up from one and the life token that handles watch, and makes
 * type names readable for messages.
 */
#include "engine/Object.h"

#include <atomic>
#include <cstdlib>
#include <cxxabi.h>

namespace engine {

namespace {
// Atomic, so objects constructed on different threads still get different ids.
std::atomic<std::uint64_t> nextId{1};
}

Object::Object() : id_(nextId++), life_(std::make_shared<detail::Life>(detail::Life{this})) {}

Object::~Object() = default;

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    // The demangler allocates its result with malloc, so it is freed here once copied; free
    // accepts null after a failure.
    std::free(demangled);
    return name;
}

} // namespace engine
