/*
 * Builds the settings window in code and carries each change of a control straight to the game
 * manager, the audio mixer or the mini-map, so there is no separate apply step. Show fills the
 * controls from the stored settings with `filling_` raised, which keeps the change handlers quiet
 * meanwhile. A new language is only handed to the game manager; the window's own texts follow
 * through UpdateLocale, which is bound to the locale in Build.
 */
#include "ui/GameSettingsController.h"

#include "data/GameManager.h"
#include "data/Locale.h"
#include "data/LocaleBinding.h"
#include "data/WindowParts.h"
#include "engine/Audio.h"
#include "engine/AudioMixer.h"
#include "engine/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "foundation/AudioController.h"

#include <string>

namespace vm {

namespace {

using engine::ui::RectTransform;
using engine::ui::Theme;

constexpr float Width = 720;
constexpr float RowHeight = 64;

// A caption at the left of a row, `y` below the panel's top.
engine::ui::Label& Caption(RectTransform& panel, const std::string& name, float y,
                           const Theme& theme) {
    auto& row = engine::ui::CreateElement(name, &panel);
    row.Place({0, 0}, {220, RowHeight}, {40, y});
    auto& label = engine::ui::AddLabel(row, "Text", "", theme.fontBody, theme);
    label.alignment = engine::TextAlign::Left;
    return label;
}

engine::ui::Slider& VolumeSlider(RectTransform& panel, const std::string& name, float y,
                                 const Theme& theme) {
    auto& track = engine::ui::CreateElement(name, &panel);
    // The track is thinner than its row and is centred in it: (64 - 24) / 2 puts it 20 below the
    // row's top.
    track.Place({0, 0}, {400, 24}, {280, y + (RowHeight - 24) / 2});
    auto& back = track.gameObject().AddComponent<engine::ui::Image>();
    back.color = theme.dim;
    auto& fillElement = engine::ui::CreateElement("Fill", &track);
    fillElement.Stretch();
    auto& fill = fillElement.gameObject().AddComponent<engine::ui::Image>();
    fill.color = theme.accent;
    // The fill lies over the track and must let the pointer through to it, since the slider sits
    // on the track.
    fill.raycastTarget = false;
    auto& slider = track.gameObject().AddComponent<engine::ui::Slider>();
    // The slider runs directly in decibels, so its value needs no conversion on the way to the
    // mixer.
    slider.minValue = GameSettingsController::MinVolume;
    slider.maxValue = GameSettingsController::MaxVolume;
    slider.fill = engine::Handle<engine::ui::Image>(fill);
    slider.targetGraphic = engine::Handle<engine::ui::Graphic>(back);
    return slider;
}

// A tick box with its own caption, `x` from the panel's left.
engine::ui::Toggle& Check(RectTransform& panel, const std::string& name, const std::string& text,
                          float x, float y, const Theme& theme) {
    auto& row = engine::ui::CreateElement(name, &panel);
    row.Place({0, 0}, {200, RowHeight}, {x, y});
    auto& box = engine::ui::CreateElement("Box", &row);
    box.Place({0, 0.5f}, {36, 36}, {0, 0});
    auto& frame = box.gameObject().AddComponent<engine::ui::Image>();
    frame.shape = engine::ui::ImageShape::Frame;
    frame.color = theme.frame;
    auto& mark = engine::ui::CreateElement("Check", &box);
    // Inset by 7 on each side, the mark measures 22 inside the box of 36 and leaves the frame
    // visible.
    mark.Stretch(7);
    mark.gameObject().AddComponent<engine::ui::Image>().color = theme.accent;
    auto& caption = engine::ui::CreateElement("Caption", &row);
    caption.Place({0, 0.5f}, {150, RowHeight}, {48, 0});
    engine::ui::AddLabel(caption, "Text", text, theme.fontBody, theme).alignment =
        engine::TextAlign::Left;
    auto& toggle = row.gameObject().AddComponent<engine::ui::Toggle>();
    // The toggle gets the mark's object rather than its image, to show or hide it with its state.
    toggle.checkmark = engine::Handle<engine::GameObject>(mark.gameObject());
    toggle.targetGraphic = engine::Handle<engine::ui::Graphic>(frame);
    return toggle;
}

} // namespace

// Creates the whole window and leaves it hidden. The pointers set here are used unchecked by Show
// and UpdateLocale, so a control left out needs a check there, as the Quit label has.
GameSettingsController& GameSettingsController::Build(RectTransform& parent, const Theme& theme,
                                                      bool withQuit) {
    using namespace window_parts;
    auto& holder = Holder(parent, "GameSettings");
    auto& panel = Panel(holder, "SettingsPanel", {Width, 460}, theme, {true, true});
    auto& self = holder.gameObject().AddComponent<GameSettingsController>();
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    // `y` is the top of the current row and grows by RowHeight: the four rows start at 30, 94, 158
    // and 222, and the last ends at 286 of the panel's 460.
    float y = 30;
    self.musicLabel = &Caption(panel, "MusicLabel", y, theme);
    self.musicSlider = &VolumeSlider(panel, "Music", y, theme);
    y += RowHeight;
    self.effectLabel = &Caption(panel, "EffectLabel", y, theme);
    self.effectSlider = &VolumeSlider(panel, "Effect", y, theme);
    y += RowHeight;
    self.minMapLabel = &Caption(panel, "MiniMapLabel", y, theme);
    self.miniMapToggle = &Check(panel, "MiniMap", "", 280, y, theme);
    y += RowHeight;
    self.languageLabel = &Caption(panel, "LanguageLabel", y, theme);
    // This element only carries the group; the three toggles are children of the panel, placed in
    // the same coordinates as the other rows.
    auto& languages = engine::ui::CreateElement("Languages", &panel);
    auto& group = languages.gameObject().AddComponent<engine::ui::ToggleGroup>();
    // Each language is written in its own script and is not translated, so that a player can find
    // it whatever language is set.
    self.languageEn = &Check(panel, "English", "English", 280, y, theme);
    self.languageCn = &Check(panel, "Simplified", "简体中文", 420, y, theme);
    self.languageTw = &Check(panel, "Traditional", "繁體中文", 560, y, theme);
    for (auto* toggle : {self.languageEn, self.languageCn, self.languageTw}) {
        toggle->SetGroup(&group);
        toggle->onValueChanged.Add([&self](bool on) {
            // Picking another language changes two toggles, one off and one on. Only the one going
            // on counts, so the language is set once.
            if (on && !self.filling_) {
                self.ChangeLanguage();
            }
        });
    }
    // The controls' handlers test `filling_` when they run, not when they are added, so one flag
    // covers a whole refill.
    self.musicSlider->onValueChanged.Add([&self](float v) {
        if (!self.filling_) {
            self.MusicVolumeUpdate(v);
        }
    });
    self.effectSlider->onValueChanged.Add([&self](float v) {
        if (!self.filling_) {
            self.EffectVolumeUpdate(v);
        }
    });
    self.miniMapToggle->onValueChanged.Add([&self](bool on) {
        if (!self.filling_) {
            self.MiniMapSettingsChanged(on);
        }
    });
    // Esc closes the window too; the button says so for the pointer.
    auto& close =
        AddButton(panel, "Close", Locale::OK, {0.5f, 1}, {withQuit ? 100.0f : 0.0f, -24}, theme);
    self.closeLabel = &ButtonLabel(close);
    close.onClick.Add([&self] { self.Hide(); });
    // With Quit the two buttons stand 100 to either side of the middle; alone, Close is centred.
    // Without it `quitLabel` stays null.
    if (withQuit) {
        auto& quit = AddButton(panel, "Quit", "", {0.5f, 1}, {-100, -24}, theme);
        self.quitLabel = &ButtonLabel(quit);
        quit.onClick.Add([&self] {
            // `onQuit` is bound by the owner after Build returns, so it is looked at on the click.
            if (self.onQuit) {
                self.onQuit();
            }
        });
    }
    // Enter takes the settings as they stand, as OK does.
    self.window->onConfirm = [&self] {
        self.Hide();
    };
    engine::Handle<GameSettingsController> handle(self);
    // The binding may outlive the window, so it holds a handle and does nothing once the
    // controller is gone.
    LocaleBinding::Bind(holder.gameObject(), [handle] {
        if (GameSettingsController* settings = handle.Get()) {
            settings->UpdateLocale();
        }
    });
    self.window->Hide();
    return self;
}

engine::AudioMixer& GameSettingsController::Mixer() {
    return audioMixer != nullptr ? *audioMixer : engine::Audio::Mixer();
}

void GameSettingsController::Show() {
    window->Show();
    const GameManager& game = GameManager::Instance();
    // Raised around all the setters below. Without it, merely opening the window would run the
    // handlers, writing the settings and setting the language again while the toggles are half
    // filled.
    filling_ = true;
    musicSlider->SetValue(game.musicVolume(), true);
    effectSlider->SetValue(game.effectVolume(), true);
    miniMapToggle->SetIsOn(game.miniMapOn(), true);
    const int language = Locale::Language();
    languageCn->SetIsOn(language == Locale::ChineseSimplified, true);
    languageTw->SetIsOn(language == Locale::ChineseTraditional, true);
    // English stands for every language other than the two Chinese ones, the same fallback
    // ChangeLanguage uses, so one toggle is on whatever value is stored.
    languageEn->SetIsOn(
        language != Locale::ChineseSimplified && language != Locale::ChineseTraditional, true);
    filling_ = false;
    UpdateLocale();
}

void GameSettingsController::Hide() {
    window->Hide();
}

// Runs on opening and again whenever the locale binding fires, so it must work while the window is
// hidden.
void GameSettingsController::UpdateLocale() {
    minMapLabel->text = Locale::Map();
    musicLabel->text = Locale::Music();
    effectLabel->text = Locale::Effect();
    if (languageLabel != nullptr) {
        languageLabel->text = Locale::Lang();
    }
    if (quitLabel != nullptr) {
        quitLabel->text = Locale::Quit();
    }
    closeLabel->text = Locale::OK();
}

void GameSettingsController::MusicVolumeUpdate(float value) {
    GameManager& game = GameManager::Instance();
    game.SetMusicVolume(value);
    // Saved at once like the effect volume, so that both come back at the next start.
    game.SaveSettings();
    AudioController::SetUpMixer(Mixer());
    // The slider's value goes in as it is: the middle of the range, -20, is written as -20 dB.
    Mixer().SetFloat(AudioController::MusicVol, value);
}

void GameSettingsController::EffectVolumeUpdate(float value) {
    GameManager::Instance().SetEffectVolume(value);
    AudioController::SetUpMixer(Mixer());
    Mixer().SetFloat(AudioController::EffectVol, value);
}

void GameSettingsController::MiniMapSettingsChanged(bool on) {
    GameManager::Instance().SetMiniMapOn(on);
    // Where no mini-map is bound or it is gone, only the setting is stored.
    if (auto* map = miniMap.Get()) {
        map->SetActive(on);
    }
}

// Reads the state of the toggles, not the one that fired, so the group must already have turned
// the old one off: were Simplified still on, it would win over Traditional. With neither on, the
// result is English.
void GameSettingsController::ChangeLanguage() {
    const int language = languageCn->isOn()   ? Locale::ChineseSimplified
                         : languageTw->isOn() ? Locale::ChineseTraditional
                                              : Locale::English;
    GameManager::Instance().SetLanguage(language);
}

} // namespace vm
