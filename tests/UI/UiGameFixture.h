// A headless tree for the game's interface pieces: the navigation keys bound, sounds recorded
// instead of played, and a helper that advances real time in whole frames.
#pragma once

#include <string>
#include <vector>

#include "Engine/UI/UiTestSupport.h"
#include "Global/Sounds.h"

namespace UiTest {

struct GameUiFixture : UiFixture {
    std::vector<std::string> sounds;

    void SetUp() override {
        UiFixture::SetUp();
        Sounds::SetSink([this](const Sounds::Stream&, bool, const std::string& path) { sounds.push_back(path); });
    }
    void TearDown() override { Sounds::SetSink(nullptr); }
    // Advances `seconds` of real time in frames of 1/60 s.
    void RunFor(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) Frame(1.0 / 60.0);
    }
    int Count(const char* sound) const {
        int n = 0;
        for (const auto& s : sounds) n += s == sound;
        return n;
    }
};

} // namespace UiTest
