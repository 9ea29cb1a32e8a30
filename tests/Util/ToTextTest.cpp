// The default text form of values in log and console lines.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "Util/ToText.h"

namespace {

TEST(ToTextTest, RealsAreShortestExactWithADecimalAndExponentOutsideTheRange) {
    // Plain notation runs from 0.0001 to just below 1e15; outside it an exponent is used, and the
    // mantissa still shows a decimal: 1e-5 becomes "1.0e-05".
    const std::vector<std::pair<double, std::string>> cases = {
        {1.0, "1.0"},          {0.1, "0.1"},          {-2.5, "-2.5"},        {0.0, "0.0"},
        {123456.789, "123456.789"}, {0.0001, "0.0001"}, {1e-5, "1.0e-05"},   {1.5e-7, "1.5e-07"},
        {999999999999999.0, "999999999999999.0"},      {1e15, "1.0e+15"},    {-3.25e20, "-3.25e+20"},
        {1.0 / 3.0, "0.3333333333333333"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(ToText(value), text);
    for (const auto& [value, text] : cases) EXPECT_EQ(std::stod(ToText(value)), value) << text;
    // A float needs its own shortest form: widened to double first, 0.1f would print as
    // 0.10000000149011612.
    EXPECT_EQ(ToText(0.1f), "0.1");
    EXPECT_EQ(ToText(std::numeric_limits<double>::infinity()), "inf");
}

TEST(ToTextTest, OtherValues) {
    EXPECT_EQ(ToText(true), "true");
    EXPECT_EQ(ToText(false), "false");
    EXPECT_EQ(ToText(-42), "-42");
    // The largest unsigned value would come out as -1 if it passed through a signed type.
    EXPECT_EQ(ToText(std::uint64_t{18446744073709551615u}), "18446744073709551615");
    EXPECT_EQ(ToText(Engine::Vector2{1.5f, -2.0f}), "(1.5, -2.0)");
    EXPECT_EQ(ToText(std::vector<int>{1, 2, 3}), "[1, 2, 3]");
    EXPECT_EQ(ToText(std::vector<int>{}), "[]");
    // Strings inside a list are quoted.
    EXPECT_EQ(ToText(std::vector<std::string>{"a", "b"}), "[\"a\", \"b\"]");
    EXPECT_EQ(ToText(std::vector<std::vector<double>>{{1.0}, {}}), "[[1.0], []]");
}

TEST(ToTextTest, DictionariesKeepTheirOwnOrder) {
    nlohmann::ordered_map<std::string, int> ordered;
    ordered["zeta"] = 1;
    ordered["alpha"] = 2;
    EXPECT_EQ(ToText(ordered), "{\"zeta\": 1, \"alpha\": 2}");
    const std::vector<std::pair<std::string, double>> pairs = {{"b", 0.5}, {"a", 2.0}};
    // A list of pairs with text keys is written as a dictionary, in the order of the list.
    EXPECT_EQ(ToText(pairs), "{\"b\": 0.5, \"a\": 2.0}");
    // This map sorts by key, so 1 comes before 2 although it was given second.
    EXPECT_EQ(ToText(std::map<int, bool>{{2, true}, {1, false}}), "{1: false, 2: true}");
}

} // namespace
