// Homing on a moving train, gradual turning and scaling by value.
#include <gtest/gtest.h>

#include <cmath>

#include "Util/TrainMath.h"

namespace {

// A round track of radius 300 around (500, 400), with a follower that remembers where it was
// last placed, as the train's follower does.
struct CircleTrack {
    float placedAt = -1.0f;
    Engine::Vector2 operator()(float progress) {
        placedAt = progress;
        const float angle = progress / 300.0f;
        return {500.0f + 300.0f * std::cos(angle), 400.0f + 300.0f * std::sin(angle)};
    }
};

TEST(TrainMathTest, HomingCatchesTheMovingTrain) {
    struct Case {
        Engine::Vector2 start;
        Engine::Vector2 velocity;
        float trainSpeed;
    };
    const Case cases[] = {
        {{500, 400}, {0, 0}, 150.0f},      // from the middle, at rest
        {{1200, 900}, {0, 0}, 300.0f},     // from far away
        {{900, 400}, {400, 0}, 150.0f},    // flying away from the train at first
        {{500, 400}, {0, 0}, -200.0f},     // train running backwards
    };
    constexpr float Delta = 1.0f / 60.0f, PickUp = 10.0f;
    for (const auto& c : cases) {
        CircleTrack track;
        float progress = 0.0f;
        Engine::Vector2 position = c.start, velocity = c.velocity;
        int steps = 0;
        for (; steps < 600; ++steps) {
            progress += c.trainSpeed * Delta;
            if (position.DistanceTo(track(progress)) <= PickUp) break;
            velocity = TrainMath::guided_move_toward(track, progress, c.trainSpeed, 1500.0f, Delta, position, velocity);
            position += velocity * Delta;
        }
        EXPECT_GT(steps, 10);
        EXPECT_LT(steps, 300) << c.start.x << "," << c.start.y; // within 5 s
    }
}

TEST(TrainMathTest, HomingNeverOvershootsItsAimAndSpeedsUp) {
    // A still train: the aim is the head itself.
    auto still = [](float) { return Engine::Vector2{100.0f, 0.0f}; };
    const Engine::Vector2 v = TrainMath::guided_move_toward(still, 0.0f, 0.0f, 100.0f, 0.1f, {0, 0}, {5000, 0});
    EXPECT_NEAR(v.x * 0.1f, 100.0f, 1e-3f); // lands on the head, not past it
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    const Engine::Vector2 slow = TrainMath::guided_move_toward(still, 0.0f, 0.0f, 100.0f, 0.1f, {0, 0}, {0, 50});
    EXPECT_NEAR(slow.Length(), 60.0f, 1e-3f); // 50 + 100 x 0.1, turned toward the head
    EXPECT_NEAR(slow.y, 0.0f, 1e-4f);
    EXPECT_EQ(TrainMath::guided_move_toward(still, 0.0f, 0.0f, 100.0f, 0.1f, {100, 0}, {3, 4}), Engine::Vector2{});
    // No time passes: the velocity stays.
    EXPECT_EQ(TrainMath::guided_move_toward(still, 0.0f, 0.0f, 100.0f, 0.0f, {0, 0}, {3, 4}), (Engine::Vector2{3, 4}));
}

TEST(TrainMathTest, HomingLeadsTheTrainAndMayMoveTheFollower) {
    CircleTrack track;
    TrainMath::guided_move_toward(track, 100.0f, 200.0f, 0.0f, 0.1f, {500, 400}, {100, 0});
    EXPECT_GT(track.placedAt, 100.0f);         // aimed ahead of the head
    EXPECT_LE(track.placedAt, 100.0f + 200.0f); // at most one second ahead
}

TEST(TrainMathTest, GentleRotateTurnsTheShortWayByAtMostTheSpeed) {
    const float pi = Engine::Pi;
    struct Case {
        Engine::Vector2 target;
        float rotation, speed, delta, expected;
    };
    const Case cases[] = {
        {{0, 10}, 0.0f, 1.0f, 0.5f, 0.5f},                 // limited by the speed
        {{0, 10}, 0.0f, 10.0f, 0.5f, pi / 2},              // reaches the target direction
        {{0, -10}, 0.0f, 1.0f, 0.1f, -0.1f},               // turns clockwise when that is shorter
        {{-10, -0.1f}, pi - 0.1f, 1.0f, 0.1f, pi},         // across the +-pi seam, not the long way
        {{10, 0}, 4.0f * pi, 1.0f, 0.1f, 4.0f * pi},       // unwrapped rotations stay continuous
        {{0, 10}, 0.0f, -5.0f, 0.1f, 0.0f},                // a negative speed does not turn
        {{0, 0}, 1.0f, 5.0f, 0.1f, 1.0f},                  // target on the position
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TrainMath::gentle_rotate({0, 0}, c.target, c.rotation, c.speed, c.delta), c.expected, 1e-3f)
            << c.target.x << "," << c.target.y << " from " << c.rotation;
}

TEST(TrainMathTest, ScaleByValue) {
    const std::tuple<double, float> cases[] = {{-5.0, 1.0f}, {0.0, 1.0f}, {50.0, 1.15f}, {100.0, 1.3f}, {1e9, 1.3f}};
    for (const auto& [value, scale] : cases) {
        const Engine::Vector2 s = TrainMath::scale_by_value(value, 0.0, 100.0, 1.0f, 1.3f);
        EXPECT_NEAR(s.x, scale, 1e-5f) << value;
        EXPECT_EQ(s.x, s.y);
    }
    EXPECT_NEAR(TrainMath::scale_by_value(5.0, 5.0, 5.0, 1.0f, 1.3f).x, 1.3f, 1e-6f);
    EXPECT_NEAR(TrainMath::scale_by_value(4.0, 5.0, 5.0, 1.0f, 1.3f).x, 1.0f, 1e-6f);
}

} // namespace
