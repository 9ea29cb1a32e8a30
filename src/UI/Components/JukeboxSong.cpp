// A jukebox row; see JukeboxSong.h.
#include "UI/Components/JukeboxSong.h"

#include <algorithm>
#include <cmath>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Audio/AudioStreamPlayer.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ProgressBar.h"
#include "Global/Global.h"
#include "Global/Jukebox.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Util/NumberFormat.h"

namespace {
const Log& Logger() {
    static const Log log("JukeboxSong");
    return log;
}

// Builds the row's node tree. Ready finds the children again by these names and paths, so a rename
// here must be made there too.
std::unique_ptr<Engine::Node> BuildSong() {
    const bool phone = PlatformAPI::IsUsingPhone();
    const int font = phone ? 40 : 26;
    auto song = std::make_unique<JukeboxSong>();
    song->AddThemeConstantOverride("separation", 2);
    auto* line = song->AddNew<Engine::HBoxContainer>("Line");
    line->AddThemeConstantOverride("separation", 16);
    auto* box = line->AddNew<Engine::CheckBox>("EnableBox");
    box->SetFocusMode(Engine::FocusMode::All);
    box->SetVSizeFlags(Engine::SizeShrinkCenter);
    if (phone) box->SetTouchHitMargin(16);
    auto* title = line->AddNew<Engine::Label>("Title");
    // The title comes from the file name, so it must not be looked up as a translation key.
    title->SetAutoTranslate(false);
    title->SetHSizeFlags(Engine::SizeExpandFill);
    title->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    title->SetClipText(true);
    title->SetFontSize(font);
    // The title has to receive the mouse itself, because OnTitleInput turns clicks on it into
    // toggles of the box.
    title->SetMouseFilter(Engine::MouseFilter::Stop);
    auto* duration = line->AddNew<Engine::Label>("Duration");
    duration->SetAutoTranslate(false);
    duration->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    duration->SetFontSize(font);
    auto* play = line->AddNew<Engine::Button>("PlayButton");
    play->SetFocusMode(Engine::FocusMode::All);
    play->SetIconAlignment(Engine::HorizontalAlignment::Center);
    play->SetCustomMinimumSize(phone ? Engine::Vector2{88, 64} : Engine::Vector2{64, 44});
    play->SetIconMaxWidth(phone ? 40 : 28);
    play->SetVSizeFlags(Engine::SizeShrinkCenter);
    auto* progress = song->AddNew<Engine::ProgressBar>("Progress");
    progress->SetShowPercentage(false);
    progress->SetCustomMinimumSize({0, phone ? 10.0f : 6.0f});
    song->AddNew<Engine::AudioStreamPlayer>("Player");
    return song;
}
CLATTERMOOR_REGISTER_LAYOUT(JukeboxSong::LayoutPath, BuildSong);

Engine::TexturePtr Icon(const char* path) { return Global::Resources().GetAs<Engine::Texture>(path); }
} // namespace

// Puts a scaled copy of each state's icon on this box alone, so other boxes keep the theme's size.
// A state without an icon is skipped.
void JukeboxSong::EnlargeCheckBox(Engine::CheckBox& box, int factor) {
    for (const char* name : {"checked", "unchecked", "checked_disabled", "unchecked_disabled"})
        if (const Engine::TexturePtr icon = box.GetThemeIcon(name, "CheckBox"))
            box.AddThemeIconOverride(name, Engine::Texture::FromImage(icon->GetImage().ScaledBy(factor)));
}

JukeboxSong::JukeboxSong(std::string name) : Engine::VBoxContainer(std::move(name)) {
    // Keeps Process, and with it the progress bar, running while the tree is paused.
    SetProcessMode(Engine::ProcessMode::Always);
}

std::unique_ptr<JukeboxSong> JukeboxSong::Create(const std::string& song_path) {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<JukeboxSong> song = layout ? layout->InstantiateAs<JukeboxSong>() : nullptr;
    if (!song) {
        Logger().Error("Cannot make the row of '{}': its layout failed", song_path);
        return nullptr;
    }
    // Before the row is ready this only stores the path; Ready calls SetUp once the children are
    // found.
    song->SetSongPath(song_path);
    return song;
}

void JukeboxSong::Ready() {
    EnableBox = GetNode<Engine::CheckBox>("Line/EnableBox", true);
    TitleLabel = GetNode<Engine::Label>("Line/Title", true);
    DurationLabel = GetNode<Engine::Label>("Line/Duration", true);
    PlayButton = GetNode<Engine::Button>("Line/PlayButton", true);
    Progress = GetNode<Engine::ProgressBar>("Progress", true);
    Player = GetNode<Engine::AudioStreamPlayer>("Player", true);
    if (EnableBox) {
        EnableBox->SetToggleMode(true);
        // The theme's pictures are found once the row is in the tree.
        if (PlatformAPI::IsUsingPhone()) EnlargeCheckBox(*EnableBox, 2);
    }
    if (PlayButton) {
        PlayButton->SetIcon(Icon(PlayIcon));
        // The state is switched before the signal goes out, so a listener can read IsPlaying to
        // tell a start from a stop.
        PlayButton->Pressed.Connect(this, [this] {
            SetIsPlaying(!_IsPlaying);
            PlayButtonPressed.Emit();
        });
    }
    // A preview that reaches its end takes the same way as a press, which brings back the play
    // icon and empties the bar.
    if (Player) Player->Finished.Connect(this, [this] { SetIsPlaying(false); });
    if (TitleLabel) TitleLabel->GuiInputSignal.Connect(this, &JukeboxSong::OnTitleInput);
    SetProcess(true);
    // Applied again because a volume set before Ready had no player to go to and was only kept in
    // _Volume.
    SetMusicVolume(_Volume);
    if (!_SongPath.empty()) SetUp();
}

void JukeboxSong::SetSongPath(std::string path) {
    _SongPath = std::move(path);
    if (IsNodeReady()) SetUp();
}

std::string JukeboxSong::GetSongName() const { return Jukebox::Title(_SongPath); }

bool JukeboxSong::IsTheme() const { return _SongPath == Jukebox::TitleTheme || _SongPath == Jukebox::GameOverTheme; }

// Fills the row from _SongPath, and runs again when the path changes on a ready row. If no stream
// is found, the length is 0 and the player gets null, but the title still shows.
void JukeboxSong::SetUp() {
    // The music player's copy when it holds one, so the song is not loaded twice.
    _Stream = Jukebox::FindMusic(_SongPath);
    if (!_Stream) _Stream = Global::Resources().GetAs<Engine::AudioStream>(_SongPath);
    LengthSeconds = _Stream ? _Stream->GetLength() : 0.0;
    if (Player) Player->SetStream(_Stream);
    if (TitleLabel) TitleLabel->SetText(GetSongName());
    if (DurationLabel) DurationLabel->SetText(NumberFormat::FormatTimestamp(LengthSeconds));
    if (Progress) {
        // The bar counts in seconds, so Process can write the playback position to it unchanged.
        Progress->SetMax(LengthSeconds);
        Progress->SetValue(0);
    }
    if (EnableBox) {
        if (IsTheme()) {
            // Filling in the row is not a choice by the player, so the box is set without its
            // signal here and below.
            EnableBox->SetPressedNoSignal(true);
            EnableBox->SetDisabled(true);
        } else {
            // The box is the inverse of the ban list: a banned song is shown unchecked.
            EnableBox->SetPressedNoSignal(!Jukebox::IsBanned(_SongPath));
            EnableBox->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
        }
    }
    if (TitleLabel && !IsTheme()) TitleLabel->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
}

bool JukeboxSong::IsEnabled() const { return IsNodeReady() && EnableBox && EnableBox->IsPressed(); }

void JukeboxSong::SetIsEnabled(bool enabled) {
    if (!enabled && IsTheme()) return; // the themes can never be switched off
    // The plain setter, not the silent one used in SetUp, so listeners of the box learn of the
    // change.
    if (EnableBox) EnableBox->SetPressed(enabled);
}

void JukeboxSong::SetIsPlaying(bool playing) {
    // A repeated call must not restart the song or clear its progress.
    if (playing == _IsPlaying) return;
    // Set before the player is touched: if stopping raised Finished, its handler would find
    // nothing left to change.
    _IsPlaying = playing;
    if (PlayButton) PlayButton->SetIcon(Icon(playing ? PauseIcon : PlayIcon));
    if (Progress) Progress->SetValue(0);
    if (!Player) return;
    if (playing) Player->Play(0.0);
    else Player->Stop();
}

void JukeboxSong::SetMusicVolume(double volume_linear) {
    _Volume = std::clamp(volume_linear, 0.0, 1.0);
    // Turns the linear volume into decibels: 1.0 gives 0, 0.5 about -6 and 0.1 gives -20. Zero has
    // no finite logarithm, so it is mapped to -80, which is practically silent.
    if (Player) Player->SetVolumeDb(_Volume <= 0.0 ? -80.0f : static_cast<float>(20.0 * std::log10(_Volume)));
}

double JukeboxSong::GetPlaybackPosition() const { return Player ? Player->GetPlaybackPosition() : 0.0; }

void JukeboxSong::Process(double /*delta*/) {
    // Written only while playing, so after a stop the bar stays at the 0 that SetIsPlaying gave
    // it.
    if (_IsPlaying && Progress && Player) Progress->SetValue(Player->GetPlaybackPosition());
}

// Makes the title a second, larger target for the box. Only the press of the left button counts,
// so the release does not toggle it back.
void JukeboxSong::OnTitleInput(Engine::InputEvent* event) {
    const auto* click = dynamic_cast<const Engine::InputEventMouseButton*>(event);
    if (!click || !click->Pressed || click->ButtonIndex != Engine::MouseButton::Left) return;
    // SetUp disables the box of a theme, so its title does not react either; on a phone only the
    // box itself toggles.
    if (!EnableBox || EnableBox->IsDisabled() || PlatformAPI::IsUsingPhone()) return;
    event->SetHandled();
    EnableBox->SetPressed(!EnableBox->IsPressed());
}
