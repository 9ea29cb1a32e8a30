// Test helper: a relic bar outside any world, published as the current world's bar
// (Global::Relics()) while it lives, so the relic kinds' ownership queries see what a test
// holds. Relics are added and removed through the real manager.
#pragma once

#include <string>

#include "Global/Global.h"
#include "Global/Relics/RelicManager.h"

class HeldRelics {
public:
    HeldRelics() { Global::SetRelics(&bar); }
    ~HeldRelics() {
        if (Global::Relics() == &bar) Global::SetRelics(nullptr);
    }
    HeldRelics(const HeldRelics&) = delete;
    HeldRelics& operator=(const HeldRelics&) = delete;

    bool Hold(const std::string& key, const std::string& carriage = {}) { return bar.AddRelic(key, carriage); }
    void Drop(const std::string& key) { bar.RemoveRelic(key); }

    RelicManager bar;
};
