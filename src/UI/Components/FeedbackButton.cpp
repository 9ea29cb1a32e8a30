/*
 * Connects its own press to a handler that checks Url and hands it to the operating system; each
 * failure ends in a log line.
 */
#include "UI/Components/FeedbackButton.h"

#include "Engine/OS/OS.h"
#include "Global/Log.h"

FeedbackButton::FeedbackButton(std::string name, std::string text) : ButtonWithSounds(std::move(name), std::move(text)) {
    Pressed.Connect(this, &FeedbackButton::OpenFeedbackForm);
}

void FeedbackButton::OpenFeedbackForm() {
    static const Log log("FeedbackButton");
    // Url is a public field read at press time, so a change after construction takes effect.
    if (Url.empty()) {
        log.Error("No feedback form address is set for this build");
        return;
    }
    if (!Engine::OS::IsOpenableUrl(Url)) {
        log.Error("Refused to open the feedback address '{}': only http, https and mailto addresses are opened", Url);
        return;
    }
    if (const ErrorCode err = Engine::OS::Get().ShellOpen(Url); err != ErrorCode::Ok)
        log.Error("Failed to open the feedback form: {}", Log::ErrorCodeToString(err));
}
