#pragma once

#include "engine/Component.h"
#include "engine/ui/Theme.h"
#include "foundation/Global.h"

#include <memory>
#include <string>

namespace engine {
class AsyncOperation;
class Engine;
} // namespace engine
namespace engine::ui {
class Label;
class ProgressBar;
class RectTransform;
} // namespace engine::ui

namespace vm {

// The loading scene, through which every change of scene after the first passes: it shows a
// message and loads the scene it was told to.
class LoadingSceneController : public engine::Component {
public:
    // Set by Utils::LoadScene before the loading scene loads; read when it starts.
    static inline Global::Scene nextSceneIndex = Global::Scene::StartScene;
    static inline std::string loadingMessage;

    // The scene's screen: the message over a bar.
    static LoadingSceneController& Build(engine::ui::RectTransform& canvas,
                                         const engine::ui::Theme& theme);

    engine::ui::ProgressBar* loadingBar = nullptr;
    engine::ui::Label* message = nullptr;
    std::shared_ptr<engine::AsyncOperation> async;

    void Start() override;
    void Update() override;
    void UpdateProgress(float value);

private:
    int framesShown_ = 0;
};

} // namespace vm
