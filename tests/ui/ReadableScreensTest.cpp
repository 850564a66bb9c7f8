// What the player sees of a fight and of the town's windows, on the scenes `make run` builds:
// effects that end, bars inside their tile, numbers that read, a view that keeps the player
// clear of the controls, one lit tab at a time, and texts in the language chosen.

#include "actors/CharacterPresentation.h"
#include "actors/InteractTextController.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeMovementController.h"
#include "actors/RoguelikeUIController.h"
#include "battle/BattleHudParts.h"
#include "battle/BattleUIController.h"
#include "battle/DungeonManager.h"
#include "data/ICharacter.h"
#include "data/Locale.h"
#include "engine/Audio.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Look.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "foundation/AudioController.h"
#include "foundation/Global.h"
#include "support/DesktopGame.h"
#include "ui/InventoryController.h"
#include "ui/StatsDetailController.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using desktop_test::DesktopGame;
using engine::KeyCode;

// The active children of `who` named like the last part of an effect's path.
int EffectsShownOn(engine::GameObject& who, const std::string& prefix) {
    // Counts by prefix, so a child whose name carries something after the effect's name still
    // matches. The rfind with position 0 tests only the start of the name: "Hit" matches "Hit2"
    // but not "BigHit".
    int shown = 0;
    for (engine::Transform* child : who.transform().children()) {
        engine::GameObject& o = child->gameObject();
        if (o.activeSelf() && o.name.rfind(prefix, 0) == 0) {
            ++shown;
        }
    }
    return shown;
}

// Builds the list afresh from the manager's handles and skips those that no longer yield an
// object, so it can be shorter than `enemies`. Ask again after frames have run instead of keeping
// an old list.
std::vector<engine::GameObject*> Monsters(DesktopGame& game) {
    std::vector<engine::GameObject*> found;
    for (const auto& member : game.manager().enemies) {
        if (engine::GameObject* m = member.Get()) {
            found.push_back(m);
        }
    }
    return found;
}

engine::GameObject& Beside(DesktopGame& game) {
    // GatherMonsters stands the first monster of the list beside the player.
    return *Monsters(game).front();
}

// Fills each monster's HP once, at the moment of the call; damage taken in later frames still
// counts.
void KeepEveryoneAlive(DesktopGame& game) {
    for (engine::GameObject* m : Monsters(game)) {
        auto* ability = m->GetComponent<vm::RoguelikeAbilityController>()->ability();
        ability->SetHP(ability->GetMaxHP());
    }
}

TEST(ReadableFight, AHitEffectEndsWithItsAnimationAndTheAlertMarkLeaves) {
    DesktopGame game(7);
    game.EnterBattle(0);
    const KeyCode attack = game.GatherMonsters(5);
    // The key returned here is the one tapped below to strike, so without one the rest of the test
    // would have nothing to show.
    ASSERT_NE(attack, KeyCode::None);
    engine::GameObject& target = Beside(game);
    KeepEveryoneAlive(game);
    // These hold the highest count seen in any frame. An effect may come and go inside the loop,
    // so a single count at its end could miss it.
    int hitShown = 0, alertShown = 0;
    game.Tap(attack);
    // Over the attack and the monsters' answer: the effects come and go.
    for (int frame = 0; frame < 60 * 5; ++frame) {
        game.Frame();
        hitShown = std::max(hitShown, EffectsShownOn(target, "Hit"));
        for (engine::GameObject* m : Monsters(game)) {
            alertShown = std::max(alertShown, EffectsShownOn(*m, "Exponential"));
        }
    }
    EXPECT_GT(hitShown, 0) << "the blow showed its effect";
    EXPECT_GT(alertShown, 0) << "a monster that saw the player showed its mark";
    // No key is tapped in these further 120 frames, so what was shown above has time to run out
    // before the counts must be zero.
    game.Frames(120);
    EXPECT_EQ(EffectsShownOn(target, "Hit"), 0) << "the effect is over";
    for (engine::GameObject* m : Monsters(game)) {
        EXPECT_EQ(EffectsShownOn(*m, "Exponential"), 0) << m->name;
    }
}

// Where an element stands on the screen, in reference pixels, against the character's tile.
engine::ui::Rect TileOf(DesktopGame& game, engine::GameObject& who) {
    // The screen point is taken as the tile's centre, in screen pixels, and dividing by the UI
    // scale turns it into reference pixels. With 60 pixels per unit, scale 1 and a point of (960,
    // 540) the result is {930, 510, 60, 60}; at scale 2, with 120 pixels per unit and the point at
    // (1920, 1080), it is the same.
    engine::Camera* camera = engine::Camera::main();
    const engine::Vector3 at = camera->WorldToScreenPoint(who.transform().position());
    const float scale = game.ui().scale();
    const float side = camera->PixelsPerUnit() / scale;
    return {at.x / scale - side / 2, at.y / scale - side / 2, side, side};
}

bool Inside(const engine::ui::Rect& inner, const engine::ui::Rect& outer) {
    // Each edge may stick out by half a reference pixel, which absorbs rounding. Against an outer
    // left edge of 100, an inner one of 99.6 passes and 99.4 fails.
    constexpr float Slack = 0.5f;
    return inner.x >= outer.x - Slack && inner.y >= outer.y - Slack &&
           inner.xMax() <= outer.xMax() + Slack && inner.yMax() <= outer.yMax() + Slack;
}

TEST(ReadableFight, BarsAndLevelsStayInsideTheirTileAndGoWithTheBody) {
    // The half height sets the tile's size in screen pixels: 720 / (2 * 4) = 90 at the closest
    // view here, 1080 / (2 * 12) = 45 at the widest. The last view also has a 4:3 shape.
    const struct {
        int width, height;
        float zoom; // the camera's half height in tiles
    } views[] = {
        {1920, 1080, 9}, {1280, 720, 9}, {3840, 2160, 9}, {1280, 720, 4}, {1440, 1080, 12}};
    for (const auto& view : views) {
        SCOPED_TRACE(std::to_string(view.width) + "x" + std::to_string(view.height) + " zoom " +
                     std::to_string(view.zoom));
        DesktopGame game(7, view.width, view.height);
        game.EnterBattle(0);
        game.GatherMonsters(5);
        // Set once the battle stands, then followed by two frames, so that the rects read below
        // belong to this zoom and not to the one the scene opened with.
        engine::Camera::main()->orthographicSize = view.zoom;
        game.Frames(2);
        std::vector<engine::GameObject*> everyone = Monsters(game);
        // The player is added by hand, because Monsters lists `enemies` alone.
        everyone.push_back(game.manager().player());
        for (engine::GameObject* who : everyone) {
            auto* ui = who->GetComponent<vm::RoguelikeUIController>();
            ASSERT_NE(ui, nullptr) << who->name;
            const engine::ui::Rect tile = TileOf(game, *who);
            auto* track = ui->HPBarContainer->GetComponent<engine::ui::RectTransform>();
            EXPECT_TRUE(Inside(track->rect(), tile)) << who->name << "'s bar";
            // The player's level is the HUD's, handed over by the level build.
            if (auto* level = ui->LevelText.Get();
                level != nullptr && who != game.manager().player()) {
                auto* rect = level->GetComponent<engine::ui::RectTransform>();
                // The level is judged by its left edge only: from half a pixel left of the tile up
                // to the tile's right edge. Its width is not measured.
                EXPECT_LE(rect->rect().x, tile.xMax()) << who->name << "'s level";
                EXPECT_GE(rect->rect().x, tile.x - 0.5f) << who->name << "'s level";
            }
        }
    }
    // A body loses its bars and its level number with them.
    DesktopGame game(7);
    game.EnterBattle(0);
    game.GatherMonsters(1);
    engine::GameObject& body = Beside(game);
    // HP goes to zero before Dead is called. Dead reports failure through its result, and the
    // empty handler drops it, so only the state after the 30 frames decides the test.
    body.GetComponent<vm::RoguelikeAbilityController>()->ability()->SetHP(0);
    body.GetComponent<vm::RoguelikeCharacterController>()->Dead(false).Catch(
        [](const std::exception_ptr&) {});
    game.Frames(30);
    auto* ui = body.GetComponent<vm::RoguelikeUIController>();
    // Asked through the hierarchy, so it holds whether the element itself or something above it
    // was switched off.
    EXPECT_FALSE(ui->HPBarContainer->activeInHierarchy());
    EXPECT_FALSE(ui->LevelText->gameObject().activeInHierarchy());
}

TEST(ReadableFight, DamageKeepsItsColourReadsOverTheMapAndTellsTakenFromDealt) {
    DesktopGame game(7);
    game.EnterBattle(0);
    game.GatherMonsters(1);
    engine::GameObject& monster = Beside(game);
    engine::GameObject& player = *game.manager().player();
    // Both bodies take the same 12, so any difference in size comes from who was hit. The shield
    // gets a 3 so that its label can be told from the monster's other number.
    monster.GetComponent<vm::RoguelikeUIController>()->CreateHPDamage(12, false);
    player.GetComponent<vm::RoguelikeUIController>()->CreateHPDamage(12, false);
    monster.GetComponent<vm::RoguelikeUIController>()->CreateShieldDamage(3);
    game.Frame();
    // Finds the first visible floating number under `who` with exactly this text, or null when
    // there is none; the assertion below stops the test before a null is used.
    auto textOn = [](engine::GameObject& who, const std::string& text) -> engine::ui::Label* {
        for (auto* floating : who.GetComponentsInChildren<vm::InteractTextController>()) {
            engine::ui::Label* l = floating->label.Get();
            if (floating->gameObject().activeInHierarchy() && l != nullptr && l->text == text) {
                return l;
            }
        }
        return nullptr;
    };
    engine::ui::Label* dealt = textOn(monster, "12");
    engine::ui::Label* taken = textOn(player, "12");
    engine::ui::Label* shield = textOn(monster, "3");
    ASSERT_TRUE(dealt && taken && shield);
    EXPECT_EQ(dealt->color, vm::Global::DamageColor);
    EXPECT_EQ(taken->color, vm::Global::DamageColor);
    EXPECT_GT(dealt->fontSize, taken->fontSize) << "taken and dealt told apart by size";
    // The weights are those of Rec. 709 and add up to 1, so black gives 0 and white 1. Against a
    // black outline, pure green scores 0.7152 and passes the 0.3 limit, while pure red scores
    // 0.2126 and would not.
    const auto luminance = [](engine::Color c) {
        return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    };
    for (const engine::ui::Label* l : {dealt, taken, shield}) {
        EXPECT_TRUE(l->outline);
        EXPECT_GT(std::abs(luminance(l->color) - luminance(l->outlineColor)), 0.3f)
            << l->text << ": never dark on dark";
    }
}

TEST(ReadableFight, TheViewKeepsThePlayersTileAndItsNeighboursClearOfTheControls) {
    // Small half heights make large tiles, the hard case for keeping clear. At 1.5 on 720 lines a
    // tile is 720 / 3 = 240 pixels, so the three rows checked are as tall as the whole screen and
    // only room to the side is left.
    const struct {
        int width, height;
        float zoom;
    } views[] = {{1920, 1080, 9},
                 {1280, 720, 1.5f},
                 {3840, 2160, 1.4f},
                 {1024, 768, 1.6f},
                 {2560, 1080, 1.2f}};
    for (const auto& view : views) {
        SCOPED_TRACE(std::to_string(view.width) + "x" + std::to_string(view.height) + " zoom " +
                     std::to_string(view.zoom));
        DesktopGame game(7, view.width, view.height);
        game.EnterBattle(0);
        engine::Camera::main()->orthographicSize = view.zoom;
        game.Frames(3);
        // Measured after the three frames, once the view has had time to follow the new zoom. A 60
        // pixel tile at x 930 gives a block from 870 to 1050.
        engine::ui::Rect tile = TileOf(game, *game.manager().player());
        // The tile and one more all round.
        const engine::ui::Rect around{tile.x - tile.width, tile.y - tile.height, 3 * tile.width,
                                      3 * tile.height};
        vm::BattleUIController& hud = game.hud();
        for (engine::GameObject* part :
             {hud.movementContainer.Get(), hud.skillSlotsContainer.Get()}) {
            const auto& controls = part->GetComponent<engine::ui::RectTransform>()->rect();
            EXPECT_FALSE(around.Overlaps(controls)) << part->name;
        }
    }
}

TEST(ReadableTown, OnlyOneShopTabIsLitAtATime) {
    DesktopGame game(7);
    game.EnterTown();
    game.Click(game.CentreOf("ShopButton"));
    game.Frames(2);
    // Joins the names of all lit tabs with spaces, so comparing with one name also proves the
    // others dark: two lit tabs would read "Temporary Permanent". The tabs must exist when this is
    // called, as the result of Find is used unchecked.
    auto lit = [&game] {
        std::string names;
        for (const char* tab : {"Temporary", "Permanent", "Masteries"}) {
            auto* button = engine::Find(tab)->GetComponent<engine::ui::Button>();
            if (button->state() == engine::ui::Selectable::State::Hover ||
                button->state() == engine::ui::Selectable::State::Pressed) {
                names += names.empty() ? tab : std::string(" ") + tab;
            }
        }
        return names;
    };
    // Into the first tab, back out with the Back button, then the pointer on the second.
    const engine::Vector2 first = game.CentreOf("Temporary");
    // Both points are taken while the tabs are on show, before the first one is entered, and
    // reused after coming back.
    const engine::Vector2 second = game.CentreOf("Permanent");
    // The pointer moves without a press, so hovering alone must light the tab.
    game.Frame([first](engine::InputState& in) { in.PointerMoved(first); });
    EXPECT_EQ(lit(), "Temporary");
    game.Click(first);
    game.Frames(2);
    game.Click(game.CentreOf("Back"));
    game.Frames(2);
    // The first tab was the last one hovered and clicked. If it kept that state after Back, its
    // name would appear here beside the second.
    game.Frame([second](engine::InputState& in) { in.PointerMoved(second); });
    game.Frames(1);
    EXPECT_EQ(lit(), "Permanent");
}

TEST(ReadableTown, TheGamesSoundsPlayOnTheEffectVolume) {
    DesktopGame game(7);
    // Set before any scene is entered, so the value has to reach the mixer through the building of
    // the scenes.
    game.game().SetEffectVolume(-12);
    game.EnterTown();
    auto* inventory = game.engine().FindObjectOfType<vm::InventoryController>();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->audioSource->outputGroup, vm::AudioController::EffectGroup);
    // The scenes give the mixer that group at the saved loudness, in town and in the fight,
    // before a sound of theirs plays.
    auto effectVolume = [] {
        float decibels = 0;
        // A parameter the mixer does not know yields 1, which can't equal -12, so a missing one
        // fails the comparison instead of passing as a default.
        return engine::Audio::Mixer().GetFloat(vm::AudioController::EffectVol, decibels) ? decibels
                                                                                         : 1.0f;
    };
    EXPECT_FLOAT_EQ(effectVolume(), -12);
    game.EnterBattle(0);
    EXPECT_TRUE(engine::Audio::Mixer().HasGroup(vm::AudioController::EffectGroup));
    EXPECT_FLOAT_EQ(effectVolume(), -12);
    // Read last, so the log covers both the town and the battle.
    EXPECT_FALSE(game.log().Contains("no mixer group")) << game.log().Dump();
}

// --- one language at a time, in the fight ------------------------------------------------------

TEST(ReadableFight, TheHudTheSheetAndTheSpellSlotsFollowTheLanguage) {
    DesktopGame game(7);
    game.EnterBattle(0);
    vm::BattleUIController& hud = game.hud();
    // Null when no object has that name. The search includes inactive children, so a hidden label
    // is found too.
    auto labelIn = [](const std::string& name) -> engine::ui::Label* {
        engine::GameObject* object = engine::Find(name);
        return object != nullptr ? object->GetComponentInChildren<engine::ui::Label>(true)
                                 : nullptr;
    };
    // Looked up anew at each call, so no pointer is held across a language change, which might
    // replace the label.
    auto settingsButton = [&] {
        return labelIn("SettingsButton");
    };
    auto caption = [&](const char* stat) {
        return labelIn(std::string(stat) + "Caption");
    };
    // A missing slot gives a fixed text instead of a null access. If it stayed missing, the
    // Chinese passes would compare that text with itself and fail.
    auto slotLetter = [&hud]() -> std::string {
        vm::UISpellSlot* slot = hud.spellSlots[0].Get();
        engine::ui::Image* icon = slot != nullptr ? slot->icon.Get() : nullptr;
        return icon != nullptr ? icon->glyph : std::string("(no slot)");
    };
    // The sheet open, as the player reads it.
    game.Tap(KeyCode::C);
    ASSERT_NE(settingsButton(), nullptr);
    ASSERT_NE(caption("Str"), nullptr);
    ASSERT_NE(caption("PhyAtk"), nullptr);
    // Relies on the game starting in English; this letter is the measure for every pass of the
    // loop.
    const std::string englishLetter = slotLetter();
    // English comes last, so the loop also proves the way back from Chinese and not only the way
    // out.
    for (int language :
         {vm::Locale::ChineseSimplified, vm::Locale::ChineseTraditional, vm::Locale::English}) {
        SCOPED_TRACE(language);
        game.game().SetLanguage(language);
        // A single frame is all the screen gets to take up the new language.
        game.Frame();
        // The expected words are asked of Locale after the switch, so they change with the
        // language.
        EXPECT_EQ(settingsButton()->text, vm::Locale::Settings());
        EXPECT_EQ(caption("Str")->text, vm::Locale::ExtraStr());
        EXPECT_EQ(caption("PhyAtk")->text, vm::Locale::ExtraPhyAtk());
        if (language == vm::Locale::English) {
            EXPECT_EQ(slotLetter(), englishLetter);
        } else {
            EXPECT_NE(slotLetter(), englishLetter) << "the letter follows the skill's name";
        }
    }
}

} // namespace
