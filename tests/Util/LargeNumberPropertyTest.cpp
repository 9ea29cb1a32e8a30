// LargeNumber arithmetic agrees with 128-bit integer arithmetic on thousands of seeded random
// pairs small enough not to overflow it.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/Random.h"
#include "Util/LargeNumber.h"

namespace {

using Int128 = __int128;

std::string Text(Int128 v) {
    if (v == 0) return "0";
    const bool negative = v < 0;
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    std::string out;
    while (magnitude) {
        out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    }
    return negative ? "-" + out : out;
}

// Values of every size from one digit to the full 63 bits, either sign.
std::int64_t Draw(Engine::RandomGenerator& g) {
    const int bits = static_cast<int>(g.RandiRange(0, 63));
    const auto magnitude = static_cast<std::int64_t>(g.NextU64() & ((1ULL << bits) - 1));
    return g.RandiRange(0, 1) ? -magnitude : magnitude;
}

TEST(LargeNumberPropertyTest, AgreesWith128BitIntegers) {
    Engine::RandomGenerator g(20240601);
    for (int i = 0; i < 5000; ++i) {
        const std::int64_t x = Draw(g), y = Draw(g);
        const Int128 a = x, b = y;
        const LargeNumber la = LargeNumber::from_string(Text(a)), lb = LargeNumber::from_int(y);
        SCOPED_TRACE(Text(a) + " and " + Text(b));
        ASSERT_EQ(la.to_int(), x);
        EXPECT_EQ(la.add(lb).to_string(), Text(a + b));
        EXPECT_EQ(la.subtract(lb).to_string(), Text(a - b));
        EXPECT_EQ(la.multiply(lb).to_string(), Text(a * b));
        EXPECT_EQ(la.multiply_int(y).to_string(), Text(a * b));
        EXPECT_EQ(la.half().to_string(), Text(a / 2));
        EXPECT_EQ(la.doubled().to_string(), Text(a * 2));
        EXPECT_EQ(la.is_less_than(lb), a < b);
        EXPECT_EQ(la.is_equal_to(lb), a == b);
        if (b != 0) {
            EXPECT_EQ(la.divide(lb).to_string(), Text(a / b));
            EXPECT_EQ(la.remainder(lb).to_string(), Text(a % b));
        }
        // In-place forms walk the same road, also past the 64-bit range.
        LargeNumber acc = la.multiply(lb);
        acc.mutable_add_int(x);
        acc.mutable_subtract(lb);
        acc.mutable_multiply_int(3);
        const Int128 expected = (a * b + a - b) * 3;
        EXPECT_EQ(acc.to_string(), Text(expected));
        if (b != 0) {
            acc.mutable_divide(lb);
            EXPECT_EQ(acc.to_string(), Text(expected / b));
        }
        // A factor of k / 1024 is exact as a real: the product truncates like integer division.
        const std::int64_t k = g.RandiRange(-4096, 4096);
        EXPECT_EQ(la.multiply_percent(static_cast<double>(k) / 1024.0).to_string(), Text(a * k / 1024));
    }
}

} // namespace
