// Display formatting of the numbers the player sees, following the configured language and
// the scientific-notation setting: keeps the locale table (decimal mark, separator, short-form
// suffixes), configures FastNumberFormat and formats grouped counts itself. Locales come from
// the table below only, never from the operating system's installed locales.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Util/LargeNumber.h"

class GameConfig;

// One row of the locale table. The first suffix is the empty one for units; each further
// suffix stands for the next power of 1,000, or of 10,000 in the eastern locales.
struct NumberLocale {
    std::string_view code;
    std::string_view decimal;
    std::string_view separator;
    int group_size;
    bool eastern_exception;
    std::vector<std::string_view> suffixes;
    std::string_view clock_separator = ":";
};

class NumberFormat {
public:
    // In table order: locale matching takes the first row whose language fits.
    static const std::vector<NumberLocale>& LocaleSettings();
    static constexpr std::array<std::string_view, 2> LocalesWithSpaceBeforePercentSign = {"de_de", "fr_fr"};
    // The chest-count limit of rounded prices and of the all-in opener's direct simulation.
    static const LargeNumber& LargeNumber1_000();

    // Once per process (later calls do nothing): follows ConfigUpdated of the settings model
    // (the shell passes Global::Config()) and applies the settings now.
    static void Init(GameConfig& config);
    // The settings handler: language and scientific_notation of the Display section; an
    // empty language takes the system locale.
    static void OnConfigUpdated(const GameConfig& config);
    static void ApplySettings(std::string_view language, bool scientificNotation, std::string_view systemLocale);
    static bool IsInitialized();

    // Switches the number locale; always passes the code on to FastNumberFormat.
    static void SetLocale(std::string_view locale);
    static const std::string& GetLocale();
    static const std::string& GetPercentSign();
    static const std::string& GetDecimalMark();
    static const std::string& GetSeparator();
    static bool GetUseScientificNotation();

    static std::string FormatLargeNumber(const LargeNumber& number);
    static std::string Format(double value);
    // The third flag is accepted for callers that pass it and changes nothing.
    static std::string FormatFloat(double value, int decimals = 1, bool flag = true);
    // 0.25 is 25 per cent.
    static std::string FormatPercent(double fraction, int decimals = 0, bool keepZeroDecimals = true);
    static std::string FormatTimestamp(double seconds);
    // Grouped digits; with decimals the value is rounded to two (halves away from zero) and
    // the two digits follow
    // only when they are not both zero (12.50, never 12.5).
    static std::string FormatNumberWithSeparators(double value, bool showDecimals = true);

    static LargeNumber RoundToNearestLargeNumber(const LargeNumber& number);
    static LargeNumber SmartRoundLargeNumber(const LargeNumber& number);

    // Matching shared with FastNumberFormat: the row to use and the code in use from then on
    // (the normalised code itself when nothing matched and en_us serves).
    struct LocaleMatch {
        const NumberLocale* entry;
        std::string code;
        bool matched;
    };
    static LocaleMatch MatchLocale(std::string_view locale);
    // Lower case, "-" as "_": de-DE and de_DE are both de_de.
    static std::string NormaliseLocale(std::string_view locale);
    // The percent sign of a code in use.
    static std::string PercentSignFor(std::string_view code);
    // Digits grouped from the right: ("1234567", ",", 3) gives 1,234,567; a leading "-" stays.
    static std::string GroupDigits(std::string_view digits, std::string_view separator, int groupSize);
    // A finite real rounded to decimals places, halves away from zero, on its exact binary
    // value (1.005 is stored below 1.005 and gives 1.00; 2.5 gives 3): the whole part with a
    // "-" when the rounded value is not zero, and the fraction digits.
    static std::pair<std::string, std::string> RoundFixed(double value, int decimals);
};
