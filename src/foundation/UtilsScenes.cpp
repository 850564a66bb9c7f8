/*
 * Forwards scene changes to one registered ISceneChanges object, and object and audio creation to
 * the engine. SetSceneChanges stores the pointer, and the scene calls reach it through Changes(),
 * which throws while it is null. The Instantiate functions do not depend on that registration.
 */
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "foundation/ISceneChanges.h"
#include "foundation/Utils.h"

#include <stdexcept>

namespace vm {

namespace {

// Returns a reference to the pointer itself, so that SetSceneChanges can assign through it. The
// object is not owned here: it must stay alive until another pointer, or null, replaces it.
ISceneChanges*& Registered() {
    static ISceneChanges* changes = nullptr;
    return changes;
}

ISceneChanges& Changes() {
    ISceneChanges* changes = Registered();
    if (changes == nullptr) {
        throw std::logic_error("A scene change was asked for before the scene changes were "
                               "registered (RegisterSceneChanges)");
    }
    return *changes;
}

} // namespace

void Utils::SetSceneChanges(ISceneChanges* changes) {
    Registered() = changes;
}

void Utils::LoadScene(Global::Scene scene, const std::string& message) {
    Changes().LoadScene(scene, message);
}

void Utils::GoTown(bool keepSave) {
    Changes().GoTown(keepSave);
}

void Utils::GoBattleScene(int level, bool needToPrepare) {
    Changes().GoBattleScene(level, needToPrepare);
}

void Utils::SetNextBattleEntry(bool enteredFresh) {
    Changes().SetNextBattleEntry(enteredFresh);
}

engine::GameObject& Utils::Instantiate(std::string_view path, engine::Transform* parent) {
    return engine::Instantiate(path, parent);
}

engine::GameObject& Utils::Instantiate(std::string_view path, engine::Transform* parent,
                                       engine::Vector3 position) {
    engine::GameObject& object = engine::Instantiate(path, parent);
    object.transform().SetPosition(position);
    return object;
}

template <>
engine::AudioClip Utils::Instantiate<engine::AudioClip>(std::string_view path) {
    return engine::AudioClip::Load(path);
}

} // namespace vm
