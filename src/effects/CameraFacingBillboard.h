#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace vm {

// Keeps its object turned as the camera is, so it shows the camera the same face.
class CameraFacingBillboard : public engine::Component {
public:
    engine::Handle<engine::GameObject> camera;

    void Start() override;
    void LateUpdate() override;
};

// Gives an ice stone a random size, tilt and place within its tile.
class IceStoneController : public engine::Component {
public:
    IceStoneController() { SkipFrameHooks(); }
    void Setup();
};

} // namespace vm
