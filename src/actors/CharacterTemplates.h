#pragma once

#include "data/ICharacter.h"
#include "dungeon/MapObject.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "foundation/ClassRegistry.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Templates;
} // namespace engine

namespace vm {

class DataManager;
class ISkill;
class IStatus;
class RoguelikeAnimationController;

// What every character object is made with: the database its skills and statuses are read
// from and the registries that make them by class name.
struct CharacterParts {
    const DataManager* database = nullptr;
    const ClassRegistry<ISkill>* skillClasses = nullptr;
    const ClassRegistry<IStatus>* statusClasses = nullptr;
    // The animator and the component that drives it; off for what never moves (a breakable
    // thing) and where a test's double plays the moves.
    bool animated = true;
};

// The volume of a character that arrows and spells touch, standing on its tile.
namespace CharacterReach {
inline constexpr float Radius = 0.3f;
inline constexpr float Height = 1.6f;
} // namespace CharacterReach

// The points a character's moves start from, as children: the body that shots aim at, the bow
// hand and the two casting hands.
void AddCharacterAnchors(engine::GameObject& object, RoguelikeAnimationController& looks);

// The creature templates under "Character/" that the content's enemy rows name, each with its
// kind (bosses are placed as bosses by the level build), and the acting map objects among them
// (of the kind SkillTrigger: they take no tile and nothing attacks them).
struct CharacterTemplatePath {
    std::string path;
    MapObject::RoguelikeObjectType kind;
};
const std::vector<CharacterTemplatePath>& CharacterTemplatePaths();

// Takes a character's data for its object: the ability component gets it, and an enemy row's
// AI class is put on the object (once).
class CharacterDataIntake : public engine::Component, public ICharacterDataHolder {
public:
    CharacterDataIntake() { SkipFrameHooks(); }
    void SetCharacterData(std::shared_ptr<ICharacter> data) override;
};

// The size of a character's collider: a little narrower than its tile, as tall as a wall.
inline constexpr engine::Vector3 CharacterHitBox{0.8f, 1.6f, 0.8f};

// The components of a fighting character on `object`: its map object of `kind`, the root, the
// ability, status, attack, response and movement components and the interpolation.
void BuildCharacter(engine::GameObject& object, MapObject::RoguelikeObjectType kind,
                    const CharacterParts& parts);

// The creature template of `entry` on `object`: its look, its character components, and the
// clips of its body where they are not its kind's.
void BuildCharacterTemplate(engine::GameObject& object, const CharacterTemplatePath& entry,
                            const CharacterParts& parts);

// The chest monster: a character that sleeps as a chest until a step or a blow wakes it.
void BuildChestMonster(engine::GameObject& object, const CharacterParts& parts);

// "Character/Player" and every creature template, each with its look. Paths that already have
// a template keep it, except the chest monster, which the map's templates register as a plain
// box and which takes its character body here.
void RegisterCharacterTemplates(engine::Templates& templates, const CharacterParts& parts);

} // namespace vm
