#pragma once

// The battle scene's level build over the packaged content: the real character, map and
// mini-map templates with the game's skill and status classes, the level grid, the character
// container and the mini-map panel under a DungeonManager, for tests and benchmarks that build
// real generated levels.

#include "battle/DungeonManager.h"
#include "data/DataManager.h"
#include "dungeon/DungeonData.h"
#include "foundation/ClassRegistry.h"
#include "skills/ISkill.h"
#include "skills/IStatus.h"
#include "support/Harness.h"

#include <cstdint>

namespace level_test {

class PackagedLevelScene : public testing_support::EngineFixture {
public:
    explicit PackagedLevelScene(const vm::DataManager& database, std::uint64_t seed = 12345);
    ~PackagedLevelScene();
    PackagedLevelScene(const PackagedLevelScene&) = delete;
    PackagedLevelScene& operator=(const PackagedLevelScene&) = delete;

    // A new fighter's run with the 0-based level prepared from the seed: the run that
    // `levelprep prepare --level L --seed S` prints.
    vm::DungeonData PreparedRun(int level, std::uint64_t seed) const;

    const vm::DataManager& database;
    vm::ClassRegistry<vm::ISkill> skillClasses;
    vm::ClassRegistry<vm::IStatus> statusClasses;
    vm::DungeonManager* dm = nullptr;
    engine::GameObject* container = nullptr;
};

} // namespace level_test
