// The credits: one long read-only text (the game's credits, the engine layer's licence, the
// notices of the libraries the game is built on, the fonts' credits and licences) with its own
// scroll bar and a Close button over a dimmed screen. It scrolls by the bar, the wheel, a drag
// anywhere (touch or mouse), and 25 lines at a time by the tab-switch actions. Cancel closes it
// quietly; Close, a click on the background and the system's back request close it with the
// cancel sound and Closed. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Engine/Core/Signal.h"
#include "UI/Dialog/ModalPrompt.h"

namespace Engine {
class Button;
class TextEdit;
}
class DragScroller;

class CreditsDialog : public ModalPrompt {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/CreditsDialog";
    static constexpr int PageLines = 25;
    // Longer lines of the resource texts are broken to fit the text box.
    static constexpr std::size_t LineWidth = 80;
    static constexpr const char* ThirdPartyNoticesFile = "res://Resources/Credits/ThirdPartyNotices.txt";
    static constexpr const char* FontCreditsFile = "res://fonts/LICENSES.md";
    static constexpr const char* FontLicenseFile = "res://fonts/OFL-1.1.txt";
    static constexpr const char* FallbackFontLicenseFile = "res://fonts/Apache-2.0.txt";

    CreditsDialog();
    ~CreditsDialog() override;

    // Opens on the main canvas; `on_finish` runs once it has closed. Null (and an error line)
    // when it cannot open.
    static CreditsDialog* Show(std::function<void()> on_finish = nullptr);
    // The whole credits text.
    static std::string BuildCreditsText();

    void Close();
    bool IsClosed() const { return _Closed; }

    bool _LoadedFlag = false;
    int _LineCount = 0;

    Engine::TextEdit* Text = nullptr;
    Engine::Button* CloseButton = nullptr;
    DragScroller* GetDragScroller() const { return _Scroller.get(); }

    Engine::Signal<> Closed;

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;
    void OnVisibilityChanged() override;

private:
    void Fill();
    void MoveCursor(int lines);
    void OnBackgroundInput(Engine::InputEvent* event);

    std::function<void()> _OnFinish;
    std::unique_ptr<DragScroller> _Scroller;
    bool _Closed = false;
    bool _Finished = false;
};
