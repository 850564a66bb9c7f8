/*
 * Plays the closing sequence of a dungeon run as a chain of tweens, each started when the one
 * before completes. Build creates the hidden overlay with a black image and a message, both
 * transparent. ExitDungeon shows it and starts the chain, whose last step calls safelyBackToTown.
 * The running_ flag blocks a second start and is checked again at the end; it stays set until
 * Reset clears it.
 */
#include "ui/ExitController.h"

#include "data/Locale.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"

namespace vm {

namespace {

// Gives an element the CanvasGroup that the fades work on, starting transparent and letting the
// pointer through. ExitDungeon relies on this group being there when it turns on blocksRaycasts.
engine::GameObject& Faded(engine::ui::RectTransform& element) {
    auto& group = element.gameObject().AddComponent<engine::ui::CanvasGroup>();
    group.alpha = 0;
    group.blocksRaycasts = false;
    return element.gameObject();
}

} // namespace

ExitController& ExitController::Build(engine::ui::RectTransform& parent,
                                      const engine::ui::Theme& theme) {
    auto& holder = engine::ui::CreateElement("Exit", &parent);
    holder.Stretch();
    auto& self = holder.gameObject().AddComponent<ExitController>();
    auto& overlay = engine::ui::CreateElement("ExitOverlay", &holder);
    overlay.Stretch();
    self.overlay_ = &overlay.gameObject();
    auto& image = engine::ui::CreateElement("EndingFadeOutImage", &overlay);
    image.Stretch();
    image.gameObject().AddComponent<engine::ui::Image>().color = engine::Color::black();
    self.endingFadeOutImage = engine::Handle<engine::GameObject>(Faded(image));
    auto& message = engine::ui::CreateElement("EndingMessage", &overlay);
    message.Stretch(120);
    self.endingMessageLabel =
        &engine::ui::AddLabel(message, "Text", Locale::ExitMessage(), theme.fontTitle, theme);
    self.endingMessageLabel->alignment = engine::TextAlign::Center;
    self.endingMessageLabel->wrap = true;
    self.endingMessage = engine::Handle<engine::GameObject>(Faded(message));
    // Inactive until ExitDungeon, so the full-screen overlay takes no part in the scene before
    // that.
    self.overlay_->SetActive(false);
    return self;
}

void ExitController::Reset() {
    // Allows a new ExitDungeon, and keeps the last step of a chain still under way from calling
    // safelyBackToTown.
    running_ = false;
    overlay_->SetActive(false);
    auto& tweens = gameObject().engine().tweens();
    for (auto* part : {endingFadeOutImage.Get(), endingMessage.Get()}) {
        if (part != nullptr) {
            tweens.Fade(*part, 0, 0.1f);
        }
    }
}

void ExitController::ExitDungeon() {
    auto* image = endingFadeOutImage.Get();
    auto* message = endingMessage.Get();
    // A repeated call while the sequence runs is ignored, so the run is not settled twice. Without
    // the image or the message nothing starts.
    if (running_ || image == nullptr || message == nullptr) {
        return;
    }
    running_ = true;
    // Read again at each start, since the language may have changed after Build.
    endingMessageLabel->text = Locale::ExitMessage();
    overlay_->SetActive(true);
    auto& tweens = gameObject().engine().tweens();
    engine::Handle<ExitController> self(*this);
    engine::Handle<engine::GameObject> text(*message);
    // The overlay covers the map: it takes the pointer while it runs.
    image->GetComponent<engine::ui::CanvasGroup>()->blocksRaycasts = true;
    // The steps add up: the image fades in from 0 to 2 s, the message waits until 3 s, fades in
    // until 7 s and out until 11 s. Each step looks its objects up again through handles, so the
    // chain stops quietly if they are destroyed on the way.
    tweens.Fade(*image, 1, ImageFadeSeconds).OnComplete([self, text] {
        auto* shown = text.Get();
        if (self.Get() == nullptr || shown == nullptr) {
            return;
        }
        auto& all = shown->engine().tweens();
        all.Fade(*shown, 1, MessageFadeSeconds)
            .SetDelay(MessageDelaySeconds)
            .OnComplete([self, text] {
                auto* faded = text.Get();
                if (self.Get() == nullptr || faded == nullptr) {
                    return;
                }
                faded->engine().tweens().Fade(*faded, 0, MessageFadeSeconds).OnComplete([self] {
                    auto* exit = self.Get();
                    // A Reset during the fades has cleared running_, and then the return to town
                    // does not happen.
                    if (exit != nullptr && exit->running_ && exit->safelyBackToTown) {
                        exit->safelyBackToTown();
                    }
                });
            });
    });
}

} // namespace vm
