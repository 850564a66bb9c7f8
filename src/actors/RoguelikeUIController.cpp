/*
 * Copies a character's numbers onto its bars and level text, and spawns pooled floating texts for
 * damage, healing, misses and breaks. ReloadUIStatus pulls the values through the ability
 * component and skips each widget whose handle is empty, so one routine serves characters with and
 * without HUD bars. The Create calls end in Float, except element damage, which has its own text
 * object and its own form of Show. RoguelikeUIBars stores nothing and answers from the UI
 * controller on the same object.
 */
#include "actors/RoguelikeUIController.h"

#include "actors/InteractTextController.h"
#include "actors/RoguelikeAbilityController.h"
#include "actors/UIUnitFrame_Bar.h"
#include "data/ICharacter.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphics.h"
#include "foundation/Global.h"
#include "foundation/PoolManager.h"

#include <string>

namespace vm {

namespace {

// Enemies' bars in red, allies' in green: the sprite names the look, the colour is the fallback.
constexpr engine::Color EnemyBarColor{0.86f, 0.20f, 0.20f, 1};
constexpr engine::Color AllyBarColor{0.30f, 0.80f, 0.35f, 1};

} // namespace

float RoguelikeUIController::Ratio(int value, int maximum) {
    if (maximum <= 0) {
        return 0;
    }
    // The casts come before the division: 3 of 4 gives 0.75, where integer division would give 0.
    return static_cast<float>(value) / static_cast<float>(maximum);
}

void RoguelikeUIController::Awake() {
    // A handle that was assigned beforehand is kept; the lookup only fills an empty one.
    if (abilityController.IsNone()) {
        abilityController = GetComponent<RoguelikeAbilityController>();
    }
}

void RoguelikeUIController::ReloadUIStatus() {
    RoguelikeAbilityController* ability = abilityController.Get();
    ICharacter* data = ability != nullptr ? ability->ability() : nullptr;
    // Without character data the widgets keep what they last showed.
    if (data == nullptr) {
        return;
    }
    if (UIUnitFrame_Bar* bar = HPbar.Get()) {
        bar->SetValue(data->GetHP());
        // The shield is handed over as a separate amount, not added to the HP value.
        bar->SetAddtionalValue(data->GetExtraStats().DmgShield);
        bar->SetMaxValue(data->GetMaxHP());
    }
    if (UIUnitFrame_Bar* bar = MPbar.Get()) {
        bar->SetValue(data->GetMP());
        bar->SetMaxValue(data->GetMaxMP());
    }
    if (engine::ui::Image* bar = InCharacterHPBar.Get()) {
        bar->fillAmount = Ratio(data->GetHP(), data->GetMaxHP());
    }
    if (engine::ui::Image* bar = InCharacterBreakBar.Get()) {
        // The bar's own object follows IsBreakable on each refresh. This is separate from
        // BreakBarContainer, which ShowAllUI and HideAllUI switch.
        bar->gameObject().SetActive(data->IsBreakable());
        bar->fillAmount = Ratio(data->GetCharacterDynamicData().Break, data->GetBreakPoint());
    }
    if (engine::ui::Label* label = LevelText.Get()) {
        label->text = std::to_string(data->GetLevel());
    }
}

void RoguelikeUIController::ShowAllUI() {
    if (engine::GameObject* o = HPBarContainer.Get()) {
        o->SetActive(true);
    }
    if (engine::GameObject* o = BreakBarContainer.Get()) {
        o->SetActive(true);
    }
}

// Only the two containers are switched, so widgets outside them stay visible.
void RoguelikeUIController::HideAllUI() {
    if (engine::GameObject* o = HPBarContainer.Get()) {
        o->SetActive(false);
    }
    if (engine::GameObject* o = BreakBarContainer.Get()) {
        o->SetActive(false);
    }
}

// Affects the bar over the character; the HUD's HPbar keeps its look.
void RoguelikeUIController::SetEnemyColor() {
    if (engine::ui::Image* bar = InCharacterHPBar.Get()) {
        bar->sprite = EnemyBarSprite;
        bar->color = EnemyBarColor;
    }
}

void RoguelikeUIController::SetAllienceColor() {
    if (engine::ui::Image* bar = InCharacterHPBar.Get()) {
        bar->sprite = AllyBarSprite;
        bar->color = AllyBarColor;
    }
}

void RoguelikeUIController::Float(const std::string& text, bool isCrit, engine::Color colour) {
    engine::GameObject& o = PoolManager::SpawnObject(DamageTextPath, camvas.Get());
    if (auto* floating = o.GetComponent<InteractTextController>()) {
        // The scale is written on each spawn, before Show, since a reused text could still hold
        // the scale of another character.
        floating->sizeScale = TextScale();
        floating->Show(text, isCrit, colour);
    }
}

// The tag of this object decides: a text over the player is drawn at 0.75 of the size used over
// the others.
float RoguelikeUIController::TextScale() const {
    return gameObject().CompareTag("Player") ? TakenTextScale : 1.0f;
}

void RoguelikeUIController::CreateHPDamage(int dmg, bool isCrit) {
    Float(std::to_string(dmg), isCrit, Global::DamageColor);
}

void RoguelikeUIController::CreateMPDamage(int dmg, bool isCrit) {
    Float(std::to_string(dmg), isCrit, Global::DamageMPColor);
}

// Shield damage has no critical form, so the flag is fixed to false.
void RoguelikeUIController::CreateShieldDamage(int dmg) {
    Float(std::to_string(dmg), false, Global::ShieldDamageColor);
}

void RoguelikeUIController::CreateHeal(int hp) {
    Float(std::to_string(hp), false, Global::HealColor);
}

void RoguelikeUIController::CreateMiss() {
    Float("Miss", false, Global::DamageColor);
}

void RoguelikeUIController::CreateBreak() {
    Float("Break!", false, Global::DamageColor);
}

// Repeats the steps of Float because the element, not a colour, is passed to Show.
void RoguelikeUIController::CreateElementDamage(int hp, MagicElement element) {
    engine::GameObject& o = PoolManager::SpawnObject(ElementTextPath, camvas.Get());
    if (auto* floating = o.GetComponent<InteractTextController>()) {
        floating->sizeScale = TextScale();
        floating->Show(std::to_string(hp), element);
    }
}

// Looked up on each call, so a container assigned later is found. Null means that there is no
// controller or no container, and callers must allow for it.
engine::GameObject* RoguelikeUIBars::HPBarContainer() const {
    auto* ui = GetComponent<RoguelikeUIController>();
    return ui != nullptr ? ui->HPBarContainer.Get() : nullptr;
}

engine::GameObject* RoguelikeUIBars::BreakBarContainer() const {
    auto* ui = GetComponent<RoguelikeUIController>();
    return ui != nullptr ? ui->BreakBarContainer.Get() : nullptr;
}

} // namespace vm
