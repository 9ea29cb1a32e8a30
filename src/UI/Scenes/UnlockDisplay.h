// Shows the profile's pending unlock cards one by one. The shell's surface for now: with no
// pending unlock it calls back by a deferred call, as the real display does.
#pragma once

#include <functional>

#include "Engine/Core/Deferred.h"

class UnlockDisplay {
public:
    static void ShowUnlockedItems(std::function<void()> finished = nullptr) {
        if (finished) Engine::CallDeferred(std::move(finished));
    }
};
