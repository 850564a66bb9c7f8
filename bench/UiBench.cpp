/*
 * Builds a HUD and an inventory window on a 1920 by 1080 screen and times the interface work over
 * them without drawing any pixels. Both benchmarks construct their own Screens before the timed
 * loop, so reading the theme, registering templates and creating objects stay out of the figures.
 * The frame benchmark feeds pointer input through event processing and then builds the draw list,
 * while the hit test benchmark lays out once and repeats only the lookup under the pointer.
 * Templates have to be registered from the theme before anything is instantiated by path.
 */
#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slots.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <sstream>

namespace {

using namespace engine::ui;

Theme ContentTheme() {
    std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/ui.json");
    std::stringstream s;
    s << in.rdbuf();
    return Theme::Parse(s.str());
}

// The path must name a registered template whose root carries a RectTransform, because the result
// is dereferenced unchecked.
RectTransform& Make(engine::Engine& engine, const char* path, RectTransform& parent) {
    return *engine.templates().Instantiate(path, &parent.transform()).GetComponent<RectTransform>();
}

// Cells are square and only the column count is fixed, so the caller picks a size that matches the
// children it will add: 7 columns of 96 need a width of 672.
RectTransform& Grid(RectTransform& parent, int columns, float cell, engine::Vector2 anchor,
                    engine::Vector2 size, engine::Vector2 offset) {
    RectTransform& r = CreateElement("Grid", &parent);
    r.Place(anchor, size, offset);
    auto& g = r.gameObject().AddComponent<GridLayout>();
    g.columns = columns;
    g.cellSize = {cell, cell};
    return r;
}

// A full bank-sized inventory window (35 item slots, 9 equipment slots, a tooltip) over a
// battle HUD (bars, 5 spell slots, 2 quick slots, 9 pad buttons, status icons).
struct Screens {
    // Declaration order matters: ui is looked up from engine, so engine has to be constructed
    // first.
    engine::Engine engine;
    UiSystem& ui = UiSystem::Of(engine);
    Theme theme = ContentTheme();

    Screens() {
        ui.SetScreen(1920, 1080);
        RegisterKitTemplates(engine.templates(), theme);
        RectTransform& hud = CreateElement("HUD", nullptr);
        hud.gameObject().AddComponent<Canvas>();
        for (int i = 0; i < 2; ++i) {
            RectTransform& bar = Make(engine, "UI/Bar", hud);
            // The step of 44 is the bar's height of 32 plus a gap of 12, which puts the bars at 24
            // and 68.
            bar.Place({0, 0}, {420, 32}, {24, 24 + i * 44.0f});
            bar.GetComponent<ProgressBar>()->SetValue(0.6f);
            bar.GetComponent<ProgressBar>()->label->text = "HP 420 / 560";
        }
        for (int i = 0; i < 5; ++i) {
            RectTransform& icon = CreateElement("Status", &hud);
            icon.Place({0, 0}, {48, 48}, {24 + i * 58.0f, 120});
            Image& img = icon.gameObject().AddComponent<Image>();
            img.shape = ImageShape::Circle;
            // Needs at least five elements in the theme, one for each icon.
            img.glyph = theme.elements[static_cast<std::size_t>(i)].glyph;
        }
        // One row of seven cells, shared by the five spell slots and the two quick slots. With the
        // anchor at 1, the margin is negative so that it points into the parent.
        RectTransform& slots = Grid(hud, 7, 96, {0.5f, 1}, {7 * 96, 96}, {0, -24});
        for (int i = 0; i < 5; ++i) {
            auto spell = std::make_shared<SlotSpell>();
            spell->glyph = "火";
            spell->cooldown = i;
            Make(engine, "UI/SpellSlot", slots).GetComponent<UISpellSlot>()->Assign(spell);
        }
        for (int i = 0; i < 2; ++i) {
            Make(engine, "UI/EquipSlot", slots);
        }
        RectTransform& pad = Grid(hud, 3, 80, {0, 1}, {240, 240}, {24, -24});
        for (int i = 0; i < 9; ++i) {
            Make(engine, "UI/Button", pad)
                .transform()
                .Find("Text")
                ->gameObject()
                .GetComponent<Label>()
                ->text = "7 y";
        }

        RectTransform& windows = CreateElement("Windows", nullptr);
        windows.gameObject().AddComponent<Canvas>().sortingOrder = 1;
        RectTransform& window = Make(engine, "UI/Panel", windows);
        window.Place({0.5f, 0.5f}, {1100, 720});
        window.gameObject().AddComponent<Window>();
        RectTransform& grid = Grid(window, 7, 96, {0, 0}, {7 * 96, 5 * 96}, {28, 84});
        for (int i = 0; i < 35; ++i) {
            auto item = std::make_shared<SlotItem>();
            item->glyph = "剑";
            // Varied contents: grades cycle through 0 to 4, and every third item is stackable, 12
            // of the 35.
            item->grade = i % 5;
            item->quantity = i;
            item->stackable = i % 3 == 0;
            Make(engine, "UI/ItemSlot", grid).GetComponent<UIItemSlot>()->Assign(item);
        }
        RectTransform& equip = Grid(window, 3, 80, {1, 0}, {240, 240}, {-28, 84});
        for (int i = 0; i < 9; ++i) {
            Make(engine, "UI/EquipSlot", equip);
        }
        RectTransform& tooltip = Make(engine, "UI/Panel", windows);
        tooltip.Place({0, 0}, {440, 10});
        tooltip.transform().Find("Frame")->gameObject().SetActive(false);
        auto& align = tooltip.gameObject().AddComponent<AlignTo>();
        // Child 3 is the fourth item slot, so the grid must be filled before this line.
        align.target = grid.transform().GetChild(3).gameObject().GetComponent<RectTransform>();
        auto& list = tooltip.gameObject().AddComponent<VerticalLayout>();
        list.fitLabels = list.fitContent = true;
        list.padding = 18;
        // The last two lines are one sentence in simplified and in traditional Chinese, so the
        // labels need characters of both scripts.
        for (const char* text :
             {"<size=30><color=#F0A030>Dragon Fang</color></size>",
              "Phy Atk <color=#5FCB6B>+128</color> Crit <color=#5FCB6B>+6%</color>",
              "长按查看详情。火焰之牙，龙息所铸。", "長按查看詳情。火焰之牙，龍息所鑄。"}) {
            RectTransform& r = CreateElement("Line", &tooltip);
            r.sizeDelta = {0, 0};
            Label& l = r.gameObject().AddComponent<Label>();
            l.text = text;
            l.wrap = true;
        }
        // Runs one engine frame here so that first-frame work is not measured.
        engine.Tick(1.0f / 60.0f);
    }
};

// One frame of the interface: layout and events (the pointer moving over the slots, so the
// hit test and hover run every frame) and the draw list.
void BM_UiFrame(benchmark::State& state) {
    Screens s;
    engine::InputState input;
    DrawList list;
    float x = 0;
    for (auto _ : state) {
        input.BeginFrame();
        // Moves 7 units a frame up to 1806, the first value past 1800, then restarts at 0; y
        // drifts from 400 to about 581, so the pointer stays on the screen.
        x = x > 1800 ? 0 : x + 7;
        input.PointerMoved({x, 400 + x / 10});
        s.ui.Process(input, 1.0f / 60.0f);
        s.ui.BuildDrawList(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

void BM_UiHitTest(benchmark::State& state) {
    Screens s;
    // The loop never calls Process, so the rectangles are laid out once here for the hit tests to
    // use.
    s.ui.Layout();
    float x = 0;
    for (auto _ : state) {
        x = x > 1800 ? 0 : x + 7;
        benchmark::DoNotOptimize(s.ui.HitTest({x, 400 + x / 10}).object);
    }
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

} // namespace
