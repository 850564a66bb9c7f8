/*
 * Stands up the whole game for one test and plays it frame by frame. The constructor replaces
 * process-wide state (services, resource root, singletons) with in-memory or local versions before
 * it builds the engine, and the destructor resets that state, so two of these must not be alive at
 * once. Everything that passes time ends in Step, which takes the input, sets the sizes and ticks
 * the engine. The waiting helpers repeat Step until a condition holds, and entering a scene means
 * requesting it and then waiting that way.
 */
#include "support/GameScreen.h"

#include "actors/CharacterSounds.h"
#include "battle/BattleUIController.h"
#include "battle/DungeonManager.h"
#include "data/DatabaseLoader.h"
#include "data/GameManager.h"
#include "data/Locale.h"
#include "dungeon/DungeonData.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Analytics.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "foundation/AudioManager.h"
#include "foundation/Looks.h"
#include "foundation/Utils.h"
#include "platform/OpenSslCipher.h"
#include "services/AdManager.h"
#include "services/IAPManager.h"
#include "services/LocalAdvertService.h"
#include "services/LocalStoreService.h"
#include "services/LogManager.h"
#include "ui/BattleScene.h"
#include "ui/CharacterSceneController.h"
#include "ui/GameScenes.h"

#include <gtest/gtest.h>

namespace testing_support {

GameScreen::GameScreen() : GameScreen(Options{}) {}

// previousRoot_ is read in the initialiser list, before the body changes the root, so the
// destructor can put the old one back.
GameScreen::GameScreen(const Options& options)
    : options_(options), random_(options.seed), previousRoot_(engine::Resources::Root()),
      analytics_(std::make_shared<engine::MemoryAnalyticsSink>()) {
    engine::Services::Reset();
    engine::Resources::ClearMemory();
    engine::Resources::SetRoot(VM_ASSET_DIR);
    engine::Services::SetSaveStore(std::make_unique<engine::MemorySaveStore>());
    engine::Services::SetDevice(
        std::make_unique<engine::FixedDeviceInfo>(engine::SystemLanguage::English));
    engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    auto audio = std::make_unique<engine::NullAudioOutput>();
    // The raw pointer is taken before ownership moves to Services; it stays valid only while this
    // output remains installed there.
    audio_ = audio.get();
    engine::Services::SetAudio(std::move(audio));
    vm::AudioManager::Unload();
    vm::CharacterSounds::Unload();
    vm::LogManager::SetSink(analytics_);
    vm::AdManager::ResetInstance(std::make_unique<vm::LocalAdvertService>());
    // Borrows the save store, so SetSaveStore has to come first.
    vm::IAPManager::ResetInstance(
        std::make_unique<vm::LocalStoreService>(engine::Services::SaveStore()));
    engine::Input::Reset();

    engine_ = std::make_unique<engine::Engine>();
    // The looks, the clip table and the theme are read once the asset root is set; the theme must
    // also exist before the scenes are registered, as they share it.
    vm::Looks::LoadFromResources();
    engine::Animator::LoadClipTable("clips");
    theme_ = std::make_shared<const engine::ui::Theme>(engine::ui::Theme::Load());
    vm::RegisterGameScenes(*engine_, theme_);

    // As the start screen leaves it: the settings, the database and the saves read.
    vm::GameManager& manager = vm::GameManager::ResetInstance();
    manager.Config();
    manager.dataManager = vm::DatabaseLoader::LoadPackaged();
    // Comes after the database is assigned, so the load runs with it in place.
    manager.LoadGame();
    // Gives the interface its size before any frame, so positions asked for before the first Step
    // already use it.
    engine::ui::UiSystem::Of(*engine_).SetScreen(options_.width, options_.height);
}

// The engine goes first, while the services, sounds and looks its objects may still use are in
// place. The old root returns last, after the memory cache is cleared. The log capture and the
// random scope are members, so they outlive this body and cover the teardown.
GameScreen::~GameScreen() {
    engine_.reset();
    vm::GameManager::ResetInstance();
    vm::AudioManager::Unload();
    vm::CharacterSounds::Unload();
    vm::Looks::Clear();
    vm::LogManager::SetSink(nullptr);
    engine::Input::Reset();
    engine::Services::Reset();
    engine::Resources::ClearMemory();
    engine::Resources::SetRoot(previousRoot_);
}

// Looked up on each call, not stored, because ResetInstance replaces the manager.
vm::GameManager& GameScreen::game() {
    return vm::GameManager::Instance();
}

// The order matters: arrange needs the dungeon data that PrepareLevel leaves, and must change it
// before the scene is built. A null scene after the wait throws, since there would be nothing to
// return; running out of time otherwise only records a failure.
vm::BattleScene& GameScreen::EnterNewRun(vm::DataManager::Job job, int level,
                                         const std::function<void(vm::DungeonData&)>& arrange) {
    vm::GameManager& manager = game();
    manager.NewDungeon(job, level);
    manager.PrepareLevel(level);
    if (arrange) {
        arrange(*manager.dungeonData);
    }
    // Set before the scene is requested, so the battle is entered as a new one; ResumeRun passes
    // false.
    vm::SetNextBattleEntry(true);
    vm::Utils::GoBattleScene(level, false);
    PlayUntil([this] { return battle() != nullptr && battle()->built(); }, 10,
              "the battle scene built");
    if (battle() == nullptr) {
        throw std::runtime_error("the battle scene did not load");
    }
    PlayUntilReady(60);
    return *battle();
}

// Returns as soon as the scene is built, without waiting for the player's turn, so a caller that
// wants to act calls PlayUntilReady next.
vm::BattleScene& GameScreen::ResumeRun() {
    vm::GameManager& manager = game();
    if (!manager.dungeonData) {
        throw std::logic_error("there is no saved run to resume");
    }
    vm::SetNextBattleEntry(false);
    vm::Utils::GoBattleScene(manager.dungeonData->dungeonLevel, false);
    PlayUntil([this] { return battle() != nullptr && battle()->built(); }, 10,
              "the battle scene built");
    if (battle() == nullptr) {
        throw std::runtime_error("the battle scene did not load");
    }
    return *battle();
}

void GameScreen::EnterTown() {
    vm::Utils::GoTown(true);
    PlayUntil(
        [this] {
            // The scene's name alone does not show that its controller exists, so both are
            // required.
            return engine_->scenes().activeSceneName() == "CharacterScene" &&
                   engine_->FindObjectOfType<vm::CharacterSceneController>() != nullptr;
        },
        10, "the town");
}

vm::BattleScene* GameScreen::battle() const {
    return vm::BattleScene::Current();
}

// Throws both for no scene and for a scene without its manager, so it suits code that runs after
// entry; code that waits for entry must go through battle() and test for null.
vm::DungeonManager& GameScreen::dungeon() const {
    vm::BattleScene* scene = battle();
    if (scene == nullptr || scene->dungeonManager() == nullptr) {
        throw std::logic_error("no battle scene is on screen");
    }
    return *scene->dungeonManager();
}

vm::BattleUIController& GameScreen::hud() const {
    vm::BattleScene* scene = battle();
    if (scene == nullptr || scene->hud() == nullptr) {
        throw std::logic_error("no battle HUD is on screen");
    }
    return *scene->hud();
}

void GameScreen::Step(const std::function<void(engine::InputState&)>& events) {
    engine::InputState& input = engine::Input::State();
    // Opens the frame before the events are written, so they belong to the tick played below.
    input.BeginFrame();
    if (events) {
        events(input);
    }
    engine::ui::UiSystem::Of(*engine_).SetScreen(options_.width, options_.height);
    // There may be no main camera, and a scene change can bring a new one, so the size is set on
    // every frame.
    if (engine::Camera* camera = engine::Camera::main()) {
        camera->SetPixelSize(options_.width, options_.height);
    }
    engine_->Tick(Frame);
}

void GameScreen::Steps(int frames) {
    for (int i = 0; i < frames; ++i) {
        Step();
    }
}

// Rounds up to whole frames: 0.02 s plays two. The small tolerance keeps rounding in the running
// sum from adding a frame, so 0.05 s plays three.
void GameScreen::Play(float seconds) {
    for (float passed = 0; passed + 1e-6f < seconds; passed += Frame) {
        Step();
    }
}

// Tests the condition before the time limit, so a state that already holds plays no frame and one
// reached on the last frame still counts. The failure does not stop the test; callers that cannot
// go on check for themselves.
bool GameScreen::PlayUntil(const std::function<bool()>& done, float maxSeconds,
                           const std::string& what) {
    for (float passed = 0; !done(); passed += Frame) {
        if (passed >= maxSeconds) {
            ADD_FAILURE() << what << " did not come within " << maxSeconds << " s of frames";
            return false;
        }
        Step();
    }
    return true;
}

bool GameScreen::PlayUntilReady(float maxSeconds) {
    return PlayUntil(
        [this] {
            // Reads battle() rather than dungeon(), which would throw in the states this has to
            // wait through.
            vm::BattleScene* scene = battle();
            return scene != nullptr && scene->dungeonManager() != nullptr &&
                   scene->dungeonManager()->ReadyForInput();
        },
        maxSeconds, "the player's turn");
}

void GameScreen::Key(engine::KeyCode key) {
    KeyDown(key);
    KeyUp(key);
}

void GameScreen::KeyDown(engine::KeyCode key) {
    Step([key](engine::InputState& input) { input.KeyPressed(key); });
}

void GameScreen::KeyUp(engine::KeyCode key) {
    Step([key](engine::InputState& input) { input.KeyReleased(key); });
}

void GameScreen::MoveTo(engine::Vector2 pixel) {
    // Remembers where the mouse was last put, for Wheel to compare with.
    pointer_ = pixel;
    Step([pixel](engine::InputState& input) { input.PointerMoved(pixel); });
}

void GameScreen::Press(engine::Vector2 pixel) {
    pointer_ = pixel;
    Step([pixel](engine::InputState& input) { input.PointerPressed(0, pixel); });
}

void GameScreen::Release(engine::Vector2 pixel) {
    pointer_ = pixel;
    Step([pixel](engine::InputState& input) { input.PointerReleased(0, pixel); });
}

// Takes three frames, so the interface sees the pointer arrive one tick before the button goes
// down.
void GameScreen::Click(engine::Vector2 pixel) {
    MoveTo(pixel);
    Press(pixel);
    Release(pixel);
}

// The press has a frame of its own before Play starts, so 0.05 s gives four ticks with the button
// down before the release.
void GameScreen::LongPress(engine::Vector2 pixel, float seconds) {
    MoveTo(pixel);
    Press(pixel);
    Play(seconds);
    Release(pixel);
}

void GameScreen::Wheel(engine::Vector2 pixel, float notches) {
    // Scrolling again at the same place takes one frame instead of two. The record starts at (0,
    // 0), so a first turn there sends no move.
    if (pixel.x != pointer_.x || pixel.y != pointer_.y) {
        MoveTo(pixel);
    }
    Step([notches](engine::InputState& input) { input.Scrolled({0, notches}); });
}

engine::Vector2 GameScreen::PixelOf(const engine::GameObject& element) const {
    auto* rect = element.GetComponent<engine::ui::RectTransform>();
    if (rect == nullptr) {
        throw std::invalid_argument("'" + element.name + "' is no interface element");
    }
    engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(*engine_);
    // Brings the rectangles up to date with changes made since the last frame.
    ui.Layout();
    const engine::ui::Rect r = rect->rect();
    // The rectangle is in interface units and the scale turns them into pixels: x 100, width 200
    // at scale 1.5 gives (100 + 100) * 1.5 = 300.
    return {(r.x + r.width / 2) * ui.scale(), (r.y + r.height / 2) * ui.scale()};
}

// Goes from tile to world position to screen, and drops the depth. The result holds for the camera
// as it is now, so ask again once the camera has moved.
engine::Vector2 GameScreen::PixelOfTile(vm::GridIndex tile) const {
    engine::Camera* camera = engine::Camera::main();
    vm::BattleScene* scene = battle();
    if (camera == nullptr || scene == nullptr || scene->map() == nullptr) {
        throw std::logic_error("no battle map is on screen");
    }
    const engine::Vector3 p = camera->WorldToScreenPoint(scene->map()->FindIndexPosition(tile));
    return {p.x, p.y};
}

engine::GameObject* GameScreen::Find(const std::string& name) const {
    return engine_->Find(name);
}

engine::ui::Window* GameScreen::TopWindow() const {
    engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(*engine_);
    // As the next frame draws them.
    ui.Layout();
    const auto open = ui.OpenWindows();
    // The list runs from back to front, and back() needs at least one entry.
    return open.empty() ? nullptr : open.back();
}

std::string GameScreen::TopWindowName() const {
    engine::ui::Window* top = TopWindow();
    return top != nullptr ? top->gameObject().name : std::string();
}

// Looks at every open window, not just the front one, so a modal window beneath another still
// counts.
bool GameScreen::ModalOpen() const {
    engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(*engine_);
    ui.Layout();
    for (const engine::ui::Window* window : ui.OpenWindows()) {
        if (window->modal) {
            return true;
        }
    }
    return false;
}

// The object's own label wins even when its text is empty; labels below it are searched only when
// it has none.
std::string TextOf(const engine::GameObject* object) {
    if (object == nullptr) {
        return {};
    }
    if (auto* label = object->GetComponent<engine::ui::Label>()) {
        return label->text;
    }
    auto* label = object->GetComponentInChildren<engine::ui::Label>(true);
    return label != nullptr ? label->text : std::string();
}

} // namespace testing_support
