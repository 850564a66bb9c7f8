#include "ui/LoadingSceneController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "ui/SceneProgress.h"
#include "ui/WindowParts.h"

namespace vm {

namespace {

engine::Routine LoadNext(LoadingSceneController& self) {
    // The first frame shows the message before the work of the next scene begins.
    co_await engine::NextFrame{};
    self.async = self.gameObject().engine().scenes().LoadSceneAsync(
        static_cast<int>(LoadingSceneController::nextSceneIndex));
    FollowSceneLoad(self, self.async, 0, [&self](float v) { self.UpdateProgress(v); });
}

} // namespace

LoadingSceneController& LoadingSceneController::Build(engine::ui::RectTransform& canvas,
                                                      const engine::ui::Theme& theme) {
    auto& root = engine::ui::CreateElement("Loading", &canvas);
    root.Stretch();
    auto& self = root.gameObject().AddComponent<LoadingSceneController>();
    auto& text = engine::ui::CreateElement("Message", &root);
    text.Place({0.5f, 0.5f}, {1200, 80}, {0, -60});
    self.message = &engine::ui::AddLabel(text, "Text", "", theme.fontTitle, theme);
    self.loadingBar = &window_parts::LoadingBar(root, "Bar", {0.5f, 0.5f}, {0, 40}, theme);
    return self;
}

void LoadingSceneController::Start() {
    if (message != nullptr) {
        message->text = loadingMessage;
    }
    StartRoutine("Load", LoadNext(*this));
}

void LoadingSceneController::UpdateProgress(float value) {
    if (loadingBar != nullptr) {
        loadingBar->SetValue(value);
    }
}

} // namespace vm
