// The cheat-menu openers; see CheatInput.h.
#include "UI/Components/CheatInput.h"

#include <algorithm>
#include <cctype>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventAsText.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/UI/Gui.h"
#include "Game.h"
#include "Global/Platform/PlatformAPI.h"
#include "UI/Dialog/CheatMenu.h"

namespace {
// Shifts everything one place towards the front, drops the oldest entry and puts the new one at
// the back: 1, 2, 3 with 4 pushed becomes 2, 3, 4. A pattern therefore matches whatever was
// entered before it.
template <class T, std::size_t N>
void Push(std::array<T, N>& buffer, T value) {
    std::move(buffer.begin() + 1, buffer.end(), buffer.begin());
    buffer.back() = value;
}
} // namespace

CheatInput::CheatInput() : Engine::Node("CheatInput") {
    // The fill values occur in none of the patterns, so a buffer that is only partly filled cannot
    // match.
    _Chars.fill('x');
    _Buttons.fill(-1);
    _Clicks.fill(-1);
    SetProcessMode(Engine::ProcessMode::Always);
}

void CheatInput::EnterTree() {
    SetProcess(true);
    if (Engine::SceneTree* tree = GetTree())
        _Watcher = tree->AddInputWatcher([this](const Engine::InputEvent& event) { Watch(event); }, this);
}

// The watcher's callback holds a plain pointer to this node, so it is cut off when the node leaves
// the tree.
void CheatInput::ExitTree() { _Watcher.Disconnect(); }

void CheatInput::Process(double) {
    // The click window counts real time whatever the game speed.
    if (_ClickTimer > 0.0 && GetTree()) _ClickTimer -= GetTree()->GetRealDelta();
}

void CheatInput::Watch(const Engine::InputEvent& event) {
    if (Game::IsDialogOpen || PlatformAPI::GetShouldIgnoreInputs()) return;
    if (const auto* key = dynamic_cast<const Engine::InputEventKey*>(&event)) {
        if (!key->Pressed || key->Echo) return;
        AppendChar(key->PhysicalKeycode != 0
                       ? Engine::InputEventAsText::PhysicalKeyText(key->PhysicalKeycode, key->GetModifiers())
                       : Engine::InputEventAsText::KeyText(key->Keycode, key->GetModifiers()));
    } else if (const auto* pad = dynamic_cast<const Engine::InputEventJoypadButton*>(&event)) {
        if (pad->Pressed) AppendButton(pad->ButtonIndex);
    } else if (const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) {
        if (!mouse->Pressed) return;
        const Engine::Gui* gui = GetTree() ? Engine::Gui::Find(GetTree()) : nullptr;
        // AppendMouse compares with the screen rectangle in design coordinates, so the window
        // position is converted first when an interface is present.
        AppendMouse(gui ? gui->WindowToDesign(mouse->Position) : mouse->Position);
    }
}

void CheatInput::AppendChar(std::string_view text) {
    for (const char c : text) {
        Push(_Chars, c);
        std::string typed(_Chars.begin(), _Chars.end());
        // Only the copy is lowered, so case does not matter. The parameter is unsigned because
        // tolower is undefined for negative char values.
        std::transform(typed.begin(), typed.end(), typed.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        if (typed == OpenCheatMenuString) {
            _Chars.fill('x');
            OnMatch();
            return;
        }
    }
}

void CheatInput::AppendButton(int button) {
    Push(_Buttons, button);
    if (_Buttons != OpenCheatMenuJoy) return;
    _Buttons.fill(-1);
    OnMatch();
}

void CheatInput::AppendMouse(Engine::Vector2 position) {
    // Checked before the push: after a pause of 1.6 seconds the timer has run out, the old clicks
    // are dropped and this one counts as the first of a new try.
    if (_ClickTimer <= 0.0) _Clicks.fill(-1);
    const Engine::Rect2 screen = Game::ScreenRect();
    // The left half gives 0 and the right half 1, with the exact middle counting as right: on a
    // screen 1920 wide starting at 0, 959 gives 0 and 960 gives 1.
    Push(_Clicks, position.x >= screen.position.x + screen.size.x / 2 ? 1 : 0);
    _ClickTimer = MouseMaxTimeBetweenClicksSeconds;
    if (_Clicks != OpenCheatMenuMouse) return;
    _Clicks.fill(-1);
    // The click that completes the pattern is still being delivered: open at the frame's end.
    Engine::CallDeferred([self = Engine::WeakRef<CheatInput>(this)] {
        if (CheatInput* input = self.Get()) input->OnMatch();
    });
}

void CheatInput::OnMatch() {
    IsCheatMenuUnlocked = true;
    CheatMenu::Show();
    CheatMenuUnlocked.Emit();
    _logger.Info("Cheat menu unlocked!");
}
