// The renderer of looks, drawing offscreen with SDL's software renderer.
#include "engine/Camera.h"
#include "engine/Look.h"
#include "platform/OffscreenFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using engine::Color;
using engine::Look;
using engine::LookShape;

constexpr Color Background{0, 0, 0, 1};
constexpr Color Red{1, 0, 0, 1};
constexpr Color Green{0, 1, 0, 1};
constexpr Color Blue{0, 0, 1, 1};

// Sets up one camera for all the tests here. World x runs right and z runs up the screen, so a
// point lands at pixel (100 + 10x, 50 - 10z), and the expected pixels below follow from that.
class SceneRendererTest : public testing_support::OffscreenFixture {
protected:
    void SetUp() override {
        OpenScreen(200, 100);
        // 10 pixels a unit, the origin at pixel (100, 50).
        auto& object = fx.engine().CreateObject("Camera");
        object.transform().SetPosition({0, 20, 0});
        auto& camera = object.AddComponent<engine::Camera>();
        // This is half the visible height: 5 shows 10 units over the 100 pixels, hence 10 pixels a
        // unit.
        camera.orthographicSize = 5;
        camera.backgroundColor = Background;
    }

    // Returns the look so that a test can still change its shape, layer or rim before drawing. The
    // engine's object holds the component, not the caller.
    Look& Make(const char* name, Color fill, engine::Vector2 size, engine::Vector3 at = {},
               engine::Transform* parent = nullptr) {
        auto& object = fx.engine().CreateObject(name, parent);
        object.transform().SetPosition(at);
        auto& look = object.AddComponent<Look>();
        look.fillColor = fill;
        look.size = size;
        return look;
    }
};

TEST_F(SceneRendererTest, ShapesStandWhereTheCameraSeesThem) {
    Make("Red", Red, {2, 2});
    Make("Blue", Blue, {1, 1}, {5, 0, 3}).shape = LookShape::Disc;
    Draw();
    ExpectPixel(100, 50, Red);
    // The red square is 2 units wide and covers x from 90 to 110, so 115 is just outside it.
    ExpectPixel(115, 50, Background);
    ExpectPixel(150, 20, Blue); // +z is up the screen
    ExpectPixel(150, 80, Background);
    EXPECT_EQ(screen->SceneStats().drawn, 2u);
}

TEST_F(SceneRendererTest, LayersThenOrdersDecideWhatIsOnTop) {
    Look& low = Make("Low", Red, {2, 2});
    Look& high = Make("High", Green, {2, 2});
    high.sortingLayer = 1;
    Draw();
    ExpectPixel(100, 50, Green);
    // With both looks on layer 1 the sorting order decides, and the red one comes out on top. In
    // the first drawing the higher layer alone put green there.
    low.sortingLayer = 1;
    low.sortingOrder = 5;
    Draw();
    ExpectPixel(100, 50, Red);
}

TEST_F(SceneRendererTest, AParentsAlphaFadesItsParts) {
    Look& body = Make("Body", Red, {2, 2});
    // The mark sits 5 units to the side of its parent, so pixel 150 shows the mark alone and its
    // fading cannot be mistaken for the body's.
    Look& mark = Make("Mark", Green, {1, 1}, {5, 0, 0}, &body.transform());
    body.SetAlpha(0);
    Draw();
    ExpectPixel(100, 50, Background);
    ExpectPixel(150, 50, Background);
    body.SetAlpha(1);
    mark.SetAlpha(0.5f);
    Draw();
    // The parent's alpha 1 times the mark's 0.5, over black, leaves half of the green.
    ExpectPixel(150, 50, Color{0, 0.5f, 0, 1});
}

TEST_F(SceneRendererTest, TurnsFollowTheTransform) {
    // The bar covers x 80 to 120 and y 45 to 55. A quarter turn about the vertical axis makes that
    // x 95 to 105 and y 30 to 70, so the two probed pixels swap colours.
    Look& bar = Make("Bar", Red, {4, 1});
    Draw();
    ExpectPixel(115, 50, Red);
    ExpectPixel(100, 65, Background);
    bar.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    Draw();
    ExpectPixel(115, 50, Background);
    ExpectPixel(100, 65, Red);
}

TEST_F(SceneRendererTest, ABlockShowsARimOnlyOnItsChosenSidesAndCorners) {
    // The block spans x 80 to 120 and y 30 to 70, and the rim probes stand one pixel inside those
    // edges. The right side is not chosen, so red at (119, 69) can come only from the corner.
    Look& wall = Make("Wall", Blue, {4, 4});
    wall.shape = LookShape::Block;
    wall.outlineColor = Red;
    wall.outlineWidth = 1;
    wall.rimEdges = engine::LookEdge::Up | engine::LookEdge::DownRight;
    Draw();
    ExpectPixel(100, 31, Red);  // the top side
    ExpectPixel(100, 50, Blue); // the middle
    ExpectPixel(100, 69, Blue); // the bottom side has no rim
    ExpectPixel(119, 69, Red);  // the chosen corner
    ExpectPixel(81, 69, Blue);
}

TEST_F(SceneRendererTest, StaticLooksAreIndexedAndStillComeAndGo) {
    auto& grid = fx.engine().CreateObject("Grid");
    grid.isStatic = true;
    Look& tile = Make("Tile", Red, {1, 1}, {0, 0, 0}, &grid.transform());
    tile.gameObject().isStatic = true;
    // At 500 units this lies around pixel 5100, far off the 200-pixel screen.
    Look& far = Make("Far", Red, {1, 1}, {500, 0, 0}, &grid.transform());
    far.gameObject().isStatic = true;
    Draw();
    ExpectPixel(100, 50, Red);
    EXPECT_EQ(screen->SceneStats().drawn, 1u); // the far one is not looked at
    // One static look goes and another comes before the next drawing, so a single Draw must take
    // in both changes.
    fx.engine().Destroy(tile.gameObject());
    Look& other = Make("Other", Green, {1, 1}, {3, 0, 0}, &grid.transform());
    other.gameObject().isStatic = true;
    Draw();
    ExpectPixel(100, 50, Background);
    ExpectPixel(130, 50, Green);
    // Switching off the parent takes out its static children too, the far one included, so the
    // count of looks falls to 0.
    grid.SetActive(false);
    Draw();
    ExpectPixel(130, 50, Background);
    EXPECT_EQ(screen->SceneStats().looks, 0u);
}

TEST_F(SceneRendererTest, ALookGoneBeforeItWasEverDrawnIsNotRead) {
    Draw();
    // Made and destroyed between two drawings, then another made (perhaps at its address).
    for (int i = 0; i < 50; ++i) {
        Look& brief = Make("Brief", Red, {1, 1});
        // Alternates between static and moving looks, so both kinds go through being made and
        // destroyed unseen.
        brief.gameObject().isStatic = i % 2 == 0;
        fx.engine().Destroy(brief.gameObject());
        // Steps the clock without drawing, so the renderer gets no turn while the look exists.
        fx.clock().Step();
    }
    Look& after = Make("After", Green, {2, 2});
    after.gameObject().isStatic = true;
    Draw();
    ExpectPixel(100, 50, Green);
    EXPECT_EQ(screen->SceneStats().looks, 1u);
}

TEST_F(SceneRendererTest, ScreenLooksIgnoreTheCamera) {
    Look& panel = Make("Panel", Green, {10, 10}, {20, 20, 0});
    panel.space = engine::LookSpace::Screen;
    Make("World", Red, {2, 2});
    // Moving the camera 50 units both ways shifts the red square to about pixel (-400, 550), off
    // the screen. The panel stays at (20, 20), because its position is taken in screen pixels.
    engine::Camera::main()->transform().SetPosition({50, 20, 50});
    Draw();
    ExpectPixel(20, 20, Green);
    ExpectPixel(100, 50, Background);
    // Without a camera the screen still draws.
    engine::Camera::main()->gameObject().SetActive(false);
    Draw();
    ExpectPixel(20, 20, Green);
}

} // namespace
