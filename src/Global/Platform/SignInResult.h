// The outcome of one sign-in attempt of a remote achievement service, as the platform layer
// reports it through SignedInAttemptFinished.
#pragma once

#include <string>

struct SignInResult {
    bool Success = false;
    std::string Reason;
    std::string Username;
    // The implementation's name when the result was made.
    std::string PlatormName;

    static SignInResult CreateSuccess(const std::string& username);
    static SignInResult CreateFailure(const std::string& reason = "???");
};
