/*
 * Checks the texts DataUtils makes for the player: coloured lines for the extra attributes of an
 * ExtraStats, and names for item kinds. Both depend on the language set in Locale, which is shared
 * by the whole process, so a fixture sets English and puts the old language back. Expected labels
 * are mostly read from Locale, which leaves the tests to check how a line is put together, not the
 * translation.
 */
#include "data/DataUtils.h"
#include "data/ExtraStats.h"
#include "data/ItemTypes.h"
#include "data/Locale.h"

#include <gtest/gtest.h>
#include <string>

using vm::DataUtils;
using vm::ExtraStats;
using vm::Locale;
using vm::UIItemSubType;

namespace {

// The destructor runs after a failed assertion as well, so a test may switch the language without
// restoring it.
class UtilsTexts : public ::testing::Test {
protected:
    UtilsTexts() { Locale::SetLanguage(Locale::English); }
    ~UtilsTexts() override { Locale::SetLanguage(previous); }
    // This initializer runs before the constructor's body, so it holds the language from before
    // the switch to English.
    int previous = Locale::Language();
};

// The key must be one that Locale knows, because the result is dereferenced straight away.
std::string Label(const char* key) {
    return *Locale::GetValueByKey(key);
}

} // namespace

TEST_F(UtilsTexts, AttributeLinesAreColouredBySignAndKind) {
    const std::string bullet = "\u2219 ";
    // The damage increase keys have their colours turned round: +5% gets the colour of a loss and
    // -5% that of a gain. Recovery and steal keys have their own colour only while positive. Keys
    // ending in Pct get a percent sign.
    const struct {
        const char* key;
        int value;
        const char* colour;
        const char* number;
    } cases[] = {
        {"ExtraMaxHPPct", 10, "#4392F1", "+10%"},   {"ExtraStr", -3, "#DD2D4A", "-3"},
        {"PhyDmgIncreasePct", 5, "#DD2D4A", "+5%"}, {"PhyDmgIncreasePct", -5, "#4392F1", "-5%"},
        {"MagDmgIncreasePct", 1, "#DD2D4A", "+1%"}, {"HPRecover", 3, "#F6AE2D", "+3"},
        {"HPRecoverPct", -1, "#DD2D4A", "-1%"},     {"PhyLifeSteal", 2, "#96E072", "+2"},
        {"PhyLifeSteal", -2, "#DD2D4A", "-2"},      {"MagMPStealPct", 7, "#96E072", "+7%"},
    };
    for (const auto& c : cases) {
        ExtraStats extra;
        extra.SetVariable(c.key, c.value);
        std::string line = std::string("<color=") + c.colour + ">" + bullet + Label(c.key) + " " +
                           c.number + "</color>";
        EXPECT_EQ(DataUtils::FormatExtraDisplay(extra, false), line) << c.key << " " << c.value;
        // The flag puts a line break in front, for text that is appended to earlier lines.
        EXPECT_EQ(DataUtils::FormatExtraDisplay(extra, true), "\n" + line) << c.key;
    }
}

TEST_F(UtilsTexts, LinesFollowTheOrderOfTheStatKeysAndZeroGivesNothing) {
    ExtraStats extra;
    // Even with the flag set, no line break may appear when there is nothing to show.
    EXPECT_EQ(DataUtils::FormatExtraDisplay(extra, true), "");
    EXPECT_EQ(DataUtils::FormatExtraDisplay(extra, false), "");
    // The last key is set first, so the order of assignment cannot produce the expected order by
    // chance.
    extra.PhyPenetrationPct = 4; // the last key
    extra.ExtraStr = 2;          // the first key
    extra.GoldPct = 0;
    EXPECT_EQ(DataUtils::FormatExtraDisplay(extra, false),
              "<color=#4392F1>\u2219 " + Label("ExtraStr") + " +2</color>\n<color=#4392F1>\u2219 " +
                  Label("PhyPenetrationPct") + " +4%</color>");

    Locale::SetLanguage(Locale::ChineseSimplified);
    // Label is read after the switch, so both sides have to use the new language.
    EXPECT_NE(DataUtils::FormatExtraDisplay(extra, false).find(Label("ExtraStr")),
              std::string::npos)
        << "the label follows the language";
}

TEST_F(UtilsTexts, ItemKindsHaveTheirLocalisedNames) {
    // Kinds without a name of their own give an empty text, and so does a number outside the enum.
    const struct {
        UIItemSubType type;
        std::string expected;
    } cases[] = {
        {UIItemSubType::SingleHandSword, Locale::SingleHandSword()},
        {UIItemSubType::Staff, Locale::Staff()},
        {UIItemSubType::LightBoots, Locale::LightBoots()},
        {UIItemSubType::SpellBook, Locale::SpellBook()},
        {UIItemSubType::MagicStone, Locale::MagicStone()},
        {UIItemSubType::Loot, Locale::Loot()},
        {UIItemSubType::Unknown, ""},
        {UIItemSubType::DualSword, ""},
        {UIItemSubType::Map, ""},
        {static_cast<UIItemSubType>(999), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataUtils::ItemSubTypeName(c.type), c.expected) << static_cast<int>(c.type);
    }
    // The one name written out in full: it shows that English is really in force, while the
    // comparisons above would hold in any language.
    EXPECT_EQ(DataUtils::ItemSubTypeName(UIItemSubType::TwoHandSword), "Two Hand Sword");
}
