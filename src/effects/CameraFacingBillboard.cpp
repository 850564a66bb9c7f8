/*
 * Turns a billboard parallel to the camera once per late update, and gives ice stones their random
 * size, tilt and place on a call to Setup.
 */
#include "effects/CameraFacingBillboard.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"

namespace vm {

void CameraFacingBillboard::Start() {
    camera = engine::Find("Camera");
}

void CameraFacingBillboard::LateUpdate() {
    engine::GameObject* eye = camera.Get();
    if (eye == nullptr) {
        return;
    }
    // The target point lies along the camera's own forward from this object, not at the camera, so
    // billboards across the screen stay parallel. Without a camera the last rotation stays.
    const engine::Quaternion turn = eye->transform().rotation();
    transform().LookAt(transform().position() + turn * engine::Vector3::forward(),
                       turn * engine::Vector3::up());
}

void IceStoneController::Setup() {
    // Looks only: the stone's shape changes no rule, so it draws from the looks stream.
    const float sx = engine::LooksRandom::Range(0.2f, 0.3f);
    const float sy = engine::LooksRandom::Range(0.2f, 0.3f);
    const float sz = engine::LooksRandom::Range(0.2f, 0.3f);
    transform().SetLocalScale({sx, sy, sz});
    // Drawn into locals first, since C++ leaves the evaluation order of function arguments open
    // and these draws share one stream.
    const int tiltX = engine::LooksRandom::Range(-15, 15);
    const int turn = engine::LooksRandom::Range(0, 365);
    const int tiltZ = engine::LooksRandom::Range(-15, 15);
    transform().SetRotation(engine::Quaternion::Euler(
        static_cast<float>(tiltX), static_cast<float>(turn), static_cast<float>(tiltZ)));
    const int px = engine::LooksRandom::Range(0, 5);
    const int pz = engine::LooksRandom::Range(0, 5);
    transform().SetPosition({static_cast<float>(px), -0.1f, static_cast<float>(pz)});
}

} // namespace vm
