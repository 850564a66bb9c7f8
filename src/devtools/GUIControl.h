#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace vm {

class RoguelikeWeaponController;
class RoguelikeAnimationController;

// A test panel on a character: buttons at fixed screen pixels that switch its weapons and play
// its attacks, casts and death.
class GUIControl final : public engine::Component {
public:
    engine::Handle<RoguelikeWeaponController> weaponController;
    engine::Handle<RoguelikeAnimationController> animationController;

    // The panel's buttons are 100 x 30 screen pixels.
    static constexpr float ButtonWidth = 100;
    static constexpr float ButtonHeight = 30;

    void Start() override;
    void OnGUI() override;

private:
    void Switch(int weaponNumber);
    void Cast(int side, const char* type);
};

} // namespace vm
