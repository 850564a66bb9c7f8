#pragma once

#include "actors/CharacterSeams.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Promise.h"
#include "engine/PromiseTimer.h"

#include <memory>
#include <string_view>

namespace vm {

class ISkill;
class PathNode;
class SkillData;
class RoguelikeAbilityController;
class ICharacterState;

// The user's side of a skill: which skill an attack takes, range, MP and cost, the target tile,
// facing, the ATTACK phase, the running skill with its timer and animation events, channelled
// skills at the turn start and their interruption.
class RoguelikeAttackController : public engine::Component, public IChannelingAttack {
public:
    // The default skills, by id in the character's own list.
    static constexpr int NormalAttackId = 20001;
    static constexpr int BowAttackId = 20003;
    static constexpr int MagicAttackId = 20011;
    static constexpr int InteractActionId = 20059;
    // The weapon numbers that choose the bow and the staff attack.
    static constexpr int BowWeapon = 4;
    static constexpr int StaffWeapon = 6;

    engine::Handle<ICharacterState> characterController;
    engine::Handle<RoguelikeAbilityController> abilityController;
    engine::PromiseTimer promiseTimer;
    std::shared_ptr<ISkill> normalAttack;
    std::shared_ptr<ISkill> magicAttack;
    std::shared_ptr<ISkill> bowAttack;
    std::shared_ptr<ISkill> interactAction;
    // The last skill started; it stays until the next use.
    std::shared_ptr<ISkill> runningSkill;
    std::shared_ptr<ISkill> selectedSkill;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnAnimationEvent(std::string_view name) override;

    // Looks the four default skills up again (after the skill list was rebuilt).
    void FindDefaultSkills();
    engine::Promise<std::shared_ptr<ISkill>> Attack(PathNode& pathNode);
    // Refused with "Out of range or no MP" (nothing paid) or "Not valid for skill" (MP paid).
    engine::Promise<std::shared_ptr<ISkill>> UseSkill(const std::shared_ptr<ISkill>& skill,
                                                      PathNode& pathNode);
    int CalculateCost(const ISkill& skill) const;
    bool AbleToUse(const ISkill& skill) const;
    void SelectSkill(const std::shared_ptr<SkillData>& skillData);
    engine::Promise<void> StartTurn();
    bool IsChanneling() const;
    engine::Promise<void> ResumeChanneling();
    void InterruptChanneling() override;
    // Ends the running skill whatever it allows: its user died.
    void AbortRunningSkill();
    void Shoot();
    void Hit();
};

} // namespace vm
