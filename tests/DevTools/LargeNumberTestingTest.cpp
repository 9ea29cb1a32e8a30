// The big-number exercise scene prints exactly the expected report: the fixed lines of its
// case tables and the generated cases (tools/make_large_number_expected.py computes them with
// Python's integers and exact fractions), timings and scientific-notation texts by shape.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "DevTools/DevTools.h"
#include "DevTools/LargeNumberTesting.h"
#include "Engine/Core/Console.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/Resources/Layout.h"
#include "Global/LogCapture.h"

namespace {

// Runs the big-number scene and compares what it prints to the console with a stored report, line
// by line. ReadLines loads the report, RunScene plays the scene in a scene tree while a
// ConsoleCapture gathers its lines, and Matches judges each pair as exact text or as a shape. The
// remaining tests check Matches itself, call test groups directly on a scene outside a tree, and
// check how Check answers in both build kinds. The console sink and the developer-build switch are
// set through static calls, so they have to be put back after use.
const std::string ExpectedPath = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/DevTools/LargeNumberTesting.expected";

// Collects the console lines while it lives.
struct ConsoleCapture {
    std::vector<std::string> lines;
    // The sink keeps the address of this object, so a capture must stay where it was built; a copy
    // would not receive lines.
    ConsoleCapture() {
        Engine::Console::SetCaptureSink([](std::string_view line, void* self) {
            static_cast<ConsoleCapture*>(self)->lines.emplace_back(line);
        }, this);
    }
    // Stops the sink from writing into a dead object. An earlier sink is not restored, so captures
    // must not be nested.
    ~ConsoleCapture() { Engine::Console::SetCaptureSink(nullptr, nullptr); }
};

// A file that cannot be opened gives an empty list and no error, which is why the caller checks
// the size.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An expected line with {int}, {real} or {any} is a shape; any other line must match exactly.
bool Matches(const std::string& expected, const std::string& actual) {
    // A brace that belongs to no token still leads to the pattern below, where it is escaped and
    // matches itself.
    if (expected.find('{') == std::string::npos) return expected == actual;
    static const std::regex token(R"(\{(int|real|any)\})");
    std::string pattern;
    // Marks the end of the last token taken. For "a {int} b" the literal "a " is copied, the token
    // at 2 with length 7 - 2 = 5 moves this to 7, and " b" is left for the final loop.
    std::size_t at = 0;
    for (auto it = std::sregex_iterator(expected.begin(), expected.end(), token); it != std::sregex_iterator(); ++it) {
        const std::string literal = expected.substr(at, it->position() - at);
        for (const char c : literal) {
            if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
            pattern += c;
        }
        const std::string kind = (*it)[1];
        // A real needs digits on both sides of the point, so "12" does not fit {real}, while {any}
        // also accepts nothing at all.
        pattern += kind == "int" ? R"([+-]?\d+)" : kind == "real" ? R"([+-]?\d+\.\d+)" : ".*";
        at = it->position() + it->length();
    }
    for (const char c : expected.substr(at)) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return std::regex_match(actual, std::regex(pattern));
}

std::vector<std::string> RunScene() {
    DevTools::Install();
    auto layout = Engine::LayoutRegistry::Get().Make(LargeNumberTesting::LayoutPath);
    EXPECT_TRUE(layout);
    if (!layout) return {};
    // Built before the tree and so destroyed after it: the sink stays valid while the tree is torn
    // down. The returned copy is made before that, so lines printed during teardown are not in it.
    ConsoleCapture console;
    Engine::SceneTree tree;
    tree.GetRoot()->AddChild(layout->Instantiate());
    tree.Step(1.0 / 60);
    tree.Step(1.0 / 60); // it runs once, not every frame
    return console.lines;
}

} // namespace

TEST(LargeNumberTesting, PrintsTheExpectedReport) {
    LogCapture log;
    const std::vector<std::string> expected = ReadLines(ExpectedPath);
    // Without this floor a missing report would leave the loop below nothing to compare.
    ASSERT_GT(expected.size(), 700u) << ExpectedPath;
    const std::vector<std::string> actual = RunScene();
    // Stops at the first mismatch, because one extra or lost line shifts those after it. The sizes
    // are compared afterwards, so a differing line is shown before a bare count.
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
        ASSERT_TRUE(Matches(expected[i], actual[i])) << "line " << i + 1 << "\n  expected: " << expected[i]
                                                     << "\n  actual:   " << actual[i];
    EXPECT_EQ(actual.size(), expected.size());
    // An {any} shape could hide a reported failure, so the actual text is searched as well.
    for (const std::string& line : actual) {
        EXPECT_EQ(line.find("FAIL"), std::string::npos) << line;
    }
    EXPECT_EQ(log.Count("[ERR]"), 0);
}

TEST(LargeNumberTesting, ShapesOfTheExpectedFileAreStrict) {
    EXPECT_TRUE(Matches("  Regular method: {int} us ({real}ms)", "  Regular method: 12 us (0.01ms)"));
    EXPECT_TRUE(Matches("    halve() vs half():    {int} us ({real}%)", "    halve() vs half():    -3 us (-1.5%)"));
    EXPECT_FALSE(Matches("  Regular method: {int} us ({real}ms)", "  Regular method: 12 us (0.01 ms)"));
    // The brackets must be escaped for this to hold; unescaped, [PASS] would be a character class
    // standing for one letter.
    EXPECT_FALSE(Matches("[PASS] 1 with 0 decimal places: {any}", "[FAIL] 1 with 0 decimal places: 1e0"));
    EXPECT_FALSE(Matches("Total tests: 264", "Total tests: 263"));
}

TEST(LargeNumberTesting, TheGroupsBesideTheStartSequenceRunOnCall) {
    LogCapture log;
    ConsoleCapture console;
    LargeNumberTesting scene;
    scene.run_increment_tests_only();
    scene.run_decrement_tests_only();
    scene.stress_test_increment_decrement();
    scene.test_half_and_halve();
    const std::vector<std::string>& lines = console.lines;
    // Ends with the first line of the decrement group, which also proves that nothing is printed
    // between the two groups.
    const std::vector<std::string> start = {"Running increment tests only...",
                                            "Testing increment on positive numbers...",
                                            "✓ Positive number increment tests passed",
                                            "Testing increment on zero...",
                                            "✓ Zero increment tests passed",
                                            "Testing increment on negative numbers...",
                                            "✓ Negative number increment tests passed",
                                            "Testing increment edge cases...",
                                            "✓ Increment edge case tests passed",
                                            "Increment tests completed!",
                                            "Running decrement tests only..."};
    ASSERT_GE(lines.size(), start.size());
    for (std::size_t i = 0; i < start.size(); ++i) EXPECT_EQ(lines[i], start[i]);
    auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    EXPECT_TRUE(has("Decrement tests completed!"));
    EXPECT_TRUE(has("Running stress tests..."));
    EXPECT_TRUE(has("✓ Stress tests passed"));
    EXPECT_TRUE(has("======= TESTING HALF() AND HALVE() ======="));
    // Halving rounds towards zero: -499.5 becomes -499, where rounding down would give -500.
    EXPECT_TRUE(has("PASS: -999 / 2 = -499"));
    EXPECT_TRUE(has("  Success rate: 100.00%"));
    EXPECT_FALSE(has("-- Edge Cases --")) << "only the correctness and timing parts";
    EXPECT_EQ(log.Count("[ERR]"), 0);
}

TEST(LargeNumberTesting, AFailedCheckEndsItsGroupOnlyInADeveloperBuild) {
    LogCapture log;
    LargeNumberTesting scene;
    Engine::OSTestAccess::SetDeveloperBuild(true);
    EXPECT_TRUE(scene.Check(true, "fine"));
    EXPECT_FALSE(scene.Check(false, "5 + 1 should equal 6"));
    Engine::OSTestAccess::SetDeveloperBuild(false);
    // Outside a developer build a failed check still logs its message but returns true, so the
    // group calling it carries on. Hence two log entries for the two failures.
    EXPECT_TRUE(scene.Check(false, "5 + 1 should equal 6"));
    Engine::OSTestAccess::Reset();
    EXPECT_EQ(log.Count("[ERR][LargeNumberTesting]: 5 + 1 should equal 6"), 2);
    EXPECT_EQ(log.Count("fine"), 0);
}
