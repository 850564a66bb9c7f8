#pragma once

#include "actors/CharacterTemplates.h"
#include "dungeon/RecordDrops.h"

#include <string>
#include <vector>

namespace engine {
class Templates;
}

namespace vm {

// The loot of a broken object: the items of the record that its ability component holds.
class BreakableDrops final : public RecordDrops {
protected:
    ICharacter* Record() const override;
    const DataManager* Database() const override;
};

// How one kind of breakable object bursts.
struct BreakablePrefab {
    std::string path;
    int pieces = 4;
    float minForce = 3;
    float maxForce = 6;
    float radius = 2;
};

// Every breakable object the levels place in their corners ("Character/MapItem/...").
const std::vector<BreakablePrefab>& BreakablePrefabs();

// The breakable templates: a map object that takes hits like a character and bursts into its
// pieces when it dies. Each replaces any template its path had, a look-only one among them:
// the breakable carries its look itself.
void RegisterBreakableTemplates(engine::Templates& templates, const CharacterParts& parts);

} // namespace vm
