#pragma once

#include "dungeon/Array2D.h"
#include "dungeon/GridIndex.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "foundation/Looks.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Templates;
} // namespace engine

namespace engine::ui {
class Image;
class RectTransform;
} // namespace engine::ui

namespace vm {

struct DungeonData;

// The mini-map panel of the battle HUD: one cell per room of the level, a room drawn with its
// openings once the player has visited it, and a flag on the player's room. Room row 0 is the
// bottom row, so the panel reads the same way up as the level. The panel only draws what the
// run records; whether it is drawn at all is the battle scene's decision.
class MiniMap : public engine::Component {
public:
    // The sprite sheet: one look per room shape, named after the shape ("TRDL", "E_TL").
    static constexpr const char* SheetPath = "MiniMap/Textures/MiniMap";
    static constexpr const char* TilePath = "MiniMap/MiniMapTile";
    static constexpr const char* FlagPath = "MiniMap/MiniMapFlag";

    // Reference pixels of one room cell.
    engine::Vector2 cellSize{22, 22};
    // The marker of the player's room; it rides on the cell of that room.
    engine::Handle<engine::GameObject> miniMapFlag;

    // A panel pinned to the top-right corner of `parent`, with its flag; its cells come with
    // Config.
    static MiniMap& Create(engine::ui::RectTransform& parent);

    // Loads the sheet's sprites and makes numberOfRoomX x numberOfRoomY cells (the ones of an
    // earlier level go), each showing the tile's own look until it is drawn.
    void Config(int numberOfRoomX, int numberOfRoomY);
    // Draws every visited room with the sprite of its shape and moves the flag onto the
    // player's room. A shape the sheet lacks is logged and its cell left as it was.
    void Draw(const DungeonData& run);

    int numberOfRoomX() const { return miniMapTiles.width(); }
    int numberOfRoomY() const { return miniMapTiles.height(); }
    // The cell's image; none off the grid.
    engine::ui::Image* Cell(int x, int y) const;
    // The sprite a cell shows; empty while it still shows the tile's look.
    std::string CellSprite(int x, int y) const;
    // The room the flag stands on; none (-1, -1) before the first draw.
    GridIndex flagCell() const { return flagCell_; }
    const std::map<std::string, LookData, std::less<>>& sprites() const { return miniSpritesDict; }

private:
    std::map<std::string, LookData, std::less<>> miniSpritesDict;
    Array2D<engine::Handle<engine::ui::Image>> miniMapTiles;
    GridIndex flagCell_{-1, -1};
};

// The mini-map's templates: the room cell and the flag, as UI elements with their looks. Call
// after Looks::RegisterTemplates, whose plain look objects these replace.
void RegisterMiniMapTemplates(engine::Templates& templates);

} // namespace vm
