#include "actors/CharacterTemplates.h"

#include "actors/AIClasses.h"
#include "actors/EnemyAI.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeAttackController.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeInterpolateController.h"
#include "actors/RoguelikeMovementController.h"
#include "actors/RoguelikeResponseController.h"
#include "actors/RoguelikeSummonController.h"
#include "actors/RoguelikeWeaponController.h"
#include "data/EnemyConfigData.h"
#include "data/EnemyData.h"
#include "dungeon/ChestMonsterInteraction.h"
#include "dungeon/MapTemplates.h"
#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "foundation/Looks.h"
#include "skills/RoguelikeStatusController.h"
#include "skills/SkillClasses.h"

namespace vm {

const std::vector<CharacterTemplatePath>& CharacterTemplatePaths() {
    using Kind = MapObject::RoguelikeObjectType;
    static const std::vector<CharacterTemplatePath> paths = {
        {"Character/Player", Kind::Player},
        {"Character/Rat", Kind::Enemy},
        {"Character/GraveRat", Kind::Enemy},
        {"Character/Bat", Kind::Enemy},
        {"Character/Skeleton", Kind::Enemy},
        {"Character/BoneWalker", Kind::Enemy},
        {"Character/Goblin", Kind::Enemy},
        {"Character/Ghoul", Kind::Enemy},
        {"Character/Ooze", Kind::Enemy},
        {"Character/CaveCrawler", Kind::Enemy},
        {"Character/Ogre", Kind::Enemy},
        {"Character/Lich", Kind::Enemy},
        {"Character/CryptWarden", Kind::Boss},
        // The bosses of the deeper floors: bodies of the common kinds, with the boss moves.
        {"Character/LichBoss", Kind::Boss},
        {"Character/OozeBoss", Kind::Boss},
        {"Character/GoblinBoss", Kind::Boss},
        {"Character/OgreBoss", Kind::Boss},
        {"Character/SkeletonBoss", Kind::Boss},
        {"Character/SpiritWolf", Kind::PlayerSummon},
        // The wolves and hounds of the floors, which hunt the player.
        {"Character/Wolf", Kind::Enemy},
        // The acting map objects of the enemy rows: the portal and what falls on a tile.
        {"Character/MapItem/TownPortal", Kind::SkillTrigger},
        {"Character/MapItem/FallingRock", Kind::SkillTrigger},
        {"Character/MapItem/Stalactite", Kind::SkillTrigger},
        {"Character/MapItem/MurderHole", Kind::SkillTrigger},
        {"Character/MapItem/FallingCinders", Kind::SkillTrigger},
    };
    return paths;
}

namespace {

// The bodies whose clips are not their kind's: the lich's hands loose its spells where the
// other bosses' second move strikes.
std::string_view ClipKindOf(std::string_view path) {
    return path == "Character/LichBoss" ? "LichBoss" : "";
}

} // namespace

void CharacterDataIntake::SetCharacterData(std::shared_ptr<ICharacter> data) {
    auto* enemy = dynamic_cast<EnemyData*>(data.get());
    if (auto* ability = GetComponent<RoguelikeAbilityController>()) {
        ability->SetCharacterData(std::move(data));
    }
    if (enemy != nullptr && enemy->configData != nullptr && GetComponent<EnemyAI>() == nullptr) {
        AttachEnemyAI(gameObject(), enemy->configData->AI);
    }
}

void AddCharacterAnchors(engine::GameObject& object, RoguelikeAnimationController& looks) {
    auto anchor = [&object](const char* name, engine::Vector3 at) {
        engine::GameObject& point = object.engine().CreateObject(name, &object.transform());
        point.transform().SetLocalPosition(at);
        return engine::Handle<engine::GameObject>(&point);
    };
    looks.body = anchor("Body", {0, 0.8f, 0});
    looks.leftHand = anchor("LeftHand", {-0.2f, 1.0f, 0.25f});
    looks.castL = anchor("CastL", {-0.25f, 1.0f, 0.3f});
    looks.castR = anchor("CastR", {0.25f, 1.0f, 0.3f});
}

void BuildCharacter(engine::GameObject& object, MapObject::RoguelikeObjectType kind,
                    const CharacterParts& parts) {
    auto& map = object.AddComponent<MapObject>();
    map.roguelikeObjectType = kind;
    if (kind == MapObject::RoguelikeObjectType::SkillTrigger) {
        // It acts from beside whoever stands on its tile, and nothing strikes or moves it.
        map.isOccupied = false;
        map.isCharacter = false;
        map.isMoveable = false;
        map.isAttackable = false;
        map.isDamageable = false;
    }
    // Before the ability component: the data is handed to the first that takes it.
    object.AddComponent<CharacterDataIntake>();
    // On the root, where a line of sight must land to see the character. What takes no tile
    // stands in nobody's way.
    if (map.isOccupied) {
        auto& hitBox = object.AddComponent<engine::BoxCollider>();
        hitBox.size = {CharacterHitBox.x, CharacterHitBox.y, CharacterHitBox.z};
        hitBox.center = {0, CharacterHitBox.y * 0.5f, 0};
    }
    object.AddComponent<RoguelikeCharacterController>();
    auto& ability = object.AddComponent<RoguelikeAbilityController>();
    ability.database = parts.database;
    if (parts.skillClasses != nullptr) {
        ability.skillClasses = parts.skillClasses;
    }
    auto& status = object.AddComponent<RoguelikeStatusController>();
    if (parts.statusClasses != nullptr) {
        status.statusClasses = parts.statusClasses;
    }
    object.AddComponent<RoguelikeAttackController>();
    object.AddComponent<RoguelikeResponseController>();
    object.AddComponent<RoguelikeMovementController>();
    object.AddComponent<RoguelikeInterpolateController>();
    if (parts.animated) {
        auto& animator = object.AddComponent<engine::Animator>();
        animator.SetKind(kind == MapObject::RoguelikeObjectType::Player ? "Player"
                         : kind == MapObject::RoguelikeObjectType::Boss ? "Boss"
                                                                        : "Monster");
        auto& looks = object.AddComponent<RoguelikeAnimationController>();
        AddCharacterAnchors(object, looks);
        RoguelikeWeaponController::AddTo(object);
    }
    // What arrows, spells and falling rocks touch: a trigger, so it stops nothing.
    auto& reach = object.AddComponent<engine::CapsuleCollider>();
    reach.isTrigger = true;
    reach.radius = CharacterReach::Radius;
    reach.height = CharacterReach::Height;
    reach.center = {0, CharacterReach::Height / 2, 0};
    if (kind == MapObject::RoguelikeObjectType::PlayerSummon) {
        object.AddComponent<RoguelikeSummonController>();
    }
    if (kind == MapObject::RoguelikeObjectType::Player) {
        object.tag = "Player";
    }
}

void BuildCharacterTemplate(engine::GameObject& object, const CharacterTemplatePath& entry,
                            const CharacterParts& parts) {
    if (Looks::Find(entry.path) != nullptr) {
        Looks::Apply(object, entry.path);
    }
    BuildCharacter(object, entry.kind, parts);
    auto* animator = object.GetComponent<engine::Animator>();
    if (animator != nullptr && !ClipKindOf(entry.path).empty()) {
        animator->SetKind(std::string(ClipKindOf(entry.path)));
    }
}

void BuildChestMonster(engine::GameObject& object, const CharacterParts& parts) {
    Looks::Apply(object, MapTemplatePaths::ChestMonster);
    BuildCharacter(object, MapObject::RoguelikeObjectType::Enemy, parts);
    // Asleep it passes for a chest: the player's step opens it and a blow lands on it; either
    // wakes it, and its AI plans nothing until then.
    auto& map = *object.GetComponent<MapObject>();
    map.isCharacter = false;
    map.isInteractable = true;
    object.AddComponent<ChestMonsterInteraction>();
}

void RegisterCharacterTemplates(engine::Templates& templates, const CharacterParts& parts) {
    for (const CharacterTemplatePath& entry : CharacterTemplatePaths()) {
        if (templates.Has(entry.path)) {
            continue;
        }
        templates.Register(entry.path, [entry, parts](engine::GameObject& object) {
            BuildCharacterTemplate(object, entry, parts);
        });
    }
    // Over the map's sleeping box, where the map's templates came first: the chest a run finds
    // in a room is the monster its row fights as.
    templates.Register(MapTemplatePaths::ChestMonster,
                       [parts](engine::GameObject& object) { BuildChestMonster(object, parts); });
}

} // namespace vm
