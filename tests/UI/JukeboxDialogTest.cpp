// The jukebox dialog over the menu, on the silent audio device: the banned-songs file it writes
// (exact bytes), the music player's banned list, one preview at a time, mute and volume on the
// previews only, the hand-over of a playing preview, phones, an unwritable file, and the
// dialog driven by mouse and touch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Engine/Audio/AudioStreamPlayer.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ProgressBar.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/Slider.h"
#include "Global/GameConfig.h"
#include "Global/Jukebox.h"
#include "Global/Platform/PlatformAPI.h"
#include "Util/NumberFormat.h"
#include "Support/ScreenHarness.h"
#include "UI/Components/JukeboxSong.h"
#include "UI/Dialog/JukeboxDialog.h"

namespace fs = std::filesystem;

namespace {

// Opens the dialog over the booted menu, works its rows, and compares what Save and Cancel leave
// behind in three places: the file under the user folder, the music player's static list of banned
// titles, and the audio settings. Save replaces the file and the list, stores mute and volume, and
// closes; Cancel closes without writing. Whether a preview was playing at that moment decides if
// the dialog takes over the music or leaves it to its opener. Most tests call the dialog directly,
// and the last two send mouse and touch events.
fs::path BannedFile() { return Engine::FilePaths::UserDir() / "banned_music.txt"; }

// Binary mode keeps line endings as they are on disk. A missing file also gives an empty string,
// so a test that expects an empty file has to check that it exists.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test starts with no banned-songs file and an empty list, on a freshly booted menu.
class JukeboxDialogTest : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        // Done before the boot, so that no bans of an earlier test can be loaded. It has to be
        // remove_all, since one test leaves a folder with this name.
        fs::remove_all(BannedFile());
        ASSERT_NE(Boot(), nullptr);
        // The list is static and outlives the test before, so removing the file alone would not
        // empty it.
        Jukebox::BannedSongs().clear();
    }
    void TearDown() override {
        Engine::OSTestAccess::Reset();
        ScreenHarness::TearDown();
    }
    // The dialog must be opened after a test has set its settings, bans or platform, since the
    // rows and volumes start from them. The checks are EXPECTs because ASSERT cannot be used in a
    // function that returns a value.
    JukeboxDialog* Open() {
        JukeboxDialog* dialog = JukeboxDialog::Show();
        EXPECT_NE(dialog, nullptr);
        dialog->Closed.Connect(dialog, [this] { ++closed; });
        Frames(3);
        // Eight songs of the playlist and two themes.
        EXPECT_EQ(dialog->GetSongs().size(), 10u);
        return dialog;
    }
    int closed = 0;
};

} // namespace

// The themes come last, at indexes 8 and 9. Their boxes are on and locked, so a player cannot ban
// them.
TEST_F(JukeboxDialogTest, TheListIsThePlaylistThenTheThemes) {
    const std::vector<std::string> songs = JukeboxDialog::GetSongsList();
    ASSERT_EQ(songs.size(), 10u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(songs[i], Jukebox::MusicFiles[i]);
    EXPECT_EQ(songs[8], Jukebox::TitleTheme);
    EXPECT_EQ(songs[9], Jukebox::GameOverTheme);
    JukeboxDialog* dialog = Open();
    JukeboxSong* first = dialog->GetSongs()[0];
    EXPECT_EQ(first->GetSongName(), "Moorland Line");
    EXPECT_GT(first->LengthSeconds, 0.0);
    EXPECT_EQ(first->DurationLabel->GetText(), NumberFormat::FormatTimestamp(first->LengthSeconds));
    EXPECT_TRUE(first->IsEnabled());
    for (JukeboxSong* theme : {dialog->GetSongs()[8], dialog->GetSongs()[9]}) {
        EXPECT_TRUE(theme->IsEnabled());
        EXPECT_TRUE(theme->EnableBox->IsDisabled()) << theme->GetSongName();
    }
    EXPECT_FALSE(Game::IsDialogOpen) << "the opener keeps the dialog flag";
    EXPECT_EQ(Focus(), dialog->CancelButton);
}

TEST_F(JukeboxDialogTest, SwitchingOffSongsOneAndThreeWritesExactlyTheirTitles) {
    JukeboxDialog* dialog = Open();
    dialog->GetSongs()[0]->SetIsEnabled(false);
    dialog->GetSongs()[2]->SetIsEnabled(false);
    dialog->Save();
    // Titles stand in list order with one line feed between them and none at the end.
    EXPECT_EQ(ReadBytes(BannedFile()), "Moorland Line\nCinder Hollow");
    EXPECT_EQ(Jukebox::BannedSongs(), (std::vector<std::string>{"Moorland Line", "Cinder Hollow"}));
    EXPECT_TRUE(dialog->Saved);
    EXPECT_EQ(closed, 1);
    // The music player reads the file back at its next start with the same bans.
    Jukebox::BannedSongs().clear();
    // The list was emptied just before, so the bans found afterwards can only come from the file.
    Jukebox::LoadMusicFiles();
    Frames(2);
    EXPECT_EQ(Jukebox::BannedSongs(), (std::vector<std::string>{"Moorland Line", "Cinder Hollow"}));
    // The query takes a file path while the list holds titles; index 2 is the third song, switched
    // off above.
    EXPECT_TRUE(Jukebox::IsBanned(Jukebox::MusicFiles[2]));
}

TEST_F(JukeboxDialogTest, AllOnWritesAnEmptyFileAndAllOffTheEightTitlesWithoutATheme) {
    // Set before the dialog opens, because the rows take their state from the list when they are
    // made.
    Jukebox::BannedSongs() = {"Brass Boiler"};
    JukeboxDialog* dialog = Open();
    EXPECT_FALSE(dialog->GetSongs()[1]->IsEnabled()) << "the rows start from the player's list";
    for (JukeboxSong* song : dialog->GetSongs()) song->SetIsEnabled(true);
    dialog->Save();
    // Needed next to the content check, which a missing file would pass too.
    EXPECT_TRUE(fs::exists(BannedFile()));
    EXPECT_EQ(ReadBytes(BannedFile()), "");
    EXPECT_TRUE(Jukebox::BannedSongs().empty());
    // Lets the closed dialog go before a second one is opened.
    Frames(2);

    dialog = Open();
    // The loop asks the two themes to switch off as well, yet only the eight playlist titles reach
    // the file.
    for (JukeboxSong* song : dialog->GetSongs()) song->SetIsEnabled(false);
    dialog->Save();
    std::string expected;
    // The separator goes in front of each title but the first, which gives the same form as the
    // file: no line feed at the end.
    for (const char* path : Jukebox::MusicFiles) expected += (expected.empty() ? "" : "\n") + Jukebox::Title(path);
    EXPECT_EQ(ReadBytes(BannedFile()), expected) << "no byte-order mark, no final line feed";
    EXPECT_EQ(Jukebox::BannedSongs().size(), 8u);
}

// The volume of a preview is followed from opening to Save: 0.5 * 0.4 = 0.2 at first, 0 while
// muted, then 0.8 once the slider has moved and the mute is lifted.
TEST_F(JukeboxDialogTest, ASecondPreviewStopsTheFirstAndMuteAndVolumeActOnPreviewsOnly) {
    Global::Config().SetValue("master_volume", 0.5, "Audio");
    Global::Config().SetValue("music_volume", 0.4, "Audio");
    JukeboxDialog* dialog = Open();
    JukeboxSong* first = dialog->GetSongs()[0];
    JukeboxSong* second = dialog->GetSongs()[1];
    EXPECT_DOUBLE_EQ(first->GetMusicVolume(), 0.2) << "master times music volume";
    EXPECT_DOUBLE_EQ(dialog->GetMusicVolume(), 0.4);
    // Emitting the signal runs the button's handler without the pointer, so the row need not be
    // under the mouse.
    first->PlayButton->Pressed.Emit();
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(dialog->OverrideMusic());
    second->PlayButton->Pressed.Emit();
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_FALSE(first->IsPlaying());
    // Checked on the audio player itself, so that the row cannot merely report that it stopped.
    EXPECT_FALSE(first->Player->IsPlaying());

    dialog->SetIsMusicMuted(true);
    EXPECT_DOUBLE_EQ(second->GetMusicVolume(), 0.0);
    // The slider's value is remembered while muted and comes into effect when the mute is lifted.
    dialog->SetMusicVolume(0.8);
    EXPECT_DOUBLE_EQ(second->GetMusicVolume(), 0.0) << "muted: the slider changes no preview";
    dialog->SetIsMusicMuted(false);
    EXPECT_DOUBLE_EQ(second->GetMusicVolume(), 0.8) << "the slider's value alone";
    EXPECT_FALSE(Global::Config().GetValue("music_muted", "Audio").AsBool(true)) << "nothing reaches the settings before Save";
    EXPECT_DOUBLE_EQ(Global::Config().GetValue("music_volume", "Audio").AsReal(), 0.4);
    dialog->SetIsMusicMuted(true);
    dialog->Save();
    EXPECT_TRUE(Global::Config().GetValue("music_muted", "Audio").AsBool(false));
    EXPECT_DOUBLE_EQ(Global::Config().GetValue("music_volume", "Audio").AsReal(), 0.8);
}

TEST_F(JukeboxDialogTest, CancelDuringAPreviewHandsTheSongToTheMusicPlayerWhereItWas) {
    Jukebox* music = Game::Instance()->Music;
    ASSERT_NE(music, nullptr);
    JukeboxDialog* dialog = Open();
    JukeboxSong* song = dialog->GetSongs()[4];
    song->PlayButton->Pressed.Emit();
    RunFor(2.0);
    // Read before the cancel, as the reference for the place where the music player takes over.
    const double position = song->GetPlaybackPosition();
    EXPECT_NEAR(position, 2.0, 0.1);
    EXPECT_GT(song->Progress->GetValue(), 1.5) << "the bar follows the preview";
    // Gives the cancel a change to throw away; without it the checks on the file and the list
    // would prove little.
    dialog->GetSongs()[1]->SetIsEnabled(false);
    dialog->Cancel();
    EXPECT_FALSE(dialog->Saved);
    EXPECT_TRUE(dialog->OverrideMusic());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(music->CurrentlyPlayingSongTitle(), song->GetSongName());
    EXPECT_EQ(music->GetMusicStream()->GetStream(), song->GetStream());
    // No frame passes between the cancel and this check, so the two positions must agree almost
    // exactly.
    EXPECT_NEAR(music->GetMusicStream()->GetPlaybackPosition(), position, 1e-6);
    EXPECT_FALSE(fs::exists(BannedFile())) << "cancel writes nothing";
    EXPECT_TRUE(Jukebox::BannedSongs().empty());
    // The dialog can still be read right after the cancel, but these frames free it, so its
    // pointers must not be used below.
    Frames(2);
    EXPECT_TRUE(Game::Instance()->MainCanvas->GetNode<JukeboxDialog>("JukeboxDialog", true) == nullptr) << "freed";
}

// With no preview started the override flag stays false and the current song is untouched.
TEST_F(JukeboxDialogTest, ClosingWithoutAPreviewLeavesTheMusicToTheOpener) {
    JukeboxDialog* dialog = Open();
    const std::string before = Game::Instance()->Music->CurrentlyPlayingSongTitle();
    dialog->Save();
    EXPECT_FALSE(dialog->OverrideMusic());
    EXPECT_EQ(Game::Instance()->Music->CurrentlyPlayingSongTitle(), before);
}

TEST_F(JukeboxDialogTest, AnUnwritableFileGivesTheToastAndErrorAndStillReplacesTheList) {
    // Opening a folder as a file for writing fails, which forces the error path.
    fs::create_directories(BannedFile()); // a folder where the file should be
    JukeboxDialog* dialog = Open();
    dialog->GetSongs()[5]->SetIsEnabled(false);
    dialog->Save();
    const std::string where = Engine::FilePaths::Globalize(Jukebox::BannedMusicFile);
    // The count matches the message only up to the colon, because the reason after it depends on
    // the system.
    EXPECT_EQ(log->Count("[ERR][JukeboxDialog]: Cannot open '" + where + "': "), 1);
    EXPECT_EQ(Toasts().size(), 1u);
    // The ban takes effect in memory even though it could not be stored.
    EXPECT_EQ(Jukebox::BannedSongs(), std::vector<std::string>{"Rivet Rain"});
    EXPECT_TRUE(fs::is_directory(BannedFile()));
}

TEST_F(JukeboxDialogTest, MouseScriptPlayAndTitleToggle) {
    JukeboxDialog* dialog = Open();
    JukeboxSong* song = dialog->GetSongs()[0];
    Click(Centre(song->PlayButton));
    EXPECT_TRUE(song->IsPlaying());
    Click(Centre(song->PlayButton));
    EXPECT_FALSE(song->IsPlaying());
    Click(Centre(song->TitleLabel));
    EXPECT_FALSE(song->IsEnabled()) << "a click on the title toggles the box";
    Click(Centre(song->TitleLabel));
    EXPECT_TRUE(song->IsEnabled());
    JukeboxSong* theme = dialog->GetSongs()[8];
    Frames(1);
    // The theme is the ninth row and has to be scrolled into view, since a click at a point
    // outside the visible list would miss it. The frames after this let the row reach its new
    // place before its centre is read.
    dialog->SongScroll->EnsureControlVisible(theme);
    Frames(2);
    Click(Centre(theme->TitleLabel));
    EXPECT_TRUE(theme->IsEnabled()) << "a theme stays on";
    Click(Centre(dialog->CancelButton));
    EXPECT_EQ(closed, 1);
}

TEST_F(JukeboxDialogTest, OnAPhoneATitleTapTogglesNothingAndADragAnywhereScrolls) {
    // Set after the boot and before the dialog opens, so the dialog is the part built for a phone.
    Engine::OSTestAccess::SetName("Android");
    ASSERT_TRUE(PlatformAPI::IsUsingPhone());
    JukeboxDialog* dialog = Open();
    JukeboxSong* song = dialog->GetSongs()[0];
    // Both a mouse click and a finger tap are tried on the title, and neither may switch the song
    // off.
    Click(Centre(song->TitleLabel));
    Touch(Centre(song->TitleLabel));
    EXPECT_TRUE(song->IsEnabled());
    Touch(Centre(song->PlayButton));
    EXPECT_TRUE(song->IsPlaying()) << "a tap on play";
    // A drag that starts on the dialog's title, outside the list, scrolls the list.
    auto* title = dialog->GetNode<Engine::Label>("Center/Panel/Column/Text");
    ASSERT_NE(title, nullptr);
    const Engine::Vector2 from = Centre(title);
    const double before = dialog->SongScroll->GetVScroll();
    Engine::InputEventScreenTouch press(0, true, from);
    Push(press);
    // The finger ends 120 higher, and the event reports the same 120 as its relative motion; an
    // upward drag raises the scroll offset.
    Engine::InputEventScreenDrag drag(0, from - Engine::Vector2{0, 120}, {0, -120});
    Push(drag);
    Engine::InputEventScreenTouch release(0, false, from - Engine::Vector2{0, 120});
    Push(release);
    Frames(1);
    // Compared as a difference, so the result does not depend on where the list stood before the
    // drag.
    EXPECT_NEAR(dialog->SongScroll->GetVScroll() - before, 120.0, 1.0);
}
