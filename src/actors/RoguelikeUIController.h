#pragma once

#include "actors/CombatSeams.h"
#include "dungeon/MapSeams.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <string>

namespace engine::ui {
class Image;
class Label;
} // namespace engine::ui

namespace vm {

class RoguelikeAbilityController;
class UIUnitFrame_Bar;

// The bars and numbers of one character: the health and break bars over it, its level, the
// floating combat texts, and for the player the HUD's own HP and MP bars and level. It keeps no
// state: every refresh reads the character again. A maximum of 0 shows an empty bar.
class RoguelikeUIController : public engine::Component, public ICharacterUI {
public:
    static constexpr const char* DamageTextPath = "UI/DamageText";
    static constexpr const char* ElementTextPath = "UI/ElementText";
    static constexpr const char* EnemyBarSprite = "UI/bar/HPBar";
    static constexpr const char* AllyBarSprite = "UI/bar/HPBarAlt1";

    RoguelikeUIController() { SkipFrameHooks(); }

    engine::Handle<engine::GameObject> camvas;
    engine::Handle<UIUnitFrame_Bar> HPbar;
    engine::Handle<UIUnitFrame_Bar> MPbar;
    engine::Handle<engine::ui::Image> InCharacterHPBar;
    engine::Handle<engine::ui::Image> InCharacterBreakBar;
    engine::Handle<engine::ui::Label> LevelText;
    engine::Handle<engine::GameObject> HPBarContainer;
    engine::Handle<engine::GameObject> BreakBarContainer;
    engine::Handle<RoguelikeAbilityController> abilityController;

    void Awake() override;

    void ReloadUIStatus() override;
    void ShowAllUI() override;
    void HideAllUI() override;
    void SetEnemyColor();
    void SetAllienceColor();

    void CreateHPDamage(int dmg, bool isCrit) override;
    void CreateMPDamage(int dmg, bool isCrit) override;
    void CreateShieldDamage(int dmg) override;
    void CreateHeal(int hp) override;
    void CreateMiss() override;
    void CreateBreak() override;
    void CreateElementDamage(int hp, MagicElement element) override;

    // value / maximum as a fill in 0-1: 0 for a maximum of 0 or less.
    static float Ratio(int value, int maximum);

    // The size of the texts over the player (the damage it takes) against those over the rest.
    static constexpr float TakenTextScale = 0.75f;

private:
    void Float(const std::string& text, bool isCrit, engine::Color colour);
    float TextScale() const;
};

// What the grid asks of the bars (a sleeping chest monster hides them), read from the
// character's UI controller, whose fields carry the same names as the questions.
class RoguelikeUIBars : public engine::Component, public ICharacterBars {
public:
    RoguelikeUIBars() { SkipFrameHooks(); }
    engine::GameObject* HPBarContainer() const override;
    engine::GameObject* BreakBarContainer() const override;
};

} // namespace vm
