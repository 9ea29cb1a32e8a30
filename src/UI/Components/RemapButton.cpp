// The rebinding button; see RemapButton.h.
#include "UI/Components/RemapButton.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventAsText.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/StyleBoxTexture.h"
#include "Global/Global.h"
#include "Global/InputConfig.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"

using Engine::InputEvent;
using Engine::InputEventJoypadButton;
using Engine::InputEventJoypadMotion;
using Engine::InputEventKey;

namespace {
const Log& Logger() {
    static const Log log("RemapButton");
    return log;
}

// These three casts give null for a null event or one of another kind, so callers can test and use
// the result in one step.
const InputEventKey* AsKey(const InputEvent* e) { return dynamic_cast<const InputEventKey*>(e); }
const InputEventJoypadButton* AsButton(const InputEvent* e) { return dynamic_cast<const InputEventJoypadButton*>(e); }
const InputEventJoypadMotion* AsMotion(const InputEvent* e) { return dynamic_cast<const InputEventJoypadMotion*>(e); }

bool IsEnterKey(const InputEvent* e) {
    const auto* k = AsKey(e);
    return k && (k->Keycode == Engine::Key::Enter || k->Keycode == Engine::Key::KeypadEnter);
}
// Any code other than the main Enter yields the main Enter, so call it only after IsEnterKey has
// said yes.
int EnterPartner(int keycode) { return keycode == Engine::Key::Enter ? Engine::Key::KeypadEnter : Engine::Key::Enter; }

// A binding made from a captured event: pressed, not handled, nothing of the device.
RemapButton::EventPtr AsBinding(const InputEvent& event) {
    // The physical code is copied along with the keycode because GetKeyCode falls back on it when
    // the keycode is None.
    if (const auto* k = AsKey(&event)) {
        auto copy = std::make_shared<InputEventKey>(k->Keycode, true, k->GetModifiers());
        copy->PhysicalKeycode = k->PhysicalKeycode;
        return copy;
    }
    if (const auto* b = AsButton(&event)) return std::make_shared<InputEventJoypadButton>(b->ButtonIndex, true);
    if (const auto* m = AsMotion(&event)) return std::make_shared<InputEventJoypadMotion>(m->Axis, m->AxisValue);
    // Capture dereferences the result, so other kinds of event must be turned away first, as
    // IsCountedPress does.
    return nullptr;
}

std::string WithoutPhysical(std::string text) {
    constexpr std::string_view suffix = " (Physical)";
    // Removes the first occurrence only: "F13 (Physical)" becomes "F13".
    if (const auto at = text.find(suffix); at != std::string::npos) text.erase(at, suffix.size());
    return text;
}

Engine::TexturePtr LoadGlyph(const std::string& path) {
    return path.empty() ? nullptr : Global::Resources().GetAs<Engine::Texture>(path);
}
} // namespace

RemapButton::RemapButton(std::string name) : Engine::Button(std::move(name)) {
    // Toggling drives the capture: OnToggled starts it on press and ends it on release.
    SetToggleMode(true);
    SetThemeTypeVariation("RemapButton");
    SetCustomMinimumSize({200, 48});
    SetIconAlignment(Engine::HorizontalAlignment::Center);
    SetIconMaxWidth(40);
    AddThemeFontSizeOverride("font_size", PlatformAPI::IsUsingPhone() ? 34 : 22);
    SetFocusMode(Engine::FocusMode::All);
    // FindDuplicateBinding finds the other rows through this group.
    AddToGroup(RemapButtonGroup);
    // The capture countdown has to run while the game is paused.
    SetProcessMode(Engine::ProcessMode::Always);
}

void RemapButton::Ready() {
    // Per-frame work is needed only during a capture, and OnToggled turns it on.
    SetProcess(false);
    TakeCommittedBinding();
    UpdateButtonText();
    // One frame later, as the rows are all set up by then.
    Engine::CallNextFrame([self = Engine::WeakRef<RemapButton>(this)] {
        if (RemapButton* button = self.Get())
            Global::Inputs().MappingsUpdated.Connect(button, [button] { button->UpdateButtonText(); });
    });
}

void RemapButton::SetAction(std::string action) {
    _Action = std::move(action);
    // The binding that cancelling restores belongs to one action, so it is taken afresh when the
    // action changes.
    TakeCommittedBinding();
    UpdateButtonText();
}

void RemapButton::SetType(InputType type) {
    if (type == _Type) return;
    _Type = type;
    TakeCommittedBinding();
    HideGlyph();
    UpdateButtonText();
}

void RemapButton::TakeCommittedBinding() {
    const EventPtr current = GetCurrentInputEvent();
    // A clone, so that later edits to the input map cannot alter what CancelChanges puts back.
    OriginalInputEvent = current ? Engine::InputMap::Clone(*current) : nullptr;
}

// ---- reading the binding ----

RemapButton::EventPtr RemapButton::GetCurrentInputEvent() const {
    // A row without an action is legitimate and gives null quietly; an action without a fitting
    // event is logged.
    if (_Action.empty()) return nullptr;
    const auto& events = Engine::InputMap::Get().ActionGetEvents(_Action);
    if (events.empty()) {
        Logger().Error("No inputs found for action '{}'!", _Action);
        return nullptr;
    }
    std::vector<EventPtr> kept;
    for (const auto& e : events)
        if (MatchesInputType(*e, _Type)) kept.push_back(e);
    // Pad buttons before axes, any key before keypad Enter.
    const auto rank = [](const InputEvent& e) {
        if (AsMotion(&e)) return 1;
        if (const auto* k = AsKey(&e); k && k->Keycode == Engine::Key::KeypadEnter) return 1;
        return 0;
    };
    // The stable sort keeps the map's order among equals: keypad Enter, E, Space becomes E, Space,
    // keypad Enter, and E is returned.
    std::stable_sort(kept.begin(), kept.end(), [&](const EventPtr& a, const EventPtr& b) { return rank(*a) < rank(*b); });
    if (kept.empty()) {
        Logger().Error("No inputs found for action '{}' after filtering!", _Action);
        return nullptr;
    }
    return kept.front();
}

bool RemapButton::MatchesInputType(const InputEvent& event, InputType type) {
    if (type == InputType::Keyboard) return AsKey(&event) != nullptr;
    // Every type other than Keyboard counts as the pad, with both buttons and axes.
    return AsButton(&event) || AsMotion(&event);
}

bool RemapButton::EventsAreEqual(const InputEvent* a, const InputEvent* b) {
    // Null equals nothing, not even another null, so an unbound row never counts as a duplicate.
    if (!a || !b) return false;
    if (const auto* ka = AsKey(a)) {
        const auto* kb = AsKey(b);
        // Compares resolved codes and leaves modifiers out: E and Ctrl+E are equal here, and so
        // are an event with keycode 'e' and one that holds only that key's place.
        return kb && GetKeyCode(*ka) == GetKeyCode(*kb);
    }
    if (const auto* ba = AsButton(a)) {
        const auto* bb = AsButton(b);
        return bb && ba->ButtonIndex == bb->ButtonIndex;
    }
    if (const auto* ma = AsMotion(a)) {
        const auto* mb = AsMotion(b);
        // The axis value is part of the binding, since its sign tells the two directions of a
        // stick apart.
        return mb && ma->Axis == mb->Axis && ma->AxisValue == mb->AxisValue;
    }
    return false;
}

int RemapButton::GetKeyCode(const InputEventKey& key) {
    if (key.Keycode != Engine::Key::None) return key.Keycode;
    // Only the key's place is known: the code that place gives on a US layout.
    const int scancode = key.PhysicalKeycode;
    // SDL numbers the letters in a row from A, so scancode 8 is four past A and gives 'e'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'a' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    // SDL puts 0 after 9, so it falls outside the run above and needs its own line.
    if (scancode == SDL_SCANCODE_0) return '0';
    // The macro forms the code that SDL gives keys without a character, such as arrows and
    // function keys. Zero stays zero and means no key.
    return scancode == 0 ? 0 : SDL_SCANCODE_TO_KEYCODE(scancode);
}

std::string RemapButton::GetKeyEventText(const InputEventKey& key) {
    const int code = GetKeyCode(key);
    switch (code) {
        case SDLK_SPACE: return "Space";
        case SDLK_ESCAPE: return "Esc";
        case SDLK_RETURN: return "Enter";
        case SDLK_KP_ENTER: return "KP Enter";
        case SDLK_TAB: return "Tab";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_INSERT: return "Insert";
        case SDLK_DELETE: return "Delete";
        case SDLK_PRINTSCREEN: return "Print";
        case SDLK_HOME: return "Home";
        case SDLK_END: return "End";
        case SDLK_LEFT: return "Left";
        case SDLK_UP: return "Up";
        case SDLK_RIGHT: return "Right";
        case SDLK_DOWN: return "Down";
        case SDLK_PAGEUP: return "Page Up";
        case SDLK_PAGEDOWN: return "Page Down";
        // Left and right modifiers share a name but keep separate codes: bindings to the two Shift
        // keys look alike yet are not duplicates.
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return "Shift";
        case SDLK_LCTRL:
        case SDLK_RCTRL: return "Ctrl";
        case SDLK_LALT:
        case SDLK_RALT: return "Alt";
        case SDLK_CAPSLOCK: return "Caps Lock";
        case SDLK_LGUI:
        case SDLK_RGUI: return "Meta";
        case SDLK_MENU:
        case SDLK_APPLICATION: return "Menu";
        case SDLK_KP_MULTIPLY: return "Num *";
        case SDLK_KP_DIVIDE: return "Num /";
        case SDLK_KP_MINUS: return "Num -";
        case SDLK_KP_PERIOD: return "Num .";
        case SDLK_KP_PLUS: return "Num +";
        case SDLK_KP_0: return "Num 0";
        default: break;
    }
    // The codes F1 to F12 are consecutive, so F5 is four past F1 and gives "F5".
    if (code >= SDLK_F1 && code <= SDLK_F12) return fmt::format("F{}", code - SDLK_F1 + 1);
    // Keypad 0 comes after 9 in SDL's order, which is why the switch handles it separately.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return fmt::format("Num {}", code - SDLK_KP_1 + 1);
    // A key that types a character shows it in upper case.
    if (code > 32 && code < 127) return std::string(1, static_cast<char>(std::toupper(code)));
    return WithoutPhysical(Engine::Key::Name(code));
}

std::string RemapButton::GetKeyText() const {
    // An unsaved choice is shown ahead of the map's first event.
    const EventPtr shown = PendingInputEvent ? PendingInputEvent : GetCurrentInputEvent();
    if (!shown) return "";
    if (const auto* key = AsKey(shown.get())) {
        std::string text = GetKeyEventText(*key);
        // A key without a name falls through to the general description below.
        if (!text.empty()) return text;
    }
    return WithoutPhysical(Engine::InputEventAsText::Describe(*shown));
}

// Rounded up, so 4.2 seconds left reads "5" and a running countdown does not show 0.
std::string RemapButton::GetTimerText() const { return std::to_string(static_cast<int>(std::ceil(_Timer))); }

// ---- the label ----

void RemapButton::UpdateButtonText() {
    if (_Action.empty()) {
        SetText("");
        SetIcon(nullptr);
        HideGlyph();
        return;
    }
    // A mapping update can arrive during a capture; the label then keeps the time, and the next
    // frame writes the prompt back.
    if (IsCapturing()) {
        SetIcon(nullptr);
        HideGlyph();
        SetText(fmt::format("{} ({})", GetKeyText(), GetTimerText()));
        return;
    }
    // Removes the capture prompt, because the binding is drawn as an icon or a key cap instead of
    // button text.
    SetText("");
    ShowGlyph();
}

void RemapButton::UpdateTimerText() {
    const std::string prompt = _Type == InputType::Keyboard ? Engine::Tr("UI_REMAP_INPUT_KEY") : Engine::Tr("UI_REMAP_INPUT_BUTTON");
    SetText(prompt + " " + GetTimerText());
}

void RemapButton::ShowGlyph() {
    Engine::GlyphFamily family = Engine::GlyphFamily::Keyboard;
    if (_Type == InputType::Controller) {
        family = Engine::ControllerGlyphs::Get().GetCurrentFamily();
        // A controller row must show pad buttons even while the player is on keyboard or touch, so
        // it falls back to the Xbox set.
        if (family == Engine::GlyphFamily::Keyboard || family == Engine::GlyphFamily::Touch) family = Engine::GlyphFamily::Xbox;
    }
    const Engine::Glyph glyph = Engine::ControllerGlyphs::Get().GetGlyph(_Action, family);
    const Engine::TexturePtr texture = LoadGlyph(glyph.TexturePath);
    // The cap is only for keyboard glyphs that come with a label and a texture. Pad buttons and
    // keys with a complete picture use the plain icon, and a missing texture leaves the icon
    // empty.
    if (family != Engine::GlyphFamily::Keyboard || glyph.Label.empty() || !texture) {
        HideGlyph();
        SetIcon(texture);
        return;
    }
    // A key: its name on a key cap, the cap as wide as the name needs.
    SetIcon(nullptr);
    // Built the first time it is needed, then kept; HideGlyph only hides it.
    if (!_KeyCap) {
        _KeyCap = AddNew<Engine::PanelContainer>("KeyCap");
        _KeyCap->SetMouseFilter(Engine::MouseFilter::Ignore);
        _KeyCapLabel = _KeyCap->AddNew<Engine::Label>("Text");
        _KeyCapLabel->SetAutoTranslate(false);
        _KeyCapLabel->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
        _KeyCapLabel->SetVerticalAlignment(Engine::VerticalAlignment::Center);
        _KeyCapLabel->SetFontSize(PlatformAPI::IsUsingPhone() ? 32 : 20);
        _KeyCapLabel->SetFontColor(Engine::Color(0.12f, 0.13f, 0.16f, 1.0f));
        _KeyCap->SetAnchorsPreset(Engine::LayoutPreset::Center);
    }
    // Made anew each time, since another binding may bring another cap texture.
    auto style = std::make_shared<Engine::StyleBoxTexture>(texture, 12.0f);
    style->SetContentMargin(Engine::SideLeft, 16);
    style->SetContentMargin(Engine::SideRight, 16);
    style->SetContentMargin(Engine::SideTop, 2);
    style->SetContentMargin(Engine::SideBottom, 6);
    _KeyCap->AddThemeStyleboxOverride("panel", style);
    // Uses the row's own key name, so an unsaved choice appears; the glyph's label only decided
    // that a cap is needed.
    _KeyCapLabel->SetText(GetKeyText());
    _KeyCap->Show();
    // Centred in the button at the cap's own size.
    const Engine::Vector2 size = _KeyCap->GetMinimumSize();
    _KeyCap->SetOffset(Engine::SideLeft, -size.x / 2);
    _KeyCap->SetOffset(Engine::SideRight, size.x / 2);
    _KeyCap->SetOffset(Engine::SideTop, -size.y / 2);
    _KeyCap->SetOffset(Engine::SideBottom, size.y / 2);
}

void RemapButton::HideGlyph() {
    if (_KeyCap) _KeyCap->Hide();
}

std::string RemapButton::GetKeyCapText() const {
    return _KeyCap && _KeyCap->IsVisible() && _KeyCapLabel ? _KeyCapLabel->GetText() : "";
}

// ---- capture ----

void RemapButton::OnToggled(bool pressed) {
    if (pressed) {
        _Timer = TimerSeconds;
        SetProcess(true);
        // Capturing through unhandled input means that events consumed elsewhere in the interface
        // do not become bindings.
        SetProcessUnhandledInput(true);
        SetIcon(nullptr);
        HideGlyph();
        UpdateTimerText();
        // Without focus the button does not take keys such as Enter or Space for itself, and they
        // can be captured.
        ReleaseFocus();
    } else {
        StopCapture();
    }
}

void RemapButton::StopCapture() {
    SetProcess(false);
    SetProcessUnhandledInput(false);
    // Reset so the next capture starts with the full time.
    _Timer = TimerSeconds;
    UpdateButtonText();
    // Gives back the focus released at the start, so keyboard and pad navigation goes on from this
    // row; a hidden row must not take it.
    if (IsVisibleInTree()) GrabFocus();
}

void RemapButton::Process(double delta) {
    if (!IsCapturing()) return;
    // The frame's own delta: a capture is not stretched or shortened further by the game speed.
    _Timer -= delta;
    if (_Timer <= 0.0) {
        _Timer = TimerSeconds;
        // Time running out goes through the toggle like any other ending, and the binding stays as
        // it was.
        SetPressed(false);
        return;
    }
    UpdateTimerText();
}

bool RemapButton::IsCountedPress(const InputEvent& event) const {
    if (!MatchesInputType(event, _Type)) return false;
    // Echoes are repeats of a key held down, so holding the key that opened the capture does not
    // bind it. Releases are ignored too.
    if (const auto* k = AsKey(&event)) return k->Pressed && !k->Echo;
    if (const auto* b = AsButton(&event)) return b->Pressed;
    // The absolute value accepts both directions, and the threshold filters out a stick resting
    // slightly off centre.
    if (const auto* m = AsMotion(&event)) return std::abs(m->AxisValue) >= AxisPressThreshold;
    return false;
}

void RemapButton::UnhandledInput(InputEvent& event) {
    if (!IsCapturing() || !IsCountedPress(event)) return;
    // Marked as handled so the same press does not also trigger whatever it is bound to.
    event.SetHandled();
    Capture(event);
}

// Changes the live input map at once, but keeps the choice pending until SaveChanges or
// CancelChanges settles it. A key already used by another row is exchanged with that row, so
// neither action ends up sharing it.
void RemapButton::Capture(const InputEvent& event) {
    const EventPtr binding = AsBinding(event);
    if (RemapButton* other = FindDuplicateBinding(*binding)) {
        SwapBindings(*other);
    } else {
        PendingInputEvent = binding;
        ApplyPendingChange();
    }
    _Timer = TimerSeconds;
    SetPressed(false); // ends the capture and refreshes the label
    UpdateButtonText();
}

RemapButton* RemapButton::FindDuplicateBinding(const InputEvent& event) const {
    // A key captured for the cancel action is never swapped, so it may be one that another row
    // also uses.
    if (AsKey(&event) && _Action == CancelAction) return nullptr;
    Engine::SceneTree* tree = GetTree();
    if (!tree) return nullptr;
    for (Engine::Node* node : tree->GetNodesInGroup(RemapButtonGroup)) {
        auto* other = dynamic_cast<RemapButton*>(node);
        // Pressing this row's own key is not a duplicate: it is erased and added again.
        if (!other || other == this) continue;
        // Compares with the live map, so unsaved changes in other rows count as well.
        const EventPtr theirs = other->GetCurrentInputEvent();
        if (EventsAreEqual(theirs.get(), &event)) return other;
    }
    return nullptr;
}

void RemapButton::SwapBindings(RemapButton& other) {
    // Both bindings are read before either row changes the map. With this row on E and the other
    // on Q, capturing Q leaves this row on Q and the other on E.
    const EventPtr mine = GetCurrentInputEvent();
    const EventPtr theirs = other.GetCurrentInputEvent();
    PendingInputEvent = theirs ? Engine::InputMap::Clone(*theirs) : nullptr;
    // The other row gets a pending change too, so it has to be saved or cancelled along with this
    // one.
    other.PendingInputEvent = mine ? Engine::InputMap::Clone(*mine) : nullptr;
    ApplyPendingChange();
    other.ApplyPendingChange();
    other.UpdateButtonText();
}

void RemapButton::ApplyPendingChange() {
    if (_Action.empty() || !PendingInputEvent) return;
    Engine::InputMap& map = Engine::InputMap::Get();
    // Held by copy: erasing it from the map must not free what is being read.
    const EventPtr pending = PendingInputEvent;
    // Only the event of this row's input type is replaced; the action's bindings on the other
    // device stay.
    if (const EventPtr current = GetCurrentInputEvent()) {
        map.ActionEraseEvent(_Action, *current);
        // The two Enter keys are bound as a pair. Moving from Enter to E has to remove both, or
        // keypad Enter would go on triggering the action.
        if (IsEnterKey(current.get()))
            InputConfig::EraseInputEventByKeyCode(map, _Action, EnterPartner(AsKey(current.get())->Keycode));
    }
    map.ActionAddEvent(_Action, *pending);
    // Adds the other half of the pair. GetCurrentInputEvent ranks keypad Enter last, so the row
    // reports the main Enter whichever one was pressed.
    if (IsEnterKey(pending.get())) map.ActionAddEvent(_Action, InputEventKey(EnterPartner(AsKey(pending.get())->Keycode), true));
}

// ---- save and cancel ----

bool RemapButton::SaveChanges() {
    if (!PendingInputEvent || _Action.empty()) return false;
    OriginalInputEvent = Engine::InputMap::Clone(*PendingInputEvent);
    PendingInputEvent = nullptr;
    UpdateButtonText();
    return true;
}

// Restores through the same path as a new binding: the original becomes the pending event, and
// ApplyPendingChange swaps it for the current one, Enter partner included.
void RemapButton::CancelChanges() {
    if (_Action.empty()) return;
    if (!OriginalInputEvent) {
        // Nothing to put back: the binding made in this dialog goes, with its Enter partner, so
        // that cancelling never leaves it for the next save to write.
        if (PendingInputEvent) {
            Engine::InputMap& map = Engine::InputMap::Get();
            // A local pointer keeps the event alive while it is erased from the map and then read
            // for its Enter partner.
            const EventPtr pending = PendingInputEvent;
            map.ActionEraseEvent(_Action, *pending);
            if (IsEnterKey(pending.get()))
                InputConfig::EraseInputEventByKeyCode(map, _Action, EnterPartner(AsKey(pending.get())->Keycode));
        }
        PendingInputEvent = nullptr;
        UpdateButtonText();
        return;
    }
    // Cloned so the original stays apart from the map and can be restored again.
    PendingInputEvent = Engine::InputMap::Clone(*OriginalInputEvent);
    ApplyPendingChange();
    // Cleared after applying, so SaveChanges does not report the restored binding as a change.
    PendingInputEvent = nullptr;
    UpdateButtonText();
}
