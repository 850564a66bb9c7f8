#include "app/PreviewScene.h"

#include "app/PreviewLevel.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Look.h"
#include "engine/Random.h"
#include "engine/Services.h"
#include "foundation/Looks.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace vm::preview {

namespace {

using engine::KeyCode;

std::string MapTypeOf(const PreviewOptions& options) {
    if (!options.mapType.empty()) {
        return options.mapType;
    }
    auto types = Looks::MapTypes();
    return types.empty() ? std::string("Crypt")
                         : types[static_cast<std::size_t>(
                               engine::Random::Range(0, static_cast<int>(types.size())))];
}

// Pans and zooms the camera, steps the player with the eight direction keys, marks the tile
// under the pointer, and makes a new level on R (or M for the next map type).
class PreviewController : public engine::Component {
public:
    PreviewOptions options;
    std::string mapType;
    PreviewLevel level;
    engine::Handle<engine::GameObject> player, marker, title, keys, titleBar, keysBar;
    int playerX = 0, playerY = 0;
    bool dragging = false;
    engine::Vector2 dragFrom;

    engine::Vector3 TileToWorld(int x, int y) const {
        return {static_cast<float>(x - level.width / 2), 0,
                static_cast<float>(y - level.height / 2)};
    }

    void Update() override {
        auto* camera = GetComponent<engine::Camera>();
        if (camera == nullptr) {
            return;
        }
        float dt = engine::Time::unscaledDeltaTime();
        if (engine::Input::GetKeyDown(KeyCode::Escape) && options.quit) {
            options.quit();
        }
        if (engine::Input::GetKeyDown(KeyCode::R) || engine::Input::GetKeyDown(KeyCode::M)) {
            if (engine::Input::GetKeyDown(KeyCode::M)) {
                auto types = Looks::MapTypes();
                auto it = std::find(types.begin(), types.end(), mapType);
                options.mapType = types.empty()                                ? mapType
                                  : it == types.end() || it + 1 == types.end() ? types.front()
                                                                               : *(it + 1);
            }
            RegisterPreviewScene(gameObject().engine(), options);
            gameObject().engine().scenes().LoadScene(PreviewSceneName);
            return;
        }

        // Pan with keys (faster with Shift) and by dragging; zoom with the wheel or +/-.
        engine::Vector3 pos = transform().position();
        float speed =
            camera->orthographicSize * 1.5f * dt *
            (engine::Input::GetKey(KeyCode::LeftShift) || engine::Input::GetKey(KeyCode::RightShift)
                 ? 3.0f
                 : 1.0f);
        auto held = [](KeyCode a, KeyCode b) {
            return engine::Input::GetKey(a) || engine::Input::GetKey(b);
        };
        if (held(KeyCode::LeftArrow, KeyCode::A)) {
            pos.x -= speed;
        }
        if (held(KeyCode::RightArrow, KeyCode::D)) {
            pos.x += speed;
        }
        if (held(KeyCode::UpArrow, KeyCode::W)) {
            pos.z += speed;
        }
        if (held(KeyCode::DownArrow, KeyCode::S)) {
            pos.z -= speed;
        }
        engine::Vector2 mouse = engine::Input::mousePosition();
        if (engine::Input::GetMouseButtonDown(1) || engine::Input::GetMouseButtonDown(2)) {
            dragging = true;
            dragFrom = mouse;
        }
        if (!engine::Input::GetMouseButton(1) && !engine::Input::GetMouseButton(2)) {
            dragging = false;
        }
        if (dragging) {
            float ppu = camera->PixelsPerUnit();
            pos.x -= (mouse.x - dragFrom.x) / ppu;
            pos.z += (mouse.y - dragFrom.y) / ppu;
            dragFrom = mouse;
        }
        float zoom = 1.0f;
        zoom *= std::pow(0.9f, engine::Input::mouseScrollDelta().y);
        if (held(KeyCode::Equals, KeyCode::KeypadPlus)) {
            zoom *= 1.0f - dt * 1.5f;
        }
        if (held(KeyCode::Minus, KeyCode::KeypadMinus)) {
            zoom *= 1.0f + dt * 1.5f;
        }
        float largest = static_cast<float>(std::max(level.width, level.height)) * 0.6f;
        camera->orthographicSize =
            engine::Mathf::Clamp(camera->orthographicSize * zoom, 2.0f, std::max(largest, 4.0f));

        // A step of the player, as the direction pad of the battle HUD will make it.
        engine::Direction8 direction = engine::Input::GetDirectionDown();
        if (direction != engine::Direction8::None && player) {
            engine::Vector2 step = engine::StepOfDirection(direction);
            int nx = playerX + static_cast<int>(step.x), ny = playerY + static_cast<int>(step.y);
            if (level.IsFloor(nx, ny)) {
                playerX = nx;
                playerY = ny;
                player->transform().SetPosition(TileToWorld(nx, ny) + engine::Vector3{0, 0.05f, 0});
                player->transform().SetRotation(
                    engine::Quaternion::LookRotation({step.x, 0, step.y}));
                pos.x = player->transform().position().x;
                pos.z = player->transform().position().z;
            } else {
                engine::Services::Audio().PlayOneShot("Sounds/RockHit/RockHit01", "Effect", 0.6f);
            }
        }
        if (engine::Input::GetKeyDown(KeyCode::Home) && player) {
            pos.x = player->transform().position().x;
            pos.z = player->transform().position().z;
        }
        transform().SetPosition(pos);

        // The tile under the pointer, found with the ray a tap casts.
        engine::Ray ray = camera->ScreenPointToRay(mouse);
        int tx = static_cast<int>(std::floor(ray.origin.x + 0.5f)) + level.width / 2;
        int ty = static_cast<int>(std::floor(ray.origin.z + 0.5f)) + level.height / 2;
        if (marker) {
            bool onFloor = level.IsFloor(tx, ty);
            marker->SetActive(onFloor);
            if (onFloor) {
                marker->transform().SetPosition(TileToWorld(tx, ty) + engine::Vector3{0, 0.02f, 0});
                if (engine::Input::GetMouseButtonDown(0) && !engine::Input::IsPointerOverUI()) {
                    engine::Services::Audio().PlayOneShot("Sounds/Equip", "Effect", 0.8f);
                }
            }
        }
        Layout(*camera);
    }

    // Labels stay at the top and bottom of the view whatever its size.
    void Layout(const engine::Camera& camera) {
        float ui = options.uiScale;
        float w = static_cast<float>(camera.pixelWidth()),
              h = static_cast<float>(camera.pixelHeight());
        if (title && titleBar) {
            title->transform().SetPosition({14 * ui, 30 * ui, 0});
            titleBar->transform().SetPosition({w * 0.5f, 30 * ui, 0});
            titleBar->GetComponent<engine::Look>()->size = {w, 52 * ui};
        }
        if (keys && keysBar) {
            keys->transform().SetPosition({14 * ui, h - 22 * ui, 0});
            keysBar->transform().SetPosition({w * 0.5f, h - 22 * ui, 0});
            keysBar->GetComponent<engine::Look>()->size = {w, 40 * ui};
        }
    }
};

engine::GameObject& Place(engine::Engine& engine, std::string_view path, engine::Transform& parent,
                          engine::Vector3 at) {
    engine::GameObject& object = engine.templates().Instantiate(path, &parent);
    object.transform().SetPosition(at);
    return object;
}

engine::GameObject& Label(engine::Engine& engine, const std::string& name, const std::string& text,
                          float size) {
    engine::GameObject& object = engine.CreateObject(name);
    engine::Look& look = Looks::Apply(object, "UI/Label");
    look.text = text;
    look.textSize *= size;
    return object;
}

} // namespace

void BuildPreview(engine::Engine& engine, const PreviewOptions& options) {
    engine::Engine::BuildScope scope(engine);
    std::string mapType = MapTypeOf(options);
    PreviewLevel level = MakePreviewLevel(options.cellsAcross, options.cellsUp, options.cellSize);

    engine::GameObject& cameraObject = engine.CreateObject("Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 9;
    auto& controller = cameraObject.AddComponent<PreviewController>();
    controller.options = options;
    controller.mapType = mapType;
    controller.level = level;

    // The grid as the battle scene lays it out: tile (x, y) at (x - w/2, 0, y - h/2), named "x,y".
    engine::GameObject& grid = engine.CreateObject("RoguelikeMap");
    grid.isStatic = true;
    std::string prefix = "Map/" + mapType + "/";
    bool turnFloors = mapType != "Cave";
    char name[32];
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            int type = level.At(x, y);
            std::string path;
            if (type == 0) {
                int f = engine::Random::Range(0, 100) < 50 ? engine::Random::Range(1, 20) : 4;
                path = prefix + "Floor/Floor" + std::to_string(f);
            } else {
                std::snprintf(name, sizeof name, "Dungeon%02d", type > 0 ? type : 43);
                path = prefix + name;
            }
            engine::GameObject& tile = engine.templates().Instantiate(path, &grid.transform());
            std::snprintf(name, sizeof name, "%d,%d", x, y);
            tile.name = name;
            tile.isStatic = true;
            tile.transform().SetLocalPosition(controller.TileToWorld(x, y));
            if (type == 0 && turnFloors) {
                tile.transform().SetLocalRotation(
                    engine::Quaternion::Euler(0, 90.0f * engine::Random::Range(0, 3), 0));
            } else if (type < 0) {
                // No wall type fits: draw the edges it really has.
                if (auto* look = tile.GetComponent<engine::Look>()) {
                    look->openEdges =
                        level.openEdges[static_cast<std::size_t>(y * level.width + x)];
                }
            }
        }
    }

    // Who and what stands on it.
    engine::GameObject& container = engine.CreateObject("CharacterContainer");
    auto at = [&](Tile t, float lift = 0.05f) {
        return controller.TileToWorld(t.x, t.y) + engine::Vector3{0, lift, 0};
    };
    const auto& centres = level.roomCentres;
    Tile start = centres.front(), exit = centres.back();
    Place(engine, "MapObject/Portal/Start", container.transform(), at(start, 0.01f));
    Place(engine, "MapObject/Portal/Exit", container.transform(), at(exit, 0.01f));
    Tile playerTile = start;
    if (level.IsFloor(start.x + 1, start.y)) {
        playerTile = {start.x + 1, start.y};
    }
    controller.player = &Place(engine, "Character/Player", container.transform(), at(playerTile));
    controller.playerX = playerTile.x;
    controller.playerY = playerTile.y;
    if (level.IsFloor(playerTile.x, playerTile.y + 1)) {
        Place(engine, "Character/SpiritWolf", container.transform(),
              at({playerTile.x, playerTile.y + 1}));
    }
    const char* enemies[] = {"Character/Rat", "Character/Bat", "Character/Skeleton",
                             "Character/Goblin", "Character/Ooze"};
    for (std::size_t r = 1; r + 1 < centres.size(); ++r) {
        Tile c = centres[r];
        switch (engine::Random::Range(0, 5)) {
        case 0:
            Place(engine, "Character/TreasureBox", container.transform(), at(c));
            break;
        case 1:
            Place(engine, "FX/Star", container.transform(), at(c, 0.5f));
            break;
        default:
            Place(engine, enemies[engine::Random::Range(0, 5)], container.transform(), at(c));
            break;
        }
    }
    Place(engine, engine::Random::Range(0, 2) == 0 ? "Character/Ogre" : "Character/Lich",
          container.transform(),
          at({exit.x, exit.y + (level.IsFloor(exit.x, exit.y + 1) ? 1 : 0)}));
    for (std::size_t d = 0; d < level.doors.size(); d += 5) {
        Place(engine, "MapObject/Door/Door01", container.transform(), at(level.doors[d]));
    }
    controller.marker = &Place(engine, "FX/TileTarget", container.transform(), at(start, 0.02f));
    cameraObject.transform().SetPosition(controller.player->transform().position() +
                                         engine::Vector3{0, 20, 0});

    // One line in each language, and the keys, each on a dark bar.
    float ui = options.uiScale;
    controller.titleBar = &engine.templates().Instantiate("UI/LabelBar");
    controller.keysBar = &engine.templates().Instantiate("UI/LabelBar");
    controller.title =
        &Label(engine, "Title",
               "<b>Vandermoot</b>  Into the depths, floor 1  <color=#FFD54A>·  踏入深渊 · "
               "地下城第1层</color>"
               "  <color=#7FD9E6>·  踏入深淵 · 地下城第1層</color>   <color=#8A8A8A>(" +
                   mapType + ")</color>",
               ui * 1.1f);
    controller.keys = &Label(
        engine, "Keys",
        "<color=#A0A0A0>pan: arrows, WASD, right-drag   zoom: wheel, + -   step: keypad, h j k l y "
        "u b n"
        "   new level: R   map type: M   fullscreen: F11   screenshot: F12   quit: Esc</color>",
        ui * 0.8f);
}

void RegisterPreviewScene(engine::Engine& engine, PreviewOptions options) {
    Looks::RegisterTemplates(engine.templates());
    engine.scenes().Register(PreviewSceneName, 90,
                             [options](engine::Engine& e) { BuildPreview(e, options); });
}

} // namespace vm::preview
