/*
 * Exercises the helpers for scene changes, creation by path, scene objects and rigid bodies
 * against a test engine, and the JSON form of the build record. The fixture registers four small
 * scenes and one template for the tests to load. Scene loads, fades and destruction are deferred,
 * so the tests look once before they step the clock and again after it.
 */
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "foundation/BuildMeta.h"
#include "foundation/EngineExtensions.h"
#include "foundation/Utils.h"
#include "support/Harness.h"
#include "ui/LoadingSceneController.h"

#include <gtest/gtest.h>
#include <string>

using engine::GameObject;
using vm::Global;
using vm::LoadingSceneController;
using vm::Utils;

namespace {

// The smallest component that can fade. It keeps the alpha it is given, so a test can read what a
// fade wrote, and it starts at 1 so that a fade to 0 shows.
struct Fader : engine::Component, engine::IFadeable {
    float alpha = 1;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

class UtilsScenes : public ::testing::Test {
protected:
    UtilsScenes() {
        // The position in this array becomes the scene's index, so the order must agree with
        // Global::Scene: LoadingScene is fourth and gets index 3, which the first test compares
        // with the enum.
        const char* names[] = {"StartScene", "CharacterScene", "BattleScene", "LoadingScene"};
        for (int i = 0; i < 4; ++i) {
            // The lambda owns a copy of the name because it runs when the scene loads, after the
            // constructor and its array are gone.
            eng.scenes().Register(names[i], i, [name = std::string(names[i])](engine::Engine& e) {
                e.CreateObject(name + " root");
            });
        }
        eng.templates().Register("FX/Levelup", [](GameObject& o) { o.AddComponent<Fader>(); });
    }
    ~UtilsScenes() override {
        // Both values are static and outlive the engine, so they are put back for the next test.
        LoadingSceneController::nextSceneIndex = Global::Scene::StartScene;
        LoadingSceneController::loadingMessage.clear();
    }
    testing_support::EngineFixture fx;
    // Must stay below fx: members are initialised in the order of declaration, and this one is
    // taken from fx.
    engine::Engine& eng = fx.engine();
};

} // namespace

TEST_F(UtilsScenes, SceneChangesGoThroughTheLoadingScene) {
    eng.scenes().LoadScene("CharacterScene");
    fx.clock().Step();
    // The target and the message are noted at once, but the scene that gets loaded is
    // LoadingScene, not the target.
    Utils::LoadScene(Global::Scene::BattleScene, "Level 1");
    EXPECT_EQ(LoadingSceneController::nextSceneIndex, Global::Scene::BattleScene);
    EXPECT_EQ(LoadingSceneController::loadingMessage, "Level 1");
    EXPECT_EQ(eng.scenes().activeSceneName(), "CharacterScene")
        << "a load takes effect at the end of the frame";
    fx.clock().Step();
    EXPECT_EQ(eng.scenes().activeSceneName(), "LoadingScene");
    EXPECT_EQ(eng.scenes().activeSceneIndex(), static_cast<int>(Global::Scene::LoadingScene));
    EXPECT_NE(eng.Find("LoadingScene root"), nullptr);

    // An empty message replaces the earlier one, so "Level 1" does not linger.
    Utils::LoadScene(Global::Scene::CharacterScene, "");
    EXPECT_EQ(LoadingSceneController::nextSceneIndex, Global::Scene::CharacterScene);
    EXPECT_EQ(LoadingSceneController::loadingMessage, "");
}

TEST_F(UtilsScenes, ObjectsAndClipsComeFromTheirPaths) {
    GameObject& parent = eng.CreateObject("Effect");
    parent.transform().SetPosition({2, 0, 2});
    GameObject& child = Utils::Instantiate("FX/Levelup", &parent.transform());
    // The name is the last part of the path. Without a position of its own the child stands where
    // its parent does, at (2, 0, 2).
    EXPECT_EQ(child.name, "Levelup");
    EXPECT_EQ(child.transform().parent(), &parent.transform());
    EXPECT_EQ(child.transform().position(), parent.transform().position());
    GameObject& placed = Utils::Instantiate("FX/Levelup", &parent.transform(), {5, 0.05f, -1});
    // The given position is not added to the parent's (2, 0, 2).
    EXPECT_EQ(placed.transform().position(), (engine::Vector3{5, 0.05f, -1}));
    EXPECT_THROW(Utils::Instantiate("FX/Nothing"), engine::MissingResourceError);

    EXPECT_EQ(Utils::Instantiate<engine::AudioClip>("Sounds/Equip").name, "Equip");
    EXPECT_THROW(Utils::Instantiate<engine::AudioClip>("../Sounds/Equip"),
                 engine::MissingResourceError);

    GameObject& skill = Utils::GetSkillObject<Fader>();
    EXPECT_NE(skill.GetComponent<Fader>(), nullptr);
    // Only a part of the name is compared, which leaves room for more text around the type name.
    EXPECT_NE(skill.name.find("Fader"), std::string::npos) << skill.name;
}

TEST_F(UtilsScenes, SceneObjectExtensionsMeasureFadeAndClear) {
    using namespace vm::SceneObjectExtensions;
    GameObject& a = eng.CreateObject("A");
    GameObject& b = eng.CreateObject("B");
    a.transform().SetPosition({1, 0, 1});
    b.transform().SetPosition({4, 0, 5});
    // The direction runs from a to b and is not normalised: (4, 0, 5) - (1, 0, 1) = (3, 0, 4),
    // whose length is the distance of 5 checked next.
    EXPECT_EQ(Direction(a, b), (engine::Vector3{3, 0, 4}));
    EXPECT_FLOAT_EQ(DistanceBetween(a, b), 5);
    EXPECT_EQ(RayTo(a, b).origin, a.transform().position());
    EXPECT_EQ(RayTo(a, b).direction, (engine::Vector3{3, 0, 4}));

    // A character fades through the first look in it or below it.
    GameObject& model = Utils::Instantiate("FX/Levelup", &a.transform());
    auto tween = FadeTo(a, 0, 1);
    EXPECT_TRUE(tween.IsActive());
    // The fade lasts one second; the extra tenth makes sure that its last step has run.
    fx.clock().Advance(1.1f);
    EXPECT_FLOAT_EQ(model.GetComponent<Fader>()->alpha, 0);
    // b has neither a Fader nor children, and the result is an inactive tween rather than an
    // error.
    EXPECT_FALSE(FadeTo(b, 0, 1).IsActive()) << "nothing to fade";

    RemoveAllChildren(a);
    EXPECT_EQ(a.transform().childCount(), 1) << "destruction waits for the end of the frame";
    fx.clock().Step();
    EXPECT_EQ(a.transform().childCount(), 0);
    EXPECT_NE(eng.Find("A"), nullptr);
}

TEST_F(UtilsScenes, RigidbodyExtensionsStopAndSwitchBodies) {
    using namespace vm::RigidbodyExtensions;
    GameObject& shard = eng.CreateObject("Shard");
    auto& body = shard.AddComponent<engine::Rigidbody>();
    body.velocity = {1, 2, 3};
    body.angularVelocity = {0, 5, 0};
    shard.transform().SetEulerAngles({10, 45, 0});
    ResetForce(body);
    EXPECT_EQ(body.velocity, (engine::Vector3{}));
    EXPECT_EQ(body.angularVelocity, (engine::Vector3{}));
    // A rotation with w = 1 is the identity, so ResetForce also undoes the Euler angles set above,
    // not just the two velocities.
    EXPECT_NEAR(shard.transform().rotation().w, 1, 1e-6);
    Disable(body);
    EXPECT_TRUE(body.isKinematic);
    EXPECT_FALSE(body.detectCollisions);
    Enable(body);
    EXPECT_FALSE(body.isKinematic);
    EXPECT_TRUE(body.detectCollisions);
}

// Build indents by four spaces and adds no line break at the end. An object without buildCode is
// accepted and reads as an empty code.
TEST(BuildMeta, IsWrittenAndReadAsIndentedJson) {
    vm::BuildMeta meta{"2026.12-a7"};
    EXPECT_EQ(meta.Build(), "{\n    \"buildCode\": \"2026.12-a7\"\n}");
    EXPECT_EQ(nlohmann::json::parse(meta.Build()).get<vm::BuildMeta>().buildCode, "2026.12-a7");
    EXPECT_EQ(nlohmann::json::parse("{}").get<vm::BuildMeta>().buildCode, "");
}
