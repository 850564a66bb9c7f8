#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::ui {
class Label;
}

namespace vm {

// What an interface text follows: filled when bound and again at every change of the language
// (GameManager::OnLanguageChanged) for as long as its object lives, so that no screen keeps a
// text in the language it was built in.
class LocaleBinding : public engine::Component {
public:
    using Fill = std::function<void()>;

    LocaleBinding() { SkipFrameHooks(); }

    // Runs `fill` now and after every change of the language while `object` lives.
    static void Bind(engine::GameObject& object, Fill fill);
    // The label shows `text()` in the current language, now and after every change.
    static void BindText(engine::ui::Label& label, std::function<std::string()> text);

    void OnDestroy() override;

private:
    void Listen();
    void Refill();

    std::vector<Fill> fills_;
    std::uint64_t managerSerial_ = 0;
    engine::Event<>::Token token_ = 0;
};

} // namespace vm
