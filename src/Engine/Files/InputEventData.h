// A stored input binding as the configuration files keep it: the kind of event and the codes
// that identify it. The input layer converts it to and from its live events; the numbers are
// the input layer's own key, button and axis numbers.
#pragma once

#include <cstdint>

namespace Engine {

struct InputEventData {
    enum class Kind : std::uint8_t { None, Key, MouseButton, JoyButton, JoyMotion };

    Kind kind = Kind::None;
    std::int64_t keycode = 0;         // Key
    std::int64_t physicalKeycode = 0; // Key
    bool alt = false, shift = false, ctrl = false, meta = false; // Key, MouseButton
    std::int64_t buttonIndex = 0;     // MouseButton, JoyButton
    std::int64_t axis = 0;            // JoyMotion
    double axisValue = 0.0;           // JoyMotion: the sign is the direction

    bool operator==(const InputEventData&) const = default;
};

} // namespace Engine
