/*
 * Builds the player-facing texts for item kinds and attribute lists. Kind names come straight from
 * Locale. Attribute lists are made by walking the stat keys in index order, skipping zeros,
 * picking a colour from the key's group and the value's sign, and wrapping the name and number in
 * a rich-text tag. The functions keep no state between calls.
 */
#include "data/DataUtils.h"
#include "data/ExtraStats.h"
#include "data/ItemTypes.h"
#include "data/Locale.h"

#include <algorithm>

namespace vm {

std::string DataUtils::ItemSubTypeName(UIItemSubType type) {
    switch (type) {
    case UIItemSubType::SingleHandSword:
        return Locale::SingleHandSword();
    case UIItemSubType::TwoHandSword:
        return Locale::TwoHandSword();
    case UIItemSubType::Bow:
        return Locale::Bow();
    case UIItemSubType::Dagger:
        return Locale::Dagger();
    case UIItemSubType::Spear:
        return Locale::Spear();
    case UIItemSubType::Mace:
        return Locale::Mace();
    case UIItemSubType::Staff:
        return Locale::Staff();
    case UIItemSubType::LightHelm:
        return Locale::LightHelm();
    case UIItemSubType::LightShoulders:
        return Locale::LightShoulders();
    case UIItemSubType::LightChest:
        return Locale::LightChest();
    case UIItemSubType::LightGloves:
        return Locale::LightGloves();
    case UIItemSubType::LightPants:
        return Locale::LightPants();
    case UIItemSubType::LightBoots:
        return Locale::LightBoots();
    case UIItemSubType::Potion:
        return Locale::Potion();
    case UIItemSubType::Scroll:
        return Locale::Scroll();
    case UIItemSubType::SpellBook:
        return Locale::SpellBook();
    case UIItemSubType::MagicStone:
        return Locale::MagicStone();
    case UIItemSubType::Loot:
        return Locale::Loot();
    default:
        // Dual swords and maps have never had a name of their own.
        return {};
    }
}

namespace {

template <std::size_t N>
bool In(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string Tag(std::string_view colour) {
    return "<color=" + std::string(colour) + ">";
}

} // namespace

std::string DataUtils::FormatExtraDisplay(const ExtraStats& extra, bool insertFirstNewLine) {
    std::string text;
    for (std::size_t i = 0; i < ExtraStats::KeyCount; ++i) {
        int value = extra[i];
        if (value == 0) {
            continue;
        }
        // VariableKeys and the values in extra share one index, so the key at i names the value at
        // i.
        std::string_view key = ExtraStats::VariableKeys[i];
        bool positive = value > 0;
        std::string_view colour;
        // The three key lists have no key in common, so the order of these tests does not matter.
        // For example, MagDmgIncreasePct at -5 is a nerf key and not positive, so it is blue and
        // ends in "-5%".
        if (In(NerfKeys, key)) {
            colour = positive ? Red : Blue;
        } else if (In(GoalClassKeys, key)) {
            colour = positive ? Gold : Red;
        } else if (In(GreenClassKeys, key)) {
            colour = positive ? Green : Red;
        } else {
            colour = positive ? Blue : Red;
        }
        text += "\n";
        text += Tag(colour);
        text += "\u2219 ";
        // A key without a localised text is shown as the key itself.
        text += Locale::GetValueByKey(key).value_or(std::string(key));
        text += " ";
        // std::to_string writes the minus sign itself, so only the plus is added here.
        text += (positive ? "+" : "") + std::to_string(value);
        if (key.ends_with("Pct")) {
            text += "%";
        }
        text += "</color>";
    }
    // Each line was written with its newline in front, so dropping one character removes just the
    // leading break.
    if (!insertFirstNewLine && !text.empty()) {
        text.erase(0, 1);
    }
    return text;
}

} // namespace vm
