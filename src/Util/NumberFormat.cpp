// The locale table and the NumberFormat facade; the heavy lifting is in FastNumberFormat.
#include "Util/NumberFormat.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Global/GameConfig.h"
#include "Global/Log.h"
#include "Util/FastNumberFormat.h"
#include "Util/TrainMath.h"

namespace {
const Log& Logger() {
    static const Log log("NumberFormat");
    return log;
}

// Settings shared by the whole process. The defaults let grouping and percent signs work before a
// locale is set, though the suffix list is still empty then. The suffix views point at the table's
// string literals, so copying the list leaves nothing dangling.
struct State {
    std::string locale;
    std::string decimal = ".";
    std::string separator = ",";
    int groupSize = 3;
    std::vector<std::string_view> suffixes;
    bool eastern = false;
    std::string percentSign = "%";
    std::string clockSeparator = ":";
    bool scientific = false;
    bool initialized = false;
};

// Created on first use, so a caller running during static initialisation still finds it
// constructed.
State& GetState() {
    static State state;
    return state;
}
} // namespace

const std::vector<NumberLocale>& NumberFormat::LocaleSettings() {
    // Row order carries meaning: MatchLocale falls back to the first row, so en_us must stay
    // there, and a bare "zh" takes zh_cn because it precedes zh_tw. A suffix's position is its
    // power, so inserting or dropping one shifts the meaning of those after it.
    static const std::vector<NumberLocale> table = {
        {"en_us", ".", ",", 3, false, {"", "K", "M", "B", "T", "Qa", "Qi", "Sx", "Sp", "Oc", "No", "Dc", "Ud", "Dd", "Td", "Qad", "Qid"}},
        {"fr_fr", ",", " ", 3, false, {"", "k", "M", "Md", "T", "Qa", "Qi", "Sx", "Sp", "Oc", "No", "Dc", "Ud", "Dd", "Td", "Qad", "Qid"}},
        {"es_es", ",", ".", 3, false, {"", "K", "M", "MM", "B", "Qa", "Qi", "Sx", "Sp", "Oc", "No", "Dc", "Ud", "Dd", "Td", "Qad", "Qid"}},
        {"ja_jp", ".", ",", 3, true, {"", "万", "億", "兆", "京", "垓", "秭", "穣", "溝", "澗", "正", "載", "極"}},
        {"ko_kr", ".", ",", 3, true, {"", "만", "억", "조", "경", "해", "자", "양", "구", "간", "정", "재", "극", "항하사", "아승기", "나유타", "불가사의", "무량대수"}},
        {"zh_cn", ".", ",", 3, true, {"", "万", "亿", "兆", "京", "垓", "秭", "穰", "溝", "澗", "正", "載", "極"}},
        {"zh_tw", ".", ",", 3, true, {"", "萬", "億", "兆", "京", "垓", "秭", "穰", "溝", "澗", "正", "載", "極"}},
        {"de_de", ",", ".", 3, false, {"", "Tsd.", "Mio.", "Mrd.", "Bio.", "Brd.", "Trd.", "Qd", "Qi", "Sx", "Sp", "Oc", "No", "De", "Ud", "Dd", "Td", "Qad", "Qid"}},
        {"ru_ru", ",", " ", 3, false, {"", "тыс.", "млн", "млрд", "трлн", "квдрлн", "квнтлн", "секстлн", "септлн", "октлн", "нонилн", "децлн", "ундцлн", "дуодцлн", "тредцлн", "квтрдцлн", "квндцлн"}},
        {"pt_br", ",", ".", 3, false, {"", "mil", "mi", "bi", "tri", "qa", "qi", "sx", "sp", "oc", "no", "dc", "ud", "dd", "td", "qad", "qid"}},
        {"it_it", ",", ".", 3, false, {"", "K", "Mln", "Mrd", "Bln", "Qd", "Qt", "Sx", "Sp", "Oc", "No", "Dc", "Ud", "Dd", "Td", "Qad", "Qid"}},
        {"pl_pl", ",", " ", 3, false, {"", "tys.", "mln", "mld", "bln", "kwn", "kwt", "sxt", "spt", "okt", "non", "dec", "und", "dod", "trd", "czw", "pnd"}},
    };
    return table;
}

const LargeNumber& NumberFormat::LargeNumber1_000() {
    static const LargeNumber n = LargeNumber::from_int(1000, false);
    return n;
}

void NumberFormat::Init(GameConfig& config) {
    State& s = GetState();
    if (s.initialized) return;
    // Set before connecting, so an Init call made from within the first update returns at once and
    // does not connect a second handler.
    s.initialized = true;
    config.ConfigUpdated.Connect(&config, [&config] { OnConfigUpdated(config); });
    // The signal reports later changes only, so the current settings are applied by hand once.
    OnConfigUpdated(config);
}

void NumberFormat::OnConfigUpdated(const GameConfig& config) {
    const std::string language = config.GetValue("language", "Display").AsString();
    const bool scientific = config.GetValue("scientific_notation", "Display").AsBool();
    // The platform layer's locale is the same system locale text, read the same way.
    ApplySettings(language, scientific, language.empty() ? GameConfig::GetSystemLocale() : std::string());
}

bool NumberFormat::IsInitialized() { return GetState().initialized; }

void NumberFormat::ApplySettings(std::string_view language, bool scientificNotation, std::string_view systemLocale) {
    // A configured language wins over the system locale, which serves only when the setting is
    // empty.
    SetLocale(language.empty() ? systemLocale : language);
    GetState().scientific = scientificNotation;
    // The flag is kept twice, here for GetUseScientificNotation and in FastNumberFormat for the
    // formatting, so both must be set together.
    FastNumberFormat::set_use_scientific_notation(scientificNotation);
}

std::string NumberFormat::NormaliseLocale(std::string_view locale) {
    std::string out(locale);
    for (char& c : out) {
        // Only ASCII letters are folded, independent of the C library's locale; other bytes pass
        // through unchanged.
        if (c == '-') c = '_';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

NumberFormat::LocaleMatch NumberFormat::MatchLocale(std::string_view locale) {
    const auto& table = LocaleSettings();
    const std::string code = NormaliseLocale(locale);
    // A code with a region is first looked for as a whole row, so "zh-TW" finds zh_tw and does not
    // stop at the earlier zh_cn.
    if (code.find('_') != std::string::npos) {
        for (const auto& entry : table)
            if (entry.code == code) return {&entry, code, true};
    }
    for (const auto& entry : table) {
        // The row's language part is compared with the entire code: "de" fits de_de. The row's
        // full code is returned in place of the short one, which PercentSignFor relies on.
        if (entry.code.substr(0, entry.code.find('_')) == code) return {&entry, std::string(entry.code), true};
    }
    // The entry points into the static table, so it stays valid; matched is false so that
    // SetLocale can log the fallback.
    return {&table.front(), code, false};
}

std::string NumberFormat::PercentSignFor(std::string_view code) {
    // An exact comparison, so the code must already be normalised and complete, as MatchLocale
    // returns it for a matched row: "de_de" gets the spaced sign, "de" would not.
    const bool spaced = std::find(LocalesWithSpaceBeforePercentSign.begin(), LocalesWithSpaceBeforePercentSign.end(),
                                  code) != LocalesWithSpaceBeforePercentSign.end();
    // Every locale of the table writes the sign itself as "%".
    return spaced ? " %" : "%";
}

std::string NumberFormat::GroupDigits(std::string_view digits, std::string_view separator, int groupSize) {
    std::string out;
    // The sign is set aside first; counted as a digit, it would turn -123456 into -,123,456.
    if (!digits.empty() && digits.front() == '-') {
        out.push_back('-');
        digits.remove_prefix(1);
    }
    // A size of zero would divide by zero below, and a negative one would become a huge unsigned
    // number.
    if (groupSize <= 0) groupSize = 3;
    const std::size_t group = static_cast<std::size_t>(groupSize);
    out.reserve(out.size() + digits.size() + digits.size() / group * separator.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to be written: for 1234567 a separator goes in at i = 1, with 6
        // left, and at i = 4, with 3 left. The i > 0 test keeps one from leading 123456.
        if (i > 0 && (digits.size() - i) % group == 0) out.append(separator);
        out.push_back(digits[i]);
    }
    return out;
}

std::pair<std::string, std::string> NumberFormat::RoundFixed(double value, int decimals) {
    // The upper bound limits the text's length; the lower one keeps the index of the deciding
    // digit from falling before the fraction.
    decimals = std::clamp(decimals, 0, 30);
    const auto places = static_cast<std::size_t>(decimals);
    // 25 digits past the rounding place: a double that is not exactly a tie differs from one
    // within its 17 significant digits, so the digits seen here decide the rounding.
    std::string text = fmt::format("{:.{}f}", std::fabs(value), decimals + 25);
    const auto dot = text.find('.');
    // The first digit past the wanted places decides. With the sign removed by fabs, halves move
    // away from zero on both sides: 0.125 and -0.125 at two places give 0.13 and -0.13.
    const bool up = text[dot + 1 + places] >= '5';
    text.resize(dot + 1 + places);
    std::string whole = text.substr(0, dot);
    std::string fraction = text.substr(dot + 1);
    if (up) {
        // Adds one to the last kept digit and carries leftwards. For 9.996 at two places the
        // fraction 99 becomes 00, the whole 9 becomes 0, and the carry left over puts a 1 in
        // front: 10.00. With zero places the fraction is empty and the carry goes straight to the
        // whole part.
        std::size_t i = fraction.size();
        bool carry = true;
        while (carry && i > 0) {
            --i;
            if (fraction[i] == '9') fraction[i] = '0';
            else { ++fraction[i]; carry = false; }
        }
        for (i = whole.size(); carry && i > 0;) {
            --i;
            if (whole[i] == '9') whole[i] = '0';
            else { ++whole[i]; carry = false; }
        }
        if (carry) whole.insert(whole.begin(), '1');
    }
    // Checked after rounding, so that -0.001 at two places comes out as 0.00 without a minus.
    const bool zero = std::all_of(whole.begin(), whole.end(), [](char c) { return c == '0'; }) &&
                      std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
    if (value < 0 && !zero) whole.insert(whole.begin(), '-');
    return {whole, fraction};
}

void NumberFormat::SetLocale(std::string_view locale) {
    // Comes before the early return, so FastNumberFormat receives the code even when this class
    // has nothing to change.
    FastNumberFormat::set_locale(locale);
    State& s = GetState();
    // Compares the text as given, not its normalised form: repeating a locale neither repeats the
    // lookup nor logs again, while "de-DE" after "de_de" does both.
    if (locale == s.locale) return;
    s.locale = std::string(locale);
    const LocaleMatch match = MatchLocale(locale);
    if (!match.matched) {
        Logger().Error("Unable to find acceptable match for locale '{}' in NumberFormat.LocaleSettings. "
                       "Falling back to English.",
                       locale);
    }
    const NumberLocale& entry = *match.entry;
    Logger().Info("Using locale '{}' settings for number formatting (input={}).", entry.code, locale);
    s.decimal = std::string(entry.decimal);
    s.separator = std::string(entry.separator);
    s.groupSize = entry.group_size;
    s.clockSeparator = entry.clock_separator.empty() ? std::string(":") : std::string(entry.clock_separator);
    s.suffixes = entry.suffixes;
    s.eastern = entry.eastern_exception;
    // Takes the matched code, not the argument: "de" has become "de_de" by now and gets its space
    // before the sign.
    s.percentSign = PercentSignFor(match.code);
}

const std::string& NumberFormat::GetLocale() { return GetState().locale; }
const std::string& NumberFormat::GetPercentSign() { return GetState().percentSign; }
const std::string& NumberFormat::GetDecimalMark() { return GetState().decimal; }
const std::string& NumberFormat::GetSeparator() { return GetState().separator; }
bool NumberFormat::GetUseScientificNotation() { return GetState().scientific; }

std::string NumberFormat::FormatLargeNumber(const LargeNumber& number) { return FastNumberFormat::format_large_number(number); }

std::string NumberFormat::Format(double value) { return FastNumberFormat::format_float(value); }

std::string NumberFormat::FormatFloat(double value, int decimals, bool) { return FastNumberFormat::format_float(value, decimals); }

std::string NumberFormat::FormatPercent(double fraction, int decimals, bool keepZeroDecimals) {
    return FastNumberFormat::format_percent(fraction, decimals, keepZeroDecimals);
}

std::string NumberFormat::FormatTimestamp(double seconds) { return FastNumberFormat::format_timestamp(seconds); }

std::string NumberFormat::FormatNumberWithSeparators(double value, bool showDecimals) {
    const State& s = GetState();
    // Infinity and NaN have no digits to group, and RoundFixed expects a decimal point in its
    // text.
    if (!std::isfinite(value)) return ToText(value);
    if (!showDecimals) {
        // Truncation happens before RoundFixed, so nothing is rounded up: 1999.9 shows as 1,999
        // with English settings, and -0.5 as 0.
        return GroupDigits(RoundFixed(std::trunc(value), 0).first, s.separator, s.groupSize);
    }
    const auto [whole, fraction] = RoundFixed(value, 2);
    std::string out = GroupDigits(whole, s.separator, s.groupSize);
    // With English settings 1234.5 gives 1,234.50, while 12.001 rounds to a fraction of 00 and
    // gives plain 12.
    if (fraction != "00") out.append(s.decimal).append(fraction);
    return out;
}

LargeNumber NumberFormat::RoundToNearestLargeNumber(const LargeNumber& number) {
    return TrainMath::round_to_nearest_large_number(number);
}

LargeNumber NumberFormat::SmartRoundLargeNumber(const LargeNumber& number) {
    return TrainMath::smart_round_large_number(number);
}
