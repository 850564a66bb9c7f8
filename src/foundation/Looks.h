#pragma once

#include "engine/Look.h"
#include "engine/Math.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Templates;
} // namespace engine

namespace vm {

// The neighbours of a wall piece that are floor, as bits (the grid's numbering: up is +z). A
// wall shows its rim on exactly those sides and corners, which tells the wall types apart, so
// the bits are the rim edges of the wall's block look.
namespace WallEdge {
inline constexpr std::uint8_t UpRight = engine::LookEdge::UpRight;
inline constexpr std::uint8_t Right = engine::LookEdge::Right;
inline constexpr std::uint8_t DownRight = engine::LookEdge::DownRight;
inline constexpr std::uint8_t Down = engine::LookEdge::Down;
inline constexpr std::uint8_t DownLeft = engine::LookEdge::DownLeft;
inline constexpr std::uint8_t Left = engine::LookEdge::Left;
inline constexpr std::uint8_t UpLeft = engine::LookEdge::UpLeft;
inline constexpr std::uint8_t Up = engine::LookEdge::Up;
} // namespace WallEdge

// A look file that cannot be used; the message names the entry and the field.
class LooksError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One drawable part as the look file describes it.
struct LookData {
    engine::LookShape shape = engine::LookShape::Rect;
    engine::LookSpace space = engine::LookSpace::World;
    std::string text;
    engine::Color fillColor = engine::Color::white();
    engine::Color outlineColor = engine::Color::clear();
    float outlineWidth = 0;
    engine::Color textColor = engine::Color::white();
    float textSize = 0.6f;
    bool bold = false;
    bool turnText = false;
    engine::TextAlign textAlign = engine::TextAlign::Center;
    engine::Vector2 size{1, 1};
    // A wall: its neighbours that are floor (WallEdge bits).
    std::uint8_t openEdges = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    float alpha = 1;
    float spin = 0;
    float pulse = 0;
    float pulsePeriod = 1;
};

// A part drawn on a child object (a crown over a boss, a mark on a door).
struct LookPart {
    std::string name;
    engine::Vector2 offset; // along world x and z from the owner
    LookData look;
};

struct LookEntry {
    LookData look;
    std::vector<LookPart> parts;
    // A one-shot effect: gone this many seconds after each time it is shown, fading out over
    // the last part of them (0: it stays until it is taken away).
    float releaseIn = 0;
};

// The looks of the templates by resource path, from content/looks.json: what the renderer
// draws for "Character/Player", "Map/Crypt/Dungeon07", "FX/Star" and the rest. Map pieces are
// written once and repeated for every map type with that type's palette.
class Looks {
public:
    // Replaces the looks with those of the text; throws LooksError naming what is wrong (and
    // keeps the looks it had).
    static void Load(std::string_view json);
    // Loads the asset "looks.json" from the asset root.
    static void LoadFromResources();
    static void Clear();

    static const LookEntry* Find(std::string_view path);
    static std::vector<std::string> Paths();
    static std::vector<std::string> MapTypes();
    // The number of a sorting layer by name; -1 when unknown.
    static int SortingLayer(std::string_view name);

    // Gives the object the look of the path (its Look component, made when missing, and one
    // child object per part). An unknown path is a MissingResourceError naming it.
    static engine::Look& Apply(engine::GameObject& object, std::string_view path);
    // Copies look data onto a Look component.
    static void Assign(engine::Look& look, const LookData& data);

    // Registers a template for every look path that has none yet: an object with just its look
    // (and, for a one-shot effect, its release after `releaseIn`). Templates with behaviour
    // register their own builder and call Apply.
    static void RegisterTemplates(engine::Templates& templates);
    // The share of a one-shot effect's time that its fade-out takes.
    static constexpr float FadeShare = 0.4f;
};

// The WallEdge bits of a list of neighbour names ("U UL L", "R D"), or none when a name is
// not one of U, UL, L, DL, D, DR, R, UR.
std::optional<std::uint8_t> ParseWallEdges(std::string_view names);

} // namespace vm
