#include "support/DesktopGame.h"

#include "actors/RoguelikeMovementController.h"
#include "battle/BattleScene.h"
#include "battle/BattleUIController.h"
#include "battle/DungeonManager.h"
#include "data/DatabaseLoader.h"
#include "data/ItemData.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "foundation/Looks.h"
#include "platform/OpenSslCipher.h"
#include "ui/GameScenes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace desktop_test {

std::shared_ptr<vm::DataManager> PackagedDatabase() {
    static std::shared_ptr<vm::DataManager> database = [] {
        engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
        engine::Resources::SetRoot(VM_ASSET_DIR);
        auto loaded = vm::DatabaseLoader::LoadPackaged();
        engine::Services::Reset();
        return loaded;
    }();
    return database;
}

DesktopGame::DesktopGame(std::uint64_t seed, int width, int height)
    : fixture_(seed), width_(width), height_(height) {
    std::shared_ptr<vm::DataManager> database = PackagedDatabase();
    engine::Resources::SetRoot(VM_ASSET_DIR);
    engine::Services::SetSaveStore(std::make_unique<engine::MemorySaveStore>());
    engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    engine::Services::SetDevice(
        std::make_unique<engine::FixedDeviceInfo>(engine::SystemLanguage::English));
    engine::Input::Reset();
    game_ = &vm::GameManager::ResetInstance();
    game_->dataManager = std::move(database);
    vm::Looks::LoadFromResources();
    engine::Animator::LoadClipTable("clips");
    theme_ = std::make_shared<const engine::ui::Theme>(engine::ui::Theme::Load());
    // The scenes as the game registers them.
    vm::RegisterGameScenes(engine(), theme_);
    game_->Config();
    game_->LoadGame();
}

DesktopGame::~DesktopGame() {
    // What the scenes install for the process goes with the game.
    vm::ItemData::SetHandlerFactory(nullptr);
    engine::Input::Reset();
    vm::GameManager::ResetInstance();
    vm::Looks::Clear();
}

engine::ui::UiSystem& DesktopGame::ui() {
    return engine::ui::UiSystem::Of(engine());
}

void DesktopGame::EnterBattle(int level) {
    game_->NewDungeon(vm::DataManager::Job::FIGHTER, level);
    game_->PrepareLevel(level);
    vm::SetNextBattleEntry(true);
    engine().scenes().LoadScene(vm::BattleScene::SceneName);
    // The scene builds its level as it starts; the automatic first step then plays its turn.
    if (!RunUntil(
            [this] {
                vm::BattleScene* s = vm::BattleScene::Current();
                return s != nullptr && s->built() && s->dungeonManager() != nullptr &&
                       s->dungeonManager()->ReadyForInput();
            },
            30)) {
        throw std::runtime_error("the battle scene did not open its first turn");
    }
}

void DesktopGame::EnterStartScreen() {
    engine().scenes().LoadScene("StartScene");
    Frames(2);
}

void DesktopGame::EnterTown() {
    game_->SetDisclaimerAccepted(true);
    engine().scenes().LoadScene("CharacterScene");
    Frames(2);
}

vm::GridIndex DesktopGame::PlayerTile() {
    return manager()
        .player()
        ->GetComponent<vm::RoguelikeMovementController>()
        ->currentNode()
        ->Index();
}

void DesktopGame::StandOnOpenGround() {
    vm::DungeonManager& dm = manager();
    auto& grid = *dm.mapController;
    const vm::GridIndex from = PlayerTile();
    auto open = [&grid, from](vm::GridIndex at) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const vm::GridIndex tile{at.x + dx, at.y + dy};
                vm::PathNode* node = grid.PathNodeIndex(tile);
                if (node == nullptr || !(node->IsWalkable() || tile == from)) {
                    return false;
                }
            }
        }
        return true;
    };
    for (int radius = 0; radius < std::max(grid.width(), grid.height()); ++radius) {
        for (int x = from.x - radius; x <= from.x + radius; ++x) {
            for (int y = from.y - radius; y <= from.y + radius; ++y) {
                if (open({x, y})) {
                    dm.player()->GetComponent<vm::RoguelikeMovementController>()->SetIndex(
                        {x, y}, false, 0, 0);
                    dm.CheckPlayerNearBy();
                    Frames(2);
                    return;
                }
            }
        }
    }
    throw std::runtime_error("the floor has no open ground");
}

vm::BattleScene& DesktopGame::scene() {
    vm::BattleScene* s = vm::BattleScene::Current();
    if (s == nullptr) {
        throw std::logic_error("no battle scene");
    }
    return *s;
}

vm::DungeonManager& DesktopGame::manager() {
    return *scene().dungeonManager();
}

vm::BattleUIController& DesktopGame::hud() {
    engine::GameObject* gui = engine::Find(vm::BattleUIController::ObjectName);
    auto* hud = gui != nullptr ? gui->GetComponent<vm::BattleUIController>() : nullptr;
    if (hud == nullptr) {
        throw std::logic_error("no battle HUD");
    }
    return *hud;
}

engine::KeyCode DesktopGame::GatherMonsters(std::size_t count) {
    vm::DungeonManager& dm = manager();
    auto& grid = *dm.mapController;
    const vm::GridIndex at =
        dm.player()->GetComponent<vm::RoguelikeMovementController>()->currentNode()->Index();
    const struct {
        vm::GridIndex offset;
        engine::KeyCode key;
    } spots[] = {{{1, 0}, engine::KeyCode::L},     {{-1, 0}, engine::KeyCode::H},
                 {{0, 1}, engine::KeyCode::K},     {{0, -1}, engine::KeyCode::J},
                 {{2, 0}, engine::KeyCode::None},  {{-2, 0}, engine::KeyCode::None},
                 {{0, 2}, engine::KeyCode::None},  {{0, -2}, engine::KeyCode::None},
                 {{2, 2}, engine::KeyCode::None},  {{-2, -2}, engine::KeyCode::None},
                 {{2, -2}, engine::KeyCode::None}, {{-2, 2}, engine::KeyCode::None}};
    engine::KeyCode attack = engine::KeyCode::None;
    std::size_t placed = 0;
    for (const auto& member : dm.enemies) {
        engine::GameObject* monster = member.Get();
        if (monster == nullptr || placed >= count) {
            continue;
        }
        for (const auto& spot : spots) {
            const vm::GridIndex tile{at.x + spot.offset.x, at.y + spot.offset.y};
            vm::PathNode* node = grid.PathNodeIndex(tile);
            if (node == nullptr || !node->IsWalkable()) {
                continue;
            }
            if (placed == 0 && spot.key == engine::KeyCode::None) {
                continue; // the first stands beside the player
            }
            monster->GetComponent<vm::RoguelikeMovementController>()->SetIndex(tile, false, 0, 0);
            if (placed == 0) {
                attack = spot.key;
            }
            ++placed;
            break;
        }
    }
    Frames(2);
    return attack;
}

void DesktopGame::Frame(const std::function<void(engine::InputState&)>& events, float seconds) {
    engine::InputState& input = engine::Input::State();
    input.BeginFrame();
    if (events) {
        events(input);
    }
    // What the platform tells the interface and the camera every frame.
    ui().SetScreen(width_, height_);
    if (engine::Camera* camera = engine::Camera::main()) {
        camera->SetPixelSize(width_, height_);
    }
    engine().Tick(seconds);
}

void DesktopGame::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame();
    }
}

bool DesktopGame::RunUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60.0f) {
        if (done()) {
            return true;
        }
        Frame();
    }
    return done();
}

void DesktopGame::Tap(engine::KeyCode key) {
    Frame([key](engine::InputState& in) {
        in.KeyPressed(key);
        in.KeyReleased(key);
    });
}

void DesktopGame::Press(engine::KeyCode key) {
    Frame([key](engine::InputState& in) { in.KeyPressed(key); });
}

void DesktopGame::Release(engine::KeyCode key) {
    Frame([key](engine::InputState& in) { in.KeyReleased(key); });
}

void DesktopGame::Click(engine::Vector2 at) {
    Frame([at](engine::InputState& in) {
        in.PointerMoved(at);
        in.PointerPressed(0, at);
        in.PointerReleased(0, at);
    });
}

void DesktopGame::MouseDown(engine::Vector2 at) {
    Frame([at](engine::InputState& in) {
        in.PointerMoved(at);
        in.PointerPressed(0, at);
    });
}

void DesktopGame::MouseUp(engine::Vector2 at) {
    Frame([at](engine::InputState& in) { in.PointerReleased(0, at); });
}

void DesktopGame::Wheel(engine::Vector2 at, float turn) {
    Frame([at, turn](engine::InputState& in) {
        in.PointerMoved(at);
        in.Scrolled({0, turn});
    });
}

engine::Vector2 DesktopGame::CentreOf(const std::string& objectName) {
    engine::GameObject* object = engine::Find(objectName);
    auto* rect = object != nullptr ? object->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (rect == nullptr) {
        ADD_FAILURE() << "no element named " << objectName;
        return {};
    }
    return rect->rect().center() * ui().scale();
}

std::vector<std::string> DesktopGame::OpenWindowNames() {
    // As the next frame's interface sees them.
    ui().Layout();
    std::vector<std::string> names;
    for (engine::ui::Window* window : ui().OpenWindows()) {
        names.push_back(window->gameObject().name);
    }
    return names;
}

engine::ui::Window* DesktopGame::TopWindow() {
    ui().Layout();
    auto open = ui().OpenWindows();
    return open.empty() ? nullptr : open.back();
}

} // namespace desktop_test
