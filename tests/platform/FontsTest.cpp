#include "platform/FontLibrary.h"

#include <SDL2/SDL_ttf.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using platform::FindFont;
using platform::FontQuery;

TEST(FontLookup, FindsTheGamesFontsThroughFontconfig) {
    std::string error;
    auto latin = FindFont({"DejaVu Sans", "", false}, &error);
    // ASSERT stops the test here, because the next line dereferences the result.
    ASSERT_TRUE(latin) << error;
    EXPECT_TRUE(std::filesystem::exists(latin->path));
    auto chinese = FindFont({"", "zh-cn", false}, &error);
    ASSERT_TRUE(chinese) << error;
    EXPECT_TRUE(std::filesystem::exists(chinese->path));
    EXPECT_TRUE(FindFont({"", "zh-tw", false}, &error)) << error;
}

TEST(FontLookup, AFallbackMatchIsNotTakenForTheFontAskedFor) {
    std::string error;
    EXPECT_FALSE(FindFont({"No Such Family 7f3a", "", false}, &error));
    EXPECT_NE(error.find("No Such Family 7f3a"), std::string::npos) << error;
    // Emptied so that the text checked next comes from the second lookup alone.
    error.clear();
    // A language no installed font covers.
    EXPECT_FALSE(FindFont({"", "tlh", false}, &error));
    EXPECT_NE(error.find("tlh"), std::string::npos) << error;
    // A family that exists but does not cover the language.
    EXPECT_FALSE(FindFont({"DejaVu Sans", "zh-cn", false}, &error));
    // No error text asked for is fine.
    EXPECT_FALSE(FindFont({"No Such Family 7f3a", "", false}));
}

TEST(FontLookup, Utf8IsDecodedAndBadBytesDoNotOverrun) {
    struct Case {
        std::string text;
        std::vector<char32_t> codepoints;
    };
    const Case cases[] = {
        {"a\u00e9", {U'a', 0xE9}},
        {"\u6df1\u6df5", {0x6DF1, 0x6DF5}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xE6\xB7", {0xFFFD, 0xFFFD}}, // cut short
        {"\xFF"
         "a",
         {0xFFFD, U'a'}},
        {"\xC3"
         "a",
         {0xFFFD, U'a'}}, // a lead byte without its follower
    };
    for (const auto& c : cases) {
        std::vector<char32_t> got;
        // The loop has no step of its own: NextCodepoint moves i forward, and must do so on bad
        // bytes too or the loop would not end. The cut-short E6 B7 yields two U+FFFD, one for each
        // byte.
        for (std::size_t i = 0; i < c.text.size();) {
            got.push_back(platform::NextCodepoint(c.text, i));
        }
        EXPECT_EQ(got, c.codepoints);
    }
}

} // namespace

// Every character of a line is drawn by a font that has it: a line in Chinese that carries a
// mark only the Latin font draws ("∙", the attribute lines' bullet) borrows it from there.
TEST(FontLibrary, ALineBorrowsTheCharactersItsFontLacks) {
    ASSERT_EQ(TTF_Init(), 0);
    {
        platform::FontLibrary fonts;
        ASSERT_TRUE(fonts.Has(platform::FontFace::Latin));
        ASSERT_TRUE(fonts.Has(platform::FontFace::Chinese));
        using F = platform::FontFace;
        struct Case {
            std::string text;
            std::vector<std::pair<F, std::string>> pieces;
        };
        const Case cases[] = {
            {"\u2219 Str +5", {{F::Latin, "\u2219 Str +5"}}},
            {"\u2219 \u529b\u91cf +5", {{F::Latin, "\u2219"}, {F::Chinese, " \u529b\u91cf +5"}}},
            {"\u529b\u91cf \u2219\u2219",
             {{F::Chinese, "\u529b\u91cf "}, {F::Latin, "\u2219\u2219"}}},
            {"\u6df1\u6df5", {{F::Chinese, "\u6df1\u6df5"}}},
        };
        for (const auto& c : cases) {
            std::vector<std::pair<F, std::string>> got;
            for (auto& piece : fonts.Pieces(c.text, false)) {
                got.emplace_back(piece.face, piece.text);
            }
            EXPECT_EQ(got, c.pieces) << c.text;
        }
    }
    TTF_Quit();
}
