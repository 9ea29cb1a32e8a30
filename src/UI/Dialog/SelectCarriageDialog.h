// The picker of carriage kinds: a grid of the catalogue's kinds that pass every filter, in
// catalogue order, with a line naming the focused kind (and, with level info, how many of it
// the train holds toward its next star level). Picking a kind closes it at once, except on a
// phone, where OK confirms the choice. It pauses nothing and leaves the dialog flag to its
// callers. A cancelled picker answers "".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "GameObjects/Train/CarriageDetails.h"

namespace Engine {
class BaseButton;
class Button;
class FlowContainer;
class InputEvent;
class Node;
class RichTextLabel;
} // namespace Engine

class SelectCarriageDialog : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/SelectCarriageDialog";
    static constexpr float KindButtonSize = 128.0f;
    // The kind buttons' background is the rarity's colour darkened by this factor.
    static constexpr float BackgroundDarkening = 0.55f;

    using Filter = std::function<bool(const std::string& key)>;
    using KeyCallback = std::function<void(const std::string& key)>;
    using PlainCallback = std::function<void()>;

    SelectCarriageDialog();

    // Opens the picker on `parent` (default: the main interface layer) with the kinds that pass
    // every filter. When it hides it is freed and `on_selected` gets the chosen key ("" after a
    // cancel). None, with an error line, when it cannot be built or attached.
    static SelectCarriageDialog* Show(const std::vector<Filter>& filters = {}, KeyCallback on_selected = nullptr,
                                      Engine::Node* parent = nullptr, bool can_cancel = true, bool show_level_info = true);
    static SelectCarriageDialog* Show(const std::vector<Filter>& filters, PlainCallback on_selected,
                                      Engine::Node* parent = nullptr, bool can_cancel = true, bool show_level_info = true);

    // Rebuilds the grid from the catalogue with the filters.
    void Update(const std::vector<Filter>& carriage_filters = {});
    // Forgets the choice and the first button, blanks the focus line, frees every kind button.
    void Clear();
    // Closes without a choice (only while cancelling is allowed).
    void Cancel();
    // Chooses a kind: at once, or on a phone once OK is pressed.
    void Select(const CarriageDetails& carriage);
    // The phone's OK: closes with the chosen kind.
    void _OnOkPressed();

    bool GetCanCancel() const { return _CanCancel; }
    // Shows or hides Cancel and makes it usable and focusable or not.
    void SetCanCancel(bool can_cancel);
    bool ShowLevelInfo = true;

    std::string SelectedCarriageKey;
    std::optional<CarriageDetails> SelectedCarriageDetails;

    // The text of the focus line for a kind: its name in its rarity's colour and, with level
    // info, the level held and the star-1 count toward the next star level.
    static std::string FocusLineText(const std::string& key, bool show_level_info);

    // The kind buttons in grid order, and their keys.
    std::vector<Engine::Button*> GetKindButtons() const;
    std::vector<std::string> GetKindKeys() const;
    Engine::Button* GetFirstButton() const { return _FirstBtn.Get(); }
    // The kind's button, or none when the grid doesn't offer it.
    Engine::Button* FindKindButton(const std::string& key) const;

    Engine::Signal<const CarriageDetails&> Selected;
    Engine::Signal<> Canceled;

    // Parts of the layout.
    Engine::FlowContainer* Grid = nullptr;
    Engine::RichTextLabel* SelectedCarriageLabel = nullptr;
    Engine::Button* CancelButton = nullptr;
    Engine::Button* OkButton = nullptr;
    Engine::Control* CancelHitArea = nullptr;
    Engine::Control* OkHitArea = nullptr;

    // Test hook: the next Show answers with this key ("" is a cancel) at once, without a
    // window, and still counts; cleared by that Show.
    static void AnswerNextShowWith(std::string key);
    // Shows since the process started (tests compare before and after).
    static int ShowCount();

protected:
    void EnterTree() override;
    void Input(Engine::InputEvent& event) override;
    void OnVisibilityChanged() override;

private:
    static SelectCarriageDialog* Open(const std::vector<Filter>& filters, std::function<void(const std::string&)> answer,
                                      Engine::Node* parent, bool can_cancel, bool show_level_info);
    void BindLayout();
    void OnOpened();
    void Close();
    Engine::Button* AddKindButton(const std::string& key);
    void _OnKindFocused(const std::string& key);
    void _OnCancelFocused();
    void FocusFirstAtEndOfFrame();
    void _OnHitArea(Engine::InputEvent* event, Engine::Control* area, void (SelectCarriageDialog::*action)());
    void _OnCancelPressed();
    bool IsEmpty() const;

    bool _CanCancel = true;
    bool _Bound = false;
    bool _Closed = false;
    bool _HideHandled = false;
    bool _FirstSoundFlag = true;
    bool _IsPhone = false;
    Engine::WeakRef<Engine::Button> _FirstBtn;
    std::vector<std::pair<Engine::WeakRef<Engine::Button>, std::string>> _Buttons;
    std::function<void(const std::string&)> _Answer;
};
