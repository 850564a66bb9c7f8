/*
 * Builds the enemy rows and the battle scene that AI tests act in. The rows are appended to the
 * combat tests' database document, and the scene's constructor loads the result, so later placing
 * calls can look rows up by ID. A picture of the grid is drawn first, because single objects are
 * then put on its nodes. A turn runs one object's start and act to their end, after which its tile
 * can be read back.
 */
#include "support/AIFixture.h"

#include "actors/RoguelikeCharacterController.h"
#include "actors/RoguelikeMovementController.h"
#include "data/EnemyData.h"
#include "dungeon/MapObject.h"
#include "dungeon/MapObjectController.h"
#include "engine/Collider.h"

#include <stdexcept>

namespace ai_test {

using nlohmann::json;

// A name's place in this list is its row's offset from 10200, so inserting or reordering names
// renumbers rows. A thirty-first name would get 10230, which the archer row already uses.
const std::vector<std::string>& AIRowClasses() {
    static const std::vector<std::string> classes = {
        "EnemyAI",      "FighterAI",   "ArcherAI",         "MageAI",
        "TankAI",       "SpiderAI",    "BossAI",           "SlayerAI",
        "SpiderBossAI", "TrollBossAI", "PassiveMonsterAI", "ChestMonsterAI"};
    return classes;
}

// The match is exact: "ArcherAI" stands at index 2 and gives 10202.
int RowOf(const std::string& aiClass) {
    const auto& classes = AIRowClasses();
    for (std::size_t i = 0; i < classes.size(); ++i) {
        if (classes[i] == aiClass) {
            return 10200 + static_cast<int>(i);
        }
    }
    // Classes that have only fixed rows, such as FireWallAI, end here too; their rows are named by
    // number.
    throw std::invalid_argument("no AI row for " + aiClass);
}

json AIDatabaseJson() {
    json document = combat_test::CombatDatabaseJson();
    auto row = [](int id, const std::string& prefab, const std::string& ai, const json& skills) {
        return json{{"ID", id},
                    {"Prefab", prefab},
                    {"AI", ai},
                    {"Scale", 1.0},
                    {"MaxHP", 100},
                    {"MaxMP", 50},
                    {"PhyAtk", 5},
                    {"Hit", 100},
                    {"CritDmg", 150},
                    {"RemoveAfterDead", 2},
                    {"AlertRange", 4},
                    {"VisionRange", 6},
                    {"Treasure", {{"Exp", 1}, {"Gold", 1}}},
                    {"Skills", skills}};
    };
    const json melee = json::array({{{"SkillId", 20001}, {"Weight", 1}, {"Condition", 100}}});
    for (const std::string& ai : AIRowClasses()) {
        document["Enemy"].push_back(row(RowOf(ai), "Rat", ai, melee));
    }
    // The second ArcherAI row: RowOf("ArcherAI") still gives 10202 with the melee skill, so a test
    // that needs skill 20003 must name 10230 itself.
    document["Enemy"].push_back(
        row(10230, "Rat", "ArcherAI", json::array({{{"SkillId", 20003}, {"Weight", 1}}})));
    document["Enemy"].push_back(row(10240, "SpiritWolf", "EnemyAI", melee));
    document["Enemy"].push_back(row(10250, "Rat", "FireWallAI", melee));
    document["Enemy"].push_back(
        row(10251, "Rat", "SkillTriggerAI", json::array({{{"SkillId", 20102}, {"Weight", 1}}})));
    // An explicit empty array, since a default json value would be null instead of a list.
    document["Enemy"].push_back(row(10252, "Rat", "SkillTriggerAI", json::array()));
    document["Enemy"].push_back(row(10253, "Rat", "TownPortalAI", json::array()));
    document["Enemy"].push_back(row(10260, "Rat", "FireWallAI", melee));
    // A boss whose stun waits for its HP to fall to 30 %.
    document["Enemy"].push_back(
        row(10270, "CryptWarden", "BossAI",
            json::array({{{"SkillId", 20001}, {"Weight", 1}, {"Condition", 100}},
                         {{"SkillId", 20104}, {"Weight", 1000}, {"Condition", 30}}})));
    return document;
}

// Records the tile in call order, repeats included, and makes nothing, so the caller always gets
// null.
engine::GameObject*
StandInPlacement::CreateNonOccupiedMapObject(const std::shared_ptr<vm::EnemyData>& /*data*/,
                                             vm::GridIndex index) {
    dropped.push_back(index);
    return nullptr;
}

AIScene::AIScene() {
    UseDatabase(AIDatabaseJson());
    placement = &manager->gameObject().AddComponent<StandInPlacement>();
}

// Works in two passes: the terrain is built first, then the characters are put on the finished
// grid.
engine::GameObject* AIScene::Draw(const std::vector<std::string>& rows, int enemyRow) {
    std::vector<std::string> ground = rows;
    for (std::string& line : ground) {
        for (char& c : line) {
            // Letters become floor, so each character has a tile to stand on; so does any other
            // character that is not '#'.
            c = c == '#' ? '#' : '.';
        }
    }
    Build(ground);
    engine::GameObject* first = nullptr;
    const int height = static_cast<int>(rows.size());
    for (int row = 0; row < height; ++row) {
        // Flips the picture. With the rows "#P" and "E.", height is 2, so 'P' lands on (1, 1) and
        // 'E' on (0, 0).
        const int y = height - 1 - row;
        for (int x = 0; x < static_cast<int>(rows[row].size()); ++x) {
            switch (rows[row][x]) {
            case 'P':
                player = &PutPlayer(x, y);
                break;
            case 'E': {
                engine::GameObject& enemy = PutEnemy(x, y, enemyRow);
                // Keeps the first enemy in reading order, top line first; later ones are placed
                // but not returned.
                first = first != nullptr ? first : &enemy;
                break;
            }
            case 'S':
                // The summon's row is fixed and does not follow enemyRow. With several 'S' the
                // last one is kept.
                summon = &PutEnemy(x, y, 10240);
                break;
            default:
                break;
            }
        }
    }
    return first;
}

engine::GameObject& AIScene::PutObject(int x, int y, int row, int triggerSkill) {
    auto data =
        vm::EnemyData::Create(db, vm::IShopPurchases::None(), db.FindEnemyConfigData(row), nullptr);
    // Zero means no trigger skill. It is stored before the scene object is made, so the record is
    // complete by then.
    if (triggerSkill != 0) {
        data->SetTriggerSkill(triggerSkill, 1);
    }
    characters.push_back(data);
    engine::GameObject& object = data->CreateSceneObject(nullptr);
    object.AddComponent<combat_test::InstantClips>();
    object.AddComponent<combat_test::RecordingBars>();
    auto& map = Part<vm::MapObject>(object);
    // These flags are set before SetIndex, so the object already counts as not occupying when it
    // goes onto its tile.
    map.roguelikeObjectType = vm::MapObject::RoguelikeObjectType::SkillTrigger;
    map.isOccupied = false;
    map.isAttackable = false;
    map.isCharacter = false;
    // As the acting map objects' own templates are made: nothing to see or hit.
    for (auto* collider : object.GetComponents<engine::Collider>()) {
        collider->SetEnabled(false);
    }
    if (Part<vm::RoguelikeMovementController>(object).SetIndex({x, y}, false, 1, 0).IsRejected()) {
        throw std::logic_error("cannot place an object on " + vm::GridIndex(x, y).Name());
    }
    Part<vm::RoguelikeAttackController>(object).FindDefaultSkills();
    return object;
}

// Unlike PutObject, this needs no database row and makes no data record.
engine::GameObject& AIScene::PutZoneObject(int x, int y) {
    engine::GameObject& object = engine().CreateObject("Zone");
    auto& map = object.AddComponent<vm::MapObject>();
    map.roguelikeObjectType = vm::MapObject::RoguelikeObjectType::SkillTrigger;
    map.isOccupied = false;
    map.isCharacter = false;
    map.isAttackable = false;
    object.AddComponent<vm::MapObjectController>();
    // The link is made by hand in both directions: the node lists the object, and the object
    // points to its node, which IndexOf reads.
    Node(x, y).AddMapObject(object);
    map.pathNode = &Node(x, y);
    return object;
}

vm::EnemyAI& AIScene::AI(engine::GameObject& object) {
    return Part<vm::EnemyAI>(object);
}

// The act begins only once the start has settled, because it relies on what was planned there.
// Either step that stays unsettled within its limit throws, so a stuck turn is not mistaken for an
// idle one.
void AIScene::Turn(engine::GameObject& object) {
    auto& controller = Part<vm::RoguelikeCharacterController>(object);
    auto started = controller.StartTurn();
    if (!RunUntilSettled(started, 5)) {
        throw std::logic_error("the start of the turn did not settle");
    }
    auto acted = controller.Action();
    if (!RunUntilSettled(acted, 5)) {
        throw std::logic_error("the act did not settle");
    }
}

// An object that stands on no node gives the invalid index instead of failing.
vm::GridIndex AIScene::IndexOf(engine::GameObject& object) const {
    vm::PathNode* node = Part<vm::MapObject>(object).pathNode.Get();
    return node != nullptr ? node->Index() : vm::GridIndex::invalid();
}

} // namespace ai_test
