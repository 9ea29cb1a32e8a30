// A started run on a quiet field (no director, nothing spawning on its own) with immunity on and
// a steady 60 frames a second, for match tests that bring their own creatures.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Global/Cheats.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"

class QuietFieldMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        scene = match->Scene();
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        match.reset();
        Cheats::Immunity = false;
    }

    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
};
