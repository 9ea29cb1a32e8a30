// A developer scene that exercises the big-number type the whole game counts gold with: when it
// enters the tree it runs eleven fixed groups of cases once (real factors, products and
// quotients, additions, halving, powers, conversion from reals, doubling, increments and
// decrements, scientific notation) and prints labelled results and timings on the console.
// Nothing in the game opens it; developer builds start it with --dev-scene.
#pragma once

#include <string>

#include "Engine/Core/Node.h"
#include "Global/Log.h"

class LargeNumber;

class LargeNumberTesting : public Engine::Node {
public:
    static constexpr const char* LayoutPath = "Util/LargeNumberTesting";

    LargeNumberTesting();

    // The start sequence: groups 1 to 11 in order.
    void RunAll();

    void test_multiply_percent();              // 1
    void run_large_number_tests();             // 2
    void run_additional_tests();               // 3
    void test_half_halve_comprehensive();      // 4
    void test_power_float();                   // 5
    void test_power_uint();                    // 6
    void test_from_double();                   // 7
    void test_double();                        // 8
    void test_double_performance();            // 9
    void run_increment_decrement_tests();      // 10
    void test_scientific_notation();           // 11

    // Offered beside the start sequence, run by nothing in it.
    void test_half_and_halve();
    void run_increment_tests_only();
    void run_decrement_tests_only();
    void stress_test_increment_decrement();

    // The check of group 10 and the stress group: a failure logs its message as an error; in
    // a developer build it also ends the group (false), other builds go on (true).
    bool Check(bool condition, const char* message) const;

protected:
    void Ready() override;

private:
    void Verify(const char* op, const std::string& a, const std::string& b, const std::string& expected);
    void HalfCorrectness();
    void HalfPerformance();
    void AddPerformance(const char* name, const std::string& value, bool unsigned_add);

    bool IncrementPositive();
    bool IncrementZero();
    bool IncrementNegative();
    bool IncrementEdgeCases();
    bool DecrementPositive();
    bool DecrementZero();
    bool DecrementNegative();
    bool DecrementEdgeCases();
    bool Combinations();
    bool VeryLargeNumbers();
    bool ImmutableSafety();

    bool _HasRun = false;
    Log _logger{"LargeNumberTesting"};
};
