/*
 * Chooses an item's name and description among its three language texts through LocalizedText on
 * each call.
 */
#include "data/ItemConfigData.h"

#include "data/LocalizedText.h"

namespace vm {

const std::string& ItemConfigData::Name() const {
    return LocalizedText(NameEn, NameCn, NameTw);
}

const std::string& ItemConfigData::Description() const {
    return LocalizedText(DescriptionEn, DescriptionCn, DescriptionTw);
}

} // namespace vm
