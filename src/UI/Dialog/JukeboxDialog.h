// The jukebox: every song of the game in playlist order with the two themes after them, a
// preview of each, a box per song that keeps it in the music player's rotation, and the music
// mute box and volume slider. Save puts the mute flag and volume into the live settings (which
// write "game.cfg" at the end of the frame) and writes the switched-off titles to
// "banned_music.txt" (format in Global/Jukebox.h: titles joined by "\n", no final line feed,
// nothing at all for none); Cancel forgets every change. A preview still playing as the dialog
// closes goes on in the music player from the same moment, and OverrideMusic tells the opener
// not to resume the music it paused. Show does not pause the game or touch the dialog flag:
// the options dialog that opens it keeps its own input lock. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Signal.h"
#include "UI/Dialog/ModalPrompt.h"

namespace Engine {
class Button;
class CheckBox;
class HSlider;
class ScrollContainer;
class VBoxContainer;
}
class DragScroller;
class JukeboxSong;

class JukeboxDialog : public ModalPrompt {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/JukeboxDialog";

    JukeboxDialog();
    ~JukeboxDialog() override;

    // Opens on `parent` (the main canvas when none); null (and an error line) when it cannot.
    static JukeboxDialog* Show(Engine::Node* parent = nullptr);
    // The eight playlist songs in order, the title theme, the game-over theme.
    static std::vector<std::string> GetSongsList();

    void Refresh();
    void Clear();
    void UpdateBannedSongs();
    void Save();
    void Cancel();

    // True when closed by Save.
    bool Saved = false;
    bool IsMusicMuted() const;
    void SetIsMusicMuted(bool muted);
    double GetMusicVolume() const;
    void SetMusicVolume(double volume);
    // A preview plays (or played as the dialog closed).
    bool OverrideMusic() const;
    std::vector<JukeboxSong*> GetSongs() const;
    bool IsClosed() const { return _Closed; }
    // The opener's part around the dialog: the music player pauses while it is open and,
    // unless a preview took the music over, goes on (or starts) once it has closed.
    static void PauseGameMusic();
    void ResumeGameMusic() const;

    Engine::CheckBox* MuteBox = nullptr;
    Engine::HSlider* VolumeSlider = nullptr;
    Engine::Button* CancelButton = nullptr;
    Engine::Button* SaveButton = nullptr;
    Engine::ScrollContainer* SongScroll = nullptr;
    Engine::VBoxContainer* SongList = nullptr;

    Engine::Signal<> Closed;

protected:
    void Ready() override;

private:
    void FeedScroller(const Engine::InputEvent& event);
    void OnPlayButtonPressed(JukeboxSong* pressed);
    void OnMuteToggled(bool muted);
    void OnVolumeChanged(double volume);
    void Close(bool saved);

    std::unique_ptr<DragScroller> _Scroller;
    bool _Closed = false;
    bool _OverrideMusic = false;
};
