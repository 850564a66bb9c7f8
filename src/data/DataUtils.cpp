#include "data/DataUtils.h"

#include "data/ItemConfigData.h"
#include "data/SavedRecords.h"
#include "foundation/Global.h"
#include "foundation/WeightedRandomizer.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace vm {

namespace {

// Draws up to `count` skill ids from the list and takes each drawn skill out of it, every entry
// of that skill included, so that no book offers a skill twice.
std::vector<int> DrawSkills(std::vector<RandomWeight<int>>& list, int count) {
    std::vector<int> drawn;
    while (static_cast<int>(drawn.size()) < count && !list.empty()) {
        int id = WeightedRandomizer<int>::From(list).TakeOne();
        drawn.push_back(id);
        std::erase_if(list, [id](const RandomWeight<int>& entry) { return entry.obj == id; });
    }
    return drawn;
}

} // namespace

std::shared_ptr<ItemDynamicData> DataUtils::CreateBook(const ItemConfigData* book,
                                                       int numberOfSkillToPick) {
    if (book == nullptr) {
        return nullptr;
    }
    std::optional<std::vector<int>> prepared;
    std::optional<std::vector<int>> advert;
    if (!book->SkillList.empty()) {
        std::vector<RandomWeight<int>> list;
        list.reserve(book->SkillList.size());
        for (const SkillWeight& entry : book->SkillList) {
            list.emplace_back(entry.Weight, entry.SkillId);
        }
        prepared = DrawSkills(
            list, std::min(static_cast<int>(list.size()), std::max(0, numberOfSkillToPick)));
        advert = DrawSkills(list, std::min(static_cast<int>(list.size()), Global::NumberOfBookFix));
    }
    auto record = std::make_shared<ItemDynamicData>(ItemDynamicData::Create(book->ID));
    record->PreparedSkillList = std::move(prepared);
    record->AdSkillList = std::move(advert);
    return record;
}

} // namespace vm
