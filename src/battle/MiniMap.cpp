/*
 * Shows the level's rooms as a grid of images and repaints them from the run's record of visited
 * rooms. The templates must be registered before Create and Config, which instantiate the flag and
 * the cells from them. Config sizes the grid for a level, and Draw can then be repeated as the run
 * goes on, touching only what changed. The flag is a child of the cell it marks, so Config has to
 * take it back before it destroys the old cells.
 */
#include "battle/MiniMap.h"

#include "dungeon/DungeonData.h"
#include "dungeon/RoomTypes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace vm {

namespace {

// Shapes other than a disc or a ring are drawn as a plain fill.
engine::ui::ImageShape ImageShapeOf(engine::LookShape shape) {
    switch (shape) {
    case engine::LookShape::Disc:
        return engine::ui::ImageShape::Circle;
    case engine::LookShape::Ring:
        return engine::ui::ImageShape::Frame;
    default:
        return engine::ui::ImageShape::Fill;
    }
}

// An image drawn as a look says: its shape, its fill and the glyph over it.
void Paint(engine::ui::Image& image, const LookData& look) {
    image.shape = ImageShapeOf(look.shape);
    image.color = look.fillColor;
    image.glyph = look.text;
    image.glyphColor = look.textColor;
}

// The image takes no raycasts, so the map doesn't catch the pointer. A path without a look keeps
// the image's defaults.
void BuildLookElement(engine::GameObject& object, const std::string& path) {
    object.AddComponent<engine::ui::RectTransform>();
    auto& image = object.AddComponent<engine::ui::Image>();
    image.raycastTarget = false;
    if (const LookEntry* entry = Looks::Find(path)) {
        Paint(image, entry->look);
    }
}

} // namespace

MiniMap& MiniMap::Create(engine::ui::RectTransform& parent) {
    engine::ui::RectTransform& panel = engine::ui::CreateElement("MiniMap", &parent);
    // The size stays zero until Config knows how many rooms there are.
    panel.Place({1, 0}, {0, 0}, {-16, 16});
    auto& map = panel.gameObject().AddComponent<MiniMap>();
    engine::GameObject& flag =
        panel.gameObject().engine().templates().Instantiate(FlagPath, &panel.transform());
    flag.SetActive(false);
    map.miniMapFlag = flag;
    return map;
}

void MiniMap::Config(int roomsX, int roomsY) {
    miniSpritesDict.clear();
    // The closing slash limits the match to entries below the sheet and is cut off with it, so
    // "MiniMap/Textures/MiniMap/TRDL" is stored as "TRDL", the form Draw looks up.
    const std::string prefix = std::string(SheetPath) + "/";
    for (const std::string& path : Looks::Paths()) {
        if (path.starts_with(prefix)) {
            miniSpritesDict.emplace(path.substr(prefix.size()), Looks::Find(path)->look);
        }
    }

    // The flag may hang under a cell of the previous level and would be destroyed along with it.
    if (engine::GameObject* flag = miniMapFlag.Get()) {
        flag->transform().SetParent(&transform(), false);
        flag->SetActive(false);
    }
    // Walks a copy of the child list, so changes to the list while children are destroyed can't
    // upset the loop.
    for (engine::Transform* child : std::vector<engine::Transform*>(transform().children())) {
        if (miniMapFlag.IsNone() || child != &miniMapFlag->transform()) {
            engine::Destroy(child->gameObject());
        }
    }
    // Makes the next Draw place the flag even if the player's room has the same index as on the
    // previous level.
    flagCell_ = {-1, -1};

    roomsX = std::max(roomsX, 0);
    roomsY = std::max(roomsY, 0);
    miniMapTiles = Array2D<engine::Handle<engine::ui::Image>>(roomsX, roomsY);
    if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>()) {
        // 5 by 4 rooms at 22 pixels make a panel of 110 by 88.
        rect->sizeDelta = {cellSize.x * static_cast<float>(roomsX),
                           cellSize.y * static_cast<float>(roomsY)};
    }
    engine::Templates& templates = gameObject().engine().templates();
    for (int y = 0; y < roomsY; ++y) {
        for (int x = 0; x < roomsX; ++x) {
            engine::GameObject& cell = templates.Instantiate(TilePath, &transform());
            cell.name = GridIndex(x, y).Name();
            // Offsets grow downwards: with 4 rows of 22 pixels, row 0 gets 66 and row 3 gets 0.
            if (auto* rect = cell.GetComponent<engine::ui::RectTransform>()) {
                // Row 0 at the bottom: up on the panel is up in the level.
                rect->Place({0, 0}, cellSize,
                            {cellSize.x * static_cast<float>(x),
                             cellSize.y * static_cast<float>(roomsY - 1 - y)});
            }
            miniMapTiles(x, y) = cell.GetComponent<engine::ui::Image>();
        }
    }
}

// Nothing is reset here: a painted cell keeps its picture until Config replaces it.
void MiniMap::Draw(const DungeonData& run) {
    if (!run.mapData) {
        return;
    }
    const auto& roomOpen = run.mapData->roomOpen;
    for (int y = 0; y < numberOfRoomY(); ++y) {
        for (int x = 0; x < numberOfRoomX(); ++x) {
            engine::ui::Image* image = miniMapTiles(x, y).Get();
            if (image == nullptr) {
                continue;
            }
            // The run's maps may be smaller than the grid, so the bounds are tested before the
            // lookup; roomOpen gets its own test below.
            const bool visited = x < run.visitedMap.width() && y < run.visitedMap.height() &&
                                 run.visitedMap(x, y) == RoomVisitState::Visited;
            if (visited && x < roomOpen.width() && y < roomOpen.height()) {
                const std::string name = Korvo::RoomOpenDirectionName(roomOpen(x, y));
                auto sprite = miniSpritesDict.find(name);
                if (sprite == miniSpritesDict.end()) {
                    engine::Debug::LogError("The mini-map sheet has no sprite " + name +
                                            " for the room " + GridIndex(x, y).Name());
                } else if (image->sprite != name) {
                    // The stored name records what the cell shows: the next Draw skips the cell if
                    // it matches, and CellSprite returns it.
                    image->sprite = name;
                    Paint(*image, sprite->second);
                }
            }
            // Doesn't depend on the room being visited, and does nothing while the player stays in
            // the same room.
            if (GridIndex(x, y) == run.playerRoomIndex && flagCell_ != run.playerRoomIndex) {
                if (engine::GameObject* flag = miniMapFlag.Get()) {
                    flag->transform().SetParent(&image->transform(), false);
                    if (auto* rect = flag->GetComponent<engine::ui::RectTransform>()) {
                        rect->Stretch(cellSize.x * 0.2f);
                    }
                    flag->SetActive(true);
                }
                flagCell_ = run.playerRoomIndex;
            }
        }
    }
}

engine::ui::Image* MiniMap::Cell(int x, int y) const {
    if (x < 0 || y < 0 || x >= numberOfRoomX() || y >= numberOfRoomY()) {
        return nullptr;
    }
    return miniMapTiles(x, y).Get();
}

// Also empty for a place off the grid, so an empty answer doesn't prove that the cell exists.
std::string MiniMap::CellSprite(int x, int y) const {
    engine::ui::Image* image = Cell(x, y);
    return image != nullptr ? image->sprite : std::string();
}

void RegisterMiniMapTemplates(engine::Templates& templates) {
    for (const char* path : {MiniMap::TilePath, MiniMap::FlagPath}) {
        // Each builder owns a copy of its path, because it runs later, when the template is
        // instantiated.
        templates.Register(path, [path = std::string(path)](engine::GameObject& object) {
            BuildLookElement(object, path);
        });
    }
}

} // namespace vm
