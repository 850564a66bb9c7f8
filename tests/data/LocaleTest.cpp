/*
 * Checks the texts that vm::Locale hands out: which keys exist, what each of the three languages
 * shows for them, and that lookup by name agrees with the function of the same name. The language
 * is one process-wide setting, so the helpers switch it before they read, and the fixture puts
 * back the value it found. The key lists sort the keys by how many different texts they have; one
 * test proves that together they cover Locale::Keys(), and others then hold each list to its rule.
 * Exact wording is pinned for a chosen set of keys, while the remaining checks run over the keys
 * in bulk. The last test converts Simplified texts to Traditional with its own character tables
 * and compares the results.
 */
#include "data/Locale.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using vm::Locale;

namespace {

// The keys of the stat bag, in its order: every one of them must also label an attribute line.
const std::vector<std::string> statKeys = {"ExtraStr",
                                           "ExtraStrPct",
                                           "ExtraInt",
                                           "ExtraIntPct",
                                           "ExtraDex",
                                           "ExtraDexPct",
                                           "ExtraCon",
                                           "ExtraConPct",
                                           "ExtraWis",
                                           "ExtraWisPct",
                                           "ExtraWil",
                                           "ExtraWilPct",
                                           "ExtraPhyAtk",
                                           "ExtraPhyAtkPct",
                                           "ExtraMagAtk",
                                           "ExtraMagAtkPct",
                                           "ExtraPhyDef",
                                           "ExtraPhyDefPct",
                                           "ExtraMagDef",
                                           "ExtraMagDefPct",
                                           "ExtraMaxHP",
                                           "ExtraMaxHPPct",
                                           "ExtraMaxMP",
                                           "ExtraMaxMPPct",
                                           "ExtraHit",
                                           "ExtraHitPct",
                                           "ExtraDodge",
                                           "ExtraDodgePct",
                                           "ExtraCrit",
                                           "ExtraCritPct",
                                           "ExtraAvoidCrit",
                                           "ExtraAvoidCritPct",
                                           "ExtraCritDmg",
                                           "DmgAbsMPPct",
                                           "DmgAbsMPFactor",
                                           "HPRecover",
                                           "HPRecoverPct",
                                           "MPRecover",
                                           "MPRecoverPct",
                                           "HPDamage",
                                           "HPDamagePct",
                                           "DamageReturnHP",
                                           "DamageReturnHPPct",
                                           "PhyLifeSteal",
                                           "PhyLifeStealPct",
                                           "MagLifeSteal",
                                           "MagLifeStealPct",
                                           "FireElementDmg",
                                           "FireElementDmgPct",
                                           "WaterElementDmg",
                                           "WaterElementDmgPct",
                                           "ThunderElementDmg",
                                           "ThunderElementDmgPct",
                                           "ChaosElementDmg",
                                           "ChaosElementDmgPct",
                                           "VoidElementDmg",
                                           "VoidElementDmgPct",
                                           "PhyMPSteal",
                                           "PhyMPStealPct",
                                           "MagMPSteal",
                                           "MagMPStealPct",
                                           "DmgShield",
                                           "CostReduce",
                                           "CostReducePct",
                                           "BuffDuration",
                                           "BuffDurationPct",
                                           "DeadResistancePct",
                                           "CooldownReduce",
                                           "CooldownReducePct",
                                           "ControlReducePct",
                                           "ControlReduce",
                                           "HealEfficiencyPct",
                                           "MedicineEfficiencyPct",
                                           "GoldPct",
                                           "ExpPct",
                                           "PhyDmgIncreasePct",
                                           "MagDmgIncreasePct",
                                           "PhyDamageReflection",
                                           "PhyDamageReflectionPct",
                                           "MagDamageReflection",
                                           "MagDamageReflectionPct",
                                           "MagPenetration",
                                           "MagPenetrationPct",
                                           "PhyPenetration",
                                           "PhyPenetrationPct"};

// Keys whose Simplified and Traditional texts are written separately.
const std::vector<std::string> threeTextKeys = {"InventoryIsFull",
                                                "Cooldown",
                                                "Range",
                                                "QuitGame",
                                                "Level",
                                                "NextLevel",
                                                "DungeonLevel",
                                                "Town",
                                                "ResumeDungeon",
                                                "ExtraCon",
                                                "ExtraConPct",
                                                "ExtraPhyAtk",
                                                "ExtraMagAtk",
                                                "ExtraPhyDef",
                                                "ExtraDodge",
                                                "ExtraDodgePct",
                                                "ExtraCrit",
                                                "ExtraCritPct",
                                                "ExtraAvoidCrit",
                                                "ExtraAvoidCritPct",
                                                "ExtraCritDmg",
                                                "DmgAbsMPPct",
                                                "HPRecover",
                                                "HPRecoverPct",
                                                "MPRecover",
                                                "MPRecoverPct",
                                                "HPDamage",
                                                "HPDamagePct",
                                                "DamageReturnHP",
                                                "DamageReturnHPPct",
                                                "ExtraAttributes",
                                                "DmgShield",
                                                "NoExtraAttributes",
                                                "Equip",
                                                "Drop",
                                                "ConfirmDrop",
                                                "FireElementDmg",
                                                "FireElementDmgPct",
                                                "WaterElementDmg",
                                                "WaterElementDmgPct",
                                                "ThunderElementDmg",
                                                "ThunderElementDmgPct",
                                                "ChaosElementDmg",
                                                "ChaosElementDmgPct",
                                                "VoidElementDmg",
                                                "VoidElementDmgPct",
                                                "SingleHandSword",
                                                "TwoHandSword",
                                                "Spear",
                                                "Mace",
                                                "LightHelm",
                                                "LightShoulders",
                                                "LightGloves",
                                                "LightPants",
                                                "Potion",
                                                "Scroll",
                                                "SpellBook",
                                                "FIGHTER",
                                                "Mage",
                                                "START",
                                                "Coming",
                                                "Quit",
                                                "Audio",
                                                "Music",
                                                "Map",
                                                "LongPressToSeeDetails",
                                                "OK",
                                                "ConfirmDecompose",
                                                "ConfirmSell",
                                                "ExitMessage",
                                                "CostReduce",
                                                "CostReducePct",
                                                "BuffDuration",
                                                "BuffDurationPct",
                                                "CooldownReduce",
                                                "CooldownReducePct",
                                                "ControlReducePct",
                                                "ControlReduce",
                                                "HealEfficiencyPct",
                                                "MedicineEfficiencyPct",
                                                "FixBook",
                                                "Amend",
                                                "MagDmgIncreasePct",
                                                "PhyDmgIncreasePct",
                                                "PhyDamageReflection",
                                                "PhyDamageReflectionPct",
                                                "MagDamageReflection",
                                                "MagDamageReflectionPct",
                                                "NotEndTurn",
                                                "HealBaseOnIntPct",
                                                "Next",
                                                "Team",
                                                "Settings",
                                                "Members",
                                                "Lang",
                                                "Sell",
                                                "PurchaseInventoryPage",
                                                "PurchaseBankPage",
                                                "Masteries",
                                                "Full",
                                                "Owned",
                                                "ActiveStatus",
                                                "ActiveSelfStatus",
                                                "RemoveStatus",
                                                "HavingChanceApplyStatus",
                                                "ApplyPassiveStatus"};

// Keys with one Chinese text that both scripts show.
const std::vector<std::string> oneChineseKeys = {"DiscountSave",
                                                 "Temporary",
                                                 "Permanent",
                                                 "DeadMessage",
                                                 "Revive",
                                                 "Again",
                                                 "ExtraStr",
                                                 "ExtraStrPct",
                                                 "ExtraInt",
                                                 "ExtraIntPct",
                                                 "ExtraDex",
                                                 "ExtraDexPct",
                                                 "ExtraWis",
                                                 "ExtraWisPct",
                                                 "ExtraWil",
                                                 "ExtraWilPct",
                                                 "ExtraPhyAtkPct",
                                                 "ExtraMagAtkPct",
                                                 "ExtraPhyDefPct",
                                                 "ExtraMagDef",
                                                 "ExtraMagDefPct",
                                                 "ExtraMaxHP",
                                                 "ExtraMaxHPPct",
                                                 "ExtraMaxMP",
                                                 "ExtraMaxMPPct",
                                                 "ExtraHit",
                                                 "ExtraHitPct",
                                                 "DmgAbsMPFactor",
                                                 "PhyLifeSteal",
                                                 "PhyLifeStealPct",
                                                 "MagLifeSteal",
                                                 "MagLifeStealPct",
                                                 "PhyMPSteal",
                                                 "PhyMPStealPct",
                                                 "MagMPSteal",
                                                 "MagMPStealPct",
                                                 "Use",
                                                 "Unequip",
                                                 "Stats",
                                                 "Turns",
                                                 "Bow",
                                                 "Dagger",
                                                 "Staff",
                                                 "LightChest",
                                                 "LightBoots",
                                                 "Loot",
                                                 "Archer",
                                                 "Effect",
                                                 "All",
                                                 "Decompose",
                                                 "Pickup",
                                                 "NoReminder",
                                                 "EndingButtonText",
                                                 "DeadResistancePct",
                                                 "YES",
                                                 "NO",
                                                 "IncreaseHitPct",
                                                 "MagPenetration",
                                                 "MagPenetrationPct",
                                                 "PhyPenetration",
                                                 "PhyPenetrationPct",
                                                 "Done",
                                                 "Wait",
                                                 "MagicStone",
                                                 "ManaDrainPct",
                                                 "Crystal",
                                                 "SkillTutorial",
                                                 "MustAccept"};

// Keys with one text for every language.
const std::vector<std::string> sameEverywhereKeys = {"ExpPct", "GoldPct", "Break"};

// The three texts of one key, used both for what Locale returned and for what a test expects. The
// order english, simplified, traditional matters, because the brace lists in this file fill the
// members by position.
struct Texts {
    std::string english;
    std::string simplified;
    std::string traditional;
};

// Restores the language a test changes, so that tests do not leak into one another.
class LocaleTest : public ::testing::Test {
protected:
    // Runs after the test body even when an ASSERT ended it early, so a failing test still hands
    // the language back to the next one.
    void TearDown() override { Locale::SetLanguage(saved); }

    // Reads one text by switching the process-wide language and then looking the key up. The
    // language stays switched on return, so a test that goes on to call Locale directly must set
    // the one it wants first.
    static std::string TextIn(int language, const std::string& key) {
        Locale::SetLanguage(language);
        const auto text = Locale::GetValueByKey(key);
        // A missing key is recorded as a failure under its name but does not stop the test, so one
        // run can report several missing keys.
        EXPECT_TRUE(text.has_value()) << key;
        // The fallback keeps an unknown key from reading an empty optional; the failure has
        // already been recorded by the line above.
        return text.value_or("");
    }

    // Collects a key's text in all three languages through TextIn. Traditional is read last, so
    // that is the language in force when this returns.
    static Texts TextsOf(const std::string& key) {
        // The braces matter: the elements of a brace list are evaluated from left to right, so
        // each call sets its language and copies its text before the next one switches. As
        // arguments of an ordinary function call they could run in another order, which would
        // leave a different language set afterwards.
        return {TextIn(Locale::English, key), TextIn(Locale::ChineseSimplified, key),
                TextIn(Locale::ChineseTraditional, key)};
    }

    // Copies the keys into strings, in the order Locale lists them, so that tests can compare,
    // count and slice them with standard containers. Duplicates are kept, which the uniqueness
    // test depends on.
    static std::vector<std::string> AllKeys() {
        // Keys() is called twice here, once for each end, so both calls have to refer to the same
        // underlying range. The two iterators select the range constructor of the vector.
        return {Locale::Keys().begin(), Locale::Keys().end()};
    }

private:
    // Captured while the fixture object is built. GoogleTest builds a new fixture for each test,
    // before the body runs, so this holds the language as it was before that test's first switch.
    int saved = Locale::Language();
};

} // namespace

// The language is process state that other tests change, so the check runs in a freshly
// started copy of this binary, where nothing has set it yet.
TEST(Locale, TextsComeInTraditionalChineseBeforeTheSettingsAreLoaded) {
    // In this style GoogleTest starts the executable again and runs just this test in it. The
    // "fast" style would, where it forks, copy the current process together with any language an
    // earlier test had set, and the default could no longer be seen.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child can report only through its exit code: 0 when the default language, a function
    // call and a lookup by name all give Traditional Chinese, and 1 when one of them does not. The
    // block has to end in std::exit, since a death test whose statement simply returns counts as
    // failed.
    EXPECT_EXIT(
        {
            const bool fresh = Locale::Language() == Locale::ChineseTraditional &&
                               Locale::InventoryIsFull() == "背包空間不足" &&
                               Locale::GetValueByKey("DungeonLevel") == "層數";
            std::exit(fresh ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Compares Locale's keys with the three lists as sets, so the order plays no part here. A key
// added to or removed from Locale must be added to or removed from exactly one list, and the total
// below changed with it.
TEST_F(LocaleTest, KeysAreExactlyTheListedOnesEachOnce) {
    const std::vector<std::string> keys = AllKeys();
    // A set drops repeats, so a size smaller than that of the vector means that some key occurs
    // more than once.
    const std::set<std::string> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size()) << "a key is listed twice";

    // The lists are merged into one set, where a key named in two of them would be stored once and
    // make the total too small.
    std::set<std::string> expected;
    for (const auto* shape : {&threeTextKeys, &oneChineseKeys, &sameEverywhereKeys}) {
        expected.insert(shape->begin(), shape->end());
    }
    // The lists hold 106, 68 and 3 keys, which makes 177 only if no key is repeated within or
    // across them. This is an ASSERT because a wrong list would make the comparison that follows
    // meaningless.
    ASSERT_EQ(expected.size(), 177u) << "the shape lists of this test overlap";
    EXPECT_EQ(unique, expected);
}

// Ties the order of Locale::Keys() to the stat list: the stat keys must be its first entries, in
// the same sequence, and the other texts come after them. A new text key that is not a stat
// therefore cannot be put among or before them.
TEST_F(LocaleTest, EveryStatKeyIsATextKeyAndTheyLeadInStatOrder) {
    for (const auto& key : statKeys) {
        EXPECT_TRUE(Locale::GetValueByKey(key).has_value()) << key;
    }
    const std::vector<std::string> keys = AllKeys();
    // Must stop the test when it fails, because the next line moves an iterator statKeys.size()
    // places forward, which is undefined if there are fewer keys than that.
    ASSERT_GE(keys.size(), statKeys.size());
    // Only the leading slice is compared. Keys beyond it are free to be in any order as far as
    // this test goes.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + statKeys.size()), statKeys);
}

// Shows that English is the fallback: a language number that is neither of the two Chinese ones
// gives the English text for every key, not a missing value.
TEST_F(LocaleTest, EveryNumberButTheTwoChineseOnesReadsAsEnglish) {
    // The English texts are gathered before the loop, since TextIn changes the language and each
    // comparison below needs a reference read under English itself.
    std::vector<std::pair<std::string, std::string>> english;
    for (const auto& key : AllKeys()) {
        english.emplace_back(key, TextIn(Locale::English, key));
    }
    // Zero, a negative number and a very large one are among the values, so a lookup that used the
    // number directly as an index would not get through this loop.
    for (const int language : {Locale::Unset, 0, -1, 1, 39, 43, 9999}) {
        for (const auto& [key, text] : english) {
            EXPECT_EQ(TextIn(language, key), text) << key << " in language " << language;
        }
    }
    // The loop above goes through lookup by name only; this checks that a text function falls back
    // to English in the same way.
    Locale::SetLanguage(Locale::Unset);
    EXPECT_EQ(Locale::QuitGame(), "Are you sure to quit this adventure?");
}

// Guards against a text being remembered from an earlier call. The same function is called after
// each switch and must follow it, and so must the lookup by name. QuitGame suits this because its
// three texts all differ, so a stale result cannot pass.
TEST_F(LocaleTest, TheLanguageIsReadAtEveryCall) {
    Locale::SetLanguage(Locale::ChineseSimplified);
    EXPECT_EQ(Locale::QuitGame(), "你要放弃这次的冒险?");
    Locale::SetLanguage(Locale::ChineseTraditional);
    EXPECT_EQ(Locale::QuitGame(), "你要放棄這次的冒險?");
    Locale::SetLanguage(Locale::English);
    EXPECT_EQ(Locale::QuitGame(), "Are you sure to quit this adventure?");
    // The lookup by name is tried under English and then again after one more switch, so it too
    // has to change its answer between two calls with the same key.
    EXPECT_EQ(Locale::GetValueByKey("QuitGame"), "Are you sure to quit this adventure?");
    Locale::SetLanguage(Locale::ChineseSimplified);
    EXPECT_EQ(Locale::GetValueByKey("QuitGame"), "你要放弃这次的冒险?");
}

// Texts that other code composes with, or that are odd on purpose: kept to the byte.
TEST_F(LocaleTest, GivenTextsAreKeptByteForByte) {
    using TextFunction = std::string (*)();
    // One pinned key with both ways to reach its text. The function pointer is stored beside the
    // name because C++ cannot find a member function from a string at run time.
    struct Case {
        const char* key;
        TextFunction function;
        Texts texts;
    };
    // The strings are compared exactly, so leading blanks, line breaks, colour tags and markers
    // such as _$0_ are part of the expectation. Changing a text in Locale means changing it here
    // as well. Some keys share an English text but not a Chinese one: Level and DungeonLevel both
    // read "Level", yet in Simplified they are "等级" and "层数".
    const std::vector<Case> cases = {
        // A price follows the word directly, so the blank belongs to it.
        {"DiscountSave", &Locale::DiscountSave, {"save ", "減", "減"}},
        {"InventoryIsFull",
         &Locale::InventoryIsFull,
         {"Inventory is full", "背包空间不足", "背包空間不足"}},
        {"QuitGame",
         &Locale::QuitGame,
         {"Are you sure to quit this adventure?", "你要放弃这次的冒险?", "你要放棄這次的冒險?"}},
        {"Temporary", &Locale::Temporary, {"Shop", "普通商店", "普通商店"}},
        {"Permanent", &Locale::Permanent, {"Mystery Shop", "神秘商店", "神秘商店"}},
        {"NextLevel", &Locale::NextLevel, {"Go to next level?", "进入下一层?", "進入下一層?"}},
        {"DungeonLevel", &Locale::DungeonLevel, {"Level", "层数", "層數"}},
        {"Level", &Locale::Level, {"Level", "等级", "等級"}},
        {"DeadMessage", &Locale::DeadMessage, {"YOU DIED", "死亡", "死亡"}},
        {"Town", &Locale::Town, {"Prepare", "回去准备", "回去準備"}},
        {"ResumeDungeon",
         &Locale::ResumeDungeon,
         {"Do you want to resume previous exploration?", "你要继续前一次的探险吗?",
          "你要繼續前一次的探險嗎?"}},
        {"ConfirmDrop",
         &Locale::ConfirmDrop,
         {"Are you sure to <color=#DD2D4A>drop</color> this item?",
          "你要<color=#DD2D4A>掉弃</color>这个道具吗?",
          "你要<color=#DD2D4A>掉棄</color>這個道具嗎?"}},
        {"ConfirmDecompose",
         &Locale::ConfirmDecompose,
         {"Are you sure to decompose this item with <color=#DD2D4A>half</color> of the gold?",
          "你要分解这个道具并只得到<color=#DD2D4A>一半</color>的金币吗?",
          "你要分解這個道具并只得到<color=#DD2D4A>一半</color>的金幣嗎?"}},
        {"ConfirmSell",
         &Locale::ConfirmSell,
         {"Are you sure to <color=#DD2D4A>sell</color> this item?",
          "你要<color=#DD2D4A>卖出</color>这个道具吗?",
          "你要<color=#DD2D4A>賣出</color>這個道具嗎?"}},
        {"FIGHTER", &Locale::FIGHTER, {"FIGHTER", "战士", "戰士"}},
        {"Archer", &Locale::Archer, {"ARCHER", "射手", "射手"}},
        {"Mage", &Locale::Mage, {"MAGE", "法师", "法師"}},
        {"START", &Locale::START, {"START", "开始", "開始"}},
        {"Coming", &Locale::Coming, {"COMING", "未开放", "未開放"}},
        {"Quit", &Locale::Quit, {"Quit", "离开", "離開"}},
        {"NoReminder", &Locale::NoReminder, {"Reminder", "不再提示", "不再提示"}},
        {"ExitMessage",
         &Locale::ExitMessage,
         {"... \nA strong light surrounded you\nyou can barely \nopen your eyes\n...",
          "... \n你感受到一股力量\n用光将你的身体包围住\n连眼睛都张不开\n...",
          "... \n你感受到一股力量\n用光將你的身體包圍住\n連眼睛都張不開\n..."}},
        {"EndingButtonText", &Locale::EndingButtonText, {"I know", "知道了", "知道了"}},
        {"Next", &Locale::Next, {"Next", "下一层", "下一層"}},
        {"Team", &Locale::Team, {"TEAM", "制作团队", "製作團隊"}},
        {"Settings", &Locale::Settings, {"SETTINGS", "游戏选项", "遊戲選項"}},
        {"Lang", &Locale::Lang, {"Language", "语言", "語言"}},
        {"Crystal", &Locale::Crystal, {"Crystal", "水晶", "水晶"}},
        {"PurchaseInventoryPage",
         &Locale::PurchaseInventoryPage,
         {"Do you want to spend _$0_ to buy 1 more inventory page?", "你要花_$0_来购买一页背包吗?",
          "你要花_$0_來購買一頁背包嗎?"}},
        {"PurchaseBankPage",
         &Locale::PurchaseBankPage,
         {"Do you want to spend _$0_ to buy 1 more bank page?", "你要花_$0_来购买一页仓库吗?",
          "你要花_$0_來購買一頁倉庫嗎?"}},
        {"ActiveStatus",
         &Locale::ActiveStatus,
         {" apply status _$_ to target", "同時附加对手_$_", "同時附加對手_$_"}},
        {"ActiveSelfStatus",
         &Locale::ActiveSelfStatus,
         {" apply status _$_ to self", "同时附加自身_$_", "同時附加自身_$_"}},
        {"RemoveStatus",
         &Locale::RemoveStatus,
         {" remove status _$_", "解除自身_$_状态", "并解除自身_$_狀態"}},
        {"HavingChanceApplyStatus",
         &Locale::HavingChanceApplyStatus,
         {" having a chance to apply status _$_", "并有机会附加对手_$_", "并有機會附加對手_$_"}},
        {"ApplyPassiveStatus",
         &Locale::ApplyPassiveStatus,
         {" learn passive status _$_", "获得被动状态_$_", "獲得被動狀態_$_"}},
        {"SkillTutorial",
         &Locale::SkillTutorial,
         {"You can select the skill target on the <color=#4392F1>map</color> in order to "
          "release the skill",
          "你可以在<color=#4392F1>地圖</color>上點擊攻擊目標來施放技能",
          "你可以在<color=#4392F1>地圖</color>上點擊攻擊目標來施放技能"}},
        {"MustAccept",
         &Locale::MustAccept,
         {"You must accept in order to start the game", "你必須同意才能開始遊戲",
          "你必須同意才能開始遊戲"}},
        {"CooldownReduce",
         &Locale::CooldownReduce,
         {"Cooldown Reduce", "冷却减免率", "冷卻減免率"}},
        {"CooldownReducePct",
         &Locale::CooldownReducePct,
         {"Cooldown Reduce Pct", "冷却减免", "冷卻減免"}},
        {"ExpPct", &Locale::ExpPct, {"Exp", "Exp", "Exp"}},
        {"GoldPct", &Locale::GoldPct, {"Gold", "Gold", "Gold"}},
        {"Break", &Locale::Break, {"Break", "Break", "Break"}},
        {"ExtraMaxHP", &Locale::ExtraMaxHP, {"Max HP", "生命上限", "生命上限"}},
        {"MagDamageReflection",
         &Locale::MagDamageReflection,
         {"Mag dmg reflection", "魔法伤害反弹", "魔法傷害反彈"}},
    };
    // Each case is checked twice in each language, first through the key and then through the
    // function, so the two routes cannot drift apart unnoticed.
    for (const auto& c : cases) {
        // Reads all three languages by name. This leaves Traditional set, which is why the
        // language is set again before each function call below.
        const Texts found = TextsOf(c.key);
        EXPECT_EQ(found.english, c.texts.english) << c.key;
        EXPECT_EQ(found.simplified, c.texts.simplified) << c.key;
        EXPECT_EQ(found.traditional, c.texts.traditional) << c.key;
        Locale::SetLanguage(Locale::English);
        EXPECT_EQ(c.function(), c.texts.english) << c.key;
        Locale::SetLanguage(Locale::ChineseSimplified);
        EXPECT_EQ(c.function(), c.texts.simplified) << c.key;
        Locale::SetLanguage(Locale::ChineseTraditional);
        EXPECT_EQ(c.function(), c.texts.traditional) << c.key;
    }
}

// Covers every entry of the table include, while the pinned cases above cover a selection. It
// compares the two routes with each other and not with fixed wording, so an edited text needs no
// change here.
TEST_F(LocaleTest, EveryKeyFunctionReadsTheTextOfItsOwnName) {
    using TextFunction = std::string (*)();
    // The include is expanded with a macro that turns each key into a pair: an entry for Town
    // becomes {"Town", &Locale::Town}. Name and function come from the same token, so a pair
    // cannot be mismatched, and a key without a function of that name fails to compile.
    const std::vector<std::pair<std::string, TextFunction>> functions = {
#define VM_LOCALE_KEY(key) {#key, &Locale::key},
#include "data/LocaleTable.inc"
#undef VM_LOCALE_KEY
    };
    // Keeps the loop from passing on a partial table: the include must supply as many entries as
    // Locale::Keys() lists.
    ASSERT_EQ(functions.size(), Locale::Keys().size());
    for (const int language :
         {Locale::English, Locale::ChineseSimplified, Locale::ChineseTraditional}) {
        Locale::SetLanguage(language);
        for (const auto& [key, function] : functions) {
            // An optional is compared with a string here. A name the lookup does not know gives an
            // empty optional, which is never equal to a string, so that fails too and needs no
            // separate check.
            EXPECT_EQ(Locale::GetValueByKey(key), function()) << key << " in language " << language;
        }
    }
}

// Pins the matching rule of the lookup: the whole name, with its exact case and without trimming.
// Callers have to pass a key just as it is listed.
TEST_F(LocaleTest, LookupByNameIsExactAndCaseSensitive) {
    Locale::SetLanguage(Locale::English);
    EXPECT_EQ(Locale::GetValueByKey("ExtraMaxHP"), "Max HP");
    // Job names arrive as enum names: only the fighter's is also a key.
    EXPECT_EQ(Locale::GetValueByKey("FIGHTER"), "FIGHTER");
    // The key and its English text differ only in case here, so this shows that the lookup goes by
    // the key. "MAGE", the text, is among the names that must not be found below.
    EXPECT_EQ(Locale::GetValueByKey("Mage"), "MAGE");
    // Near misses of real keys: other case, a blank before or after, and a prefix. "Language" and
    // "Keys" are functions of Locale but not text keys, so the lookup must not treat every member
    // name as a key.
    for (const char* name : {"extramaxhp", "EXTRAMAXHP", "ExtraMaxHp", "ExtraMaxHP ", " ExtraMaxHP",
                             "ExtraMax", "", "MAGE", "ARCHER", "Fighter", "Language", "Keys"}) {
        EXPECT_FALSE(Locale::GetValueByKey(name).has_value()) << '"' << name << '"';
    }
}

// Holds each list to the rule it stands for. Together with the test that the lists cover all keys,
// this means that a translation which starts or stops being shared has to move its key to another
// list.
TEST_F(LocaleTest, EachKeyHasTheShapeItIsListedWith) {
    // ExpPct, for instance, reads "Exp" in all three languages. Comparing both Chinese texts with
    // the English one is enough to show that all three are equal.
    for (const auto& key : sameEverywhereKeys) {
        const Texts t = TextsOf(key);
        EXPECT_EQ(t.simplified, t.english) << key;
        EXPECT_EQ(t.traditional, t.english) << key;
    }
    // ExtraMaxHP, for instance, is "生命上限" in both scripts and "Max HP" in English. Since the two
    // Chinese texts are equal, one comparison with English serves for both.
    for (const auto& key : oneChineseKeys) {
        const Texts t = TextsOf(key);
        EXPECT_EQ(t.simplified, t.traditional) << key;
        EXPECT_NE(t.simplified, t.english) << key;
    }
    // Here the Chinese texts are compared with English only. How the Simplified and Traditional
    // texts of these keys relate to each other is checked by conversion in the last test.
    for (const auto& key : threeTextKeys) {
        const Texts t = TextsOf(key);
        EXPECT_NE(t.simplified, t.english) << key;
        EXPECT_NE(t.traditional, t.english) << key;
    }
}

// Catches gaps in the table and characters pasted into an English text that are not ASCII, such as
// curly quotes or full-width punctuation.
TEST_F(LocaleTest, NoTextIsEmptyAndEnglishIsPlainText) {
    for (const auto& key : AllKeys()) {
        const Texts t = TextsOf(key);
        EXPECT_FALSE(t.english.empty()) << key;
        EXPECT_FALSE(t.simplified.empty()) << key;
        EXPECT_FALSE(t.traditional.empty()) << key;
        // Accepts the printable ASCII range from blank to tilde plus the line break, which
        // ExitMessage needs. A tab is refused. Each byte of a non-ASCII UTF-8 character is refused
        // as well: it is below the blank where char is signed and above the tilde where it is
        // unsigned.
        const bool plain = std::all_of(t.english.begin(), t.english.end(), [](char ch) {
            return ch == '\n' || (ch >= ' ' && ch <= '~');
        });
        EXPECT_TRUE(plain) << key << ": " << t.english;
    }
}

// Callers fill placeholders and colour tags in whatever language is shown, so a translation
// must keep every one of them.
TEST_F(LocaleTest, PlaceholdersAndColourTagsSurviveTranslation) {
    // Counts how often a token occurs in a text. Only the number is compared between languages,
    // because word order may move a marker to another place in the sentence.
    const auto count = [](const std::string& text, std::string_view token) {
        int n = 0;
        // The search resumes one byte after the last hit, so overlapping hits count separately:
        // "_$_" occurs twice in "_$_$_". When nothing more is found, find returns npos and the
        // loop ends.
        for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + 1)) {
            ++n;
        }
        return n;
    };
    // "_$0_" does not contain "_$_", so the two markers are counted independently. Opening and
    // closing colour tags are separate tokens, so a translation that loses only the closing one is
    // noticed. A new marker or colour used in a text must be added here to be covered.
    const std::vector<std::string_view> tokens = {"_$0_", "_$_", "<color=#DD2D4A>",
                                                  "<color=#4392F1>", "</color>"};
    for (const auto& key : AllKeys()) {
        const Texts t = TextsOf(key);
        for (const auto token : tokens) {
            // English is the reference. ConfirmDrop, for instance, has one "<color=#DD2D4A>" and
            // one "</color>" in English, so each Chinese text must have one of both. Zero against
            // zero also has to match, which catches a marker that appears only in a translation.
            EXPECT_EQ(count(t.simplified, token), count(t.english, token)) << key << " " << token;
            EXPECT_EQ(count(t.traditional, token), count(t.english, token)) << key << " " << token;
        }
    }
}

namespace {

// Words and characters written differently in the two scripts. Characters that Traditional
// also uses in other words (制 in 控制, 准, 游, 御) appear only inside whole words.
const std::vector<std::pair<std::string, std::string>> scriptWords = {
    {"制作", "製作"}, {"准备", "準備"}, {"游戏", "遊戲"}, {"防御", "防禦"}};
// Simplified comes first and Traditional second in each pair; ToTraditional and HasAny rely on
// that order. A character belongs here only if its Simplified form never appears in a correct
// Traditional text, because HasAny reports it wherever it finds it. A text that uses a new
// differing character needs a new pair, or the conversion leaves that character as it was.
const std::vector<std::pair<std::string, std::string>> scriptCharacters = {
    {"专", "專"}, {"丢", "丟"}, {"个", "個"}, {"乐", "樂"}, {"书", "書"}, {"买", "買"},
    {"仓", "倉"}, {"会", "會"}, {"伤", "傷"}, {"体", "體"}, {"写", "寫"}, {"减", "減"},
    {"击", "擊"}, {"剑", "劍"}, {"动", "動"}, {"单", "單"}, {"卖", "賣"}, {"却", "卻"},
    {"双", "雙"}, {"吗", "嗎"}, {"员", "員"}, {"团", "團"}, {"围", "圍"}, {"图", "圖"},
    {"声", "聲"}, {"备", "備"}, {"复", "復"}, {"头", "頭"}, {"对", "對"}, {"将", "將"},
    {"层", "層"}, {"属", "屬"}, {"币", "幣"}, {"师", "師"}, {"库", "庫"}, {"开", "開"},
    {"弃", "棄"}, {"张", "張"}, {"弹", "彈"}, {"态", "態"}, {"戏", "戲"}, {"战", "戰"},
    {"护", "護"}, {"拥", "擁"}, {"损", "損"}, {"数", "數"}, {"无", "無"}, {"时", "時"},
    {"机", "機"}, {"来", "來"}, {"枪", "槍"}, {"满", "滿"}, {"状", "狀"}, {"疗", "療"},
    {"确", "確"}, {"离", "離"}, {"级", "級"}, {"结", "結"}, {"继", "繼"}, {"续", "續"},
    {"药", "藥"}, {"获", "獲"}, {"虚", "虛"}, {"装", "裝"}, {"详", "詳"}, {"语", "語"},
    {"质", "質"}, {"购", "購"}, {"轴", "軸"}, {"这", "這"}, {"进", "進"}, {"连", "連"},
    {"选", "選"}, {"钉", "釘"}, {"锤", "錘"}, {"长", "長"}, {"闪", "閃"}, {"间", "間"},
    {"队", "隊"}, {"险", "險"}, {"页", "頁"}, {"项", "項"}, {"额", "額"}, {"点", "點"},
    {"须", "須"}, {"标", "標"}, {"们", "們"}, {"说", "說"}, {"读", "讀"}, {"过", "過"},
    {"还", "還"}, {"发", "發"}, {"边", "邊"}, {"术", "術"}, {"节", "節"}, {"钱", "錢"}};

// Rewrites a text from left to right, replacing what the tables know and copying the rest. For
// "回去准备" the first two characters are copied, then the word "准备" is replaced as a whole, giving
// "回去準備", the Traditional text of Town. It covers only the words and characters of the tables
// above and is no general converter.
std::string ToTraditional(const std::string& simplified) {
    std::string result;
    // A byte offset, not a character count. The Chinese characters here take three bytes each in
    // UTF-8, so the word "准备" moves it on by six.
    std::size_t at = 0;
    while (at < simplified.size()) {
        bool replaced = false;
        // Words are tried before single characters, so that a word is taken whole even if its
        // first character also had an entry of its own.
        for (const auto* table : {&scriptWords, &scriptCharacters}) {
            for (const auto& [from, to] : *table) {
                // The flag allows one replacement per pass. Without it the search would go on down
                // the tables from the offset that has just moved, and the result would depend on
                // the order of the entries. Near the end of the text compare uses only the bytes
                // that are left, so an entry longer than that simply does not match.
                if (!replaced && simplified.compare(at, from.size(), from) == 0) {
                    result += to;
                    at += from.size();
                    replaced = true;
                }
            }
        }
        if (!replaced) {
            // Copies a single byte, so an unknown character passes through in several rounds. No
            // entry can match halfway through it, because in UTF-8 the later bytes of a character
            // never look like the first byte of one.
            result += simplified[at++];
        }
    }
    return result;
}

// Tells whether a text contains a character from one column of scriptCharacters: the Simplified
// one when simplifiedSide is true, the Traditional one otherwise. The word table is left out on
// purpose, since a character such as 制 is also correct in Traditional, as in 控制.
bool HasAny(const std::string& text, bool simplifiedSide) {
    for (const auto& [simplified, traditional] : scriptCharacters) {
        if (text.find(simplifiedSide ? simplified : traditional) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

// The two scripts differ exactly where their characters do: a Traditional text is its Simplified
// text written in Traditional characters, and neither borrows the other's characters. A Chinese
// text shown for both scripts must therefore use only characters common to both.
TEST_F(LocaleTest, SimplifiedAndTraditionalEachKeepToTheirScript) {
    // The texts given in Traditional characters for both scripts, and the one Simplified text
    // that was given with a Traditional character in it.
    const std::set<std::string> givenInTraditional = {"DiscountSave", "SkillTutorial", "MustAccept",
                                                      "ActiveStatus"};
    // The one Traditional text that adds a word ("并") its Simplified text lacks.
    const std::set<std::string> givenWithOtherWording = {"RemoveStatus"};

    // Goes over all keys, not just those with three texts. For a key with one Chinese text both
    // checks look at the same string, which is how that string is held to characters common to
    // both scripts.
    for (const auto& key : AllKeys()) {
        const Texts t = TextsOf(key);
        // Applies without exception: the keys named above are excused only from the opposite
        // check, the one on their Simplified text.
        EXPECT_FALSE(HasAny(t.traditional, true)) << key << ": " << t.traditional;
        if (!givenInTraditional.contains(key)) {
            EXPECT_FALSE(HasAny(t.simplified, false)) << key << ": " << t.simplified;
        }
    }
    // Only these keys have separately written Chinese texts to compare. In the other two lists
    // both scripts show the same string, so a conversion would add nothing to the checks above.
    for (const auto& key : threeTextKeys) {
        if (givenWithOtherWording.contains(key)) {
            continue;
        }
        const Texts t = TextsOf(key);
        // A Traditional character that already stands in the Simplified text is copied unchanged,
        // so ActiveStatus passes here: "同時附加对手_$_" becomes "同時附加對手_$_", with only 对 replaced.
        EXPECT_EQ(ToTraditional(t.simplified), t.traditional) << key;
    }
}
