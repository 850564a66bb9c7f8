/*
 * Holds the behaviour of the HUD's small parts: pad buttons, status icons with their detail
 * window, spell slots, and the marking on a selected slot. Parts refer to each other and to their
 * images and labels through handles that are looked up at each use, so a part that is gone is
 * simply passed over. A status icon checks that its status is still held before it passes it to
 * the shared detail controller. For spells, the refresher compares the skill with the player's
 * state and writes the outcome into the skill's valid flag, which the slot reads when it is
 * clicked. The refresher must therefore run after a change in mana, cooldown or status for clicks
 * to be judged correctly.
 */
#include "battle/BattleHudParts.h"

#include "actors/RoguelikeAbilityController.h"
#include "battle/TooltipController.h"
#include "data/DataUtils.h"
#include "data/Locale.h"
#include "data/SkillData.h"
#include "data/StatusData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Window.h"
#include "foundation/Utils.h"
#include "skills/IStatus.h"
#include "skills/RoguelikeStatusController.h"

#include <algorithm>

namespace vm {

namespace {

// The first character of a name: what an icon shows where there is no picture for it.
std::string FirstCharacter(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    std::size_t n = 1;
    // Read as unsigned because plain char may be signed, and then a lead byte such as 0xC3 would
    // be negative and fail every comparison below.
    auto lead = static_cast<unsigned char>(text[0]);
    // In UTF-8 the lead byte tells the length: "é" starts with 0xC3 and takes 2 bytes, "→" starts
    // with 0xE2 and takes 3. Cutting after one byte would leave a broken character.
    if (lead >= 0xF0) {
        n = 4;
    } else if (lead >= 0xE0) {
        n = 3;
    } else if (lead >= 0xC0) {
        n = 2;
    }
    return text.substr(0, std::min(n, text.size()));
}

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(active);
    }
}

} // namespace

// Leaves one of the four icons visible. The movement icon is the fallback, shown for any type that
// is not one of the other three.
void ActionButtonController::SetActionType(ActionType type) {
    type_ = type;
    SetActive(blockIcon, type == ActionType::NO_ACTION);
    SetActive(interactIcon, type == ActionType::INTERACT);
    SetActive(attackIcon, type == ActionType::ATTACK);
    SetActive(movementIcon, type != ActionType::NO_ACTION && type != ActionType::INTERACT &&
                                type != ActionType::ATTACK);
}

// The frame test catches a quick tap: if Down and Up arrive in the same frame, isPointerDown is
// already false again, but the press still counts until that frame is over.
bool ActionButtonController::HeldOrPressed() const {
    return isPointerDown || downFrame_ == engine::Time::frameCount();
}

bool ActionButtonController::AcceptsPointer(engine::ui::PointerEventKind kind) const {
    using K = engine::ui::PointerEventKind;
    return kind == K::Down || kind == K::Up || kind == K::Exit || kind == K::Enter;
}

void ActionButtonController::OnPointer(engine::ui::PointerEvent& event) {
    using K = engine::ui::PointerEventKind;
    switch (event.kind) {
    case K::Down:
        isPointerDown = true;
        // Both marks are set before onPress runs, so a callback that asks HeldOrPressed gets true.
        downFrame_ = engine::Time::frameCount();
        if (onPress) {
            onPress();
        }
        break;
    case K::Up:
        // Leaves downFrame_ alone, unlike Exit, so a press released within its own frame is still
        // seen.
        isPointerDown = false;
        break;
    case K::Exit:
        // A pointer that slides off takes its press with it, even within the frame.
        isPointerDown = false;
        downFrame_ = -1;
        break;
    case K::Enter:
        if (!desktop) {
            isPointerDown = true; // a finger sliding onto the button presses it
        }
        break;
    default:
        break;
    }
}

// Joins the description, the extra stats and a last line with the turns left, ending in ": 3" for
// three turns or ": ∞" for a persistent status. The status must have its data and configData.
std::string StatusInfoController::Describe(const IStatus& status) {
    const StatusData& data = *status.data();
    std::string text = data.configData->Description();
    text += DataUtils::FormatExtraDisplay(data.appliedExtraStats(), true);
    text += "\n";
    text += Locale::Turns();
    text += ": ";
    text += data.Persistent() ? std::string("∞") : std::to_string(status.Turns());
    return text;
}

void StatusInfoController::Show(const IStatus& status) {
    const StatusData& data = *status.data();
    if (engine::ui::Image* i = icon.Get()) {
        i->sprite = data.Icon;
        i->glyph = FirstCharacter(data.configData->Name());
    }
    if (engine::ui::Label* l = titleLabel.Get()) {
        l->text = data.configData->Name();
    }
    if (engine::ui::Label* l = descriptionLabel.Get()) {
        l->text = Describe(status);
    }
    if (engine::ui::Window* w = window.Get()) {
        w->Show();
    }
}

void StatusInfoController::Hide() {
    if (engine::ui::Window* w = window.Get()) {
        w->Hide();
    }
}

// Keeps a plain pointer that owns nothing, together with the host it came from, so that status()
// can check it later. A status without data is treated as no status: the pointer is cleared and
// the cell hidden.
void StatusIcon::SetStatus(const IStatus* status, const RoguelikeStatusController* host) {
    status_ = status;
    // The handle needs a non-const object; status() reads the host back as const.
    host_ = const_cast<RoguelikeStatusController*>(host);
    if (status == nullptr || status->data() == nullptr) {
        status_ = nullptr;
        gameObject().SetActive(false);
        return;
    }
    const StatusData& data = *status->data();
    if (engine::ui::Image* i = icon.Get()) {
        i->sprite = data.Icon;
        i->glyph = FirstCharacter(data.configData->Name());
    }
    if (engine::ui::Label* l = stackLabel.Get()) {
        l->text = std::to_string(data.Stacks());
        // The count is shown only for statuses that can stack, those with a MaxStack above 0.
        l->gameObject().SetActive(data.configData->MaxStack > 0);
    }
    gameObject().SetActive(true);
}

const IStatus* StatusIcon::status() const {
    const RoguelikeStatusController* host = host_.Get();
    if (status_ == nullptr || host == nullptr) {
        return nullptr;
    }
    // The status may have ended and been freed since SetStatus, so the stored pointer is only
    // compared with those the host still holds and is not dereferenced. Without a match the icon
    // reports no status.
    for (const auto& held : host->status) {
        if (held.get() == status_) {
            return status_;
        }
    }
    return nullptr;
}

bool StatusIcon::AcceptsPointer(engine::ui::PointerEventKind kind) const {
    using K = engine::ui::PointerEventKind;
    return kind == K::Down || kind == K::Up || kind == K::Exit || kind == K::Enter;
}

void StatusIcon::OnPointer(engine::ui::PointerEvent& event) {
    using K = engine::ui::PointerEventKind;
    StatusInfoController* info = infoController.Get();
    if (info == nullptr) {
        return;
    }
    if (event.kind == K::Down || event.kind == K::Enter) {
        if (const IStatus* shown = status()) {
            info->Show(*shown);
        }
    } else {
        // AcceptsPointer lets four kinds through, so this branch is reached by Up and Exit.
        info->Hide();
    }
}

namespace {

// The slot's letter: the first of the skill's name in the language shown now (the skill keeps
// the name it was made with, but the slot reads as the rest of the screen does).
std::string SpellGlyph(const UISpellInfo& info) {
    const auto* skill = dynamic_cast<const SkillData*>(&info);
    if (skill != nullptr && skill->configData != nullptr) {
        return FirstCharacter(skill->configData->Name());
    }
    return FirstCharacter(info.Name);
}

} // namespace

// A null spell is refused and leaves the slot's present content in place. Otherwise the old spell
// is cleared first, and the new one is kept twice: as m_SpellInfo for this class and as the
// payload of the kit's own record.
bool UISpellSlot::Assign(std::shared_ptr<UISpellInfo> info) {
    if (info == nullptr) {
        return false;
    }
    Unassign();
    auto spell = std::make_shared<engine::ui::SlotSpell>();
    spell->id = info->ID;
    spell->icon = info->Icon;
    spell->glyph = SpellGlyph(*info);
    spell->payload = info;
    m_SpellInfo = std::move(info);
    return engine::ui::UISpellSlot::Assign(std::move(spell));
}

void UISpellSlot::RefreshGlyph() {
    const auto& shown = GetSpellInfo();
    if (m_SpellInfo == nullptr || shown == nullptr) {
        return;
    }
    // Changes the stored record as well as the image, so that the two agree on the letter.
    shown->glyph = SpellGlyph(*m_SpellInfo);
    if (engine::ui::Image* i = icon.Get()) {
        i->glyph = shown->glyph;
    }
}

void UISpellSlot::Unassign() {
    m_SpellInfo.reset();
    engine::ui::UISpellSlot::Unassign();
}

void UISpellSlot::OnPointer(engine::ui::PointerEvent& event) {
    using K = engine::ui::PointerEventKind;
    switch (event.kind) {
    case K::LongPress:
        if (m_SpellInfo != nullptr) {
            // Set even if no tooltip can be shown for this spell; while it is set, Fire refuses to
            // cast.
            TooltipHaveShown = true;
            auto* skill = dynamic_cast<const SkillData*>(m_SpellInfo.get());
            if (TooltipController* tip = toolTip.Get(); tip != nullptr && skill != nullptr) {
                tip->PrepareTooltip(*skill);
                tip->Show();
            }
        }
        engine::ui::UISpellSlot::OnPointer(event);
        break;
    case K::LongPressEnd:
        if (TooltipController* tip = toolTip.Get()) {
            tip->Hide();
        }
        // The kit sends no click after a long press: the press that showed the tooltip ends
        // here, and the next click is a click of its own.
        TooltipHaveShown = false;
        engine::ui::UISpellSlot::OnPointer(event);
        break;
    case K::Click:
        // Clicks are not passed on to the kit's slot, so Fire alone decides whether onClick is
        // called.
        Fire();
        break;
    default:
        engine::ui::UISpellSlot::OnPointer(event);
        break;
    }
}

// Needs a spell and no tooltip from the same press. Beyond that the spell must be off cooldown and
// valid, unless ignorePlayerCheck waives those two. The tooltip flag is cleared on each call, so
// it blocks one at most.
bool UISpellSlot::Fire() {
    const bool fire = m_SpellInfo != nullptr && !TooltipHaveShown &&
                      (ignorePlayerCheck || (!m_SpellInfo->IsOnCooldown() && m_SpellInfo->valid));
    TooltipHaveShown = false;
    if (fire) {
        onClick();
    }
    return fire;
}

std::shared_ptr<SkillData> UISlotRefresher::skillData() const {
    const UISpellSlot* s = slot.Get();
    return s != nullptr ? std::dynamic_pointer_cast<SkillData>(s->spellInfo()) : nullptr;
}

// Cooldown is tested first and wins over a lack of mana. With 4 mana a skill costing 5 is Dim,
// with 5 it is Normal; skipAttack dims it whatever it costs.
UISlotRefresher::Layout UISlotRefresher::LayoutFor(const SkillData* skill, int mp,
                                                   bool skipAttack) {
    if (skill == nullptr) {
        return Layout::Normal;
    }
    if (skill->IsOnCooldown()) {
        return Layout::Cooldown;
    }
    return skipAttack || skill->Cost() > mp ? Layout::Dim : Layout::Normal;
}

void UISlotRefresher::Refresh(engine::GameObject* player) {
    std::shared_ptr<SkillData> skill = skillData();
    // Without a player or an ability the mana stays 0, so any skill with a cost above 0 is dimmed.
    int mp = 0;
    bool skipAttack = false;
    if (player != nullptr) {
        if (auto* ability = player->GetComponent<RoguelikeAbilityController>();
            ability != nullptr && ability->ability() != nullptr) {
            mp = ability->MP();
        }
        if (auto* statuses = player->GetComponent<RoguelikeStatusController>()) {
            skipAttack = statuses->skipAttack;
        }
    }
    Apply(LayoutFor(skill.get(), mp, skipAttack));
}

void UISlotRefresher::Apply(Layout layout) {
    layout_ = layout;
    std::shared_ptr<SkillData> skill = skillData();
    if (skill != nullptr) {
        // This is the flag UISpellSlot::Fire checks, so a dimmed or cooling skill does not fire on
        // a click.
        skill->valid = layout == Layout::Normal;
    }
    if (engine::ui::Image* i = icon.Get()) {
        i->tint = layout == Layout::Normal ? NormalColor : DarkColor;
    }
    if (engine::ui::Label* l = label.Get()) {
        bool shown = layout == Layout::Cooldown && skill != nullptr;
        l->gameObject().SetActive(shown);
        l->text = shown ? std::to_string(skill->dynamicData->Cooldown) : std::string();
    }
}

// Works as a toggle: if the marking is already up, the call removes it and creates no new one.
void SpellSelectedEffect::ShowSelected() {
    if (engine::GameObject* live = selectedEffectInstance.Get()) {
        gameObject().engine().Destroy(*live);
        selectedEffectInstance.Reset();
        return;
    }
    selectedEffectInstance =
        &gameObject().engine().templates().Instantiate(selectedEffect, &transform());
}

// Can be called when nothing is marked; unlike ShowSelected it never creates a marking.
void SpellSelectedEffect::HideSelected() {
    if (engine::GameObject* live = selectedEffectInstance.Get()) {
        gameObject().engine().Destroy(*live);
    }
    selectedEffectInstance.Reset();
}

} // namespace vm
