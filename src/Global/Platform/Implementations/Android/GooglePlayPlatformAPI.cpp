/*
 * Mirrors the local achievement records to Google Play Games through signals. Initialize asks for
 * the sign-in state; a positive answer creates the player and achievements clients, and the loaded
 * achievements are then merged into the local records by TakeOver. That merge also stores the
 * service's identifiers, without which OnAchieved and OnProgressed cannot find a remote record.
 * Unlocks go out directly, while steps gather in _AchievementsBuffer until the timer or Shutdown
 * calls SyncAchievements.
 */
#include "Global/Platform/Implementations/Android/GooglePlayPlatformAPI.h"

#include <algorithm>

#include "Engine/OS/OS.h"
#include "Global/Sounds.h"
#include "Util/GameTimer.h"

GooglePlayPlatformAPI::GooglePlayPlatformAPI(std::unique_ptr<PlayGamesLibrary> library) : _Library(std::move(library)) {}
GooglePlayPlatformAPI::~GooglePlayPlatformAPI() = default;

bool GooglePlayPlatformAPI::IsViable() const { return Engine::OS::Get().GetName() == "Android"; }

bool GooglePlayPlatformAPI::Initialize() {
    if (!PlatformAPI::Initialize()) {
        _GpLog.Error("Base PlatformAPI initialization failed.");
        return false;
    }
    if (!_Library) {
        _GpLog.Error("The Play Games client library is not available in this build.");
        return false;
    }
    if (const ErrorCode err = _Library->Initialize(); err != ErrorCode::Ok) {
        _GpLog.Error("Failed to initialize the Play Games client library: {} ({})", Log::ErrorCodeToString(err),
                     static_cast<int>(err));
        return false;
    }

    // Created once, so a repeated Initialize keeps the client and its connection. AddChild takes
    // over the ownership, and the raw pointer stays valid for as long as the child does.
    if (!_SignInClient) {
        std::unique_ptr<PlayGamesSignInClient> client = _Library->CreateSignInClient();
        if (!client) {
            _GpLog.Error("The Play Games client library gave no sign-in client.");
            return false;
        }
        _SignInClient = client.get();
        _SignInClient->UserAuthenticated.Connect(this, &GooglePlayPlatformAPI::OnUserAuthenticated);
        AddChild(std::move(client));
    }
    // Asked only after the signal is connected, so that even an immediate answer reaches
    // OnUserAuthenticated.
    _SignInClient->IsAuthenticated();

    // Dropped before connecting again: a second Initialize would otherwise leave two connections,
    // and each unlock or step would be handled twice.
    Achieved.DisconnectReceiver(this);
    Progressed.DisconnectReceiver(this);
    Achieved.Connect(this, &GooglePlayPlatformAPI::OnAchieved);
    Progressed.Connect(this, &GooglePlayPlatformAPI::OnProgressed);

    if (!_SyncTimer) {
        auto timer = std::make_unique<GameTimer>("SyncTimer");
        _SyncTimer = timer.get();
        _SyncTimer->ignore_time_scale = true;
        _SyncTimer->timeout.Connect(this, &GooglePlayPlatformAPI::SyncAchievements);
        AddChild(std::move(timer));
    }
    _SyncTimer->start(SyncAchievementsEverySeconds);
    _GpLog.Info("Google Play platform initialized.");
    return true;
}

bool GooglePlayPlatformAPI::Load() { return LoadFromFile() == ErrorCode::Ok; }

void GooglePlayPlatformAPI::OnUserAuthenticated(bool is_authenticated) {
    _GpLog.Info("_OnUserAuthenticated() called. is_authenticated={}", is_authenticated ? "true" : "false");
    _Connected = is_authenticated;
    if (!is_authenticated) {
        _GpLog.Error("Attempt to authenticate with Goolge Play services failed!");
        Initialized.Emit(false);
        return;
    }
    // Each client is made and its load requested only once, however often sign-in is reported. If
    // the library gave none, the next successful sign-in tries again.
    if (!_PlayersClient && _Library) {
        if (std::unique_ptr<PlayGamesPlayersClient> client = _Library->CreatePlayersClient()) {
            _PlayersClient = client.get();
            _PlayersClient->CurrentPlayerLoaded.Connect(this, &GooglePlayPlatformAPI::OnCurrentPlayerLoaded);
            AddChild(std::move(client));
            _PlayersClient->LoadCurrentPlayer(true);
            _GpLog.Debug("Player client created");
        }
    }
    if (!_AchievementsClient && _Library) {
        if (std::unique_ptr<PlayGamesAchievementsClient> client = _Library->CreateAchievementsClient()) {
            _AchievementsClient = client.get();
            _AchievementsClient->AchievementsLoaded.Connect(this, &GooglePlayPlatformAPI::OnAchievementsLoaded);
            AddChild(std::move(client));
            _AchievementsClient->LoadAchievements(true);
            _GpLog.Debug("Achievement client created");
        }
    }
}

void GooglePlayPlatformAPI::OnCurrentPlayerLoaded(const PlayGamesPlayer* player) {
    _GpLog.Info("Current player loaded: {}", player ? player->DisplayName : std::string("<null>"));
    // The record is copied, so the pointer is not needed after this call.
    if (player) _CurrentPlayer = *player;
    else _CurrentPlayer.reset();
}

void GooglePlayPlatformAPI::OnAchievementsLoaded(const std::vector<PlayGamesAchievement>& achievements) {
    _GpLog.Info("Google Play achievements loaded!");
    std::string names;
    for (const PlayGamesAchievement& a : achievements) names += (names.empty() ? "" : ", ") + a.Name;
    _GpLog.Info("Achievements: {}", names);
    // Stored before TakeOver, which reads this list. The loaded flag comes last, so achievements
    // count as loaded only after the local records have been merged.
    GpAchievements = achievements;
    TakeOver();
    _AchievementsLoaded = true;
}

// Merges without signals, so what came from the service is not sent straight back to it. A remote
// name without a local record is logged and skipped.
void GooglePlayPlatformAPI::TakeOver() {
    for (const PlayGamesAchievement& remote : GpAchievements) {
        const AchievementPtr local = GetAchievement(remote.Name);
        if (!local) {
            _GpLog.Error("ERROR: Google achievement '{}' received, but it does not exist locally!", remote.Name);
            continue;
        }
        local->PlatformId = remote.Id;
        if (remote.Unlocked) {
            local->SetAchievedQuiet();
        } else if (local->MaximumValue > 1.0 || remote.TotalSteps > 1) {
            const auto localMax = static_cast<std::int64_t>(local->MaximumValue);
            if (remote.TotalSteps != localMax)
                _GpLog.Warn("_SyncAchievements(): achievement '{}': Google Play max value = {}, local max value = {}",
                            remote.Name, remote.TotalSteps, localMax);
            // The higher count wins. With 100 steps remote and 120 local the record stays at 120;
            // the 20 extra steps are not sent here, but the next progress to 121 queues 121 - 100
            // = 21.
            local->SetStoredProgress(static_cast<double>(std::max<std::int64_t>(remote.CurrentSteps, local->Progress())));
        }
    }
}

PlayGamesAchievement* GooglePlayPlatformAPI::FindByPlatformId(const Achievement& achievement) {
    // An unlinked record must not match a remote one whose identifier is also empty. The pointer
    // returned leads into GpAchievements and is valid only until that list is replaced.
    if (achievement.PlatformId.empty()) return nullptr;
    for (PlayGamesAchievement& remote : GpAchievements)
        if (remote.Id == achievement.PlatformId) return &remote;
    return nullptr;
}

void GooglePlayPlatformAPI::OnAchieved(Achievement* achievement) {
    if (!_Connected || !achievement) return;
    const PlayGamesAchievement* remote = FindByPlatformId(*achievement);
    if (!remote) {
        _GpLog.Error("Cannot unlock achievement '{}': does not exist in Google Play achievements", achievement->Key);
        return;
    }
    _GpLog.Info("Achievement '{}' unlocked!", achievement->Key);
    if (_AchievementsClient) _AchievementsClient->UnlockAchievement(remote->Id);
    // A record emits Progressed before it unlocks, so its last steps may just have been queued.
    // The unlock makes them needless, and the next sync must not send them.
    _AchievementsBuffer.erase(remote->Id);
    Sounds::PlayUISoundEffect(std::string(Sounds::Unlock));
}

void GooglePlayPlatformAPI::OnProgressed(Achievement* achievement) {
    if (!_Connected || !achievement) return;
    PlayGamesAchievement* remote = FindByPlatformId(*achievement);
    if (!remote) {
        _GpLog.Error("Cannot progress achievement '{}': does not exist in Google Play achievements", achievement->Key);
        return;
    }
    // Nothing to count for a record without steps or one already complete.
    if (remote->TotalSteps <= 0 || remote->CurrentSteps >= remote->TotalSteps) return;
    const std::int64_t missing = remote->TotalSteps - remote->CurrentSteps;
    // Only the difference from the remote count is sent, within what is missing. At 90 of 100, a
    // local progress of 130 gives 10 rather than 40, and one of 85 gives 0.
    const std::int64_t steps = std::clamp<std::int64_t>(achievement->Progress() - remote->CurrentSteps, 0, missing);
    if (steps == 0) return;
    _AchievementsBuffer[remote->Id] += static_cast<int>(steps);
    // Counted as done while still pending, so the next call adds only what is new: going from 90
    // to 95 queues 5, then 97 adds 2, making 7 pending.
    remote->CurrentSteps += static_cast<int>(steps);
}

void GooglePlayPlatformAPI::SyncAchievements() {
    // Leaves the buffer untouched, so steps gathered so far wait for a later call.
    if (!_Connected || !_AchievementsLoaded || !_AchievementsClient) return;
    for (const auto& [id, steps] : _AchievementsBuffer) _AchievementsClient->IncrementAchievement(id, steps);
    // Increments are added on the service's side, so keeping them after sending would count them
    // again.
    _AchievementsBuffer.clear();
}

void GooglePlayPlatformAPI::Shutdown() {
    // Sent before the base class shuts down, since the timer may not fire again.
    SyncAchievements();
    PlatformAPI::Shutdown();
}

// Sign-in alone is not enough, because creating the client may have failed;
// OpenCustomAchievementsScreen relies on this test before it uses the pointer.
bool GooglePlayPlatformAPI::IsCustomAchievementScreenEnabled() const { return _Connected && _AchievementsClient; }

bool GooglePlayPlatformAPI::OpenCustomAchievementsScreen() {
    if (!IsCustomAchievementScreenEnabled()) return false;
    _AchievementsClient->ShowAchievements();
    return true;
}
