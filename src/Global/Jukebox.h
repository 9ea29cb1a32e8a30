// The game's one music player. The shell's surface for now; the library, playlist and
// volume rules grow here.
#pragma once

#include <string>

#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"

class Jukebox : public Engine::Node {
public:
    static constexpr const char* TitleTheme = "Resources/Music/Clattermoor Title.ogg";
    static constexpr const char* GameOverTheme = "Resources/Music/Game Over.ogg";
    static constexpr double DefaultDimFactor = 8.0;

    Jukebox() : Engine::Node("MusicPlayer") {}
    void Play(const std::string& /*song_path*/ = "", bool /*force_next*/ = false, bool /*loop*/ = false) {}
    void PlayTitleTheme() { _CurrentlyPlaying = TitleTheme; }
    void PlayGameOverTheme() {}
    void Pause() {}
    void Resume() {}
    void Stop() { _CurrentlyPlaying.clear(); }
    void Next() { Play("", true); }
    void DimMusic(double /*factor*/ = DefaultDimFactor) {}
    void ResetMusicVolume(double /*fade_in_time*/ = 0.0) {}
    void InitializePlayOrder() {}
    std::string CurrentlyPlayingSongTitle() const { return _CurrentlyPlaying; }

    Engine::Signal<const std::string&> SongChanged;

private:
    std::string _CurrentlyPlaying;
};
