// The jukebox dialog; see JukeboxDialog.h.
#include "UI/Dialog/JukeboxDialog.h"

#include <fmt/format.h>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/StyleBox.h"
#include "Game.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Jukebox.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "UI/Components/DragScroller.h"
#include "UI/Components/JukeboxSong.h"
#include "UI/Components/ToastRunner.h"

namespace {
// Lists the songs with previews and edits the music settings, holding every change in the widgets
// until Save. Show attaches an instance of the registered layout; Ready binds and connects the
// parts but leaves filling the list to Refresh on the next frame. The mute box and slider
// meanwhile change only the volume of the preview rows. Save writes the settings and the banned
// titles, then joins Cancel in Close, which hands a running preview to the music player. Close
// also freezes the answer of OverrideMusic, which ResumeGameMusic reads afterwards.
const Log& Logger() {
    static const Log log("JukeboxDialog");
    return log;
}

// Extends the shared prompt frame with the list, the controls and the buttons. Ready finds the
// parts by the node names given here, so a name changed here has to change there too.
std::unique_ptr<Engine::Node> BuildJukebox() {
    const bool phone = PlatformAPI::IsUsingPhone();
    const int font = phone ? 40 : 26;
    auto dialog = std::make_unique<JukeboxDialog>();
    Engine::VBoxContainer* column = ModalPrompt::BuildFrame(*dialog);
    column->AddThemeConstantOverride("separation", phone ? 14 : 16);
    ModalPrompt::SetPanelMargin(*dialog, phone ? 24 : 28);
    // The frame brings its own text label, which serves as the title. Its minimum width also sets
    // the dialog's width: the list and the slider ask for none and stretch to fill it.
    if (auto* title = column->GetNode<Engine::Label>("Text")) {
        title->SetText("JUKEBOX_TITLE");
        title->SetFontSize(phone ? 48 : 36);
        title->SetCustomMinimumSize({phone ? 1400.0f : 860.0f, 0});
    }
    auto* scroll = column->AddNew<Engine::ScrollContainer>("Songs");
    scroll->SetHorizontalScrollMode(Engine::ScrollContainer::ScrollMode::Disabled);
    // Moving the focus by keyboard or gamepad scrolls the focused row into view.
    scroll->SetFollowFocus(true);
    scroll->SetCustomMinimumSize({0, phone ? 420.0f : 520.0f});
    auto* list = scroll->AddNew<Engine::VBoxContainer>("List");
    list->SetHSizeFlags(Engine::SizeExpandFill);
    list->AddThemeConstantOverride("separation", phone ? 10 : 6);

    auto* controls = column->AddNew<Engine::HBoxContainer>("Controls");
    controls->AddThemeConstantOverride("separation", 24);
    auto* mute = controls->AddNew<Engine::CheckBox>("MuteBox", "JUKEBOX_MUTE_MUSIC");
    mute->SetFocusMode(Engine::FocusMode::All);
    mute->AddThemeFontSizeOverride("font_size", font);
    auto* volumeLabel = controls->AddNew<Engine::Label>("VolumeLabel", "JUKEBOX_MUSIC_VOLUME");
    volumeLabel->SetFontSize(font);
    volumeLabel->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    auto* slider = controls->AddNew<Engine::HSlider>("VolumeSlider");
    slider->SetFocusMode(Engine::FocusMode::All);
    slider->SetMin(0.0);
    slider->SetMax(1.0);
    // From 0 to 1 in steps of 0.01 the slider has 101 positions, one for each whole percent.
    slider->SetStep(0.01);
    slider->SetHSizeFlags(Engine::SizeExpandFill);
    slider->SetVSizeFlags(Engine::SizeShrinkCenter);
    slider->SetCustomMinimumSize({0, phone ? 48.0f : 32.0f});

    auto* buttons = column->AddNew<Engine::HBoxContainer>("Buttons");
    buttons->AddThemeConstantOverride("separation", 32);
    buttons->SetHSizeFlags(Engine::SizeShrinkCenter);
    ModalPrompt::AddDialogButton(*buttons, "CancelButton", "UI_BUTTON_CANCEL", phone);
    ModalPrompt::AddDialogButton(*buttons, "SaveButton", "UI_BUTTON_SAVE", phone);
    return dialog;
}
CLATTERMOOR_REGISTER_LAYOUT(JukeboxDialog::LayoutPath, BuildJukebox);
} // namespace

JukeboxDialog::JukeboxDialog() : ModalPrompt("JukeboxDialog") {}
// Defined here, where DragScroller is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
JukeboxDialog::~JukeboxDialog() = default;

// The parent owns the dialog once it is attached, so the returned pointer is good only until the
// closed dialog is freed.
JukeboxDialog* JukeboxDialog::Show(Engine::Node* parent) {
    if (!parent && Game::Instance()) parent = Game::Instance()->MainCanvas;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<JukeboxDialog> dialog = layout ? layout->InstantiateAs<JukeboxDialog>() : nullptr;
    if (!dialog || !parent) {
        Logger().Error("Cannot open the jukebox: {}", dialog ? "no parent to attach it to" : "its layout failed");
        return nullptr;
    }
    JukeboxDialog* raw = dialog.get();
    parent->AddChild(std::move(dialog));
    return raw;
}

void JukeboxDialog::PauseGameMusic() {
    Jukebox* music = Game::Instance() ? Game::Instance()->Music : nullptr;
    // Music that is already paused or stopped is left as it is.
    if (music && music->State() == JukeboxState::Playing) music->Pause();
}

// Needs the dialog to exist still, so call it from a Closed handler and not later. By then a
// preview taken over is already the player's own music, and the early return leaves it alone.
void JukeboxDialog::ResumeGameMusic() const {
    Jukebox* music = Game::Instance() ? Game::Instance()->Music : nullptr;
    if (!music || OverrideMusic()) return;
    if (music->State() == JukeboxState::Paused) music->Resume();
    else if (music->State() == JukeboxState::Stopped) music->Play();
}

// The order here is the order of the rows. The entries are file paths, from which Refresh creates
// each row.
std::vector<std::string> JukeboxDialog::GetSongsList() {
    std::vector<std::string> songs(std::begin(Jukebox::MusicFiles), std::end(Jukebox::MusicFiles));
    songs.emplace_back(Jukebox::TitleTheme);
    songs.emplace_back(Jukebox::GameOverTheme);
    return songs;
}

void JukeboxDialog::Ready() {
    const std::string column = "Center/Panel/Column/";
    SongScroll = GetNode<Engine::ScrollContainer>(column + "Songs", true);
    SongList = GetNode<Engine::VBoxContainer>(column + "Songs/List", true);
    MuteBox = GetNode<Engine::CheckBox>(column + "Controls/MuteBox", true);
    VolumeSlider = GetNode<Engine::HSlider>(column + "Controls/VolumeSlider", true);
    CancelButton = GetNode<Engine::Button>(column + "Buttons/CancelButton", true);
    SaveButton = GetNode<Engine::Button>(column + "Buttons/SaveButton", true);
    // The dialog keeps working while the game is paused.
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcessInput(true);

    // Drags count anywhere on the screen, with the mouse too.
    _Scroller = std::make_unique<DragScroller>(true, false);
    _Scroller->SetScrollContainer(SongScroll);
    // The scroller sees every event before the interface does, without taking it.
    if (Engine::SceneTree* tree = GetTree())
        tree->AddInputWatcher([this](const Engine::InputEvent& event) { FeedScroller(event); }, this);
    if (MuteBox) {
        MuteBox->SetToggleMode(true);
        if (PlatformAPI::IsUsingPhone()) JukeboxSong::EnlargeCheckBox(*MuteBox, 2);
        MuteBox->Toggled.Connect(this, &JukeboxDialog::OnMuteToggled);
    }
    if (VolumeSlider) VolumeSlider->ValueChanged.Connect(this, &JukeboxDialog::OnVolumeChanged);
    if (CancelButton) CancelButton->Pressed.Connect(this, [this] { Cancel(); });
    if (SaveButton) SaveButton->Pressed.Connect(this, [this] { Save(); });
    // The dialog may be gone before the next frame, hence the weak reference, or closed and still
    // waiting for its free, hence the second test. Cancel takes the focus, so an accept pressed
    // straight away saves nothing.
    Engine::CallNextFrame([self = Engine::WeakRef<JukeboxDialog>(this)] {
        JukeboxDialog* dialog = self.Get();
        if (!dialog || dialog->_Closed) return;
        dialog->Refresh();
        if (dialog->CancelButton) dialog->CancelButton->GrabFocus();
    });
}

void JukeboxDialog::FeedScroller(const Engine::InputEvent& event) {
    // The watcher sees events for the whole screen for as long as the dialog exists, so a closed
    // or hidden dialog has to drop them itself.
    if (_Closed || !IsVisibleInTree() || PlatformAPI::GetShouldIgnoreInputs() || !_Scroller) return;
    // A finger that lands on the list is the list's own to scroll; counting it here as well
    // would move the list twice as far.
    if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event);
        touch && touch->Pressed && !_Scroller->IsDragging && SongScroll && SongScroll->GetGlobalRect().HasPoint(touch->Position))
        return;
    // Only a new touch on the list is held back. Mouse events, touches elsewhere and whatever
    // arrives during a running drag reach the scroller.
    _Scroller->ProcessInput(event);
}

void JukeboxDialog::Clear() {
    if (!SongList) return;
    // Walks a copy, because removing a child changes the list being walked. Each preview is
    // stopped before its row goes.
    for (Engine::Node* child : std::vector<Engine::Node*>(SongList->GetChildren())) {
        if (auto* song = dynamic_cast<JukeboxSong*>(child)) song->SetIsPlaying(false);
        SongList->RemoveChild(child); // freed here: the new rows take the same names
    }
}

// Rebuilds everything from the stored settings, so song boxes, mute and volume changed but not
// saved are lost, and a running preview stops.
void JukeboxDialog::Refresh() {
    Clear();
    GameConfig& config = Global::Config();
    // Set without signals: the handlers would pass a volume to rows that do not exist yet, and
    // each new row gets its volume below. With nothing stored, the box is clear and the slider
    // stands at 0.3.
    if (MuteBox) MuteBox->SetPressedNoSignal(config.GetValue("music_muted", "Audio", false).AsBool(false));
    if (VolumeSlider) VolumeSlider->SetValueNoSignal(config.GetValue("music_volume", "Audio", 0.3).AsReal(0.3));
    const double previewVolume = config.GetMusicVolume();
    if (!SongList) return;
    for (const std::string& path : GetSongsList()) {
        std::unique_ptr<JukeboxSong> song = JukeboxSong::Create(path);
        if (!song) continue;
        // Taken before the list becomes the owner. The connection below may capture it, since the
        // signal belongs to the row and goes with it.
        JukeboxSong* row = song.get();
        SongList->AddChild(std::move(song));
        row->SetMusicVolume(previewVolume);
        row->PlayButtonPressed.Connect(this, [this, row] { OnPlayButtonPressed(row); });
    }
}

// Gives the rows in list order, collected anew on each call. The pointers do not outlive the next
// Clear or Refresh.
std::vector<JukeboxSong*> JukeboxDialog::GetSongs() const {
    std::vector<JukeboxSong*> songs;
    if (SongList)
        for (Engine::Node* child : SongList->GetChildren())
            if (auto* song = dynamic_cast<JukeboxSong*>(child)) songs.push_back(song);
    return songs;
}

bool JukeboxDialog::IsMusicMuted() const { return MuteBox && MuteBox->IsPressed(); }
// Uses the signalling setter, unlike Refresh, so the previews follow as if the player had pressed
// the box.
void JukeboxDialog::SetIsMusicMuted(bool muted) {
    if (MuteBox) MuteBox->SetPressed(muted);
}
// The slider's value even while muted, so that Save keeps the chosen volume next to the mute flag.
double JukeboxDialog::GetMusicVolume() const { return VolumeSlider ? VolumeSlider->GetValue() : 0.0; }
void JukeboxDialog::SetMusicVolume(double volume) {
    // Values outside the slider's range are pulled in: 1.7 becomes 1.0 and -0.2 becomes 0.0.
    if (VolumeSlider) VolumeSlider->SetValue(std::clamp(volume, 0.0, 1.0));
}

bool JukeboxDialog::OverrideMusic() const {
    // Close stops all rows, so from then on they would say no; the answer it stored counts
    // instead.
    if (_Closed) return _OverrideMusic;
    for (JukeboxSong* song : GetSongs())
        if (song->IsPlaying()) return true;
    return false;
}

// Stops the other rows, so that one preview at most is heard. The pressed row is left to handle
// its own button.
void JukeboxDialog::OnPlayButtonPressed(JukeboxSong* pressed) {
    for (JukeboxSong* song : GetSongs())
        if (song != pressed) song->SetIsPlaying(false);
}

void JukeboxDialog::OnMuteToggled(bool muted) {
    // With the slider at 0.3, muting sends 0.0 to the rows and unmuting sends 0.3 again, or
    // wherever the slider was moved in between.
    const double volume = muted ? 0.0 : GetMusicVolume();
    for (JukeboxSong* song : GetSongs()) song->SetMusicVolume(volume);
}

void JukeboxDialog::OnVolumeChanged(double volume) {
    // While muted the slider moves silently; its new value reaches the rows when the box is
    // cleared.
    if (IsMusicMuted()) return;
    for (JukeboxSong* song : GetSongs()) song->SetMusicVolume(volume);
}

void JukeboxDialog::UpdateBannedSongs() {
    std::vector<std::string> banned;
    std::string text;
    for (JukeboxSong* song : GetSongs()) {
        // Themes are left out even when their box is off, so they do not get into the banned list.
        if (song->IsEnabled() || song->IsTheme()) continue;
        // The separator goes before each title but the first: A and B give "A\nB", and with
        // nothing banned the text stays empty and an empty file is written.
        if (!banned.empty()) text += '\n';
        text += song->GetSongName();
        banned.push_back(song->GetSongName());
    }
    // Only a view into the text, which must stay unchanged until the write has returned.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (const Engine::ErrorCode err = Engine::FileSystem::WriteBytes(Jukebox::BannedMusicFile, {bytes, text.size()});
        err != Engine::ErrorCode::Ok) {
        const std::string message = fmt::format("Cannot open '{}': {}", Engine::FilePaths::Globalize(Jukebox::BannedMusicFile),
                                                Log::ErrorCodeToString(err));
        ToastRunner::Show(message);
        Logger().Error("{}", message);
    }
    // Whether or not the file was written, the music player skips these songs from now on.
    Jukebox::BannedSongs() = std::move(banned);
}

// Everything is read from the widgets and rows before Close, which stops the previews and queues
// the free.
void JukeboxDialog::Save() {
    if (_Closed) return;
    GameConfig& config = Global::Config();
    config.SetValue("music_muted", IsMusicMuted(), "Audio");
    config.SetValue("music_volume", GetMusicVolume(), "Audio");
    UpdateBannedSongs();
    Close(true);
}

// There is nothing to undo, because the settings and the banned list are touched only by Save.
void JukeboxDialog::Cancel() {
    if (_Closed) return;
    Close(false);
}

void JukeboxDialog::Close(bool saved) {
    // Set first: it shuts out a second Save or Cancel and the scroller. From here OverrideMusic
    // returns the stored flag, which therefore has to be set before Closed is emitted.
    _Closed = true;
    SetProcessInput(false);
    JukeboxSong* playing = nullptr;
    for (JukeboxSong* song : GetSongs())
        if (!playing && song->IsPlaying()) playing = song;
    _OverrideMusic = playing != nullptr;
    if (playing) {
        // Position and stream are read while the preview still plays, because stopping it may lose
        // them. It is then stopped before the music player starts, so the song is not heard twice.
        // This happens after Cancel as well as after Save.
        const double position = playing->GetPlaybackPosition();
        const auto stream = playing->GetStream();
        playing->SetIsPlaying(false);
        if (Game::Instance() && Game::Instance()->Music && stream) Game::Instance()->Music->TakeOver(stream, position);
    }
    for (JukeboxSong* song : GetSongs()) song->SetIsPlaying(false);
    Hide();
    QueueFree();
    // Set before the emit, so listeners can tell Save from Cancel. The dialog is only queued for
    // freeing, so they can still query it.
    Saved = saved;
    Closed.Emit();
}
