/*
 * Checks that the shipped interface theme parses, and that damaged copies of it are rejected with
 * a useful message. Both tests start from the text ContentTheme reads, so editing content/ui.json
 * can affect them.
 */
#include "engine/ui/Theme.h"

#include "engine/Json.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using engine::ui::Theme;

// Reads the file anew on each call. If it cannot be opened the result is an empty string, and the
// failure shows up later in the caller.
std::string ContentTheme() {
    std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/ui.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(UiTheme, TheContentThemeLoadsAndTellsGradesApartWithoutColour) {
    Theme t = Theme::Parse(ContentTheme());
    EXPECT_GE(t.fontSmall, Theme::MinimumFontSize);
    for (int i = 0; i < Theme::GradeCount; ++i) {
        // Starting j below i visits each pair of grades once and never compares a grade with
        // itself.
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(t.grades[i].frame, t.grades[j].frame);
            EXPECT_NE(t.grades[i].glyph, t.grades[j].glyph);
        }
    }
}

// Each broken theme is refused with a message that names what is wrong.
TEST(UiTheme, ABrokenThemeIsRefusedNamingTheKey) {
    struct Case {
        std::string from, to; // one replacement in the content theme
        std::string message;
    };
    const Case cases[] = {
        {"\"accent\": \"#E8B04A\",", "", "accent"},
        {"\"#E8B04A\"", "\"gold\"", "accent"},
        {"\"small\": 18", "\"small\": 12", "small"},
        {"\"glyph\": \"★\"", "\"glyph\": \"◆\"", "rare"},
        {"\"frame\": \"corners\"", "\"frame\": \"double\"", "rare"},
        {"\"frame\": \"notched\"", "\"frame\": \"zigzag\"", "zigzag"},
        {"\"void\": {", "\"nothing\": {", "void"},
        {"\"critical\"", "\"crit\"", "critical"},
        {"\"size\": 32", "\"size\": 8", "size"},
    };
    const std::string base = ContentTheme();
    for (const Case& c : cases) {
        std::string text = base;
        auto at = text.find(c.from);
        // Stops the test when the fragment is no longer in the theme, since an unchanged copy
        // would be accepted and test nothing.
        ASSERT_NE(at, std::string::npos) << c.from;
        // Replaces the first occurrence only, so each fragment must appear first at the key its
        // message names.
        text.replace(at, c.from.size(), c.to);
        try {
            Theme::Parse(text);
            ADD_FAILURE() << "accepted: " << c.from << " -> " << c.to;
        } catch (const engine::JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << e.what() << " (wanted " << c.message << ")";
            // The message must also carry the file name.
            EXPECT_NE(std::string(e.what()).find("ui.json:"), std::string::npos) << e.what();
        }
    }
}

} // namespace
