/*
 * Checks the shared sound bank and the play calls by swapping the audio output for a sink that
 * records each sound. A play call passes the silencing switches, takes its stream from the bank,
 * and ends in the sink with its path and priority. The bank, sink and suppression switch are
 * static, so the fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Core/SceneTree.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Sounds.h"

namespace {
class SoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::AudioStream::RegisterFormats();
        Sounds::ClearBank();
        Sounds::SetSoundSuppressed(false);
        Sounds::SetSink([this](const Sounds::Stream& s, bool high, const std::string& path) {
            played.push_back({path, high, s != nullptr});
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it must be removed before the fixture is
        // destroyed.
        Sounds::SetSink(nullptr);
        Sounds::SetSoundSuppressed(false);
        Sounds::ClearBank();
    }
    struct Played {
        std::string path;
        bool high;
        bool hasStream;
    };
    std::vector<Played> played;
};
} // namespace

TEST_F(SoundsTest, TheTableNamesEveryFileAndPreloadsAllButBigError) {
    // BigError is left out of this list and loads when asked for. The count is fixed, so it
    // changes along with the table.
    EXPECT_EQ(Sounds::AllSounds().size(), 35u);
    for (const auto& path : Sounds::AllSounds()) {
        EXPECT_NE(path, Sounds::BigError);
        EXPECT_TRUE(Sounds::GetSoundEffect(path)) << path; // the shipped files load
    }
    EXPECT_TRUE(Sounds::GetSoundEffect(Sounds::BigError));
}

TEST_F(SoundsTest, SuppressionSilencesAllThreeCalls) {
    Sounds::SetSoundSuppressed(true);
    Sounds::PlayUISoundEffect(std::string(Sounds::MenuChangeOption));
    Sounds::PlayInGameSoundEffect(std::string(Sounds::TrainHit));
    Sounds::PlaySoundEffect(Sounds::GetSoundEffect(Sounds::Alert), true);
    EXPECT_TRUE(played.empty());
    Sounds::SetSoundSuppressed(false);
    Sounds::PlayUISoundEffect(std::string(Sounds::MenuChangeOption));
    Sounds::PlayInGameSoundEffect(std::string(Sounds::TrainHit));
    // Exactly two entries show that suppressed sounds were dropped, not held back and played
    // later. Interface sounds arrive marked high, in-game ones do not.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(played[0].high);
    EXPECT_FALSE(played[1].high);
    EXPECT_TRUE(played[0].hasStream);
}

TEST_F(SoundsTest, AMissingSoundIsNoneAndTheCacheIsNotAskedToLoadItAgain) {
    int tries = 0;
    // Loaded fires for failed loads too, which lets the test count attempts. The first miss is
    // remembered, so the second request returns null without another try.
    auto c = Global::Resources().Loaded.Connect(
        [&](const Engine::ResourcePtr&, ErrorCode, const std::string& p) { tries += p == "Resources/SoundEffects/Nope.wav"; });
    EXPECT_EQ(Sounds::GetSoundEffect("Resources/SoundEffects/Nope.wav"), nullptr);
    EXPECT_EQ(Sounds::GetSoundEffect("Resources/SoundEffects/Nope.wav"), nullptr);
    EXPECT_EQ(tries, 1);
    // The handler refers to a local variable and must be detached before that goes out of scope.
    c.Disconnect();
}

TEST_F(SoundsTest, PreloadingABankedPathLoadsNothing) {
    Sounds::PreloadSoundEffect(std::string(Sounds::Fanfare));
    const std::size_t banked = Sounds::BankSize();
    int loads = 0;
    // Connected after the first preload, so that the real load is not counted.
    auto c = Global::Resources().Loaded.Connect([&](const Engine::ResourcePtr&, ErrorCode, const std::string&) { ++loads; });
    Sounds::PreloadSoundEffect(std::vector<std::string>{Sounds::Fanfare});
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(Sounds::BankSize(), banked);
    c.Disconnect();
}

TEST_F(SoundsTest, InterfaceSoundsStayQuietWhileARunIsBeingContinued) {
    // This flag is separate from suppression and the fixture does not reset it, so the test clears
    // it itself.
    Sounds::InterfaceSoundsMutedForLoad = true;
    Sounds::PlayUISoundEffect(std::string(Sounds::MenuSelectOption));
    EXPECT_TRUE(played.empty());
    Sounds::InterfaceSoundsMutedForLoad = false;
    Sounds::PlayUISoundEffect(std::string(Sounds::MenuSelectOption));
    EXPECT_EQ(played.size(), 1u);
}
