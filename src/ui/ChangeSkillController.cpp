/*
 * Runs the exchange of one learned skill for a new one. Build assembles the closed window, Show
 * fills it for one learner, and Pick records which slot is to be given up. Accpet swaps the skills
 * through the learner's ability controller, while Denine leaves them alone. Both end in Finish,
 * which hides the window and then passes the result to completion. Show also answers false through
 * completion when it cannot open, so a caller that waits for an answer gets one.
 */
#include "ui/ChangeSkillController.h"

#include "actors/RoguelikeAbilityController.h"
#include "battle/BattleHudParts.h"
#include "battle/TooltipController.h"
#include "data/Locale.h"
#include "data/SkillConfigData.h"
#include "data/SkillData.h"
#include "data/WindowParts.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Window.h"
#include "services/LogManager.h"
#include "ui/SkillLearningSlots.h"

namespace vm {

namespace {

// The handle is a static inside the function, so it is constructed on first use, whatever order
// the program's other statics are initialised in.
engine::Handle<ChangeSkillController>& TheInstance() {
    static engine::Handle<ChangeSkillController> instance;
    return instance;
}

} // namespace

ChangeSkillController* ChangeSkillController::Instance() {
    return TheInstance().Get();
}

ChangeSkillController& ChangeSkillController::Build(engine::ui::RectTransform& parent,
                                                    const engine::ui::Theme& theme) {
    using namespace window_parts;
    skill_learning::RegisterTemplates(theme);
    auto& holder = Holder(parent, "Window (Change Skill)");
    auto& panel = Panel(holder, "ChangeSkillPanel", {900, 440}, theme);
    auto& self = holder.gameObject().AddComponent<ChangeSkillController>();
    self.window = panel.gameObject().GetComponent<engine::ui::Window>();
    TooltipController& tooltip = skill_learning::Tooltip(panel, theme);
    auto& newRow = engine::ui::CreateElement("NewSkill", &panel);
    newRow.Place({0.5f, 0}, {96, 96}, {0, 30});
    newRow.gameObject().AddComponent<engine::ui::GridLayout>().columns = 1;
    // The press handler is empty on purpose: the new skill is only displayed and cannot be chosen
    // as the one to give up.
    self.NewSkillSlot = skill_learning::Slot(newRow, tooltip, [] {});
    auto& row = engine::ui::CreateElement("Menu", &panel);
    // The width follows from the cells and gaps set on the grid below: 5 * 96 + 4 * 32 = 608,
    // which fits the 900 wide panel. Cell size, spacing and this sum have to change together.
    row.Place({0.5f, 0}, {MenuCount * 96 + (MenuCount - 1) * 32, 96}, {0, 170});
    auto& grid = row.gameObject().AddComponent<engine::ui::GridLayout>();
    grid.columns = MenuCount;
    grid.cellSize = {96, 96};
    grid.spacing = {32, 0};
    for (int i = 0; i < MenuCount; ++i) {
        // The index is captured by value because the loop counter is gone by the time a slot is
        // pressed.
        self.SkillSlots[static_cast<std::size_t>(i)] =
            skill_learning::Slot(row, tooltip, [&self, i] { self.Pick(i); });
    }
    self.skillNameLabel = &Line(panel, "SkillName", "", 136, theme.fontBody, theme);
    self.hintsLabel = &Line(panel, "Hints", "", 280, theme.fontSmall, theme);
    auto& accept = AddButton(panel, "Accept", Locale::OK, {0.5f, 1}, {-100, -30}, theme);
    auto& deny = AddButton(panel, "Deny", Locale::NO, {0.5f, 1}, {100, -30}, theme);
    accept.onClick.Add([&self] { self.Accpet(); });
    deny.onClick.Add([&self] { self.Denine(); });
    // The window's own confirm and cancel go through the same methods as the two buttons, so each
    // way out reaches completion.
    self.window->onConfirm = [&self] {
        self.Accpet();
    };
    self.window->onCancel = [&self] {
        self.Denine();
    };
    self.window->Hide();
    return self;
}

void ChangeSkillController::Awake() {
    TheInstance() = this;
}

void ChangeSkillController::Start() {
    hintsLabel->text = Locale::LongPressToSeeDetails();
}

void ChangeSkillController::OnDestroy() {
    // If a second window's Awake has taken over the instance, destroying the older one must not
    // unregister the newer.
    if (TheInstance().Get() == this) {
        TheInstance().Reset();
    }
}

void ChangeSkillController::Show(const std::shared_ptr<const SkillConfigData>& skillConfigData,
                                 engine::GameObject& who) {
    target = who;
    abilityController = who.GetComponent<RoguelikeAbilityController>();
    RoguelikeAbilityController* ability = abilityController.Get();
    if (ability == nullptr || ability->database == nullptr || !skillConfigData) {
        engine::Debug::LogError("The skill change window has no learner or no skill");
        Finish(false);
        return;
    }
    // Drops the pick of an earlier showing. Accepting before a new pick then finds nothing to give
    // up and counts as a refusal.
    selectedSlot.Reset();
    skillData = std::make_shared<SkillData>(*ability->database, skillConfigData);
    skillNameLabel->text.clear();
    skill_learning::Show(*NewSkillSlot, skillData);
    // The learner may have fewer skills than there are slots: with three skills, slots 3 and 4 are
    // filled with null, and any beyond the fifth are not shown.
    for (std::size_t i = 0; i < SkillSlots.size(); ++i) {
        skill_learning::Show(*SkillSlots[i],
                             i < ability->userSkills.size() ? ability->userSkills[i] : nullptr);
    }
    skillNameLabel->text = skillConfigData->Name();
    hintsLabel->text = Locale::LongPressToSeeDetails();
    window->Show();
}

// The index must be 0 to 4, as it is not checked. Pressing a slot without a skill keeps the
// earlier pick.
void ChangeSkillController::Pick(int index) {
    engine::GameObject* slot = SkillSlots[static_cast<std::size_t>(index)].Get();
    if (skill_learning::SkillOf(slot) == nullptr) {
        return;
    }
    selectedSlot = slot;
    RefreshSelection();
}

void ChangeSkillController::RefreshSelection() {
    std::shared_ptr<SkillData> skill = skill_learning::SkillOf(selectedSlot.Get());
    skillNameLabel->text = skill ? skill->Name : "";
    // Every slot is visited, not just the new pick, so that moving from slot 1 to slot 3 also
    // clears the mark on slot 1.
    for (const auto& handle : SkillSlots) {
        if (engine::GameObject* slot = handle.Get()) {
            skill_learning::Mark(*slot, slot == selectedSlot.Get() && skill != nullptr);
        }
    }
}

void ChangeSkillController::Accpet() {
    // A confirm that arrives after closing is ignored; otherwise it could swap again and answer
    // the caller twice.
    if (!window->IsOpen()) {
        return;
    }
    std::shared_ptr<SkillData> given = skill_learning::SkillOf(selectedSlot.Get());
    RoguelikeAbilityController* ability = abilityController.Get();
    if (!given || !skillData || ability == nullptr) {
        Denine();
        return;
    }
    // When both ids are equal there is nothing to swap or log, yet the caller still hears true.
    if (skill_learning::IdOf(*given) != skill_learning::IdOf(*skillData)) {
        // The old skill goes first to free its place. The shared pointer in given keeps its
        // configData available for putting it back if learning fails.
        ability->UnlearnSkill(given);
        if (!ability->LearnSkill(0, skillData->configData)) {
            // The freed place is always enough; should it not be, the old skill comes back.
            engine::Debug::LogError("The new skill found no place: the old one is kept");
            ability->LearnSkill(0, given->configData);
            Finish(false);
            return;
        }
        LogManager::Log(LogManager::ChangeSkill,
                        {{LogManager::SkillFrom, skill_learning::IdOf(*given)},
                         {LogManager::SkillTo, skill_learning::IdOf(*skillData)}});
    }
    Finish(true);
}

void ChangeSkillController::Denine() {
    if (window->IsOpen()) {
        Finish(false);
    }
}

void ChangeSkillController::Finish(bool changed) {
    // The window closes before the caller hears: its answer may open another one.
    Hide();
    if (completion) {
        // The callback may set a new completion for another showing. Running a copy keeps the
        // function being executed alive while the member is replaced.
        auto done = completion;
        done(changed);
    }
}

// Only closes the window. Callers that need completion to be told must go through Finish.
void ChangeSkillController::Hide() {
    window->Hide();
}

} // namespace vm
