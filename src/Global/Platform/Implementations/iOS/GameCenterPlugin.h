// What the Game Center back-end expects of its plug-in, a platform facility looked up by its
// registered name ("GameCenter"). Requests answer at once with a result code where they have
// one; outcomes arrive later as events (dictionaries with "type" and "result") in a queue
// that the back-end polls. The plug-in itself lies outside the game; an iOS build registers
// it with Register, and without one Find gives nothing.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Engine/Core/ErrorCode.h"

class GameCenterPlugin {
public:
    static constexpr const char* RegisteredName = "GameCenter";
    virtual ~GameCenterPlugin() = default;

    virtual bool IsAuthenticated() = 0;
    // Ok when the authentication has started.
    virtual Engine::ErrorCode Authenticate() = 0;
    virtual void RequestAchievements() = 0;
    // {"name": key, "progress": percentage}
    virtual void AwardAchievement(const nlohmann::json& award) = 0;
    virtual void ResetAchievements() = 0;
    // {"view": "achievements"}
    virtual void ShowGameCenter(const nlohmann::json& view) = 0;
    virtual int GetPendingEventCount() = 0;
    virtual nlohmann::json PopPendingEvent() = 0;

    static void Register(const std::string& name, std::shared_ptr<GameCenterPlugin> plugin);
    static std::shared_ptr<GameCenterPlugin> Find(const std::string& name);
};
