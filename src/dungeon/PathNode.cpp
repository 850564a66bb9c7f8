/*
 * Keeps the state of one grid tile and answers what movement, skills and loot ask of it. A
 * blocking object sits in the single occupant slot, others join sceneObjects, and a character that
 * dies moves from the slot to bodies, whose drops are the tile's loot. These are held by handle,
 * so a destroyed object reads as none while its list entry may remain. The methods here that
 * change bodies call RefreshMarker, which keeps the loot marker in step. Neighbours are not
 * stored: each lookup asks the grid with the node's own cell.
 */
#include "dungeon/PathNode.h"

#include "data/SkillData.h"
#include "dungeon/IPathGrid.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapObjectController.h"
#include "dungeon/MapSeams.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/PoolManager.h"

#include <algorithm>
#include <cstdlib>

namespace vm {

namespace {

using ObjectList = std::vector<engine::Handle<engine::GameObject>>;

// Compares the live object behind each handle, so entries whose object is destroyed never match
// and stay in the list. Removes the first match alone; the result tells RemoveMapObject whether to
// go on to the next list.
bool Erase(ObjectList& list, const engine::GameObject& object) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&object](const auto& h) { return h.Get() == &object; });
    if (it == list.end()) {
        return false;
    }
    list.erase(it);
    return true;
}

constexpr const char* LootMarker = "FX/Star";

} // namespace

// Sets the cell and nothing else: the node is not walkable, has no tile, and finds its neighbours
// through the scene's grid until mapController is set.
PathNode::PathNode(GridIndex index) {
    WorldPosition = {static_cast<float>(index.x), static_cast<float>(index.y), 0};
}

bool PathNode::IsSamePos(const PathNode* other) const {
    return other != nullptr && other->x() == x() && other->y() == y();
}

std::string PathNode::Name() const {
    return Index().Name();
}

engine::GameObject* PathNode::GetTile() const {
    return TileRef.Get();
}

engine::Vector3 PathNode::TilePosition() const {
    engine::GameObject* tile = GetTile();
    // A missing tile gives the zero vector, which can also be a real position; a caller that must
    // tell them apart asks GetTile first.
    return tile != nullptr ? tile->transform().position() : engine::Vector3{};
}

bool PathNode::RefuseOccupied(const std::string& prefab) const {
    engine::GameObject* existing = occupiedObject();
    if (existing == nullptr) {
        return false;
    }
    engine::Debug::LogError(engine::Format("Enemy position was occupied at {0}, existing {1}, "
                                           "with {2}",
                                           Name(), existing->name, prefab));
    return true;
}

engine::GameObject* PathNode::occupiedObject() const {
    return _occupiedObject.Get();
}

void PathNode::SetOccupiedObject(engine::GameObject* object) {
    _occupiedObject = object;
    // Looked up once, here: a MapObject added to the occupant afterwards is not seen until the
    // occupant is set again.
    _occupiedMapObject = object != nullptr ? object->GetComponent<MapObject>() : nullptr;
}

MapObject* PathNode::occupiedMapObject() const {
    // The occupant decides: once it is gone, the cached component is not handed out, whatever its
    // handle still holds.
    return occupiedObject() != nullptr ? _occupiedMapObject.Get() : nullptr;
}

bool PathNode::IsPlayer() const {
    engine::GameObject* occupant = occupiedObject();
    return occupant != nullptr && occupant->CompareTag("Player");
}

bool PathNode::IsAttackable() const {
    MapObject* m = occupiedMapObject();
    return m != nullptr && m->isAttackable;
}

bool PathNode::IsInteractable() const {
    MapObject* m = occupiedMapObject();
    return m != nullptr && m->isInteractable;
}

bool PathNode::IsStepOnAndDestory() const {
    MapObject* m = occupiedMapObject();
    return m != nullptr && m->isStepOnAndDestory;
}

// Asks for the character root, a MapObjectController and a life not yet ended. A blocking object
// that lacks either component gives none, although the tile is occupied.
engine::GameObject* PathNode::GetLiveCharacter() const {
    engine::GameObject* occupant = occupiedObject();
    if (occupant == nullptr || occupant->GetComponent<ICharacterRoot>() == nullptr) {
        return nullptr;
    }
    auto* controller = occupant->GetComponent<MapObjectController>();
    return controller != nullptr && !controller->IsDead() ? occupant : nullptr;
}

engine::GameObject* PathNode::GetSkillTarget() const {
    engine::GameObject* occupant = occupiedObject();
    return occupant != nullptr ? occupant : GetTile();
}

// Neither range nor whether the tile is floor is judged here. On an occupied tile the skill's
// Target plays no part.
bool PathNode::IsValidFor(const SkillData* skill) const {
    if (skill == nullptr) {
        return false;
    }
    if (!IsOccupied()) {
        return skill->Target == SkillData::SkillTarget::AREA;
    }
    return IsAttackable() || IsInteractable();
}

void PathNode::AddMapObject(engine::GameObject& object) {
    auto* mapObject = object.GetComponent<MapObject>();
    if (mapObject == nullptr) {
        return;
    }
    // This flag is the object's own claim to block a tile, not the state of this tile.
    if (!mapObject->isOccupied) {
        sceneObjects.emplace_back(object);
        return;
    }
    // The first occupant keeps the tile, and the refused object lands in none of the lists. Adding
    // the present occupant again ends here too.
    if (IsOccupied()) {
        engine::Debug::LogError("occupiedObject already exists!");
        return;
    }
    SetOccupiedObject(&object);
}

void PathNode::RemoveMapObject(engine::GameObject& object) {
    if (occupiedObject() == &object) {
        // Clears the cached MapObject along with the occupant, which resetting the handle alone
        // would not do.
        SetOccupiedObject(nullptr);
    } else if (!Erase(sceneObjects, object) && Erase(bodies, object)) {
        // Its loot went with it.
        RefreshMarker();
    }
}

void PathNode::CharacterDead() {
    engine::GameObject* occupant = occupiedObject();
    if (occupant == nullptr) {
        return;
    }
    // Joining at the end makes this the body AddDrops tries first. The marker is refreshed after
    // that, because it is judged by the loot of bodies.
    bodies.emplace_back(*occupant);
    SetOccupiedObject(nullptr);
    RefreshMarker();
}

// Unlike CharacterDead this leaves no body behind, so the loot and its marker stay as they were.
void PathNode::CharacterRemoved() {
    SetOccupiedObject(nullptr);
}

// Duplicates are not filtered: a body added twice would have its drops listed twice by GetDrops.
void PathNode::AddBody(engine::GameObject& body) {
    bodies.emplace_back(body);
    RefreshMarker();
}

void PathNode::RemoveBody(engine::GameObject& body) {
    Erase(bodies, body);
    RefreshMarker();
}

std::vector<std::shared_ptr<ItemData>> PathNode::GetDrops() const {
    std::vector<std::shared_ptr<ItemData>> drops;
    for (const auto& handle : bodies) {
        engine::GameObject* body = handle.Get();
        auto* holder = body != nullptr ? body->GetComponent<IBodyDrops>() : nullptr;
        if (holder != nullptr) {
            const auto& items = holder->DropItems();
            drops.insert(drops.end(), items.begin(), items.end());
        }
    }
    return drops;
}

void PathNode::AddDrops(std::shared_ptr<ItemData> item) {
    // An item that already has a holder stays with it, so that it cannot lie on two bodies at
    // once.
    if (item == nullptr || item->dropControllweReference) {
        return;
    }
    // Goes from the newest body back, passing over destroyed ones. The first body still there ends
    // the search, even when it holds no drops and the item is therefore not placed.
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
        if (engine::GameObject* body = it->Get()) {
            if (auto* holder = body->GetComponent<IBodyDrops>()) {
                holder->AddDropItem(std::move(item));
            }
            return;
        }
    }
}

void PathNode::RefreshMarker() {
    bool hasLoot = !GetDrops().empty();
    engine::GameObject* marker = itemMarker.Get();
    if (hasLoot && marker == nullptr) {
        engine::GameObject* tile = GetTile();
        // With no tile to hang it on, the marker is left out; itemMarker stays empty, so a later
        // call tries again.
        if (tile == nullptr) {
            return;
        }
        engine::GameObject& spawned = PoolManager::SpawnObject(LootMarker, tile);
        spawned.transform().SetPosition(spawned.transform().position() +
                                        engine::Vector3{0, 0.5f, 0});
        itemMarker = spawned;
    } else if (!hasLoot && marker != nullptr) {
        PoolManager::ReleaseObject(*marker);
        itemMarker.Reset();
    } else if (!hasLoot) {
        itemMarker.Reset();
    }
}

const IPathGrid* PathNode::Grid() const {
    if (const IPathGrid* map = mapController.Get()) {
        return map;
    }
    engine::GameObject* object = engine::Find(IPathGrid::ObjectName);
    return object != nullptr ? object->GetComponent<IPathGrid>() : nullptr;
}

// The lookup is a pointer to one of the grid's Index methods, which lets the eight functions below
// share one null check.
PathNode* PathNode::Neighbour(Lookup lookup) const {
    const IPathGrid* map = Grid();
    return map != nullptr ? (map->*lookup)(Index()) : nullptr;
}

PathNode* PathNode::Left() const {
    return Neighbour(&IPathGrid::IndexLeft);
}
PathNode* PathNode::Right() const {
    return Neighbour(&IPathGrid::IndexRight);
}
PathNode* PathNode::Up() const {
    return Neighbour(&IPathGrid::IndexUp);
}
PathNode* PathNode::Down() const {
    return Neighbour(&IPathGrid::IndexDown);
}
PathNode* PathNode::UpLeft() const {
    return Neighbour(&IPathGrid::IndexUpLeft);
}
PathNode* PathNode::DownLeft() const {
    return Neighbour(&IPathGrid::IndexDownLeft);
}
PathNode* PathNode::UpRight() const {
    return Neighbour(&IPathGrid::IndexUpRight);
}
PathNode* PathNode::DownRight() const {
    return Neighbour(&IPathGrid::IndexDownRight);
}

std::vector<PathNode*> PathNode::WalkableNearbyNodesFrom() const {
    std::vector<PathNode*> nodes;
    // A diagonal neighbour is judged by itself alone: walls on both sides of the corner do not
    // rule it out.
    for (PathNode* node :
         {Left(), Right(), Up(), Down(), DownLeft(), DownRight(), UpLeft(), UpRight()}) {
        if (node != nullptr && node->IsWalkable()) {
            nodes.push_back(node);
        }
    }
    return nodes;
}

// The larger of the two distances gives the direction of the line. Seen from (2,2), a source at
// (5,3) has ax 3 and ay 1, counts as horizontal and gives Up and Down. A source at (3,3) is a true
// diagonal and gives UpLeft (1,3) and DownRight (3,1).
std::vector<PathNode*> PathNode::PerpendicularNodesFrom(const PathNode& source) const {
    const int dx = source.x() - x();
    const int dy = source.y() - y();
    const int ax = std::abs(dx), ay = std::abs(dy);
    PathNode* first;
    PathNode* second;
    if (ay < ax) {
        first = Up();
        second = Down();
    } else if (ax < ay) {
        first = Left();
        second = Right();
    } else if ((dx > 0 && dy > 0) || (dx < 0 && dy < 0)) {
        first = UpLeft();
        second = DownRight();
    } else {
        // Reached when dx and dy are equal in size with opposite signs, and also when the source
        // is this very cell and both are 0.
        first = UpRight();
        second = DownLeft();
    }
    std::vector<PathNode*> nodes;
    for (PathNode* node : {first, second}) {
        if (node != nullptr) {
            nodes.push_back(node);
        }
    }
    return nodes;
}

bool PathNode::IsNearBy(const PathNode* node) const {
    if (node == nullptr) {
        return false;
    }
    const GridIndex index = node->Index();
    // The node's own cell is not in the list, so a node is not near itself. Without a grid there
    // are no neighbours and the answer is false.
    for (PathNode* near :
         {Up(), Left(), Down(), Right(), UpLeft(), UpRight(), DownLeft(), DownRight()}) {
        if (near != nullptr && near->Index() == index) {
            return true;
        }
    }
    return false;
}

} // namespace vm
