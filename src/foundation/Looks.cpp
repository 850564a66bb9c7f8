/*
 * Turns a JSON text into a book of named looks and puts those looks on game objects. Load reads
 * layers, styles, plain looks and map pieces in that order, because each step relies on what came
 * before, and replaces the shared book only once all of it has been read. Find, Apply and the
 * listing methods read that one book, so they see nothing until a load has succeeded.
 * RegisterTemplates walks the loaded paths and gives the template registry a builder for each,
 * which calls Apply when an object is made.
 */
#include "foundation/Looks.h"

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "foundation/JsonText.h"
#include "foundation/ReleasePoolObject.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace vm {

namespace {

using json = nlohmann::ordered_json;

// What one load produces. It is filled as a local value and moved into place whole, so readers of
// the shared book don't meet a half-read one.
struct LookBook {
    std::map<std::string, LookEntry, std::less<>> entries;
    // In file order; a layer's position here is its sorting number, so reordering the list changes
    // what draws over what.
    std::vector<std::string> layers;
    std::vector<std::string> mapTypes;
};

// The one book behind all the static methods, created empty on first use. Load and Clear assign
// over it, which ends the life of the entries it held.
LookBook& Book() {
    static LookBook book;
    return book;
}

using Palette = std::map<std::string, engine::Color, std::less<>>;

// Builds the one message form used for content errors and throws it. An empty field drops that
// part: "sortingLayers" with no field gives "looks: 'sortingLayers': layer names are texts". Since
// it never returns, callers may use the checked value right after it.
[[noreturn]] void Fail(const std::string& where, const std::string& field,
                       const std::string& what) {
    throw LooksError("looks: '" + where + "'" + (field.empty() ? "" : " field '" + field + "'") +
                     ": " + what);
}

// Reads JSON values into look data, throwing through Fail at the first value that doesn't fit. It
// holds references to the layers and styles, not copies: both must outlive it, and styles added
// after its construction are visible to later reads.
class Reader {
public:
    Reader(const std::vector<std::string>& layers,
           const std::map<std::string, LookEntry, std::less<>>& styles)
        : layers_(layers), styles_(styles) {}

    // A text starting with "$" is looked up in the palette by the rest of its name, so "$wall"
    // needs a palette colour "wall"; other texts go to FromHex. A null palette means that "$"
    // names are refused here.
    engine::Color Colour(const json& value, const Palette* palette, const std::string& where,
                         const char* field) {
        if (!value.is_string()) {
            Fail(where, field, "a colour is a text such as \"#RRGGBB\"");
        }
        std::string text = value.get<std::string>();
        if (!text.empty() && text.front() == '$') {
            if (palette == nullptr) {
                Fail(where, field, "palette colour '" + text + "' outside a map piece");
            }
            auto it = palette->find(text.substr(1));
            if (it == palette->end()) {
                Fail(where, field, "the palette has no colour '" + text.substr(1) + "'");
            }
            return it->second;
        }
        auto colour = engine::Color::FromHex(text);
        if (!colour) {
            Fail(where, field, "not a colour: '" + text + "'");
        }
        return *colour;
    }

    float Number(const json& value, const std::string& where, const char* field) {
        if (!value.is_number()) {
            Fail(where, field, "expected a number");
        }
        return value.get<float>();
    }

    // A single number stands for both components: 0.5 gives (0.5, 0.5), while [1, 2] gives (1, 2).
    engine::Vector2 Pair(const json& value, const std::string& where, const char* field) {
        if (value.is_number()) {
            float v = value.get<float>();
            return {v, v};
        }
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() ||
            !value[1].is_number()) {
            Fail(where, field, "expected a number or two numbers");
        }
        return {value[0].get<float>(), value[1].get<float>()};
    }

    // Overwrites only the fields present in `j` and leaves the rest of `d` as it was. Inheritance
    // depends on this: the caller fills `d` from a style, a base or defaults first, then the
    // fields go on top.
    void Fields(const json& j, LookData& d, const Palette* palette, const std::string& where) {
        if (!j.is_object()) {
            Fail(where, "", "a look is an object of fields");
        }
        for (const auto& [key, value] : j.items()) {
            if (key == "shape") {
                static const std::map<std::string, engine::LookShape> shapes = {
                    {"none", engine::LookShape::None},       {"rect", engine::LookShape::Rect},
                    {"disc", engine::LookShape::Disc},       {"ring", engine::LookShape::Ring},
                    {"diamond", engine::LookShape::Diamond}, {"glyph", engine::LookShape::Glyph},
                    {"text", engine::LookShape::Text},       {"wall", engine::LookShape::Block}};
                // The type is checked before the text is taken out, so a number or a list ends in
                // the same "unknown shape" error as a wrong name.
                auto it = value.is_string() ? shapes.find(value.get<std::string>()) : shapes.end();
                if (it == shapes.end()) {
                    Fail(where, key, "unknown shape " + value.dump());
                }
                d.shape = it->second;
            } else if (key == "space") {
                // Comparing JSON with a text is simply false for other types, so a non-text value
                // falls through to the error.
                if (value == "world") {
                    d.space = engine::LookSpace::World;
                } else if (value == "screen") {
                    d.space = engine::LookSpace::Screen;
                } else {
                    Fail(where, key, "\"world\" or \"screen\"");
                }
            } else if (key == "glyph" || key == "text") {
                if (!value.is_string()) {
                    Fail(where, key, "expected a text");
                }
                d.text = value.get<std::string>();
            } else if (key == "fill") {
                d.fillColor = Colour(value, palette, where, "fill");
            } else if (key == "outline") {
                d.outlineColor = Colour(value, palette, where, "outline");
            } else if (key == "outlineWidth") {
                d.outlineWidth = Number(value, where, "outlineWidth");
            } else if (key == "textColor") {
                d.textColor = Colour(value, palette, where, "textColor");
            } else if (key == "textSize") {
                d.textSize = Number(value, where, "textSize");
            } else if (key == "bold" || key == "turnText") {
                if (!value.is_boolean()) {
                    Fail(where, key, "expected true or false");
                }
                (key == "bold" ? d.bold : d.turnText) = value.get<bool>();
            } else if (key == "align") {
                if (value == "left") {
                    d.textAlign = engine::TextAlign::Left;
                } else if (value == "center") {
                    d.textAlign = engine::TextAlign::Center;
                } else if (value == "right") {
                    d.textAlign = engine::TextAlign::Right;
                } else {
                    Fail(where, key, "\"left\", \"center\" or \"right\"");
                }
            } else if (key == "size") {
                d.size = Pair(value, where, "size");
            } else if (key == "open") {
                // An empty text is valid and means no open edges; only an unknown name or a value
                // that isn't a text is refused.
                auto edges =
                    value.is_string() ? ParseWallEdges(value.get<std::string>()) : std::nullopt;
                if (!edges) {
                    Fail(where, key,
                         "neighbour names from U UL L DL D DR R UR, got " + value.dump());
                }
                d.openEdges = *edges;
            } else if (key == "layer") {
                auto it = value.is_string()
                              ? std::find(layers_.begin(), layers_.end(), value.get<std::string>())
                              : layers_.end();
                if (it == layers_.end()) {
                    Fail(where, key, "not a sorting layer: " + value.dump());
                }
                // The index in the sortingLayers list: with layers A, B, C, "C" becomes 2.
                d.sortingLayer = static_cast<int>(it - layers_.begin());
            } else if (key == "order") {
                // The fraction is cut off, so 2.9 becomes 2.
                d.sortingOrder = static_cast<int>(Number(value, where, "order"));
            } else if (key == "alpha") {
                // Out-of-range values are clamped rather than refused: 1.5 becomes 1.
                d.alpha = engine::Mathf::Clamp01(Number(value, where, "alpha"));
            } else if (key == "spin") {
                d.spin = Number(value, where, "spin");
            } else if (key == "pulse") {
                d.pulse = Number(value, where, "pulse");
            } else if (key == "pulsePeriod") {
                d.pulsePeriod = Number(value, where, "pulsePeriod");
            } else if (key != "style" && key != "parts" && key != "offset" && key != "name" &&
                       key != "comment" && key != "releaseIn") {
                // The names excepted above are either read by Entry or, like "comment", carry no
                // look data. Anything else stops the load, so a misspelt field can't go unnoticed.
                // A new field needs a branch in this chain, and a new one read by Entry needs a
                // place in that exception list.
                Fail(where, key, "unknown field");
            }
        }
    }

    // Builds an entry in layers: the base or a plain entry, then the named style, then the entry's
    // own fields, release time and parts. Later layers win.
    LookEntry Entry(const json& j, const Palette* palette, const std::string& where,
                    const LookEntry* base = nullptr) {
        LookEntry entry = base != nullptr ? *base : LookEntry{};
        if (j.is_object() && j.contains("style")) {
            const json& name = j["style"];
            auto it = name.is_string() ? styles_.find(name.get<std::string>()) : styles_.end();
            if (it == styles_.end()) {
                Fail(where, "style", "no such style: " + name.dump());
            }
            // The style replaces the whole entry, base included; the two are not merged.
            entry = it->second;
        }
        // This also rejects anything that isn't an object, which is why the checks before it test
        // for one themselves.
        Fields(j, entry.look, palette, where);
        if (j.is_object() && j.contains("releaseIn")) {
            entry.releaseIn = Number(j["releaseIn"], where, "releaseIn");
            // 60 is accepted and 0 is not; to have no timed release, the field is left out.
            if (!(entry.releaseIn > 0 && entry.releaseIn <= 60)) {
                Fail(where, "releaseIn", "seconds from above 0 to 60");
            }
        }
        if (j.contains("parts")) {
            if (!j["parts"].is_array()) {
                Fail(where, "parts", "expected a list of looks");
            }
            // A list of its own replaces inherited parts instead of adding to them, so an empty
            // list removes them. Without "parts", those of the style or base stay.
            entry.parts.clear();
            int n = 0;
            for (const auto& p : j["parts"]) {
                std::string partWhere = where + " part " + std::to_string(n++);
                LookPart part;
                // A part starts plain, just above its owner.
                part.look.sortingLayer = entry.look.sortingLayer;
                // Taken from the owner after its own fields were read: an owner at order 5 gives
                // its parts 6, unless a part sets "order" itself.
                part.look.sortingOrder = entry.look.sortingOrder + 1;
                if (p.is_object() && p.contains("offset")) {
                    part.offset = Pair(p["offset"], partWhere, "offset");
                }
                // `n` has already moved on, so the first unnamed part is "Part1" while messages
                // call it "part 0". Apply finds the child by this name.
                part.name = p.is_object() && p.contains("name") && p["name"].is_string()
                                ? p["name"].get<std::string>()
                                : "Part" + std::to_string(n);
                Fields(p, part.look, palette, partWhere);
                entry.parts.push_back(std::move(part));
            }
        }
        return entry;
    }

private:
    const std::vector<std::string>& layers_;
    const std::map<std::string, LookEntry, std::less<>>& styles_;
};

} // namespace

// Joins the named neighbours into one bit mask; repeating a name changes nothing. Matching is
// exact, so "u" gives nullopt, as does a single unknown name among good ones.
std::optional<std::uint8_t> ParseWallEdges(std::string_view names) {
    static const std::pair<const char*, std::uint8_t> table[] = {
        {"U", WallEdge::Up},        {"UL", WallEdge::UpLeft}, {"L", WallEdge::Left},
        {"DL", WallEdge::DownLeft}, {"D", WallEdge::Down},    {"DR", WallEdge::DownRight},
        {"R", WallEdge::Right},     {"UR", WallEdge::UpRight}};
    std::uint8_t edges = 0;
    std::size_t i = 0;
    while (i < names.size()) {
        if (names[i] == ' ') {
            ++i;
            continue;
        }
        // For "U DL" the space is found at 1, giving "U"; the space is then skipped and, with none
        // left, the rest "DL" is taken and the loop ends.
        std::size_t end = names.find(' ', i);
        std::string_view name =
            names.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
        bool known = false;
        for (const auto& [n, bit] : table) {
            if (name == n) {
                edges |= bit;
                known = true;
            }
        }
        if (!known) {
            return std::nullopt;
        }
        i = end == std::string_view::npos ? names.size() : end;
    }
    return edges;
}

// If anything throws on the way, the previous book stays in force, since the shared one is
// assigned only at the end.
void Looks::Load(std::string_view text) {
    json root;
    try {
        root = ParseJsonText<json>(text, "looks");
    } catch (const JsonTextError& e) {
        // Rethrown as the type that Fail uses, so bad JSON and bad fields reach the caller alike.
        throw LooksError(e.what());
    }
    if (!root.is_object()) {
        throw LooksError("looks: the file is not a JSON object");
    }
    LookBook book;
    if (root.contains("sortingLayers")) {
        for (const auto& name : root["sortingLayers"]) {
            if (!name.is_string()) {
                Fail("sortingLayers", "", "layer names are texts");
            }
            book.layers.push_back(name.get<std::string>());
        }
    }
    std::map<std::string, LookEntry, std::less<>> styles;
    // The layers must be complete by now, as the entries below look their layer names up in them.
    Reader reader(book.layers, styles);
    if (root.contains("styles")) {
        // A style may build on a style written before it.
        for (const auto& [name, value] : root["styles"].items()) {
            // The entry is read before its name is stored, and the ordered JSON type keeps file
            // order, so a style can't refer to itself or to a later one.
            styles[name] = reader.Entry(value, nullptr, "styles/" + name);
        }
    }
    if (root.contains("looks")) {
        for (const auto& [path, value] : root["looks"].items()) {
            book.entries[path] = reader.Entry(value, nullptr, path);
        }
    }
    if (root.contains("mapTypes")) {
        const json& pieces = root.value("mapPieces", json::object());
        for (const auto& [type, paletteJson] : root["mapTypes"].items()) {
            Palette palette;
            for (const auto& [key, value] : paletteJson.items()) {
                // Read without a palette: a palette colour can't be defined through another "$"
                // name.
                palette[key] = reader.Colour(value, nullptr, "mapTypes/" + type, key.c_str());
            }
            book.mapTypes.push_back(type);
            std::string prefix = "Map/" + type + "/";
            if (pieces.contains("floors")) {
                int n = 0;
                for (const auto& floor : pieces["floors"]) {
                    std::string path = prefix + "Floor/Floor" + std::to_string(++n);
                    // Each map type gets its own copy of every piece, with the "$" colours already
                    // resolved from its palette. The numbering starts at 1:
                    // "Map/<type>/Floor/Floor1".
                    book.entries[path] = reader.Entry(floor, &palette, path);
                }
            }
            if (pieces.contains("walls")) {
                const json& walls = pieces["walls"];
                // Read anew for each map type, because its colours come from that type's palette.
                LookEntry base =
                    reader.Entry(walls.value("base", json::object()), &palette, prefix + "Dungeon");
                int t = 0;
                for (const auto& type : walls.value("types", json::array())) {
                    char name[24];
                    // Two digits at least, counted from 1: Dungeon01, then Dungeon02. The number
                    // follows the position in "types", so inserting a wall in the middle renames
                    // those after it.
                    std::snprintf(name, sizeof name, "Dungeon%02d", ++t);
                    std::string path = prefix + name;
                    // A bare text is shorthand for a wall that differs from the base only in its
                    // open edges: "U L" is read as {"open": "U L"}.
                    json fields = type.is_string() ? json{{"open", type}} : type;
                    book.entries[path] = reader.Entry(fields, &palette, path, &base);
                }
            }
            for (const auto& [piece, value] : pieces.items()) {
                // Those two hold collections and were expanded above; the remaining pieces are
                // single looks stored under their own name.
                if (piece != "floors" && piece != "walls") {
                    std::string path = prefix + piece;
                    book.entries[path] = reader.Entry(value, &palette, path);
                }
            }
        }
    }
    // The reader still refers to the local book's layers, so nothing may be read through it after
    // this move.
    Book() = std::move(book);
}

void Looks::LoadFromResources() {
    Load(engine::Resources::LoadTextOrThrow("looks.json"));
}

void Looks::Clear() {
    Book() = LookBook{};
}

// Null for an unknown path. The pointer leads into the shared book and is good only until the next
// Load or Clear. The map's transparent comparison lets it search without building a string.
const LookEntry* Looks::Find(std::string_view path) {
    auto& entries = Book().entries;
    auto it = entries.find(path);
    return it == entries.end() ? nullptr : &it->second;
}

// Copies, in the map's sorted order rather than that of the file.
std::vector<std::string> Looks::Paths() {
    std::vector<std::string> paths;
    for (const auto& [path, entry] : Book().entries) {
        paths.push_back(path);
    }
    return paths;
}

std::vector<std::string> Looks::MapTypes() {
    return Book().mapTypes;
}

// Gives -1 for an unknown name, where the reader would throw.
int Looks::SortingLayer(std::string_view name) {
    const auto& layers = Book().layers;
    auto it = std::find(layers.begin(), layers.end(), name);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

// Sets every field that the reader can fill, defaults included, so an object that changes its look
// keeps none of these values from the old one. A field added to the reader must be copied here
// too.
void Looks::Assign(engine::Look& look, const LookData& d) {
    look.shape = d.shape;
    look.space = d.space;
    look.text = d.text;
    look.fillColor = d.fillColor;
    look.outlineColor = d.outlineColor;
    look.outlineWidth = d.outlineWidth;
    look.textColor = d.textColor;
    look.textSize = d.textSize;
    look.bold = d.bold;
    look.turnText = d.turnText;
    look.textAlign = d.textAlign;
    look.size = d.size;
    look.rimEdges = d.openEdges;
    look.sortingLayer = d.sortingLayer;
    look.sortingOrder = d.sortingOrder;
    look.SetAlpha(d.alpha);
    look.spin = d.spin;
    look.pulse = d.pulse;
    look.pulsePeriod = d.pulsePeriod;
}

// Reuses an existing Look component and children that bear the parts' names, so applying a look
// again updates them instead of adding more. It removes no children. An unknown path throws before
// the object is touched.
engine::Look& Looks::Apply(engine::GameObject& object, std::string_view path) {
    const LookEntry* entry = Find(path);
    if (entry == nullptr) {
        throw engine::MissingResourceError("No look for '" + std::string(path) + "'");
    }
    engine::Look* look = object.GetComponent<engine::Look>();
    if (look == nullptr) {
        look = &object.AddComponent<engine::Look>();
    }
    Assign(*look, entry->look);
    for (const LookPart& part : entry->parts) {
        engine::Transform* existing = object.transform().Find(part.name);
        engine::GameObject& child =
            existing != nullptr ? existing->gameObject()
                                : object.engine().CreateObject(part.name, &object.transform());
        // The offset lies in the ground plane: its second number becomes z, so (1, 2) is placed at
        // (1, 0, 2).
        child.transform().SetLocalPosition({part.offset.x, 0, part.offset.y});
        engine::Look* partLook = child.GetComponent<engine::Look>();
        if (partLook == nullptr) {
            partLook = &child.AddComponent<engine::Look>();
        }
        Assign(*partLook, part.look);
    }
    return *look;
}

void Looks::RegisterTemplates(engine::Templates& templates) {
    for (const auto& [path, entry] : Book().entries) {
        // A template already registered under the path takes precedence over the look.
        if (templates.Has(path)) {
            continue;
        }
        const float releaseIn = entry.releaseIn;
        // Only the path and release time are captured. The look is found again whenever an object
        // is built, so it follows a later Load, while the release time stays as it was at
        // registration. If the path has gone from the book by then, Apply throws.
        templates.Register(path, [path = path, releaseIn](engine::GameObject& object) {
            Looks::Apply(object, path);
            if (releaseIn > 0) {
                auto& release = object.AddComponent<ReleasePoolObject>();
                release.releaseIn = releaseIn;
                // The fade is a share of the release time, so it scales with it.
                release.fadeSeconds = releaseIn * FadeShare;
            }
        });
    }
}

} // namespace vm
