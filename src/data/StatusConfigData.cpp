/*
 * Turns a status row's per-level and per-language fields into single answers: one chance roll for
 * a level, and one text picked from three translations.
 */
#include "data/StatusConfigData.h"

#include "data/LocalizedText.h"
#include "foundation/ListExtensions.h"
#include "foundation/Utils.h"

namespace vm {

bool StatusConfigData::CheckHitByLevel(int level) const {
    return Utils::TakeChance(ListExtensions::IndexOrLast(Chance, level), 100);
}

const std::string& StatusConfigData::Name() const {
    return LocalizedText(NameEn, NameCn, NameTw);
}

const std::string& StatusConfigData::Description() const {
    return LocalizedText(DescriptionEn, DescriptionCn, DescriptionTw);
}

} // namespace vm
