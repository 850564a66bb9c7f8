#pragma once

// The presentation parts of a character in the battle scene: its bars and level over it, the
// floating combat texts, its sounds, and the player's carried items or a creature's drops.

namespace engine {
class GameObject;
class Templates;
} // namespace engine
namespace engine::ui {
class Theme;
}

namespace vm {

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
