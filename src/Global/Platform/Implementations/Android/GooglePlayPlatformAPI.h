// The platform implementation for Android builds with Google Play Games: the local store and
// file stay the game's own record, mirrored to the service. It signs the player in, takes
// over what the service already knows, sends unlocks at once and step increments in batches
// every 30 s of real time (also while paused), and opens the service's achievements screen.
// Local and remote records are linked by name: a service achievement named like a local key.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Global/Platform/Implementations/Android/PlayGamesAchievementsClient.h"
#include "Global/Platform/Implementations/Android/PlayGamesLibrary.h"
#include "Global/Platform/Implementations/Android/PlayGamesPlayersClient.h"
#include "Global/Platform/Implementations/Android/PlayGamesSignInClient.h"
#include "Global/Platform/PlatformAPI.h"

class GameTimer;

class GooglePlayPlatformAPI : public PlatformAPI {
public:
    static constexpr double SyncAchievementsEverySeconds = 30.0;

    explicit GooglePlayPlatformAPI(std::unique_ptr<PlayGamesLibrary> library = PlayGamesLibrary::Open());
    ~GooglePlayPlatformAPI() override;

    bool IsViable() const override;
    std::string GetName() const override { return "Google Play"; }
    bool Initialize() override;
    bool Load() override;
    bool IsAchievementsLoaded() const override { return _AchievementsLoaded; }
    ErrorCode Save() override { return PlatformAPI::Save(); }
    void Shutdown() override;
    bool IsAchievementToastEnabled() const override { return false; }
    bool IsCustomAchievementScreenEnabled() const override;
    bool OpenCustomAchievementsScreen() override;

    // Sends the pending increments (the sync timer's timeout).
    void SyncAchievements();

    // The service's records as last loaded, with the steps sent or pending added.
    std::vector<PlayGamesAchievement> GpAchievements;
    const std::optional<PlayGamesPlayer>& GetCurrentPlayer() const { return _CurrentPlayer; }
    // Pending step increments by service identifier.
    const std::map<std::string, int>& GetPendingIncrements() const { return _AchievementsBuffer; }

private:
    void OnUserAuthenticated(bool is_authenticated);
    void OnCurrentPlayerLoaded(const PlayGamesPlayer* player);
    void OnAchievementsLoaded(const std::vector<PlayGamesAchievement>& achievements);
    void TakeOver();
    PlayGamesAchievement* FindByPlatformId(const Achievement& achievement);
    void OnAchieved(Achievement* achievement);
    void OnProgressed(Achievement* achievement);

    std::unique_ptr<PlayGamesLibrary> _Library;
    PlayGamesSignInClient* _SignInClient = nullptr;
    PlayGamesPlayersClient* _PlayersClient = nullptr;
    PlayGamesAchievementsClient* _AchievementsClient = nullptr;
    std::optional<PlayGamesPlayer> _CurrentPlayer;
    bool _AchievementsLoaded = false;
    std::map<std::string, int> _AchievementsBuffer;
    GameTimer* _SyncTimer = nullptr;
    Log _GpLog{"GooglePlayPlatformAPI"};
};
