/*
 * Drives the interface with pointer, wheel, keys and time from the fixture, and checks which
 * element reacts. A test builds elements on the fixture's canvas, sends input through calls such
 * as Click, Press or Step, and then reads click counters, the state of a component or what
 * events() reports. Positions are screen units with y growing upwards, and the middle of the
 * screen is {960, 540}. An anchor of {0, 0} puts an element in the lower left corner, so a size of
 * {100, 100} covers 0 to 100 on both axes.
 */
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Pagination.h"
#include "engine/ui/Slots.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/Window.h"

#include <gtest/gtest.h>
#include <limits>

namespace ui_test {
namespace {

using engine::KeyCode;

// The click handler keeps a reference to the counter, so the counter must live as long as the
// button can be clicked. A null parent puts the button on the fixture's canvas, which the case of
// the cascading group relies on.
Button& MakeButton(UiFixture& f, const std::string& name, RectTransform* parent, Vector2 anchor,
                   Vector2 size, int& clicks) {
    RectTransform& r = f.Box(name, parent, anchor, size);
    Button& b = r.gameObject().AddComponent<Button>();
    b.onClick.Add([&clicks] { ++clicks; });
    return b;
}

// Two buttons on the same spot, the second over the first, and a setup that changes what
// reaches them: who gets the click in the middle of the screen.
TEST(UiEvents, TheTopMostAcceptingElementGetsTheClick) {
    enum Who { Under, Over, Nobody };
    // overUi is a separate question from who was clicked: it is true in every case below, also
    // where nobody gets the click, so the game must not take such a click for its own.
    struct Case {
        const char* name;
        std::function<void(UiFixture&, Button& under, Button& over)> setup;
        Who clicked;
        bool overUi;
    };
    // The reference in the return type is needed: returned by value, the setups would change a
    // copy of the group and the one on the button would stay as it was.
    auto groupOn = [](Button& b) -> CanvasGroup& {
        return b.gameObject().AddComponent<CanvasGroup>();
    };
    const Case cases[] = {
        {"the later sibling is on top", [](UiFixture&, Button&, Button&) {}, Over, true},
        {"a group that does not block lets the pointer through",
         [&](UiFixture&, Button&, Button& over) { groupOn(over).blocksRaycasts = false; }, Under,
         true},
        {"a group that is not interactable takes the hit but no input",
         [&](UiFixture&, Button&, Button& over) { groupOn(over).interactable = false; }, Nobody,
         true},
        {"a parent's group cascades",
         [&](UiFixture& f, Button&, Button&) {
             f.canvas->gameObject().AddComponent<CanvasGroup>().interactable = false;
         },
         Nobody, true},
        {"a hidden element takes nothing",
         [](UiFixture&, Button&, Button& over) { over.gameObject().SetActive(false); }, Under,
         true},
        {"a disabled button passes nothing to the one under it",
         [](UiFixture&, Button&, Button& over) { over.interactable = false; }, Nobody, true},
        {"an image that is no raycast target is passed through",
         [](UiFixture&, Button&, Button& over) {
             over.GetComponent<Image>()->raycastTarget = false;
         },
         Under, true},
        {"a canvas of a higher order is on top",
         [](UiFixture& f, Button& under, Button&) {
             // Canvas order counts before sibling order: under was made first and lay below, but
             // its new canvas has order 5.
             RectTransform& top = f.MakeCanvas("top", 5);
             under.transform().SetParent(&top.transform());
         },
         Under, true},
        {"a modal window blocks what is behind it, outside it too",
         [](UiFixture& f, Button&, Button&) {
             // The dialog covers only 0 to 100 in the corner, far from the click at {960, 540}, so
             // it is being modal and not its area that stops the click.
             RectTransform& dialog = f.Box("dialog", nullptr, {0, 0}, {100, 100});
             dialog.gameObject().AddComponent<Window>().modal = true;
         },
         Nobody, true},
        {"a closed modal window blocks nothing",
         [](UiFixture& f, Button&, Button&) {
             RectTransform& dialog = f.Box("dialog", nullptr, {0, 0}, {100, 100});
             auto& w = dialog.gameObject().AddComponent<Window>();
             w.modal = true;
             w.Hide();
         },
         Over, true},
        {"a hidden window takes nothing",
         [](UiFixture& f, Button&, Button&) {
             // At 500 by 500 in the middle this panel would cover both buttons if it were still
             // open.
             RectTransform& panel = f.Box("panel", nullptr, {0.5f, 0.5f}, {500, 500});
             auto& w = panel.gameObject().AddComponent<Window>();
             w.Hide();
         },
         Over, true},
    };
    for (const Case& c : cases) {
        // Each case gets a new fixture, since the setups leave groups, canvases and windows
        // behind.
        UiFixture f;
        int underClicks = 0, overClicks = 0;
        Button& under = MakeButton(f, "under", nullptr, {0.5f, 0.5f}, {200, 100}, underClicks);
        Button& over = MakeButton(f, "over", nullptr, {0.5f, 0.5f}, {200, 100}, overClicks);
        c.setup(f, under, over);
        f.Click({960, 540});
        EXPECT_EQ(underClicks, c.clicked == Under ? 1 : 0) << c.name;
        EXPECT_EQ(overClicks, c.clicked == Over ? 1 : 0) << c.name;
        EXPECT_EQ(f.ui.events().pointerOverUi(), c.overUi) << c.name;
        // The input object gives the same answer as the event system, and the two have to agree.
        EXPECT_EQ(f.input.pointerOverUI(), c.overUi) << c.name;
    }
}

TEST(UiEvents, ThePointerOverEmptyScreenIsNotOverTheInterface) {
    UiFixture f;
    int clicks = 0;
    MakeButton(f, "b", nullptr, {0, 0}, {100, 100}, clicks);
    f.MoveTo({50, 50});
    EXPECT_TRUE(f.ui.events().pointerOverUi());
    f.MoveTo({900, 900});
    EXPECT_FALSE(f.ui.events().pointerOverUi());
    EXPECT_FALSE(f.input.pointerOverUI());
}

TEST(UiEvents, AModalWindowTakesClicksOnItsOwnButtons) {
    UiFixture f;
    int behind = 0, ok = 0;
    MakeButton(f, "behind", nullptr, {0.5f, 0.5f}, {600, 600}, behind);
    RectTransform& dialog = f.Box("dialog", nullptr, {0.5f, 0.5f}, {400, 300});
    dialog.gameObject().AddComponent<Window>().modal = true;
    MakeButton(f, "ok", &dialog, {0.5f, 1}, {100, 50}, ok);
    // The dialog is 300 high around 540, so its top edge is at 690. The button hangs from that
    // edge and is 50 high, from 640 to 690, and the click lands at 680.
    f.Click({960, 540 + 150 - 10}); // on OK
    f.Click({960, 540 - 100});      // on the dialog, not OK
    // x is 710: left of the dialog, which starts at 760, but inside the wide button behind, which
    // starts at 660. Only the modal window keeps that button from counting.
    f.Click({960 - 250, 540});      // beside the dialog, over the button behind
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(behind, 0);
}

TEST(UiEvents, PointerEnterNeverPresses) {
    UiFixture f;
    int clicks = 0;
    Button& b = MakeButton(f, "b", nullptr, {0, 0}, {100, 100}, clicks);
    f.MoveTo({500, 500});
    // The press begins on empty screen. Moving onto the button afterwards gives Hover and not
    // Pressed, and letting go there is no click, as a click needs both its press and its release
    // on the same button.
    f.Press({500, 500});
    f.MoveTo({50, 50}); // in with the button held
    EXPECT_EQ(b.state(), Selectable::State::Hover);
    f.Release({50, 50});
    EXPECT_EQ(clicks, 0);
    // Pressed on it and released off it: no click either.
    f.Press({50, 50});
    EXPECT_EQ(b.state(), Selectable::State::Pressed);
    f.MoveTo({500, 500});
    f.Release({500, 500});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b.state(), Selectable::State::Normal);
    // A plain click still counts, so neither of the two broken-off presses left the button in a
    // state that swallows the next one.
    f.Click({50, 50});
    EXPECT_EQ(clicks, 1);
}

// A spell slot over the corner from 0 to 100, with a counter on each of its three events. It
// starts with a spell assigned, because an empty slot raises none of them. The handlers capture
// this, so a fixture must not be copied or moved once built.
struct SpellSlotFixture : UiFixture {
    UISpellSlot* slot = nullptr;
    int clicks = 0, shown = 0, hidden = 0;
    SpellSlotFixture() {
        RectTransform& r = Box("spell", nullptr, {0, 0}, {100, 100});
        slot = &r.gameObject().AddComponent<UISpellSlot>();
        slot->onClick.Add([this] { ++clicks; });
        slot->onTooltipShow.Add([this] { ++shown; });
        slot->onTooltipHide.Add([this] { ++hidden; });
        slot->Assign(std::make_shared<SlotSpell>());
    }
};

TEST(UiEvents, ALongPressShowsTheTooltipInsteadOfClicking) {
    // held is how long the button stays down. Past longPressSeconds the press shows the tooltip
    // and gives no click; below it the press clicks and shows nothing. The same 0.7 s gives a
    // tooltip with a setting of 0.5 and a click with 1.0.
    struct Case {
        float longPressSeconds;
        float held;
        bool assigned;
        int clicks, shown, hidden;
    };
    const Case cases[] = {
        {0.5f, 0.1f, true, 1, 0, 0},
        {0.5f, 0.7f, true, 0, 1, 1},
        {1.0f, 0.7f, true, 1, 0, 0}, // the length is a setting
        {1.0f, 1.2f, true, 0, 1, 1},
        {0.5f, 0.1f, false, 0, 0, 0}, // an empty slot neither fires nor shows
        {0.5f, 0.7f, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SpellSlotFixture f;
        f.ui.events().longPressSeconds = c.longPressSeconds;
        if (!c.assigned) {
            f.slot->Unassign();
        }
        f.MoveTo({50, 50});
        f.Press({50, 50});
        f.Hold(c.held);
        // Read before the release, since the tooltip has to come up while the button is still down
        // and not when it is let go.
        EXPECT_EQ(f.shown, c.shown) << c.longPressSeconds << " " << c.held;
        EXPECT_EQ(f.hidden, 0) << "the tooltip stays while the press lasts";
        f.Release({50, 50});
        EXPECT_EQ(f.clicks, c.clicks) << c.longPressSeconds << " " << c.held;
        EXPECT_EQ(f.hidden, c.hidden) << c.longPressSeconds << " " << c.held;
    }
    {
        // The next short press after a long one clicks again.
        SpellSlotFixture f;
        f.MoveTo({50, 50});
        f.Press({50, 50});
        f.Hold(0.7f);
        f.Release({50, 50});
        f.Click({50, 50});
        EXPECT_EQ(f.clicks, 1);
    }

    // The spell goes while its tooltip is up: the end of the press still hides it.
    SpellSlotFixture g;
    g.MoveTo({50, 50});
    g.Press({50, 50});
    g.Hold(0.7f);
    g.slot->Unassign();
    g.Release({50, 50});
    EXPECT_EQ(g.shown, 1);
    // Each tooltip shown needs its hide, even when the slot is empty by then, or it would stay on
    // the screen.
    EXPECT_EQ(g.hidden, 1);
}

TEST(UiEvents, TheTopWindowTakesEscapeAndEnterBeforeTheGame) {
    UiFixture f;
    RectTransform& a = f.Box("inventory", nullptr, {0.5f, 0.5f}, {800, 600});
    Window& inventory = a.gameObject().AddComponent<Window>();
    RectTransform& d = f.Box("dialog", nullptr, {0.5f, 0.5f}, {400, 200});
    Window& dialog = d.gameObject().AddComponent<Window>();
    int confirmed = 0;
    // A window takes Enter only when it has a confirm handler; the inventory has none and leaves
    // the key alone. This handler also hides its own window, so the dialog closes while the key is
    // being handled.
    dialog.onConfirm = [&] {
        ++confirmed;
        dialog.Hide();
    };
    // Hiding the dialog first makes the Show below a real opening. It comes after the inventory's,
    // which puts the dialog on top.
    dialog.Hide();
    inventory.Show();
    dialog.Show();

    f.Step([&] { f.input.KeyPressed(KeyCode::Return); });
    EXPECT_EQ(confirmed, 1);
    // Has to be read after the step of the press, as the step with the release clears it again.
    EXPECT_TRUE(f.ui.events().KeyConsumed(KeyCode::Return));
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_TRUE(inventory.IsOpen());
    f.Step([&] { f.input.KeyReleased(KeyCode::Return); });
    EXPECT_FALSE(f.ui.events().KeyConsumed(KeyCode::Return));

    // The inventory has no confirm: Enter is the game's.
    f.Step([&] { f.input.KeyPressed(KeyCode::KeypadEnter); });
    EXPECT_FALSE(f.ui.events().KeyConsumed(KeyCode::KeypadEnter));
    f.Step([&] { f.input.KeyReleased(KeyCode::KeypadEnter); });

    // Esc closes the top window, then the next; then it is the game's.
    dialog.Show();
    f.Step([&] { f.input.KeyPressed(KeyCode::Escape); });
    EXPECT_TRUE(f.ui.events().KeyConsumed(KeyCode::Escape));
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_TRUE(inventory.IsOpen());
    f.Step([&] { f.input.KeyReleased(KeyCode::Escape); });
    f.Key(KeyCode::Escape);
    EXPECT_FALSE(inventory.IsOpen());
    // With both windows closed nothing takes the key, so it is left for the game.
    f.Step([&] { f.input.KeyPressed(KeyCode::Escape); });
    EXPECT_FALSE(f.ui.events().KeyConsumed(KeyCode::Escape));
    EXPECT_EQ(confirmed, 1);
}

TEST(UiEvents, AWindowShownLastComesInFront) {
    UiFixture f;
    int aClicks = 0, bClicks = 0;
    RectTransform& a = f.Box("a", nullptr, {0.5f, 0.5f}, {400, 400});
    Window& wa = a.gameObject().AddComponent<Window>();
    a.gameObject().GetComponent<Image>()->raycastTarget = false;
    MakeButton(f, "a button", &a, {0.5f, 0.5f}, {100, 100}, aClicks);
    RectTransform& b = f.Box("b", nullptr, {0.5f, 0.5f}, {400, 400});
    b.gameObject().AddComponent<Window>();
    MakeButton(f, "b button", &b, {0.5f, 0.5f}, {100, 100}, bClicks);
    // b was made later and lies over a, so this click is b's. Window a was never hidden, yet Show
    // still has to bring it to the front, and the second click at the same spot goes to it.
    f.Click({960, 540});
    wa.Show();
    f.Click({960, 540});
    EXPECT_EQ(bClicks, 1);
    EXPECT_EQ(aClicks, 1);
}

TEST(UiEvents, PaginationShowsOnePageAndOnlyItTakesInput) {
    UiFixture f;
    RectTransform& pages = CreateElement("pages", f.canvas);
    pages.Stretch();
    // Given its full size at once because each button keeps a reference to its element; growing
    // the vector could move the elements and leave those references dangling.
    std::vector<int> clicks(3, 0);
    for (int i = 0; i < 3; ++i) {
        RectTransform& page = CreateElement("page" + std::to_string(i), &pages);
        page.Stretch();
        MakeButton(f, "slot", &page, {0, 0}, {100, 100}, clicks[static_cast<std::size_t>(i)]);
    }
    // The children of this object serve as the pages, with no call to register them. They exist
    // before the component is added, and the first is active from the start.
    Pagination& p = pages.gameObject().AddComponent<Pagination>();
    std::vector<int> changes;
    p.onPageChanged.Add([&](int page) { changes.push_back(page); });
    EXPECT_EQ(p.pageCount(), 3);
    EXPECT_EQ(p.activePage(), 0);
    f.Click({50, 50});
    EXPECT_TRUE(p.NextPage());
    EXPECT_TRUE(p.NextPage());
    EXPECT_FALSE(p.NextPage()); // past the last page: refused, nothing changes
    EXPECT_EQ(p.activePage(), 2);
    f.Click({50, 50});
    EXPECT_FALSE(p.SetPage(-1));
    EXPECT_TRUE(p.SetPage(1));
    EXPECT_TRUE(p.SetPage(1)); // the same page again raises nothing
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages.transform().GetChild(i).gameObject().activeSelf(), i == 1);
    }
    // The three buttons lie on the same spot, so only the hidden state of the other pages decides
    // who is hit: page 0 took the first click and page 2 the second.
    EXPECT_EQ(clicks, (std::vector<int>{1, 0, 1}));
    // Only real changes are reported: two steps forward give 1 and 2, then SetPage(1) gives 1. The
    // refused calls and the repeat add nothing.
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 1}));
}

TEST(UiEvents, ToggleGroupsKeepOneOn) {
    UiFixture f;
    ToggleGroup& group = f.canvas->gameObject().AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        int unused = 0;
        (void)unused;
        // The boxes are 100 wide and start 200 apart, at 0, 200 and 400, so the clicks at x 250
        // land on the second toggle.
        RectTransform& r = f.Box("t" + std::to_string(i), nullptr, {0, 0}, {100, 100},
                                 {static_cast<float>(i) * 200, 0});
        Toggle& t = r.gameObject().AddComponent<Toggle>();
        t.SetGroup(&group);
        toggles.push_back(&t);
    }
    toggles[0]->SetIsOn(true);
    f.Click({250, 50});
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    f.Click({250, 50}); // the one that is on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(group.ActiveToggle(), toggles[1]);
    // Until now a click on the toggle that was on changed nothing. With this set, the same click
    // turns it off and the group may be left with none.
    group.allowSwitchOff = true;
    f.Click({250, 50});
    EXPECT_EQ(group.ActiveToggle(), nullptr);
}

TEST(UiEvents, SlidersFollowThePointerAndScrollListsTheWheel) {
    UiFixture f;
    RectTransform& r = f.Box("slider", nullptr, {0, 0}, {200, 40});
    Slider& s = r.gameObject().AddComponent<Slider>();
    s.maxValue = 10;
    s.wholeNumbers = true;
    // The raw value is 50 / 200 * 10 = 2.5, a tie that has to go up to 3; rounding ties to the
    // even number would give 2.
    f.Click({50, 20});
    EXPECT_FLOAT_EQ(s.value(), 3); // a quarter of 10, to the nearest whole number
    // The drag ends at 400, well past the slider's right end at 200. The slider keeps following
    // the pointer outside its box, and the value stops at maxValue.
    f.DragTo({50, 20}, {400, 20});
    EXPECT_FLOAT_EQ(s.value(), 10);
    // NaN fails every ordered comparison, so a clamp made of < and > can let it through. The
    // slider must end at 0, not at NaN and not at the 10 it had before.
    s.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s.value(), 0);

    RectTransform& list = f.Box("list", nullptr, {0, 0}, {300, 200}, {500, 0});
    ScrollList& scroll = list.gameObject().AddComponent<ScrollList>();
    scroll.padding = 0;
    scroll.spacing = 0;
    // Ten rows of 50 with no padding or spacing make 500 of content in a list 200 high, so there
    // are 300 to scroll.
    for (int i = 0; i < 10; ++i) {
        f.Box("row", &list, {0, 0}, {0, 50});
    }
    f.MoveTo({600, 100});
    f.Step([&] { f.input.Scrolled({0, -1}); });
    EXPECT_FLOAT_EQ(scroll.scrollOffset(), 60);
    // One notch moved the list by 60, so twenty more would bring it to 1260; the offset has to
    // stop at 300, where the last row meets the end of the list.
    for (int i = 0; i < 20; ++i) {
        f.Step([&] { f.input.Scrolled({0, -1}); });
    }
    EXPECT_FLOAT_EQ(scroll.scrollOffset(), 500 - 200);
    // A row scrolled out of the list is clipped away: the pointer above the list hits nothing.
    f.MoveTo({600, 210});
    EXPECT_FALSE(f.ui.events().pointerOverUi());
}

} // namespace
} // namespace ui_test

namespace ui_test {
namespace {

TEST(UiEvents, AFadingWindowTakesNoInputWhileItFadesOut) {
    UiFixture f;
    int clicks = 0;
    RectTransform& r = f.Box("window", nullptr, {0, 0}, {200, 200});
    // The fade shows in this group's alpha, which the checks below read.
    r.gameObject().AddComponent<CanvasGroup>();
    Window& w = r.gameObject().AddComponent<Window>();
    w.fadeSeconds = 0.2f;
    MakeButton(f, "ok", &r, {0.5f, 0.5f}, {100, 100}, clicks);
    // The window counts as closed from this call on, while its object stays active for the 0.2 s
    // of the fade. A click in that time finds a button that is still there and must not reach it.
    w.Hide();
    EXPECT_FALSE(w.IsOpen());
    EXPECT_TRUE(r.gameObject().activeSelf()); // still fading
    f.Click({100, 100});
    EXPECT_EQ(clicks, 0);
    f.fx.clock().Advance(0.3f);
    EXPECT_FALSE(r.gameObject().activeSelf());
    w.Show();
    EXPECT_TRUE(w.IsOpen());
    // Opening starts from alpha 0 and not from full view, then climbs to 1 within the 0.3 s that
    // follow.
    EXPECT_FLOAT_EQ(r.GetComponent<CanvasGroup>()->alpha, 0);
    f.fx.clock().Advance(0.3f);
    EXPECT_FLOAT_EQ(r.GetComponent<CanvasGroup>()->alpha, 1);
    f.Click({100, 100});
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace ui_test

namespace ui_test {
namespace {

TEST(UiEvents, ComponentsAddedOrRemovedLaterCount) {
    UiFixture f;
    // A bare element has a rectangle but nothing in it that can be hit, so the first hit test
    // finds no object even inside its area.
    RectTransform& r = CreateElement("late", f.canvas);
    r.Place({0, 0}, {100, 100});
    f.ui.Layout();
    EXPECT_EQ(f.ui.HitTest({50, 50}).object, nullptr);
    Image& image = r.gameObject().AddComponent<Image>();
    f.ui.Layout();
    EXPECT_EQ(f.ui.HitTest({50, 50}).object, &r.gameObject());
    f.fx.engine().Destroy(image);
    // Gives the engine its turn to remove the image before the layout is worked out again.
    f.fx.clock().Step();
    f.ui.Layout();
    EXPECT_EQ(f.ui.HitTest({50, 50}).object, nullptr);
    // The label is made a raycast target by hand here, while the image above was hit without any
    // such setting.
    r.gameObject().AddComponent<Label>().raycastTarget = true;
    f.ui.Layout();
    EXPECT_EQ(f.ui.HitTest({50, 50}).object, &r.gameObject());
}

} // namespace
} // namespace ui_test
