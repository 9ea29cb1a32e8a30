// The interface and in-game sound players on the silent device: the per-frame limit, the ring
// of recent players, drops and volume factors by train length and game speed, muting, and
// interface sounds that play on while the tree is paused.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Audio/AudioServer.h"
#include "Engine/Audio/AudioStream.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/InGameSFXCollection.h"
#include "Global/UISFXCollection.h"

namespace {

using StreamPtr = std::shared_ptr<Engine::AudioStream>;

// Makes a mono tone of constant samples at 8000 per second, so 1.0 gives 8000 samples. Each call
// returns a new stream object, and the collections keep one player per stream, so two equal beeps
// count as two different sounds.
StreamPtr Beep(double seconds = 1.0) {
    return Engine::AudioStream::FromSamples(std::vector<float>(static_cast<std::size_t>(seconds * 8000), 0.2f), 1, 8000);
}

// In-game sounds sit under a pausable World node while the interface collection hangs directly
// from the root, a split the pause test relies on. The tree owns all the nodes; the raw pointers
// are valid only until TearDown resets it.
class SoundEffectPlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Deferred::Restart();
        Engine::AudioServer::Get().Init(Engine::AudioMode::Silent);
        // Drops are random, so a fixed seed keeps the measured shares the same from run to run.
        Engine::RandomGenerator::Global().SetSeed(99);
        tree = std::make_unique<Engine::SceneTree>();
        world = tree->GetRoot()->AddNew<Engine::Node>("World");
        world->SetProcessMode(Engine::ProcessMode::Pausable);
        sfx = world->AddNew<InGameSFXCollection>();
        ui = tree->GetRoot()->AddNew<UISFXCollection>();
    }
    void TearDown() override {
        // The configuration and game speed are global and outlive the tree, so they are put back
        // here; otherwise a muted or sped-up test would change the results of the next.
        GameConfig& config = Global::Config();
        config.SetValue("in_game_sfx_muted", false);
        config.SetValue("sound_effect_muted", false);
        Global::SetGameSpeed(1.0);
        tree->Shutdown();
        tree.reset();
        Engine::Deferred::Restart();
    }
    void Frame(double delta = 1.0 / 60) { tree->Step(delta); }

    std::unique_ptr<Engine::SceneTree> tree;
    Engine::Node* world = nullptr;
    InGameSFXCollection* sfx = nullptr;
    UISFXCollection* ui = nullptr;
};

TEST_F(SoundEffectPlayersTest, AFourthStartInOneFrameGetsNothing) {
    const std::vector<StreamPtr> sounds{Beep(), Beep(), Beep(), Beep()};
    for (int frame = 0; frame < 3; ++frame) {
        // Three starts fit in one frame, and the step at the end of the loop makes room for three
        // more. From the second round on these sounds already have players, so restarts use up the
        // limit just as first starts do.
        for (int i = 0; i < 3; ++i) EXPECT_NE(sfx->Play(sounds[static_cast<std::size_t>(i)]), nullptr) << frame << "/" << i;
        EXPECT_EQ(sfx->Play(sounds[3]), nullptr) << frame;
        Frame();
    }
    // A refused start leaves no player behind: the fourth stream gets its entry only once it is
    // really played.
    EXPECT_EQ(sfx->Streams.size(), 3u);
    EXPECT_NE(sfx->Play(sounds[3]), nullptr);
    EXPECT_EQ(sfx->Streams.size(), 4u);
}

TEST_F(SoundEffectPlayersTest, OneSoundHasOnePlayerThatRestarts) {
    const StreamPtr shot = Beep();
    InGameSFXPlayer* first = sfx->Play(shot);
    ASSERT_NE(first, nullptr);
    Frame(0.4);
    EXPECT_NEAR(first->GetPlaybackPosition(), 0.4, 1e-6);
    // The same stream gives back the same player, rewound from 0.4 to 0 and with the new pitch
    // applied, instead of a second one layered on top.
    EXPECT_EQ(sfx->Play(shot, 1.5), first);
    EXPECT_NEAR(first->GetPlaybackPosition(), 0.0, 1e-9);
    EXPECT_FLOAT_EQ(first->GetPitchScale(), 1.5f);
    EXPECT_EQ(sfx->Streams.size(), 1u);
    EXPECT_EQ(sfx->GetChildCount(), 1u);
    EXPECT_EQ(sfx->Stop(shot), first);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_EQ(sfx->Stop(Beep()), nullptr);
}

TEST_F(SoundEffectPlayersTest, RingStopsTheSoundStartedThreeSoundsEarlier) {
    const std::vector<StreamPtr> sounds{Beep(), Beep(), Beep(), Beep()};
    std::vector<InGameSFXPlayer*> players;
    for (int i = 0; i < 3; ++i) players.push_back(sfx->Play(sounds[static_cast<std::size_t>(i)]));
    // Without this step the fourth start would be refused by the frame limit and never reach the
    // ring. The beeps last a second and only a sixtieth passes, so the first one stops because of
    // the ring, not because it ran out.
    Frame();
    InGameSFXPlayer* fourth = sfx->Play(sounds[3]);
    ASSERT_NE(fourth, nullptr);
    EXPECT_FALSE(players[0]->IsPlaying());
    EXPECT_TRUE(players[1]->IsPlaying());
    EXPECT_TRUE(players[2]->IsPlaying());
    EXPECT_TRUE(fourth->IsPlaying());
}

// Share of requests that get through the drops, one request per frame so the frame limit
// never counts.
TEST_F(SoundEffectPlayersTest, DropModesByTrainLength) {
    struct Case {
        int carriages;
        SoundMode mode;
        double passing;
    };
    // The lengths lie on both sides of each change of mode, at 10, 20 and 26 carriages.
    const Case cases[] = {
        {0, SoundMode::DropNone, 1.0},        {9, SoundMode::DropNone, 1.0},       {10, SoundMode::DropSome, 9.0 / 16},
        {19, SoundMode::DropSome, 9.0 / 16},  {20, SoundMode::DropMany, 1.0 / 3},  {25, SoundMode::DropMany, 1.0 / 3},
        {26, SoundMode::DropOften, 1.0 / 8},  {39, SoundMode::DropOften, 1.0 / 8},
    };
    const StreamPtr shot = Beep(0.01);
    for (const Case& c : cases) {
        sfx->OnTrainLengthChanged(c.carriages);
        EXPECT_EQ(sfx->GetSoundMode(), c.mode) << c.carriages;
        constexpr int requests = 6000;
        int played = 0;
        for (int i = 0; i < requests; ++i) {
            played += sfx->Play(shot) != nullptr;
            // A step of zero length ends the frame, which frees the start limit, without moving
            // playback time.
            Frame(0.0);
        }
        // Without drops all 6000 requests must play. Otherwise the share may be off by 0.02: for
        // 9/16, or 0.5625, that allows 3255 to 3495 plays.
        EXPECT_NEAR(static_cast<double>(played) / requests, c.passing, c.passing == 1.0 ? 0.0 : 0.02) << c.carriages;
    }
}

TEST_F(SoundEffectPlayersTest, VolumeFactorsByTrainLengthAndSpeed) {
    struct Case {
        int carriages;
        double speed;
        double factor;
    };
    // The factor is a length part times a speed part. Length gives 1 up to 10 carriages, 0.75 from
    // 11 and 0.6 from 21; speed gives 0.7 at 2 and 0.5 at 3, while 1.5, 4 and 5 leave the volume
    // alone. So 21 carriages at speed 2 make 0.6 * 0.7 = 0.42. These length steps start one
    // carriage later than the first two drop modes.
    const Case cases[] = {
        {0, 1.0, 1.0},  {10, 1.0, 1.0},  {11, 1.0, 0.75}, {20, 1.0, 0.75}, {21, 1.0, 0.6}, {21, 2.0, 0.42},
        {0, 2.0, 0.7},  {0, 3.0, 0.5},   {11, 3.0, 0.375}, {0, 4.0, 1.0},  {21, 5.0, 0.6}, {0, 1.5, 1.0},
    };
    InGameSFXPlayer* player = sfx->Play(Beep());
    ASSERT_NE(player, nullptr);
    const double volume = Global::Config().GetInGameSFXVolume();
    for (const Case& c : cases) {
        EXPECT_NEAR(InGameSFXPlayer::VolumeFactor(c.carriages, c.speed), c.factor, 1e-9) << c.carriages << " at " << c.speed;
        // The player in the world follows the train and the speed signal.
        sfx->OnTrainLengthChanged(c.carriages);
        Global::SetGameSpeed(c.speed);
        // The configured volume is linear and the player's is in decibels, so a factor of 0.5
        // lowers it by about 6 dB.
        EXPECT_NEAR(player->GetVolumeDb(), 20 * std::log10(volume * c.factor), 1e-3) << c.carriages << " at " << c.speed;
    }
    // A player made later starts at the train's length of the moment.
    Global::SetGameSpeed(1.0);
    sfx->OnTrainLengthChanged(21);
    const StreamPtr later = Beep();
    InGameSFXPlayer* late = nullptr;
    // At 21 carriages only about a third of requests pass, so it retries up to 50 times. A frame
    // follows each try, which keeps the start limit out of the way.
    for (int i = 0; i < 50 && !late; ++i, Frame()) late = sfx->Play(later); // past the drops
    ASSERT_NE(late, nullptr);
    EXPECT_NEAR(late->GetVolumeDb(), 20 * std::log10(volume * 0.6), 1e-3);
}

TEST_F(SoundEffectPlayersTest, MutingInGameSoundsStopsThemAndLeavesInterfaceSounds) {
    InGameSFXPlayer* player = sfx->Play(Beep());
    ASSERT_TRUE(player->IsPlaying());
    Global::Config().SetValue("in_game_sfx_muted", true);
    // The setting takes effect inside SetValue; no frame has to pass before the running sound
    // stops.
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(player->IsMuted());
    EXPECT_FLOAT_EQ(player->GetVolumeDb(), InGameSFXPlayer::VolumeDbMuted);
    EXPECT_EQ(sfx->Play(Beep()), nullptr);
    // A player of a carriage's layout will not start either.
    player->Play();
    EXPECT_FALSE(player->IsPlaying());

    UISFXPlayer* click = ui->Play(Beep());
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(click->IsPlaying());

    Global::Config().SetValue("in_game_sfx_muted", false);
    // No frame is stepped in this test, so accepted starts add up toward the limit of three;
    // further ones would need a step first.
    EXPECT_NE(sfx->Play(Beep()), nullptr);
    // This second switch covers interface sounds, which the in-game one left running.
    Global::Config().SetValue("sound_effect_muted", true);
    EXPECT_TRUE(ui->IsMuted());
    EXPECT_FALSE(click->IsPlaying());
    EXPECT_EQ(ui->Play(Beep()), nullptr);
}

TEST_F(SoundEffectPlayersTest, InterfaceSoundsPlayWhileThePauseHoldsTheWorld) {
    const StreamPtr click = Beep();
    InGameSFXPlayer* world_sound = sfx->Play(Beep());
    // A layout's own interface player runs even under a part of the tree that pauses.
    auto* dialog_sound = world->AddNew<UISFXPlayer>();
    dialog_sound->SetStream(Beep());
    tree->SetPaused(true);
    // Both interface sounds start when the tree is already paused, so this covers starting under a
    // pause as well as playing on. Two steps of 0.25 bring them to 0.5, while the in-game sound
    // stays at 0.
    UISFXPlayer* player = ui->Play(click);
    ASSERT_NE(player, nullptr);
    dialog_sound->Play();
    Frame(0.25);
    Frame(0.25);
    EXPECT_NEAR(dialog_sound->GetPlaybackPosition(), 0.5, 1e-6);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(player->GetPlaybackPosition(), 0.5, 1e-6);
    EXPECT_NEAR(world_sound->GetPlaybackPosition(), 0.0, 1e-6); // held by the pause
    // Interface volume comes straight from its own setting, with no factor for train length or
    // speed.
    EXPECT_NEAR(player->GetVolumeDb(), 20 * std::log10(Global::Config().GetSFXVolume()), 1e-3);
    // Started again, the one player restarts.
    EXPECT_EQ(ui->Play(click), player);
    EXPECT_NEAR(player->GetPlaybackPosition(), 0.0, 1e-9);
    EXPECT_EQ(ui->Streams.size(), 1u);
}

} // namespace
