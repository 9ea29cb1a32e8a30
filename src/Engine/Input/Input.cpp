// Input state and the delivery path; see Input.h.
#include "Engine/Input/Input.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <array>
#include <fmt/format.h>

#include "Engine/Core/EngineLog.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"

namespace Engine {

namespace {
// Keeps the list free of duplicates: a repeated press adds nothing, and one release is enough to
// let go. Releasing a code that is not held does nothing.
void SetHeld(std::vector<int>& held, int code, bool down) {
    const auto it = std::find(held.begin(), held.end(), code);
    if (down && it == held.end()) held.push_back(code);
    if (!down && it != held.end()) held.erase(it);
}
bool IsHeld(const std::vector<int>& held, int code) { return std::find(held.begin(), held.end(), code) != held.end(); }

// What holds an action down: the key, button or axis direction of the event, and the pad.
// Named by the input rather than by the binding's place in the list, so a binding list that
// changes while a key is held still lets go when the key comes up.
std::uint64_t SourceId(const InputEvent& binding, const InputEvent& event) {
    // Kind sits in the top four bits, the device in bits 32 to 47 and the code in the low 32.
    // Button 3 on pad 1 gives 0x4000000100000003. Narrowing the device to 16 bits first keeps a
    // negative number from spilling into the kind.
    auto pack = [](std::uint64_t kind, int device, std::uint32_t code) {
        return kind << 60 | (static_cast<std::uint64_t>(static_cast<std::uint16_t>(device)) << 32) | code;
    };
    if (auto* k = dynamic_cast<const InputEventKey*>(&event)) {
        auto* b = dynamic_cast<const InputEventKey*>(&binding);
        // The binding decides which of the event's two key numbers names the source. The separate
        // kinds keep a keycode and a physical code of equal value apart.
        return b && b->Keycode != Key::None ? pack(1, 0, static_cast<std::uint32_t>(k->Keycode))
                                            : pack(2, 0, static_cast<std::uint32_t>(k->PhysicalKeycode));
    }
    if (auto* m = dynamic_cast<const InputEventMouseButton*>(&event)) return pack(3, 0, static_cast<std::uint32_t>(m->ButtonIndex));
    if (auto* j = dynamic_cast<const InputEventJoypadButton*>(&event))
        return pack(4, j->Device, static_cast<std::uint32_t>(j->ButtonIndex));
    if (auto* j = dynamic_cast<const InputEventJoypadMotion*>(&event)) {
        auto* b = dynamic_cast<const InputEventJoypadMotion*>(&binding);
        const std::uint32_t negative = b && b->AxisValue < 0.0f ? 1u : 0u;
        // Each direction of an axis is a source of its own: axis 1 gives code 2 for a positive
        // binding and 3 for a negative one. An action bound to both directions can therefore drop
        // one without touching the other.
        return pack(5, j->Device, static_cast<std::uint32_t>(j->Axis) * 2u + negative);
    }
    return 0;
}

// Lets the cursor methods keep their settings without touching SDL while no video is running.
bool VideoReady() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
} // namespace

Input& Input::Get() {
    static Input input;
    return input;
}

// State and actions are updated before delivery, so a handler in the scene tree that polls Input
// already sees this event's effect. Without a tree only the state changes. The emulated mouse
// event comes last, after the touch itself has been delivered.
void Input::ParseInputEvent(InputEvent& event) {
    UpdateState(event);
    UpdateActions(event);
    if (SceneTree* tree = SceneTree::Instance()) tree->PushInput(event);
    if (_EmulateMouse) EmulateMouse(event);
}

// Only the first finger acts as the mouse; others would make the pointer jump between them. The
// synthetic event takes the full path through ParseInputEvent, and being a mouse event it matches
// neither branch here, so the recursion ends after one step.
void Input::EmulateMouse(const InputEvent& event) {
    if (auto* t = dynamic_cast<const InputEventScreenTouch*>(&event); t && t->Index == 0) {
        InputEventMouseButton mb(MouseButton::Left, t->Pressed, t->Position);
        ParseInputEvent(mb);
    } else if (auto* d = dynamic_cast<const InputEventScreenDrag*>(&event); d && d->Index == 0) {
        InputEventMouseMotion mm(d->Position, d->Relative);
        // Button n is bit n - 1 of the mask, so the drag reads as motion with the left button
        // held.
        mm.ButtonMask = 1 << (MouseButton::Left - 1);
        ParseInputEvent(mm);
    }
}

void Input::UpdateState(const InputEvent& event) {
    if (auto* k = dynamic_cast<const InputEventKey*>(&event)) {
        // The two key numbers are tracked separately, and an event lacking one leaves that list
        // alone.
        if (k->Keycode != Key::None) SetHeld(_KeysDown, k->Keycode, k->Pressed);
        if (k->PhysicalKeycode != 0) SetHeld(_PhysicalDown, k->PhysicalKeycode, k->Pressed);
    } else if (auto* mb = dynamic_cast<const InputEventMouseButton*>(&event)) {
        SetHeld(_MouseDown, mb->ButtonIndex, mb->Pressed);
        _MousePosition = mb->Position;
    } else if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(&event)) {
        _MousePosition = mm->Position;
    } else if (auto* jb = dynamic_cast<const InputEventJoypadButton*>(&event)) {
        // Events from a pad that was not announced through JoyConnected are dropped here. The list
        // grows on demand: a first event for button 5 makes six entries, the other five not
        // pressed.
        if (Joypad* pad = FindJoypad(jb->Device); pad && jb->ButtonIndex >= 0) {
            if (static_cast<std::size_t>(jb->ButtonIndex) >= pad->buttons.size()) pad->buttons.resize(jb->ButtonIndex + 1);
            pad->buttons[jb->ButtonIndex] = jb->Pressed;
        }
    } else if (auto* jm = dynamic_cast<const InputEventJoypadMotion*>(&event)) {
        if (Joypad* pad = FindJoypad(jm->Device); pad && jm->Axis >= 0) {
            if (static_cast<std::size_t>(jm->Axis) >= pad->axes.size()) pad->axes.resize(jm->Axis + 1);
            // Stored raw; the deadzone applies to actions only, in UpdateActions.
            pad->axes[jm->Axis] = jm->AxisValue;
        }
    }
}

void Input::UpdateActions(const InputEvent& event) {
    // A key repeat changes nothing about what is held. Let through, it would press an action again
    // after ReleaseAll while the key is still down.
    if (InputMap::IsEcho(event)) return;
    const InputMap& map = InputMap::Get();
    for (const InputMap::Action& actionRef : map.GetActionList()) {
        const InputMap::Action* action = &actionRef;
        const std::string& name = action->name;
        bool touched = false;
        ActionState* state = nullptr;
        for (std::size_t i = 0; i < action->events.size(); ++i) {
            // The loose match decides whether the event concerns this binding at all; the exact
            // match below only marks the source for queries that ask for it.
            const ActionMatch any = InputMap::Match(*action->events[i], event, false, action->deadzone);
            if (!any.Matched) continue;
            // The entry is made on the first match, so an action never touched has no state and
            // reads as released.
            if (!state) state = &_Actions[name];
            const ActionMatch exact = InputMap::Match(*action->events[i], event, true, action->deadzone);
            const std::uint64_t id = SourceId(*action->events[i], event);
            // With two keys bound to one action, each press adds its own source. Letting go of one
            // erases only that source, and the action stays pressed through the other.
            if (any.Pressed) state->sources[id] = Source{true, exact.Pressed, any.Strength};
            else state->sources.erase(id);
            touched = true;
        }
        if (!touched) continue;
        bool pressed = false, exactPressed = false;
        float strength = 0.0f, exactStrength = 0.0f;
        // The totals are rebuilt from the remaining sources, and the strongest wins: with 0.4 and
        // 1.0 held the strength is 1.0, and it falls back to 0.4 when the stronger one lets go.
        for (auto& [id, s] : state->sources) {
            pressed = true;
            strength = std::max(strength, s.strength);
            if (s.exact) {
                exactPressed = true;
                exactStrength = std::max(exactStrength, s.strength);
            }
        }
        // Frames are stamped only when the total flips, so a second key pressed while the first is
        // held does not count as a new press. The exact state flips on its own and keeps its own
        // frames.
        if (pressed != state->pressed) (pressed ? state->pressedFrame : state->releasedFrame) = _Frame;
        if (exactPressed != state->exactPressed) (exactPressed ? state->exactPressedFrame : state->exactReleasedFrame) = _Frame;
        state->pressed = pressed;
        state->exactPressed = exactPressed;
        state->strength = strength;
        state->exactStrength = exactStrength;
    }
}

// Null means no input has matched the action yet; the queries below read that as not pressed, with
// strength 0.
const Input::ActionState* Input::FindState(std::string_view action) const {
    const auto it = _Actions.find(action);
    return it == _Actions.end() ? nullptr : &it->second;
}

bool Input::IsActionPressed(std::string_view action, bool exactMatch) const {
    const ActionState* s = FindState(action);
    return s && (exactMatch ? s->exactPressed : s->pressed);
}

bool Input::IsActionJustPressed(std::string_view action, bool exactMatch) const {
    const ActionState* s = FindState(action);
    if (!s) return false;
    // True only while the action is still held and _Frame is the frame of the press. A press and
    // release within one frame reads as just released, not as just pressed.
    return exactMatch ? s->exactPressed && s->exactPressedFrame == _Frame : s->pressed && s->pressedFrame == _Frame;
}

bool Input::IsActionJustReleased(std::string_view action, bool exactMatch) const {
    const ActionState* s = FindState(action);
    if (!s) return false;
    return exactMatch ? !s->exactPressed && s->exactReleasedFrame == _Frame : !s->pressed && s->releasedFrame == _Frame;
}

float Input::GetActionStrength(std::string_view action, bool exactMatch) const {
    const ActionState* s = FindState(action);
    return s ? (exactMatch ? s->exactStrength : s->strength) : 0.0f;
}

bool Input::IsKeyPressed(int keycode) const { return IsHeld(_KeysDown, keycode); }
bool Input::IsPhysicalKeyPressed(int physicalKeycode) const { return IsHeld(_PhysicalDown, physicalKeycode); }
bool Input::IsMouseButtonPressed(int button) const { return IsHeld(_MouseDown, button); }

bool Input::IsJoyButtonPressed(int device, int button) const {
    const Joypad* pad = FindJoypad(device);
    // A button beyond the list has never sent an event, so it counts as up.
    return pad && button >= 0 && static_cast<std::size_t>(button) < pad->buttons.size() && pad->buttons[button];
}

float Input::GetJoyAxis(int device, int axis) const {
    const Joypad* pad = FindJoypad(device);
    return (pad && axis >= 0 && static_cast<std::size_t>(axis) < pad->axes.size()) ? pad->axes[axis] : 0.0f;
}

// The pointer goes into _Joypads, so it is good only until a pad is added or removed.
Input::Joypad* Input::FindJoypad(int device) {
    for (auto& p : _Joypads)
        if (p.device == device) return &p;
    return nullptr;
}

const Input::Joypad* Input::FindJoypad(int device) const {
    for (auto& p : _Joypads)
        if (p.device == device) return &p;
    return nullptr;
}

void Input::JoyConnected(int device, std::string name) {
    // A second announcement of the same device is ignored and keeps the first name.
    if (FindJoypad(device)) return;
    // Logged before the next line moves the name away.
    EngineLog::Info("Input", fmt::format("Controller {} connected: {}", device, name));
    _Joypads.push_back(Joypad{device, std::move(name), {}, {}});
    JoyConnectionChanged.Emit(device, true);
}

void Input::JoyDisconnected(int device) {
    const auto it = std::find_if(_Joypads.begin(), _Joypads.end(), [&](const Joypad& p) { return p.device == device; });
    if (it == _Joypads.end()) return;
    // Let go of what the pad held, so no action stays pressed by a controller that is gone.
    for (std::size_t b = 0; b < it->buttons.size(); ++b)
        if (it->buttons[b]) {
            InputEventJoypadButton release(static_cast<int>(b), false, device);
            // Goes straight to UpdateActions: the scene tree gets no event for these releases, and
            // the button list being walked stays unchanged.
            UpdateActions(release);
        }
    for (std::size_t a = 0; a < it->axes.size(); ++a)
        if (it->axes[a] != 0.0f) {
            // A value of 0 stands for the stick or trigger back at rest, which lets go of the
            // directions it held.
            InputEventJoypadMotion centre(static_cast<int>(a), 0.0f, device);
            UpdateActions(centre);
        }
    // Removed only after the loops, which still read from it, and before the signal, so listeners
    // no longer find the pad.
    _Joypads.erase(it);
    EngineLog::Info("Input", fmt::format("Controller {} disconnected", device));
    JoyConnectionChanged.Emit(device, false);
}

std::vector<int> Input::GetConnectedJoypads() const {
    std::vector<int> ids;
    for (auto& p : _Joypads) ids.push_back(p.device);
    return ids;
}

std::string Input::GetJoyName(int device) const {
    const Joypad* pad = FindJoypad(device);
    return pad ? pad->name : std::string();
}

void Input::SetMouseMode(MouseMode mode) {
    _MouseMode = mode;
    // Every mode other than Visible hides the cursor.
    if (VideoReady()) SDL_ShowCursor(mode == MouseMode::Visible ? SDL_ENABLE : SDL_DISABLE);
}

void Input::SetDefaultCursorShape(CursorShape shape) {
    _CursorShape = shape;
    if (!VideoReady()) return;
    // Each system cursor is created on first use and kept for the rest of the process, so changing
    // back and forth creates nothing new.
    static std::array<SDL_Cursor*, 11> cursors{};
    // Indexed by the value of CursorShape, so the order must follow that enum.
    static constexpr std::array<SDL_SystemCursor, 11> kinds{
        SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_HAND, SDL_SYSTEM_CURSOR_CROSSHAIR,
        SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_SIZEALL, SDL_SYSTEM_CURSOR_NO,
        SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZEALL};
    const auto i = static_cast<std::size_t>(shape);
    if (i >= kinds.size()) return;
    if (!cursors[i]) cursors[i] = SDL_CreateSystemCursor(kinds[i]);
    // If SDL could not create the cursor, the one on screen stays.
    if (cursors[i]) SDL_SetCursor(cursors[i]);
}

// Lets go of everything at once without sending events. Pads stay connected and only their buttons
// and axes return to rest.
void Input::ReleaseAll() {
    _KeysDown.clear();
    _PhysicalDown.clear();
    _MouseDown.clear();
    for (auto& p : _Joypads) {
        std::fill(p.buttons.begin(), p.buttons.end(), false);
        std::fill(p.axes.begin(), p.axes.end(), 0.0f);
    }
    for (auto& [name, s] : _Actions) {
        s.sources.clear();
        // Stamped before the flags are cleared, since only actions that were held count as
        // released in this frame. IsActionJustReleased then reports them as for a normal release.
        if (s.pressed) s.releasedFrame = _Frame;
        if (s.exactPressed) s.exactReleasedFrame = _Frame;
        s.pressed = s.exactPressed = false;
        s.strength = s.exactStrength = 0.0f;
    }
}

// Listeners go first and the pads are dropped without a signal. Only the stored mouse mode and
// cursor shape go back to their defaults; SDL's cursor is not touched.
void Input::Reset() {
    JoyConnectionChanged.DisconnectAll();
    _KeysDown.clear();
    _PhysicalDown.clear();
    _MouseDown.clear();
    _Joypads.clear();
    _Actions.clear();
    _MousePosition = {};
    _EmulateMouse = false;
    _MouseMode = MouseMode::Visible;
    _CursorShape = CursorShape::Arrow;
}

} // namespace Engine
