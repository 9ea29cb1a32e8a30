// The developer compressed JSON editor; see CompressedJSONEditor.h.
#include "DevTools/CompressedJSONEditor.h"

#include <vector>

#include "DevTools/CompressedFileChooser.h"
#include "Engine/Compression/CompressedFile.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/Json.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/LineEdit.h"
#include "Engine/UI/SyntaxHighlighter.h"
#include "Engine/UI/TextEdit.h"
#include "Engine/UI/TextUtf.h"
#include "UI/Dialog/YesNoPrompt.h"
#include "Util/JsonHighlighter.h"

namespace {
using ordered_json = nlohmann::ordered_json;

// The JSON colours of the whole text, handed to the text view line by line.
class JsonLineHighlighter : public Engine::SyntaxHighlighter {
public:
    explicit JsonLineHighlighter(Engine::Color plain) : _Plain(plain) {}
    // Spans come in bytes but the text view wants columns, so both ends are converted. For a span
    // over the quoted key in {"é": 1}, bytes 1 to 5 become columns 1 to 4, since é takes two
    // bytes. The second entry returns to the plain colour; without it the span's colour would run
    // on.
    std::vector<Span> HighlightLine(int, const std::string& text) override {
        std::vector<Span> spans;
        const auto column = [&](std::size_t byte) { return int(Engine::TextUtf::Decode(std::string_view(text).substr(0, byte)).size()); };
        for (const JsonHighlighter::Span& span : JsonHighlighter::Highlight(text)) {
            spans.push_back({column(span.start), span.color});
            spans.push_back({column(span.start + span.length), _Plain});
        }
        return spans;
    }

private:
    Engine::Color _Plain;
};

std::unique_ptr<Engine::Node> BuildCompressedJSONEditor() {
    // Ready finds these nodes by path, such as "Root/Column/Row/Load", so a name or a nesting
    // level changed here must change there too, or the member stays null.
    auto editor = std::make_unique<CompressedJSONEditor>();
    auto* root = editor->AddNew<Engine::Control>("Root");
    root->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    auto* column = root->AddNew<Engine::VBoxContainer>("Column");
    column->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    column->AddThemeConstantOverride("separation", 10);
    auto* row = column->AddNew<Engine::HBoxContainer>("Row");
    row->AddThemeConstantOverride("separation", 10);
    auto* name = row->AddNew<Engine::LineEdit>("FileName");
    name->SetPlaceholder("user://save/profile.sav");
    name->SetHSizeFlags(Engine::SizeExpandFill);
    name->SetCustomMinimumSize({0, 48});
    name->AddThemeFontSizeOverride("font_size", 22);
    for (const char* button_name : {"Browse", "Load", "Save"}) {
        auto* button = row->AddNew<Engine::Button>(button_name, button_name);
        button->SetAutoTranslate(false);
        button->SetCustomMinimumSize({130, 48});
        button->AddThemeFontSizeOverride("font_size", 22);
        button->SetFocusMode(Engine::FocusMode::All);
        // Load is enabled once CheckFile has read a file, Save once LoadFile has put its JSON in
        // the editor.
        if (std::string_view(button_name) != "Browse") button->SetDisabled(true);
    }
    auto* text = column->AddNew<Engine::TextEdit>("Editor");
    text->SetVSizeFlags(Engine::SizeExpandFill);
    text->AddThemeFontSizeOverride("font_size", 18);
    // The chooser takes its node name "BrowseDialog" from its own constructor, and Ready looks it
    // up by that name.
    editor->AddNew<CompressedFileChooser>();
    return editor;
}

// Null, false, zero, an empty text, an empty object or an empty list.
bool CountsAsFalse(const ordered_json& value) {
    if (value.is_null()) return true;
    if (value.is_boolean()) return !value.get<bool>();
    if (value.is_number()) return value.get<double>() == 0.0;
    if (value.is_string() || value.is_object() || value.is_array()) return value.empty();
    return false;
}

// The file's content in the compressed form, or the error that stopped reading it.
Engine::ErrorCode ReadCompressed(const std::string& path, std::string& text) {
    std::vector<std::uint8_t> bytes, content;
    if (const auto err = Engine::FileSystem::ReadBytes(path, bytes); err != Engine::ErrorCode::Ok) return err;
    if (const auto err = Engine::CompressedFile::Decode(bytes, content); err != Engine::ErrorCode::Ok) return err;
    text.assign(content.begin(), content.end());
    return Engine::ErrorCode::Ok;
}
} // namespace

CompressedJSONEditor::CompressedJSONEditor() : Engine::CanvasLayer("CompressedJSONEditor") { SetLayer(100); }

void CompressedJSONEditor::RegisterLayout() { Engine::LayoutRegistry::Get().Register(LayoutPath, BuildCompressedJSONEditor); }

void CompressedJSONEditor::Ready() {
    // A set FileName means the wiring is done; running on would connect each handler a second
    // time, and one press would then act twice.
    if (FileName) return;
    FileName = GetNode<Engine::LineEdit>("Root/Column/Row/FileName");
    Browse = GetNode<Engine::Button>("Root/Column/Row/Browse");
    Load = GetNode<Engine::Button>("Root/Column/Row/Load");
    Save = GetNode<Engine::Button>("Root/Column/Row/Save");
    Editor = GetNode<Engine::TextEdit>("Root/Column/Editor");
    BrowseDialog = GetNode<CompressedFileChooser>("BrowseDialog");
    if (Browse) Browse->Pressed.Connect(this, &CompressedJSONEditor::_on_browse_button_pressed);
    if (Load) Load->Pressed.Connect(this, &CompressedJSONEditor::_on_load_button_pressed);
    if (Save) Save->Pressed.Connect(this, &CompressedJSONEditor::_on_save_button_pressed);
    if (BrowseDialog) BrowseDialog->FileSelected.Connect(this, &CompressedJSONEditor::_on_browse_file_dialog_file_selected);
    if (Editor) Editor->SetSyntaxHighlighter(std::make_shared<JsonLineHighlighter>(Engine::Color(0.87f, 0.87f, 0.87f, 1.0f)));
}

void CompressedJSONEditor::_on_browse_button_pressed() {
    if (BrowseDialog) BrowseDialog->Open();
}

void CompressedJSONEditor::_on_browse_file_dialog_file_selected(const std::string& path) {
    if (FileName) FileName->SetText(path);
    // Choosing a file only tests it. The editor's text stays as it is until Load is pressed.
    CheckFile(path);
}

void CompressedJSONEditor::_on_save_button_pressed() {
    const std::string path = FileName ? FileName->GetText() : std::string();
    YesNoPrompt::Options options;
    options.parent = GetNode<Engine::Node>("Root");
    // The answer comes later, when the editor may already be gone. The weak reference then gives
    // null and nothing is written, where a captured plain pointer would dangle.
    YesNoPrompt::Prompt("Write the edited JSON to '" + path + "'?",
                        [self = Engine::WeakRef<CompressedJSONEditor>(this)](bool yes) {
                            if (CompressedJSONEditor* editor = self.Get(); editor && yes) editor->_on_save_confirmation_dialog_confirmed();
                        },
                        options);
}

// True means disabled, and Load comes before Save: (true, true) locks both buttons after a failed
// check, (false, false) opens both after a good load.
void CompressedJSONEditor::SetButtonDisabledState(bool is_load_disabled, bool is_save_disabled) {
    if (Load) Load->SetDisabled(is_load_disabled);
    if (Save) Save->SetDisabled(is_save_disabled);
}

// The whole file is read and unpacked, then the text is dropped: the aim is to learn whether there
// is anything to load. The JSON is not parsed here, so a file with broken JSON still enables Load
// and fails in LoadFile.
void CompressedJSONEditor::CheckFile(const std::string& path) {
    std::string text;
    if (const auto err = ReadCompressed(path, text); err != Engine::ErrorCode::Ok) {
        _logger.Error("Cannot open '{}': {}", path, Log::ErrorCodeToString(err));
        SetButtonDisabledState(true, true);
        return;
    }
    if (text.empty()) _logger.Error("Cannot open '{}': file is empty", path);
    // Empty content is not a read error, so it gets past the check above and has to be caught
    // here.
    if (Load) Load->SetDisabled(text.empty());
}

// The content must be read, parse and not count as false before the editor is touched. A load that
// fails at any of these leaves the earlier text in view.
void CompressedJSONEditor::LoadFile() {
    const std::string path = FileName ? FileName->GetText() : std::string();
    std::string text;
    if (const auto err = ReadCompressed(path, text); err != Engine::ErrorCode::Ok) {
        _logger.Error("Cannot open '{}': {}", path, Log::ErrorCodeToString(err));
        // Unlike CheckFile, a failed load disables Load alone and leaves Save in the state it had.
        if (Load) Load->SetDisabled(true);
        return;
    }
    // The ordered form keeps object keys as they stand in the file; the plain nlohmann type would
    // sort them, and a load followed by a save would reorder the whole file.
    ordered_json value;
    Engine::Json::ParseFailure failure;
    const Engine::ErrorCode err = Engine::Json::Parse(text, value, &failure);
    if (err != Engine::ErrorCode::Ok || CountsAsFalse(value)) {
        _logger.Error("Cannot load '{}': error ({}) parsing file on line {} ({}). Text data = '{}'", path,
                      Log::ErrorCodeToString(err), err == Engine::ErrorCode::Ok ? 0 : failure.line,
                      err == Engine::ErrorCode::Ok ? std::string() : failure.message, text);
        if (Load) Load->SetDisabled(true);
        return;
    }
    if (Editor) Editor->SetText(Engine::Json::Write(value, 2));
    SetButtonDisabledState(false, false);
}

// The edited text is parsed before anything is written, so broken JSON ends in a log line and the
// file on disk is not touched. What gets saved is the parsed value written out again, not the
// typed text: the blanks and line breaks used for editing are lost.
void CompressedJSONEditor::SaveFile() {
    const std::string path = FileName ? FileName->GetText() : std::string();
    ordered_json value;
    Engine::Json::ParseFailure failure;
    const Engine::ErrorCode err = Engine::Json::Parse(Editor ? Editor->GetText() : std::string(), value, &failure);
    if (err != Engine::ErrorCode::Ok || CountsAsFalse(value)) {
        _logger.Error("Cannot save to '{}': error ({}) parsing JSON on line {} ({}).", path, Log::ErrorCodeToString(err),
                      err == Engine::ErrorCode::Ok ? 0 : failure.line, err == Engine::ErrorCode::Ok ? std::string() : failure.message);
        return;
    }
    const std::string text = Engine::Json::Write(value);
    // The encoder takes unsigned bytes, so the characters are viewed as such without a copy; the
    // text must stay alive and unchanged until Encode returns.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::vector<std::uint8_t> file = Engine::CompressedFile::Encode({bytes, text.size()});
    // The crash-safe write: the old file stays whole until the new one is complete.
    if (const auto write = Engine::FileSystem::WriteBytes(path, file); write != Engine::ErrorCode::Ok)
        _logger.Error("Cannot open file '{}' for saving: {}", path, Log::ErrorCodeToString(write));
}
