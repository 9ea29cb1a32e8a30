/*
 * Drives the process from its root object: it builds the main layout, loads settings and profile,
 * moves between menu and run, and saves when the window or system asks. Start-up goes in stages:
 * the constructor prepares services, EnterTree binds nodes by path, and a deferred SetUp queues
 * MusicSetUp and Preload. Static functions that need the object reach it through one weak
 * reference. Worlds change in RestartGame, which streams the layout, swaps the node under
 * GameCanvas, then starts a run or shows the clouds. Window events meet in SaveForEvent, while
 * Process keeps a crash-time copy of the achievements fresh.
 */
#include "Game.h"

#include <cmath>

#include "Engine/App/Application.h"
#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/Painter.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/OS/OS.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ColorRect.h"
#include "Util/BossTag.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/InputConfig.h"
#include "Global/InputHandler.h"
#include "Global/Jukebox.h"
#include "Global/Levels.h"
#include "Global/Loader.h"
#include "Global/Scenes.h"
#include "Global/MetaData.h"
#include "Global/Platform/Achievement.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Platform/PlatformAPI.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Global/Sounds.h"
#include "Global/UISFXCollection.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Scenes/MainMenu.h"
#include "UI/Scenes/CollectionsScreen.h"
#include "UI/Components/CheatInput.h"
#include "UI/Components/DamageReportViewerButton.h"
#include "UI/Components/ToastRunner.h"
#include "UI/Components/TutorialBubble.h"
#include "UI/Game/TutorialRunner.h"
#include "UI/Dialog/NewRollDialog.h"
#include "UI/Dialog/UpgradeDialog.h"
#include "UI/Dialog/YesNoPrompt.h"
#include "UI/Game/InGameSideBarUI.h"
#include "UI/Scenes/UnlockDisplay.h"
#include "UI/Components/UnlockableCard.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Util/NumberFormat.h"

namespace {
// Weak, so a late callback that asks for the object after its destruction gets null and not a
// dangling pointer.
Engine::WeakRef<Game> g_Instance;
constexpr Engine::Rect2 DefaultScreenRect{0, 0, 1680, 900};
constexpr float CloudOpacity = 0.65f;
constexpr int CloseRequestNotification = 1006;
// Compared as text at build time: RestartGame streams Scenes::GameMode and expects a GameScene out
// of it, so the two paths must stay equal.
static_assert(std::string_view(Scenes::GameMode) == GameScene::LayoutPath, "the world is streamed from its own layout");

// A full-screen rectangle in its modulate colour (the fade, the modal background).
Engine::CanvasItem* FullScreenRect(Engine::Node* parent, const char* name, Engine::Color color) {
    auto* item = parent->AddNew<Engine::CanvasItem>(name);
    item->SetModulate(color);
    // The callback is stored on the item it captures, so the raw pointer is used only while that
    // item exists.
    item->SetDrawCallback([item](Engine::Painter& p) { p.DrawRect(DefaultScreenRect, item->GetSelfModulate()); });
    return item;
}

// The main layout: the root object and the parts it binds by name.
std::unique_ptr<Engine::Node> BuildMainLayout() {
    // Constructing Game first means the config and input settings are loaded before the nodes
    // below are made. Nothing is bound yet: EnterTree finds the parts by name later, so a renamed
    // node must be renamed in BindLayout too.
    auto game = std::make_unique<Game>();
    auto* canvas = game->AddNew<Engine::CanvasLayer>("MainCanvas");
    // The world draws below the interface and follows the camera; the interface does not.
    auto* gameCanvas = canvas->AddNew<Engine::CanvasLayer>("GameCanvas");
    gameCanvas->SetLayer(-1);
    gameCanvas->SetFollowViewport(true);
    // Without the layout the canvas starts with no world, a state that GetGameSceneInstance
    // reports as null.
    if (auto layout = Global::Resources().GetAs<Engine::Layout>(Scenes::GameMode)) gameCanvas->AddChild(layout->Instantiate());
    // The clouds over the menu world stay on the screen however the world's camera looks.
    auto* cloudLayer = canvas->AddNew<Engine::CanvasLayer>("CloudLayer");
    cloudLayer->SetLayer(-1);
    auto* clouds = cloudLayer->AddNew<Engine::Node2D>("CloudBoxContainer");
    clouds->SetZIndex(Global::Z_UIBackground);
    auto* cloudRect = FullScreenRect(clouds, "CloudTextureRect", Engine::Color(0.85f, 0.88f, 0.95f, 1.0f));
    // The tint sits in the modulate and the opacity in the self-modulate, so the drawn alpha is
    // 1.0 x 0.65. FadeCloudsOut animates only the second and leaves the tint alone.
    cloudRect->SetSelfModulate(Engine::Color(1, 1, 1, CloudOpacity));
    canvas->AddNew<MainMenu>();
    FullScreenRect(canvas, "ModalBackground", Engine::Color(0, 0, 0, 0.5f))->Hide();
    // Unlock cards show above the dialogs and below the toasts.
    canvas->AddNew<Engine::CanvasLayer>("UnlockOverlay");
    // The toasts have a layer of their own: in the main canvas's own layer they would draw under
    // the match's interface (its clock stood over an achievement card at the top of the field).
    canvas->AddNew<Engine::CanvasLayer>("ToastLayer")->AddNew<ToastRunner>();
    canvas->AddNew<Engine::CanvasLayer>("NotificationCanvas");
    // The hidden reset-everything control: a see-through press area in the top-left corner,
    // and the button it reveals beside it.
    auto* reset = canvas->AddNew<Engine::Button>("ResetButton", "Reset everything");
    reset->SetPosition({80, 16});
    reset->SetSize({220, 48});
    reset->Hide();
    // Alpha 0 makes the area invisible, yet it is still a control that receives presses;
    // BindLayout connects its input.
    auto* area = canvas->AddNew<Engine::ColorRect>("ResetEverythingColorRectArea", Engine::Color(0, 0, 0, 0));
    area->SetPosition({0, 0});
    area->SetSize({64, 64});
    // Starts hidden; the two fade functions show it and animate its modulate between clear and
    // full black.
    FullScreenRect(canvas, "ScreenFade", Engine::Colors::Black)->Hide();
    game->AddNew<UISFXCollection>();
    game->AddNew<Jukebox>();
    game->AddNew<InputHandler>();
    game->AddNew<TutorialRunner>();
    // The hidden cheat-menu opener watches the input of every screen from here.
    game->AddNew<Engine::Node>("CheatInputSlot")->AddNew<CheatInput>();
    return game;
}
CLATTERMOOR_REGISTER_LAYOUT(Game::MainLayoutPath, BuildMainLayout);
} // namespace

// ---------------------------------------------------------------------------------------
// Construction

Game::Game() : Engine::Node2D("Game") {
    _logger.Info("Game starting...");
    // The shared services exist before anything here uses them; the cache runs per frame.
    AddChild(&Global::Resources());

    // Must run before g_Instance is set. A second object asks the process to quit with code 1 and
    // returns with _Constructed still false, which keeps EnterTree and Ready from starting it.
    if (Instance()) {
        Engine::OS::Get().Alert("Attempting to create 2 instances of Game!", "Fatal Error");
        Engine::OS::Get().Quit(1);
        return;
    }
    g_Instance = Engine::WeakRef<Game>(this);

    GameConfig& config = Global::Config();
    ErrorCode err = config.LoadFromFile();
    // A missing file is normal on a first start: the result of Create replaces err, so the error
    // below is logged only if creating failed or the file could not be read for another reason.
    if (err == ErrorCode::FileNotFound) {
        err = config.Create();
        _logger.Info("Create config file '{}': {}", Engine::FilePaths::Globalize("user://game.cfg"), Log::ErrorCodeToString(err));
    }
    if (err != ErrorCode::Ok) {
        _logger.Error("Failed to load config file: {}", Log::ErrorCodeToString(err));
    } else {
        Log::Enabled = config.GetValue("log_enabled", "Advanced").AsBool(true);
        // The clamp comes before the cast so that an odd stored number still gives a level from 0
        // to 4: 9 becomes 4 and -3 becomes 0. Without an entry the level is 2.
        Log::LogLevel = static_cast<Log::Level>(std::clamp<std::int64_t>(config.GetValue("log_level", "Advanced").AsInt(2), 0, 4));
    }

    if (const ErrorCode inputErr = Global::Inputs().Load(); inputErr != ErrorCode::Ok)
        _logger.Error("Failed to load input config file: {}", Log::ErrorCodeToString(inputErr));

    // The global skip-song input plays the next track.
    InputHandler::GetHooks().SkipSong = [] { Game::SkipSong(); };

    NewRollDialog::InitializeDialog();
    UpgradeDialog::InitializeDialog();

    Platform = PlatformAPI::Instance();
    // A platform object that is already registered is kept; a new one is registered only when
    // there is none.
    if (!Platform) Platform = PlatformAPI::SetPlatformAPI(PlatformAPI::GetPlatformAPIImplementation());
    if (Platform) _logger.Info("Platform determined: {}", Platform->GetName());
    _Constructed = true;
}

Game::~Game() {
    // Only the registered object clears the reference and the crash file. A rejected second object
    // must leave those of the live one alone.
    if (g_Instance.Get() == this) {
        g_Instance.Reset();
        Engine::OS::Get().SetCrashFile("", "");
    }
    // The platform comes from a static accessor and the resources are a global service, so both
    // are taken out of the tree here, before the base class tears down its children.
    if (Platform && Platform->GetParent() == this) RemoveChild(Platform);
    if (Global::Resources().GetParent() == this) RemoveChild(&Global::Resources());
}

Game* Game::Instance() { return g_Instance.Get(); }

// The paths must match the names and nesting of the tree built in BuildMainLayout. It runs again
// whenever the root enters a tree, and everything that uses these members expects it to have run
// first.
void Game::BindLayout() {
    MainCanvas = GetNode<Engine::CanvasLayer>("MainCanvas", true);
    UISFX = GetNode<UISFXCollection>("UISFXCollection", true);
    Music = GetNode<Jukebox>("MusicPlayer", true);
    MainMenuScene = GetNode<MainMenu>("MainCanvas/MainMenu", true);
    Toasts = GetNode<ToastRunner>("MainCanvas/ToastLayer/ToastRunner", true);
    ModalBackground = GetNode<Engine::CanvasItem>("MainCanvas/ModalBackground", true);
    GameCanvas = GetNode<Engine::CanvasLayer>("MainCanvas/GameCanvas", true);
    // Held weakly because RestartGame frees this node and puts another in its place.
    _GameScene = Engine::WeakRef<Engine::Node>(GetNode("MainCanvas/GameCanvas/GameScene", true));
    CloudBoxContainer = GetNode<Engine::CanvasItem>("MainCanvas/CloudLayer/CloudBoxContainer", true);
    CloudTextureRect = GetNode<Engine::CanvasItem>("MainCanvas/CloudLayer/CloudBoxContainer/CloudTextureRect", true);
    NotificationCanvasLayer = GetNode<Engine::CanvasLayer>("MainCanvas/NotificationCanvas", true);
    ScreenFade = GetNode<Engine::CanvasItem>("MainCanvas/ScreenFade", true);
    ResetEverythingButton = GetNode<Engine::CanvasItem>("MainCanvas/ResetButton", true);
    ResetEverythingDebugArea = GetNode<Engine::CanvasItem>("MainCanvas/ResetEverythingColorRectArea", true);
    // The member is a plain canvas item, which is enough for showing and hiding; the cast finds
    // the type that has the Pressed signal.
    if (auto* button = dynamic_cast<Engine::BaseButton*>(ResetEverythingButton))
        button->Pressed.Connect(this, &Game::PressResetButton);
    if (auto* area = dynamic_cast<Engine::Control*>(ResetEverythingDebugArea))
        area->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
            if (event && IsResetAreaPress(*event)) PressResetArea();
        });
}

// A press (not a release) of any mouse button or of a finger. A finger that the input layer
// also turns into a mouse press counts once, as that mouse press.
bool Game::IsResetAreaPress(const Engine::InputEvent& event) {
    if (const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) return mouse->Pressed;
    // With emulation on, a tap of finger 0 arrives both as a touch and as a mouse press. The touch
    // gives false and the mouse press true, so the tap takes one off the counter and not two. A
    // finger with index 1 counts through its own touch event.
    if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event))
        return touch->Pressed && !(touch->Index == 0 && Engine::Input::Get().IsEmulatingMouseFromTouch());
    return false;
}

// Null both when no world stands and when the node is of another type; callers cannot tell the two
// apart.
GameScene* Game::GetGameSceneInstance() const { return dynamic_cast<GameScene*>(_GameScene.Get()); }

void Game::EnterTree() {
    if (!_Constructed) return;
    BindLayout();
    // The root and its interface run while the world is paused; the world itself pauses.
    SetProcessMode(Engine::ProcessMode::Always);
    if (GameCanvas) GameCanvas->SetProcessMode(Engine::ProcessMode::Pausable);
    // Needs the ScreenFade that BindLayout has just found, so it cannot move above that call.
    FadeScreenIn();
    // SetUp waits for the deferred queue, after this tree entry; the weak reference turns it into
    // nothing if the object is gone by then.
    Engine::CallDeferred([self = Engine::WeakRef<Game>(this)] {
        if (Game* g = self.Get()) g->SetUp();
    });
}

void Game::Ready() { SetProcess(_Constructed); }

// ---------------------------------------------------------------------------------------
// Start-up

void Game::SetUp() {
    // Comes first because the platform steps below may already want to show a toast.
    ToastRunner::SetInstance(Toasts);
    if (Toasts) Toasts->SetProcessMode(Engine::ProcessMode::Always);
    if (auto* column = dynamic_cast<Engine::CanvasItem*>(static_cast<Engine::Node*>(Toasts))) column->SetZIndex(Global::Z_Tooltip);

    MetaData& meta = Global::Meta();
    // A profile that does not exist yet is a normal first start, so only other failures are
    // logged.
    if (const ErrorCode err = meta.Load(); err != ErrorCode::Ok && err != ErrorCode::FileNotFound)
        _logger.Error("Failed to load meta file! err={}", Log::ErrorCodeToString(err));
    // SaveForEvent writes the profile only while this is set, so it is raised after the load has
    // been tried and not before it.
    SaveOnExit = true;

    // On a phone a failed platform start goes only to the log, unless this is a developer build.
    const bool showPlatformToast = !PlatformAPI::IsUsingPhone() || Engine::DeveloperBuild;
    if (Platform) {
        // Connected before Initialize is called, so a result reported during that call is not
        // missed.
        Platform->Initialized.Connect(this, [this, showPlatformToast](bool success) {
            if (!success && showPlatformToast)
                ToastRunner::Show(Engine::TrFormat("ERROR_PLATFORM_INIT", {{"platform_name", Platform->GetName()}}));
            _logger.Info("Initialize finished. Success = {}", success);
        });
        if (!Platform->Initialize()) {
            _logger.Error("PlatformAPI failed to initialize. Error: {}", Platform->GetLastError());
            if (showPlatformToast)
                ToastRunner::Show(Engine::TrFormat("ERROR_PLATFORM_INIT", {{"platform_name", Platform->GetName()}}));
        } else {
            LoadAchievements();
        }
        if (Platform->IsAchievementToastEnabled())
            Platform->Achieved.Connect(this, [](Achievement* achievement) { ToastRunner::ShowAchievement(achievement); });
        // A platform that already has a parent stays there; the destructor likewise removes it
        // only from this object.
        if (!Platform->GetParent()) AddChild(Platform);
    }

    // The close button no longer ends the process by itself: the saves below come first.
    Engine::OS::Get().CloseRequested.Connect(this, &Game::OnCloseRequest);
    Engine::OS::Get().BackRequested.Connect(this, &Game::OnBackRequest);
    Engine::OS::Get().LowMemory.Connect(this, &Game::OnLowMemory);
    Engine::OS::Get().FocusChanged.Connect(this, [this](bool focused) {
        if (!focused) OnFocusLost();
    });
    // Comes after the achievements have been loaded, because it tries to build the first crash
    // copy of them at once.
    PrepareCrashReport();
    // Reaching the frame limit takes the same path as the close button, so the saves run there as
    // well.
    if (auto* app = Engine::Application::Instance()) app->FrameLimitReached.Connect(this, &Game::OnCloseRequest);

    if (ModalBackground) ModalBackground->SetZIndex(Global::Z_UIBackground);
    _logger.Info("Max gold value = {}", Global::GoldMaxValue().to_scientific_notation(6));

    if (Platform && Platform->IsSmartPhone()) {
        Engine::ControllerGlyphs::Get().SetTouchMode(true);
        // At 30 ticks a second one physics step lasts about 33 ms, so world code has to scale by
        // the step length and not count ticks.
        if (Engine::SceneTree* tree = GetTree()) tree->SetPhysicsTicksPerSecond(30);
    }

    // Queued ahead of Preload. Both calls hold weak references, since the object may be gone when
    // the queue runs.
    Engine::CallDeferred([self = Engine::WeakRef<Game>(this)] {
        if (Game* g = self.Get()) g->MusicSetUp();
    });
    Engine::CallDeferred([self = Engine::WeakRef<Game>(this)] {
        if (Game* g = self.Get()) g->Preload();
    });
}

// Asks the platform first and turns to the local file only when Load answers false. A missing file
// is just a warning, a corrupt one is replaced from the backup where possible, and other errors
// are shown to the player. SetUp calls this only after Initialize has succeeded, which is why
// Platform is not checked here.
void Game::LoadAchievements() {
    if (Platform->Load()) return;
    const ErrorCode err = Platform->LoadFromFile();
    auto& os = Engine::OS::Get();
    switch (err) {
        case ErrorCode::Ok: break;
        case ErrorCode::FileNotFound: _logger.Warn("Achievement file not found. Should be created later."); break;
        case ErrorCode::FileCorrupt:
            // Three ways out: restored, with an alert; a failed restore, logged and shown with its
            // error; or no usable backup, also shown. Start-up goes on after each of them.
            if (Platform->CanRestoreAchievementsFromBackup()) {
                const ErrorCode restore = Platform->RestoreAchievementsFromBackup();
                if (restore == ErrorCode::Ok) {
                    os.Alert(Engine::Tr("ERROR_ACH_RESTORE"), Engine::Tr("CORRUPTION"));
                } else {
                    _logger.Error("Failed to load achievements from backup: {} - {}", static_cast<int>(restore),
                                  Log::ErrorCodeToString(restore));
                    os.Alert(Engine::TrFormat("ERROR_ACH_RESTORE_FAILED", {{"error", std::string(Log::ErrorCodeToString(restore))}}),
                             Engine::Tr("ERROR"));
                }
            } else {
                os.Alert(Engine::Tr("ERROR_ACH_NO_RESTORE"), Engine::Tr("CORRUPTION"));
            }
            break;
        default:
            os.Alert(Engine::TrFormat("ERROR_ACHIEVEMENTS", {{"error", std::string(Log::ErrorCodeToString(err))}}));
            break;
    }
}

// Applies the stored settings, follows later changes through ConfigUpdated, and keeps the world
// behind the menu from taking input. The title theme starts only when the unlock display calls
// back, so the music waits for any cards shown first.
void Game::MusicSetUp() {
    if (ResetEverythingButton) ResetEverythingButton->Hide();
    if (GameScene* world = GetGameSceneInstance()) world->SetTakesInput(false);
    GameConfig& config = Global::Config();
    config.ApplyConfigSettings(Platform ? Platform->GetSystemLocale() : GameConfig::GetSystemLocale(), 0,
                               Platform && Platform->IsHandheld());
    // Connected after the settings have been applied, so the direct call below brings the log
    // settings and the gold limit up to date for the first time.
    config.ConfigUpdated.Connect(this, &Game::OnConfigUpdated);
    OnConfigUpdated();
    NumberFormat::Init(config);
    // Runs before ShowUnlockedItems so that things unlocked here can be among the cards it shows.
    Global::Meta().UnlockThingsForCurrentLevel();
    UnlockDisplay::ShowUnlockedItems([self = Engine::WeakRef<Game>(this)] {
        if (Game* g = self.Get(); g && g->Music) g->Music->PlayTitleTheme();
    });
}

// Reads the log settings again with the same fallbacks and clamp as the constructor, so a change
// works without a restart, and passes the gold exponent on to Global.
void Game::OnConfigUpdated() {
    GameConfig& config = Global::Config();
    Log::Enabled = config.GetValue("log_enabled", "Advanced").AsBool(true);
    Log::LogLevel = static_cast<Log::Level>(std::clamp<std::int64_t>(config.GetValue("log_level", "Advanced").AsInt(2), 0, 4));
    const auto exponent = config.GetMaxGoldExponent();
    Global::SetGoldMaxExponent(static_cast<int>(exponent));
    _logger.Info("Gold max value exponent = {}", exponent);
}

// Queues background loads for sounds and common layouts, then preloads textures, creature scenes
// and icons. Queued loads may still be running when EndLoadTime is taken, so the logged time is
// that of this function and not of the whole loading.
void Game::Preload() {
    StartLoadTime = static_cast<std::int64_t>(Engine::Clock::TicksUsec());
    Loader& loader = Global::Resources();
    std::vector<std::string> sounds = Sounds::AllSounds();
    // The two iterators come from two separate calls, so AllEngines has to return a reference to
    // one lasting list; a fresh copy per call would break this range.
    sounds.insert(sounds.end(), TrainDb::AllEngines().begin(), TrainDb::AllEngines().end());
    loader.BackgroundLoad(sounds);
    // The frequently used layouts, in this order. Those of classes the game does not have yet
    // (the shots, relic chests and dialogs, collection screens, tutorial bubbles, effects)
    // join the list with their classes.
    loader.BackgroundLoad(std::vector<std::string>{NewRollDialog::RollDialogScene, UpgradeDialog::UpgradeDialogSceneResourcePath,
                                                   Levels::First(), BossTag::BossTagSceneResourcePath,
                                                   TrainDb::TrainEngineResourcePath, Scenes::GameMode});
    // The tutorial bubble, which may show at any moment of a run.
    loader.BackgroundLoad(std::string(TutorialBubble::LayoutPath));
    // The button a boss kill brings, so the kill's frame does not wait for its layout.
    loader.BackgroundLoad(std::string(DamageReportViewerButton::LayoutPath));
    // The unlock display and the cards of the collection lists.
    loader.BackgroundLoad(std::vector<std::string>{UnlockDisplay::LayoutPath, UnlockableCard::LayoutPath});
    // The boons screen, kept for the process so the collections hub opens it without a wait.
    CollectionsScreen::PreloadBoonsLayout();
    TrainDb::PreloadTrainTextures();
    CreatureDb::PreloadCreatureScenes();
    AchievementDb::PreloadAllAchievementIconTextures();
    EndLoadTime = static_cast<std::int64_t>(Engine::Clock::TicksUsec());
    // Ticks are microseconds, so a difference of 2500 is logged as 2.5000 ms.
    _logger.Info("Took {:.4f} ms to load items.", (EndLoadTime - StartLoadTime) / 1000.0);
    // The process clock starts with the process, so this is the time to the menu's first frame.
    _StartupMs = Engine::Clock::TicksUsec() / 1000.0;
    _logger.Info("Start-up took {:.1f} ms.", _StartupMs);
}

void Game::Process(double) {
    // Called every frame, but it returns at once unless an achievement change has marked the copy
    // as stale.
    RefreshCrashFlush();
    // Polled until the platform reports its achievements as loaded. The flag drops before the
    // call, so one wait shows the delayed ones once.
    if (_WaitingForAchievementsToLoad && Platform && Platform->IsAchievementsLoaded()) {
        _WaitingForAchievementsToLoad = false;
        Global::Meta().ShowAllDelayedAchievements();
    }
}

// ---------------------------------------------------------------------------------------
// Screen, pause, layers

Engine::Vector2 Game::ScreenSize() { return Instance() ? DefaultScreenRect.size : Engine::Vector2{}; }
// The fixed design rectangle, 1680 by 900, given even without an instance; ScreenSize gives zero
// in that case.
Engine::Rect2 Game::ScreenRect() { return DefaultScreenRect; }
// The side bar covers the right edge of the screen while a world stands.
Engine::Rect2 Game::PlayableScreenRect() {
    const Game* g = Instance();
    if (!g || !g->GetGameSceneInstance()) return ScreenRect();
    Engine::Rect2 rect = ScreenRect();
    // Only the width shrinks and the origin stays at 0, 0: a bar 280 wide would leave 1400 by 900.
    rect.size.x -= InGameSideBarUI::Width;
    return rect;
}

bool Game::IsPaused() {
    const Game* g = Instance();
    return g && g->GetTree() && g->GetTree()->IsPaused();
}

void Game::SetIsPaused(bool paused) {
    Game* g = Instance();
    // An unchanged state ends here, so PauseToggled reports real changes only, and a listener that
    // sets the same state again does not start a loop.
    if (!g || !g->GetTree() || g->GetTree()->IsPaused() == paused) return;
    // The tree changes before the signal goes out, so a listener that asks IsPaused gets the new
    // state.
    g->GetTree()->SetPaused(paused);
    g->PauseToggled.Emit();
}

void Game::ToggleGamePause() { SetIsPaused(!IsPaused()); }

bool Game::IsRunning() {
    const Game* g = Instance();
    const GameScene* world = g ? g->GetGameSceneInstance() : nullptr;
    // A world also stands behind the main menu, so its presence is not enough: started tells a run
    // from a backdrop.
    return world && world->started;
}

void Game::ShowModalBackground() {
    if (Game* g = Instance(); g && g->ModalBackground) g->ModalBackground->Show();
}

void Game::HideModalBackground() {
    if (Game* g = Instance(); g && g->ModalBackground) g->ModalBackground->Hide();
}

// Returns the layer that took the node, or null when nothing was added. On null the node is not
// freed here and stays the caller's to deal with.
Engine::Node* Game::AddChildToNotificationLayer(Engine::Node* node) {
    Game* g = Instance();
    if (!g || !g->NotificationCanvasLayer || !node) return nullptr;
    g->NotificationCanvasLayer->AddChild(node);
    return g->NotificationCanvasLayer;
}

// Fades run in real time and keep going while the world is paused.
void Game::FadeScreenOut(std::function<void()> on_finished) {
    Game* g = Instance();
    if (!g || !g->ScreenFade || !g->GetTree()) {
        // With nothing to fade the callback still runs, at once and before this function returns,
        // so a sequence built on it, such as the one in LoadGame, goes on.
        if (on_finished) on_finished();
        return;
    }
    // A killed fade does not reach its last step, so the on_finished of an interrupted fade is not
    // called.
    if (g->_FadeTween) g->_FadeTween->Kill();
    g->ScreenFade->SetModulate(Engine::Color(0, 0, 0, 0));
    g->ScreenFade->Show();
    auto tween = g->ScreenFade->CreateTween();
    tween->SetIgnoreTimeScale().SetPauseMode(Engine::Tween::PauseMode::Process);
    tween->TweenProperty(g->ScreenFade, "modulate", Engine::Color(0, 0, 0, 1), 0.25);
    // The rectangle stays shown and black after the callback; a later FadeScreenIn has to uncover
    // the screen.
    tween->TweenCallback([cb = std::move(on_finished)] {
        if (cb) cb();
    });
    g->_FadeTween = tween;
}

void Game::FadeScreenIn(std::function<void()> on_finished) {
    Game* g = Instance();
    if (!g || !g->ScreenFade || !g->GetTree()) {
        if (on_finished) on_finished();
        return;
    }
    if (g->_FadeTween) g->_FadeTween->Kill();
    g->ScreenFade->SetModulate(Engine::Color(0, 0, 0, 1));
    g->ScreenFade->Show();
    auto tween = g->ScreenFade->CreateTween();
    tween->SetIgnoreTimeScale().SetPauseMode(Engine::Tween::PauseMode::Process);
    // Half a second of full black comes before the quarter-second fade, so on_finished runs about
    // 0.75 s after the call.
    tween->TweenInterval(0.5);
    tween->TweenProperty(g->ScreenFade, "modulate", Engine::Color(0, 0, 0, 0), 0.25);
    Engine::WeakRef<Engine::CanvasItem> fade(g->ScreenFade);
    tween->TweenCallback([fade, cb = std::move(on_finished)] {
        // Hidden before the callback runs, so that a callback which starts another fade does not
        // have its rectangle hidden again by this step.
        if (auto* f = fade.Get()) f->Hide();
        if (cb) cb();
    });
    g->_FadeTween = tween;
}

// Brings back what FadeCloudsOut takes away, the box and its 0.65 opacity, and hands the focus to
// a menu button, telling the menu whether a saved run exists.
void Game::ShowClouds() {
    if (CloudBoxContainer) CloudBoxContainer->Show();
    if (CloudTextureRect) CloudTextureRect->SetSelfModulate(Engine::Color(1, 1, 1, CloudOpacity));
    if (MainMenuScene) MainMenuScene->FocusFirstButton(GameSaveFile::Exists(), PlatformAPI::IsUsingPhone());
}

void Game::FadeCloudsOut() {
    // Done before the check below, so the music is reset even when the cloud nodes are missing.
    if (Music) Music->ResetMusicVolume(3.0);
    if (!CloudTextureRect || !CloudBoxContainer) return;
    if (_CloudTween) _CloudTween->Kill();
    CloudTextureRect->SetSelfModulate(Engine::Color(1, 1, 1, CloudOpacity));
    auto tween = CloudTextureRect->CreateTween();
    tween->SetIgnoreTimeScale().SetPauseMode(Engine::Tween::PauseMode::Process);
    // Easing in with a cubic curve keeps the clouds almost whole at first: halfway through the 1.5
    // s the curve stands at 0.5 cubed, 0.125, so the opacity has only gone from 0.65 to about
    // 0.57.
    tween->TweenProperty(CloudTextureRect, "self_modulate", Engine::Color(1, 1, 1, 0), 1.5)
        .SetTrans(Engine::TransitionType::Cubic)
        .SetEase(Engine::EaseType::In);
    Engine::WeakRef<Engine::CanvasItem> box(CloudBoxContainer);
    tween->TweenCallback([box] {
        if (auto* b = box.Get()) b->Hide();
    });
    _CloudTween = tween;
}

// ---------------------------------------------------------------------------------------
// Menu and run

void Game::StartGame(bool play_animation, bool load_game) {
    Game* g = Instance();
    if (!g) return;
    if (g->ResetEverythingButton) g->ResetEverythingButton->Hide();
    g->RemoveResetArea();
    GameScene* world = g->GetGameSceneInstance();
    // RestartGame and MusicSetUp leave the world with its input off, so it is switched on here
    // before the run starts.
    if (world) world->SetTakesInput(true);
    if (g->Music) {
        g->Music->InitializePlayOrder();
        // Only the title theme is replaced. When RestartGame has already begun a song for the run,
        // that song plays on.
        if (g->Music->CurrentlyPlayingSongTitle() == Jukebox::Title(Jukebox::TitleTheme)) {
            g->Music->Stop();
            g->Music->DimMusic(10.0);
            g->Music->Play();
        }
    }
    if (world) world->StartGame(play_animation, load_game);
    g->FadeCloudsOut();
}

// Continues the saved run behind a black screen: fade out, build a new world with load_game set,
// fade in, then on_ready. False means that there was no save or no instance and nothing was
// changed; true means only that the sequence has begun, not that the save could be read.
bool Game::LoadGame(std::function<void()> on_ready) {
    if (!GameSaveFile::Exists()) return false;
    Game* g = Instance();
    if (!g) return false;
    // Gives this continue its own single try at the backup, which OnRunLoadFailed uses up.
    g->_BackupTriedForContinue = false;
    if (g->MainMenuScene) g->MainMenuScene->Hide();
    Sounds::InterfaceSoundsMutedForLoad = true;
    // The lambdas are mutable because the callback is moved from one stage into the next; each
    // stage can therefore run only once.
    FadeScreenOut([on_ready = std::move(on_ready)]() mutable {
        RestartGame(
            true,
            [on_ready = std::move(on_ready)]() mutable {
                FadeScreenIn([on_ready = std::move(on_ready)] {
                    // Deferred so that the interface sounds are still muted while on_ready runs
                    // below.
                    Engine::CallDeferred([] { Sounds::InterfaceSoundsMutedForLoad = false; });
                    if (on_ready) on_ready();
                });
            },
            true);
    });
    return true;
}

// Replaces the world with a newly streamed one; the swap happens in the stream's callback, so
// callers must not expect the new world on return. With start_new_game a run follows, read from
// the save if load_game is set. Without it the world becomes the menu's backdrop and load_game has
// no effect.
void Game::RestartGame(bool start_new_game, std::function<void()> on_ready, bool load_game) {
    Game* g = Instance();
    if (!g) return;
    // Puts the speed back to normal so that a faster run does not carry its rate into the menu or
    // the next run.
    Global::SetGameSpeed(1.0);
    if (g->Music) {
        if (start_new_game) g->Music->Play("", true);
        else g->Music->PlayTitleTheme();
    }
    Global::Resources().Stream(Scenes::GameMode, [start_new_game, load_game, on_ready = std::move(on_ready)](
                                                          const Engine::ResourcePtr& res, ErrorCode err) {
        // Looked up again and not captured, since the object may be gone when the stream finishes.
        Game* game = Instance();
        if (!game) return;
        auto layout = std::dynamic_pointer_cast<Engine::Layout>(res);
        std::unique_ptr<Engine::Node> fresh = layout ? layout->Instantiate() : nullptr;
        if (!fresh) {
            // A load can succeed and still give no node, for example when the resource is not a
            // layout. Ok would then be reported as the reason, so CantCreate takes its place.
            if (err == ErrorCode::Ok) err = ErrorCode::CantCreate;
            game->_logger.Error("Failed to load new scene! Err = {}", Log::ErrorCodeToString(err));
            Engine::OS::Get().Alert(fmt::format("Failed to load new scene: {}", Log::ErrorCodeToString(err)));
            Engine::OS::Get().Quit(1);
            return;
        }
        // The order matters: the shared run state is reset and the old world freed before the new
        // one enters the tree, so the two do not stand under GameCanvas together.
        Global::ResetGame();
        if (Engine::Node* old = game->_GameScene.Get()) old->Free();
        Engine::Node* world = game->GameCanvas ? game->GameCanvas->AddChild(std::move(fresh), 0) : nullptr;
        game->_GameScene = Engine::WeakRef<Engine::Node>(world);
        // Input stays off until StartGame turns it on, so a backdrop does not react to the player.
        // A node of another type has no SetTakesInput and gets its plain input processing switched
        // off.
        if (auto* match = dynamic_cast<GameScene*>(world)) match->SetTakesInput(false);
        else if (world) world->SetProcessInput(false);
        if (start_new_game) {
            // Deferred, so it runs after on_ready below: on_ready finds the new world in place but
            // not yet started.
            Engine::CallDeferred([load_game] { Game::StartGame(false, load_game); });
        } else {
            game->ShowClouds();
        }
        if (on_ready) on_ready();
    });
}

// The world that read the run save has already stopped being a run, so nothing saves it. The
// backup gets one try per continue, in a fresh world; then the menu.
void Game::OnRunLoadFailed(ErrorCode err) {
    Game* g = Instance();
    if (!g) return;
    // Worked out before the next line sets the flag. The first failure of a continue gives true if
    // a backup exists; a second one gives false and leads to the menu, as does a backup that
    // cannot be restored.
    const bool retry = !g->_BackupTriedForContinue && GameSaveFile::BackupExists();
    g->_BackupTriedForContinue = true;
    if (retry && GameSaveFile::RestoreBackup(false) == ErrorCode::Ok) {
        g->_logger.Error("Failed to load the saved run ({}); continuing from its backup.", Log::ErrorCodeToString(err));
        // The failing world is still inside its own start: it is replaced after this frame.
        Engine::CallDeferred([] { RestartGame(true, nullptr, true); });
        return;
    }
    g->_logger.Error("Failed to load the saved run ({}); back to the main menu.", Log::ErrorCodeToString(err));
    Engine::CallDeferred([] { SwitchToMainMenu(); });
}

// The menu is shown straight away, while the new backdrop may still be streaming and is swapped in
// when it is ready.
void Game::SwitchToMainMenu() {
    RestartGame(false);
    if (Game* g = Instance(); g && g->MainMenuScene) g->MainMenuScene->Show();
}

void Game::OpenBoonsMenu() {
    SwitchToMainMenu();
    if (Game* g = Instance(); g && g->MainMenuScene) g->MainMenuScene->OpenBoons();
}

// ---------------------------------------------------------------------------------------
// Sounds and music

void Game::PlaySoundEffect(const std::shared_ptr<Engine::AudioStream>& sound, bool high_priority) {
    if (!sound) {
        // The log is a static of this function because a sound may be asked for with no instance,
        // and so no logger, at hand.
        static const Log log("Game");
        log.Warn("Blank given to PlaySoundEffect");
        return;
    }
    Game* g = Instance();
    if (high_priority) {
        if (g && g->UISFX) g->UISFX->Play(sound);
        return;
    }
    // World sounds go through the match, which plays nothing without one.
}

void Game::PlaySoundEffect(const std::string& path, bool high_priority) {
    if (path.empty()) {
        // Passed on as a null sound, so that both overloads give the same warning.
        PlaySoundEffect(std::shared_ptr<Engine::AudioStream>{}, high_priority);
        return;
    }
    auto stream = Global::Resources().GetAs<Engine::AudioStream>(path);
    if (stream) PlaySoundEffect(stream, high_priority);
}

void Game::PlayMusic(const std::string& song) {
    if (Game* g = Instance(); g && g->Music) g->Music->Play(song, true);
}
void Game::StopMusic() {
    if (Game* g = Instance(); g && g->Music) g->Music->Stop();
}
void Game::SkipSong() {
    if (Game* g = Instance(); g && g->Music) g->Music->Next();
}

Engine::Vector2 Game::WorldToScreen(Engine::Vector2 point) {
    const Game* g = Instance();
    if (!g) return point;
    const GameScene* world = g->GetGameSceneInstance();
    const Engine::Transform2D t = world ? world->GetGlobalTransformWithCanvas() : g->GetGlobalTransformWithCanvas();
    return point + t.origin;
}

Engine::Vector2 Game::ScreenToWorld(Engine::Vector2 point) {
    const Game* g = Instance();
    if (!g) return point;
    const GameScene* world = g->GetGameSceneInstance();
    const Engine::Transform2D t = world ? world->GetGlobalTransformWithCanvas() : g->GetGlobalTransformWithCanvas();
    // The inverse undoes the canvas offset as well as any scale: if the world is drawn at twice
    // its size and moved by 100, 0, the screen point 300, 40 gives 100, 20.
    return t.AffineInverse().Xform(point);
}

// ---------------------------------------------------------------------------------------
// Window events: platform flush first, then the run save, then the profile.

void Game::SaveForEvent(bool runSave, bool onlyWhileStarted, bool skipWhenGameOver) {
    if (Platform) Platform->Shutdown();
    const GameScene* world = GetGameSceneInstance();
    const bool started = world && world->started;
    // Example: closing the window passes true for all three, so a started run that is over is not
    // written, while the same run would be written on a back request, which passes false for the
    // last. With onlyWhileStarted set, a world behind the menu is not saved either.
    if (runSave && (!onlyWhileStarted || started) && !(skipWhenGameOver && GameScene::IsGameOver)) GameSaveFile::SaveState();
    // Does not depend on the run save above: the profile is written even when no run is going.
    if (SaveOnExit) Global::Meta().Save();
}

void Game::OnFocusLost() {
    const GameScene* world = GetGameSceneInstance();
    if (!PlatformAPI::IsUsingPhone() || !world || !world->started) return; // desktop: nothing is saved
    // A phone's system may end an app in the background without a further event, so losing the
    // focus is taken as the moment to save.
    SaveForEvent(true, true, false);
}

void Game::OnBackRequest() { SaveForEvent(true, true, false); }

void Game::OnLowMemory() {
    _logger.Error("iOS memory warning received!");
    // For 9 seconds after a save further warnings are only logged: one after 5 seconds does
    // nothing more, one after 10 saves again.
    if (_MemoryWarningActive) return;
    _MemoryWarningActive = true;
    SaveForEvent(true, true, false);
    if (Engine::SceneTree* tree = GetTree()) {
        auto timer = tree->CreateTimer(9.0, true, false, true);
        timer->Timeout.Connect(this, [this] { _MemoryWarningActive = false; });
    }
}

void Game::OnCloseRequest() {
    _logger.Debug("Received notification {} (close request)", CloseRequestNotification);
    SaveForEvent(true, true, true);
    // Comes last, since the saves have to be done before the process is told to end.
    Engine::OS::Get().Quit(0);
}

// The crash row of the window events. A crash handler may run with the heap or a lock broken,
// so everything it shows or writes is prepared here, before any crash: the alert text with the
// real log folder, and the platform's shutdown flush as the bytes of the achievements file,
// rebuilt on the main thread after each change and written by the handler with no heap work.
void Game::PrepareCrashReport() {
    Engine::OS& os = Engine::OS::Get();
    os.SetCrashAlertText("The game has crashed! Please send your game logs to the development team.\n\nLog folder:\n" +
                         Engine::FilePaths::Globalize("user://logs/"));
    if (!Platform || !Platform->WritesAchievementsFileOnShutdown()) {
        os.SetCrashFile("", "");
        return;
    }
    os.SetCrashFile(Engine::FilePaths::Globalize(PlatformAPI::AchievementsFile),
                    Engine::FilePaths::Globalize(PlatformAPI::AchievementsBackupFile));
    // The signals only mark the copy as stale and RefreshCrashFlush rebuilds it, so many changes
    // in one frame cost a single rebuild.
    Platform->Progressed.Connect(this, [this](Achievement*) { _CrashFlushDirty = true; });
    Platform->Achieved.Connect(this, [this](Achievement*) { _CrashFlushDirty = true; });
    Platform->Saved.Connect(this, [this] { _CrashFlushDirty = true; });
    _CrashFlushDirty = true;
    // Forced past the one-second limit, so a first copy is made during start-up if the platform
    // can already build one.
    RefreshCrashFlush(true);
}

// At most once a second of real time (kills move the counters every frame), so a crash loses
// at most the last second of achievement progress.
void Game::RefreshCrashFlush(bool now) {
    if (!_CrashFlushDirty || !Platform) return;
    const std::uint64_t clock = Engine::Clock::TicksUsec();
    // The times are microseconds. Changes 0.2 s and 0.6 s after a rebuild stay marked and share
    // the next one, in the first frame at or after 1.0 s.
    if (!now && clock - _CrashFlushTime < 1'000'000) return;
    _CrashFlushTime = clock;
    // Cleared even if the build below fails, so a store that is not ready is not tried again every
    // second; the next signal marks it again.
    _CrashFlushDirty = false;
    std::vector<std::uint8_t> bytes;
    // Unavailable until the store holds what the file holds: nothing is kept ready till then
    // (its next save marks the flush again).
    if (Platform->BuildAchievementsFile(bytes) == ErrorCode::Ok) Engine::OS::Get().SetCrashFileContent(bytes);
}

// ---------------------------------------------------------------------------------------
// The hidden reset-everything control

void Game::RemoveResetArea() {
    // QueueFree removes the node later, so a press may still arrive in between; with this flag
    // down PressResetArea ignores it.
    _ResetAreaActive = false;
    if (ResetEverythingDebugArea) {
        ResetEverythingDebugArea->QueueFree();
        // Cleared at once, so a second call, from StartGame after the presses were used up, does
        // not touch a node that is already on its way out.
        ResetEverythingDebugArea = nullptr;
    }
}

void Game::PressResetArea() {
    if (!_ResetAreaActive) return;
    // Counts down first and compares after: with 3 presses left, the first two return here and the
    // third, reaching 0, shows the button.
    if (--_ResetEverythingPressesLeft > 0) return;
    if (ResetEverythingButton) ResetEverythingButton->Show();
    Sounds::PlayUISoundEffect(std::string(Sounds::CheatMenuOpened));
    // The area has done its work and goes; the button it revealed stays until StartGame hides it.
    RemoveResetArea();
}

void Game::PressResetButton() {
    YesNoPrompt::Options options;
    // The default answer is no, and Reset runs only if the prompt comes back with yes.
    options.default_answer = false;
    YesNoPrompt::Prompt("Really reset EVERYTHING? I mean EVERYTHING.",
                        [](bool yes) {
                            if (yes) Global::Meta().Reset(true);
                        },
                        options);
}
