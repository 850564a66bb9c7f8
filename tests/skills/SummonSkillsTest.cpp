/*
 * Casts the skills that place minions, walls, traps and triggers, then reads the result from the
 * grid, the turn groups and the stats of what was made. SummonDatabase adds the needed rows to the
 * combat database, and the SummonSkills fixture registers the skill classes and object templates
 * those rows name. A scene test builds a grid, puts characters on it, teaches a skill with Learn
 * and casts it, mostly through UseOn. What appears lands in RecordingGroups, a component on the
 * manager's object, until the last test swaps in the real DungeonManager. Tests that loop over
 * cases destroy their objects and step the clock before building again.
 */
#include "skills/SummonSkills.h"

#include "actors/RoguelikeSummonController.h"
#include "battle/DungeonManager.h"
#include "dungeon/MapObject.h"
#include "dungeon/PathNode.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "support/CombatFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

// The skills that put things on the grid, used for real by characters of the combat scene:
// who or what appears where, with which numbers, in which group of the turn loop.

namespace {

using combat_test::CombatScene;
using combat_test::InstantClips;
using testing_support::LogCapture;
using Kind = vm::MapObject::RoguelikeObjectType;

// The groups of the turn loop as a record; characters it creates are placed on their tile.
class RecordingGroups : public engine::Component, public vm::IBattleGroups {
public:
    // Plain pointers that own nothing. Destroying an object does not take it out of these lists,
    // so the tests that loop over cases clear the list they count before casting again.
    std::vector<engine::GameObject*> enemies, mapObjects, summons;
    void AddEnemy(engine::GameObject* obj) override { enemies.push_back(obj); }
    void AddMapObject(engine::GameObject* obj) override { mapObjects.push_back(obj); }
    void AddSummon(engine::GameObject* obj) override { summons.push_back(obj); }
    // A dead summon stays in the list but is not found here, so after a replacement the list can
    // hold two entries while this returns the living one. Entries whose object has no
    // MapObjectController are passed over as well.
    engine::GameObject* FindSummon(std::string_view name) const override {
        for (engine::GameObject* s : summons) {
            auto* root = s->GetComponent<vm::MapObjectController>();
            if (s->name == name && root != nullptr && !root->IsDead()) {
                return s;
            }
        }
        return nullptr;
    }
    // Makes the scene object without a parent, puts it on its tile and records it among the
    // enemies. The movement controller is used unchecked, so the template behind the data must
    // supply one.
    engine::GameObject* CreateEnemy(const std::shared_ptr<vm::EnemyData>& data,
                                    vm::GridIndex index) override {
        engine::GameObject& object = data->CreateSceneObject(nullptr);
        object.GetComponent<vm::RoguelikeMovementController>()->SetIndex(index, false, 1, 0);
        enemies.push_back(&object);
        return &object;
    }
    void LeaveTurnGroups(engine::GameObject& obj) override {
        // The caller does not say which group the object is in, so all three are searched; erasing
        // a value that is absent changes nothing. The loop goes over pointers because a list of
        // the vectors themselves would be edited as copies.
        for (auto* group : {&enemies, &mapObjects, &summons}) {
            std::erase(*group, &obj);
        }
    }
};

// The first five ids are rows of the Enemy table and the last is a row of EnemyTemplate. Skill
// rows point at the first five through Factor3 or Factor4, depending on the class.
constexpr int kMinionRow = 10210;
constexpr int kBlockRow = 10220;
constexpr int kPieceRow = 10230;
constexpr int kTrapRow = 10240;
constexpr int kTriggerRow = 10250;
constexpr int kCloneTemplate = 60910;

// Starts from the combat database because the tests still need its rows, such as enemy 10100 and
// skill 20001. Skills and enemies are appended to the tables already there, while EnemyTemplate
// and EnemyLevel are replaced whole.
nlohmann::json SummonDatabase() {
    using nlohmann::json;
    json document = combat_test::CombatDatabaseJson();
    auto skill = [](int id, const std::string& cls, int target, const json& extra) {
        json r = {{"ID", id},
                  {"SkillGroup", id},
                  {"Class", cls},
                  {"Active", true},
                  {"Range", 1},
                  {"TargetValue", target},
                  {"TypeValue", 1},
                  {"Cost", {0}},
                  {"Factor1", {100}},
                  {"BreakValue", {0}},
                  {"HitAnimation", "FX/HitSlash"}};
        // The extra keys overwrite the defaults, so 23908 ends with TargetValue from the argument
        // but Range 3 instead of 1. The merge is shallow: an array given here replaces the default
        // array and is not joined to it.
        r.update(extra);
        return r;
    };
    auto& skills = document["Skill"];
    // Factor2 is how many minions are called, here three, and Factor3 the enemy row they are made
    // from.
    skills.push_back(
        skill(23901, "SummonMinion", 3,
              {{"Factor2", {3}}, {"Factor3", {kMinionRow}}, {"EffectAnimation", "FX/HitSlash"}}));
    // Factor3 and Factor4 are read in pairs: template 60901 has weight 10 and template 60902 has
    // weight 20. The skill level decides how many pairs are candidates.
    skills.push_back(skill(23902, "Summon", 3,
                           {{"Range", 1}, {"Factor3", {60901, 60902}}, {"Factor4", {10, 20}}}));
    // Factor2 is the number of copies, so one cast makes two.
    skills.push_back(skill(23903, "Clone", 3, {{"Factor2", {2}}, {"Range", 1}}));
    skills.push_back(skill(23904, "IceWall", 2, {{"Range", 3}, {"Factor3", {kBlockRow}}}));
    skills.push_back(skill(23905, "FireWall", 2, {{"Range", 3}, {"Factor3", {kPieceRow}}}));
    skills.push_back(skill(23906, "FireWallAttack", 1, {{"TypeValue", 3}, {"Factor2", {100}}}));
    // The factors are read at the skill level. Level 0 gives 100 % of the caster's MagAtk and one
    // trap per arm, level 1 gives 200 % and two per arm. Factor4 names the row of the trap object.
    skills.push_back(skill(23907, "Trap", 1,
                           {{"Range", 3},
                            {"Factor2", {100, 200}},
                            {"Factor3", {1, 2}},
                            {"Factor4", {kTrapRow}},
                            {"EffectAnimation", "FX/HitSlash"}}));
    // Factor3 is the skill the placed object will carry and Factor4 the row the object itself is
    // built from.
    skills.push_back(skill(23908, "DelayedTrigger", 2,
                           {{"Range", 3}, {"Factor3", {20001}}, {"Factor4", {kTriggerRow}}}));
    // A wall whose block has no template.
    skills.push_back(skill(23909, "IceWall", 2, {{"Range", 3}, {"Factor3", {10260}}}));
    // Traps that take no tile, as the falling cinders of the floors.
    skills.push_back(skill(23910, "Trap", 1,
                           {{"Range", 3},
                            {"Factor2", {100, 200}},
                            {"Factor3", {1, 2}},
                            {"Factor4", {kTriggerRow}},
                            {"EffectAnimation", "FX/HitSlash"}}));
    // Gives a row with the default skill 20001. Rows for objects that should hold no skill must
    // pass an empty Skills array, since leaving the key out keeps the default.
    auto enemy = [](int id, const std::string& prefab, const json& extra) {
        json r = {{"ID", id},
                  {"Prefab", prefab},
                  {"Scale", 1},
                  {"MaxHP", 100},
                  {"MaxMP", 50},
                  {"PhyAtk", 50},
                  {"MagAtk", 40},
                  {"Hit", 100},
                  {"CritDmg", 150},
                  {"RemoveAfterDead", 2},
                  {"Treasure", {{"Exp", 1}}},
                  {"Skills", {{{"SkillId", 20001}, {"Weight", 1}}}}};
        r.update(extra);
        return r;
    };
    // Runs before the new rows are pushed, so it changes just the rows taken over from the combat
    // database. The new ones get Scale 1 from the lambda.
    for (auto& row : document["Enemy"]) {
        row["Scale"] = 1;
    }
    auto& enemies = document["Enemy"];
    enemies.push_back(enemy(kMinionRow, "Rat", {{"MaxHP", 30}}));
    enemies.push_back(enemy(kBlockRow, "TestIceBlock", {{"MaxHP", 40}, {"Skills", json::array()}}));
    enemies.push_back(enemy(kPieceRow, "TestFirePiece", {{"Skills", {{{"SkillId", 23906}}}}}));
    // PhyAtk 1 is far from the 40 and 90 the trap test expects, so a trap that kept its row's
    // attack would be noticed.
    enemies.push_back(enemy(kTrapRow, "TestTrap", {{"PhyAtk", 1}}));
    enemies.push_back(enemy(kTriggerRow, "TestTrigger", {{"Skills", json::array()}}));
    // No template is registered under this prefab name. Skill 23909 points here to make the
    // creation of its block fail.
    enemies.push_back(enemy(10260, "NoSuchBlock", {{"Skills", json::array()}}));
    auto templ = [](int id, const json& extra) {
        json r = {{"ID", id},
                  {"Level", 0},
                  {"Prefab", "Rat"},
                  {"Scale", 1},
                  {"MaxHP", 80},
                  {"PlayerKillFactor", 1},
                  {"Treasure", {{"Exp", 1}}},
                  {"Skills", {{{"SkillId", 20001}, {"Weight", 1}}}}};
        r.update(extra);
        return r;
    };
    // The first two templates differ in MaxHP alone, 81 against 82, which lets the tests tell from
    // the stats which one was chosen. The third carries the Clone skill 23903 next to 20001.
    document["EnemyTemplate"] = json::array({
        templ(60901, {{"MaxHP", 81}}),
        templ(60902, {{"MaxHP", 82}}),
        // The splitter: scaled by level row 1 it has PhyAtk 9 and Dodge -3 (the row adds 11).
        templ(kCloneTemplate,
              {{"PhyAtk", 9},
               {"Dodge", -14},
               {"MagAtk", 7},
               {"Crit", 5},
               {"Skills",
                {{{"SkillId", 20001}, {"Weight", 1}}, {{"SkillId", 23903}, {"Weight", 1}}}}}),
    });
    json levels = json::array();
    // Rows 1 to 6 cover the level rows 1, 4 and 5 that the candidate test expects. With HP and Atk
    // at zero the template's own values come through: MaxHP stays 81 and PhyAtk stays 9, so the
    // expected numbers can be read off the templates.
    for (int level = 1; level <= 6; ++level) {
        levels.push_back({{"Level", level},
                          {"HP", 0},
                          {"Def", 0},
                          {"Atk", 0},
                          {"MonsterDef", 0},
                          {"MonsterKillFactor", 0},
                          {"PlayerKillFactor", 1}});
    }
    document["EnemyLevel"] = levels;
    return document;
}

class SummonSkills : public CombatScene {
protected:
    // The skill classes and the database are set up before any character exists, since characters
    // are built from both. The parts hold pointers to members of the fixture, so objects made from
    // the templates rely on the fixture outliving them.
    SummonSkills() {
        skillClasses = vm::NewSkillRegistry();
        vm::RegisterSummonSkills(skillClasses);
        // These class names are bound to the test strike, so a row that names one of them gives a
        // skill with predictable behaviour instead of the game's own class.
        for (const char* name : {"NormalAttack", "BowAttack", "ElectroShoot", "GeneralBuff",
                                 "HeavyAttack", "InteractAction"}) {
            skillClasses.Register<combat_test::TestStrike>(name);
        }
        UseDatabase(SummonDatabase());
        vm::CharacterParts parts{&db, &skillClasses, &statusClasses, false};
        // The flag after the kind says whether the object takes its tile. Ice blocks and traps do;
        // fire pieces and triggers do not, and lie among the node's scene objects, so they can
        // share a node with a character.
        RegisterObject("Character/TestIceBlock", Kind::DestroyableItem, true, parts);
        RegisterObject("Character/TestFirePiece", Kind::DestroyableItem, false, parts);
        RegisterObject("Character/TestTrap", Kind::DestroyableItem, true, parts);
        RegisterObject("Character/TestTrigger", Kind::SkillTrigger, false, parts);
        groups = &manager->gameObject().AddComponent<RecordingGroups>();
        // Minions are parented under this container, which is looked up by name, so it has to
        // exist before the first cast.
        engine().CreateObject(vm::PlacementSkill::ContainerName);
    }

    // The path is "Character/" followed by the Prefab of the enemy row; if the two differ, the
    // object cannot be made. The callback runs later, when an object is created, so it captures
    // its arguments by value. The flags are set after BuildCharacter because that call is what
    // adds the MapObject.
    void RegisterObject(const char* path, Kind kind, bool blocks, vm::CharacterParts parts) {
        engine().templates().Register(path, [kind, blocks, parts](engine::GameObject& object) {
            vm::BuildCharacter(object, kind, parts);
            auto* map = object.GetComponent<vm::MapObject>();
            map->isOccupied = blocks;
            map->isCharacter = false;
            map->isMoveable = false;
        });
    }

    // The level counts from zero and selects the entry of the factor arrays, so 0 reads the first.
    // The id must be in the Skill table. The skill is returned so that a test can cast it again or
    // ask whether it is done. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    std::shared_ptr<vm::ISkill> Learn(engine::GameObject& who, int id, int level = 0) {
        auto& ability = Part<vm::RoguelikeAbilityController>(who);
        EXPECT_TRUE(ability.LearnSkill(0, db.FindSkillConfigData(id)));
        auto skill = ability.GetSkill(id);
        skill->data()->SetLevel(level);
        return skill;
    }

    // Uses the skill on the node and lets it run to its end.
    void UseOn(engine::GameObject& who, const std::shared_ptr<vm::ISkill>& skill,
               vm::PathNode& node, float seconds = 5.0f) {
        auto use = Part<vm::RoguelikeAttackController>(who).UseSkill(skill, node);
        // Settled covers failure too, so the next line asks separately that the use resolved. A
        // failing ASSERT leaves just this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(RunUntilSettled(use, seconds));
        ASSERT_TRUE(use.IsResolved());
    }

    // The grid as text: '#' wall, '.' free, 'C' the caster, and the letter of every other
    // occupant's or object's template ('R' rat, 'I' ice, 'F' fire, 'T' trap, 'G' trigger).
    std::vector<std::string> Picture(int width, int height, engine::GameObject* caster) const {
        std::vector<std::string> rows;
        // Rows go from the highest y down, so the first string is the top of the grid and up in
        // the picture is up on the map. In a grid five high, row 0 of the text is y 4.
        for (int y = height - 1; y >= 0; --y) {
            std::string line;
            for (int x = 0; x < width; ++x) {
                vm::PathNode& node = Node(x, y);
                char c = node._IsWalkable ? '.' : '#';
                auto letter = [&](engine::GameObject* o) {
                    if (o == caster) {
                        return 'C';
                    }
                    // Names are searched, not compared whole, so a prefix or suffix added to the
                    // template name does no harm. Whatever matches none of the four, a player or a
                    // summon included, is drawn as a rat.
                    const std::string& n = o->name;
                    if (n.find("IceBlock") != std::string::npos)
                        return 'I';
                    if (n.find("FirePiece") != std::string::npos)
                        return 'F';
                    if (n.find("TestTrap") != std::string::npos)
                        return 'T';
                    if (n.find("TestTrigger") != std::string::npos)
                        return 'G';
                    return 'R';
                };
                // An occupant hides what lies on its node: a fire piece under a rat is drawn as
                // 'R'. Without an occupant the last live scene object gives the letter, and
                // handles whose object is gone are skipped.
                if (engine::GameObject* o = node.occupiedObject()) {
                    c = letter(o);
                } else {
                    for (const auto& h : node.sceneObjects) {
                        if (engine::GameObject* o = h.Get()) {
                            c = letter(o);
                        }
                    }
                }
                line += c;
            }
            rows.push_back(line);
        }
        return rows;
    }

    // Makes an enemy from a template scaled by a level row, which PutEnemy with its Enemy row id
    // does not do. The saved part is given the template id, the level row and the Template type,
    // so the record names the table its id belongs to. The shared data is kept in characters for
    // the length of the test.
    engine::GameObject& PutFromTemplate(int x, int y, int templateId, int levelRow) {
        auto data = vm::EnemyData::Create(db, vm::IShopPurchases::None(), templateId, levelRow);
        data->GetCharacterDynamicData().CharacterId = templateId;
        data->GetCharacterDynamicData().ConfigLevel = levelRow;
        data->GetCharacterDynamicData().EnemyDataType = vm::EnemyWeight::EnemyDataType::Template;
        characters.push_back(data);
        engine::GameObject& object = data->CreateSceneObject(nullptr);
        object.AddComponent<InstantClips>();
        object.AddComponent<combat_test::RecordingBars>();
        Part<vm::RoguelikeMovementController>(object).SetIndex({x, y}, false, 1, 0);
        Part<vm::RoguelikeAttackController>(object).FindDefaultSkills();
        return object;
    }

    // Owned by the manager's object, not by the fixture. The last test destroys it, after which
    // this pointer must not be used.
    RecordingGroups* groups = nullptr;
};

// Three minions are wanted. Around (1, 1) in the second grid just (1, 0) and (2, 0) are free, so
// none is called rather than two, yet the use still resolves and its animation plays.
TEST_F(SummonSkills, SummonMinionCallsAllOrNoneAroundItsCaster) {
    struct Case {
        const char* what;
        std::vector<std::string> grid;
        int casterX, casterY;
        std::size_t minions;
    };
    // clang-format off
    const Case cases[] = {
        {"eight free nodes, three minions", {".....", ".....", "....."}, 1, 1, 3},
        // Walls leave two free nodes in range: nothing.
        {"two free nodes for three",        {"###..", "#.#..", "#..##"}, 1, 1, 0},
        {"exactly three",                   {"##...", "#..##", "#..##"}, 1, 1, 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.grid);
        groups->enemies.clear();
        engine::GameObject& caster = PutEnemy(c.casterX, c.casterY, 10100);
        auto skill = Learn(caster, 23901);
        UseOn(caster, skill, Node(c.casterX, c.casterY));
        EXPECT_EQ(groups->enemies.size(), c.minions);
        for (engine::GameObject* minion : groups->enemies) {
            EXPECT_NE(minion->GetComponent<vm::RoguelikeSummonController>(), nullptr);
            auto* map = minion->GetComponent<vm::MapObject>();
            ASSERT_NE(map->pathNode.Get(), nullptr);
            // The link is checked from both ends: the minion knows its node and the node names the
            // minion as occupant. The two distance checks allow diagonal neighbours, which is what
            // Range 1 means here.
            EXPECT_EQ(map->pathNode->occupiedObject(), minion);
            EXPECT_LE(std::abs(map->pathNode->x() - c.casterX), 1);
            EXPECT_LE(std::abs(map->pathNode->y() - c.casterY), 1);
            EXPECT_EQ(Data(*minion).GetMaxHP(), 30);
            EXPECT_EQ(minion->transform().parent(),
                      &engine::Find(vm::PlacementSkill::ContainerName)->transform());
        }
        // The animation and the effect play either way.
        const auto& played = Part<InstantClips>(caster).played;
        EXPECT_NE(std::find(played.begin(), played.end(), "Summon"), played.end());
        bool effect = false;
        // The effect is found as a child of the caster, under the last part of the path
        // "FX/HitSlash" in the skill row's EffectAnimation.
        for (engine::Transform* child : caster.transform().children()) {
            effect |= child->gameObject().name == "HitSlash";
        }
        EXPECT_TRUE(effect) << "the summoning effect over the caster";
        for (engine::GameObject* minion : groups->enemies) {
            engine::Destroy(*minion);
        }
        engine::Destroy(caster);
        clock().Step(0.01f);
    }
}

// Needs no scene, as Candidates works from the database alone. It returns skill level + 1 entries,
// each with its template already scaled: the templates have Level 0, while the candidates carry
// row 4 for a caster of level 10 and row 5 for level 11.
TEST_F(SummonSkills, SummonCandidatesFollowTheLevelsLearntAndTheCastersLevel) {
    auto row = db.FindSkillConfigData(23902);
    struct Case {
        int skillLevel, casterLevel;
        std::vector<int> maxHP; // identifies the template of each candidate
        std::vector<int> weights;
        int levelRow;
    };
    // clang-format off
    const Case cases[] = {
        {0, 10, {81},         {10},         4},
        // The third level: entries 0, 1 and 2, the short arrays repeating their last entry.
        {2, 10, {81, 82, 82}, {10, 20, 20}, 4},
        {1, 11, {81, 82},     {10, 20},     5},
        {0, 1,  {81},         {10},         1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.skillLevel << " caster " << c.casterLevel);
        auto candidates = vm::Summon::Candidates(db, *row, c.skillLevel, c.casterLevel);
        // Must stop the test on a mismatch, because the loop below indexes all three vectors with
        // the same counter.
        ASSERT_EQ(candidates.size(), c.maxHP.size());
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            EXPECT_EQ(candidates[i].weight, c.weights[i]);
            EXPECT_EQ(candidates[i].obj->MaxHP, c.maxHP[i]);
            EXPECT_EQ(candidates[i].obj->Level, c.levelRow);
        }
    }
}

// At skill level 0 there is a single candidate, template 60901, so the weighted choice can give
// just one result and MaxHP 81 is certain.
TEST_F(SummonSkills, ASummonFightsOnThePlayersSideWithItsCastersDefences) {
    Build({".....", ".....", "....."});
    engine::GameObject& player = PutPlayer(2, 1);
    auto skill = Learn(player, 23902);
    UseOn(player, skill, Node(2, 1));
    ASSERT_EQ(groups->summons.size(), 1u);
    engine::GameObject& summon = *groups->summons[0];
    // The name is built from the skill's id. FindSummon searches by this name, which is how a
    // later cast finds the summon it has to replace.
    EXPECT_EQ(summon.name, "Summon-23902");
    EXPECT_EQ(Part<vm::MapObject>(summon).roguelikeObjectType, Kind::PlayerSummon);
    EXPECT_NE(summon.GetComponent<vm::RoguelikeSummonController>(), nullptr);
    EXPECT_EQ(Data(summon).GetMaxHP(), 81);
    EXPECT_EQ(Data(summon).GetHP(), 81);
    // The caster's defences, kept through a reload of the summon's stats.
    Part<vm::RoguelikeAbilityController>(summon).ReloadData();
    EXPECT_EQ(Data(summon).GetPhyDef(), Data(player).GetPhyDef());
    EXPECT_EQ(Data(summon).GetMagDef(), Data(player).GetMagDef());
}

// The old summon has to die and free its tile before a place is sought for the new one. With room,
// the first summon itself stands on (2, 1), the one free neighbour, so the second could not appear
// if the order were reversed. Without room, the first is lost and nothing replaces it.
TEST_F(SummonSkills, ASecondSummonReplacesTheFirstEvenWithNoRoomLeft) {
    struct Case {
        const char* what;
        bool roomLeft;
    };
    const Case cases[] = {{"room for the second", true}, {"no room left", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The player's one free neighbour is (2, 1); (4, 1) lies out of its reach.
        Build({"#####", "#..#.", "#####"});
        groups->summons.clear();
        engine::GameObject& player = PutPlayer(1, 1);
        auto skill = Learn(player, 23902);
        UseOn(player, skill, Node(1, 1));
        ASSERT_EQ(groups->summons.size(), 1u);
        engine::GameObject* first = groups->summons[0];
        engine::GameObject* blocker = nullptr;
        if (!c.roomLeft) {
            // The first summon walked off; a rat stands where it was.
            Part<vm::RoguelikeMovementController>(*first).SetIndex({4, 1}, false, 1, 0);
            blocker = &PutEnemy(2, 1, 10100);
        }
        UseOn(player, skill, Node(1, 1));
        EXPECT_TRUE(Part<vm::MapObjectController>(*first).IsDead());
        // The record keeps the dead summon, so two entries mean that a second one was added and
        // one entry that none was. The next line asks whether a living one is left.
        EXPECT_EQ(groups->summons.size(), c.roomLeft ? 2u : 1u);
        EXPECT_EQ(groups->FindSummon("Summon-23902") != nullptr, c.roomLeft);
        for (engine::GameObject* s : groups->summons) {
            engine::Destroy(*s);
        }
        if (blocker != nullptr) {
            engine::Destroy(*blocker);
        }
        engine::Destroy(player);
        clock().Step(0.01f);
    }
}

// Halving truncates toward zero: PhyAtk 9 gives 4, and Dodge -3 gives -1 where rounding down would
// give -2. The caster's HP is set to 33 first, so that the copies can be seen to take its current
// HP and not their full MaxHP.
TEST_F(SummonSkills, CopiesKeepHalvedStatsAndCannotSplitAgain) {
    Build({".....", ".....", "....."});
    engine::GameObject& caster = PutFromTemplate(2, 1, kCloneTemplate, 1);
    ASSERT_EQ(Data(caster).GetPhyAtk(), 9);
    ASSERT_EQ(Data(caster).GetDodge(), -3);
    Data(caster).SetHP(33);
    auto skill = Part<vm::RoguelikeAbilityController>(caster).GetSkill(23903);
    ASSERT_TRUE(skill);
    UseOn(caster, skill, Node(2, 1));
    ASSERT_EQ(groups->enemies.size(), 2u);
    for (engine::GameObject* copy : groups->enemies) {
        auto& ability = Part<vm::RoguelikeAbilityController>(*copy);
        // Also after the reload every status change does.
        for (int reload = 0; reload < 2; ++reload) {
            SCOPED_TRACE(reload);
            // The first pass reads the fresh copy and the second reads it after a reload. A
            // halving lost in the reload would show PhyAtk 9, and one applied to the halved value
            // would show 2.
            const vm::ICharacter& d = Data(*copy);
            EXPECT_EQ(d.GetPhyAtk(), 4);
            EXPECT_EQ(d.GetDodge(), -1);
            // MagAtk 7 + ceil(9 / 2) from the level row: 12.
            EXPECT_EQ(d.GetMagAtk(), 6);
            EXPECT_EQ(d.GetCrit(), 2);
            EXPECT_EQ(d.GetMaxHP(), Data(caster).GetMaxHP()) << "MaxHP is not halved";
            EXPECT_EQ(d.GetHP(), 33);
            ability.ReloadData();
        }
        EXPECT_EQ(ability.GetSkill(23903), nullptr) << "a copy cannot copy itself";
        EXPECT_NE(ability.GetSkill(20001), nullptr);
    }
    // Taking the skill from the copies must leave the caster's own list alone, so the original can
    // split again.
    EXPECT_NE(Part<vm::RoguelikeAbilityController>(caster).GetSkill(23903), nullptr);
}

// The flanks lie across the line of aim. From (0, 2) toward (2, 2) they are (2, 1) and (2, 3);
// toward (1, 3), a diagonal, they are (0, 4) and (2, 2). Flanks that are walls or off the grid are
// left out without an error line.
TEST_F(SummonSkills, IceWallBlocksTheTargetAndItsFreeFlanks) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        vm::GridIndex target;
        std::vector<std::string> after;
        bool occupiedLine;
    };
    // The caster stands at (0, 2), aiming right along its row.
    // clang-format off
    const Case cases[] = {
        {"open ground",      {"...", "...", "...", "...", "..."}, {2, 2},
                             {"...", "..I", "C.I", "..I", "..."}, false},
        {"a wall on a flank", {"...", "..#", "...", "...", "..."}, {2, 2},
                             {"...", "..#", "C.I", "..I", "..."}, false},
        // A rat on the target node: only the flanks, and the creation's error line.
        {"occupied target",  {"...", "...", "..R", "...", "..."}, {2, 2},
                             {"...", "..I", "C.R", "..I", "..."}, true},
        {"diagonal aim",     {"...", "...", "...", "...", "..."}, {1, 3},
                             {"I..", ".I.", "C.I", "...", "..."}, false},
        // Across a diagonal from (0, 2) to (2, 4) both flanks lie off the grid.
        {"flanks off grid",  {"...", "...", "...", "...", "..."}, {2, 4},
                             {"..I", "...", "C..", "...", "..."}, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> grid;
        for (const std::string& row : c.before) {
            std::string r = row;
            // Build gets bare ground with walls; the rats in the drawing are put on it afterwards
            // as real enemies.
            std::replace(r.begin(), r.end(), 'R', '.');
            grid.push_back(r);
        }
        Build(grid);
        groups->mapObjects.clear();
        std::vector<engine::GameObject*> placed;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 3; ++x) {
                // The drawing's first string is the top row, so y is turned round: the rat in
                // string 2 of five stands at y 2.
                if (c.before[static_cast<std::size_t>(4 - y)][static_cast<std::size_t>(x)] == 'R') {
                    placed.push_back(&PutEnemy(x, y, 10100));
                }
            }
        }
        engine::GameObject& caster = PutEnemy(0, 2, 10100);
        // The instant clip raises the Shoot event when this trigger plays, and that event is what
        // makes the skill place its blocks.
        Part<InstantClips>(caster).clips["AttackCastTrigger"] = {"Shoot"};
        auto skill = Learn(caster, 23904);
        LogCapture log;
        UseOn(caster, skill, Node(c.target.x, c.target.y));
        EXPECT_EQ(Picture(3, 5, &caster), c.after);
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Enemy position was occupied at"),
                  c.occupiedLine);
        EXPECT_TRUE(log.Contains("IceWall Shoot Done"));
        std::size_t blocks = 0;
        for (const auto& row : c.after) {
            blocks += static_cast<std::size_t>(std::count(row.begin(), row.end(), 'I'));
        }
        EXPECT_EQ(groups->mapObjects.size(), blocks);
        for (engine::GameObject* b : groups->mapObjects) {
            EXPECT_EQ(Data(*b).GetMaxHP(), 40);
            engine::Destroy(*b);
        }
        for (engine::GameObject* p : placed) {
            engine::Destroy(*p);
        }
        engine::Destroy(caster);
        clock().Step(0.01f);
    }
}

// The failure has to stay inside the creation: the error names the template path, the target node
// is left free, and the use resolves instead of hanging.
TEST_F(SummonSkills, ABlockWithoutATemplateIsNamedAndTheUseStillEnds) {
    Build({"...", "...", "..."});
    engine::GameObject& caster = PutEnemy(0, 1, 10100);
    Part<InstantClips>(caster).clips["AttackCastTrigger"] = {"Shoot"};
    auto skill = Learn(caster, 23909);
    LogCapture log;
    UseOn(caster, skill, Node(2, 1));
    EXPECT_TRUE(groups->mapObjects.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Character/NoSuchBlock")) << log.Dump();
    EXPECT_TRUE(log.Contains("IceWall Shoot Done"));
    EXPECT_FALSE(Node(2, 1).IsOccupied());
}

// Unlike ice blocks, fire pieces do not take their tile, so the flank at (2, 3) gets its piece
// although a rat stands there.
TEST_F(SummonSkills, FireWallBurnsTheTargetAndBothFlanksWhateverTheyHold) {
    Build({"...", "...", "...", "...", "..."});
    engine::GameObject& rat = PutEnemy(2, 3, 10100);
    engine::GameObject& caster = PutEnemy(0, 2, 10100);
    Part<InstantClips>(caster).clips["AttackCastTrigger"] = {"Shoot"};
    auto skill = Learn(caster, 23905);
    LogCapture log;
    UseOn(caster, skill, Node(2, 2));
    EXPECT_TRUE(log.Contains("Fire Shoot Done"));
    ASSERT_EQ(groups->mapObjects.size(), 3u);
    // A set makes the order of creation irrelevant, and two pieces on one node would leave fewer
    // than three cells, so the comparison below also rules out duplicates.
    std::set<std::pair<int, int>> cells;
    for (engine::GameObject* piece : groups->mapObjects) {
        auto* node = Part<vm::MapObject>(*piece).pathNode.Get();
        ASSERT_NE(node, nullptr);
        cells.insert({node->x(), node->y()});
        // The piece lies in the node's objects; the rat still holds its node.
        EXPECT_NE(std::find_if(node->sceneObjects.begin(), node->sceneObjects.end(),
                               [piece](const auto& h) { return h.Get() == piece; }),
                  node->sceneObjects.end());
        // The caster's level-2 stats, through a reload as well.
        Part<vm::RoguelikeAbilityController>(*piece).ReloadData();
        EXPECT_EQ(Data(*piece).GetMagAtk(), Data(caster).GetMagAtk());
        EXPECT_EQ(Data(*piece).GetPhyAtk(), Data(caster).GetPhyAtk());
    }
    EXPECT_EQ(cells, (std::set<std::pair<int, int>>{{2, 1}, {2, 2}, {2, 3}}));
    EXPECT_EQ(Node(2, 3).occupiedObject(), &rat);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "occupied"));
}

TEST_F(SummonSkills, AFirePieceBurnsWhatStandsInItWithMagic) {
    Build({"...", "..."});
    engine::GameObject& piece = PutEnemy(0, 0, kPieceRow);
    engine::GameObject& rat = PutEnemy(1, 0, 10100);
    auto skill = Learn(piece, 23906);
    testing_support::RandomScope scope(std::make_shared<testing_support::ScriptedRandom>(1));
    UseOn(piece, skill, Node(1, 0));
    // MagAtk 40 x Factor2 100 %, spread within 0.9 to 1.1, no magical defence.
    const int lost = 100 - Data(rat).GetHP();
    // The range also tells magic from a physical blow: the row's PhyAtk of 50 under the same
    // spread would give 45 to 55, above the upper limit.
    EXPECT_GE(lost, 36);
    EXPECT_LE(lost, 44);
    EXPECT_TRUE(skill->done());
}

// From (0, 2) toward (2, 2) the far side is (3, 2) and the arms begin at (4, 3) and (4, 1). A
// second entry moves one step outward along its arm, to (5, 4) and (5, 0). A node that cannot take
// a trap is skipped and the rest are still placed.
TEST_F(SummonSkills, TrapsGoBehindTheTargetOnTwoArms) {
    struct Case {
        const char* what;
        vm::GridIndex caster, target;
        int savedLevel; // Factor3 entries per arm: 1 at level 0, 2 at level 1
        // The walls ('#') stand before the cast as well.
        std::vector<std::string> after;
        // Stands last with a default, so that cases using the ordinary trap can leave it out. The
        // final case gives 23910, whose object takes no tile and is drawn as 'G'.
        int skill = 23907;
    };
    // clang-format off
    const Case cases[] = {
        // The far side, then each arm one node further per entry, in the arm's direction.
        {"right, one per arm",   {0, 2}, {2, 2}, 0,
            {".......", "....T..", "C.RT...", "....T..", "......."}},
        {"right, two per arm",   {0, 2}, {2, 2}, 1,
            {".....T.", "....T..", "C.RT...", "....T..", ".....T."}},
        // The arms' second entries lie off the grid.
        {"up, two per arm",      {3, 0}, {3, 2}, 1,
            {"..T.T..", "...T...", "...R...", ".......", "...C..."}},
        {"up-right diagonal",    {1, 0}, {3, 2}, 0,
            {"....T..", "....TT.", "...R...", ".......", ".C....."}},
        // A node the creation refuses (a rat behind the target) is skipped.
        {"far side taken",       {0, 2}, {2, 2}, 0,
            {".......", "....T..", "C.RR...", "....T..", "......."}},
        // A target against a wall: no trap in the wall, the others stand, nothing is an error.
        {"wall on an arm",       {0, 2}, {2, 2}, 0,
            {".......", "....#..", "C.RT...", "....T..", "......."}},
        {"wall on the far side", {0, 2}, {2, 2}, 0,
            {".......", "....T..", "C.R#...", "....T..", "......."}},
        // An arm goes on past a wall in its way.
        {"wall inside an arm",   {0, 2}, {2, 2}, 1,
            {".....T.", "....#..", "C.RT...", "....T..", ".....T."}},
        {"down against walls",   {3, 4}, {3, 3}, 1,
            {"...C...", "...R...", "...T...", "..#.T..", "#######"}},
        {"wall, trap takes no tile", {3, 4}, {3, 3}, 0,
            {"...C...", "...R...", "...G...", "..#.G..", "#######"}, 23910},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ground is derived from the expected picture: walls stay and all other cells become
        // free. This ties the walls of a case to its result, so they are written once.
        std::vector<std::string> ground;
        for (std::string row : c.after) {
            std::replace_if(
                row.begin(), row.end(), [](char cell) { return cell != '#'; }, '.');
            ground.push_back(row);
        }
        Build(ground);
        groups->mapObjects.clear();
        engine::GameObject& rat = PutEnemy(c.target.x, c.target.y, 10100);
        // The case is recognised by its text, so renaming it in the table would leave out the
        // second rat and the expected error.
        const bool farSideTaken = std::string(c.what) == "far side taken";
        engine::GameObject* behind = farSideTaken ? &PutEnemy(3, 2, 10100) : nullptr;
        engine::GameObject& caster = PutEnemy(c.caster.x, c.caster.y, 10100);
        // The Hit event of this clip strikes the target. The traps do not depend on it, as they
        // are placed before the skill waits for the event.
        Part<InstantClips>(caster).clips["CastTrigger"] = {"Hit"};
        auto skill = Learn(caster, c.skill, c.savedLevel);
        LogCapture log;
        UseOn(caster, skill, Node(c.target.x, c.target.y));
        EXPECT_EQ(Picture(7, 5, &caster), c.after);
        // Only the creation's own line for the taken node.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), farSideTaken ? 1u : 0u) << log.Dump();
        // floor(Factor2 / 100 x MagAtk 40 + level x 10), on the live trap and after a reload.
        const int expected = c.savedLevel == 0 ? 40 : 90;
        // Both numbers can be traced: 100 % of 40 plus 0 is 40 at level 0, and 200 % of 40 plus 10
        // is 90 at level 1. The reload would bring back the row's PhyAtk if the trap did not keep
        // the computed one.
        for (engine::GameObject* trap : groups->mapObjects) {
            EXPECT_NE(trap->GetComponent<vm::RoguelikeSummonController>(), nullptr);
            EXPECT_EQ(Data(*trap).GetPhyAtk(), expected);
            Part<vm::RoguelikeAbilityController>(*trap).ReloadData();
            EXPECT_EQ(Data(*trap).GetPhyAtk(), expected);
            engine::Destroy(*trap);
        }
        EXPECT_LT(Data(rat).GetHP(), 100) << "the cast clip's hit strikes the target";
        engine::Destroy(rat);
        if (behind != nullptr) {
            engine::Destroy(*behind);
        }
        engine::Destroy(caster);
        clock().Step(0.01f);
    }
}

// In the first case 200 % of 55 is 110, and level 1 adds 10 for 120. With MagAtk 0 the level part
// remains, so level 3 still gives 30.
TEST_F(SummonSkills, TrapAttackFromTheCastersMagicAndTheSkillLevel) {
    struct Case {
        int percent, magAtk, level, phyAtk;
    };
    // clang-format off
    const Case cases[] = {
        {200, 55, 1, 120},
        {100, 40, 0, 40},
        {150, 33, 0, 49}, // 49.5 floors
        {50,  0,  3, 30},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(vm::Trap::TrapPhyAtk(c.percent, c.magAtk, c.level), c.phyAtk);
    }
}

// Up means a greater y. Equal offsets on both axes give a diagonal, while the uneven step from (3,
// 3) to (2, 1) counts as Down. A target on the caster's own node also gets an answer, DownRight,
// so no case is left without a direction.
TEST_F(SummonSkills, TrapDirectionFromCasterTowardTarget) {
    using D = vm::Trap::Direction;
    struct Case {
        vm::GridIndex caster, target;
        D direction;
    };
    // clang-format off
    const Case cases[] = {
        {{3, 3}, {1, 3}, D::Left},     {{1, 3}, {3, 3}, D::Right},
        {{3, 3}, {3, 1}, D::Down},     {{3, 1}, {3, 3}, D::Up},
        {{3, 1}, {1, 3}, D::UpLeft},   {{1, 1}, {3, 3}, D::UpRight},
        {{3, 3}, {1, 1}, D::DownLeft}, {{1, 3}, {3, 1}, D::DownRight},
        {{3, 3}, {2, 1}, D::Down},     {{3, 3}, {3, 3}, D::DownRight},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(vm::Trap::DirectionToward(c.caster, c.target), c.direction)
            << c.caster.Name() << " -> " << c.target.Name();
    }
}

TEST_F(SummonSkills, DelayedTriggerIsDoneOnceItsObjectStandsAndEndsHalfASecondLater) {
    Build({".....", ".....", "....."});
    engine::GameObject& caster = PutEnemy(0, 1, 10100);
    auto skill = Learn(caster, 23908, 1);
    // Started directly and not through UseOn, because the checks below have to look at the moments
    // between the start and the end of the use.
    auto use = Part<vm::RoguelikeAttackController>(caster).UseSkill(skill, Node(2, 1));
    // The caster turns toward the node first; step until the skill is done.
    for (int frame = 0; frame < 200 && !skill->done(); ++frame) {
        // Looked at before each step while the skill is not done, so an object that appeared in an
        // earlier frame than done would fail here. The frame limit ends the loop after about two
        // seconds if the skill does not finish.
        EXPECT_TRUE(groups->mapObjects.empty());
        clock().Step(0.01f);
    }
    ASSERT_TRUE(skill->done());
    ASSERT_EQ(groups->mapObjects.size(), 1u) << "done right after the object is made";
    engine::GameObject& trigger = *groups->mapObjects[0];
    EXPECT_EQ(Part<vm::MapObject>(trigger).pathNode.Get(), &Node(2, 1));
    EXPECT_EQ(Part<vm::MapObject>(trigger).roguelikeObjectType, Kind::SkillTrigger);
    const vm::ICharacter& d = Data(trigger);
    EXPECT_EQ(d.GetTriggerSkillID(), 20001);
    // The object carries the level of the skill that placed it, 1 here, besides the skill's id.
    EXPECT_EQ(d.GetTriggerSkillLevel(), 1);
    // The skill being done and the use being resolved are two separate moments. The first advance
    // stops 0.1 seconds short of the end, and the second passes it by 0.05.
    EXPECT_TRUE(use.IsPending());
    clock().Advance(vm::BasicSkill::UseEndSeconds - 0.1f);
    EXPECT_TRUE(use.IsPending());
    clock().Advance(0.15f);
    EXPECT_TRUE(use.IsResolved());
    // Called by hand after the end, since a clip may raise either event; a second trigger must not
    // come of it.
    skill->Shoot();
    skill->Hit();
    EXPECT_EQ(groups->mapObjects.size(), 1u) << "Shoot and Hit do nothing";
}

TEST_F(SummonSkills, EveryClassIsMadeByTheFamily) {
    // These are the Class names used by the skill rows of SummonDatabase, so a name missing from
    // the registry is reported here directly instead of through a failed cast.
    for (const char* name : {"SummonMinion", "Summon", "Clone", "IceWall", "FireWall",
                             "FireWallAttack", "Trap", "DelayedTrigger"}) {
        EXPECT_NE(skillClasses.Create(name), nullptr) << name;
    }
}

} // namespace

namespace {

TEST_F(SummonSkills, ATrapWhoseClipRaisesNothingIsSettledByTheWatchdog) {
    Build({".......", ".......", "......."});
    PutEnemy(2, 1, 10100);
    engine::GameObject& caster = PutEnemy(0, 1, 10100);
    // With no clip for the trigger the Hit event does not come, which leaves the watchdog as the
    // one way for this use to end.
    Part<InstantClips>(caster).clips.erase("CastTrigger");
    auto skill = Learn(caster, 23907);
    LogCapture log;
    auto use = Part<vm::RoguelikeAttackController>(caster).UseSkill(skill, Node(2, 1));
    // Stops one second before the limit to show that the use does not end early. The three traps,
    // one at (3, 1) and one on each arm at (4, 2) and (4, 0), must already stand by then.
    clock().Advance(vm::BasicSkill::DoneWatchdogSeconds - 1.0f);
    EXPECT_TRUE(use.IsPending());
    EXPECT_EQ(groups->mapObjects.size(), 3u) << "the traps stand before the wait";
    ASSERT_TRUE(RunUntilSettled(use, 3.0f));
    // The watchdog ends the use as resolved, not as failed, and leaves a warning as the trace of
    // what happened.
    EXPECT_TRUE(use.IsResolved());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "settled by the watchdog"));
}

} // namespace

namespace {

TEST_F(SummonSkills, TheBattleScenesControllerTakesWhatTheSkillsPlaceIntoItsGroups) {
    // The recording groups are removed and a frame is stepped before the real controller is added,
    // so that the manager's object does not carry two components offering the battle groups.
    engine().Destroy(*groups);
    clock().Step(0.01f);
    auto& battle = manager->gameObject().AddComponent<vm::DungeonManager>();
    Build({".....", ".....", "....."});
    engine::GameObject& player = PutPlayer(0, 1);
    auto call = Learn(player, 23902);
    UseOn(player, call, Node(0, 1));
    ASSERT_EQ(battle.summons.size(), 1u);
    EXPECT_EQ(battle.FindSummon("Summon-23902"), battle.summons[0].Get());
    engine::GameObject& splitter = PutFromTemplate(3, 1, kCloneTemplate, 1);
    auto split = Part<vm::RoguelikeAbilityController>(splitter).GetSkill(23903);
    UseOn(splitter, split, Node(3, 1));
    // PutFromTemplate does not add the splitter to any group, so the two entries are exactly its
    // copies.
    ASSERT_EQ(battle.enemies.size(), 2u) << "copies of an enemy kind join the enemies";
    for (const auto& copy : battle.enemies) {
        // The controller holds handles, so each is checked for a live object before its stats and
        // node are read.
        ASSERT_NE(copy.Get(), nullptr);
        EXPECT_EQ(Data(*copy.Get()).GetPhyAtk(), 4);
        EXPECT_NE(Part<vm::MapObject>(*copy.Get()).pathNode.Get(), nullptr);
    }
}

} // namespace
