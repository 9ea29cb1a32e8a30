// One song of the jukebox dialog: a box that keeps the song in the music player's rotation,
// its title and length, a play/pause button, a progress bar and a preview player of its own.
// The title and game-over themes can never be switched off. The dialog makes sure at most one
// preview plays. Layout "UI/Components/JukeboxSong"; main thread only.
#pragma once

#include <memory>
#include <string>

#include "Engine/Core/Signal.h"
#include "Engine/UI/BoxContainer.h"

namespace Engine {
class AudioStream;
class AudioStreamPlayer;
class Button;
class CheckBox;
class InputEvent;
class Label;
class ProgressBar;
}

class JukeboxSong : public Engine::VBoxContainer {
public:
    static constexpr const char* LayoutPath = "UI/Components/JukeboxSong";
    static constexpr const char* PlayIcon = "Resources/Sprites/UI/play.png";
    static constexpr const char* PauseIcon = "Resources/Sprites/UI/pause.png";

    explicit JukeboxSong(std::string name = "JukeboxSong");

    // A new row for the song; null (and an error line) when its layout fails.
    static std::unique_ptr<JukeboxSong> Create(const std::string& song_path);

    // Sets the row up at once when it is ready, else when it becomes ready.
    void SetSongPath(std::string path);
    const std::string& GetSongPath() const { return _SongPath; }
    // The title: file name without folder and extension.
    std::string GetSongName() const;
    double LengthSeconds = 0.0;

    // A change swaps the icon, resets the progress and starts or stops the preview from the start.
    void SetIsPlaying(bool playing);
    bool IsPlaying() const { return _IsPlaying; }
    // The box's state (false while the row is not ready).
    bool IsEnabled() const;
    void SetIsEnabled(bool enabled);
    // The preview's linear volume, clamped to 0..1.
    void SetMusicVolume(double volume_linear);
    double GetMusicVolume() const { return _Volume; }

    // Shows the box's pictures `factor` times bigger (for phones, where the box itself is
    // what the finger must hit).
    static void EnlargeCheckBox(Engine::CheckBox& box, int factor);

    // The song is one of the two themes, which always stay on.
    bool IsTheme() const;
    double GetPlaybackPosition() const;
    const std::shared_ptr<Engine::AudioStream>& GetStream() const { return _Stream; }

    Engine::CheckBox* EnableBox = nullptr;
    Engine::Label* TitleLabel = nullptr;
    Engine::Label* DurationLabel = nullptr;
    Engine::Button* PlayButton = nullptr;
    Engine::ProgressBar* Progress = nullptr;
    Engine::AudioStreamPlayer* Player = nullptr;

    Engine::Signal<> PlayButtonPressed;

protected:
    void Ready() override;
    void Process(double delta) override;

private:
    void SetUp();
    void OnTitleInput(Engine::InputEvent* event);

    std::string _SongPath;
    std::shared_ptr<Engine::AudioStream> _Stream;
    bool _IsPlaying = false;
    double _Volume = 1.0;
};
