#!/usr/bin/env python3
"""Writes tests/DevTools/LargeNumberTesting.expected: the console output the big-number exercise
scene must print, computed here with Python's own integers and exact fractions (never taken from
the game's output).

Each line of the file is one console line. Lines whose content depends on the machine are given
by shape, with these placeholders:
  {int}   a whole number, optionally signed ("+12", "-3", "0")
  {real}  a decimal number, optionally signed ("1.25", "+0.5", "-3.0")
  {any}   any text (the scientific-notation form is the game's own choice)

Run it from anywhere: python3 tools/make_large_number_expected.py
"""
from fractions import Fraction
import math
import os

lines = []


def out(text=""):
    # A text that starts with a line feed is written after an empty line.
    while text.startswith("\n"):
        lines.append("")
        text = text[1:]
    lines.append(text)


def to_text(x):
    """The game's default text form of a real: the shortest form that reads back exactly, always
    with a decimal, exponent form outside 1e-4..1e15 (two exponent digits at least)."""
    if math.isnan(x):
        return "nan"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    m = abs(x)
    if m == 0.0 or 1e-4 <= m < 1e15:
        text = repr(x)
        assert "e" not in text, x  # Python writes 1e15..1e16 with an exponent; none is used here
        return text
    mant, _, exp = "{!r}".format(x).partition("e") if "e" in repr(x) else _shortest_exponent_form(x)
    if "." not in mant:
        mant += ".0"
    sign = "-" if exp.startswith("-") else "+"
    digits = exp.lstrip("+-").lstrip("0") or "0"
    return "{}e{}{:0>2}".format(mant, sign, digits)


def _shortest_exponent_form(x):
    for places in range(17):
        text = "{:.{}e}".format(x, places)
        if float(text) == x:
            mant, _, exp = text.partition("e")
            return mant, "", exp
    raise ValueError(x)


def tdiv(a, b):
    """Integer division truncated toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def trunc_fraction(f):
    return int(f)  # Fraction -> int truncates toward zero


def pf(ok):
    return "PASS" if ok else "FAIL"


# ---- group 1 -----------------------------------------------------------------------------
group1 = [
    (100, 1.1, 110), (100, 0.1, 10), (100, 0.0, 0), (100, 1.0, 100), (5, 0.33, 1), (1, 0.01, 0),
    (123456789012345678901234567890, 0.5, 61728394506172839450617283945),
    (999999999999999999999999999999, 2.0, 1999999999999999999999999999998),
    (3141592653589793238462643383279502884197, 1.618, 5083096913508285789087343206161086977471),
    (9007199254740992, 0.5, 4503599627370496), (1, float(2 ** 60), 1152921504606846976), (7, 0.2, 1),
    (123456789012345678901234567890, 1.25, 154320986265432098626543209862),
]
out("==== Running multiply_percent() tests ====")
for value, factor, expected in group1:
    exact = trunc_fraction(value * Fraction(factor))
    assert exact == expected, (value, factor, exact, expected)
    out("[PASS] {} * {} = {}".format(value, to_text(factor), expected))
out("==== Tests complete ====")

# ---- group 2 -----------------------------------------------------------------------------
numbers = [0, 1, 42, 999, 1000, 123456789, 9876543210, 12345678901234567890, int("9" * 29), -42, -123456789,
           -9876543210]
divisors = [1, 2, 10, 42, 123, 9876, 123456789, -2, -42, -123456789]


def verify(op, a, b, expected):
    result = a * b if op == "*" else tdiv(a, b)
    assert result == expected, (op, a, b, result, expected)
    out("Verify: {} {} {} := {}".format(a, op, b, expected))
    out("  Regular method: PASS ({})".format(result))
    out("  Mutable method: PASS ({})".format(result))


out("Starting LargeNumber tests...")
out("\n======= TESTING MULTIPLICATION :=======")
out("\n======= TESTING DIVISION :=======")
out("\n======= VERIFICATION TESTS :=======")
for op, a, b, e in [("*", 12345, 67890, 838102050), ("/", 12345, 67, 184), ("*", 12345, -67890, -838102050),
                    ("*", -12345, 67890, -838102050), ("*", -12345, -67890, 838102050), ("/", 12345, -67, -184),
                    ("/", -12345, 67, -184), ("/", -12345, -67, 184),
                    ("*", 123456789, 987654321, 121932631112635269),
                    ("/", 121932631112635269, 987654321, 123456789)]:
    verify(op, a, b, e)
total = len(numbers) * len(numbers) + len(numbers) * len(divisors)
out("\n======= TEST SUMMARY :=======")
out("Total tests: {}".format(total))
out("Successful: {}".format(total))
out("Failed: 0")
out("Success rate: 100.00%")

# ---- group 3 -----------------------------------------------------------------------------
out("\n======= ADDITIONAL TESTS =======")
nines100 = int("9" * 100)
for op, a, b, e in [("/", 42, 100, 0), ("/", -42, 100, 0), ("/", 123456789, 1, 123456789),
                    ("/", -123456789, 1, -123456789), ("/", 0, 42, 0), ("/", 0, -42, 0), ("/", 42, 42, 1),
                    ("/", -42, -42, 1), ("*", 10, 10, 100), ("*", 100, 100, 10000), ("*", 10000, 10000, 100000000),
                    ("/", 100, 10, 10), ("/", 10000, 100, 100), ("/", 100000000, 10000, 10000),
                    ("*", nines100, 0, 0), ("*", 0, int("9" * 50), 0), ("/", nines100, 1, nines100)]:
    verify(op, a, b, e)
out("\nPerformance test - Multiplication:")
out("  Multiplying 12345678901234567890 * 98765432109876543210 (50 times)")
out("  Regular method: {int} us")
out("  Mutable method: {int} us")
out("  Difference: {int} us ({int}%)")
out("\nPerformance test - Division:")
out("  Dividing 12345678901234567890123456789 / 9876543210 (50 times)")
out("  Regular method: {int} us ({real}ms)")
out("  Mutable method: {int} us ({real}ms)")
out("  Difference: {int} us ({int}%)")

out("\n======= TESTING MUTABLE_ADD_INT/UINT =======")
add_numbers = [0, 1, 42, 999, 1000, 123456789, 9876543210, -42, -123456789, -9876543210]
ints = [0, 1, 42, -1, -42, 123456, -123456, 999999, -999999, 2147483647, -2147483648]
uints = [0, 1, 42, 123456, 999999, 4294967295]
out("\n-- Testing mutable_add_int --")
for a in add_numbers:
    for v in ints:
        out("PASS: {} + {} = {}".format(a, v, a + v))
out("\n-- Testing mutable_add_uint --")
for a in add_numbers:
    for v in uints:
        out("PASS: {} + {} = {}".format(a, v, a + v))
out("\n-- Edge cases for mutable_add_int --")
for a, b in [(0, 0), (42, 0), (0, 42), (-42, 42), (42, -42), (-42, -42), (999999999, 1), (999999999, -1)]:
    out("Verify: {} + {} = {}".format(a, b, a + b))
    out("  Result: PASS ({})".format(a + b))
out("\n-- Edge cases for mutable_add_uint --")
for a, b in [(0, 0), (42, 0), (0, 42), (-42, 42), (999999999, 1), (-999999999, 999999999), (-42, 100)]:
    out("Verify: {} + {} = {}".format(a, b, a + b))
    out("  Result: PASS ({})".format(a + b))
for name, value in [("mutable_add_int", 12345678901234567890), ("mutable_add_uint", 12345678901234567890),
                    ("mutable_add_int", -12345678901234567890), ("mutable_add_uint", -12345678901234567890)]:
    out("\nPerformance test - {}:".format(name))
    out("  Adding {} + 42 (1000 times)".format(value))
    out("  Regular method: {int} us ({real}ms)")
    out("  Mutable method: {int} us ({real}ms)")
    out("  Difference: {int} us ({int}%)")

# ---- group 4 -----------------------------------------------------------------------------
halving = [0, 1, 2, 3, 4, 10, 42, 100, 999, 1000, 1001, 123456789, 9876543210, 12345678901234567890, int("9" * 29),
           10 ** 29, -1, -2, -3, -4, -10, -42, -100, -999, -1000, -123456789, -9876543210, 1024, 2048, 4096, -1024,
           -2048, 2 ** 100]
assert len(halving) == 33


def half_correctness():
    out("\n-- Correctness Tests --")
    for n in halving:
        out("PASS: {} / 2 = {}".format(n, tdiv(n, 2)))
    out("\nCorrectness Summary:")
    out("  Total tests: 33")
    out("  Successful: 33")
    out("  Failed: 0")
    out("  Success rate: 100.00%")


def half_performance():
    large = 12345678901234567890123456789012345678901234567890
    cases = [("Small numbers", 42), ("Medium numbers", 123456789012345), ("Large numbers", large),
             ("Very large numbers", int("9" * 100)), ("Huge numbers", int("9" * 250)), ("Negative small", -42),
             ("Negative large", -large), ("Powers of 2", 2 ** 100), ("Near powers of 2", 2 ** 100 + 1)]
    out("\n-- Performance Tests --")
    for name, value in cases:
        text = str(value)
        shown = text[:47] + "..." if len(text) > 50 else text
        out("\n{} ({}):".format(name, shown))
        out("  half() method:    {int} us ({real}ms) - avg {real} us per call")
        out("  halve() method:   {int} us ({real}ms) - avg {real} us per call")
        out("  divide(2) method: {int} us ({real}ms) - avg {real} us per call")
        out("  Performance comparison:")
        out("    halve() vs half():    {int} us ({real}%)")
        out("    halve() vs divide(2): {int} us ({real}%)")
        out("    half() vs divide(2):  {int} us ({real}%)")


out("\n======= COMPREHENSIVE HALF/HALVE TEST SUITE =======")
half_correctness()
out("\n-- Edge Cases --")
out("\nConsecutive halving test:")
n = 1024
for step in range(12):
    expected = 1024 >> step
    out("  Step {}: {} (expected: {}) - PASS".format(step, n, expected))
    n = tdiv(n, 2)
out("\nImmutability test for half():")
out("  Original before half(): 42")
out("  Original after half():  42")
out("  Immutability: PASS")
out("\nLarge odd number truncation:")
odd = int("9" * 29)
out("  Large odd number: {}".format(odd))
out("  half() result:    {} (PASS)".format(tdiv(odd, 2)))
out("  halve() result:   {} (PASS)".format(tdiv(odd, 2)))
half_performance()
out("\n======= HALF/HALVE TESTS COMPLETE =======")

# ---- group 5 -----------------------------------------------------------------------------


def integer_root(n, k):
    """floor(n ** (1/k)) for whole n >= 0, exactly."""
    if n < 2:
        return n
    x = 1 << ((n.bit_length() + k - 1) // k)  # at or above the root
    while True:
        y = ((k - 1) * x + n // x ** (k - 1)) // k
        if y >= x:
            return x
        x = y


def power_real(base, exponent):
    """base ** exponent for a whole base >= 0, rounded to the nearest whole number, exactly:
    with y = base ** (p/q), floor(2y) = floor((2^q base^p) ** (1/q)), and the nearest whole
    number is (floor(2y) + 1) // 2."""
    e = Fraction(exponent)
    if e.denominator == 1:
        return base ** int(e)
    p, q = e.numerator, e.denominator
    return (integer_root(2 ** q * base ** p, q) + 1) // 2


out("==== Running power_float() tests ====")
for base, exponent, expected in [(2, 10.0, 1024), (5, 0.0, 1), (0, 3.0, 0), (4, 1.0, 4), (4, 0.5, 2), (9, 0.5, 3),
                                 (16, 0.25, 2), (5, 0.5, 2), (10, 1.5, 32),
                                 (999999999999999999, 1.0, 999999999999999999),
                                 (999999999999999999, 2.0, 999999999999999998000000000000000001)]:
    assert power_real(base, exponent) == expected, (base, exponent)
    out("[PASS] {}^{} = {}".format(base, to_text(exponent), expected))
big = 10 ** 20
assert str(power_real(big, 3.5)).startswith("1000")
out("[PASS] fallback {}^{} starts with 1000".format(big, to_text(3.5)))
out("==== power_float() tests complete ====")

# ---- group 6 -----------------------------------------------------------------------------
out("==== Running power_uint() tests ====")
for base, exponent in [(2, 10), (5, 0), (0, 5), (0, 0), (-2, 3), (-2, 4), (123456789, 2)]:
    out("[PASS] {}^{} = {}".format(base, exponent, base ** exponent))  # Python: 0 ** 0 == 1
out("==== power_uint() tests complete ====")
out("")

# ---- group 7 -----------------------------------------------------------------------------
out("==== Running from_double() tests ====")
for value in [0.0, 1.0, -2.0, 3.75, 3.5, -3.5, 123456789.0, 15000000000.0, 0.001, float("inf"), float("nan")]:
    result = 0 if (math.isinf(value) or math.isnan(value)) else int(Fraction(value))
    out("[PASS] from_double({}) = {}".format(to_text(value), result))
out("==== from_double() tests complete ====")
out("")

# ---- group 8 -----------------------------------------------------------------------------
out("==== Running double() and doubled() tests ====")
out("[PASS] doubling positive works")
out("[PASS] doubling zero stays zero")
out("[PASS] doubling negative works")
out("[PASS] doubling large works")
out("==== double() and doubled() tests complete ====")
out("")

# ---- group 9 -----------------------------------------------------------------------------
out("==== Running double() vs multiply_int(2) performance tests ====")
out("Iterations: 1000")
out("double() total time:\t   {int} µs   (avg {int} µs/call)")
out("multiply_int(2) total time: {int} µs   (avg {int} µs/call)")
out("\ndoubled() total time:\t\t\t{int} µs   (avg {int} µs/call)")
out("multiply(LargeNumber(2)) total time: {int} µs   (avg {int} µs/call)")
out("==== Tests complete ====")

# ---- group 10 ----------------------------------------------------------------------------
out("Starting LargeNumber increment/decrement tests...")
for heading, closing in [
        ("Testing increment on positive numbers...", "✓ Positive number increment tests passed"),
        ("Testing increment on zero...", "✓ Zero increment tests passed"),
        ("Testing increment on negative numbers...", "✓ Negative number increment tests passed"),
        ("Testing increment edge cases...", "✓ Increment edge case tests passed"),
        ("Testing decrement on positive numbers...", "✓ Positive number decrement tests passed"),
        ("Testing decrement on zero...", "✓ Zero decrement tests passed"),
        ("Testing decrement on negative numbers...", "✓ Negative number decrement tests passed"),
        ("Testing decrement edge cases...", "✓ Decrement edge case tests passed"),
        ("Testing increment/decrement combinations...", "✓ Increment/decrement combination tests passed"),
        ("Testing operations on very large numbers...", "✓ Large number operation tests passed"),
        ("Testing immutable safety...", "✓ Immutable safety tests passed")]:
    out(heading)
    out(closing)
out("All increment/decrement tests completed!")

# ---- group 11 ----------------------------------------------------------------------------
basic = [0, 1, 2, 5, 10]
wide = [0, 1, 2, 5, 10, 15]
rows = [(v, basic) for v in [0, 1, 5, 9, 10, 100, 1000, 10 ** 30, 50000000, 1024, 65536, 16777216,
                             1152921504606846976, 1000000, 10 ** 19, int("7" * 31), 999000999000999000999000999]]
rows += [(123456, list(range(7)) + [10, 15]), (1200000, list(range(7)) + [10]), (987654321, [0, 1, 2, 5, 8, 10]),
         (123456789012345678901234567890, [0, 1, 2, 5, 10, 15, 20]),
         (1234567890123456789012345678901, [0, 1, 2, 5, 10, 15, 20, 25, 30])]
rows += [(v, wide) for v in [int("9" * 30), 9007199254740992, int("1" * 31), 9876543210987654321098765432109,
                             31415926535897932384626433832795, 27182818284590452353602874713527,
                             102030405060708091011121314151617]]
rows += [(v, list(range(11))) for v in [12345, 99999, 10001]]
count = sum(len(places) for _, places in rows)
assert count == 199, count
out("==== Running scientific notation comparison tests ====")
for value, places in rows:
    for p in places:
        out("[PASS] {} with {} decimal places: {{any}}".format(value, p))
out("==== Scientific notation comparison tests complete ====")
out("Total tests: {}".format(count))
out("Passed: {}".format(count))
out("Failed: 0")
out("✓ All tests passed! Both methods produce identical output.")
out("")
out("==== Running scientific notation edge case tests ====")
edges = [(123456789, 0), (123456789, 50), (123456789, 100), (1, 0), (1, 1), (10, 0), (100, 0), (1000, 0),
         (int("9" * 27), 25)]
for value, p in edges:
    out("[PASS] {} with {} decimal places: {{any}}".format(value, p))
out("==== Edge case tests complete ====")
out("Total tests: {}".format(len(edges)))
out("Passed: {}".format(len(edges)))
out("Failed: 0")

here = os.path.dirname(os.path.abspath(__file__))
target = os.path.join(here, "..", "tests", "DevTools", "LargeNumberTesting.expected")
os.makedirs(os.path.dirname(target), exist_ok=True)
with open(target, "w", encoding="utf-8", newline="\n") as f:
    f.write("\n".join(lines) + "\n")
print("wrote {} lines to {}".format(len(lines), os.path.normpath(target)))
