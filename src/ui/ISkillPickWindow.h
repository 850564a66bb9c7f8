#pragma once

#include "engine/Promise.h"

#include <memory>

namespace engine {
class GameObject;
}

namespace vm {

class ItemData;

// The window that lets the player learn one skill of a spell book. The spell-book handler finds
// it on the scene object "Window (Pick Skill)".
class ISkillPickWindow {
public:
    virtual ~ISkillPickWindow() = default;
    // Resolved when a skill was learnt (the book is then used up), rejected when none was.
    virtual engine::Promise<void> ShowWithItem(std::shared_ptr<ItemData> itemData,
                                               engine::GameObject& target) = 0;
};

} // namespace vm
