// Small maths shared by the moving parts of a match: homing on the moving train (gems,
// power-ups), gradual turning (the beam carriage), scaling by value (gems) and the two tidy
// roundings of big numbers (chest prices, boss gem-value increases).
//
// Choices: round_to_nearest_large_number keeps two significant digits (1234 -> 1200,
// 1250 -> 1300, 995 -> 1000); smart_round_large_number rounds to the nearest multiple of
// 5 x 10^(digits - 2) (1234 -> 1000, 1280 -> 1500, 97 -> 95); numbers of one digit stay.
// Halves round away from zero, negatives mirror positives.
#pragma once

#include <type_traits>

#include "Engine/Core/Math.h"
#include "Util/LargeNumber.h"

class TrainMath {
public:
    // Places the train's track follower at a distance along the track and returns its
    // world position.
    using TrackSampler = Engine::Vector2 (*)(void* context, float progress);

    // The next velocity of an object homing on the train: it aims at where the head will be
    // when the object gets there (looking at most one second ahead), speeds up by
    // acceleration x delta and never overshoots its aim point within the step. The caller
    // moves the object by velocity x delta. The follower may be left anywhere on the track.
    static Engine::Vector2 guided_move_toward(TrackSampler sampler, void* context, float progress, float speed,
                                              float acceleration, float delta, Engine::Vector2 position,
                                              Engine::Vector2 velocity);
    // Same with any callable follower: follower(progress) -> Vector2.
    template <class Follower>
        requires std::is_invocable_r_v<Engine::Vector2, Follower&, float>
    static Engine::Vector2 guided_move_toward(Follower&& follower, float progress, float speed, float acceleration,
                                              float delta, Engine::Vector2 position, Engine::Vector2 velocity) {
        using F = std::remove_reference_t<Follower>;
        return guided_move_toward([](void* c, float p) { return (*static_cast<F*>(c))(p); },
                                  const_cast<void*>(static_cast<const void*>(&follower)), progress, speed,
                                  acceleration, delta, position, velocity);
    }

    // The rotation turned toward the target the short way round, by at most rotation_speed
    // (radians per second) x delta. The result is not wrapped, so rotations stay continuous.
    static float gentle_rotate(Engine::Vector2 position, Engine::Vector2 target, float rotation, float rotation_speed,
                               float delta);

    // An even 2D scale from smallest to largest as value goes from lowest to highest, clamped
    // at both ends.
    static Engine::Vector2 scale_by_value(double value, double lowest, double highest, float smallest, float largest);

    // The older closed-form chest price the developer price viewer compares against:
    // floor(f x (c + d·n + a·(n + b)^e)), worked out in 256-bit reals. Zero where the power
    // has no real value (n + b below zero) or the result is not finite or below zero.
    static LargeNumber calculate_gold_required_to_open_chest_fast(std::int64_t n, double e, double a, double b, double c,
                                                                  double d, double f);

    static LargeNumber round_to_nearest_large_number(const LargeNumber& number);
    static LargeNumber smart_round_large_number(const LargeNumber& number);
};
