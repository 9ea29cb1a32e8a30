/*
 * Gives ConfigValue its dictionary lookup and its equality, which compares floating-point parts by
 * bit pattern instead of numeric value.
 */
#include "Engine/Files/ConfigValue.h"

#include <bit>

namespace Engine {

// Scans from the front, so the earliest entry wins if a key is repeated. The pointer leads into
// this value's own storage and dangles once the dictionary is changed or destroyed.
const ConfigValue* ConfigValue::Find(std::string_view key) const {
    if (const ConfigDictionary* d = AsDictionary())
        for (const auto& [k, v] : *d)
            if (k == key) return &v;
    return nullptr;
}

namespace {
// By bits, 0.0 and -0.0 are different values.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
} // namespace

bool ConfigValue::operator==(const ConfigValue& other) const {
    if (_Value.index() != other._Value.index()) return false;
    switch (GetType()) {
        case Type::Real: return SameBits(std::get<double>(_Value), std::get<double>(other._Value));
        case Type::Vector2: {
            const auto& a = std::get<Engine::Vector2>(_Value);
            const auto& b = std::get<Engine::Vector2>(other._Value);
            return SameBits(a.x, b.x) && SameBits(a.y, b.y);
        }
        case Type::Color: {
            const auto& a = std::get<Engine::Color>(_Value);
            const auto& b = std::get<Engine::Color>(other._Value);
            return SameBits(a.r, b.r) && SameBits(a.g, b.g) && SameBits(a.b, b.b) && SameBits(a.a, b.a);
        }
        case Type::InputEvent: {
            const auto& a = std::get<InputEventData>(_Value);
            const auto& b = std::get<InputEventData>(other._Value);
            InputEventData bb = b;
            bb.axisValue = a.axisValue;
            return a == bb && SameBits(a.axisValue, b.axisValue);
        }
        // Arrays and dictionaries come back to this operator for their elements, so nested reals
        // follow the bit rule too. Entry order counts for dictionaries.
        default: return _Value == other._Value;
    }
}

} // namespace Engine
