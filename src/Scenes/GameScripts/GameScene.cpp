/*
 * Runs one match from the menu's backdrop to the result screen. A builder makes the node tree,
 * entering the tree binds its parts to fields and adds map and train, and the signals to the
 * outside are connected at the end of that frame. A run then starts from a save or from the first
 * chest: the frame loop advances clock, income and performance mode, and the director's signals
 * spawn creatures into a grid and a registry. A kill moves a creature to the corpse lists, while
 * new gems, new power-ups and finished bodies wait for one flush a frame.
 */
#include "Scenes/GameScripts/GameScene.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Audio/AudioServer.h"
#include "UI/Dialog/NewEscMenuDialog.h"
#include "Global/InputHandler.h"
#include "Engine/Canvas/Material.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Audio/AudioStream.h"
#include "Engine/Audio/AudioStreamPlayer.h"
#include "Engine/Canvas/Camera2D.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/Path2D.h"
#include "Engine/Canvas/PathFollow2D.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Physics/Area2D.h"
#include "Engine/Physics/PhysicsServer2D.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/TextureButton.h"
#include "Engine/UI/TextureRect.h"
#include "Game.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Boons/BoonDb.h"
#include "Global/Boons/Implementations/CritChanceBoon.h"
#include "Global/Boons/Implementations/EarlyBirdBoon.h"
#include "Global/Boons/Implementations/EarlyInBoon.h"
#include "Global/Boons/Implementations/EarlyRisersBoon.h"
#include "Global/Boons/Implementations/LongGameBoon.h"
#include "Global/Boons/Implementations/RelicRerollBoon.h"
#include "Global/Boons/Implementations/RelicSlotsBoon.h"
#include "Global/DeveloperHooks.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/InGameSFXCollection.h"
#include "Global/Levels.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Rand.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Relics/RightHandRelic.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Global/SeenFile.h"
#include "Global/Sounds.h"
#include "Global/Upgrades/EliteUpgrades.h"
#include "Global/Upgrades/Elite/RecruitmentUpgrade.h"
#include "Global/Upgrades/Custom/PityUpgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "UI/Dialog/SelectCarriageDialog.h"
#include "UI/Components/HotkeyGlyph.h"
#include "UI/Game/CarriageInfo.h"
#include "UI/Components/DamageReportViewerButton.h"
#include "UI/Dialog/DamageReportViewer.h"
#include "UI/Game/DPSMeter.h"
#include "UI/Game/CarriageSelectorView.h"
#include "UI/Game/CreatureTooltip.h"
#include "UI/Game/EnemyLevelUpText.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Pools/CreaturePool.h"
#include "Pools/FlickeringLabelNodePool.h"
#include "Pools/GemPool.h"
#include "Pools/Pools.h"
#include "GameObjects/Items/Gem.h"
#include "GameObjects/Items/MineManager.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUpSpawner.h"
#include "GameObjects/Items/PowerUps.h"
#include "Global/Cheats.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Relics/RelicChest.h"
#include "UI/Components/RelicTooltip.h"
#include "Global/Relics/RelicData.h"
#include "UI/Game/PowerUpBar.h"
#include "Util/AllInReadyNotification.h"
#include "Util/Effects/DamageNumbers.h"
#include "Engine/OS/OS.h"
#include "Util/DeleteAfter.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Util/BossTag.h"
#include "Util/GameSave/GameSaveFileSerializer.h"
#include "Global/Boons/Implementations/BossGemValueBoon.h"
#include "Global/Boons/Implementations/ChestRerollBoon.h"
#include "Global/Relics/DealDevilRelic.h"
#include "Global/Relics/FarmingRunRelic.h"
#include "Global/Relics/LuckyCharmRelic.h"
#include "Global/Relics/QuickRunRelic.h"
#include "Global/UnlockableNotification.h"
#include "Util/Effects/DamageReport.h"
#include "Util/Effects/DamageReportManager.h"
#include "Util/NumberFormat.h"
#include "Util/TicketGenerator.h"
#include "GameObjects/Creatures/LootFairySpawner.h"
#include "UI/Game/TicketGainedPopup.h"
#include "Util/GameTimer.h"
#include "Util/NumberFormat.h"

namespace {
// Made on first use, so the order in which the program's static objects are built does not matter
// to a caller.
const Log& Logger() {
    static const Log log("GameScene");
    return log;
}

// Stops the program only in developer builds that are not test builds. Elsewhere it does nothing,
// so the code after a call still has to cope with a false condition.
void DeveloperAssert([[maybe_unused]] bool condition) {
#if defined(CLATTERMOOR_DEVELOPER_BUILD) && !defined(CLATTERMOOR_TESTING)
    assert(condition);
#endif
}

// The scene in the tree. The scene clears it itself when it leaves the tree or is destroyed, so
// a plain pointer answers as a weak handle would, without taking and dropping a reference count
// on each of the many reads a frame (every hit asks for the scene, some several times).
GameScene* g_Instance = nullptr;

constexpr Engine::Color Opaque{1, 1, 1, 1};
constexpr Engine::Color Transparent{1, 1, 1, 0};

// For parts that are made without a name: the name is set right after adding, because BindLayout
// finds the parts by their node names.
template <class T>
T* AddPart(Engine::Node* parent, const char* name) {
    auto* part = parent->AddNew<T>();
    part->SetName(name);
    return part;
}

Engine::TexturePtr ButtonPicture(const char* path) { return Global::Resources().GetAs<Engine::Texture>(path); }

// One button of the interface-button row: its picture fills it, it takes no focus until the
// row's focus mode lets it.
Engine::TextureButton* AddRowButton(Engine::Node* parent, const char* name, const char* picture, float x) {
    auto* button = parent->AddNew<Engine::TextureButton>(name);
    button->SetTextureNormal(ButtonPicture(picture));
    // The picture's own size is ignored, so exchanging it later (sound on and off, pause and play,
    // the top speed) changes neither the button's square nor the spacing of the row.
    button->SetIgnoreTextureSize(true);
    button->SetStretchMode(Engine::TextureButton::StretchMode::KeepAspectCentered);
    button->SetPosition({x, 0});
    button->SetSize({GameScene::InterfaceButtonSize, GameScene::InterfaceButtonSize});
    button->SetFocusMode(Engine::FocusMode::None);
    button->SetTouchHitMargin(8.0f);
    return button;
}

// One line of the pause help: the action's binding and what it does.
void AddHelpLine(Engine::Node* parent, const char* name, const char* action, const char* text, float y) {
    auto* line = parent->AddNew<Engine::Control>(name);
    line->SetPosition({0, y});
    line->SetSize({360, 32});
    line->SetMouseFilter(Engine::MouseFilter::Ignore);
    line->AddNew<HotkeyGlyph>("Glyph", action, 28.0f);
    auto* label = line->AddNew<Engine::Label>("Text", text);
    // Only a starting place: _OnPauseToggled moves the texts of the help lines into one column
    // behind the widest glyph.
    label->SetPosition({44, 0});
    label->SetSize({316, 32});
    label->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    label->SetFontSize(20);
    label->SetOutline(4, {0, 0, 0, 1});
}

// Hands the match every input event, also while the world is paused (the match's own node
// pauses with the world), and in developer builds the key releases nothing else took.
class MatchInput : public Engine::Node {
public:
    explicit MatchInput(GameScene* scene) : Engine::Node("match_input"), _Scene(scene) {
        SetProcessMode(Engine::ProcessMode::Always);
        SetProcessInput(true);
#if defined(CLATTERMOOR_DEVELOPER_BUILD)
        SetProcessUnhandledInput(true);
#endif
    }
    void Input(Engine::InputEvent& event) override {
        if (GameScene* scene = _Scene.Get()) scene->_HandleInput(event);
    }
    void UnhandledInput(Engine::InputEvent& event) override {
        if (GameScene* scene = _Scene.Get()) scene->_HandleUnhandledKeyRelease(event);
    }

private:
    // Held weakly, so an event that arrives once the match is gone is dropped instead of reaching
    // a dead scene.
    Engine::WeakRef<GameScene> _Scene;
};

// The match's layout: the pools, sounds and timers of the field, and the interface layer with
// the side bar on the right and the run's controls over the play area. Everything starts as the
// menu world shows it: the interface hidden or see-through until a run starts.
std::unique_ptr<Engine::Node> BuildGameScene() {
    auto scene = std::make_unique<GameScene>();
    // BindLayout looks these parts up by path. A part that is renamed or moved here without a
    // change there leaves its field null, and the code using it then quietly does nothing.
    scene->AddNew<CreaturePool>();
    scene->AddNew<GemPool>();
    scene->AddNew<PowerUpSpawner>();
    scene->AddNew<MineManager>();
    scene->AddNew<FlickeringLabelNodePool>();
    scene->AddNew<LootFairySpawner>();
    scene->AddNew<TicketGenerator>();
    scene->AddNew<DamageNumbers>();
    scene->AddNew<DamageReportManager>();
    AddPart<Engine::AudioStreamPlayer>(scene.get(), "train_chugging_sfx");
    AddPart<InGameSFXCollection>(scene.get(), "in_game_sfx");
    auto* hour = scene->AddNew<GameTimer>("check_hour_timer");
    hour->wait_time = GameScene::HourCheckSeconds;
    auto* miner = scene->AddNew<GameTimer>("miner_check_timer");
    miner->wait_time = GameScene::MinerTutorialSeconds;
    // Fires once per start; its handler only shows the miners' tutorial.
    miner->one_shot = true;

    auto* ui = scene->AddNew<Engine::CanvasLayer>("ui_canvas_layer");
    const Engine::Rect2 screen = Game::ScreenRect();
    // What belongs over the field is placed from this width, since the side bar covers the right
    // edge. With a screen 1600 wide and a bar of 400 the play area is 1200, and the clock starts
    // at 1200 / 2 - 60 = 540.
    const float playWidth = screen.size.x - InGameSideBarUI::Width;
    auto* play = ui->AddNew<Engine::Control>("game_screen_container");
    play->SetSize({playWidth, screen.size.y});
    play->SetMouseFilter(Engine::MouseFilter::Ignore);
    // Without the side bar's layout the match is still built; side_bar then stays null, which is
    // why its users test it.
    if (auto layout = Global::Resources().GetAs<Engine::Layout>(InGameSideBarUI::LayoutPath)) {
        std::unique_ptr<Engine::Node> bar = layout->Instantiate();
        bar->SetName("side_bar");
        ui->AddChild(std::move(bar));
    }
    auto* clock = ui->AddNew<Engine::Label>("timer_label", "00:00");
    clock->SetPosition({playWidth / 2 - 60, 12});
    clock->SetSize({120, 32});
    auto* arrow = ui->AddNew<Engine::Label>("start_here", "START HERE >");
    arrow->SetPosition({playWidth - 220, 120});
    arrow->SetSize({200, 32});
    if (std::unique_ptr<CarriageInfo> info = CarriageInfo::Create()) {
        // Beside the field at its right edge, clear of the damage meter and the pause help.
        info->SetName("carriage_info");
        info->SetPosition({playWidth - CarriageInfo::MinSizeDefensive.x - 24, 110});
        ui->AddChild(std::move(info));
    }
    // The interface-button row at the top left: three sound switches, pause and the two speeds.
    auto* row = ui->AddNew<Engine::Control>("trans_buttons_container");
    row->SetPosition({12, 12});
    row->SetSize({6 * GameScene::InterfaceButtonStep, GameScene::InterfaceButtonSize});
    row->SetMouseFilter(Engine::MouseFilter::Ignore);
    // Left to right in the order InterfaceButtons() returns them. BindLayout links each button's
    // focus to its neighbours in that array, so another order here would make the focus jump about
    // on screen.
    const char* buttons[][2] = {{"ui_button", GameScene::UiSoundOnPicture}, {"sfx_button", GameScene::SfxOnPicture},
                                {"music_button", GameScene::MusicOnPicture}, {"pause_button", GameScene::PausePicture},
                                {"speed_2x_button", GameScene::Speed2xPicture}, {"speed_3x_button", GameScene::Speed3xPicture}};
    for (int i = 0; i < 6; ++i) AddRowButton(row, buttons[i][0], buttons[i][1], i * GameScene::InterfaceButtonStep);
    // The tooltip of the row, just below it.
    auto* tooltip = ui->AddNew<Engine::Label>("ui_tooltip");
    tooltip->SetPosition({12, 12 + GameScene::InterfaceButtonSize + 4});
    tooltip->SetSize({6 * GameScene::InterfaceButtonStep, 28});
    tooltip->SetFontSize(18);
    tooltip->SetOutline(4, {0, 0, 0, 1});
    tooltip->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* mode = ui->AddNew<Engine::Label>("mode_label", "UI_PAUSE");
    mode->SetPosition({playWidth / 2 - 160, 56});
    mode->SetSize({320, 44});
    mode->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    mode->SetFontSize(34);
    mode->SetOutline(6, {0, 0, 0, 1});
    mode->SetMouseFilter(Engine::MouseFilter::Ignore);
    // The pause help at the bottom left, above the carriage information's place.
    auto* help = ui->AddNew<Engine::Control>("pause_controls_container");
    help->SetPosition({24, 530});
    help->SetSize({360, 104});
    help->SetMouseFilter(Engine::MouseFilter::Ignore);
    AddHelpLine(help, "help_pause", "pause_game", "UI_HELP_RESUME", 0);
    AddHelpLine(help, "help_toggle_dps", "toggle_dps", "UI_HELP_TOGGLE_DPS", 36);
    AddHelpLine(help, "help_access_interface", "focus_interface_buttons", "UI_HELP_ACCESS_INTERFACE", 72);
    auto* swap = ui->AddNew<Engine::Control>("swap_preview_container");
    swap->SetPosition({playWidth / 2 - 100, 760});
    swap->SetSize({200, 96});
    AddPart<Engine::TextureRect>(swap, "swap_preview_left")->SetSize({96, 96});
    auto* right = AddPart<Engine::TextureRect>(swap, "swap_preview_right");
    right->SetPosition({104, 0});
    right->SetSize({96, 96});
    ui->AddNew<PowerUpBar>();
    auto* meter = ui->AddNew<DPSMeter>();
    meter->SetPosition({12, 300});
    meter->SetSize({280, 200});
    ui->AddNew<CreatureTooltip>()->SetName("creature_tooltip");
    ui->AddNew<RelicTooltip>("relic_tooltip");
    // The relic bar: a row of relic icons at the top left of the play area, in a frame that
    // scrolls sideways once the row is wider than the play area and moves aside for the damage
    // meter. The frame itself lets clicks through to the field.
    auto* relicFrame = ui->AddNew<Engine::ScrollContainer>("relic_bar_frame");
    relicFrame->SetPosition({0, 220});
    relicFrame->SetSize({playWidth, 64});
    relicFrame->SetCustomMinimumSize({playWidth, 64});
    relicFrame->SetVerticalScrollMode(Engine::ScrollContainer::ScrollMode::Disabled);
    relicFrame->SetMouseFilter(Engine::MouseFilter::Ignore);
    AddPart<RelicManager>(relicFrame, "relic_manager");
    auto* ticketBox = ui->AddNew<Engine::Control>("ticket_container");
    ticketBox->SetPosition({12, 180});
    ticketBox->SetSize({160, 32});
    ticketBox->AddNew<Engine::Label>("ticket_label", "0");
    auto* open = ui->AddNew<Engine::Button>("open_carriage_view", "TRAIN");
    open->SetSize({160, 48});
    return scene;
}
CLATTERMOOR_REGISTER_LAYOUT(GameScene::LayoutPath, BuildGameScene);
} // namespace

// ---------------------------------------------------------------------------------------
// Construction, entering and leaving the tree

GameScene::GameScene() : Engine::Node2D("GameScene") {
    // The director itself is made only when a run starts; asking for its layout now lets it load
    // in the background until then.
    Global::Resources().BackgroundLoad(std::string(EndlessModeRunner::LayoutPath));
    IsGameOver = false;
    // Global::GameState() names this match from its construction on, while Instance() does so only
    // from entering the tree. The save callbacks and GetDifficulty go by the first.
    Global::SetGameState(this);
}

GameScene::~GameScene() {
    // The pooled creatures and gems on the field go back to their pools and are freed before
    // the children die.
    if (creature_pool) creature_pool->Clear();
    if (gem_pool) gem_pool->Clear();
    // Only if this scene is still the current one: a new match may have entered the tree before
    // the old one is destroyed, and its pointer has to stay.
    if (g_Instance == this) g_Instance = nullptr;
}

GameScene* GameScene::Instance() { return g_Instance; }

bool GameScene::IsBossOnMap() {
    const GameScene* scene = Instance();
    return scene && scene->num_boss > 0;
}

// The running match's own difficulty comes first, since it may differ from the one now chosen in
// the menu; the global setting is asked only without a match.
Global::Difficulty GameScene::GetDifficulty() {
    if (const GameScene* scene = Global::GameState()) return scene->stats.GameDifficulty;
    return Global::GetDifficulty();
}

// Runs once, from EnterTree, before map and train exist. It turns the paths of the built tree into
// fields, gives the interface its menu look and connects the buttons and timers. Fields may come
// out null, which is the reason for the checks throughout this class.
void GameScene::BindLayout() {
    creature_pool = GetNode<CreaturePool>("creature_pool", true);
    gem_pool = GetNode<GemPool>("gem_pool", true);
    damage_numbers = GetNode<DamageNumbers>("damage_numbers", true);
    train_chugging_sfx = GetNode<Engine::AudioStreamPlayer>("train_chugging_sfx", true);
    in_game_sfx = GetNode<InGameSFXCollection>("in_game_sfx", true);
    flicker_label_pool = GetNode<FlickeringLabelNodePool>("flicker_label_pool", true);
    power_up_spawner = GetNode<PowerUpSpawner>("power_up_spawner", true);
    loot_fairy_spawner = GetNode<LootFairySpawner>("loot_fairy_spawner", true);
    mine_manager = GetNode<MineManager>("mine_manager", true);
    tickets = GetNode<TicketGenerator>("tickets", true);
    relic_manager = GetNode<RelicManager>("ui_canvas_layer/relic_bar_frame/relic_manager", true);
    check_hour_timer = GetNode<GameTimer>("check_hour_timer", true);
    miner_check_timer = GetNode<GameTimer>("miner_check_timer", true);
    ui_canvas_layer = GetNode<Engine::CanvasLayer>("ui_canvas_layer", true);
    side_bar = GetNode<InGameSideBarUI>("ui_canvas_layer/side_bar", true);
    timer_label = GetNode<Engine::Label>("ui_canvas_layer/timer_label", true);
    start_here = GetNode<Engine::Control>("ui_canvas_layer/start_here", true);
    carriage_info = GetNode<CarriageInfo>("ui_canvas_layer/carriage_info", true);
    trans_buttons_container = GetNode<Engine::Control>("ui_canvas_layer/trans_buttons_container", true);
    pause_button = GetNode<Engine::BaseButton>("ui_canvas_layer/trans_buttons_container/pause_button", true);
    music_button = GetNode<Engine::BaseButton>("ui_canvas_layer/trans_buttons_container/music_button", true);
    sfx_button = GetNode<Engine::BaseButton>("ui_canvas_layer/trans_buttons_container/sfx_button", true);
    ui_button = GetNode<Engine::BaseButton>("ui_canvas_layer/trans_buttons_container/ui_button", true);
    speed_2x_button = GetNode<Engine::BaseButton>("ui_canvas_layer/trans_buttons_container/speed_2x_button", true);
    speed_3x_button = GetNode<Engine::BaseButton>("ui_canvas_layer/trans_buttons_container/speed_3x_button", true);
    mode_label = GetNode<Engine::Label>("ui_canvas_layer/mode_label", true);
    pause_controls_container = GetNode<Engine::Control>("ui_canvas_layer/pause_controls_container", true);
    help_pause = GetNode<Engine::Control>("ui_canvas_layer/pause_controls_container/help_pause", true);
    help_toggle_dps = GetNode<Engine::Control>("ui_canvas_layer/pause_controls_container/help_toggle_dps", true);
    help_access_interface = GetNode<Engine::Control>("ui_canvas_layer/pause_controls_container/help_access_interface", true);
    swap_preview_container = GetNode<Engine::Control>("ui_canvas_layer/swap_preview_container", true);
    swap_preview_left = GetNode<Engine::TextureRect>("ui_canvas_layer/swap_preview_container/swap_preview_left", true);
    swap_preview_right = GetNode<Engine::TextureRect>("ui_canvas_layer/swap_preview_container/swap_preview_right", true);
    ui_tooltip = GetNode<Engine::Label>("ui_canvas_layer/ui_tooltip", true);
    power_up_bar = GetNode<PowerUpBar>("ui_canvas_layer/power_up_bar", true);
    dps_meter = GetNode<DPSMeter>("ui_canvas_layer/dps_meter", true);
    creature_tooltip = GetNodeOrNull("ui_canvas_layer/creature_tooltip");
    relic_tooltip = GetNode<RelicTooltip>("ui_canvas_layer/relic_tooltip", true);
    ticket_container = GetNode<Engine::Control>("ui_canvas_layer/ticket_container", true);
    ticket_label = GetNode<Engine::Label>("ui_canvas_layer/ticket_container/ticket_label", true);
    open_carriage_view = GetNode<Engine::BaseButton>("ui_canvas_layer/open_carriage_view", true);
    game_screen_container = GetNode<Engine::Control>("ui_canvas_layer/game_screen_container", true);

    // The menu world's look: the run's interface comes with the run.
    for (Engine::CanvasItem* item : {static_cast<Engine::CanvasItem*>(side_bar), static_cast<Engine::CanvasItem*>(timer_label),
                                     static_cast<Engine::CanvasItem*>(start_here)})
        if (item) item->SetModulate(Transparent);
    // Side bar, clock and arrow above are only made transparent, as the start of a run fades them
    // in. This group is hidden outright, and each item is shown by the event it belongs to.
    for (Engine::CanvasItem* item :
         {static_cast<Engine::CanvasItem*>(carriage_info), static_cast<Engine::CanvasItem*>(trans_buttons_container),
          static_cast<Engine::CanvasItem*>(mode_label), static_cast<Engine::CanvasItem*>(pause_controls_container),
          static_cast<Engine::CanvasItem*>(swap_preview_container), static_cast<Engine::CanvasItem*>(ticket_container),
          static_cast<Engine::CanvasItem*>(open_carriage_view)})
        if (item) item->Hide();
    for (Engine::BaseButton* button : {pause_button, music_button, sfx_button, ui_button, speed_2x_button, speed_3x_button})
        if (button) button->Hide();
    for (Engine::BaseButton* button : {speed_2x_button, speed_3x_button})
        if (button) button->SetToggleMode(true);
    if (open_carriage_view) open_carriage_view->Pressed.Connect(this, &GameScene::_OnOpenCarriageViewPressed);
    // The row's presses; the row walks left and right and keeps the focus inside it.
    if (pause_button) pause_button->Pressed.Connect(this, &GameScene::_OnPauseButtonPressed);
    if (music_button) music_button->Pressed.Connect(this, &GameScene::_OnMusicButtonPressed);
    if (sfx_button) sfx_button->Pressed.Connect(this, &GameScene::_OnSfxButtonPressed);
    if (ui_button) ui_button->Pressed.Connect(this, &GameScene::_OnUiButtonPressed);
    if (speed_2x_button) speed_2x_button->Toggled.Connect(this, &GameScene::_OnSpeed2xButtonToggled);
    if (speed_3x_button) speed_3x_button->Toggled.Connect(this, &GameScene::_OnSpeed3xButtonToggled);
    const auto row = InterfaceButtons();
    // A button leads to its neighbours by name: the one at place 2 goes left to place 1 and right
    // to place 3. At an end of the row, or beside a missing button, the neighbour is the button
    // itself ("."), as it is for up and down, so the arrow keys cannot leave the row.
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!row[i]) continue;
        row[i]->SetFocusNeighbor(Engine::SideLeft, i > 0 && row[i - 1] ? "../" + row[i - 1]->GetName() : ".");
        row[i]->SetFocusNeighbor(Engine::SideRight, i + 1 < row.size() && row[i + 1] ? "../" + row[i + 1]->GetName() : ".");
        row[i]->SetFocusNeighbor(Engine::SideTop, ".");
        row[i]->SetFocusNeighbor(Engine::SideBottom, ".");
    }
    // The match's input, also while the world is paused (the world's own nodes pause).
    AddChild(std::make_unique<MatchInput>(this));
    if (train_chugging_sfx) {
        train_chugging_sfx->SetStream(Sounds::GetSoundEffect(TrainChuggingSoundPath));
        // Loops the train sound by hand: each time it ends it starts again, until a run's end sets
        // in_game_over_animation.
        train_chugging_sfx->Finished.Connect(this, [this] {
            if (!in_game_over_animation && train_chugging_sfx) train_chugging_sfx->Play();
        });
    }
    if (check_hour_timer) check_hour_timer->timeout.Connect(this, &GameScene::_OnSurviveTimerTimeout);
    if (miner_check_timer) miner_check_timer->timeout.Connect(this, &GameScene::_OnMinerCheckTimerTimeout);
    if (mine_manager) mine_manager->MineTimeout.Connect(this, &GameScene::_OnMinerTimeout);
}

void GameScene::EnterTree() {
    // Set before the early return, because ExitTree clears it: a scene that enters the tree again
    // has to answer Instance() even though nothing is built a second time.
    g_Instance = this;
    if (tile_map || _SetUp) return; // the world is built once; re-entering keeps it
    BindLayout();
    if (side_bar) side_bar->SetZIndex(Global::Z_UIBackground);
    // Has to come before the first creature is added, since _AddCreature enters each one in this
    // grid.
    unit_grid.Initialize(128.0);
    // The miners' payout joins here with the mine manager.
    std::unique_ptr<Train> train = TrainDb::RandomTrain();
    // The map goes first: it fills path, and SetTrain hangs the train under that path and gives it
    // to the train as its track.
    SetMap(MapOverride.empty() ? Levels::Random() : MapOverride);
    SetTrain(std::move(train));
    Global::SetRelics(relic_manager);
    Pools::SetFlickeringLabelPool(flicker_label_pool);
    if (timer_label) timer_label->SetZIndex(Global::Z_UIModalBackground - 3);
    SetPhysicsProcess(true);
    SetProcess(true);
    // Room for a crowded field, so the kill path does not grow its lists mid-run.
    dead_creatures.reserve(KeptCorpseRoom);
    _Fades.reserve(KeptCorpseRoom);
    _PendingReleases.reserve(KeptCorpseRoom);
    _PendingGems.reserve(GemPool::MaxPoolSize);
    _FocusConnection = Engine::OS::Get().FocusChanged.Connect(this, &GameScene::_OnFocusChanged);
    // The rest of the set-up waits for the end of the frame. The weak handle turns the call into
    // nothing if the scene is destroyed before then.
    Engine::CallDeferred([self = Engine::WeakRef<GameScene>(this)] {
        if (GameScene* scene = self.Get()) scene->SetUp();
    });
}

// Second half of entering the tree: connects the scene to the config, side bar, platform, relics,
// tickets and upgrades, registers the save block and sets normal speed. _SetUp is set last; from
// then on EnterTree returns early, so none of these connections is made twice.
void GameScene::SetUp() {
    GameConfig& config = Global::Config();
    config.ConfigUpdated.Connect(this, &GameScene::_OnConfigUpdated);
    // Called by hand once, because the signal reports only later changes and StartTrainSound below
    // needs the two volumes worked out there.
    _OnConfigUpdated();
    Global::InitializeGame(this);
    StartTrainSound();
    if (side_bar) {
        side_bar->RefreshGoldDisplay();
        side_bar->UpgradeDialogOpened.Connect(this, &GameScene::_OnDialogOpened);
        side_bar->RollDialogOpened.Connect(this, &GameScene::_OnDialogOpened);
        side_bar->UpgradeDialogClosed.Connect(this, &GameScene::_OnDialogClosed);
        side_bar->RollDialogClosed.Connect(this, &GameScene::_OnDialogClosed);
        side_bar->AllInStarted.Connect(this, &GameScene::_OnAllInStarted);
        side_bar->GoldCollected.Connect(this, &GameScene::_OnGoldAdded);
        // Gold still buffered is already counted in the statistics: it goes into the run's
        // gold before a save of this world writes anything, or it would be lost with the save.
        GameSaveFile::BeforeSave().Connect(side_bar, [this] {
            // A newer match may already be the current one while this scene still lives; a save of
            // that world must not set off this side bar.
            if (Global::GameState() == this && side_bar) side_bar->ForceDumpGoldBuffer();
        });
    }
    if (Game* game = Game::Instance()) game->PauseToggled.Connect(this, &GameScene::_OnPauseToggled);
    if (PlatformAPI* platform = PlatformAPI::Instance())
        platform->InputDeviceChanged.Connect(this, &GameScene::_OnInputDeviceChanged);
    for (Engine::BaseButton* button : InterfaceButtons()) {
        if (!button) continue;
        // The signals do not say which button sent them, so each lambda carries its own. The
        // buttons are part of this scene's tree, and the pointer is used only while the button
        // itself is emitting.
        button->MouseEntered.Connect(this, [this, button] { _OnInterfaceButtonMouseEnter(button); });
        button->MouseExited.Connect(this, [this, button] { _OnInterfaceButtonMouseExit(button); });
        button->FocusEntered.Connect(this, [this, button] { _OnInterfaceButtonFocusEnter(button); });
        button->FocusExited.Connect(this, [this, button] { _OnInterfaceButtonFocusExit(button); });
    }
    if (relic_manager) {
        relic_manager->RelicsChanged.Connect(this, &GameScene::_OnRelicsChanged);
        relic_manager->RelicAdded.Connect(this, &GameScene::_OnRelicAdded);
        // The relic bar moves aside while the damage meter is open.
        if (dps_meter) {
            dps_meter->Expanding.Connect(relic_manager, &RelicManager::OnDpsMeterExpanded);
            dps_meter->Collapsing.Connect(relic_manager, &RelicManager::OnDpsMeterCollapsed);
            dps_meter->StayOpenToggled.Connect(this, &GameScene::_on_dps_meter_stay_open_toggled);
        }
    }
    if (tickets) tickets->TicketsGained.Connect(this, &GameScene::_OnTicketsGained);
    for (Upgrade* upgrade : Upgrades::All()) upgrade->Upgraded.Connect(this, &GameScene::_OnBasicUpgradeUpgraded);
    for (EliteUpgrade* upgrade : EliteUpgrades::All()) upgrade->Upgraded.Connect(this, &GameScene::_OnEliteUpgradeUpgraded);
    // One upgrade is enough: the handler only switches the payout on, so the connection ends after
    // the first call. A continued run gets the same flag from _CheckRecruitmentStatus.
    EliteUpgrades::Recruitment().Upgraded.Connect(this, &GameScene::_OnRecruitmentUpgraded, Engine::ConnectOneShot);
    RegisterSaveBlock();
    _SetGameSpeed(1.0);
    _SetUp = true;
}

// Cuts the links from outside into this world: the registry forgets its creatures, the director is
// queued for freeing, pointer picking loses its camera function, and the global pointers are
// cleared if they are still this scene's.
void GameScene::ExitTree() {
    creatures.Clear();
    if (train_chugging_sfx) train_chugging_sfx->Stop();
    FreeDirector();
    if (Engine::SceneTree* tree = GetTree())
        if (Engine::PhysicsServer2D* physics = Engine::PhysicsServer2D::For(tree)) physics->SetScreenToWorld(nullptr);
    if (g_Instance == this) g_Instance = nullptr;
    if (Global::Relics() == relic_manager) Global::SetRelics(nullptr);
}

void GameScene::PhysicsProcess(double delta) {
    // Stands before the early return, so the registry is tidied while the world is paused or the
    // run is over as well.
    creatures.Compact();
    if (is_paused || in_game_over_animation) return;
    if (Train* t = GetTrain()) t->UpdatePosition(delta * GameVars::GameSpeed);
}

// ---------------------------------------------------------------------------------------
// The frame loop and the performance mode

GameScene::Limits GameScene::LimitsFor(bool handheld, double game_speed) {
    // Gives the creature counts at which UpdatePerformanceMode changes mode. From triple speed on
    // another set applies: 3.0 and 5.0 take it, 2.0 does not.
    if (handheld) return game_speed >= 3.0 ? HandheldLimits3xSpeed : HandheldLimits;
    return game_speed >= 3.0 ? DesktopLimits3xSpeed : DesktopLimits;
}

// Read by _OnObjectiveAttacked, which sounds its alert only while the window is in the background.
void GameScene::_OnFocusChanged(bool focused) { tabbed_out = !focused; }

void GameScene::Process(double delta) {
    // Corpses fade in game time whenever the world runs.
    if (!is_paused) AdvanceFades(delta);
    // Before a run starts, while paused and after its end nothing below happens, so clock, income
    // and cooldown stand still together. Only the corpse fades above go on in an unpaused world
    // without a run.
    if (!started || is_paused || in_game_over_animation) return;
    // 1.
    UpdatePerformanceMode(delta);
    // 2. The run clock; the score is copied with it, so the statistics never lag a gain.
    GameVars::ElapsedTimeSeconds += delta;
    stats.TimeElapsed = GameVars::ElapsedTimeSeconds;
    const EndlessModeRunner* director = GetDirector();
    // Without a director the scaling counts as 1, the neutral factor.
    stats.Scaling = director ? director->Scaling : 1.0;
    stats.Score = GameVars::GetScore();
    // 3. The all-in cooldown counts only while the run runs, for a player who has the feature.
    if (Cheats::AllInAlwaysAvailable) {
        GameVars::AllInCooldownRemainingSeconds = 0.0;
    } else if (all_in_unlocked && GameVars::AllInCooldownRemainingSeconds > 0.0) {
        // The value is set to exactly 0 once it is used up, so the test above fails from the next
        // frame on and the notification shows only once. From 0.010 with a delta of 0.016 it would
        // otherwise stay at -0.006.
        GameVars::AllInCooldownRemainingSeconds -= delta;
        if (GameVars::AllInCooldownRemainingSeconds <= 0.0) {
            GameVars::AllInCooldownRemainingSeconds = 0.0;
            AllInReadyNotification::Show();
        }
    }
    // 4. The label changes once a second.
    if (timer_label && timer_label->IsVisible()) {
        const auto whole = static_cast<std::int64_t>(GameVars::ElapsedTimeSeconds);
        // Compares whole seconds, so the text is formatted once a second and not once a frame:
        // 61.2 and 61.9 are both 61, and 62.0 brings the next text.
        if (whole != _ShownClockSecond) {
            _ShownClockSecond = whole;
            timer_label->SetText(NumberFormat::FormatTimestamp(GameVars::ElapsedTimeSeconds));
        }
    }
    // 5. Basic income.
    if (GameVars::BasicIncome > 0.0) {
        _basic_income_timer += delta;
        // The timer restarts at 0, so a frame makes one payment at most. What is paid is a share
        // of the gold held at that moment, so the amount grows with the player's savings.
        if (_basic_income_timer >= GameVars::BasicIncomeIntervalSeconds) {
            _basic_income_timer = 0.0;
            const LargeNumber gold = GameVars::GoldCount.multiply_percent(GameVars::BasicIncome);
            basic_income_gpm.AddGoldLargeNumber(gold);
            Engine::Vector2 where = GetObjectivePosition();
            where.y -= 45.0f;
            // The popup starts 45 units above the objective, as y grows downwards. The amount goes
            // through the side bar like other gold, which also brings it into the statistics.
            AddGoldLargeNumber(gold, true, where);
        }
        basic_income_gpm.UpdateGameTime(delta);
    }
    // 6. Recruitment.
    if (_recruitment_active) {
        _recruitment_timer += delta;
        if (_recruitment_timer >= RecruitmentUpgrade::RecruitmentIntervalSeconds) {
            _recruitment_timer = 0.0;
            GameVars::OtherMiners.mutable_add_int(RecruitmentUpgrade::GetMinersToRecruit());
            if (side_bar) side_bar->MarkStatsDirty();
        }
    }
    // 7. Timed tutorials.
    if (show_first_tutorial && GameVars::ElapsedTimeSeconds > 3.0) {
        show_first_tutorial = false;
        Global::Meta().ShowTutorial("TUTORIAL_GEM");
        if (side_bar)
            side_bar->RollDialogClosed.Connect(this, [this] {
                // Closing the first roll dialog starts a further wait of 3 seconds before the
                // pause tutorial. The connection is one-shot, so later dialogs do not bring it
                // again.
                if (Engine::SceneTree* tree = GetTree()) {
                    auto timer = tree->CreateTimer(3.0, true, false, false);
                    timer->Timeout.Connect(this, [] { Global::Meta().ShowTutorial("TUTORIAL_PAUSE"); });
                }
            }, Engine::ConnectOneShot);
    }
    if (show_more_tutorial && GameVars::ElapsedTimeSeconds > 30.0) {
        show_more_tutorial = false;
        Global::Meta().ShowTutorial(PlatformAPI::IsUsingPhone() ? "TUTORIAL_SWAP_VIEW_MOBILE" : "TUTORIAL_SWAP_VIEW");
    }
    // 8. A requested save holds the boss just spawned.
    if (_force_save_next_frame) {
        // The flag is cleared before the save is posted, so one request makes one save. The time
        // is noted because _OnBossSpawnTimerTimeout measures from it when the next save is due
        // during an unbroken row of bosses.
        _force_save_next_frame = false;
        _last_save = GameVars::ElapsedTimeSeconds;
        Engine::CallDeferred([] { (void)GameSaveFile::SaveState(true); });
    }
    // 9.
    if (GameVars::AutoOpenRelicChests) _ProcessAutoOpenRelicChests();
    // 10.
    _damage_numbers_this_frame = 0;
}

// Judges by the frame rate first and by the number of creatures second. For a ceiling of 60, up to
// 45 frames a second is Heavy and anything from there to below 58 is Light, both at once; from 58
// on the creatures decide. Each of these triggers resets the recovery timer, so Off returns only
// after a full quiet spell.
void GameScene::UpdatePerformanceMode(double delta) {
    const Engine::SceneTree* tree = GetTree();
    const double fps = tree ? tree->GetFramesPerSecond() : FrameRateCeiling;
    // A cap of 0 or less means none. Otherwise the lower of the two counts: measured against 60, a
    // player who caps the game at 30 would look overloaded in each frame.
    const double ceiling = _fps_cap <= 0 ? FrameRateCeiling : std::min<double>(_fps_cap, FrameRateCeiling);
    if (fps <= ceiling - 15.0) {
        performance_mode = PerformanceMode::Heavy;
        _time_since_performance_increase_seconds = 0.0;
        return;
    }
    if (fps < ceiling - 2.0) {
        performance_mode = PerformanceMode::Light;
        _time_since_performance_increase_seconds = 0.0;
        return;
    }
    const auto n = static_cast<std::int64_t>(creatures.Size());
    if (n >= limits[2]) {
        performance_mode = PerformanceMode::Heavy;
        _time_since_performance_increase_seconds = 0.0;
        return;
    }
    // From Off, a count below limits[2] changes nothing: limits[0] and limits[1] matter only on
    // the way back from a heavier mode.
    if (performance_mode == PerformanceMode::Off) return;
    _time_since_performance_increase_seconds += delta;
    // After the delay a count of limits[1] or more allows Light, and one below limits[0] allows
    // Off. Between the two the mode stays as it is while the timer runs on, so the change comes in
    // the first frame in which the count leaves that band.
    if (_time_since_performance_increase_seconds >= c_PerformanceModeRecoveryDelay) {
        if (n >= limits[1]) {
            performance_mode = PerformanceMode::Light;
            _time_since_performance_increase_seconds = 0.0;
        } else if (n < limits[0]) {
            performance_mode = PerformanceMode::Off;
        }
    }
}

void GameScene::_ProcessAutoOpenRelicChests() {
    int opened = 0;
    // Walks from the back, so an erase does not move the entries still to be visited. The limit
    // per frame spreads a large backlog over several frames.
    for (std::size_t i = relic_chests.size(); i-- > 0 && opened < MaxAutoOpenedChestsPerFrame;) {
        RelicChest* chest = relic_chests[i].Get();
        if (!chest) continue;
        if (GameVars::ElapsedTimeSeconds - chest->SpawnGameTimeSeconds <= AutoOpenChestAgeSeconds) continue;
        const RelicRarity rarity = chest->Rarity;
        relic_chests.erase(relic_chests.begin() + static_cast<std::ptrdiff_t>(i));
        // The chest leaves the list before it is queued for freeing, so from here on neither a key
        // press nor a save can find it.
        chest->QueueFree();
        ++opened;
        bool added = false;
        if (relic_manager) {
            for (const RelicData& relic : relic_manager->GetRandomRelics(static_cast<int>(GameVars::RelicsOffered), rarity)) {
                // Takes the first offer that is not unique, has a count above 0 and is accepted by
                // the relic manager; the others are passed over.
                if (relic.Count <= 0 || relic.IsUnique) continue;
                if (relic_manager->AddRelic(relic, relic.SelectedCarriage)) {
                    Logger().Info("Auto-added relic '{}'", relic.Key);
                    added = true;
                    break;
                }
            }
        }
        if (!added) {
            Logger().Warn("Auto-add failed (no relic available for picking)");
            // No offer could be taken, so the opened chest pays 50 free rolls instead.
            GameVars::FreeRolls.mutable_add_int(50);
        }
    }
}

void GameScene::StartTrainSound() {
    if (!train_chugging_sfx) return;
    // The menu world plays the train at the level made from a quarter of the volume, a run at the
    // full one; _OnConfigUpdated works out both.
    train_chugging_sfx->SetVolumeDb(static_cast<float>(started ? end_sfx_sound : start_sfx_sound));
    train_chugging_sfx->Play();
}

// ---------------------------------------------------------------------------------------
// Map and train

void GameScene::SetMap(const std::string& map_path) {
    // An empty path, an unknown layout and a layout that makes nothing all end in the same logged
    // error. tile_map and the map's parts then stay as they were.
    auto layout = map_path.empty() ? nullptr : Global::Resources().GetAs<Engine::Layout>(map_path);
    std::unique_ptr<Engine::Node> map = layout ? layout->Instantiate() : nullptr;
    if (!map) {
        Logger().Error("Failed to load map: {}", map_path);
        return;
    }
    SetMap(std::move(map));
}

void GameScene::SetMap(std::unique_ptr<Engine::Node> map) {
    if (!map) {
        Logger().Error("Failed to load map: {}", "<none>");
        return;
    }
    // Read before the map is moved into the tree: afterwards the pointer is empty, and the errors
    // below need the name.
    const std::string name = map->GetName();
    // The type is tested after adding, so a map that is not a 2D node stays in the tree, but none
    // of its parts are bound.
    auto* node = dynamic_cast<Engine::Node2D*>(AddChild(std::move(map), 0));
    tile_map = node;
    if (!node) {
        Logger().Error("Failed to load map: {} is not a 2D map", name);
        return;
    }
    // A missing part is a fault of the map's layout: named, and the match is not usable.
    const auto require = [&](auto* part, const char* child, const char* kind) {
        // The part is handed back even when it is missing, so its field becomes null; _CheckReady
        // later refuses to start a run without the track, the spawn line or the objective.
        if (!part) {
            Logger().Error("Map '{}' has no child '{}' ({})", name, child, kind);
            DeveloperAssert(false);
        }
        return part;
    };
    path = require(node->GetNode<Engine::Path2D>("Track", true), "Track", "a path");
    spawner = require(node->GetNode<Engine::Path2D>("Spawner", true), "Spawner", "a path");
    objective = require(node->GetNode<InfinitePowerSource>("InfinitePowerSource", true), "InfinitePowerSource", "the objective");
    objective_area = require(node->GetNode<Engine::Area2D>("PowerSourceArea", true), "PowerSourceArea", "an area");
    if (objective) {
        listener = objective->AddNew<Engine::Node2D>("listener");
        objective->Attacked.Connect(this, &GameScene::_OnObjectiveAttacked);
    }
    // Creatures report entering the objective's area once they are bodies of the field.
    if (auto* cleanup = node->GetNode<DeleteAfter>("DeleteAfter", true)) _DeleteAfter = Engine::WeakRef<Engine::Node>(cleanup);
    if (spawner) {
        // A follower that GenerateSpawnPoint sets to a random share of the spawn line in order to
        // read a position from it. Looping is off, so that a ratio of 1 means the far end of the
        // line and not its start again.
        spawner_obj = spawner->AddNew<Engine::PathFollow2D>("spawner_obj");
        spawner_obj->SetRotates(false);
        spawner_obj->SetLoop(false);
    }
    // The camera hangs under the objective, so its offset counts from there and the view stays on
    // it. Without an objective it hangs under the map.
    Engine::Node* cameraParent = objective ? static_cast<Engine::Node*>(objective) : static_cast<Engine::Node*>(node);
    camera = cameraParent->AddNew<Engine::Camera2D>("camera");
    camera->SetZoom({MenuCameraZoom, MenuCameraZoom});
    camera->MakeCurrent();
    // Pointer picking turns window points into world points through this camera.
    if (Engine::SceneTree* tree = GetTree())
        if (Engine::PhysicsServer2D* physics = Engine::PhysicsServer2D::For(tree))
            physics->SetScreenToWorld([cam = Engine::WeakRef<Engine::Camera2D>(camera)](Engine::Vector2 point) {
                // The physics server may keep this function longer than the camera lives; then the
                // point comes back unchanged.
                const Engine::Camera2D* c = cam.Get();
                return c ? c->ScreenToWorld(point) : point;
            });
}

void GameScene::SetTrain(std::unique_ptr<Train> train) {
    if (!train) return;
    // Without a track the train hangs under the scene itself: it exists, but _CheckReady will not
    // start a run with it.
    Engine::Node* parent = path ? static_cast<Engine::Node*>(path) : static_cast<Engine::Node*>(this);
    auto* t = static_cast<Train*>(parent->AddChild(std::move(train)));
    _Train = Engine::WeakRef<Engine::Node>(t);
    Global::SetPlayer(t);
    t->SetTrack(path);
    t->CarriageFocused.Connect(this, &GameScene::_OnCarriageFocused);
    t->CarriageSelected.Connect(this, &GameScene::_OnCarriageSelected);
    t->CarriageDeselected.Connect(this, &GameScene::_OnCarriageDeselected);
    t->CarriageRemoved.Connect(this, &GameScene::_OnCarriageRemoved);
    t->CarriageSwapped.Connect(this, &GameScene::_OnCarriageSwapped);
    t->CarriageSwapCanceled.Connect(this, &GameScene::_OnCarriageSwapCanceled);
    t->CarriageUpgraded.Connect(this, &GameScene::_OnCarriageUpgraded);
    // The connection is kept, so that its handler can end it once the tutorial has been shown.
    _LengthCheck = t->CarriageAdded.Connect(this, &GameScene::_OnCarriageAddedCheckLength);
}

void GameScene::SetTakesInput(bool takes_input) {
    SetProcessInput(takes_input);
    if (ui_canvas_layer) ui_canvas_layer->SetVisible(takes_input);
}

// Resolved at each call, as the train may be freed behind the handle; callers have to expect none.
// GetDirector works the same way.
Train* GameScene::GetTrain() const { return dynamic_cast<Train*>(_Train.Get()); }

EndlessModeRunner* GameScene::GetDirector() const { return dynamic_cast<EndlessModeRunner*>(_Director.Get()); }

void GameScene::FreeDirector() {
    // The node lives until the end of the frame, but the handle is emptied at once, so
    // GetDirector() answers none immediately after this call.
    if (Engine::Node* director = _Director.Get()) director->QueueFree();
    _Director.Reset();
}

Engine::Vector2 GameScene::GenerateSpawnPoint() {
    // Without a spawn line creatures appear at the objective, and without an objective at the
    // origin.
    if (!spawner_obj) return objective ? objective->GetGlobalPosition() : Engine::Vector2{};
    spawner_obj->SetProgressRatio(static_cast<float>(Rand::Float()));
    return spawner_obj->GetGlobalPosition();
}

// ---------------------------------------------------------------------------------------
// Starting a run

void GameScene::StartGame(bool play_animation, bool load_game) {
    // 1. The run reset leaves a free roll for the first chest.
    DeveloperAssert(GameVars::FreeRolls.is_greater_than(LargeNumber::zero()));
    // 2.
    StartRequested.Emit();
    // Prepares a run. A new one does not begin here: the clock and the director start in
    // _CheckReady, after the first chest is bought or the right-hand pick is made. A continued run
    // is complete once LoadGame returns true, and the steps behind that call must not run for it,
    // since they would overwrite the loaded values or add to them.
    MetaData& meta = Global::Meta();
    // 3, 4, 5.
    all_in_unlocked = meta.IsFeatureUnlocked(MetaData::Feature_AllIn);
    // Process copies the score only while the run is running; this keeps the statistics right for
    // points that arrive between its frames.
    Global::Signals().ScoreAdded.Connect(this, [this](const LargeNumber&) { stats.Score = GameVars::GetScore(); });
    if (side_bar) side_bar->RefreshGoldDisplay();
    // 6. The top speed and the tooltip of its button.
    max_speed = LongGameBoon::GetMaxSpeedIncrease();
    const long topSpeed = std::lround(max_speed);
    _SetTopSpeedPicture();
    // A top speed of 4.0 gives the key UI_UIBUTTONS_4XSPEED. Both texts of the pair are the same,
    // because this button has no separate text for its off state.
    const std::string topKey = fmt::format("UI_UIBUTTONS_{}XSPEED", topSpeed);
    UIButtonsTooltips[TooltipSpeed3xIndex] = {topKey, topKey};
    // 7. The swap-view tutorial only for a player who has finished a run.
    show_more_tutorial = meta.GetBestTime() > 0;
    // 8.
    if (load_game && LoadGame()) return;
    // 9. Level 1's creature kinds come with spawning; they are drawn before the reseed.
    Rand::Init();
    // 10.
    const GameModeSettings& settings = meta.LastSelectedGameSettings;
    const Global::Difficulty difficulty = settings.GetSelectedDifficulty();
    stats.GameDifficulty = difficulty;
    GameVars::DifficultyLevel = difficulty;
    // 11. The boons' start values.
    GameVars::IncreaseOpenedChestsEverySkippedChests = GameVars::GetChestSkipPricePenaltyByDifficulty(difficulty);
    GameVars::RelicRerolls = RelicRerollBoon::GetRelicRerolls();
    GameVars::RelicsOffered = RelicSlotsBoon::GetTotalRelicSlots();
    GameVars::BoonCritChance = CritChanceBoon::GetCritChance();
    // Critical damage follows from the chance: a chance of 0.05 gives 0.5.
    GameVars::BoonCritDamage = GameVars::BoonCritChance * 10.0;
    GameVars::OtherMiners.mutable_add_int(EarlyRisersBoon::GetStartingMiners());
    GameVars::AllInCooldownRemainingSeconds = GameVars::DefaultAllInStartingCooldownSeconds - EarlyInBoon::GetAllInCooldownReduction();
    Logger().Info("All-In cooldown: {:.2f} seconds", GameVars::AllInCooldownRemainingSeconds);
    // 12, 13. The starting relic and the quick-run pair.
    RelicManager* relics = relic_manager;
    // The starting relic is passed over if the player already holds it, so it is not counted
    // twice.
    if (relics && !settings.GetStartingRelic().empty() && !relics->Has(settings.GetStartingRelic())) {
        relics->AddRelic(settings.GetStartingRelic());
        stats.HasCogWheel = relics->Has("cog_wheel");
    }
    if (relics && relics->Has("quick_run")) {
        // The second relic comes only if the first was really added. Has() is asked again
        // afterwards, so the statistics show what the player holds and not what was tried.
        if (relics->AddRelic("farming_run")) relics->AddRelic("ticket_goblin");
        stats.HasFarmingRun = relics->Has("farming_run");
    }
    // 14.
    Upgrades::Pity().ApplyUpgrade();
    // 15. Insane: no gold-making kinds, richer gems, super bosses twice as often.
    if (difficulty == Global::Difficulty::Insane) {
        for (const std::string& key : TrainDb::GetGoldGeneratingCarriageKeys()) TrainDb::Banish(key);
        GameVars::BonusGemValue.mutable_add_int(5);
        // Halved and rounded, with halves going up: 4 becomes 2, 5 becomes 3, and 1 stays 1, so an
        // interval of one boss or more does not fall to 0.
        GameVars::SuperBossEveryBossSpawns = std::lround(static_cast<double>(GameVars::SuperBossEveryBossSpawns) / 2.0);
    }
    // 16. The right-hand relic picks a starting carriage instead of the first chest.
    const bool rightHand = relics && relics->Has("right_hand");
    if (rightHand) {
        if (start_here) start_here->Hide();
        // The free roll was meant for the first chest, which this start leaves out, so it is taken
        // back.
        if (GameVars::FreeRolls.is_greater_than(LargeNumber::zero())) GameVars::FreeRolls.mutable_subtract_int(1);
        Game::IsDialogOpen = true;
        // A carriage is offered only if it is unlocked, already seen, not reachable by merging
        // alone and not banished. The banishing for the highest setting above has to come first,
        // or its kinds would still be offered.
        const SelectCarriageDialog::Filter filter = [](const std::string& key) {
            const auto& banished = TrainDb::BanishedCarriages;
            return Global::Meta().IsUnlocked(UnlockableType::Carriage, key) && Global::Meta().IsCarriageSeen(key) &&
                   !TrainDb::IsCarriageMergeOnly(key) && std::find(banished.begin(), banished.end(), key) == banished.end();
        };
        SelectCarriageDialog::Show({filter}, [self = Engine::WeakRef<GameScene>(this)](const std::string& key) {
            if (GameScene* scene = self.Get()) scene->StartCarriageFromRightHand(key);
        }, nullptr, false, false);
    } else if (side_bar) {
        // Buying the first chest is what starts a new run. The connection ends after one call, and
        // the handler has a flag of its own, because the right-hand start calls it directly.
        _FirstChest = side_bar->ChestPurchased.Connect(
            this, [this](const LargeNumber&) { _OnSideBarChestPurchasedFirstTime(); }, Engine::ConnectOneShot);
    }
    // 17.
    Logger().Info("Starting crit chance: {}, crit damage: {}", GameVars::TotalCritChance(), GameVars::TotalCritDamage());
    // 18.
    ApplyStartView(play_animation);
    if (play_animation && !rightHand && start_here) {
        start_here->Show();
        // The arrow waits until the camera has arrived and then fades in within half a second. A
        // second tween swings it 100 units to the left and back, 1.5 seconds a round, without end;
        // _OnSideBarChestPurchasedFirstTime stops both.
        _ArrowTween = start_here->CreateTween();
        _ArrowTween->TweenInterval(StartAnimationSeconds);
        _ArrowTween->TweenProperty(start_here, "modulate", Opaque, 0.5);
        const Engine::Vector2 home = start_here->GetPosition();
        _ArrowBounce = start_here->CreateTween();
        _ArrowBounce->SetLoops();
        _ArrowBounce->TweenProperty(start_here, "position", home - Engine::Vector2{100, 0}, 0.75)
            .SetTrans(Engine::TransitionType::Expo)
            .SetEase(Engine::EaseType::Out);
        _ArrowBounce->TweenProperty(start_here, "position", home, 0.75).SetTrans(Engine::TransitionType::Expo).SetEase(Engine::EaseType::In);
    }
    // 19, 20.
    waiting_for_first_buy = true;
    DeveloperHooks::CallRunStarted();
}

void GameScene::StartCarriageFromRightHand(const std::string& key) {
    Game::IsDialogOpen = false;
    // Nothing to pick: the run starts without a starting carriage.
    std::unique_ptr<TrainCarriage> carriage = key.empty() ? nullptr : TrainDb::CreateCarriage(key);
    // Raises the carriage one star at a time until it has the starting level. With a level of 3, a
    // one-star carriage is replaced twice. A kind that has no higher version ends the loop and is
    // used as it is.
    while (carriage && carriage->StarLevel < RightHandRelic::StartingLevel) {
        std::unique_ptr<TrainCarriage> higher = carriage->CreateStarLevelUpVersion({}, false);
        if (!higher) break;
        carriage = std::move(higher);
    }
    if (carriage)
        if (Train* t = GetTrain()) t->Add(std::move(carriage));
    if (side_bar) side_bar->_FirstTimeFlag = false;
    // Goes on through the same handler as a bought chest, at the end of the frame, when the
    // carriage already stands in the train.
    Engine::CallDeferred([self = Engine::WeakRef<GameScene>(this)] {
        if (GameScene* scene = self.Get()) scene->_OnSideBarChestPurchasedFirstTime();
    });
}

// The camera, the train sound and the interface move from the menu's view to the run's.
void GameScene::ApplyStartView(bool animate) {
    const double suggestedZoom = PlatformAPI::Instance() ? PlatformAPI::Instance()->GetSuggestedCameraZoom() : 1.0;
    // A continued run takes the final values at once. An animated start makes tweens from the
    // present values to the same kind of goal.
    if (!animate) {
        if (camera) {
            camera->SetOffset(c_CameraOffset);
            camera->SetZoom({1.0f, 1.0f});
        }
        // A level that is not a number becomes 0 dB here, so the player is never given NaN.
        if (train_chugging_sfx) train_chugging_sfx->SetVolumeDb(std::isnan(end_sfx_sound) ? 0.0f : static_cast<float>(end_sfx_sound));
        if (side_bar) side_bar->SetModulate(Opaque);
        if (timer_label) timer_label->SetModulate(Opaque);
        return;
    }
    if (camera) {
        _StartTween = camera->CreateTween();
        // Offset, zoom and volume belong to one step and so take the same time side by side;
        // otherwise they would follow one another.
        _StartTween->SetParallel(true);
        _StartTween->TweenProperty(camera, "offset", c_CameraOffset, StartAnimationSeconds)
            .SetTrans(Engine::TransitionType::Cubic)
            .SetEase(Engine::EaseType::InOut);
        const auto zoom = static_cast<float>(suggestedZoom);
        _StartTween->TweenProperty(camera, "zoom", Engine::Vector2{zoom, zoom}, StartAnimationSeconds)
            .SetTrans(Engine::TransitionType::Cubic)
            .SetEase(Engine::EaseType::InOut);
        if (train_chugging_sfx && std::isfinite(end_sfx_sound)) {
            Engine::WeakRef<Engine::AudioStreamPlayer> sound(train_chugging_sfx);
            // The tween belongs to the camera and not to the sound player, so the player is held
            // weakly and skipped once it is gone.
            _StartTween->TweenMethod([sound](const Engine::Variant& db) {
                if (auto* s = sound.Get()) s->SetVolumeDb(static_cast<float>(Engine::VariantToDouble(db)));
            }, static_cast<double>(train_chugging_sfx->GetVolumeDb()), end_sfx_sound, StartAnimationSeconds)
                .SetTrans(Engine::TransitionType::Cubic)
                .SetEase(Engine::EaseType::InOut);
        }
    }
    if (side_bar && timer_label) {
        _FadeInTween = side_bar->CreateTween();
        // The wait comes first, and Parallel() ties the clock to the side bar's step: both fade in
        // between 1.5 and 2.5 seconds.
        _FadeInTween->TweenInterval(1.5);
        _FadeInTween->TweenProperty(side_bar, "modulate", Opaque, 1.0);
        _FadeInTween->Parallel().TweenProperty(timer_label, "modulate", Opaque, 1.0);
    }
}

// Turns the prepared match into a running one, either for the first bought chest or after the
// right-hand pick. The flag makes a second call return at once, which matters because _CheckReady
// adds boon values and makes connections each time it succeeds.
void GameScene::_OnSideBarChestPurchasedFirstTime() {
    if (_FirstChestHandled) return;
    _FirstChestHandled = true;
    // Both arrow tweens are stopped before the fade-out begins; the bounce has no end of its own,
    // and a fade-in still under way would work against the fade-out.
    if (_ArrowBounce) _ArrowBounce->Kill();
    if (_ArrowTween) _ArrowTween->Kill();
    if (start_here && start_here->IsVisible()) {
        _ArrowTween = start_here->CreateTween();
        _ArrowTween->TweenProperty(start_here, "modulate", Transparent, 1.0);
        Engine::WeakRef<Engine::Control> arrow(start_here);
        _ArrowTween->TweenCallback([arrow] {
            if (auto* a = arrow.Get()) a->Hide();
        });
    }
    _ShowInterfaceButtons();
    // The early-bird relic chest comes with the relic chests.
    _UpdateTicketContainerVisibility();
    _UpdateSoundButtonStates();
    _CheckReady();
}

void GameScene::StartDirector(Global::Difficulty difficulty) {
    std::unique_ptr<EndlessModeRunner> director = EndlessModeRunner::Create();
    if (!director) return;
    auto* d = static_cast<EndlessModeRunner*>(AddChild(std::move(director)));
    // Set before ConnectDirector is called, since the creature keys drawn there ask GetDirector()
    // for the level.
    _Director = Engine::WeakRef<Engine::Node>(d);
    d->Start(difficulty);
    ConnectDirector(d);
}

void GameScene::ScheduleDeleteAfter() {
    Engine::SceneTree* tree = GetTree();
    if (!tree || !_DeleteAfter.Get()) return;
    // Game time, and it goes on while the world is paused.
    auto timer = tree->CreateTimer(DeleteAfterSeconds, true, false, false);
    timer->Timeout.Connect(this, &GameScene::_DeleteUnnecessaryTiles);
}

void GameScene::_DeleteUnnecessaryTiles() {
    // The handle is emptied afterwards, so a second call finds nothing left to delete.
    if (auto* cleanup = dynamic_cast<DeleteAfter*>(_DeleteAfter.Get())) cleanup->Delete();
    _DeleteAfter.Reset();
}

// Starts a new run if train, spawn line, track, follower and objective all exist. If one of them
// is missing it changes nothing and returns false, and the match stays as the menu showed it. It
// may succeed only once a match, because it adds to GameVars and connects the objective's Killed
// signal.
bool GameScene::_CheckReady() {
    Logger().Trace("_CheckReady()");
    const bool ready = GetTrain() && spawner && path && spawner_obj && objective;
    if (ready) {
        if (const Boon* boon = BoonDb::GetBoon("start_gem_value")) GameVars::BonusGemValue.mutable_add_int(boon->GetIValue());
        // Has to follow the change of BonusGemValue: kills read the cached total, which would
        // otherwise lack the boon's share.
        GameVars::CalculateTotalGemValue();
        if (const Boon* boon = BoonDb::GetBoon("card_banish")) GameVars::Banishes += boon->GetIValue();
        objective->Killed.Connect(this, &GameScene::_OnObjectiveKilled);
        objective->PlayAnimation("idle");
        StartDirector(stats.GameDifficulty);
        if (side_bar) side_bar->MarkStatsDirty();
        objective->StartAnimation();
        // From here Process runs the clock and the income, and the creature spawning has its
        // director. The flag is set after StartDirector, so no frame counts time without one.
        started = true;
        ScheduleDeleteAfter();
        waiting_for_first_buy = false;
        Engine::CallDeferred([bar = Engine::WeakRef<InGameSideBarUI>(side_bar)] {
            if (InGameSideBarUI* b = bar.Get()) b->_UpdateRollCostUI();
        });
        if (miner_check_timer) miner_check_timer->start();
        if (check_hour_timer) check_hour_timer->start();
        GameStarted.Emit();
    }
    Logger().Trace("_CheckReady() = {}", ready);
    return ready;
}

void GameScene::_UpdateTicketContainerVisibility() {
    // The counter shows only in a started run, and not for a player who holds the ticket_exchange
    // relic; hence the call whenever the relics change.
    if (ticket_container) ticket_container->SetVisible(started && !(relic_manager && relic_manager->Has("ticket_exchange")));
}

// ---------------------------------------------------------------------------------------
// Continuing a saved run

bool GameScene::LoadGame() {
    // False means only that there is no save, and StartGame then sets up a new run. A failed load
    // returns true as well: the error is handled here, and no new run may begin on top of the
    // half-read world.
    if (!GameSaveFile::Exists()) return false;
    Game::UnpauseGame();
    ApplyStartView(false);
    if (objective) objective->Killed.Connect(this, &GameScene::_OnObjectiveKilled);
    // The director's block in the run save then overwrites what Start set.
    StartDirector(stats.GameDifficulty);
    if (side_bar) side_bar->MarkStatsDirty();
    if (objective) objective->StartAnimation();
    started = true;
    ScheduleDeleteAfter();
    waiting_for_first_buy = false;
    // Waits for the end of the frame, so that the visibility is worked out from the loaded state
    // and not from the empty match.
    Engine::CallDeferred([self = Engine::WeakRef<GameScene>(this)] {
        if (GameScene* scene = self.Get()) scene->_UpdateTicketContainerVisibility();
    });
    _ShowInterfaceButtons();
    _UpdateSoundButtonStates();
    // Comes after the director exists and started is set, because the saved blocks are read into
    // the parts of a match already set up.
    const ErrorCode err = GameSaveFile::LoadState();
    if (err != ErrorCode::Ok) {
        // The half-read world must never be saved: it is no run until a load succeeds.
        started = false;
        Game::OnRunLoadFailed(err);
        return true;
    }
    Engine::CallDeferred([bar = Engine::WeakRef<InGameSideBarUI>(side_bar)] {
        if (InGameSideBarUI* b = bar.Get()) b->RefreshGoldDisplay();
    });
    // A continued run begins paused. The call is posted only after the load has succeeded, so a
    // failed load does not pause the game from here.
    Engine::CallDeferred([] { Game::PauseGame(); });
    Engine::CallDeferred([bar = Engine::WeakRef<InGameSideBarUI>(side_bar)] {
        if (InGameSideBarUI* b = bar.Get()) b->_UpdateRollCostUI();
    });
    // Recruitment pays on in a continued run that had bought it.
    Engine::CallDeferred([self = Engine::WeakRef<GameScene>(this)] {
        if (GameScene* scene = self.Get()) scene->_CheckRecruitmentStatus();
    });
    if (timer_label) timer_label->SetText(NumberFormat::FormatTimestamp(GameVars::ElapsedTimeSeconds));
    // The meter starts closed in a continued run.
    Engine::CallDeferred([meter = Engine::WeakRef<DPSMeter>(dps_meter)] {
        if (DPSMeter* m = meter.Get()) {
            m->SetStayHidden(false);
            m->Hide();
        }
    });
    return true;
}

// ---------------------------------------------------------------------------------------
// The match's block of the run save
//
// Its layout is described at the top of GameScene.h.

namespace {
// A timer or part the layout lacks still writes and reads its bytes, so the block keeps its
// shape.
void SaveTimer(const GameTimer* timer, Engine::BinaryWriter& file) {
    if (timer) timer->save_state(file);
    else GameTimer().save_state(file);
}
} // namespace

void GameScene::RegisterSaveBlock() {
    // Both functions capture nothing and ask for the current match when they are called, so they
    // do not tie the save system to the scene that registered them.
    GameSaveFileSerializer::SetBlock(
        GameSaveFileSerializer::Block::Match,
        [](Engine::BinaryWriter& w) {
            GameScene* scene = Global::GameState();
            if (!scene) {
                Logger().Error("SaveState: there is no match to save");
                return ErrorCode::DoesNotExist;
            }
            scene->SaveState(w);
            return w.HasFailed() ? ErrorCode::Failed : ErrorCode::Ok;
        },
        [](Engine::BinaryReader& r, std::uint16_t version) {
            GameScene* scene = Global::GameState();
            if (!scene) {
                Logger().Error("LoadState: there is no match to load into");
                // The reader is marked as failed as well, so that a caller who looks only at the
                // stream also sees that nothing was loaded.
                r.MarkFailed();
                return ErrorCode::InvalidData;
            }
            return scene->LoadState(r, version);
        });
}

// LoadState has to read exactly these parts in exactly this order, because nothing in the stream
// names them. A part added or left out on one side shifts whatever follows it.
void GameScene::SaveState(Engine::BinaryWriter& file) {
    // 1.
    Rand::SaveState(file);
    TrainDb::SaveState(file);
    CreatureDb::SaveState(file);
    if (side_bar) side_bar->SaveState(file);
    SaveTimer(check_hour_timer, file);
    // 2.
    std::vector<const Creature*> living;
    // The living are collected first because their number is written before their records, and
    // creatures.Size() may also count some that are no longer alive.
    living.reserve(creatures.Size());
    for (const Creature* creature : creatures)
        if (creature->IsAlive()) living.push_back(creature);
    file.WriteU64(living.size());
    for (const Creature* creature : living) creature->SaveState(file);
    // 3.
    for (std::size_t i = relic_chests.size(); i-- > 0;) {
        // Handles of freed chests go before the number is written: the loop below uses each one
        // without a test, and the number must match the records. Walking from the back keeps the
        // places still to be visited unchanged.
        if (relic_chests[i].IsValid()) continue;
        Logger().Error("null chest instance found in relic_chests!");
        relic_chests.erase(relic_chests.begin() + static_cast<std::ptrdiff_t>(i));
    }
    file.WriteU64(relic_chests.size());
    Logger().Debug("SaveState: Relic chests size = {}", relic_chests.size());
    for (const auto& chest : relic_chests) chest.Get()->SaveState(file);
    // 4.
    file.WriteU64(power_ups.size());
    for (const PowerUp* power_up : power_ups) {
        file.WriteString(power_up->Key);
        file.WriteFloat(power_up->GetPosition().x);
        file.WriteFloat(power_up->GetPosition().y);
    }
    // 5.
    if (power_up_spawner) power_up_spawner->SaveState(file);
    else PowerUpSpawner().SaveState(file);
    // Without a bar a plain 0 is written, the number of entries in an empty one.
    if (power_up_bar) power_up_bar->SaveState(file);
    else file.WriteU64(0);
    if (tickets) tickets->SaveState(file);
    else TicketGenerator().SaveState(file);
    if (objective) objective->SaveState(file);
    else InfinitePowerSource().SaveState(file);
    if (EndlessModeRunner* director = GetDirector()) {
        director->SaveState(file);
    } else {
        Logger().Error("SaveState: the match has no director; a new director's block stands in");
        EndlessModeRunner().SaveState(file);
    }
    if (loot_fairy_spawner) loot_fairy_spawner->SaveState(file);
    else LootFairySpawner().SaveState(file);
}

// Reads what SaveState wrote into a match that LoadGame has already set going. Damage ends it at
// once with InvalidData, the reader marked as failed and part of the world already filled;
// LoadGame then takes back started, so this world is not saved.
ErrorCode GameScene::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    // A nested block's failure, or a count the rest of the block cannot hold, ends the load: a
    // damaged block never loads as a silently wrong run.
    const auto failed = [&file](ErrorCode code, const char* part) {
        // Looks at the returned code and at the stream, since a part may report Ok although the
        // reader ran out of bytes under it.
        if (code == ErrorCode::Ok && !file.HasFailed()) return false;
        Logger().Error("LoadState: the match block's {} is damaged ({})", part,
                       Log::ErrorCodeToString(code != ErrorCode::Ok ? code : file.GetError()));
        file.MarkFailed();
        return true;
    };
    const auto countFits = [&file](std::uint64_t count, std::size_t perItem, const char* what) {
        if (file.HasFailed()) return false;
        const std::size_t left = file.GetLength() - file.GetPosition();
        // Divides the bytes left instead of multiplying the count, which could overflow for a
        // damaged number. With 100 bytes left and at least 40 per record, 2 records pass and 3 are
        // refused before anything is allocated for them.
        if (count <= left / perItem) return true;
        Logger().Error("LoadState: {} {} cannot fit the {} bytes left of the match block", count, what, left);
        file.MarkFailed();
        return false;
    };
    // 1.
    if (failed(Rand::LoadState(file), "random generator")) return ErrorCode::InvalidData;
    if (failed(TrainDb::LoadState(file, version), "carriage catalogue")) return ErrorCode::InvalidData;
    if (failed(CreatureDb::LoadState(file), "boss queues")) return ErrorCode::InvalidData;
    if (side_bar) side_bar->LoadState(file);
    {
        // A part this match lacks is read into a throwaway object, so that its bytes are used up
        // and the next part starts at the right place.
        GameTimer scratch;
        GameTimer* hour = check_hour_timer ? check_hour_timer : &scratch;
        if (failed(hour->load_state(file), "hour timer")) return ErrorCode::InvalidData;
    }
    // 2.
    const std::uint64_t n = file.ReadU64();
    if (!countFits(n, MinCreatureBlockBytes, "creatures")) return ErrorCode::InvalidData;
    for (std::uint64_t i = 0; i < n; ++i) {
        // The second argument lifts the pool's cap, as for bosses, so a full field can be restored
        // whatever the cap is.
        Creature* creature = creature_pool ? creature_pool->Acquire({}, true) : nullptr;
        if (!creature) {
            Logger().Error("LoadState: the creature pool gives no creature for saved creature {}", i);
            file.MarkFailed();
            return ErrorCode::InvalidData;
        }
        if (failed(creature->LoadState(file, version), "creature")) {
            // The creature is not in the world, grid or registry yet, so giving it back to the
            // pool is all there is to undo.
            creature_pool->Relinquish(creature);
            return ErrorCode::InvalidData;
        }
        // The loaded values already contain the scaling from when the creature was spawned; the
        // last argument keeps the director from applying it a second time.
        _AddCreature(creature, creature->GetPosition(), 0.0, creature->GetState(), false);
        if (creature->IsAlive()) {
            creature->RecalculateDirectionSpeed();
        } else {
            // A creature that was loaded dead is booked as a kill at the end of the frame, without
            // a corpse. Its handle is void if it has gone back to the pool by then.
            Engine::CallDeferred([self = Engine::WeakRef<GameScene>(this), ref = CreatureRef(creature)] {
                GameScene* scene = self.Get();
                Creature* dead = ref.Get();
                if (scene && dead) scene->_OnCreatureKilled(dead, false);
            });
        }
    }
    // 3.
    const std::uint64_t m = file.ReadU64();
    Logger().Debug("LoadState: number of relic chests = {} (existing relic chests = {})", m, relic_chests.size());
    if (!countFits(m, MinChestBlockBytes, "relic chests")) return ErrorCode::InvalidData;
    for (std::uint64_t i = 0; i < m; ++i) {
        RelicChest* chest = RelicChest::Create({0.0f, 0.0f});
        if (!chest) {
            Logger().Error("LoadState: no relic chest can be placed for saved chest {}", i);
            file.MarkFailed();
            return ErrorCode::InvalidData;
        }
        relic_chests.emplace_back(chest);
        chest->pressed.Connect(this, &GameScene::_OnRelicChestPressed);
        if (failed(chest->LoadState(file), "relic chest")) return ErrorCode::InvalidData;
    }
    // 4.
    const std::uint64_t k = file.ReadU64();
    if (!countFits(k, MinPowerUpRecordBytes, "power-ups")) return ErrorCode::InvalidData;
    for (std::uint64_t i = 0; i < k; ++i) {
        const std::string key = file.ReadString();
        const float x = file.ReadFloat(), y = file.ReadFloat();
        // Tested after all three reads, so a record that was cut short cannot place a power-up at
        // a position made from missing bytes.
        if (failed(ErrorCode::Ok, "power-up record")) return ErrorCode::InvalidData;
        // A kind the table lacks is logged by CreatePowerUp and passed over.
        if (key.empty()) Logger().Error("CreatePowerUp failed: invalid key ''");
        else CreatePowerUpOnMap(key, {x, y});
    }
    // 5.
    {
        PowerUpSpawner scratchSpawner;
        if (failed((power_up_spawner ? power_up_spawner : &scratchSpawner)->LoadState(file), "power-up spawner"))
            return ErrorCode::InvalidData;
        PowerUpBar scratchBar;
        if (failed((power_up_bar ? power_up_bar : &scratchBar)->LoadState(file), "power-up bar"))
            return ErrorCode::InvalidData;
        TicketGenerator scratchTickets;
        if (failed((tickets ? tickets : &scratchTickets)->LoadState(file), "ticket generator"))
            return ErrorCode::InvalidData;
        InfinitePowerSource scratchObjective;
        if (failed((objective ? objective : &scratchObjective)->LoadState(file, version), "objective"))
            return ErrorCode::InvalidData;
        EndlessModeRunner* director = GetDirector();
        EndlessModeRunner scratchDirector;
        if (!director) Logger().Error("LoadState: the match has no director; its block is skipped");
        if (failed((director ? director : &scratchDirector)->LoadState(file), "director")) return ErrorCode::InvalidData;
        // Older saves do not hold this part. It is then not read, and the spawner keeps the state
        // it started with.
        if (version >= LootFairyBlockVersion) {
            LootFairySpawner scratchFairy;
            if (failed((loot_fairy_spawner ? loot_fairy_spawner : &scratchFairy)->LoadState(file, version),
                       "loot-fairy spawner"))
                return ErrorCode::InvalidData;
        }
    }
    // 6. The side bar's roll cost and the recruitment payout follow in LoadGame, once the whole
    // file is read.
    // 7.
    if (ticket_label)
        ticket_label->SetText(NumberFormat::FormatNumberWithSeparators(static_cast<double>(stats.TicketsEarned), false));
    if (start_here) start_here->Hide();
    // Drawn again for the loaded level and catalogue; the keys from StartDirector belong to the
    // level before loading.
    _UpdateCreatureKeys();
    return ErrorCode::Ok;
}

// ---------------------------------------------------------------------------------------
// Match controls: speed, settings and the interface-button row

void GameScene::_SetGameSpeed(double speed) {
    // Written as a negated comparison so that NaN falls back to 1 too, along with zero and
    // negative speeds.
    if (!(speed > 0.0)) speed = 1.0;
    const long rounded = std::lround(speed);
    if (speed_2x_button) {
        // The buttons follow the speed without a signal; otherwise their handlers would call back
        // into this method. A speed of 2 presses the first button, 3 and more the second, and 1
        // neither, so the two are never pressed together.
        speed_2x_button->SetPressedNoSignal(rounded == 2);
        SetGlow(speed_2x_button, rounded == 2);
    }
    if (speed_3x_button) {
        speed_3x_button->SetPressedNoSignal(rounded >= 3);
        SetGlow(speed_3x_button, rounded >= 3);
    }
    Global::SetGameSpeed(speed);
    Logger().Debug("Set game speed to {:.1f}", speed);
    const PlatformAPI* platform = PlatformAPI::Instance();
    // Comes after the speed was handed to Global and uses the value read back from there, so the
    // limits fit the speed in force.
    limits = LimitsFor(platform && platform->IsHandheld(), Global::GetGameSpeed());
}

bool GameScene::IsTopSpeedOffered() const {
    return enable_3x_speed || Global::Meta().IsFeatureUnlocked(MetaData::Feature_Speed3x);
}

void GameScene::_ToggleGameSpeed() {
    const double speed = Global::GetGameSpeed();
    // Speeds are compared with a tolerance, since they are floating-point values. With a top speed
    // of 3 the key steps through 1, 2, 3 and back to 1; with the top-speed button hidden, through
    // 1, 2 and back to 1. A speed that matches neither 1 nor 2 also leads back to 1.
    const auto near = [speed](double value) { return std::abs(speed - value) < SpeedTolerance; };
    const bool topShown = speed_3x_button && speed_3x_button->IsVisible();
    if (near(1.0)) _SetGameSpeed(2.0);
    else if (near(2.0) && topShown) _SetGameSpeed(max_speed);
    else _SetGameSpeed(1.0);
}

bool GameScene::_OpenOldestRelicChest() {
    while (!relic_chests.empty()) {
        // New chests are appended, so the front is the oldest. Entries whose chest is gone are
        // dropped on the way. The result tells the shared key whether a chest was opened, so it
        // does not change the speed as well.
        RelicChest* chest = relic_chests.front().Get();
        if (!chest) {
            Logger().Error("Found null chest in relic_chests!");
            relic_chests.erase(relic_chests.begin());
            continue;
        }
        _OnRelicChestPressed(chest);
        return true;
    }
    return false;
}

void GameScene::_OnConfigUpdated() {
    const GameConfig& config = Global::Config();
    const double volume = config.GetInGameSFXVolume();
    // A volume with no finite level (a damaged setting) is the muted level, never full volume.
    const auto toDb = [](double linear) {
        const double db = Engine::AudioServer::LinearToDb(static_cast<float>(linear));
        return std::isfinite(db) ? db : MutedDb;
    };
    // The menu plays at a quarter of the volume: a setting of 0.8 becomes 0.2, about 12 dB
    // quieter.
    start_sfx_sound = toDb(volume / 4.0);
    end_sfx_sound = toDb(volume);
    if (train_chugging_sfx && !_StartTween)
        train_chugging_sfx->SetVolumeDb(static_cast<float>(started ? end_sfx_sound : start_sfx_sound));
    enable_3x_speed = config.GetValue("enable_3x_speed", "Gameplay").AsBool(false);
    _fps_cap = static_cast<int>(config.GetValue("fps_cap", "Display", 60).AsInt(60));
    // The button follows the setting at once only in a running match; before that the row is
    // hidden, and _ShowInterfaceButtons asks the same question when it appears.
    if (started && speed_3x_button) speed_3x_button->SetVisible(IsTopSpeedOffered());
    _UpdateSoundButtonStates();
}

void GameScene::_ShowInterfaceButtons(bool visible) {
    if (trans_buttons_container) trans_buttons_container->SetVisible(visible);
    for (Engine::BaseButton* button : {pause_button, music_button, sfx_button, ui_button, speed_2x_button})
        if (button) button->SetVisible(visible);
    // This button needs more than the row being visible: the player must have switched the speed
    // on in the settings or unlocked it.
    if (speed_3x_button) speed_3x_button->SetVisible(visible && IsTopSpeedOffered());
    _UpdateSoundButtonStates();
}

void GameScene::_UpdateSoundButtonStates() {
    const GameConfig& config = Global::Config();
    _SetMuteButton(music_button, MusicButton, config.GetMusicVolume() > 0.0);
    _SetMuteButton(sfx_button, SfxButton, config.GetInGameSFXVolume() > 0.0);
    _SetMuteButton(ui_button, UiSoundButton, config.GetSFXVolume() > 0.0);
    // The pause slot counts as enabled while the world runs, which selects the first text of its
    // tooltip pair.
    _InterfaceButtonEnabled[PauseButton] = !Game::IsPaused();
}

void GameScene::_SetMuteButton(Engine::BaseButton* button, int index, bool unmuted) {
    // The state is noted even if the button has no picture, because the tooltip reads it from
    // here. The index has to be one of the three sound buttons: any other would get the pictures
    // of the interface sound.
    _InterfaceButtonEnabled[static_cast<std::size_t>(index)] = unmuted;
    auto* picture = dynamic_cast<Engine::TextureButton*>(button);
    if (!picture) return;
    const char* path = nullptr;
    switch (index) {
    case MusicButton: path = unmuted ? MusicOnPicture : MusicOffPicture; break;
    case SfxButton: path = unmuted ? SfxOnPicture : SfxOffPicture; break;
    default: path = unmuted ? UiSoundOnPicture : UiSoundOffPicture; break;
    }
    picture->SetTextureNormal(Global::Resources().GetAs<Engine::Texture>(path));
}

void GameScene::_SetTopSpeedPicture() {
    auto* top = dynamic_cast<Engine::TextureButton*>(speed_3x_button);
    if (!top) return;
    // Rounded to the nearest picture: 3.4 shows 3x, 3.6 shows 4x, and anything from 4.5 up shows
    // 5x.
    const long rounded = std::lround(max_speed);
    const char* path = rounded >= 5 ? Speed5xPicture : rounded == 4 ? Speed4xPicture : Speed3xPicture;
    top->SetTextureNormal(Global::Resources().GetAs<Engine::Texture>(path));
}

std::array<Engine::BaseButton*, 6> GameScene::InterfaceButtons() const {
    // The place in this array is also the index into UIButtonsTooltips and
    // _InterfaceButtonEnabled, so the three must change together. An entry is null if the layout
    // lacks that button, and callers test for it.
    return {ui_button, sfx_button, music_button, pause_button, speed_2x_button, speed_3x_button};
}

int GameScene::InterfaceButtonIndex(const Engine::BaseButton* button) const {
    if (!button) return -1;
    const auto row = InterfaceButtons();
    // An absent button returns -1 before the search. Without that, null would match the first
    // empty place of the row.
    for (std::size_t i = 0; i < row.size(); ++i)
        if (row[i] == button) return static_cast<int>(i);
    return -1;
}

void GameScene::SetGlow(Engine::BaseButton* button, bool on) {
    if (!button) return;
    // Switching off removes whatever material the button has. Switching on makes a new outline
    // only if none is there yet, so repeated calls while it glows create nothing.
    if (!on) {
        button->SetMaterial(nullptr);
    } else if (!IsGlowing(button)) {
        Engine::MaterialPtr glow = Engine::Material::Create(Engine::Material::OutlinePath);
        glow->SetShaderParameter("line_color", GlowColor);
        glow->SetShaderParameter("line_thickness", GlowThickness);
        button->SetMaterial(std::move(glow));
    }
    button->QueueRedraw();
}

bool GameScene::IsGlowing(const Engine::BaseButton* button) {
    const Engine::MaterialPtr& material = button ? button->GetMaterial() : nullptr;
    return material && material->Kind() == Engine::EffectKind::Outline && material->GetFloat("line_thickness", 0.0f) > 0.0f;
}

// When the top speed is chosen, _SetGameSpeed releases this button without a signal. A release
// that does arrive here therefore comes from the button itself, and means normal speed unless the
// other one is pressed.
void GameScene::_OnSpeed2xButtonToggled(bool on) {
    if (on) {
        _SetGameSpeed(2.0);
        Sounds::PlaySoundEffect(std::string(Sounds::MenuSelectOption));
    } else if (!(speed_3x_button && speed_3x_button->IsPressed())) {
        _SetGameSpeed(1.0);
        Sounds::PlaySoundEffect(std::string(Sounds::MenuCancelOption));
    }
}

// Mirrors the double-speed handler, with max_speed in place of a fixed 3, since a boon can raise
// it.
void GameScene::_OnSpeed3xButtonToggled(bool on) {
    if (on) {
        _SetGameSpeed(max_speed);
        Sounds::PlaySoundEffect(std::string(Sounds::MenuSelectOption));
    } else if (!(speed_2x_button && speed_2x_button->IsPressed())) {
        _SetGameSpeed(1.0);
        Sounds::PlaySoundEffect(std::string(Sounds::MenuCancelOption));
    }
}

void GameScene::_OnPauseButtonPressed() {
    Sounds::PlaySoundEffect(std::string(Sounds::MenuSelectOption), true);
    Game::ToggleGamePause();
    // Read back after the toggle, so the tooltip shown next names the state the game is really in.
    _InterfaceButtonEnabled[PauseButton] = !Game::IsPaused();
    _ShowInterfaceButtonTooltip(pause_button);
    _StartTooltipFade();
}

void GameScene::_ToggleMuteSetting(const char* key, Engine::BaseButton* button, int index) {
    GameConfig& config = Global::Config();
    // The setting stores muted and the buttons show unmuted, hence the negations. A setting that
    // does not exist counts as not muted, so the first press mutes.
    const bool muted = !config.GetValue(key, "Audio", false).AsBool(false);
    config.SetValue(key, muted, "Audio");
    _SetMuteButton(button, index, !muted);
    _ShowInterfaceButtonTooltip(button);
    Sounds::PlaySoundEffect(std::string(Sounds::MenuSelectOption), true);
    _StartTooltipFade();
}

void GameScene::_OnMusicButtonPressed() { _ToggleMuteSetting("music_muted", music_button, MusicButton); }
void GameScene::_OnSfxButtonPressed() { _ToggleMuteSetting("in_game_sfx_muted", sfx_button, SfxButton); }
void GameScene::_OnUiButtonPressed() { _ToggleMuteSetting("sound_effect_muted", ui_button, UiSoundButton); }

void GameScene::_ShowInterfaceButtonTooltip(Engine::BaseButton* button) {
    const int index = InterfaceButtonIndex(button);
    if (!ui_tooltip || index < 0) return;
    const auto& keys = UIButtonsTooltips[static_cast<std::size_t>(index)];
    // Each pair holds the text for the enabled state first and the one for the disabled state
    // second.
    ui_tooltip->SetText(keys[_InterfaceButtonEnabled[static_cast<std::size_t>(index)] ? 0 : 1]);
}

void GameScene::_StartTooltipFade() {
    if (!ui_tooltip || !Engine::ControllerGlyphs::Get().IsTouchMode()) return;
    // An earlier fade is stopped first; at its end it would clear the text that was only now set.
    if (_ui_tooltip_tween) _ui_tooltip_tween->Kill();
    ui_tooltip->SetModulate(Opaque);
    // Real time, and on while the world is paused: a finger has no hover to end the tooltip.
    _ui_tooltip_tween = ui_tooltip->CreateTween();
    _ui_tooltip_tween->SetIgnoreTimeScale().SetPauseMode(Engine::Tween::PauseMode::Process);
    _ui_tooltip_tween->TweenInterval(TooltipFadeWaitSeconds);
    _ui_tooltip_tween->TweenProperty(ui_tooltip, "modulate", Transparent, TooltipFadeSeconds);
    Engine::WeakRef<Engine::Label> tooltip(ui_tooltip);
    _ui_tooltip_tween->TweenCallback([tooltip] {
        // The colour is restored after the text is cleared. Otherwise the next tooltip would be
        // written into a label that is still transparent.
        if (Engine::Label* t = tooltip.Get()) {
            t->SetText("");
            t->SetModulate(Opaque);
        }
    });
}

void GameScene::_OnInterfaceButtonMouseEnter(Engine::BaseButton* button) {
    // On a touch screen nothing reports the pointer leaving in the usual way, so the outline is
    // left out there and the tooltip ends by its own fade.
    if (!Engine::ControllerGlyphs::Get().IsTouchMode()) SetGlow(button, true);
    Sounds::PlaySoundEffect(std::string(Sounds::MenuChangeOption), true);
    _ShowInterfaceButtonTooltip(button);
    _StartTooltipFade();
}

void GameScene::_OnInterfaceButtonMouseExit(Engine::BaseButton* button) {
    // A pressed speed button keeps its outline when the pointer leaves, because there it marks the
    // chosen speed.
    if (button) SetGlow(button, button->IsToggleMode() && button->IsPressed());
    if (ui_tooltip) ui_tooltip->SetText("");
}

void GameScene::_OnInterfaceButtonFocusEnter(Engine::BaseButton* button) {
    // Keyboard and controller focus is treated like hovering, and remembered so that
    // _HandleFocusInterfaceButtonsMode can start from it.
    focused_interface_button = button;
    _OnInterfaceButtonMouseEnter(button);
}

void GameScene::_OnInterfaceButtonFocusExit(Engine::BaseButton* button) {
    // Cleared only if it still names this button: the next one may already have taken its place.
    if (focused_interface_button == button) focused_interface_button = nullptr;
    _OnInterfaceButtonMouseExit(button);
    if (ui_tooltip) ui_tooltip->SetText("");
}

void GameScene::_on_dps_meter_stay_open_toggled(bool on) { sticky_dps = on; }

void GameScene::_HandleFocusInterfaceButtonsMode() {
    // The same key enters and leaves the mode. Outside it the buttons take no focus, so arrows and
    // accept are free for the game.
    if (focus_interface_buttons_mode) {
        _CancelFocusInterfaceButtonsMode();
        return;
    }
    focus_interface_buttons_mode = true;
    if (!focused_interface_button) focused_interface_button = pause_button;
    // Focus has to be allowed before GrabFocus is called below, as the buttons refuse it by
    // default. The pause button comes first when none is remembered.
    for (Engine::BaseButton* button : InterfaceButtons())
        if (button) button->SetFocusMode(Engine::FocusMode::All);
    if (focused_interface_button) focused_interface_button->GrabFocus();
}

void GameScene::_CancelFocusInterfaceButtonsMode() {
    focus_interface_buttons_mode = false;
    for (Engine::BaseButton* button : InterfaceButtons()) {
        if (!button) continue;
        SetGlow(button, button->IsToggleMode() && button->IsPressed());
        // Giving up the focus also runs the focus-exit handler, which forgets the remembered
        // button; the next entry then starts at the pause button again. The focus mode is taken
        // away only afterwards.
        if (button->HasFocus()) button->ReleaseFocus();
        button->SetFocusMode(Engine::FocusMode::None);
    }
}

void GameScene::_ShowHelpAccessInterface(InputDeviceType type) {
    if (help_access_interface) help_access_interface->SetVisible(type == InputDeviceType::Controller);
}

void GameScene::_OnPauseToggled() {
    is_paused = Game::IsPaused();
    // The menu world shows none of a run's overlays.
    if (!started && !waiting_for_first_buy) return;
    const bool touch = Engine::ControllerGlyphs::Get().IsTouchMode();
    if (!in_game_over_animation) {
        if (auto* pause = dynamic_cast<Engine::TextureButton*>(pause_button))
            pause->SetTextureNormal(Global::Resources().GetAs<Engine::Texture>(is_paused ? PlayPicture : PausePicture));
        if (mode_label) mode_label->SetVisible(is_paused);
        if (pause_controls_container) pause_controls_container->SetVisible(is_paused);
        // The help lines' texts in one column after their bindings' pictures, whose widths
        // follow the bindings.
        float column = 0.0f;
        // Two passes, as the column is known only after the last glyph. With glyphs 28, 40 and 64
        // wide, the texts all start at 64 + 10 = 74. The glyphs are refreshed first, because a
        // changed binding changes their width.
        for (Engine::Control* line : {help_pause, help_toggle_dps, help_access_interface})
            if (auto* glyph = line ? dynamic_cast<HotkeyGlyph*>(line->GetNodeOrNull("Glyph")) : nullptr) {
                glyph->Refresh();
                column = std::max(column, glyph->GetSize().x);
            }
        for (Engine::Control* line : {help_pause, help_toggle_dps, help_access_interface})
            if (auto* text = line ? dynamic_cast<Engine::Label*>(line->GetNodeOrNull("Text")) : nullptr)
                text->SetPosition({column + 10.0f, 0});
        const PlatformAPI* platform = PlatformAPI::Instance();
        _ShowHelpAccessInterface(platform ? platform->GetCurrentInputDeviceType() : InputDeviceType::MouseAndKeyboard);
        if (is_paused && dps_meter) dps_meter->SlideOut();
    } else {
        if (mode_label) mode_label->Hide();
        if (pause_controls_container) pause_controls_container->Hide();
        if (pause_button) pause_button->Hide();
    }
    // Resuming lets go of whatever was picked while paused: the carriage panel, the selection and
    // the swap preview. The meter closes as well, unless the player has set it to stay open.
    if (!is_paused) {
        _HideCardInformation();
        _Hovering.Reset();
        _UpdateModeLabel();
        _CancelSwapPreview();
        if (dps_meter && !sticky_dps) dps_meter->SlideIn();
    }
    _InterfaceButtonEnabled[PauseButton] = !is_paused;
    // Comes last so that it also overrides what was shown above: on a touch screen these two key
    // hints stay hidden.
    if (touch) {
        if (help_pause) help_pause->Hide();
        if (help_toggle_dps) help_toggle_dps->Hide();
    }
    ShowOpenCarriageViewButton(is_paused && !IsGameOver);
}

void GameScene::_OnInputDeviceChanged(InputDeviceType type, int) {
    if (!started) return;
    _ShowInterfaceButtons();
    _ShowHelpAccessInterface(type);
}

void GameScene::_OnObjectiveAttacked(Creature* creature) {
    // The alert sounds only while the window is in the background and at most once per
    // OutOfFocusAlertSeconds of run time, so a steady attack does not ring without pause. The
    // attack itself is passed on in any case.
    if (tabbed_out && GameVars::ElapsedTimeSeconds - last_alert > OutOfFocusAlertSeconds &&
        Global::Config().GetValue("minimize_alert", "Gameplay", true).AsBool(true)) {
        Sounds::PlayUISoundEffect(std::string(Sounds::Alert));
        last_alert = GameVars::ElapsedTimeSeconds;
    }
    CreatureAttackedObjective.Emit(creature);
}

void GameScene::_OnAllInStarted() { AllInStarted.Emit(); }

// ---------------------------------------------------------------------------------------
// Match controls: the input handler

namespace {
bool JustPressed(const Engine::InputEvent& event, const char* action) {
    return Engine::InputMap::Get().EventIsActionPressed(event, action, false, true);
}

bool IsPress(const Engine::InputEvent& event) { return Engine::InputMap::IsPressed(event) && !Engine::InputMap::IsEcho(event); }
} // namespace

// The order of the checks decides what a key does. Each action that is recognised marks the event
// as handled and returns, so one press has one effect, even if a key is bound twice. The
// pause-only clicks and the accept key come after the named actions and so do not shadow them.
void GameScene::_HandleInput(Engine::InputEvent& event) {
    if (!started && !waiting_for_first_buy) return;
    // Takes only real presses, no repeats, and none while a dialog is open, the run is ending or
    // the platform asks for silence.
    if (!IsPress(event) || in_game_over_animation || Game::IsDialogOpen || PlatformAPI::GetShouldIgnoreInputs()) return;
    Train* train = GetTrain();
    // 1. Escape first leaves a carriage picked while paused; otherwise the pause menu.
    if (JustPressed(event, "open_pause_menu")) {
        event.SetHandled();
        // Only the Escape key itself lets go of a carriage first. If the action was triggered by
        // another binding, the menu opens straight away.
        if (Game::IsPaused() && train && train->GetFocusedCarriage() && InputHandler::IsKeyPressed(Engine::Key::Escape)) {
            _CancelFocusInterfaceButtonsMode();
            train->SetFocusedCarriage(nullptr);
            _OnCarriageDeselected(nullptr);
            _CancelSwapPreview();
            return;
        }
        // Called before the menu opens, since it notes whether the world was already paused.
        _OnDialogOpened();
        if (side_bar) side_bar->_OnEscMenuButtonPressed();
        // If no menu came up, nobody would report its closing. _OnDialogClosed is then called
        // here, so that overlays and meter return.
        if (NewEscMenuDialog* menu = NewEscMenuDialog::Current())
            menu->Closed.Connect(this, [this] { _OnDialogClosed(); }, Engine::ConnectOneShot);
        else
            _OnDialogClosed();
        return;
    }
    // 2.
    if (JustPressed(event, "pause_game")) {
        event.SetHandled();
        Game::ToggleGamePause();
        return;
    }
    // 3. An open damage report closes; a report's button opens its report; else the meter.
    if (JustPressed(event, "toggle_dps")) {
        event.SetHandled();
        if (DamageReportViewer::IsOpen())
            DamageReportViewer::CloseDialog();
        else if (DamageReportViewerButton* button = DamageReportViewerButton::Live())
            button->OpenReport();
        else if (dps_meter)
            sticky_dps = dps_meter->SlideToggle();
        return;
    }
    // 4, 5.
    if (JustPressed(event, "open_upgrades")) {
        event.SetHandled();
        _CancelFocusInterfaceButtonsMode();
        if (side_bar) side_bar->_on_upgrade_button_pressed();
        return;
    }
    if (JustPressed(event, "open_chest")) {
        event.SetHandled();
        _CancelFocusInterfaceButtonsMode();
        if (side_bar) side_bar->_on_roll_button_pressed();
        return;
    }
    // 6, 7.
    if (JustPressed(event, "toggle_game_speed")) {
        event.SetHandled();
        // One key serves two purposes: a waiting relic chest comes first, and only without one
        // does the speed change.
        if (!_OpenOldestRelicChest()) _ToggleGameSpeed();
        return;
    }
    if (JustPressed(event, "open_relic_chest")) {
        event.SetHandled();
        _OpenOldestRelicChest();
        return;
    }
    // 8.
    if (JustPressed(event, "focus_interface_buttons")) {
        event.SetHandled();
        _HandleFocusInterfaceButtonsMode();
        return;
    }
    // 9.
    if (InputHandler::IsKeyPressed(Engine::Key::Letter('f'), Engine::Key::Ctrl, Engine::Key::Alt)) {
        event.SetHandled();
        GameConfig& config = Global::Config();
        const bool low = !config.GetValue("low_effects_mode", "Display", false).AsBool(false);
        config.SetValue("low_effects_mode", low, "Display");
        Logger().Info("low_effects_mode = {}", low);
        return;
    }
    // 10. While paused: clicks on the field let go of the carriage; accept opens the train view.
    if (Game::IsPaused()) {
        if (const auto* click = dynamic_cast<const Engine::InputEventMouseButton*>(&event); click && click->Pressed) {
            // A click on the carriage panel is left to the panel and does not close it.
            const bool overInfo = carriage_info && carriage_info->IsVisible() &&
                                  carriage_info->GetGlobalRect().HasPoint(click->Position);
            if (!overInfo) {
                // With no carriage selected, a click beside the panel closes it. With one selected
                // only the right button lets go, so a left click can still choose another carriage
                // on the field.
                if (!GetHovering()) {
                    _CancelFocusInterfaceButtonsMode();
                    _HideCardInformation();
                } else if (click->ButtonIndex == Engine::MouseButton::Right) {
                    _CancelFocusInterfaceButtonsMode();
                    if (train) train->SetFocusedCarriage(nullptr);
                    _HideCardInformation();
                }
            }
            // Leaves the click unhandled on purpose: the field still has to receive it.
            return;
        }
        // While the button row has the focus, accept belongs to the focused button and must not
        // open the train view too.
        if (JustPressed(event, "ui_accept") && !focus_interface_buttons_mode) {
            event.SetHandled();
            _OnOpenCarriageViewPressed();
        }
        return;
    }
    // 11.
    if (focus_interface_buttons_mode && JustPressed(event, "ui_cancel")) {
        event.SetHandled();
        _CancelFocusInterfaceButtonsMode();
    }
}

void GameScene::_HandleUnhandledKeyRelease([[maybe_unused]] Engine::InputEvent& event) {
#if defined(CLATTERMOOR_DEVELOPER_BUILD)
    if (!started) return;
    const auto* key = dynamic_cast<const Engine::InputEventKey*>(&event);
    if (!key) return;
    if (key->Pressed) {
        if (InputHandler::IsKeyPressed(Engine::Key::Letter('q'), Engine::Key::Ctrl)) {
            event.SetHandled();
            Logger().Info("Run experience: {:.2f}", stats.CalculateEXP());
        }
        return;
    }
    Train* train = GetTrain();
    if (!train) return;
    if (key->Keycode == Engine::Key::F4) {
        event.SetHandled();
        if (std::unique_ptr<TrainCarriage> carriage = TrainDb::RandomCarriage()) train->Add(std::move(carriage));
    } else if (key->Keycode == Engine::Key::F5) {
        event.SetHandled();
        const auto& units = train->Carriages;
        if (units.size() < 2) return;
        // The range includes both ends and begins at 1, so the first entry of the train is never
        // the model. That is why at least two are needed.
        const auto pick = static_cast<std::size_t>(Engine::RandomGenerator::Global().RandiRange(1, static_cast<std::int64_t>(units.size()) - 1));
        if (const TrainCarriage* model = units[pick])
            if (std::unique_ptr<TrainCarriage> carriage = TrainDb::CreateCarriage(model->Key)) train->Add(std::move(carriage));
    }
#endif
}

// ---------------------------------------------------------------------------------------
// The end of a run

void GameScene::_KeepLastGameSpeed() {
    // The speed is read before it is reset. Normal speed matters for what follows, because the
    // closing animation and its waits are in game time.
    LastGameSpeed = GetTree() ? GetTree()->GetTimeScale() : 1.0;
    _SetGameSpeed(1.0);
}

// The end by defeat. Both flags are set before ObjectiveKilled is emitted, so a receiver already
// finds the run over. The result is recorded in this same call, and only the screen waits for the
// camera.
void GameScene::_OnObjectiveKilled() {
    // 1.
    Logger().Trace("_OnObjectiveKilled()");
    // A run ends once: a second end would record it again and lose the records shown.
    if (in_game_over_animation) {
        Logger().Warn("The objective fell after the run had already ended; nothing more happens.");
        return;
    }
    // 2.
    _KeepLastGameSpeed();
    // 3.
    IsGameOver = true;
    // 4.
    BossTag::RemoveAllBossTags();
    // 5. From here the match's steps and its input stand still: the run clock and the train stop.
    in_game_over_animation = true;
    // 6.
    ObjectiveKilled.Emit();
    // 7. No more spawns.
    if (EndlessModeRunner* director = GetDirector()) director->Pause();
    // 8.
    for (Creature* creature : creatures)
        if (creature && creature->GetState() != CreatureState::Dead) creature->SetState(CreatureState::Idle);
    // 9.
    Game::StopMusic();
    // 10.
    if (objective) objective->PlayDyingAnimation();
    if (train_chugging_sfx) train_chugging_sfx->Stop();
    // 11. The camera closes in on the objective; the result screen follows (game time, at 1x).
    if (_StartTween) _StartTween->Kill();
    // Used by the tween and by the timer alike; it does nothing if the scene has been destroyed by
    // the time it is called.
    const auto showScreen = [self = Engine::WeakRef<GameScene>(this)] {
        if (GameScene* scene = self.Get()) scene->_ShowGameOverScreen(false);
    };
    if (camera) {
        // Read after the start animation was stopped, so nothing else still moves the zoom. With
        // an increase of 0.5, a view at 1.0 goes to 1.5.
        const Engine::Vector2 zoom = camera->GetZoom() + Engine::Vector2{GameOverZoomIncrease, GameOverZoomIncrease};
        _GameOverTween = camera->CreateTween();
        _GameOverTween->TweenProperty(camera, "zoom", zoom, GameOverZoomSeconds);
        _GameOverTween->Parallel().TweenProperty(camera, "offset", c_CameraOffset, GameOverZoomSeconds);
        // Zoom and offset share the first step, then come the wait and the screen. Without a
        // camera the timer below lasts just as long.
        _GameOverTween->TweenInterval(GameOverWaitSeconds);
        _GameOverTween->TweenCallback(showScreen);
    } else if (Engine::SceneTree* tree = GetTree()) {
        auto timer = tree->CreateTimer(GameOverZoomSeconds + GameOverWaitSeconds, false);
        timer->Timeout.Connect(this, showScreen);
    }
    // 12. At once, so quitting during the fall leaves nothing to continue.
    MetaData& meta = Global::Meta();
    // Kept in a member, because the result screen receives a pointer to it long after this call
    // has returned.
    Records = meta.RecordSession(stats);
    meta.CheckUnlockRightHandMan();
    (void)meta.Save();
    (void)GameSaveFile::Erase();
    // 13.
    Engine::CallDeferred([self = Engine::WeakRef<GameScene>(this)] {
        if (GameScene* scene = self.Get()) scene->ShowOpenCarriageViewButton(false);
    });
    // 14.
    if (PlatformAPI* platform = PlatformAPI::Instance()) platform->GameSessionEnded();
}

void GameScene::_ShowGameOverScreen(bool auto_return_to_main_menu) {
    // 1.
    if (timer_label) timer_label->Hide();
    _ShowInterfaceButtons(false);
    // 2.
    Game::PauseGame();
    // 3. A screen already open keeps the player; one that cannot be made must not leave the
    // game paused under nothing.
    const bool alreadyOpen = GameOverDialog::IsVisible;
    const GameOverDialog* dialog = GameOverDialog::Show(
        [self = Engine::WeakRef<GameScene>(this)](GameOverDialog::GameOverOption result) {
            if (GameScene* scene = self.Get()) scene->_OnGameOverScreenClosed(result);
        },
        auto_return_to_main_menu, false, &Records);
    // Nothing was made and nothing was open before: without a way out here, the player would be
    // left in a paused world with no dialog. Whether one was open has to be read before Show.
    if (!dialog && !alreadyOpen) {
        Logger().Error("The result screen could not be shown; back to the main menu.");
        Game::UnpauseGame();
        Game::SwitchToMainMenu();
    }
}

void GameScene::_OnGameOverScreenClosed(GameOverDialog::GameOverOption result) {
    // 4.
    Game::UnpauseGame();
    // Undoes the close-up of the animation, so the world behind the next screen is seen at normal
    // zoom.
    if (camera) {
        camera->SetZoom({1.0f, 1.0f});
        camera->SetOffset(c_GameOverCameraOffset);
    }
    // Any result not named here quits the game: the metadata is saved and the platform shut down
    // before the engine is told to stop.
    switch (result) {
        case GameOverDialog::GameOverOption::RestartGame: Game::RestartGame(); break;
        case GameOverDialog::GameOverOption::ReturnToMainMenu: Game::SwitchToMainMenu(); break;
        case GameOverDialog::GameOverOption::OpenBoonsMenu: Game::OpenBoonsMenu(); break;
        default:
            (void)Global::Meta().Save();
            if (PlatformAPI* platform = PlatformAPI::Instance()) platform->Shutdown();
            Engine::OS::Get().Quit(0);
            break;
    }
}

// Leaves a run that can be continued. Unlike the two real ends it records no result and does not
// erase the save. A run that has ended is refused, since saving it would bring back what was
// already recorded.
void GameScene::SaveAndExitToMainMenu() {
    if (in_game_over_animation) {
        Logger().Warn("Save and exit after the run had already ended; ignored.");
        return;
    }
    // 1. Before the run counts as over, with the boss check: a refused save leaves the last one.
    (void)GameSaveFile::SaveState();
    // 2.
    _KeepLastGameSpeed();
    // 3.
    IsGameOver = true;
    BossTag::RemoveAllBossTags();
    in_game_over_animation = true;
    // 4.
    Game::StopMusic();
    if (PlatformAPI* platform = PlatformAPI::Instance()) platform->GameSessionEnded();
    // 5.
    Game::SwitchToMainMenu();
}

// ---------------------------------------------------------------------------------------
// The train and the carriage interface

TrainCarriage* GameScene::GetHovering() const { return dynamic_cast<TrainCarriage*>(_Hovering.Get()); }
TrainCarriage* GameScene::GetSwapLeftCarriage() const { return dynamic_cast<TrainCarriage*>(_SwapLeftCarriage.Get()); }

void GameScene::_OnCarriageFocused(TrainCarriage* carriage) {
    Sounds::PlaySoundEffect(std::string(Sounds::MenuChangeOption), true);
    // A selected carriage holds the panel: moving the focus to another one changes it only while
    // nothing is selected.
    if (!GetHovering() && carriage_info) {
        carriage_info->SetCarriage(carriage);
        carriage_info->Show();
        carriage_info->Update();
    }
    const Train* t = GetTrain();
    // In swap mode the focused carriage is shown as the partner. The carriage already picked for
    // the left side gives an empty picture, as it cannot be swapped with itself.
    if (t && t->IsInSwapMode() && swap_preview_right)
        swap_preview_right->SetTexture(carriage && carriage != GetSwapLeftCarriage() ? carriage->TopTexture() : nullptr);
}

void GameScene::_OnCarriageSelected(TrainCarriage* carriage) {
    Sounds::PlaySoundEffect(std::string(Sounds::MenuSelectOption), true);
    _Hovering = Engine::WeakRef<Engine::Object>(carriage);
    if (carriage_info) {
        carriage_info->SetCarriage(carriage);
        carriage_info->Show();
        carriage_info->Update();
    }
    _UpdateModeLabel();
    const Train* t = GetTrain();
    // The first carriage picked in swap mode becomes the left side and is remembered; the right
    // side is emptied and filled again as the focus moves.
    if (t && t->IsInSwapMode()) {
        if (swap_preview_container) swap_preview_container->Show();
        if (swap_preview_left) swap_preview_left->SetTexture(carriage ? carriage->TopTexture() : nullptr);
        if (swap_preview_right) swap_preview_right->SetTexture(nullptr);
        _SwapLeftCarriage = Engine::WeakRef<Engine::Object>(carriage);
    } else {
        _CancelSwapPreview();
    }
}

void GameScene::_OnCarriageDeselected(TrainCarriage*) {
    if (GetHovering()) return;
    _HideCardInformation();
    _CancelSwapPreview();
}

void GameScene::_OnCarriageRemoved(TrainCarriage* carriage) {
    // The panel must not go on showing a carriage that leaves the train, so the selection, the
    // panel and the preview are all dropped.
    if (carriage && carriage == GetHovering()) _Hovering.Reset();
    _HideCardInformation();
    _CancelSwapPreview();
}

void GameScene::_OnCarriageSwapped(TrainCarriage*, TrainCarriage* b) {
    Sounds::PlaySoundEffect(std::string(Sounds::MenuSelectOption), true);
    _Hovering.Reset();
    if (carriage_info) {
        carriage_info->SetCarriage(nullptr);
        carriage_info->Hide();
    }
    _CancelSwapPreview();
    _UpdateModeLabel();
    // Last, when the selection is already empty: _OnCarriageFocused fills the panel only in that
    // state.
    if (Train* t = GetTrain()) t->SetFocusedCarriage(b);
}

void GameScene::_OnCarriageSwapCanceled() {
    Sounds::PlaySoundEffect(std::string(Sounds::MenuCancelOption), true);
    _CancelSwapPreview();
    _UpdateModeLabel();
}

void GameScene::_OnCarriageUpgraded(TrainCarriage*) {
    stats.CarriagesUpgraded += 1;
    if (const Train* t = GetTrain()) stats.HighestStarLevel = t->MaxStarLevel();
}

void GameScene::_OnCarriageAddedCheckLength(TrainCarriage*) {
    const Train* t = GetTrain();
    // Shows the tutorial the first time the train is longer than LongTrainTutorialCount, then ends
    // its own connection, so that later carriages no longer call it. For a count of 10 the
    // eleventh carriage triggers it.
    if (show_carriage_length_tutorial_flag || !t || t->Count() <= LongTrainTutorialCount) return;
    show_carriage_length_tutorial_flag = true;
    Global::Meta().ShowTutorial("TUTORIAL_ENEMY_BONUS");
    _LengthCheck.Disconnect();
}

void GameScene::_UpdateModeLabel() {
    if (!mode_label) return;
    const Train* t = GetTrain();
    mode_label->SetText(t && t->IsInSwapMode() ? "UI_SWAP_MODE" : "UI_PAUSE");
}

void GameScene::_HideCardInformation() {
    // Besides hiding the panel this lets go of the selected carriage, so GetHovering() answers
    // none afterwards.
    _Hovering.Reset();
    if (carriage_info) {
        carriage_info->SetCarriage(nullptr);
        carriage_info->Hide();
    }
    _UpdateModeLabel();
}

void GameScene::_CancelSwapPreview() {
    if (swap_preview_left) swap_preview_left->SetTexture(nullptr);
    if (swap_preview_right) swap_preview_right->SetTexture(nullptr);
    if (swap_preview_container) swap_preview_container->Hide();
    _SwapLeftCarriage.Reset();
}

void GameScene::ShowOpenCarriageViewButton(bool visible) {
    if (!open_carriage_view) return;
    open_carriage_view->SetVisible(visible);
    const Train* t = GetTrain();
    // A train without carriages leaves nothing to look at, so the button then appears disabled.
    open_carriage_view->SetDisabled(!t || t->CarriageCount() == 0);
    if (!game_screen_container) return;
    const Engine::Rect2 area = game_screen_container->GetGlobalRect();
    // Centres the button in the play area, 200 units above its lower edge. For an area of 1000 by
    // 900 at the origin the centre is (500, 700), and a button of 160 by 48 is placed at (420,
    // 676).
    const Engine::Vector2 centre{(area.position.x + area.size.x) / 2.0f, area.End().y - 200.0f};
    open_carriage_view->SetPosition(centre - open_carriage_view->GetSize() * 0.5f);
}

void GameScene::_OnOpenCarriageViewPressed() {
    if (!open_carriage_view) return;
    // The button may still be visible when a dialog opens or the run ends; a press then only hides
    // it.
    if (Game::IsDialogOpen || IsGameOver) {
        open_carriage_view->Hide();
        return;
    }
    if (!open_carriage_view->IsVisible() || open_carriage_view->IsDisabled()) return;
    if (Train* t = GetTrain()) t->SetFocusedCarriage(nullptr);
    _HideCardInformation();
    _CancelSwapPreview();
    _UpdateModeLabel();
    Sounds::PlayUISoundEffect(std::string(Sounds::MenuSelectOption));
    open_carriage_view->Hide();
    if (mode_label) mode_label->Hide();
    // The callback brings back the button and the mode label, which were hidden for the view. The
    // scene may be gone by then, hence the weak handle.
    CarriageSelectorView::Show([self = Engine::WeakRef<GameScene>(this)] {
        GameScene* scene = self.Get();
        if (!scene) return;
        if (scene->open_carriage_view) scene->open_carriage_view->Show();
        if (scene->mode_label) scene->mode_label->Show();
    });
}

// ---------------------------------------------------------------------------------------
// Kills

void GameScene::_OnBossKilled(Creature* boss) {
    // Serves both a boss's kill and its emergency removal. A boss that drops no gem is only
    // counted down and may leave a relic chest; it brings no statistics, no gem value, no signal
    // and no save.
    if (!boss) return;
    // 1.
    Logger().Info("Boss '{}' killed at {} (drops gem = {})", boss->Key,
                  NumberFormat::FormatTimestamp(GameVars::ElapsedTimeSeconds), boss->DropsGem ? "true" : "false");
    // HasBoss() sets this number by recounting the living and may already have left this boss out;
    // the test keeps it from falling below 0.
    if (num_boss > 0) --num_boss;
    PlatformAPI* platform = PlatformAPI::Instance();
    // 2.
    if (boss->DropsGem) {
        MetaData& meta = Global::Meta();
        meta.SetTotalBossesKilled(meta.GetTotalBossesKilled() + 1);
        if (platform) platform->IncrementAchievementGroup(AchievementDb::Group_BossesDefeated, 1);
    }
    // 3. A super boss of a farming run ends the run, and brings nothing else.
    if (boss->IsSuperBoss && boss->DropsGem) {
        GameVars::SuperBossesKilled += 1;
        if (FarmingRunRelic::IsOwned()) {
            (void)QuickRunRelic::Unlock();
            FadeOutCreature(boss, 0.0, 1.0);
            // The run ends only at the end of the frame, so that the caller can first finish
            // booking this kill.
            Engine::CallDeferred([self = Engine::WeakRef<GameScene>(this)] {
                if (GameScene* scene = self.Get()) scene->ShowScoreAndExitToMainMenu();
            });
            Sounds::PlayUISoundEffect(std::string(Sounds::GemValueUp));
            return;
        }
    }
    // 4.
    if (boss->SpawnsRelicChest) (void)_SpawnRelicChest(boss, boss->IsSuperBoss ? RelicRarity::Rare : RelicRarity::Any);
    // 5.
    if (!boss->DropsGem) return;
    // 6. The boss's damage report, offered by a button under the damage meter.
    if (DamageReportManager* reports = Global::Reports())
        if (std::shared_ptr<DamageReport> report = reports->GetReportAndRemove(*boss))
            (void)DamageReportViewerButton::Create(std::move(report));
    // 7.
    if (const ChestRerollBoon& reroll = BoonDb::Get<ChestRerollBoon>(); reroll.Level > 0) {
        GameVars::FreeRolls = GameVars::FreeRolls.add_int(reroll.GetIValue());
        if (side_bar) side_bar->_UpdateRollCostUI();
    }
    // 8.
    LargeNumber increase = BossGemValueIncrease(GameVars::GemValue.add(GameVars::BonusGemValue));
    // Applied from the inside out: the relic changes the raw increase, and the boon works on that
    // result.
    increase = BossGemValueBoon::ModifyGemValue(DealDevilRelic::ModifyGemValue(increase));
    GameVars::BonusGemValue = GameVars::BonusGemValue.add(increase);
    // The total is cached for the kills to come, so it has to be worked out anew after each change
    // of the bonus.
    GameVars::CalculateTotalGemValue();
    if (damage_numbers) damage_numbers->GemValueUp(increase);
    Sounds::PlayUISoundEffect(std::string(Sounds::GemValueUp));
    // 9.
    BossKilled.Emit(boss);
    // 10. The boss itself may still stand in the registry (an emergency removal takes it out
    // afterwards), so it is left out of the count.
    bool boss_remains = false;
    for (const Creature* creature : creatures.Slots())
        if (creature && creature != boss && creature->IsBoss() && creature->IsAlive()) boss_remains = true;
    // Saving waits until no other boss lives, and until the end of the frame, when this one has
    // been taken out of the registry.
    if (!boss_remains) Engine::CallDeferred([] { (void)GameSaveFile::SaveState(); });
    // 11. The keys name the difficulty one step above the enumeration's.
    if (!boss->IsSuperBoss) return;
    MetaData& meta = Global::Meta();
    auto grant = [platform](const std::string& key) {
        if (platform) (void)platform->SetAchieved(key);
    };
    switch (GetDifficulty()) {
        case Global::Difficulty::Normal:
            grant("superbosshard" + boss->Key);
            if (!meta.IsFeatureUnlocked(MetaData::Feature_Insane, true))
                meta.Unlock(UnlockableNotification::FromFeature(MetaData::Feature_Insane), true);
            break;
        case Global::Difficulty::Hard:
            grant("superbossinsane");
            if (!meta.IsFeatureUnlocked(MetaData::Feature_Impossible, true))
                meta.Unlock(UnlockableNotification::FromFeature(MetaData::Feature_Impossible), true);
            break;
        case Global::Difficulty::Insane: grant("superbossimpossible"); break;
        default: break;
    }
}

LargeNumber GameScene::BossGemValueIncrease(const LargeNumber& gem_value) {
    static const LargeNumber fifty = LargeNumber::from_int(50);
    // Below 50 the value grows by a flat 5, above that by a tenth: 40 gives 5, 240 gives 24 before
    // rounding. At 50 both rules give 5, so there is no jump between them.
    if (gem_value.is_less_than(fifty)) return LargeNumber::from_int(5);
    return NumberFormat::SmartRoundLargeNumber(gem_value.divide_int(10).max_int(5));
}

void GameScene::MultiplyGemValue(double factor, bool toast) {
    // The factor is the share that is added, not the new multiple: with a gem value of 200 and a
    // factor of 0.5 the bonus grows by 100, for a new value of 300.
    const LargeNumber increase = GameVars::GemValue.add(GameVars::BonusGemValue).multiply_percent(factor);
    GameVars::BonusGemValue = GameVars::BonusGemValue.add(increase);
    GameVars::CalculateTotalGemValue();
    if (!toast) return;
    if (damage_numbers) damage_numbers->GemValueUp(increase);
    Sounds::PlayUISoundEffect(std::string(Sounds::GemValueUp));
}

RelicChest* GameScene::_SpawnRelicChest(Creature* boss, RelicRarity rarity) {
    // 1.
    if (IsGameOver) return nullptr;
    // 2.
    const std::int64_t spawn_index = boss ? boss->BossSpawnIndex : 0;
    const Engine::Vector2 position =
        boss ? boss->GetPosition()
             : Rand::RandomPointInPlayableArea(Game::PlayableScreenRect(), objective ? std::optional(GetObjectivePosition())
                                                                                     : std::nullopt);
    // 3.
    if (rarity == RelicRarity::Any && spawn_index == 1) {
        // Only the first counted boss with an open rarity is drawn from these tables. The charm
        // improves the odds once, which the flag remembers. If the table gives nothing, the chest
        // is common.
        const bool lucky = LuckyCharmRelic::IsOwned() && !_lucky_charm_used;
        if (lucky) _lucky_charm_used = true;
        rarity = Rand::PickProbabilityTableKey(lucky ? LuckyCharmRelic::LuckyCharmOdds : LuckyCharmRelic::FirstChestOdds)
                     .value_or(RelicRarity::Common);
    }
    // 4.
    const int rerolls = spawn_index > 0 ? -1 : static_cast<int>(EarlyBirdBoon::GetFirstChestRerolls());
    RelicChest* chest = RelicChest::Create(position, rarity, rerolls);
    // 5.
    if (!chest) return nullptr;
    relic_chests.emplace_back(chest);
    chest->pressed.Connect(this, &GameScene::_OnRelicChestPressed);
    return chest;
}

// Takes the chest out of the list before its dialog opens, so that neither the key nor the
// automatic opening can reach it again. Entries of chests that no longer exist go in the same
// pass.
void GameScene::_OnRelicChestPressed(RelicChest* chest) {
    // 1.
    if (IsGameOver || !chest) return;
    // 2.
    std::erase_if(relic_chests, [chest](const Engine::WeakRef<RelicChest>& entry) {
        const RelicChest* held = entry.Get();
        if (!held) Logger().Error("Found null chest in relic_chests!");
        return !held || held == chest;
    });
    chest->pressed.Disconnect(this, &GameScene::_OnRelicChestPressed);
    // 3.
    _OnDialogOpened();
    // Read before the world is paused and carried into the handler below: if the player had paused
    // already, closing the chest leaves the world paused.
    const bool was_paused = Game::IsPaused();
    Game::PauseGame();
    // 4.
    chest->Closed.Connect(
        this,
        [this, was_paused](RelicChest*) {
            if (!was_paused) Game::UnpauseGame();
            _OnDialogClosed();
            Engine::CallDeferred([] { (void)GameSaveFile::SaveState(); });
        },
        Engine::ConnectOneShot);
}

void GameScene::_OnRelicAdded(Relic* relic) {
    // The tooltip's Show closes it again at the relic's next HideTooltip.
    if (!relic || !relic_tooltip) return;
    // The connection belongs to the tooltip and holds it weakly. The relic is a plain pointer,
    // used only while that relic is itself emitting the signal.
    relic->ShowTooltip.Connect(relic_tooltip, [tooltip = Engine::WeakRef<RelicTooltip>(relic_tooltip), relic] {
        if (RelicTooltip* shown = tooltip.Get()) shown->Show(relic);
    });
}

void GameScene::_OnRelicsChanged() { _UpdateTicketContainerVisibility(); }

void GameScene::_OnBasicUpgradeUpgraded() {
    if (PlatformAPI* platform = PlatformAPI::Instance())
        (void)platform->SetAchievementValue("allbasicupgrades", Upgrades::GetNumberOfMaxedOutUpgrades());
}

void GameScene::_OnEliteUpgradeUpgraded() {
    if (PlatformAPI* platform = PlatformAPI::Instance())
        (void)platform->SetAchievementValue("alleliteupgrades", EliteUpgrades::GetNumberOfMaxedOutUpgrades());
}

void GameScene::_OnTicketsGained(std::int64_t amount, Creature* from) {
    stats.TicketsEarned += amount;
    if (ticket_label)
        ticket_label->SetText(NumberFormat::FormatNumberWithSeparators(static_cast<double>(stats.TicketsEarned), false));
    // Tickets that come from no creature show their popup at the origin; with the ticket cheat on
    // there is none.
    if (!Cheats::Tickets) TicketGainedPopup::ShowPopup(amount, from ? from->GetGlobalPosition() : Engine::Vector2{});
}

void GameScene::_OnDialogOpened() {
    // Has to be read before the dialog pauses the world. Afterwards the answer would always be
    // paused, and _OnDialogClosed would leave the world standing still.
    dialog_before_open_was_paused = Game::IsPaused();
    // The dialog pauses the world after this; the overlays that pausing shows go at the end of
    // the frame.
    Engine::CallDeferred([self = Engine::WeakRef<GameScene>(this)] {
        GameScene* scene = self.Get();
        if (!scene) return;
        if (scene->mode_label) scene->mode_label->Hide();
        if (scene->pause_controls_container) scene->pause_controls_container->Hide();
        if (scene->open_carriage_view) scene->open_carriage_view->Hide();
    });
    // The meter is put away only for a dialog opened from the running game. One the player pinned,
    // or one open in the pause, stays.
    if (!dialog_before_open_was_paused && !sticky_dps && dps_meter) dps_meter->StayHidden(true);
}

void GameScene::_OnDialogClosed() {
    if (dps_meter) dps_meter->StayHidden(false);
    // The world was paused before the dialog came, so the pause view is put back as a whole:
    // label, help, meter and the train button. The flag is cleared, so that one opening is
    // answered once.
    if (dialog_before_open_was_paused) {
        dialog_before_open_was_paused = false;
        if (mode_label) mode_label->Show();
        Game::PauseGame();
        if (pause_controls_container && !in_game_over_animation) pause_controls_container->Show();
        if (dps_meter) dps_meter->SlideOut();
        ShowOpenCarriageViewButton(!IsGameOver);
    }
    if (sticky_dps && dps_meter) dps_meter->SlideOut();
}

// The end by cashing out, used when a farming run beats its super boss. It records the result and
// erases the save as a defeat does, but without the closing animation. An EXP of 0.9 without
// tickets leads straight to the main menu, while 1.0, or a single ticket, brings up the result
// screen first.
void GameScene::ShowScoreAndExitToMainMenu() {
    if (in_game_over_animation) {
        Logger().Warn("Cash-out after the run had already ended; ignored.");
        return;
    }
    // 1.
    _KeepLastGameSpeed();
    // 2.
    IsGameOver = true;
    BossTag::RemoveAllBossTags();
    in_game_over_animation = true;
    // 3.
    Game::StopMusic();
    // 4.
    MetaData& meta = Global::Meta();
    Records = meta.RecordSession(stats);
    meta.CheckUnlockRightHandMan();
    (void)meta.Save();
    (void)GameSaveFile::Erase();
    // 5.
    if (PlatformAPI* platform = PlatformAPI::Instance()) platform->GameSessionEnded();
    // 6. A whole point of EXP (before the cog-wheel bonus) or a ticket earns the result screen.
    if (std::floor(stats.CalculateEXP()) > 0.0 || stats.TicketsEarned > 0) _ShowGameOverScreen(true);
    else Game::SwitchToMainMenu();
}

// Books one kill from start to finish: statistics and score first, then the way out of grid and
// registry, then rewards and signals. The body is released last, because the creature is read up
// to there and ReleaseNow may hand it back to its pool at once.
void GameScene::_OnCreatureKilled(Creature* creature, bool fade_out) {
    if (!creature) return;
    // 1. Statistics.
    stats.AddKill(*creature);
    ++GameVars::CreaturesKilled;
    Global::Meta().AddCreatureKilledToTotal();
    // 2. Score: a long train makes each kill worth more.
    std::int64_t score = creature->Score;
    if (EndlessModeRunner* director = GetDirector()) {
        const Train* train = GetTrain();
        // From 30 carriages on the director's factor applies, and the result is rounded: a score
        // of 15 at a factor of 1.5 is 22.5 and counts as 23.
        if (train && train->CarriageCount() >= 30)
            score = std::llround(static_cast<double>(score) * director->GetCurrentEnemyBonusFromCarriageCount().second);
    }
    GameVars::AddScoreInt(score);
    // 3. Counts.
    switch (creature->Type) {
        // The counters are held at 0. _OnBossKilled looks after its own number.
        case CreatureType::Weak: num_weak = std::max(0, num_weak - 1); break;
        case CreatureType::Strong: num_strong = std::max(0, num_strong - 1); break;
        case CreatureType::Boss: _OnBossKilled(creature); break;
        default: break;
    }
    if (side_bar) side_bar->MarkStatsDirty();
    // 4. Grid and registry.
    if (!unit_grid.RemoveUnit(creature->Cell, creature->Id))
        Logger().Warn("Failed to remove unit #{} from unit_grid!", creature->Id);
    creature->SetZIndex(Global::Z_DeadUnits);
    creatures.Erase(creature->Id);
    // This list holds plain pointers, so a creature has to leave it before its body can go back to
    // the pool and come out again as another.
    if (auto it = std::find(near_objective.begin(), near_objective.end(), creature); it != near_objective.end())
        near_objective.erase(it);
    // A body stays to fade only if the caller wants it and the creature still hangs in this scene.
    // It joins the corpses now, so that the crowding test at the end already counts it.
    const bool corpse = fade_out && GetTree() && creature->GetParent() == this;
    if (corpse) AddCorpse(creature);
    // A second Killed signal from the same body must not be booked again. _AddCreature connects it
    // anew when the creature is next used.
    creature->Killed.Disconnect(this, &GameScene::_OnCreatureKilledSignal);
    // 5. Achievements.
    if (PlatformAPI* platform = PlatformAPI::Instance()) platform->IncrementAchievementGroup(EnemiesKilledGroup(), 1);
    // 6. The gem, or its gold at once under load.
    if (creature->DropsGem) {
        // Writes into a member and not into a new number, so a kill reuses the same storage.
        GemValueOf(*creature, _KillValue);
        // Heavy mode always pays at once. In Light mode three kills pay and the fourth drops a
        // gem: the counter goes 0, 1, 2, 3, and at 3 it returns to 0. Without load each kill tries
        // to drop a gem, which also resets the counter.
        bool gold_now = false;
        if (performance_mode == PerformanceMode::Heavy) {
            gold_now = true;
        } else if (performance_mode == PerformanceMode::Light && _gem_performance_mode_flag < 3) {
            gold_now = true;
            ++_gem_performance_mode_flag;
        } else {
            _gem_performance_mode_flag = 0;
        }
        if (gold_now)
            PayGold(_KillValue);
        else
            DropGemOrGold(_KillValue, creature->MapPosition());
    }
    // 7. A power-up.
    if (power_up_spawner) {
        if (std::unique_ptr<PowerUp> power_up = power_up_spawner->TrySpawnPowerUp(*creature)) {
            // Listed at once, but added to the tree only by FlushEndOfFrame. The pointer stays
            // right, as moving the owner does not move the object.
            power_ups.push_back(power_up.get());
            power_up->Activated.Connect(this, &GameScene::_OnPowerUpActivated);
            _PendingPowerUps.push_back(std::move(power_up));
            ScheduleEndOfFrame();
        }
    }
    // 8.
    CreatureKilled.Emit(creature);
    // 9. The corpse.
    if (!corpse) {
        ReleaseNow(creature);
        return;
    }
    // A corpse already fading (a farming run's last boss fades in 1 s) keeps its fade.
    if (IsCorpse(creature) && _Fades[creature->DeadIndex].wait >= 0.0) return;
    double wait = CorpseWaitSeconds, fade = CorpseFadeSeconds;
    // Bosses keep the full time. Other bodies go sooner as they pile up: with more than 50 of
    // them, or in Heavy mode, after 0.5 seconds in all, and with more than 25, or in Light mode,
    // after 2.5.
    if (!creature->IsBoss()) {
        if (performance_mode == PerformanceMode::Heavy || dead_creatures.size() > 50) {
            wait = 0.25;
            fade = 0.25;
        } else if (performance_mode == PerformanceMode::Light || dead_creatures.size() > 25) {
            wait = 1.0;
            fade = 1.5;
        }
    }
    FadeOutCreature(creature, wait, fade);
}

const std::string& GameScene::EnemiesKilledGroup() {
    static const std::string group(AchievementDb::Group_EnemiesKilled);
    return group;
}

void GameScene::GemValueOf(const Creature& creature, LargeNumber& into) {
    // Assigns to the caller's number instead of returning a new one. A scale of exactly 1 leaves
    // out the multiplication.
    into = GameVars::GetCachedTotalGemValue();
    if (creature.GemValueScale != 1.0) into = into.multiply_percent(creature.GemValueScale);
}

bool GameScene::IsCorpse(const Creature* creature) const {
    // DeadIndex alone proves nothing, since a pooled creature may carry an old one into its next
    // life. The place must exist, must hold this very pointer, and its handle must carry the
    // creature's present id.
    return creature && creature->DeadIndex < dead_creatures.size() && dead_creatures[creature->DeadIndex] == creature &&
           _Fades[creature->DeadIndex].corpse.Id() == creature->Id;
}

void GameScene::AddCorpse(Creature* creature) {
    if (IsCorpse(creature)) return;
    // dead_creatures and _Fades run in step: one place in both belongs to one corpse, and the
    // creature notes that place, so it is found without a search.
    creature->DeadIndex = dead_creatures.size();
    dead_creatures.push_back(creature);
    _Fades.push_back({CreatureRef(creature), 0.0, 0.0, 0.0});
    _Fades.back().wait = -1.0; // not fading until asked
}

void GameScene::FadeOutCreature(Creature* creature, double wait, double fade) {
    if (!creature) return;
    AddCorpse(creature);
    // One fade per corpse: a new one replaces the old, from the corpse's present look.
    CorpseFade& entry = _Fades[creature->DeadIndex];
    // Clamped, because a negative wait is the mark for a corpse that is not fading yet. A caller's
    // negative value would otherwise keep the body lying there.
    entry.wait = std::max(0.0, wait);
    entry.fade = std::max(0.0, fade);
    entry.elapsed = 0.0;
}

void GameScene::AdvanceFades(double delta) {
    // Walk from the back: a release swaps the last corpse into the freed place.
    for (std::size_t i = _Fades.size(); i-- > 0;) {
        if (i >= _Fades.size()) continue;
        CorpseFade& entry = _Fades[i];
        Creature* creature = entry.corpse.Get();
        // The creature went back to its pool by another way, so only its place in the two lists
        // has to go.
        if (!creature) {
            RemoveCorpseAt(i);
            continue;
        }
        if (entry.wait < 0.0) continue;
        entry.elapsed += delta;
        // With a wait of 1.0 and a fade of 1.5, a corpse at 1.75 seconds is 0.75 into the fade and
        // has an alpha of 1 - 0.75 / 1.5 = 0.5. At 2.5 seconds it is released.
        const double into_fade = entry.elapsed - entry.wait;
        if (into_fade < 0.0) continue;
        // Also true at once for a fade of 0, so the division below never has a zero under it.
        if (into_fade >= entry.fade) {
            _ReleaseCreatureBody(creature);
            continue;
        }
        Engine::Color color = creature->GetModulate();
        color.a = static_cast<float>(1.0 - into_fade / entry.fade);
        creature->SetModulate(color);
    }
}

void GameScene::RemoveCorpseAt(std::size_t index) {
    // Needs a valid place in lists that are not empty: with none left, the subtraction would wrap
    // round. The last corpse moves into the gap and learns its new place; of five, removing 1
    // brings the one from 4 to 1. The order of the corpses is therefore not kept.
    const std::size_t last = dead_creatures.size() - 1;
    if (index != last) {
        dead_creatures[index] = dead_creatures[last];
        _Fades[index] = std::move(_Fades[last]);
        dead_creatures[index]->DeadIndex = index;
    }
    dead_creatures.pop_back();
    _Fades.pop_back();
}

void GameScene::_ReleaseCreatureBody(const CreatureRef& corpse) {
    if (Creature* creature = corpse.Get()) _ReleaseCreatureBody(creature);
}

void GameScene::_ReleaseCreatureBody(Creature* creature) {
    // Only a corpse of this match, and only once: a second fade's release, or one after an
    // emergency removal or a new lease, finds no corpse and does nothing.
    if (!IsCorpse(creature)) return;
    RemoveCorpseAt(creature->DeadIndex);
    // The largest possible index fails the range test of IsCorpse, so a second release finds
    // nothing to do.
    creature->DeadIndex = static_cast<std::size_t>(-1);
    ReleaseNow(creature);
}

void GameScene::ReleaseNow(Creature* creature) {
    // The body stays in the tree until the end of the frame, so it is moved far off the field in
    // the meantime.
    creature->SetGlobalPosition({-9999.0f, -9999.0f});
    // The fade has left it transparent; the colour is restored because a pooled body is used
    // again.
    creature->SetModulate(Opaque);
    if (creature->GetParent() != this || !creature->IsInsideTree()) {
        // A creature that died out of the world goes back to its pool at once.
        if (!creature->GetParent())
            if (CreaturePool* pool = creature->GetPool(); pool && pool->IsLeased(creature)) pool->Relinquish(creature);
        return;
    }
    // Out of the world at the end of the frame: back to its pool, or freed.
    _PendingReleases.emplace_back(creature);
    ScheduleEndOfFrame();
}

void GameScene::ScheduleEndOfFrame() {
    // However many kills a frame brings, they share one call. The flag is taken back at the start
    // of the flush.
    if (_EndOfFrameScheduled) return;
    _EndOfFrameScheduled = true;
    // Captures nothing, so posting it makes no allocation; the match of the moment flushes.
    Engine::CallDeferred([] {
        if (GameScene* scene = Instance()) scene->FlushEndOfFrame();
    });
}

void GameScene::FlushEndOfFrame() {
    // Cleared before the work is done, so that anything asked for during the flush posts a new
    // call and is not left lying.
    _EndOfFrameScheduled = false;
    for (std::size_t i = 0; i < _PendingGemCount; ++i) {
        Gem* gem = _PendingGems[i].gem;
        _PendingGems[i].gem = nullptr;
        // Between the drop and the end of the frame the gem may have gone back to its pool or been
        // put into the world by someone else; then it is passed over.
        if (!gem_pool || !gem_pool->IsLeased(gem) || gem->GetParent()) continue;
        // Added as a plain pointer, since the gem still belongs to its pool.
        AddChild(gem);
        gem->Value = _PendingGems[i].value;
    }
    _PendingGemCount = 0;
    for (std::unique_ptr<PowerUp>& power_up : _PendingPowerUps) AddChild(std::move(power_up));
    _PendingPowerUps.clear();
    for (const CreatureRef& ref : _PendingReleases) {
        Creature* c = ref.Get();
        // Handles go void when a creature returned to its pool in the meantime, and one that has
        // left this scene is no longer ours to release. This way no body is given back twice.
        if (!c || c->GetParent() != this) continue;
        if (CreaturePool* pool = c->GetPool())
            pool->Relinquish(c);
        else
            c->QueueFree();
    }
    _PendingReleases.clear();
    // A mass kill grows the corpse lists far past their usual room; once the burst has faded
    // they give the rest back.
    if (_PendingReleases.capacity() > KeptCorpseRoom) {
        // clear() keeps the memory, so the list is exchanged for an empty one, which frees the
        // large block, and then given its usual room again.
        std::vector<CreatureRef>().swap(_PendingReleases);
        _PendingReleases.reserve(KeptCorpseRoom);
    }
    // The lists shrink only when at most half of the usual room is in use, so a number of corpses
    // around the limit does not cause a new allocation in each flush. Both lists are copied in the
    // same order and keep their shared places.
    if (dead_creatures.capacity() > KeptCorpseRoom && dead_creatures.size() <= KeptCorpseRoom / 2) {
        std::vector<Creature*> corpses;
        corpses.reserve(KeptCorpseRoom);
        corpses.assign(dead_creatures.begin(), dead_creatures.end());
        dead_creatures.swap(corpses);
        std::vector<CorpseFade> fades;
        fades.reserve(KeptCorpseRoom);
        for (CorpseFade& fade : _Fades) fades.push_back(std::move(fade));
        _Fades.swap(fades);
    }
}

// ---------------------------------------------------------------------------------------
// Gems, gold and power-ups

void GameScene::PayGold(const LargeNumber& amount) {
    // The side bar reports collected gold back through _OnGoldAdded, which is where the statistics
    // count it. They must not be raised here as well.
    if (side_bar) side_bar->AddGoldLargeNumber(amount);
}

void GameScene::DropGemOrGold(const LargeNumber& value, Engine::Vector2 position, bool random_in_playable) {
    // The gem is only prepared here; it enters the world in FlushEndOfFrame. Until then it is
    // leased but has no parent. With no gem to be had, its value is paid as gold, so nothing is
    // lost.
    Gem* gem = gem_pool ? gem_pool->Acquire() : nullptr;
    if (!gem) {
        PayGold(value);
        return;
    }
    if (!gem->Collected.IsConnected(this, &GameScene::_OnGemCollected)) gem->Collected.Connect(this, &GameScene::_OnGemCollected);
    if (random_in_playable) {
        const Engine::Rect2 area = Game::PlayableScreenRect();
        const double x = Rand::FloatRange(area.position.x, area.position.x + area.size.x);
        const double y = Rand::FloatRange(area.position.y, area.position.y + area.size.y);
        position = {static_cast<float>(x), static_cast<float>(y)};
    }
    gem->SetPosition(position);
    // The entries keep their number's storage from frame to frame.
    if (_PendingGemCount == _PendingGems.size()) _PendingGems.emplace_back();
    // Places behind _PendingGemCount are left over from earlier frames and are overwritten here;
    // the count, not the size of the list, says how many are waiting.
    _PendingGems[_PendingGemCount].gem = gem;
    _PendingGems[_PendingGemCount].value = value;
    ++_PendingGemCount;
    ScheduleEndOfFrame();
}

void GameScene::_OnGemCollected(const LargeNumber& amount) {
    // Score comes only from a gem that was really collected. Value paid straight out as gold
    // passes through PayGold and brings none here.
    GameVars::AddScoreLargeNumber(amount.tenth_at_least_one());
    PayGold(amount);
}

void GameScene::_OnGoldAdded(const LargeNumber& amount) { stats.AddGoldLargeNumber(amount); }

void GameScene::AddGoldLargeNumber(const LargeNumber& amount, bool popup, Engine::Vector2 popup_position) {
    GameScene* scene = Instance();
    if (!scene) return;
    scene->PayGold(amount);
    // Relies on the modes being ordered from Off through Light to Heavy: the popup still shows in
    // Light mode, where damage numbers no longer do.
    if (popup && scene->performance_mode < PerformanceMode::Heavy && scene->damage_numbers)
        scene->damage_numbers->AddGold(amount, popup_position);
}

void GameScene::RemoveGoldLargeNumber(const LargeNumber& amount) {
    GameScene* scene = Instance();
    // With a side bar the amount goes through it, as income does. Without one it is taken from the
    // run's gold directly, so the cost is charged in any case.
    if (scene && scene->side_bar) {
        scene->side_bar->RemoveGoldLargeNumber(amount);
        return;
    }
    GameVars::SubtractGoldCountLargeNumber(amount);
}

// Puts the gem into the world at once, unlike DropGemOrGold. A null result means that the value
// has already been paid as gold, so the caller must not pay it again.
Gem* GameScene::CreateGemOnMap(const LargeNumber& value, Engine::Vector2 position) {
    Gem* gem = gem_pool ? gem_pool->Acquire() : nullptr;
    if (!gem) {
        PayGold(value);
        return nullptr;
    }
    if (!gem->Collected.IsConnected(this, &GameScene::_OnGemCollected)) gem->Collected.Connect(this, &GameScene::_OnGemCollected);
    // The exact origin stands for no position and is replaced by a random point of the whole
    // screen, not only of the playable part.
    if (position.x == 0.0f && position.y == 0.0f) {
        const Engine::Rect2 screen = Game::ScreenRect();
        const double x = Rand::FloatRange(screen.position.x, screen.position.x + screen.size.x);
        const double y = Rand::FloatRange(screen.position.y, screen.position.y + screen.size.y);
        position = {static_cast<float>(x), static_cast<float>(y)};
    }
    gem->SetPosition(position);
    AddChild(gem);
    gem->Value = value;
    return gem;
}

Gem* GameScene::SpawnGem(const LargeNumber& value, Engine::Vector2 position) {
    GameScene* scene = Instance();
    return scene ? scene->CreateGemOnMap(value, position) : nullptr;
}

PowerUp* GameScene::CreatePowerUpOnMap(const std::string& key, Engine::Vector2 position) {
    // As for gems, the exact origin means a random place, here inside the playable area.
    if (position.x == 0.0f && position.y == 0.0f) {
        const Engine::Rect2 area = Game::PlayableScreenRect();
        const double x = Rand::FloatRange(area.position.x, area.position.x + area.size.x);
        const double y = Rand::FloatRange(area.position.y, area.position.y + area.size.y);
        position = {static_cast<float>(x), static_cast<float>(y)};
    }
    // An empty key asks for a random kind. An unknown one gives nothing, and the method returns
    // null without touching the list.
    std::unique_ptr<PowerUp> made = key.empty() ? PowerUps::CreateRandomPowerUp(position) : PowerUps::CreatePowerUp(key, position);
    if (!made) return nullptr;
    auto* power_up = static_cast<PowerUp*>(AddChild(std::move(made)));
    power_ups.push_back(power_up);
    power_up->Activated.Connect(this, &GameScene::_OnPowerUpActivated);
    return power_up;
}

PowerUp* GameScene::SpawnPowerUp(const std::string& key, Engine::Vector2 position) {
    GameScene* scene = Instance();
    return scene ? scene->CreatePowerUpOnMap(key, position) : nullptr;
}

void GameScene::_OnPowerUpActivated(PowerUp* power_up) {
    if (!power_up) return;
    // The list holds plain pointers that the save walks through, so a used power-up has to leave
    // it while it still exists.
    std::erase(power_ups, power_up);
    if (power_up_bar) power_up_bar->AddPowerUp(power_up);
    GameVars::AddScore(GameVars::AddScoreType::CollectPowerUp);
}

// ---------------------------------------------------------------------------------------
// Miners, recruitment, survival

void GameScene::_OnMinerTimeout() {
    if (!started) return;
    // Three miners at a gem value of 200 bring 600; with a recruitment bonus of 0.1 this becomes
    // 660.
    LargeNumber value = GameVars::TotalMiners().multiply(GameVars::GetCachedTotalGemValue());
    const double bonus = 1.0 + RecruitmentUpgrade::GetGemValueBonusPercent();
    if (bonus != 1.0) value = value.multiply_percent(bonus);
    // Under any load the payout goes straight to the gold. Only without load does it appear as a
    // gem at a random place of the playable area.
    if (performance_mode != PerformanceMode::Off)
        PayGold(value);
    else
        DropGemOrGold(value, {}, true);
    if (mine_manager) mine_manager->GoldGenerated(value);
}

void GameScene::_OnRecruitmentUpgraded() { _recruitment_active = true; }

void GameScene::_CheckRecruitmentStatus() { _recruitment_active = RecruitmentUpgrade::GetLevel() > 0; }

void GameScene::_OnMinerCheckTimerTimeout() { Global::Meta().ShowTutorial("TUTORIAL_MINERS"); }

void GameScene::_OnSurviveTimerTimeout() {
    const auto seconds = static_cast<std::int64_t>(GameVars::ElapsedTimeSeconds);
    // Whole hours only: 3599 seconds are 0 hours, 3600 are 1, and 7300 are 2.
    const std::int64_t hours = seconds / 3600;
    PlatformAPI* platform = PlatformAPI::Instance();
    const Global::Difficulty difficulty = stats.GameDifficulty;
    const auto grant = [platform](const char* key) {
        if (platform) platform->SetAchieved(key);
    };
    // hour_counter remembers the highest hour already granted, so the repeating timer grants each
    // once. The tests are separate and not alternatives: if the first check comes after two hours,
    // both are granted in that one call.
    if (hour_counter < 1 && hours >= 1) {
        grant("survived1hour");
        if (difficulty == Global::Difficulty::Normal) grant("survived1hourhard");
        hour_counter = 1;
    }
    if (hour_counter < 2 && hours >= 2) {
        grant("survived2hour");
        if (difficulty == Global::Difficulty::Easy) grant("survived2hournormal");
        if (difficulty == Global::Difficulty::Normal) grant("survived2hourhard");
        hour_counter = 2;
    }
    if (platform) platform->SetAchievementGroupValue(AchievementDb::Group_TimeSurvivedSeconds, seconds);
}

// ---------------------------------------------------------------------------------------
// Combat text and in-game sounds

bool GameScene::DamageNumbersCanShow() {
    // Damage numbers need three things: a match with the part that draws them, no load at all, and
    // room left in this frame's allowance.
    const GameScene* scene = Instance();
    return scene && scene->damage_numbers && scene->performance_mode == PerformanceMode::Off &&
           scene->_damage_numbers_this_frame < MaxDamageNumbersPerFrame;
}

void GameScene::ShowDamageNumbers(const CreatureRef& victim, DamageSource source, double damage, bool critical, bool tick,
                                  Engine::Color color) {
    // The frame's numbers are used up after the first few hits of a crowd: those hits return
    // here, before the victim's handle is resolved.
    if (!DamageNumbersCanShow()) return;
    // Cannot be null here, because the test above succeeds only with a scene and its
    // damage_numbers; both are used below without a check.
    GameScene* scene = Instance();
    Creature* creature = victim.Get();
    if (!creature) return;
    // Counted only once the victim is known to exist, so hits on creatures already gone use up
    // none of the allowance.
    ++scene->_damage_numbers_this_frame;
    if (source == DamageSource::Enemy)
        scene->damage_numbers->AllyDamageTaken(*creature, damage, critical, tick, color);
    else
        scene->damage_numbers->EnemyDamageTaken(*creature, static_cast<DamageNumbers::DamageSource>(source), damage, critical,
                                                tick, color);
}

void GameScene::ShowObjectiveDamageNumber(double damage, bool critical, bool tick, Engine::Color color) {
    if (!DamageNumbersCanShow()) return;
    GameScene* scene = Instance();
    if (!scene->objective) return;
    ++scene->_damage_numbers_this_frame;
    scene->damage_numbers->AllyDamageTaken(*scene->objective, damage, critical, tick, color);
}

void GameScene::ShowImmune(Engine::Vector2 position) {
    GameScene* scene = Instance();
    if (!scene) return;
    // The flag is set before the tutorial is asked for, so it is requested once however many
    // immune hits follow.
    if (!TryShowImmuneTutorialFlag) {
        TryShowImmuneTutorialFlag = true;
        Global::Meta().ShowTutorial("TUTORIAL_IMMUNE");
    }
    if (scene->damage_numbers) scene->damage_numbers->Immune(position);
}

void GameScene::ShowLevelUp(TrainCarriage* carriage) {
    GameScene* scene = Instance();
    if (!scene || !carriage || !scene->damage_numbers) return;
    scene->damage_numbers->LevelUp(*carriage);
}

void GameScene::ShowPowerUp(const std::string& display_name) {
    GameScene* scene = Instance();
    if (scene && scene->damage_numbers) scene->damage_numbers->PowerUpCollected(display_name);
}

void GameScene::ShowDeathPrevented() {
    GameScene* scene = Instance();
    if (!scene) return;
    Sounds::PlayUISoundEffect(std::string(Sounds::DeathPrevented));
    if (scene->damage_numbers) scene->damage_numbers->DeathPrevented();
}

void GameScene::ShowRelicsMerged(const std::string& first, const std::string& second, const std::string& third) {
    GameScene* scene = Instance();
    if (!scene) return;
    Sounds::PlayUISoundEffect(std::string(Sounds::RelicsMerged));
    if (scene->damage_numbers) scene->damage_numbers->RelicsMerged(first, second, third);
}

InGameSFXPlayer* GameScene::PlayGameSfx(const std::shared_ptr<Engine::AudioStream>& sfx, Engine::Vector2, bool random_pitch,
                                        bool critical) {
    GameScene* scene = Instance();
    if (!scene || !scene->in_game_sfx || !sfx) return nullptr;
    // A critical hit has a fixed higher pitch, which takes precedence over the random one between
    // 0.8 and 1.2.
    double pitch = 1.0;
    if (critical)
        pitch = 1.8;
    else if (random_pitch)
        pitch = Engine::RandomGenerator::Global().RandfRange(0.8, 1.2);
    return scene->in_game_sfx->Play(sfx, pitch);
}

InGameSFXPlayer* GameScene::PlayGameSfx(const std::string& path, Engine::Vector2 source, bool random_pitch, bool critical) {
    // Tested before the resource is fetched, so that no sound is loaded when there is no match to
    // play it.
    if (!Instance()) return nullptr;
    return PlayGameSfx(Global::Resources().GetAs<Engine::AudioStream>(path), source, random_pitch, critical);
}

void GameScene::StopGameSfx(const std::shared_ptr<Engine::AudioStream>& sfx) {
    GameScene* scene = Instance();
    if (scene && scene->in_game_sfx && sfx) scene->in_game_sfx->Stop(sfx);
}

void GameScene::StopGameSfx(const std::string& path) {
    if (!Instance()) return;
    StopGameSfx(Global::Resources().GetAs<Engine::AudioStream>(path));
}

// ---------------------------------------------------------------------------------------
// Spawning

void GameScene::ConnectDirector(EndlessModeRunner* director) {
    if (!director) return;
    director->SpawnTimeout.Connect(this, &GameScene::_OnSpawnTimerTimeout);
    director->StrongSpawnTimeout.Connect(this, &GameScene::_OnStrongSpawnTimerTimeout);
    director->BossSpawnTimeout.Connect(this, &GameScene::_OnBossSpawnTimerTimeout);
    director->LevelIncreased.Connect(this, &GameScene::_OnEnemyLevelIncreased);
    _UpdateCreatureKeys();
}

void GameScene::_UpdateCreatureKeys() {
    const EndlessModeRunner* director = GetDirector();
    // Without a director the keys are drawn for level 1. They stay in use for all waves until the
    // level rises or a save is loaded, so a level keeps its kinds. An empty key means that the
    // kind does not spawn.
    const std::int64_t level = director ? director->CurrentLevel : 1;
    _default_creature_key = CreatureDb::RandomKeyByLevel(level, CreatureType::Weak);
    _alt_creature_key = CreatureDb::RandomKeyByLevel(level, CreatureType::Weak, CreatureSpawnType::Alt);
    _strong_creature_key = CreatureDb::RandomKeyByLevel(level, CreatureType::Strong);
}

void GameScene::_OnSpawnTimerTimeout() {
    const EndlessModeRunner* director = GetDirector();
    if (!director || !creature_pool) return;
    const auto wave = [this](std::int64_t count, const std::string& key) {
        if (key.empty()) return;
        for (std::int64_t i = 0; i < count; ++i) {
            // The pool refuses once its cap is reached. The rest of the wave is then dropped, not
            // made up for later.
            Creature* creature = creature_pool->Acquire(key);
            if (!creature) return;
            _AddCreature(creature);
        }
    };
    wave(director->SpawnNumber, _default_creature_key);
    // A refusal above does not skip the alternative spawns.
    wave(director->AltSpawnNumber, _alt_creature_key);
}

void GameScene::_OnStrongSpawnTimerTimeout() { _SpawnStrongCreature(); }

void GameScene::_SpawnStrongCreature() {
    if (!creature_pool || _strong_creature_key.empty()) return;
    if (Creature* creature = creature_pool->Acquire(_strong_creature_key)) _AddCreature(creature);
}

void GameScene::_OnBossSpawnTimerTimeout() {
    // A save is due with no boss alive, or when the last forced save lies long enough back and
    // no splitter (whose children would be lost) walks the field.
    const bool no_boss = !HasBoss();
    const bool save_due = no_boss || (GameVars::ElapsedTimeSeconds - _last_save >= c_MaxTimeAllowedWithoutSavingSeconds &&
                                      !IsSpecificCreatureOnMap("splitter"));
    // Both questions above have to be asked before this call, or the new boss would itself count
    // as the living one and hold back the save.
    Creature* boss = _SpawnBoss();
    if (!boss) return;
    Global::Seen().MarkBossAsSeen(boss->Key);
    Sounds::PlaySoundEffect(std::string(Sounds::BossSpawn), true);
    if (side_bar) side_bar->MarkStatsDirty();
    Logger().Debug("Spawned boss: {}, health={:.2f}", boss->Key, boss->MaxHealth);
    // The frame loop makes that save, past the boss check.
    if (save_due) _force_save_next_frame = true;
}

void GameScene::_OnEnemyLevelIncreased(std::int64_t level) {
    (void)level;
    EnemyLevelUpText::Show();
    _UpdateCreatureKeys();
}

Creature* GameScene::_SpawnBoss() {
    const EndlessModeRunner* director = GetDirector();
    const std::string key = CreatureDb::GetNextBossKey(director ? director->CurrentLevel : 1);
    if (key.empty() || !creature_pool) return nullptr;
    // Bosses come whatever the pool's cap.
    Creature* boss = creature_pool->Acquire(key, true);
    if (!boss) return nullptr;
    _AddCreature(boss);
    // Comes after the boss has entered the field: it numbers the boss and settles whether it will
    // leave a relic chest when it dies.
    _CheckForRelicSpawn(boss);
    return boss;
}

void GameScene::_CheckForRelicSpawn(Creature* boss) {
    // Bosses that drop no gem are not counted, so they do not shift the rhythm of the relic
    // chests.
    if (!boss || !boss->DropsGem) return;
    boss->BossSpawnIndex = ++GameVars::BossSpawnCounter;
    const std::int64_t every = GameVars::RelicsDropEveryBossSpawns;
    // The first boss always leaves a chest, then every n-th: with an interval of 5 these are 1, 5,
    // 10 and 15. An interval of 0 or less leaves only the first and keeps the remainder from
    // dividing by zero.
    boss->SpawnsRelicChest = boss->BossSpawnIndex == 1 || (every > 0 && boss->BossSpawnIndex % every == 0);
    Logger().Info("Boss Spawn '{}': Time={}, BossSpawnIndex={}, SpawnsRelicChest={}", boss->Key,
                  NumberFormat::FormatTimestamp(GameVars::ElapsedTimeSeconds), boss->BossSpawnIndex,
                  boss->SpawnsRelicChest ? "true" : "false");
    std::string line = "Carriages: ";
    if (const Train* train = GetTrain()) {
        // The list begins at 1, so the first entry of the train is not named. The line reads like
        // "Carriages: a (2), b (1), Relics: c (3)", with stars for carriages and counts for
        // relics.
        for (std::size_t i = 1; i < train->Carriages.size(); ++i) {
            const TrainCarriage* carriage = train->Carriages[i];
            if (i > 1) line += ", ";
            line += fmt::format("{} ({})", carriage->Key, carriage->StarLevel);
        }
    }
    if (relic_manager && !relic_manager->Relics().empty()) {
        line += ", Relics: ";
        bool first = true;
        for (const Relic* relic : relic_manager->Relics()) {
            if (!first) line += ", ";
            first = false;
            line += fmt::format("{} ({})", relic->Key, relic->Count);
        }
    }
    Logger().Info(line);
}

// The way into the field for waves, bosses, loaded creatures and outside callers. The order
// matters: entering the tree gives the id under which grid and registry file the creature, and the
// position has to be set before the grid picks a cell. Returns the creature, or null for none.
Creature* GameScene::_AddCreature(Creature* creature, Engine::Vector2 position, double scaling, CreatureState initial_state,
                                  bool apply_scaling) {
    if (!creature) return nullptr;
    // 1. The exact zero position is a random point of the spawn line.
    if (position.x == 0.0f && position.y == 0.0f) position = GenerateSpawnPoint();
    // 2. Entering the world gives the creature its id.
    if (creature->GetParent() != this) {
        // A creature that still hangs elsewhere is moved over, as a node can have only one parent.
        if (creature->GetParent())
            creature->Reparent(this);
        else
            AddChild(creature);
    }
    creature->SetGlobalPosition(position);
    // 3.
    switch (creature->Type) {
        case CreatureType::Weak: ++num_weak; break;
        case CreatureType::Strong: ++num_strong; break;
        case CreatureType::Boss: ++num_boss; break;
        default: break;
    }
    // 4. A pooled creature keeps its connection.
    if (!creature->Killed.IsConnected(this, &GameScene::_OnCreatureKilledSignal))
        creature->Killed.Connect(this, &GameScene::_OnCreatureKilledSignal);
    // 5.
    if (apply_scaling)
        if (EndlessModeRunner* director = GetDirector()) director->ApplyScaling(*creature, scaling);
    // 6, 7.
    creature->MoveTowardObjective(objective, &unit_grid);
    if (creature->GetState() != initial_state) creature->SetState(initial_state);
    // 8, 9.
    creature->Cell = unit_grid.AddUnit(creature->Id, creature->MapPosition());
    // Registry and grid use the same id. An id found in the grid but not here counts as stale, and
    // GetCreaturesInRadius and FindLargestClump remove it.
    creatures.Insert(creature->Id, creature);
    // 10. One deferred call a frame readies every creature registered in it.
    if (_BecomingReady.empty()) {
        // An empty list means that no call is waiting yet, and the entry added below makes it
        // non-empty. A wave of 40 creatures therefore posts one call, which clears the list and so
        // allows the next.
        Engine::CallDeferred([self = Engine::WeakRef<GameScene>(this)] {
            GameScene* scene = self.Get();
            if (!scene) return;
            for (const CreatureRef& ref : scene->_BecomingReady)
                if (Creature* c = ref.Get()) c->ReadyToFight = true;
            scene->_BecomingReady.clear();
        });
    }
    _BecomingReady.emplace_back(creature);
    return creature;
}

Creature* GameScene::SpawnCreature(Creature* creature, Engine::Vector2 position, double scaling, CreatureState initial_state) {
    GameScene* scene = Instance();
    if (!scene) return nullptr;
    return scene->_AddCreature(creature, position, scaling, initial_state, true);
}

bool GameScene::IsSpecificCreatureOnMap(const std::string& key) const {
    for (const Creature* creature : creatures)
        if (creature->IsAlive() && creature->Key == key) return true;
    return false;
}

// Takes a creature off the field without booking a kill: no score, no kill statistics, no gem and
// no fading body. A boss still goes through _OnBossKilled, so that its count and its rewards come
// out right.
void GameScene::EmergencyCreatureRemove(Creature* creature) {
    if (!creature) return;
    // 1. Out of the world first; a creature of no pool lives on until the end of the frame.
    if (creature->GetParent() == this) {
        // For a pooled creature nothing is handed over, since the pool owns it. Any other is
        // handed to this caller, who queues it for the end of the frame, so the steps below can
        // still use it.
        std::unique_ptr<Engine::Node> owned = RemoveChild(creature);
        if (owned) owned.release()->QueueFree();
    }
    // 2.
    if (creature->IsBoss()) _OnBossKilled(creature);
    // 3.
    unit_grid.RemoveFromAllCells(creature->Id);
    creatures.Erase(creature->Id);
    // A body already lying on the field is taken off the fade lists too, or a later fade step
    // would release it a second time.
    if (IsCorpse(creature)) {
        RemoveCorpseAt(creature->DeadIndex);
        creature->DeadIndex = static_cast<std::size_t>(-1);
    }
    // 4.
    CreatureKilled.Emit(creature);
    // Last of all: once it is back in its pool the handles to it are void, and the receivers of
    // the signal above still needed the creature.
    if (CreaturePool* pool = creature->GetPool(); pool && pool->IsLeased(creature)) pool->Relinquish(creature);
}

// ---------------------------------------------------------------------------------------
// Target searches

bool GameScene::IsExcluded(const Creature* creature, Exclusions exclude) {
    // Compares ids and does not resolve the handles. The cost grows with the length of the list,
    // so callers ask only for a creature that would otherwise be chosen.
    for (const CreatureRef& ref : exclude)
        if (ref.Id() == creature->Id) return true;
    return false;
}

// Walks the whole registry and returns the creature nearest to the point, the first one found if
// two are equally near, or null. With a carriage the distance still counts from the point, but the
// carriage's own range decides who qualifies and the two limits are not used. A tower can so pick,
// among those in its reach, the one closest to the objective.
Creature* GameScene::GetNearestCreature(Engine::Vector2 point, double min_sq, double max_sq, Exclusions exclude,
                                        const DefensiveCarriage* carriage) const {
    if (creatures.Empty()) return nullptr;
    Creature* best = nullptr;
    double best_sq = MaxFloat;
    if (carriage) {
        // Nearer than the pick so far first: once a pick is near the point, most creatures
        // cost that one distance and one comparison; then the carriage's range, and the
        // exclusions only for a creature that would be the new pick.
        const DefensiveCarriage::Range range = carriage->GetRange();
        for (Creature* creature : creatures.Slots()) {
            if (!creature) continue;
            const Engine::Vector2 at = creature->MapPosition();
            const double d = static_cast<double>(point.DistanceSquaredTo(at));
            if (!(d < best_sq) || !range.HoldsPoint(at) || !creature->IsAlive()) continue;
            if (!exclude.empty() && IsExcluded(creature, exclude)) continue;
            best = creature;
            best_sq = d;
        }
        return best;
    }
    // Without a carriage the limits decide, both included. They are squared, like the distances,
    // which saves a root for each creature.
    for (Creature* creature : creatures.Slots()) {
        if (!creature) continue;
        const double d = static_cast<double>(point.DistanceSquaredTo(creature->MapPosition()));
        if (!(d >= min_sq && d <= max_sq && d < best_sq) || !(creature->Health >= 0.0)) continue;
        if (!exclude.empty() && IsExcluded(creature, exclude)) continue;
        best = creature;
        best_sq = d;
    }
    return best;
}

Creature* GameScene::SmartTargetCreature(const DefensiveCarriage* carriage, double min_sq, double max_sq, Exclusions exclude) {
    (void)min_sq;
    (void)max_sq;
    if (objective && !objective->NearbyCreatures().empty()) {
        if (Creature* attacker = objective->NearbyCreatures().front().Get()) return attacker;
    }
    return GetNearestCreature(GetObjectivePosition(), 0.0, MaxFloat, exclude, carriage);
}

Creature* GameScene::GetCreatureClosestToObjective(const DefensiveCarriage* carriage, Exclusions exclude) const {
    return GetNearestCreature(GetObjectivePosition(), 0.0, MaxFloat, exclude, carriage);
}

Creature* GameScene::MaxHealthPick(Engine::Vector2 point, double min_sq, double max_sq, bool highest) const {
    Creature* best = nullptr;
    // Starts from the opposite extreme, so the first creature in range is always taken. The strict
    // comparison keeps the earlier of two with the same maximum health.
    double best_health = highest ? MinFloat : MaxFloat;
    for (Creature* creature : creatures.Slots()) {
        if (!creature) continue;
        const double d = static_cast<double>(point.DistanceSquaredTo(creature->MapPosition()));
        if (!(d >= min_sq && d <= max_sq) || creature->Health < 0.0) continue;
        if (highest ? creature->MaxHealth > best_health : creature->MaxHealth < best_health) {
            best = creature;
            best_health = creature->MaxHealth;
        }
    }
    return best;
}

Creature* GameScene::GetCreatureWithHighestMaxHealth(Engine::Vector2 point, double min_sq, double max_sq) const {
    return MaxHealthPick(point, min_sq, max_sq, true);
}

Creature* GameScene::GetCreatureWithLowestMaxHealth(Engine::Vector2 point, double min_sq, double max_sq) const {
    return MaxHealthPick(point, min_sq, max_sq, false);
}

Creature* GameScene::StrongestWalk(Engine::Vector2 from, const DefensiveCarriage* carriage, double min_sq, double max_sq,
                                   Exclusions exclude) const {
    Creature* pick = nullptr;
    double best_sq = MaxFloat;
    const DefensiveCarriage::Range range = carriage ? carriage->GetRange() : DefensiveCarriage::Range{};
    // Only the creatures registered as other than weak, in registration order.
    const std::span<Creature* const> slots = creatures.Slots();
    // Goes through the list of places the registry keeps for the stronger kinds, so a crowd of
    // weak creatures costs nothing. The type is tested again, because a place may be empty or hold
    // another creature by now.
    for (const std::size_t slot : creatures.NonWeakSlots()) {
        Creature* creature = slots[slot];
        if (!creature || creature->Type == CreatureType::Weak) continue;
        if (pick && static_cast<int>(pick->Type) > static_cast<int>(creature->Type)) continue;
        const Engine::Vector2 at = creature->MapPosition();
        const double d = static_cast<double>(from.DistanceSquaredTo(at));
        if (carriage) {
            if (!range.HoldsPoint(at) || !creature->IsAlive()) continue;
        } else if (!(d >= min_sq && d < max_sq)) {
            continue;
        }
        // The exclusions are looked up only for a creature that would be the new pick.
        if (!(d < best_sq) || (!exclude.empty() && IsExcluded(creature, exclude))) continue;
        pick = creature;
        best_sq = d;
        if (pick->IsBoss() && num_boss == 1) return pick;
    }
    return pick;
}

Creature* GameScene::GetStrongestCreature(const DefensiveCarriage* carriage, Exclusions exclude) const {
    if (creatures.Empty()) return nullptr;
    // With no boss and no strong creature counted the walk could find nothing, so the nearest one
    // is searched for directly.
    if (num_boss == 0 && num_strong == 0) return GetCreatureClosestToObjective(carriage, exclude);
    const Engine::Vector2 from = carriage ? carriage->GetGlobalPosition() : Engine::Vector2{};
    if (Creature* pick = StrongestWalk(from, carriage, 0.0, MaxFloat, exclude)) return pick;
    // The stronger ones are out of reach or excluded: better a weak target than none.
    return GetCreatureClosestToObjective(carriage, exclude);
}

Creature* GameScene::GetStrongestCreatureFromPoint(Engine::Vector2 point, double min_sq, double max_sq, Exclusions exclude) const {
    if (creatures.Empty()) return nullptr;
    if (num_boss == 0 && num_strong == 0) return GetNearestCreature(point, min_sq, max_sq, exclude);
    if (Creature* pick = StrongestWalk(point, nullptr, min_sq, max_sq, exclude)) return pick;
    return GetNearestCreature(point, min_sq, max_sq, exclude);
}

Creature* GameScene::GetBossInRange(const DefensiveCarriage* carriage) const {
    if (num_boss == 0 || !carriage) return nullptr;
    const DefensiveCarriage::Range range = carriage->GetRange();
    // Returns the first boss in the order of the registry that is in range, not the nearest one.
    for (Creature* creature : creatures.Slots())
        if (creature && creature->IsBoss() && range.Holds(creature)) return creature;
    return nullptr;
}

std::vector<Creature*> GameScene::GetCreaturesInRadius(Engine::Vector2 centre, double radius, Exclusions exclude) {
    std::vector<std::int64_t> ids = unit_grid.GetUnitsInRadius(centre, radius);
    std::vector<Creature*> found;
    found.reserve(ids.size());
    for (const std::int64_t id : ids) {
        Creature* creature = creatures.Find(id);
        // The grid gives ids only and may lag behind. An id the registry no longer knows is
        // removed from the grid here, so it does not turn up again in the next search.
        if (!creature) {
            unit_grid.RemoveFromAllCells(id);
            continue;
        }
        // A creature that died or left the scene without being taken out is dropped from the
        // registry on this occasion. The loop runs over its own copy of the ids, so erasing does
        // not disturb it.
        if (creature->GetParent() != this || !creature->IsAlive()) {
            creatures.Erase(id);
            continue;
        }
        if (!exclude.empty() && IsExcluded(creature, exclude)) continue;
        found.push_back(creature);
    }
    found.shrink_to_fit();
    return found;
}

Creature* GameScene::FindLargestClump(const DefensiveCarriage* carriage) {
    if (!carriage) return nullptr;
    const std::int64_t id =
        unit_grid.FindLargestClump(carriage->GetGlobalPosition(), carriage->MinRange(), carriage->MaxRange(), carriage->AreaOfEffect());
    // A negative id means that the grid found no group in range.
    if (id < 0) return nullptr;
    Creature* creature = creatures.Find(id);
    if (!creature) unit_grid.RemoveFromAllCells(id);
    return creature;
}

Creature* GameScene::GetRandomCreature() {
    if (creatures.Empty()) return nullptr;
    if (creatures.Size() == 1) return creatures.At(0);
    // Both ends are included, hence the size minus one. This draw comes from the run's own
    // generator and follows its seed, unlike the picks of GetRandomCreatures.
    const auto rank = Rand::IntRange(0, static_cast<std::int64_t>(creatures.Size()) - 1);
    return creatures.At(static_cast<std::size_t>(rank));
}

std::vector<Creature*> GameScene::GetRandomCreatures(std::int64_t count, Exclusions exclude) const {
    const std::int64_t available = static_cast<std::int64_t>(creatures.Size()) - static_cast<std::int64_t>(exclude.size());
    if (available <= 0 || count <= 0) return {};
    count = std::min(count, available);
    std::vector<Creature*> shuffled;
    shuffled.reserve(creatures.Size());
    for (Creature* creature : creatures.Slots())
        if (creature) shuffled.push_back(creature);
    // The process-wide source, not the run's generator: these picks do not follow the seed.
    Engine::RandomGenerator& random = Engine::RandomGenerator::Global();
    // A long exclusion list (a paladin's buffed creatures, thousands on a full field) is looked up
    // by its sorted ids instead of walked for every creature met.
    std::vector<std::int64_t> excluded;
    if (exclude.size() > 16) {
        excluded.reserve(exclude.size());
        for (const CreatureRef& ref : exclude) excluded.push_back(ref.Id());
        std::ranges::sort(excluded);
    }
    // Shuffled only as far as the picks reach: each place takes a random creature from those not
    // yet placed, so asking for one creature out of thousands draws one number, not thousands.
    std::vector<Creature*> picked;
    picked.reserve(static_cast<std::size_t>(count));
    const std::size_t n = shuffled.size();
    // Step k fetches a random creature from the places k to n - 1. With A, B, C, D and the draws 2
    // and 3 the order becomes C, B, A, D and then C, D, A, B, so C and D are picked. An excluded
    // creature uses up its place and the loop goes on; nobody is picked twice.
    for (std::size_t k = 0; k < n && static_cast<std::int64_t>(picked.size()) < count; ++k) {
        const auto j = static_cast<std::size_t>(random.RandiRange(static_cast<std::int64_t>(k), static_cast<std::int64_t>(n) - 1));
        std::swap(shuffled[k], shuffled[j]);
        Creature* creature = shuffled[k];
        // The sorted list is used only when it was filled, for more than 16 exclusions; a shorter
        // list is walked as it is.
        if (!excluded.empty() ? std::ranges::binary_search(excluded, creature->Id)
                              : !exclude.empty() && IsExcluded(creature, exclude))
            continue;
        picked.push_back(creature);
    }
    return picked;
}

// More than a question: it recounts the living bosses and stores the result in num_boss, which
// corrects a count that has drifted.
bool GameScene::HasBoss() {
    int bosses = 0;
    for (const Creature* creature : creatures.Slots())
        if (creature && creature->IsBoss() && creature->IsAlive()) ++bosses;
    num_boss = bosses;
    return num_boss > 0;
}

double GameScene::GetCurrentMaxHealthOfEnemyType(CreatureType type, CreatureSpawnType spawn_type) {
    const GameScene* scene = Instance();
    if (!scene) return 0.0;
    // The first creature of that type in the registry stands for its kind. The loot fairy is
    // passed over, so it cannot stand for the others. Without a match the answer is 0, just as
    // without such a creature.
    for (const Creature* creature : scene->creatures.Slots())
        if (creature && creature->Type == type && creature->SpawnType == spawn_type && creature->Key != "loot_fairy")
            return creature->MaxHealth;
    return 0.0;
}

Engine::Vector2 GameScene::GetClosestTrackPointTo(Engine::Vector2 position) {
    const GameScene* scene = Instance();
    if (!scene || !scene->path || !scene->path->GetCurve()) return {};
    // The curve is stored in the path's own space, so the point is taken there, compared, and the
    // result brought back into world space. For a path moved by (100, 0), the world point (150,
    // 20) is looked up as (50, 20).
    const Engine::Transform2D to_world = scene->path->GetGlobalTransform();
    const Engine::Vector2 local = to_world.AffineInverse().Xform(position);
    return to_world.Xform(scene->path->GetCurve()->GetClosestPoint(local));
}

Engine::Vector2 GameScene::GetObjectivePosition() {
    const GameScene* scene = Instance();
    // Answers the origin when there is no match or no objective, so a caller cannot tell that
    // apart from an objective that really stands there.
    return scene && scene->objective ? scene->objective->GetGlobalPosition() : Engine::Vector2{};
}

bool GameScene::IsPerformanceModeLight(bool or_heavier) {
    const GameScene* scene = Instance();
    if (!scene) return false;
    return or_heavier ? scene->performance_mode == PerformanceMode::Heavy : scene->performance_mode == PerformanceMode::Light;
}

int GameScene::RegisterOnObjectiveDeathHandler(ObjectiveDeathHandler handler, int priority) {
    GameScene* scene = Instance();
    // Returns 0 when there is nothing to register with; the handler is then not kept and will not
    // be called. Otherwise the token from the objective is what UnregisterOnObjectiveDeathHandler
    // needs later.
    if (!scene || !scene->objective) return 0;
    return scene->objective->RegisterOnDeathHandler(std::move(handler), priority);
}

void GameScene::UnregisterOnObjectiveDeathHandler(int token) {
    GameScene* scene = Instance();
    if (scene && scene->objective) scene->objective->UnregisterOnDeathHandler(token);
}
