// A button that opens the external feedback form in the browser. The form's address is a
// build setting: define CLATTERMOOR_FEEDBACK_URL when configuring the build; a build without
// it logs that no address is set. Only http, https and mailto addresses are ever opened.
#pragma once

#include <string>

#include "UI/Components/ButtonWithSounds.h"

#ifndef CLATTERMOOR_FEEDBACK_URL
#define CLATTERMOOR_FEEDBACK_URL ""
#endif

class FeedbackButton : public ButtonWithSounds {
public:
    static constexpr const char* FeedbackFormUrl = CLATTERMOOR_FEEDBACK_URL;

    explicit FeedbackButton(std::string name = "FeedbackButton", std::string text = {});

    // The address opened; the build's by default.
    std::string Url = FeedbackFormUrl;

    void OpenFeedbackForm();
};
