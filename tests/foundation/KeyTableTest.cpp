// The key table itself: in the battle no key may mean two things, every step has a key of each
// kind it promises, and a key prints as the player reads it on the pad and the slots. What each
// key does on the real scenes is in tests/ui/DesktopKeysTest.cpp.

#include "foundation/KeyTable.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Direction8;
using engine::KeyCode;
namespace Keys = vm::Keys;

TEST(KeyTable, NoKeyMeansTwoThingsInTheBattle) {
    // Everything the battle screen answers while no window is open. The loot window's number
    // keys and the character scene's bank are left out: they answer where the slots do not.
    std::map<KeyCode, std::vector<std::string>> meanings;
    auto add = [&](KeyCode key, const std::string& meaning) {
        if (key != KeyCode::None) {
            meanings[key].push_back(meaning);
        }
    };
    for (const auto& step : Keys::Steps) {
        const std::string name = "step " + std::to_string(static_cast<int>(step.direction));
        add(step.keypad, name);
        add(step.arrow, name);
        add(step.vi, name);
    }
    for (KeyCode key : Keys::Skip) {
        add(key, "skip");
    }
    for (std::size_t i = 0; i < Keys::SpellSlots.size(); ++i) {
        add(Keys::SpellSlots[i], "spell slot " + std::to_string(i + 1));
    }
    for (std::size_t i = 0; i < Keys::QuickSlots.size(); ++i) {
        add(Keys::QuickSlots[i], "quick slot " + std::to_string(i + 1));
    }
    for (KeyCode key : Keys::Confirm) {
        add(key, "confirm");
    }
    add(Keys::Cancel, "cancel");
    add(Keys::Inventory, "inventory");
    add(Keys::CharacterSheet, "character sheet");
    add(Keys::MiniMap, "mini-map");
    for (const auto& [key, what] : meanings) {
        std::string all;
        for (const auto& meaning : what) {
            all += (all.empty() ? "" : ", ") + meaning;
        }
        EXPECT_EQ(what.size(), 1u) << "key " << static_cast<int>(key) << " means: " << all;
    }
}

TEST(KeyTable, EveryStepHasItsKeys) {
    const std::set<Direction8> straight = {Direction8::Up, Direction8::Down, Direction8::Left,
                                           Direction8::Right};
    std::set<Direction8> seen;
    for (const auto& step : Keys::Steps) {
        const bool isStraight = straight.count(step.direction) == 1;
        EXPECT_TRUE(seen.insert(step.direction).second)
            << "direction " << static_cast<int>(step.direction) << " twice";
        EXPECT_NE(step.keypad, KeyCode::None) << static_cast<int>(step.direction);
        EXPECT_NE(step.vi, KeyCode::None) << static_cast<int>(step.direction);
        // The arrows step straight only.
        EXPECT_EQ(step.arrow != KeyCode::None, isStraight) << static_cast<int>(step.direction);
        EXPECT_EQ(&Keys::StepOf(step.direction), &step);
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST(KeyTable, KeysPrintAsThePlayerReadsThem) {
    struct Case {
        KeyCode key;
        const char* printed;
    };
    const Case cases[] = {
        {KeyCode::Alpha1, "1"},  {KeyCode::Alpha7, "7"},  {KeyCode::Alpha0, "0"},
        {KeyCode::Keypad8, "8"}, {KeyCode::Keypad5, "5"}, {KeyCode::A, "a"},
        {KeyCode::K, "k"},       {KeyCode::Z, "z"},       {KeyCode::Period, "."},
        {KeyCode::Escape, ""},   {KeyCode::UpArrow, ""},  {KeyCode::None, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Keys::KeyName(c.key), c.printed) << static_cast<int>(c.key);
    }
}

} // namespace
