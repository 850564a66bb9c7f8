/*
 * Decides and carries out the turn of a character that no player steers. StartTurn runs Think,
 * which picks between resting, wandering, chasing and using a skill, and stores the choice as a
 * closure in plannedAction; TakeAction later runs that closure and reports when it has finished.
 * The held attack target links the two halves: the grid searches and GetHit set it, Trace walks
 * toward it and UseSkill strikes it. Because time passes between planning, acting and the end of a
 * skill's delay, the closures hold handles and look everything up again when they run.
 */
#include "actors/EnemyAI.h"

#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeAttackController.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeMovementController.h"
#include "data/ICharacter.h"
#include "data/SkillData.h"
#include "dungeon/MapObject.h"
#include "dungeon/MovementException.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/GridPathFinder.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "foundation/ListExtensions.h"
#include "foundation/PoolManager.h"
#include "foundation/Utils.h"
#include "foundation/WeightedRandomizer.h"
#include "skills/ISkill.h"
#include "skills/RoguelikeStatusController.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <vector>

namespace vm {

namespace {

// The part of a character that rays are cast from and must hit: its animation body, or the
// object itself where there is no animation.
const engine::GameObject& BodyOf(const engine::GameObject& object) {
    auto* animation = object.GetComponent<RoguelikeAnimationController>();
    engine::GameObject* body = animation != nullptr ? animation->body.Get() : nullptr;
    return body != nullptr ? *body : object;
}

// How far from its tile's centre anything a tile holds reaches: a tile's own piece, and the
// largest character (its hit box at the largest scale of the content).
constexpr float TileReach = 0.75f;

// The nearest collider on `object` itself that the ray enters within maxDistance.
void NearestOn(const engine::GameObject& object, engine::Vector3 origin, engine::Vector3 direction,
               float maxDistance, float& best, const engine::GameObject*& bestObject) {
    for (const auto& component : object.components()) {
        auto* collider = dynamic_cast<const engine::Collider*>(component.get());
        // Triggers block no view: the capsule that arrows touch is skipped, and the solid box on a
        // character's root is what counts.
        if (collider == nullptr || !collider->isActiveAndEnabled() || collider->isTrigger) {
            continue;
        }
        const engine::ColliderShape shape = collider->WorldShape();
        // A ray that starts inside a shape ignores it, so the looker does not block itself: its
        // body point sits 0.8 up, inside its own box that spans 0 to 1.6.
        if (shape.Contains(origin)) {
            continue;
        }
        auto hit = engine::IntersectRay(shape, origin, direction);
        // best and bestObject carry over from call to call, so the caller ends with the nearest
        // hit of all the objects it passed in. On an exact tie the earlier object stays.
        if (hit && hit->first <= maxDistance && hit->first < best) {
            best = hit->first;
            bestObject = &object;
        }
    }
}

// The message can be read only by rethrowing. A null pointer and an exception not derived from
// std::exception both end at the general text.
std::string Describe(const std::exception_ptr& error) {
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "an unknown failure";
}

// Lets TakeAction tell a step refused by the grid from a real failure. A null error counts as no
// refusal.
bool IsRefusedStep(const std::exception_ptr& error) {
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const MovementException&) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace

namespace SceneObjectExtensions {

// The ray runs one unit past the target point, so bodies 3 apart give a ray of length 4. The hit
// must be on refObj itself; a collider on one of its children does not count.
bool HitBetween(const engine::GameObject& from, const engine::GameObject& to,
                const engine::GameObject& refObj) {
    const engine::Vector3 origin = from.transform().position();
    const engine::Vector3 toward = to.transform().position() - origin;
    const float length = toward.magnitude() + 1.0f;
    auto hit =
        engine::Physics::Raycast(origin, toward.normalized(), length, engine::Physics::AllLayers);
    return hit.has_value() && hit->collider != nullptr && &hit->collider->gameObject() == &refObj;
}

} // namespace SceneObjectExtensions

// The lookups are made once, so a component added to the object afterwards is not noticed here. A
// part that is absent leaves its handle empty, which is why the methods below test the handles
// before use.
void EnemyAI::Awake() {
    statusController = GetComponent<RoguelikeStatusController>();
    characterController = GetComponent<RoguelikeCharacterController>();
    movementController = GetComponent<RoguelikeMovementController>();
    animationController = GetComponent<RoguelikeAnimationController>();
    attackController = GetComponent<RoguelikeAttackController>();
    abilityController = GetComponent<RoguelikeAbilityController>();
    mapObject = GetComponent<MapObject>();
    if (engine::GameObject* map = engine::Find(RoguelikeMapController::ObjectName)) {
        mapController = map->GetComponent<RoguelikeMapController>();
    }
    dungeonManager = engine::Find("DungeonManager");
    UIController = engine::Find("GUI");
}

// UseSkill waits on this timer, so its delay passes only while this runs each frame.
void EnemyAI::Update() {
    promiseTimer.Update(engine::Time::deltaTime());
}

ICharacter* EnemyAI::Data() const {
    return abilityController ? abilityController->ability() : nullptr;
}

// Null while the character has no map object or stands on no tile; the searches and the walks then
// do nothing.
PathNode* EnemyAI::OwnNode() const {
    MapObject* own = mapObject.Get();
    return own != nullptr ? own->pathNode.Get() : nullptr;
}

bool EnemyAI::OwnDead() const {
    return characterController && characterController->IsDead();
}

// The closure keeps a handle instead of a bare this: an AI destroyed between Think and TakeAction
// makes the plan resolve at once and touch nothing.
EnemyAI::Plan EnemyAI::Bind(engine::Promise<void> (EnemyAI::*operation)()) {
    engine::Handle<EnemyAI> self(this);
    return [self, operation]() {
        EnemyAI* me = self.Get();
        return me != nullptr ? (me->*operation)() : engine::Promise<void>::Resolved();
    };
}

void EnemyAI::SetAttackTarget(engine::GameObject* value) {
    // Setting the same target again stops here, so neither the effect nor the lookup of its
    // controller is repeated.
    if (value == attackTarget_.Get()) {
        return;
    }
    // The alert effect marks the change from no target to a target. Switching from one foe to
    // another shows nothing, and neither does a summon.
    if (showAlert && attackTarget_.IsNone() && value != nullptr && !IsSummonAI()) {
        auto* looks = GetComponent<ICharacterAnimation>();
        engine::GameObject* anchor = looks != nullptr ? looks->EffectAnchor() : nullptr;
        PoolManager::SpawnObject("FX/Exponential", anchor != nullptr ? anchor : &gameObject());
    }
    attackTarget_ = value;
    // The controller is stored beside the target and must change with it, since HasValidTarget
    // judges life and death by this one.
    targetCharacterController_ =
        value != nullptr ? value->GetComponent<RoguelikeCharacterController>() : nullptr;
}

bool EnemyAI::IsSummonAI() const {
    return mapObject && mapObject->IsSummon();
}

bool EnemyAI::IsSkipAttack() const {
    return statusController && statusController->skipAttack;
}

bool EnemyAI::IsSkipMove() const {
    return statusController && statusController->skipMove;
}

// Looser than IsValidTarget: it asks about neither invisibility nor sides, so a target that turns
// invisible after it was taken still passes.
bool EnemyAI::HasValidTarget() const {
    RoguelikeCharacterController* target = targetCharacterController_.Get();
    return attackTarget_.Get() != nullptr && target != nullptr && !target->IsDead();
}

bool EnemyAI::HasAttackTarget() const {
    return !OwnDead() && HasValidTarget();
}

bool EnemyAI::Opposes(engine::GameObject& source) const {
    auto* other = source.GetComponent<MapObject>();
    return other != nullptr && Opposes(*other);
}

// Works in both directions, for enemies and for the player's summons. Two enemies fail both
// halves, and so does a pair where one belongs to neither side.
bool EnemyAI::Opposes(const MapObject& other) const {
    MapObject* own = mapObject.Get();
    if (own == nullptr) {
        return false;
    }
    return (own->IsEnemy() && other.IsPlayerGroup()) || (own->IsPlayerGroup() && other.IsEnemy());
}

bool EnemyAI::IsValidTarget(engine::GameObject* source) const {
    // GetHit passes its source straight in, so null has to be an ordinary "no" here.
    if (source == nullptr) {
        return false;
    }
    auto* character = source->GetComponent<RoguelikeCharacterController>();
    if (character == nullptr || character->IsDead() || character->invisible()) {
        return false;
    }
    return Opposes(*source);
}

// With no target held, the answer is the farthest foe that passes the tests. With one held, the
// list is walked from the far end until the held one or a second other foe turns up. Foes at
// squared distances 25 and 9 with the held one at 16: 25 is remembered, then the held one is
// returned. With the held one at 4, the foe at 9 is returned first.
PathNode* EnemyAI::SearchInRangeEnemy(int range, bool rayHit) {
    PathNode* own = OwnNode();
    RoguelikeMapController* map = mapController.Get();
    if (own == nullptr || map == nullptr) {
        return nullptr;
    }
    engine::GameObject* held = attackTarget_.Get();
    // The live characters in range, farthest first by the squared grid distance, as the grid
    // finds them; a character of its own side (or of none) could never be the answer, so it is
    // left out before the costlier tests.
    struct Candidate {
        PathNode* node;
        int distance;
    };
    std::vector<Candidate> candidates;
    map->IterateNodesInRange(*own, range, [&](PathNode& node) {
        engine::GameObject* occupant = node.occupiedObject();
        if (occupant == nullptr) {
            return;
        }
        // The held target skips the side test, so it stays in the list whatever its map object
        // says.
        if (occupant != held) {
            MapObject* other = node.occupiedMapObject();
            if (other == nullptr || !Opposes(*other)) {
                return;
            }
        }
        if (node.HasLiveCharacter()) {
            // The squared distance is enough for ordering and needs no root: 3 across and 4 down
            // gives 25.
            const int dx = node.x() - own->x(), dy = node.y() - own->y();
            candidates.push_back({&node, dx * dx + dy * dy});
        }
    });
    // A stable sort leaves foes at equal distance in the order the grid visited them, so the
    // choice between them is repeatable.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.distance > b.distance; });
    PathNode* remembered = nullptr;
    for (const Candidate& candidate : candidates) {
        PathNode* node = candidate.node;
        engine::GameObject* occupant = node->occupiedObject();
        // The held target is returned without the validity and sight tests, so for it being in
        // range is enough, even when rayHit is set.
        if (held != nullptr && occupant == held) {
            return node;
        }
        if (!IsValidTarget(occupant)) {
            continue;
        }
        // Sight comes last because it walks the tiles along a ray, while the tests before it only
        // read the character.
        if (rayHit && !InSight(*occupant)) {
            continue;
        }
        if (held == nullptr) {
            return node;
        }
        // With a target held, the first other candidate is passed over for the second.
        if (remembered != nullptr) {
            return node;
        }
        remembered = node;
    }
    // Reached with a target held when it is out of range and at most one other foe passed: that
    // foe, or null.
    return remembered;
}

bool EnemyAI::InSight(const engine::GameObject& occupant) const {
    RoguelikeAnimationController* ownLooks = animationController.Get();
    engine::GameObject* ownBody = ownLooks != nullptr ? ownLooks->body.Get() : nullptr;
    const engine::GameObject& from = ownBody != nullptr ? *ownBody : gameObject();
    const engine::GameObject& to = BodyOf(occupant);
    RoguelikeMapController* map = mapController.Get();
    PathNode* own = OwnNode();
    auto* targetObject = occupant.GetComponent<MapObject>();
    PathNode* goal = targetObject != nullptr ? targetObject->pathNode.Get() : nullptr;
    // Without a tile at both ends the grid cannot be walked, so the general physics ray answers
    // instead.
    if (map == nullptr || own == nullptr || goal == nullptr) {
        return SceneObjectExtensions::HitBetween(from, to, occupant);
    }
    // The same ray as HitBetween, tested only against what stands on the tiles it crosses:
    // every collider of the grid lies within its tile, and a level holds thousands of them.
    const engine::Vector3 origin = from.transform().position();
    const engine::Vector3 toward = to.transform().position() - origin;
    const float length = toward.magnitude();
    // Two bodies at the same point give no direction, and the division below would be by zero.
    if (length <= 0) {
        return false;
    }
    const engine::Vector3 direction = toward * (1.0f / length);
    const float maxDistance = length + 1.0f;
    // The ray on the grid, from the own tile on past the goal by the extra unit.
    const float ax = static_cast<float>(own->x()), ay = static_cast<float>(own->y());
    // Stretches the grid line one tile past the goal. From (2,3) to (6,3) the length is 4, the
    // scale 5/4, and the line ends at (7,3). When both share a tile the scale is 0 and the line
    // shrinks to a point.
    const float gx = static_cast<float>(goal->x()) - ax, gy = static_cast<float>(goal->y()) - ay;
    const float gridLength = std::sqrt(gx * gx + gy * gy);
    const float scale = gridLength > 0 ? (gridLength + 1.0f) / gridLength : 0.0f;
    const float bx = ax + gx * scale, by = ay + gy * scale;
    // A cheap filter by the squared distance from a tile's centre to the line, with t clamped so
    // that the ends count as ends. The limit is 2 * 0.75 * 0.75 = 1.125, about 1.06 tiles. For a
    // line from (2,3) to (7,3), tile (4,4) is 1 away and passes, while (4,5) is 2 away and fails.
    auto nearLine = [&](int x, int y) {
        const float px = static_cast<float>(x) - ax, py = static_cast<float>(y) - ay;
        const float dx = bx - ax, dy = by - ay;
        const float squared = dx * dx + dy * dy;
        const float t = squared > 0 ? std::clamp((px * dx + py * dy) / squared, 0.0f, 1.0f) : 0.0f;
        const float ex = px - dx * t, ey = py - dy * t;
        // Within reach of the corner of anything a tile holds.
        return ex * ex + ey * ey <= 2 * TileReach * TileReach;
    };
    // Where the ray enters the square a tile's colliders lie within, or none.
    auto entersTile = [&](const engine::Vector3& centre) -> std::optional<float> {
        // Narrows the stretch of ray inside the square one axis at a time; height plays no part.
        // Starting at 0 means a ray that begins inside the square enters it at 0.
        float tMin = 0, tMax = maxDistance;
        const float o[2] = {origin.x, origin.z}, d[2] = {direction.x, direction.z},
                    c[2] = {centre.x, centre.z};
        for (int axis = 0; axis < 2; ++axis) {
            const float lo = c[axis] - TileReach, hi = c[axis] + TileReach;
            // A ray nearly parallel to this axis's edges would divide by almost zero. It either
            // lies between them all the way, which sets no limit, or misses the square.
            if (std::fabs(d[axis]) < 1e-6f) {
                if (o[axis] < lo || o[axis] > hi) {
                    return std::nullopt;
                }
                continue;
            }
            // From x = 0 heading along +x to a centre at x = 3, the edges at 2.25 and 3.75 are met
            // at those distances. Heading the other way, the far edge comes out first, hence the
            // swap.
            float t0 = (lo - o[axis]) / d[axis], t1 = (hi - o[axis]) / d[axis];
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            tMin = std::max(tMin, t0);
            tMax = std::min(tMax, t1);
            if (tMin > tMax) {
                return std::nullopt;
            }
        }
        return tMin;
    };
    float best = std::numeric_limits<float>::infinity();
    const engine::GameObject* first = nullptr;
    // The extra tile on each side takes in those beside the line that nearLine can still accept.
    const int x0 = static_cast<int>(std::floor(std::min(ax, bx))) - 1;
    const int x1 = static_cast<int>(std::ceil(std::max(ax, bx))) + 1;
    const int y0 = static_cast<int>(std::floor(std::min(ay, by))) - 1;
    const int y1 = static_cast<int>(std::ceil(std::max(ay, by))) + 1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            PathNode* node = nearLine(x, y) ? map->PathNodeIndex({x, y}) : nullptr;
            if (node == nullptr) {
                continue;
            }
            const std::optional<float> entry = entersTile(map->FindIndexPosition(node->Index()));
            // A tile's colliders lie within its square, so one entered no nearer than the best hit
            // cannot improve on it. This saves work and makes the order in which tiles are visited
            // harmless.
            if (!entry || *entry >= best) {
                continue;
            }
            if (engine::GameObject* tile = node->GetTile()) {
                NearestOn(*tile, origin, direction, maxDistance, best, first);
            }
            if (engine::GameObject* standing = node->occupiedObject()) {
                NearestOn(*standing, origin, direction, maxDistance, best, first);
            }
            for (const auto& other : node->sceneObjects) {
                if (const engine::GameObject* object = other.Get()) {
                    NearestOn(*object, origin, direction, maxDistance, best, first);
                }
            }
        }
    }
    // Seen only when the nearest solid thing is the occupant itself. A ray that met nothing leaves
    // first null, which is also a "no".
    return first == &occupant;
}

// Asks only whether someone is near: walls do not matter and no target is taken.
bool EnemyAI::IsAlert() {
    ICharacter* data = Data();
    return data != nullptr && SearchInRangeEnemy(data->GetAlertRange(), false) != nullptr;
}

// More than a question: on success the character found becomes the target, which may replace the
// one held.
bool EnemyAI::IsVisible() {
    ICharacter* data = Data();
    PathNode* found = data != nullptr ? SearchInRangeEnemy(data->GetVisionRange(), true) : nullptr;
    if (found == nullptr) {
        return false;
    }
    SetAttackTarget(found->occupiedObject());
    return true;
}

void EnemyAI::Think() {
    if (OwnDead()) {
        return;
    }
    // A dead or vanished target is dropped first, so the choices below see either a living target
    // or none.
    if (!HasValidTarget()) {
        SetAttackTarget(nullptr);
    }
    if (attackTarget() == nullptr && !IsAlert()) {
        plannedAction = Bind(&EnemyAI::TakeReset);
        return;
    }
    // The order matters. With KeepTrace and a held target the search is not run, so the target
    // cannot be swapped; otherwise IsVisible must set the target before a skill is picked against
    // it.
    if ((attackTarget() != nullptr && KeepTrace) || IsVisible()) {
        PlanAttackOrTrace();
        return;
    }
    // Nobody was seen: a target still held is followed, and without one the character wanders.
    plannedAction = Bind(attackTarget() != nullptr ? &EnemyAI::Trace : &EnemyAI::RamdomWalk);
}

void EnemyAI::PlanAttackOrTrace() {
    std::shared_ptr<ISkill> skill = PickSkill();
    if (skill == nullptr || IsSkipAttack()) {
        plannedAction = Bind(&EnemyAI::Trace);
        return;
    }
    plannedAction = UseSkillPlan(skill);
}

// The shared pointer keeps the chosen skill alive until the act. The target is not captured;
// UseSkill reads it when the plan runs.
EnemyAI::Plan EnemyAI::UseSkillPlan(const std::shared_ptr<ISkill>& skill) {
    engine::Handle<EnemyAI> self(this);
    return [self, skill]() {
        EnemyAI* me = self.Get();
        return me != nullptr ? me->UseSkill(skill) : engine::Promise<void>::Resolved();
    };
}

// The returned promise does not reject: a failed act is logged and still resolves, so one
// character's failure does not break the caller's chain.
engine::Promise<void> EnemyAI::TakeAction() {
    if (!plannedAction) {
        return engine::Promise<void>::Resolved();
    }
    engine::Handle<EnemyAI> self(this);
    engine::Promise<void> act;
    try {
        act = plannedAction();
    } catch (...) {
        // A plan that throws before it returns a promise is turned into a rejection, so both kinds
        // of failure take the same path below.
        act = engine::Promise<void>::Rejected(std::current_exception());
    }
    engine::Promise<void> done;
    act.Then(
        [self, done]() {
            if (EnemyAI* me = self.Get()) {
                // Cleared after the closure has returned, not from inside it, so it is not
                // destroyed while it runs.
                me->plannedAction = nullptr;
            }
            done.Resolve();
        },
        [self, done](const std::exception_ptr& error) {
            const std::string who =
                self.Get() != nullptr ? self->gameObject().name.str() : "an NPC";
            const std::string line =
                engine::Format("The act of {0} failed: {1}", who, Describe(error));
            // A step that the grid refuses (someone stands there now) is the rules at work, not
            // a fault: the NPC simply stays.
            if (IsRefusedStep(error)) {
                engine::Debug::Log(line);
            } else {
                engine::Debug::LogWarning(line);
            }
            done.Resolve();
        });
    return done;
}

std::shared_ptr<ISkill> EnemyAI::PickSkill() {
    return PickSkillWhere({});
}

// Null means no usable skill or no target on the grid, and PlanAttackOrTrace then chases instead.
// Skills are filtered before the draw, so the weight of an unusable one has no part in it.
std::shared_ptr<ISkill> EnemyAI::PickSkillWhere(const SkillTest& extraTest) {
    engine::GameObject* target = attackTarget();
    auto* targetObject = target != nullptr ? target->GetComponent<MapObject>() : nullptr;
    PathNode* targetTile = targetObject != nullptr ? targetObject->pathNode.Get() : nullptr;
    RoguelikeAbilityController* ability = abilityController.Get();
    RoguelikeAttackController* attack = attackController.Get();
    if (targetTile == nullptr || ability == nullptr || attack == nullptr || !characterController) {
        return nullptr;
    }
    const int distance = characterController->DistanceBetween(*targetTile);
    std::vector<RandomWeight<std::shared_ptr<ISkill>>> candidates;
    for (const auto& entry : ability->skills) {
        const std::shared_ptr<ISkill>& skill = entry.obj;
        // An empty extraTest, as PickSkill passes, admits every entry; it is checked before the
        // call because there is nothing to call.
        if (skill != nullptr && skill->InAttackRange(distance) && attack->AbleToUse(*skill) &&
            (!extraTest || extraTest(entry)) && skill->ValidForTarget(*target)) {
            candidates.push_back(entry);
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    return WeightedRandomizer<std::shared_ptr<ISkill>>::From(candidates).TakeOne();
}

engine::Promise<void> EnemyAI::UseSkill(const std::shared_ptr<ISkill>& skill) {
    if (skill == nullptr) {
        return engine::Promise<void>::Resolved();
    }
    // A skill meant for its user is aimed at the character's own tile and needs no attack target.
    engine::GameObject* targetObject =
        skill->GetTarget() == SkillData::SkillTarget::SELF ? &gameObject() : attackTarget();
    engine::Handle<engine::GameObject> target(targetObject);
    engine::Handle<EnemyAI> self(this);
    // The tile is read after the delay, so a target that moved meanwhile is struck where it now
    // stands.
    return promiseTimer.WaitFor(SkillDelaySeconds).Then([self, target, skill]() {
        EnemyAI* me = self.Get();
        engine::GameObject* object = target.Get();
        auto* targetMap = object != nullptr ? object->GetComponent<MapObject>() : nullptr;
        PathNode* tile = targetMap != nullptr ? targetMap->pathNode.Get() : nullptr;
        if (me == nullptr || tile == nullptr || !me->attackController) {
            // This rejection reaches TakeAction, which logs it as a warning and ends the act.
            return engine::Promise<void>::Rejected(
                std::runtime_error("The target of the skill has left the grid"));
        }
        // The last step drops the skill that comes back, leaving the plain promise this method
        // returns.
        return me->attackController->UseSkill(skill, *tile)
            .Then([](const std::shared_ptr<ISkill>&) { engine::Debug::Log("Here"); });
    });
}

// Only plans; nothing moves or strikes until TakeAction.
engine::Promise<void> EnemyAI::StartTurn() {
    Think();
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> EnemyAI::EndTurn() {
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> EnemyAI::TakeReset() {
    SetAttackTarget(nullptr);
    // With the target just cleared, Trace falls back on the player, so an idle summon follows its
    // owner.
    if (IsSummonAI()) {
        return Trace();
    }
    return engine::Promise<void>::Resolved();
}

engine::Promise<void> EnemyAI::RamdomWalk() {
    SetAttackTarget(nullptr);
    // The summon test comes first, so a summon goes back to following without a roll. For others a
    // failed roll means standing still this turn.
    if (IsSummonAI() || !Utils::TakeChance(RandomWalkChance, 100)) {
        return TakeReset();
    }
    PathNode* own = OwnNode();
    if (IsSkipMove() || own == nullptr || !movementController) {
        return engine::Promise<void>::Resolved();
    }
    std::vector<PathNode*> free = own->WalkableNearbyNodesFrom();
    // A boxed-in character stays put, and the random pick below is given a list with at least one
    // tile.
    if (free.empty()) {
        return engine::Promise<void>::Resolved();
    }
    PathNode* step = ListExtensions::RandomItem(free);
    return movementController->SetIndex(step->Index(), true, StepAnimationSpeed, 0);
}

engine::Promise<void> EnemyAI::Trace() {
    if (IsSkipMove()) {
        return engine::Promise<void>::Resolved();
    }
    engine::GameObject* goal = attackTarget();
    // With no target held, the goal is the player, supplied by the dungeon manager.
    if (goal == nullptr) {
        auto* holder = dungeonManager ? dungeonManager->GetComponent<IPlayerHolder>() : nullptr;
        goal = holder != nullptr ? holder->GetPlayer() : nullptr;
    }
    RoguelikeMapController* map = mapController.Get();
    PathNode* own = OwnNode();
    if (goal == nullptr || map == nullptr || own == nullptr || !movementController) {
        return engine::Promise<void>::Resolved();
    }
    // The result is the tile to step onto now, so a chase advances one step per act and finds its
    // path afresh each time.
    GridIndex step = map->FindPath(gameObject(), *goal, engine::DiagonalMode::Diagonal);
    // An invalid index means there is no way through, and the own index means there is nowhere
    // nearer to go; both end the act quietly.
    if (step == GridIndex::invalid() || step == own->Index()) {
        return engine::Promise<void>::Resolved();
    }
    return movementController->SetIndex(step, true, StepAnimationSpeed, 0);
}

void EnemyAI::GetHit(const ISkill& /*skill*/, engine::GameObject* source) {
    // A hit from a valid foe replaces even a target already held. A null, dead, invisible or
    // same-side source leaves the target as it was.
    if (IsValidTarget(source)) {
        SetAttackTarget(source);
    }
}

} // namespace vm
