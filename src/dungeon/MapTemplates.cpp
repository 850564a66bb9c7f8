#include "dungeon/MapTemplates.h"

#include "dungeon/ChestMonsterInteraction.h"
#include "dungeon/DoorController.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapObjectController.h"
#include "dungeon/RecordDrops.h"
#include "dungeon/RoguelikeFloorController.h"
#include "dungeon/RoguelikeWallController.h"
#include "dungeon/TileController.h"
#include "dungeon/TreasureBoxInteraction.h"
#include "engine/Audio.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/ParticleSystem.h"
#include "engine/Templates.h"
#include "foundation/AudioController.h"
#include "foundation/Looks.h"

#include <cstdio>
#include <string>

namespace vm {

namespace {

using Kind = MapObject::RoguelikeObjectType;

// Floors and walls are no characters: nothing attacks, damages or pushes them.
MapObject& AddScenery(engine::GameObject& object, Kind kind) {
    auto& m = object.AddComponent<MapObject>();
    m.roguelikeObjectType = kind;
    m.isOccupied = false;
    m.isCharacter = false;
    m.isMoveable = false;
    m.isAttackable = false;
    m.isDamageable = false;
    return m;
}

void BuildFloor(engine::GameObject& object, const std::string& path) {
    Looks::Apply(object, path);
    object.tag = "Ground";
    object.layer = engine::Layers::Define(GroundLayer);
    AddScenery(object, Kind::Floor);
    auto& tile = object.AddComponent<TileController>();
    tile.selectionIndicatorTemplate = MapTemplatePaths::SkillRange;
    object.AddComponent<RoguelikeFloorController>();
    // A thin slab whose top is the ground: taps land on it, falling things stop on it.
    auto& ground = object.AddComponent<engine::BoxCollider>();
    ground.size = {1, 0.1f, 1};
    ground.center = {0, -0.05f, 0};
}

void BuildWall(engine::GameObject& object, const std::string& path) {
    Looks::Apply(object, path);
    object.AddComponent<RoguelikeWallController>();
    // As tall as a character, so that it stands in the way of a line of sight.
    auto& block = object.AddComponent<engine::BoxCollider>();
    block.size = {1, 2, 1};
    block.center = {0, 1, 0};
}

void BuildDoor(engine::GameObject& object) {
    Looks::Apply(object, MapTemplatePaths::Door);
    MapObject& m = AddScenery(object, Kind::Door);
    m.isOccupied = true;
    auto& door = object.AddComponent<DoorController>();
    door.type = Kind::Boss;
    auto& sparks = object.engine().CreateObject("Sparks", &object.transform());
    auto& particles = sparks.AddComponent<engine::ParticleSystem>();
    particles.duration = 1;
    particles.loop = true;
    particles.startLifetime = 0.8f;
    particles.emissionRate = 6;
    particles.shapeScale = {0.9f, 1.2f, 0.2f};
}

// A box that stands in its tile's way until it is opened; it is never attacked, so a step onto
// it opens it.
MapObject& BuildBox(engine::GameObject& object, const char* path, Kind kind) {
    Looks::Apply(object, path);
    MapObject& m = AddScenery(object, kind);
    m.isOccupied = true;
    m.isInteractable = true;
    auto& body = object.AddComponent<engine::BoxCollider>();
    body.size = {0.8f, 0.7f, 0.8f};
    body.center = {0, 0.35f, 0};
    return m;
}

// Its enemy row's data carries the loot that the opener finds in it.
void BuildTreasureBox(engine::GameObject& object) {
    BuildBox(object, MapTemplatePaths::TreasureBox, Kind::DestroyableItem);
    object.AddComponent<TreasureBoxData>();
    auto& audio = object.AddComponent<engine::AudioSource>();
    audio.outputGroup = AudioController::EffectGroup;
    auto& box = object.AddComponent<TreasureBoxInteraction>();
    if (engine::Transform* lid = object.transform().Find("Top")) {
        box.top = lid->gameObject();
    }
    box.audioSource = audio;
}

// Asleep it is a box like any other, except that a blow lands on it (and wakes it).
void BuildChestMonster(engine::GameObject& object) {
    MapObject& m = BuildBox(object, MapTemplatePaths::ChestMonster, Kind::Enemy);
    m.isAttackable = true;
    m.isDamageable = true;
    object.AddComponent<ChestMonsterInteraction>();
}

// An acting zone of a room: it takes turns (its AI comes with its template's behaviour) and
// takes no tile.
void BuildZone(engine::GameObject& object, const char* path, bool particles) {
    Looks::Apply(object, path);
    AddScenery(object, Kind::SkillTrigger);
    object.AddComponent<MapObjectController>();
    if (particles) {
        auto& fog = object.engine().CreateObject("Fog", &object.transform());
        auto& system = fog.AddComponent<engine::ParticleSystem>();
        system.loop = true;
        system.emissionRate = 4;
        system.startLifetime = 3;
    }
}

} // namespace

std::string FloorPiecePath(const std::string& mapType, int n) {
    return "Map/" + mapType + "/Floor/Floor" + std::to_string(n);
}

std::string WallPiecePath(const std::string& mapType, int wallType) {
    char name[24];
    std::snprintf(name, sizeof name, "Dungeon%02d", wallType);
    return "Map/" + mapType + "/" + name;
}

void RegisterMapTemplates(engine::Templates& templates) {
    for (const std::string& type : Looks::MapTypes()) {
        for (int n = 1;; ++n) {
            std::string path = FloorPiecePath(type, n);
            if (Looks::Find(path) == nullptr) {
                break;
            }
            templates.Register(path, [path](engine::GameObject& o) { BuildFloor(o, path); });
        }
        for (int t = 1;; ++t) {
            std::string path = WallPiecePath(type, t);
            if (Looks::Find(path) == nullptr) {
                break;
            }
            templates.Register(path, [path](engine::GameObject& o) { BuildWall(o, path); });
        }
    }
    templates.Register(MapTemplatePaths::Door, BuildDoor);
    templates.Register(MapTemplatePaths::TreasureBox, BuildTreasureBox);
    // The character templates give the chest monster its fighting body; without them it is a
    // box that wakes.
    if (!templates.Has(MapTemplatePaths::ChestMonster)) {
        templates.Register(MapTemplatePaths::ChestMonster, BuildChestMonster);
    }
    templates.Register(MapTemplatePaths::WarFog,
                       [](engine::GameObject& o) { BuildZone(o, MapTemplatePaths::WarFog, true); });
    templates.Register(MapTemplatePaths::Trap,
                       [](engine::GameObject& o) { BuildZone(o, MapTemplatePaths::Trap, false); });
}

} // namespace vm
