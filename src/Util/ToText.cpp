// Text forms of plain values for log and console lines; see ToText.h for the rules.
#include "Util/ToText.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

// Writes plain values, vectors, colours and JSON trees as text. Both real types share RealText,
// and vector and colour components go through it too. JsonText walks a tree recursively and hands
// its numbers and booleans back to the same overloads, so they read alike alone or nested.
std::string ToText(bool value) { return value ? "true" : "false"; }

std::string ToText(std::int64_t value) { return std::to_string(value); }

std::string ToText(std::uint64_t value) { return std::to_string(value); }

namespace {
template <class Real>
std::string RealText(Real value) {
    // Not-a-number and the infinities leave here, before the decimal step below could turn "inf"
    // into "inf.0".
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const Real magnitude = std::fabs(value);
    // Zero is named because it lies below the lower bound and would otherwise take the exponent
    // form.
    const bool fixed = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e15);
    // Ample because fixed form is limited to the range above: 1e300 written out would need 301
    // digits. The conversion result is therefore used without an error check.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    // A real always shows that it is one: 3 reads as 3.0, 1e+20 as 1.0e+20.
    const auto mantissaEnd = text.find('e');
    const std::string_view mantissa(text.data(), mantissaEnd == std::string::npos ? text.size() : mantissaEnd);
    // The decimal goes in before any exponent: 0.00005 comes out as "5e-05" and becomes "5.0e-05".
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

namespace {
// nested is false only for the outermost value, so a lone string prints bare while the same string
// in an array or object is quoted.
std::string JsonText(const nlohmann::ordered_json& value, bool nested) {
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::null: return "null";
    case nlohmann::ordered_json::value_t::boolean: return ToText(value.get<bool>());
    case nlohmann::ordered_json::value_t::number_integer: return ToText(value.get<std::int64_t>());
    // Kept apart from the signed case, since values above the signed 64-bit maximum would not
    // survive it.
    case nlohmann::ordered_json::value_t::number_unsigned: return ToText(value.get<std::uint64_t>());
    case nlohmann::ordered_json::value_t::number_float: return ToText(value.get<double>());
    case nlohmann::ordered_json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        // Quotes are added but nothing inside the text is escaped: the result is for reading, not
        // for parsing back.
        return nested ? ToTextNested(text) : text;
    }
    case nlohmann::ordered_json::value_t::array: {
        std::string out = "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out.append(", ");
            out.append(JsonText(value[i], true));
        }
        return out + "]";
    }
    case nlohmann::ordered_json::value_t::object: {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out.append(", ");
            first = false;
            out.append(ToTextNested(key)).append(": ").append(JsonText(item, true));
        }
        return out + "}";
    }
    default: return {}; // binary values and discarded parses have no text form
    }
}
} // namespace

std::string ToText(const nlohmann::ordered_json& value) { return JsonText(value, false); }
