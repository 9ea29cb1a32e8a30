// The one object through which the game reaches what differs between the places it runs on:
// achievement service, phone or computer, the input device in use, the system locale. This is
// the base implementation's surface as the shell uses it; the achievement store, device
// tracking and the remote back-ends grow here.
#pragma once

#include <memory>
#include <string>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"

using Engine::ErrorCode;

enum class InputDeviceType { MouseAndKeyboard = 0, Controller = 1, Touch = 2 };

class PlatformAPI : public Engine::Node {
public:
    PlatformAPI();
    ~PlatformAPI() override;

    // ---- statics: defaults when nothing is installed ----
    static PlatformAPI* Instance();
    static std::unique_ptr<PlatformAPI> GetPlatformAPIImplementation();
    static PlatformAPI* SetPlatformAPI(std::unique_ptr<PlatformAPI> implementation);
    static bool GetShouldIgnoreInputs();
    static bool IsUsingController();
    static bool IsUsingPhone();
    static bool IsEmbeddedWeb();
    static bool IsUsingPC();
    static int GetCurrentControllerDevice();
    static std::string GetPlatformName();

    // ---- instance operations ----
    virtual std::string GetName() const { return "BasePlatformAPI"; }
    bool IsDefaultImplementation() const { return GetName() == "BasePlatformAPI"; }
    virtual bool IsViable() const { return true; }
    virtual bool Initialize();
    virtual bool Load() { return false; }
    virtual ErrorCode LoadFromFile();
    virtual bool CanRestoreAchievementsFromBackup() const { return false; }
    virtual ErrorCode RestoreAchievementsFromBackup() { return ErrorCode::DoesNotExist; }
    virtual ErrorCode Save() { return ErrorCode::Ok; }
    virtual bool IsAchievementsLoaded() const { return _Initialized; }
    InputDeviceType GetCurrentInputDeviceType() const { return _DeviceType; }
    virtual bool IsAchievementToastEnabled() const { return true; }
    bool IsHandheld() const;
    bool IsSmartPhone() const;
    bool IsWeb() const;
    std::string GetLastError();
    virtual void GameSessionEnded() {}
    // Flushes what the platform holds (the achievement file); harmless to call again.
    virtual void Shutdown();
    std::string GetSystemLocale() const;
    virtual Engine::Vector2 GetSuggestedScreenSize() const { return {}; }
    virtual double GetSuggestedCameraZoom() const { return 1.0; }
    virtual void OnGuideButtonPressed() {}
    virtual bool ShouldIgnoreInputs() const { return false; }

    Engine::Signal<bool> Initialized;
    Engine::Signal<InputDeviceType, int> InputDeviceChanged;
    Engine::Signal<> Saved;

protected:
    bool _Initialized = false;
    std::string _LastError;
    InputDeviceType _DeviceType = InputDeviceType::MouseAndKeyboard;
    int _ControllerDevice = -1;
};
