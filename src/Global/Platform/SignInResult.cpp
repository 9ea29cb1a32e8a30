/*
 * Builds the success and failure results, each stamped with the platform name in force at the
 * call.
 */
#include "Global/Platform/SignInResult.h"

#include "Global/Platform/PlatformAPI.h"

SignInResult SignInResult::CreateSuccess(const std::string& username) {
    SignInResult result;
    result.Success = true;
    result.Username = username;
    result.PlatormName = PlatformAPI::GetPlatformName();
    return result;
}

SignInResult SignInResult::CreateFailure(const std::string& reason) {
    SignInResult result;
    // An empty reason becomes the placeholder, so a failure always has text.
    result.Reason = reason.empty() ? "???" : reason;
    result.PlatormName = PlatformAPI::GetPlatformName();
    return result;
}
