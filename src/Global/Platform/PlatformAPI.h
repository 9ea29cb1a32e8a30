// The one object through which the game reaches what differs between the places it runs on:
// the achievement service that mirrors the local achievements, phone, web or computer, the
// input device in use, the system locale, and a few hooks. This base class is the complete
// implementation for desktop and web builds (achievements only in the local file); the
// back-ends under Implementations/ add a remote service. Exactly one implementation is
// installed per process; the static queries answer with defaults until then. The object runs
// while the tree is paused, so device tracking and back-end timers go on in the pause menu.
//
// Achievements file "user://ach.dat" (written by SaveToFile, read by LoadFromFile): the
// engine's compressed container (Engine/Compression/CompressedFile.h) holding UTF-8 JSON
// text, no version field: one object whose members are the achievement keys in the order of
// Achievements, each an object with exactly these members in this order:
//   "Key" text, "Tier" number (0 bronze, 1 silver, 2 gold), "ValueType" number (2 integer,
//   3 real), "Group" text ("" for none), "DisplayName" text (the translation key
//   "ACHIEVEMENT_NAME_" + upper-case key), "Description" text ("ACHIEVEMENT_DESC_" + ...),
//   "Progress" number (real), "MaximumValue" number (real), "Achieved" boolean,
//   "DateTimeUnlocked" number (Unix seconds, 0 = never), "IsHidden" boolean.
// Whole reals may be written with or without a fraction; readers accept both. Before every
// write the previous file, when it opens and holds records, is copied to "user://ach.dat.bak",
// so the backup holds the state of the write before last. Writes are crash-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/InputEvent.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "Global/Log.h"
#include "Global/Platform/Achievement.h"
#include "Global/Platform/SignInResult.h"

using Engine::ErrorCode;

enum class InputDeviceType { MouseAndKeyboard = 0, Controller = 1, Touch = 2 };

class PlatformAPITestAccess; // tests only: uninstalls the instance between tests

class PlatformAPI : public Engine::Node {
public:
    static constexpr const char* AchievementsFile = "user://ach.dat";
    static constexpr const char* AchievementsBackupFile = "user://ach.dat.bak";
    // From this absolute axis value a joypad axis counts as controller use.
    static constexpr double JoypadDeadzone = 0.3;
    // Seconds of real time in one mouse-movement window.
    static constexpr double MouseVelocityDelta = 0.1;
    // Pixels per second above which mouse motion counts as mouse use.
    static constexpr double MouseMinMovement = 200.0;

    // Implementation name -> where its code lives, below Global/Platform/. The game has no
    // Steam implementation; looking that one up finds nothing.
    static const std::map<std::string, std::string>& PlatformAPIs();

    // What the platform asks of the game shell; tests replace them.
    struct GameHooks {
        std::function<bool()> IsRunning;
        std::function<bool()> IsPaused;
        std::function<void()> PauseGame;
    };
    static GameHooks& GetGameHooks();

    PlatformAPI();
    ~PlatformAPI() override;

    // ---- statics: defaults when nothing is installed ----
    static PlatformAPI* Instance();
    // A new implementation for this system and build, never null.
    static std::unique_ptr<PlatformAPI> GetPlatformAPIImplementation();
    // The installed instance, or null when refused. A second installation is never allowed:
    // it alerts and ends the process.
    static PlatformAPI* SetPlatformAPI(std::unique_ptr<PlatformAPI> implementation);
    static bool GetShouldIgnoreInputs();
    static bool IsUsingController();
    static bool IsUsingPhone();
    static bool IsEmbeddedWeb();
    static bool IsUsingPC();
    // For dialogs that take input events before the platform object sees them.
    static void HandleInput(const Engine::InputEvent& event);
    static int GetCurrentControllerDevice();
    static std::string GetPlatformName();

    // ---- instance operations ----
    std::string GetCurrentInputDeviceName() const;
    virtual std::string GetName() const { return "BasePlatformAPI"; }
    bool IsDefaultImplementation() const { return GetName() == "BasePlatformAPI"; }
    virtual bool IsViable() const { return true; }
    // Creates the achievements from the table and starts the device tracking.
    virtual bool Initialize();
    // A back-end's own load of achievement data; false lets the caller load the local file.
    virtual bool Load() { return false; }
    ErrorCode LoadFromFile();
    bool CanRestoreAchievementsFromBackup() const;
    ErrorCode RestoreAchievementsFromBackup();
    virtual ErrorCode Save() { return SaveToFile(); }
    virtual ErrorCode ResetAchievements();
    virtual bool IsAchievementsLoaded() const { return _Initialized; }
    InputDeviceType GetCurrentInputDeviceType() const { return _DeviceType; }
    int GetControllerDevice() const { return _ControllerDevice; }
    virtual bool IsAchievementToastEnabled() const { return true; }
    virtual bool IsCustomAchievementScreenEnabled() const { return false; }
    virtual bool OpenCustomAchievementsScreen() { return false; }
    bool IsHandheld() const;
    bool IsSmartPhone() const;
    bool IsWeb() const;
    // Returned and cleared.
    std::string GetLastError();
    ErrorCode SetAchievementValue(const std::string& key, std::int64_t to, bool overwrite_if_smaller = false);
    ErrorCode IncrementAchievementGroup(const std::string& group, std::int64_t by = 1);
    ErrorCode SetAchievementGroupValue(const std::string& group, std::int64_t to, bool overwrite_if_smaller = false);
    // Called when a run ends (game over, cash-out, save-and-exit).
    virtual void GameSessionEnded() {}
    bool IsAchieved(const std::string& key) const;
    ErrorCode SetAchieved(const std::string& key);
    AchievementPtr GetAchievement(const std::string& key) const;
    ErrorCode SaveToFile();
    // The bytes SaveToFile writes, for a writer that cannot build them itself (the crash
    // handler). Unavailable while the store does not yet hold what an existing file holds.
    ErrorCode BuildAchievementsFile(std::vector<std::uint8_t>& bytes) const;
    // Whether Shutdown writes the achievements file (the Game Center build never does in play).
    virtual bool WritesAchievementsFileOnShutdown() const { return true; }
    // Flushes what the platform holds; called on every event that may end the process, so
    // harmless to call again.
    virtual void Shutdown();
    std::string GetSystemLocale() const;
    // Zero: the window keeps its size.
    virtual Engine::Vector2 GetSuggestedScreenSize() const { return {}; }
    virtual double GetSuggestedCameraZoom() const { return 1.0; }
    virtual void OnGuideButtonPressed() {}
    virtual bool ShouldIgnoreInputs() const { return false; }

    // The device tracking of one input event (what HandleInput does for the installed one).
    void ClassifyInput(const Engine::InputEvent& event);
    // A joypad was connected or disconnected (the engine's connection event).
    void OnJoyConnectionChanged(int device, bool connected);
    bool IsKeyboardSeen() const { return _KeyboardSeen; }
    bool IsConnected() const { return _Connected; }

    // Key -> record, in creation order (the table's, then extra records from the file).
    std::vector<AchievementPtr> Achievements;
    // Group name -> its members, in table order.
    std::map<std::string, std::vector<AchievementPtr>, std::less<>> AchievementGroups;
    // Second switch of the pause on losing the pad in use; the game never changes it.
    bool PauseOnControllerDisconnection = true;

    Engine::Signal<bool> Initialized;
    Engine::Signal<Achievement*> Achieved;
    Engine::Signal<Achievement*> Progressed;
    Engine::Signal<InputDeviceType, int> InputDeviceChanged;
    Engine::Signal<> Saved;
    Engine::Signal<SignInResult> SignedInAttemptFinished;

protected:
    void EnterTree() override;
    void Process(double delta) override;
    void Input(Engine::InputEvent& event) override;

    const Log& BaseLogger() const { return _Log; }

    bool _Connected = false;
    std::string _LastError;

private:
    friend class PlatformAPITestAccess;
    static std::unique_ptr<PlatformAPI>& Installed();

    void CreateAchievements();
    AchievementPtr AddRecord(const nlohmann::ordered_json& stored, const std::string& key, bool connect);
    bool IsValidMouseMovement(const Engine::InputEvent& event);
    void ApplyDevice(InputDeviceType oldType, int oldDevice, InputDeviceType type, int device);
    void SetCursorFor(InputDeviceType type);

    Log _Log{"PlatformAPI"};
    InputDeviceType _DeviceType = InputDeviceType::MouseAndKeyboard;
    int _ControllerDevice = -1;
    double _MouseClock = 0.0;
    double _MouseMovement = 0.0;
    bool _KeyboardSeen = false;
    bool _Initialized = false;
    bool _TrackingStarted = false;
    // Set once the store holds what the file held (or there was no usable file): only then may
    // a save replace the file and its backup.
    bool _StoreLoaded = false;
};
