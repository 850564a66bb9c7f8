/*
 * Builds a battle scene on the fixture's fresh engine: first the looks and the templates are
 * registered, then the grid, manager, container and mini-map objects are created and wired to each
 * other. The looks are global and are cleared with the scene, while prepared runs are made apart
 * from the scene's objects and share only its database.
 */
#include "support/LevelScene.h"

#include "actors/CharacterTemplates.h"
#include "battle/MiniMap.h"
#include "dungeon/LevelPreparation.h"
#include "dungeon/MapTemplates.h"
#include "dungeon/RoguelikeMapController.h"
#include "effects/BreakableTemplates.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Looks.h"
#include "skills/SkillClasses.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace level_test {

// The database is kept by reference and must outlive the scene.
PackagedLevelScene::PackagedLevelScene(const vm::DataManager& db, std::uint64_t seed)
    : EngineFixture(seed), database(db), skillClasses(vm::SkillClassRegistry()),
      statusClasses(vm::StatusClassRegistry()) {
    std::ifstream in(std::string(VM_SOURCE_DIR) + "/content/looks.json");
    std::stringstream text;
    text << in.rdbuf();
    vm::Looks::Load(text.str());
    engine::Templates& templates = engine().templates();
    // The templates are given the addresses of this scene's members, which is why the scene must
    // stay where it was built.
    vm::RegisterCharacterTemplates(
        templates, vm::CharacterParts{&database, &skillClasses, &statusClasses, true});
    vm::RegisterBreakableTemplates(
        templates, vm::CharacterParts{&database, &skillClasses, &statusClasses, true});
    vm::RegisterMapTemplates(templates);
    vm::Looks::RegisterTemplates(templates);
    vm::RegisterMiniMapTemplates(templates);

    engine::GameObject& grid = engine().CreateObject(vm::RoguelikeMapController::ObjectName);
    dm = &engine().CreateObject(vm::DungeonManager::ObjectName).AddComponent<vm::DungeonManager>();
    dm->database = &database;
    dm->mapController = &grid.AddComponent<vm::RoguelikeMapController>();
    container = &engine().CreateObject("CharacterContainer");
    dm->characterContainer = container;
    dm->miniMap = &vm::MiniMap::Create(engine::ui::CreateElement("GUI", nullptr));
}

// Runs before the base destructor, so the looks are cleared while the engine still exists.
PackagedLevelScene::~PackagedLevelScene() {
    vm::Looks::Clear();
}

vm::DungeonData PackagedLevelScene::PreparedRun(int level, std::uint64_t seed) const {
    // Replaces the fixture's random sources until the return, so the run depends on this seed and
    // not on draws made earlier in the test, and the fixture's own streams do not advance.
    testing_support::RandomScope random(seed);
    vm::DungeonData run;
    run.playerData = std::make_shared<vm::CharacterDynamicData>();
    run.playerData->Job = vm::DataManager::Job::FIGHTER;
    run.playerData->ResetPlayerData(database);
    run.playerData->InitPlayerData(database);
    vm::PrepareLevel(run, database, level, 2);
    return run;
}

} // namespace level_test
