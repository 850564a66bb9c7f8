#include "skills/MeleeSkills.h"

#include "actors/RoguelikeAnimationController.h"
#include "dungeon/PathNode.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

// The melee combinations used for real by rats on a grid drawn in ASCII, with every roll fixed:
// each hit lands, never critical, at the middle of its spread.

namespace {

using combat_test::CombatScene;
using combat_test::InstantClips;
using testing_support::RandomScope;

// Every hit lands (the roll is the lowest), none is critical, the spread is exactly 1.
class SteadyRandom final : public engine::IRandomSource {
public:
    std::uint64_t NextU64() override { return ++counter_ * 0x9E3779B97F4A7C15ull; }
    int Range(int min, int /*max*/) override { return min; }
    float Range(float min, float max) override { return std::clamp(1.0f, min, max); }

private:
    std::uint64_t counter_ = 0;
};

constexpr int PushBackId = 21001;
constexpr int SmashId = 21002;
constexpr int StabId = 21003;
constexpr int DashId = 21004;
constexpr int DualId = 21005;
constexpr int SweepId = 21006;
constexpr int OneBlowId = 21007;
constexpr int LongPushId = 21008;
constexpr int ShakingDashId = 21009;
// The three-turn slow of the test rows, which every melee row here gives what it hits.
constexpr int SlowId = 31006;

nlohmann::json MeleeDatabase() {
    nlohmann::json document = combat_test::CombatDatabaseJson();
    // A fifth of the rat's attack of 50: 10 a hit, and a sure slow.
    auto row = [](int id, const std::string& cls, const nlohmann::json& extra) {
        nlohmann::json r = {{"ID", id},
                            {"SkillGroup", id},
                            {"Class", cls},
                            {"Active", true},
                            {"Range", 1},
                            {"TargetValue", 1},
                            {"TypeValue", 1},
                            {"Cost", {0}},
                            {"Factor1", {20}},
                            {"BreakValue", {0}},
                            {"HitAnimation", "FX/HitSlash"},
                            {"ActiveStatus", {{{"StatusId", SlowId}, {"Chance", {100}}}}}};
        r.update(extra);
        return r;
    };
    auto& skills = document["Skill"];
    skills.push_back(row(PushBackId, "PushBack", nlohmann::json::object()));
    skills.push_back(row(SmashId, "ContinuousSmash", nlohmann::json::object()));
    skills.push_back(row(StabId, "ContinuousStab", nlohmann::json::object()));
    skills.push_back(row(DashId, "Dash", {{"Range", 3}}));
    skills.push_back(row(DualId, "DualHit", {{"Factor3", {40}}}));
    skills.push_back(row(SweepId, "SweepAway", {{"EffectAnimation", "FX/HitHeavy"}}));
    skills.push_back(row(OneBlowId, "OneBlow", nlohmann::json::object()));
    skills.push_back(row(LongPushId, "PushBack", {{"Range", 3}}));
    skills.push_back(
        row(ShakingDashId, "Dash", {{"Range", 3}, {"EffectAnimation", "FX/HitHeavy"}}));
    for (auto& enemy : document["Enemy"]) {
        enemy["Scale"] = 1;
    }
    return document;
}

// A picture of the board: '#' a wall, '.' floor, 'C' the caster, 'T' the rat aimed at, 'E'
// another rat, 'F' a rat nothing may touch, '*' an empty node aimed at. The top line is the highest
// y.
using Picture = std::vector<std::string>;

class MeleeScene : public CombatScene {
protected:
    MeleeScene() {
        skillClasses = vm::NewSkillRegistry();
        vm::RegisterAttackSkills(skillClasses);
        vm::RegisterMeleeSkills(skillClasses);
        for (const char* name : {"BowAttack", "ElectroShoot", "GeneralBuff"}) {
            skillClasses.Register<combat_test::TestStrike>(name);
        }
        UseDatabase(MeleeDatabase());
    }

    // Builds the board and places its rats; returns the node aimed at.
    vm::PathNode& Setup(const Picture& picture) {
        Picture floor = picture;
        for (std::string& line : floor) {
            for (char& c : line) {
                c = c == '#' ? '#' : '.';
            }
        }
        Build(floor);
        const int height = static_cast<int>(picture.size());
        std::optional<vm::GridIndex> aim;
        for (int row = 0; row < height; ++row) {
            for (int x = 0; x < static_cast<int>(picture[row].size()); ++x) {
                const int y = height - 1 - row;
                const char c = picture[row][x];
                if (c == 'C' || c == 'T' || c == 'E' || c == 'F') {
                    who_[c] = &PutEnemy(x, y, 10100);
                }
                if (c == 'T' || c == '*') {
                    aim = vm::GridIndex(x, y);
                }
            }
        }
        picture_ = picture;
        if (!aim) {
            throw std::logic_error("the picture aims at nothing");
        }
        return Node(aim->x, aim->y);
    }

    // The board as it stands now, in the picture's letters.
    Picture Now() const {
        Picture now = picture_;
        const int height = static_cast<int>(now.size());
        for (int row = 0; row < height; ++row) {
            for (int x = 0; x < static_cast<int>(now[row].size()); ++x) {
                char& c = now[row][x];
                if (c == '#') {
                    continue;
                }
                c = '.';
                engine::GameObject* occupant = Node(x, height - 1 - row).occupiedObject();
                for (const auto& [letter, object] : who_) {
                    if (object == occupant) {
                        c = letter;
                    }
                }
            }
        }
        return now;
    }

    engine::GameObject& Who(char letter) { return *who_.at(letter); }
    bool Has(char letter) const { return who_.count(letter) != 0; }
    int HP(engine::GameObject& who) { return Part<vm::RoguelikeAbilityController>(who).HP(); }

    std::shared_ptr<vm::ISkill> Learn(engine::GameObject& who, int id) {
        auto& ability = Part<vm::RoguelikeAbilityController>(who);
        EXPECT_TRUE(ability.LearnSkill(0, db.FindSkillConfigData(id)));
        return ability.GetSkill(id);
    }

    // Uses the skill as the running skill of the caster, as its attack component would, also
    // at an empty node, which the attack component offers to area skills only.
    engine::Promise<void> Cast(const std::shared_ptr<vm::ISkill>& skill, vm::PathNode& aim) {
        auto& attack = Part<vm::RoguelikeAttackController>(Who('C'));
        attack.runningSkill = skill;
        return skill->Use(Who('C'), &aim, false);
    }

    // Gives the caster the real animation component over the shipped clips (every event at the
    // start of its clip) in place of the stand-in.
    vm::RoguelikeAnimationController& Animate(engine::GameObject& who) {
        previousClips_ = engine::Animator::ClipTable();
        engine::Animator::SetClipTable(combat_test::InstantClipTable());
        engine().Destroy(Part<InstantClips>(who));
        who.AddComponent<engine::Animator>().SetKind("Monster");
        auto& moves = who.AddComponent<vm::RoguelikeAnimationController>();
        clock().Step(0.01f);
        return moves;
    }

    ~MeleeScene() override {
        if (previousClips_) {
            engine::Animator::SetClipTable(previousClips_);
        }
    }

private:
    std::map<char, engine::GameObject*> who_;
    Picture picture_;
    std::shared_ptr<const engine::AnimationClipTable> previousClips_;
};

struct MeleeCase {
    const char* what;
    int skill;
    Picture before;
    Picture after;
    int targetLoss;   // HP the rat 'T' loses
    int otherLoss;    // HP the rat 'E' loses
    int casterBefore; // the caster's HP before the use
    int casterAfter;
    float endsAfter; // the use is still running this long after it starts, and then ends
};

std::ostream& operator<<(std::ostream& out, const MeleeCase& c) {
    return out << c.what;
}

class MeleeSkillTable : public MeleeScene, public ::testing::WithParamInterface<MeleeCase> {};

TEST_P(MeleeSkillTable, HitsMovesAndEndsAsTheRowSays) {
    const MeleeCase& c = GetParam();
    vm::PathNode& aim = Setup(c.before);
    auto random = std::make_shared<SteadyRandom>();
    RandomScope scope(random);
    auto skill = Learn(Who('C'), c.skill);
    Part<vm::RoguelikeAbilityController>(Who('C')).SetHP(c.casterBefore);
    auto use = Cast(skill, aim);
    clock().Advance(c.endsAfter - 0.05f);
    EXPECT_TRUE(use.IsPending()) << "the use ended early";
    ASSERT_TRUE(RunUntilSettled(use, 0.2f)) << "the use did not end in time";
    EXPECT_TRUE(use.IsResolved()) << engine::ExceptionMessage(use.Error());
    clock().Advance(0.5f); // every slide has landed
    EXPECT_EQ(Now(), c.after);
    // The row's status comes with every hit, through the shared hit path.
    auto slowed = [&](char who) {
        return Part<vm::RoguelikeStatusController>(Who(who)).ContainStatus(SlowId);
    };
    if (Has('T')) {
        EXPECT_EQ(100 - HP(Who('T')), c.targetLoss);
        EXPECT_EQ(slowed('T'), c.targetLoss > 0);
    }
    if (Has('E')) {
        EXPECT_EQ(100 - HP(Who('E')), c.otherLoss);
        EXPECT_EQ(slowed('E'), c.otherLoss > 0);
    }
    if (Has('F')) {
        EXPECT_EQ(HP(Who('F')), 100) << "behind the caster, out of the swing";
        EXPECT_FALSE(slowed('F'));
    }
    EXPECT_FALSE(slowed('C')) << "the caster gives, it does not take";
    EXPECT_EQ(HP(Who('C')), c.casterAfter);
    clock().Advance(vm::NormalAttack::HitEffectSeconds);
}

// Times: lead-in 0.01 + 0.1, the chain, then 0.5 at the end of every use. The stand-in clips
// raise "Hit" as a swing starts and take no time.
// clang-format off
const MeleeCase kMeleeCases[] = {
    {"push: free floor behind, knocked one node on", PushBackId,
     {"CT.."}, {"C.T."}, 10, 0, 100, 100, 0.61f},
    {"push: a wall behind, it stays", PushBackId,
     {"CT#."}, {"CT#."}, 10, 0, 100, 100, 0.61f},
    {"push: another rat behind, both stay", PushBackId,
     {"CTE."}, {"CTE."}, 10, 0, 100, 100, 0.61f},
    {"push: the grid's edge behind, it stays", PushBackId,
     {"..CT"}, {"..CT"}, 10, 0, 100, 100, 0.61f},
    {"push: a diagonal neighbour goes diagonally", PushBackId,
     {"....",
      ".T..",
      "..C.",
      "...."},
     {"T...",
      "....",
      "..C.",
      "...."}, 10, 0, 100, 100, 0.61f},
    {"push: from further away the target is drawn next to the caster", LongPushId,
     {"C..T"}, {"CT.."}, 10, 0, 100, 100, 0.61f},
    {"smash: four blows, nobody moves", SmashId,
     {"CT.."}, {"CT.."}, 40, 0, 100, 100, 2.11f},
    {"stab: four stabs", StabId,
     {".CT."}, {".CT."}, 40, 0, 100, 100, 1.21f},
    {"dual hit: two cuts, each drinking 40 % back", DualId,
     {"CT.."}, {"CT.."}, 20, 0, 50, 58, 1.11f},
    {"dash: through the rat to the node behind it, the rat shoved aside", DashId,
     {"#####",
      "C.T..",
      "....."},
     {"#####",
      "...C.",
      "..T.."}, 10, 0, 100, 100, 0.51f},
    {"dash: a wall on the first node, the caster stays", DashId,
     {"C#.T."}, {"C#.T."}, 0, 0, 100, 100, 0.51f},
    {"dash: no room beside the rat, it stops short of it", DashId,
     {"###",
      "CTE",
      "###"},
     {"###",
      "CTE",
      "###"}, 0, 0, 100, 100, 0.51f},
    {"dash: three nodes at most", DashId,
     {"C....*"}, {"...C.."}, 0, 0, 100, 100, 0.51f},
    {"sweep: the rat in front and the one on the flank", SweepId,
     {"..E",
      ".CT",
      "F.."},
     {"..E",
      ".CT",
      "F.."}, 10, 10, 100, 100, 0.61f},
    {"sweep: three empty nodes, it ends at its swing", SweepId,
     {"...",
      ".C*",
      "..."},
     {"...",
      ".C.",
      "..."}, 0, 0, 100, 100, 0.61f},
    {"one blow at full health: doubled, then the caster stands at 1", OneBlowId,
     {"CT."}, {"CT."}, 20, 0, 100, 1, 2.31f},
    {"one blow below full health: plain", OneBlowId,
     {"CT."}, {"CT."}, 10, 0, 99, 1, 2.31f},
    {"one blow at 1 HP costs nothing", OneBlowId,
     {"CT."}, {"CT."}, 10, 0, 1, 1, 2.31f},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(MeleeSkills, MeleeSkillTable, ::testing::ValuesIn(kMeleeCases));

TEST(MeleeDirections, TheTwoRulesNameTheWayFromCasterToTarget) {
    using vm::PathNode;
    struct Case {
        int dx, dy;
        std::optional<vm::NodeStep> sign;
        vm::NodeStep dominant;
    };
    // clang-format off
    const Case cases[] = {
        { 1,  0, &PathNode::Left,      &PathNode::Left},
        {-2,  0, &PathNode::Right,     &PathNode::Right},
        { 0,  1, &PathNode::Down,      &PathNode::Down},
        { 0, -3, &PathNode::Up,        &PathNode::Up},
        { 1, -1, &PathNode::UpLeft,    &PathNode::UpLeft},
        {-1, -1, &PathNode::UpRight,   &PathNode::UpRight},
        { 1,  1, &PathNode::DownLeft,  &PathNode::DownLeft},
        {-1,  1, &PathNode::DownRight, &PathNode::DownRight},
        // Off the diagonal the sign rule still goes diagonally, the other by the longer axis.
        { 2, -1, &PathNode::UpLeft,    &PathNode::Left},
        {-1,  3, &PathNode::DownRight, &PathNode::Down},
        // The same node: no knock-back, and the dash falls to its last case.
        { 0,  0, std::nullopt,         &PathNode::DownRight},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        EXPECT_EQ(vm::SignDirection(c.dx, c.dy), c.sign);
        EXPECT_EQ(vm::DominantAxisDirection(c.dx, c.dy), c.dominant);
    }
}

TEST_F(MeleeScene, TheStabsRunAtDoubleSpeedAndLeaveTheCasterAtOne) {
    vm::PathNode& aim = Setup({"CT."});
    RandomScope scope(std::make_shared<SteadyRandom>());
    auto& moves = Animate(Who('C'));
    auto* animator = Who('C').GetComponent<engine::Animator>();
    auto use = Cast(Learn(Who('C'), StabId), aim);
    clock().Advance(0.3f);
    EXPECT_FLOAT_EQ(animator->GetFloat("AnimationSpeed"), vm::ContinuousStab::StabSpeed);
    ASSERT_TRUE(RunUntilSettled(use, 8.0f));
    EXPECT_TRUE(use.IsResolved());
    EXPECT_FLOAT_EQ(animator->GetFloat("AnimationSpeed"), 1.0f);
    EXPECT_EQ(100 - HP(Who('T')), 40) << "each stab's clip raised its hit once";
    EXPECT_EQ(animator->GetInteger("Action"), vm::ContinuousStab::StabAttack);
    (void)moves;
    clock().Advance(vm::NormalAttack::HitEffectSeconds);
}

TEST_F(MeleeScene, TheTwoCutsAreTheLeftThenTheWideOne) {
    vm::PathNode& aim = Setup({"CT."});
    RandomScope scope(std::make_shared<SteadyRandom>());
    Animate(Who('C'));
    auto use = Cast(Learn(Who('C'), DualId), aim);
    ASSERT_TRUE(RunUntilSettled(use, 8.0f));
    std::vector<std::string> numbers;
    for (const auto& entry : log().Entries()) {
        if (entry.message.rfind("atn = ", 0) == 0) {
            numbers.push_back(entry.message);
        }
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"atn = 13", "atn = 14"}));
    EXPECT_EQ(100 - HP(Who('T')), 20);
    clock().Advance(vm::NormalAttack::HitEffectSeconds);
}

TEST_F(MeleeScene, TheSmashShowsItsHitWhereTheCasterStands) {
    // Kept as designed: the smash's effect rises over the caster, not over what it hits.
    vm::PathNode& aim = Setup({"CT."});
    auto skill = Learn(Who('C'), SmashId);
    Part<vm::RoguelikeAttackController>(Who('C')).runningSkill = skill;
    skill->Use(Who('C'), &aim, true);
    auto shown = [&]() {
        std::vector<engine::Vector3> at;
        for (engine::Transform* child : Who('T').transform().children()) {
            if (child->gameObject().name == "HitSlash" && child->gameObject().activeSelf()) {
                at.push_back(child->gameObject().transform().position());
            }
        }
        return at;
    };
    const std::size_t before = shown().size();
    skill->HitEffect(Who('T'));
    const std::vector<engine::Vector3> after = shown();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_NEAR(after.back().x, Who('C').transform().position().x, 1e-4f);
    EXPECT_NEAR(after.back().y, Who('C').transform().position().y + 1.0f, 1e-4f);
    clock().Advance(vm::NormalAttack::HitEffectSeconds);
}

TEST_F(MeleeScene, ADualHitOnSomethingWithoutWeaponsStillLandsBothCuts) {
    // A target without moves of its own (so no weapon numbers) sounds a bare-handed hit.
    vm::PathNode& aim = Setup({"CT."});
    RandomScope scope(std::make_shared<SteadyRandom>());
    engine().Destroy(Part<InstantClips>(Who('T')));
    Who('T').AddComponent<engine::AudioSource>();
    clock().Step(0.01f);
    auto use = Cast(Learn(Who('C'), DualId), aim);
    ASSERT_TRUE(RunUntilSettled(use, 4.0f));
    EXPECT_TRUE(use.IsResolved());
    EXPECT_EQ(100 - HP(Who('T')), 20);
    clock().Advance(vm::NormalAttack::HitEffectSeconds);
}

TEST_F(MeleeScene, ADashShowsItsShakingEffectEvenWhenItCannotMove) {
    vm::PathNode& aim = Setup({"C#.T."});
    RandomScope scope(std::make_shared<SteadyRandom>());
    Animate(Who('C'));
    auto skill = Learn(Who('C'), ShakingDashId);
    auto use = Cast(skill, aim);
    auto shaking = [&]() {
        int n = 0;
        for (engine::Transform* child : Who('C').transform().children()) {
            n += child->gameObject().tag == vm::Dash::EffectTag;
        }
        return n;
    };
    clock().Advance(0.1f);
    EXPECT_EQ(shaking(), 1) << "the effect sits in front of the caster";
    ASSERT_TRUE(RunUntilSettled(use, 2.0f));
    EXPECT_TRUE(use.IsResolved());
    EXPECT_EQ(Now(), (Picture{"C#.T."}));
    clock().Advance(vm::Dash::EffectSeconds);
    EXPECT_EQ(shaking(), 0) << "gone after its two seconds";
}

TEST_F(MeleeScene, ADashShovesTheBlockerToEitherSideAtRandom) {
    // Six lanes, each a rat two nodes ahead of a dasher with floor on both sides of the rat.
    constexpr int Lanes = 6;
    Picture picture;
    for (int lane = Lanes - 1; lane >= 0; --lane) {
        picture.insert(picture.end(), {"#####", ".....", ".....", "....."});
    }
    Build(picture);
    RandomScope scope(std::make_shared<engine::Rng>(7));
    std::map<int, int> sides;
    for (int lane = 0; lane < Lanes; ++lane) {
        SCOPED_TRACE(lane);
        const int y = 4 * lane + 1;
        engine::GameObject& dasher = PutEnemy(0, y, 10100);
        engine::GameObject& rat = PutEnemy(2, y, 10100);
        auto skill = Learn(dasher, DashId);
        Part<vm::RoguelikeAttackController>(dasher).runningSkill = skill;
        auto use = skill->Use(dasher, &Node(2, y), false);
        ASSERT_TRUE(RunUntilSettled(use, 2.0f));
        clock().Advance(0.5f);
        EXPECT_EQ(Part<vm::RoguelikeMovementController>(dasher).index(), vm::GridIndex(3, y));
        const vm::GridIndex landed = Part<vm::RoguelikeMovementController>(rat).index();
        EXPECT_EQ(landed.x, 2);
        EXPECT_EQ(std::abs(landed.y - y), 1);
        EXPECT_LT(HP(rat), 100) << "shoved and struck";
        ++sides[landed.y - y];
    }
    EXPECT_EQ(sides.size(), 2u) << "both sides come up";
}

TEST_F(MeleeScene, AShieldTakesItsShareOfTheBlowsPrice) {
    vm::PathNode& aim = Setup({"CT."});
    RandomScope scope(std::make_shared<SteadyRandom>());
    // Shields of 30 and 50 on the caster.
    Part<vm::RoguelikeStatusController>(Who('C')).ApplyActiveStatus(*Learn(Who('C'), 20109));
    ASSERT_EQ(Data(Who('C')).GetDmgShield(), 80);
    auto use = Cast(Learn(Who('C'), OneBlowId), aim);
    ASSERT_TRUE(RunUntilSettled(use, 4.0f));
    EXPECT_EQ(100 - HP(Who('T')), 20) << "full health: doubled";
    EXPECT_EQ(HP(Who('C')), 100 - (99 - 80)) << "the shields paid 80 of the 99";
    clock().Advance(vm::NormalAttack::HitEffectSeconds);
}

} // namespace
