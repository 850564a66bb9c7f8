/*
 * Checks the JSON reader from both sides: what a well-formed document yields, and which message a
 * bad one gets. Parse takes the text and a name for it, and errors arrive as a JsonError whose
 * text starts with that name, the line and the column. Typed reads on a parsed value raise the
 * same kind of error, so a value must keep its position and the document's name after parsing. The
 * exact wording is part of what is tested here.
 */
#include "engine/Json.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using engine::Json;
using engine::JsonError;

// Turns the outcome of a parse into text. Input that parses when it shouldn't gives "(no error)",
// which contains none of the expected fragments, so the test fails and shows it.
std::string ErrorOf(const std::string& text) {
    try {
        Json::Parse(text, "t.json");
    } catch (const JsonError& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST(JsonTest, ReadsEveryKindOfValue) {
    // A raw string, so the backslashes reach the parser as they stand and the parser, not the C++
    // compiler, decodes the escapes.
    Json doc = Json::Parse(R"( {"a": [1, -2.5, 3e2, 0], "b": {"c": true, "d": false, "e": null},
                               "s": "x\"y\\z\/\n\t\u00e9\u4e2d\ud83d\ude00"} )");
    ASSERT_TRUE(doc.IsObject());
    const auto& a = doc.At("a").Items();
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].AsInt(), 1);
    EXPECT_DOUBLE_EQ(a[1].AsNumber(), -2.5);
    // An exponent doesn't make a number fractional: 3e2 is 300 and reads as an int.
    EXPECT_EQ(a[2].AsInt(), 300);
    EXPECT_TRUE(doc.At("b").At("c").AsBool());
    EXPECT_FALSE(doc.At("b").At("d").AsBool());
    EXPECT_TRUE(doc.At("b").At("e").IsNull());
    EXPECT_EQ(doc.At("s").AsString(), "x\"y\\z/\n\t\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    // Find reports a missing key with nullptr, while At throws for it.
    EXPECT_EQ(doc.Find("missing"), nullptr);
    // Members keep the order of the file.
    ASSERT_EQ(doc.Members().size(), 3u);
    EXPECT_EQ(doc.Members()[0].first, "a");
    EXPECT_EQ(doc.Members()[2].first, "s");
}

TEST(JsonTest, EmptyContainersAndAByteOrderMark) {
    // The three leading bytes are the UTF-8 byte order mark that some editors write. It is skipped
    // rather than refused as an unexpected character.
    EXPECT_TRUE(Json::Parse("\xEF\xBB\xBF{}").Members().empty());
    EXPECT_TRUE(Json::Parse(" [ ] ").Items().empty());
    EXPECT_EQ(Json::Parse("\"\"").AsString(), "");
}

TEST(JsonTest, MalformedTextIsRefusedWithItsPosition) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // Lines and columns count from 1. In {"a" 1} the colon is missed at the 1, the sixth
    // character. For a repeated key the position is that of the second one, and for an unclosed
    // string it is the opening quote rather than the end of the text.
    const Case cases[] = {
        {"", "t.json:1:1: expected a value, found the end of the text"},
        {"{\"a\" 1}", "t.json:1:6: expected ':' after the key \"a\""},
        {"{\"a\": 1,}", "t.json:1:9: expected a key in quotes"},
        {"[1 2]", "t.json:1:4: expected ',' or ']'"},
        {"{\"a\": 1 \"b\": 2}", "t.json:1:9: expected ',' or '}'"},
        {"{\"a\": 1, \"a\": 2}", "t.json:1:10: the key \"a\" appears twice"},
        {"[01]", "a number may not start with 0"},
        {"[1.]", "expected a digit after the decimal point"},
        {"[1e]", "expected a digit in the exponent"},
        {"[-]", "expected a digit"},
        {"[1e999]", "out of range"},
        {"\"abc", "t.json:1:1: the string that starts here is not closed"},
        {"\"a\nb\"", "a control character must be escaped"},
        {"\"\\x\"", "unknown escape \\x"},
        {"\"\\u12G4\"", "four hexadecimal digits"},
        {"\"\\ud800\"", "a high surrogate must be followed by a low surrogate"},
        {"\"\\udc00\"", "a low surrogate without a high one"},
        {"tru", "expected a value"},
        {"{} x", "t.json:1:4: unexpected text after the end of the document"},
        {"[\n  1,\n  @]", "t.json:3:3: expected a value, found '@'"},
        {"// note\n{}", "expected a value, found '/'"},
    };
    for (const auto& c : cases) {
        // Looks for a fragment rather than the full message, so rows may leave out the position
        // when just the reason matters.
        EXPECT_NE(ErrorOf(c.text).find(c.fragment), std::string::npos)
            << "text: " << c.text << "\nerror: " << ErrorOf(c.text);
    }
}

TEST(JsonTest, HostileNestingIsRefusedInsteadOfExhaustingTheStack) {
    // Valid JSON so far, just very deep. A parser that calls itself for each bracket needs a limit
    // on depth, or input like this would overflow the stack and end the process.
    std::string deep(100000, '[');
    EXPECT_NE(ErrorOf(deep).find("nests deeper than"), std::string::npos);
}

TEST(JsonTest, TypedReadsNameTheValueAndWhereItStands) {
    // The line breaks matter: each value stands on its own line, so the messages below can prove
    // that the position is that of the value, not of its key or of the document.
    Json doc =
        Json::Parse("{\n  \"n\": \"five\",\n  \"f\": 1.5,\n  \"big\": 1e20\n}", "clips.json");
    auto message = [](auto&& read) {
        try {
            read();
        } catch (const JsonError& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(message([&] { doc.At("n").AsNumber(); }),
              "clips.json:2:8: expected a number, found a string");
    // AsInt refuses to round or to clamp: 1.5 isn't whole, and 1e20 is whole but far beyond int.
    // Both give the same message.
    EXPECT_EQ(message([&] { doc.At("f").AsInt(); }),
              "clips.json:3:8: expected a whole number within the range of int");
    EXPECT_EQ(message([&] { doc.At("big").AsInt(); }),
              "clips.json:4:10: expected a whole number within the range of int");
    // A missing key has no position of its own, so the error points at the object that was
    // searched.
    EXPECT_EQ(message([&] { doc.At("nope"); }), "clips.json:1:1: missing the key \"nope\"");
    EXPECT_EQ(message([&] { doc.Items(); }), "clips.json:1:1: expected an array, found an object");
    EXPECT_FLOAT_EQ(doc.At("f").AsFloat(), 1.5f);
}
