#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/Theme.h"

#include <functional>
#include <optional>

namespace engine {
class AudioMixer;
class GameObject;
} // namespace engine
namespace engine::ui {
class Label;
class RectTransform;
class Slider;
class Toggle;
class Window;
} // namespace engine::ui

namespace vm {

// The settings window: music and effect volume, the mini-map, and the language, which changes
// every text that listens at once. In battle it also offers Quit.
class GameSettingsController final : public engine::Component {
public:
    // The volumes in mixer decibels: silent at the bottom of the slider, full at the top.
    static constexpr float MinVolume = -40;
    static constexpr float MaxVolume = 0;

    // With `withQuit` the window carries the Quit button (the battle scene's).
    static GameSettingsController& Build(engine::ui::RectTransform& parent,
                                         const engine::ui::Theme& theme, bool withQuit);

    engine::ui::Window* window = nullptr;
    engine::ui::Slider* musicSlider = nullptr;
    engine::ui::Slider* effectSlider = nullptr;
    engine::ui::Toggle* miniMapToggle = nullptr;
    engine::ui::Toggle* languageEn = nullptr;
    engine::ui::Toggle* languageTw = nullptr;
    engine::ui::Toggle* languageCn = nullptr;
    // None: the engine's mixer.
    engine::AudioMixer* audioMixer = nullptr;
    // The battle scene's mini-map, shown or hidden with the toggle.
    engine::Handle<engine::GameObject> miniMap;
    engine::ui::Label* languageLabel = nullptr;
    engine::ui::Label* musicLabel = nullptr;
    engine::ui::Label* effectLabel = nullptr;
    engine::ui::Label* minMapLabel = nullptr;
    engine::ui::Label* quitLabel = nullptr;
    engine::ui::Label* closeLabel = nullptr;
    std::function<void()> onQuit;

    void Show();
    void Hide();
    void UpdateLocale();
    void MusicVolumeUpdate(float value);
    void EffectVolumeUpdate(float value);
    void MiniMapSettingsChanged(bool on);
    void ChangeLanguage();

private:
    engine::AudioMixer& Mixer();
    // Controls set from the settings raise no change of their own.
    bool filling_ = false;
};

} // namespace vm
