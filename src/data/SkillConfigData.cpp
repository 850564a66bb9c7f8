/*
 * Hands a skill row's texts to LocalizedText in the order En, Cn, Tw.
 */
#include "data/SkillConfigData.h"

#include "data/LocalizedText.h"

namespace vm {

const std::string& SkillConfigData::Name() const {
    return LocalizedText(NameEn, NameCn, NameTw);
}

const std::string& SkillConfigData::Description() const {
    return LocalizedText(DescriptionEn, DescriptionCn, DescriptionTw);
}

} // namespace vm
