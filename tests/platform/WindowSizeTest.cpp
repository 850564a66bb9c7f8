// The smallest window the game allows: its smallest text stays readable.

#include "platform/SdlPlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSize, TheSmallestWindowKeepsTheSmallestTextReadable) {
    const struct {
        float smallestFont;
        float readable;
        int width, height;
    } cases[] = {
        {18, 12, 1280, 720}, // the shipped theme: the default window is the smallest
        {16, 12, 1440, 810},
        {24, 12, 960, 540},
        {18, 18, 1920, 1080},
    };
    for (const auto& c : cases) {
        const platform::PixelSize size = platform::SmallestReadableSize(c.smallestFont, c.readable);
        EXPECT_EQ(size.width, c.width) << c.smallestFont << " / " << c.readable;
        EXPECT_EQ(size.height, c.height) << c.smallestFont << " / " << c.readable;
        // At that size the smallest text is as tall as asked, no less.
        const float scale =
            std::min(static_cast<float>(size.width) / 1920, static_cast<float>(size.height) / 1080);
        EXPECT_GE(c.smallestFont * scale, c.readable - 1e-3f);
    }
}

} // namespace
