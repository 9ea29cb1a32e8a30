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
    std::string CurrentlyPlayingSongTitle() const { return Title(_CurrentlyPlaying); }
    // A track's title: its file name without folder and extension.
    static std::string Title(const std::string& path) {
        const auto slash = path.find_last_of('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const auto dot = name.find_last_of('.');
        return dot == std::string::npos ? name : name.substr(0, dot);
    }

    Engine::Signal<const std::string&> SongChanged;

private:
    std::string _CurrentlyPlaying;
};
