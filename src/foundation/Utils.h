#pragma once

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "foundation/Global.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {
struct AudioClip;
class IRandomSource;
} // namespace engine

namespace vm {

class ISceneChanges;

// Game-wide helpers.
class Utils {
public:
    // The chance roll of every percentage test: true when value is not 0 and value >= r for a
    // uniform integer r in [0, max). So v in 1..max-1 succeeds with (v + 1) / max, max - 1 and
    // above always, 0 never. Percentages use max 100, drop rates max 10000.
    static bool TakeChance(int value, int max);
    // The same roll drawn from another stream (the looks stream for a purely visual chance).
    static bool TakeChance(int value, int max, engine::IRandomSource& source);

    // --- Scene changes and objects from templates (UtilsScenes.cpp) --------------------------

    // The scene changes below forward to these (the game's, registered at start-up); asking
    // for a change before then throws std::logic_error.
    static void SetSceneChanges(ISceneChanges* changes);

    // Every change of scene but the first goes through the loading scene: it is told the scene
    // and the message to show, and loaded by a plain load.
    static void LoadScene(Global::Scene scene, const std::string& message);
    // Back to town: unless keepSave, the run ends first (deleted and saved as none).
    static void GoTown(bool keepSave);
    // Into the battle scene for the 0-based level, preparing it first when asked (a resumed
    // run enters its saved level); the loading scene shows "Level 3" for level 2.
    static void GoBattleScene(int level, bool needToPrepare);
    // How the next load of the battle scene enters its level: fresh or resumed.
    static void SetNextBattleEntry(bool enteredFresh);

    // A new object of the template at a resource path, under `parent` when one is given (its
    // local position kept); an unknown path is a MissingResourceError naming it.
    static engine::GameObject& Instantiate(std::string_view path,
                                           engine::Transform* parent = nullptr);
    // The same, then placed at a world position.
    static engine::GameObject& Instantiate(std::string_view path, engine::Transform* parent,
                                           engine::Vector3 position);
    // A resource of type T by path (audio clips).
    template <class T>
    static T Instantiate(std::string_view path);

    // A new empty object carrying a new T, named after T.
    template <class T>
    static engine::GameObject& GetSkillObject() {
        auto& object = engine::CreateObject(engine::TypeName(typeid(T)));
        object.AddComponent<T>();
        return object;
    }
};

template <>
engine::AudioClip Utils::Instantiate<engine::AudioClip>(std::string_view path);

} // namespace vm
