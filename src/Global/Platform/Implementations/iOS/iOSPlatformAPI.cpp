/*
 * Links the achievement records to Game Center through a plug-in that answers with queued JSON
 * events. Initialize finds the plug-in, starts authentication and sets up two timers: one drains
 * the event queue, the other sends buffered percentages. A successful authentication event sets
 * _Connected, which gates reporting, and requests the remote achievements, whose percentages are
 * then merged into the local records. Unlock signals are reported at once, while progress signals
 * overwrite an entry in a map by key until the next flush.
 */
#include "Global/Platform/Implementations/iOS/iOSPlatformAPI.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Core/Deferred.h"
#include "Engine/OS/OS.h"
#include "Global/Sounds.h"
#include "Util/GameTimer.h"

namespace {

// A missing or null member gives the fallback. A value that is not a string is returned as JSON
// text, so an error code of 7 reads "7" in the log.
std::string TextMember(const nlohmann::json& event, const char* name, const char* fallback) {
    if (!event.is_object()) return fallback;
    const auto it = event.find(name);
    if (it == event.end() || it->is_null()) return fallback;
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// An event without a result counts as failed, because the fallback is not "ok".
bool IsOk(const nlohmann::json& event) { return TextMember(event, "result", "") == "ok"; }

} // namespace

iOSPlatformAPI::iOSPlatformAPI() = default;
iOSPlatformAPI::~iOSPlatformAPI() = default;

bool iOSPlatformAPI::IsViable() const {
    const Engine::OS& os = Engine::OS::Get();
    const std::string system = os.GetName();
    // On macOS a developer build is required; on iOS the build kind does not matter.
    if (system != "iOS" && !(system == "macOS" && os.IsDeveloperBuild())) return false;
    if (!GameCenterPlugin::Find(GameCenterPlugin::RegisteredName)) {
        _GcLog.Error("The Game Center plug-in '{}' is not present.", GameCenterPlugin::RegisteredName);
        return false;
    }
    return true;
}

void iOSPlatformAPI::EnterTree() {
    PlatformAPI::EnterTree();
    SetProcess(true);
}

// Before Initialize has created the timer, this reports the normal period.
double iOSPlatformAPI::GetPollPeriod() const { return _PollTimer ? _PollTimer->wait_time : PollEventsEverySeconds; }

void iOSPlatformAPI::SetPollPeriod(double seconds) {
    if (_PollTimer) _PollTimer->wait_time = seconds;
}

bool iOSPlatformAPI::Initialize() {
    if (!PlatformAPI::Initialize()) {
        _GcLog.Error("Base PlatformAPI initialization failed.");
        return false;
    }
    _Plugin = GameCenterPlugin::Find(GameCenterPlugin::RegisteredName);
    if (!_Plugin) {
        _GcLog.Error("The Game Center plug-in '{}' is not present.", GameCenterPlugin::RegisteredName);
        return false;
    }
    // Dropping this object's own connections first keeps a repeated Initialize from reporting each
    // unlock twice.
    Achieved.DisconnectReceiver(this);
    Progressed.DisconnectReceiver(this);
    Achieved.Connect(this, &iOSPlatformAPI::OnAchieved);
    Progressed.Connect(this, &iOSPlatformAPI::OnProgressed);

    // The deferred calls below may run after this object is gone; the weak reference then yields
    // null and nothing is emitted.
    const Engine::WeakRef<iOSPlatformAPI> self(this);
    double pollPeriod = PollEventsEverySeconds;
    _GcLog.Info("Attempting to authenticate with Game Center...");
    if (!_Plugin->IsAuthenticated()) {
        if (const ErrorCode err = _Plugin->Authenticate(); err != ErrorCode::Ok) {
            _GcLog.Error("Failed to start Game Center authentication. Error: {} ({})", Log::ErrorCodeToString(err),
                         static_cast<int>(err));
            Engine::CallDeferred([self] {
                if (iOSPlatformAPI* p = self.Get()) p->Initialized.Emit(false);
            });
            return false;
        }
        // The answer to Authenticate arrives as a queued event, so the queue is read every 0.1 s
        // instead of every second until ProcessEvent has handled it.
        pollPeriod = PollEventsWhileAuthenticatingSeconds;
    } else {
        _GcLog.Info("User is already authenticated, requesting achievements.");
        // No authentication event is awaited on this path, so the connected state and the
        // achievements request are handled here.
        _Connected = true;
        _Plugin->RequestAchievements();
        Engine::CallDeferred([self] {
            if (iOSPlatformAPI* p = self.Get()) p->Initialized.Emit(true);
        });
    }

    // The timers are made once and restarted by a later Initialize. The child list owns them; the
    // raw pointers only refer to them.
    if (!_FlushTimer) {
        auto timer = std::make_unique<GameTimer>("FlushTimer");
        _FlushTimer = timer.get();
        _FlushTimer->ignore_time_scale = true;
        _FlushTimer->timeout.Connect(this, &iOSPlatformAPI::DumpAchievementProgressBuffer);
        AddChild(std::move(timer));
    }
    if (!_PollTimer) {
        auto timer = std::make_unique<GameTimer>("PollTimer");
        _PollTimer = timer.get();
        _PollTimer->ignore_time_scale = true;
        _PollTimer->timeout.Connect(this, &iOSPlatformAPI::PollEvents);
        AddChild(std::move(timer));
    }
    _FlushTimer->wait_time = DumpAchievementProgressBufferEverySeconds;
    _FlushTimer->start();
    _PollTimer->wait_time = pollPeriod;
    _PollTimer->start();
    return true;
}

// Takes events until the queue is empty, including those queued while an event is handled, since
// the count is read again on each pass. With 1200 waiting, 1000 are handled now and 200 at the
// next tick.
void iOSPlatformAPI::PollEvents() {
    if (!_Plugin) return;
    // A bound on the loop: a plug-in whose count never drops must not hang the frame.
    for (int guard = 0; guard < 1000 && _Plugin->GetPendingEventCount() > 0; ++guard) ProcessEvent(_Plugin->PopPendingEvent());
}

void iOSPlatformAPI::LogFailure(const nlohmann::json& event) {
    _GcLog.Error("Game Center action '{}' failure: {} ({})", TextMember(event, "type", "<no type>"),
                 TextMember(event, "error_description", "<no description>"), TextMember(event, "error_code", "<no code>"));
}

// Dispatches on the event's type. The flush can start another authentication, so Initialized may
// be emitted more than once in a session.
void iOSPlatformAPI::ProcessEvent(const nlohmann::json& event) {
    const std::string type = TextMember(event, "type", "");
    if (type == "authentication") {
        if (IsOk(event)) {
            _GcLog.Info("Game Center authentication succeeded.");
            // The state is set before the signals go out, so that their receivers already read the
            // new connection and player id.
            _Connected = true;
            _PlayerId = TextMember(event, "player_id", "");
            _Plugin->RequestAchievements();
            SignedInAttemptFinished.Emit(SignInResult::CreateSuccess(_PlayerId));
            Initialized.Emit(true);
        } else {
            LogFailure(event);
            _Connected = false;
            SignedInAttemptFinished.Emit(SignInResult::CreateFailure("Game Center authentication failed."));
            Initialized.Emit(false);
        }
        // Success or failure, the wait is over and the normal period returns.
        SetPollPeriod(PollEventsEverySeconds);
    } else if (type == "achievements") {
        if (IsOk(event)) {
            _GcLog.Info("Game Center achievements loaded successfully.");
            TakeOverPercentages(event);
            _AchievementsLoaded = true;
        } else {
            LogFailure(event);
            _AchievementsLoaded = false;
        }
    } else if (type == "request_achievement_descriptions") {
        if (IsOk(event)) _GcLog.Info("Game Center achievement descriptions loaded successfully: {}", event.dump());
        else LogFailure(event);
    } else if (type == "award_achievement") {
        if (IsOk(event)) _GcLog.Info("Successfully awarded achievement '{}' in Game Center.", TextMember(event, "name", "<unknown>"));
        else LogFailure(event);
    } else if (type == "reset_achievements") {
        _GcLog.Info("Game Center achievements reset event received. Result: {}", TextMember(event, "result", "unknown"));
    } else {
        _GcLog.Warn("Unhandled Game Center event: {}", event.dump());
    }
}

// Merges the two parallel arrays, names[i] belonging to progress[i]. A missing array counts as
// empty. For unfinished achievements the larger of local and remote progress wins, so progress
// made offline is kept.
void iOSPlatformAPI::TakeOverPercentages(const nlohmann::json& event) {
    static const nlohmann::json none = nlohmann::json::array();
    const nlohmann::json& names = event.contains("names") && event["names"].is_array() ? event["names"] : none;
    const nlohmann::json& progress = event.contains("progress") && event["progress"].is_array() ? event["progress"] : none;
    // With different lengths the pairing by index cannot be relied on, so no record is touched.
    if (names.size() != progress.size()) {
        _GcLog.Error("Achievement names and maximum_points arrays have different sizes. Cannot sync.");
        return;
    }
    std::string listing;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].is_string() || !progress[i].is_number()) continue;
        const std::string key = names[i].get<std::string>();
        const double percentage = progress[i].get<double>();
        listing += fmt::format("{}{}: {:.2f}", listing.empty() ? "" : ", ", key, percentage);
        const AchievementPtr local = GetAchievement(key);
        if (!local) {
            _GcLog.Warn("Achievement '{}' from Game Center not found locally. Skipping...", key);
            continue;
        }
        local->PlatformId = key;
        if (AchievementValuesApproxEqual(percentage, 100.0)) {
            local->SetAchievedQuiet();
            continue;
        }
        // The share first, then the product: 33.3 % of 1000 is 332 after rounding down.
        const double remote = local->MaximumValue * (percentage / 100.0);
        // For a maximum of 10 and a remote 45 %, remote is 4.5. An Int record takes 4, or stays at
        // 6 if it already had 6; another type takes 4.5 if its progress is lower.
        if (local->ValueType == Achievement::AchievementValueType::Int)
            local->SetStoredProgress(static_cast<double>(std::max<std::int64_t>(Achievement::TruncateProgress(std::floor(remote)), local->Progress())));
        else
            local->SetStoredProgress(std::max(remote, local->ProgressF()));
    }
    _GcLog.Debug("Game Center achievements: {}", listing);
}

void iOSPlatformAPI::OnAchieved(Achievement* achievement) {
    if (!_Connected || !achievement || !_Plugin) return;
    _GcLog.Info("Reporting achievement unlocked to Game Center: '{}'", achievement->Key);
    _Plugin->AwardAchievement({{"name", achievement->Key}, {"progress", 100.0}});
    // A percentage still waiting would otherwise follow the 100 at the next flush.
    _AchievementAwardsBuffer.erase(achievement->Key);
    Sounds::PlayUISoundEffect(std::string(Sounds::Unlock));
}

void iOSPlatformAPI::OnProgressed(Achievement* achievement) {
    // A maximum of 1 has no steps in between to report; the unlock alone covers it.
    if (!_Connected || !achievement || achievement->MaximumValue <= 1.0) return;
    // The cast comes before the division, so it is not done in integers: 250 of 1000 gives 25.0.
    const double percentage =
        std::clamp(static_cast<double>(achievement->Progress()) / achievement->MaximumValue * 100.0, 0.0, 100.0);
    // At 100 the report is left to OnAchieved. With a maximum of 10, progress 9 buffers 90 and
    // progress 10 removes that entry.
    if (percentage >= 100.0) _AchievementAwardsBuffer.erase(achievement->Key);
    else _AchievementAwardsBuffer[achievement->Key] = percentage;
}

// Sends the buffer and also notices a lost sign-in. Without a plug-in the entries have nowhere to
// go and are dropped.
void iOSPlatformAPI::DumpAchievementProgressBuffer() {
    if (!_Plugin) {
        _AchievementAwardsBuffer.clear();
        return;
    }
    if (!_Plugin->IsAuthenticated()) {
        // Clearing the flag makes this flush return below with the buffer kept; it is sent by a
        // flush after the authentication event has set the flag again.
        _Connected = false;
        _Plugin->Authenticate(); // the answer comes through the queue
    }
    if (!_Connected) return;
    for (const auto& [key, percentage] : _AchievementAwardsBuffer) _Plugin->AwardAchievement({{"name", key}, {"progress", percentage}});
    _AchievementAwardsBuffer.clear();
}

// Replaces the base version, which saves the file. The last flush sends what has gathered since
// the previous timer tick.
void iOSPlatformAPI::Shutdown() { DumpAchievementProgressBuffer(); }

// Needs a connection. The local records and the file are reset first, and if that save fails the
// remote reset is not requested.
ErrorCode iOSPlatformAPI::ResetAchievements() {
    if (!_Connected) return ErrorCode::CantConnect;
    if (const ErrorCode err = PlatformAPI::ResetAchievements(); err != ErrorCode::Ok) {
        _GcLog.Error("super.ResetAchievements() failed: {}", Log::ErrorCodeToString(err));
        return err;
    }
    if (_Plugin) _Plugin->ResetAchievements();
    return ErrorCode::Ok;
}

// True means that the screen was requested, not that it has appeared.
bool iOSPlatformAPI::OpenCustomAchievementsScreen() {
    if (!_Connected || !_Plugin) return false;
    _Plugin->ShowGameCenter({{"view", "achievements"}});
    return true;
}
