// A small tagged value for the places that pass values by name: node properties driven by
// animations and tweens, per-node metadata, and bound signal arguments stored generically.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "Engine/Core/Math.h"

namespace Engine {

using Variant = std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2, Color>;

inline bool IsNil(const Variant& v) { return std::holds_alternative<std::monostate>(v); }

// Numeric reads that accept either number kind.
inline double VariantToDouble(const Variant& v, double fallback = 0.0) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    return fallback;
}

// Linear interpolation of two values of the same kind; other kinds step at t >= 1.
Variant InterpolateVariant(const Variant& from, const Variant& to, double t);

} // namespace Engine
