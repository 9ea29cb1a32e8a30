// Players on the silent device (positions follow the clock) and through the loopback mixer
// (volumes and pitch as heard), with sound files written by the test itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sndfile.h>
#include <vector>

#include "Engine/Audio/AudioServer.h"
#include "Engine/Audio/AudioStream.h"
#include "Engine/Audio/AudioStreamPlayer.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Core/SceneTree.h"

using namespace Engine;

namespace {

// Writes small sound files, plays them through the audio server and checks positions, signals and
// loudness. WriteSound makes the files that AudioStream loads, the fixture owns the scene tree
// holding the players, and Peak measures what the loopback mixer rendered. On the silent device
// time moves with the tree's steps; in loopback it moves with the frames rendered, and the tests
// step the tree before they expect Finished. The server is shared by the whole process, so the
// fixture resets its mode, volume and mute after each test. CLATTERMOOR_USER_DIR must be set, as
// the folder is built from it.
std::filesystem::path TestDir() { return std::filesystem::path(std::getenv("CLATTERMOOR_USER_DIR")) / "audio"; }

// A sine of the given amplitude, `seconds` long.
std::string WriteSound(const std::string& name, double seconds, int rate, int channels = 1, float amplitude = 0.5f,
                       int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
    std::filesystem::create_directories(TestDir());
    const std::string path = (TestDir() / name).string();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // A failed open is recorded as a test failure, and the path is returned anyway so that the
    // caller can go on.
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (!f) return path;
    const auto frames = static_cast<sf_count_t>(seconds * rate);
    // Samples are interleaved: frame i of channel c sits at i * channels + c, and each channel
    // carries the same tone.
    std::vector<float> data(static_cast<std::size_t>(frames) * channels);
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[static_cast<std::size_t>(i) * channels + c] = amplitude * std::sin(2.0f * 3.14159265f * 440.0f * i / rate);
    // The count is in frames, not samples. Closing the file completes its header, so it has to
    // happen before anything loads the sound.
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
    return path;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    // Takes absolute values so that negative half-waves count too; no samples give 0.
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Deferred::Restart();
        tree = std::make_unique<SceneTree>();
    }
    void TearDown() override {
        // The tree and its players go before the server changes mode. Volume and mute are reset
        // because the level test ends with bus 0 muted.
        tree->Shutdown();
        tree.reset();
        Deferred::Restart();
        AudioServer::Get().Init(AudioMode::Silent);
        AudioServer::Get().SetBusVolumeDb(0, 0.0f);
        AudioServer::Get().SetBusMute(0, false);
    }
    // The tree owns the player, so the returned pointer is good until the player is freed or the
    // tree goes. A null stream is allowed and is used to test playing without a sound.
    AudioStreamPlayer* NewPlayer(const std::shared_ptr<AudioStream>& stream) {
        auto* p = tree->GetRoot()->AddNew<AudioStreamPlayer>();
        p->SetStream(stream);
        return p;
    }
    std::unique_ptr<SceneTree> tree;
};

TEST(AudioLevels, DecibelsToGain) {
    EXPECT_FLOAT_EQ(AudioServer::DbToLinear(0.0f), 1.0f);
    EXPECT_NEAR(AudioServer::DbToLinear(-6.0f), 0.501f, 0.001f);
    // -80 dB is the floor and gives exactly 0, although the formula 10^(dB/20) would give 0.0001.
    // Lower values and NaN end at 0 too.
    EXPECT_EQ(AudioServer::DbToLinear(-80.0f), 0.0f);
    EXPECT_EQ(AudioServer::DbToLinear(-200.0f), 0.0f);
    EXPECT_EQ(AudioServer::DbToLinear(std::nanf("")), 0.0f);
    // Silence maps back to the floor instead of minus infinity.
    EXPECT_EQ(AudioServer::LinearToDb(0.0f), -80.0f);
    EXPECT_NEAR(AudioServer::LinearToDb(0.5f), -6.02f, 0.01f);
}

TEST_F(AudioFixture, SilentDevicePositionAdvancesAndFinishedFiresAtTheLengthOverPitch) {
    AudioServer::Get().Init(AudioMode::Silent);
    auto sound = AudioStream::Load(WriteSound("one_second.wav", 1.0, 8000));
    ASSERT_TRUE(sound);
    EXPECT_DOUBLE_EQ(sound->GetLength(), 1.0);
    struct Case {
        float pitch;
        int framesUntilFinished; // frames of 1/60 s
    };
    // One second of sound lasts 60 / pitch frames: 30 at pitch 2 and 120 at pitch 0.5.
    for (const Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.5f, 120}}) {
        SCOPED_TRACE(c.pitch);
        AudioStreamPlayer* p = NewPlayer(sound);
        int finished = 0;
        p->Finished.Connect([&] { ++finished; });
        p->SetPitchScale(c.pitch);
        p->Play();
        // Stops one frame short of the end. At pitch 2 that is 29 steps, so the position is 29 /
        // 60 * 2, about 0.967 s.
        for (int i = 1; i < c.framesUntilFinished; ++i) tree->Step(1.0 / 60.0);
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(p->IsPlaying());
        EXPECT_NEAR(p->GetPlaybackPosition(), (c.framesUntilFinished - 1) / 60.0 * c.pitch, 1e-6);
        tree->Step(1.0 / 60.0);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(p->IsPlaying());
        // One more step shows that Finished is not sent twice.
        tree->Step(1.0 / 60.0);
        EXPECT_EQ(finished, 1);
        // The handler refers to this round's counter, so the player must be gone before the round
        // ends. A step of zero length lets the queued free happen without moving the clock.
        p->QueueFree();
        tree->Step(0.0);
    }
}

TEST_F(AudioFixture, SilentDeviceFollowsPauseSeekAndTheTreesPause) {
    AudioServer::Get().Init(AudioMode::Silent);
    auto sound = AudioStream::Load(WriteSound("two_seconds.wav", 2.0, 8000));
    AudioStreamPlayer* game = NewPlayer(sound);
    AudioStreamPlayer* menu = NewPlayer(sound);
    menu->SetProcessMode(ProcessMode::Always);
    // Starts half a second in, so a step of 0.25 leads to 0.75.
    game->Play(0.5);
    menu->Play();
    tree->Step(0.25);
    EXPECT_NEAR(game->GetPlaybackPosition(), 0.75, 1e-9);

    tree->SetPaused(true);
    tree->Step(0.25);
    EXPECT_NEAR(game->GetPlaybackPosition(), 0.75, 1e-9); // held by the pause
    EXPECT_NEAR(menu->GetPlaybackPosition(), 0.5, 1e-9);  // interface players go on
    tree->SetPaused(false);

    game->SetStreamPaused(true);
    tree->Step(0.25);
    // A paused stream counts as not playing but keeps its position, unlike Stop below, which
    // returns it to 0.
    EXPECT_FALSE(game->IsPlaying());
    EXPECT_NEAR(game->GetPlaybackPosition(), 0.75, 1e-9);
    game->SetStreamPaused(false);
    // Seek takes an absolute position: 1.5 plus the next step of 0.25 gives 1.75.
    game->Seek(1.5);
    tree->Step(0.25);
    EXPECT_NEAR(game->GetPlaybackPosition(), 1.75, 1e-9);
    game->Stop();
    EXPECT_EQ(game->GetPlaybackPosition(), 0.0);
}

TEST_F(AudioFixture, BadFilesAreRefusedWithoutACrash) {
    EXPECT_EQ(AudioStream::Load((TestDir() / "missing.wav").string()), nullptr);
    std::filesystem::create_directories(TestDir());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream((TestDir() / "text.wav").string()) << "not a sound at all";
    EXPECT_EQ(AudioStream::Load((TestDir() / "text.wav").string()), nullptr);
    // Three channels are refused; the other tests load mono and stereo.
    EXPECT_EQ(AudioStream::Load(WriteSound("three.wav", 0.1, 8000, 3)), nullptr);
    AudioStreamPlayer* p = NewPlayer(nullptr);
    p->Play(); // no sound: a warning, nothing else
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(AudioFixture, LoopbackRendersMinusSixDecibelsAtHalfAmplitude) {
    AudioServer::Get().Init(AudioMode::Loopback, 44100);
    // Init can end in a mode other than the one asked for, as the test with an unknown device
    // shows, and the levels below need the loopback mixer.
    ASSERT_EQ(AudioServer::Get().GetMode(), AudioMode::Loopback);
    auto sound = AudioStream::Load(WriteSound("tone.wav", 1.0, 44100));
    AudioStreamPlayer* p = NewPlayer(sound);
    auto renderPeak = [&](float playerDb, float masterDb) {
        AudioServer::Get().SetBusVolumeDb(0, masterDb);
        p->SetVolumeDb(playerDb);
        p->Play();
        AudioServer::Get().RenderLoopback(512); // let the mixer's gain ramp settle
        // 4410 frames are 0.1 s, or 44 periods of the 440 Hz tone, enough to catch its peak.
        const float peak = Peak(AudioServer::Get().RenderLoopback(4410));
        p->Stop();
        return peak;
    };
    // Later peaks are divided by this one, so the mixer's own scaling cancels out. The check after
    // it rules out dividing by near silence.
    const float full = renderPeak(0.0f, 0.0f);
    ASSERT_GT(full, 0.1f);
    EXPECT_NEAR(renderPeak(-6.0f, 0.0f) / full, 0.5f, 0.02f);
    EXPECT_NEAR(renderPeak(0.0f, -6.0f) / full, 0.5f, 0.02f);
    EXPECT_LT(renderPeak(-80.0f, 0.0f), 1e-4f);
    // Each render sets the bus volume again, which must not lift the mute.
    AudioServer::Get().SetBusMute(0, true);
    EXPECT_LT(renderPeak(0.0f, 0.0f), 1e-4f);
}

TEST_F(AudioFixture, LoopbackPitchTwoPlaysTwiceAsFast) {
    AudioServer::Get().Init(AudioMode::Loopback, 44100);
    auto sound = AudioStream::Load(WriteSound("tone2.wav", 1.0, 44100));
    AudioStreamPlayer* p = NewPlayer(sound);
    p->SetPitchScale(2.0f);
    p->Play();
    // 11025 frames are a quarter of a second, which at pitch 2 covers half a second of sound.
    AudioServer::Get().RenderLoopback(11025);
    EXPECT_NEAR(p->GetPlaybackPosition(), 0.5, 0.01);
    int finished = 0;
    p->Finished.Connect([&] { ++finished; });
    // The same amount again reaches the end exactly; the 64 extra frames carry playback past it.
    AudioServer::Get().RenderLoopback(11025 + 64);
    tree->Step(1.0 / 60.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(AudioFixture, StreamedOggIsReadInChunksToItsEnd) {
    AudioServer::Get().Init(AudioMode::Loopback, 44100);
    auto music = AudioStream::Load(WriteSound("music.ogg", 2.0, 44100, 2, 0.5f, SF_FORMAT_OGG | SF_FORMAT_VORBIS), true);
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->IsStreamed());
    EXPECT_NEAR(music->GetLength(), 2.0, 0.01);
    AudioStreamPlayer* p = NewPlayer(music);
    int finished = 0;
    p->Finished.Connect([&] { ++finished; });
    // From 0.5 s, seven renders of 0.2 s reach 1.9 s of the 2 s. The eighth, after the loop, runs
    // past the end.
    p->Play(0.5);
    float loudest = 0;
    double last = 0;
    for (int i = 0; i < 7; ++i) { // 7 x 0.2 s: well past the four queued chunks
        loudest = std::max(loudest, Peak(AudioServer::Get().RenderLoopback(8820)));
        tree->Step(1.0 / 60.0);
        const double now = p->GetPlaybackPosition();
        // The position has to grow in each round, so it may not fall back when one chunk gives way
        // to the next.
        EXPECT_GT(now, last);
        last = now;
    }
    EXPECT_NEAR(last, 1.9, 0.02);
    EXPECT_GT(loudest, 0.1f);
    EXPECT_EQ(finished, 0);
    AudioServer::Get().RenderLoopback(8820);
    tree->Step(1.0 / 60.0);
    EXPECT_EQ(finished, 1);
}

} // namespace

namespace {

// Points to the running test's local list and is null otherwise, so a late log line cannot write
// into a list that is gone.
std::vector<std::string>* g_Warnings = nullptr;
void CaptureWarnings(LogLevel level, std::string_view line, void*) {
    if (g_Warnings && level == LogLevel::Warning) g_Warnings->emplace_back(line);
}

TEST_F(AudioFixture, NoDeviceRunsSilentAfterOneWarning) {
    std::vector<std::string> warnings;
    g_Warnings = &warnings;
    EngineLog::SetCaptureSink(CaptureWarnings, nullptr);
    AudioServer::Get().Init(AudioMode::Device, 44100, "no such sound card");
    // Said once per process: a test that ran earlier in this process may have said it already.
    const std::size_t afterFirst = warnings.size();
    // The second attempt must add no warning, whether or not the first one did.
    AudioServer::Get().Init(AudioMode::Device, 44100, "no such sound card");
    EngineLog::SetCaptureSink(nullptr, nullptr);
    g_Warnings = nullptr;
    EXPECT_EQ(AudioServer::Get().GetMode(), AudioMode::Silent);
    EXPECT_LE(afterFirst, 1u);
    EXPECT_EQ(warnings.size(), afterFirst);
    AudioStreamPlayer* p = NewPlayer(AudioStream::Load(WriteSound("quiet.wav", 1.0, 8000)));
    p->Play();
    tree->Step(0.5);
    EXPECT_NEAR(p->GetPlaybackPosition(), 0.5, 1e-9);
}

} // namespace

#include "Engine/Resources/ResourceLoader.h"

namespace {

TEST_F(AudioFixture, ResourceLoaderDecodesShortSoundsAndStreamsLongOnes) {
    const char* old = std::getenv("CLATTERMOOR_DATA_DIR");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string keep = old ? old : "";
    const std::string shortSound = WriteSound("click.wav", 0.1, 8000);
    // Eleven seconds at a rate of 1000 keep the file small while its length in seconds is long
    // enough for streaming.
    const std::string longSound = WriteSound("song.wav", 11.0, 1000);
    setenv("CLATTERMOOR_DATA_DIR", TestDir().string().c_str(), 1);
    AudioStream::RegisterFormats();
    auto click = std::dynamic_pointer_cast<AudioStream>(ResourceLoader::Get().Load("res://click.wav"));
    auto song = std::dynamic_pointer_cast<AudioStream>(ResourceLoader::Get().Load("res://song.wav"));
    // Restored before the first ASSERT, since a failing ASSERT leaves the test at once and would
    // pass the changed folder on to later tests.
    if (old) setenv("CLATTERMOOR_DATA_DIR", keep.c_str(), 1);
    else unsetenv("CLATTERMOOR_DATA_DIR");
    ASSERT_TRUE(click);
    ASSERT_TRUE(song);
    EXPECT_FALSE(click->IsStreamed());
    // 0.1 s at 8000 mono samples per second makes 800; a streamed sound holds no decoded samples.
    EXPECT_EQ(click->GetPcm().size(), 800u);
    EXPECT_TRUE(song->IsStreamed());
    EXPECT_TRUE(song->GetPcm().empty());
    EXPECT_TRUE(AudioStream::Load("user://audio/click.wav"));
    EXPECT_FALSE(AudioStream::Load("user://../outside.wav"));
}

} // namespace

namespace {

TEST(AudioData, EveryGameSoundLoads) {
    AudioStream::RegisterFormats();
    const std::filesystem::path data = std::getenv("CLATTERMOOR_DATA_DIR");
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".wav" && ext != ".ogg") continue;
        ++count;
        // Resource paths use forward slashes, which generic_string gives on every platform.
        const std::string path = "res://" + std::filesystem::relative(entry.path(), data).generic_string();
        auto sound = std::dynamic_pointer_cast<AudioStream>(ResourceLoader::Get().Load(path));
        ASSERT_TRUE(sound) << path;
        EXPECT_GT(sound->GetLength(), 0.0) << path;
        // The comparison is strict, so a sound exactly at the threshold is decoded whole.
        EXPECT_EQ(sound->IsStreamed(), sound->GetLength() > AudioStream::StreamAboveSeconds) << path;
    }
    SUCCEED() << count << " sounds";
}

} // namespace

namespace {

TEST_F(AudioFixture, PlayingAgainFromFinishedLoopsTheSound) {
    AudioServer::Get().Init(AudioMode::Silent);
    AudioStreamPlayer* p = NewPlayer(AudioStream::Load(WriteSound("loop.wav", 0.5, 8000)));
    int loops = 0;
    p->Finished.Connect([&] {
        ++loops;
        // Play is called from inside the signal's handler, so the player must not clear its
        // playing state after sending Finished, or the restart would be lost.
        p->Play();
    });
    p->Play();
    // Four steps of 0.25 s make 1 s, two full rounds of the 0.5 s sound. The last step ends
    // exactly on a restart, hence position 0.
    for (int i = 0; i < 4; ++i) tree->Step(0.25);
    EXPECT_EQ(loops, 2);
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_NEAR(p->GetPlaybackPosition(), 0.0, 1e-9);
    tree->Step(0.25);
    EXPECT_NEAR(p->GetPlaybackPosition(), 0.25, 1e-9);
}

} // namespace
