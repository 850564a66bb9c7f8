/*
 * Lets a test draw an engine's scene offscreen and read single pixels back. OpenScreen must come
 * first, since Draw and ExpectPixel both use the screen it creates.
 */
#pragma once

// A fresh engine drawn offscreen with SDL's software renderer, and a check of what it drew.
#include "platform/SdlPlatform.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

class OffscreenFixture : public ::testing::Test {
protected:
    // Declared before fx, so it is destroyed after the engine it draws.
    std::unique_ptr<platform::SdlPlatform> screen;
    EngineFixture fx;

    void OpenScreen(int width, int height) {
        platform::WindowOptions window;
        window.offscreen = true;
        window.width = width;
        window.height = height;
        screen = std::make_unique<platform::SdlPlatform>(window);
    }

    void Draw() {
        fx.clock().Step();
        screen->DrawScene(fx.engine());
    }

    void ExpectPixel(int x, int y, engine::Color expected) {
        engine::Color c = screen->ReadPixel(x, y);
        // The tolerance of 0.02 is about 5 steps of 255, which leaves room for rounding in 8-bit
        // colours. Alpha is not compared.
        EXPECT_NEAR(c.r, expected.r, 0.02f) << "at " << x << "," << y;
        EXPECT_NEAR(c.g, expected.g, 0.02f) << "at " << x << "," << y;
        EXPECT_NEAR(c.b, expected.b, 0.02f) << "at " << x << "," << y;
    }
};

} // namespace testing_support
