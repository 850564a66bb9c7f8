/*
 * Builds a Theme from JSON text, checking values as it reads them, and applies its grade marks to
 * images. Load hands the text of the resource to Parse, which fills colours, font sizes, grades,
 * elements and text styles through the small Read helpers. A bad value is reported by calling Fail
 * on the JSON node it came from, and the code after such a call relies on Fail not returning.
 * ApplyGrade works on the finished theme and changes only the widgets it is given.
 */
#include "engine/ui/Theme.h"

#include "engine/Resources.h"

namespace engine::ui {

namespace {

Color ReadColor(const Json& parent, std::string_view key) {
    const Json& v = parent.At(key);
    auto c = Color::FromHex(v.AsString());
    if (!c) {
        // Control must not come back from here, because the optional read below would be empty.
        v.Fail("\"" + std::string(key) + "\" is not a colour (#RRGGBB or #RRGGBBAA): \"" +
               v.AsString() + "\"");
    }
    return *c;
}

float ReadFontSize(const Json& parent, std::string_view key) {
    const Json& v = parent.At(key);
    float size = v.AsFloat();
    // The condition is a negated range test so that NaN, for which both comparisons are false, is
    // refused too. The message spells out the limits as text and has to change along with them.
    if (!(size >= Theme::MinimumFontSize && size <= 200)) {
        v.Fail("font size \"" + std::string(key) + "\" must be between 16 and 200, not " +
               std::to_string(size));
    }
    return size;
}

// `what` is used only in error messages. The name is read first so that later messages can say
// which entry is wrong.
Mark ReadMark(const Json& item, std::string_view what) {
    Mark m;
    m.name = item.At("name").AsString();
    m.color = ReadColor(item, "color");
    const Json& frame = item.At("frame");
    if (!ShapeFromName(frame.AsString(), m.frame)) {
        frame.Fail(std::string(what) + " \"" + m.name + "\": unknown frame \"" + frame.AsString() +
                   "\"");
    }
    m.glyph = item.At("glyph").AsString();
    // A glyph is required because a mark has to be recognisable without its colour.
    if (m.glyph.empty()) {
        item.At("glyph").Fail(std::string(what) + " \"" + m.name + "\" needs a glyph");
    }
    return m;
}

// Colour and size go through the same helpers as the top-level values, so a text style obeys the
// same limits.
TextStyle ReadStyle(const Json& parent, std::string_view key) {
    const Json& s = parent.At(key);
    TextStyle style;
    style.color = ReadColor(s, "color");
    style.size = ReadFontSize(s, "size");
    style.bold = s.At("bold").AsBool();
    style.outline = s.At("outline").AsBool();
    return style;
}

} // namespace

// The match is exact, including case, and `shape` is left unchanged when it fails. A new shape
// needs a row here before a theme can name it.
bool ShapeFromName(std::string_view name, ImageShape& shape) {
    static constexpr std::pair<const char*, ImageShape> table[] = {
        {"fill", ImageShape::Fill},
        {"frame", ImageShape::Frame},
        {"double", ImageShape::DoubleFrame},
        {"corners", ImageShape::CornerFrame},
        {"notched", ImageShape::NotchedFrame},
        {"diamond", ImageShape::DiamondFrame},
        {"circle", ImageShape::Circle},
    };
    for (const auto& [n, s] : table) {
        if (name == n) {
            shape = s;
            return true;
        }
    }
    return false;
}

Theme Theme::Parse(std::string_view text, std::string_view source) {
    Json doc = Json::Parse(text, source);
    // Filled locally and returned at the end, so a failed check never hands out a half-read theme.
    Theme t;
    const Json& colors = doc.At("colors");
    t.panel = ReadColor(colors, "panel");
    t.frame = ReadColor(colors, "frame");
    t.text = ReadColor(colors, "text");
    t.accent = ReadColor(colors, "accent");
    t.dim = ReadColor(colors, "dim");
    const Json& fonts = doc.At("fontSizes");
    t.fontSmall = ReadFontSize(fonts, "small");
    t.fontBody = ReadFontSize(fonts, "body");
    t.fontTitle = ReadFontSize(fonts, "title");

    const Json& grades = doc.At("grades");
    // Checked before the loop, which indexes the list up to GradeCount.
    if (grades.Items().size() != GradeCount) {
        grades.Fail("\"grades\" must list 5 grades, not " + std::to_string(grades.Items().size()));
    }
    for (int i = 0; i < GradeCount; ++i) {
        t.grades[i] = ReadMark(grades.Items()[i], "grade");
        // Comparing with the earlier grades covers each pair once: grade 2 is checked against 0
        // and 1. Sharing either the frame or the glyph is enough to fail.
        for (int j = 0; j < i; ++j) {
            if (t.grades[j].frame == t.grades[i].frame || t.grades[j].glyph == t.grades[i].glyph) {
                grades.Items()[i].Fail("grade \"" + t.grades[i].name +
                                       "\" has the frame or glyph of \"" + t.grades[j].name +
                                       "\": grades must differ without colour");
            }
        }
    }
    const Json& elements = doc.At("elements");
    // The order of these keys fixes the index of each element, with "fire" at 0 and "void" at 4.
    // The order in the JSON doesn't matter here, while grades are taken by their position in the
    // list.
    static constexpr const char* elementKeys[ElementCount] = {"fire", "water", "thunder", "chaos",
                                                              "void"};
    for (int i = 0; i < ElementCount; ++i) {
        t.elements[i] = ReadMark(elements.At(elementKeys[i]), "element");
    }
    const Json& styles = doc.At("textStyles");
    t.hint = ReadStyle(styles, "hint");
    t.damage = ReadStyle(styles, "damage");
    t.critical = ReadStyle(styles, "critical");
    return t;
}

Theme Theme::Load() {
    // The name is passed a second time as the source label for the parser.
    return Parse(Resources::LoadTextOrThrow("ui.json"), "ui.json");
}

void Theme::ApplyGrade(Image& frameImage, Label* mark, int grade) const {
    // Out-of-range grades are a normal case: an empty item slot passes -1 to get the dimmed frame.
    // `mark` may be null in both branches.
    if (grade < 0 || grade >= GradeCount) {
        frameImage.shape = ImageShape::Frame;
        frameImage.color = dim;
        if (mark != nullptr) {
            mark->text.clear();
        }
        return;
    }
    // The cast is sound only after the range test, since a negative grade would turn into a huge
    // index.
    const Mark& g = grades[static_cast<std::size_t>(grade)];
    frameImage.shape = g.frame;
    frameImage.color = g.color;
    if (mark != nullptr) {
        mark->text = g.glyph;
        mark->color = g.color;
    }
}

} // namespace engine::ui
