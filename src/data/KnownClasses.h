#pragma once

#include <span>
#include <string_view>

namespace vm {

// The class names that skill and status rows may name (`SkillConfigData.Class`,
// `StatusConfigData.Class`). The names are data keys, spelled exactly as the classes are
// (`QreenZone`); the database is checked against these lists when it is built, and the factory
// that makes skills and statuses by name serves exactly these.
std::span<const std::string_view> KnownSkillClasses();
std::span<const std::string_view> KnownStatusClasses();

bool IsKnownSkillClass(std::string_view name);
bool IsKnownStatusClass(std::string_view name);

// The AI classes an enemy or map-object row may name (`EnemyConfigData.AI`); the empty name is
// an object that does not act.
std::span<const std::string_view> KnownAIClasses();
bool IsKnownAIClass(std::string_view name);

} // namespace vm
