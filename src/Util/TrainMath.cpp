// Homing, turning, scaling and tidy roundings; the roundings work on exact integers.
#include "Util/TrainMath.h"

#include <algorithm>
#include <cmath>

#include <mpfr.h>

namespace {
// Computes the next velocity, rotation or scale of moving objects and tidies big numbers, keeping
// no state between calls. The movement functions only return values, which the caller applies. The
// two roundings share RoundToMultiple and differ in the step they give it, while the chest price
// is worked out in MPFR reals and floored to an integer at the end.
constexpr float MaxLeadSeconds = 1.0f;

// |n| rounded to the nearest multiple of step (halves up), with n's sign.
LargeNumber RoundToMultiple(const mpz_class& n, const mpz_class& step) {
    mpz_class magnitude = abs(n);
    // Half a step added before a truncating division rounds to nearest: 1250 with step 100 becomes
    // 1300, then 13, then 1300. Working on the magnitude makes negatives mirror positives.
    magnitude += step / 2;
    mpz_tdiv_q(magnitude.get_mpz_t(), magnitude.get_mpz_t(), step.get_mpz_t());
    magnitude *= step;
    return LargeNumber(sgn(n) < 0 ? mpz_class(-magnitude) : magnitude);
}

// Counted from the written-out number, so the count is exact; the sign is dropped first and zero
// has one digit.
std::size_t DecimalDigits(const mpz_class& n) { return sgn(n) == 0 ? 1 : mpz_class(abs(n)).get_str().size(); }

mpz_class PowerOfTen(std::size_t exponent) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(exponent));
    return p;
}
} // namespace

Engine::Vector2 TrainMath::guided_move_toward(TrackSampler sampler, void* context, float progress, float speed,
                                              float acceleration, float delta, Engine::Vector2 position,
                                              Engine::Vector2 velocity) {
    // Written as a negation so that a NaN delta is refused too; delta is a divisor further down.
    if (!(delta > 0.0f) || !sampler) return velocity;
    const float distance = position.DistanceTo(sampler(context, progress));
    const float currentSpeed = velocity.Length();
    // The floor of 1 keeps the division below valid when both object and train stand still.
    const float closingSpeed = std::max({currentSpeed, std::fabs(speed), 1.0f});
    // At closing speed 200, a distance of 100 looks 0.5 seconds ahead; a distance of 300 would
    // need 1.5 and is held at 1.
    const float lead = std::min(distance / closingSpeed, MaxLeadSeconds);
    const Engine::Vector2 aim = sampler(context, progress + speed * lead);
    const Engine::Vector2 toAim = aim - position;
    const float aimDistance = toAim.Length();
    if (aimDistance < 1e-4f) return {};
    float newSpeed = std::max(0.0f, currentSpeed + acceleration * delta);
    // With 5 units left and a delta of 0.1 the speed is held at 50, which lands on the aim point.
    newSpeed = std::min(newSpeed, aimDistance / delta);
    // The old velocity contributes only its length; the direction is taken afresh each step.
    return toAim / aimDistance * newSpeed;
}

float TrainMath::gentle_rotate(Engine::Vector2 position, Engine::Vector2 target, float rotation, float rotation_speed,
                               float delta) {
    const Engine::Vector2 toTarget = target - position;
    if (toTarget.LengthSquared() < 1e-12f) return rotation;
    // Wrapping picks the short way: from 3.0 to -3.0 the raw difference is -6.0, which becomes
    // about 0.28.
    const float difference = Engine::WrapAngle(toTarget.Angle() - rotation);
    // Negative inputs count as zero because std::clamp needs its lower bound not above its upper
    // one.
    const float maxTurn = std::max(0.0f, rotation_speed) * std::max(0.0f, delta);
    return rotation + std::clamp(difference, -maxTurn, maxTurn);
}

Engine::Vector2 TrainMath::scale_by_value(double value, double lowest, double highest, float smallest, float largest) {
    double t;
    if (highest == lowest) t = value >= highest ? 1.0 : 0.0;
    else t = std::clamp((value - lowest) / (highest - lowest), 0.0, 1.0);
    // A NaN passes through the clamp, so it is caught here and gives the smallest scale.
    if (std::isnan(t)) t = 0.0;
    const float s = smallest + (largest - smallest) * static_cast<float>(t);
    return {s, s};
}

LargeNumber TrainMath::round_to_nearest_large_number(const LargeNumber& number) {
    const std::size_t digits = DecimalDigits(number.value());
    if (digits <= 2) return number;
    return RoundToMultiple(number.value(), PowerOfTen(digits - 2));
}

LargeNumber TrainMath::smart_round_large_number(const LargeNumber& number) {
    const std::size_t digits = DecimalDigits(number.value());
    // One digit must leave here: digits is unsigned and digits - 2 would wrap around.
    if (digits <= 1) return number;
    // For 1280 the step is 500: 1280 + 250 = 1530 holds three whole steps, giving 1500.
    return RoundToMultiple(number.value(), PowerOfTen(digits - 2) * 5);
}

LargeNumber TrainMath::calculate_gold_required_to_open_chest_fast(std::int64_t n, double e, double a, double b, double c,
                                                                  double d, double f) {
    constexpr mpfr_prec_t bits = 256;
    mpfr_t base, power, term, total;
    // These variadic MPFR calls read arguments until a null pointer, which must be passed as a
    // real pointer type.
    mpfr_inits2(bits, base, power, term, total, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_si(base, static_cast<long>(n), MPFR_RNDN);
    mpfr_add_d(base, base, b, MPFR_RNDN);                 // n + b
    mpfr_set_d(power, e, MPFR_RNDN);
    mpfr_pow(power, base, power, MPFR_RNDN);              // (n + b)^e
    mpfr_mul_d(power, power, a, MPFR_RNDN);               // a·(n + b)^e
    mpfr_set_si(term, static_cast<long>(n), MPFR_RNDN);
    mpfr_mul_d(term, term, d, MPFR_RNDN);                 // d·n
    mpfr_add_d(total, term, c, MPFR_RNDN);                // c + d·n
    mpfr_add(total, total, power, MPFR_RNDN);
    mpfr_mul_d(total, total, f, MPFR_RNDN);
    LargeNumber result;
    if (mpfr_number_p(total) && mpfr_sgn(total) > 0) {
        mpz_class floored;
        // Rounding down makes this the floor: a total of 137.5 gives 137.
        mpfr_get_z(floored.get_mpz_t(), total, MPFR_RNDD);
        result = LargeNumber(std::move(floored));
    }
    mpfr_clears(base, power, term, total, static_cast<mpfr_ptr>(nullptr));
    return result;
}
