/*
 * Builds the start screen and carries the player from START to the next scene. StartGame goes
 * through the disclaimer to LoadGame, which gets a database from a request or from the packaged
 * resource. Both routes meet in ConfigScene, which reads the saves and begins the scene load. The
 * flag loading_ blocks a second start until Fail clears it, while refused_, once set by Refuse,
 * stays set for the life of the screen. Update polls each frame for the delayed packaged load and
 * for windows opened over the buttons.
 */
#include "ui/StartSceneController.h"

#include "BuildSettings.h"
#include "data/DataManager.h"
#include "data/DatabaseLoader.h"
#include "data/GameManager.h"
#include "data/Locale.h"
#include "data/Request.h"
#include "data/WindowParts.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Promise.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "foundation/BuildMeta.h"
#include "foundation/KeyTable.h"
#include "services/AdManager.h"
#include "services/IAPManager.h"
#include "services/LogManager.h"
#include "ui/DisclaimerController.h"
#include "ui/GameSettingsController.h"
#include "ui/SceneProgress.h"
#include "ui/TeamInfoController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace vm {

namespace {

using engine::ui::RectTransform;

// A missing record gives "dev" silently and one that does not parse gives "dev" with a warning, so
// the version line gets a code either way and a bad record does not stop the start.
std::string ReadBuildCode() {
    auto text = engine::Resources::LoadText("BuildMeta");
    if (!text) {
        return "dev";
    }
    try {
        return nlohmann::json::parse(*text).get<BuildMeta>().buildCode;
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("The build record cannot be read: ") + e.what());
        return "dev";
    }
}

} // namespace

StartSceneController& StartSceneController::Build(RectTransform& canvas,
                                                  const engine::ui::Theme& theme) {
    using namespace window_parts;
    auto& root = engine::ui::CreateElement("Start", &canvas);
    root.Stretch();
    auto& self = root.gameObject().AddComponent<StartSceneController>();

    auto& title = engine::ui::CreateElement("Title", &root);
    title.Place({0.5f, 0.3f}, {1200, 140});
    auto& titleLabel = engine::ui::AddLabel(title, "Text", "VANDERMOOT", 96, theme);
    titleLabel.bold = true;
    self.titleObject = engine::Handle<engine::GameObject>(title.gameObject());

    auto& actions = engine::ui::CreateElement("Actions", &root);
    actions.Place({0.5f, 0.62f}, {600, 260});
    self.actionContainer = engine::Handle<engine::GameObject>(actions.gameObject());
    auto& start = AddButton(actions, "Start", "", {0.5f, 0}, {0, 0}, theme);
    auto& team = AddButton(actions, "Team", "", {0.5f, 0}, {0, 90}, theme);
    auto& settings = AddButton(actions, "Settings", "", {0.5f, 0}, {0, 180}, theme);
    // The rows are 90 apart and 64 high, which leaves 26 between two buttons. A change of the
    // height has to keep below the offsets given above.
    for (auto* button : {&start, &team, &settings}) {
        button->GetComponent<RectTransform>()->sizeDelta = {300, 64};
    }
    self.startLabel = &ButtonLabel(start);
    self.teamLabel = &ButtonLabel(team);
    self.settingsLabel = &ButtonLabel(settings);
    start.onClick.Add([&self] { self.StartGame(); });

    // Quit hangs under root and not under the action container, because Refuse hides that
    // container and shows this button in its place.
    auto& quit = AddButton(root, "Quit", "", {0.5f, 0.62f}, {0, 0}, theme);
    quit.GetComponent<RectTransform>()->sizeDelta = {300, 64};
    quit.onClick.Add([] {
        // The hook is read at the click, so it may be set after the screen has been built.
        if (quitGame) {
            quitGame();
        }
    });
    self.quitButton = engine::Handle<engine::GameObject>(quit.gameObject());
    self.quitLabel = &ButtonLabel(quit);
    quit.gameObject().SetActive(false);

    self.loadingBar = &LoadingBar(root, "ProgressBar", {0.5f, 0.7f}, {0, 0}, theme);
    self.progressBar = engine::Handle<engine::GameObject>(self.loadingBar->gameObject());
    self.loadingBar->gameObject().SetActive(false);

    auto& error = engine::ui::CreateElement("Error", &root);
    error.Place({0.5f, 0.8f}, {1400, 120});
    self.errorLabel = &engine::ui::AddLabel(error, "Text", "", theme.fontBody, theme);
    self.errorLabel->wrap = true;
    self.errorLabel->color = {0.95f, 0.45f, 0.4f, 1};

    auto& version = engine::ui::CreateElement("Version", &root);
    version.Place({1, 1}, {600, 40}, {-24, -16});
    self.versionLabel = &engine::ui::AddLabel(version, "Text", "", theme.fontSmall, theme);
    self.versionLabel->alignment = engine::TextAlign::Right;

    // The three windows are built under the canvas, beside the start screen's own root, so
    // switching the title or the actions off does not touch them.
    self.disclaimerController = &DisclaimerController::Build(canvas, theme);
    self.teamInfo = &TeamInfoController::Build(canvas, theme);
    self.teamInfo->teamDetailLabel->text =
        "Vandermoot\nDesign, code and content: the studio's founding engineers.\n"
        "Made with free software only.";
    self.settings = &GameSettingsController::Build(canvas, theme, false);
    team.onClick.Add([&self] { self.teamInfo->Show(); });
    settings.onClick.Add([&self] { self.settings->Show(); });
    return self;
}

StartSceneController::~StartSceneController() {
    // The listener holds this, so it has to go before the object does. The id is empty if Start
    // never ran, and then there is nothing to remove.
    if (languageListener_) {
        GameManager::Instance().OnLanguageChanged.Remove(*languageListener_);
    }
}

std::string StartSceneController::VersionText(const std::string& version,
                                              const std::string& buildCode) {
    return "VERSION " + version + "(" + buildCode + ")";
}

// Build leaves these labels empty. Start fills them once and the language listener calls this
// again after each change.
void StartSceneController::FillLabels() {
    startLabel->text = Locale::START();
    teamLabel->text = Locale::Team();
    settingsLabel->text = Locale::Settings();
}

void StartSceneController::Start() {
    GameManager& game = GameManager::Instance();
    // Both read the saves: a store that cannot be used stops the start here, with its reason.
    try {
        // If this throws, Config is not reached, which is why the handler below has to choose a
        // language itself.
        IAPManager::Instance().InitializePurchasing();
        game.Config();
    } catch (const engine::SaveStoreError& error) {
        // No settings could be read: the device's language, as at a first start.
        game.gameSettings.SetLanguage(static_cast<int>(engine::Services::Device().Language()));
        // Comes after SetLanguage because Refuse takes the Quit label from Locale. Start then
        // carries on, so a refused screen still gets its labels and its version.
        Refuse(error.what());
    }
    AdManager::Instance().Config();
    languageListener_ = game.OnLanguageChanged.Add([this] { FillLabels(); });
    FillLabels();
    versionLabel->text = VersionText(build::Version, ReadBuildCode());
}

void StartSceneController::Update() {
    // The comparison is strict so that the frame of the click is let pass: a load asked for in
    // frame 100 is skipped by an Update of frame 100 and runs in frame 101. The mark is reset
    // before the call so that the load runs once per request.
    if (loadPackagedAfterFrame_ >= 0 && engine::Time::frameCount() > loadPackagedAfterFrame_) {
        loadPackagedAfterFrame_ = -1;
        LoadPackaged();
    }
    FollowWindows();
}

void StartSceneController::FollowWindows() {
    auto& ui = engine::ui::UiSystem::Of(gameObject().engine());
    const bool windowOpen = !ui.OpenWindows().empty();
    if (engine::GameObject* title = titleObject.Get()) {
        title->SetActive(!windowOpen);
    }
    if (engine::GameObject* actions = actionContainer.Get()) {
        // This is set anew each frame, so the flags decide in the end whether the buttons show,
        // whatever Fail or LoadGame did to the container in between.
        actions->SetActive(!windowOpen && !loading_ && !refused_);
    }
    const auto& events = ui.events();
    // A key already consumed by the UI in this frame does not count, so an Enter that served a
    // window or a control does not start the game as well.
    const bool enter = std::any_of(Keys::Confirm.begin(), Keys::Confirm.end(), [&](auto key) {
        return engine::Input::GetKeyDown(key) && !events.KeyConsumed(key);
    });
    // A refused start needs no test here, since StartGame returns on refused_ itself.
    if (enter && !windowOpen && !loading_) {
        StartGame();
    }
}

void StartSceneController::StartGame() {
    if (loading_ || refused_) {
        return;
    }
    if (GameManager::Instance().disclaimerAccepted()) {
        LoadGame();
        return;
    }
    disclaimerController->acceptHandler = [this] {
        LoadGame();
    };
    disclaimerController->Show();
}

// The test is made again although StartGame has made it, because the disclaimer's accept handler
// calls this directly and some time later.
void StartSceneController::LoadGame() {
    if (loading_ || refused_) {
        return;
    }
    loading_ = true;
    LogManager::Log(LogManager::StartGame);
    if (auto* actions = actionContainer.Get()) {
        actions->SetActive(false);
    }
    if (auto* bar = progressBar.Get()) {
        bar->SetActive(true);
    }
    UpdateProgress(0);
    if (!GameManager::Instance().configFromInternet()) {
        // One frame with the bar on screen before the work that fills it.
        loadPackagedAfterFrame_ = engine::Time::frameCount();
        return;
    }
    // The answer may arrive when the start screen is gone. The handle then gives null and the
    // result is dropped.
    engine::Handle<StartSceneController> self(*this);
    Request::GetAll()
        .Then([self](const std::shared_ptr<DataManager>& manager) {
            auto* start = self.Get();
            if (start == nullptr) {
                return;
            }
            // A fetched database still has to be built here, unlike the packaged one. A failure is
            // caught on the spot, so it goes to Fail and does not reach the Catch below.
            try {
                manager->Build();
            } catch (...) {
                start->Fail(engine::ExceptionMessage(std::current_exception()));
                return;
            }
            start->UpdateProgress(0.5f);
            start->ConfigScene(manager);
        })
        .Catch([self](const std::exception_ptr& error) {
            // The packaged database is always there to fall back on: the start never waits.
            engine::Debug::LogWarning("The game database could not be fetched (" +
                                      engine::ExceptionMessage(error) +
                                      "); the packaged one is used");
            if (auto* start = self.Get()) {
                start->LoadPackaged();
            }
        });
}

// Serves both the load delayed by one frame and the fallback after a failed fetch. A
// loadPackagedDatabase hook, if set, replaces the loader; whatever either throws ends in Fail.
void StartSceneController::LoadPackaged() {
    std::shared_ptr<DataManager> manager;
    try {
        manager = loadPackagedDatabase ? loadPackagedDatabase() : DatabaseLoader::LoadPackaged();
    } catch (...) {
        Fail(engine::ExceptionMessage(std::current_exception()));
        return;
    }
    UpdateProgress(0.5f);
    ConfigScene(std::move(manager));
}

void StartSceneController::ConfigScene(std::shared_ptr<DataManager> manager) {
    GameManager& game = GameManager::Instance();
    try {
        // The loaders hand over a database that is built (indexed and checked) already.
        game.dataManager = std::move(manager);
        game.LoadGame();
    } catch (...) {
        Fail(engine::ExceptionMessage(std::current_exception()));
        return;
    }
    async = gameObject().engine().scenes().LoadSceneAsync(nextSceneName);
    // loading_ stays true from here on, so neither Enter nor START can begin a second load while
    // the scene comes in.
    FollowSceneLoad(*this, async, 0.5f, [this](float v) { UpdateProgress(v); });
}

// Clearing loading_ is what makes a new try possible: LoadGame accepts START again and
// FollowWindows keeps the buttons on screen.
void StartSceneController::Fail(const std::string& why) {
    engine::Debug::LogError("The game cannot start: " + why);
    errorLabel->text = "The game cannot start: " + why;
    if (auto* bar = progressBar.Get()) {
        bar->SetActive(false);
    }
    if (auto* actions = actionContainer.Get()) {
        actions->SetActive(true);
    }
    loading_ = false;
}

// Unlike Fail, this leaves no way back to START: with refused_ set, StartGame and LoadGame return
// at once and FollowWindows keeps the buttons hidden.
void StartSceneController::Refuse(const std::string& why) {
    engine::Debug::LogError("The saves cannot be used: " + why);
    refused_ = true;
    errorLabel->text = why;
    if (auto* bar = progressBar.Get()) {
        bar->SetActive(false);
    }
    if (auto* actions = actionContainer.Get()) {
        actions->SetActive(false);
    }
    if (auto* quit = quitButton.Get()) {
        quit->SetActive(true);
    }
    quitLabel->text = Locale::Quit();
}

void StartSceneController::UpdateProgress(float value) {
    loadingBar->SetValue(value);
}

} // namespace vm
