// The input map: named actions, each an ordered list of the events that trigger it (keys with
// modifiers, mouse buttons, joypad buttons, joypad axes with a direction) and a dead zone.
// Matching rules, used by the action queries of Input and by the event tests below:
// - key: same Keycode (or, for a binding with Keycode 0, same PhysicalKeycode). Exact matching
//   asks for the very modifiers of the binding; otherwise the binding's modifiers must be held
//   and others may be too. A modifier key's own flag is ignored (pressing Shift sets Shift).
// - mouse button: same button. Joypad button: same button, same device unless the binding's is -1.
// - joypad axis: same axis (and device as for buttons); pressed while the value points the
//   binding's way and its size reaches the dead zone; strength is that size (0 below it).
// Two events are equal (HasEvent, no duplicates) when kind, codes, modifiers, device and, for
// axes, direction agree.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/InputEvent.h"
#include "Engine/Files/InputEventData.h"

namespace Engine {

struct ActionMatch {
    bool Matched = false;  // the event concerns this binding (press or release)
    bool Pressed = false;  // and holds it down
    float Strength = 0.0f; // 0..1
};

class InputMap {
public:
    using EventList = std::vector<std::shared_ptr<const InputEvent>>;
    static constexpr float DefaultDeadzone = 0.5f;

    static InputMap& Get();

    bool HasAction(std::string_view action) const;
    // Adding an existing action keeps its events and only sets the dead zone.
    void AddAction(std::string_view action, float deadzone = DefaultDeadzone);
    void EraseAction(std::string_view action);
    void Clear();
    std::vector<std::string> GetActions() const; // in the order they were added

    void ActionSetDeadzone(std::string_view action, float deadzone);
    float ActionGetDeadzone(std::string_view action) const;

    // Appends a copy of the event; an event equal to one already there is not added again.
    // False for an unknown action (logged) or an event kind that cannot be bound.
    bool ActionAddEvent(std::string_view action, const InputEvent& event);
    // Removes the first event equal to the given one; false when there is none.
    bool ActionEraseEvent(std::string_view action, const InputEvent& event);
    void ActionEraseEvents(std::string_view action);
    bool ActionHasEvent(std::string_view action, const InputEvent& event) const;
    // Empty for an unknown action.
    const EventList& ActionGetEvents(std::string_view action) const;

    // Whether the event triggers (or releases) the action.
    bool EventIsAction(const InputEvent& event, std::string_view action, bool exactMatch = false) const;
    bool EventIsActionPressed(const InputEvent& event, std::string_view action, bool allowEcho = false,
                              bool exactMatch = false) const;
    bool EventIsActionReleased(const InputEvent& event, std::string_view action, bool exactMatch = false) const;

    static ActionMatch Match(const InputEvent& binding, const InputEvent& event, bool exactMatch, float deadzone);
    static bool EventsEqual(const InputEvent& a, const InputEvent& b);
    // A copy of any bindable or deliverable event kind; null for an unknown kind.
    static std::shared_ptr<InputEvent> Clone(const InputEvent& event);
    // Readable form for logs and for key hints: "Ctrl+Shift+A", "Joypad Button 0",
    // "Joypad Axis 1 -", "Mouse Button 1".
    static std::string ToText(const InputEvent& event);
    // The stored form of a bindable event (Kind::None for others) and back (null for None).
    static InputEventData ToData(const InputEvent& event);
    static std::shared_ptr<InputEvent> FromData(const InputEventData& data);
    static bool IsPressed(const InputEvent& event);
    static bool IsEcho(const InputEvent& event);

    struct Action {
        std::string name;
        float deadzone = DefaultDeadzone;
        EventList events;
    };
    const Action* FindAction(std::string_view action) const;
    const std::vector<Action>& GetActionList() const { return _Actions; }

private:
    Action* Find(std::string_view action);
    std::vector<Action> _Actions;
};

} // namespace Engine
