#pragma once

// The presentation parts of a character in the battle scene: its bars and level over it, the
// floating combat texts, its sounds, and the player's carried items or a creature's drops.

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Templates;
} // namespace engine
namespace engine::ui {
class Label;
class RectTransform;
class Theme;
} // namespace engine::ui

namespace vm {

// Keeps a character's bars and level inside its own tile at any zoom and window size: the
// health bar (and the break bar under it) across the top of the tile, the level at its
// top-left, nothing reaching into a neighbour's tile. Floating texts start over the tile's top.
class CharacterBarsLayout : public engine::Component {
public:
    // Tile shares.
    static constexpr float BarWidth = 0.86f, BarHeight = 0.1f, BreakHeight = 0.06f;
    static constexpr float Margin = 0.03f, LevelWidth = 0.3f, LevelSize = 0.3f;
    // The level stays readable when the view is zoomed far out (reference pixels).
    static constexpr float MinimumLevelSize = 18;

    engine::Handle<engine::ui::RectTransform> root, hpTrack, hpFill, breakTrack, breakFill;
    engine::Handle<engine::ui::Label> level;

    void LateUpdate() override;
    // A tile's side in reference pixels now (from the main camera and the interface's scale).
    float TileSide() const;

private:
    float laidOutFor_ = -1;
};

class DataManager;

// "UI/DamageText" and "UI/ElementText" as interface elements, in place of the plain text looks
// the content gives those paths.
void RegisterCombatTextTemplates(engine::Templates& templates, const engine::ui::Theme& theme);

// Adds to a built character (the player when tagged "Player") its UI controller with the bars
// over it, its sound controller with the sounds of its voice (and the player its own audio
// source), and the player's inventory or anyone else's drops, built from its saved record when
// the character has its data. Parts it has already are kept.
void AttachCharacterPresentation(engine::GameObject& character, const engine::ui::Theme& theme,
                                 const DataManager* database, int usedInventorySlots);

} // namespace vm
