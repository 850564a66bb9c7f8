#pragma once

// The helpers that build texts and records from the game's database rows: they read the
// records, so they live with them rather than among the helpers every folder uses.

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace vm {

struct ExtraStats;
struct ItemConfigData;
struct ItemDynamicData;
enum class UIItemSubType;

class DataUtils {
public:
    // --- Item and attribute texts (DataUtilsTexts.cpp)
    // --------------------------------------------

    // The rich-text colours of attribute lines.
    static constexpr std::string_view Red = "#DD2D4A";
    static constexpr std::string_view Purple = "#BCBEFF";
    static constexpr std::string_view Green = "#96E072";
    static constexpr std::string_view Blue = "#4392F1";
    static constexpr std::string_view Orange = "#F26419";
    static constexpr std::string_view Gold = "#F6AE2D";
    // Attributes that hurt their bearer when positive: red when positive, blue when negative.
    static constexpr std::array<std::string_view, 2> NerfKeys = {"PhyDmgIncreasePct",
                                                                 "MagDmgIncreasePct"};
    // Steal attributes: green when positive.
    static constexpr std::array<std::string_view, 8> GreenClassKeys = {
        "PhyLifeSteal", "PhyLifeStealPct", "MagLifeSteal", "MagLifeStealPct",
        "PhyMPSteal",   "PhyMPStealPct",   "MagMPSteal",   "MagMPStealPct"};
    // HP recovery: gold when positive.
    static constexpr std::array<std::string_view, 2> GoalClassKeys = {"HPRecover", "HPRecoverPct"};

    // The localised name of an item kind; the empty text for kinds without one.
    static std::string ItemSubTypeName(UIItemSubType type);
    // One coloured line per non-zero attribute, in the order of the stat keys:
    // "<color=#4392F1>∙ Max HP Pct +10%</color>", lines joined by "\n"; with insertFirstNewLine
    // the text also begins with one. No attribute gives the empty text.
    static std::string FormatExtraDisplay(const ExtraStats& extra, bool insertFirstNewLine);

    // A new spell-book record of the book row (none for no book): up to numberOfSkillToPick
    // prepared skills and up to two advert skills, drawn by weight from the book's list, each
    // skill at most once. A book with an empty list gives a record without lists.
    static std::shared_ptr<ItemDynamicData> CreateBook(const ItemConfigData* book,
                                                       int numberOfSkillToPick);
};

} // namespace vm
