#pragma once

#include "engine/Component.h"

namespace vm {

// An arrow in flight: it points where it flies, and one that reaches the floor stays stuck in
// it. What it hits on the way takes its skill through the carrier on the same object.
class ArrowController : public engine::Component {
public:
    // Below this height an arrow has left the level and goes.
    static constexpr float LostBelow = -10.0f;

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    bool landed() const { return landed_; }

private:
    bool landed_ = false;
};

} // namespace vm
