/*
 * Maps resource paths to builders and turns a path into a new object. The overload that takes a
 * world pose builds through the plain one, then places the result.
 */
#include "engine/Templates.h"

#include "engine/Engine.h"

namespace engine {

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
    // "Enemies/Archer" gives an object named "Archer"; a path without a slash is used whole.
    std::size_t slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    Engine::BuildScope scope(engine_);
    GameObject& obj = engine_.CreateObject(std::move(name), parent);
    it->second(obj);
    return obj;
}

GameObject& Templates::Instantiate(std::string_view path, Transform* parent, Vector3 worldPosition,
                                   Quaternion worldRotation) {
    // Encloses the scope of the nested call, so a build scope is still open while the pose is set.
    // Setting it after the builder has run overrides any pose the builder gave the root object.
    Engine::BuildScope scope(engine_);
    GameObject& obj = Instantiate(path, parent);
    obj.transform().SetPosition(worldPosition);
    obj.transform().SetRotation(worldRotation);
    return obj;
}

} // namespace engine
