// Formatting works on decimal digit text: a LargeNumber's short form is cut from its digits,
// reals are rounded once by fmt on their exact binary value.
#include "Util/FastNumberFormat.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Util/NumberFormat.h"
#include "Util/ToText.h"

namespace {
// set_locale fills locale, entry and percentSign in one go, so the three describe the same choice.
// entry is a borrowed pointer into the locale rows, and null means no row has been picked yet.
struct State {
    std::string locale;
    const NumberLocale* entry = nullptr;
    std::string percentSign = "%";
    bool scientific = false;
};

State& GetState() {
    static State state;
    return state;
}

// With no row picked yet, the first row of the table serves and its address is kept for later
// calls, so the table must stay in place for as long as numbers are formatted.
const NumberLocale& Entry() {
    State& s = GetState();
    if (!s.entry) s.entry = &NumberFormat::LocaleSettings().front();
    return *s.entry;
}

bool AllZeros(std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

std::pair<std::string, std::string> Fixed(double value, int decimals) {
    return NumberFormat::RoundFixed(value, decimals);
}

// The scientific form of LargeNumber::to_scientific_notation, with the locale's decimal mark.
std::string Scientific(bool negative, std::string_view digits, int decimals) {
    // digits comes without a sign and holds at least one character. "12345" with 2 decimals gives
    // "1", the mark, "23" and the exponent 5 - 1 = 4: "1.23e4".
    std::string out;
    out.reserve(static_cast<std::size_t>(decimals) + 16);
    if (negative) out.push_back('-');
    out.push_back(digits[0]);
    if (decimals > 0) {
        out.append(Entry().decimal);
        const std::string_view shown = digits.substr(1, static_cast<std::size_t>(decimals));
        out.append(shown);
        // substr stops at the end of the text, so short numbers are padded to the asked length:
        // "1234" with 5 decimals shows "234" and then two zeros, "1.23400e3".
        out.append(static_cast<std::size_t>(decimals) - shown.size(), '0');
    }
    out.push_back('e');
    out.append(std::to_string(digits.size() - 1));
    return out;
}

} // namespace

void FastNumberFormat::set_locale(std::string_view locale) {
    State& s = GetState();
    s.locale = std::string(locale);
    const NumberFormat::LocaleMatch match = NumberFormat::MatchLocale(locale);
    s.entry = match.entry;
    // The sign follows the code that was matched, while get_locale keeps returning the text as it
    // was passed in.
    s.percentSign = NumberFormat::PercentSignFor(match.code);
}

const std::string& FastNumberFormat::get_locale() { return GetState().locale; }

void FastNumberFormat::set_use_scientific_notation(bool use) { GetState().scientific = use; }

bool FastNumberFormat::get_use_scientific_notation() { return GetState().scientific; }

std::string FastNumberFormat::format_large_number(const LargeNumber& number, int decimals) {
    // The count is cast to std::size_t further down, where a negative one would turn into a huge
    // length.
    decimals = std::clamp(decimals, 0, 10000); // as LargeNumber::to_scientific_notation
    const NumberLocale& entry = Entry();
    const mpz_class& value = number.value();
    const bool negative = sgn(value) < 0;
    char buffer[96];
    // Lives as long as digits, which points into either this string or buffer until the result is
    // built.
    std::string heap;
    std::string_view digits;
    // mpz_sizeinbase counts no sign and may be one too high in base 10; the 2 extra bytes hold a
    // minus and the closing null. Numbers that fit the stack buffer need no heap text.
    const std::size_t needed = mpz_sizeinbase(value.get_mpz_t(), 10) + 2;
    if (needed <= sizeof buffer) {
        mpz_get_str(buffer, 10, value.get_mpz_t());
        digits = buffer;
    } else {
        heap = value.get_str(10);
        digits = heap;
    }
    // From here the length is a pure digit count, which the tier and the exponent both rely on.
    if (negative) digits.remove_prefix(1);

    const std::size_t step = entry.eastern_exception ? 4 : 3;
    // Subtracting one keeps a full group in the lower tier: 3 digits give 2 / 3 = 0, 4 digits give
    // 1, 7 digits give 2. With a step of 4, five digits are the first to reach tier 1.
    const std::size_t tier = (digits.size() - 1) / step;
    if (GetState().scientific) {
        // The limit is three digits whatever the step, so an eastern four-digit number turns
        // scientific although its tier is 0.
        if (digits.size() > 3) return Scientific(negative, digits, decimals);
    } else if (tier >= entry.suffixes.size()) {
        return Scientific(negative, digits, decimals);
    }
    std::string out;
    if (negative) out.push_back('-');
    if (tier == 0 || GetState().scientific) {
        out.append(NumberFormat::GroupDigits(digits, entry.separator, entry.group_size));
        return out;
    }
    // Between 1 and step digits stay before the mark. "12345" with step 3 has tier 1, so whole is
    // 2 and the text is "12", the mark, "34" and suffix 1; "100500" cuts "50", which is trimmed to
    // "5".
    const std::size_t whole = digits.size() - tier * step;
    out.append(digits.substr(0, whole));
    std::string_view fraction = digits.substr(whole, static_cast<std::size_t>(decimals));
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    if (!fraction.empty()) out.append(entry.decimal).append(fraction);
    out.append(entry.suffixes[tier]);
    return out;
}

std::string FastNumberFormat::format_int(std::int64_t value) { return std::to_string(value); }

std::string FastNumberFormat::format_int_with_separators(std::int64_t value) {
    const NumberLocale& entry = Entry();
    return NumberFormat::GroupDigits(std::to_string(value), entry.separator, entry.group_size);
}

std::string FastNumberFormat::format_float(double value, int decimals) {
    if (!std::isfinite(value)) return ToText(value);
    auto [whole, fraction] = Fixed(value, decimals);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // Once no fraction digits are left, a whole part of "-0" would show a sign on nothing; with
    // digits left, as in "-0.5", the sign stays.
    if (fraction.empty()) return whole == "-0" ? std::string("0") : whole;
    return whole + std::string(Entry().decimal) + fraction;
}

std::string FastNumberFormat::format_float_with_separators(double value, int decimals, bool keep_zero_decimals) {
    if (!std::isfinite(value)) return ToText(value);
    const NumberLocale& entry = Entry();
    const auto [whole, fraction] = Fixed(value, decimals);
    std::string out = NumberFormat::GroupDigits(whole, entry.separator, entry.group_size);
    // The fraction goes entirely or not at all: "50" stays "50" here, where format_float would
    // trim it to "5".
    if (!fraction.empty() && (keep_zero_decimals || !AllZeros(fraction))) out.append(entry.decimal).append(fraction);
    return out;
}

std::string FastNumberFormat::format_percent(double fraction, int decimals, bool keep_zero_decimals) {
    const std::string& sign = GetState().percentSign;
    if (!std::isfinite(fraction)) return ToText(fraction) + sign;
    // Scaled before rounding, so decimals counts places of the percentage: 0.1234 with 1 decimal
    // becomes 12.34 and shows as 12.3.
    const auto [whole, digits] = Fixed(fraction * 100.0, decimals);
    std::string out = whole;
    if (!digits.empty() && (keep_zero_decimals || !AllZeros(digits))) out.append(Entry().decimal).append(digits);
    return out + sign;
}

std::string FastNumberFormat::format_timestamp(double seconds) {
    // Infinity also becomes 0 here and never reaches the cap below.
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    seconds = std::min(seconds, 9.0e15); // beyond any run; keeps the cast defined
    const auto total = static_cast<std::int64_t>(seconds);
    // 3725 seconds split into 1, 2 and 5, shown as "1:02:05"; minutes are padded only when hours
    // stand before them.
    const std::int64_t hours = total / 3600, minutes = total % 3600 / 60, secs = total % 60;
    const std::string_view sep = Entry().clock_separator.empty() ? std::string_view(":") : Entry().clock_separator;
    if (hours > 0) return fmt::format("{}{}{:02}{}{:02}", hours, sep, minutes, sep, secs);
    return fmt::format("{}{}{:02}", minutes, sep, secs);
}
