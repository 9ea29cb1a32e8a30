// The music player on the silent audio device: volume in decibels from the settings, dimming
// and the fade back, the library from the built-in tracks or the custom folder, the banned
// list, the playlist's rules over long seeded sequences, states, and taking over a stream.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sndfile.h>
#include <string>
#include <vector>

#include "Engine/Audio/AudioServer.h"
#include "Engine/Audio/AudioStream.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/FilePaths.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Jukebox.h"
#include "Global/LogCapture.h"
#include "Global/Rand.h"

namespace fs = std::filesystem;

namespace {

// Runs the music player without sound hardware and moves time by hand. Start() puts a player into
// a scene tree, loads the library from what the test has placed in the user folder and steps one
// frame, so test files must exist before it is called. After that tree->Step() moves fades and
// tracks on, and the titles announced by SongChanged collect in songs. Library, banned list,
// settings and random generator are process-wide, which is why SetUp clears and seeds and TearDown
// puts the settings back.
fs::path UserPath(const std::string& relative) { return Engine::FilePaths::UserDir() / relative; }

// Writes a constant level as mono 16-bit samples. The length is seconds times the rate, so 0.25 s
// gives 2000 frames; with one channel a float is a frame, and data.size() serves as the frame
// count.
void WriteWav(const fs::path& path, double seconds) {
    fs::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    std::vector<float> data(static_cast<std::size_t>(seconds * info.samplerate), 0.25f);
    sf_writef_float(f, data.data(), static_cast<sf_count_t>(data.size()));
    sf_close(f);
}

// Binary mode keeps line endings as given; the banned list test depends on its "\r\n" arriving
// unchanged.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Amplitude ratio to decibels, for values above zero: 0.3 gives -10.46 and 0.3 / 8 gives -28.52,
// the figures written out in the tests.
double Db(double linear) { return 20.0 * std::log10(linear); }

class JukeboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Deferred::Restart();
        Engine::AudioStream::RegisterFormats();
        Engine::AudioServer::Get().Init(Engine::AudioMode::Silent);
        // The music folder and the banned list decide what gets loaded, so leftovers go before a
        // player exists.
        fs::remove_all(UserPath("music"));
        fs::remove(UserPath("banned_music.txt"));
        Jukebox::BannedSongs().clear();
        // A fixed seed makes the random picks the same in every run, including the long sequence.
        Engine::RandomGenerator::Global().SetSeed(20240611);
        tree = std::make_unique<Engine::SceneTree>();
    }
    void TearDown() override {
        // These settings outlive the fixture, and checks such as the one for -10.46 dB rely on
        // 1.0, 0.3 and not muted.
        GameConfig& config = Global::Config();
        config.SetValue("master_volume", 1.0);
        config.SetValue("music_volume", 0.3);
        config.SetValue("music_muted", false);
        tree->Shutdown();
        tree.reset();
        Engine::Deferred::Restart();
    }
    // A player over a freshly built library, one frame on (the first playlist is built).
    // The first player of the process also queues a build of its own: it runs first, and
    // the lines of the build under test are the ones the log keeps.
    Jukebox* Start(LogCapture* log = nullptr) {
        jukebox = tree->GetRoot()->AddNew<Jukebox>();
        Engine::Deferred::FlushDeferred();
        if (log) log->Clear();
        Jukebox::LoadMusicFiles();
        jukebox->SongChanged.Connect([this](const std::string& title) { songs.push_back(title); });
        tree->Step(1.0 / 60);
        return jukebox;
    }
    float VolumeDb() const { return jukebox->GetMusicStream()->GetVolumeDb(); }

    std::unique_ptr<Engine::SceneTree> tree;
    // Set by Start(). The node belongs to the tree, so the pointer is good only until TearDown
    // shuts the tree down.
    Jukebox* jukebox = nullptr;
    std::vector<std::string> songs;
};

// The settings multiply as plain factors before they become decibels. Dimming divides by 8 unless
// told otherwise: 0.3 / 8 = 0.0375, about 18 dB lower.
TEST_F(JukeboxTest, VolumeFollowsTheSettingsInDecibelsAndDims) {
    LogCapture log;
    Start(&log);
    EXPECT_NEAR(VolumeDb(), -10.46, 0.01); // master 1.0 times music 0.3
    jukebox->DimMusic();
    EXPECT_TRUE(jukebox->IsDimmed());
    EXPECT_NEAR(VolumeDb(), -28.52, 0.01);
    // A settings change keeps the dim.
    Global::Config().SetValue("music_volume", 0.6);
    // 0.6 / 8 = 0.075, about -22.5 dB: the new setting under the dimming still in force.
    EXPECT_NEAR(VolumeDb(), Db(0.6 / 8), 0.01);
    jukebox->ResetMusicVolume();
    EXPECT_FALSE(jukebox->IsDimmed());
    EXPECT_NEAR(VolumeDb(), Db(0.6), 0.01);

    // Zero cannot divide, a negative factor has no logarithm, and NaN compares false with
    // everything, so a simple range test may miss it. Each must give the default factor of 8 and
    // one log line.
    for (double bad : {0.0, -2.0, std::nan("")}) {
        log.Clear();
        jukebox->DimMusic(bad);
        EXPECT_NEAR(VolumeDb(), Db(0.6 / 8), 0.01) << bad;
        EXPECT_EQ(log.Count("Ignoring invalid 'factor' of"), 1) << bad;
    }
    jukebox->ResetMusicVolume();
    Global::Config().SetValue("master_volume", 1.0);
    Global::Config().SetValue("music_volume", 1.0);
    EXPECT_NEAR(VolumeDb(), 0.0, 1e-6);
}

TEST_F(JukeboxTest, FadeBackIsLinearInDecibelsOverGameTimeAndMutedStaysSilent) {
    Start();
    jukebox->DimMusic();
    jukebox->ResetMusicVolume(1.0);
    tree->Step(0.0); // a tween starts on the frame after it was made
    tree->Step(0.5);
    // Half of the one-second fade is half the decibels, -19.49. A fade linear in amplitude would
    // already stand near -15.5 here.
    EXPECT_NEAR(VolumeDb(), (-28.52 + -10.46) / 2, 0.05);
    // Runs past the end, 0.5 + 0.6 s, so the fade has to stop at its target and not overshoot.
    tree->Step(0.6);
    EXPECT_NEAR(VolumeDb(), -10.46, 0.01);

    Global::Config().SetValue("music_muted", true);
    EXPECT_LE(VolumeDb(), Engine::AudioServer::SilentDb);
    jukebox->DimMusic();
    jukebox->ResetMusicVolume(3.0);
    // Ten steps of 0.5 s cover the whole three-second fade and two seconds after it; at no point
    // may the fade lift a muted player.
    for (int i = 0; i < 10; ++i) {
        tree->Step(0.5);
        EXPECT_LE(VolumeDb(), Engine::AudioServer::SilentDb);
    }
}

TEST_F(JukeboxTest, BuiltInLibraryStartsWithItsFirstTrack) {
    LogCapture log;
    Start(&log);
    ASSERT_TRUE(Jukebox::IsLoaded());
    ASSERT_EQ(Jukebox::Music().size(), std::size(Jukebox::MusicFiles));
    // Compared by index, since the library must keep the order of MusicFiles.
    for (std::size_t i = 0; i < Jukebox::Music().size(); ++i) EXPECT_EQ(Jukebox::Music()[i].first, Jukebox::MusicFiles[i]);
    EXPECT_EQ(log.Count("No custom music detected in"), 1);
    EXPECT_EQ(log.Count("Loaded 8 songs."), 1);
    EXPECT_EQ(log.Count("Banned music list not found at"), 1);
    // The rare track is held apart from Music() and is not among the eight counted above.
    ASSERT_TRUE(Jukebox::RareSongFile());

    jukebox->Play();
    EXPECT_TRUE(jukebox->IsPlaying());
    EXPECT_EQ(jukebox->CurrentlyPlayingSongTitle(), "Moorland Line");
    EXPECT_EQ(songs, std::vector<std::string>{"Moorland Line"});
}

TEST_F(JukeboxTest, BannedListBansExactlyTheKnownTitles) {
    // Outer spaces and the carriage return are dropped and blank lines skipped. "rivet rain"
    // differs in case from the real title, so it bans nothing, as do the unknown title and the
    // path. The last line counts without a newline.
    WriteText(UserPath("banned_music.txt"), "  Brass Boiler  \r\n\n\nNot A Song\nrivet rain\n../../save/meta\nCinder Hollow");
    LogCapture log;
    Start(&log);
    EXPECT_EQ(Jukebox::BannedSongs(), (std::vector<std::string>{"Brass Boiler", "Cinder Hollow"}));
    EXPECT_EQ(log.Count("Banned the following songs from playing: Brass Boiler, Cinder Hollow"), 1);
    // Takes the library key with folder and extension, while the list holds bare titles.
    EXPECT_TRUE(Jukebox::IsBanned("Resources/Music/Brass Boiler.ogg"));
    EXPECT_FALSE(Jukebox::IsBanned("Resources/Music/Rivet Rain.ogg"));

    // Banned tracks leave the pending playlist at the start of a run and never come again.
    jukebox->InitializePlayOrder();
    // Six of eight tracks remain, so 200 picks pass through some thirty refills, each a chance for
    // a banned track to return.
    for (int i = 0; i < 200; ++i) {
        jukebox->Next();
        EXPECT_NE(jukebox->CurrentlyPlayingSongTitle(), "Brass Boiler");
        EXPECT_NE(jukebox->CurrentlyPlayingSongTitle(), "Cinder Hollow");
    }
}

// A list that exists but matches nothing has its own log line, distinct from the one for a missing
// list.
TEST_F(JukeboxTest, BannedFileWithoutKnownTitlesBansNothing) {
    WriteText(UserPath("banned_music.txt"), "Nobody's Song\n\n");
    LogCapture log;
    Start(&log);
    EXPECT_TRUE(Jukebox::BannedSongs().empty());
    EXPECT_EQ(log.Count("Banned music file was found, but no songs were banned from playing."), 1);
}

TEST_F(JukeboxTest, EveryTrackBannedStopsWithAWarning) {
    Start();
    // With a track already running, the test shows that Next() stops it and does not merely fail
    // to start another.
    jukebox->Play();
    // The list is filled after the library was loaded, so InitializePlayOrder() has to take the
    // tracks out of a playlist already pending.
    for (const auto& [key, stream] : Jukebox::Music()) Jukebox::BannedSongs().push_back(Jukebox::Title(key));
    jukebox->InitializePlayOrder();
    LogCapture log;
    jukebox->Next();
    // The rare track may still come: it is not part of the library.
    while (jukebox->CurrentlyPlayingSongTitle() == "Phantom Whistle") jukebox->Next();
    EXPECT_EQ(jukebox->State(), JukeboxState::Stopped);
    EXPECT_FALSE(jukebox->GetMusicStream()->IsPlaying());
    EXPECT_GE(log.Count("Not able to play right now (no music available)."), 1);
}

// Picks through Next() over a long sequence from a seeded process-wide generator: the rare
// track keeps its cooldown, every refill holds each track once, no track plays twice in a
// row across a refill, and the run's own generator is never touched.
TEST_F(JukeboxTest, LongSequenceKeepsTheRareCooldownAndNeverRepeatsATrack) {
    Start();
    Rand::Init(777);
    // Read again after 20000 picks: an equal state shows that the music drew no number from the
    // run's generator.
    const std::uint64_t runState = Rand::GetState();
    std::vector<std::string> picks;
    for (int i = 0; i < 20000; ++i) {
        jukebox->Next();
        picks.push_back(jukebox->CurrentlyPlayingSongTitle());
    }
    EXPECT_EQ(Rand::GetState(), runState);
    // One announcement per pick, in order, the rare track included.
    EXPECT_EQ(songs, picks);

    std::vector<std::size_t> rare;
    std::vector<std::string> playlist;
    for (std::size_t i = 0; i < picks.size(); ++i) {
        // Rare picks are kept by their index among all picks, so differences are distances in
        // picks. The others are joined without them, which lets the blocks of eight below line up.
        if (picks[i] == "Phantom Whistle") rare.push_back(i);
        else playlist.push_back(picks[i]);
    }
    // Gives the gaps enough samples, and keeps the map below from being empty when its first key
    // is read.
    ASSERT_GT(rare.size(), 50u);
    std::map<std::size_t, int> gaps;
    // Maps a distance to how often it occurred: rare picks at 5, 26 and 50 would give one gap of
    // 21 and one of 24. The map is ordered, so its first key is the smallest gap.
    for (std::size_t i = 1; i < rare.size(); ++i) ++gaps[rare[i] - rare[i - 1]];
    EXPECT_GE(gaps.begin()->first, 21u) << "the rare track came back within its cooldown";
    EXPECT_GT(gaps[21], 0) << "the rare track can come at the 21st pick";

    for (std::size_t i = 1; i < playlist.size(); ++i) ASSERT_NE(playlist[i], playlist[i - 1]) << "at playlist pick " << i;
    // Blocks start at 0, 8, 16 and so on, and a shorter rest at the end is left out. A set drops
    // duplicates, so a size of 8 means no track came twice in one refill.
    for (std::size_t start = 0; start + 8 <= playlist.size(); start += 8) {
        const std::set<std::string> block(playlist.begin() + static_cast<long>(start), playlist.begin() + static_cast<long>(start + 8));
        ASSERT_EQ(block.size(), 8u) << "refill starting at playlist pick " << start;
    }
}

// Both files count as found before their type is checked, hence 2 in the first line. Once both are
// refused, nothing is left and the built-in library loads.
TEST_F(JukeboxTest, CustomFolderOfOtherFilesFallsBackToTheBuiltInTracks) {
    WriteText(UserPath("music/notes.txt"), "not music");
    WriteText(UserPath("music/cover.png"), "not music either");
    LogCapture log;
    Start(&log);
    EXPECT_EQ(log.Count("Loading 2 custom music files from"), 1);
    EXPECT_EQ(log.Count("Cannot process file in custom music directory (unsupported type; only ogg/wav supported)"), 2);
    EXPECT_EQ(log.Count("No custom music detected in"), 1);
    EXPECT_EQ(Jukebox::Music().size(), std::size(Jukebox::MusicFiles));
}

TEST_F(JukeboxTest, CustomTracksPlayAndNothingOutsideTheFolderIsTaken) {
    // An upper-case extension and a dot within the name: the file must still be accepted, and only
    // the last part is cut from the title.
    WriteWav(UserPath("music/Short.One.WAV"), 0.25);
    WriteWav(UserPath("music/Short Two.wav"), 0.25);
    WriteWav(UserPath("outside.wav"), 0.25);
    // The link lies inside the folder but its target does not, and the target is what decides.
    fs::create_symlink(UserPath("outside.wav"), UserPath("music/escape.wav"));
    // A directory named like a track must not be taken for one.
    fs::create_directories(UserPath("music/folder.ogg"));
    // If either file had reached the library, its title would match here and the banned list would
    // not stay empty.
    WriteText(UserPath("banned_music.txt"), "outside\nescape\n");
    LogCapture log;
    Start(&log);
    ASSERT_EQ(Jukebox::Music().size(), 2u);
    EXPECT_EQ(Jukebox::Music()[0].first, "Short Two.wav"); // listed in byte order
    EXPECT_EQ(Jukebox::Music()[1].first, "Short.One.WAV");
    EXPECT_EQ(log.Count("Refused custom music file that leads outside the music folder: escape.wav"), 1);
    EXPECT_TRUE(Jukebox::BannedSongs().empty());

    // A track that ends moves on to the other one, titles keep their dots.
    Engine::RandomGenerator::Global().SetSeed(3); // no rare track in the first picks of this seed
    jukebox->Play();
    const std::string first = jukebox->CurrentlyPlayingSongTitle();
    // 0.4 s in all: past the end of the first 0.25 s track but before the second can end, at 0.5 s
    // or later. Hence exactly two announcements.
    for (int i = 0; i < 4; ++i) tree->Step(0.1);
    EXPECT_TRUE(jukebox->IsPlaying());
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0], first);
    EXPECT_NE(songs[1], first);
    EXPECT_TRUE(songs[1] == "Short Two" || songs[1] == "Short.One") << songs[1];
}

TEST_F(JukeboxTest, StatesFollowPauseResumeAndStop) {
    Start();
    Engine::AudioStreamPlayer* stream = jukebox->GetMusicStream();
    jukebox->PlayTitleTheme();
    EXPECT_EQ(jukebox->CurrentlyPlayingSongTitle(), "Clattermoor Title");
    EXPECT_EQ(jukebox->State(), JukeboxState::Playing);

    // Without force, a playing stream is left alone.
    jukebox->Play();
    EXPECT_EQ(jukebox->CurrentlyPlayingSongTitle(), "Clattermoor Title");

    jukebox->Pause();
    EXPECT_EQ(jukebox->State(), JukeboxState::Paused);
    // A paused stream reports that it is not playing, just like a stopped one; only State() tells
    // the two apart.
    EXPECT_FALSE(stream->IsPlaying());
    jukebox->Resume();
    EXPECT_EQ(jukebox->State(), JukeboxState::Playing);
    EXPECT_TRUE(stream->IsPlaying());

    // Play on a paused stream goes on with it, and the player counts as playing again.
    jukebox->Pause();
    jukebox->Play();
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_TRUE(jukebox->IsPlaying());

    jukebox->Stop();
    EXPECT_EQ(jukebox->State(), JukeboxState::Stopped);
    EXPECT_EQ(jukebox->CurrentlyPlayingSongTitle(), "");
    // Resume only acts on a paused player; the state property starts the playlist.
    jukebox->Resume();
    EXPECT_EQ(jukebox->State(), JukeboxState::Stopped);
    jukebox->SetState(JukeboxState::Playing);
    EXPECT_TRUE(stream->IsPlaying());
    // Stop() let go of the title theme, so starting again picks from the playlist.
    EXPECT_NE(jukebox->CurrentlyPlayingSongTitle(), "Clattermoor Title");
    jukebox->SetState(JukeboxState::Stopped);
    EXPECT_FALSE(stream->IsPlaying());

    // A paused player that had stopped starts the music on Resume.
    jukebox->Pause();
    jukebox->Resume();
    EXPECT_TRUE(stream->IsPlaying());
}

TEST_F(JukeboxTest, ThemesLoopWithoutAnnouncingAgain) {
    Start();
    jukebox->PlayGameOverTheme();
    ASSERT_EQ(songs, std::vector<std::string>{"Game Over"});
    const double length = jukebox->GetMusicStream()->GetStream()->GetLength();
    // Goes two seconds past the track's length, so the theme must have started over, while songs
    // still holds one title.
    for (double t = 0; t < length + 2.0; t += 0.5) tree->Step(0.5);
    EXPECT_TRUE(jukebox->GetMusicStream()->IsPlaying());
    EXPECT_EQ(jukebox->CurrentlyPlayingSongTitle(), "Game Over");
    EXPECT_EQ(songs.size(), 1u);
}

TEST_F(JukeboxTest, TakeOverPlaysTheGivenStreamFromItsPosition) {
    Start();
    jukebox->PlayTitleTheme();
    // Taken from the library itself, because TakeOver() is given no name and the player has to
    // find the title from the stream.
    const Jukebox::StreamPtr song = Jukebox::FindMusic(Jukebox::MusicFiles[3]);
    ASSERT_TRUE(song);
    jukebox->TakeOver(song, 12.5);
    EXPECT_EQ(jukebox->GetMusicStream()->GetStream(), song);
    EXPECT_NEAR(jukebox->GetMusicStream()->GetPlaybackPosition(), 12.5, 1e-6);
    EXPECT_EQ(jukebox->CurrentlyPlayingSongTitle(), Jukebox::Title(Jukebox::MusicFiles[3]));
    EXPECT_EQ(songs.back(), Jukebox::Title(Jukebox::MusicFiles[3]));
    EXPECT_TRUE(jukebox->IsPlaying());
}

TEST_F(JukeboxTest, WithoutAnAudioDeviceTheMusicPlaysOnInSilence) {
    LogCapture log;
    // A device name that cannot exist makes Init() fall back to the silent mode checked next.
    Engine::AudioServer::Get().Init(Engine::AudioMode::Device, 44100, "no such sound card");
    EXPECT_EQ(Engine::AudioServer::Get().GetMode(), Engine::AudioMode::Silent);
    Start(&log);
    jukebox->Play();
    tree->Step(1.0);
    EXPECT_TRUE(jukebox->IsPlaying());
    // Time still moves in silence: one step of 1.0 s puts the position at 1.0.
    EXPECT_NEAR(jukebox->GetMusicStream()->GetPlaybackPosition(), 1.0, 1e-6);
    // Start() clears the log on its way, so lines logged by Init() above are not part of these
    // counts.
    EXPECT_LE(log.Count("No audio device found"), 1);
    int errors = 0;
    for (auto level : log.Levels()) errors += level == Engine::LogLevel::Error;
    EXPECT_EQ(errors, 0);
}

} // namespace

namespace {

// A track that cannot be loaded leads to exactly one announcement, that of the track really
// playing; the failed title is not announced.
TEST_F(JukeboxTest, ASongThatDoesNotLoadFallsBackToOnePlaylistPick) {
    LogCapture log;
    Start(&log);
    jukebox->Play("Resources/Music/No Such Song.ogg", true);
    EXPECT_TRUE(jukebox->IsPlaying());
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0], jukebox->CurrentlyPlayingSongTitle());
    EXPECT_NE(songs[0], "No Such Song");
}

} // namespace
