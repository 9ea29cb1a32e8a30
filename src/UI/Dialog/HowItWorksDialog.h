// The all-in opener's help window: three paragraphs on how the opener works, the last with the
// cooldown after each all-in. It lies over the all-in dialog and leaves the pause state and the
// open-dialog flag alone; the all-in dialog takes no input until it has closed. The cancel
// action, its close button or a press on the dimmed background closes it, and that press goes
// no further. A new window is built for each opening and freed once hidden.
#pragma once

#include <functional>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"

namespace Engine {
class Button;
class ColorRect;
class InputEvent;
class RichTextLabel;
} // namespace Engine

class HowItWorksDialog : public Engine::Control {
public:
    static constexpr const char* HowItWorksDialogSceneResourcePath = "UI/Dialog/HowItWorksDialog";

    HowItWorksDialog();

    // Builds the help over `parent` (the main interface layer when none); `on_closed` runs
    // once it has closed. Null, with an error line, when it cannot be built or attached.
    static HowItWorksDialog* Show(std::function<void()> on_closed = nullptr, Engine::Node* parent = nullptr);

    // Fills the text and gives the close button the focus (in touch mode too).
    void Update();
    // Marks the current press handled, plays the cancel sound, hides (which frees it and calls
    // back) and emits Closed. Once only.
    void Close();
    bool IsClosed() const { return _Closed; }

    // The help text: the three paragraphs, the cooldown as whole seconds.
    static std::string HelpText();

    Engine::Signal<> Closed;

    Engine::RichTextLabel* TextLabel = nullptr;
    Engine::Button* CancelButton = nullptr;
    Engine::ColorRect* ModalBackground = nullptr;

protected:
    void EnterTree() override;
    void Input(Engine::InputEvent& event) override;
    void OnVisibilityChanged() override;

private:
    void BindLayout();

    std::function<void()> _OnClosed;
    bool _Closed = false;
    bool _Freed = false;
};
