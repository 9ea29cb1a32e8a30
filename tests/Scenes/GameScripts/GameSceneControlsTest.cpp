// The player's controls over a running match, pressed through the input layer as a player
// presses them: the speed choices and their buttons, the relic-chest shortcut, when input is
// ignored, dialogs that pause and restore, the row's tooltips and mute switches, its focus mode
// for joypads, the damage meter's key, the out-of-focus alert, the low-effects shortcut and the
// train sound's volume.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/AudioStreamPlayer.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/OS/OS.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/TextureButton.h"
#include "Game.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/Boons/Implementations/LongGameBoon.h"
#include "Global/Cheats.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/LogCapture.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Platform/PlatformAPITestAccess.h"
#include "Global/Relics/RelicChest.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Dialog/NewEscMenuDialog.h"
#include "UI/Game/DPSMeter.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {

Engine::TexturePtr Picture(const char* path) { return Global::Resources().GetAs<Engine::Texture>(path); }

// A null button or one that is no TextureButton gives a null texture, because the cast fails for
// both. A missing button therefore fails the picture comparison instead of crashing it.
Engine::TexturePtr PictureOf(const Engine::BaseButton* button) {
    const auto* picture = dynamic_cast<const Engine::TextureButton*>(button);
    return picture ? picture->GetCurrentTexture() : nullptr;
}

std::string Tooltip(const GameScene& scene) { return scene.ui_tooltip ? scene.ui_tooltip->GetText() : "<none>"; }

// Compares the text, not the pointers, and adds each match as 0 or 1.
int Count(const std::vector<std::string>& sounds, const char* path) {
    int n = 0;
    for (const std::string& s : sounds) n += s == path;
    return n;
}

// The game's settings put back as they were after each test.
class SettingsGuard {
public:
    ~SettingsGuard() {
        for (const Saved& s : _Saved) Global::Config().SetValue(s.key, s.value, s.section);
    }
    // The old value is read before the new one is written; the other way round, the guard would
    // remember the test's own value.
    void Set(const char* key, const Engine::ConfigValue& value, const char* section) {
        _Saved.push_back({key, section, Global::Config().GetValue(key, section)});
        Global::Config().SetValue(key, value, section);
    }

private:
    // Key and section are kept as bare pointers until the destructor runs, so pass string literals
    // or text that outlives the guard.
    struct Saved {
        const char* key;
        const char* section;
        Engine::ConfigValue value;
    };
    std::vector<Saved> _Saved;
};

class GameSceneControlsTest : public ::testing::Test {
protected:
    // The match goes first, while the globals it ran under still hold. The settings follow later,
    // when the fixture itself is destroyed, so no match is alive to react to them.
    void TearDown() override {
        match.reset();
        BoonDb::Get<LongGameBoon>().Level = 0;
        Game::IsDialogOpen = false;
        Cheats::Immunity = false;
    }
    // A started run on a quiet field, with the settings already made.
    GameScene* Start() {
        // Set before the harness exists, so the whole run is played under it. TearDown clears it
        // again, as it is a global that the next test would inherit.
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        return match->Scene();
    }
    double Speed() const { return Global::GetGameSpeed(); }

    SettingsGuard settings;
    std::unique_ptr<MatchHarness> match;
};

// ---- speed ----

struct ToggleCase {
    // long_game is the boon level, which decides the top speed: 0 gives 3x, 1 gives 4x and 2 gives
    // 5x. after_each_press lists the speed expected after each press in turn, starting from 1x.
    const char* name;
    int long_game;
    bool enable_3x;
    std::vector<double> after_each_press;
    const char* top_picture;
    const char* top_tooltip;
};

class GameSceneSpeedToggleTest : public GameSceneControlsTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(GameSceneSpeedToggleTest, TheSpeedKeyWalksThroughTheOfferedSpeedsAndTheTopButtonShowsItsSpeed) {
    const ToggleCase& c = GetParam();
    // The boon level is in place before the run starts, whereas the 3x setting is changed in the
    // running match: the button has to follow it without a step in between.
    BoonDb::Get<LongGameBoon>().Level = c.long_game;
    GameScene* scene = Start();
    ASSERT_TRUE(scene && scene->speed_3x_button);
    settings.Set("enable_3x_speed", c.enable_3x, "Gameplay");
    // With the feature unlocked, the button's visibility would no longer depend on the setting
    // alone, and the check below would prove nothing.
    ASSERT_FALSE(Global::Meta().IsFeatureUnlocked(MetaData::Feature_Speed3x)) << "a fresh profile has no 3x feature";
    EXPECT_EQ(scene->speed_3x_button->IsVisible(), c.enable_3x);
    ASSERT_DOUBLE_EQ(Speed(), 1.0);
    // At level 2 the presses give 1 to 2 to 5 and back to 1. With no top speed offered the key
    // just alternates, 1 to 2 to 1 to 2, so the third press tells the two cycles apart.
    for (double expected : c.after_each_press) {
        EXPECT_TRUE(match->PressAction("toggle_game_speed"));
        match->Step();
        EXPECT_DOUBLE_EQ(Speed(), expected);
    }
    // Checked in the last case too, where the button is hidden: its picture follows the boon
    // level, not whether the speed is offered.
    EXPECT_EQ(PictureOf(scene->speed_3x_button), Picture(c.top_picture));
    // Row 5's tooltip names the top speed.
    scene->speed_3x_button->MouseEntered.Emit();
    EXPECT_EQ(Tooltip(*scene), c.top_tooltip);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, GameSceneSpeedToggleTest,
    ::testing::Values(ToggleCase{"LongGameLevel2", 2, true, {2.0, 5.0, 1.0}, GameScene::Speed5xPicture, "UI_UIBUTTONS_5XSPEED"},
                      ToggleCase{"LongGameLevel1", 1, true, {2.0, 4.0, 1.0}, GameScene::Speed4xPicture, "UI_UIBUTTONS_4XSPEED"},
                      ToggleCase{"NoTopSpeedOffered", 0, false, {2.0, 1.0, 2.0}, GameScene::Speed3xPicture,
                                 "UI_UIBUTTONS_3XSPEED"}),
    [](const ::testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

TEST_F(GameSceneControlsTest, SetGameSpeedTakesNoSpeedBelowOneTickAndPressesTheButtonItRoundsTo) {
    GameScene* scene = Start();
    ASSERT_TRUE(scene && scene->speed_2x_button && scene->speed_3x_button);
    // Each case below counts a line logged by the speed change, so the level is set to Debug
    // before the first call.
    Log::LogLevel = Log::Level::Debug;
    struct Case {
        double asked, speed;
        bool two, top;
        const char* line;
    };
    // The speed keeps its fraction while the buttons go by the rounded value: 2.2 rounds to 2 and
    // lights the 2x button, 2.6 rounds to 3 and lights the top one. At 5.0 the top button is lit
    // as well, although this run's own top speed is 3x. Zero, negative and NaN requests all end at
    // 1.0 with both buttons off.
    for (const Case& c : {Case{0.0, 1.0, false, false, "Set game speed to 1.0"},
                          Case{-3.0, 1.0, false, false, "Set game speed to 1.0"},
                          Case{std::numeric_limits<double>::quiet_NaN(), 1.0, false, false, "Set game speed to 1.0"},
                          Case{2.2, 2.2, true, false, "Set game speed to 2.2"},
                          Case{2.6, 2.6, false, true, "Set game speed to 2.6"},
                          Case{5.0, 5.0, false, true, "Set game speed to 5.0"}}) {
        SCOPED_TRACE(c.asked);
        // The first three cases log the same line, so without clearing, the second would already
        // count two.
        match->Log().Clear();
        scene->_SetGameSpeed(c.asked);
        EXPECT_DOUBLE_EQ(Speed(), c.speed);
        EXPECT_EQ(match->Log().Count(c.line), 1);
        EXPECT_EQ(scene->speed_2x_button->IsPressed(), c.two);
        EXPECT_EQ(GameScene::IsGlowing(scene->speed_2x_button), c.two);
        EXPECT_EQ(scene->speed_3x_button->IsPressed(), c.top);
        EXPECT_EQ(GameScene::IsGlowing(scene->speed_3x_button), c.top);
    }
    // From 3x on the creature limits are the fast rows.
    EXPECT_EQ(scene->limits, GameScene::DesktopLimits3xSpeed);
    // The loop left the speed at 5.0, which the check above relies on. Going back to 1.0 shows
    // that the limits are chosen anew at each change and do not stick to the fast rows.
    scene->_SetGameSpeed(1.0);
    EXPECT_EQ(scene->limits, GameScene::DesktopLimits);
}

TEST_F(GameSceneControlsTest, TheSpeedButtonsSetTheirSpeedAndLettingGoOfOneKeepsTheOtherOnesSpeed) {
    GameScene* scene = Start();
    ASSERT_TRUE(scene && scene->speed_2x_button && scene->speed_3x_button);
    settings.Set("enable_3x_speed", true, "Gameplay");
    // SetPressed signals the change as a click would, so the button's handler runs and sets the
    // speed. The sound counts show which way it went: select on pressing, cancel on letting go.
    scene->speed_2x_button->SetPressed(true);
    EXPECT_DOUBLE_EQ(Speed(), 2.0);
    EXPECT_EQ(Count(match->Sounds(), Sounds::MenuSelectOption), 1);
    scene->speed_2x_button->SetPressed(false);
    EXPECT_DOUBLE_EQ(Speed(), 1.0);
    EXPECT_EQ(Count(match->Sounds(), Sounds::MenuCancelOption), 1);

    // At the top speed, the 2x button let go of changes nothing.
    scene->speed_3x_button->SetPressed(true);
    ASSERT_DOUBLE_EQ(Speed(), 3.0);
    // Presses the 2x button without its signal, so the speed stays at 3.0. Letting go on the next
    // line is then a real change that does signal, and the handler must see that 2x is not the
    // speed in force.
    scene->speed_2x_button->SetPressedNoSignal(true);
    scene->speed_2x_button->SetPressed(false);
    EXPECT_DOUBLE_EQ(Speed(), 3.0);
    // Still the one cancel sound from the first release; a second would mean that the handler had
    // acted.
    EXPECT_EQ(Count(match->Sounds(), Sounds::MenuCancelOption), 1);
}

// ---- the relic-chest shortcut ----

TEST_F(GameSceneControlsTest, TheSpeedKeyOpensTheOldestChestDropsAStaleOneAndTheChestKeyNeverTogglesTheSpeed) {
    GameScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    // Spawn order is queue order, so the first chest is the one the shortcut has to take.
    RelicChest* first = scene->_SpawnRelicChest(nullptr, RelicRarity::Common);
    RelicChest* second = scene->_SpawnRelicChest(nullptr, RelicRarity::Common);
    ASSERT_TRUE(first && second);
    match->Step();

    // A waiting chest takes precedence: the same press that would otherwise give 2x leaves the
    // speed at 1x.
    EXPECT_TRUE(match->PressAction("toggle_game_speed"));
    EXPECT_DOUBLE_EQ(Speed(), 1.0) << "the chest opened instead";
    EXPECT_TRUE(Game::IsPaused()) << "an opening chest pauses until its choice closes";
    ASSERT_EQ(scene->relic_chests.size(), 1u);
    EXPECT_EQ(scene->relic_chests.front().Get(), second);
    // Emitted by hand in place of the player finishing the choice. It is what lifts the pause, so
    // each opened chest in this test is closed this way before the next key press.
    first->Closed.Emit(first);
    EXPECT_FALSE(Game::IsPaused());

    // The chest key opens the next one without touching the speed...
    EXPECT_TRUE(match->PressAction("open_relic_chest"));
    EXPECT_TRUE(scene->relic_chests.empty());
    EXPECT_DOUBLE_EQ(Speed(), 1.0);
    second->Closed.Emit(second);
    // ...and with none left it does nothing.
    EXPECT_TRUE(match->PressAction("open_relic_chest"));
    EXPECT_DOUBLE_EQ(Speed(), 1.0);
    EXPECT_FALSE(Game::IsPaused());

    // A chest gone from the field is dropped with an error, and the speed toggles.
    RelicChest* gone = scene->_SpawnRelicChest(nullptr, RelicRarity::Common);
    ASSERT_NE(gone, nullptr);
    // The chest is freed by the following step, but its entry in relic_chests stays. That is why
    // the size is still 1 there: stale entries are cleared when the key is pressed, not when the
    // chest goes.
    gone->QueueFree();
    match->Step();
    ASSERT_EQ(scene->relic_chests.size(), 1u);
    match->Log().Clear();
    EXPECT_TRUE(match->PressAction("toggle_game_speed"));
    EXPECT_TRUE(scene->relic_chests.empty());
    EXPECT_EQ(match->Log().Count("Found null chest in relic_chests!"), 1);
    // One press does both: it drops the dead entry and, finding no live chest behind it, goes on
    // to toggle from 1x to 2x.
    EXPECT_DOUBLE_EQ(Speed(), 2.0);
}

// ---- when input is ignored ----

// Says to ignore every input, as an overlay of the store would.
class IgnoringPlatform : public PlatformAPI {
public:
    bool ShouldIgnoreInputs() const override { return true; }
};

TEST_F(GameSceneControlsTest, InputIsIgnoredBeforeTheStartInTheGameOverAnimationUnderADialogWhenThePlatformSaysAndForReleases) {
    Cheats::Immunity = true;
    // Built by hand and not through Start, because the first checks need the world before a run
    // has begun.
    match = std::make_unique<MatchHarness>();
    // Presses the pause key and reports whether the pause state flipped. A flip is undone at once,
    // so every check begins from the state the last one found, and the helper can be called in any
    // order.
    const auto pauseKeyPauses = [this] {
        const bool before = Game::IsPaused();
        match->PressAction("pause_game");
        const bool changed = Game::IsPaused() != before;
        if (changed) Game::ToggleGamePause();
        return changed;
    };
    match->Step();
    EXPECT_FALSE(pauseKeyPauses()) << "the menu world";
    ASSERT_TRUE(match->Scene() && match->Scene()->mode_label);
    // Pauses directly, past the ignored input, to show that the overlays stay hidden for their own
    // reason and not just because the key did nothing.
    Game::PauseGame();
    EXPECT_FALSE(match->Scene()->mode_label->IsVisible()) << "no pause overlays over the menu";
    Game::UnpauseGame();
    match->StartRun();
    EXPECT_TRUE(pauseKeyPauses()) << "waiting for the first chest";
    match->BuyFirstChest();
    GameScene* scene = match->Scene();
    ASSERT_TRUE(scene && scene->started);
    EXPECT_TRUE(pauseKeyPauses()) << "the running match";

    // The conditions are switched on one at a time and off again, so a press that is ignored can
    // be put down to that one condition.
    scene->in_game_over_animation = true;
    EXPECT_FALSE(pauseKeyPauses()) << "the game-over animation";
    scene->in_game_over_animation = false;

    Game::IsDialogOpen = true;
    EXPECT_FALSE(pauseKeyPauses()) << "a dialog open";
    Game::IsDialogOpen = false;

    // The platform in place is kept in this pointer, so that the same object can be installed
    // again after the check.
    std::unique_ptr<PlatformAPI> installed = PlatformAPITestAccess::Uninstall();
    PlatformAPI::SetPlatformAPI(std::make_unique<IgnoringPlatform>());
    EXPECT_FALSE(pauseKeyPauses()) << "the platform ignoring input";
    // The returned pointer is dropped here, which destroys the ignoring platform before the first
    // one is put back.
    PlatformAPITestAccess::Uninstall();
    if (installed) PlatformAPI::SetPlatformAPI(std::move(installed));

    // A release alone does nothing.
    Engine::InputEventKey release(Engine::Key::Space, false);
    Engine::Input::Get().ParseInputEvent(release);
    EXPECT_FALSE(Game::IsPaused());
    EXPECT_TRUE(pauseKeyPauses()) << "and the key works again";
}

// ---- dialogs ----

TEST_F(GameSceneControlsTest, ThePauseMenuHidesTheOverlaysByTheEndOfItsFrameAndPutsBackThePauseItFound) {
    GameScene* scene = Start();
    ASSERT_TRUE(scene && scene->mode_label && scene->pause_controls_container && scene->open_carriage_view);
    // The paused round comes first, and each round ends with UnpauseGame, so the second one starts
    // running.
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "opened while paused" : "opened while running");
        if (paused) Game::PauseGame();
        match->Step();
        EXPECT_EQ(scene->mode_label->IsVisible(), paused);
        EXPECT_EQ(scene->pause_controls_container->IsVisible(), paused);

        EXPECT_TRUE(match->PressAction("open_pause_menu"));
        NewEscMenuDialog* menu = NewEscMenuDialog::Current();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(Game::IsPaused());
        // The overlays are checked after this step, not right after the key press: they need to be
        // gone by the end of the frame, not within the press itself.
        match->Step();
        EXPECT_FALSE(scene->mode_label->IsVisible());
        EXPECT_FALSE(scene->pause_controls_container->IsVisible());
        EXPECT_FALSE(scene->open_carriage_view->IsVisible());

        menu->Close();
        match->Step();
        // Closing does not simply resume. A run that was paused before the menu opened stays
        // paused with its overlays back, and one that was running goes on without them.
        EXPECT_EQ(Game::IsPaused(), paused);
        EXPECT_EQ(scene->mode_label->IsVisible(), paused);
        EXPECT_EQ(scene->pause_controls_container->IsVisible(), paused);
        EXPECT_EQ(scene->open_carriage_view->IsVisible(), paused);
        Game::UnpauseGame();
    }
}

TEST_F(GameSceneControlsTest, AStickyMeterStaysThroughADialogAndALooseOneStaysHidden) {
    GameScene* scene = Start();
    ASSERT_TRUE(scene && scene->dps_meter);
    // The meter key: in and out, and its state is the stickiness.
    EXPECT_TRUE(match->PressAction("toggle_dps"));
    EXPECT_TRUE(scene->sticky_dps);
    EXPECT_TRUE(scene->dps_meter->IsVisible());
    // The two dialog hooks with a pause and a resume between them act out a dialog's life, so the
    // meter can be tested without opening a real one.
    scene->_OnDialogOpened();
    Game::PauseGame();
    Game::UnpauseGame();
    scene->_OnDialogClosed();
    EXPECT_TRUE(scene->dps_meter->IsVisible());

    EXPECT_TRUE(match->PressAction("toggle_dps"));
    EXPECT_FALSE(scene->sticky_dps);
    // Two states to keep apart: the meter is inactive as soon as the key is pressed, but remains
    // visible until it has slid away. The 15 steps after this make 0.25 s.
    EXPECT_FALSE(scene->dps_meter->IsActive());
    match->Step(15); // the slide away takes 0.2 s
    EXPECT_FALSE(scene->dps_meter->IsVisible());
    scene->_OnDialogOpened();
    // A pause alone would show a loose meter, as the end of this test does. Here the opened dialog
    // comes first and suppresses that.
    Game::PauseGame();
    EXPECT_FALSE(scene->dps_meter->IsVisible()) << "kept hidden under a dialog opened while running";
    Game::UnpauseGame();
    scene->_OnDialogClosed();
    EXPECT_FALSE(scene->dps_meter->IsVisible());
    // Pausing shows a loose meter, resuming slides it away.
    Game::PauseGame();
    EXPECT_TRUE(scene->dps_meter->IsVisible());
    Game::UnpauseGame();
    match->Step(15);
    EXPECT_FALSE(scene->dps_meter->IsVisible());
}

// ---- the row: tooltips, mute switches, pause ----

TEST_F(GameSceneControlsTest, ThePauseButtonsTooltipAndPictureFollowThePause) {
    GameScene* scene = Start();
    ASSERT_TRUE(scene && scene->pause_button);
    scene->pause_button->MouseEntered.Emit();
    EXPECT_EQ(Tooltip(*scene), "UI_UIBUTTONS_PAUSE");
    EXPECT_TRUE(GameScene::IsGlowing(scene->pause_button));
    EXPECT_EQ(PictureOf(scene->pause_button), Picture(GameScene::PausePicture));
    scene->pause_button->MouseExited.Emit();
    EXPECT_EQ(Tooltip(*scene), "");
    EXPECT_FALSE(GameScene::IsGlowing(scene->pause_button));

    // The signal is emitted directly, so the button's handler runs without a mouse. The mouse has
    // left the button by now, so the tooltip checked below comes from the press.
    scene->pause_button->Pressed.Emit();
    EXPECT_TRUE(Game::IsPaused());
    EXPECT_EQ(Tooltip(*scene), "UI_UIBUTTONS_UNPAUSE") << "the press shows the tooltip of what it does next";
    EXPECT_EQ(PictureOf(scene->pause_button), Picture(GameScene::PlayPicture));
    scene->pause_button->MouseEntered.Emit();
    EXPECT_EQ(Tooltip(*scene), "UI_UIBUTTONS_UNPAUSE");
    // Paused by the key, not the button: the same.
    scene->pause_button->Pressed.Emit();
    // The emit above resumed the run, so this key press pauses it again, this time without the
    // button being involved.
    EXPECT_TRUE(match->PressAction("pause_game"));
    scene->pause_button->MouseEntered.Emit();
    EXPECT_EQ(Tooltip(*scene), "UI_UIBUTTONS_UNPAUSE");
}

TEST_F(GameSceneControlsTest, AMuteSwitchWritesItsSettingAndFlipsItsPictureAndTooltip) {
    GameScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    // All three channels start unmuted, whatever the profile holds, since each case expects the
    // "on" picture first.
    settings.Set("music_muted", false, "Audio");
    settings.Set("in_game_sfx_muted", false, "Audio");
    settings.Set("sound_effect_muted", false, "Audio");
    struct Case {
        Engine::BaseButton* button;
        const char* key;
        const char* on_picture;
        const char* off_picture;
        const char* mute_tip;
        const char* unmute_tip;
    };
    for (const Case& c : {Case{scene->music_button, "music_muted", GameScene::MusicOnPicture, GameScene::MusicOffPicture,
                               "UI_UIBUTTONS_MUTEMUSIC", "UI_UIBUTTONS_UNMUTEMUSIC"},
                          Case{scene->sfx_button, "in_game_sfx_muted", GameScene::SfxOnPicture, GameScene::SfxOffPicture,
                               "UI_UIBUTTONS_MUTESFX", "UI_UIBUTTONS_UNMUTESFX"},
                          Case{scene->ui_button, "sound_effect_muted", GameScene::UiSoundOnPicture,
                               GameScene::UiSoundOffPicture, "UI_UIBUTTONS_MUTEUI", "UI_UIBUTTONS_UNMUTEUI"}}) {
        SCOPED_TRACE(c.key);
        ASSERT_NE(c.button, nullptr);
        EXPECT_EQ(PictureOf(c.button), Picture(c.on_picture));
        c.button->MouseEntered.Emit();
        EXPECT_EQ(Tooltip(*scene), c.mute_tip);
        // The tooltip must change with the press while the pointer is still over the button, so no
        // second MouseEntered is sent before it is read.
        c.button->Pressed.Emit();
        // The fallback is the opposite of what is expected, here and in the check for false below,
        // so a value that cannot be read as a bool does not pass by accident.
        EXPECT_TRUE(Global::Config().GetValue(c.key, "Audio").AsBool(false));
        EXPECT_EQ(PictureOf(c.button), Picture(c.off_picture));
        EXPECT_EQ(Tooltip(*scene), c.unmute_tip);
        c.button->Pressed.Emit();
        EXPECT_FALSE(Global::Config().GetValue(c.key, "Audio").AsBool(true));
        EXPECT_EQ(PictureOf(c.button), Picture(c.on_picture));
        EXPECT_EQ(Tooltip(*scene), c.mute_tip);
    }
    // A channel muted elsewhere (the options) shows on the row.
    Global::Config().SetValue("music_muted", true, "Audio");
    EXPECT_EQ(PictureOf(scene->music_button), Picture(GameScene::MusicOffPicture));
    EXPECT_FALSE(scene->IsInterfaceButtonEnabled(GameScene::MusicButton));
}

TEST_F(GameSceneControlsTest, InTouchModeTheTooltipFadesInRealTimeAlsoWhilePaused) {
    GameScene* scene = Start();
    ASSERT_TRUE(scene && scene->pause_button && scene->ui_tooltip);
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    // At 2x, a fade that followed game time would be over after 45 steps, and under a pause it
    // would not run at all. The two checks below rule out both.
    scene->_SetGameSpeed(2.0);
    scene->pause_button->Pressed.Emit();
    ASSERT_TRUE(Game::IsPaused());
    EXPECT_EQ(Tooltip(*scene), "UI_UIBUTTONS_UNPAUSE");
    // 60 steps are 1.0 s, inside the 1.5 s the tooltip stays; the 36 after them bring it to 1.6 s,
    // just past the end.
    match->Step(60); // one real second
    EXPECT_EQ(Tooltip(*scene), "UI_UIBUTTONS_UNPAUSE");
    match->Step(36); // past 1.5 real seconds, though the game runs at 2x and is paused
    EXPECT_EQ(Tooltip(*scene), "");
    EXPECT_FLOAT_EQ(scene->ui_tooltip->GetModulate().a, 1.0f) << "opaque again for the next tooltip";
    // Touch mode belongs to a shared object that outlives the match, so it is switched off by
    // hand.
    Engine::ControllerGlyphs::Get().SetTouchMode(false);
}

// ---- focus mode ----

TEST_F(GameSceneControlsTest, TheFocusModeWalksTheRowFromThePauseButtonAndLeavesGlowsAsThePressedStates) {
    GameScene* scene = Start();
    ASSERT_TRUE(scene && scene->pause_button && scene->speed_2x_button && scene->music_button);
    // Gives the row one pressed button. When the mode ends, that one has to keep its glow, and the
    // others must lose theirs.
    scene->_SetGameSpeed(2.0);
    EXPECT_TRUE(match->PressAction("focus_interface_buttons"));
    match->Step();
    EXPECT_TRUE(scene->focus_interface_buttons_mode);
    EXPECT_TRUE(scene->pause_button->HasFocus());
    EXPECT_EQ(scene->focused_interface_button, scene->pause_button);
    EXPECT_EQ(Tooltip(*scene), "UI_UIBUTTONS_PAUSE");
    // The walk starts at the pause button: right leads to 2x, then left twice passes the pause
    // button again and ends on music.
    match->PressAction("ui_right");
    EXPECT_TRUE(scene->speed_2x_button->HasFocus());
    match->PressAction("ui_left");
    match->PressAction("ui_left");
    EXPECT_TRUE(scene->music_button->HasFocus());
    EXPECT_TRUE(GameScene::IsGlowing(scene->music_button));

    // Off: the glows are the pressed states, and nothing in the row takes focus.
    EXPECT_TRUE(match->PressAction("focus_interface_buttons"));
    EXPECT_FALSE(scene->focus_interface_buttons_mode);
    // Once the mode is off, focus has to be impossible and not just absent, since otherwise the
    // direction keys would go on walking the row during play. Hence the check of the focus mode
    // beside that of the focus.
    for (Engine::BaseButton* button : scene->InterfaceButtons()) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(GameScene::IsGlowing(button), button == scene->speed_2x_button) << button->GetName();
        EXPECT_FALSE(button->HasFocus()) << button->GetName();
        EXPECT_EQ(button->GetFocusMode(), Engine::FocusMode::None) << button->GetName();
    }

    // The cancel action leaves the mode while running.
    EXPECT_TRUE(match->PressAction("focus_interface_buttons"));
    EXPECT_TRUE(scene->focus_interface_buttons_mode);
    match->PressJoypadAction("ui_cancel");
    EXPECT_FALSE(scene->focus_interface_buttons_mode);
    // The same press must not reach the pause as well: leaving the mode uses it up.
    EXPECT_FALSE(Game::IsPaused());
}

TEST_F(GameSceneControlsTest, TheHelpLineForTheRowShowsWhileAControllerIsInUse) {
    GameScene* scene = Start();
    ASSERT_TRUE(scene && scene->help_access_interface && PlatformAPI::Instance());
    Game::PauseGame();
    EXPECT_FALSE(scene->help_access_interface->IsVisible());
    // The press matters for its device, not its direction. It makes the controller the current
    // input device, and the line appears during the pause that is already running.
    match->PressJoypadAction("ui_down");
    ASSERT_EQ(PlatformAPI::Instance()->GetCurrentInputDeviceType(), InputDeviceType::Controller);
    EXPECT_TRUE(scene->help_access_interface->IsVisible());
    EXPECT_TRUE(scene->pause_button->IsVisible()) << "the row is shown again for the new device";
    // PressAction comes from the keyboard side, which switches the device back and hides the line
    // again.
    match->PressAction("ui_down");
    EXPECT_FALSE(scene->help_access_interface->IsVisible());
}

// ---- the out-of-focus alert ----

TEST_F(GameSceneControlsTest, OutOfFocusTheAttackedObjectiveAlertsAtMostOnceEveryThirtyRunSeconds) {
    struct Case {
        const char* name;
        bool out_of_focus, minimize_alert;
        int alerts;
    };
    // The two cases without alerts each switch off one condition, so both the lost focus and the
    // setting are shown to be needed.
    for (const Case& c : {Case{"out of focus", true, true, 2}, Case{"focused", false, true, 0},
                          Case{"alert switched off", true, false, 0}}) {
        SCOPED_TRACE(c.name);
        GameScene* scene = Start();
        ASSERT_TRUE(scene && scene->objective);
        settings.Set("minimize_alert", c.minimize_alert, "Gameplay");
        int attacked = 0;
        // The lambda holds a reference to a counter local to this round, so it is disconnected
        // below before that counter goes out of scope.
        auto counting = scene->CreatureAttackedObjective.Connect([&attacked](Creature*) { ++attacked; });
        // The signal carries whether the window has the focus, the reverse of the case's flag.
        Engine::OS::Get().FocusChanged.Emit(!c.out_of_focus);
        // The times are set by hand. At 31.0 the first alert is due, which makes the next one
        // possible from 61.0: the attack at 50.0 comes too early, the one at 61.5 does not. That
        // gives two alerts for three attacks.
        GameVars::ElapsedTimeSeconds = 31.0;
        scene->objective->Attacked.Emit(nullptr);
        GameVars::ElapsedTimeSeconds = 50.0;
        scene->objective->Attacked.Emit(nullptr); // 19 s later: no second alert
        GameVars::ElapsedTimeSeconds = 61.5;
        scene->objective->Attacked.Emit(nullptr); // 30.5 s after the first
        EXPECT_EQ(Count(match->Sounds(), Sounds::Alert), c.alerts);
        // The limit holds for the sound alone; every attack is still passed on, with or without an
        // alert.
        EXPECT_EQ(attacked, 3);
        counting.Disconnect();
        Engine::OS::Get().FocusChanged.Emit(true);
        // Each round needs a fresh match: the recorded sounds and the time of the last alert would
        // otherwise run on into the next. The focus is given back first, while the scene still
        // listens.
        match.reset();
    }
}

// ---- the low-effects shortcut ----

TEST_F(GameSceneControlsTest, ControlAltFSwitchesLowEffectsModeAndSaysSo) {
    GameScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    settings.Set("low_effects_mode", false, "Display");
    const auto key = [](int code, bool pressed) {
        Engine::InputEventKey event(code, pressed);
        Engine::Input::Get().ParseInputEvent(event);
    };
    // The modifiers go down before the letter and stay down through both presses, so the second F
    // switches the mode back without pressing them again.
    key(Engine::Key::Ctrl, true);
    key(Engine::Key::Alt, true);
    key(Engine::Key::Letter('f'), true);
    key(Engine::Key::Letter('f'), false);
    EXPECT_TRUE(Global::Config().GetValue("low_effects_mode", "Display").AsBool(false));
    EXPECT_EQ(match->Log().Count("low_effects_mode = true"), 1);
    key(Engine::Key::Letter('f'), true);
    key(Engine::Key::Letter('f'), false);
    // Both modifiers are let go before the last F, so if that press switched the mode, they must
    // have been remembered wrongly.
    key(Engine::Key::Alt, false);
    key(Engine::Key::Ctrl, false);
    EXPECT_FALSE(Global::Config().GetValue("low_effects_mode", "Display").AsBool(true));
    EXPECT_EQ(match->Log().Count("low_effects_mode = false"), 1);
    // F alone is no shortcut.
    key(Engine::Key::Letter('f'), true);
    key(Engine::Key::Letter('f'), false);
    EXPECT_FALSE(Global::Config().GetValue("low_effects_mode", "Display").AsBool(true));
}

// ---- the train sound ----

TEST_F(GameSceneControlsTest, AnInGameVolumeWithNoFiniteLevelMutesTheTrainSoundAtBothEnds) {
    GameScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    // None of the three can be turned into a usable decibel value: zero would be minus infinity,
    // infinity plus infinity, and NaN stays NaN.
    for (const double volume : {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(volume);
        // Back to an audible level before each value, and the assertion after it proves it.
        // Without this, the second and third rounds would find the sound already muted and pass
        // without any change.
        Global::Config().SetValue("in_game_sfx_volume", 0.5, "Audio");
        ASSERT_GT(scene->end_sfx_sound, GameScene::MutedDb);
        Global::Config().SetValue("in_game_sfx_volume", volume, "Audio");
        EXPECT_DOUBLE_EQ(scene->start_sfx_sound, GameScene::MutedDb);
        EXPECT_DOUBLE_EQ(scene->end_sfx_sound, GameScene::MutedDb);
        ASSERT_NE(scene->train_chugging_sfx, nullptr);
        // The player's level is compared as a float, so the constant is narrowed first. Checking
        // it as well as the two ends shows that the sound in play is muted too, not just the range
        // for later.
        EXPECT_FLOAT_EQ(scene->train_chugging_sfx->GetVolumeDb(), static_cast<float>(GameScene::MutedDb));
    }
    settings.Set("in_game_sfx_volume", 0.43, "Audio");
}

} // namespace
