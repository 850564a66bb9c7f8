#include "engine/Camera.h"

#include "support/Harness.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using engine::Camera;
using engine::Vector2;
using engine::Vector3;

class CameraTest : public ::testing::Test {
protected:
    testing_support::EngineFixture fx;

    Camera& MakeCamera(Vector3 at, float size, int w = 800, int h = 600,
                       const char* tag = "MainCamera") {
        auto& object = fx.engine().CreateObject("Camera");
        object.tag = tag;
        object.transform().SetPosition(at);
        auto& camera = object.AddComponent<Camera>();
        camera.orthographicSize = size;
        camera.SetPixelSize(w, h);
        return camera;
    }
};

TEST_F(CameraTest, MapsTheGroundPlaneToPixelsWithZUp) {
    // 600 pixels show 2 x 5 units: 60 pixels a unit.
    Camera& camera = MakeCamera({10, 20, -4}, 5);
    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    const Case cases[] = {
        {{10, 0, -4}, {400, 300, 20}}, // the centre of the view
        {{11, 0, -4}, {460, 300, 20}}, // +x is to the right
        {{10, 0, -3}, {400, 240, 20}}, // +z is up the screen
        {{10, 5, -4}, {400, 300, 15}}, // height only changes the distance
        {{0, 0, -9}, {-200, 600, 20}}, // off the view is fine
    };
    for (const auto& c : cases) {
        Vector3 s = camera.WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-3f);
        Vector3 back = camera.ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-3f);
        EXPECT_NEAR(back.y, c.world.y, 1e-3f);
        EXPECT_NEAR(back.z, c.world.z, 1e-3f);
    }
}

TEST_F(CameraTest, ZoomAndViewSizeChangeThePixelsPerUnit) {
    Camera& camera = MakeCamera({0, 10, 0}, 5, 1000, 500);
    EXPECT_FLOAT_EQ(camera.PixelsPerUnit(), 50.0f);
    camera.orthographicSize = 2.5f;
    EXPECT_FLOAT_EQ(camera.PixelsPerUnit(), 100.0f);
    float minX, minZ, maxX, maxZ;
    camera.ViewBounds(minX, minZ, maxX, maxZ);
    EXPECT_FLOAT_EQ(minX, -5.0f);
    EXPECT_FLOAT_EQ(maxX, 5.0f);
    EXPECT_FLOAT_EQ(minZ, -2.5f);
    EXPECT_FLOAT_EQ(maxZ, 2.5f);
    // A zero size is not a division by zero.
    camera.orthographicSize = 0;
    EXPECT_TRUE(std::isfinite(camera.PixelsPerUnit()));
    camera.SetPixelSize(0, 0);
    EXPECT_EQ(camera.pixelWidth(), 1);
    EXPECT_EQ(camera.pixelHeight(), 1);
}

TEST_F(CameraTest, ATapCastsStraightDownOverThePointUnderIt) {
    Camera& camera = MakeCamera({2, 30, 3}, 4, 800, 800); // 100 pixels a unit
    engine::Ray ray = camera.ScreenPointToRay(Vector2{550, 250});
    EXPECT_NEAR(ray.origin.x, 3.5f, 1e-4f);
    EXPECT_NEAR(ray.origin.z, 4.5f, 1e-4f);
    EXPECT_FLOAT_EQ(ray.origin.y, 30.0f);
    EXPECT_EQ(ray.direction, Vector3::down());
    // Where it meets the ground is the point the tap was over.
    Vector3 ground = ray.GetPoint(ray.origin.y);
    Vector3 screen = camera.WorldToScreenPoint(ground);
    EXPECT_NEAR(screen.x, 550, 1e-3f);
    EXPECT_NEAR(screen.y, 250, 1e-3f);
    // A camera left on the ground still casts from above it.
    camera.transform().SetPosition({2, 0, 3});
    EXPECT_GT(camera.ScreenPointToRay(Vector2{400, 400}).origin.y, 0.0f);
}

TEST_F(CameraTest, TheMainCameraIsTheTaggedOneWhileItIsEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& other = MakeCamera({}, 5, 800, 600, "Untagged");
    EXPECT_EQ(Camera::main(), &other); // the only one
    Camera& tagged = MakeCamera({}, 5);
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &other);
    tagged.SetEnabled(true);
    other.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &tagged);
    fx.engine().Destroy(tagged.gameObject());
    fx.clock().Step();
    EXPECT_EQ(Camera::main(), nullptr);
}

} // namespace
