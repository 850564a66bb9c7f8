// How long the game keeps the player waiting from the attack key to the next turn, phase by
// phase, on the game clock: a floor of the packaged content with five monsters in view, one of
// them beside the player.

#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeMovementController.h"
#include "battle/DungeonManager.h"
#include "data/ICharacter.h"
#include "dungeon/PathNode.h"
#include "dungeon/RoguelikeMapController.h"
#include "engine/AnimationClips.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "support/DesktopGame.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using vm::DungeonManager;
using vm::GridIndex;

struct Stamp {
    float time;
    std::string line;
};

// The hit event of a plain swing: the clip of content that the skill waits for.
float SwingHitSeconds() {
    const engine::AnimationClipSet* clips = engine::Animator::ClipTable()->Find("Monster");
    const engine::AnimationClip* swing =
        clips != nullptr ? clips->Find("AttackTrigger", [](std::string_view) { return 0; })
                         : nullptr;
    if (swing != nullptr) {
        for (const auto& event : swing->events) {
            if (event.name == "Hit") {
                return event.time;
            }
        }
    }
    ADD_FAILURE() << "no swing with a Hit event in the clip table";
    return 0;
}

// From the attack key to the next turn, once every weapon is drawn: the player's attack, the
// monsters' answer and the pause, each as long as the waits the rules give it, and no longer
// than a frame's rounding of each of them.
TEST(TurnWaits, AMeleeExchangeTakesTheWaitsOfItsRulesAndNothingMore) {
    desktop_test::DesktopGame game(7);
    game.EnterBattle(0);
    const engine::KeyCode attack = game.GatherMonsters(5);
    ASSERT_NE(attack, engine::KeyCode::None) << "no room beside the player";
    const float hit = SwingHitSeconds();
    // The waits of one melee blow: the turn toward the target (0.1), the cast's lead-in (0.01 +
    // 0.1), the clip's hit, the target's hit reaction (0.5) when it lands and is survived, and
    // the end of the use (0.5).
    const float blow = 0.1f + 0.11f + hit + 0.5f;
    const float reaction = 0.5f;
    const struct {
        const char* phase;
        const char* endsWith;
        float waits;
        bool blows;
    } phases[] = {
        {"the player's attack", "End Player Turn", blow, true},
        // Each monster acts 0.3 s into the action phase, all of them together; then the pause.
        {"the monsters' turn", "End NPC Turn", 0.3f + blow + 0.3f, true},
        {"the next turn's opening", "(ready)", 0, false},
    };
    constexpr float Frame = 1.0f / 60.0f;
    constexpr float Rounding = 8 * Frame;

    std::vector<Stamp> stamps;
    engine::Engine& engine = game.engine();
    auto previous = engine::Debug::SetSink([&](engine::LogLevel, std::string_view line) {
        stamps.push_back({engine.clock().time, std::string(line)});
    });
    DungeonManager& dm = game.manager();
    auto* target = dm.player();
    int measured = 0;
    for (int round = 0; round < 5; ++round) {
        // Everyone starts each round whole, so that every blow is survived.
        std::vector<engine::GameObject*> everyone = {dm.player()};
        for (const auto& member : dm.enemies) {
            everyone.push_back(member.Get());
        }
        for (engine::GameObject* who : everyone) {
            if (who != nullptr) {
                auto* ability = who->GetComponent<vm::RoguelikeAbilityController>()->ability();
                ability->SetHP(ability->GetMaxHP());
            }
        }
        stamps.clear();
        const int turn = dm.Truns();
        const float pressed = engine.clock().time;
        game.Tap(attack);
        ASSERT_TRUE(game.RunUntil([&] { return dm.Truns() > turn && dm.ReadyForInput(); }, 30));
        stamps.push_back({engine.clock().time, "(ready)"});
        // A character's first act draws its weapons first (a wait of its own, the same for
        // every first act): such rounds are not the plain exchange measured here.
        const bool drawing = std::any_of(stamps.begin(), stamps.end(), [](const Stamp& st) {
            return st.line.rfind("SETANIMATOR", 0) == 0;
        });
        if (drawing) {
            continue;
        }
        ++measured;
        float from = pressed;
        auto begin = stamps.begin();
        for (const auto& phase : phases) {
            auto end = std::find_if(begin, stamps.end(),
                                    [&](const Stamp& s) { return s.line == phase.endsWith; });
            ASSERT_NE(end, stamps.end()) << phase.phase;
            // A miss shows its word and has no hit reaction to wait for.
            const bool landed = std::any_of(begin, end, [](const Stamp& s) {
                return s.line.find("Phy dmg") != std::string::npos;
            });
            const float waits = phase.waits + (phase.blows && landed ? reaction : 0);
            const float took = end->time - from;
            EXPECT_GE(took, waits - Frame) << phase.phase << " in round " << round;
            EXPECT_LE(took, waits + Rounding) << phase.phase << " in round " << round;
            from = end->time;
            begin = end;
        }
    }
    engine::Debug::SetSink(previous);
    ASSERT_NE(target, nullptr);
    EXPECT_GE(measured, 2) << "rounds of plain exchanges measured";
}

} // namespace
