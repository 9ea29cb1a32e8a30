// The platform implementation for Game Center (iOS App Store builds, macOS developer builds).
// Game Center counts progress as a percentage: the back-end authenticates the player, takes
// over the percentages Game Center holds, reports unlocks at once, sends the latest
// percentage of each achievement in progress every 30 s of real time, and polls the
// plug-in's event queue every second. It never writes the achievements file in play.
// Local keys are the Game Center identifiers.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Global/Platform/Implementations/iOS/GameCenterPlugin.h"
#include "Global/Platform/PlatformAPI.h"

class GameTimer;

class iOSPlatformAPI : public PlatformAPI {
public:
    static constexpr double DumpAchievementProgressBufferEverySeconds = 30.0;
    static constexpr double PollEventsEverySeconds = 1.0;
    // While an authentication started by Initialize is under way.
    static constexpr double PollEventsWhileAuthenticatingSeconds = 0.1;

    iOSPlatformAPI();
    ~iOSPlatformAPI() override;

    bool IsViable() const override;
    std::string GetName() const override { return "Game Center"; }
    bool WritesAchievementsFileOnShutdown() const override { return false; }
    bool Initialize() override;
    bool IsAchievementsLoaded() const override { return _AchievementsLoaded; }
    ErrorCode ResetAchievements() override;
    void Shutdown() override;
    bool IsAchievementToastEnabled() const override { return false; }
    bool IsCustomAchievementScreenEnabled() const override { return _Connected; }
    bool OpenCustomAchievementsScreen() override;

    // The poll timer's and the flush timer's work.
    void PollEvents();
    void DumpAchievementProgressBuffer();

    const std::map<std::string, double>& GetPendingPercentages() const { return _AchievementAwardsBuffer; }
    const std::string& GetPlayerId() const { return _PlayerId; }
    double GetPollPeriod() const;

protected:
    void EnterTree() override;

private:
    void ProcessEvent(const nlohmann::json& event);
    void TakeOverPercentages(const nlohmann::json& event);
    void LogFailure(const nlohmann::json& event);
    void OnAchieved(Achievement* achievement);
    void OnProgressed(Achievement* achievement);
    void SetPollPeriod(double seconds);

    std::shared_ptr<GameCenterPlugin> _Plugin;
    bool _AchievementsLoaded = false;
    std::string _PlayerId;
    std::map<std::string, double> _AchievementAwardsBuffer;
    GameTimer* _FlushTimer = nullptr;
    GameTimer* _PollTimer = nullptr;
    Log _GcLog{"iOSPlatformAPI"};
};
