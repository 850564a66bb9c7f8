/*
 * Checks how a turn passes from the player to everyone else and back. EndTurn closes the player's
 * turn and returns a promise; summons, map objects and enemies then run as groups in that order,
 * each with all starts, then all acts, then all ends, until the next turn opens. Scripted members
 * write their hooks into one journal, so the order can be compared entry by entry. As time moves
 * only when the clock is stepped, a test has to run the promise out before it reads the result.
 */
#include "battle/DungeonManager.h"
#include "dungeon/DungeonData.h"
#include "dungeon/MapObjectController.h"
#include "engine/Log.h"
#include "support/CombatFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using combat_test::CombatScene;
using vm::DungeonManager;
using Action = DungeonManager::EndTurnAction;

// A member that writes every hook it runs into a shared journal and can be told to throw, to
// take its time or to do something to the scene in its act.
class ScriptedMember : public vm::MapObjectController {
public:
    // Null switches the notes off; Scripted points it at the fixture's journal so that the order
    // across members can be compared.
    std::vector<std::string>* journal = nullptr;
    bool throwOnStart = false;
    bool rejectAct = false;
    float actSeconds = 0;
    std::function<void()> onAct;
    engine::PromiseTimer timer;

    // Advances by a fixed 1/60 s per frame, so an act of 0.5 s takes about 30 frames.
    void Update() override { timer.Update(1.0f / 60.0f); }
    engine::Promise<void> StartTurn() override {
        Note("start");
        // Noted before the throw, so the journal shows the start even if it fails. The exception
        // leaves the call itself; it is not wrapped in a rejected promise, unlike the failing act.
        if (throwOnStart) {
            throw std::runtime_error("start of turn broke");
        }
        return engine::Promise<void>::Resolved();
    }
    engine::Promise<void> EndTurn() override {
        Note("end");
        return engine::Promise<void>::Resolved();
    }
    engine::Promise<void> ActNow() {
        Note("act");
        // Runs inside the act phase, before any rejection or waiting, so a test can kill or add a
        // member in the middle of a group's turn.
        if (onAct) {
            onAct();
        }
        if (rejectAct) {
            return engine::Promise<void>::Rejected(std::runtime_error("act broke"));
        }
        return actSeconds > 0 ? timer.WaitFor(actSeconds) : engine::Promise<void>::Resolved();
    }

private:
    void Note(const std::string& hook) {
        if (journal != nullptr) {
            journal->push_back(gameObject().name + ":" + hook);
        }
    }
};

// The act goes through the AI seam, as an NPC's does.
class ScriptedAI : public engine::Component, public vm::IEnemyAI {
public:
    // Has to be set before a turn runs, as TakeAction uses it without a check.
    ScriptedMember* member = nullptr;
    void Think() override {}
    engine::Promise<void> TakeAction() override { return member->ActNow(); }
};

class TurnLoop : public CombatScene {
protected:
    TurnLoop() {
        Build({"........", "........", "........", "........"});
        dm = &manager->gameObject().AddComponent<DungeonManager>();
        player = &PutPlayer(0, 0);
        dm->SetPlayer(player);
        dm->SetPlayerTurn(true);
    }

    // Creates the member with its AI but leaves it out of every group and puts it on no tile; the
    // test decides when to register it.
    ScriptedMember& Scripted(const std::string& name) {
        engine::GameObject& object = engine().CreateObject(name);
        auto& member = object.AddComponent<ScriptedMember>();
        object.AddComponent<ScriptedAI>().member = &member;
        member.journal = &journal;
        return member;
    }

    // One player turn ended with `action`, run until the next player turn is open.
    void Turn(Action action = Action::Skip) {
        auto opened = dm->EndTurn(action);
        ASSERT_TRUE(RunUntilSettled(opened, 10));
        clock().Step();
    }

    DungeonManager* dm = nullptr;
    engine::GameObject* player = nullptr;
    std::vector<std::string> journal;
};

TEST_F(TurnLoop, GroupsRunInOrderEachInThreePhasesAndTheTurnReopens) {
    struct Case {
        const char* name;
        int summons, objects, enemies;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"three empty groups", 0, 0, 0, {}},
        {"one of each",
         1,
         1,
         1,
         {"s0:start", "s0:act", "s0:end", "o0:start", "o0:act", "o0:end", "e0:start", "e0:act",
          "e0:end"}},
        {"a group of two: every start, then every act, then every end",
         0,
         0,
         2,
         {"e0:start", "e1:start", "e0:act", "e1:act", "e0:end", "e1:end"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The members of earlier cases still exist as objects, but off the lists they get no turn
        // and write nothing into the journal.
        dm->summons.clear();
        dm->mapObjects.clear();
        dm->enemies.clear();
        journal.clear();
        for (int i = 0; i < c.summons; ++i) {
            dm->AddSummon(&Scripted("s" + std::to_string(i)).gameObject());
        }
        for (int i = 0; i < c.objects; ++i) {
            dm->AddMapObject(&Scripted("o" + std::to_string(i)).gameObject());
        }
        for (int i = 0; i < c.enemies; ++i) {
            auto& object = Scripted("e" + std::to_string(i)).gameObject();
            // AddEnemy ignores an object without this tag.
            object.tag = "Enemy";
            dm->AddEnemy(&object);
        }
        const int before = dm->Truns();
        auto opened = dm->EndTurn(Action::Move);
        EXPECT_FALSE(dm->playerTurn());
        // Even with nobody to act the pause runs: nothing opens before 0.3 s have passed.
        clock().Advance(0.25f);
        EXPECT_TRUE(opened.IsPending());
        ASSERT_TRUE(RunUntilSettled(opened, 1));
        EXPECT_EQ(journal, c.expected);
        EXPECT_TRUE(dm->playerTurn());
        EXPECT_EQ(dm->Truns(), before + 1);
        EXPECT_EQ(dm->playerEndTurnAction(), Action::None);
        EXPECT_TRUE(log().Contains("End NPC Turn"));
    }
}

TEST_F(TurnLoop, ASecondEndTurnIsRefusedAndNobodyActsTwice) {
    dm->AddMapObject(&Scripted("o0").gameObject());
    auto first = dm->EndTurn(Action::Attack);
    // The refused call hands back a promise that is already resolved, so a caller waiting on it
    // does not hang, and it leaves the running turn alone.
    auto second = dm->EndTurn(Action::Move);
    EXPECT_TRUE(second.IsResolved());
    EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "EndTurn refused"));
    ASSERT_TRUE(RunUntilSettled(first, 2));
    EXPECT_EQ(journal, (std::vector<std::string>{"o0:start", "o0:act", "o0:end"}));
    EXPECT_EQ(dm->Truns(), 1);
}

TEST_F(TurnLoop, TheInputIsReadyOnlyInThePlayersTurnWithoutTheLock) {
    EXPECT_TRUE(dm->ReadyForInput());
    dm->Lock();
    EXPECT_FALSE(dm->ReadyForInput());
    // A step keeps the lock while it ends the turn; the next turn clears it.
    auto opened = dm->EndTurn(Action::Move);
    EXPECT_FALSE(dm->ReadyForInput());
    ASSERT_TRUE(RunUntilSettled(opened, 2));
    clock().Step();
    EXPECT_TRUE(dm->ReadyForInput());
    // A skip sets no lock: the refusal comes from the turn being over.
    dm->EndTurn(Action::Skip);
    EXPECT_FALSE(dm->playerLock);
    EXPECT_FALSE(dm->ReadyForInput());
}

TEST_F(TurnLoop, WhileTheExitRunsTheNextTurnStaysLocked) {
    dm->Lock();
    dm->exitRunning = true;
    // The turn itself reopens and its promise settles; only the lock, which a new turn otherwise
    // clears, is kept.
    Turn(Action::Move);
    EXPECT_TRUE(dm->playerTurn());
    EXPECT_FALSE(dm->ReadyForInput());
}

TEST_F(TurnLoop, ATurnEndedWithoutAnActionIsLoggedAndGoesOn) {
    // None is reported as an error, yet the NPC turn runs to its end and the player's turn opens
    // again.
    auto opened = dm->EndTurn(Action::None);
    ASSERT_TRUE(RunUntilSettled(opened, 2));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Missin EndTurnAction None"));
    EXPECT_TRUE(dm->playerTurn());
}

TEST_F(TurnLoop, AFailingMemberIsLoggedAndTheOthersAndTheNextTurnGoOn) {
    struct Case {
        const char* name;
        std::function<void(ScriptedMember&)> breakIt;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"a start of turn that throws", [](ScriptedMember& m) { m.throwOnStart = true; },
         "start of turn of bad failed"},
        {"an act that rejects (swallowed by the member)",
         [](ScriptedMember& m) { m.rejectAct = true; }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dm->mapObjects.clear();
        journal.clear();
        log().Clear();
        auto& bad = Scripted("bad");
        c.breakIt(bad);
        auto& slow = Scripted("slow");
        slow.actSeconds = 0.5f;
        // The failing member goes first, so that anything it broke would show in the slow one
        // behind it.
        dm->AddMapObject(&bad.gameObject());
        dm->AddMapObject(&slow.gameObject());
        const int before = dm->Truns();
        auto opened = dm->EndTurn(Action::Move);
        ASSERT_TRUE(RunUntilSettled(opened, 3));
        // The slow member's act finished before its group's end of turn.
        EXPECT_EQ(journal.back(), "slow:end");
        EXPECT_EQ(dm->Truns(), before + 1);
        EXPECT_TRUE(dm->playerTurn());
        if (c.logged != nullptr) {
            EXPECT_TRUE(log().Contains(engine::LogLevel::Error, c.logged)) << log().Dump();
        }
        engine::Destroy(bad.gameObject());
        engine::Destroy(slow.gameObject());
        clock().Step();
    }
}

TEST_F(TurnLoop, AMemberDyingInTheActPhaseEndsItsTurnAndLeavesAfterItsDeadTurns) {
    // The killer acts in the rat's own group, so the rat dies between its start and end of
    // turn; a rat lies dead two turns before it is taken away.
    auto& killer = Scripted("killer");
    killer.gameObject().tag = "Enemy";
    dm->AddEnemy(&killer.gameObject());
    engine::GameObject& rat = PutEnemy(3, 3, 10100);
    // Taken now, as the record has to be read after the rat is out of the list. The entry at the
    // back is the one PutEnemy has just added.
    auto ratRecord = characters.back()->SharedRecord();
    dm->AddEnemy(&rat);
    auto& ratRoot = Part<vm::RoguelikeCharacterController>(rat);
    killer.onAct = [&]() {
        ratRoot.Dead(false);
    };

    Turn();
    // Cleared so that the later turns do not kill the rat again.
    killer.onAct = nullptr;
    EXPECT_TRUE(ratRoot.IsDead());
    EXPECT_EQ(ratRoot.TurnsAfterDead, 0);
    // The list still holds the killer and the dead rat, while the count of living enemies is 0:
    // the tag that let the killer in does not make it count.
    EXPECT_EQ(dm->enemies.size(), 2u);
    EXPECT_EQ(dm->GetNumberOfAliveEnemies(vm::MapObject::RoguelikeObjectType::Enemy), 0);

    int turns = 0;
    // The record is still valid at the beginning of each pass and is given up only with the
    // removal in the third. The limit of five turns ends the loop if the rat is never removed.
    while (dm->enemies.size() > 1 && turns < 5) {
        EXPECT_TRUE(ratRecord->Valid);
        Turn();
        ++turns;
    }
    EXPECT_EQ(dm->enemies.size(), 1u);
    EXPECT_EQ(turns, 3) << "two turns lying dead, taken out at the start of the third";
    EXPECT_FALSE(ratRecord->Valid);
    engine::Handle<engine::GameObject> body(&rat);
    clock().Advance(DungeonManager::FadeOutSeconds + 0.1f);
    EXPECT_TRUE(body.IsNone() || body->IsDestroyQueued());
}

class Fadeable : public engine::Component, public engine::IFadeable {
public:
    float alpha = 1;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

TEST_F(TurnLoop, ARemovedMemberFadesForOneSecondOrGoesAtOnce) {
    struct Case {
        const char* name;
        bool fadeable;
        float checkAt;
        bool stillThere;
    };
    const std::vector<Case> cases = {
        {"nothing to fade: destroyed at once", false, 0.05f, false},
        {"a look: still fading half-way", true, 0.5f, true},
        {"a look: gone once the fade is over", true, 1.1f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& member = Scripted("leaving");
        if (c.fadeable) {
            member.gameObject().AddComponent<Fadeable>();
        }
        member.NeedDestory = true;
        dm->AddMapObject(&member.gameObject());
        journal.clear();
        engine::Handle<engine::GameObject> body(&member.gameObject());
        // Called directly, without a turn: the member leaves the list at once, while its body may
        // stay on for the fade. At 0.5 s the alpha lies below 1, and at 1.1 s the fade of one
        // second is over.
        dm->DestoryDead(dm->mapObjects);
        EXPECT_TRUE(dm->mapObjects.empty());
        clock().Advance(c.checkAt);
        EXPECT_EQ(!body.IsNone() && !body->IsDestroyQueued(), c.stillThere);
        if (c.stillThere) {
            EXPECT_LT(body->GetComponent<Fadeable>()->alpha, 1.0f);
            engine::Destroy(*body);
        }
        clock().Step();
        EXPECT_TRUE(journal.empty()) << "a removed member never acts";
    }
}

TEST_F(TurnLoop, AMemberAddedWhileItsGroupRunsFirstActsInTheNextTurn) {
    auto& spawner = Scripted("spawner");
    auto& late = Scripted("late");
    late.gameObject().tag = "Enemy";
    spawner.gameObject().tag = "Enemy";
    spawner.onAct = [&]() {
        // The list grows while its own group is acting. The newcomer gets neither an act nor an
        // end in this turn, just as it had no start.
        dm->AddEnemy(&late.gameObject());
    };
    dm->AddEnemy(&spawner.gameObject());
    Turn();
    // Otherwise the second turn would add the same member again.
    spawner.onAct = nullptr;
    EXPECT_EQ(journal, (std::vector<std::string>{"spawner:start", "spawner:act", "spawner:end"}));
    journal.clear();
    Turn();
    // Two members with three hooks each make 6 entries, and the second is late:start because all
    // starts come before the first act.
    EXPECT_EQ(journal.size(), 6u);
    EXPECT_EQ(journal[1], "late:start");
}

TEST_F(TurnLoop, FindSummonFindsALivingSummonOnly) {
    engine::GameObject& dead = PutEnemy(2, 2, 10102);
    engine::GameObject& living = PutEnemy(4, 2, 10102);
    dead.name = living.name = "SpiritWolf";
    // The one that dies below is registered first, so a search by name alone would return it.
    dm->AddSummon(&dead);
    dm->AddSummon(&living);
    Part<vm::RoguelikeCharacterController>(dead).Dead(false);
    EXPECT_EQ(dm->FindSummon("SpiritWolf"), &living);
    Part<vm::RoguelikeCharacterController>(living).Dead(false);
    EXPECT_EQ(dm->FindSummon("SpiritWolf"), nullptr);
    EXPECT_EQ(dm->FindSummon("Nobody"), nullptr);
}

TEST_F(TurnLoop, TheRegistryTakesOnlyWhatBelongsInEachGroup) {
    engine::GameObject& untagged = engine().CreateObject("crate");
    dm->AddEnemy(&untagged);
    dm->AddEnemy(nullptr);
    dm->AddMapObject(nullptr);
    dm->AddSummon(nullptr);
    EXPECT_TRUE(dm->enemies.empty());
    EXPECT_TRUE(dm->mapObjects.empty());
    EXPECT_TRUE(dm->summons.empty());
    engine::GameObject& rat = PutEnemy(1, 1, 10100);
    engine::GameObject& boss = PutEnemy(2, 1, 10101);
    // The type set here, not the shared enemy list, decides under which count a member falls: the
    // rat as Enemy, this one as Boss.
    Part<vm::MapObject>(boss).roguelikeObjectType = vm::MapObject::RoguelikeObjectType::Boss;
    dm->AddEnemy(&rat);
    dm->AddEnemy(&boss);
    EXPECT_EQ(dm->GetNumberOfAliveEnemies(vm::MapObject::RoguelikeObjectType::Enemy), 1);
    EXPECT_EQ(dm->GetNumberOfAliveEnemies(vm::MapObject::RoguelikeObjectType::Boss), 1);
}

TEST_F(TurnLoop, TheCounterIsTheRunsAndRisesAlsoForADeadPlayer) {
    vm::DungeonData run;
    // A start at 41 tells the run's counter from one that the manager would keep from 0: the two
    // turns must give 42 and 43.
    run.Truns = 41;
    dm->dungeonData = &run;
    Turn();
    EXPECT_EQ(run.Truns, 42);
    Part<vm::RoguelikeCharacterController>(*player).Dead(false);
    Turn();
    EXPECT_EQ(run.Truns, 43);
    EXPECT_TRUE(dm->playerTurn());
}

} // namespace
