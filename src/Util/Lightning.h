// The jagged lightning line of the chain strikes, the discs' strikes and the railgun's rail: a
// polyline broken into segments of about SegmentDensity units, each inner point pushed off the
// straight line to alternate sides by up to 8 x Jaggedness (twice that where the previous point
// already leaned the same way). The jags come from the process-wide generator, never from the
// run's, so drawing a bolt changes nothing about the run; a line drawn anew (clearing first) is
// worked out when its points are first used, its jags drawn at once all the same. Fades out
// through its animation player ("fade", or "fade_start_low" from a faint start); the points
// stay until cleared.
// Users place the layout as a child of their own and set the width; points are in the line's
// own coordinates, so a user that draws in world coordinates makes the line top-level.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Engine/Canvas/Line2D.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"

namespace Engine {
class AnimationPlayer;
class RandomGenerator;
} // namespace Engine

class Lightning : public Engine::Line2D {
public:
    static constexpr const char* LayoutPath = "Util/Effects/Lightning";
    static constexpr const char* FadeAnimation = "fade";
    static constexpr const char* FadeStartLowAnimation = "fade_start_low";
    static constexpr double FadeSeconds = 0.45;
    // The opacity "fade_start_low" starts from.
    static constexpr float LowStartAlpha = 0.12f;
    // How far a jag may reach, in units of Jaggedness, before the crossing bias.
    static constexpr double JagReach = 8.0;

    explicit Lightning(std::string name = "Lightning");

    // A line from the layout, named as given; none without the layout.
    static std::unique_ptr<Lightning> Make(const std::string& name);

    // Settings.
    bool Positive = true;
    double Jaggedness = 5.0;
    double SegmentDensity = 75.0;
    double CrossingBias = 2.0;

    // Emitted by OnFinish, which the fades call as they end.
    Engine::Signal<> Finished;

    // The layout's animation player.
    Engine::AnimationPlayer* Player = nullptr;

    // Appends a jagged line from start to end (clearing the points first when asked):
    // max(2, floor(length / SegmentDensity)) segments, one point more than that.
    void CreateLine(Engine::Vector2 start, Engine::Vector2 end, bool clear_points_first = false);
    // Lines from the start to the first target, then from each target to the next, appended.
    void CreateChain(Engine::Vector2 start, std::span<const Engine::Vector2> targets);
    void FadeOut();
    void FadeOutStartLow();
    void OnFinish() { Finished.Emit(); }

protected:
    void EnterTree() override;
    void WritePendingPoints() override;

private:
    // One line's course and jags, as the settings stood when it was asked for.
    struct Bolt {
        Engine::Vector2 start, end;
        int segments = 2;
        bool positive = true;
        double jaggedness = 5.0;
        double crossing_bias = 2.0;
    };
    // Writes the line's segments + 1 points from `out` on, drawing its jags from `random`.
    static void WriteLine(Engine::Vector2* out, const Bolt& bolt, Engine::RandomGenerator& random);
    // The line's points added after those the line holds (pending ones written first).
    void AppendLine(const Bolt& bolt, Engine::RandomGenerator& random);

    // The line drawn anew and not yet worked out, and where the generator stood for its jags.
    Bolt _Pending;
    std::uint64_t _PendingRandomState = 0;
};
