// The button of one rebinding row: shows the action's binding of its kind (keyboard, or
// controller button and axis) as a glyph, and when pressed captures the next key or pad input
// for five seconds. A captured input that another rebinding button already uses swaps the two
// bindings; otherwise it replaces this action's binding. Every change is live in the engine's
// input map at once and stays pending until the options dialog saves (SaveChanges, then
// InputConfig::Save) or cancels it (CancelChanges). Enter and keypad Enter always travel
// together, as InputConfig pairs them. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Engine/Core/InputEvent.h"
#include "Engine/Core/Signal.h"
#include "Engine/UI/Button.h"

namespace Engine {
class InputEventKey;
class Label;
class PanelContainer;
}

class RemapButton : public Engine::Button {
public:
    enum class InputType { Keyboard = 0, Controller = 1 };
    using EventPtr = std::shared_ptr<const Engine::InputEvent>;

    static constexpr const char* RemapButtonGroup = "RemapButtons";
    static constexpr double TimerSeconds = 5.0;
    static constexpr const char* CancelAction = "ui_cancel";
    static constexpr std::string_view MenuNavigationActions[] = {"ui_up",     "ui_down",   "ui_left",     "ui_right",
                                                                 "ui_accept", "ui_cancel", "close_dialog"};
    static constexpr std::string_view GameplayActions[] = {"pause_game",       "open_pause_menu", "open_chest",
                                                           "open_upgrades",    "destroy_carriage", "change_targeting",
                                                           "toggle_dps",       "skip_song"};
    // An axis counts as pressed from this deflection on.
    static constexpr float AxisPressThreshold = 0.5f;

    explicit RemapButton(std::string name = "RemapButton");

    // Setting the action or a different kind takes the current binding as the committed one.
    void SetAction(std::string action);
    const std::string& GetAction() const { return _Action; }
    void SetType(InputType type);
    InputType GetType() const { return _Type; }

    // The focus sound was played for this focus.
    bool Focused = false;
    // The binding chosen in this dialog and not saved yet.
    EventPtr PendingInputEvent;
    // The committed binding (the one in force when the button was set up, or the last save).
    EventPtr OriginalInputEvent;
    bool HasPendingInputEvent() const { return PendingInputEvent != nullptr; }

    bool IsCapturing() const { return IsPressed(); }
    double GetTimeLeft() const { return _Timer; }

    // The action's binding of this button's kind in the live input map, or null.
    EventPtr GetCurrentInputEvent() const;
    bool SaveChanges();
    void CancelChanges();
    RemapButton* FindDuplicateBinding(const Engine::InputEvent& event) const;
    void SwapBindings(RemapButton& other);
    void ApplyPendingChange();

    void UpdateButtonText();
    void UpdateTimerText();
    std::string GetTimerText() const;
    std::string GetKeyText() const;

    static bool EventsAreEqual(const Engine::InputEvent* a, const Engine::InputEvent* b);
    static bool MatchesInputType(const Engine::InputEvent& event, InputType type);
    static std::string GetKeyEventText(const Engine::InputEventKey& key);
    static int GetKeyCode(const Engine::InputEventKey& key);

    // The key-cap picture drawn while a keyboard glyph shows, and its text (tests read them).
    Engine::PanelContainer* GetKeyCap() const { return _KeyCap; }
    std::string GetKeyCapText() const;

protected:
    void Ready() override;
    void Process(double delta) override;
    void UnhandledInput(Engine::InputEvent& event) override;
    void OnToggled(bool pressed) override;

private:
    // Whether the event is a counted press of this button's kind.
    bool IsCountedPress(const Engine::InputEvent& event) const;
    void Capture(const Engine::InputEvent& event);
    void StopCapture();
    void TakeCommittedBinding();
    void ShowGlyph();
    void HideGlyph();

    std::string _Action;
    InputType _Type = InputType::Keyboard;
    double _Timer = TimerSeconds;
    Engine::PanelContainer* _KeyCap = nullptr;
    Engine::Label* _KeyCapLabel = nullptr;
    Engine::Connection _MappingsConnection;
};
