#include "app/PreviewScene.h"

#include "data/DataManager.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "effects/ProjectileTemplates.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Look.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Rigidbody.h"
#include "engine/Services.h"
#include "foundation/Looks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vm::preview {

namespace {

using engine::KeyCode;

// Throws, rather than returning null, when there is no database or no row for the level, so the
// caller can use the result unchecked.
const LevelConfigData& RowOf(const PreviewOptions& options) {
    if (options.database == nullptr) {
        throw std::invalid_argument("The preview needs the game database");
    }
    auto row = options.database->GetLevelConfigDataByLevel(options.level);
    if (row == nullptr) {
        throw std::runtime_error("The game database has no level rows");
    }
    return *row;
}

// Pans and zooms the camera, steps the player over the grid with the eight direction keys,
// marks the floor tile under the pointer (found by the ray a tap casts), and makes a new level
// of the same row on R (or with the next tile set on M).
class PreviewController : public engine::Component {
public:
    // Remake starts from these, so a tile set chosen with M stays in force for later levels made
    // with R.
    PreviewOptions options;
    std::shared_ptr<const DungeonData> run;
    engine::Handle<RoguelikeMapController> grid;
    // Any of these may be empty, for example the player when it could not be placed, so each is
    // tested before use.
    engine::Handle<engine::GameObject> player, marker, title, keys, titleBar, keysBar;
    bool dragging = false;
    // Pointer position, in pixels, at the last frame of the drag.
    engine::Vector2 dragFrom;

    // Camera changes gather in pos and are written once, after the step and Home have had their
    // chance to override the pan. The tile under the pointer is looked up after that write, so it
    // matches the view of this frame.
    void Update() override {
        auto* camera = GetComponent<engine::Camera>();
        RoguelikeMapController* map = grid.Get();
        if (camera == nullptr || map == nullptr) {
            return;
        }
        float dt = engine::Time::unscaledDeltaTime();
        if (engine::Input::GetKeyDown(KeyCode::Escape) && options.quit) {
            options.quit();
        }
        // Returning at once keeps the rest of the frame from moving the player or camera of the
        // level being replaced.
        if (engine::Input::GetKeyDown(KeyCode::R) || engine::Input::GetKeyDown(KeyCode::M)) {
            Remake(engine::Input::GetKeyDown(KeyCode::M));
            return;
        }

        // Pan with keys (faster with Shift) and by dragging; zoom with the wheel or +/-.
        engine::Vector3 pos = transform().position();
        // The speed grows with the visible area, so panning feels the same at any zoom. At size 12
        // and 60 frames a second it is 12 * 1.5 / 60 = 0.3 units a frame, or 0.9 with Shift.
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
        // The right and middle buttons drag; the left one is kept for tapping tiles.
        if (engine::Input::GetMouseButtonDown(1) || engine::Input::GetMouseButtonDown(2)) {
            dragging = true;
            dragFrom = mouse;
        }
        if (!engine::Input::GetMouseButton(1) && !engine::Input::GetMouseButton(2)) {
            dragging = false;
        }
        // Pixels divided by pixels per unit give world units: at 25 pixels per unit, a drag of 50
        // to the right moves the camera 2 to the left, so the ground follows the pointer.
        // Resetting dragFrom makes each frame add only its own movement.
        if (dragging) {
            float ppu = camera->PixelsPerUnit();
            pos.x -= (mouse.x - dragFrom.x) / ppu;
            pos.z += (mouse.y - dragFrom.y) / ppu;
            dragFrom = mouse;
        }
        float zoom = 1.0f;
        // A scroll delta of 1 multiplies the size by 0.9, so 12 becomes 10.8; a delta of 0 leaves
        // the factor at 1.
        zoom *= std::pow(0.9f, engine::Input::mouseScrollDelta().y);
        if (held(KeyCode::Equals, KeyCode::KeypadPlus)) {
            zoom *= 1.0f - dt * 1.5f;
        }
        if (held(KeyCode::Minus, KeyCode::KeypadMinus)) {
            zoom *= 1.0f + dt * 1.5f;
        }
        // A map 50 tiles on its longer side can be zoomed out to size 30. The floor of 4 below
        // keeps the upper limit above the lower one on tiny maps.
        float largest = static_cast<float>(std::max(map->width(), map->height())) * 0.6f;
        camera->orthographicSize =
            engine::Mathf::Clamp(camera->orthographicSize * zoom, 2.0f, std::max(largest, 4.0f));

        // A step of the player onto a free neighbouring tile, as the direction pad will make it.
        engine::Direction8 direction = engine::Input::GetDirectionDown();
        auto* body = player ? player->GetComponent<MapObject>() : nullptr;
        // A player that was not registered on a node has no pathNode, and then the direction keys
        // do nothing.
        PathNode* from = body != nullptr ? body->pathNode.Get() : nullptr;
        if (direction != engine::Direction8::None && from != nullptr) {
            engine::Vector2 step = engine::StepOfDirection(direction);
            PathNode* to = map->PathNodeIndex(
                from->Index() + GridIndex(static_cast<int>(step.x), static_cast<int>(step.y)));
            if (to != nullptr && to->IsWalkable()) {
                // The old node, the new node, pathNode and the transform must change together: the
                // next step starts from pathNode, and whether a tile is free is asked of its node.
                from->RemoveMapObject(*player);
                to->AddMapObject(*player);
                body->pathNode = to;
                player->transform().SetPosition(map->FindIndexPosition(to->Index()));
                player->transform().SetRotation(
                    engine::Quaternion::LookRotation({step.x, 0, step.y}));
                // The camera centres on the player but keeps its height, since only x and z are
                // set.
                pos.x = player->transform().position().x;
                pos.z = player->transform().position().z;
            } else {
                // A blocked step leaves the player's position and facing as they were and only
                // plays a sound.
                engine::Services::Audio().PlayOneShot("Sounds/RockHit/RockHit01", "Effect", 0.6f);
            }
        }
        if (engine::Input::GetKeyDown(KeyCode::Home) && player) {
            pos.x = player->transform().position().x;
            pos.z = player->transform().position().z;
        }
        transform().SetPosition(pos);

        // The floor tile under the pointer, hit by the ray a tap casts against the ground.
        if (marker) {
            engine::Ray ray = camera->ScreenPointToRay(mouse);
            auto hit = engine::PhysicsWorld::Of(gameObject().engine())
                           .Raycast(ray, std::numeric_limits<float>::infinity(),
                                    engine::Layers::GetMask({GroundLayer}));
            // Nothing hit, or a hit object without a MapObject or a node, ends as a null node and
            // hides the marker.
            auto* tile = hit ? hit->gameObject().GetComponent<MapObject>() : nullptr;
            PathNode* node = tile != nullptr ? tile->pathNode.Get() : nullptr;
            marker->SetActive(node != nullptr);
            if (node != nullptr) {
                // Raised slightly so that the marker does not lie in the same plane as the floor.
                marker->transform().SetPosition(node->TilePosition() +
                                                engine::Vector3{0, 0.02f, 0});
                // A tap only plays a sound; it does not move the player. Clicks over the UI are
                // ignored.
                if (engine::Input::GetMouseButtonDown(0) && !engine::Input::IsPointerOverUI()) {
                    engine::Services::Audio().PlayOneShot("Sounds/Equip", "Effect", 0.8f);
                }
            }
        }
        // Done each frame, so the labels follow a change of window size.
        Layout(*camera);
    }

    void Remake(bool nextMapType) {
        // Works on a copy, so a failure below leaves the current options as they are.
        PreviewOptions next = options;
        if (nextMapType) {
            auto types = Looks::MapTypes();
            const std::string& current = run->MapType;
            auto it = std::find(types.begin(), types.end(), current);
            // Steps through the list and wraps round: with A, B, C, the set after B is C and after
            // C is A. A current set that is not in the list also leads to the first, and an empty
            // list keeps the current one.
            next.mapType = types.empty()                                ? current
                           : it == types.end() || it + 1 == types.end() ? types.front()
                                                                        : *(it + 1);
        }
        try {
            // The run is made first because that can throw; the scene registered earlier is then
            // still in place and the level on show stays. The new builder must be registered
            // before LoadScene, which finds it by name.
            auto fresh = std::make_shared<const DungeonData>(MakePreviewRun(next));
            RegisterPreviewScene(gameObject().engine(), next, std::move(fresh));
            gameObject().engine().scenes().LoadScene(PreviewSceneName);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("No new level: ") + e.what());
        }
    }

    // Labels stay at the top and bottom of the view whatever its size.
    void Layout(const engine::Camera& camera) {
        // Offsets are in window units: at a scale of 2 the title sits at (28, 60) pixels.
        float ui = options.uiScale;
        float w = static_cast<float>(camera.pixelWidth()),
              h = static_cast<float>(camera.pixelHeight());
        if (title && titleBar) {
            title->transform().SetPosition({14 * ui, 30 * ui, 0});
            titleBar->transform().SetPosition({w * 0.5f, 30 * ui, 0});
            // The bar is placed by its middle and made as wide as the view, so it reaches both
            // sides.
            titleBar->GetComponent<engine::Look>()->size = {w, 52 * ui};
        }
        if (keys && keysBar) {
            keys->transform().SetPosition({14 * ui, h - 22 * ui, 0});
            keysBar->transform().SetPosition({w * 0.5f, h - 22 * ui, 0});
            keysBar->GetComponent<engine::Look>()->size = {w, 40 * ui};
        }
    }
};

engine::GameObject& Label(engine::Engine& engine, const std::string& name, const std::string& text,
                          float size) {
    engine::GameObject& object = engine.CreateObject(name);
    engine::Look& look = Looks::Apply(object, "UI/Label");
    look.text = text;
    // Multiplies the size that the look has set, so the argument is a factor and not a size in
    // pixels.
    look.textSize *= size;
    return object;
}

// A path without a registered template is no error: Place then puts nothing on the tile.
const char* const Monsters[] = {"Character/Rat", "Character/Bat", "Character/Skeleton",
                                "Character/Goblin", "Character/Ooze"};
const char* const Bosses[] = {"Character/Ogre", "Character/Lich"};

// What the level build will place, drawn by its looks where the characters do not exist yet;
// whatever stands on a tile is registered on its node, so the player's steps respect it.
class Stand {
public:
    // Keeps references only, so the engine, map and container must outlive it; BuildPreview uses
    // it as a local.
    Stand(engine::Engine& engine, RoguelikeMapController& map, engine::Transform& container)
        : engine_(engine), map_(map), container_(container) {}

    // Returns null when the index has no node or the path has no template, so callers must check
    // before using the result. With blocks false no MapObject is added, but one that the template
    // brings along is still registered.
    engine::GameObject* Place(std::string_view path, GridIndex index, bool blocks = true) {
        PathNode* node = map_.PathNodeIndex(index);
        if (node == nullptr || !engine_.templates().Has(path)) {
            return nullptr;
        }
        engine::GameObject& object = engine_.templates().Instantiate(path, &container_);
        object.transform().SetPosition(map_.FindIndexPosition(index));
        auto* mapObject = object.GetComponent<MapObject>();
        if (mapObject == nullptr && blocks) {
            mapObject = &object.AddComponent<MapObject>();
        }
        // An object that occupies its tile is registered only while the node is walkable, so two
        // never claim one tile through here. One that is turned away still appears there, but its
        // pathNode is not set and the node does not know of it.
        if (mapObject != nullptr && (!mapObject->isOccupied || node->IsWalkable())) {
            mapObject->pathNode = node;
            node->AddMapObject(object);
        }
        return &object;
    }
    template <std::size_t N>
    engine::GameObject* PlaceAny(const char* const (&paths)[N], GridIndex index) {
        // Draws from engine::LooksRandom, apart from engine::Random, through which the level is
        // generated.
        return Place(paths[engine::LooksRandom::Range(0, static_cast<int>(N))], index);
    }

private:
    engine::Engine& engine_;
    RoguelikeMapController& map_;
    engine::Transform& container_;
};

} // namespace

DungeonData MakePreviewRun(const PreviewOptions& options) {
    // Prepared as a run prepares its levels, for a new player (nothing is saved).
    DungeonData run;
    // The fresh player data has to be in the run before PrepareLevel receives it.
    run.playerData = std::make_shared<CharacterDynamicData>();
    PrepareLevel(run, *options.database, options.level, 2);
    // Applied after PrepareLevel, so the chosen tile set replaces the one from the level row while
    // the generated layout stays.
    if (!options.mapType.empty()) {
        run.MapType = options.mapType;
    }
    return run;
}

// Shots from the player toward the east: three arrows fanned out, a fire ball and a spark
// between them, and a comet rain on the tile beside.
void Volley(engine::Engine& engine, engine::GameObject& player) {
    const engine::Vector3 from = player.transform().position() + engine::Vector3(0, 1, 0);
    const char* arrows[] = {ProjectilePaths::NormalArrow, ProjectilePaths::PoisonArrow,
                            ProjectilePaths::ParalysisArrow};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& arrow = engine.templates().Instantiate(arrows[i]);
        // Normalised so that each arrow gets the same impulse of 9 whatever its angle. The outer
        // two aim along about (0.84, 0.21, ±0.50), and the middle one goes straight east and
        // slightly up.
        const engine::Vector3 toward =
            engine::Vector3(1, 0.25f, static_cast<float>(i - 1) * 0.6f).normalized();
        arrow.transform().SetPosition(from + engine::Vector3(0, 0, static_cast<float>(i - 1)));
        arrow.transform().SetRotation(engine::Quaternion::LookRotation(toward));
        // An arrow without a rigidbody is still placed and turned, but gets no push.
        if (auto* body = arrow.GetComponent<engine::Rigidbody>()) {
            body->AddForce(toward * 9, engine::ForceMode::Impulse);
        }
    }
    const std::pair<const char*, float> spells[] = {{ProjectilePaths::FireBall, -0.5f},
                                                    {ProjectilePaths::ElectroShoot, 0.5f}};
    for (const auto& [path, z] : spells) {
        engine::GameObject& spell = engine.templates().Instantiate(path);
        spell.transform().SetPosition(from + engine::Vector3(0, 0, z));
        // Only placed and turned here, with no force added: slightly downward, and each a little
        // to its own side, z being -0.15 or 0.15.
        spell.transform().SetRotation(engine::Quaternion::LookRotation({1, -0.05f, z * 0.3f}));
    }
    engine::GameObject& rain = engine.templates().Instantiate(ProjectilePaths::CometRain);
    // Starts from the player's own height, not from the raised point the shots use.
    rain.transform().SetPosition(player.transform().position() + engine::Vector3(-1, 0, 1));
}

void BuildPreview(engine::Engine& engine, const PreviewOptions& options, const DungeonData& run) {
    // Lives until the function returns, so all objects below are created while it is open.
    engine::Engine::BuildScope scope(engine);
    // Looked up before any object is created, so a missing row throws without leaving half a
    // scene.
    const LevelConfigData& row = RowOf(options);

    engine::GameObject& cameraObject = engine.CreateObject("Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 12;
    // Sits on the camera object because Update takes the camera from its own object and pans by
    // moving its own transform.
    auto& controller = cameraObject.AddComponent<PreviewController>();
    controller.options = options;
    // A copy of its own, so the controller does not depend on how long the caller keeps the run.
    controller.run = std::make_shared<const DungeonData>(run);

    // The tile grid of the battle scene, built from the run.
    engine::GameObject& gridObject = engine.CreateObject(RoguelikeMapController::ObjectName);
    gridObject.isStatic = true;
    auto& map = gridObject.AddComponent<RoguelikeMapController>();
    // Must come before level() and startNode() are read below.
    map.Generate(run);
    controller.grid = map;
    const Korvo::DungeonMapData& level = map.level();

    // Who and what will stand on it.
    engine::GameObject& container = engine.CreateObject("CharacterContainer");
    // The order of placing matters: the first occupying object on a tile is registered there, and
    // later ones are only drawn.
    Stand stand(engine, map, container.transform());
    for (const auto& index : level.enemyIndex) {
        stand.PlaceAny(Monsters, index);
    }
    for (const auto& index : level.specialMosnterIndex) {
        stand.PlaceAny(Monsters, index);
    }
    for (const auto& index : level.bossIndex) {
        stand.PlaceAny(Bosses, index);
    }
    for (const auto& treasure : level.treasureIndex) {
        stand.Place(treasure.isMonster ? MapTemplatePaths::ChestMonster
                                       : MapTemplatePaths::TreasureBox,
                    treasure.index);
    }
    for (const auto& lock : level.bossLock) {
        stand.Place(MapTemplatePaths::Door, lock);
    }
    for (const auto& trap : level.trapIndex) {
        // Does not block by itself, so the player can step onto a trap.
        stand.Place(MapTemplatePaths::Trap, trap.index, false);
    }
    for (const auto& light : level.wallLight) {
        if (auto* torch =
                stand.Place("MapObject/Torch/Torch_Ornate_02", GridIndex(light.index), false)) {
            // Place has set the tile's position; the light's own offset is added to that, so it
            // has to come second.
            torch->transform().Translate(light.position);
        }
    }
    PathNode* start = map.startNode();
    GridIndex playerIndex = start != nullptr ? start->Index() : GridIndex::zero();
    // Something placed earlier may stand on the start tile, so the first free node within range 1
    // is used instead. If there is none, the player goes on the start tile all the same.
    if (start != nullptr && !start->IsWalkable()) {
        if (auto free = map.FindAvailableNodeInRange(*start, 1); !free.empty()) {
            playerIndex = free.front()->Index();
        }
    }
    engine::GameObject* player = stand.Place("Character/Player", playerIndex);
    controller.player = player;
    // Update moves it and switches it on or off each frame.
    controller.marker = &engine.templates().Instantiate("FX/TileTarget", &container.transform());
    if (player != nullptr) {
        // Update never changes the camera's y, so this height of 20 above the player stays.
        cameraObject.transform().SetPosition(player->transform().position() +
                                             engine::Vector3{0, 20, 0});
    }
    if (player != nullptr && options.volley) {
        Volley(engine, *player);
    }

    // One line in each language, and the keys, each on a dark bar.
    const int floor = run.dungeonLevel + 1;
    float ui = options.uiScale;
    // No positions are set for the bars and labels here; the controller's Layout places them.
    controller.titleBar = &engine.templates().Instantiate("UI/LabelBar");
    controller.keysBar = &engine.templates().Instantiate("UI/LabelBar");
    controller.title = &Label(
        engine, "Title",
        engine::Format("<b>Vandermoot</b>  {0}, floor {1}  <color=#FFD54A>·  {2} · 地下城第{1}层"
                       "</color>  <color=#7FD9E6>·  {3} · 地下城第{1}層</color>   "
                       "<color=#8A8A8A>({4}, {5} x {6})</color>",
                       row.NameEn, floor, row.NameCn, row.NameTw, run.MapType, level.width,
                       level.height),
        ui * 1.1f);
    controller.keys = &Label(
        engine, "Keys",
        "<color=#A0A0A0>pan: arrows, WASD, right-drag   zoom: wheel, + -   step: keypad, h j k l y "
        "u b n"
        "   new level: R   map type: M   fullscreen: F11   screenshot: F12   quit: Esc</color>",
        ui * 0.8f);
}

// Remake calls this again for each new level, so everything registered here has to bear being
// registered repeatedly under the same names.
void RegisterPreviewScene(engine::Engine& engine, PreviewOptions options,
                          std::shared_ptr<const DungeonData> run) {
    RegisterMapTemplates(engine.templates());
    RegisterProjectileTemplates(engine.templates());
    Looks::RegisterTemplates(engine.templates());
    // The builder holds its own copy of the options and a share of the run, so both last as long
    // as the registration and the scene can be built again from them.
    engine.scenes().Register(PreviewSceneName, 90,
                             [options, run](engine::Engine& e) { BuildPreview(e, options, *run); });
}

} // namespace vm::preview
