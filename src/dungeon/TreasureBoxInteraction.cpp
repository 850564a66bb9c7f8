#include "dungeon/TreasureBoxInteraction.h"

#include "dungeon/MapObject.h"
#include "dungeon/PathNode.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "foundation/AudioManager.h"

namespace vm {

namespace {

constexpr float LidDelay = 0.6f;
constexpr float LidDuration = 1.0f;
constexpr float OpenWait = 1.0f;

PathNode* TileOf(const engine::GameObject& object) {
    auto* mapObject = object.GetComponent<MapObject>();
    return mapObject != nullptr ? mapObject->pathNode.Get() : nullptr;
}

} // namespace

engine::Promise<void> TreasureBoxInteraction::Interact(engine::GameObject& source) {
    if (!validForInteract) {
        return engine::Promise<void>::Resolved();
    }
    if (auto* audio = audioSource.Get()) {
        audio->PlayOneShot(AudioManager::GetChestOpening());
    }
    validForInteract = false;

    // Between 90 and 110 degrees open, both included.
    const int angle = engine::LooksRandom::Range(-110, -89);
    if (engine::GameObject* lid = top.Get()) {
        gameObject()
            .engine()
            .tweens()
            .RotateLocal(*lid, engine::Quaternion::Euler(static_cast<float>(angle), 0, 0),
                         LidDuration)
            .SetDelay(LidDelay)
            .SetEase(engine::Ease::OutBack);
    }

    // The box becomes a body on the opener's tile, where the opener can take its loot; it
    // gives up its own tile, since one object is never held by two tiles.
    auto* mapObject = GetComponent<MapObject>();
    if (mapObject != nullptr) {
        mapObject->isInteractable = false;
        PathNode* own = mapObject->pathNode.Get();
        PathNode* opener = TileOf(source);
        PathNode* lying = opener != nullptr ? opener : own;
        if (own != nullptr) {
            own->RemoveMapObject(gameObject());
        }
        if (lying != nullptr) {
            mapObject->pathNode = lying;
            lying->AddBody(gameObject());
        }
    }
    return promiseTimer.WaitFor(OpenWait);
}

} // namespace vm
