// The game's countdown timer: a node under its owner that counts game time (or real time when
// told to), stands still while its owner is paused, and writes its exact state into the run
// save so that a continued run fires it at the moment the saved run would have.
#pragma once

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

// Saved state record, written by save_state at the caller's position, 20 bytes, little-endian,
// no padding:
//   offset 0   u8   record version, 1
//   offset 1   f64  wait_time (IEEE-754 double, so a resumed countdown is exact)
//   offset 9   f64  time left (0 when stopped)
//   offset 17  u8   running (1 or 0)
//   offset 18  u8   paused (1 or 0)
//   offset 19  u8   one_shot (1 or 0)
// load_state always consumes exactly these 20 bytes, so the caller's next field follows even
// when the record is refused; a refused record leaves the timer as it was.
//
// Timing rules: a wait_time changed while running applies from the next start or repeat; a
// repeating timer keeps its overshoot to hold its rhythm but fires at most once per frame; a
// wait time that is not a positive number is refused by start (and by a repeat) with a logged
// error, and the timer stops.
class GameTimer : public Engine::Node {
public:
    static constexpr std::size_t StateRecordSize = 20;
    static constexpr std::uint8_t StateRecordVersion = 1;

    explicit GameTimer(std::string name = "GameTimer");

    double wait_time = 1.0;
    bool one_shot = false;
    bool autostart = false;
    // Keeps the remaining time while set.
    bool paused = false;
    bool ignore_time_scale = false;

    void start();
    void start(double seconds);
    void stop();
    bool is_stopped() const { return !_Running; }
    double get_time_left() const { return _Running ? _TimeLeft : 0.0; }

    Engine::Signal<> timeout;

    void save_state(Engine::BinaryWriter& file) const;
    Engine::ErrorCode load_state(Engine::BinaryReader& file);

protected:
    void Ready() override;
    void Process(double delta) override;

private:
    bool CheckWaitTime(double seconds, const char* operation);

    double _TimeLeft = 0.0;
    bool _Running = false;
};
