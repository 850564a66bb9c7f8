/*
 * Checks how tagged label text becomes lines of styled spans, how those lines are wrapped to a
 * width, and how they are written back as tagged text. ParseRichText comes first in each path: its
 * lines go to WrapRichText or ToRichText, while StripRichText goes straight from text to text. The
 * helpers Parse and Wrapped reduce the engine's lines to plain strings and flags so that the tests
 * can list expected results as literals.
 */
#include "engine/ui/RichText.h"

#include "engine/ui/TextMeasurer.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::ui::ParseRichText;

// The part of a parsed span that the tests compare. The defaults describe untagged text, so an
// expected span names just what its tags change, and a size of 0 means that no size tag applies.
struct Span {
    std::string text;
    std::string color; // hex, "" for the label's own colour
    bool bold = false;
    float size = 0;
};

// Parses with white as the label's colour. The hex is filled in for spans marked as coloured,
// which keeps text inside <color=white> ("#FFFFFFFF") apart from untagged text ("").
std::vector<std::vector<Span>> Parse(const std::string& text) {
    std::vector<std::vector<Span>> lines;
    for (const auto& line : ParseRichText(text, Color::white())) {
        std::vector<Span> spans;
        for (const auto& s : line.spans) {
            spans.push_back({s.text, s.colored ? s.color.ToHex() : "", s.bold, s.size});
        }
        lines.push_back(spans);
    }
    return lines;
}

// For text that gives exactly one line. Both size assertions come before the loop because it
// indexes by the expected count; when one fails it leaves this helper, and the calling test goes
// on with its next text.
void ExpectLine(const std::string& text, const std::vector<Span>& expected) {
    auto lines = Parse(text);
    ASSERT_EQ(lines.size(), 1u) << text;
    ASSERT_EQ(lines[0].size(), expected.size()) << text;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[0][i].text, expected[i].text) << text;
        EXPECT_EQ(lines[0][i].color, expected[i].color) << text;
        EXPECT_EQ(lines[0][i].bold, expected[i].bold) << text;
        EXPECT_EQ(lines[0][i].size, expected[i].size) << text;
    }
}

TEST(RichText, ColourTagsColourTheirSpans) {
    ExpectLine("plain", {{"plain", ""}});
    ExpectLine("Are you sure to <color=#DD2D4A>drop</color> this item?",
               {{"Are you sure to ", ""}, {"drop", "#DD2D4AFF"}, {" this item?", ""}});
    ExpectLine("<color=red>Phy dmg</color> : 5", {{"Phy dmg", "#FF0000FF"}, {" : 5", ""}});
    // Eight digits carry their own alpha, while six digits get FF added, as in the cases around
    // this one.
    ExpectLine("<color=#11223344>x</color>", {{"x", "#11223344"}});
    ExpectLine("<color=\"#4392F1\">map</color>", {{"map", "#4392F1FF"}});
    // Nested spans, and a closing tag that ends the inner one only.
    ExpectLine("a<color=white>b<color=green>c</color>d</color>e",
               {{"a", ""}, {"b", "#FFFFFFFF"}, {"c", "#008000FF"}, {"d", "#FFFFFFFF"}, {"e", ""}});
    // A span left open runs to the end.
    ExpectLine("x<color=blue>y", {{"x", ""}, {"y", "#0000FFFF"}});
}

TEST(RichText, BoldAndSizeSpans) {
    ExpectLine("<b>Name</b>\u00a0", {{"Name", "", true}, {"\u00a0", ""}});
    ExpectLine("<size=21>small</size>", {{"small", "", false, 21}});
    ExpectLine("<b><color=orange>x</color> y</b>z",
               {{"x", "#FFA500FF", true}, {" y", "", true}, {"z", ""}});
    // Closing an outer tag closes what was opened inside it.
    ExpectLine("<b>a<size=30>b</b>c", {{"a", "", true}, {"b", "", true, 30}, {"c", ""}});
}

TEST(RichText, WhatIsNotATagStaysAsWritten) {
    // Covers bad values, unknown tag names, a closing tag with nothing open, and brackets that
    // never form a tag. Each must come through character for character, since player-visible text
    // may contain them.
    const char* literal[] = {
        "1 < 2 and 3 > 2",
        "<color=#GG0000>x",
        "<color=nosuchcolour>x",
        "<colour=red>x",
        "a</color>b",
        "<size=-3>x",
        "<size=12px>x",
        "<b",
        "<>",
        "<color=>x",
    };
    for (const char* text : literal) {
        auto lines = Parse(text);
        ASSERT_EQ(lines.size(), 1u) << text;
        // The parser may cut literal text into several spans, so the pieces are joined before
        // comparing. What counts is that no character is lost and no span takes a colour.
        std::string joined;
        for (const auto& s : lines[0]) {
            joined += s.text;
            EXPECT_EQ(s.color, "") << text;
        }
        EXPECT_EQ(joined, text);
    }
}

TEST(RichText, LinesSplitAtNewlinesAndKeepTheirStyle) {
    auto lines = Parse("{0}: <color=white>12\nMP</color>: 3\n");
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(lines[0].size(), 2u);
    EXPECT_EQ(lines[0][1].text, "12");
    EXPECT_EQ(lines[1][0].text, "MP");
    EXPECT_EQ(lines[1][0].color, "#FFFFFFFF");
    EXPECT_EQ(lines[1][1].text, ": 3");
    EXPECT_TRUE(lines[2].empty());
    EXPECT_EQ(
        engine::ui::StripRichText("Are you sure to <color=#DD2D4A>sell</color> it?\n<b>ok</b>"),
        "Are you sure to sell it?\nok");
}

TEST(RichText, SpansWithoutATagTakeTheLabelsColour) {
    // The last argument makes the label itself bold, so both spans are bold without any <b> tag.
    auto lines = ParseRichText("a<color=red>b</color>", Color{0.5f, 0.5f, 0.5f, 1}, true);
    ASSERT_EQ(lines[0].spans.size(), 2u);
    EXPECT_EQ(lines[0].spans[0].color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(lines[0].spans[0].bold);
    EXPECT_TRUE(lines[0].spans[1].bold);
}

} // namespace

namespace {

using engine::ui::FixedWidthTextMeasurer;
using engine::ui::ToRichText;
using engine::ui::WrapRichText;

// The lines of a wrapped label as plain text.
std::vector<std::string> Wrapped(const std::string& text, float width, float size = 20) {
    // Fixed character widths make the break positions plain arithmetic, independent of any font.
    FixedWidthTextMeasurer measurer;
    std::vector<std::string> out;
    for (const auto& line :
         WrapRichText(ParseRichText(text, Color::white()), width, size, measurer)) {
        std::string s;
        for (const auto& span : line.spans) {
            s += span.text;
        }
        out.push_back(s);
    }
    return out;
}

TEST(RichTextWrap, BreaksAtSpacesAndBetweenWideCharacters) {
    struct Case {
        const char* text;
        float width; // at size 20: a Latin character is 10 wide, a wide one 20
        std::vector<std::string> lines;
    };
    // Width 0 means no wrapping. At 80, "one two" takes 70 and adding " three" would make 130, so
    // the line breaks there and the space is dropped. "HP 回复" is 20 + 10 + 40 = 70 and just fits,
    // so the space after it must not count against the width.
    const Case cases[] = {
        {"one two three", 0, {"one two three"}},
        {"one two three", 80, {"one two", "three"}},
        {"one two three", 1000, {"one two three"}},
        // A word longer than the line stays whole.
        {"unbreakable word", 50, {"unbreakable", "word"}},
        {"a\nb c", 30, {"a", "b c"}},
        {"长按查看详情", 60, {"长按查", "看详情"}},
        {"長按查看詳情", 80, {"長按查看", "詳情"}},
        {"HP 回复 <color=red>十点</color>", 70, {"HP 回复", "十点"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wrapped(c.text, c.width), c.lines) << c.text << " at " << c.width;
    }
}

TEST(RichTextWrap, WrittenBackTheStylesReadTheSame) {
    const char* texts[] = {
        "plain",
        "Are you sure to <color=#DD2D4A>drop</color> this item?",
        "<b>bold <size=30>big</size></b> end\nsecond <color=green>line</color>",
    };
    for (const char* text : texts) {
        auto lines = ParseRichText(text, Color::white());
        // Both calls must use the same base colour, since it stands for untagged text. The spans
        // are compared instead of the markup, which leaves ToRichText free to write the same style
        // with different tags.
        auto again = ParseRichText(ToRichText(lines, Color::white()), Color::white());
        ASSERT_EQ(again.size(), lines.size()) << text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(again[i].spans.size(), lines[i].spans.size()) << text;
            for (std::size_t j = 0; j < lines[i].spans.size(); ++j) {
                EXPECT_EQ(again[i].spans[j].text, lines[i].spans[j].text) << text;
                EXPECT_EQ(again[i].spans[j].color, lines[i].spans[j].color) << text;
                EXPECT_EQ(again[i].spans[j].bold, lines[i].spans[j].bold) << text;
                EXPECT_EQ(again[i].spans[j].size, lines[i].spans[j].size) << text;
            }
        }
    }
}

} // namespace
