// A yes/no question over the whole screen, opened with one static call. While it is open the
// shell's dialog flag is set; on closing the earlier value comes back, the prompt is freed and
// the caller's callback runs, then Answered. Cancel, the pause key and a click beside the
// panel answer No.
#pragma once

#include <functional>
#include <string>

#include "Engine/Core/Signal.h"
#include "UI/Dialog/ModalPrompt.h"

namespace Engine {
class BaseButton;
class Label;
}

class YesNoPrompt : public ModalPrompt {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/YesNoPrompt";

    struct Options {
        std::string yes_text = "UI_BUTTON_YES";
        std::string no_text = "UI_BUTTON_NO";
        // Which button has the focus first.
        bool default_answer = false;
        // A click beside the panel does not answer.
        bool answer_required = false;
        // Default: the shell's main interface layer.
        Engine::Node* parent = nullptr;
    };
    using AnswerCallback = std::function<void(bool)>;
    using PlainCallback = std::function<void()>;

    YesNoPrompt();

    static YesNoPrompt* Prompt(const std::string& text, AnswerCallback on_answered, const Options& opts);
    static YesNoPrompt* Prompt(const std::string& text, AnswerCallback on_answered = nullptr) {
        return Prompt(text, std::move(on_answered), Options{});
    }
    static YesNoPrompt* Prompt(const std::string& text, PlainCallback on_answered, const Options& opts);
    static YesNoPrompt* Prompt(const std::string& text, PlainCallback on_answered);

    bool Result = false;
    bool AnswerRequired = false;

    Engine::Signal<bool> Answered;

    void Start(const std::string& text, const Options& opts);
    void Answer(bool yes);

protected:
    void Input(Engine::InputEvent& event) override;

private:
    void OnBackgroundInput(Engine::InputEvent* event);

    AnswerCallback _OnAnswered;
    bool _Answered = false;
};
