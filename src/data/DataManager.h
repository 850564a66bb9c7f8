#pragma once

#include "data/ConfigRecords.h"
#include "data/DatabaseError.h"
#include "data/EnemyConfigData.h"
#include "data/ItemConfigData.h"
#include "data/ShopItemConfigData.h"
#include "data/SkillConfigData.h"
#include "data/StatusConfigData.h"
#include "data/Table.h"
#include "dungeon/LevelConfigData.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "foundation/WeightedRandomizer.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vm {

// The game database: the read-only configuration of the whole game, one JSON object whose keys
// are the tables below. It is read from JSON (FromJson), then Build indexes and checks it once;
// after that game code holds it as `const DataManager` and reaches rows through the lookups,
// which hand out shared, read-only rows.
class DataManager {
public:
    enum class Job { NONE = 0, FIGHTER = 1, MAGE = 2, ARCHER = 3 };

    // What a resource path of a row names, for the resource check of Build.
    enum class ResourceKind { Template, Sprite, Sound, TileSet };
    // True when the resource exists. Without one, Build checks only that the paths stay inside
    // the asset root; the app installs the real check once its templates, sprites and sounds
    // are registered.
    using ResourceCheck = std::function<bool(ResourceKind kind, const std::string& path)>;
    static void SetResourceCheck(ResourceCheck check);

    using ExtraStatusWeights =
        std::vector<RandomWeight<std::shared_ptr<const vm::ItemExtraStatusConfig>>>;

    // --- the tables, under their JSON keys ----------------------------------------------------
    // Enemies and map objects used as they are.
    Table<EnemyConfigData> Enemy;
    // Enemy templates, scaled by an EnemyLevel row before use.
    Table<EnemyConfigData> EnemyTemplate;
    // After Build: the active skills only (inactive ones are still found by id).
    Table<SkillConfigData> Skill;
    Table<ItemConfigData> Items;
    Table<StatusConfigData> Status;
    // Experience thresholds of the player levels.
    std::vector<int> Exp;
    // After Build: sorted by Level.
    Table<LevelConfigData> Level;
    // After Build: the active rows only, sorted by DisplayOrder.
    Table<ShopItemConfigData> Shop;
    Table<PlayerLevelData> CharacterFighter;
    Table<PlayerLevelData> CharacterMage;
    Table<PlayerLevelData> CharacterArcher;
    Table<StatsMatrixConfigData> FightStatsMatrix;
    Table<StatsMatrixConfigData> MageStatsMatrix;
    Table<StatsMatrixConfigData> ArcherStatsMatrix;
    Table<vm::ItemExtraStatusConfig> ItemExtraStatusConfig;
    Table<vm::AbilityAdjustment> AbilityAdjustment;
    Table<ItemGradeConfig> ItemGrade;
    Table<EnemyLevelData> EnemyLevel;
    Table<vm::IAPProduct> IAPProduct;

    DataManager() = default;
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;
    DataManager(DataManager&&) = default;
    DataManager& operator=(DataManager&&) = default;

    // Reads the tables by exact field name; absent keys keep their defaults. A table or field of
    // the wrong type, or text that is not JSON, is a DatabaseError naming table, row and field.
    // What the reader does with a table or a key that no record reads: refuse it, naming table,
    // row and key (content we build and ship), or log them all once and read on (a database
    // downloaded from a server that may be newer than this build).
    enum class UnknownKeys { Refuse, Log };
    static DataManager FromJson(const nlohmann::json& document,
                                UnknownKeys unknownKeys = UnknownKeys::Refuse);
    static DataManager FromJsonText(std::string_view text,
                                    UnknownKeys unknownKeys = UnknownKeys::Refuse);

    // The checks of our own content on top of what the game reads (dbtool validate and the
    // build run them; the game reads as the tables stand): two rows of a table kept by key with
    // one key are a DatabaseError naming them, since the later row would quietly replace the
    // earlier. What plays but is worth a look (a job that levels past the experience table, which
    // then reads its last threshold) comes back as warnings. Call it before Build, which drops
    // the inactive skill and shop rows.
    std::vector<std::string> LintContent() const;

    // Indexes the tables and checks every reference once: each id, class name, stat key and
    // resource path a row names must exist. The first bad reference throws a DatabaseError that
    // names table, row and field. Then the level rows resolve their tables, and the Skill and
    // Shop tables keep only their active rows. In every index a later row with the same key
    // replaces the earlier one.
    void Build();

    // --- lookups (after Build) -----------------------------------------------------------------
    // An absent id throws MissingRecordError, except for skills (logged, none) and shop rows
    // (none).
    std::shared_ptr<const EnemyConfigData> FindEnemyConfigData(int id) const;
    std::shared_ptr<const EnemyConfigData> FindEnemyTemplateData(int id) const;
    std::shared_ptr<const EnemyLevelData> FindEnemyLevelData(int level) const;
    // Direct: the shared Enemy row. Template: a new copy of the template row scaled to the
    // EnemyLevel row of `enemyLevel`, owned by the caller.
    std::shared_ptr<const EnemyConfigData> FindEnemyConfigData(EnemyWeight::EnemyDataType type,
                                                               int enemyId, int enemyLevel) const;
    std::shared_ptr<const SkillConfigData> FindSkillConfigData(int id) const;
    std::shared_ptr<const ItemConfigData> FindItemConfigData(int id) const;
    std::shared_ptr<const StatusConfigData> FindStatusConfigData(int id) const;
    std::shared_ptr<const ItemGradeConfig>
    FindItemGradeConfig(ItemGradeConfig::ItemGrade grade) const;
    std::shared_ptr<const vm::AbilityAdjustment> FindAbilityAdjustment(Job job) const;
    std::shared_ptr<const ShopItemConfigData> FindShopItem(int id) const;
    std::shared_ptr<const LevelConfigData> GetLevelConfigData(int id) const;
    // The row that governs the 0-based dungeon level: the last row whose Level - 1 is at most
    // `level`, the first row below every row (none when the table is empty).
    std::shared_ptr<const LevelConfigData> GetLevelConfigDataByLevel(int level) const;
    // The job's attributes at a player level (from 1); a level past the table gives its last row.
    std::shared_ptr<const PlayerLevelData> GetLevelData(Job job, int level) const;
    const Table<StatsMatrixConfigData>& GetStatsMatrix(Job job) const;
    // The experience that ends a player level (from 1), and the level of an experience total.
    int GetExpForLevel(int level) const;
    int GetLevelForExp(int exp) const;

    // One weighted entry per ItemExtraStatusConfig row, in table order.
    const ExtraStatusWeights& itemExtraStatusWeight() const { return itemExtraStatusWeight_; }
    void SetItemExtraStatusWeight(ExtraStatusWeights weights) {
        itemExtraStatusWeight_ = std::move(weights);
    }

    // Logs " missing key {0}" when the index lacks the key.
    template <class Map, class Key>
    static void ValidateKey(const Map& dictionary, const Key& key) {
        if (dictionary.find(key) == dictionary.end()) {
            engine::Debug::LogError(engine::Format(" missing key {0}", key));
        }
    }

private:
    template <class T>
    using Index = std::unordered_map<int, std::shared_ptr<T>>;

    void Validate() const;
    const Table<PlayerLevelData>& LevelTable(Job job) const;

    Index<EnemyConfigData> enemyConfigMap_;
    Index<EnemyConfigData> enemyTemplateMap_;
    Index<EnemyLevelData> enemyLevelMap_;
    Index<SkillConfigData> skillConfigMap_;
    Index<ItemConfigData> itemConfigMap_;
    Index<StatusConfigData> statusConfigMap_;
    Index<ShopItemConfigData> shopMap_;
    Index<LevelConfigData> levelMap_;
    Index<vm::AbilityAdjustment> abilityAdjustmentMap_;
    Index<ItemGradeConfig> itemGradeMap_;
    ExtraStatusWeights itemExtraStatusWeight_;
};

} // namespace vm
