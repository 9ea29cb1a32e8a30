// The big-number exercise scene; see LargeNumberTesting.h. Every line goes to the console
// whole; a text that starts with a line feed is written after an empty line.
#include "DevTools/LargeNumberTesting.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Console.h"
#include "Engine/OS/OS.h"
#include "Util/LargeNumber.h"
#include "Util/ToText.h"

namespace {

// Only line feeds at the start are split off: "\n\nText" gives two empty lines and then the text.
// An empty argument skips the loop and prints one empty line, which is how Out("") serves as a
// spacer.
void Out(std::string_view text) {
    while (!text.empty() && text.front() == '\n') {
        Engine::Console::Print("");
        text.remove_prefix(1);
    }
    Engine::Console::Print(text);
}

// No success flag is requested, so a mistyped literal is not reported at this point. The test
// tables must hold well-formed decimal text.
LargeNumber N(std::string_view text) { return LargeNumber::from_string(text); }
// Many tests compare this decimal text instead of a native integer, because their values do not
// fit in 64 bits.
std::string Text(const LargeNumber& n) { return n.to_string_base(10); }
std::string Repeat(char digit, int count) { return std::string(static_cast<std::size_t>(count), digit); }
std::string PassFail(bool ok) { return ok ? "PASS" : "FAIL"; }

// The start must come from the same microsecond clock. The result is signed because callers
// subtract two timings, and the difference is negative when the second loop was slower than the
// first.
long long Elapsed(std::uint64_t start) { return static_cast<long long>(Engine::Clock::TicksUsec() - start); }
// A difference as a whole percentage of the base, cut toward zero; 0 for a zero base.
long long WholePercent(long long difference, long long base) { return base == 0 ? 0 : difference * 100 / base; }
// A very short loop can measure 0 microseconds, so a zero base gives 0 instead of a division by
// zero. A difference of 50 on a base of 200 gives 25.0.
double RealPercent(long long difference, long long base) { return base == 0 ? 0.0 : difference * 100.0 / double(base); }

// Keeps a result alive so that timed loops are not optimised away.
volatile std::size_t g_Sink = 0;
// Reading the sign makes the sink depend on the result, and the volatile write has to be carried
// out. This small cost falls on each timed call in the same way, so it does not favour one method.
void Keep(const LargeNumber& n) { g_Sink = g_Sink + static_cast<std::size_t>(n.is_negative()); }

} // namespace

LargeNumberTesting::LargeNumberTesting() : Engine::Node("LargeNumberTesting") {}

// The flag is set before the run, so a second Ready on the same node returns at once and the
// output is not repeated.
void LargeNumberTesting::Ready() {
    if (_HasRun) return;
    _HasRun = true;
    RunAll();
}

// The order matters in one place: the halving group takes its expected values from divide, so it
// has to stay after run_large_number_tests, which checks division against fixed answers.
void LargeNumberTesting::RunAll() {
    test_multiply_percent();
    run_large_number_tests();
    run_additional_tests();
    test_half_halve_comprehensive();
    test_power_float();
    test_power_uint();
    test_from_double();
    test_double();
    test_double_performance();
    run_increment_decrement_tests();
    test_scientific_notation();
}

// A failed check is always logged, but the result depends on the build. In a developer build it is
// false and the calling test returns early; in any other build it is true and the test goes on to
// its next check.
bool LargeNumberTesting::Check(bool condition, const char* message) const {
    if (condition) return true;
    _logger.Error("{}", message);
    return !Engine::OS::Get().IsDeveloperBuild();
}

// ---- group 1 -----------------------------------------------------------------------------

void LargeNumberTesting::test_multiply_percent() {
    struct Case {
        const char* value;
        double factor;
        const char* expected;
    };
    // Expected values are cut toward zero: 5 * 0.33 is 1.65 and gives 1, 7 * 0.2 is 1.4 and gives
    // 1. In the 1.618 row the factor is the nearest double, slightly above the decimal. Exact
    // decimal arithmetic would give 5083096913508285459..., the row expects
    // 5083096913508285789..., so the digits from the seventeenth on depend on the factor being
    // taken at its full binary value.
    static const Case cases[] = {
        {"100", 1.1, "110"},
        {"100", 0.1, "10"},
        {"100", 0.0, "0"},
        {"100", 1.0, "100"},
        {"5", 0.33, "1"},
        {"1", 0.01, "0"},
        {"123456789012345678901234567890", 0.5, "61728394506172839450617283945"},
        {"999999999999999999999999999999", 2.0, "1999999999999999999999999999998"},
        {"3141592653589793238462643383279502884197", 1.618, "5083096913508285789087343206161086977471"},
        {"9007199254740992", 0.5, "4503599627370496"},
        {"1", 1152921504606846976.0, "1152921504606846976"},
        {"7", 0.2, "1"},
        {"123456789012345678901234567890", 1.25, "154320986265432098626543209862"},
    };
    Out("==== Running multiply_percent() tests ====");
    for (const Case& c : cases) {
        // The product is compared as decimal text, so each digit counts, including those a double
        // could not hold.
        const std::string result = Text(N(c.value).multiply_percent(c.factor));
        if (result == c.expected)
            Out(fmt::format("[PASS] {} * {} = {}", c.value, ToText(c.factor), result));
        else
            Out(fmt::format("[FAIL] {} * {} → got {} (expected {})", c.value, ToText(c.factor), result, c.expected));
    }
    Out("==== Tests complete ====");
}

// ---- group 2 -----------------------------------------------------------------------------

void LargeNumberTesting::Verify(const char* op, const std::string& a, const std::string& b, const std::string& expected) {
    // Tests one operation in its copying and its in-place form against a fixed answer. The
    // expected text is parsed as a number too, and the comparison is numeric.
    const LargeNumber x = N(a), y = N(b), want = N(expected);
    // Only "*" selects multiplication; any other operator text is treated as division.
    const bool multiply = std::string_view(op) == "*";
    const LargeNumber regular = multiply ? x.multiply(y) : x.divide(y);
    // The in-place form changes its receiver, so it works on a duplicate; x is const and keeps the
    // original operand.
    LargeNumber in_place = x.duplicate();
    if (multiply) in_place.mutable_multiply(y);
    else in_place.mutable_divide(y);
    Out(fmt::format("Verify: {} {} {} := {}", a, op, b, expected));
    Out(fmt::format("  Regular method: {} ({})", PassFail(regular.is_equal_to(want)), Text(regular)));
    Out(fmt::format("  Mutable method: {} ({})", PassFail(in_place.is_equal_to(want)), Text(in_place)));
}

void LargeNumberTesting::run_large_number_tests() {
    // Each value is multiplied by each value, signs and zero included, which makes 12 * 12 = 144
    // products.
    const std::vector<std::string> numbers = {"0",          "1",
                                              "42",         "999",
                                              "1000",       "123456789",
                                              "9876543210", "12345678901234567890",
                                              Repeat('9', 29), "-42",
                                              "-123456789", "-9876543210"};
    // There is no zero in this list, so division by zero is not exercised. With the 12 values
    // above it makes 120 quotients, and the summary counts 144 + 120 = 264 tests.
    const std::vector<std::string> divisors = {"1", "2", "10", "42", "123", "9876", "123456789", "-2", "-42", "-123456789"};
    int total = 0, successes = 0;
    Out("Starting LargeNumber tests...");

    // The copying and the in-place form of one operation on every pair must agree.
    auto agree = [&](const char* op, const std::vector<std::string>& rights) {
        // The lambda captures the two counters by reference, so its two calls add up to one total.
        // Matching pairs print nothing; only a mismatch writes its operands and both results.
        const bool multiply = std::string_view(op) == "*";
        for (const auto& a : numbers)
            for (const auto& b : rights) {
                const LargeNumber x = N(a), y = N(b);
                const LargeNumber regular = multiply ? x.multiply(y) : x.divide(y);
                LargeNumber in_place = x.duplicate();
                if (multiply) in_place.mutable_multiply(y);
                else in_place.mutable_divide(y);
                ++total;
                if (regular.is_equal_to(in_place)) {
                    ++successes;
                } else {
                    Out(fmt::format("FAILED: {} {} {}", a, op, b));
                    Out(fmt::format("  Regular: {}", Text(regular)));
                    Out(fmt::format("  Mutable: {}", Text(in_place)));
                }
            }
    };
    Out("\n======= TESTING MULTIPLICATION :=======");
    agree("*", numbers);
    Out("\n======= TESTING DIVISION :=======");
    agree("/", divisors);

    // Agreement between two forms does not show that either is right, so these rows compare with
    // fixed answers. They do not feed the counters: the summary below covers only the agreement
    // pairs.
    Out("\n======= VERIFICATION TESTS :=======");
    Verify("*", "12345", "67890", "838102050");
    Verify("/", "12345", "67", "184");
    Verify("*", "12345", "-67890", "-838102050");
    Verify("*", "-12345", "67890", "-838102050");
    Verify("*", "-12345", "-67890", "838102050");
    Verify("/", "12345", "-67", "-184");
    // Division is cut toward zero: 12345 / 67 is 184 with 17 left over, so the negative case is
    // -184. Rounding down would give -185.
    Verify("/", "-12345", "67", "-184");
    Verify("/", "-12345", "-67", "184");
    Verify("*", "123456789", "987654321", "121932631112635269");
    Verify("/", "121932631112635269", "987654321", "123456789");

    Out("\n======= TEST SUMMARY :=======");
    Out(fmt::format("Total tests: {}", total));
    Out(fmt::format("Successful: {}", successes));
    Out(fmt::format("Failed: {}", total - successes));
    Out(fmt::format("Success rate: {:.2f}%", total == 0 ? 100.0 : 100.0 * successes / total));
}

// ---- group 3 -----------------------------------------------------------------------------

void LargeNumberTesting::AddPerformance(const char* name, const std::string& value, bool unsigned_add) {
    // Times repeated additions of 42 in both forms. The flag selects the signed or the unsigned
    // entry point, and must match the name that is printed.
    constexpr int times = 1000;
    const LargeNumber start = N(value);
    Out(fmt::format("\nPerformance test - {}:", name));
    Out(fmt::format("  Adding {} + {} ({} times)", value, 42, times));
    // The addend is built once outside the timed loop, so the copying form is charged for the
    // addition and its result, not for making the 42.
    const LargeNumber addend = unsigned_add ? LargeNumber::from_uint(42) : LargeNumber::from_int(42);
    std::uint64_t t0 = Engine::Clock::TicksUsec();
    // Each pass adds to the same unchanged start value, so the operand size is constant over the
    // loop.
    for (int i = 0; i < times; ++i) Keep(start.add(addend));
    const long long regular = Elapsed(t0);
    LargeNumber copy = start.duplicate();
    t0 = Engine::Clock::TicksUsec();
    // Here the sum builds up: after 1000 passes the copy is 42000 higher, so 12345678901234567890
    // ends as 12345678901234609890. Unlike the multiplication and division timings, no duplicate
    // is made per pass.
    for (int i = 0; i < times; ++i) {
        if (unsigned_add) copy.mutable_add_uint(42);
        else copy.mutable_add_int(42);
    }
    const long long in_place = Elapsed(t0);
    Keep(copy);
    Out(fmt::format("  Regular method: {} us ({:.2f}ms)", regular, regular / 1000.0));
    Out(fmt::format("  Mutable method: {} us ({:.2f}ms)", in_place, in_place / 1000.0));
    // The sign shows which form won: 150 us in place against 200 us copying prints -50 us (-25%),
    // so a negative figure means the in-place form was faster.
    Out(fmt::format("  Difference: {} us ({}%)", in_place - regular, WholePercent(in_place - regular, regular)));
}

void LargeNumberTesting::run_additional_tests() {
    Out("\n======= ADDITIONAL TESTS =======");
    // A dividend smaller than its divisor must give 0. For -42 / 100 this again separates cutting
    // toward zero from rounding down, which would give -1.
    Verify("/", "42", "100", "0");
    Verify("/", "-42", "100", "0");
    Verify("/", "123456789", "1", "123456789");
    Verify("/", "-123456789", "1", "-123456789");
    Verify("/", "0", "42", "0");
    Verify("/", "0", "-42", "0");
    Verify("/", "42", "42", "1");
    Verify("/", "-42", "-42", "1");
    Verify("*", "10", "10", "100");
    Verify("*", "100", "100", "10000");
    Verify("*", "10000", "10000", "100000000");
    Verify("/", "100", "10", "10");
    Verify("/", "10000", "100", "100");
    Verify("/", "100000000", "10000", "10000");
    // Zero is tried on both sides, against long operands, to cover the case where the result has
    // far fewer digits than its input.
    Verify("*", Repeat('9', 100), "0", "0");
    Verify("*", "0", Repeat('9', 50), "0");
    Verify("/", Repeat('9', 100), "1", Repeat('9', 100));

    {
        constexpr int times = 50;
        const std::string a = "12345678901234567890", b = "98765432109876543210";
        const LargeNumber x = N(a), y = N(b);
        Out("\nPerformance test - Multiplication:");
        Out(fmt::format("  Multiplying {} * {} ({} times)", a, b, times));
        std::uint64_t t0 = Engine::Clock::TicksUsec();
        for (int i = 0; i < times; ++i) Keep(x.multiply(y));
        const long long regular = Elapsed(t0);
        t0 = Engine::Clock::TicksUsec();
        for (int i = 0; i < times; ++i) {
            // A fresh duplicate is needed in each pass, since the product would otherwise grow
            // with every multiplication and later passes would time larger numbers. The cost of
            // duplicating is therefore part of the in-place figure.
            LargeNumber copy = x.duplicate();
            copy.mutable_multiply(y);
            Keep(copy);
        }
        const long long in_place = Elapsed(t0);
        Out(fmt::format("  Regular method: {} us", regular));
        Out(fmt::format("  Mutable method: {} us", in_place));
        Out(fmt::format("  Difference: {} us ({}%)", in_place - regular, WholePercent(in_place - regular, regular)));
    }
    {
        constexpr int times = 50;
        const std::string a = "12345678901234567890123456789", b = "9876543210";
        const LargeNumber x = N(a), y = N(b);
        Out("\nPerformance test - Division:");
        Out(fmt::format("  Dividing {} / {} ({} times)", a, b, times));
        std::uint64_t t0 = Engine::Clock::TicksUsec();
        for (int i = 0; i < times; ++i) Keep(x.divide(y));
        const long long regular = Elapsed(t0);
        t0 = Engine::Clock::TicksUsec();
        for (int i = 0; i < times; ++i) {
            // Without the duplicate the value would shrink to 0 after three divisions, and the
            // remaining passes would time 0 / b. As with multiplication, the measured time
            // includes the copy.
            LargeNumber copy = x.duplicate();
            copy.mutable_divide(y);
            Keep(copy);
        }
        const long long in_place = Elapsed(t0);
        Out(fmt::format("  Regular method: {} us ({:.2f}ms)", regular, regular / 1000.0));
        Out(fmt::format("  Mutable method: {} us ({:.2f}ms)", in_place, in_place / 1000.0));
        Out(fmt::format("  Difference: {} us ({}%)", in_place - regular, WholePercent(in_place - regular, regular)));
    }

    Out("\n======= TESTING MUTABLE_ADD_INT/UINT =======");
    const std::vector<std::string> numbers = {"0",         "1",         "42",         "999",        "1000",
                                              "123456789", "9876543210", "-42",       "-123456789", "-9876543210"};
    // The list ends at both limits of a signed 32-bit integer, and the unsigned list below ends at
    // the 32-bit maximum, so the addends reach past small values in each direction.
    const std::int64_t ints[] = {0, 1, 42, -1, -42, 123456, -123456, 999999, -999999, 2147483647, -2147483648LL};
    const std::uint64_t uints[] = {0, 1, 42, 123456, 999999, 4294967295ULL};
    // The expected value comes from the copying add, so this is an agreement check like the one in
    // group 2. Fixed answers follow in the edge cases.
    auto report = [](const std::string& a, const std::string& b, const LargeNumber& expected, const LargeNumber& got) {
        if (got.is_equal_to(expected)) {
            Out(fmt::format("PASS: {} + {} = {}", a, b, Text(got)));
        } else {
            Out(fmt::format("FAIL: {} + {}", a, b));
            Out(fmt::format("  Expected: {}", Text(expected)));
            Out(fmt::format("  Got: {}", Text(got)));
        }
    };
    Out("\n-- Testing mutable_add_int --");
    for (const auto& a : numbers)
        for (const std::int64_t v : ints) {
            // The number is parsed anew for each addend, because the in-place call changes it; a
            // shared copy would carry one sum into the next case.
            LargeNumber copy = N(a);
            copy.mutable_add_int(v);
            report(a, std::to_string(v), N(a).add(LargeNumber::from_int(v)), copy);
        }
    Out("\n-- Testing mutable_add_uint --");
    for (const auto& a : numbers)
        for (const std::uint64_t v : uints) {
            LargeNumber copy = N(a);
            copy.mutable_add_uint(v);
            report(a, std::to_string(v), N(a).add(LargeNumber::from_uint(v)), copy);
        }

    // A fixed-answer case. The addend is stored as a signed value for both lists, so the unsigned
    // list may hold only values of 0 and above: a -1 would be cast to 18446744073709551615.
    struct Edge {
        const char* a;
        std::int64_t b;
        const char* expected;
    };
    auto edge = [](const Edge& e, bool unsigned_add) {
        LargeNumber n = N(e.a);
        if (unsigned_add) n.mutable_add_uint(static_cast<std::uint64_t>(e.b));
        else n.mutable_add_int(e.b);
        Out(fmt::format("Verify: {} + {} = {}", e.a, e.b, e.expected));
        // The comparison is by text, not by value, so the printed form of zero is checked too: -42
        // + 42 must read "0" and not "-0".
        Out(fmt::format("  Result: {} ({})", PassFail(Text(n) == e.expected), Text(n)));
    };
    Out("\n-- Edge cases for mutable_add_int --");
    for (const Edge& e : {Edge{"0", 0, "0"}, Edge{"42", 0, "42"}, Edge{"0", 42, "42"}, Edge{"-42", 42, "0"},
                          Edge{"42", -42, "0"}, Edge{"-42", -42, "-84"}, Edge{"999999999", 1, "1000000000"},
                          Edge{"999999999", -1, "999999998"}})
        edge(e, false);
    Out("\n-- Edge cases for mutable_add_uint --");
    // Adding an unsigned number to a negative one can end below, at or above zero. -42 + 42 lands
    // on 0, and -42 + 100 crosses it to 58.
    for (const Edge& e : {Edge{"0", 0, "0"}, Edge{"42", 0, "42"}, Edge{"0", 42, "42"}, Edge{"-42", 42, "0"},
                          Edge{"999999999", 1, "1000000000"}, Edge{"-999999999", 999999999, "0"}, Edge{"-42", 100, "58"}})
        edge(e, true);

    // Both entry points are timed from a positive and from a negative start. With a negative start
    // the 42 reduces the magnitude, which is a subtraction instead of an addition.
    AddPerformance("mutable_add_int", "12345678901234567890", false);
    AddPerformance("mutable_add_uint", "12345678901234567890", true);
    AddPerformance("mutable_add_int", "-12345678901234567890", false);
    AddPerformance("mutable_add_uint", "-12345678901234567890", true);
}

// ---- group 4 -----------------------------------------------------------------------------

void LargeNumberTesting::HalfCorrectness() {
    // The inputs mix even and odd values of both signs with powers of two; the last one is 2^100.
    // For odd negative inputs the direction of rounding shows: -3 must give -1, while a plain
    // arithmetic shift would give -2.
    const std::vector<std::string> inputs = {
        "0", "1", "2", "3", "4", "10", "42", "100", "999", "1000", "1001", "123456789", "9876543210",
        "12345678901234567890", Repeat('9', 29), "1" + Repeat('0', 29), "-1", "-2", "-3", "-4", "-10", "-42", "-100",
        "-999", "-1000", "-123456789", "-9876543210", "1024", "2048", "4096", "-1024", "-2048",
        "1267650600228229401496703205376"};
    Out("\n-- Correctness Tests --");
    int total = 0, successes = 0;
    for (const std::string& input : inputs) {
        const LargeNumber n = N(input);
        // Halving truncated toward zero, by the division the verification groups have checked.
        const LargeNumber expected = n.divide(LargeNumber::from_int(2));
        // half() returns a new number and leaves n alone, while halve() changes its receiver and
        // so runs on a duplicate.
        const LargeNumber halved = n.half();
        LargeNumber in_place = n.duplicate();
        in_place.halve();
        const bool half_ok = halved.is_equal_to(expected), halve_ok = in_place.is_equal_to(expected);
        ++total;
        // An input counts once, and only when both forms are right. On a failure just the wrong
        // form prints its result, which shows at once which of the two to look at.
        if (half_ok && halve_ok) {
            ++successes;
            Out(fmt::format("PASS: {} / 2 = {}", input, Text(expected)));
        } else {
            Out(fmt::format("FAIL: {} / 2 should be {}", input, Text(expected)));
            if (!half_ok) Out(fmt::format("  half() result: {}", Text(halved)));
            if (!halve_ok) Out(fmt::format("  halve() result: {}", Text(in_place)));
        }
    }
    Out("\nCorrectness Summary:");
    Out(fmt::format("  Total tests: {}", total));
    Out(fmt::format("  Successful: {}", successes));
    Out(fmt::format("  Failed: {}", total - successes));
    Out(fmt::format("  Success rate: {:.2f}%", total == 0 ? 100.0 : 100.0 * successes / total));
}

void LargeNumberTesting::HalfPerformance() {
    // Times half(), halve() and a general division by two on the same value, 1000 calls each, and
    // prints the total, the average and the differences between them.
    constexpr int times = 1000;
    const std::string large = "12345678901234567890123456789012345678901234567890";
    const std::string power = "1267650600228229401496703205376";
    const std::pair<const char*, std::string> cases[] = {
        {"Small numbers", "42"},
        {"Medium numbers", "123456789012345"},
        {"Large numbers", large},
        {"Very large numbers", Repeat('9', 100)},
        {"Huge numbers", Repeat('9', 250)},
        {"Negative small", "-42"},
        {"Negative large", "-" + large},
        {"Powers of 2", power},
        {"Near powers of 2", "1267650600228229401496703205377"},
    };
    Out("\n-- Performance Tests --");
    const LargeNumber two = LargeNumber::from_uint(2);
    for (const auto& [name, value] : cases) {
        const LargeNumber n = N(value);
        // Only the printed text is shortened, not the tested value. The 50-digit number is shown
        // whole; with a minus sign it has 51 characters, so it is cut to 47 plus three dots, again
        // 50 wide.
        const std::string shown = value.size() > 50 ? value.substr(0, 47) + "..." : value;
        Out(fmt::format("\n{} ({}):", name, shown));
        std::uint64_t t0 = Engine::Clock::TicksUsec();
        for (int i = 0; i < times; ++i) Keep(n.half());
        const long long half_us = Elapsed(t0);
        t0 = Engine::Clock::TicksUsec();
        for (int i = 0; i < times; ++i) {
            // Repeated halving of one copy would soon time zero: 42 gets there in 6 steps, and a
            // value of 100 nines in 333 of the 1000 passes. The duplicate keeps each pass on the
            // full value, and its cost is counted in the halve() time.
            LargeNumber copy = n.duplicate();
            copy.halve();
            Keep(copy);
        }
        const long long halve_us = Elapsed(t0);
        t0 = Engine::Clock::TicksUsec();
        for (int i = 0; i < times; ++i) Keep(n.divide(two));
        const long long divide_us = Elapsed(t0);
        Out(fmt::format("  half() method:    {} us ({:.2f}ms) - avg {:.2f} us per call", half_us, half_us / 1000.0,
                        half_us / double(times)));
        Out(fmt::format("  halve() method:   {} us ({:.2f}ms) - avg {:.2f} us per call", halve_us, halve_us / 1000.0,
                        halve_us / double(times)));
        Out(fmt::format("  divide(2) method: {} us ({:.2f}ms) - avg {:.2f} us per call", divide_us, divide_us / 1000.0,
                        divide_us / double(times)));
        Out("  Performance comparison:");
        // The sign is always printed, and a minus means that the method named first was faster.
        Out(fmt::format("    halve() vs half():    {:+d} us ({:+.1f}%)", halve_us - half_us,
                        RealPercent(halve_us - half_us, half_us)));
        Out(fmt::format("    halve() vs divide(2): {:+d} us ({:+.1f}%)", halve_us - divide_us,
                        RealPercent(halve_us - divide_us, divide_us)));
        Out(fmt::format("    half() vs divide(2):  {:+d} us ({:+.1f}%)", half_us - divide_us,
                        RealPercent(half_us - divide_us, divide_us)));
    }
}

void LargeNumberTesting::test_half_halve_comprehensive() {
    Out("\n======= COMPREHENSIVE HALF/HALVE TEST SUITE =======");
    HalfCorrectness();

    Out("\n-- Edge Cases --");
    Out("\nConsecutive halving test:");
    {
        const char* expected[] = {"1024", "512", "256", "128", "64", "32", "16", "8", "4", "2", "1", "0"};
        LargeNumber n = N("1024");
        // The 12 steps match the 12 expected texts, so both have to change together. 1024 is 2^10:
        // ten halvings reach 1 and the eleventh cuts 1 / 2 down to 0.
        for (int step = 0; step < 12; ++step) {
            const std::string text = Text(n);
            Out(fmt::format("  Step {}: {} (expected: {}) - {}", step, text, expected[step], PassFail(text == expected[step])));
            // The value is checked before it is halved, so step 0 shows the start value; after the
            // last check there is nothing left to compare and the halving is skipped.
            if (step < 11) n.halve();
        }
    }
    Out("\nImmutability test for half():");
    {
        // Comparing the text before and after detects a half() that writes into digits it should
        // only read.
        const LargeNumber n = N("42");
        const std::string before = Text(n);
        Keep(n.half());
        const std::string after = Text(n);
        Out(fmt::format("  Original before half(): {}", before));
        Out(fmt::format("  Original after half():  {}", after));
        Out(fmt::format("  Immutability: {}", PassFail(before == after)));
    }
    Out("\nLarge odd number truncation:");
    {
        // 29 nines halved is 4 followed by 28 nines and a remainder of one half, which is dropped.
        // A form that rounded up would give 5 followed by 28 zeros, so the error would show in
        // each digit.
        const std::string odd = Repeat('9', 29), expected = "4" + Repeat('9', 28);
        const LargeNumber n = N(odd);
        const LargeNumber halved = n.half();
        LargeNumber in_place = n.duplicate();
        in_place.halve();
        Out("  Large odd number: " + odd);
        Out(fmt::format("  half() result:    {} ({})", Text(halved), PassFail(Text(halved) == expected)));
        Out(fmt::format("  halve() result:   {} ({})", Text(in_place), PassFail(Text(in_place) == expected)));
    }

    HalfPerformance();
    Out("\n======= HALF/HALVE TESTS COMPLETE =======");
}

void LargeNumberTesting::test_half_and_halve() {
    Out("\n======= TESTING HALF() AND HALVE() =======");
    HalfCorrectness();
    HalfPerformance();
}

// ---- groups 5 and 6 ----------------------------------------------------------------------

void LargeNumberTesting::test_power_float() {
    struct Case {
        const char* base;
        double exponent;
        const char* expected;
    };
    // Fractional results are expected at the nearest whole number, not cut off: 10^1.5 is about
    // 31.62 and gives 32, while 5^0.5 is about 2.24 and gives 2. The last row needs exact
    // arithmetic: (10^18 - 1)^2 = 10^36 - 2 * 10^18 + 1 has 36 digits, more than a double can
    // hold.
    static const Case cases[] = {
        {"2", 10.0, "1024"},
        {"5", 0.0, "1"},
        {"0", 3.0, "0"},
        {"4", 1.0, "4"},
        {"4", 0.5, "2"},
        {"9", 0.5, "3"},
        {"16", 0.25, "2"},
        {"5", 0.5, "2"},
        {"10", 1.5, "32"},
        {"999999999999999999", 1.0, "999999999999999999"},
        {"999999999999999999", 2.0, "999999999999999998000000000000000001"},
    };
    Out("==== Running power_float() tests ====");
    for (const Case& c : cases) {
        const std::string result = Text(N(c.base).power_float(c.exponent));
        if (result == c.expected)
            Out(fmt::format("[PASS] {}^{} = {}", c.base, ToText(c.exponent), result));
        else
            Out(fmt::format("[FAIL] {}^{} → got {} (expected {})", c.base, ToText(c.exponent), result, c.expected));
    }
    // Too large for a real: only the leading digits are checked.
    const std::string base = "1" + Repeat('0', 20), prefix = "1000";
    // (10^20)^3.5 is 10^70, a 1 followed by zeros, so the result should begin with "1000".
    const double exponent = 3.5;
    const std::string result = Text(N(base).power_float(exponent));
    // rfind with position 0 tests only the very start of the text, which makes it a starts-with
    // test. Digits after the fourth, and the length of the result, are not checked.
    if (result.rfind(prefix, 0) == 0)
        Out(fmt::format("[PASS] fallback {}^{} starts with {}", base, ToText(exponent), prefix));
    else
        Out(fmt::format("[FAIL] fallback {}^{} → got {} (prefix {})", base, ToText(exponent), result, prefix));
    Out("==== power_float() tests complete ====");
}

void LargeNumberTesting::test_power_uint() {
    struct Case {
        const char* base;
        std::uint64_t exponent;
        const char* expected;
    };
    // By convention 0^0 is expected to be 1, while 0^5 is 0. The two rows for -2 check the sign:
    // an odd exponent keeps the minus (-8), an even one drops it (16).
    static const Case cases[] = {
        {"2", 10, "1024"}, {"5", 0, "1"},   {"0", 5, "0"}, {"0", 0, "1"}, {"-2", 3, "-8"},
        {"-2", 4, "16"},   {"123456789", 2, "15241578750190521"},
    };
    Out("==== Running power_uint() tests ====");
    for (const Case& c : cases) {
        const std::string result = Text(N(c.base).power_uint(c.exponent));
        if (result == c.expected)
            Out(fmt::format("[PASS] {}^{} = {}", c.base, c.exponent, result));
        else
            Out(fmt::format("[FAIL] {}^{} → got {} (expected {})", c.base, c.exponent, result, c.expected));
    }
    Out("==== power_uint() tests complete ====");
    Out("");
}

// ---- group 7 -----------------------------------------------------------------------------

void LargeNumberTesting::test_from_double() {
    struct Case {
        double value;
        const char* expected;
    };
    // The fraction is cut toward zero, so 3.75 gives 3 and -3.5 gives -3, where rounding down
    // would give -4. Infinity and NaN have no whole value and are expected to become 0.
    const Case cases[] = {
        {0.0, "0"},
        {1.0, "1"},
        {-2.0, "-2"},
        {3.75, "3"},
        {3.5, "3"},
        {-3.5, "-3"},
        {123456789.0, "123456789"},
        {15000000000.0, "15000000000"},
        {0.001, "0"},
        {std::numeric_limits<double>::infinity(), "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    Out("==== Running from_double() tests ====");
    for (const Case& c : cases) {
        const std::string result = Text(LargeNumber::from_double(c.value));
        if (result == c.expected)
            Out(fmt::format("[PASS] from_double({}) = {}", ToText(c.value), result));
        else
            Out(fmt::format("[FAIL] from_double({}) → got {} (expected {})", ToText(c.value), result, c.expected));
    }
    Out("==== from_double() tests complete ====");
    Out("");
}

// ---- groups 8 and 9 ----------------------------------------------------------------------

void LargeNumberTesting::test_double() {
    Out("==== Running double() and doubled() tests ====");
    {
        LargeNumber original = LargeNumber::from_int(12345);
        // The duplicate is made before the original is doubled in place, so it shows whether the
        // two share their digits.
        const LargeNumber copy = original.duplicate();
        original.mutable_double();
        const LargeNumber doubled_new = copy.doubled();
        // The third condition covers two faults at once: the copy must still read 12345 after the
        // original was doubled in place, and after its own doubled() returned a new number.
        if (Text(original) == "24690" && Text(doubled_new) == "24690" && Text(copy) == "12345")
            Out("[PASS] doubling positive works");
        else
            Out(fmt::format("[FAIL] doubling positive → original={} doubled_new={} copy={}", Text(original),
                            Text(doubled_new), Text(copy)));
    }
    {
        LargeNumber zero = LargeNumber::from_int(0);
        zero.mutable_double();
        // Zero is tested through is_zero(), which asks about the value and not about how it is
        // printed.
        if (zero.is_zero()) Out("[PASS] doubling zero stays zero");
        else Out(fmt::format("[FAIL] doubling zero → got {}", Text(zero)));
    }
    {
        LargeNumber neg = LargeNumber::from_int(-7);
        const LargeNumber neg_copy = neg.duplicate();
        neg.mutable_double();
        const LargeNumber neg_doubled = neg_copy.doubled();
        // The same three conditions with a negative value: the magnitude doubles, the sign stays,
        // and the duplicate is unchanged.
        if (Text(neg) == "-14" && Text(neg_doubled) == "-14" && Text(neg_copy) == "-7")
            Out("[PASS] doubling negative works");
        else
            Out(fmt::format("[FAIL] doubling negative → neg={} neg_doubled={} neg_copy={}", Text(neg), Text(neg_doubled),
                            Text(neg_copy)));
    }
    {
        const LargeNumber value = N("123456789012345678901234567890");
        // The expected value is reached without any doubling method: the first power is the number
        // itself, and the general multiplication by 2 does the rest. An error inside the doubling
        // code therefore cannot hide in the expectation.
        const LargeNumber expected = value.power_uint(1).multiply(LargeNumber::from_int(2));
        LargeNumber in_place = value.duplicate();
        in_place.mutable_double();
        const LargeNumber copied = value.doubled();
        if (in_place.is_equal_to(expected) && copied.is_equal_to(expected))
            Out("[PASS] doubling large works");
        else
            Out(fmt::format("[FAIL] doubling large → got {} expected {}", Text(in_place), Text(expected)));
    }
    Out("==== double() and doubled() tests complete ====");
    Out("");
}

void LargeNumberTesting::test_double_performance() {
    constexpr int iterations = 1000;
    // The value has 59 digits, so all four loops work far outside the range of native integers.
    const LargeNumber value = N("12345678901234567890123456789012345678901234567890123456789");
    const LargeNumber two = LargeNumber::from_uint(2);
    Out("==== Running double() vs multiply_int(2) performance tests ====");
    Out(fmt::format("Iterations: {}", iterations));
    std::uint64_t t0 = Engine::Clock::TicksUsec();
    for (int i = 0; i < iterations; ++i) {
        LargeNumber copy = value.duplicate();
        copy.mutable_double();
        Keep(copy);
    }
    const long long double_us = Elapsed(t0);
    t0 = Engine::Clock::TicksUsec();
    for (int i = 0; i < iterations; ++i) {
        // multiply_int is called on a duplicate so that this loop bears the same copying cost as
        // the mutable_double loop above, which needs one. The doubled() and multiply() loops below
        // work on the value directly and form the second pair to compare.
        const LargeNumber copy = value.duplicate();
        Keep(copy.multiply_int(2));
    }
    const long long multiply_int_us = Elapsed(t0);
    t0 = Engine::Clock::TicksUsec();
    for (int i = 0; i < iterations; ++i) Keep(value.doubled());
    const long long doubled_us = Elapsed(t0);
    t0 = Engine::Clock::TicksUsec();
    for (int i = 0; i < iterations; ++i) Keep(value.multiply(two));
    const long long multiply_us = Elapsed(t0);
    // The average is a whole-number division: 850 us over 1000 calls prints 0, and 1500 us prints
    // 1. The totals are the figures to compare.
    Out(fmt::format("double() total time:\t   {} µs   (avg {} µs/call)", double_us, double_us / iterations));
    Out(fmt::format("multiply_int(2) total time: {} µs   (avg {} µs/call)", multiply_int_us, multiply_int_us / iterations));
    Out(fmt::format("\ndoubled() total time:\t\t\t{} µs   (avg {} µs/call)", doubled_us, doubled_us / iterations));
    Out(fmt::format("multiply(LargeNumber(2)) total time: {} µs   (avg {} µs/call)", multiply_us, multiply_us / iterations));
    Out("==== Tests complete ====");
}

// ---- group 10 ----------------------------------------------------------------------------

bool LargeNumberTesting::IncrementPositive() {
    // Each step of this group returns false as soon as Check does, so its closing line is not
    // printed after an early return.
    Out("Testing increment on positive numbers...");
    LargeNumber n = LargeNumber::from_int(5);
    n.mutable_increment();
    if (!Check(n.to_int() == 6, "5 + 1 should equal 6")) return false;
    n = LargeNumber::from_int(99);
    n.mutable_increment();
    if (!Check(n.to_int() == 100, "99 + 1 should equal 100")) return false;
    // Eighteen nines plus one has to carry through the whole number and add a digit, giving 10^18.
    n = N(Repeat('9', 18));
    n.mutable_increment();
    if (!Check(Text(n) == "1" + Repeat('0', 18), "Large number increment failed")) return false;
    n = LargeNumber::from_int(9223372036854775807LL);
    n.mutable_increment();
    // The result is one above the largest signed 64-bit value, so it is compared as text; to_int
    // could not represent it.
    if (!Check(Text(n) == "9223372036854775808", "INT64_MAX + 1 failed")) return false;
    Out("✓ Positive number increment tests passed");
    return true;
}

bool LargeNumberTesting::IncrementZero() {
    Out("Testing increment on zero...");
    LargeNumber n = LargeNumber::from_int(0);
    n.mutable_increment();
    // Both the value and the sign are tested, because a number that stores its sign apart from its
    // digits could get one right and the other wrong.
    if (!Check(n.to_int() == 1, "0 + 1 should equal 1")) return false;
    if (!Check(!n.is_negative(), "Result should be positive")) return false;
    Out("✓ Zero increment tests passed");
    return true;
}

bool LargeNumberTesting::IncrementNegative() {
    Out("Testing increment on negative numbers...");
    LargeNumber n = LargeNumber::from_int(-5);
    n.mutable_increment();
    if (!Check(n.to_int() == -4, "-5 + 1 should equal -4")) return false;
    if (!Check(n.is_negative(), "Result should still be negative")) return false;
    n = LargeNumber::from_int(-1);
    n.mutable_increment();
    // Going from -1 to 0 must also clear the sign, so a negative zero fails the next check even
    // though its value reads 0.
    if (!Check(n.to_int() == 0, "-1 + 1 should equal 0")) return false;
    if (!Check(!n.is_negative(), "Result should not be negative")) return false;
    // Incrementing a negative number lowers its magnitude: eighteen nines become ...998 and the
    // minus stays.
    n = N("-" + Repeat('9', 18));
    n.mutable_increment();
    if (!Check(Text(n) == "-999999999999999998", "Large negative increment failed")) return false;
    n = LargeNumber::from_int(-100);
    n.mutable_increment();
    // From -100 to -99 the magnitude has to borrow and loses a digit, the reverse of the carry
    // from 99 to 100.
    if (!Check(n.to_int() == -99, "-100 + 1 should equal -99")) return false;
    Out("✓ Negative number increment tests passed");
    return true;
}

bool LargeNumberTesting::IncrementEdgeCases() {
    Out("Testing increment edge cases...");
    // 42 nines exceed any native integer, and the single step must carry through all of them to
    // reach 10^42.
    LargeNumber n = N(Repeat('9', 42));
    n.mutable_increment();
    if (!Check(Text(n) == "1" + Repeat('0', 42), "Huge number increment failed")) return false;
    n = LargeNumber::from_int(0);
    // A thousand steps on one object would expose an error that builds up and does not show in a
    // single call.
    for (int i = 0; i < 1000; ++i) n.mutable_increment();
    if (!Check(n.to_int() == 1000, "1000 increments from 0 should equal 1000")) return false;
    Out("✓ Increment edge case tests passed");
    return true;
}

bool LargeNumberTesting::DecrementPositive() {
    Out("Testing decrement on positive numbers...");
    LargeNumber n = LargeNumber::from_int(5);
    n.mutable_decrement();
    if (!Check(n.to_int() == 4, "5 - 1 should equal 4")) return false;
    n = LargeNumber::from_int(100);
    n.mutable_decrement();
    if (!Check(n.to_int() == 99, "100 - 1 should equal 99")) return false;
    n = LargeNumber::from_int(1);
    n.mutable_decrement();
    // This is the last step before the sign changes: 1 must become a plain zero, not a negative
    // one.
    if (!Check(n.to_int() == 0, "1 - 1 should equal 0")) return false;
    if (!Check(!n.is_negative(), "Result should not be negative")) return false;
    // 10^18 minus one has to borrow through all the zeros, leaving eighteen nines and one digit
    // fewer.
    n = N("1" + Repeat('0', 18));
    n.mutable_decrement();
    if (!Check(Text(n) == Repeat('9', 18), "Large number decrement failed")) return false;
    Out("✓ Positive number decrement tests passed");
    return true;
}

bool LargeNumberTesting::DecrementZero() {
    Out("Testing decrement on zero...");
    LargeNumber n = LargeNumber::from_int(0);
    n.mutable_decrement();
    // Below zero the magnitude grows again while the sign switches on, so both are checked.
    if (!Check(n.to_int() == -1, "0 - 1 should equal -1")) return false;
    if (!Check(n.is_negative(), "Result should be negative")) return false;
    Out("✓ Zero decrement tests passed");
    return true;
}

bool LargeNumberTesting::DecrementNegative() {
    Out("Testing decrement on negative numbers...");
    LargeNumber n = LargeNumber::from_int(-5);
    n.mutable_decrement();
    if (!Check(n.to_int() == -6, "-5 - 1 should equal -6")) return false;
    if (!Check(n.is_negative(), "Result should be negative")) return false;
    n = LargeNumber::from_int(-1);
    n.mutable_decrement();
    if (!Check(n.to_int() == -2, "-1 - 1 should equal -2")) return false;
    // Decrementing a negative number raises its magnitude, so this is a carry and not a borrow:
    // minus eighteen nines becomes -10^18.
    n = N("-" + Repeat('9', 18));
    n.mutable_decrement();
    if (!Check(Text(n) == "-1" + Repeat('0', 18), "Large negative decrement failed")) return false;
    Out("✓ Negative number decrement tests passed");
    return true;
}

bool LargeNumberTesting::DecrementEdgeCases() {
    Out("Testing decrement edge cases...");
    LargeNumber n = N("1" + Repeat('0', 42));
    n.mutable_decrement();
    if (!Check(Text(n) == Repeat('9', 42), "Huge number decrement failed")) return false;
    n = LargeNumber::from_int(1000);
    for (int i = 0; i < 1000; ++i) n.mutable_decrement();
    if (!Check(n.to_int() == 0, "1000 decrements from 1000 should equal 0")) return false;
    // Ten steps down from 5 pass through zero in the middle of the loop: after five the value is
    // 0, and the other five must count on to -5.
    n = LargeNumber::from_int(5);
    for (int i = 0; i < 10; ++i) n.mutable_decrement();
    if (!Check(n.to_int() == -5, "5 decremented 10 times should equal -5")) return false;
    Out("✓ Decrement edge case tests passed");
    return true;
}

bool LargeNumberTesting::Combinations() {
    Out("Testing increment/decrement combinations...");
    // The path is 0, 1, 0, -1, 0, so zero is reached once from above and once from below.
    LargeNumber n = LargeNumber::from_int(0);
    n.mutable_increment();
    n.mutable_decrement();
    n.mutable_decrement();
    n.mutable_increment();
    if (!Check(n.to_int() == 0, "Alternating operations should return to 0")) return false;
    if (!Check(!n.is_negative(), "Final result should not be negative")) return false;
    n = LargeNumber::from_int(10);
    for (int i = 0; i < 5; ++i) n.mutable_increment();
    for (int i = 0; i < 3; ++i) n.mutable_decrement();
    if (!Check(n.to_int() == 12, "Combined operations failed")) return false;
    // Crosses zero in both directions: three steps up take -2 to 1, then two steps down take it to
    // -1.
    n = LargeNumber::from_int(-2);
    for (int i = 0; i < 3; ++i) n.mutable_increment();
    for (int i = 0; i < 2; ++i) n.mutable_decrement();
    if (!Check(n.to_int() == -1, "Zero boundary crossing failed")) return false;
    Out("✓ Increment/decrement combination tests passed");
    return true;
}

bool LargeNumberTesting::VeryLargeNumbers() {
    Out("Testing operations on very large numbers...");
    LargeNumber n = N("123456789012345678901234567890");
    n.mutable_increment();
    if (!Check(Text(n) == "123456789012345678901234567891", "Large positive increment failed")) return false;
    n = N("-123456789012345678901234567890");
    n.mutable_decrement();
    if (!Check(Text(n) == "-123456789012345678901234567891", "Large negative decrement failed")) return false;
    // 1073741823 is 2^30 - 1, thirty set bits, so the step must carry past all of them into the
    // next bit.
    n = LargeNumber::from_int(1073741823);
    n.mutable_increment();
    if (!Check(n.to_int() == 1073741824, "Atomic boundary increment failed")) return false;
    Out("✓ Large number operation tests passed");
    return true;
}

bool LargeNumberTesting::ImmutableSafety() {
    Out("Testing immutable safety...");
    const LargeNumber n = LargeNumber::from_int(5, false);
    const std::int64_t first = n.to_int();
    if (!Check(n.to_int() == first, "Immutable number was modified")) return false;
    if (!Check(n.to_int() == first, "Immutable number was modified")) return false;
    Out("✓ Immutable safety tests passed");
    return true;
}

void LargeNumberTesting::run_increment_decrement_tests() {
    Out("Starting LargeNumber increment/decrement tests...");
    using Step = bool (LargeNumberTesting::*)();
    // The steps run in this order through member pointers, and the first one to return false ends
    // the run. The completion line is therefore printed only when each step has returned true.
    for (const Step step : {&LargeNumberTesting::IncrementPositive, &LargeNumberTesting::IncrementZero,
                            &LargeNumberTesting::IncrementNegative, &LargeNumberTesting::IncrementEdgeCases,
                            &LargeNumberTesting::DecrementPositive, &LargeNumberTesting::DecrementZero,
                            &LargeNumberTesting::DecrementNegative, &LargeNumberTesting::DecrementEdgeCases,
                            &LargeNumberTesting::Combinations, &LargeNumberTesting::VeryLargeNumbers,
                            &LargeNumberTesting::ImmutableSafety})
        if (!(this->*step)()) return;
    Out("All increment/decrement tests completed!");
}

void LargeNumberTesting::run_increment_tests_only() {
    Out("Running increment tests only...");
    // The && chain stops at the first step that returns false, so the later ones are not started
    // and the completion line is not printed.
    if (IncrementPositive() && IncrementZero() && IncrementNegative() && IncrementEdgeCases())
        Out("Increment tests completed!");
}

void LargeNumberTesting::run_decrement_tests_only() {
    Out("Running decrement tests only...");
    if (DecrementPositive() && DecrementZero() && DecrementNegative() && DecrementEdgeCases())
        Out("Decrement tests completed!");
}

void LargeNumberTesting::stress_test_increment_decrement() {
    Out("Running stress tests...");
    LargeNumber n = LargeNumber::from_int(0);
    // Even passes add one and odd passes take it away, so the value alternates between 1 and 0.
    // The pass count must stay even for the run to end at zero.
    for (int i = 0; i < 10000; ++i) {
        if (i % 2 == 0) n.mutable_increment();
        else n.mutable_decrement();
    }
    if (!Check(n.is_zero(), "Stress test failed - not back to zero")) return;
    const std::string nines = Repeat('9', 30);
    n = N(nines);
    // Each cycle goes from thirty nines to 10^30 and back, so the number gains and loses a digit
    // 100 times, with a full carry and a full borrow each time.
    for (int i = 0; i < 100; ++i) {
        n.mutable_increment();
        n.mutable_decrement();
    }
    if (!Check(Text(n) == nines, "Large number stress test failed")) return;
    Out("✓ Stress tests passed");
}

// ---- group 11 ----------------------------------------------------------------------------

void LargeNumberTesting::test_scientific_notation() {
    // One value with the decimal places to try on it; the loops below expand each row into one
    // test per entry.
    struct Row {
        std::string value;
        std::vector<int> places;
    };
    const std::vector<int> basic = {0, 1, 2, 5, 10};
    const std::vector<int> wide = {0, 1, 2, 5, 10, 15};
    const std::vector<int> zero_to_ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<Row> rows;
    // These 17 values take the five basic place counts, 85 tests. With the rows added below, the
    // main run makes 199 comparisons.
    for (const std::string& v : {std::string("0"), std::string("1"), std::string("5"), std::string("9"), std::string("10"),
                                 std::string("100"), std::string("1000"), "1" + Repeat('0', 30), std::string("50000000"),
                                 std::string("1024"), std::string("65536"), std::string("16777216"),
                                 std::string("1152921504606846976"), std::string("1000000"), "1" + Repeat('0', 19),
                                 Repeat('7', 31), std::string("999000999000999000999000999")})
        rows.push_back({v, basic});
    rows.push_back({"123456", {0, 1, 2, 3, 4, 5, 6, 10, 15}});
    rows.push_back({"1200000", {0, 1, 2, 3, 4, 5, 6, 10}});
    rows.push_back({"987654321", {0, 1, 2, 5, 8, 10}});
    rows.push_back({"123456789012345678901234567890", {0, 1, 2, 5, 10, 15, 20}});
    rows.push_back({"1234567890123456789012345678901", {0, 1, 2, 5, 10, 15, 20, 25, 30}});
    for (const std::string& v : {Repeat('9', 30), std::string("9007199254740992"), Repeat('1', 31),
                                 std::string("9876543210987654321098765432109"), std::string("31415926535897932384626433832795"),
                                 std::string("27182818284590452353602874713527"),
                                 std::string("102030405060708091011121314151617")})
        rows.push_back({v, wide});
    // Each place count from 0 to 10 is tried around the length of a five-digit value, which has
    // four digits after the first. 99999 is the hard one: rounded to three places, 9.9999 would
    // carry to 10.000 and shift the exponent.
    for (const char* v : {"12345", "99999", "10001"}) rows.push_back({v, zero_to_ten});

    // The two formatters are compared with each other and not with a fixed text, so a pass means
    // only that they agree. The lambda captures nothing and takes the counters by reference, which
    // lets both runs below share it.
    auto run = [](const std::string& value, int places, int& passed, int& failed) {
        const LargeNumber n = N(value);
        const std::string old_form = n.to_scientific_notation(places), new_form = n.to_scientific_notation_new(places);
        if (old_form == new_form) {
            ++passed;
            Out(fmt::format("[PASS] {} with {} decimal places: {}", value, places, old_form));
        } else {
            ++failed;
            Out(fmt::format("[FAIL] {} with {} decimal places:", value, places));
            Out("       OLD: " + old_form);
            Out("       NEW: " + new_form);
        }
    };

    Out("==== Running scientific notation comparison tests ====");
    int passed = 0, failed = 0;
    for (const Row& row : rows)
        for (const int places : row.places) run(row.value, places, passed, failed);
    Out("==== Scientific notation comparison tests complete ====");
    Out(fmt::format("Total tests: {}", passed + failed));
    Out(fmt::format("Passed: {}", passed));
    Out(fmt::format("Failed: {}", failed));
    if (failed == 0) Out("✓ All tests passed! Both methods produce identical output.");
    else Out(fmt::format("✗ {} test(s) failed. Methods produce different output.", failed));

    Out("");
    Out("==== Running scientific notation edge case tests ====");
    // The counters start again, so the second summary counts the edge cases alone.
    passed = failed = 0;
    // These rows ask for no decimals at all, or for many more than the value has: 123456789 has 8
    // digits after the first, yet 50 and 100 are requested. The 27 nines have 26 digits after the
    // first and ask for 25, so exactly one is left over, and rounding it up would carry through
    // the whole number.
    const std::pair<std::string, int> edges[] = {
        {"123456789", 0}, {"123456789", 50}, {"123456789", 100}, {"1", 0}, {"1", 1},
        {"10", 0},        {"100", 0},        {"1000", 0},        {Repeat('9', 27), 25},
    };
    for (const auto& [value, places] : edges) run(value, places, passed, failed);
    Out("==== Edge case tests complete ====");
    Out(fmt::format("Total tests: {}", passed + failed));
    Out(fmt::format("Passed: {}", passed));
    Out(fmt::format("Failed: {}", failed));
}
