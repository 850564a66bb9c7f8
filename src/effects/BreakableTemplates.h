#pragma once

#include "actors/CharacterTemplates.h"
#include "dungeon/MapSeams.h"
#include "engine/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Templates;
}

namespace vm {

// The loot of a broken object: the items its saved record carries, made once it is asked for
// them. An item taken leaves the record too, so a save never hands it out again.
class BreakableDrops : public engine::Component, public IBodyDrops {
public:
    BreakableDrops() { SkipFrameHooks(); }

    const std::vector<std::shared_ptr<ItemData>>& DropItems() const override;
    void AddDropItem(std::shared_ptr<ItemData> item) override;
    void RemoveDropItem(ItemData& item) override;

private:
    void Load() const;

    mutable bool loaded_ = false;
    mutable std::vector<std::shared_ptr<ItemData>> items_;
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
// pieces when it dies. Paths that already have a template keep it.
void RegisterBreakableTemplates(engine::Templates& templates, const CharacterParts& parts);

} // namespace vm
