/*
 * Checks item slots: dragging items between them, the rules that refuse a drop, the events they
 * raise and how the kit's slot template displays an item. SlotRow lays out six slots and the tests
 * act on it through UiFixture's pointer calls, so a drop passes through the interface's event
 * handling before it reaches a slot. Holds and Totals read the slots back as text and counts, to
 * show where items went and that none were lost. The last test builds a slot from the theme and
 * the registered templates instead.
 */
#include "engine/ui/Slots.h"

#include "engine/ui/KitTemplates.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace ui_test {
namespace {

// Types carried by items and by equipment slots. A slot takes an item when the two are equal, so
// these must differ from each other.
constexpr int Weapon = 1, Helm = 10, Consumable = 11;

// Each call makes a separate item, so two potions merge by their equal id and not because they are
// the same object. The glyph is the first byte of the id ("s" for sword), so ids should start with
// an ASCII letter.
std::shared_ptr<SlotItem> Item(const std::string& id, int qty, bool stackable, int type) {
    auto item = std::make_shared<SlotItem>();
    item->id = id;
    item->quantity = qty;
    item->stackable = stackable;
    item->itemType = type;
    item->glyph = id.substr(0, 1);
    return item;
}

// A row of slots 100 wide at y 0..100: four item slots, a weapon and a helm slot.
struct SlotRow : UiFixture {
    // Pointers to components that belong to the engine. They are not cleared when a slot is
    // destroyed, so Holds and Totals must not read a slot after that.
    std::vector<UIItemSlot*> slots;
    int weaponComplete = 0;
    // Slots start 150 apart and are 100 wide, which leaves gaps of 50 between them. The weapon and
    // helm slots come last, at indices 4 and 5, and the casts elsewhere rely on that order.
    SlotRow() {
        for (int i = 0; i < 6; ++i) {
            RectTransform& r =
                Box("slot" + std::to_string(i), nullptr, {0, 0}, {100, 100}, {i * 150.0f, 0});
            UIItemSlot* slot;
            if (i == 4 || i == 5) {
                auto& e = r.gameObject().AddComponent<UIEquipSlot>();
                e.equipType = i == 4 ? Weapon : Helm;
                slot = &e;
            } else {
                slot = &r.gameObject().AddComponent<UIItemSlot>();
            }
            RectTransform& icon = Box("icon", &r, {0.5f, 0.5f}, {80, 80});
            // The icon covers the middle of its slot, exactly where At points. It must let the
            // pointer through so that the slot beneath receives the press and the drop.
            icon.GetComponent<Image>()->raycastTarget = false;
            slot->icon = icon.GetComponent<Image>();
            slots.push_back(slot);
        }
        // The callback captures this, so a SlotRow has to stay where it was built; a copy would
        // leave the counter of the first object being raised.
        static_cast<UIEquipSlot*>(slots[4])->onComplete.Add([this] { ++weaponComplete; });
    }
    // The centre of a slot in reference pixels: slot 3 gives {500, 50}.
    Vector2 At(int i) const { return {i * 150.0f + 50, 50}; }
    // Writes a slot as id, "x" and quantity, such as "potionx3", or "-" when it is empty, which is
    // the form used in the case table.
    std::string Holds(int i) const {
        const auto& item = slots[static_cast<std::size_t>(i)]->GetItemInfo();
        return item ? item->id + "x" + std::to_string(item->quantity) : "-";
    }
    // Every item and its quantity over all slots: what no drop may lose or make.
    std::map<std::string, int> Totals() const {
        std::map<std::string, int> totals;
        for (const UIItemSlot* s : slots) {
            if (const auto& item = s->GetItemInfo()) {
                totals[item->id] += item->quantity;
            }
        }
        return totals;
    }
};

TEST(UiSlots, DragAndDropSwapsMergesOrRefuses) {
    struct Case {
        const char* name;
        // Slot indices; a target of -1 means a drop away from the slots.
        int from, to;
        std::vector<std::string> after; // slots 0..5
        bool completes = false;
    };
    // Before each case: potion x3, potion x2, sword, empty, empty weapon slot, helm slot with a
    // helm.
    const std::vector<std::string> before = {"potionx3", "potionx2", "swordx1", "-", "-", "helmx1"};
    const Case cases[] = {
        {"equal stackables merge into the target",
         0,
         1,
         {"-", "potionx5", "swordx1", "-", "-", "helmx1"}},
        {"different items change places",
         0,
         2,
         {"swordx1", "potionx2", "potionx3", "-", "-", "helmx1"}},
        {"onto an empty slot the item moves",
         2,
         3,
         {"potionx3", "potionx2", "-", "swordx1", "-", "helmx1"}},
        {"an equipment slot takes its own type",
         2,
         4,
         {"potionx3", "potionx2", "-", "-", "swordx1", "helmx1"},
         true},
        {"an equipment slot refuses another type", 0, 4, before},
        {"a helm does not go to the weapon slot", 5, 4, before},
        {"a swap that would put a potion into the helm slot is refused", 0, 5, before},
        {"onto itself nothing happens", 0, 0, before},
        {"dropped beside every slot, the item stays", 0, -1, before},
        {"an empty slot cannot be dragged", 3, 0, before},
    };
    for (const Case& c : cases) {
        SlotRow f;
        f.slots[0]->Assign(Item("potion", 3, true, Consumable));
        f.slots[1]->Assign(Item("potion", 2, true, Consumable));
        f.slots[2]->Assign(Item("sword", 1, false, Weapon));
        f.slots[5]->Assign(Item("helm", 1, false, Helm));
        // Taken after the slots are filled and compared after the drop. The merge case keeps
        // potion at 3 + 2 = 5 although one slot is emptied.
        auto totals = f.Totals();
        // The point {900, 600} lies well below the row, which ends at y 100.
        Vector2 to = c.to >= 0 ? f.At(c.to) : Vector2{900, 600};
        f.DragTo(f.At(c.from), to);
        std::vector<std::string> after;
        for (int i = 0; i < 6; ++i) {
            after.push_back(f.Holds(i));
        }
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_EQ(f.Totals(), totals) << c.name;
        // The completion event counts accepted equipment alone: one for the sword, none for a
        // refused potion or helm.
        EXPECT_EQ(f.weaponComplete, c.completes ? 1 : 0) << c.name;
        // A refused or missed drop must clean up like a successful one, or the picture would stay
        // under the pointer.
        EXPECT_FALSE(f.ui.events().dragImage.has_value()) << c.name;
        EXPECT_EQ(f.ui.events().dragged(), nullptr) << c.name;
        // Whatever happened, every icon shows its slot at full strength again.
        for (UIItemSlot* s : f.slots) {
            EXPECT_EQ(s->icon->tint, engine::Color::white()) << c.name;
        }
    }
}

TEST(UiSlots, ADragShowsTheItemUnderThePointerAndKeepsItInItsSlot) {
    SlotRow f;
    // Kept in a variable so that the check during the drag can compare the pointer itself, not
    // just an equal id.
    auto sword = Item("sword", 1, false, Weapon);
    f.slots[2]->Assign(sword);
    f.MoveTo(f.At(2));
    f.Press(f.At(2));
    // There is no release yet, so the following checks see the drag while it is under way, above
    // empty canvas.
    f.MoveTo({500, 400});
    ASSERT_TRUE(f.ui.events().dragImage.has_value());
    EXPECT_EQ(f.ui.events().dragImage->glyph, "s");
    EXPECT_EQ(f.ui.events().dragImage->position, (Vector2{500, 400}));
    EXPECT_EQ(f.slots[2]->GetItemInfo(), sword);
    EXPECT_TRUE(f.ui.events().pointerOverUi()); // a drag is the interface's
    DrawList list;
    f.ui.BuildDrawList(list);
    ASSERT_FALSE(list.commands.empty());
    EXPECT_EQ(list.commands.back().text, "s"); // drawn last, over everything
    // The source slot goes away in the middle of the drag: the drop finds nothing to move.
    f.fx.engine().Destroy(f.slots[2]->gameObject());
    f.fx.clock().Step();
    f.Release(f.At(3));
    EXPECT_EQ(f.Holds(3), "-");
    EXPECT_EQ(f.ui.events().dragged(), nullptr);
}

TEST(UiSlots, SwitchedOffDragAndAReplacedSwapHook) {
    SlotRow f;
    f.slots[0]->Assign(Item("potion", 3, true, Consumable));
    f.slots[1]->Assign(Item("gem", 1, false, Consumable));
    f.slots[1]->dragAndDropEnabled = false;
    f.DragTo(f.At(0), f.At(1)); // the target takes no drops
    f.DragTo(f.At(1), f.At(0)); // nor can it be dragged
    EXPECT_EQ(f.Holds(0), "potionx3");
    EXPECT_EQ(f.Holds(1), "gemx1");

    int hooked = 0;
    // The hook stands in for the slot's swap step and hands over to PerformSlotSwap, so the normal
    // rules still decide the outcome.
    f.slots[3]->swapHook = [&](UIItemSlot& target, UIItemSlot& source) {
        ++hooked;
        return target.PerformSlotSwap(source);
    };
    f.slots[3]->acceptRule = [](const SlotItem& item) {
        return item.id != "potion";
    };
    f.DragTo(f.At(0), f.At(3));
    // The hook ran once although the potion stayed in slot 0, so an accept rule does not keep the
    // hook from being called.
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(f.Holds(3), "-"); // the accept rule refused it
    EXPECT_EQ(f.Holds(0), "potionx3");
}

TEST(UiSlots, AssignAndUnassignRaiseTheirEvents) {
    SlotRow f;
    int assigned = 0, unassigned = 0;
    UIItemSlot& slot = *f.slots[0];
    slot.onAssign.Add([&] { ++assigned; });
    slot.onUnassign.Add([&] { ++unassigned; });
    // Assigning null is refused outright: it returns false and raises neither event.
    EXPECT_FALSE(slot.Assign(nullptr));
    EXPECT_EQ(assigned + unassigned, 0);
    EXPECT_TRUE(slot.Assign(Item("potion", 1, true, Consumable)));
    EXPECT_EQ(slot.icon->glyph, "p");
    slot.Unassign();
    slot.Unassign(); // an item slot raises it when already empty too
    EXPECT_EQ(assigned, 1);
    // Two of these come from the Unassign calls above. The third comes from the successful Assign,
    // which raises the event even though the slot was empty.
    EXPECT_EQ(unassigned, 3);
    EXPECT_EQ(slot.icon->glyph, "");

    auto& weapon = static_cast<UIEquipSlot&>(*f.slots[4]);
    int weaponUnassigned = 0;
    weapon.onUnassign.Add([&] { ++weaponUnassigned; });
    EXPECT_FALSE(weapon.Assign(Item("potion", 1, true, Consumable)));
    weapon.Unassign(); // an empty equipment slot raises nothing
    // Neither the refused Assign nor the Unassign on an empty slot may raise the event, so this
    // one count covers both calls.
    EXPECT_EQ(weaponUnassigned, 0);
}

TEST(UiSlots, TheKitSlotShowsItsGradeByFrameAndGlyph) {
    UiFixture f;
    std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/ui.json");
    std::stringstream text;
    text << in.rdbuf();
    Theme theme = Theme::Parse(text.str());
    // The templates must be registered before Instantiate can find "UI/ItemSlot" by name, and they
    // take their looks from the parsed theme.
    RegisterKitTemplates(f.fx.engine().templates(), theme);
    auto& slot = *f.fx.engine()
                      .templates()
                      .Instantiate("UI/ItemSlot", &f.canvas->transform())
                      .GetComponent<UIItemSlot>();
    // A slot that never held an item shows no decompose mark.
    EXPECT_FALSE(slot.markImage->gameObject().activeSelf());
    std::set<ImageShape> shapes;
    std::set<std::string> glyphs;
    for (int grade = 0; grade < Theme::GradeCount; ++grade) {
        auto item = Item("sword", 1, false, Weapon);
        item->grade = grade;
        // Each item replaces the previous one without an Unassign between them, so Assign alone
        // must refresh the frame and the glyph.
        slot.Assign(item);
        shapes.insert(slot.gradeFrame->shape);
        glyphs.insert(slot.gradeMark->text);
        EXPECT_EQ(slot.gradeMark->text, theme.grades[static_cast<std::size_t>(grade)].glyph);
        EXPECT_FALSE(slot.quantityLabel->gameObject().activeSelf()); // not stackable
    }
    // A set drops duplicates, so two grades sharing a frame shape would leave 4 here. This keeps
    // grades recognisable without relying on colour.
    EXPECT_EQ(shapes.size(), 5u);
    EXPECT_EQ(glyphs.size(), 5u);
    auto marked = Item("potion", 7, true, Consumable);
    // A label of 1 is what makes the mark image appear; the swords above left it at its default.
    marked->label = 1;
    slot.Assign(marked);
    EXPECT_TRUE(slot.markImage->gameObject().activeSelf());
    EXPECT_TRUE(slot.quantityLabel->gameObject().activeSelf());
    EXPECT_EQ(slot.quantityLabel->text, "7");
    slot.Unassign();
    // An emptied slot goes back to the plain frame, and each part that the potion switched on must
    // be hidden again.
    EXPECT_EQ(slot.gradeFrame->shape, ImageShape::Frame);
    EXPECT_EQ(slot.gradeMark->text, "");
    EXPECT_FALSE(slot.quantityLabel->gameObject().activeSelf());
    EXPECT_FALSE(slot.markImage->gameObject().activeSelf());
}

} // namespace
} // namespace ui_test
