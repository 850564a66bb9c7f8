#pragma once

#include "engine/Math.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Transform;

// A resource that data or code asked for by path does not exist.
class MissingResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Object templates ("prefabs"): builder functions registered by resource path. Instantiate
// creates an object named after the last segment of the path and lets the builder add its
// components and children; they wake up when the whole template has been built.
class Templates {
public:
    using Builder = std::function<void(GameObject&)>;

    explicit Templates(Engine& engine) : engine_(engine) {}

    void Register(std::string path, Builder builder);
    bool Has(std::string_view path) const;
    std::vector<std::string> Paths() const;

    GameObject& Instantiate(std::string_view path, Transform* parent = nullptr);
    GameObject& Instantiate(std::string_view path, Transform* parent, Vector3 worldPosition,
                            Quaternion worldRotation = Quaternion::identity());

private:
    Engine& engine_;
    std::map<std::string, Builder, std::less<>> builders_;
};

} // namespace engine
