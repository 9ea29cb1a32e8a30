// The game's one music player (Music of Game): a library of the built-in tracks or the
// player's own files from "music/" in the user data folder, played as a shuffled playlist with
// a rare extra track mixed in now and then, the looping title and game-over themes, the banned
// list, and the music volume from the settings with dimming and a fade back.
// Shuffles and the rare-track draw use the process-wide generator, never the run's: a loaded
// run must draw the same numbers whatever the music did.
//
// "banned_music.txt" (user data folder, read here, written by the jukebox dialog): UTF-8
// text, one track title per line (file name without folder and extension), lines split at
// "\n", blank lines dropped, white space at both ends of a line ignored; a title bans a track
// only when a loaded track has exactly that title.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Audio/AudioStreamPlayer.h"
#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "Engine/Core/Tween.h"
#include "Global/Log.h"

enum class JukeboxState { Stopped = 0, Paused = 1, Playing = 2 };

class Jukebox : public Engine::Node {
public:
    using StreamPtr = std::shared_ptr<Engine::AudioStream>;
    // Track key (a built-in track's path, a custom track's file name) and its stream.
    using Track = std::pair<std::string, StreamPtr>;

    static constexpr const char* CustomMusicDir = "user://music/";
    static constexpr const char* BannedMusicFile = "user://banned_music.txt";
    static constexpr double DefaultDimFactor = 8.0;
    static constexpr const char* TitleTheme = "Resources/Music/Clattermoor Title.ogg";
    static constexpr const char* GameOverTheme = "Resources/Music/Game Over.ogg";
    static constexpr const char* MusicFiles[] = {
        "Resources/Music/Moorland Line.ogg",   "Resources/Music/Brass Boiler.ogg", "Resources/Music/Cinder Hollow.ogg",
        "Resources/Music/Coal Dust Waltz.ogg", "Resources/Music/Night Freight.ogg", "Resources/Music/Rivet Rain.ogg",
        "Resources/Music/Signal Lamps.ogg",    "Resources/Music/Last Junction.ogg",
    };
    static constexpr const char* RareSong = "Resources/Music/Phantom Whistle.ogg";
    static constexpr double RareSongChance = 0.02;
    static constexpr int RareSongCooldown = 20;

    Jukebox();
    ~Jukebox() override;

    // ---- the library, shared by every player ----
    // The library in loading order.
    static const std::vector<Track>& Music();
    static StreamPtr FindMusic(const std::string& key);
    static bool IsLoaded();
    // Titles the player never picks; the jukebox dialog replaces the list directly.
    static std::vector<std::string>& BannedSongs();
    static bool IsBanned(const std::string& song_path);
    // Builds the library: the custom folder's tracks when any loads, else the built-in ones;
    // then reads the banned list. Runs once by itself when the first player is made.
    static void LoadMusicFiles();
    // The rare track, loaded with the library (none when it does not load).
    static StreamPtr RareSongFile();

    // ---- playing ----
    void Play(const std::string& song_path = "", bool force_next = false, bool loop = false);
    void PlayTitleTheme();
    void PlayGameOverTheme();
    // Plays the given stream from a position at once, as a song of its own (the jukebox
    // dialog hands its preview over this way, so the song goes on where the preview was).
    void TakeOver(const StreamPtr& stream, double position);
    void Pause();
    void Resume();
    void Stop();
    void Next() { Play("", true); }
    // Removes banned tracks from the pending playlist.
    void InitializePlayOrder();

    JukeboxState State() const { return _State; }
    void SetState(JukeboxState state);
    bool IsPlaying() const { return _State == JukeboxState::Playing; }
    bool IsDimmed() const { return _MusicDimmed; }
    std::string CurrentlyPlayingSongTitle() const { return Title(_CurrentlyPlaying); }
    // A track's title: its file name without folder and extension.
    static std::string Title(const std::string& path);

    // ---- volume ----
    void DimMusic(double factor = DefaultDimFactor);
    void ResetMusicVolume(double fade_in_time = 0.0);
    // The music player's own stream player; the volume it plays at is its volume in dB.
    Engine::AudioStreamPlayer* GetMusicStream() const { return MusicStream; }
    // The pending playlist (library indices; the next track is the last entry).
    const std::vector<int>& GetPlayIndexOrder() const { return _PlayIndexOrder; }

    Engine::Signal<const std::string&> SongChanged;

protected:
    void Process(double delta) override;

private:
    // The next playlist (or rare) track; none when nothing can play now.
    StreamPtr PickNext();
    void StartStream(const StreamPtr& stream, bool loop, double from = 0.0);
    void OnStreamFinished();
    void OnConfigUpdated();
    // The undimmed or dimmed music volume in dB, -80 for silence.
    double VolumeDb(double dim_factor) const;

    Engine::AudioStreamPlayer* MusicStream = nullptr;
    JukeboxState _State = JukeboxState::Stopped;
    std::vector<int> _PlayIndexOrder;
    int _LastIdx = -1;
    bool _SetUpPlayIndexOrder = false;
    bool _TryAgainLater = false;
    std::string _CurrentlyPlaying;
    bool _Loop = false;
    int _RareSongCooldown = 0;
    bool _MusicDimmed = false;
    double _MusicDimFactor = 1.0;
    std::shared_ptr<Engine::Tween> _FadeInTween;
    Engine::Connection _ConfigConnection;
};
