// The developer carriage prompt; see CreateCarriagePrompt.h.
#include "DevTools/CreateCarriagePrompt.h"

#include <algorithm>

#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/LineEdit.h"
#include "Engine/UI/SpinBox.h"
#include "Engine/UI/TextUtf.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "UI/Components/ToastRunner.h"

namespace {
const Log& Logger() {
    // Built at the first call, so it does not depend on the order in which static objects start
    // up.
    static const Log log("CreateCarriagePrompt");
    return log;
}

std::unique_ptr<Engine::Node> BuildCreateCarriagePrompt() {
    const bool phone = PlatformAPI::IsUsingPhone();
    const int font = phone ? 36 : 26;
    auto prompt = std::make_unique<CreateCarriagePrompt>();
    // Ready looks for the children under "Center/Panel/Column", so the names given below have to
    // match the paths there.
    Engine::VBoxContainer* column = ModalPrompt::BuildFrame(*prompt);
    ModalPrompt::SetPanelMargin(*prompt, phone ? 32 : 24);
    column->AddThemeConstantOverride("separation", 14);
    ModalPrompt::SetTitle(*column, "Add a carriage", phone ? 44 : 32);
    auto* row = column->AddNew<Engine::HBoxContainer>("Row");
    row->AddThemeConstantOverride("separation", 12);
    auto* key = row->AddNew<Engine::LineEdit>("CarriageKey");
    key->SetPlaceholder("machine_gun");
    key->SetHSizeFlags(Engine::SizeExpandFill);
    key->SetCustomMinimumSize({phone ? 380.0f : 320.0f, phone ? 80.0f : 52.0f});
    key->AddThemeFontSizeOverride("font_size", font);
    key->SetFocusMode(Engine::FocusMode::All);
    auto* star_label = row->AddNew<Engine::Label>("StarLabel", "Star level");
    star_label->SetFontSize(font);
    star_label->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    auto* star = row->AddNew<Engine::SpinBox>("StarLevel");
    star->SetMin(CreateCarriagePrompt::MinStarLevel);
    star->SetMax(CreateCarriagePrompt::MaxStarLevel);
    star->SetStep(1);
    star->SetValue(1);
    star->SetCustomMinimumSize({phone ? 150.0f : 120.0f, phone ? 80.0f : 52.0f});
    star->AddThemeFontSizeOverride("font_size", font);
    // The number field inside the spin box is a control of its own and gets the font size
    // separately.
    if (Engine::LineEdit* number = star->GetLineEdit()) number->AddThemeFontSizeOverride("font_size", font);
    star->SetFocusMode(Engine::FocusMode::All);
    auto* add = column->AddNew<Engine::Button>("Add", "Add");
    add->SetFocusMode(Engine::FocusMode::All);
    add->SetCustomMinimumSize(phone ? Engine::Vector2{280, 88} : Engine::Vector2{200, 56});
    add->AddThemeFontSizeOverride("font_size", font);
    add->SetHSizeFlags(Engine::SizeShrinkCenter);
    return prompt;
}
} // namespace

CreateCarriagePrompt::CreateCarriagePrompt() : ModalPrompt("CreateCarriagePrompt") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // Keeps the prompt working while the game is paused.
    SetProcessMode(Engine::ProcessMode::Always);
}

void CreateCarriagePrompt::RegisterLayout() { Engine::LayoutRegistry::Get().Register(LayoutPath, BuildCreateCarriagePrompt); }

CreateCarriagePrompt* CreateCarriagePrompt::Show(const std::string& default_carriage_key, Engine::Node* parent) {
    CreateCarriagePrompt* prompt = Open<CreateCarriagePrompt>(
        LayoutPath, parent, [](const char* why) { Logger().Error("Cannot open the carriage prompt: {}", why); },
        [](CreateCarriagePrompt&) {});
    if (!prompt) return nullptr;
    // Set only once the prompt exists. Close is what clears the flag, so setting it before a
    // failed opening would leave it on with no prompt to clear it.
    Game::IsDialogOpen = true;
    // Called directly so that KeyField is set for the lines below, whether or not the engine has
    // called it yet; the check at its top makes a second call harmless.
    prompt->Ready();
    if (prompt->KeyField) {
        prompt->KeyField->SetText(default_carriage_key);
        // The caret counts characters, not bytes, hence the decoding: a key of "é" is two bytes
        // long but puts the caret at 1.
        prompt->KeyField->SetCaretColumn(int(Engine::TextUtf::Decode(default_carriage_key).size()));
        prompt->KeyField->SelectAll();
        prompt->KeyField->GrabFocus();
    }
    return prompt;
}

void CreateCarriagePrompt::Ready() {
    // KeyField doubles as the mark that the wiring is done, so Show and the engine can both call
    // this without connecting anything twice.
    if (KeyField) return;
    SetProcessInput(true);
    KeyField = GetNode<Engine::LineEdit>("Center/Panel/Column/Row/CarriageKey");
    StarLevel = GetNode<Engine::SpinBox>("Center/Panel/Column/Row/StarLevel");
    AddButton = GetNode<Engine::Button>("Center/Panel/Column/Add");
    if (AddButton) AddButton->Pressed.Connect(this, [this] { AddCarriage(); });
    if (KeyField) {
        KeyField->TextChanged.Connect(this, [this](const std::string&) { OnKeyChanged(); });
        KeyField->GuiInputSignal.Connect(this, &CreateCarriagePrompt::OnKeyInput);
        KeyField->CallDeferredGrabFocus();
    }
    if (auto* background = GetNode<Engine::Control>("Background")) {
        background->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
            const auto* button = dynamic_cast<const Engine::InputEventMouseButton*>(event);
            // Only the press of the left button closes the prompt; its release, other buttons and
            // mouse movement are ignored.
            if (!button || !button->Pressed || button->ButtonIndex != Engine::MouseButton::Left || _Closed) return;
            event->SetHandled();
            Close();
        });
    }
}

void CreateCarriagePrompt::Input(Engine::InputEvent& event) {
    if (_Closed || event.IsHandled()) return;
    if (Engine::InputMap::Get().EventIsActionPressed(event, "ui_cancel", false, true)) {
        event.SetHandled();
        Close();
    }
}

// Enter moves on to Add, Tab to the star level.
void CreateCarriagePrompt::OnKeyInput(Engine::InputEvent* event) {
    const auto* key = dynamic_cast<const Engine::InputEventKey*>(event);
    // A key also sends an event on release, which must not move the focus again.
    if (!key || !key->Pressed || _Closed) return;
    if (key->Keycode == Engine::Key::Enter || key->Keycode == Engine::Key::KeypadEnter) {
        event->SetHandled();
        if (AddButton) AddButton->GrabFocus();
    } else if (key->Keycode == Engine::Key::Tab) {
        event->SetHandled();
        if (StarLevel) StarLevel->GrabFocus();
    }
}

// A tab typed into the key moves on to the star level; a line feed adds the carriage.
void CreateCarriagePrompt::OnKeyChanged() {
    // SetText below can raise TextChanged and lead back here; the flag makes that inner call
    // return at once.
    if (!KeyField || _Editing) return;
    std::string text = KeyField->GetText();
    const bool tab = text.find('\t') != std::string::npos, line_feed = text.find('\n') != std::string::npos;
    if (!tab && !line_feed) return;
    _Editing = true;
    // The two flags were read before this strips the text, so they still tell what was typed.
    // "machine_gun\t\n" becomes "machine_gun", and as it held both characters, the line feed wins
    // and the carriage is added.
    std::erase_if(text, [](char c) { return c == '\t' || c == '\n'; });
    KeyField->SetText(text);
    KeyField->SetCaretColumn(int(Engine::TextUtf::Decode(text).size()));
    _Editing = false;
    if (line_feed) AddCarriage();
    else if (StarLevel) StarLevel->GrabFocus();
}

void CreateCarriagePrompt::AddCarriage() {
    if (_Closed || !KeyField) return;
    std::string key = KeyField->GetText();
    const auto first = key.find_first_not_of(" \t\r\n");
    // Trims both ends. For "  machine_gun " the first kept index is 2 and the last 12, so 11
    // characters are taken. A field of blanks alone has no first index and gives an empty key.
    key = first == std::string::npos ? std::string() : key.substr(first, key.find_last_not_of(" \t\r\n") - first + 1);
    if (!TrainDb::HasCarriage(key)) {
        ToastRunner::Show(fmt::format("[color=red]'{}' is not a valid carriage.[/color]", key));
        Close();
        return;
    }
    // Takes over a number typed into the box but not yet confirmed, which GetValue would otherwise
    // miss.
    if (StarLevel) StarLevel->Apply();
    const auto star = std::int64_t(StarLevel ? StarLevel->GetValue() : 1.0);
    std::unique_ptr<TrainCarriage> carriage = TrainDb::CreateCarriage(key, 1);
    // The carriage starts at level 1 and is replaced by its next version until it reaches the
    // wanted level: for 3, that is two rounds when each raises it by one. If no further version
    // can be made, the loop stops and the level reached so far is used.
    while (carriage && carriage->StarLevel < star) {
        std::unique_ptr<TrainCarriage> next = carriage->CreateStarLevelUpVersion({carriage.get()}, false);
        if (!next) break;
        // The old carriage is released only here, after the call that was given its raw pointer
        // has returned.
        carriage = std::move(next);
    }
    Train* train = Global::Player();
    // Taken before the move empties the owner. After Add it serves only to be compared with the
    // train's list, as a merge may have destroyed the carriage it points to.
    TrainCarriage* raw = carriage.get();
    if (!carriage || !train || !train->Add(std::move(carriage))) {
        ToastRunner::Show("[color=red]Can't add - train is full![/color]");
    } else {
        // A merge may have taken it into a carriage of the next star level.
        const bool kept = std::find(train->Carriages.begin(), train->Carriages.end(), raw) != train->Carriages.end();
        // Set before the signal, so a listener given null after a merge can still read which key
        // was added.
        AddedKey = key;
        Added.Emit(kept ? raw : nullptr);
    }
    Close();
}

void CreateCarriagePrompt::Close() {
    // Cancel, a background click and AddCarriage all end here; the flag makes sure Closed is
    // emitted once.
    if (_Closed) return;
    _Closed = true;
    // Cleared, not put back: that is what the other developer dialogs expect of it.
    Game::IsDialogOpen = false;
    Hide();
    SetProcessInput(false);
    // Deletion is put off, so the prompt is still alive for the signal below and for the button or
    // input handler that called this.
    QueueFree();
    Closed.Emit();
}
