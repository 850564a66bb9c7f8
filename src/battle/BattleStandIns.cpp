/*
 * Gives a battle what it needs to be played before all its own parts exist: a text line of the
 * player's state and keys, a camera that follows the player and turns clicks into tile choices,
 * plain characters for prefabs without a template, and plain classes for unregistered skills and
 * statuses. The status line and the camera ask the dungeon manager for the current state in each
 * frame, so nothing has to notify them. The templates and class registries are prepared ahead, and
 * are used when the characters are built.
 */
#include "battle/BattleStandIns.h"

#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeCharacterController.h"
#include "battle/BattleSeams.h"
#include "battle/DungeonManager.h"
#include "data/DataManager.h"
#include "data/EnemyConfigData.h"
#include "dungeon/DungeonData.h"
#include "dungeon/LevelConfigData.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/PathNode.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Look.h"
#include "engine/Physics.h"
#include "foundation/Looks.h"
#include "skills/AttackSkills.h"
#include "skills/SkillClasses.h"
#include "skills/StatusClasses.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace vm::standin {

namespace {

// One line of what the player needs to play (floor, HP, MP, turn) and one of the keys, until
// the HUD is in the scene: it steps aside as soon as the HUD's controls are on "GUI".
class BattleStatusLine : public engine::Component {
public:
    engine::Handle<DungeonManager> dungeonManager;
    // `hud` is the object watched for the HUD's controls; the other four are the parts shown and
    // hidden together.
    engine::Handle<engine::GameObject> hud, status, keys, statusBar, keysBar;
    std::string floorName;
    // Scales the pixel offsets in Layout, which notices a change at the next Update.
    float uiScale = 1;

    // The parts are switched before the early return, so they hide in the same pass that finds the
    // HUD's controls, and return if those go. This component sits on the owner and not on the
    // parts, so hiding them does not switch off the object it runs on.
    void Update() override {
        engine::GameObject* gui = hud.Get();
        const bool hudThere = gui != nullptr && gui->GetComponent<IPlayerControls>() != nullptr;
        for (auto* part : {status.Get(), keys.Get(), statusBar.Get(), keysBar.Get()}) {
            if (part != nullptr) {
                part->SetActive(!hudThere);
            }
        }
        DungeonManager* manager = dungeonManager.Get();
        auto* camera = engine::Camera::main();
        if (hudThere || manager == nullptr || camera == nullptr) {
            return;
        }
        if (engine::GameObject* line = status.Get()) {
            // The line is written again only when what it says has changed.
            const Shown now = Read(*manager);
            // An empty `shown_` makes the first pass write. The floor's name is not compared, so
            // it must be set before the first Update.
            if (!shown_ || *shown_ != now) {
                line->GetComponent<engine::Look>()->text = Text(now);
                shown_ = now;
            }
        }
        Layout(*camera);
    }

private:
    // What the line says.
    struct Shown {
        bool hasStats = false;
        int hp = 0, maxHp = 0, mp = 0, maxMp = 0;
        bool dead = false;
        int turn = 0;
        bool choosing = false, atExit = false;
        // Compares all the fields, so a new one takes part by itself. Whatever changes in the text
        // during a level must be a field here, or the line goes stale.
        bool operator==(const Shown&) const = default;
    };

    static Shown Read(const DungeonManager& manager) {
        Shown now;
        engine::GameObject* p = manager.player();
        auto* ability = p != nullptr ? p->GetComponent<RoguelikeAbilityController>() : nullptr;
        // Without a player or its ability the stats stay out of the line, and the turn is still
        // shown.
        if (ability != nullptr && ability->ability() != nullptr) {
            now.hasStats = true;
            now.hp = ability->HP();
            now.maxHp = ability->MaxHP();
            now.mp = ability->MP();
            now.maxMp = ability->MaxMP();
            auto* controller = p->GetComponent<RoguelikeCharacterController>();
            now.dead = controller != nullptr && controller->IsDead();
        }
        now.turn = manager.Truns();
        now.choosing = manager.IsGridShown();
        // Choosing a target hides the exit hint, so the two hints never appear together.
        now.atExit = !now.choosing && manager.AtExit();
        return now;
    }

    // With the floor name "Floor 3", 12 of 20 HP, 5 of 8 MP and turn 7, the visible text reads:
    // Floor 3, HP 12/20, MP 5/8, turn 7.
    std::string Text(const Shown& now) const {
        std::string text = "<b>" + floorName + "</b>";
        if (now.hasStats) {
            text += engine::Format("   <color=#E05A5A>HP {0}/{1}</color>   <color=#5A9BE0>MP "
                                   "{2}/{3}</color>",
                                   now.hp, now.maxHp, now.mp, now.maxMp);
            if (now.dead) {
                text += "   <color=#E05A5A>YOU DIED</color>";
            }
        }
        text += engine::Format("   <color=#A0A0A0>turn {0}</color>", now.turn);
        if (now.choosing) {
            text += "   <color=#FFD54A>choose a target: direction keys, Enter; Esc cancels</color>";
        } else if (now.atExit) {
            text += "   <color=#FFD54A>the way down: the next floor comes later</color>";
        }
        return text;
    }

    std::optional<Shown> shown_;

    // Laid out again only when the screen or the scale changes.
    std::optional<std::tuple<int, int, float>> laidOut_;

    void Layout(const engine::Camera& camera) {
        const auto now = std::make_tuple(camera.pixelWidth(), camera.pixelHeight(), uiScale);
        // An empty `laidOut_` equals no value, so the first call always goes on.
        if (laidOut_ == now) {
            return;
        }
        // The layout counts as done only when all four parts exist; otherwise it stays empty and
        // the next Update tries again, placing the pairs that are there.
        laidOut_.reset();
        if (status && statusBar && keys && keysBar) {
            laidOut_ = now;
        }
        float ui = uiScale;
        float w = static_cast<float>(camera.pixelWidth()),
              h = static_cast<float>(camera.pixelHeight());
        if (status && statusBar) {
            // On an 800 by 600 screen at scale 1 the text goes to (14, 30), and its bar to (400,
            // 30) with a size of 800 by 52. The keys and their bar go to a height of 600 - 22 =
            // 578.
            status->transform().SetPosition({14 * ui, 30 * ui, 0});
            statusBar->transform().SetPosition({w * 0.5f, 30 * ui, 0});
            statusBar->GetComponent<engine::Look>()->size = {w, 52 * ui};
        }
        if (keys && keysBar) {
            keys->transform().SetPosition({14 * ui, h - 22 * ui, 0});
            keysBar->transform().SetPosition({w * 0.5f, h - 22 * ui, 0});
            keysBar->GetComponent<engine::Look>()->size = {w, 40 * ui};
        }
    }
};

engine::GameObject& Label(engine::Engine& engine, const std::string& name, float size) {
    engine::GameObject& object = engine.CreateObject(name);
    engine::Look& look = Looks::Apply(object, "UI/Label");
    // Multiplies the size the look has just set, so it must follow Apply: a scale of 2 and a
    // factor of 1.1 give 2.2 times the look's own size.
    look.textSize *= size;
    return object;
}

// The run counts levels from 0 and the player reads them from 1: level 2 with a row named "Crypt"
// gives "Crypt, floor 3", and without a row or a database "Floor 3".
std::string FloorName(const DataManager* database, const DungeonData& run) {
    const int floor = run.dungeonLevel + 1;
    auto row =
        database != nullptr ? database->GetLevelConfigDataByLevel(run.dungeonLevel) : nullptr;
    return row != nullptr ? engine::Format("{0}, floor {1}", row->Name(), floor)
                          : engine::Format("Floor {0}", floor);
}

// The game's skill and status classes. A class whose family is not in the game yet plays as a
// plain strike or a plain status, so that a level whose characters know it still builds.
template <class Plain, class Interface>
const ClassRegistry<Interface>& Completed(const ClassRegistry<Interface>& game) {
    // Built once for each pair of template arguments, at the first call; later calls return the
    // same registry and ignore `game`. The game's classes must therefore be registered before that
    // call, as later ones do not reach this copy. The warning below is logged at most once per
    // registry for the same reason.
    static const ClassRegistry<Interface> registry = [&game] {
        ClassRegistry<Interface> copy = game;
        // The names are taken before the loop, which registers into the same copy and so changes
        // what is missing.
        const std::vector<std::string> missing = copy.Unregistered();
        for (const std::string& name : missing) {
            copy.template Register<Plain>(name);
        }
        if (!missing.empty()) {
            engine::Debug::LogWarning(
                engine::Format("{0} {1} classes play as plain ones", missing.size(), copy.Kind()));
        }
        return copy;
    }();
    return registry;
}

} // namespace

// The camera is moved and zoomed before the click is read, so the ray starts from the view as it
// now stands.
void BattleCamera::LateUpdate() {
    auto* camera = GetComponent<engine::Camera>();
    DungeonManager* manager = dungeonManager.Get();
    engine::GameObject* target = manager != nullptr ? manager->player() : nullptr;
    if (camera == nullptr || target == nullptr) {
        return;
    }
    transform().SetPosition(target->transform().position() + engine::Vector3{0, Height, 0});
    if (const float wheel = engine::Input::mouseScrollDelta().y; wheel != 0) {
        // Each notch scales the view by the same ratio: from 9, one notch up gives 8.1 and one
        // down gives 10. The clamp keeps it from 4 to 30.
        camera->orthographicSize =
            std::clamp(camera->orthographicSize * std::pow(0.9f, wheel), 4.0f, 30.0f);
    }
    // A click on a button of the UI must not also choose the tile behind it.
    if (!engine::Input::GetMouseButtonDown(0) || engine::Input::IsPointerOverUI()) {
        return;
    }
    engine::Ray ray = camera->ScreenPointToRay(engine::Input::mousePosition());
    // The mask limits the ray to the ground layer, so a character on another layer does not block
    // the tile under it.
    auto hit = engine::PhysicsWorld::Of(gameObject().engine())
                   .Raycast(ray, std::numeric_limits<float>::infinity(),
                            engine::Layers::GetMask({GroundLayer}));
    // A hit with no map object, or one without a path node, chooses nothing.
    auto* tile = hit ? hit->gameObject().GetComponent<MapObject>() : nullptr;
    if (PathNode* node = tile != nullptr ? tile->pathNode.Get() : nullptr) {
        manager->SelectTile(*node);
    }
}

void AddStatusLine(engine::Engine& engine, engine::GameObject& owner, DungeonManager& manager,
                   engine::GameObject& gui, float uiScale, const DataManager* database,
                   const DungeonData& run) {
    // Both looks are checked before anything is created, so the line is either whole or not there.
    // The looks must be registered before this call.
    if (Looks::Find("UI/Label") == nullptr || Looks::Find("UI/LabelBar") == nullptr) {
        return;
    }
    auto& line = owner.AddComponent<BattleStatusLine>();
    line.dungeonManager = manager;
    line.hud = &gui;
    line.uiScale = uiScale;
    line.floorName = FloorName(database, run);
    line.statusBar = &engine.templates().Instantiate("UI/LabelBar");
    line.keysBar = &engine.templates().Instantiate("UI/LabelBar");
    line.status = &Label(engine, "StatusLine", uiScale * 1.1f);
    engine::GameObject& keys = Label(engine, "KeysLine", uiScale * 0.8f);
    // Written once and not touched by Update. It repeats the bindings of BattleKeys by hand, so a
    // changed key must be changed here too.
    keys.GetComponent<engine::Look>()->text =
        "<color=#A0A0A0>move/attack: keypad, arrows, hjklyubn (hold to walk)   skip: 5 . "
        "space   skills: 1-5   click: attack   zoom: wheel   F11 fullscreen   F12 shot   "
        "Esc quit</color>";
    line.keys = &keys;
}

// Goes through both enemy tables and registers a plain character for each prefab whose path is
// still free. A prefab named by several rows is registered once, by the first of them.
void RegisterStandInTemplates(engine::Templates& templates, const DataManager& database,
                              const CharacterParts& parts) {
    auto standIn = [&](const EnemyConfigData& row) {
        const std::string path = "Character/" + row.Prefab;
        if (row.Prefab.empty() || templates.Has(path)) {
            return;
        }
        // True when the prefab's path starts with "MapItem/"; such a row becomes a destroyable
        // item, not an enemy.
        const bool item = row.Prefab.rfind("MapItem/", 0) == 0;
        // "MapItem/Barrel" gives "Barrel". Without a slash rfind returns npos, and npos + 1 wraps
        // to 0, so the whole name is kept.
        const std::string name = row.Prefab.substr(row.Prefab.rfind('/') + 1);
        // Captures by value, because the builder runs after this function has returned; `standIn`
        // itself may capture by reference, as it is used only within the call.
        templates.Register(path, [parts, item, name](engine::GameObject& object) {
            if (Looks::Find(MapTemplatePaths::TreasureBox) != nullptr) {
                engine::Look& look = Looks::Apply(object, MapTemplatePaths::TreasureBox);
                look.text = name.substr(0, 1);
                look.fillColor = engine::Color{0.36f, 0.34f, 0.31f, 1};
                look.outlineColor = engine::Color{0.62f, 0.6f, 0.56f, 1};
                look.textColor = engine::Color{0.9f, 0.88f, 0.8f, 1};
            }
            BuildCharacter(object,
                           item ? MapObject::RoguelikeObjectType::DestroyableItem
                                : MapObject::RoguelikeObjectType::Enemy,
                           parts);
        });
    };
    for (const EnemyConfigData& row : database.Enemy) {
        standIn(row);
    }
    for (const EnemyConfigData& row : database.EnemyTemplate) {
        standIn(row);
    }
}

// The registry is static, so its address can be kept in the character parts that the template
// builders copy.
const ClassRegistry<ISkill>& SkillClasses() {
    return Completed<NormalAttack>(SkillClassRegistry());
}

const ClassRegistry<IStatus>& StatusClasses() {
    return Completed<BuffStatus>(StatusClassRegistry());
}

} // namespace vm::standin
