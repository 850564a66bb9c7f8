#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

#include <string>

namespace vm {

class MapObject;
class PathNode;

// The component of every floor piece: the node it stands for, its range marker and the shake
// of the battle camera when an effect that shakes the ground touches it.
class TileController : public engine::Component {
public:
    // The template of the range marker, made the first time it is shown.
    std::string selectionIndicatorTemplate;
    engine::Handle<MapObject> mapObject;
    engine::Handle<engine::GameObject> selectionIndicator;

    TileController() { SkipFrameHooks(); }

    PathNode* pathNode() const { return _pathNode.Get(); }
    // Binds the tile's MapObject to the node too.
    void SetPathNode(PathNode* node);

    void ShowGrid(bool value);
    // Shakes the battle camera (of the object "Camera").
    void Shake(float duration);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnParticleCollision(engine::GameObject& other) override;

private:
    void Touched(const engine::GameObject& other);

    engine::Handle<PathNode> _pathNode;
};

} // namespace vm
