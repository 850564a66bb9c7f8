#pragma once

#include "engine/Component.h"
#include "foundation/Global.h"

#include <string>

namespace vm {

// The loading scene, through which every change of scene after the first passes: it shows a
// message and loads the scene it was told to.
class LoadingSceneController : public engine::Component {
public:
    // Set by Utils::LoadScene before the loading scene loads; read when it starts.
    static inline Global::Scene nextSceneIndex = Global::Scene::StartScene;
    static inline std::string loadingMessage;
};

} // namespace vm
