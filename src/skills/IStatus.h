#pragma once

#include "data/StatusData.h"

#include <memory>

namespace engine {
class GameObject;
}

namespace vm {

// A timed or permanent effect on one character, driven by the character's status host.
class IStatus {
public:
    virtual ~IStatus() = default;

    virtual const std::shared_ptr<StatusData>& data() const = 0;
    virtual void SetData(std::shared_ptr<StatusData> data) = 0;
    // The character that holds the status.
    virtual engine::GameObject* target() const = 0;
    virtual void SetTarget(engine::GameObject* target) = 0;
    virtual int Turns() const = 0;
    virtual int Level() const = 0;
    // True when the holder's stats must be reloaded.
    virtual bool Trigger() = 0;
    virtual void EndTurn() = 0;
    virtual bool IsExpired() const = 0;
    virtual void Apply() = 0;
    virtual void Remove() = 0;
    virtual void Validate() = 0;
    // Advances the status's own waits by `deltaTime` of game time; its host calls it each frame.
    virtual void Update(float deltaTime) = 0;
};

} // namespace vm
