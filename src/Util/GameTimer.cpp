// Countdown on the tree's frame time; see the header for the saved record.
#include "Util/GameTimer.h"

#include <cmath>

#include "Engine/Core/SceneTree.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("GameTimer");
    return log;
}
} // namespace

GameTimer::GameTimer(std::string name) : Node(std::move(name)) {}

// NaN fails the comparison and infinity fails isfinite, so only a positive finite number passes.
bool GameTimer::CheckWaitTime(double seconds, const char* operation) {
    if (seconds > 0.0 && std::isfinite(seconds)) return true;
    Logger().Error("{}: invalid wait time {} (timer '{}')", operation, seconds, GetName());
    return false;
}

void GameTimer::start() {
    if (!CheckWaitTime(wait_time, "start")) {
        // A refused start also ends a countdown that was already under way.
        stop();
        return;
    }
    _TimeLeft = wait_time;
    _Running = true;
    SetProcess(true);
}

void GameTimer::start(double seconds) {
    if (!CheckWaitTime(seconds, "start")) {
        stop();
        return;
    }
    wait_time = seconds;
    // The seconds are stored first because start() counts from wait_time, so they also become the
    // length of later repeats.
    start();
}

void GameTimer::stop() {
    _Running = false;
    _TimeLeft = 0.0;
    SetProcess(false);
}

void GameTimer::Ready() {
    // A timer that is already running keeps its remaining time instead of starting over.
    if (autostart && !_Running) start();
}

void GameTimer::Process(double delta) {
    if (!_Running || paused) return;
    if (ignore_time_scale)
        if (const Engine::SceneTree* tree = GetTree()) delta = tree->GetRealDelta();
    _TimeLeft -= delta;
    // A sum of frame deltas lands a hair off the wait time; within the tree's tolerance the
    // time is up, so the timer fires on its frame and not one frame late.
    if (_TimeLeft > Engine::TimerTolerance) return;
    // The next state is settled before the signal goes out, so a handler that calls start() or
    // stop() on this timer has the last word.
    if (one_shot) {
        stop();
    } else if (!CheckWaitTime(wait_time, "repeat")) {
        stop();
    } else {
        // Adding the wait to the remainder keeps the overshoot: with a wait of 1.0 and -0.2 left,
        // the next countdown begins at 0.8.
        _TimeLeft += wait_time;
        // After a frame longer than a whole wait (wait 0.1, left -0.25, sum -0.15) the missed
        // beats are dropped and a full wait begins.
        if (_TimeLeft <= 0.0) _TimeLeft = wait_time;
    }
    timeout.Emit();
}

void GameTimer::save_state(Engine::BinaryWriter& file) const {
    file.WriteU8(StateRecordVersion);
    file.WriteDouble(wait_time);
    file.WriteDouble(get_time_left());
    file.WriteBool(_Running);
    file.WriteBool(paused);
    file.WriteBool(one_shot);
}

Engine::ErrorCode GameTimer::load_state(Engine::BinaryReader& file) {
    const std::uint8_t version = file.ReadU8();
    const double waitTime = file.ReadDouble();
    const double timeLeft = file.ReadDouble();
    // The flags are read as raw bytes so that a value above 1 can be refused below.
    const std::uint8_t running = file.ReadU8();
    const std::uint8_t isPaused = file.ReadU8();
    const std::uint8_t oneShot = file.ReadU8();
    if (file.HasFailed()) {
        Logger().Error("load_state: the record of timer '{}' is cut short: {}", GetName(),
                       Log::ErrorCodeToString(file.GetError()));
        return file.GetError();
    }
    const bool flagsOk = running <= 1 && isPaused <= 1 && oneShot <= 1;
    const bool timesOk = waitTime > 0.0 && std::isfinite(waitTime) && timeLeft >= 0.0 && std::isfinite(timeLeft) &&
                         (running == 0 || timeLeft > 0.0);
    if (version != StateRecordVersion || !flagsOk || !timesOk) {
        Logger().Error("load_state: invalid record for timer '{}' (version {}, wait {}, left {})", GetName(), version,
                       waitTime, timeLeft);
        return Engine::ErrorCode::InvalidData;
    }
    wait_time = waitTime;
    one_shot = oneShot != 0;
    paused = isPaused != 0;
    _Running = running != 0;
    _TimeLeft = _Running ? timeLeft : 0.0;
    // Processing follows the running flag even for a paused timer, since Process itself holds the
    // time while paused is set.
    SetProcess(_Running);
    return Engine::ErrorCode::Ok;
}
