// The credits dialog; see CreditsDialog.h.
#include "UI/Dialog/CreditsDialog.h"

#include <algorithm>

#include "Engine/App/EngineInfo.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/TextFile.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/OS/OS.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/StyleBox.h"
#include "Engine/UI/TextEdit.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"
#include "UI/Components/DragScroller.h"

namespace {
// Shows one long read-only credits text in a modal dialog. The text is joined from constants, the
// engine licence and resource files, whose Markdown tables are flattened and long lines wrapped as
// they are read. Show opens the registered layout, Ready connects the inputs, and a delayed Fill
// puts the text in. The closing paths here all go through Hide; OnVisibilityChanged then does the
// shared clean-up, setting the closed flags, restoring the dialog flag, queueing the node for
// deletion and running the opener's callback.
const Log& Logger() {
    static const Log log("CreditsDialog");
    return log;
}

// The game's own credits. Everything in the game that is not listed further down (music,
// sounds, glyphs and pictures) is made by the scripts in its tools folder.
constexpr const char* GameCredits =
    "CLATTERMOOR\n"
    "\n"
    "Made by the Clattermoor developers.\n"
    "Copyright (c) 2026 the Clattermoor developers. All rights reserved.\n"
    "\n"
    "\n"
    "LICENSED RESOURCES\n"
    "\n"
    "Music: every track is composed and synthesised by the game's own\n"
    "music script: Moorland Line, Brass Boiler, Cinder Hollow, Coal Dust Waltz,\n"
    "Night Freight, Rivet Rain, Signal Lamps, Last Junction, Phantom Whistle,\n"
    "Clattermoor Title and Game Over.\n"
    "Sound effects: synthesised by the game's own sound script.\n"
    "Art: the carriages, engines, plates, input glyphs and interface icons are\n"
    "drawn by the game's own art scripts.\n"
    "Fonts: Noto Sans and Droid Sans Fallback (credits below).\n"
    "\n"
    "\n"
    "SPECIAL THANKS\n"
    "\n"
    "To the authors of the free libraries and fonts listed below, and to the\n"
    "Debian project, whose packages the game is built from.\n"
    "\n"
    "\n"
    "LICENSE INFO\n"
    "\n"
    "This game was made with its own engine layer, whose licence follows.\n";

constexpr const char* Rule = "------------------------------------------------------------------------\n";

// The text box does not wrap: longer lines are broken at blanks (or hard, for a long word),
// the break keeping the line's indent.
std::string WrapLine(const std::string& line) {
    if (line.size() <= CreditsDialog::LineWidth) return line;
    // An all-blank line has no first character, and the huge "not found" value is capped to 8 like
    // any deep indent. The cap also keeps the indent far below LineWidth, so a continuation line
    // has room for text.
    const std::size_t indent = std::min(line.find_first_not_of(' '), std::size_t{8});
    std::string out;
    std::string rest = line;
    while (rest.size() > CreditsDialog::LineWidth) {
        // The search starts at index 80, so a blank right after 80 characters still allows a full
        // line. For example, a 100-character line with indent 2 and its last usable blank at 76
        // gives a piece of 76 characters and a rest of 2 + 23 = 25.
        std::size_t cut = rest.rfind(' ', CreditsDialog::LineWidth);
        // Cutting at a blank inside the indent could rebuild the same rest and loop forever, so
        // such a line is cut hard at LineWidth.
        if (cut == std::string::npos || cut <= indent) cut = CreditsDialog::LineWidth;
        out += rest.substr(0, cut) + "\n";
        const std::size_t next = rest.find_first_not_of(' ', cut);
        rest = std::string(indent, ' ') + (next == std::string::npos ? "" : rest.substr(next));
    }
    return out + rest;
}

// Markdown tables read as one line per row, cells joined; the header row and rule go.
std::string PlainRow(const std::string& line, bool& header_seen) {
    // A line outside a table passes through unchanged and leaves header_seen alone.
    if (line.empty() || line.front() != '|') return line;
    std::vector<std::string> cells;
    std::size_t at = 1;
    while (at < line.size()) {
        const std::size_t end = line.find('|', at);
        std::string cell = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
        cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    // Blanks after the closing bar leave one empty last cell, which is dropped here. A bar that
    // ends the line adds none, because the loop stops at the line's size.
    if (!cells.empty() && cells.back().empty()) cells.pop_back();
    // A rule row is one whose cells are all made of dashes, colons and blanks, such as |---|:-:|.
    const bool rule = !cells.empty() && std::all_of(cells.begin(), cells.end(), [](const std::string& c) {
        return !c.empty() && c.find_first_not_of("-: ") == std::string::npos;
    });
    // The header is known by position, not content: it is the first table row met while
    // header_seen is false. Both kinds of dropped row return an empty string.
    if (rule || !header_seen) {
        header_seen = true;
        return {};
    }
    std::string out;
    // A row such as "| zlib | MIT |" ends up as "- zlib; MIT".
    for (const std::string& cell : cells) out += (out.empty() ? "" : "; ") + cell;
    return "- " + out;
}

// Turns a resource file into lines that fit the text box. A file that cannot be read is logged and
// gives a one-line note instead, so the rest of the credits still appears.
std::string ReadResourceText(const char* path) {
    std::string text;
    if (const Engine::ErrorCode err = Engine::TextFile::Read(path, text); err != Engine::ErrorCode::Ok) {
        Logger().Error("Cannot read '{}': {}", path, Log::ErrorCodeToString(err));
        return "(" + std::string(path) + " is missing)\n";
    }
    std::string out;
    bool header_seen = false;
    for (const std::string& raw : Engine::TextFile::SplitLines(text)) {
        // PlainRow returns an empty string both for a dropped table row and for a blank line.
        // Remembering which lines were table rows lets the blank lines between paragraphs survive.
        const bool table = !raw.empty() && raw.front() == '|';
        const std::string line = PlainRow(raw, header_seen);
        if (table && line.empty()) continue;
        // Wrapping comes after flattening, because joining the cells changes the length of a row.
        out += WrapLine(line) + "\n";
    }
    return out;
}

// Builds the node tree that Ready searches by path, so the names "CreditsText" and "CloseButton"
// must stay the same in both places. Sizes and fonts are chosen once, when the layout is built.
std::unique_ptr<Engine::Node> BuildCredits() {
    const bool phone = PlatformAPI::IsUsingPhone();
    auto dialog = std::make_unique<CreditsDialog>();
    Engine::VBoxContainer* column = ModalPrompt::BuildFrame(*dialog);
    column->AddThemeConstantOverride("separation", 16);
    ModalPrompt::SetPanelMargin(*dialog, 24);
    ModalPrompt::SetTitle(*column, "CREDITS_TITLE", phone ? 48 : 36);
    auto* text = column->AddNew<Engine::TextEdit>("CreditsText");
    text->SetEditable(false);
    text->SetCustomMinimumSize(phone ? Engine::Vector2{1560, 620} : Engine::Vector2{1180, 640});
    text->AddThemeFontSizeOverride("font_size", phone ? 34 : 22);
    ModalPrompt::AddDialogButton(*column, "CloseButton", "UI_BUTTON_CLOSE", phone)->SetHSizeFlags(Engine::SizeShrinkCenter);
    return dialog;
}
CLATTERMOOR_REGISTER_LAYOUT(CreditsDialog::LayoutPath, BuildCredits);
} // namespace

CreditsDialog::CreditsDialog() : ModalPrompt("CreditsDialog") {}
// Defined here, where DragScroller is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to delete it.
CreditsDialog::~CreditsDialog() = default;

// The set-up lambda borrows on_finish by reference, so it must not be kept beyond this call; the
// callback itself is moved into the dialog.
CreditsDialog* CreditsDialog::Show(std::function<void()> on_finish) {
    return Open<CreditsDialog>(
        LayoutPath, nullptr, [](const char* why) { Logger().Error("Cannot open the credits: {}", why); },
        [&](CreditsDialog& dialog) { dialog._OnFinish = std::move(on_finish); });
}

// Needs no open dialog. The four resource files are read again on each call, as nothing is cached.
std::string CreditsDialog::BuildCreditsText() {
    std::string text = GameCredits;
    text += "\n";
    text += Rule;
    text += Engine::EngineInfo::LicenseText();
    text += "\n\n";
    text += Rule;
    text += "THIRD-PARTY LIBRARIES\n";
    text += Rule;
    text += "\n";
    text += ReadResourceText(ThirdPartyNoticesFile);
    text += "\n";
    text += Rule;
    text += "OTHER LICENSING DETAILS: FONTS\n";
    text += Rule;
    text += "\n";
    text += "Noto Sans: https://notofonts.github.io/ (Google)\n";
    text += "Droid Sans Fallback: https://android.googlesource.com/platform/frameworks/base/\n";
    text += "\n";
    text += ReadResourceText(FontCreditsFile);
    text += "\n";
    text += Rule;
    text += "SIL OPEN FONT LICENSE 1.1 (Noto Sans)\n";
    text += Rule;
    text += ReadResourceText(FontLicenseFile);
    text += "\n";
    text += Rule;
    text += "APACHE LICENSE 2.0 (Droid Sans Fallback, oneTBB)\n";
    text += Rule;
    text += ReadResourceText(FallbackFontLicenseFile);
    return text;
}

void CreditsDialog::Ready() {
    const std::string column = "Center/Panel/Column/";
    Text = GetNode<Engine::TextEdit>(column + "CreditsText", true);
    CloseButton = GetNode<Engine::Button>(column + "CloseButton", true);
    // Keeps the dialog working while the tree is paused.
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcessInput(true);

    // Must exist before the watcher below is registered, since the watcher uses it without a null
    // test.
    _Scroller = std::make_unique<DragScroller>(true, false);
    if (Text) _Scroller->SetVScrollBar(dynamic_cast<Engine::VScrollBar*>(Text->GetVScrollBar()), 0.1);
    // The drag scroller sees every event before the interface does, without taking it.
    if (Engine::SceneTree* tree = GetTree())
        tree->AddInputWatcher(
            [this](const Engine::InputEvent& event) {
                // Turning off input processing on close concerns Input, so the watcher checks for
                // itself that the dialog is open, visible and allowed to react.
                if (!_Closed && IsVisibleInTree() && !PlatformAPI::GetShouldIgnoreInputs()) _Scroller->ProcessInput(event);
            },
            this);
    // With selection, context menu and focus off, a drag over the text on a phone does not mark
    // text or open a menu.
    if (Text && PlatformAPI::IsUsingPhone()) {
        Text->SetSelectingEnabled(false);
        Text->SetContextMenuEnabled(false);
        Text->SetFocusMode(Engine::FocusMode::None);
        Text->SetDefaultCursorShape(Engine::CursorShape::Arrow);
        Text->SetMouseFilter(Engine::MouseFilter::Pass);
    }
    if (CloseButton) {
        CloseButton->Pressed.Connect(this, [this] { Close(); });
        // In touch mode no button takes the focus at the start.
        if (!Engine::ControllerGlyphs::Get().IsTouchMode()) CloseButton->CallDeferredGrabFocus();
    }
    if (auto* background = GetNode<Engine::Control>("Background", true))
        background->GuiInputSignal.Connect(this, &CreditsDialog::OnBackgroundInput);
    // The signal belongs to the whole application, so the handler first checks that this dialog is
    // open and visible.
    Engine::OS::Get().BackRequested.Connect(this, [this] {
        if (!_Closed && IsVisibleInTree()) Close();
    });
    // The text comes a frame after the dialog is set up, so opening stays quick.
    Engine::CallNextFrame([self = Engine::WeakRef<CreditsDialog>(this)] {
        // The second hop leaves a further frame before the slow text work. The dialog may be
        // closed or freed meanwhile, hence the weak reference and the _Closed test.
        Engine::CallNextFrame([self] {
            if (CreditsDialog* dialog = self.Get(); dialog && !dialog->_Closed) dialog->Fill();
        });
    });
}

void CreditsDialog::Fill() {
    if (!Text) return;
    Text->SetText(BuildCreditsText());
    _LoadedFlag = true;
    _LineCount = Text->GetLineCount();
}

void CreditsDialog::Input(Engine::InputEvent& event) {
    // Events already taken by something else are left alone, as are those arriving after the
    // close.
    if (_Closed || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "ui_cancel")) {
        event.SetHandled();
        Hide(); // frees it and calls back; no sound and no Closed
    } else if (map.EventIsActionPressed(event, "switch_tab_left")) {
        event.SetHandled();
        MoveCursor(-PageLines);
    } else if (map.EventIsActionPressed(event, "switch_tab_right")) {
        event.SetHandled();
        MoveCursor(PageLines);
    }
}

void CreditsDialog::MoveCursor(int lines) {
    if (!Text) return;
    const int target = std::clamp(Text->GetCaretLine() + lines, 0, _LineCount);
    Text->SetCaretLine(target);
}

// Reacts to the press of any mouse button, as the button's index is not looked at; releases and
// plain movement are ignored.
void CreditsDialog::OnBackgroundInput(Engine::InputEvent* event) {
    const auto* button = dynamic_cast<const Engine::InputEventMouseButton*>(event);
    if (!button || !button->Pressed || _Closed) return;
    event->SetHandled();
    Close();
}

// Does not set _Closed itself: hiding leads to OnVisibilityChanged, which does, and that makes a
// second call return early. Closed can still be emitted after Hide because the node is only queued
// for deletion.
void CreditsDialog::Close() {
    if (_Closed) return;
    ButtonSounds::PlayUISound(Sounds::MenuCancelOption);
    Hide();
    Closed.Emit();
}

void CreditsDialog::OnVisibilityChanged() {
    // Becoming visible needs no work, and _Finished keeps the clean-up and the callback from
    // running twice.
    if (IsVisible() || _Finished) return;
    // Hidden, by whatever closed it: the dialog goes and the opener hears of it.
    _Finished = true;
    _Closed = true;
    SetProcessInput(false);
    Game::IsDialogOpen = _SavedDialogOpen;
    QueueFree();
    // Runs last, after the dialog flag is restored. A callback that opens another dialog would
    // otherwise have that dialog's flag overwritten here.
    if (_OnFinish) _OnFinish();
}
