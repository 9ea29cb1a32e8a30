// One typed value of a configuration file: nothing, a boolean, a 64-bit integer, a real, a
// text, a 2D vector, a colour, a stored input event, an array or an ordered dictionary with
// text keys. Integers and reals are different types, as the settings' type check needs.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Files/InputEventData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

class ConfigValue;
using ConfigArray = std::vector<ConfigValue>;
// Keys in the order they were added; lookups are linear, the dictionaries are small.
using ConfigDictionary = std::vector<std::pair<std::string, ConfigValue>>;

class ConfigValue {
public:
    enum class Type { Nil, Bool, Int, Real, String, Vector2, Color, InputEvent, Array, Dictionary };

    ConfigValue() = default;
    ConfigValue(bool v) : _Value(v) {}
    ConfigValue(int v) : _Value(std::int64_t{v}) {}
    ConfigValue(std::int64_t v) : _Value(v) {}
    ConfigValue(double v) : _Value(v) {}
    ConfigValue(const char* v) : _Value(std::string(v)) {}
    ConfigValue(std::string v) : _Value(std::move(v)) {}
    ConfigValue(std::string_view v) : _Value(std::string(v)) {}
    ConfigValue(Engine::Vector2 v) : _Value(v) {}
    ConfigValue(Engine::Color v) : _Value(v) {}
    ConfigValue(InputEventData v) : _Value(v) {}
    ConfigValue(ConfigArray v) : _Value(std::move(v)) {}
    ConfigValue(ConfigDictionary v) : _Value(std::move(v)) {}

    Type GetType() const { return static_cast<Type>(_Value.index()); }
    bool IsNil() const { return GetType() == Type::Nil; }

    // The value when it has that type, else the fallback.
    bool AsBool(bool fallback = false) const { return Get<bool>(fallback); }
    std::int64_t AsInt(std::int64_t fallback = 0) const { return Get<std::int64_t>(fallback); }
    double AsReal(double fallback = 0.0) const { return Get<double>(fallback); }
    std::string AsString(std::string fallback = {}) const { return Get<std::string>(std::move(fallback)); }
    Engine::Vector2 AsVector2(Engine::Vector2 fallback = {}) const { return Get<Engine::Vector2>(fallback); }
    Engine::Color AsColor(Engine::Color fallback = {}) const { return Get<Engine::Color>(fallback); }
    InputEventData AsInputEvent(InputEventData fallback = {}) const { return Get<InputEventData>(fallback); }
    const ConfigArray* AsArray() const { return std::get_if<ConfigArray>(&_Value); }
    const ConfigDictionary* AsDictionary() const { return std::get_if<ConfigDictionary>(&_Value); }
    // A dictionary's entry, or nullptr.
    const ConfigValue* Find(std::string_view key) const;

    // Reals compare by their bits, so a stored NaN still equals itself after a round trip.
    bool operator==(const ConfigValue& other) const;

private:
    template <class T, class F>
    T Get(F&& fallback) const {
        if (const T* v = std::get_if<T>(&_Value)) return *v;
        return std::forward<F>(fallback);
    }

    std::variant<std::monostate, bool, std::int64_t, double, std::string, Engine::Vector2, Engine::Color,
                 InputEventData, ConfigArray, ConfigDictionary>
        _Value;
};

} // namespace Engine
