#pragma once

#include <memory>

namespace vm {

struct ItemConfigData;
struct ItemDynamicData;

// Game-wide helpers.
class Utils {
public:
    // The chance roll of every percentage test: true when value is not 0 and value >= r for a
    // uniform integer r in [0, max). So v in 1..max-1 succeeds with (v + 1) / max, max - 1 and
    // above always, 0 never. Percentages use max 100, drop rates max 10000.
    static bool TakeChance(int value, int max);

    // A new spell-book record of the book row (none for no book): up to numberOfSkillToPick
    // prepared skills and up to two advert skills, drawn by weight from the book's list, each
    // skill at most once. A book with an empty list gives a record without lists.
    static std::shared_ptr<ItemDynamicData> CreateBook(const ItemConfigData* book,
                                                       int numberOfSkillToPick);
};

} // namespace vm
