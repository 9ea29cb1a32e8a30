/*
 * Blends two Variants by t, choosing the arithmetic by the kinds they hold, and steps from one to
 * the other where no blend exists. t is not clamped, so 1.5 overshoots.
 */
#include "Engine/Core/Variant.h"

namespace Engine {

Variant InterpolateVariant(const Variant& from, const Variant& to, double t) {
    if (from.index() == to.index()) {
        if (const auto* a = std::get_if<double>(&from)) return *a + (std::get<double>(to) - *a) * t;
        if (const auto* a = std::get_if<Vector2>(&from)) return a->Lerp(std::get<Vector2>(to), static_cast<float>(t));
        if (const auto* a = std::get_if<Color>(&from)) return a->Lerp(std::get<Color>(to), static_cast<float>(t));
        // The cast drops the fraction: 0 to 3 at 0.5 gives 1, not 1.5.
        if (const auto* a = std::get_if<std::int64_t>(&from))
            return static_cast<std::int64_t>(*a + (std::get<std::int64_t>(to) - *a) * t);
    } else if ((std::holds_alternative<double>(from) || std::holds_alternative<std::int64_t>(from)) &&
               (std::holds_alternative<double>(to) || std::holds_alternative<std::int64_t>(to))) {
        const double a = VariantToDouble(from), b = VariantToDouble(to);
        return a + (b - a) * t;
    }
    return t >= 1.0 ? to : from;
}

} // namespace Engine
