/*
 * Puts new characters and objects on the dungeon grid: minions, a named summon, copies of the
 * caster, walls, traps and delayed triggers. PlacementSkill holds the shared steps: pick a node,
 * build enemy data from a database row, make the scene object and bind it to the node, after which
 * it joins a battle group if there is one. Stats and HP are settled on the data before the object
 * is made. A null along the way means "not placed" and the callers pass over it. Most skills place
 * inside their cast chain, the two walls in Shoot, and FireWallAttack places nothing.
 */
#include "skills/SummonSkills.h"

#include "actors/CombatSeams.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeAnimationController.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeMovementController.h"
#include "actors/RoguelikeSummonController.h"
#include "data/DataManager.h"
#include "data/EnemyData.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapObjectController.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "foundation/AudioManager.h"
#include "foundation/ListExtensions.h"
#include "foundation/WeightedRandomizer.h"
#include "skills/EffectSpawn.h"
#include "skills/SkillClasses.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

// The offset given to spawned effects: one unit up.
const engine::Vector3 kRaised{0, 1, 0};

// Null when the object, its ability component or its data is missing. Callers differ: Summon and
// Clone throw on null, while FireWall and Trap end without placing.
ICharacter* DataOf(engine::GameObject* object) {
    auto* ability =
        object != nullptr ? object->GetComponent<RoguelikeAbilityController>() : nullptr;
    return ability != nullptr ? ability->ability() : nullptr;
}

engine::Transform* ContainerTransform() {
    engine::GameObject* container = engine::Find(PlacementSkill::ContainerName);
    return container != nullptr ? &container->transform() : nullptr;
}

// Returns a reference, so a missing database has to be an exception rather than a null. Thrown
// inside a cast chain, it rejects the chain's promise and reaches CatchCastFailure.
const DataManager& DatabaseOf(engine::GameObject* user) {
    auto* ability = user != nullptr ? user->GetComponent<RoguelikeAbilityController>() : nullptr;
    if (ability == nullptr || ability->database == nullptr) {
        throw std::logic_error("a placing skill needs its user's database");
    }
    return *ability->database;
}

// Halves toward zero, as integer division does.
Level2Data Halved(Level2Data stats) {
    // Works on a by-value copy, so the caller's stats stay as they are. 7 becomes 3 and -7 becomes
    // -3; a field outside this list keeps its full value.
    for (int* value : {&stats.Hit, &stats.Dodge, &stats.Crit, &stats.AvoidCrit, &stats.CritDmg,
                       &stats.PhyAtk, &stats.PhyDef, &stats.MagAtk, &stats.MagDef}) {
        *value /= 2;
    }
    return stats;
}

} // namespace

// --- the shared placing -------------------------------------------------------------------------

IBattleGroups* PlacementSkill::Groups() const {
    // Looked up anew on each call, so a skill holds no pointer to a manager that may since have
    // gone. Null means there is no group to join, and callers must check for it.
    engine::GameObject* manager = engine::Find("DungeonManager");
    return manager != nullptr ? manager->GetComponent<IBattleGroups>() : nullptr;
}

RoguelikeMapController* PlacementSkill::Map() const {
    // The aimed node decides the map; the user's own node is the fallback for a skill used without
    // one.
    PathNode* node = pathNode();
    if (node == nullptr) {
        node = UserNode();
    }
    return node != nullptr ? RoguelikeMapController::Of(*node) : nullptr;
}

PathNode* PlacementSkill::UserNode() const {
    engine::GameObject* user = source();
    auto* map = user != nullptr ? user->GetComponent<MapObject>() : nullptr;
    return map != nullptr ? map->pathNode.Get() : nullptr;
}

std::shared_ptr<EnemyData> PlacementSkill::NewDirectData(int enemyId) const {
    // Outside the try on purpose of control flow: a missing database passes on to the caller as an
    // exception, while a bad enemy row is logged and gives null, which costs only this one object.
    const DataManager& database = DatabaseOf(source());
    try {
        return EnemyData::Create(database, IShopPurchases::None(),
                                 database.FindEnemyConfigData(enemyId), nullptr);
    } catch (const std::exception& error) {
        engine::Debug::LogError(engine::Format("Skill {0} cannot place enemy row {1}: {2}",
                                               data()->ID, enemyId, error.what()));
        return nullptr;
    }
}

engine::GameObject* PlacementSkill::MakeObject(const std::shared_ptr<EnemyData>& enemy) const {
    try {
        return &enemy->CreateSceneObject(ContainerTransform());
    } catch (const std::exception& error) {
        // One object that cannot be made leaves the others of the use standing.
        engine::Debug::LogError(engine::Format("Skill {0} cannot make {1}: {2}", data()->ID,
                                               enemy->configData->Prefab, error.what()));
        return nullptr;
    }
}

// Places an object that takes up its node. A refused node is found out before anything is made, so
// a refusal leaves nothing to clean up. After that the object is either bound by its own movement
// component or bound here by hand, and null tells the caller that nothing stands on the node.
engine::GameObject* PlacementSkill::CreateOnNode(const std::shared_ptr<EnemyData>& enemy,
                                                 PathNode& node) const {
    if (enemy == nullptr) {
        return nullptr;
    }
    if (node.RefuseOccupied(enemy->configData->Prefab)) {
        return nullptr;
    }
    engine::GameObject* made = MakeObject(enemy);
    if (made == nullptr) {
        return nullptr;
    }
    engine::GameObject& object = *made;
    if (auto* looks = object.GetComponent<ICharacterAnimation>()) {
        looks->ShowWeapon();
    }
    if (auto* movement = object.GetComponent<RoguelikeMovementController>()) {
        // Only a rejection known at once is acted on; the move is not awaited. The error is
        // swallowed by the empty Catch because the line after it logs the failure, and the object
        // is destroyed so that none is left without a node.
        auto placed = movement->SetIndex(node.Index(), false, 1, 0);
        if (placed.IsRejected()) {
            placed.Catch([](const std::exception_ptr&) {});
            engine::Debug::LogError("A placed " + object.name + " cannot stand on " + node.Name());
            engine::Destroy(object);
            return nullptr;
        }
    } else {
        // An object without movement of its own stands where it is bound.
        if (auto* map = object.GetComponent<MapObject>()) {
            map->pathNode = &node;
        }
        if (RoguelikeMapController* grid = RoguelikeMapController::Of(node)) {
            object.transform().SetPosition(grid->FindIndexPosition(node.Index()));
        }
        // The map object, the enemy data and the node each hold their own record of where the
        // object stands, so all three are set together. Leaving one out would make them disagree
        // about its place.
        enemy->SetIndex(node.Index());
        node.AddMapObject(object);
    }
    // Runs after the placing, so the character is set up when it already has its node.
    if (auto* character = object.GetComponent<RoguelikeCharacterController>()) {
        character->OverallSetup();
    }
    return &object;
}

// Binds an object to a node without asking whether the node is occupied, so it can share the node
// with a character. It also leaves out the weapon, the movement component and OverallSetup that
// CreateOnNode deals with. FireWall's pieces and DelayedTrigger's object are placed this way.
engine::GameObject* PlacementSkill::CreateBoundTo(const std::shared_ptr<EnemyData>& enemy,
                                                  PathNode& node) const {
    if (enemy == nullptr) {
        return nullptr;
    }
    engine::GameObject* made = MakeObject(enemy);
    if (made == nullptr) {
        return nullptr;
    }
    if (auto* map = made->GetComponent<MapObject>()) {
        map->pathNode = &node;
    }
    if (RoguelikeMapController* grid = RoguelikeMapController::Of(node)) {
        made->transform().SetPosition(grid->FindIndexPosition(node.Index()));
    }
    enemy->SetIndex(node.Index());
    node.AddMapObject(*made);
    return made;
}

void PlacementSkill::JoinGroupByKind(engine::GameObject& object) const {
    IBattleGroups* groups = Groups();
    if (groups == nullptr) {
        return;
    }
    // An object without a MapObject cannot say it is an enemy, so it joins the map objects.
    auto* map = object.GetComponent<MapObject>();
    if (map != nullptr && map->IsEnemy()) {
        groups->AddEnemy(&object);
    } else {
        groups->AddMapObject(&object);
    }
}

// All or nothing: with 2 free nodes and a count of 3 the result is empty, and so it is for a count
// of 0 or less or a user without a node or map. With 8 free nodes all 8 come back in random order,
// so callers take the first `count` entries and never index past the end.
std::vector<PathNode*> PlacementSkill::FreeNodesForAll(int count) const {
    PathNode* centre = UserNode();
    RoguelikeMapController* grid =
        centre != nullptr ? RoguelikeMapController::Of(*centre) : nullptr;
    if (grid == nullptr || count <= 0) {
        return {};
    }
    std::vector<PathNode*> nodes = grid->FindAvailableNodeInRange(*centre, range());
    if (static_cast<int>(nodes.size()) < count) {
        return {};
    }
    ListExtensions::Shuffle(nodes);
    return nodes;
}

// Lead-in, pose, effect on the user, then a wait, each step starting when the one before resolves.
// The user is read again for the effect, since it may have gone during the pose.
engine::Promise<void> PlacementSkill::SummoningPose(float afterEffectSeconds) {
    return promiseTimer()
        .WaitFor(LeadInSeconds)
        .Then([this]() { return PlayBossSkill(); })
        .Then([this, afterEffectSeconds]() {
            if (engine::GameObject* user = source()) {
                SpawnEffectOn(data()->configData->EffectAnimation, *user);
            }
            return promiseTimer().WaitFor(afterEffectSeconds);
        });
}

void PlacementSkill::SpawnEffectOn(const std::string& path, engine::GameObject& under) const {
    if (!path.empty()) {
        SpawnEffect(path, under, kRaised);
    }
}

engine::Promise<void> PlacementSkill::PlayBossSkill() {
    engine::GameObject* user = source();
    if (user == nullptr) {
        return engine::Promise<void>::Resolved();
    }
    // The full controller's own promise sets the pace. A user with simpler looks, or none, waits
    // BossSkillSeconds instead, so the cast still takes time and later steps do not run early.
    if (auto* full = user->GetComponent<RoguelikeAnimationController>()) {
        return full->BossSkill();
    }
    if (auto* looks = user->GetComponent<ICharacterAnimation>()) {
        looks->Play("Summon");
    }
    return promiseTimer().WaitFor(RoguelikeAnimationController::BossSkillSeconds);
}

engine::Promise<void> PlacementSkill::PlayCast(int attackSide, const std::string& type,
                                               int attackNumber) {
    engine::GameObject* user = source();
    if (user == nullptr) {
        return engine::Promise<void>::Resolved();
    }
    if (auto* full = user->GetComponent<RoguelikeAnimationController>()) {
        return full->Cast(attackSide, type, attackNumber);
    }
    auto* looks = user->GetComponent<ICharacterAnimation>();
    // Side 0 ends a pose, and simple looks have no held pose to end: nothing is played, but the
    // wait below still runs.
    if (looks != nullptr && attackSide != 0) {
        looks->Play(type == "attack" ? "AttackCastTrigger" : "CastTrigger");
    }
    return promiseTimer().WaitFor(RoguelikeAnimationController::CastSeconds);
}

// Opens with pose side 2, holds it, and closes it with side 0. The sound starts together with the
// pose, because the pose's promise is returned only after PlaySound. The string is captured by
// value, as the steps run after this call has returned.
engine::Promise<void> PlacementSkill::WallCast(const std::string& sound, float holdSeconds) {
    return promiseTimer()
        .WaitFor(LeadInSeconds)
        .Then([this, sound]() {
            auto cast = PlayCast(2, "attack", -1);
            PlaySound(source(), sound);
            return cast;
        })
        .Then([this, holdSeconds]() { return promiseTimer().WaitFor(holdSeconds); })
        .Then([this]() { return PlayCast(0, "attack", -1); });
}

// --- SummonMinion -------------------------------------------------------------------------------

engine::Promise<void> SummonMinion::Cast() {
    BasicSkill::Cast();
    // A throw in Place rejects the chain and is handled by CatchCastFailure like a failed pose.
    return CatchCastFailure(SummoningPose(AfterEffectSeconds).Then([this]() { Place(); }));
}

void SummonMinion::Place() {
    // Factor2 is the number of minions and Factor3 the enemy row they share. FreeNodesForAll gives
    // either no nodes or at least `count`, so nodes[i] is in range.
    const int count = data()->Factor2();
    std::vector<PathNode*> nodes = FreeNodesForAll(count);
    if (nodes.empty()) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Each minion gets enemy data of its own, as HP and position belong to one object. A
        // minion that cannot be placed is skipped and the rest still come.
        engine::GameObject* minion =
            CreateOnNode(NewDirectData(data()->Factor3()), *nodes[static_cast<std::size_t>(i)]);
        if (minion == nullptr) {
            continue;
        }
        // Added only when the prefab brings none, so the object never ends up with two.
        if (minion->GetComponent<RoguelikeSummonController>() == nullptr) {
            minion->AddComponent<RoguelikeSummonController>();
        }
        SpawnEffectOn(data()->configData->HitAnimation, *minion);
        JoinGroupByKind(*minion);
    }
}

SkillResult SummonMinion::Apply(engine::GameObject& /*obj*/) {
    return SkillResult();
}

// --- Summon -------------------------------------------------------------------------------------

std::string Summon::SummonName(int skillId) {
    // The key that links one use to the next: Place gives it to the new summon and looks for it to
    // find the previous one. Skill 42 gives "Summon-42".
    return engine::Format("Summon-{0}", skillId);
}

int Summon::SummonLevelRow(int casterLevel) {
    // Rounds up, so level 1 (0.4) already uses row 1, level 5 uses row 2 and level 6 (2.4) uses
    // row 3. The division is done in double, since integer division would lose the fraction before
    // ceil sees it.
    return static_cast<int>(std::ceil(static_cast<double>(casterLevel) / 2.5));
}

std::vector<Summon::Candidate> Summon::Candidates(const DataManager& database,
                                                  const SkillConfigData& row, int skillLevel,
                                                  int casterLevel) {
    const int levelRow = SummonLevelRow(casterLevel);
    std::vector<Candidate> candidates;
    // The bound is inclusive: a skill at level 0 has one candidate and at level 2 has three. Each
    // level adds an entry to the draw and keeps the earlier ones.
    for (int k = 0; k <= skillLevel; ++k) {
        const int templateId = ListExtensions::IndexOrLast(row.Factor3, k);
        const int weight = ListExtensions::IndexOrLast(row.Factor4, k);
        candidates.emplace_back(weight,
                                database.FindEnemyConfigData(EnemyWeight::EnemyDataType::Template,
                                                             templateId, levelRow));
    }
    return candidates;
}

engine::Promise<void> Summon::Cast() {
    BasicSkill::Cast();
    // The pose opened with side 1 is held while Place runs and closed with side 0. If Place
    // throws, the closing pose is not reached and CatchCastFailure takes over.
    auto chain = promiseTimer()
                     .WaitFor(LeadInSeconds)
                     .Then([this]() { return PlayCast(1, "summon", -1); })
                     .Then([this]() {
                         Place();
                         return PlayCast(0, "summon", -1);
                     });
    return CatchCastFailure(chain);
}

void Summon::Place() {
    const std::string name = SummonName(data()->ID);
    IBattleGroups* groups = Groups();
    if (groups != nullptr) {
        if (engine::GameObject* previous = groups->FindSummon(name)) {
            if (auto* root = previous->GetComponent<MapObjectController>()) {
                // One summon per skill: the previous one is sent to its death before the new one
                // is made. That death is not awaited, so its failure is only logged and cannot
                // stop the new summon.
                root->Dead(false).Catch([](const std::exception_ptr& error) {
                    engine::Debug::LogWarning("The previous summon's death failed: " +
                                              engine::ExceptionMessage(error));
                });
            }
        }
    }
    std::vector<PathNode*> nodes = FreeNodesForAll(1);

    engine::GameObject* user = source();
    ICharacter* caster = DataOf(user);
    if (caster == nullptr) {
        throw std::logic_error("a summon needs its caster's data");
    }
    const DataManager& database = DatabaseOf(user);
    using Row = std::shared_ptr<const EnemyConfigData>;
    std::vector<Candidate> candidates =
        Candidates(database, *data()->configData, data()->Level(), caster->GetLevel());
    if (candidates.empty()) {
        return;
    }
    // One row is drawn by weight: with weights 30 and 10 the first comes up three times in four on
    // average.
    Row chosen = WeightedRandomizer<Row>::From(candidates).TakeOne();
    auto summonData = EnemyData::Create(database, IShopPurchases::None(), chosen, nullptr);
    Level2Data stats = summonData->Level2Data();
    // The summon takes its caster's two defences and keeps the rest of its row's stats. They are
    // stored as preferred stats before the reload, which would otherwise work from the row's own.
    stats.PhyDef = caster->GetPhyDef();
    stats.MagDef = caster->GetMagDef();
    summonData->preferredLevel2Data = stats;
    summonData->ReloadData();
    // Has to follow the reload, which settles the maximum that the HP is filled to.
    summonData->SetHP(summonData->GetMaxHP());

    if (nodes.empty()) {
        return;
    }
    engine::GameObject* summon = CreateOnNode(summonData, *nodes.front());
    if (summon == nullptr) {
        return;
    }
    // Named before it joins the group, so that the next use's FindSummon can find it by this name.
    summon->name = name;
    if (auto* map = summon->GetComponent<MapObject>()) {
        map->roguelikeObjectType = MapObject::RoguelikeObjectType::PlayerSummon;
    }
    if (summon->GetComponent<RoguelikeSummonController>() == nullptr) {
        summon->AddComponent<RoguelikeSummonController>();
    }
    if (groups != nullptr) {
        groups->AddSummon(summon);
    }
}

SkillResult Summon::Apply(engine::GameObject& /*obj*/) {
    return SkillResult();
}

// --- Clone --------------------------------------------------------------------------------------

engine::Promise<void> Clone::Cast() {
    BasicSkill::Cast();
    auto chain = SummoningPose(AfterEffectSeconds).Then([this]() {
        // The closing wait is skipped when there was no room for the copies, so such a cast ends
        // right after the summoning pose.
        if (!Place()) {
            return engine::Promise<void>::Resolved();
        }
        return promiseTimer().WaitFor(AfterPlacementSeconds);
    });
    return CatchCastFailure(chain);
}

// Makes Factor2 copies of the caster, or none when there are too few free nodes. The result tells
// Cast whether to wait afterwards; it is false only for the lack of nodes.
bool Clone::Place() {
    const int count = data()->Factor2();
    std::vector<PathNode*> nodes = FreeNodesForAll(count);
    if (nodes.empty()) {
        return false;
    }
    engine::GameObject* user = source();
    ICharacter* caster = DataOf(user);
    if (caster == nullptr) {
        throw std::logic_error("a clone needs its caster's data");
    }
    const DataManager& database = DatabaseOf(user);
    const CharacterDynamicData& mine = caster->GetCharacterDynamicData();
    IBattleGroups* groups = Groups();
    for (int i = 0; i < count; ++i) {
        // A copy starts from the template row with the caster's own character id and level row,
        // not from the caster's live stats.
        auto row = database.FindEnemyConfigData(EnemyWeight::EnemyDataType::Template,
                                                mine.CharacterId, mine.ConfigLevel);
        if (row == nullptr) {
            engine::Debug::LogError(engine::Format(
                "Skill {0}: the caster's template {1} at level row {2} does not exist", data()->ID,
                mine.CharacterId, mine.ConfigLevel));
            return true;
        }
        auto copy = EnemyData::Create(database, IShopPurchases::None(), row, nullptr);
        CharacterDynamicData& record = copy->GetCharacterDynamicData();
        record.CharacterId = mine.CharacterId;
        record.ConfigLevel = mine.ConfigLevel;
        record.EnemyDataType = EnemyWeight::EnemyDataType::Template;
        // A copy carries no drops.
        record.Drops.clear();
        const int self = data()->ID;
        // The cloning skill itself is taken out, so a copy cannot make further copies. Null
        // entries are left where they are.
        std::erase_if(record.Skills, [self](const std::shared_ptr<SkillDynamicData>& skill) {
            return skill != nullptr && skill->SkillId == self;
        });
        // Kept as the copy's own base values, so no later reload of its stats restores the
        // row's full ones.
        copy->preferredLevel2Data = Halved(copy->Level2Data());
        copy->ReloadData();
        // The copy starts with the caster's current HP, not a halved or full one. It is set after
        // the reload, so that the reload cannot replace it.
        copy->SetHP(caster->GetHP());
        PathNode& node = *nodes[static_cast<std::size_t>(i)];
        // With battle groups present they create the enemy themselves, so no separate joining is
        // needed; without them the copy is only placed on its node.
        engine::GameObject* made =
            groups != nullptr ? groups->CreateEnemy(copy, node.Index()) : CreateOnNode(copy, node);
        if (made != nullptr) {
            SpawnEffectOn(data()->configData->HitAnimation, *made);
        }
    }
    return true;
}

SkillResult Clone::Apply(engine::GameObject& obj) {
    return CalculatePhyDmg(obj);
}

// --- IceWall ------------------------------------------------------------------------------------

engine::Promise<void> IceWall::Cast() {
    BasicSkill::Cast();
    // Only the pose and sound happen here; the blocks are placed by Shoot.
    return CatchCastFailure(WallCast(data()->configData->CastSound, HoldSeconds));
}

void IceWall::Shoot() {
    // Until the skill is ready to act, a call places nothing and does not reach the base Shoot.
    if (!readyToAction()) {
        return;
    }
    BasicSkill::Shoot();
    PathNode* aim = pathNode();
    PathNode* from = UserNode();
    if (aim == nullptr) {
        return;
    }
    const int blockRow = data()->Factor3();
    // Used for the middle and the flanks alike. Each call builds new data, because a block has its
    // own HP and index.
    auto place = [this, blockRow](PathNode& node) {
        if (engine::GameObject* block = CreateOnNode(NewDirectData(blockRow), node)) {
            if (IBattleGroups* groups = Groups()) {
                groups->AddMapObject(block);
            }
        }
    };
    place(*aim);
    if (from != nullptr) {
        // The flanks lie across the line from the user to the aim, so the wall faces its caster.
        // Without the user's node there is no such line, and only the aimed node gets a block. An
        // occupied flank is skipped, which leaves a gap in the wall.
        for (PathNode* flank : aim->PerpendicularNodesFrom(*from)) {
            if (flank->IsAvailableSpace()) {
                place(*flank);
            }
        }
    }
    engine::Debug::Log("IceWall Shoot Done");
}

SkillResult IceWall::Apply(engine::GameObject& /*obj*/) {
    return SkillResult();
}

// --- FireWall and its pieces' attack ------------------------------------------------------------

engine::Promise<void> FireWall::Cast() {
    BasicSkill::Cast();
    // The fire's own sound is its pieces'.
    return CatchCastFailure(WallCast("", HoldSeconds));
}

void FireWall::Shoot() {
    if (!readyToAction()) {
        return;
    }
    BasicSkill::Shoot();
    PathNode* aim = pathNode();
    PathNode* from = UserNode();
    ICharacter* caster = DataOf(source());
    if (aim == nullptr || caster == nullptr) {
        return;
    }
    // A copy taken at the shot, so every piece burns with the caster's stats of that moment,
    // whatever happens to the caster later.
    const Level2Data snapshot = caster->Level2Data();
    std::vector<PathNode*> nodes{aim};
    if (from != nullptr) {
        // Unlike the ice blocks, flanks are not checked for free space: CreateBoundTo lets the
        // fire lie on a node where somebody stands.
        for (PathNode* flank : aim->PerpendicularNodesFrom(*from)) {
            nodes.push_back(flank);
        }
    }
    IBattleGroups* groups = Groups();
    for (PathNode* node : nodes) {
        auto piece = NewDirectData(data()->Factor3());
        if (piece == nullptr) {
            continue;
        }
        piece->preferredLevel2Data = snapshot;
        piece->ReloadData();
        // The reload works out the maximum from the caster's stats, so the piece is filled up only
        // afterwards.
        piece->SetHP(piece->GetMaxHP());
        if (engine::GameObject* made = CreateBoundTo(piece, *node)) {
            if (groups != nullptr) {
                groups->AddMapObject(made);
            }
        }
    }
    engine::Debug::Log("Fire Shoot Done");
}

SkillResult FireWall::Apply(engine::GameObject& /*obj*/) {
    return SkillResult();
}

engine::Promise<void> FireWallAttack::Cast() {
    BasicSkill::Cast();
    // A piece of fire has no pose: it hits at once, and the cast then lasts until the skill is
    // marked done.
    Hit();
    return CatchCastFailure(WaitUntilDone());
}

engine::Promise<void> FireWallAttack::HitEffect(engine::GameObject& object) {
    PlayHit(object);
    PlayStatusAttackEffectHit(object);
    return promiseTimer().WaitFor(HitEffectSeconds);
}

void FireWallAttack::PlayHit(engine::GameObject& object) {
    engine::GameObject* aim = target();
    const std::string& path = data()->configData->HitAnimation;
    if (!path.empty()) {
        // The effect is spawned under `object` but moved to the skill's target when there is one;
        // without a target it stays where SpawnEffect put it.
        if (engine::GameObject* effect = SpawnEffect(path, object, kRaised)) {
            if (aim != nullptr) {
                effect->transform().SetPosition(aim->transform().position() + kRaised);
            }
        }
    }
    if (aim != nullptr) {
        // The sound comes from the target's own audio source, so a target without one is hit
        // silently.
        if (auto* audio = aim->GetComponent<engine::AudioSource>()) {
            audio->PlayOneShot(AudioManager::GetWeaponPunchAudio());
        }
    }
}

SkillResult FireWallAttack::Apply(engine::GameObject& obj) {
    return CalculateMagDmg(obj);
}

// --- Trap ---------------------------------------------------------------------------------------

Trap::Direction Trap::DirectionToward(GridIndex caster, GridIndex target) {
    // The differences are caster minus target, so the signs run against the direction: a positive
    // dx means the target lies to the left, a positive dy that it lies below. The longer axis
    // wins: caster (2,5) and target (5,4) give dx -3, dy 1 and Right. Equal lengths give a
    // diagonal: (2,2) to (4,4) is -2, -2 and UpRight. A caster on the target's own tile, 0 and 0,
    // falls through to DownRight.
    const int dx = caster.x - target.x;
    const int dy = caster.y - target.y;
    if (std::abs(dx) > std::abs(dy)) {
        return dx >= 1 ? Direction::Left : Direction::Right;
    }
    if (std::abs(dy) > std::abs(dx)) {
        return dy >= 1 ? Direction::Down : Direction::Up;
    }
    if (dx >= 1 && dy <= -1) {
        return Direction::UpLeft;
    }
    if (dx <= -1 && dy <= -1) {
        return Direction::UpRight;
    }
    if (dx >= 1 && dy >= 1) {
        return Direction::DownLeft;
    }
    return Direction::DownRight;
}

PathNode* Trap::Step(PathNode* node, Direction direction) {
    // Null passes through, so steps can be chained past the grid's edge without a check after each
    // one.
    if (node == nullptr) {
        return nullptr;
    }
    switch (direction) {
    case Direction::Left:
        return node->Left();
    case Direction::Right:
        return node->Right();
    case Direction::Up:
        return node->Up();
    case Direction::Down:
        return node->Down();
    case Direction::UpLeft:
        return node->UpLeft();
    case Direction::UpRight:
        return node->UpRight();
    case Direction::DownLeft:
        return node->DownLeft();
    case Direction::DownRight:
        return node->DownRight();
    }
    return nullptr;
}

PathNode* Trap::CountStep(PathNode* node, int steps,
                          const std::function<PathNode*(PathNode*)>& func) {
    // Stops at the first null, so `func` is never called with one. Zero steps return the starting
    // node.
    for (int i = 0; i < steps && node != nullptr; ++i) {
        node = func(node);
    }
    return node;
}

// Lays out a wedge behind the target as seen from the caster. For a target to the right, the tip
// is the node right of it and the arms run from that tip up-right and down-right. Two entries per
// arm give 1 + 2 x 2 = 5 nodes. Nodes beyond the edge stay in the list as null, so the caller must
// check each entry.
std::vector<PathNode*> Trap::TrapNodes(const PathNode& caster, PathNode& target,
                                       int entriesPerArm) {
    using D = Direction;
    struct Arms {
        D far, a, b;
    };
    // Picks the two arms for a direction: the diagonals on either side of a straight one, or the
    // straight directions on either side of a diagonal.
    auto arms = [](D toward) -> Arms {
        switch (toward) {
        case D::Right:
            return {D::Right, D::UpRight, D::DownRight};
        case D::Left:
            return {D::Left, D::UpLeft, D::DownLeft};
        case D::Down:
            return {D::Down, D::DownLeft, D::DownRight};
        case D::Up:
            return {D::Up, D::UpLeft, D::UpRight};
        case D::UpLeft:
            return {D::UpLeft, D::Up, D::Left};
        case D::UpRight:
            return {D::UpRight, D::Up, D::Right};
        case D::DownRight:
            return {D::DownRight, D::Down, D::Right};
        case D::DownLeft:
            return {D::DownLeft, D::Down, D::Left};
        }
        return {D::Right, D::UpRight, D::DownRight};
    }(DirectionToward(caster.Index(), target.Index()));
    PathNode* farSide = Step(&target, arms.far);
    std::vector<PathNode*> nodes{farSide};
    // Each arm grows from the far side by one node per entry, in its own direction.
    for (D arm : {arms.a, arms.b}) {
        for (int k = 1; k <= entriesPerArm; ++k) {
            nodes.push_back(
                CountStep(farSide, k, [arm](PathNode* node) { return Step(node, arm); }));
        }
    }
    return nodes;
}

int Trap::TrapPhyAtk(int percent, int magAtk, int level) {
    // Rounded down once, after the sum: 150 percent of 33 magic attack at level 2 is 49.5 + 20 =
    // 69.5, which gives 69.
    return static_cast<int>(std::floor(static_cast<double>(percent) / 100.0 * magAtk +
                                       static_cast<double>(level) * 10.0));
}

engine::Promise<void> Trap::Cast() {
    BasicSkill::Cast();
    auto chain = promiseTimer()
                     .WaitFor(LeadInSeconds)
                     .Then([this]() {
                         // The traps come before the pose, so they stand even if the pose later
                         // fails.
                         Place();
                         return promiseTimer().WaitFor(AfterPlacementSeconds);
                     })
                     .Then([this]() {
                         // Not awaited, so the effect appears together with the pose. The empty
                         // Catch takes a failure that nothing else would handle.
                         PlayCast(4, "buff", 4).Catch([](const std::exception_ptr&) {});
                         if (engine::GameObject* user = source()) {
                             SpawnEffectOn(data()->configData->EffectAnimation, *user);
                         }
                         return WaitUntilDone();
                     });
    return CatchCastFailure(chain);
}

void Trap::Place() {
    PathNode* from = UserNode();
    engine::GameObject* aim = target();
    // The wedge is built from the target's own node, not from pathNode(), so a target that is not
    // on the map gives no traps.
    auto* aimMap = aim != nullptr ? aim->GetComponent<MapObject>() : nullptr;
    PathNode* to = aimMap != nullptr ? aimMap->pathNode.Get() : nullptr;
    ICharacter* caster = DataOf(source());
    if (from == nullptr || to == nullptr || caster == nullptr) {
        return;
    }
    // Worked out once from the caster's magic attack, so all traps of one use hit equally hard.
    const int phyAtk = TrapPhyAtk(data()->Factor2(), caster->GetMagAtk(), data()->Level());
    for (PathNode* node : TrapNodes(*from, *to, data()->Factor3())) {
        // Against a wall the wedge runs into it: no trap stands in a wall, so such a node is
        // passed over as one beyond the grid's edge is, and is no fault of the placing.
        if (node == nullptr || !node->_IsWalkable) {
            continue;
        }
        auto trap = NewDirectData(data()->Factor4());
        if (trap == nullptr) {
            continue;
        }
        Level2Data stats = trap->Level2Data();
        stats.PhyAtk = phyAtk;
        // The trap's own attack, kept through every reload of its stats.
        trap->preferredLevel2Data = stats;
        trap->ReloadData();
        // An occupied node is refused here, and that trap alone is left out.
        engine::GameObject* made = CreateOnNode(trap, *node);
        if (made == nullptr) {
            continue;
        }
        if (made->GetComponent<RoguelikeSummonController>() == nullptr) {
            made->AddComponent<RoguelikeSummonController>();
        }
        SpawnEffectOn(data()->configData->HitAnimation, *made);
        JoinGroupByKind(*made);
    }
}

SkillResult Trap::Apply(engine::GameObject& obj) {
    return CalculatePhyDmg(obj);
}

// --- DelayedTrigger -----------------------------------------------------------------------------

engine::Promise<void> DelayedTrigger::Cast() {
    BasicSkill::Cast();
    auto chain = promiseTimer().WaitFor(LeadInSeconds).Then([this]() {
        PathNode* aim = pathNode();
        auto trigger = NewDirectData(data()->Factor4());
        if (trigger != nullptr && aim != nullptr) {
            // The skill to be triggered, Factor3 at this skill's own level, is set on the data
            // before the scene object is made from it.
            trigger->SetTriggerSkill(data()->Factor3(), data()->Level());
            if (engine::GameObject* made = CreateBoundTo(trigger, *aim)) {
                if (IBattleGroups* groups = Groups()) {
                    groups->AddMapObject(made);
                }
            }
        }
        // Marks the skill done even when no trigger could be placed, so nothing goes on waiting
        // for it.
        SetDone(true);
    });
    return CatchCastFailure(chain);
}

SkillResult DelayedTrigger::Apply(engine::GameObject& /*obj*/) {
    return SkillResult();
}

// The summons and placed objects.
void RegisterSummonSkills(ClassRegistry<ISkill>& registry) {
    // The strings are the names by which the database refers to these skills; renaming a class
    // must leave its string alone. FireWallAttack is registered like the others, although it is
    // the attack of the fire's pieces.
    registry.Register<SummonMinion>("SummonMinion");
    registry.Register<Summon>("Summon");
    registry.Register<Clone>("Clone");
    registry.Register<IceWall>("IceWall");
    registry.Register<FireWall>("FireWall");
    registry.Register<FireWallAttack>("FireWallAttack");
    registry.Register<Trap>("Trap");
    registry.Register<DelayedTrigger>("DelayedTrigger");
}

} // namespace vm
