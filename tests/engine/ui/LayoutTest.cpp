/*
 * Lays out small canvases and compares the resulting rectangles, or the draw list, with values
 * worked out by hand. A test builds elements through Box or CreateElement, sets anchors or
 * attaches a layout component, runs ui.Layout() and then reads rect(); a change made later is
 * followed by another pass before the rectangle is read again. Rectangles are in reference pixels
 * with y growing downwards, while the draw list is in window pixels. Where something is destroyed,
 * the clock is stepped once before the next layout or draw. A new UiFixture per test or table row
 * keeps results from carrying over.
 */
#include "engine/Camera.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace ui_test {
namespace {

struct Placement {
    const char* name;
    // Anchors are fractions of the parent and the pivot a fraction of the element, with y 0 at the
    // top and 1 at the bottom, so an inward offset is negative at the right and the bottom. Where
    // the two anchors differ along an axis, the size is added to the span between them: -100 in a
    // parent 1920 across gives 1820.
    Vector2 anchorMin, anchorMax, pivot, offset, size;
};

// Pinned corners and edges keep their distance from the window's edges in reference pixels,
// a stretched panel follows the window, and the pixels are the reference times the scale.
TEST(UiLayout, AnchoredElementsAtThreeWindowSizes) {
    // The checks below reach the elements by their index in this table, so reordering the rows
    // means changing the checks too.
    const Placement placements[] = {
        {"top-left bar", {0, 0}, {0, 0}, {0, 0}, {24, 24}, {400, 32}},
        {"bottom-centre slots", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {600, 120}},
        {"top-right map", {1, 0}, {1, 0}, {1, 0}, {-24, 24}, {300, 300}},
        {"centred window", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1200, 800}},
        {"full-width strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-100, 60}},
    };
    struct Screen {
        int w, h;
        float scale;
        Vector2 reference;
    };
    // The scale is the smaller of w / 1920 and h / 1080, and the reference size is the window
    // divided by it. For 1000 x 1000 that is min(0.521, 0.926) = 0.521, which makes the reference
    // 1920 both ways.
    const Screen screens[] = {
        {1280, 720, 2.0f / 3.0f, {1920, 1080}},
        {3840, 2160, 2.0f, {1920, 1080}},
        {2560, 1080, 1.0f, {2560, 1080}}, // wider than the reference: more room across
        {1000, 1000, 1000.0f / 1920.0f, {1920, 1920}},
    };
    for (const Screen& s : screens) {
        UiFixture f;
        f.ui.SetScreen(s.w, s.h);
        std::vector<RectTransform*> elements;
        for (const Placement& p : placements) {
            RectTransform& r = CreateElement(p.name, f.canvas);
            r.anchorMin = p.anchorMin;
            r.anchorMax = p.anchorMax;
            r.pivot = p.pivot;
            r.anchoredPosition = p.offset;
            r.sizeDelta = p.size;
            elements.push_back(&r);
        }
        f.ui.Layout();
        std::string where = std::to_string(s.w) + "x" + std::to_string(s.h);
        EXPECT_NEAR(f.ui.scale(), s.scale, 1e-4f) << where;
        Vector2 ref = f.ui.referenceSize();
        EXPECT_NEAR(ref.x, s.reference.x, 0.5f) << where;
        EXPECT_NEAR(ref.y, s.reference.y, 0.5f) << where;

        const Rect& bar = elements[0]->rect();
        // Compared exactly: with anchors and pivot at zero the rectangle is just offset and size,
        // whatever the window.
        EXPECT_EQ(bar, (Rect{24, 24, 400, 32})) << where;
        const Rect& slots = elements[1]->rect();
        // The pivot puts the element's own bottom centre at the anchor, so its centre and yMax are
        // what follow the window.
        EXPECT_NEAR(slots.center().x, ref.x / 2, 0.01f) << where;
        EXPECT_NEAR(slots.yMax(), ref.y - 24, 0.01f) << where;
        const Rect& map = elements[2]->rect();
        EXPECT_NEAR(map.xMax(), ref.x - 24, 0.01f) << where;
        EXPECT_NEAR(map.y, 24, 0.01f) << where;
        const Rect& window = elements[3]->rect();
        EXPECT_NEAR(window.center().x, ref.x / 2, 0.01f) << where;
        EXPECT_NEAR(window.center().y, ref.y / 2, 0.01f) << where;
        const Rect& strip = elements[4]->rect();
        // At 1920 across the strip runs from 50 to 1870, as the pivot at 0.5 shares the missing
        // 100 between both ends.
        EXPECT_NEAR(strip.width, ref.x - 100, 0.01f) << where;
        EXPECT_NEAR(strip.yMax(), ref.y, 0.01f) << where;
        // Nothing of the pinned elements leaves the screen.
        for (RectTransform* e : elements) {
            const Rect& r = e->rect();
            EXPECT_GE(r.x, 0) << e->name() << " " << where;
            EXPECT_LE(r.xMax(), ref.x + 0.01f) << e->name() << " " << where;
        }
        // The draw list is in window pixels.
        elements[0]->gameObject().AddComponent<Image>();
        // The image is on the bar alone, and elements without one add no command, so exactly one
        // is expected. At 1280 x 720 its x is 24 * 2/3 = 16 and its width about 266.7.
        DrawList list;
        f.ui.BuildDrawList(list);
        ASSERT_EQ(list.commands.size(), 1u);
        EXPECT_NEAR(list.commands[0].rect.x, 24 * s.scale, 0.01f) << where;
        EXPECT_NEAR(list.commands[0].rect.width, 400 * s.scale, 0.01f) << where;
    }
}

TEST(UiLayout, ListsAndGridsSkipHiddenChildren) {
    UiFixture f;
    RectTransform& list = f.Box("list", nullptr, {0, 0}, {300, 1000});
    list.gameObject().AddComponent<VerticalLayout>().spacing = 10;
    RectTransform& a = f.Box("a", &list, {0, 0}, {50, 40});
    RectTransform& hidden = f.Box("hidden", &list, {0, 0}, {50, 40});
    RectTransform& b = f.Box("b", &list, {0, 0}, {50, 60});
    hidden.gameObject().SetActive(false);

    RectTransform& grid = f.Box("grid", nullptr, {0, 0}, {1000, 1000}, {400, 0});
    auto& g = grid.gameObject().AddComponent<GridLayout>();
    g.columns = 3;
    g.cellSize = {100, 100};
    g.spacing = {10, 20};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) {
        cells.push_back(&f.Box("cell" + std::to_string(i), &grid, {0, 0}, {1, 1}));
    }
    // cell1 keeps its index in `cells` but gives up its place in the grid, so the four others fill
    // the first four places.
    cells[1]->gameObject().SetActive(false);
    f.ui.Layout();

    EXPECT_EQ(a.rect(), (Rect{0, 0, 300, 40}));
    // 40 for the first child plus 10 of spacing. Were the hidden one counted, b would start at
    // 100. The width of 300 instead of 50 comes from the list.
    EXPECT_EQ(b.rect(), (Rect{0, 50, 300, 60}));
    EXPECT_EQ(cells[0]->rect(), (Rect{400, 0, 100, 100}));
    EXPECT_EQ(cells[2]->rect(), (Rect{510, 0, 100, 100}));
    // Columns are 100 + 10 apart and rows 100 + 20. This is the third cell shown, so it ends the
    // first row at 400 + 2 * 110 = 620, and the next one opens the second row at y 120.
    EXPECT_EQ(cells[3]->rect(), (Rect{620, 0, 100, 100}));
    EXPECT_EQ(cells[4]->rect(), (Rect{400, 120, 100, 100}));
}

// A child a list placed last frame goes back to its own anchors once no list drives it, however
// it left the list, also when it was hidden at the time.
TEST(UiLayout, AChildNoLongerInAListGoesBackToItsAnchors) {
    struct Case {
        const char* name;
        bool hiddenMeanwhile;
        // A plain function pointer takes only lambdas without captures, so what a way of leaving
        // needs comes in as arguments.
        void (*leave)(UiFixture&, RectTransform& list, RectTransform& plain, RectTransform& child);
    };
    const Case cases[] = {
        {"moved to a plain parent", false,
         [](UiFixture&, RectTransform&, RectTransform& plain, RectTransform& child) {
             child.transform().SetParent(&plain.transform(), false);
         }},
        {"moved while hidden", true,
         [](UiFixture&, RectTransform&, RectTransform& plain, RectTransform& child) {
             child.transform().SetParent(&plain.transform(), false);
         }},
        {"its list removed", false,
         [](UiFixture& f, RectTransform& list, RectTransform&, RectTransform&) {
             f.fx.engine().Destroy(*list.GetComponent<VerticalLayout>());
             f.fx.clock().Step();
         }},
        {"its list removed while hidden", true,
         [](UiFixture& f, RectTransform& list, RectTransform&, RectTransform&) {
             f.fx.engine().Destroy(*list.GetComponent<VerticalLayout>());
             f.fx.clock().Step();
         }},
    };
    for (const Case& c : cases) {
        UiFixture f;
        // list and plain have the same place and size, so one expected rectangle serves both a
        // child that changed parent and one that stayed under an object that lost its layout.
        RectTransform& list = f.Box("list", nullptr, {0, 0}, {300, 1000}, {0, 0});
        list.gameObject().AddComponent<VerticalLayout>();
        RectTransform& plain = f.Box("plain", nullptr, {0, 0}, {300, 1000}, {0, 0});
        RectTransform& child = f.Box("child", &list, {1, 1}, {50, 40});
        f.ui.Layout();
        // Proves that the list drives the child, which by its own anchors would sit at 250, 960
        // and be 50 wide. Without this the last check could pass for a list that had never placed
        // it.
        ASSERT_EQ(child.rect(), (Rect{0, 0, 300, 40})) << c.name;

        if (c.hiddenMeanwhile) {
            child.gameObject().SetActive(false);
            // A pass with the child hidden, so that it leaves a list that skipped it in the latest
            // layout.
            f.ui.Layout();
        }
        c.leave(f, list, plain, child);
        if (c.hiddenMeanwhile) {
            // One more pass before the child is shown again: the change of parent or the loss of
            // the list happens entirely while it is hidden.
            f.ui.Layout();
            child.gameObject().SetActive(true);
        }
        f.ui.Layout();
        // Pinned at the far corner of a 300 x 1000 parent: 300 - 50 = 250 and 1000 - 40 = 960.
        EXPECT_EQ(child.rect(), (Rect{250, 960, 50, 40})) << c.name;
    }
}

// The list's width of 100 decides where the text wraps, the wrapped lines decide the text's
// height, and that replaces the height of 10 the list was given.
TEST(UiLayout, AFittedListGrowsWithItsWrappedText) {
    UiFixture f;
    RectTransform& tip = f.Box("tooltip", nullptr, {0, 0}, {100, 10});
    auto& layout = tip.gameObject().AddComponent<VerticalLayout>();
    layout.fitLabels = layout.fitContent = true;
    layout.spacing = 0;
    RectTransform& text = CreateElement("text", &tip);
    text.sizeDelta = {0, 0};
    Label& label = text.gameObject().AddComponent<Label>();
    label.fontSize = 20; // 10 across a Latin character, 25 a line
    label.wrap = true;
    label.text = "aaaa bbbb cccc dddd"; // 100 a word: two words a line
    f.ui.Layout();
    // Two words and a space are nine characters, 90 of the 100 available, and a third word would
    // need 140. That makes two lines of 25.
    EXPECT_FLOAT_EQ(tip.rect().height, 50);
    EXPECT_FLOAT_EQ(text.rect().height, 50);
    label.text = "aaaa";
    f.ui.Layout();
    // One line is left: the list must shrink again, not keep the largest height it had.
    EXPECT_FLOAT_EQ(tip.rect().height, 25);
}

TEST(UiLayout, AnAlignedTooltipFlipsToStayOnTheScreen) {
    UiFixture f;
    RectTransform& left = f.Box("left slot", nullptr, {0, 0}, {100, 100}, {100, 100});
    RectTransform& right = f.Box("right slot", nullptr, {1, 0}, {100, 100}, {-100, 100});
    RectTransform& tipA = f.Box("tip a", nullptr, {0, 0}, {400, 300});
    RectTransform& tipB = f.Box("tip b", nullptr, {0, 0}, {400, 300});
    tipA.gameObject().AddComponent<AlignTo>().target = &left;
    tipB.gameObject().AddComponent<AlignTo>().target = &right;
    f.ui.Layout();
    // The 8 is the gap AlignTo has by default, as the test sets nothing but the target: 200 + 8 =
    // 208.
    EXPECT_FLOAT_EQ(tipA.rect().x, left.rect().xMax() + 8);
    EXPECT_FLOAT_EQ(tipA.rect().y, left.rect().y);
    // The right slot spans 1720 to 1820, so a tip beside it would run from 1828 to 2228, past the
    // 1920 of the screen. It ends at 1720 - 8 = 1712 instead.
    EXPECT_FLOAT_EQ(tipB.rect().xMax(), right.rect().x - 8); // no room on the right
}

TEST(UiLayout, AWorldCanvasFollowsItsObject) {
    UiFixture f;
    engine::GameObject& cam = f.fx.engine().CreateObject("Camera");
    cam.tag = "MainCamera";
    auto& camera = cam.AddComponent<engine::Camera>();
    // The same size as the fixture's screen, where the scale is 1, so camera pixels and reference
    // pixels can be compared directly.
    camera.SetPixelSize(1920, 1080);
    cam.transform().SetPosition({0, 10, 0});
    engine::GameObject& hero = f.fx.engine().CreateObject("hero");
    // No parent: the bar carries a Canvas of its own and is not under the fixture's.
    RectTransform& bar = CreateElement("bar", nullptr);
    auto& c = bar.gameObject().AddComponent<Canvas>();
    c.renderMode = RenderMode::WorldSpace;
    c.follow = &hero;
    bar.sizeDelta = {80, 10};
    f.ui.Layout();
    // The camera stands straight above the hero, which has not moved yet, so the bar is centred on
    // the middle of the screen.
    EXPECT_NEAR(bar.rect().center().x, 960, 0.01f);
    EXPECT_NEAR(bar.rect().center().y, 540, 0.01f);
    hero.transform().SetPosition({1, 0, 0});
    f.ui.Layout();
    EXPECT_NEAR(bar.rect().center().x, 960 + camera.PixelsPerUnit(), 0.01f);
    // Its object gone, the canvas is not laid out (or drawn) at all.
    f.fx.engine().Destroy(hero);
    f.fx.clock().Step();
    DrawList list;
    // Without an image the draw list would be empty whatever became of the canvas.
    bar.gameObject().AddComponent<Image>();
    f.ui.BuildDrawList(list);
    EXPECT_TRUE(list.commands.empty());
}

} // namespace
} // namespace ui_test
