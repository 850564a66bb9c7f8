#pragma once

#include "dungeon/GridIndex.h"
#include "foundation/WeightedRandomizer.h"
#include "skills/BasicSkill.h"
#include "skills/IBattleGroups.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace vm {

class DataManager;
class EnemyData;
struct EnemyConfigData;
struct SkillConfigData;
class ISkill;
class PathNode;
class RoguelikeMapController;

// What the placing skills share: the scene's parent of characters, the groups, and the ways an
// enemy row becomes an object on a tile.
class PlacementSkill : public BasicSkill {
public:
    // The parent of every character and placed object.
    static constexpr const char* ContainerName = "CharacterContainer";
    static constexpr float LeadInSeconds = 0.01f;

protected:
    IBattleGroups* Groups() const;
    RoguelikeMapController* Map() const;
    // A new record over the Direct enemy row `enemyId`; none (logged) for an unknown row.
    std::shared_ptr<EnemyData> NewDirectData(int enemyId) const;
    // The object of the row under the container; none (logged) when its template is missing.
    engine::GameObject* MakeObject(const std::shared_ptr<EnemyData>& enemy) const;
    // The character made on the free node (weapon shown, placed, set up); none and the line
    // "Enemy position was occupied at ..." in the log when the node holds something already.
    engine::GameObject* CreateOnNode(const std::shared_ptr<EnemyData>& data, PathNode& node) const;
    // The object made off the grid, then bound to the node and moved onto its tile whatever
    // the node holds.
    engine::GameObject* CreateBoundTo(const std::shared_ptr<EnemyData>& data, PathNode& node) const;
    // Enemy and Boss kinds fight with the enemies; anything else acts with the map objects.
    void JoinGroupByKind(engine::GameObject& object) const;
    // The free floor nodes in the skill's range around the user, shuffled; none unless there
    // are at least `count` of them.
    std::vector<PathNode*> FreeNodesForAll(int count) const;
    // The lead-in, the summoning pose and the skill's effect on the user, then a pause.
    engine::Promise<void> SummoningPose(float afterEffectSeconds);
    // The lead-in and the attack-cast pose held for a while, with the sound at its start; the
    // wall itself rises on the pose's "Shoot".
    engine::Promise<void> WallCast(const std::string& sound, float holdSeconds);
    PathNode* UserNode() const;
    void SpawnEffectOn(const std::string& path, engine::GameObject& under) const;
    // The user's moves; a character without the full animation component plays the clip's
    // trigger straight away.
    engine::Promise<void> PlayBossSkill();
    engine::Promise<void> PlayCast(int attackSide, const std::string& type, int attackNumber);
};

// A monster calls a number of minions of one row around itself, all or none.
class SummonMinion : public PlacementSkill {
public:
    static constexpr float AfterEffectSeconds = 1.1f;
    engine::Promise<void> Cast() override;
    SkillResult Apply(engine::GameObject& obj) override;

private:
    void Place();
};

// The caster's one ally of this skill, drawn from the templates of the levels learnt so far.
class Summon : public PlacementSkill {
public:
    // The summon's object name, by which the next use finds and replaces it.
    static std::string SummonName(int skillId);
    // The enemy level row a caster's level scales the summon by: ceil(level / 2.5).
    static int SummonLevelRow(int casterLevel);
    using Candidate = RandomWeight<std::shared_ptr<const EnemyConfigData>>;
    // One weighted template row per level learnt (0 to `skillLevel`), each scaled by the
    // caster's level; a short array repeats its last entry.
    static std::vector<Candidate> Candidates(const DataManager& database,
                                             const SkillConfigData& row, int skillLevel,
                                             int casterLevel);
    engine::Promise<void> Cast() override;
    SkillResult Apply(engine::GameObject& obj) override;

private:
    void Place();
};

// A monster splits into weaker copies of itself that cannot split again.
class Clone : public PlacementSkill {
public:
    static constexpr float AfterEffectSeconds = 1.0f;
    static constexpr float AfterPlacementSeconds = 0.5f;
    engine::Promise<void> Cast() override;
    SkillResult Apply(engine::GameObject& obj) override;
    engine::Promise<void> BaseCast() { return BasicSkill::Cast(); }

private:
    // False when there was no room for every copy.
    bool Place();
};

// Blocks of ice on the target node and its free flanks.
class IceWall : public PlacementSkill {
public:
    static constexpr float HoldSeconds = 0.3f;
    engine::Promise<void> Cast() override;
    void Shoot() override;
    SkillResult Apply(engine::GameObject& obj) override;
};

// Burning pieces on the target node and both flanks, with the caster's stats.
class FireWall : public PlacementSkill {
public:
    static constexpr float HoldSeconds = 0.3f;
    engine::Promise<void> Cast() override;
    void Shoot() override;
    SkillResult Apply(engine::GameObject& obj) override;
    engine::Promise<void> BaseCast() { return BasicSkill::Cast(); }
};

// What a fire piece does to whatever stands in it.
class FireWallAttack : public BasicSkill {
public:
    static constexpr float HitEffectSeconds = 1.0f;
    engine::Promise<void> Cast() override;
    engine::Promise<void> HitEffect(engine::GameObject& object) override;
    SkillResult Apply(engine::GameObject& obj) override;

private:
    void PlayHit(engine::GameObject& object);
};

// Trap objects behind the target: one on the far side and two arms spreading from there.
class Trap : public PlacementSkill {
public:
    enum class Direction { Left, Right, Up, Down, UpLeft, UpRight, DownLeft, DownRight };
    static constexpr float AfterPlacementSeconds = 0.1f;

    // The way from the caster's cell toward the target's.
    static Direction DirectionToward(GridIndex caster, GridIndex target);
    static PathNode* Step(PathNode* node, Direction direction);
    // `func` applied `steps` times from the node; none once the grid ends.
    static PathNode* CountStep(PathNode* node, int steps,
                               const std::function<PathNode*(PathNode*)>& func);
    // The nodes a trap goes on, in order: the far side, then each arm one node further per
    // entry. Missing nodes (off the grid) are none.
    static std::vector<PathNode*> TrapNodes(const PathNode& caster, PathNode& target,
                                            int entriesPerArm);
    // floor(percent / 100 x the caster's magical attack + level x 10).
    static int TrapPhyAtk(int percent, int magAtk, int level);

    engine::Promise<void> Cast() override;
    SkillResult Apply(engine::GameObject& obj) override;
    engine::Promise<void> BaseCast() { return BasicSkill::Cast(); }

private:
    void Place();
};

// An object on the target node that fires a skill there some turns later.
class DelayedTrigger : public PlacementSkill {
public:
    engine::Promise<void> Cast() override;
    void Shoot() override {}
    void Hit() override {}
    SkillResult Apply(engine::GameObject& obj) override;
};

} // namespace vm
