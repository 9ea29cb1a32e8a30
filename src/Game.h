// The root object of the application: built once from the main layout when the process starts
// and alive until it ends. It attaches the shared services to the tree, runs the start-up
// sequence, swaps the game world between the menu and a run, owns the screen fade, the cloud
// overlay, the modal background and the notification layer, pauses the whole tree, and saves
// the run, the profile and the achievements on the window events that can end the process.
// Everything else reaches it through its statics.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/Signal.h"
#include "Global/Log.h"

namespace Engine {
class AudioStream;
class InputEvent;
class Tween;
}
class GameScene;
class Jukebox;
class MainMenu;
class PlatformAPI;
class ToastRunner;
class UISFXCollection;

class Game : public Engine::Node2D {
public:
    static constexpr const char* MainLayoutPath = "Scenes/Main";

    Game();
    ~Game() override;

    // ---- statics ----
    static Game* Instance();
    static inline bool IsDialogOpen = false;
    static Engine::Vector2 ScreenSize();
    static Engine::Rect2 ScreenRect();
    static Engine::Rect2 PlayableScreenRect();
    static bool IsPaused();
    static void SetIsPaused(bool paused);
    static bool IsRunning();

    static void StartGame(bool play_animation = true, bool load_game = false);
    static bool LoadGame(std::function<void()> on_ready = nullptr);
    static void RestartGame(bool start_new_game = true, std::function<void()> on_ready = nullptr, bool load_game = false);
    static void SwitchToMainMenu();
    // A continued world could not read the run save: its backup continues in a fresh world
    // once per continue, else the main menu comes.
    static void OnRunLoadFailed(ErrorCode err);
    static void OpenBoonsMenu();
    static void PauseGame() { SetIsPaused(true); }
    static void UnpauseGame() { SetIsPaused(false); }
    static void ToggleGamePause();
    static void FadeScreenOut(std::function<void()> on_finished);
    static void FadeScreenIn(std::function<void()> on_finished = nullptr);
    static void ShowModalBackground();
    static void HideModalBackground();
    static Engine::Node* AddChildToNotificationLayer(Engine::Node* node);
    static void PlaySoundEffect(const std::shared_ptr<Engine::AudioStream>& sound, bool high_priority = false);
    static void PlaySoundEffect(const std::string& path, bool high_priority = false);
    static void PlayMusic(const std::string& song);
    static void StopMusic();
    static void SkipSong();
    static Engine::Vector2 WorldToScreen(Engine::Vector2 point);
    static Engine::Vector2 ScreenToWorld(Engine::Vector2 point);

    // Emitted whenever the tree's pause state changes through IsPaused.
    Engine::Signal<> PauseToggled;

    // ---- parts of the main layout, bound when the root enters the tree ----
    Engine::CanvasLayer* MainCanvas = nullptr;
    UISFXCollection* UISFX = nullptr;
    Jukebox* Music = nullptr;
    MainMenu* MainMenuScene = nullptr;
    ToastRunner* Toasts = nullptr;
    Engine::CanvasItem* ModalBackground = nullptr;
    Engine::CanvasLayer* GameCanvas = nullptr;
    Engine::CanvasItem* CloudBoxContainer = nullptr;
    Engine::CanvasItem* CloudTextureRect = nullptr;
    Engine::CanvasLayer* NotificationCanvasLayer = nullptr;
    Engine::CanvasItem* ScreenFade = nullptr;
    Engine::CanvasItem* ResetEverythingButton = nullptr;
    Engine::CanvasItem* ResetEverythingDebugArea = nullptr;
    GameScene* GetGameSceneInstance() const;

    PlatformAPI* Platform = nullptr;
    bool SaveOnExit = false;
    std::int64_t StartLoadTime = 0;
    std::int64_t EndLoadTime = 0;

    // ---- window events (the OS service emits them; tests call them directly) ----
    void OnFocusLost();
    void OnBackRequest();
    void OnLowMemory();
    void OnCloseRequest();
    // One press (not release) on the hidden reset area.
    void PressResetArea();
    void PressResetButton();
    bool IsResetAreaActive() const { return _ResetAreaActive; }

    // Start-up time: from the first line of the log to the end of the preloading, in ms.
    double GetStartupMilliseconds() const { return _StartupMs; }

protected:
    void EnterTree() override;
    void Ready() override;
    void Process(double delta) override;

private:
    void BindLayout();
    void SetUp();
    void LoadAchievements();
    void MusicSetUp();
    void OnConfigUpdated();
    void Preload();
    void ShowClouds();
    void FadeCloudsOut();
    void SaveForEvent(bool runSave, bool onlyWhileStarted, bool skipWhenGameOver);
    void RemoveResetArea();
    void PrepareCrashReport();
    static bool IsResetAreaPress(const Engine::InputEvent& event);
    void RefreshCrashFlush(bool now = false);

    Engine::WeakRef<Engine::Node> _GameScene;
    bool _Constructed = false;
    bool _WaitingForAchievementsToLoad = true;
    bool _MemoryWarningActive = false;
    bool _CrashFlushDirty = false;
    std::uint64_t _CrashFlushTime = 0;
    bool _ResetAreaActive = true;
    bool _BackupTriedForContinue = false;
    int _ResetEverythingPressesLeft = 6;
    double _StartupMs = 0.0;
    std::shared_ptr<Engine::Tween> _FadeTween;
    std::shared_ptr<Engine::Tween> _CloudTween;
    Log _logger{"Game"};
};
