/*
 * Plays breakable objects through bursts, freezes, resets and deaths on a small combat grid,
 * checking piece positions, object activity, tile state and log lines. The fixture adds a crate
 * row and a treasure box row to the combat database, registers the breakable templates beside a
 * bare template of loose pieces, and builds an empty grid for each test. Simple cases call the
 * burst component directly and move the clock around its freeze time. Larger ones put characters
 * on tiles and let the dungeon manager run whole turns or create objects from saved records.
 * Pieces move and promises settle as the clock advances, so the amount of time between two checks
 * is part of what is tested.
 */
#include "battle/DungeonManager.h"
#include "data/CharacterDynamicData.h"
#include "dungeon/MapSeams.h"
#include "dungeon/PathNode.h"
#include "dungeon/RecordDrops.h"
#include "dungeon/TreasureBoxInteraction.h"
#include "effects/BasicActions.h"
#include "effects/BreakableTemplates.h"
#include "effects/ExplodeObject.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Look.h"
#include "engine/ParticleSystem.h"
#include "engine/Rigidbody.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>

// Breakable objects on the combat grid: the burst, the freeze and the way back to the pool, the
// rest pose, the trigger, a fire wall going out, and a crate broken in the middle of a turn.

namespace {

using combat_test::CombatScene;
using vm::DungeonManager;

// Rows that BreakableDatabase adds to the shared combat database. PutCrate looks up the first one,
// and the saved-record tests use the second.
constexpr int CrateRow = 10150;
constexpr int BoxRow = 10001;
constexpr const char* CratePath = "Character/MapItem/Crate";
constexpr const char* LoosePath = "Test/LoosePieces";

// Starts from the shared combat data, sets each enemy already in it to scale 1, then appends the
// crate and the box. Both new rows have 1 MaxHP and one drop entry, item 52000, which is the ID
// the drop checks look for.
nlohmann::json BreakableDatabase() {
    nlohmann::json document = combat_test::CombatDatabaseJson();
    for (auto& enemy : document["Enemy"]) {
        enemy["Scale"] = 1;
    }
    document["Enemy"].push_back({{"ID", CrateRow},
                                 {"Prefab", "MapItem/Crate"},
                                 {"Scale", 1},
                                 {"MaxHP", 1},
                                 {"RemoveAfterDead", 3},
                                 {"DropRates", {{{"ItemId", 52000}, {"Rate", 10000}}}}});
    document["Enemy"].push_back({{"ID", BoxRow},
                                 {"Prefab", "MapItem/TreasureBox"},
                                 {"Scale", 1},
                                 {"MaxHP", 1},
                                 {"RemoveAfterDead", 3},
                                 {"DropRates", {{{"ItemId", 52000}, {"Rate", 10000}}}}});
    return document;
}

// An NPC whose act is a swing of its default attack at one tile.
class SwingingAI : public engine::Component, public vm::IEnemyAI {
public:
    // Must be set before the first act, because TakeAction dereferences it. The swing goes at a
    // tile rather than at a character, so a crate can be the target.
    vm::PathNode* aim = nullptr;
    int acts = 0;
    void Think() override {}
    engine::Promise<void> TakeAction() override {
        ++acts;
        auto& attack = *GetComponent<vm::RoguelikeAttackController>();
        // The skill's promise may carry a result. The generic lambda takes whatever arrives and
        // drops it, which turns the chain into the Promise<void> the interface asks for.
        return attack.UseSkill(attack.normalAttack, *aim).Then([](auto&&...) {});
    }
};

class Breakables : public CombatScene {
protected:
    // The database goes in first, since the templates registered next are handed a pointer to it,
    // and the grid is built last. Each test then starts with 3 rows of 6 open tiles.
    Breakables() {
        UseDatabase(BreakableDatabase());
        vm::RegisterBreakableTemplates(
            engine().templates(), vm::CharacterParts{&db, &skillClasses, &statusClasses, false});
        // Four pieces in a row around the middle, three with bodies and one without, made by a
        // template so that the rest pose is taken once they all exist.
        engine().templates().Register(LoosePath, [](engine::GameObject& object) {
            // The pieces hang under a child of their own, and the burst targets that child. Bodies
            // and the rest pose test find it by the name "Pieces", so the name must match theirs.
            engine::GameObject& root = engine::CreateObject("Pieces", &object.transform());
            for (int i = 0; i < 4; ++i) {
                engine::GameObject& piece =
                    engine::CreateObject("Piece" + std::to_string(i), &root.transform());
                // Gives x = -0.15, -0.05, 0.05 and 0.15 for the four pieces, so the middle of the
                // object lies between the second and the third.
                piece.transform().SetLocalPosition({(static_cast<float>(i) - 1.5f) * 0.1f, 0, 0});
                // The last piece stays without a body. That lets a test tell the rest pose, which
                // covers all four children, from the burst, which moves three.
                if (i < 3) {
                    piece.AddComponent<engine::Rigidbody>().isKinematic = true;
                }
            }
            auto& burst = object.AddComponent<vm::ExplodeObject>();
            // Equal bounds leave no spread in the force, so the direction checks do not depend on
            // a random pick.
            burst.minForce = 5;
            burst.maxForce = 5;
            burst.radius = 10;
            burst.target = &root;
            object.AddComponent<vm::ExplodeTrigger>();
        });
        Build({"......", "......", "......"});
    }

    // Makes a crate from its enemy row the way a spawned character is made: drops first, then
    // data, then scene object, then tile. It is not added to the dungeon manager's groups, so a
    // test that runs turns must call AddMapObject itself.
    engine::GameObject& PutCrate(int x, int y) {
        auto record = std::make_shared<vm::CharacterDynamicData>();
        auto row = db.FindEnemyConfigData(CrateRow);
        record->Drops = row->GenerateDrops(db, 1);
        auto data = vm::EnemyData::Create(db, vm::IShopPurchases::None(), row, record);
        characters.push_back(data);
        engine::GameObject& crate = data->CreateSceneObject(nullptr);
        // The placement has to be complete when SetIndex returns, because callers read the crate's
        // position and its tile without stepping the clock.
        auto placed = Part<vm::RoguelikeMovementController>(crate).SetIndex({x, y}, false, 1, 0);
        EXPECT_TRUE(placed.IsResolved());
        return crate;
    }

    // Collects the bodies of the direct children of "Pieces", in child order, skipping children
    // without one. The object must have that child, as the result of Find is used unchecked. For
    // the loose object, entries 0 to 2 are pieces 0 to 2.
    static std::vector<engine::Rigidbody*> Bodies(engine::GameObject& object) {
        std::vector<engine::Rigidbody*> bodies;
        engine::Transform* root = object.transform().Find("Pieces");
        for (engine::Transform* child : root->children()) {
            if (auto* body = child->gameObject().GetComponent<engine::Rigidbody>()) {
                bodies.push_back(body);
            }
        }
        return bodies;
    }
};

TEST_F(Breakables, TheBurstFliesAwayFromTheLastAttacker) {
    struct Case {
        const char* what;
        float attackerX; // relative to the object
        float sign;      // the side the pieces fly to along x
    };
    const Case cases[] = {
        {"struck from the west, the pieces fly east", -5, +1},
        {"struck from the east, the pieces fly west", +5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject& crate = PutCrate(2, 1);
        auto* response = crate.GetComponent<vm::RoguelikeResponseController>();
        ASSERT_NE(response, nullptr);
        // Stands in for a real hit by placing the attacker 5 units to one side. The burst should
        // push away from this point instead of from the crate's own middle.
        response->hitPoint = crate.transform().position() + engine::Vector3(c.attackerX, 0, 0);
        auto& burst = Part<vm::ExplodeObject>(crate);
        burst.minForce = burst.maxForce = 50;
        burst.radius = 20;
        // Positions are taken before the burst and compared by index afterwards. This works
        // because Bodies returns the same children in the same order both times.
        std::vector<float> before;
        for (engine::Rigidbody* body : Bodies(crate)) {
            before.push_back(body->transform().position().x);
        }
        EXPECT_TRUE(burst.Explode().IsResolved()) << "nothing waits for the pieces";
        // Long enough for the pieces to move and still short of the freeze, as the check for
        // bodies that are not kinematic requires.
        clock().Advance(0.3f);
        const auto bodies = Bodies(crate);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            EXPECT_FALSE(bodies[i]->isKinematic);
            // The sign folds both cases into one check. For an attacker at +5 the pieces move
            // toward negative x, and multiplying by -1 makes that a positive number.
            EXPECT_GT((bodies[i]->transform().position().x - before[i]) * c.sign, 0.0f) << i;
        }
        // Lets the freeze pass before the crate is destroyed. The step after the destroy then
        // clears it away before the next case puts its own crate on the same tile.
        clock().Advance(vm::ExplodeObject::FreezeSeconds);
        engine().Destroy(crate);
        clock().Step(0.01f);
    }
}

TEST_F(Breakables, WithoutAResponseComponentThePiecesFlyFromTheObjectsOwnPlace) {
    engine::GameObject& loose = engine::Instantiate(LoosePath);
    auto& burst = Part<vm::ExplodeObject>(loose);
    burst.Explode(); // its middle lies between the second and the third piece
    clock().Advance(0.3f);
    const auto bodies = Bodies(loose);
    ASSERT_EQ(bodies.size(), 3u);
    // The limits are the pieces' starting places, so each check means the piece moved outward: the
    // first two to the left, the third to the right.
    EXPECT_LT(bodies[0]->transform().position().x, -0.15f);
    EXPECT_LT(bodies[1]->transform().position().x, -0.05f);
    EXPECT_GT(bodies[2]->transform().position().x, 0.05f);
}

TEST_F(Breakables, ThePiecesFreezeAfterTheirMomentAndTheObjectGoesBackOnlyWhenAsked) {
    for (bool releaseAfter : {true, false}) {
        SCOPED_TRACE(releaseAfter ? "released" : "kept");
        // The released case comes first and leaves a pool message in the log. Without clearing it,
        // the kept case would find that old line and fail.
        log().Clear();
        engine::GameObject& loose = engine::Instantiate(LoosePath);
        auto& burst = Part<vm::ExplodeObject>(loose);
        burst.releaseAfter = releaseAfter;
        burst.Explode();
        // Stops 0.1 s short of the freeze, and the next advance of 0.2 s crosses it, so the two
        // groups of checks bracket the moment from both sides.
        clock().Advance(vm::ExplodeObject::FreezeSeconds - 0.1f);
        EXPECT_TRUE(loose.activeSelf());
        EXPECT_FALSE(Bodies(loose)[0]->isKinematic);
        clock().Advance(0.2f);
        for (engine::Rigidbody* body : Bodies(loose)) {
            EXPECT_TRUE(body->isKinematic) << "frozen where it lies";
        }
        EXPECT_EQ(loose.activeSelf(), !releaseAfter);
        // It never came from a pool: the pool says so and only deactivates it.
        EXPECT_EQ(log().Contains("No pool contains the object: "), releaseAfter);
    }
}

TEST_F(Breakables, EveryEnableRestoresTheRestPose) {
    engine::GameObject& loose = engine::Instantiate(LoosePath);
    auto& burst = Part<vm::ExplodeObject>(loose);
    // The pose was taken while the template was instantiated, before any burst, and counts the
    // piece without a body too: 4 entries against 3 bodies.
    ASSERT_EQ(burst.orginalPos.size(), 4u) << "every direct child, with a body or not";
    ASSERT_EQ(burst.orginalQua.size(), 4u);
    burst.Explode();
    clock().Advance(vm::ExplodeObject::FreezeSeconds + 0.1f);
    // The burst releases the object by default, since releaseAfter is not touched here. Being
    // inactive is what makes the SetActive below a real enable.
    ASSERT_FALSE(loose.activeSelf());
    // Index 1 means the same piece in both lists, because the one without a body comes last. The
    // check proves there is a displaced pose to restore.
    EXPECT_NE(Bodies(loose)[1]->transform().position(), burst.orginalPos[1]);
    // Handed out again (a second time), whole.
    loose.SetActive(true);
    engine::Transform* root = loose.transform().Find("Pieces");
    for (std::size_t i = 0; i < root->children().size(); ++i) {
        EXPECT_EQ(root->children()[i]->position(), burst.orginalPos[i]) << i;
        EXPECT_EQ(root->children()[i]->rotation(), burst.orginalQua[i]) << i;
    }
}

TEST_F(Breakables, ATouchBurstsWhatHasPiecesAndNothingElse) {
    engine::GameObject& loose = engine::Instantiate(LoosePath);
    auto& trigger = Part<vm::ExplodeTrigger>(loose);
    trigger.Trigger();
    // The bodies are let go within the Trigger call itself, before any frame has run.
    EXPECT_FALSE(Bodies(loose)[0]->isKinematic);
    engine::GameObject& bare = engine::CreateObject("bare");
    auto& nothing = bare.AddComponent<vm::ExplodeTrigger>();
    nothing.Trigger(); // no pieces to burst: nothing happens
    // Waits past the time at which a burst would have released its object, so a late deactivation
    // of the bare one would show.
    clock().Advance(vm::ExplodeObject::FreezeSeconds + 0.1f);
    EXPECT_TRUE(bare.activeSelf());
}

TEST_F(Breakables, ABurstWithASoundSourceButNoClipsIsSilent) {
    engine::GameObject& loose = engine::Instantiate(LoosePath);
    auto& burst = Part<vm::ExplodeObject>(loose);
    burst.audioSource = &loose.AddComponent<engine::AudioSource>();
    // With a source set and no clips, picking a sound has nothing to pick from. The burst must
    // still run to its end and free the pieces.
    burst.audioClips.clear();
    EXPECT_TRUE(burst.Explode().IsResolved());
    EXPECT_FALSE(Bodies(loose)[0]->isKinematic);
}

TEST_F(Breakables, AFireWallGoesOutAtOnceAndItsDeathFollows) {
    engine::GameObject& wall = engine::CreateObject("FireWall");
    auto& flames = wall.AddComponent<engine::ParticleSystem>();
    auto& crackle = wall.AddComponent<engine::AudioSource>();
    auto& actions = wall.AddComponent<vm::FireWallActions>();
    actions.ps = &flames;
    actions.audioSource = &crackle;
    flames.Play();
    ASSERT_TRUE(flames.isPlaying());
    // The promise is already resolved on return, so the death that waits on this step is not held
    // up while flames fade.
    EXPECT_TRUE(actions.DeathStep().IsResolved());
    EXPECT_FALSE(flames.isPlaying());
    EXPECT_FALSE(crackle.isPlaying());
}

TEST_F(Breakables, ACrateBrokenInTheMiddleOfTheTurnLeavesTheGroupsAndItsDropsOnItsTile) {
    auto* dm = &manager->gameObject().AddComponent<DungeonManager>();
    engine::GameObject& player = PutPlayer(0, 0);
    dm->SetPlayer(&player);
    // EndTurn is called for the player below, so the turn has to be the player's at that point.
    dm->SetPlayerTurn(true);
    engine::GameObject& crate = PutCrate(3, 1);
    dm->AddMapObject(&crate);
    // The rat stands at (2, 1), right beside the crate at (3, 1), so its default attack can reach
    // the tile it is told to aim at.
    engine::GameObject& rat = PutEnemy(2, 1, 10100);
    dm->AddEnemy(&rat);
    auto& ai = rat.AddComponent<SwingingAI>();
    ai.aim = &Node(3, 1);
    clock().Step(0.01f);
    // The packaged crate has six pieces. Checking the count before the turn shows that the rest
    // pose was taken while the crate was whole.
    ASSERT_EQ(Part<vm::ExplodeObject>(crate).orginalPos.size(), 6u);

    // The player does nothing, so the one swing of the rat breaks the crate while the manager is
    // still working through the turn.
    auto opened = dm->EndTurn(DungeonManager::EndTurnAction::Skip);
    ASSERT_TRUE(RunUntilSettled(opened, 10));
    EXPECT_TRUE(opened.IsResolved());
    EXPECT_TRUE(dm->playerTurn()) << "the turn settled";
    EXPECT_EQ(ai.acts, 1);
    EXPECT_TRUE(Part<vm::RoguelikeCharacterController>(crate).IsDead());
    // This is checked before the freeze time has been waited out: the crate leaves its group and
    // its tile on death, not when its pieces are put away.
    EXPECT_TRUE(dm->mapObjects.empty()) << "it left its group when it burst";
    EXPECT_EQ(dm->enemies.size(), 1u);
    EXPECT_FALSE(Node(3, 1).IsOccupied());

    clock().Advance(vm::ExplodeObject::FreezeSeconds + 0.1f);
    EXPECT_FALSE(crate.activeSelf()) << "back to the pool";
    const auto drops = Node(3, 1).GetDrops();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops.front()->configData->ID, 52000);

    // Later turns pass it by and its drops stay where it broke.
    for (int turn = 0; turn < 4; ++turn) {
        // The rat keeps swinging at the now empty tile in these turns. A broken crate that was
        // still being hit could drop a second time, which the count below would show.
        auto next = dm->EndTurn(DungeonManager::EndTurnAction::Skip);
        ASSERT_TRUE(RunUntilSettled(next, 10));
        clock().Step();
    }
    EXPECT_EQ(Node(3, 1).GetDrops().size(), 1u);
    EXPECT_FALSE(log().Contains(engine::LogLevel::Error, "failed"));
}

// The box is made as the level build makes every saved object: from its enemy row and record.
// It keeps that data, and whoever opens it finds the record's items on their own tile; an
// item taken leaves the record, so the saved run does not hand it out again.
TEST_F(Breakables, AnOpenedTreasureBoxOffersTheLootItsRecordCarries) {
    auto* dm = &manager->gameObject().AddComponent<DungeonManager>();
    // No level build runs here, so the manager gets its database and map by hand before
    // CreateEnemy is called.
    dm->database = &db;
    dm->mapController = map;
    engine::GameObject& player = PutPlayer(0, 0);
    auto row = db.FindEnemyConfigData(BoxRow);
    ASSERT_NE(row, nullptr);
    auto record = std::make_shared<vm::CharacterDynamicData>(
        BoxRow, 0, vm::EnemyWeight::EnemyDataType::Direct, vm::GridIndex(1, 0),
        row->GenerateDrops(db, 2));
    // Taken before the box is opened, because removing an item shrinks the record. It must be
    // above zero for the later "carried - 1", which would wrap around in an unsigned type.
    const std::size_t carried = record->Drops.size();
    ASSERT_GT(carried, 0u);

    engine::GameObject* box = dm->CreateEnemy(record);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(log().Contains("takes the character's data")) << log().Dump();
    ASSERT_NE(box->GetComponent<vm::TreasureBoxData>(), nullptr);
    EXPECT_NE(box->GetComponent<vm::TreasureBoxData>()->data(), nullptr);
    EXPECT_TRUE(Node(1, 0).IsInteractable());

    auto opened = Part<vm::TreasureBoxInteraction>(*box).Interact(player);
    ASSERT_TRUE(RunUntilSettled(opened, 5));
    // The loot is looked for on the player's tile (0, 0), not on the box's own tile (1, 0).
    auto loot = Node(0, 0).GetDrops();
    ASSERT_EQ(loot.size(), carried);
    EXPECT_EQ(loot.front()->configData->ID, 52000);

    // The item refers back to the controller that holds it, and Get can come back empty, hence the
    // check. Removing through that holder must shorten both the record and the tile's list.
    auto* holder = loot.front()->dropControllweReference.Get();
    ASSERT_NE(holder, nullptr);
    holder->RemoveDropItem(*loot.front());
    EXPECT_EQ(record->Drops.size(), carried - 1);
    EXPECT_EQ(Node(0, 0).GetDrops().size(), carried - 1);
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0u) << log().Dump();
}

// A saved character whose tile is taken (two on one tile in a hostile save) is refused with the
// error line and no object, rather than made and later stuck on a step into its neighbour.
TEST_F(Breakables, ASavedCharacterOnATakenTileIsRefusedAndNoneIsMade) {
    auto* dm = &manager->gameObject().AddComponent<DungeonManager>();
    dm->database = &db;
    dm->mapController = map;
    // These two take tiles (0, 0) and (1, 0), which the first three cases then ask for. Tile (2,
    // 0) stays free for the last case, which shows that the refusal is not general.
    PutPlayer(0, 0);
    PutEnemy(1, 0, 10100);
    struct Case {
        const char* what;
        int row;
        vm::GridIndex at;
        bool made;
    };
    const Case cases[] = {
        {"a rat on the player", 10100, {0, 0}, false},
        {"a rat on a rat", 10100, {1, 0}, false},
        {"a box on a rat", BoxRow, {1, 0}, false},
        {"a rat on a free tile", 10100, {2, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log().Clear();
        // Rats and boxes may land in different groups, so the two sizes are compared as a sum. It
        // grows by one for an object made and stays the same for a refusal.
        const std::size_t enemies = dm->enemies.size();
        const std::size_t objects = dm->mapObjects.size();
        auto record = std::make_shared<vm::CharacterDynamicData>(
            c.row, 0, vm::EnemyWeight::EnemyDataType::Direct, c.at,
            std::vector<vm::CharacterDynamicData::ItemRef>{});
        engine::GameObject* made = dm->CreateEnemy(record);
        EXPECT_EQ(made != nullptr, c.made);
        EXPECT_EQ(log().Contains(engine::LogLevel::Error, "Enemy position was occupied at"),
                  !c.made)
            << log().Dump();
        EXPECT_EQ(dm->enemies.size() + dm->mapObjects.size(),
                  enemies + objects + (c.made ? 1u : 0u));
    }
}

// Every breakable and box of the packaged content draws: its template carries a look.
TEST_F(Breakables, EveryBreakableAndTheBoxHaveALook) {
    // The fixture registered the breakables after the look-only templates, which the game does
    // not: the breakable wins either way.
    std::vector<std::string> paths = {"Character/MapItem/TreasureBox"};
    // The paths come from the registered list itself, so a prefab added to it is checked here
    // without a change to the test.
    for (const auto& prefab : vm::BreakablePrefabs()) {
        paths.push_back(prefab.path);
    }
    for (const auto& path : paths) {
        engine::GameObject& object = engine().templates().Instantiate(path);
        const auto* look = object.GetComponent<engine::Look>();
        ASSERT_NE(look, nullptr) << path;
        EXPECT_NE(look->shape, engine::LookShape::None) << path;
        EXPECT_FALSE(look->text.empty()) << path << " has a glyph";
        // The box is held to the look alone. The others must also carry the burst component, which
        // a template that only draws would lack.
        if (path != "Character/MapItem/TreasureBox") {
            EXPECT_NE(object.GetComponent<vm::ExplodeObject>(), nullptr)
                << path << " is a breakable, not only a look";
        }
    }
}

} // namespace
