/*
 * Turns a table of breakable kinds into object templates. Registration stores one builder per row,
 * and a builder, when run, puts together the look, the character parts, a ring of pieces and the
 * burst aimed at them. On death ExplodeActions starts that burst, while BreakableDrops finds the
 * loot through the ability component.
 */
#include "effects/BreakableTemplates.h"

#include "actors/RoguelikeAbilityController.h"
#include "data/DataManager.h"
#include "effects/BasicActions.h"
#include "effects/ExplodeObject.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "foundation/AudioController.h"
#include "foundation/AudioManager.h"
#include "foundation/Looks.h"

#include <cmath>

namespace vm {

// Looked up afresh at each call; null when the object has no ability component.
ICharacter* BreakableDrops::Record() const {
    const auto* ability = GetComponent<RoguelikeAbilityController>();
    return ability != nullptr ? ability->ability() : nullptr;
}

const DataManager* BreakableDrops::Database() const {
    const auto* ability = GetComponent<RoguelikeAbilityController>();
    return ability != nullptr ? ability->database : nullptr;
}

// Built on the first call and kept until the program ends, so the reference stays valid. A row
// reads path, pieces, least force, greatest force, radius: the urn has 4 pieces, forces 2 to 4 and
// radius 1.5.
const std::vector<BreakablePrefab>& BreakablePrefabs() {
    static const std::vector<BreakablePrefab> prefabs = {
        {"Character/MapItem/Urn", 4, 2, 4, 1.5f},
        {"Character/MapItem/Coffin", 6, 3, 6, 2},
        {"Character/MapItem/Glowcap", 3, 1, 3, 1.5f},
        {"Character/MapItem/Crate", 6, 3, 6, 2},
        {"Character/MapItem/Barrel", 5, 3, 6, 2},
        {"Character/MapItem/WeaponRack", 5, 3, 5, 2},
        {"Character/MapItem/SlagPot", 4, 2, 5, 1.5f},
        {"Character/MapItem/CinderUrn", 4, 2, 5, 1.5f},
        {"Character/MapItem/BoneUrn", 4, 2, 4, 1.5f},
        {"Character/MapItem/OreCrate", 6, 3, 6, 2},
        {"Character/MapItem/PowderKeg", 5, 4, 7, 2.5f},
        {"Character/MapItem/AshJar", 4, 2, 5, 1.5f},
    };
    return prefabs;
}

namespace {

void BuildBreakable(engine::GameObject& object, const BreakablePrefab& prefab,
                    const CharacterParts& parts) {
    // A path without a registered look is still built, just without one.
    if (Looks::Find(prefab.path) != nullptr) {
        Looks::Apply(object, prefab.path);
    }
    // It plays no moves of its own: its death is the burst.
    CharacterParts still = parts;
    still.animated = false;
    BuildCharacter(object, MapObject::RoguelikeObjectType::DestroyableItem, still);
    // Has to follow BuildCharacter, which must leave a MapObject on the object: the pointer is
    // used unchecked.
    auto* map = object.GetComponent<MapObject>();
    map->isMoveable = false;

    engine::GameObject& pieces = engine::CreateObject("Pieces", &object.transform());
    for (int i = 0; i < prefab.pieces; ++i) {
        engine::GameObject& piece =
            engine::CreateObject("Piece" + std::to_string(i), &pieces.transform());
        // Spread around the middle, a little above the floor.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(prefab.pieces);
        // With 4 pieces the step is a quarter turn: piece 0 lies at (0.2, 0.25, 0), piece 1 at
        // about (0, 0.25, 0.2).
        piece.transform().SetLocalPosition({0.2f * std::cos(angle), 0.25f, 0.2f * std::sin(angle)});
        // Kinematic, so gravity and forces leave the piece in its place in the ring.
        piece.AddComponent<engine::Rigidbody>().isKinematic = true;
    }
    auto& audio = object.AddComponent<engine::AudioSource>();
    // A sound of the game, under the effect volume's slider.
    audio.outputGroup = AudioController::EffectGroup;
    auto& burst = object.AddComponent<ExplodeObject>();
    burst.minForce = prefab.minForce;
    burst.maxForce = prefab.maxForce;
    burst.radius = prefab.radius;
    burst.target = &pieces;
    burst.audioSource = &audio;
    burst.audioClips = {AudioManager::GetRockHitAudio()};
    object.AddComponent<ExplodeActions>();
    object.AddComponent<BreakableDrops>();
}

} // namespace

void RegisterBreakableTemplates(engine::Templates& templates, const CharacterParts& parts) {
    for (const BreakablePrefab& prefab : BreakablePrefabs()) {
        // The row and the parts are captured by copy, since the builder can run after the caller's
        // parts are gone.
        templates.Register(prefab.path, [prefab, parts](engine::GameObject& object) {
            BuildBreakable(object, prefab, parts);
        });
    }
}

} // namespace vm
