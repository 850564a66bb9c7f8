#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Theme.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class AsyncOperation;
class GameObject;
} // namespace engine
namespace engine::ui {
class Label;
class ProgressBar;
class RectTransform;
} // namespace engine::ui

namespace vm {

class DataManager;
class DisclaimerController;
class GameSettingsController;
class TeamInfoController;

// The start screen: the services and the saved settings start, START asks for the disclaimer
// once, then the game database is loaded behind the progress bar, the saves are read and the
// town is loaded.
class StartSceneController final : public engine::Component {
public:
    static StartSceneController& Build(engine::ui::RectTransform& canvas,
                                       const engine::ui::Theme& theme);
    ~StartSceneController() override;

    std::string nextSceneName = "CharacterScene";
    engine::Handle<engine::GameObject> progressBar;
    engine::ui::ProgressBar* loadingBar = nullptr;
    std::shared_ptr<engine::AsyncOperation> async;
    engine::Handle<engine::GameObject> actionContainer;
    // The game's name over the buttons; it makes way for a window opened over it.
    engine::Handle<engine::GameObject> titleObject;
    engine::ui::Label* startLabel = nullptr;
    engine::ui::Label* teamLabel = nullptr;
    engine::ui::Label* settingsLabel = nullptr;
    engine::ui::Label* versionLabel = nullptr;
    // What went wrong when the game data cannot be loaded.
    engine::ui::Label* errorLabel = nullptr;
    DisclaimerController* disclaimerController = nullptr;
    TeamInfoController* teamInfo = nullptr;
    GameSettingsController* settings = nullptr;

    // Shown in place of the buttons when the saves cannot be used at all: it ends the game.
    engine::Handle<engine::GameObject> quitButton;
    engine::ui::Label* quitLabel = nullptr;

    // Where the packaged database comes from (the encrypted resource); tests give their own.
    static inline std::function<std::shared_ptr<DataManager>()> loadPackagedDatabase;
    // Ends the game (the app closes its window); none: the quit button does nothing.
    static inline std::function<void()> quitGame;

    void Start() override;
    void Update() override;
    void StartGame();
    void LoadGame();
    // Takes a built database, reads the saves and loads the town behind the bar.
    void ConfigScene(std::shared_ptr<DataManager> manager);
    void UpdateProgress(float value);
    // "VERSION " + version + "(" + build code + ")".
    static std::string VersionText(const std::string& version, const std::string& buildCode);

    // The start cannot go on: the reason is shown and START offered again.
    void Fail(const std::string& why);
    // The saves cannot be used at all (a store that cannot be opened, a profile in use): the
    // reason is shown, the start goes no further and only Quit is offered.
    void Refuse(const std::string& why);
    bool refused() const { return refused_; }

private:
    void FillLabels();
    void LoadPackaged();
    // The title and the buttons stand back while a window is open over them; with none open,
    // Enter is START.
    void FollowWindows();

    bool loading_ = false;
    bool refused_ = false;
    // The frame whose end the database waits for (the bar drawn once at 0); -1: none.
    long long loadPackagedAfterFrame_ = -1;
    std::optional<std::uint64_t> languageListener_;
};

} // namespace vm
