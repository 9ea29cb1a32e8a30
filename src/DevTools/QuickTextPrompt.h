// The developer tools' one-line text prompt: a label, a text field and an OK button in a modal
// window over its parent. Enter or OK submits a text that is not empty; Escape or clicking
// away closes it without an answer, so the callback gets "". The layout is built once and kept
// in the resource cache for later prompts. Main thread only; nothing waits for the answer.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "Engine/Core/ErrorCode.h"
#include "UI/Dialog/BaseDialog.h"

namespace Engine {
class Button;
class Label;
class LineEdit;
} // namespace Engine

class QuickTextPrompt : public BaseDialog {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/QuickTextPrompt";
    static constexpr int DefaultMaxCharacterLength = 255;
    // "title"/"Title", "placeholder"/"Placeholder", "default"/"default_value"/"Default"/
    // "DefaultValue", "max_length"/"MaxCharacterLength" (a whole number); other keys are ignored.
    using Options = std::map<std::string, std::string>;
    using Callback = std::function<void(const std::string& text)>;

    QuickTextPrompt();

    // Registers the layout (the developer tools' installation calls it).
    static void RegisterLayout();

    // Opens the prompt centred over `parent` (the game when null; a developer scene, which has
    // no game, passes itself). When it hides it is freed and `callback` gets PromptText. None
    // when the layout or the parent is missing (the callback is then not called).
    static QuickTextPrompt* Prompt(Engine::Node* parent, const std::string& label, Callback callback,
                                   const Options& options = {});
    // The same prompt, its answer handed to the continuation once it has hidden.
    static QuickTextPrompt* PromptAsync(Engine::Node* parent, const std::string& label, const Options& options,
                                        Callback continuation) {
        return Prompt(parent, label, std::move(continuation), options);
    }

    void Configure(const Options& options);
    void SetLabel(const std::string& text);
    int GetMaxCharacterLength() const { return _MaxCharacterLength; }
    // At least 1; a longer current text is cut to it.
    void SetMaxCharacterLength(int length);
    // InvalidData until the prompt is submitted, then Ok.
    Engine::ErrorCode GetResult() const { return _Result; }
    // The field's text once submitted, else "".
    std::string GetPromptText() const;
    // Submits when the text is not empty (Enter and OK come here).
    void Submit();

    Engine::Label* TitleLabel = nullptr;
    Engine::Label* TextLabel = nullptr;
    Engine::LineEdit* Field = nullptr;
    Engine::Button* OkButton = nullptr;

protected:
    void Ready() override;

private:
    void OnTextChanged();

    int _MaxCharacterLength = DefaultMaxCharacterLength;
    Engine::ErrorCode _Result = Engine::ErrorCode::InvalidData;
    bool _Wired = false;
    bool _Editing = false;
};
