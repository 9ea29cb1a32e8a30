// Text forms of plain values for log and console lines; see ToText.h for the rules.
#include "Util/ToText.h"

#include <charconv>
#include <cmath>

std::string ToText(bool value) { return value ? "true" : "false"; }

std::string ToText(std::int64_t value) { return std::to_string(value); }

std::string ToText(std::uint64_t value) { return std::to_string(value); }

namespace {
template <class Real>
std::string RealText(Real value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const Real magnitude = std::fabs(value);
    const bool fixed = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e15);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    // A real always shows that it is one: 3 reads as 3.0, 1e+20 as 1.0e+20.
    const auto mantissaEnd = text.find('e');
    const std::string_view mantissa(text.data(), mantissaEnd == std::string::npos ? text.size() : mantissaEnd);
    if (mantissa.find('.') == std::string_view::npos) text.insert(mantissa.size(), ".0");
    return text;
}
} // namespace

std::string ToText(double value) { return RealText(value); }

// A float reads back from its own shortest form: 0.1f is "0.1", not its double expansion.
std::string ToText(float value) { return RealText(value); }

std::string ToText(Engine::Vector2 value) {
    return "(" + ToText(value.x) + ", " + ToText(value.y) + ")";
}

std::string ToText(const Engine::Color& value) {
    return "(" + ToText(value.r) + ", " + ToText(value.g) + ", " + ToText(value.b) + ", " + ToText(value.a) + ")";
}
