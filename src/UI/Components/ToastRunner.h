// The column of short messages in a corner of the screen. The shell's surface for now: a
// message shown without a registered runner is dropped, as the real column does.
#pragma once

#include <string>

#include "Engine/Core/Node.h"

class ToastRunner : public Engine::Node {
public:
    static constexpr int DefaultTimeToLiveMs = 5000;
    ToastRunner() : Engine::Node("ToastRunner") {}
    static ToastRunner* Instance();
    static void SetInstance(ToastRunner* runner);
    // The new toast, or none without a registered runner.
    static Engine::Node* Show(const std::string& text, int timeToLiveMs = DefaultTimeToLiveMs);
};
