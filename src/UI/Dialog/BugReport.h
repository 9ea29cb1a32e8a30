// The bug-report dialog: opening it packs the player's saves, settings and logs into a new
// archive (BugReportCreator) and shows where it is, with three links: show the archive in the
// file manager, write to the support address, show the log folder. Only those three link
// values act, through the operating-system services; any other is ignored with a warning.
// The support address is a build setting (CLATTERMOOR_SUPPORT_EMAIL, like the feedback form's
// CLATTERMOOR_FEEDBACK_URL); without it the mail link only logs that none is set.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Engine/Core/Signal.h"
#include "UI/Dialog/ModalPrompt.h"

#ifndef CLATTERMOOR_SUPPORT_EMAIL
#define CLATTERMOOR_SUPPORT_EMAIL ""
#endif

namespace Engine {
class Button;
class RichTextLabel;
}

class BugReport : public ModalPrompt {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/BugReport";
    static constexpr const char* SupportEmail = CLATTERMOOR_SUPPORT_EMAIL;
    static constexpr const char* MailSubject = "Clattermoor%20Bug%20Report";
    static constexpr const char* LogFolder = "user://logs/";

    BugReport();

    // Makes the archive and shows the dialog on the main canvas; `on_closed` runs once it has
    // closed. Null (and an error line) when it cannot open.
    static BugReport* Show(std::function<void()> on_closed = nullptr);

    // The archive's absolute path, "" when it could not be made.
    std::string Filename;
    // The address the mail link writes to; the build's by default.
    std::string SupportAddress = SupportEmail;

    // Fills the text from Filename (the archive's name, or the failure text).
    void UpdateText();
    // Acts on one link value of the text.
    void OnLinkClicked(const std::string& meta);
    // "mailto:" with the address, the subject and the reminder as the body.
    std::string GetMailLink() const;
    // Unreserved characters as they are, every other byte of the UTF-8 text as %XX.
    static std::string PercentEncode(std::string_view text);
    void Close();
    bool IsClosed() const { return _Closed; }

    Engine::RichTextLabel* Text = nullptr;
    Engine::Button* CloseButton = nullptr;

    Engine::Signal<> Closed;

protected:
    void Ready() override;
    void OnVisibilityChanged() override;

private:

    std::function<void()> _OnClosed;
    bool _Closed = false;
    bool _Finished = false;
};
