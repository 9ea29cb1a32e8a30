// A message with one OK button over the whole screen, opened with one static call. Like the
// yes/no prompt it sets the shell's dialog flag while open and puts the earlier value back;
// OK or a click beside the panel closes it, then the callback runs and Closed is emitted.
#pragma once

#include <functional>
#include <string>

#include "Engine/Core/Signal.h"
#include "UI/Dialog/ModalPrompt.h"

class QuickInfo : public ModalPrompt {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/QuickInfo";

    QuickInfo();

    // Default parent: the shell's main interface layer.
    static QuickInfo* Prompt(const std::string& text, std::function<void()> on_answered = nullptr,
                             Engine::Node* parent = nullptr);

    Engine::Signal<> Closed;

    void Start(const std::string& text);
    void Close();

private:
    std::function<void()> _OnAnswered;
    bool _Closed = false;
};
