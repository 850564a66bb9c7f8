/*
 * Draws small UI trees into an offscreen picture and reads pixels back to check order, scale,
 * shapes and text. SetUp makes the camera and the canvas; a test then adds elements under the
 * canvas, calls Draw and samples the result. Elements are placed in reference pixels but sampled
 * in picture pixels, so coordinates are divided by four in between.
 */
#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "platform/OffscreenFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using engine::Color;
using namespace engine::ui;

constexpr Color Background{0, 0, 0, 1};
constexpr Color Red{1, 0, 0, 1};
constexpr Color Green{0, 1, 0, 1};

// A 480 x 270 picture: a quarter of the reference, so one pixel is four reference pixels.
class UiRendererTest : public testing_support::OffscreenFixture {
protected:
    RectTransform* canvas = nullptr;

    void SetUp() override {
        OpenScreen(480, 270);
        auto& camera = fx.engine().CreateObject("Camera").AddComponent<engine::Camera>();
        camera.backgroundColor = Background;
        canvas = &CreateElement("GUI", nullptr);
        canvas->gameObject().AddComponent<Canvas>();
    }

    // Gives back the image so that a test can change it before Draw. The frame width of 8 comes
    // out two picture pixels wide.
    Image& Box(engine::Vector2 at, engine::Vector2 size, Color color,
               ImageShape shape = ImageShape::Fill) {
        RectTransform& r = CreateElement("box", canvas);
        r.Place({0, 0}, size, at);
        Image& image = r.gameObject().AddComponent<Image>();
        image.color = color;
        image.shape = shape;
        image.frameWidth = 8;
        return image;
    }
};

TEST_F(UiRendererTest, ElementsDrawOverTheSceneInTreeOrderAtTheWindowsScale) {
    Box({40, 40}, {400, 200}, Red);
    // In picture pixels the red box spans x 10 to 110 and this one 60 to 160, so x = 80 lies in
    // both.
    Box({240, 40}, {400, 200}, Green); // over the right half of the red one
    Image& hidden = Box({1000, 600}, {200, 200}, Red);
    // If drawn, it would cover x 250 to 300 and y 150 to 200, around the last sampled pixel.
    hidden.gameObject().SetActive(false);
    Draw();
    ExpectPixel(20, 20, Red);   // reference (80, 80)
    ExpectPixel(80, 20, Green); // reference (320, 80): both, the later one on top
    ExpectPixel(5, 5, Background);
    ExpectPixel(275, 175, Background);
}

TEST_F(UiRendererTest, AFrameLeavesItsMiddleEmptyAndFillAmountCutsABar) {
    Box({0, 0}, {400, 400}, Red, ImageShape::Frame);
    Image& bar = Box({800, 0}, {400, 40}, Green);
    // The whole bar spans x 200 to 300. Half of it ends at 250, so 205 is lit and 275 is not.
    bar.fillAmount = 0.5f;
    Draw();
    // Column 0 lies in the two-pixel left edge, while (50, 50) is the centre of the 100-pixel
    // square.
    ExpectPixel(0, 50, Red);
    ExpectPixel(50, 50, Background);
    ExpectPixel(205, 5, Green);
    ExpectPixel(275, 5, Background);
}

TEST_F(UiRendererTest, ALabelDrawsItsText) {
    RectTransform& r = CreateElement("label", canvas);
    r.Place({0, 0}, {800, 200}, {0, 0});
    Label& label = r.gameObject().AddComponent<Label>();
    label.text = "长按 <b>HP</b>";
    label.fontSize = 120;
    label.color = Color::white();
    Draw();
    // Where the strokes fall depends on the font, so one bright pixel anywhere in the label's 200
    // x 50 area is enough.
    bool lit = false;
    for (int y = 0; y < 50 && !lit; ++y) {
        for (int x = 0; x < 200 && !lit; ++x) {
            lit = screen->ReadPixel(x, y).r > 0.5f;
        }
    }
    EXPECT_TRUE(lit);
}

} // namespace
