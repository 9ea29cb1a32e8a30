// The one default text form of values in log and console lines: reals in their shortest form
// that reads back exactly (always with a decimal, exponent form outside 1e-4..1e15), booleans
// as true/false, lists as [a, b] and dictionaries as {"k": v} in their own iteration order.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <cstdint>
#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Engine/Core/Math.h"

namespace ToTextDetail {
template <class T>
concept TextLike = std::is_convertible_v<const T&, std::string_view>;
template <class T>
concept HasToString = requires(const T& v) {
    { v.to_string() } -> std::convertible_to<std::string>;
};
template <class T>
concept PairLike = requires(const T& v) {
    v.first;
    v.second;
};
template <class T>
concept ListLike = std::ranges::input_range<const T> && !TextLike<T>;
template <class T>
concept DictLike = ListLike<T> && PairLike<std::ranges::range_value_t<const T>>;
} // namespace ToTextDetail

std::string ToText(bool value);
std::string ToText(double value);
std::string ToText(float value);
std::string ToText(std::int64_t value);
std::string ToText(std::uint64_t value);
inline std::string ToText(std::string_view value) { return std::string(value); }
inline std::string ToText(const char* value) { return value ? std::string(value) : std::string(); }
inline std::string ToText(const std::string& value) { return value; }
std::string ToText(Engine::Vector2 value);
// A JSON value as the others: an object as a dictionary in its member order, an array as a
// list, texts quoted inside them, null as "null".
std::string ToText(const nlohmann::ordered_json& value);
std::string ToText(const Engine::Color& value);

template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
std::string ToText(T value) {
    if constexpr (std::is_signed_v<T>) return ToText(static_cast<std::int64_t>(value));
    else return ToText(static_cast<std::uint64_t>(value));
}

inline std::string ToText(char value) { return std::string(1, value); }

template <class T>
    requires std::is_enum_v<T>
std::string ToText(T value) {
    return ToText(static_cast<std::underlying_type_t<T>>(value));
}

template <ToTextDetail::HasToString T>
std::string ToText(const T& value) {
    return value.to_string();
}

template <ToTextDetail::DictLike T>
std::string ToText(const T& dict);
template <ToTextDetail::ListLike T>
    requires(!ToTextDetail::DictLike<T> && !ToTextDetail::HasToString<T>)
std::string ToText(const T& list);

// Inside a list or dictionary a text is quoted, so ["a, b"] and ["a", "b"] stay apart.
template <class T>
std::string ToTextNested(const T& value) {
    if constexpr (ToTextDetail::TextLike<T>) {
        std::string out;
        out.reserve(std::string_view(value).size() + 2);
        out.push_back('"');
        out.append(std::string_view(value));
        out.push_back('"');
        return out;
    } else {
        return ToText(value);
    }
}

template <ToTextDetail::DictLike T>
std::string ToText(const T& dict) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, item] : dict) {
        if (!first) out.append(", ");
        first = false;
        out.append(ToTextNested(key)).append(": ").append(ToTextNested(item));
    }
    out.push_back('}');
    return out;
}

template <ToTextDetail::ListLike T>
    requires(!ToTextDetail::DictLike<T> && !ToTextDetail::HasToString<T>)
std::string ToText(const T& list) {
    std::string out = "[";
    bool first = true;
    for (const auto& item : list) {
        if (!first) out.append(", ");
        first = false;
        out.append(ToTextNested(item));
    }
    out.push_back(']');
    return out;
}
