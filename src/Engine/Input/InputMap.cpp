// Actions, their bound events and the matching rules described in InputMap.h.
#include "Engine/Input/InputMap.h"

#include <SDL2/SDL_keyboard.h>
#include <cmath>
#include <fmt/format.h>

#include "Engine/Core/EngineLog.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputEventText.h"

namespace Engine {

namespace {
// ActionGetEvents returns a reference, so the answer for an unknown action must be an object that
// outlives the call. This one list serves every such call.
const InputMap::EventList kNoEvents;

// A negative device in the binding accepts any controller. The test is one-sided: an event with
// device -1 does not match a binding for device 0, so the arguments must not be swapped.
bool DeviceMatches(int bindingDevice, int eventDevice) { return bindingDevice < 0 || bindingDevice == eventDevice; }

// The event's modifiers without the flag its own key sets.
int OwnModifiers(const InputEventKey& k) {
    // Pressing Shift can itself set the Shift flag on the event. With that flag left in, a binding
    // to plain Shift would fail an exact match against its own key.
    return k.GetModifiers() & ~Key::ModifierBit(k.Keycode);
}

// The binding decides which code counts. If it has a key code, only that is compared and its
// physical code is ignored; otherwise the physical codes are compared. A binding with neither code
// matches nothing, which the test against 0 ensures.
bool SameKey(const InputEventKey& binding, const InputEventKey& event) {
    if (binding.Keycode != Key::None) return binding.Keycode == event.Keycode;
    return binding.PhysicalKeycode != 0 && binding.PhysicalKeycode == event.PhysicalKeycode;
}
} // namespace

// The map is created on the first call, and each call returns the same one.
InputMap& InputMap::Get() {
    static InputMap map;
    return map;
}

// Returns a pointer into _Actions, so it must not be kept across a call that adds or erases
// actions. Null means the name is unknown, and callers check for it.
InputMap::Action* InputMap::Find(std::string_view action) {
    for (auto& a : _Actions)
        if (a.name == action) return &a;
    return nullptr;
}

const InputMap::Action* InputMap::FindAction(std::string_view action) const {
    for (auto& a : _Actions)
        if (a.name == action) return &a;
    return nullptr;
}

bool InputMap::HasAction(std::string_view action) const { return FindAction(action) != nullptr; }

void InputMap::AddAction(std::string_view action, float deadzone) {
    // Adding a known action again only changes its deadzone; its bound events stay. This also
    // keeps names unique, which the searches by name rely on.
    if (Action* a = Find(action)) {
        a->deadzone = deadzone;
        return;
    }
    _Actions.push_back(Action{std::string(action), deadzone, {}});
}

// Erases the action together with its bindings. An unknown name does nothing.
void InputMap::EraseAction(std::string_view action) {
    std::erase_if(_Actions, [&](const Action& a) { return a.name == action; });
}

void InputMap::Clear() { _Actions.clear(); }

// Names come in the order in which the actions were added. They are copies, so the caller may add
// or erase actions while going through them.
std::vector<std::string> InputMap::GetActions() const {
    std::vector<std::string> names;
    names.reserve(_Actions.size());
    for (auto& a : _Actions) names.push_back(a.name);
    return names;
}

// An unknown action is reported and not created, unlike in AddAction.
void InputMap::ActionSetDeadzone(std::string_view action, float deadzone) {
    if (Action* a = Find(action)) a->deadzone = deadzone;
    else EngineLog::Error("InputMap", fmt::format("No action named '{}'", action));
}

// An unknown action answers with DefaultDeadzone and logs nothing, so the result does not tell
// whether the action exists.
float InputMap::ActionGetDeadzone(std::string_view action) const {
    const Action* a = FindAction(action);
    return a ? a->deadzone : DefaultDeadzone;
}

bool InputMap::ActionAddEvent(std::string_view action, const InputEvent& event) {
    Action* a = Find(action);
    if (!a) {
        EngineLog::Error("InputMap", fmt::format("Cannot add an event to the unknown action '{}'", action));
        return false;
    }
    // An equal binding that is already there counts as success. EventsEqual ignores Pressed, so
    // the press and the release of one key make a single binding.
    for (auto& e : a->events)
        if (EventsEqual(*e, event)) return true;
    // The map keeps its own copy, so later changes to the caller's event do not reach the binding.
    // Clone returns null for kinds that cannot be bound, such as mouse motion or text.
    auto copy = Clone(event);
    if (!copy) {
        EngineLog::Error("InputMap", fmt::format("This kind of event cannot be bound to '{}'", action));
        return false;
    }
    // The event may have come straight from input dispatch and already be marked handled; the
    // stored copy should not carry that mark.
    copy->ResetHandled();
    a->events.push_back(std::move(copy));
    return true;
}

bool InputMap::ActionEraseEvent(std::string_view action, const InputEvent& event) {
    Action* a = Find(action);
    if (!a) return false;
    for (auto it = a->events.begin(); it != a->events.end(); ++it)
        if (EventsEqual(**it, event)) {
            // Erasing invalidates the iterator, so the loop must end here. One removal is enough,
            // since ActionAddEvent does not add a binding equal to one already in the list.
            a->events.erase(it);
            return true;
        }
    return false;
}

// The action itself stays, with its deadzone, and can be bound again.
void InputMap::ActionEraseEvents(std::string_view action) {
    if (Action* a = Find(action)) a->events.clear();
}

// Asks whether this very binding is in the list, by EventsEqual. Whether an incoming event would
// trigger the action is a question for EventIsAction, which also applies modifier and device
// rules.
bool InputMap::ActionHasEvent(std::string_view action, const InputEvent& event) const {
    const Action* a = FindAction(action);
    if (!a) return false;
    for (auto& e : a->events)
        if (EventsEqual(*e, event)) return true;
    return false;
}

// The reference points into the action itself. Copy the list before adding or erasing events or
// actions while going through it.
const InputMap::EventList& InputMap::ActionGetEvents(std::string_view action) const {
    const Action* a = FindAction(action);
    return a ? a->events : kNoEvents;
}

// The binding's type picks the branch, and an event of another type returns m as it was created,
// meaning no match. Matched says that the event concerns the binding at all, so it is also set for
// a release; Pressed and Strength then give the new state.
ActionMatch InputMap::Match(const InputEvent& binding, const InputEvent& event, bool exactMatch, float deadzone) {
    ActionMatch m;
    if (auto* b = dynamic_cast<const InputEventKey*>(&binding)) {
        auto* e = dynamic_cast<const InputEventKey*>(&event);
        if (!e || !SameKey(*b, *e)) return m;
        // A release lets go whatever modifiers are held by then.
        if (e->Pressed) {
            // For a Ctrl+S binding and a Ctrl+Shift+S press, want is Ctrl and have is Ctrl and
            // Shift. The loose test passes because every wanted modifier is held; the exact test
            // fails because the sets differ. Loosely, a binding to plain S also accepts Ctrl+S.
            const int want = OwnModifiers(*b), have = OwnModifiers(*e);
            if (exactMatch ? want != have : (want & have) != want) return m;
        }
        m.Matched = true;
        m.Pressed = e->Pressed;
        m.Strength = e->Pressed ? 1.0f : 0.0f;
        return m;
    }
    if (auto* b = dynamic_cast<const InputEventMouseButton*>(&binding)) {
        auto* e = dynamic_cast<const InputEventMouseButton*>(&event);
        // Only the button number counts. Position, double click and exactMatch play no part for
        // the mouse.
        if (!e || e->ButtonIndex != b->ButtonIndex) return m;
        m.Matched = true;
        m.Pressed = e->Pressed;
        m.Strength = e->Pressed ? 1.0f : 0.0f;
        return m;
    }
    if (auto* b = dynamic_cast<const InputEventJoypadButton*>(&binding)) {
        auto* e = dynamic_cast<const InputEventJoypadButton*>(&event);
        if (!e || e->ButtonIndex != b->ButtonIndex || !DeviceMatches(b->Device, e->Device)) return m;
        m.Matched = true;
        m.Pressed = e->Pressed;
        m.Strength = e->Pressed ? 1.0f : 0.0f;
        return m;
    }
    if (auto* b = dynamic_cast<const InputEventJoypadMotion*>(&binding)) {
        auto* e = dynamic_cast<const InputEventJoypadMotion*>(&event);
        if (!e || e->Axis != b->Axis || !DeviceMatches(b->Device, e->Device)) return m;
        // Every motion of the axis concerns the binding: a move back to the centre or to the
        // other side is what releases it.
        m.Matched = true;
        // Take a binding with AxisValue -1 and a deadzone of 0.5. A value of -0.7 is pressed with
        // strength 0.7, -0.3 is matched but released, and 0.8 is released because it points the
        // other way. Zero has to be excluded by itself: the sign test counts it as positive, and
        // with a deadzone of 0 a centred stick would otherwise press a positive binding.
        const bool sameWay = (b->AxisValue < 0.0f) == (e->AxisValue < 0.0f) && e->AxisValue != 0.0f;
        const float size = std::min(1.0f, std::fabs(e->AxisValue));
        m.Pressed = sameWay && size >= deadzone;
        // Strength is not rescaled past the deadzone: with a deadzone of 0.5 it jumps from 0 to
        // 0.5 as the action becomes pressed.
        m.Strength = m.Pressed ? size : 0.0f;
        return m;
    }
    return m;
}

// Compares two events as bindings, so Pressed, Echo and positions are left out. It is stricter
// than Match: both key codes and all modifiers must agree, and device -1 equals only -1.
bool InputMap::EventsEqual(const InputEvent& a, const InputEvent& b) {
    if (auto* x = dynamic_cast<const InputEventKey*>(&a)) {
        auto* y = dynamic_cast<const InputEventKey*>(&b);
        return y && x->Keycode == y->Keycode && x->PhysicalKeycode == y->PhysicalKeycode &&
               x->GetModifiers() == y->GetModifiers();
    }
    if (auto* x = dynamic_cast<const InputEventMouseButton*>(&a)) {
        auto* y = dynamic_cast<const InputEventMouseButton*>(&b);
        return y && x->ButtonIndex == y->ButtonIndex;
    }
    if (auto* x = dynamic_cast<const InputEventJoypadButton*>(&a)) {
        auto* y = dynamic_cast<const InputEventJoypadButton*>(&b);
        return y && x->ButtonIndex == y->ButtonIndex && x->Device == y->Device;
    }
    if (auto* x = dynamic_cast<const InputEventJoypadMotion*>(&a)) {
        auto* y = dynamic_cast<const InputEventJoypadMotion*>(&b);
        // Only the direction of the axis counts: 0.4 and 1.0 are the same binding, 0.4 and -0.4
        // are two. Zero goes with the positive side.
        return y && x->Axis == y->Axis && x->Device == y->Device && (x->AxisValue < 0) == (y->AxisValue < 0);
    }
    return false;
}

// Each kind is copied through its concrete type, since a copy through InputEvent would lose the
// derived fields. A new bindable kind needs a branch here and also in EventsEqual, Match, ToData
// and FromData.
std::shared_ptr<InputEvent> InputMap::Clone(const InputEvent& event) {
    if (auto* e = dynamic_cast<const InputEventKey*>(&event)) return std::make_shared<InputEventKey>(*e);
    if (auto* e = dynamic_cast<const InputEventMouseButton*>(&event)) return std::make_shared<InputEventMouseButton>(*e);
    if (auto* e = dynamic_cast<const InputEventJoypadButton*>(&event)) return std::make_shared<InputEventJoypadButton>(*e);
    if (auto* e = dynamic_cast<const InputEventJoypadMotion*>(&event)) return std::make_shared<InputEventJoypadMotion>(*e);
    return nullptr;
}

std::string InputMap::ToText(const InputEvent& event) {
    if (auto* k = dynamic_cast<const InputEventKey*>(&event)) {
        std::string text;
        const int mods = OwnModifiers(*k);
        if (mods & KeyModifier::Ctrl) text += "Ctrl+";
        if (mods & KeyModifier::Alt) text += "Alt+";
        if (mods & KeyModifier::Shift) text += "Shift+";
        if (mods & KeyModifier::Meta) text += "Meta+";
        if (k->Keycode != Key::None) {
            text += Key::Name(k->Keycode);
        } else {
            const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(k->PhysicalKeycode));
            // A physical key is marked as such, for example "Q (Physical)", to tell it from a
            // binding to the key code of the same name.
            text += (name && *name) ? name : "Unknown";
            text += " (Physical)";
        }
        return text;
    }
    if (auto* m = dynamic_cast<const InputEventMouseButton*>(&event)) return fmt::format("Mouse Button {}", m->ButtonIndex);
    if (auto* j = dynamic_cast<const InputEventJoypadButton*>(&event)) return fmt::format("Joypad Button {}", j->ButtonIndex);
    if (auto* j = dynamic_cast<const InputEventJoypadMotion*>(&event))
        return fmt::format("Joypad Axis {} {}", j->Axis, j->AxisValue < 0 ? "-" : "+");
    if (dynamic_cast<const InputEventMouseMotion*>(&event)) return "Mouse Motion";
    if (auto* t = dynamic_cast<const InputEventScreenTouch*>(&event)) return fmt::format("Touch {}", t->Index);
    if (auto* d = dynamic_cast<const InputEventScreenDrag*>(&event)) return fmt::format("Drag {}", d->Index);
    if (auto* t = dynamic_cast<const InputEventText*>(&event)) return "Text " + t->Text;
    return "Input Event";
}

// Keeps what identifies a binding, not the state of the moment: Pressed and Echo are not written.
// For a kind that cannot be bound, d keeps the kind it was created with.
InputEventData InputMap::ToData(const InputEvent& event) {
    InputEventData d;
    if (auto* k = dynamic_cast<const InputEventKey*>(&event)) {
        d.kind = InputEventData::Kind::Key;
        d.keycode = k->Keycode;
        d.physicalKeycode = k->PhysicalKeycode;
        d.alt = k->AltPressed;
        d.shift = k->ShiftPressed;
        d.ctrl = k->CtrlPressed;
        d.meta = k->MetaPressed;
    } else if (auto* m = dynamic_cast<const InputEventMouseButton*>(&event)) {
        d.kind = InputEventData::Kind::MouseButton;
        d.buttonIndex = m->ButtonIndex;
    } else if (auto* j = dynamic_cast<const InputEventJoypadButton*>(&event)) {
        d.kind = InputEventData::Kind::JoyButton;
        d.buttonIndex = j->ButtonIndex;
    } else if (auto* j = dynamic_cast<const InputEventJoypadMotion*>(&event)) {
        d.kind = InputEventData::Kind::JoyMotion;
        d.axis = j->Axis;
        d.axisValue = j->AxisValue;
    }
    return d;
}

// Rebuilds a binding from its data. Buttons and keys come back as not pressed, which does no harm
// because Match reads the pressed state from the incoming event. Kind::None gives null, so the
// caller has to check.
std::shared_ptr<InputEvent> InputMap::FromData(const InputEventData& d) {
    switch (d.kind) {
        case InputEventData::Kind::Key: {
            auto k = std::make_shared<InputEventKey>(static_cast<int>(d.keycode), false);
            k->PhysicalKeycode = static_cast<int>(d.physicalKeycode);
            k->AltPressed = d.alt;
            k->ShiftPressed = d.shift;
            k->CtrlPressed = d.ctrl;
            k->MetaPressed = d.meta;
            return k;
        }
        case InputEventData::Kind::MouseButton:
            return std::make_shared<InputEventMouseButton>(static_cast<int>(d.buttonIndex), false);
        case InputEventData::Kind::JoyButton:
            // Device keeps its default of -1 here and for JoyMotion below, so the rebuilt binding
            // answers to any controller.
            return std::make_shared<InputEventJoypadButton>(static_cast<int>(d.buttonIndex), false);
        case InputEventData::Kind::JoyMotion:
            return std::make_shared<InputEventJoypadMotion>(static_cast<int>(d.axis), static_cast<float>(d.axisValue));
        case InputEventData::Kind::None: break;
    }
    return nullptr;
}

// A joypad motion answers false however far the stick is pushed, because whether it counts as
// pressed depends on an action's deadzone. EventIsActionPressed can answer that.
bool InputMap::IsPressed(const InputEvent& event) {
    if (auto* e = dynamic_cast<const InputEventKey*>(&event)) return e->Pressed;
    if (auto* e = dynamic_cast<const InputEventMouseButton*>(&event)) return e->Pressed;
    if (auto* e = dynamic_cast<const InputEventJoypadButton*>(&event)) return e->Pressed;
    if (auto* e = dynamic_cast<const InputEventScreenTouch*>(&event)) return e->Pressed;
    return false;
}

bool InputMap::IsEcho(const InputEvent& event) {
    auto* e = dynamic_cast<const InputEventKey*>(&event);
    return e && e->Echo;
}

// True for releases as well as presses, and for any motion of a bound axis, even back to the
// centre. Use the two methods below to tell them apart.
bool InputMap::EventIsAction(const InputEvent& event, std::string_view action, bool exactMatch) const {
    const Action* a = FindAction(action);
    if (!a) return false;
    for (auto& b : a->events)
        if (Match(*b, event, exactMatch, a->deadzone).Matched) return true;
    return false;
}

bool InputMap::EventIsActionPressed(const InputEvent& event, std::string_view action, bool allowEcho,
                                    bool exactMatch) const {
    if (!allowEcho && IsEcho(event)) return false;
    const Action* a = FindAction(action);
    if (!a) return false;
    for (auto& b : a->events) {
        const ActionMatch m = Match(*b, event, exactMatch, a->deadzone);
        // One pressed binding is enough. The search goes on past a binding that matched without
        // being pressed, since an action may hold both directions of one axis and only one of them
        // is pressed by a given motion.
        if (m.Matched && m.Pressed) return true;
    }
    return false;
}

// Judges the event alone, not whether the action was held before. With a deadzone of 0.5, a stick
// moved from 0 to 0.1 already answers true. For keys exactMatch changes nothing here, since Match
// skips the modifiers on a release.
bool InputMap::EventIsActionReleased(const InputEvent& event, std::string_view action, bool exactMatch) const {
    const Action* a = FindAction(action);
    if (!a) return false;
    for (auto& b : a->events) {
        const ActionMatch m = Match(*b, event, exactMatch, a->deadzone);
        if (m.Matched && !m.Pressed) return true;
    }
    return false;
}

} // namespace Engine
