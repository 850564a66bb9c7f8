// Lays out one of every interface element over an empty map and saves a picture of it, to look
// at the kit at any window size: uigallery --out FILE [--size WxH] [--offscreen]. With
// --hud [LEVEL] it shows the battle HUD over a built level of the packaged content instead;
// --windows shows the battle windows, --services the windows of the local advert and store;
// --inventory and --bank the inventory and bank windows; --item GRADE the item window on an item
// of that grade (0 to 4); --shop TAB (temporary, permanent, masteries), --purchase and --pick show
// the shop, the gem packs and the skill picking window; --boss-fight [LEVEL] a boss floor with the
// hero's summon, ice wall and trap cast before the boss; --language picks the texts' language.

#include "BattleWindowsPage.h"
#include "BossFightScene.h"
#include "BuildSettings.h"
#include "HudScene.h"
#include "InventoryPage.h"
#include "ItemWindowPage.h"
#include "ServiceWindowsPage.h"
#include "ShopPages.h"
#include "data/Locale.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Pagination.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slots.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "foundation/Looks.h"
#include "platform/SdlPlatform.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

using namespace engine::ui;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

// Instantiates a registered template under the parent. The kit's templates must be registered
// before this is called, and the template's root must carry a RectTransform, since the result is
// dereferenced unchecked.
RectTransform& Make(engine::Engine& engine, const char* path, RectTransform& parent) {
    return *engine.templates().Instantiate(path, &parent.transform()).GetComponent<RectTransform>();
}

// The anchor is a fraction of the parent, with {0, 0} its top-left and {1, 1} its bottom-right,
// and offsets grow right and down. So {0.5f, 1} with offset {0, -24} sits centred, 24 units above
// the bottom edge.
RectTransform& Element(const std::string& name, RectTransform& parent, Vector2 anchor, Vector2 size,
                       Vector2 offset) {
    RectTransform& r = CreateElement(name, &parent);
    r.Place(anchor, size, offset);
    return r;
}

// Gives the label the theme's text colour and returns it, so a caller that wants another colour or
// an outline sets it afterwards.
Label& Text(RectTransform& parent, const std::string& name, Vector2 anchor, Vector2 size,
            Vector2 offset, const std::string& text, float fontSize, const Theme& theme,
            engine::TextAlign align = engine::TextAlign::Left) {
    RectTransform& r = Element(name, parent, anchor, size, offset);
    Label& l = r.gameObject().AddComponent<Label>();
    l.text = text;
    l.fontSize = fontSize;
    l.color = theme.text;
    l.alignment = align;
    return l;
}

// Makes a new item on each call, so slots do not share state. For equipment and quick-use slots
// the callers pass the same number as type that they give the slot as equipType.
std::shared_ptr<SlotItem> Item(const char* id, const char* glyph, int grade, int qty, bool stack,
                               int type, Color color) {
    auto item = std::make_shared<SlotItem>();
    item->id = id;
    item->glyph = glyph;
    item->grade = grade;
    item->quantity = qty;
    item->stackable = stack;
    item->itemType = type;
    item->iconColor = color;
    return item;
}

// Lays out the HUD from fixed sample values without any game state behind it, so it needs only the
// kit's templates and the theme.
void BuildHud(engine::Engine& engine, RectTransform& canvas, const Theme& theme) {
    // Bars, level and floor top-left; status icons under them.
    const char* barTexts[] = {"HP 420 / 560", "MP 75 / 180"};
    // Texts and fill values are separate samples and have to be changed together: 420 / 560 is
    // 0.75, and 75 / 180 is about 0.42.
    const Color barColors[] = {{0.80f, 0.22f, 0.24f, 1}, {0.25f, 0.45f, 0.90f, 1}};
    const float barValues[] = {0.75f, 0.42f};
    for (int i = 0; i < 2; ++i) {
        RectTransform& bar = Make(engine, "UI/Bar", canvas);
        bar.Place({0, 0}, {420, 32}, {24, 24 + i * 44.0f});
        auto* p = bar.GetComponent<ProgressBar>();
        p->fill->color = barColors[i];
        p->SetValue(barValues[i]);
        p->label->text = barTexts[i];
    }
    Text(canvas, "Level", {0, 0}, {300, 32}, {460, 24}, "<b>Level 12</b>", theme.fontBody, theme);
    Text(canvas, "Floor", {0, 0}, {300, 32}, {460, 68}, "Floor <color=#E8B04A>7</color>",
         theme.fontBody, theme);
    // One icon for each element of the theme. They are 48 wide and 58 apart, which leaves gaps of
    // 10, and start at y 120, below the second bar, which ends at 68 + 32 = 100.
    for (int i = 0; i < Theme::ElementCount; ++i) {
        const Mark& e = theme.elements[static_cast<std::size_t>(i)];
        RectTransform& icon = Element("Status", canvas, {0, 0}, {48, 48}, {24 + i * 58.0f, 120});
        Image& img = icon.gameObject().AddComponent<Image>();
        img.shape = ImageShape::Circle;
        img.color = e.color;
        img.glyph = e.glyph;
        img.glyphColor = theme.panel;
    }

    // Five spell slots and two quick-use slots bottom-centre, each with its key.
    RectTransform& row = Element("Slots", canvas, {0.5f, 1}, {8 * 96 + 7 * 12, 96}, {0, -24});
    auto& grid = row.gameObject().AddComponent<GridLayout>();
    grid.columns = 8;
    grid.cellSize = {96, 96};
    grid.spacing = {12, 0};
    const char* glyphs[] = {"斩", "火", "冰", "雷", "愈"};
    // The samples cover a spell that is ready (0), one on its last turn (1) and a count of two
    // digits (12).
    const int cooldowns[] = {0, 3, 0, 12, 1};
    for (int i = 0; i < 5; ++i) {
        RectTransform& s = Make(engine, "UI/SpellSlot", row);
        auto* slot = s.GetComponent<UISpellSlot>();
        auto spell = std::make_shared<SlotSpell>();
        spell->glyph = glyphs[i];
        spell->cooldown = cooldowns[i];
        // The colours are borrowed from the theme's first five elements, so the theme must define
        // at least that many.
        spell->iconColor = theme.elements[static_cast<std::size_t>(i)].color;
        slot->Assign(spell);
        // The key caption is a child of the spell slot template, found by name. The equip slots
        // below get theirs added as a new label instead.
        s.transform().Find("Key")->gameObject().GetComponent<Label>()->text = std::to_string(i + 1);
    }
    CreateElement("Gap", &row); // an empty cell between the spells and the items
    const int keys[] = {6, 7};
    for (int i = 0; i < 2; ++i) {
        RectTransform& s = Make(engine, "UI/EquipSlot", row);
        auto* slot = s.GetComponent<UIEquipSlot>();
        slot->equipType = 11;
        // The two stacks hold 4 and 3, so the slots show different counts.
        slot->Assign(Item("potion", "药", 0, 4 - i, true, 11, {0.9f, 0.3f, 0.4f, 1}));
        Text(s, "Key", {0, 1}, {30, 30}, {6, -4}, std::to_string(keys[i]), theme.fontSmall, theme)
            .color = theme.accent;
    }

    // The direction pad bottom-left with the keys that drive it.
    RectTransform& pad =
        Element("Pad", canvas, {0, 1}, {3 * 80 + 2 * 8, 3 * 80 + 2 * 8}, {24, -24});
    auto& padGrid = pad.gameObject().AddComponent<GridLayout>();
    padGrid.columns = 3;
    padGrid.cellSize = {80, 80};
    // The order is the grid's, row by row: the first three entries form the top row, and the
    // middle entry, "5 .", lands in the centre cell.
    const char* padKeys[] = {"7 y", "8 k", "9 u", "4 h", "5 .", "6 l", "1 b", "2 j", "3 n"};
    for (const char* k : padKeys) {
        RectTransform& b = Make(engine, "UI/Button", pad);
        b.transform().Find("Text")->gameObject().GetComponent<Label>()->text = k;
    }

    // A hint rising above the slots, and floating combat texts.
    Label& hint = Text(canvas, "Hint", {0.5f, 1}, {800, 40}, {0, -140},
                       "You can select the skill target on the <color=#4392F1>map</color>",
                       theme.hint.size, theme, engine::TextAlign::Center);
    hint.outline = theme.hint.outline;
    // Both combat texts are anchored bottom-left at x 300, the critical one 70 units above the
    // plain one so that they do not overlap.
    Label& damage = Text(canvas, "Damage", {0, 1}, {200, 50}, {300, -120}, "-128",
                         theme.damage.size, theme, engine::TextAlign::Center);
    damage.color = theme.damage.color;
    damage.bold = theme.damage.bold;
    damage.outline = true;
    Label& crit = Text(canvas, "Critical", {0, 1}, {240, 60}, {300, -190}, "-512!",
                       theme.critical.size, theme, engine::TextAlign::Center);
    crit.color = theme.critical.color;
    // A critical number is bold whatever the theme says, while the plain one above takes its
    // weight from the theme.
    crit.bold = true;
    crit.outline = true;
}

// Builds the sample inventory window and returns it, because the tooltip is aligned to it
// afterwards. Everything in it is placed relative to the panel's own corners, so the window can be
// moved by changing its one Place call.
RectTransform& BuildInventory(engine::Engine& engine, RectTransform& canvas, const Theme& theme) {
    RectTransform& window = Make(engine, "UI/Panel", canvas);
    window.Place({0, 0}, {1100, 620}, {180, 160});
    window.gameObject().name = "Inventory";
    window.gameObject().AddComponent<CanvasGroup>();
    window.gameObject().AddComponent<Window>();
    Text(window, "Title", {0, 0}, {600, 44}, {28, 16}, "<b>Inventory</b> · 背包 · 背包",
         theme.fontTitle, theme);
    Text(window, "Gold", {1, 0}, {300, 44}, {-28, 16}, "<color=#E8B04A>Gold</color> 12,480",
         theme.fontBody, theme, engine::TextAlign::Right);

    // Seven columns and three rows of 96 with gaps of 10 give 732 by 308, which is exactly the 21
    // slots each page gets.
    RectTransform& pages =
        Element("Pages", window, {0, 0}, {7 * 96 + 6 * 10, 3 * 96 + 2 * 10}, {28, 84});
    const char* glyphs[] = {"剑", "盾", "弓", "杖", "盔", "甲", "靴", "戒", "药", "卷"};
    const Color colors[] = {{0.85f, 0.85f, 0.9f, 1}, {0.7f, 0.6f, 0.4f, 1},  {0.6f, 0.8f, 0.5f, 1},
                            {0.7f, 0.5f, 0.9f, 1},   {0.8f, 0.8f, 0.8f, 1},  {0.6f, 0.7f, 0.9f, 1},
                            {0.7f, 0.55f, 0.4f, 1},  {0.95f, 0.8f, 0.3f, 1}, {0.9f, 0.3f, 0.4f, 1},
                            {0.9f, 0.9f, 0.7f, 1}};
    // Both pages stretch over the same area. The first holds 17 items and 4 empty slots, the
    // second only empty ones.
    for (int p = 0; p < 2; ++p) {
        RectTransform& page = CreateElement("Page" + std::to_string(p + 1), &pages);
        page.Stretch();
        auto& grid = page.gameObject().AddComponent<GridLayout>();
        grid.columns = 7;
        grid.cellSize = {96, 96};
        grid.spacing = {10, 10};
        for (int i = 0; i < 21; ++i) {
            RectTransform& s = Make(engine, "UI/ItemSlot", page);
            auto* slot = s.GetComponent<UIItemSlot>();
            if (p == 0 && i < 17) {
                // The ten glyphs repeat over the 17 items, and only the last two kinds stack. Item
                // 8 is a stack of 3 + 8 = 11 and item 9 one of 12, while item 10 starts again at
                // the first glyph with quantity 1.
                int g = i % 10;
                bool stack = g >= 8;
                auto item = Item(glyphs[g], glyphs[g], i % Theme::GradeCount, stack ? 3 + i : 1,
                                 stack, 1, colors[g]);
                // A single item carries a label, so the marked and unmarked looks can be compared
                // side by side.
                item->label = i == 6 ? 2 : 0;
                slot->Assign(item);
            } else {
                slot->Unassign();
            }
        }
    }
    // Added once both pages are children of this element, and then set to the first one, as the
    // pages cover each other.
    auto& pagination = pages.gameObject().AddComponent<Pagination>();
    pagination.SetPage(0);

    // Page buttons under the grid.
    for (int p = 0; p < 5; ++p) {
        // Only the first two buttons have a page behind them and show its number; the other three
        // show "+" and cannot be pressed.
        RectTransform& b = Make(engine, "UI/Button", window);
        // The y position is the grid's top (84) plus its height (308) plus a gap of 20, which is
        // 412. It has to follow if the grid's rows change.
        b.Place({0, 0}, {56, 48}, {28 + p * 66.0f, 84 + 3 * 96 + 2 * 10 + 20});
        Label* l = b.transform().Find("Text")->gameObject().GetComponent<Label>();
        l->text = p < 2 ? std::to_string(p + 1) : "+";
        b.GetComponent<Button>()->interactable = p < 2;
    }
    Text(window, "Grades", {0, 1}, {740, 40}, {28, -24},
         "Grades: ○ common  ◆ uncommon  ★ rare  ✦ epic  ♛ legendary", theme.fontSmall, theme);

    // Seven equipment and two quick-use slots beside the grid.
    RectTransform& equip =
        Element("Equipment", window, {1, 0}, {3 * 80 + 2 * 10, 3 * 80 + 2 * 10}, {-28, 84});
    auto& eg = equip.gameObject().AddComponent<GridLayout>();
    eg.columns = 3;
    eg.cellSize = {80, 80};
    eg.spacing = {10, 10};
    const char* equipGlyphs[] = {"肩", "手", "剑", "盔", "甲", "腿", "靴", "药", "卷"};
    for (int i = 0; i < 9; ++i) {
        RectTransform& s = Make(engine, "UI/EquipSlot", equip);
        auto* slot = s.GetComponent<UIEquipSlot>();
        // The loop index serves as slot type, item type and index into the glyphs and colours, so
        // the order of the glyph array decides what each slot stands for.
        slot->equipType = i;
        // Slots 1 and 8 stay empty to show that state. Slot 7 holds the only stack here, with a
        // quantity of 5.
        if (i != 1 && i != 8) {
            slot->Assign(Item(equipGlyphs[i], equipGlyphs[i], (i + 2) % Theme::GradeCount,
                              i == 7 ? 5 : 1, i == 7, i, colors[i]));
        } else {
            slot->Unassign();
        }
    }
    // Settings: a toggle and a slider.
    RectTransform& toggleBox = Make(engine, "UI/Button", window);
    toggleBox.Place({1, 0}, {40, 40}, {-228, 400});
    Toggle& toggle = toggleBox.gameObject().AddComponent<Toggle>();
    RectTransform& check = Element("Check", toggleBox, {0.5f, 0.5f}, {22, 22}, {0, 0});
    check.gameObject().AddComponent<Image>().color = theme.accent;
    // The mark is handed to the toggle before SetIsOn, so the toggle already has it when its state
    // is set.
    toggle.checkmark = &check.gameObject();
    toggle.SetIsOn(true);
    Text(window, "Music", {1, 0}, {160, 40}, {-28, 400}, "Music 音乐", theme.fontBody, theme);
    RectTransform& slider = Make(engine, "UI/Bar", window);
    slider.Place({1, 0}, {260, 24}, {-28, 460});
    // The kit's progress bar stands in for a slider, so nothing here can be dragged. Its text is
    // set by hand and must match the value 0.6.
    auto* bar = slider.GetComponent<ProgressBar>();
    bar->SetValue(0.6f);
    bar->label->text = "Effect 60%";
    return window;
}

// Adds the two windows that go with the inventory: a tooltip tied to its right side, and a
// confirmation dialog at a fixed place. The inventory must exist first, since the tooltip keeps a
// pointer to it.
void BuildTooltipAndDialog(engine::Engine& engine, RectTransform& canvas, RectTransform& inventory,
                           const Theme& theme) {
    RectTransform& tooltip = Make(engine, "UI/Panel", canvas);
    // Only the width of 440 is meant to last: the position comes from the alignment below, and the
    // height from the list fitting its content.
    tooltip.Place({0, 0}, {440, 10}, {0, 0});
    tooltip.gameObject().name = "Tooltip";
    auto& align = tooltip.gameObject().AddComponent<AlignTo>();
    align.target = &inventory;
    align.side = AlignSide::Right;
    align.gap = 24;
    auto& list = tooltip.gameObject().AddComponent<VerticalLayout>();
    list.padding = 18;
    list.spacing = 10;
    list.fitLabels = list.fitContent = true;
    // Each entry becomes one wrapped line of the list. They mix colour and size tags, a line
    // break, and both Simplified and Traditional Chinese, so fonts and wrapping are tried
    // together.
    const char* texts[] = {
        "<size=30><color=#F0A030>♛ Dragon Fang</color></size>\nTwo Hand Sword · Level 42",
        "Phy Atk <color=#5FCB6B>+128</color>   Crit <color=#5FCB6B>+6%</color>\n"
        "<color=#F05A3C>Fire</color> element damage <color=#5FCB6B>+35</color>",
        "长按查看详情。火焰之牙，龙息所铸。",
        "長按查看詳情。火焰之牙，龍息所鑄。",
    };
    // The panel's frame would be a row of the list: the tooltip draws its own on itself.
    tooltip.transform().Find("Frame")->gameObject().SetActive(false);
    Image& border = tooltip.gameObject().AddComponent<Image>();
    border.shape = ImageShape::Frame;
    border.color = theme.accent;
    // The border is decoration, so it takes no part in pointer hits.
    border.raycastTarget = false;
    for (const char* text : texts) {
        RectTransform& r = CreateElement("Line", &tooltip);
        r.sizeDelta = {0, 0};
        Label& l = r.gameObject().AddComponent<Label>();
        l.text = text;
        l.fontSize = theme.fontBody;
        l.color = theme.text;
        l.wrap = true;
    }

    RectTransform& dialog = Make(engine, "UI/Panel", canvas);
    dialog.Place({0, 0}, {520, 220}, {1320, 640});
    dialog.gameObject().name = "Dialog";
    auto& window = dialog.gameObject().AddComponent<Window>();
    window.modal = true;
    Text(dialog, "Message", {0.5f, 0}, {470, 100}, {0, 20},
         "Are you sure to <color=#DD2D4A>drop</color> this item?\n确定要丢弃这件物品吗？",
         theme.fontBody, theme, engine::TextAlign::Center);
    const char* buttons[] = {"Yes 是", "No 否"};
    for (int i = 0; i < 2; ++i) {
        RectTransform& b = Make(engine, "UI/Button", dialog);
        // Each button is 180 wide and centred 100 units to its side of the middle, so they span
        // -190 to -10 and 10 to 190 with a gap of 20 between them.
        b.Place({0.5f, 1}, {180, 56}, {(i == 0 ? -100.0f : 100.0f), -20});
        b.transform().Find("Text")->gameObject().GetComponent<Label>()->text = buttons[i];
    }
}

// Takes sizes such as 1280x720, from 320 by 240 up to 8192 on either side. The numbers are stored
// as they are read, even when the size is then refused, so a caller must not go on with them after
// false.
bool ParseSize(const char* text, int& w, int& h) {
    return std::sscanf(text, "%dx%d", &w, &h) == 2 && w >= 320 && h >= 240 && w <= 8192 &&
           h <= 8192;
}

// en, cn (Simplified Chinese) or tw (Traditional Chinese).
bool ParseLanguage(const char* text, int& language) {
    // The option's words are matched exactly, capitals included. When none fits, the caller's
    // language is left as it was.
    const std::pair<const char*, int> names[] = {{"en", vm::Locale::English},
                                                 {"cn", vm::Locale::ChineseSimplified},
                                                 {"tw", vm::Locale::ChineseTraditional}};
    for (const auto& [name, value] : names) {
        if (std::strcmp(text, name) == 0) {
            language = value;
            return true;
        }
    }
    return false;
}

// The scene as it stands, drawn and written to `out`; false (and said) when it cannot be.
bool DrawAndSave(platform::SdlPlatform& screen, engine::Engine& engine, const std::string& out) {
    // The scene is drawn right before saving, so the picture shows the state after the last tick.
    screen.DrawScene(engine);
    if (!screen.SaveScreenshotTo(out)) {
        std::fprintf(stderr, "uigallery: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

void Usage() {
    std::fprintf(stderr, "usage: uigallery --out FILE.png [--size WxH] [--offscreen] "
                         "[--hud [LEVEL] | --boss-fight [LEVEL] | --windows | --services | "
                         "--inventory | --bank | --item GRADE | --shop TAB | --purchase | --pick] "
                         "[--language en|cn|tw]\n");
}

} // namespace

// Reads the options, builds the one picture they ask for and saves it. It returns 0 when the
// picture was written, 1 when building or saving failed, and 2 for a wrong command line or an
// unknown shop tab.
int main(int argc, char** argv) {
    platform::WindowOptions window;
    window.title = "Vandermoot interface gallery";
    // Without vsync no frame waits for the display, which would otherwise add to the first-frame
    // time measured below.
    window.vsync = false;
    std::string out;
    bool battleWindows = false;
    std::string shopTab;
    bool purchaseWindow = false;
    bool pickWindow = false;
    bool inventoryWindow = false;
    bool bankWindow = false;
    bool serviceWindows = false;
    int language = vm::Locale::English;
    // Minus one means the option was not given; levels and grades count from 0, so 0 is a real
    // request.
    int hudLevel = -1;
    int bossLevel = -1;
    int itemGrade = -1;
    // An option that takes a value matches only when the value is present and, where it is parsed,
    // valid. Otherwise it falls through to the last branch: --size 100x100 is below the minimum
    // and is reported as an unknown or incomplete option.
    for (int i = 1; i < argc; ++i) {
        bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--out") == 0 && hasValue) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--size") == 0 && hasValue &&
                   ParseSize(argv[i + 1], window.width, window.height)) {
            ++i;
        } else if (std::strcmp(argv[i], "--hud") == 0) {
            hudLevel = 0;
            // The level is optional. In "--hud 3" the 3 is read and skipped; in "--hud
            // --offscreen" no number can be read, so level 0 stays and --offscreen is handled on
            // the next round.
            if (hasValue && std::sscanf(argv[i + 1], "%d", &hudLevel) == 1) {
                ++i;
            }
        } else if (std::strcmp(argv[i], "--boss-fight") == 0) {
            bossLevel = 9;
            if (hasValue && std::sscanf(argv[i + 1], "%d", &bossLevel) == 1) {
                ++i;
            }
        } else if (std::strcmp(argv[i], "--offscreen") == 0) {
            window.offscreen = true;
        } else if (std::strcmp(argv[i], "--windows") == 0) {
            battleWindows = true;
        } else if (std::strcmp(argv[i], "--shop") == 0 && hasValue) {
            shopTab = argv[++i];
        } else if (std::strcmp(argv[i], "--purchase") == 0) {
            purchaseWindow = true;
        } else if (std::strcmp(argv[i], "--pick") == 0) {
            pickWindow = true;
        } else if (std::strcmp(argv[i], "--inventory") == 0) {
            inventoryWindow = true;
        } else if (std::strcmp(argv[i], "--bank") == 0) {
            bankWindow = true;
        } else if (std::strcmp(argv[i], "--services") == 0) {
            serviceWindows = true;
        } else if (std::strcmp(argv[i], "--item") == 0 && hasValue &&
                   std::sscanf(argv[i + 1], "%d", &itemGrade) == 1) {
            ++i;
        } else if (std::strcmp(argv[i], "--language") == 0 && hasValue &&
                   ParseLanguage(argv[i + 1], language)) {
            ++i;
        } else {
            std::fprintf(stderr, "uigallery: unknown or incomplete option '%s'\n", argv[i]);
            Usage();
            return 2;
        }
    }
    // The output file is the one required option, and it is checked before a window is opened.
    if (out.empty()) {
        Usage();
        return 2;
    }
    try {
        // The asset root is set before the theme and the looks are loaded from it.
        engine::Resources::SetRoot(vm::build::AssetDir);
        Theme theme = Theme::Load();
        // The looks of the game: the items' glyphs among them.
        vm::Looks::LoadFromResources();
        // Locals are destroyed in reverse order, so the pages and scenes go before the engine they
        // were built in, and the engine goes before the screen. Keep this order when adding
        // another page.
        platform::SdlPlatform screen(window);
        engine::Engine engine;
        gallery::HudScene hudScene;
        gallery::ServiceWindowsPage servicesPage;
        vm::Locale::SetLanguage(language);
        // The pictures exclude each other, and the first match wins: boss fight, then HUD, then
        // the windows in the order of the chain further down. Both battle scenes bring their own
        // camera, so they return before the plain one is made.
        if (bossLevel >= 0) {
            gallery::BossFightScene bossScene;
            bossScene.Build(engine, theme, bossLevel);
            // Twenty more frames of 1/60 s, a third of a second, pass before the picture is taken.
            for (int f = 0; f < 20; ++f) {
                engine.Tick(1.0f / 60.0f);
            }
            if (!DrawAndSave(screen, engine, out)) {
                return 1;
            }
            std::printf("uigallery: boss fight on level %d written to %s\n", bossLevel,
                        out.c_str());
            return 0;
        }
        if (hudLevel >= 0) {
            hudScene.Build(engine, theme, hudLevel);
            // The first frame of the scene, HUD and characters' bars included.
            engine.Tick(1.0f / 60.0f);
            screen.DrawScene(engine);
            // The measured time runs from the end of the floor build, so it includes staging the
            // fight as well as this first tick and draw, but not loading the content or building
            // the level.
            auto firstFrame = std::chrono::duration<double, std::milli>(
                std::chrono::steady_clock::now() - hudScene.levelBuilt());
            std::printf("uigallery: first frame %.1f ms after the level build\n",
                        firstFrame.count());
            // Let the texts rise a little and the hint fade in.
            for (int f = 0; f < 20; ++f) {
                engine.Tick(1.0f / 60.0f);
            }
            if (!DrawAndSave(screen, engine, out)) {
                return 1;
            }
            std::printf("uigallery: HUD over level %d written to %s\n", hudLevel, out.c_str());
            return 0;
        }
        // The remaining pictures have no battle scene, so they get a bare camera with a plain
        // background and an empty canvas to build on.
        GameObject& cam = engine.CreateObject("Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<engine::Camera>().backgroundColor = {0.10f, 0.12f, 0.11f, 1};
        // Has to come before the builders below, because Make looks the kit's parts up by their
        // template paths.
        RegisterKitTemplates(engine.templates(), theme);
        RectTransform& canvas = CreateElement("GUI", nullptr);
        canvas.gameObject().AddComponent<Canvas>();
        if (itemGrade >= 0) {
            BuildItemWindow(engine, canvas, theme, itemGrade);
        } else if (battleWindows) {
            BuildBattleWindows(engine, canvas, theme);
        } else if (!shopTab.empty()) {
            // The tab name is only checked here, by the shop page itself, so a wrong one is
            // reported after the window has been opened.
            if (!BuildShopPage(engine, canvas, theme, shopTab)) {
                std::fprintf(stderr, "uigallery: unknown shop tab '%s'\n", shopTab.c_str());
                Usage();
                return 2;
            }
        } else if (purchaseWindow) {
            BuildPurchasePage(engine, canvas, theme);
        } else if (pickWindow) {
            BuildPickPage(engine, canvas, theme);
        } else if (inventoryWindow || bankWindow) {
            // With both --inventory and --bank given, the bank is shown, since only the bank flag
            // is passed on.
            BuildInventoryWindows(engine, canvas, theme, bankWindow);
        } else if (serviceWindows) {
            servicesPage.Build(engine, canvas, theme);
        } else {
            BuildHud(engine, canvas, theme);
            RectTransform& inventory = BuildInventory(engine, canvas, theme);
            BuildTooltipAndDialog(engine, canvas, inventory, theme);
        }
        // One frame runs between building and drawing, so the components get an update before the
        // picture is taken.
        engine.Tick(1.0f / 60.0f);
        if (!DrawAndSave(screen, engine, out)) {
            return 1;
        }
        // The size printed is what the screen reports in pixels, next to the interface's scale, so
        // a layout can be judged against the window size that produced it.
        std::printf("uigallery: %dx%d pixels (scale %.3f) written to %s\n", screen.PixelWidth(),
                    screen.PixelHeight(), static_cast<double>(UiSystem::Of(engine).scale()),
                    out.c_str());
    } catch (const std::exception& e) {
        // Failures thrown while loading or building end here, such as a battle scene that placed
        // no player, and become a message and exit code 1.
        std::fprintf(stderr, "uigallery: %s\n", e.what());
        return 1;
    }
    return 0;
}
