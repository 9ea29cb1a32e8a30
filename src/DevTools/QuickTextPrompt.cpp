// The developer text prompt; see QuickTextPrompt.h.
#include "DevTools/QuickTextPrompt.h"

#include <charconv>

#include "Engine/Resources/Layout.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/LineEdit.h"
#include "Engine/UI/TextUtf.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"

namespace {
// One shared logger, built on first use, so no logger is constructed before an error or warning
// needs it.
const Log& Logger() {
    static const Log log("QuickTextPrompt");
    return log;
}

// The node names chosen here are the paths Ready looks up ("Column/Title", "Column/Label",
// "Column/Text", "Column/OK"); renaming one in a single place leaves its pointer null. Nothing is
// connected here, as that is Ready's work on the finished instance.
std::unique_ptr<Engine::Node> BuildQuickTextPrompt() {
    const bool phone = PlatformAPI::IsUsingPhone();
    auto prompt = std::make_unique<QuickTextPrompt>();
    auto* column = prompt->AddNew<Engine::VBoxContainer>("Column");
    column->AddThemeConstantOverride("separation", 12);
    auto* title = column->AddNew<Engine::Label>("Title");
    title->SetFontSize(phone ? 36 : 28);
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    // Stays hidden until Configure receives a title that is not empty.
    title->Hide();
    auto* label = column->AddNew<Engine::Label>("Label");
    label->SetFontSize(phone ? 32 : 24);
    label->SetAutowrap(true);
    label->SetCustomMinimumSize({phone ? 560.0f : 460.0f, 0});
    auto* field = column->AddNew<Engine::LineEdit>("Text");
    field->SetCustomMinimumSize({0, phone ? 72.0f : 48.0f});
    field->AddThemeFontSizeOverride("font_size", phone ? 32 : 24);
    field->SetFocusMode(Engine::FocusMode::All);
    auto* ok = column->AddNew<Engine::Button>("OK", "UI_BUTTON_OK");
    ok->SetFocusMode(Engine::FocusMode::All);
    ok->SetCustomMinimumSize(phone ? Engine::Vector2{240, 80} : Engine::Vector2{160, 52});
    ok->AddThemeFontSizeOverride("font_size", phone ? 32 : 24);
    ok->SetHSizeFlags(Engine::SizeShrinkCenter);
    return prompt;
}

// The order of `names` is the priority: with both "title" and "Title" present, "title" wins. The
// result points into the caller's map, so it must not outlive `options`; null means that no
// spelling is present.
const std::string* Option(const QuickTextPrompt::Options& options, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (auto it = options.find(name); it != options.end()) return &it->second;
    return nullptr;
}
} // namespace

QuickTextPrompt::QuickTextPrompt() : BaseDialog("QuickTextPrompt") { SetProcessMode(Engine::ProcessMode::Always); }

void QuickTextPrompt::RegisterLayout() { Engine::LayoutRegistry::Get().Register(LayoutPath, BuildQuickTextPrompt); }

QuickTextPrompt* QuickTextPrompt::Prompt(Engine::Node* parent, const std::string& label, Callback callback,
                                         const Options& options) {
    if (!parent) parent = Game::Instance();
    if (!parent) {
        Logger().Error("Prompt: no parent to open '{}' over", label);
        return nullptr;
    }
    // Kept in the cache after the first prompt.
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<QuickTextPrompt> owned = layout ? layout->InstantiateAs<QuickTextPrompt>() : nullptr;
    if (!owned) {
        Logger().Error("Prompt: the layout '{}' failed", LayoutPath);
        return nullptr;
    }
    // The raw pointer is taken before the move: AddChild hands ownership to the parent and leaves
    // `owned` empty.
    QuickTextPrompt* prompt = owned.get();
    parent->AddChild(std::move(owned));
    prompt->Ready(); // wires the controls even when the parent is not in a tree yet
    // Both calls work through the control pointers that Ready fills. Made before it, they would
    // skip the label, title, placeholder and default text without a word.
    prompt->SetLabel(label);
    prompt->Configure(options);
    // The answer is read when the dialog closes, not now. GetPromptText yields "" unless Submit
    // ran first, which is how a dismissal reaches the callback.
    prompt->Closed.Connect(prompt, [prompt, callback = std::move(callback)] {
        if (callback) callback(prompt->GetPromptText());
    });
    prompt->PopupCentered(parent);
    // The field takes the focus from the window before losing the focus can close it; from
    // then on it may close (it was opened by a key press in the foreground).
    if (prompt->Field) prompt->Field->GrabFocus();
    prompt->SafeToClose = true;
    return prompt;
}

void QuickTextPrompt::Ready() {
    // Ready can come twice, from Prompt directly and from the tree. A second pass would connect
    // the button and field again and handle each press twice.
    if (_Wired) return;
    _Wired = true;
    TitleLabel = GetNode<Engine::Label>("Column/Title");
    TextLabel = GetNode<Engine::Label>("Column/Label");
    Field = GetNode<Engine::LineEdit>("Column/Text");
    OkButton = GetNode<Engine::Button>("Column/OK");
    if (OkButton) OkButton->Pressed.Connect(this, [this] { Submit(); });
    if (Field) {
        Field->TextChanged.Connect(this, [this](const std::string&) { OnTextChanged(); });
        Field->TextSubmitted.Connect(this, [this](const std::string&) { Submit(); });
    }
    // Brings the OK button in line with the starting text: disabled while the field is empty.
    OnTextChanged();
}

void QuickTextPrompt::SetLabel(const std::string& text) {
    if (TextLabel) TextLabel->SetText(text);
}

void QuickTextPrompt::Configure(const Options& options) {
    if (const std::string* title = Option(options, {"title", "Title"}); title && TitleLabel) {
        TitleLabel->SetText(*title);
        TitleLabel->SetVisible(!title->empty());
    }
    if (const std::string* placeholder = Option(options, {"placeholder", "Placeholder"}); placeholder && Field)
        Field->SetPlaceholder(*placeholder);
    if (const std::string* length = Option(options, {"max_length", "MaxCharacterLength"})) {
        int value = 0;
        const auto [end, error] = std::from_chars(length->data(), length->data() + length->size(), value);
        // The whole string has to be consumed: "12" sets the limit, while "12px" stops at "p", ""
        // has no digits and a number too large for int sets an error. Those three log a warning
        // and leave the limit as it was.
        if (error == std::errc() && end == length->data() + length->size()) SetMaxCharacterLength(value);
        else Logger().Warn("Configure: max_length '{}' is not a whole number", *length);
    }
    // Handled after max_length so that the new limit already applies: with max_length "3" and
    // default "hello", OnTextChanged cuts the field to "hel" and the caret lands in column 3.
    if (const std::string* text = Option(options, {"default", "default_value", "Default", "DefaultValue"}); text && Field) {
        Field->SetText(*text);
        OnTextChanged();
        // The column counts code points, not bytes, hence the decoding: "é" is two bytes in UTF-8
        // but one column.
        Field->SetCaretColumn(int(Engine::TextUtf::Decode(Field->GetText()).size()));
    }
}

void QuickTextPrompt::SetMaxCharacterLength(int length) {
    // Zero and negative limits become 1, so the resize in OnTextChanged never gets a negative
    // size.
    _MaxCharacterLength = std::max(1, length);
    OnTextChanged();
}

std::string QuickTextPrompt::GetPromptText() const {
    return _Result == Engine::ErrorCode::Ok && Field ? Field->GetText() : std::string();
}

void QuickTextPrompt::Submit() {
    // Once the result is Ok, further calls do nothing, so the dialog is asked to close once even
    // if Enter and OK both arrive.
    if (!Field || Field->GetText().empty() || _Result == Engine::ErrorCode::Ok) return;
    // Has to be set before the close request, because the Closed handler reads the text through
    // GetPromptText, which checks it.
    _Result = Engine::ErrorCode::Ok;
    RequestClose();
}

void QuickTextPrompt::OnTextChanged() {
    // Rewriting the field below can raise TextChanged again; the flag turns that nested call into
    // a no-op.
    if (!Field || _Editing) return;
    _Editing = true;
    std::u32string text = Engine::TextUtf::Decode(Field->GetText());
    bool submit = false;
    // A pasted line feed is Enter: the one at the end goes and the prompt submits.
    if (text.find(U'\n') != std::u32string::npos) {
        // "abc" followed by a line feed becomes "abc" and submits; a lone line feed leaves nothing
        // to submit.
        if (text.back() == U'\n') text.pop_back();
        submit = !text.empty();
    }
    // Measured on decoded text, so a cut falls between code points and cannot split a multi-byte
    // character.
    const bool cut = int(text.size()) > _MaxCharacterLength;
    if (cut) text.resize(std::size_t(_MaxCharacterLength));
    if (submit || cut) {
        Field->SetText(Engine::TextUtf::Encode(text));
        Field->SetCaretColumn(int(text.size()));
    }
    if (OkButton) OkButton->SetDisabled(text.empty());
    _Editing = false;
    // Comes last because Submit checks the field itself, which by now holds the trimmed and cut
    // text.
    if (submit) Submit();
}
