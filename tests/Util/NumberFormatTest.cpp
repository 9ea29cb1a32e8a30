// Locale matching with its fallback, grouped numbers and percents per locale, and the
// settings handler of NumberFormat.
#include <gtest/gtest.h>

#include "Global/GameConfig.h"
#include "Global/LogCapture.h"
#include "Util/FastNumberFormat.h"
#include "Util/NumberFormat.h"

namespace {

class NumberFormatTest : public ::testing::Test {
protected:
    // Locale and notation are static state of NumberFormat, so whatever a test leaves behind would
    // carry over into the next one. English without scientific notation is the common starting
    // point.
    void TearDown() override {
        NumberFormat::SetLocale("en_US");
        NumberFormat::ApplySettings("en_US", false, "");
    }
    LogCapture _Log;
};

// A bare language code finds its regional entry, and letter case and the choice of hyphen or
// underscore do not matter. A known language with an unlisted region does not fall back to its
// sister entry: fr_CA ends at en_us, not at fr_fr.
TEST_F(NumberFormatTest, LocaleMatching) {
    struct Case {
        const char* input;
        const char* entry;
        const char* percent;
        bool fallback;
    };
    const Case cases[] = {
        {"fr", "fr_fr", " %", false},   {"pt", "pt_br", "%", false},     {"zh", "zh_cn", "%", false},
        {"de-DE", "de_de", " %", false}, {"de_DE", "de_de", " %", false}, {"EN-us", "en_us", "%", false},
        {"ko_KR", "ko_kr", "%", false},  {"zh_TW", "zh_tw", "%", false},  {"en", "en_us", "%", false},
        {"fr_CA", "en_us", "%", true},   {"en_gb", "en_us", "%", true},  {"zh_hk", "en_us", "%", true},
        {"xx", "en_us", "%", true},      {"", "en_us", "%", true},
    };
    for (const auto& c : cases) {
        NumberFormat::SetLocale("it_IT"); // a different locale first, so every case switches
        // Drops what the switch to it_IT logged, since the whole log is compared below.
        _Log.Clear();
        NumberFormat::SetLocale(c.input);
        std::vector<std::string> expected;
        // A fallback logs the error first and then the usual line naming en_us, so the order of
        // these two pushes matters.
        if (c.fallback)
            expected.push_back(std::string("[ERR][NumberFormat]: Unable to find acceptable match for locale '") + c.input +
                               "' in NumberFormat.LocaleSettings. Falling back to English.");
        expected.push_back(std::string("[INF][NumberFormat]: Using locale '") + c.entry +
                           "' settings for number formatting (input=" + c.input + ").");
        EXPECT_EQ(_Log.Lines(), expected) << c.input;
        EXPECT_EQ(NumberFormat::GetPercentSign(), c.percent) << c.input;
        // The getter hands back the text as it was passed in, not the matched entry: "EN-us" stays
        // "EN-us" although en_us supplies the settings, and "xx" stays "xx".
        EXPECT_EQ(NumberFormat::GetLocale(), c.input);
    }
}

TEST_F(NumberFormatTest, SettingTheSameLocaleAgainOnlyPassesItOn) {
    NumberFormat::SetLocale("fr");
    // Moves the fast formatter away behind the facade's back. NumberFormat still holds "fr", so
    // the next call has nothing to switch and logs nothing, yet it must bring the fast formatter
    // back to "fr".
    FastNumberFormat::set_locale("en_US");
    _Log.Clear();
    NumberFormat::SetLocale("fr");
    EXPECT_TRUE(_Log.Lines().empty());
    EXPECT_EQ(FastNumberFormat::get_locale(), "fr");
    EXPECT_EQ(FastNumberFormat::format_float(2.5), "2,5");
}

// Rows are checked by index as well as by content, so inserting or reordering rows breaks these
// checks even when no locale is lost.
TEST_F(NumberFormatTest, TheTableKeepsEveryLocale) {
    const auto& table = NumberFormat::LocaleSettings();
    ASSERT_EQ(table.size(), 12u);
    int eastern = 0;
    for (const auto& row : table) {
        EXPECT_EQ(row.suffixes.front(), "") << row.code;
        EXPECT_EQ(row.group_size, 3);
        // The flag is a bool and adds 0 or 1, which makes this a count of the rows that have it
        // set.
        eastern += row.eastern_exception;
    }
    EXPECT_EQ(eastern, 4);
    EXPECT_EQ(table.front().code, "en_us");
    EXPECT_EQ(table[7].suffixes.size(), 19u); // de_de
    EXPECT_EQ(table[4].suffixes.back(), "무량대수");
    EXPECT_EQ(table[8].suffixes[1], "тыс.");
}

// With decimals the value is rounded to two places, and the places are dropped when both are zero:
// 2.996 becomes 3.00 and prints as "3", while 12.5 keeps "12.50". Without decimals the fraction is
// cut off, not rounded, so 1234.9 would still give 1,234.
TEST_F(NumberFormatTest, GroupedNumbersPerLocale) {
    struct Case {
        const char* locale;
        double value;
        bool decimals;
        const char* expected;
    };
    // The last rows depend on binary doubles. 0.125 is exact, so its half rounds up to 0.13; 1.005
    // and 999999.995 are stored slightly below the written value and round down. -0.004 rounds to
    // zero and must lose its minus sign.
    const Case cases[] = {
        {"en_us", 1234.5, true, "1,234.50"},     {"de_de", 1234.5, true, "1.234,50"},
        {"fr_fr", 1234.5, true, "1 234,50"},     {"ru_ru", 1234.5, true, "1 234,50"},
        {"ja_jp", 1234.5, true, "1,234.50"},     {"en_us", 2.996, true, "3"},
        {"en_us", 1234.5, false, "1,234"},       {"en_us", 1234567.0, false, "1,234,567"},
        {"fr_fr", 1234567.0, false, "1 234 567"}, {"pl_pl", 1234567.0, true, "1 234 567"},
        {"en_us", 9999.999, true, "10,000"},     {"en_us", -1234.567, true, "-1,234.57"},
        {"en_us", -1234.9, false, "-1,234"},     {"en_us", -0.004, true, "0"},
        {"en_us", 12.5, true, "12.50"},          {"en_us", 0.05, true, "0.05"},
        {"en_us", 999.0, true, "999"},           {"en_us", 100.0, false, "100"},
        {"es_es", 1e15, false, "1.000.000.000.000.000"}, {"en_us", 0.125, true, "0.13"},
        {"en_us", 1.005, true, "1"},              {"en_us", 999999.995, true, "999,999.99"},
    };
    for (const auto& c : cases) {
        NumberFormat::SetLocale(c.locale);
        EXPECT_EQ(NumberFormat::FormatNumberWithSeparators(c.value, c.decimals), c.expected) << c.locale << " " << c.value;
    }
}

TEST_F(NumberFormatTest, RealsAndPercentsThroughTheFacade) {
    NumberFormat::SetLocale("en_us");
    // The third argument makes no difference here because the two decimals are not both zero.
    EXPECT_EQ(NumberFormat::FormatFloat(1.2345, 2, true), NumberFormat::FormatFloat(1.2345, 2, false));
    EXPECT_EQ(NumberFormat::FormatFloat(1.25), "1.3"); // one decimal by default, halves away from zero
    EXPECT_EQ(NumberFormat::FormatPercent(0.25), "25%");
    EXPECT_EQ(NumberFormat::FormatPercent(0.1234, 1), "12.3%");
    EXPECT_EQ(NumberFormat::FormatPercent(0.25, 2, true), "25.00%");
    // Passing false drops the decimals only when all of them are zero. 25.00 shrinks to 25, but
    // 25.50 in the next check keeps its last zero.
    EXPECT_EQ(NumberFormat::FormatPercent(0.25, 2, false), "25%");
    EXPECT_EQ(NumberFormat::FormatPercent(0.255, 2, false), "25.50%");
    NumberFormat::SetLocale("de");
    // The space before the sign belongs to the locale's percent text, as the matching table above
    // shows for de_de and fr_fr.
    EXPECT_EQ(NumberFormat::FormatPercent(0.1234, 1), "12,3 %");
    NumberFormat::SetLocale("fr_FR");
    EXPECT_EQ(NumberFormat::FormatPercent(0.5), "50 %");
    EXPECT_EQ(NumberFormat::FormatTimestamp(75.0), "1:15");
    EXPECT_EQ(NumberFormat::FormatLargeNumber(LargeNumber::from_int(1500)), "1,5k");
}

// The third argument counts only while the language is empty: "pt" wins over "ja_JP" in the second
// call. The notation flag has to reach FastNumberFormat as well, which keeps its own copy.
TEST_F(NumberFormatTest, SettingsHandlerTakesTheSystemLocaleForAnEmptyLanguage) {
    NumberFormat::ApplySettings("", true, "ja_JP");
    EXPECT_EQ(NumberFormat::GetLocale(), "ja_JP");
    EXPECT_TRUE(NumberFormat::GetUseScientificNotation());
    EXPECT_TRUE(FastNumberFormat::get_use_scientific_notation());
    NumberFormat::ApplySettings("pt", false, "ja_JP");
    EXPECT_EQ(NumberFormat::GetLocale(), "pt");
    EXPECT_FALSE(FastNumberFormat::get_use_scientific_notation());
}

// Init takes effect once per process, so this test needs its own config to be the one in the first
// call. An earlier Init elsewhere in the same process would leave these changes unheard.
TEST_F(NumberFormatTest, FollowsTheSettings) {
    GameConfig config(true); // a scratch copy: nothing is written to disk
    // Set before Init, so the check for de_DE below proves that Init applies the current values
    // and does not wait for a change.
    ASSERT_TRUE(config.SetValue("language", std::string("de_DE"), "Display"));
    NumberFormat::Init(config);
    GameConfig other(true);
    NumberFormat::Init(other); // once per process: a second call connects nothing more
    EXPECT_TRUE(NumberFormat::IsInitialized());
    EXPECT_EQ(NumberFormat::GetLocale(), "de_DE");
    ASSERT_TRUE(config.SetValue("language", std::string("ko"), "Display"));
    ASSERT_TRUE(config.SetValue("scientific_notation", true, "Display"));
    EXPECT_EQ(NumberFormat::GetLocale(), "ko");
    EXPECT_TRUE(FastNumberFormat::get_use_scientific_notation());
    _Log.Clear();
    // Announces an update with nothing changed. The handler runs again but finds the same locale,
    // so no line is logged.
    config.ConfigUpdated.Emit();
    EXPECT_EQ(_Log.Count("Using locale"), 0); // same locale, no second switch
    ASSERT_TRUE(config.SetValue("language", std::string(""), "Display"));
    EXPECT_EQ(NumberFormat::GetLocale(), GameConfig::GetSystemLocale());
    _Log.Clear();
    other.SetValue("language", std::string("fr"), "Display");
    EXPECT_EQ(_Log.Count("Using locale"), 0);
}

// The smart step for 1280 is 5 x 10^2 = 500; 1280 / 500 = 2.56 rounds to 3, giving 1500. 1234 /
// 500 = 2.47 gives 1000. Halves go away from zero, also for negatives: -1250 is -2.5 steps and
// becomes -1500.
TEST_F(NumberFormatTest, TidyRoundings) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        // value, nearest (two significant digits), smart (multiple of 5 x 10^(digits-2))
        {"7", "7", "7"},
        {"97", "97", "95"},
        {"995", "1000", "1000"},
        {"1234", "1200", "1000"},
        {"1250", "1300", "1500"},
        {"1280", "1300", "1500"},
        {"-1250", "-1300", "-1500"},
        {"123456789012345678901234567890", "120000000000000000000000000000", "100000000000000000000000000000"},
    };
    for (const auto& [value, nearest, smart] : cases) {
        // Values travel as text because the 30-digit case fits no built-in integer and a double
        // would lose its digits.
        const LargeNumber n = LargeNumber::from_string(value);
        EXPECT_EQ(NumberFormat::RoundToNearestLargeNumber(n).to_string(), nearest) << value;
        EXPECT_EQ(NumberFormat::SmartRoundLargeNumber(n).to_string(), smart) << value;
    }
    // The constant must refuse changes, or one caller's arithmetic could alter the thousand that
    // others read.
    EXPECT_FALSE(NumberFormat::LargeNumber1_000().is_mutable());
    EXPECT_EQ(NumberFormat::LargeNumber1_000().to_int(), 1000);
}

} // namespace
