/*
 * Keeps displayed texts in step with the current language by storing fill functions on a game
 * object and running them all again when the game manager reports a language change.
 */
#include "data/LocaleBinding.h"

#include "data/GameManager.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphics.h"

namespace vm {

void LocaleBinding::Bind(engine::GameObject& object, Fill fill) {
    auto* binding = object.GetComponent<LocaleBinding>();
    if (binding == nullptr) {
        binding = &object.AddComponent<LocaleBinding>();
        // Done only when the component is new, so one object holds a single subscription however
        // many fills it gets.
        binding->Listen();
    }
    // Run at once to show the current language; a fill that throws here is not stored.
    fill();
    binding->fills_.push_back(std::move(fill));
}

void LocaleBinding::BindText(engine::ui::Label& label, std::function<std::string()> text) {
    // The stored fill holds a handle instead of a reference, so it does nothing once the label can
    // no longer be reached.
    engine::Handle<engine::ui::Label> target(label);
    Bind(label.gameObject(), [target, text = std::move(text)] {
        if (engine::ui::Label* l = target.Get()) {
            l->text = text();
        }
    });
}

void LocaleBinding::Listen() {
    GameManager& game = GameManager::Instance();
    managerSerial_ = game.serial();
    engine::Handle<LocaleBinding> self(*this);
    token_ = game.OnLanguageChanged.Add([self] {
        if (LocaleBinding* binding = self.Get()) {
            binding->Refill();
        }
    });
}

void LocaleBinding::Refill() {
    for (const Fill& fill : fills_) {
        fill();
    }
}

void LocaleBinding::OnDestroy() {
    // Only the manager this listened to holds the token; a newer one never had it.
    GameManager* game = GameManager::Existing();
    if (game != nullptr && game->serial() == managerSerial_) {
        game->OnLanguageChanged.Remove(token_);
    }
}

} // namespace vm
