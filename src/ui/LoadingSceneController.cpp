/*
 * Shows a message and a progress bar while another scene loads. Build lays out the screen, Start
 * copies the message that was set beforehand, and Update starts the load once and has its progress
 * passed to the bar.
 */
#include "ui/LoadingSceneController.h"

#include "data/WindowParts.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "ui/SceneProgress.h"

namespace vm {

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
    framesShown_ = 0;
}

// The counter is 1 on the first update, which returns, and 2 on the second, which starts the load.
// From then on async is set and the method returns before counting.
void LoadingSceneController::Update() {
    // The first frame shows the message before the work of the next scene begins.
    if (async || ++framesShown_ < 2) {
        return;
    }
    async = gameObject().engine().scenes().LoadSceneAsync(static_cast<int>(nextSceneIndex));
    FollowSceneLoad(*this, async, 0, [this](float v) { UpdateProgress(v); });
}

void LoadingSceneController::UpdateProgress(float value) {
    // The load goes on without a bar; only the display is skipped.
    if (loadingBar != nullptr) {
        loadingBar->SetValue(value);
    }
}

} // namespace vm
