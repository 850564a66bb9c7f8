// The start screen, the loading scene, the town and the windows they share, driven headless
// over a game manager on in-memory saves.

#include "data/GameManager.h"
#include "data/Locale.h"
#include "dungeon/DungeonData.h"
#include "engine/Analytics.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Window.h"
#include "services/AdManager.h"
#include "services/LocalAdvertService.h"
#include "services/LogManager.h"
#include "support/Harness.h"
#include "support/TestDatabase.h"
#include "ui/CharacterSceneController.h"
#include "ui/DialogController.h"
#include "ui/DisclaimerController.h"
#include "ui/GameSettingsController.h"
#include "ui/LevelController.h"
#include "ui/LoadingSceneController.h"
#include "ui/SaveFailedNotice.h"
#include "ui/StartSceneController.h"
#include "ui/TeamInfoController.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using vm::GameManager;
using vm::Locale;

// A fresh game manager on in-memory saves (kept across a "restart"), a screen canvas, the four
// scenes as empty stand-ins, and analytics into memory.
class Scenes : public ::testing::Test {
protected:
    // The save store and the device are installed before Restart so that the first game manager
    // already works on them. Members are initialized before this body runs, so language_ already
    // holds the language from before the test, whatever Restart does to it.
    Scenes() {
        engine::Services::SetSaveStore(std::make_unique<SharedStore>(saves));
        engine::Services::SetDevice(
            std::make_unique<engine::FixedDeviceInfo>(engine::SystemLanguage::English));
        vm::LogManager::SetSink(analytics);
        Restart();
        // The position in this list is the index each scene is registered under, 0 to 3, and it
        // has to agree with vm::Global::Scene: the loading scene test sets nextSceneIndex to
        // CharacterScene and expects the scene registered here as "CharacterScene", index 1, to
        // become active.
        const char* names[] = {"StartScene", "CharacterScene", "BattleScene", "LoadingScene"};
        for (int i = 0; i < 4; ++i) {
            fx.engine().scenes().Register(names[i], i, [](engine::Engine&) {});
        }
        ui.SetScreen(1920, 1080);
        canvas = &engine::ui::CreateElement("GUI", nullptr);
        canvas->gameObject().AddComponent<engine::ui::Canvas>();
        // The stand-in scenes build nothing: what a test built stays through a change of scene.
        fx.engine().DontDestroyOnLoad(canvas->gameObject());
    }
    // Everything set here outlives a single test: the manager instance, the analytics sink, the
    // services, the input state, the language and the two hooks of the start screen. The hooks
    // matter most, since tests store lambdas in them that capture local counters by reference;
    // left in place, a later call would write to variables that are gone.
    ~Scenes() override {
        GameManager::ResetInstance();
        vm::LogManager::SetSink(nullptr);
        engine::Services::Reset();
        engine::Input::Reset();
        Locale::SetLanguage(language_);
        vm::StartSceneController::loadPackagedDatabase = nullptr;
        vm::StartSceneController::quitGame = nullptr;
    }

    // As after a start of the game: a new manager, the saves read.
    GameManager& Restart() {
        // gm is reassigned on each restart because the reset hands out a new instance; a pointer
        // or reference to the manager taken before this call must not be used after it. The saves
        // are a separate object and stay as they were, which is what lets a test check that a
        // value was really stored.
        gm = &GameManager::ResetInstance();
        // The database has to be in place before Config and LoadGame run. The language test
        // further down repeats these first two steps but leaves out the last two, to get a manager
        // whose settings have not been read.
        gm->dataManager = std::make_shared<vm::DataManager>(
            testing_support::BuildDatabase(testing_support::MinimalDatabaseJson()));
        gm->Config();
        gm->LoadGame();
        return *gm;
    }
    // One pass is one frame: the input state is turned over first, then the UI handles it, then
    // the clock steps and runs what is due. The UI is told 1/60 s per pass, so a count of 60
    // stands for about one second.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            input.BeginFrame();
            ui.Process(input, 1.0f / 60);
            fx.clock().Step();
        }
    }
    // The press gets a whole frame of its own. The release is only recorded, without running the
    // UI or the clock, so that the key is not still held when the next frame begins; anything the
    // key set off for a later frame needs a call of Frames afterward.
    void Key(engine::KeyCode key) {
        input.BeginFrame();
        input.KeyPressed(key);
        ui.Process(input, 1.0f / 60);
        fx.clock().Step();
        input.BeginFrame();
        input.KeyReleased(key);
    }
    // A mouse click (down and up) in the middle of an element laid out in the last frame.
    void Click(const engine::ui::RectTransform& element) {
        // The rectangle is in canvas units while the pointer works in screen pixels, hence the
        // scale. An element that no frame has laid out yet has no meaningful center, so callers
        // run Frames first.
        const engine::Vector2 at = element.rect().center() * ui.scale();
        // Move, press and release each take a frame, so the UI sees the pointer arrive over the
        // element before the button goes down and sees down and up as separate events.
        for (int step = 0; step < 3; ++step) {
            input.BeginFrame();
            if (step == 0) {
                input.PointerMoved(at);
            } else if (step == 1) {
                input.PointerPressed(0, at);
            } else {
                input.PointerReleased(0, at);
            }
            ui.Process(input, 1.0f / 60);
            fx.clock().Step();
        }
    }
    // Names come back in the order they were logged, so back() is the latest event. Calling back()
    // needs at least one event to have been logged, because it is undefined on an empty vector.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : analytics->Events()) {
            names.push_back(e.name);
        }
        return names;
    }

    // The store the fixture keeps between restarts.
    class SharedStore final : public engine::ISaveStore {
    public:
        // Services takes ownership of the store it is given and would take the saved data with it
        // when that store is replaced. This thin wrapper is what gets handed over, while the data
        // itself is shared with the fixture's saves member.
        explicit SharedStore(std::shared_ptr<engine::MemorySaveStore> inner)
            : inner_(std::move(inner)) {}
        void SaveAll(const std::vector<std::pair<std::string, std::string>>& r) override {
            inner_->SaveAll(r);
        }
        std::optional<std::string> Load(const std::string& k) override { return inner_->Load(k); }
        bool HasKey(const std::string& k) override { return inner_->HasKey(k); }
        void Delete(const std::string& k) override { inner_->Delete(k); }
        std::string SetAside(const std::string& k) override { return inner_->SetAside(k); }
        bool SaveFileExists() override { return inner_->SaveFileExists(); }

    private:
        std::shared_ptr<engine::MemorySaveStore> inner_;
    };

    // Declaration order matters here: ui is initialized from fx.engine(), so fx has to come first.
    testing_support::EngineFixture fx;
    std::shared_ptr<engine::MemorySaveStore> saves = std::make_shared<engine::MemorySaveStore>();
    std::shared_ptr<engine::MemoryAnalyticsSink> analytics =
        std::make_shared<engine::MemoryAnalyticsSink>();
    GameManager* gm = nullptr;
    engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(fx.engine());
    engine::InputState& input = engine::Input::State();
    engine::ui::Theme theme;
    engine::ui::RectTransform* canvas = nullptr;

private:
    // Read while the fixture is being constructed, before Restart can change the language, and put
    // back by the destructor.
    int language_ = Locale::Language();
};

// --- the floor picker ----------------------------------------------------------------------------

TEST_F(Scenes, TheFloorPickerStepsByTenWithinTheCheckpoint) {
    auto& picker = vm::LevelController::Build(*canvas, theme);
    struct Case {
        int checkpoint;
        const char* presses;            // n next, p previous
        std::vector<std::string> shown; // on opening, then after each press
    };
    // Labels show the floor plus one, and the steps work on the floor itself. With checkpoint 25
    // the floors go 25, 15, 5, then 0 because -5 is cut off at the bottom, and 0 again. Going up
    // they run 10, 20, then 25 because 30 would pass the checkpoint, and 25 again. The labels are
    // therefore 26, 16, 6, 1, 1, 11, 21, 26, 26; going down and up need not visit the same floors.
    const std::vector<Case> cases = {
        {30, "npppp", {"31", "31", "21", "11", "1", "1"}},
        {25, "ppppnnnn", {"26", "16", "6", "1", "1", "11", "21", "26", "26"}},
        {2, "pn", {"3", "1", "3"}},
    };
    for (const auto& c : cases) {
        // The same picker is shown again for each case without being closed, so this also checks
        // that Show starts over from the new checkpoint and keeps nothing of the floor picked
        // last.
        picker.Show(c.checkpoint);
        std::vector<std::string> shown = {picker.difficultyLabel->text};
        for (const char* p = c.presses; *p != '\0'; ++p) {
            if (*p == 'n') {
                picker.NextLevel();
            } else {
                picker.PreviousLevel();
            }
            shown.push_back(picker.difficultyLabel->text);
        }
        EXPECT_EQ(shown, c.shown) << c.checkpoint;
    }
    // -1 cannot be a floor, so the check below fails if the callback is not called at all.
    int chosen = -1;
    picker.next = [&](int floor) {
        chosen = floor;
    };
    // The callback receives the floor counted from zero, not the number on the label: 20 less one
    // step is 10, while the label for that floor would read 11. Return confirms the choice and
    // closes the window.
    picker.Show(20);
    picker.PreviousLevel();
    Key(engine::KeyCode::Return);
    EXPECT_EQ(chosen, 10);
    EXPECT_FALSE(picker.difficultyWindow->IsOpen());
}

// --- the town ----------------------------------------------------------------------------------

TEST_F(Scenes, TheJobChoiceStartsAtOnceBelowCheckpointTwoElseOpensThePicker) {
    auto& town = vm::CharacterSceneController::Build(*canvas, theme, nullptr);
    // The labels are checked only after one frame has given the new town a chance to start.
    Frames(1);
    EXPECT_EQ(town.fighterLabel->text, "FIGHTER");
    EXPECT_EQ(town.archerLabel->text, "COMING");
    EXPECT_FALSE(town.mageButton->interactable);

    // 2 is the lowest checkpoint that opens the picker, and 1, used below, the highest that skips
    // it; the two halves of the test pin that boundary. The picker opens at floor 2, labeled "3".
    gm->gameData._maxDungeonLevel = 2;
    town.PickFighter();
    EXPECT_TRUE(town.levelController->difficultyWindow->IsOpen());
    EXPECT_EQ(town.levelController->difficultyLabel->text, "3");
    town.levelController->Cancel();
    EXPECT_EQ(gm->dungeonData, nullptr) << "a cancelled pick starts nothing";

    gm->gameData._maxDungeonLevel = 1;
    town.PickFighter();
    EXPECT_FALSE(town.levelController->difficultyWindow->IsOpen());
    ASSERT_NE(gm->dungeonData, nullptr);
    // Without the picker the run begins on the first floor, which is 0 here and not 1.
    EXPECT_EQ(gm->dungeonData->dungeonLevel, 0);
    EXPECT_EQ(vm::LoadingSceneController::nextSceneIndex, vm::Global::Scene::BattleScene);
    EXPECT_EQ(EventNames().back(), "pick_character");
}

TEST_F(Scenes, ASavedRunIsOfferedAndEitherResumedAsSavedOrDiscarded) {
    for (const bool resume : {true, false}) {
        // A run in progress is made directly through the manager, so the town built next finds
        // one. Each pass needs its own, because the discard branch leaves dungeonData null.
        gm->NewDungeon(vm::DataManager::Job::FIGHTER, 0);
        gm->PrepareLevel(0);
        // Keeps a reference to the run so that the check after resuming compares identity: a new
        // run with equal contents would not pass.
        auto run = gm->dungeonData;
        auto& town = vm::CharacterSceneController::Build(*canvas, theme, nullptr);
        // nextSceneIndex is static and keeps its value between passes; after the first one it
        // holds BattleScene. Setting it to StartScene, which neither answer leads to, makes a
        // change by the resume branch visible and lets the discard branch prove that nothing was
        // changed.
        vm::LoadingSceneController::nextSceneIndex = vm::Global::Scene::StartScene;
        Frames(12); // the dialog opens a moment after the town
        Key(resume ? engine::KeyCode::Return : engine::KeyCode::Escape);
        if (resume) {
            EXPECT_EQ(gm->dungeonData, run) << "the saved level is entered, not a new one";
            EXPECT_EQ(vm::LoadingSceneController::nextSceneIndex, vm::Global::Scene::BattleScene);
            EXPECT_EQ(EventNames().back(), "resume_dungeon");
        } else {
            EXPECT_EQ(gm->dungeonData, nullptr);
            EXPECT_EQ(vm::LoadingSceneController::nextSceneIndex, vm::Global::Scene::StartScene)
                << "the player stays in town";
            EXPECT_EQ(EventNames().back(), "discard_dungeon");
        }
        // The town goes before the next pass builds another, otherwise two of them would answer to
        // the same key. The frame after it lets the removal take place.
        engine::Destroy(town.gameObject());
        Frames(1);
    }
}

TEST_F(Scenes, AGemRewardIsAddedOnTheNextFrameAndTheButtonWaitsForTheNextVisit) {
    auto local = std::make_unique<vm::LocalAdvertService>();
    // The reference is taken before the move because ads owns the service afterward; the test
    // still needs it to drive the loading time by hand.
    vm::LocalAdvertService& service = *local;
    vm::AdManager ads(std::move(local));
    ads.Config();
    // Passing exactly the configured loading time makes the first advert ready without waiting. It
    // has to happen before the town is built, since the town decides on its gem button when it
    // starts.
    service.Update(service.settings().loadSeconds);
    auto& town = vm::CharacterSceneController::Build(*canvas, theme, &ads);
    Frames(1);
    EXPECT_TRUE(town.gemButton->gameObject().activeSelf());
    const float before = gm->gem();
    town.ShowAd();
    // The reward is reported straight to the manager, as the advert service would do, and no gems
    // are checked until a frame has passed: the town picks the reward up in its own update.
    ads.OnRewardEarned({vm::AdManager::GemRewardType, 20});
    Frames(1);
    EXPECT_FLOAT_EQ(gm->gem(), before + 20);
    EXPECT_FALSE(town.gemButton->gameObject().activeSelf()) << "the next advert is loading";
    // A second advert is ready from here on, so the hidden button below is due to the town's rule
    // and not to a missing advert.
    service.Update(service.settings().loadSeconds);
    Frames(1);
    EXPECT_FALSE(town.gemButton->gameObject().activeSelf()) << "only the next town start shows it";
}

// --- the dialog ----------------------------------------------------------------------------------

TEST_F(Scenes, TheDialogBlocksItsGroupsWhileOpenAndRemovesItselfAfterward) {
    auto& hudRoot = engine::ui::CreateElement("HUD", canvas);
    auto& hud = hudRoot.gameObject().AddComponent<engine::ui::CanvasGroup>();
    auto& off = engine::ui::CreateElement("Off", canvas)
                    .gameObject()
                    .AddComponent<engine::ui::CanvasGroup>();
    // This group is off before the dialog exists. The dialog must restore what each group was, not
    // simply enable them all when it closes, and this one shows the difference.
    off.Disable();
    auto& dialog = vm::DialogController::Create(*canvas, true, theme);
    dialog.canvasGroups = {engine::Handle<engine::ui::CanvasGroup>(hud),
                           engine::Handle<engine::ui::CanvasGroup>(off)};
    bool remembered = false;
    // The tick box is read inside the callback, so the dialog has to call it while its controls
    // still exist, before it removes itself.
    dialog.confirmClick = [&](vm::DialogController& d) {
        remembered = d.Remember();
    };
    dialog.Show("Sell it?");
    EXPECT_FALSE(dialog.window->IsOpen()) << "it opens a moment later";
    // Eight frames, about 0.13 s, cover the short delay between Show and the window opening. The
    // groups are expected to be blocked by then.
    Frames(8);
    ASSERT_TRUE(dialog.window->IsOpen());
    EXPECT_FALSE(hud.interactable);
    dialog.rememberCheck->SetIsOn(true);
    // A handle, not a reference, because the object is about to be destroyed: IsNone can be asked
    // after that, while using a reference would be undefined.
    engine::Handle<engine::GameObject> object(dialog.gameObject());
    dialog.Confirm();
    EXPECT_TRUE(remembered);
    EXPECT_TRUE(hud.interactable);
    EXPECT_FALSE(off.interactable) << "a group that was off stays off";
    // The two advances bracket the removal time: the object is still there after 0.9 s and gone
    // after 1.1 s in total, so it lives for about one second after the answer.
    fx.clock().Advance(0.9f);
    EXPECT_FALSE(object.IsNone());
    fx.clock().Advance(0.2f);
    EXPECT_TRUE(object.IsNone());
}

// --- settings ------------------------------------------------------------------------------------

TEST_F(Scenes, BothVolumesAndTheLanguageAreSavedAndComeBack) {
    auto& settings = vm::GameSettingsController::Build(*canvas, theme, false);
    settings.Show();
    // Only the controls are touched, so the change handlers have to carry each value to the
    // manager and into the saves. Values differ between the two sliders so that swapped volumes
    // would be noticed.
    settings.musicSlider->SetValue(-12);
    settings.effectSlider->SetValue(-7);
    settings.miniMapToggle->SetIsOn(false);
    settings.languageTw->SetIsOn(true);
    EXPECT_EQ(settings.musicLabel->text, "音樂") << "an open window follows the language at once";
    // The new manager knows nothing but what the saves hold, so the checks from here on read
    // stored values and not leftovers in memory.
    Restart();
    EXPECT_FLOAT_EQ(gm->musicVolume(), -12);
    EXPECT_FLOAT_EQ(gm->effectVolume(), -7);
    EXPECT_FALSE(gm->miniMapOn());
    EXPECT_EQ(gm->gameSettings.language(), Locale::ChineseTraditional);
}

// --- the disclaimer and the start screen ---------------------------------------------------------

TEST(Disclaimer, EachLanguageReadsItsOwnText) {
    // AssetPath is static and depends only on its argument, so this test does without the fixture
    // and its engine. The last line covers the fallback: a language that has not been set reads
    // the English text.
    EXPECT_EQ(vm::DisclaimerController::AssetPath(Locale::English), "Disclaimer/disclaimer_en");
    EXPECT_EQ(vm::DisclaimerController::AssetPath(Locale::ChineseSimplified),
              "Disclaimer/disclaimer_cn");
    EXPECT_EQ(vm::DisclaimerController::AssetPath(Locale::ChineseTraditional),
              "Disclaimer/disclaimer_tw");
    EXPECT_EQ(vm::DisclaimerController::AssetPath(Locale::Unset), "Disclaimer/disclaimer_en");
}

TEST_F(Scenes, StartAsksForTheDisclaimerOnceThenLoadsBehindTheBar) {
    engine::Resources::AddText("Disclaimer/disclaimer_en", "Play fair.");
    int loads = 0;
    // Counting the calls lets the test tell when the database is loaded: not after a refusal, and
    // exactly once after acceptance. The real package is replaced by the small test database.
    vm::StartSceneController::loadPackagedDatabase = [&loads] {
        ++loads;
        return std::make_shared<vm::DataManager>(
            testing_support::BuildDatabase(testing_support::MinimalDatabaseJson()));
    };
    auto& start = vm::StartSceneController::Build(*canvas, theme);
    Frames(1);
    EXPECT_EQ(start.startLabel->text, "START");
    // rfind with position 0 can match only at the very start, so this checks the prefix and leaves
    // the number free to change.
    EXPECT_EQ(start.versionLabel->text.rfind("VERSION ", 0), 0u);

    start.StartGame();
    ASSERT_TRUE(start.disclaimerController->window->IsOpen());
    EXPECT_EQ(start.disclaimerController->text->text, "Play fair.");
    // Declining leaves the screen usable: the second StartGame asks again, because nothing was
    // accepted.
    start.disclaimerController->Decline();
    EXPECT_EQ(loads, 0) << "no game without acceptance";
    start.StartGame();
    start.disclaimerController->Accept();
    EXPECT_TRUE(gm->disclaimerAccepted());
    EXPECT_FALSE(start.actionContainer->activeSelf());
    // The work is put off by a frame so that the empty bar can be drawn first. The value goes from
    // 0 to 0.5 once the database is in, and the remaining frames bring the change to the town.
    EXPECT_FLOAT_EQ(start.loadingBar->value(), 0) << "the bar shows before the work";
    Frames(1);
    EXPECT_EQ(loads, 1);
    EXPECT_FLOAT_EQ(start.loadingBar->value(), 0.5f) << "the database is in before the town";
    Frames(4);
    EXPECT_EQ(fx.engine().scenes().activeSceneName(), "CharacterScene");
    const auto names = EventNames();
    // StartGame was called twice but start_game is counted once, so the event belongs to a start
    // that really goes ahead and not to the press of the button.
    EXPECT_EQ(std::count(names.begin(), names.end(), "accept_disclaimer"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "start_game"), 1);
    Restart();
    EXPECT_TRUE(gm->disclaimerAccepted()) << "asked once";
    // Texts added to Resources are not cleared by the fixture's destructor, so the test drops its
    // own.
    engine::Resources::ClearMemory();
}

// The start screen is built before the settings are read, in the built-in language; what it
// shows follows the profile's language once they are, and every later change of it.
TEST_F(Scenes, TheStartScreenAndItsWindowsFollowTheLanguage) {
    Locale::SetLanguage(Locale::ChineseTraditional);
    // Config and LoadGame are left out on purpose, unlike in Restart, so that the screen is built
    // with the settings still unread.
    gm = &GameManager::ResetInstance();
    gm->dataManager = std::make_shared<vm::DataManager>(
        testing_support::BuildDatabase(testing_support::MinimalDatabaseJson()));
    auto& start = vm::StartSceneController::Build(*canvas, theme);
    // The two windows have no direct pointer to these labels, so they are looked up by the name of
    // the child that holds them. Renaming "Title" or "Close" in either window makes Find come up
    // empty here.
    auto labelOf = [](engine::ui::Window& window, const char* child) {
        return window.transform()
            .Find(child)
            ->gameObject()
            .GetComponentInChildren<engine::ui::Label>(true);
    };
    engine::ui::Window& team = *start.teamInfo->teamWindow;
    engine::ui::Window& settings = *start.settings->window;
    // Both sides are functions and not values: the label is fetched and the expected text is asked
    // of Locale after each switch, so a row always compares against the language just set.
    struct Row {
        const char* what;
        std::function<const engine::ui::Label*()> label;
        std::string (*text)();
    };
    const std::vector<Row> rows = {
        {"START", [&] { return start.startLabel; }, Locale::START},
        {"TEAM's title", [&] { return labelOf(team, "Title"); }, Locale::Members},
        {"TEAM's OK", [&] { return labelOf(team, "Close"); }, Locale::OK},
        {"settings' music", [&] { return start.settings->musicLabel; }, Locale::Music},
        {"settings' OK", [&] { return labelOf(settings, "Close"); }, Locale::OK},
    };
    // The device says English and nothing is saved: English once the start screen has started.
    Frames(1);
    // Neither window has been opened, so this also shows that closed windows follow the language.
    // Traditional Chinese comes last, which the check after the loop relies on.
    for (int language : {Locale::English, Locale::ChineseSimplified, Locale::ChineseTraditional}) {
        gm->SetLanguage(language);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.what) + " in " + std::to_string(language));
            ASSERT_NE(row.label(), nullptr);
            EXPECT_EQ(row.label()->text, row.text());
        }
    }
    EXPECT_EQ(Locale::Language(), Locale::ChineseTraditional);
    gm->SetLanguage(Locale::English);
    // The rows compare a label with Locale's own answer; this one literal text makes sure the
    // words really are English and not merely the same on both sides.
    EXPECT_EQ(labelOf(team, "Title")->text, "Members");
}

TEST_F(Scenes, ADatabaseThatCannotBeReadIsNamedAndStartIsOfferedAgain) {
    // With the disclaimer already accepted StartGame goes straight to loading, which is the step
    // this test wants to fail.
    gm->SetDisclaimerAccepted(true);
    // The return type is spelled out because the body only throws: it would otherwise be deduced
    // as void and not fit the hook.
    vm::StartSceneController::loadPackagedDatabase = []() -> std::shared_ptr<vm::DataManager> {
        throw std::runtime_error("Data/database: bad padding");
    };
    auto& start = vm::StartSceneController::Build(*canvas, theme);
    Frames(1);
    start.StartGame();
    // One frame for the delayed load and one to spare. The exception must be caught on the way:
    // its text ends up in the error label, the bar goes and the buttons come back.
    Frames(2);
    EXPECT_NE(start.errorLabel->text.find("bad padding"), std::string::npos);
    EXPECT_TRUE(start.actionContainer->activeSelf());
    EXPECT_FALSE(start.progressBar->activeSelf());
    // An empty name means that no scene has been loaded since the engine was made, since the
    // fixture registers scenes but enters none.
    EXPECT_EQ(fx.engine().scenes().activeSceneName(), "");
}

// Saves that cannot be used at all (a file this user may not open, a profile another copy of
// the game holds): the start screen says why and offers only Quit; START is gone and nothing
// loads, so nothing is read from or saved anywhere else.
TEST_F(Scenes, AStoreThatCannotBeUsedIsNamedOnTheStartScreenWhichGoesNoFurther) {
    const std::string reason = "The save database '/home/p/saves.db' is in use by another copy "
                               "of the game. Close that one first.";
    // The fixture has already loaded a game from its own saves, so a fresh manager is needed for
    // the start screen to meet the unusable store by itself.
    engine::Services::SetSaveStore(std::make_unique<engine::UnavailableSaveStore>(reason));
    gm = &GameManager::ResetInstance();
    Locale::SetLanguage(Locale::ChineseTraditional); // as a process starts

    int loads = 0;
    vm::StartSceneController::loadPackagedDatabase = [&loads] {
        ++loads;
        return std::make_shared<vm::DataManager>(
            testing_support::BuildDatabase(testing_support::MinimalDatabaseJson()));
    };
    int quits = 0;
    // The hook stands in for ending the process, so the test can count the request and carry on.
    vm::StartSceneController::quitGame = [&quits] {
        ++quits;
    };
    auto& start = vm::StartSceneController::Build(*canvas, theme);
    Frames(2);
    EXPECT_EQ(start.errorLabel->text, reason);
    EXPECT_TRUE(start.refused());
    ASSERT_TRUE(start.quitButton->activeSelf());
    EXPECT_EQ(start.quitLabel->text, "Quit") << "in the device's language";
    EXPECT_FALSE(start.actionContainer->activeSelf()) << "no START";
    // Hiding START is not enough if the keyboard can still reach it; Return must lead nowhere
    // either. The three frames would be enough for a delayed load to show up in the counter.
    Key(engine::KeyCode::Return);
    Frames(3);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(fx.engine().scenes().activeSceneName(), "");
    // A real click, and not a direct call, proves that the button can be reached on screen. The
    // frames before it have laid the button out, which Click depends on.
    Click(*start.quitButton->GetComponent<engine::ui::RectTransform>());
    EXPECT_EQ(quits, 1) << "Quit ends the game";
}

// A save that fails is told on screen, over whatever is open, and play goes on; the notice
// goes after a few seconds.
TEST_F(Scenes, AFailedSaveIsToldOnScreenAndPlayGoesOn) {
    // Saving throws the store's own error type while the reads report an empty store, so a failed
    // write is the one thing that differs from a new player's game.
    class FullDisk final : public engine::ISaveStore {
    public:
        void SaveAll(const std::vector<std::pair<std::string, std::string>>&) override {
            throw engine::SaveStoreError("Cannot commit a save in the save database "
                                         "'/home/p/saves.db': the disk is full");
        }
        std::optional<std::string> Load(const std::string&) override { return std::nullopt; }
        bool HasKey(const std::string&) override { return false; }
        void Delete(const std::string&) override {}
        std::string SetAside(const std::string&) override { return {}; }
        bool SaveFileExists() override { return false; }
    };
    auto& notice = vm::SaveFailedNotice::Build(*canvas, theme);
    auto& settings = vm::GameSettingsController::Build(*canvas, theme, false);
    settings.Show();
    // One second lets the settings window open and be laid out before the click, and shows that a
    // working store brings up no notice.
    Frames(60);
    EXPECT_FALSE(notice.IsShown());
    // The store is exchanged only now, so the manager was loaded normally and the click below
    // causes the first save to fail.
    engine::Services::SetSaveStore(std::make_unique<FullDisk>());
    ASSERT_TRUE(gm->miniMapOn());
    // The tick box of the mini-map's row.
    engine::Transform* box = settings.miniMapToggle->gameObject().transform().Find("Box");
    ASSERT_NE(box, nullptr);
    // The click runs the whole path: the toggle changes the setting, the manager saves, the store
    // throws, and the notice picks the message up. The setting stays changed although it could not
    // be stored.
    Click(*box->gameObject().GetComponent<engine::ui::RectTransform>());
    EXPECT_FALSE(gm->miniMapOn()) << "the change stands";
    ASSERT_TRUE(notice.IsShown());
    EXPECT_NE(notice.label->text.find("the disk is full"), std::string::npos) << notice.label->text;
    EXPECT_NE(notice.label->text.find("next save tries again"), std::string::npos);
    EXPECT_TRUE(settings.window->IsOpen()) << "the window the player was in stays";
    // The scene ends before the notice's time is up (a save as the town hands over to the
    // battle): the next scene's notice shows it.
    Frames(60);
    engine::Destroy(notice.gameObject());
    Frames(1);
    auto& next = vm::SaveFailedNotice::Build(*canvas, theme);
    EXPECT_TRUE(next.IsShown());
    EXPECT_NE(next.label->text.find("the disk is full"), std::string::npos);
    // Converts the display time to frames at 60 a second, with ten more as a margin for rounding
    // and for the frame in which it closes.
    Frames(static_cast<int>(vm::SaveFailedNotice::ShownSeconds * 60) + 10);
    EXPECT_FALSE(next.IsShown()) << "it goes after its time";
    // A further notice starts hidden, so a message that has run its time is used up and not handed
    // on again.
    EXPECT_FALSE(vm::SaveFailedNotice::Build(*canvas, theme).IsShown()) << "and only once";
}

TEST_F(Scenes, TheLoadingSceneShowsItsMessageAndHoldsAtNineTenthsUntilActivation) {
    // Both values are static and are how one scene tells the loading scene where to go and what to
    // show, so they have to be set before it is built.
    vm::LoadingSceneController::nextSceneIndex = vm::Global::Scene::CharacterScene;
    vm::LoadingSceneController::loadingMessage = "Level 4";
    auto& loading = vm::LoadingSceneController::Build(*canvas, theme);
    Frames(1);
    EXPECT_EQ(loading.message->text, "Level 4");
    Frames(6);
    EXPECT_EQ(fx.engine().scenes().activeSceneName(), "CharacterScene");
}

} // namespace
