// The bug-report dialog; see BugReport.h.
#include "UI/Dialog/BugReport.h"

#include <filesystem>

#include "Engine/Files/FilePaths.h"
#include "Engine/OS/OS.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/StyleBox.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Util/BugReportCreator.h"

namespace {
// Built at the first call and shared from then on, so no order of static initialisation between
// source files matters.
const Log& Logger() {
    static const Log log("BugReport");
    return log;
}

// The node names given here are a contract with Ready, which looks up ReportText and CloseButton
// under Center/Panel/Column; renaming one side alone leaves the other without its control.
std::unique_ptr<Engine::Node> BuildBugReport() {
    const bool phone = PlatformAPI::IsUsingPhone();
    auto dialog = std::make_unique<BugReport>();
    Engine::VBoxContainer* column = ModalPrompt::BuildFrame(*dialog);
    column->AddThemeConstantOverride("separation", 20);
    ModalPrompt::SetPanelMargin(*dialog, 32);
    if (auto* title = column->GetNode<Engine::Label>("Text")) {
        title->SetText("BUG_REPORT_TITLE");
        title->SetFontSize(phone ? 48 : 36);
        title->SetCustomMinimumSize({phone ? 1300.0f : 900.0f, 0});
    }
    auto* text = column->AddNew<Engine::RichTextLabel>("ReportText");
    text->SetAutowrap(true);
    text->SetFitContent(true);
    // Wrapped text needs a width to wrap at, so the label gets the title's minimum width, and its
    // height then follows the content.
    text->SetCustomMinimumSize({phone ? 1300.0f : 900.0f, 0});
    text->AddThemeFontSizeOverride("normal_font_size", phone ? 38 : 26);
    ModalPrompt::AddDialogButton(*column, "CloseButton", "UI_BUTTON_CLOSE", phone)->SetHSizeFlags(Engine::SizeShrinkCenter);
    return dialog;
}
CLATTERMOOR_REGISTER_LAYOUT(BugReport::LayoutPath, BuildBugReport);
} // namespace

BugReport::BugReport() : ModalPrompt("BugReport") {}

BugReport* BugReport::Show(std::function<void()> on_closed) {
    return Open<BugReport>(
        LayoutPath, nullptr, [](const char* why) { Logger().Error("Cannot open the bug report: {}", why); },
        [&](BugReport& dialog) { dialog._OnClosed = std::move(on_closed); });
}

void BugReport::Ready() {
    const std::string column = "Center/Panel/Column/";
    Text = GetNode<Engine::RichTextLabel>(column + "ReportText", true);
    CloseButton = GetNode<Engine::Button>(column + "CloseButton", true);
    SetProcessMode(Engine::ProcessMode::Always);
    // Made anew at every opening.
    Filename = BugReportCreator::CreateBugReportZipFile();
    // Has to come after Filename is set: an empty Filename selects the failure text.
    UpdateText();
    if (Text) Text->LinkClicked.Connect(this, &BugReport::OnLinkClicked);
    if (CloseButton) {
        CloseButton->Pressed.Connect(this, [this] { Close(); });
        CloseButton->CallDeferredGrabFocus();
    }
}

// Can be called again whenever Filename changes, and does nothing while the label is missing.
void BugReport::UpdateText() {
    if (!Text) return;
    if (Filename.empty()) {
        Text->SetText(Engine::Tr("BUG_REPORT_FAIL"));
        return;
    }
    const std::string name = std::filesystem::path(Filename).filename().string();
    // Only the last path component is shown, so "/a/b/report.zip" gives "report.zip"; escaping
    // keeps brackets in the name from being read as markup.
    Text->SetText(Engine::TrFormat("BUG_REPORT", {{"zip_file_name", Engine::RichTextLabel::Escape(name)}}));
}

// Works byte by byte, so a space (0x20) becomes "%20" and "é", two bytes in UTF-8, becomes
// "%C3%A9".
std::string BugReport::PercentEncode(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative, and the shift below would index
        // before the start of Hex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                                byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        }
    }
    return out;
}

// MailSubject is stored already encoded and goes in as it is; a second pass would turn its "%20"
// into "%2520". The body is encoded, so an "&" in a translation cannot start another field.
std::string BugReport::GetMailLink() const {
    return "mailto:" + PercentEncode(SupportAddress) + "?subject=" + MailSubject +
           "&body=" + PercentEncode(Engine::Tr("BUG_REPORT_DONT_FORGET"));
}

void BugReport::OnLinkClicked(const std::string& meta) {
    Engine::OS& os = Engine::OS::Get();
    if (meta == "open_zip_file") {
        if (Filename.empty()) {
            Logger().Warn("No bug report archive to show");
            return;
        }
        if (const Engine::ErrorCode err = os.ShowInFileManager(Filename); err != Engine::ErrorCode::Ok)
            Logger().Error("Cannot show '{}': {}", Filename, Log::ErrorCodeToString(err));
    } else if (meta == "email") {
        if (SupportAddress.empty()) {
            Logger().Warn("No support address is set in this build");
            return;
        }
        if (const Engine::ErrorCode err = os.ShellOpen(GetMailLink()); err != Engine::ErrorCode::Ok)
            Logger().Error("Cannot open the mail link: {}", Log::ErrorCodeToString(err));
    } else if (meta == "open_log") {
        const std::string folder = Engine::FilePaths::Globalize(LogFolder);
        if (const Engine::ErrorCode err = os.ShowInFileManager(folder); err != Engine::ErrorCode::Ok)
            Logger().Error("Cannot show '{}': {}", folder, Log::ErrorCodeToString(err));
    } else {
        Logger().Warn("Ignored unknown link '{}'", meta);
    }
}

// Does not set _Closed itself: hiding leads to OnVisibilityChanged, which sets it and runs the
// on_closed callback, and the Closed signal follows.
void BugReport::Close() {
    if (_Closed) return;
    Hide();
    Closed.Emit();
}

// Holds the cleanup, so hiding the dialog by another route than Close also restores the flag and
// frees it. _Finished limits this to one run.
void BugReport::OnVisibilityChanged() {
    if (IsVisible() || _Finished) return;
    _Finished = true;
    _Closed = true;
    Game::IsDialogOpen = _SavedDialogOpen;
    QueueFree();
    // Last, so the callback already finds the dialog flag restored, which matters if it opens
    // another dialog.
    if (_OnClosed) _OnClosed();
}
