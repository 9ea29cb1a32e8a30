// What the Google Play back-end expects of the Play Games client library: a library that
// initialises and makes the three clients, and the records its answers carry. The library
// itself lies outside the game; an Android build registers its binding with Register, and
// without one Open gives nothing (the back-end then fails to initialise, logged).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Engine/Core/ErrorCode.h"

class PlayGamesSignInClient;
class PlayGamesPlayersClient;
class PlayGamesAchievementsClient;

// The service's player record.
struct PlayGamesPlayer {
    std::string DisplayName;
    std::string PlayerId;
};

// One of the service's achievement records; TotalSteps is 0 for one without steps.
struct PlayGamesAchievement {
    std::string Id;
    std::string Name;
    bool Unlocked = false;
    int CurrentSteps = 0;
    int TotalSteps = 0;
};

class PlayGamesLibrary {
public:
    using Factory = std::function<std::unique_ptr<PlayGamesLibrary>()>;
    virtual ~PlayGamesLibrary() = default;

    // Ok when the library is ready.
    virtual Engine::ErrorCode Initialize() = 0;
    virtual std::unique_ptr<PlayGamesSignInClient> CreateSignInClient() = 0;
    virtual std::unique_ptr<PlayGamesPlayersClient> CreatePlayersClient() = 0;
    virtual std::unique_ptr<PlayGamesAchievementsClient> CreateAchievementsClient() = 0;

    static void Register(Factory factory);
    static std::unique_ptr<PlayGamesLibrary> Open();
};
