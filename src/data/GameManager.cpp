/*
 * Holds the process-wide manager and moves its records between memory and the save store. Loading
 * runs from the settings to the account, the player and the run, and each record has its own
 * answer to a missing or unreadable key. The runtime bank is built from the account record, so it
 * needs both that record and the game database. Saving turns the named records into key and text
 * pairs and hands them to the store in one call. Save points catch a store failure and report it,
 * while the calls beneath them let it through to the caller.
 */
#include "data/GameManager.h"

#include "data/DatabaseError.h"
#include "data/Locale.h"
#include "data/MendedRecords.h"
#include "dungeon/LevelPreparation.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "foundation/AudioController.h"
#include "foundation/SaveRecords.h"

#include <climits>
#include <cmath>
#include <stdexcept>

namespace vm {

namespace {

// Returns a reference to the owning pointer, so callers can test it, fill it or replace it. The
// static is built on the first call, which avoids any dependence on the initialisation order of
// other globals.
std::unique_ptr<GameManager>& Slot() {
    static std::unique_ptr<GameManager> instance;
    return instance;
}

GameManager& Install(std::unique_ptr<GameManager> manager) {
    // The move destroys the manager that was in the slot, so references and pointers to it dangle
    // from here on.
    Slot() = std::move(manager);
    // Read at every scene start, so the volumes follow whichever manager is current.
    AudioController::SetVolumeSource([] {
        const GameManager& current = GameManager::Instance();
        return AudioVolumes{current.musicVolume(), current.effectVolume()};
    });
    return *Slot();
}

// Rounded down, and held inside the range of int (a balance raised far beyond any price).
int FloorToInt(float value) {
    // Works in double because a float cannot hold INT_MAX exactly, and converting an out-of-range
    // value to int is undefined. 12.9 gives 12, -0.5 gives -1, and 1e12 gives INT_MAX.
    double floored = std::floor(static_cast<double>(value));
    if (floored >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (floored <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(floored);
}

} // namespace

GameManager& GameManager::Instance() {
    if (!Slot()) {
        return Install(std::make_unique<GameManager>());
    }
    return *Slot();
}

GameManager& GameManager::ResetInstance() {
    return Install(std::make_unique<GameManager>());
}

// Null until a manager is installed, so callers must test the result.
GameManager* GameManager::Existing() {
    return Slot().get();
}

namespace {
// The first manager gets 1; the counter is incremented before it is returned, so 0 is never handed
// out first.
std::uint64_t NextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}
} // namespace

GameManager::GameManager()
    : persistencePlayerData(std::make_shared<CharacterDynamicData>()), serial_(NextSerial()) {}

const DataManager& GameManager::Database() const {
    if (!dataManager) {
        throw std::logic_error("The game database is not loaded yet");
    }
    return *dataManager;
}

// --- properties ---------------------------------------------------------------------------------

Array2D<RoomVisitState>* GameManager::visitedMap() {
    // Points into the run record, which keeps ownership. The pointer must not be held once
    // dungeonData is replaced or reset.
    return dungeonData ? &dungeonData->visitedMap : nullptr;
}

int GameManager::gold() const {
    return FloorToInt(gameData.gold);
}

float GameManager::gem() const {
    return std::floor(gameData.gem);
}

int GameManager::dungeonGold() const {
    return dungeonData ? FloorToInt(dungeonData->gold) : 0;
}

int GameManager::dungeonLevel() const {
    // The first level is also 0, so this value alone does not tell whether a run exists.
    return dungeonData ? dungeonData->dungeonLevel : 0;
}

bool GameManager::enableMiniMap() const {
    return dungeonData && dungeonData->enableMiniMap;
}

void GameManager::SetEffectVolume(float decibels) {
    StoreSetting(gameSettings.effectVolume, decibels);
}
void GameManager::SetMiniMapOn(bool on) {
    StoreSetting(gameSettings.miniMapOn, on);
}
void GameManager::SetNoReminderForDecompose(bool value) {
    StoreSetting(gameSettings.noReminderForDecompose, value);
}
void GameManager::SetNoReminderForDrop(bool value) {
    StoreSetting(gameSettings.noReminderForDrop, value);
}
void GameManager::SetShowSkillTutorial(bool value) {
    StoreSetting(gameSettings.showSkillTutorial, value);
}
void GameManager::SetShowEnhanceTutorial(bool value) {
    StoreSetting(gameSettings.showEnhanceTutorial, value);
}
void GameManager::SetShowLeaveDungeonTutorial(bool value) {
    StoreSetting(gameSettings.showLeaveDungeonTutorial, value);
}
void GameManager::SetDisclaimerAccepted(bool value) {
    StoreSetting(gameSettings.disclaimerAccepted, value);
}

// --- settings -----------------------------------------------------------------------------------

void GameManager::Config() {
    // Taken before anything is loaded, because it is the language that labels already on screen
    // were filled in.
    const int before = Locale::Language();
    LoadSettings();
    if (gameSettings.language() == Locale::Unset) {
        // Changes the settings in memory only; the device's language reaches the store with the
        // next settings save.
        gameSettings.SetLanguage(static_cast<int>(engine::Services::Device().Language()));
    }
    Locale::SetLanguage(gameSettings.language());
    if (Locale::Language() != before) {
        OnLanguageChanged();
    }
}

void GameManager::SetLanguage(int language) {
    if (language == gameSettings.language()) {
        return;
    }
    gameSettings.SetLanguage(language);
    SaveSettings();
    // Raised even when the save failed, since SaveSettings reports a store failure through its
    // result instead of throwing.
    OnLanguageChanged();
}

// --- loading ------------------------------------------------------------------------------------

void GameManager::LoadSettings() {
    auto loaded = LoadMendedRecord<GameSettings>(engine::Services::SaveStore(), GameSettinsKey);
    switch (loaded.state) {
    case RecordState::Loaded:
    // An unreadable record still comes with a usable value, so it is adopted like a loaded one.
    // Only a missing key leaves the current settings untouched.
    case RecordState::Unreadable:
        gameSettings = loaded.value;
        break;
    case RecordState::Missing:
        engine::Debug::LogWarning("Missing settings data!");
        break;
    }
}

void GameManager::LoadGame() {
    // Called only for its check: without a database it throws here, before any record is read or
    // replaced.
    Database();
    LoadGameData();
    LoadPlayerData();
    LoadDungeonData();
}

void GameManager::LoadGameData() {
    auto loaded = LoadMendedRecord<GameData>(engine::Services::SaveStore(), GameDataKey);
    switch (loaded.state) {
    case RecordState::Loaded:
    case RecordState::Unreadable:
        gameData = std::move(loaded.value);
        break;
    case RecordState::Missing:
        engine::Debug::LogWarning("Missing save data!");
        break;
    }
    // Runs in the missing case too, so that the runtime bank matches whatever account is now in
    // memory.
    BuildBank();
}

void GameManager::LoadPlayerData() {
    auto loaded =
        LoadMendedRecord<CharacterDynamicData>(engine::Services::SaveStore(), PlayerDataKey);
    // Unlike the settings and the account, a missing and an unreadable player end the same way,
    // with a new one.
    if (loaded.IsLoaded()) {
        persistencePlayerData = std::make_shared<CharacterDynamicData>(std::move(loaded.value));
    } else {
        CreateNewPlayer();
    }
}

void GameManager::LoadDungeonData() {
    auto loaded = LoadRun(engine::Services::SaveStore());
    switch (loaded.state) {
    case RecordState::Loaded:
        dungeonData = std::make_shared<DungeonData>(std::move(loaded.value));
        break;
    case RecordState::Unreadable:
        // The reset drops any run still in memory, so an earlier one cannot continue after a load
        // that found none.
        dungeonData.reset();
        break;
    case RecordState::Missing:
        dungeonData.reset();
        engine::Debug::LogWarning("<color=yellow>Missing dungeon data!</color>");
        break;
    }
}

void GameManager::BuildBank() {
    const DataManager& database = Database();
    // Clears every slot, not just the owned ones, since the loop below stops at the owned pages.
    // With three pages of 35 it fills indexes 0 to 104.
    bank.fill(nullptr);
    int slots = bankSlot();
    for (int i = 0; i < slots; ++i) {
        auto index = static_cast<std::size_t>(i);
        try {
            bank[index] = ItemData::BuildFromDynamic(database, gameData.bank[index]);
        } catch (const MissingRecordError& e) {
            // The load stops here, before anything is saved: the item stays in the store for
            // a game database that has it.
            bank.fill(nullptr);
            // Thrown again as the same type, so handlers for a missing record still match. Slot
            // and page count from 1 in the text: index 36 reads as slot 37, page 2.
            throw MissingRecordError(engine::Format(
                "The saved account ({0}) cannot be loaded: bank slot {1} (page {2}) holds item "
                "{3}. {4}. The save is left as it is; a game whose database has the item reads "
                "it.",
                GameDataKey, i + 1, i / Global::BankPageSlot + 1,
                gameData.bank[index]->ItemConfigId, e.what()));
        }
    }
}

// --- saving -------------------------------------------------------------------------------------

bool GameManager::Save() {
    return SavePoint({Record::Settings, Record::GameData, Record::Dungeon});
}

bool GameManager::SavePoint(std::initializer_list<Record> records) {
    try {
        SaveTogether(records);
        return true;
    } catch (const engine::SaveStoreError& error) {
        const std::string message = std::string("The game could not be saved: ") + error.what() +
                                    ". Play goes on; the next save tries again.";
        engine::Debug::LogError(message);
        onSaveFailed(message);
        return false;
    }
}

void GameManager::SaveTogether(std::initializer_list<Record> records) {
    SaveTogether(records, {});
}

// All records are turned into text before the store is touched, so an exception during that step
// leaves the store unchanged.
void GameManager::SaveTogether(std::initializer_list<Record> records, const ExtraRecords& extra) {
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(records.size() + extra.size());
    for (Record record : records) {
        switch (record) {
        case Record::Settings:
            entries.push_back(RecordEntry(GameSettinsKey, gameSettings));
            break;
        case Record::GameData:
            entries.push_back(RecordEntry(GameDataKey, gameData));
            break;
        case Record::Player:
            // Needs a player record to exist; the constructor makes one and LoadPlayerData
            // replaces it with another.
            entries.push_back(RecordEntry(PlayerDataKey, *persistencePlayerData));
            break;
        case Record::Dungeon:
            // Passes a null pointer when there is no run, so saving after a run has ended also
            // updates the run's key.
            entries.push_back(RunRecordEntry(dungeonData.get()));
            break;
        }
    }
    entries.insert(entries.end(), extra.begin(), extra.end());
    engine::Services::SaveStore().SaveAll(entries);
}

} // namespace vm
