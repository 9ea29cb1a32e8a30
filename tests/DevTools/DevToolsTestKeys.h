// Key presses and prompt answers for the developer tools' tests: keys held and let go through
// the input layer as a player's keyboard would send them, and the tree searched for what the
// tools opened (prompts, toasts).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "DevTools/QuickTextPrompt.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/UI/Control.h"
#include "Engine/Input/InputEventText.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/UI/Label.h"
#include "UI/Components/Toast.h"

namespace DevToolsTest {

// Holds the modifiers, presses the key, lets everything go; whether the key's press was handled.
inline bool PressKeys(std::initializer_list<int> modifiers, int key) {
    Engine::Input& input = Engine::Input::Get();
    int mods = 0;
    for (int modifier : modifiers) {
        Engine::InputEventKey down(modifier, true, mods);
        input.ParseInputEvent(down);
        mods |= Engine::Key::ModifierBit(modifier);
    }
    Engine::InputEventKey press(key, true, mods);
    input.ParseInputEvent(press);
    const bool handled = press.IsHandled();
    Engine::InputEventKey release(key, false, mods);
    input.ParseInputEvent(release);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) {
        mods &= ~Engine::Key::ModifierBit(*it);
        Engine::InputEventKey up(*it, false, mods);
        input.ParseInputEvent(up);
    }
    return handled;
}

// A left click at the middle of the control, the pointer moved there first.
inline bool Click(const Engine::Control* control) {
    if (!control) return false;
    const Engine::Rect2 rect = control->GetGlobalRect();
    const Engine::Vector2 at = rect.position + rect.size * 0.5f;
    Engine::Input& input = Engine::Input::Get();
    Engine::InputEventMouseMotion move(at, {});
    input.ParseInputEvent(move);
    Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, at);
    input.ParseInputEvent(press);
    const bool handled = press.IsHandled();
    Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, at);
    input.ParseInputEvent(release);
    return handled;
}

inline void TypeText(const std::string& text) {
    Engine::InputEventText typed(text);
    Engine::Input::Get().ParseInputEvent(typed);
}

template <class T>
void CollectNodes(Engine::Node* node, std::vector<T*>& out) {
    if (!node) return;
    if (auto* hit = dynamic_cast<T*>(node)) out.push_back(hit);
    for (Engine::Node* child : node->GetChildren()) CollectNodes(child, out);
}

template <class T>
std::vector<T*> FindNodes(Engine::Node* root = nullptr) {
    if (!root && Engine::SceneTree::Instance()) root = Engine::SceneTree::Instance()->GetRoot();
    std::vector<T*> out;
    CollectNodes(root, out);
    return out;
}

inline QuickTextPrompt* OpenPrompt() {
    auto prompts = FindNodes<QuickTextPrompt>();
    for (QuickTextPrompt* prompt : prompts)
        if (prompt->IsVisible()) return prompt;
    return nullptr;
}

inline std::string PromptLabel(QuickTextPrompt* prompt) {
    return prompt && prompt->TextLabel ? prompt->TextLabel->GetText() : std::string();
}

inline std::vector<std::string> ToastTexts() {
    std::vector<std::string> texts;
    for (Toast* toast : FindNodes<Toast>()) texts.push_back(toast->GetText());
    return texts;
}

} // namespace DevToolsTest
