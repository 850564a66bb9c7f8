/*
 * Builds the town screen with its windows and turns presses into new runs, resumed runs, shop
 * visits and adverts. Build creates and wires everything once; Start then offers the saved run or
 * the shop tutorial and binds the job labels. Update refreshes the money, reads the bank key and
 * collects advert rewards by polling. A run starts through StartGame, which may ask for a floor
 * first, and StartAt, which prepares the dungeon before changing scene. The money and the active
 * run are read from GameManager whenever they are needed rather than kept here.
 */
#include "ui/CharacterSceneController.h"

#include "actors/RoguelikeAbilityController.h"
#include "actors/RoguelikeInventoryController.h"
#include "data/GameManager.h"
#include "data/Locale.h"
#include "data/LocaleBinding.h"
#include "data/WindowParts.h"
#include "dungeon/DungeonData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/KitTemplates.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "foundation/Extensions.h"
#include "foundation/KeyTable.h"
#include "foundation/Utils.h"
#include "services/AdManager.h"
#include "services/LogManager.h"
#include "ui/BankController.h"
#include "ui/BattleScene.h"
#include "ui/DialogController.h"
#include "ui/IAPWindowController.h"
#include "ui/InventoryController.h"
#include "ui/ItemHandlers.h"
#include "ui/LevelController.h"
#include "ui/PlayerDataController.h"
#include "ui/ShopController.h"
#include "ui/ShopTutorial.h"
#include "ui/UseItemController.h"

#include <cmath>

namespace vm {

namespace {

using engine::ui::RectTransform;
using engine::ui::Theme;

// A counter at the top-left: an icon and its amount.
engine::ui::Label& Counter(RectTransform& canvas, const char* name, const char* glyph,
                           engine::Color colour, engine::ui::ImageShape shape, float y,
                           const Theme& theme) {
    // The rows are 56 high, so gold at y 28 and gems at y 92 leave a gap of 8 between them. Inside
    // a row the 44 wide icon is followed by text at 60.
    auto& row = engine::ui::CreateElement(name, &canvas);
    row.Place({0, 0}, {360, 56}, {32, y});
    auto& icon = engine::ui::CreateElement("Icon", &row);
    icon.Place({0, 0.5f}, {44, 44}, {0, 0});
    auto& image = icon.gameObject().AddComponent<engine::ui::Image>();
    image.shape = shape;
    image.color = colour;
    image.glyph = glyph;
    // A glyph in the disc's own colour would not stand out on it, so a circle's glyph takes the
    // panel colour. Other shapes use one colour for both.
    image.glyphColor = shape == engine::ui::ImageShape::Circle ? theme.panel : colour;
    auto& text = engine::ui::CreateElement("Amount", &row);
    text.Place({0, 0.5f}, {300, 56}, {60, 0});
    auto& label = engine::ui::AddLabel(text, "Text", "", theme.fontTitle, theme);
    label.alignment = engine::TextAlign::Left;
    return label;
}

// A job's figure and button along the middle of the town.
engine::ui::Button& JobButton(RectTransform& canvas, const char* name, const char* glyph,
                              engine::Color colour, float x, const Theme& theme,
                              engine::ui::Label*& label) {
    // Figures are 240 wide and placed at x -300, 0 and 300, which leaves 60 between neighbours.
    // The button is made without a caption, and its label goes back through the reference
    // parameter so that Start can bind the text.
    auto& figure = engine::ui::CreateElement(name, &canvas);
    figure.Place({0.5f, 0.5f}, {240, 300}, {x, 0});
    auto& frame = figure.gameObject().AddComponent<engine::ui::Image>();
    frame.color = theme.panel;
    auto& disc = engine::ui::CreateElement("Figure", &figure);
    disc.Place({0.5f, 0}, {150, 150}, {0, 30});
    auto& image = disc.gameObject().AddComponent<engine::ui::Image>();
    image.shape = engine::ui::ImageShape::Circle;
    image.color = colour;
    image.glyph = glyph;
    image.raycastTarget = false;
    auto& button = window_parts::AddButton(figure, "Pick", "", {0.5f, 1}, {0, -24}, theme);
    label = &window_parts::ButtonLabel(button);
    return button;
}

} // namespace

CharacterSceneController& CharacterSceneController::Build(RectTransform& canvas, const Theme& theme,
                                                          AdManager* ads) {
    // The town's controls hang under this element, while the windows are built on the canvas
    // itself. The CanvasGroup added here later therefore covers the counters and buttons but not
    // the shop window.
    auto& root = engine::ui::CreateElement("Town", &canvas);
    root.Stretch();
    auto& self = root.gameObject().AddComponent<CharacterSceneController>();
    self.ads_ = ads;
    self.theme_ = &theme;
    self.canvas_ = &canvas;
    self.goldText = &Counter(root, "Gold", "G", {0.85f, 0.68f, 0.25f, 1},
                             engine::ui::ImageShape::Circle, 28, theme);
    self.gemText = &Counter(root, "Gem", "◆", {0.45f, 0.8f, 0.95f, 1},
                            engine::ui::ImageShape::DiamondFrame, 92, theme);
    self.fighterButton =
        &JobButton(root, "Fighter", "F", {0.17f, 0.42f, 0.84f, 1}, -300, theme, self.fighterLabel);
    self.archerButton =
        &JobButton(root, "Archer", "A", {0.3f, 0.5f, 0.3f, 1}, 0, theme, self.archerLabel);
    self.mageButton =
        &JobButton(root, "Mage", "M", {0.5f, 0.3f, 0.6f, 1}, 300, theme, self.mageLabel);
    // Only the fighter can be played for now: the other two read "COMING" and take no press.
    self.archerButton->interactable = false;
    // For the archer and the mage this flag goes together with the Coming label bound in Start;
    // opening a job means changing both.
    self.mageButton->interactable = false;
    self.fighterButton->onClick.Add([&self] { self.PickFighter(); });
    self.archerButton->onClick.Add([&self] { self.PickArcher(); });
    self.mageButton->onClick.Add([&self] { self.PickMage(); });
    // The 20 is only a caption. The amount credited is the one in the reward that Update consumes.
    self.gemButton = &window_parts::AddButton(root, "GemAdvert", "+20 ◆", {1, 0}, {-32, 28}, theme);
    self.gemButton->onClick.Add([&self] { self.ShowAd(); });
    self.levelController = &LevelController::Build(canvas, theme);
    // The town's own controls go quiet while the shop is open.
    auto& townGroup = root.gameObject().AddComponent<engine::ui::CanvasGroup>();
    self.shopButton =
        &window_parts::AddButton(root, "ShopButton", Locale::Temporary, {1, 0}, {-32, 100}, theme);
    self.shopButton->onClick.Add([&self] { self.ShowShop(); });
    self.shopController = &ShopController::Build(canvas, theme, &townGroup);
    self.purchaseWindow = &IAPWindowController::Build(canvas, theme);

    // The town's player for the inventory and bank windows (their buttons read as their keys:
    // the interface texts have no words for them), built from the persistent player
    // when the scene starts.
    engine::Engine& engine = canvas.gameObject().engine();
    // Both controllers must be on the player before the shop is connected below, since the shop's
    // inventoryController is looked up on this object with GetComponent.
    auto& player = engine.CreateObject("TownPlayer");
    player.AddComponent<RoguelikeAbilityController>();
    player.AddComponent<RoguelikeInventoryController>();
    auto& playerData = engine.CreateObject(PlayerDataController::ObjectName);
    playerData.AddComponent<PlayerDataController>().playerObject = player;
    auto& inventory = InventoryController::Build(canvas, theme, &playerData);
    auto& bank = BankController::Build(canvas, theme, &playerData);
    // The captured name is itself a reference, so the handler refers to the window object and not
    // to a local of Build. It stays usable after Build returns, for as long as the window exists.
    window_parts::AddButton(root, "Inventory", "▦ I", {0, 1}, {112, -28}, theme)
        .onClick.Add([&inventory] { inventory.Show(); });
    window_parts::AddButton(root, "Bank", "⌂ B", {0, 1}, {288, -28}, theme).onClick.Add([&bank] {
        bank.Show();
    });
    // This leaves the inventory's key to its own window, whereas the bank's key is read in this
    // class's Update.
    inventory.openOnKey = true;
    self.inventoryWindow = &inventory;
    self.bankWindow = &bank;
    // The shop counts what the town's player carries.
    self.shopController->inventoryController = player.GetComponent<RoguelikeInventoryController>();
    // The item window of the town's inventory and bank sells; no run, so scrolls and maps have
    // no use here.
    UseItemController::Build(canvas, theme, ads).actionForSell = true;
    InstallItemHandlers(nullptr);
    return self;
}

// Gems can be fractional and are rounded down, so 12.9 shows as 12 and the counter does not
// promise a gem the player lacks. Update calls this each frame, so code that changes the money
// need not notify the town.
void CharacterSceneController::RefreshMoney() {
    const GameManager& game = GameManager::Instance();
    goldText->text = IntExtensions::Format(game.gold());
    gemText->text = IntExtensions::Format(static_cast<int>(std::floor(game.gem())));
}

// Without an ad manager, or while no gem advert is ready, the button is hidden altogether rather
// than greyed out.
void CharacterSceneController::RefreshGemButton() {
    gemButton->gameObject().SetActive(ads_ != nullptr && ads_->IsGemAdRead());
}

void CharacterSceneController::OfferSavedRun() {
    auto& dialog = DialogController::Create(*canvas_, false, *theme_);
    // Both answers look the run up again when pressed instead of capturing it when the question
    // opens, and do nothing if it has gone by then.
    dialog.confirmClick = [](DialogController&) {
        GameManager& g = GameManager::Instance();
        if (!g.dungeonData) {
            return;
        }
        const int level = g.dungeonData->dungeonLevel;
        LogManager::Log(LogManager::ResumeDungeon,
                        {{LogManager::DungeonLevel, std::int64_t{level}}});
        // This has to be set before the scene change, because the next load of the battle scene
        // uses it. False resumes the run without the automatic first step.
        SetNextBattleEntry(false);
        Utils::GoBattleScene(level, false);
    };
    dialog.cancelClick = [] {
        GameManager& g = GameManager::Instance();
        if (!g.dungeonData) {
            return;
        }
        // The level is logged before LeaveDungeon because it is read from the run that is being
        // given up.
        LogManager::Log(LogManager::DiscardDungeon,
                        {{LogManager::DungeonLevel, std::int64_t{g.dungeonData->dungeonLevel}}});
        g.LeaveDungeon();
    };
    dialog.Show(Locale::ResumeDungeon());
}

void CharacterSceneController::Start() {
    GameManager& game = GameManager::Instance();
    RefreshMoney();
    // The saved run comes first. When there is one, the tutorial flag stays untouched and the
    // tutorial waits for a later visit without a run.
    if (game.dungeonData) {
        OfferSavedRun();
    } else if (game.gold() > 0 && game.showEnhanceTutorial()) {
        // Shown once, on the first visit with gold to spend.
        game.SetShowEnhanceTutorial(false);
        // The callback holds a handle instead of this because it may run after the town is gone;
        // the handle then yields null and nothing happens.
        engine::Handle<CharacterSceneController> self(*this);
        enhanceTutorial =
            ShopTutorial::Create(*GetComponent<engine::ui::RectTransform>(), *theme_, [self] {
                if (CharacterSceneController* town = self.Get()) {
                    town->ShowShop();
                }
            });
    }
    LocaleBinding::BindText(*archerLabel, Locale::Coming);
    LocaleBinding::BindText(*fighterLabel, Locale::FIGHTER);
    LocaleBinding::BindText(*mageLabel, Locale::Coming);
    RefreshGemButton();
}

void CharacterSceneController::Update() {
    RefreshMoney();
    // A window or question in front keeps its keys.
    if (engine::ui::UiSystem::Of(gameObject().engine()).OpenWindows().empty()) {
        if (engine::Input::GetKeyDown(Keys::Bank) && bankWindow != nullptr) {
            bankWindow->Show();
        }
    }
    // Everything below concerns adverts. Work the town needs without an ad manager has to stay
    // above this return.
    if (ads_ == nullptr) {
        return;
    }
    // Gems are credited when the manager hands over a reward, not when ShowAd is pressed. The
    // counter was already refreshed this frame, so it shows the new total on the next one.
    if (auto reward = ads_->ConsumeGemReward()) {
        GameManager::Instance().EarnGem(static_cast<float>(reward->Amount));
        RefreshGemButton();
    }
}

void CharacterSceneController::ShowAd() {
    if (ads_ != nullptr) {
        ads_->ShowGemAd();
    }
}

// Shared by the shop button and the tutorial's callback.
void CharacterSceneController::ShowShop() {
    if (shopController != nullptr) {
        shopController->ShowWindow();
    }
}

// Below checkpoint 2 there is no floor to choose: a value of 1 starts at floor 0 at once. From 2
// upwards the level window opens, and the floor it reports goes to StartAt.
void CharacterSceneController::StartGame(DataManager::Job job) {
    const int checkpoint = GameManager::Instance().maxDungeonLevel();
    if (checkpoint < 2) {
        StartAt(job, 0);
        return;
    }
    // Set anew on each call and before Show, so the window carries the job just picked and not one
    // from an earlier opening. The job is captured by value because the choice comes after this
    // method has returned.
    levelController->next = [job](int floor) {
        StartAt(job, floor);
    };
    levelController->Show(checkpoint);
}

void CharacterSceneController::StartAt(DataManager::Job job, int floor) {
    LogManager::Log(LogManager::PickCharacter,
                    {{LogManager::Job, std::int64_t{static_cast<int>(job)}},
                     {LogManager::DungeonLevel, std::int64_t{floor}}});
    // The run must exist before the battle scene loads, as that scene is built from the game
    // manager's run. Then the entry is marked fresh, so the player takes the first step, and only
    // after that does the scene change.
    GameManager::Instance().NewDungeon(job, floor);
    SetNextBattleEntry(true);
    Utils::GoBattleScene(floor, true);
}

} // namespace vm
