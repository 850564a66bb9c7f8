// A run saved by one process is offered by the town of the next: one process resumes it and
// plays on where it was left, a later one discards it, and the run after that starts fresh.
//
// The town's processes are this test binary itself, started again on its town stage, so that
// each one begins as the game does: nothing in memory, everything read from the save file.

#include "data/DatabaseLoader.h"
#include "data/GameManager.h"
#include "data/Locale.h"
#include "dungeon/DungeonData.h"
#include "dungeon/ToolRun.h"
#include "engine/Analytics.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "foundation/Global.h"
#include "foundation/Looks.h"
#include "platform/OpenSslCipher.h"
#include "platform/SqliteSaveStore.h"
#include "platform/TempFolder.h"
#include "services/LogManager.h"
#include "support/Harness.h"
#include "ui/CharacterSceneController.h"
#include "ui/HeadlessDriver.h"
#include "ui/LoadingSceneController.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace {

using vm::GameManager;

constexpr const char* StoreVariable = "VM_TOWN_STORE";
constexpr const char* AnswerVariable = "VM_TOWN_ANSWER";
// The line of its output where a town process reports what it saw.
constexpr const char* ReportPrefix = "TOWN ";

// The game's saved state on `store` as a start of the game reads it: the packaged database, the
// settings, the account, the player and the run. Leaves no service behind.
class SavedGame {
public:
    explicit SavedGame(const std::string& store) {
        engine::Services::SetSaveStore(std::make_unique<platform::SqliteSaveStore>(store));
        engine::Services::SetDevice(
            std::make_unique<engine::FixedDeviceInfo>(engine::SystemLanguage::English));
        engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
        engine::Resources::SetRoot(VM_ASSET_DIR);
        vm::LogManager::SetSink(analytics);
        game = &GameManager::ResetInstance();
        game->dataManager = vm::DatabaseLoader::LoadPackaged();
        game->Config();
        game->LoadGame();
    }
    ~SavedGame() {
        GameManager::ResetInstance();
        vm::LogManager::SetSink(nullptr);
        engine::Services::Reset();
    }
    SavedGame(const SavedGame&) = delete;
    SavedGame& operator=(const SavedGame&) = delete;

    GameManager* game = nullptr;
    std::shared_ptr<engine::MemoryAnalyticsSink> analytics =
        std::make_shared<engine::MemoryAnalyticsSink>();
};

nlohmann::json Battleplay(const std::string& args) {
    return testing_support::RunToolForJson("battleplay", args);
}

// The town stage in a process of its own, answering the saved-run dialog with `answer`.
nlohmann::json Town(const std::string& store, const std::string& answer) {
    auto run = testing_support::RunTool(
        "vm_tests",
        "--gtest_also_run_disabled_tests --gtest_filter='TownProcess.DISABLED_AnswersTheSavedRun'",
        std::string("env ") + StoreVariable + "='" + store + "' " + AnswerVariable + "=" + answer);
    EXPECT_EQ(run.exitCode, 0) << answer << ":\n" << run.out << run.err;
    for (const auto& line : run.Lines()) {
        if (line.rfind(ReportPrefix, 0) == 0) {
            return nlohmann::json::parse(line.substr(std::string(ReportPrefix).size()));
        }
    }
    ADD_FAILURE() << answer << ": the town reported nothing\n" << run.out;
    return nlohmann::json::object();
}

nlohmann::json ByTile(nlohmann::json members) {
    std::sort(members.begin(), members.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return a["tile"].dump() < b["tile"].dump();
    });
    return members;
}

nlohmann::json EventsOf(const engine::MemoryAnalyticsSink& sink) {
    nlohmann::json events = nlohmann::json::array();
    for (const auto& event : sink.Events()) {
        nlohmann::json parameters = nlohmann::json::object();
        for (const auto& p : event.parameters) {
            if (const auto* number = std::get_if<std::int64_t>(&p.value)) {
                parameters[p.name] = *number;
            }
        }
        events.push_back({{"name", event.name}, {"parameters", parameters}});
    }
    return events;
}

// What a town started on the save file does: it opens, offers the saved run, and takes the
// answer from the keyboard as a player would give it. A resumed run is then played as the battle
// scene plays it, built from the saved run.
TEST(TownProcess, DISABLED_AnswersTheSavedRun) {
    const char* store = std::getenv(StoreVariable);
    const char* answerText = std::getenv(AnswerVariable);
    ASSERT_NE(store, nullptr) << "started by the cross-process tests only";
    ASSERT_NE(answerText, nullptr);
    const std::string answer = answerText;
    ASSERT_TRUE(answer == "resume" || answer == "discard") << answer;

    // The engine first: its fixture starts from empty services, which the saved game then fills.
    testing_support::EngineFixture fx;
    SavedGame saved(store);
    GameManager& game = *saved.game;
    nlohmann::json report = {{"offered", game.dungeonData != nullptr}};
    const std::shared_ptr<vm::DungeonData> loaded = game.dungeonData;

    auto& ui = engine::ui::UiSystem::Of(fx.engine());
    engine::InputState& input = engine::Input::State();
    const char* names[] = {"StartScene", "CharacterScene", "BattleScene", "LoadingScene"};
    for (int i = 0; i < 4; ++i) {
        fx.engine().scenes().Register(names[i], i, [](engine::Engine&) {});
    }
    ui.SetScreen(1920, 1080);
    auto& canvas = engine::ui::CreateElement("GUI", nullptr);
    canvas.gameObject().AddComponent<engine::ui::Canvas>();
    fx.engine().DontDestroyOnLoad(canvas.gameObject());
    engine::ui::Theme theme;
    vm::CharacterSceneController::Build(canvas, theme, nullptr);
    vm::LoadingSceneController::nextSceneIndex = vm::Global::Scene::CharacterScene;
    auto frame = [&] {
        input.BeginFrame();
        ui.Process(input, 1.0f / 60);
        fx.clock().Step();
    };
    for (int i = 0; i < 12; ++i) {
        frame(); // the dialog opens a moment after the town
    }
    const engine::KeyCode key =
        answer == "resume" ? engine::KeyCode::Return : engine::KeyCode::Escape;
    input.BeginFrame();
    input.KeyPressed(key);
    ui.Process(input, 1.0f / 60);
    fx.clock().Step();
    input.BeginFrame();
    input.KeyReleased(key);
    ui.Process(input, 1.0f / 60);
    fx.clock().Step();
    report["nextScene"] = static_cast<int>(vm::LoadingSceneController::nextSceneIndex);
    report["events"] = EventsOf(*saved.analytics);
    report["runKept"] = game.dungeonData != nullptr && game.dungeonData == loaded;
    report["gold"] = game.gold();
    report["maxDungeonLevel"] = game.maxDungeonLevel();
    engine::Destroy(canvas.gameObject());
    frame();
    engine::Input::Reset();

    if (answer == "resume" && game.dungeonData) {
        // What the battle scene does with the run it is given: build it as it was saved.
        vm::Looks::LoadFromResources();
        engine::Animator::LoadClipTable("clips");
        vm::BattleSceneOptions scene;
        scene.database = game.dataManager.get();
        scene.purchases = &game;
        scene.theme = &testing_support::ShippedTheme();
        vm::HeadlessDriver driver(fx.engine(), scene);
        const auto entered = driver.Load(*game.dungeonData, false);
        EXPECT_TRUE(entered.settled) << entered.error;
        report["state"] = driver.Read();
        vm::Looks::Clear();
    }
    std::cout << ReportPrefix << report.dump() << std::endl;
}

TEST(ResumeAcrossProcesses, OneTownResumesTheSavedRunAndALaterOneDiscardsIt) {
    testing_support::TempFolder folder;
    const std::string store = (folder / "saves.db").string();

    // A run on the third floor, played a little and saved, as a closed game leaves it.
    const nlohmann::json played =
        Battleplay("--store '" + store + "' --level 2 --seed 7 --do 'skip; skip' --save");
    ASSERT_TRUE(played.contains("state"));
    ASSERT_TRUE(played["fresh"].get<bool>());
    const nlohmann::json& saved = played["state"];
    ASSERT_EQ(saved["level"], 2);

    // The next start: the town offers the run and enters it, the level as it was saved.
    const nlohmann::json resumed = Town(store, "resume");
    EXPECT_TRUE(resumed.value("offered", false));
    EXPECT_TRUE(resumed.value("runKept", false)) << "the saved run is entered, not a new one";
    EXPECT_EQ(resumed["nextScene"], static_cast<int>(vm::Global::Scene::BattleScene));
    EXPECT_EQ(resumed["events"], nlohmann::json::parse(R"([{"name":"resume_dungeon",
              "parameters":{"dungeon_level":2}}])"));
    ASSERT_TRUE(resumed.contains("state"));
    const nlohmann::json& now = resumed["state"];
    for (const char* field : {"level", "player", "hp", "mp", "turns"}) {
        EXPECT_EQ(now[field], saved[field]) << field;
    }
    for (const char* group : {"enemies", "mapObjects"}) {
        EXPECT_EQ(ByTile(now[group]), ByTile(saved[group])) << group;
    }

    // Between the two starts the run earns gold of its own, and the account some gold too.
    int goldBefore = 0;
    int checkpointBefore = 0;
    {
        SavedGame between(store);
        ASSERT_NE(between.game->dungeonData, nullptr) << "resuming keeps the run";
        between.game->EarnGold(40);
        between.game->DungeonEarnGold(250);
        between.game->Save();
        goldBefore = between.game->gold();
        checkpointBefore = between.game->maxDungeonLevel();
        EXPECT_EQ(between.game->dungeonGold(), 250);
    }

    // The start after that: the town offers the run again and the player throws it away.
    const nlohmann::json discarded = Town(store, "discard");
    EXPECT_TRUE(discarded.value("offered", false)) << "a run is offered at every start of town";
    EXPECT_FALSE(discarded.value("runKept", true));
    EXPECT_EQ(discarded["nextScene"], static_cast<int>(vm::Global::Scene::CharacterScene))
        << "the player stays in town";
    EXPECT_EQ(discarded["events"], nlohmann::json::parse(R"([{"name":"discard_dungeon",
              "parameters":{"dungeon_level":2}}])"));
    // The run's own gold goes with it; the account's gold and checkpoint stay as they were.
    EXPECT_EQ(discarded["gold"], goldBefore);
    EXPECT_EQ(discarded["maxDungeonLevel"], checkpointBefore);
    {
        SavedGame after(store);
        EXPECT_EQ(after.game->dungeonData, nullptr) << "the discarded run is gone from the file";
        EXPECT_EQ(after.game->gold(), goldBefore);
    }

    // And the next town has nothing to offer; a battle on the file starts a new run.
    const nlohmann::json quiet = Town(store, "discard");
    EXPECT_FALSE(quiet.value("offered", true));
    EXPECT_EQ(quiet["events"], nlohmann::json::array());
    const nlohmann::json next = Battleplay("--store '" + store + "' --level 0 --seed 7");
    EXPECT_TRUE(next.value("fresh", false));
    EXPECT_EQ(next["state"]["level"], 0);
}

} // namespace
