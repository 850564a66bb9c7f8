/*
 * Offers up to four skills of a spell book, lets the player mark one and teaches it to the
 * character on confirmation. ShowWithItem stores the book, the learner and a fresh promise, then
 * fills the slots; a tap just moves the mark, and Confirm does the learning, directly or through
 * the window that changes a held skill. The promise is the state the outcomes share: PostAction
 * uses up the book and resolves it, Reject fails it, and both do nothing once it is settled. Build
 * has to run first, because it sets the labels, slots and window used everywhere else.
 */
#include "ui/PickSkillController.h"

#include "actors/RoguelikeAbilityController.h"
#include "battle/BattleHudParts.h"
#include "battle/BattleUIController.h"
#include "battle/TooltipController.h"
#include "data/ItemData.h"
#include "data/Locale.h"
#include "data/SkillConfigData.h"
#include "data/SkillData.h"
#include "data/WindowParts.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "foundation/AudioManager.h"
#include "services/LogManager.h"
#include "skills/ISkill.h"
#include "ui/ChangeSkillController.h"

#include <algorithm>
#include <stdexcept>

namespace vm {

namespace {

// Build and reloadSkills both derive the row's width from these two values, so they must agree
// with the grid's cells: four offers take 4 * 96 + 3 * 48 = 528.
constexpr float OfferSize = 96;
constexpr float OfferSpacing = 48;

} // namespace

PickSkillController& PickSkillController::Build(engine::ui::RectTransform& parent,
                                                const engine::ui::Theme& theme) {
    using namespace window_parts;
    skill_learning::RegisterTemplates(theme);
    auto& holder = Holder(parent, ObjectName);
    auto& panel = Panel(holder, "PickSkillPanel", {760, 420}, theme);
    auto& self = holder.gameObject().AddComponent<PickSkillController>();
    self.windows = panel.gameObject().GetComponent<engine::ui::Window>();
    TooltipController& tooltip = skill_learning::Tooltip(panel, theme);
    auto& row = engine::ui::CreateElement("Offers", &panel);
    row.Place({0.5f, 0}, {OfferCount * OfferSize + (OfferCount - 1) * OfferSpacing, OfferSize},
              {0, 50});
    auto& grid = row.gameObject().AddComponent<engine::ui::GridLayout>();
    grid.columns = OfferCount;
    grid.cellSize = {OfferSize, OfferSize};
    grid.spacing = {OfferSpacing, 0};
    for (int i = 0; i < OfferCount; ++i) {
        // The index is captured by value, so each slot goes on reporting its own place in
        // spellSlots after the loop has moved on.
        engine::GameObject& slot = skill_learning::Slot(row, tooltip, [&self, i] { self.Pick(i); });
        self.spellSlots[static_cast<std::size_t>(i)] = slot;
    }
    self.skillNameLabel = &Line(panel, "SkillName", "", 180, theme.fontTitle, theme);
    self.hintsLabel = &Line(panel, "Hints", "", 240, theme.fontSmall, theme);
    auto& confirm = AddButton(panel, "Confirm", Locale::OK, {0.5f, 1}, {-100, -30}, theme);
    auto& cancel = AddButton(panel, "Cancel", Locale::NO, {0.5f, 1}, {100, -30}, theme);
    confirm.onClick.Add([&self] { self.Confirm(); });
    cancel.onClick.Add([&self] { self.Cancel(); });
    // The window's own confirm and cancel run the same methods as the two buttons, so the promise
    // is treated alike whichever way the player answers.
    self.windows->onConfirm = [&self] {
        self.Confirm();
    };
    self.windows->onCancel = [&self] {
        self.Cancel();
    };
    self.windows->Hide();
    return self;
}

void PickSkillController::Start() {
    hintsLabel->text = Locale::LongPressToSeeDetails();
}

engine::Promise<void> PickSkillController::ShowWithItem(std::shared_ptr<ItemData> book,
                                                        engine::GameObject& who) {
    target = who;
    itemData = std::move(book);
    abilityController = who.GetComponent<RoguelikeAbilityController>();
    // Made before the book is checked, so that a book without skills still hands the caller a
    // rejected promise and not the settled one of an earlier opening.
    promise = engine::Promise<void>();
    // A pick of an earlier opening must never be learnt by this one's Confirm.
    selectedSlot.Reset();
    // A missing book, missing dynamic data and an absent list all end up as nullopt here. The
    // conditional yields a temporary optional, which the const reference keeps alive to the end of
    // the method.
    const auto& prepared =
        itemData && itemData->dynamicData ? itemData->dynamicData->PreparedSkillList : std::nullopt;
    if (!prepared || prepared->empty()) {
        Reject("The book carries no prepared skill");
        return promise;
    }
    skillNameLabel->text.clear();
    hintsLabel->text = Locale::LongPressToSeeDetails();
    reloadSkills();
    // Has to follow reloadSkills, because it reads the skills back from the slots. With the
    // selection just reset, it clears the name and the marks.
    RefreshSelection();
    windows->Show();
    return promise;
}

// Fills the slots from the left and hides the rest. The book, its dynamic data and its prepared
// list must be present, which ShowWithItem has checked by then.
void PickSkillController::reloadSkills() {
    std::size_t next = 0;
    auto offer = [&](const std::shared_ptr<SkillData>& skill) {
        if (next < spellSlots.size()) {
            if (engine::GameObject* slot = spellSlots[next].Get()) {
                UpdateSlot(*slot, skill);
            }
        }
        // Counts on even when the slots have run out, so a surplus offer is dropped; the width
        // below therefore clamps the count.
        ++next;
    };
    const auto& prepared = *itemData->dynamicData->PreparedSkillList;
    // The prepared list gives just the number of offers, while the skills come from the front of
    // skillList. The shorter one decides: 3 prepared and 2 in skillList make 2 offers.
    for (std::size_t i = 0; i < prepared.size() && i < itemData->skillList.size(); ++i) {
        offer(itemData->skillList[i]);
    }
    // One advert skill for each amendment made.
    const int amended = itemData->dynamicData->NumberOfAmended;
    for (int j = 0; j < amended && static_cast<std::size_t>(j) < itemData->adSkillList.size();
         ++j) {
        offer(itemData->adSkillList[static_cast<std::size_t>(j)]);
    }
    for (std::size_t i = next; i < spellSlots.size(); ++i) {
        if (engine::GameObject* slot = spellSlots[i].Get()) {
            // The old skill is taken out as well as hidden, so that SkillOf finds nothing here and
            // Pick ignores the slot.
            skill_learning::Show(*slot, nullptr);
            slot->SetActive(false);
        }
    }
    // The shown offers stay centred in the window.
    if (engine::GameObject* first = spellSlots[0].Get()) {
        auto* row =
            first->transform().parent()->gameObject().GetComponent<engine::ui::RectTransform>();
        const float shown = static_cast<float>(std::min(next, spellSlots.size()));
        // Two offers give 2 * 96 + 1 * 48 = 240. With none, max keeps the gap part from going
        // negative and the width is 0.
        row->sizeDelta.x = shown * OfferSize + std::max(0.0f, shown - 1) * OfferSpacing;
    }
}

// Shows the offer one level above a held skill of the same group: a held level 2 makes it level 3.
// The level is written to the shared SkillData itself, so the book's own list sees it too. Without
// a match the level stays as it came.
void PickSkillController::UpdateSlot(engine::GameObject& slot,
                                     const std::shared_ptr<SkillData>& skill) {
    if (RoguelikeAbilityController* ability = abilityController.Get()) {
        for (const auto& held : ability->skills) {
            const std::shared_ptr<SkillData>& known = held.obj->data();
            if (known->SkillGroup() == skill->SkillGroup()) {
                skill->SetLevel(known->Level() + 1);
            }
        }
    }
    slot.SetActive(true);
    skill_learning::Show(slot, skill);
}

// The index must lie within spellSlots, as the array access is unchecked. A tap on an empty slot
// leaves the earlier pick in place.
void PickSkillController::Pick(int index) {
    engine::GameObject* slot = spellSlots[static_cast<std::size_t>(index)].Get();
    if (SkillOf(slot) == nullptr) {
        return;
    }
    selectedSlot = slot;
    RefreshSelection();
}

void PickSkillController::RefreshSelection() {
    std::shared_ptr<SkillData> skill = SkillOf(selectedSlot.Get());
    skillNameLabel->text = skill ? skill->Name : "";
    for (const auto& handle : spellSlots) {
        if (engine::GameObject* slot = handle.Get()) {
            skill_learning::Mark(*slot, slot == selectedSlot.Get() && skill != nullptr);
        }
    }
}

void PickSkillController::Confirm() {
    // A settled promise means this opening is over, so a repeated confirm cannot teach a second
    // skill from the same book.
    if (!promise.IsPending()) {
        return;
    }
    std::shared_ptr<SkillData> skill = SkillOf(selectedSlot.Get());
    RoguelikeAbilityController* ability = abilityController.Get();
    if (!itemData || itemData->IsEmpty() || !skill || ability == nullptr) {
        Reject(skill ? "The book is used up" : "No skill was picked");
        Hide();
        return;
    }
    std::shared_ptr<const SkillConfigData> config = skill->configData;
    if (ability->LearnSkill(0, config)) {
        LogManager::Log(LogManager::LearnSkill, {{LogManager::Skill, std::int64_t{config->ID}}});
        PostAction();
    } else if (ChangeSkillController* change = ChangeSkillController::Instance();
               change != nullptr && !target.IsNone()) {
        // The changing window may answer after this component is gone. The handle then yields null
        // and the answer is dropped, where a captured this would dangle.
        engine::Handle<PickSkillController> self(*this);
        change->completion = [self](bool changed) {
            PickSkillController* pick = self.Get();
            if (pick == nullptr) {
                return;
            }
            if (changed) {
                pick->PostAction();
            } else {
                pick->Reject("The menu was kept");
            }
        };
        change->Show(config, *target);
    } else {
        Reject("The menu is full and there is no window to change it");
    }
    // When the changing window took over, the promise can still be pending here; its completion
    // settles it later, with this window already closed.
    Hide();
}

void PickSkillController::PostAction() {
    // One opening uses up one book, however often its outcome is reported.
    if (!promise.IsPending()) {
        return;
    }
    if (itemData) {
        itemData->Consume(false);
    }
    if (engine::GameObject* who = target.Get()) {
        PlayEffect(*who);
    }
    if (engine::GameObject* gui = engine::Find("GUI")) {
        if (auto* hud = gui->GetComponent<BattleUIController>()) {
            hud->ReloadSpellSlots();
        }
    }
    // Resolved last, so that whoever waits on the promise finds the book consumed and the spell
    // slots reloaded.
    promise.Resolve();
}

void PickSkillController::PlayEffect(engine::GameObject& who) {
    if (auto* audio = who.GetComponent<engine::AudioSource>()) {
        audio->PlayOneShot(AudioManager::GetLearSkillAudio());
    }
}

void PickSkillController::Cancel() {
    Reject("The pick was cancelled");
    Hide();
}

void PickSkillController::Hide() {
    windows->Hide();
}

// The check lets Cancel be called at any time without overturning an outcome already reported.
void PickSkillController::Reject(const char* reason) {
    if (promise.IsPending()) {
        promise.Reject(std::runtime_error(reason));
    }
}

} // namespace vm
