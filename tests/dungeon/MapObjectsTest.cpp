#include "GridFixture.h"
#include "data/SkillData.h"
#include "dungeon/ChestMonsterInteraction.h"
#include "dungeon/DoorController.h"
#include "dungeon/RoguelikeFloorController.h"
#include "dungeon/RoguelikeWallController.h"
#include "dungeon/SkillTriggerController.h"
#include "dungeon/TileController.h"
#include "dungeon/TreasureBoxInteraction.h"
#include "engine/Collider.h"
#include "engine/Look.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using grid_test::GridScene;
using vm::MapObject;
using Kind = vm::MapObject::RoguelikeObjectType;

TEST(MapObject, ANewOneIsAnOccupyingEnemyCharacter) {
    testing_support::EngineFixture fixture;
    auto& m = fixture.engine().CreateObject("o").AddComponent<MapObject>();
    EXPECT_EQ(m.roguelikeObjectType, Kind::Enemy);
    EXPECT_TRUE(m.isOccupied);
    EXPECT_TRUE(m.isCharacter);
    EXPECT_TRUE(m.isMoveable);
    EXPECT_TRUE(m.isAttackable);
    EXPECT_TRUE(m.isDamageable);
    EXPECT_FALSE(m.isInteractable);
    EXPECT_FALSE(m.isStepOnAndDestory);
    EXPECT_FALSE(m.pathNode);
}

TEST(MapObject, KindTests) {
    testing_support::EngineFixture fixture;
    auto& m = fixture.engine().CreateObject("o").AddComponent<MapObject>();
    // Player, Enemy, EnemyAndSummon, Summon, PlayerGroup, MapObject
    struct Case {
        Kind kind;
        bool player, enemy, enemyAndSummon, summon, playerGroup, mapObject;
    };
    // The groups overlap: a player summon counts for EnemyAndSummon, Summon and PlayerGroup at
    // once, and a boss counts as an enemy. A door or skill trigger belongs to none of them, and
    // IsMapObject holds here just for DestroyableItem.
    for (Case c : {Case{Kind::Player, 1, 0, 0, 0, 1, 0}, Case{Kind::Enemy, 0, 1, 1, 0, 0, 0},
                   Case{Kind::Boss, 0, 1, 1, 0, 0, 0}, Case{Kind::PlayerSummon, 0, 0, 1, 1, 1, 0},
                   Case{Kind::Floor, 0, 0, 0, 0, 0, 0}, Case{Kind::Door, 0, 0, 0, 0, 0, 0},
                   Case{Kind::DestroyableItem, 0, 0, 0, 0, 0, 1},
                   Case{Kind::SkillTrigger, 0, 0, 0, 0, 0, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        m.roguelikeObjectType = c.kind;
        EXPECT_EQ(m.IsPlayer(), c.player);
        EXPECT_EQ(m.IsEnemy(), c.enemy);
        EXPECT_EQ(m.IsEnemyAndSummon(), c.enemyAndSummon);
        EXPECT_EQ(m.IsSummon(), c.summon);
        EXPECT_EQ(m.IsPlayerGroup(), c.playerGroup);
        EXPECT_EQ(m.IsMapObject(), c.mapObject);
    }
}

// Counts the turn starts and ends it is given.
class CountingInteractable : public vm::RoguelikeInteractableController {
public:
    int starts = 0, ends = 0;
    void StartTurn() override { ++starts; }
    void EndTurn() override { ++ends; }
};

class TurnTaker : public GridScene {
protected:
    TurnTaker() { Build({"....", "...."}); }
};

TEST_F(TurnTaker, ALivingMemberPlansAndActsADeadOneDoesNeither) {
    engine::GameObject& object = engine().CreateObject("trap");
    auto& ai = object.AddComponent<grid_test::StandInAI>();
    auto& interactable = object.AddComponent<CountingInteractable>();
    auto& controller = object.AddComponent<grid_test::StandInCharacter>();
    // The controller has already found its sibling by this point, with no frame stepped. The
    // interactable is added first, so it is there to be found.
    EXPECT_EQ(controller.interactableController.Get(), &interactable);

    EXPECT_TRUE(controller.StartTurn().IsResolved());
    EXPECT_TRUE(controller.Action().IsResolved());
    EXPECT_TRUE(controller.EndTurn().IsResolved());
    EXPECT_EQ(ai.thinks, 1);
    EXPECT_EQ(ai.actions, 1);
    EXPECT_EQ(interactable.starts, 1);
    EXPECT_EQ(interactable.ends, 1);

    // Death stops only the AI side. After it the think and act counts stay at 1, while the
    // interactable counts go from 1 to 2.
    EXPECT_TRUE(controller.Dead(false).IsResolved());
    EXPECT_TRUE(controller.IsDead());
    EXPECT_TRUE(controller.StartTurn().IsResolved());
    EXPECT_TRUE(controller.Action().IsResolved());
    controller.EndTurn();
    EXPECT_EQ(ai.thinks, 1);
    EXPECT_EQ(ai.actions, 1);
    // The interactable part still takes its turns.
    EXPECT_EQ(interactable.starts, 2);
    EXPECT_EQ(interactable.ends, 2);
}

TEST_F(TurnTaker, AFailedActStillEndsTheActionPhase) {
    engine::GameObject& object = engine().CreateObject("monster");
    auto& ai = object.AddComponent<grid_test::StandInAI>();
    auto& controller = object.AddComponent<grid_test::StandInCharacter>();

    // An act can fail in two ways: by returning a rejected promise, or by throwing before it
    // returns one. Both must end as a resolved phase, or one failing member could stop whoever
    // waits for the action phase.
    ai.act = [] {
        return engine::Promise<void>::Rejected(std::runtime_error("blocked"));
    };
    EXPECT_TRUE(controller.Action().IsResolved());
    ai.act = []() -> engine::Promise<void> {
        throw std::runtime_error("broken");
    };
    EXPECT_TRUE(controller.Action().IsResolved());

    // A pending act keeps the phase waiting until it is done.
    engine::Promise<void> pending;
    // The lambda captures a copy of the promise, but copies share their state, so resolving the
    // outer one below completes the one Action is waiting for.
    ai.act = [pending] {
        return pending;
    };
    auto phase = controller.Action();
    EXPECT_TRUE(phase.IsPending());
    pending.Resolve();
    EXPECT_TRUE(phase.IsResolved());

    // Without an AI there is nothing to do.
    auto& plain = engine().CreateObject("plain").AddComponent<grid_test::StandInCharacter>();
    EXPECT_TRUE(plain.Action().IsResolved());
    EXPECT_TRUE(plain.StartTurn().IsResolved());
}

class Boxes : public GridScene {
protected:
    Boxes() { Build({"....", "....", "...."}); }
    // Links the object and the node both ways: pathNode tells the object where it is, and
    // AddMapObject lets the node count it for walking and interaction. The interactions depend on
    // both, so setting only one would leave the two sides disagreeing.
    engine::GameObject& PlaceTemplate(const char* path, int x, int y) {
        engine::GameObject& object = engine::Instantiate(path, &grid->transform());
        object.transform().SetPosition(map->FindIndexPosition({x, y}));
        auto* m = object.GetComponent<MapObject>();
        m->pathNode = &Node(x, y);
        Node(x, y).AddMapObject(object);
        return object;
    }
};

TEST_F(Boxes, ATreasureBoxOpensOnceOntoTheOpenersTile) {
    // The scripted source returns the pushed values in order and records the range of each
    // request. The scope makes it the looks source for the length of the test.
    auto random = std::make_shared<testing_support::ScriptedRandom>(3);
    testing_support::LooksRandomScope scope(random);
    engine::GameObject& box = PlaceTemplate(vm::MapTemplatePaths::TreasureBox, 2, 1);
    // The box's own loot, put in by hand: nothing handed it the data of a row.
    box.GetComponent<vm::IBodyDrops>()->AddDropItem(Item());
    engine::GameObject& player = PutCharacter(1, 1, "player");
    auto* interaction = box.GetComponent<vm::TreasureBoxInteraction>();
    ASSERT_NE(interaction, nullptr);
    ASSERT_TRUE(interaction->top);
    EXPECT_FALSE(Node(2, 1).IsWalkable());
    EXPECT_TRUE(Node(2, 1).IsInteractable());
    EXPECT_FALSE(Node(2, 1).IsAttackable()) << "a step onto a box opens it";

    random->PushInts({0, -90}); // the sound, then the lid
    // Unlocking the tile and moving the loot happen inside this call. Only the returned promise
    // waits, which is why the checks on both nodes come before any clock advance.
    auto opened = interaction->Interact(player);
    // The last request is the one for the lid angle, and the scripted -90 lies inside its range.
    EXPECT_EQ(random->IntRequests().back(), (std::pair<int, int>{-110, -89}));
    EXPECT_FALSE(interaction->validForInteract);
    EXPECT_FALSE(box.GetComponent<MapObject>()->isInteractable);

    // Its loot lies on the opener's tile, and the box is held by that tile alone.
    EXPECT_EQ(Node(1, 1).GetDrops().size(), 1u);
    EXPECT_TRUE(Node(1, 1).itemMarker);
    EXPECT_EQ(Node(1, 1).occupiedObject(), &player);
    EXPECT_FALSE(Node(2, 1).IsOccupied());
    EXPECT_TRUE(Node(2, 1).GetDrops().empty());
    EXPECT_EQ(box.GetComponent<MapObject>()->pathNode.Get(), &Node(1, 1));

    // The wait is a second on the box's own timer; the lid settles 1.6 s after the opening.
    clock().Advance(0.9f);
    EXPECT_TRUE(opened.IsPending());
    clock().Advance(0.2f);
    EXPECT_TRUE(opened.IsResolved());
    clock().Advance(0.6f);
    // By now 0.9 + 0.2 + 0.6 = 1.7 s have passed, just beyond the lid's 1.6 s. The angle of -90
    // reads back as 270, because Euler angles are reported from 0 to 360.
    EXPECT_NEAR(interaction->top->transform().localEulerAngles().x, 270.0f, 0.5f);

    // Once open, it stays open.
    std::size_t draws = random->IntRequests().size();
    // An opened box must return at once without drawing again or adding itself to the tile a
    // second time, so both counts are compared with their earlier values.
    EXPECT_TRUE(interaction->Interact(player).IsResolved());
    EXPECT_EQ(random->IntRequests().size(), draws);
    EXPECT_EQ(Node(1, 1).bodies.size(), 1u);

    // Taken off the level, the box leaves the tile it lies on.
    Node(1, 1).RemoveBody(box);
    EXPECT_FALSE(Node(1, 1).itemMarker);
}

TEST_F(Boxes, AChestMonsterWakesOnce) {
    engine::GameObject& chest = PlaceTemplate(vm::MapTemplatePaths::ChestMonster, 2, 1);
    auto& bars = chest.AddComponent<grid_test::StandInBars>();
    bars.hp = &engine().CreateObject("HP", &chest.transform());
    bars.brk = &engine().CreateObject("Break", &chest.transform());
    // The bars start hidden so that waking has something visible to change.
    bars.hp->SetActive(false);
    bars.brk->SetActive(false);
    auto* m = chest.GetComponent<MapObject>();
    EXPECT_EQ(m->roguelikeObjectType, Kind::Enemy);
    EXPECT_FALSE(m->isCharacter);
    EXPECT_TRUE(Node(2, 1).IsInteractable());
    EXPECT_TRUE(Node(2, 1).IsAttackable()) << "a blow lands on it and wakes it";

    auto* interaction = chest.GetComponent<vm::ChestMonsterInteraction>();
    engine::GameObject& player = PutCharacter(1, 1, "player");
    EXPECT_TRUE(interaction->Interact(player).IsResolved());
    EXPECT_TRUE(m->isCharacter);
    EXPECT_FALSE(m->isInteractable);
    EXPECT_TRUE(bars.hp->activeSelf());
    EXPECT_TRUE(bars.brk->activeSelf());
    EXPECT_EQ(Node(2, 1).occupiedObject(), &chest) << "awake, it still holds its tile";

    // Hiding the bar by hand makes a repeated wake detectable, since running the wake code again
    // would show it once more.
    bars.hp->SetActive(false);
    EXPECT_TRUE(interaction->Interact(player).IsResolved());
    EXPECT_FALSE(bars.hp->activeSelf()) << "a second interaction does nothing";
}

class Doors : public GridScene {
protected:
    Doors() { Build({"...", "..."}); }
    // Unlike the box helper this sets no position; the door tests look only at the node and the
    // controller, never at where the door is drawn.
    engine::GameObject& PlaceDoor(int x, int y) {
        engine::GameObject& door =
            engine::Instantiate(vm::MapTemplatePaths::Door, &grid->transform());
        door.GetComponent<MapObject>()->pathNode = &Node(x, y);
        Node(x, y).AddMapObject(door);
        return door;
    }
};

TEST_F(Doors, ADoorWhoseBossesAreDeadOpensBeforeTheFirstTurn) {
    Manager().aliveBosses = 0;
    engine::GameObject& door = PlaceDoor(1, 1);
    auto* controller = door.GetComponent<vm::DoorController>();
    auto* particles = door.GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(particles->loop);
    // Placing the door does not consult the boss count. It blocks its tile until its first frame,
    // even with no boss alive.
    EXPECT_FALSE(Node(1, 1).IsWalkable());

    clock().Step(); // the door starts
    EXPECT_FALSE(controller->isValid);
    EXPECT_TRUE(Node(1, 1).IsWalkable());
    EXPECT_FALSE(particles->loop);
    // Opening frees the tile at once but leaves the door in place while its particles run out. The
    // advances of 4.9 s and then 0.2 s bracket a delay of about five seconds before it is marked
    // for removal.
    clock().Advance(4.9f);
    EXPECT_FALSE(controller->NeedDestory);
    clock().Advance(0.2f);
    EXPECT_TRUE(controller->NeedDestory);
}

TEST_F(Doors, ADoorWaitsTurnByTurnForItsBosses) {
    auto& manager = Manager();
    manager.aliveBosses = 2;
    engine::GameObject& door = PlaceDoor(1, 0);
    auto* controller = door.GetComponent<vm::DoorController>();
    clock().Step();
    // The first frame and this turn both find two bosses alive, so the door stays shut. It looks
    // at the count again on a later StartTurn, which is how a boss killed in mid-level opens it.
    EXPECT_TRUE(controller->StartTurn().IsResolved());
    EXPECT_TRUE(controller->isValid);
    EXPECT_FALSE(Node(1, 0).IsWalkable());

    manager.aliveBosses = 0;
    EXPECT_TRUE(controller->StartTurn().IsResolved());
    EXPECT_FALSE(controller->isValid);
    EXPECT_TRUE(Node(1, 0).IsWalkable());
}

TEST_F(Doors, WithoutABattleSceneControllerADoorStaysShut) {
    // Manager() is not called in this test, so the door has no boss count to consult. Its absence
    // must read as shut, not as zero bosses alive.
    engine::GameObject& door = PlaceDoor(1, 0);
    clock().Step();
    door.GetComponent<vm::DoorController>()->StartTurn();
    EXPECT_TRUE(door.GetComponent<vm::DoorController>()->isValid);
    EXPECT_FALSE(Node(1, 0).IsWalkable());
}

TEST_F(TurnTaker, ASkillTriggerHasThePlayerAttackItsTileWhenItsTurnsRunOut) {
    auto& manager = Manager();
    engine::GameObject& object = Put(2, 1, [](MapObject& m) {
        m.roguelikeObjectType = Kind::SkillTrigger;
        m.isOccupied = false;
    });
    auto& trigger = object.AddComponent<vm::SkillTriggerController>();
    // Skill 20001 at level 3, with two turns to run, aimed at tile (2, 1). The first StartTurn
    // leaves one turn and attacks nothing; the second uses it up and has that tile attacked.
    trigger.skillTriggerData = {20001, 3, 2, {2, 1}};
    EXPECT_TRUE(trigger.StartTurn().IsResolved());
    EXPECT_TRUE(manager.attacked.empty());
    EXPECT_TRUE(trigger.StartTurn().IsResolved());
    EXPECT_EQ(manager.attacked, (std::vector<vm::GridIndex>{{2, 1}}));
    EXPECT_TRUE(trigger.EndTurn().IsResolved());

    auto skill = trigger.skillTriggerData.GetSkill(database);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->configData->ID, 20001);
    EXPECT_EQ(skill->Level(), 3);
    trigger.skillTriggerData.SkillId = 29999;
    // An unknown skill id yields null and a log entry, not an exception, so callers have to check
    // the pointer.
    EXPECT_EQ(trigger.skillTriggerData.GetSkill(database), nullptr);
    EXPECT_TRUE(log().Contains("Missing skill 29999!"));
}

TEST_F(TurnTaker, AFloorShakesTheCameraWhenAShakingEffectTouchesIt) {
    auto& camera = engine().CreateObject("Camera").AddComponent<grid_test::StandInCamera>();
    auto shot = [this](const char* tag) {
        engine::GameObject& effect = engine().CreateObject(std::string("effect ") + tag);
        effect.tag = tag;
        // The centre sits 0.2 above the tile position and the radius is 0.3, so the sphere reaches
        // 0.1 below that position and overlaps the floor.
        effect.transform().SetPosition(Node(1, 1).TilePosition() + engine::Vector3{0, 0.2f, 0});
        auto& body = effect.AddComponent<engine::Rigidbody>();
        // Without gravity and as a kinematic body, the effect stays where it was put during the
        // frames that let physics report the contact.
        body.useGravity = false;
        body.isKinematic = true;
        auto& sphere = effect.AddComponent<engine::SphereCollider>();
        sphere.isTrigger = true;
        sphere.radius = 0.3f;
        clock().StepFrames(3);
        // The extra step lets the destruction take effect, so the first effect is gone before the
        // next one is made.
        engine::Destroy(effect);
        clock().Step();
    };
    shot("Skill");
    EXPECT_TRUE(camera.shakes.empty());
    // The log entry proves that the plain effect did touch the floor. The missing shake is
    // therefore due to its tag and not to a missed contact.
    EXPECT_TRUE(log().Contains("effect Skill"));
    shot("Skill-Shake");
    ASSERT_FALSE(camera.shakes.empty());
    EXPECT_EQ(camera.shakes.front(), 0.05f);

    // Particles shake it too.
    std::size_t before = camera.shakes.size();
    engine::GameObject& sparks = engine().CreateObject("sparks");
    sparks.tag = "Skill-Shake";
    Node(2, 0).GetTile()->GetComponent<vm::TileController>()->OnParticleCollision(sparks);
    EXPECT_EQ(camera.shakes.size(), before + 1);
}

TEST_F(TurnTaker, DressingDrawsFromTheTemplatesLists) {
    engine().templates().Register("Test/Dressing", [](engine::GameObject&) {});
    auto random = std::make_shared<testing_support::ScriptedRandom>(5, true);
    testing_support::LooksRandomScope scope(random);

    // A wall: one colour at random, then decorations while the count is below a fresh draw.
    engine::GameObject& wall = engine().CreateObject("wall");
    wall.AddComponent<engine::Look>();
    // Traced in order: 1 picks the second colour. Then 0 decorations is below 2, so index 0 is
    // placed; 1 is below 2, so index 0 is placed again; 2 is not below 1, so the loop ends. That
    // uses all six values and leaves two children.
    random->PushInts({1, 2, 0, 2, 0, 1});
    {
        // The lists are filled after AddComponent, so the dressing must not run before they are
        // set. The build scope holds it back until the block closes, and the wall is dressed by
        // then without a frame.
        engine::Engine::BuildScope build(engine());
        auto& dressing = wall.AddComponent<vm::RoguelikeWallController>();
        dressing.wallMaterials = {engine::Color::white(), engine::Color{0.5f, 0.1f, 0.1f, 1}};
        dressing.decorations = {"Test/Dressing"};
    }
    EXPECT_EQ(wall.GetComponent<engine::Look>()->fillColor, (engine::Color{0.5f, 0.1f, 0.1f, 1}));
    EXPECT_EQ(wall.transform().childCount(), 2);
    EXPECT_TRUE(wall.transform().GetChild(0).gameObject().isStatic);
    EXPECT_EQ(random->PendingInts(), 0u);

    // A floor: one decoration in ten, stretched and turned.
    engine::GameObject& floor = engine().CreateObject("floor");
    {
        engine::Engine::BuildScope build(engine());
        floor.AddComponent<vm::RoguelikeFloorController>().decorations = {"Test/Dressing"};
    }
    // These are pushed after the build scope has closed, because a floor draws in its first frame
    // and not at build time. The 10 passes the one in ten chance, 0 picks the decoration and 123
    // is its turn in degrees; the floats stretch x and z, while y stays 1.
    random->PushInts({10, 0, 123});
    random->PushFloat(2.0f);
    random->PushFloat(1.5f);
    clock().Step();
    ASSERT_EQ(floor.transform().childCount(), 1);
    const auto& decoration = floor.transform().GetChild(0);
    EXPECT_EQ(decoration.localScale(), (engine::Vector3{2.0f, 1, 1.5f}));
    EXPECT_NEAR(decoration.localEulerAngles().y, 123.0f, 0.01f);
    EXPECT_TRUE(decoration.gameObject().isStatic);
}

TEST_F(Boxes, AWarFogAndATrapShareARoomsCentreWithWhatStandsThere) {
    engine::GameObject& monster = PutCharacter(1, 1, "monster");
    engine::GameObject& fog = engine::Instantiate(vm::MapTemplatePaths::WarFog, &grid->transform());
    engine::GameObject& trap = engine::Instantiate(vm::MapTemplatePaths::Trap, &grid->transform());
    for (engine::GameObject* zone : {&fog, &trap}) {
        auto* m = zone->GetComponent<MapObject>();
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->isOccupied);
        EXPECT_FALSE(m->isAttackable);
        EXPECT_NE(zone->GetComponent<vm::MapObjectController>(), nullptr) << "it takes turns";
        // Neither zone claims to occupy the tile, so the node files both under sceneObjects and
        // the monster remains the occupant. If one had isOccupied set, it would compete with the
        // monster for that single place.
        Node(1, 1).AddMapObject(*zone);
    }
    EXPECT_FALSE(log().Contains("occupiedObject already exists!"));
    EXPECT_EQ(Node(1, 1).occupiedObject(), &monster);
    EXPECT_EQ(Node(1, 1).sceneObjects.size(), 2u);
    EXPECT_NE(fog.GetComponentInChildren<engine::ParticleSystem>(), nullptr);
}

TEST(MapTemplates, EveryTileSetHasItsPiecesAndTheBehaviourTemplatesKeepTheirs) {
    testing_support::EngineFixture fixture;
    // The looks are loaded before either registration call, as the map types and looks used below
    // come from them.
    grid_test::LoadShippedLooks();
    auto& templates = fixture.engine().templates();
    vm::RegisterMapTemplates(templates);
    vm::Looks::RegisterTemplates(templates);
    for (const auto& type : vm::Looks::MapTypes()) {
        for (int n = 1; n <= 19; ++n) {
            EXPECT_TRUE(templates.Has(vm::FloorPiecePath(type, n))) << type << n;
        }
        for (int t = 1; t <= 47; ++t) {
            EXPECT_TRUE(templates.Has(vm::WallPiecePath(type, t))) << type << t;
        }
    }
    // Piece numbers are padded to two digits, so 7 becomes 07 and 23 stays as it is.
    EXPECT_EQ(vm::WallPiecePath("Cave", 7), "Map/Cave/Dungeon07");
    EXPECT_EQ(vm::WallPiecePath("Cave", 23), "Map/Cave/Dungeon23");
    auto& floor = engine::Instantiate(vm::FloorPiecePath("Molten", 3));
    EXPECT_NE(floor.GetComponent<vm::TileController>(), nullptr);
    EXPECT_NE(floor.GetComponent<vm::RoguelikeFloorController>(), nullptr);
    EXPECT_EQ(floor.GetComponent<MapObject>()->roguelikeObjectType, Kind::Floor);
    EXPECT_FALSE(floor.GetComponent<MapObject>()->isOccupied);
    EXPECT_NE(engine::Instantiate(vm::WallPiecePath("Molten", 3))
                  .GetComponent<vm::RoguelikeWallController>(),
              nullptr);
    auto& door = engine::Instantiate(vm::MapTemplatePaths::Door);
    EXPECT_NE(door.GetComponent<vm::DoorController>(), nullptr);
    EXPECT_EQ(door.GetComponent<MapObject>()->roguelikeObjectType, Kind::Door);
    EXPECT_EQ(door.GetComponent<vm::DoorController>()->type, Kind::Boss);
    EXPECT_NE(door.GetComponent<engine::Look>(), nullptr);
    EXPECT_NE(engine::Instantiate(vm::MapTemplatePaths::TreasureBox)
                  .GetComponent<vm::TreasureBoxInteraction>(),
              nullptr);
    // The chest monster looks like the box it pretends to be.
    auto& mimic = engine::Instantiate(vm::MapTemplatePaths::ChestMonster);
    EXPECT_NE(mimic.GetComponent<vm::ChestMonsterInteraction>(), nullptr);
    // Comparing with the treasure box's registered look, not a fixed text, keeps this valid when
    // the shipped looks change, as long as both change together.
    EXPECT_EQ(mimic.GetComponent<engine::Look>()->text,
              vm::Looks::Find(vm::MapTemplatePaths::TreasureBox)->look.text);
    // The looks are static state that outlives the fixture, so they are cleared to keep them from
    // reaching later tests.
    vm::Looks::Clear();
}

} // namespace
