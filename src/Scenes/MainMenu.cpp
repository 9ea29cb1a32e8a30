// The main menu; see MainMenu.h.
#include "Scenes/MainMenu.h"

#include <fmt/format.h>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Tween.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/OS/OS.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "Global/GameConfig.h"
#include "Global/GameRecords.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Dialog/ConfirmCashOutPrompt.h"
#include "UI/Dialog/CreditsDialog.h"
#include "UI/Dialog/GameOverDialog.h"
#include "UI/Dialog/MobileOptionsDialog.h"
#include "UI/Dialog/ModeSelectDialog.h"
#include "UI/Dialog/NewOptionsDialog.h"
#include "UI/Scenes/CollectionsScreen.h"
#include "Util/GameSave/GameSaveFile.h"

namespace {
// The log is a function-local static, so it is built on the first call and then shared by every
// caller in this file.
const Log& Logger() {
    static const Log log("MainMenu");
    return log;
}

// Indexed by MainMenu::ButtonIndex, as are the texts below and the handler table in Ready(), so a
// new button needs its entry at the same position in all of them. Exit has to stay last, because
// the phone column leaves it out simply by stopping one entry early.
constexpr std::array<const char*, MainMenu::ButtonCount> ButtonNames = {"ContinueButton",    "NewGameButton", "OptionsButton",
                                                                        "CollectionsButton", "CreditsButton", "ExitButton"};
constexpr std::array<const char*, MainMenu::ButtonCount> ButtonTexts = {"MAINMENU_CONTINUE",    "MAINMENU_NEW_GAME", "MAINMENU_OPTIONS",
                                                                        "MAINMENU_COLLECTIONS", "MAINMENU_CREDITS",  "MAINMENU_EXIT"};

// Builds one hidden column, centred on a width of 1680. On the phone x is (1680 - 560) / 2 = 560,
// and five buttons with four gaps make a height of 5 * 100 + 4 * 16 = 564. On the desktop x is
// (1680 - 400) / 2 = 640, and six buttons with five gaps make 6 * 72 + 5 * 14 = 502. The column
// belongs to the menu; the returned pointer is only a view of it.
Engine::VBoxContainer* AddColumn(Engine::Control& menu, const char* name, bool phone) {
    const Engine::Vector2 size = phone ? Engine::Vector2{560, 100} : Engine::Vector2{400, 72};
    const int count = phone ? MainMenu::ButtonCount - 1 : MainMenu::ButtonCount;
    const float gap = phone ? 16.0f : 14.0f;
    auto* column = menu.AddNew<Engine::VBoxContainer>(name);
    column->AddThemeConstantOverride("separation", static_cast<int>(gap));
    column->SetMouseFilter(Engine::MouseFilter::Ignore);
    column->SetPosition({(1680.0f - size.x) / 2.0f, phone ? 222.0f : 272.0f});
    column->SetSize({size.x, size.y * count + gap * (count - 1)});
    for (int i = 0; i < count; ++i) {
        auto* button = column->AddNew<Engine::Button>(ButtonNames[i], ButtonTexts[i]);
        button->SetFocusMode(Engine::FocusMode::All);
        button->SetCustomMinimumSize(size);
        button->AddThemeFontSizeOverride("font_size", phone ? 44 : 32);
        button->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    }
    // Both columns start hidden; FocusFirstButton() shows the one that matches _Phone.
    column->Hide();
    return column;
}

} // namespace

// Both columns are built here, and Ready() picks one and frees the other. Until then _Active holds
// only nulls, so code that reaches for a button has to check for null.
MainMenu::MainMenu() : Engine::Control("MainMenu") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetProcessMode(Engine::ProcessMode::Always);
    // The game's name over the clouds.
    auto* title = AddNew<Engine::Label>("Title", "Clattermoor");
    title->SetAutoTranslate(false);
    title->SetFontSize(96);
    title->SetFontColor(Engine::Color(0.16f, 0.17f, 0.24f, 1.0f));
    title->SetOutline(6, Engine::Color(1, 1, 1, 0.8f));
    title->SetPosition({0, 60});
    title->SetSize({1680, 140});
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    title->SetMouseFilter(Engine::MouseFilter::Ignore);
    DesktopColumn = AddColumn(*this, "DesktopButtons", false);
    PhoneColumn = AddColumn(*this, "PhoneButtons", true);
    // The music toggle and the version, bottom left in both layouts.
    auto* row = AddNew<Engine::HBoxContainer>("BottomRow");
    row->SetMouseFilter(Engine::MouseFilter::Ignore);
    row->AddThemeConstantOverride("separation", 18);
    // On a height of 900 this gives y = 788, so the 88 high row ends at 876 and leaves the same
    // margin of 24 below as on the left.
    row->SetPosition({24, 900 - 24 - 88});
    row->SetSize({600, 88});
    MusicButton = row->AddNew<Engine::Button>("MusicButton");
    // The music button takes no focus, so moving through the menu by keys or controller stays
    // within the column.
    MusicButton->SetFocusMode(Engine::FocusMode::None);
    MusicButton->SetCustomMinimumSize({88, 88});
    MusicButton->SetExpandIcon(true);
    MusicButton->SetTooltipText("MAINMENU_TOGGLE_MUSIC");
    MusicButton->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    VersionLabel = row->AddNew<Engine::Label>("VersionLabel");
    VersionLabel->SetAutoTranslate(false);
    VersionLabel->SetFontSize(PlatformAPI::IsUsingPhone() ? 42 : 30);
    VersionLabel->SetFontColor(Engine::Color(0.16f, 0.17f, 0.24f, 1.0f));
    VersionLabel->SetOutline(4, Engine::Color(1, 1, 1, 0.8f));
    VersionLabel->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    VersionLabel->SetVSizeFlags(Engine::SizeFill);
}

MainMenu::~MainMenu() = default;

// The parent for the screens the menu opens: the game's main canvas when there is one, otherwise
// the menu's own parent. They must not be children of the menu, which is hidden while they are
// open. The result can be null when the menu has no parent.
Engine::Node* MainMenu::DialogLayer() {
    if (Game* game = Game::Instance(); game && game->MainCanvas) return game->MainCanvas;
    return GetParent();
}

void MainMenu::Ready() {
    // 1. The two layouts kept for the life of the menu.
    Global::Resources().Stream(CollectionsScreen::LayoutPath, [self = Engine::WeakRef<MainMenu>(this)](const Engine::ResourcePtr& res) {
        if (MainMenu* menu = self.Get()) menu->_CollectionsLayout = std::dynamic_pointer_cast<Engine::Layout>(res);
    });
    // The load may finish after the menu is gone, hence the weak reference. A resource of another
    // type casts to null, which leaves the member empty, and OpenModeSelect() then fetches the
    // layout itself.
    Global::Resources().Stream(ModeSelectDialog::LayoutPath, [self = Engine::WeakRef<MainMenu>(this)](const Engine::ResourcePtr& res) {
        if (MainMenu* menu = self.Get()) menu->_ModeSelectLayout = std::dynamic_pointer_cast<Engine::Layout>(res);
    });
    // 2. The version.
    const std::string version = Engine::OS::Get().GetVersion();
    if (VersionLabel) VersionLabel->SetText("v" + version);
    Logger().Info("Game Version: {}", version);
    // 3. The column.
    _Phone = PlatformAPI::IsUsingPhone();
    // _Phone is decided once here and stays fixed for the life of the menu; it must be set before
    // FocusFirstButton(), which shows a column by it.
    Engine::VBoxContainer* active = _Phone ? PhoneColumn : DesktopColumn;
    for (int i = 0; i < ButtonCount; ++i)
        _Active[i] = active ? active->GetNode<Engine::Button>(ButtonNames[i]) : nullptr;
    // In the embedded web build Exit is only hidden, so its _Active entry stays valid there, while
    // on phones the entry is null.
    if (!_Phone && _Active[Exit]) _Active[Exit]->SetVisible(!PlatformAPI::IsEmbeddedWeb());
    // 4. The first focus.
    FocusFirstButton(GameSaveFile::Exists(), _Phone);
    // 5. The music icon now and on every settings change; input a frame later, then sounds.
    Global::Config().ConfigUpdated.Connect(this, [this] { RefreshMusicIcon(); });
    RefreshMusicIcon();
    // The first focus was given above, before SetUpInput() connects the focus signals, and
    // _SoundSuppressed starts out true, so opening the menu plays no focus sound. Sounds are let
    // through only once this has run.
    Engine::CallNextFrame([self = Engine::WeakRef<MainMenu>(this)] {
        MainMenu* menu = self.Get();
        if (!menu) return;
        menu->RefreshMusicIcon();
        menu->SetUpInput();
        menu->_SoundSuppressed = false;
    });
    // Turning to touch play leaves no focus on the menu.
    Engine::ControllerGlyphs::Get().InputTypeChanged.Connect(this, [this](Engine::ControllerGlyphs::InputType type) {
        if (type == Engine::ControllerGlyphs::InputType::Touch) ReleaseOwnFocus();
    });
    // 6. The other column goes.
    Engine::VBoxContainer*& unused = _Phone ? DesktopColumn : PhoneColumn;
    // unused is a reference to the member itself, so setting it to null clears DesktopColumn or
    // PhoneColumn. Without that, a later FocusFirstButton() would call SetVisible() on a freed
    // column.
    if (unused) {
        unused->QueueFree();
        unused = nullptr;
    }

    if (MusicButton) MusicButton->Pressed.Connect(this, [this] { PressMusicToggle(); });
    // Same order as ButtonIndex. On phones the Exit entry finds no button in the loop below and
    // stays unconnected.
    const std::array<void (MainMenu::*)(), ButtonCount> handlers = {&MainMenu::PressContinue,    &MainMenu::PressNewGame,
                                                                    &MainMenu::PressOptions,     &MainMenu::PressCollections,
                                                                    &MainMenu::PressCredits,     &MainMenu::PressExit};
    for (int i = 0; i < ButtonCount; ++i)
        if (Engine::Button* b = _Active[i]) b->Pressed.Connect(this, [this, h = handlers[i]] { (this->*h)(); });
}

// A run that starts by any road takes the menu away with it (the menu's own start fades out).
void MainMenu::WatchWorld() {
    // Called again on each FocusFirstButton(), because the world may have been replaced since. The
    // weak reference remembers the last world connected to, so the same world is not connected
    // twice, while a new one gets its own connection.
    GameScene* world = Game::Instance() ? Game::Instance()->GetGameSceneInstance() : nullptr;
    if (!world || _WatchedWorld.Get() == world) return;
    _WatchedWorld = Engine::WeakRef<Engine::Node>(world);
    world->StartRequested.Connect(this, [this] {
        if (!transitioning) Hide();
    });
}

void MainMenu::OnVisibilityChanged() {
    if (!IsVisible()) ReleaseOwnFocus();
}

// A hidden menu, or one under a finger, holds no focus.
void MainMenu::ReleaseOwnFocus() {
    Engine::Gui* gui = GetGui();
    Engine::Control* focus = gui ? gui->GetFocusOwner() : nullptr;
    // Only focus inside the menu is dropped; a dialog on another layer that has already taken the
    // focus keeps it.
    if (focus && IsAncestorOf(focus)) focus->ReleaseFocus();
}

void MainMenu::SetUpInput() {
    // Guards against a second set of connections, which would call each handler twice per signal.
    if (_SetUpDone) return;
    _SetUpDone = true;
    // A copy of the touch state taken at set-up. After this it only changes from true to false, in
    // OnInputDeviceChanged(), so it can differ from what ControllerGlyphs reports later.
    _IsTouchMode = Engine::ControllerGlyphs::Get().IsTouchMode();
    if (PlatformAPI* platform = PlatformAPI::Instance())
        platform->InputDeviceChanged.Connect(this, [this](InputDeviceType type, int) { OnInputDeviceChanged(type); });
    for (Engine::Button* b : _Active) {
        if (!b) continue;
        Engine::WeakRef<Engine::Button> ref(b);
        b->FocusEntered.Connect(this, [this, ref] { OnButtonFocused(ref.Get()); });
        // Hovering moves the focus, so mouse and controller share a single highlighted button, and
        // the hover sound comes from the FocusEntered handler above. The checks keep the mouse
        // from taking focus while another screen is open or Continue is disabled.
        b->MouseEntered.Connect(this, [this, ref] {
            Engine::Button* button = ref.Get();
            if (_InputOn && button && !button->IsDisabled() && button->IsVisibleInTree()) button->GrabFocus();
        });
    }
}

// At most one focus sound a frame: a sound suppresses the next until the frame after.
void MainMenu::OnButtonFocused(Engine::Button* button) {
    if (!button || button->IsDisabled() || !button->IsVisibleInTree() || _SoundSuppressed) return;
    Sounds::PlayUISoundEffect(std::string(Sounds::MenuChangeOption));
    _SoundSuppressed = true;
    Engine::CallNextFrame([self = Engine::WeakRef<MainMenu>(this)] {
        if (MainMenu* menu = self.Get()) menu->_SoundSuppressed = false;
    });
}

void MainMenu::OnInputDeviceChanged(InputDeviceType type) {
    // Acts only on the first change from touch to a controller or to mouse and keyboard; after
    // that the copy is false and further changes return here.
    if (!_IsTouchMode || (type != InputDeviceType::Controller && type != InputDeviceType::MouseAndKeyboard)) return;
    _IsTouchMode = false;
    Engine::Button* first = _Active[Continue] && !_Active[Continue]->IsDisabled() ? _Active[Continue] : _Active[NewGame];
    // While a screen covers the hidden menu no focus is taken; that screen's closing handler gives
    // it back later.
    if (first && IsVisibleInTree()) first->GrabFocus();
}

// Continue's disabled state is also the menu's record of whether a saved run exists:
// PressNewGame() reads it to decide if there is anything to overwrite. Focus mode and cursor
// follow it, so a disabled Continue is skipped when moving the focus.
void MainMenu::SetContinueEnabled(bool enabled) {
    Engine::Button* button = _Active[Continue];
    if (!button) return;
    button->SetDisabled(!enabled);
    button->SetFocusMode(enabled ? Engine::FocusMode::All : Engine::FocusMode::None);
    button->SetDefaultCursorShape(enabled ? Engine::CursorShape::PointingHand : Engine::CursorShape::Arrow);
    if (!enabled && button->HasFocus()) button->ReleaseFocus();
}

void MainMenu::FocusFirstButton(bool can_continue_game, bool /*is_mobile*/) {
    WatchWorld();
    if (DesktopColumn) DesktopColumn->SetVisible(!_Phone);
    if (PhoneColumn) PhoneColumn->SetVisible(_Phone);
    // Input and Continue's state are set before any focus is given, since a Continue left at
    // FocusMode::None from an earlier call could not take it.
    ResumeHandling();
    SetContinueEnabled(can_continue_game);
    // Nothing to focus while a screen of the menu's own covers it (the boons after a game over).
    if (Engine::ControllerGlyphs::Get().IsTouchMode() || _ScreenOpen) return;
    Engine::Button* first = can_continue_game ? _Active[Continue] : _Active[NewGame];
    if (first) first->GrabFocus();
}

// On returning from a screen: always on desktop, on phones only once out of touch mode.
void MainMenu::FocusIfAllowed(Engine::Button* button) {
    // Uses the menu's own copy of the touch state, not the live one, so a phone player who has
    // once switched to a controller keeps getting focus back.
    if (button && (!_Phone || !_IsTouchMode)) button->GrabFocus();
}

// The counterpart of StopHandling(). _InputOn is the gate that the button handlers check
// themselves, so they do nothing while it is off even when called directly. Whatever closes a
// screen has to call this, or the menu comes back visible but dead.
void MainMenu::ResumeHandling() {
    _InputOn = true;
    SetProcess(true);
    SetProcessInput(true);
}

void MainMenu::StopHandling() {
    _InputOn = false;
    SetProcess(false);
    SetProcessInput(false);
}

// ---- the buttons ----

void MainMenu::PressContinue() {
    if (!_InputOn) return;
    Engine::Button* button = _Active[Continue];
    if (!button || button->IsDisabled()) return;
    Sounds::PlayUISoundEffect(std::string(Sounds::StartGame));
    // When the load fails nothing else has changed yet, so the menu is still visible and taking
    // input.
    if (!Game::LoadGame()) Logger().Warn("The saved run is gone; the menu stays.");
}

// Three ways lead on from here. With no saved run the new-run dialog opens at once; a run worth
// something, or one whose statistics cannot be read, is asked about first; any other saved run is
// erased silently before the dialog opens.
void MainMenu::PressNewGame() {
    if (!_InputOn) return;
    if (Engine::ControllerGlyphs::Get().IsTouchMode()) Sounds::PlayUISoundEffect(std::string(Sounds::MenuSelectOption));
    Engine::Button* cont = _Active[Continue];
    if (!cont || cont->IsDisabled()) {
        OpenModeSelect();
        return;
    }
    Hide();
    std::optional<GameStats> stats = GameSaveFile::GetSaveGameStats();
    // The empty case is tested first, which makes the two reads after it valid. A run with 0
    // tickets and 0.4 EXP is dropped without asking, while 1 ticket, or 0 tickets and exactly 1.0
    // EXP, brings up the question.
    if (!stats || stats->TicketsEarned > 0 || stats->CalculateEXP() >= 1.0) {
        if (!stats) Logger().Warn("The saved run's statistics cannot be read; asking before it is replaced.");
        AskOverwrite(std::move(stats));
        return;
    }
    // Nothing worth recording: the old run goes without a question.
    if (const ErrorCode err = GameSaveFile::Erase(); err != ErrorCode::Ok)
        Logger().Error("Cannot erase the saved run: {}", Log::ErrorCodeToString(err));
    SetContinueEnabled(false);
    OpenModeSelect();
}

// The cash-out question in its overwrite form; without readable statistics it shows no
// figures and still waits for the player.
void MainMenu::AskOverwrite(std::optional<GameStats> stats) {
    StopHandling();
    ConfirmCashOutPrompt::Options options;
    options.answer_required = true;
    // The callback captures its own copy of the statistics, because the answer can come after this
    // function has returned and its parameter is gone. Input stays off until OnOverwriteAnswered()
    // turns it on again.
    ConfirmCashOutPrompt::PromptOverwrite(
        stats ? &*stats : nullptr,
        ConfirmCashOutPrompt::AnswerCallback([self = Engine::WeakRef<MainMenu>(this), stats](bool yes) {
            if (MainMenu* menu = self.Get()) menu->OnOverwriteAnswered(stats, yes);
        }),
        options);
}

void MainMenu::OnOverwriteAnswered(std::optional<GameStats> stats, bool yes) {
    // Declining leaves the save and Continue untouched and only undoes the Hide() and
    // StopHandling() done before the question. Show() comes first because a hidden button cannot
    // hold the focus.
    if (!yes) {
        Show();
        ResumeHandling();
        if (!Engine::ControllerGlyphs::Get().IsTouchMode() && _Active[NewGame]) _Active[NewGame]->GrabFocus();
        return;
    }
    std::optional<GameRecords> records;
    // The old run is recorded in the profile before its save is erased. With unreadable statistics
    // records stays empty, and the summary dialog is skipped below.
    if (stats) records = Global::Meta().RecordSession(*stats);
    if (const ErrorCode err = GameSaveFile::Erase(); err != ErrorCode::Ok)
        Logger().Error("Cannot erase the saved run: {}", Log::ErrorCodeToString(err));
    SetContinueEnabled(false);
    ResumeHandling();
    // Unreadable statistics have nothing to show: straight to the new run.
    if (!records) {
        OpenModeSelect();
        return;
    }
    Engine::WeakRef<MainMenu> self(this);
    // The new-run dialog opens a frame after this one reports back, so it is not created from
    // inside the closing dialog's own callback. If the summary cannot be shown no callback will
    // follow, so the line after it opens the new-run dialog directly.
    GameOverDialog* dialog = GameOverDialog::Show(
        GameOverDialog::PlainCallback([self] {
            Engine::CallNextFrame([self] {
                if (MainMenu* menu = self.Get()) menu->OpenModeSelect();
            });
        }),
        false, true, &*records);
    if (!dialog) OpenModeSelect();
}

void MainMenu::PressOptions() {
    if (!_InputOn || transitioning) return;
    Hide();
    if (Engine::ControllerGlyphs::Get().IsTouchMode()) Sounds::PlayUISoundEffect(std::string(Sounds::MenuSelectOption));
    // Set after the tap sound has been asked for, and lifted on the next frame. This is the switch
    // in Sounds, separate from the menu's own _SoundSuppressed, which covers only the focus sound.
    Sounds::SetSoundSuppressed(true);
    Engine::CallNextFrame([] { Sounds::SetSoundSuppressed(false); });
    Engine::WeakRef<MainMenu> self(this);
    // Both dialogs leave the menu hidden until they report back, and both callbacks must show it
    // before giving Options the focus. The desktop always restores focus; the phone does so only
    // once out of touch mode.
    if (!_Phone) {
        NewOptionsDialog::Show([self] {
            MainMenu* menu = self.Get();
            if (!menu) return;
            menu->Show();
            if (Engine::Button* b = menu->_Active[Options]) b->GrabFocus();
        });
    } else {
        MobileOptionsDialog::Show([self] {
            MainMenu* menu = self.Get();
            if (!menu) return;
            menu->Show();
            if (!menu->_IsTouchMode && menu->_Active[Options]) menu->_Active[Options]->GrabFocus();
        });
    }
}

void MainMenu::PressCollections() {
    if (!_InputOn) return;
    OpenCollections();
}

void MainMenu::PressCredits() {
    if (!_InputOn || transitioning) return;
    if (Engine::ControllerGlyphs::Get().IsTouchMode()) Sounds::PlayUISoundEffect(std::string(Sounds::MenuSelectOption));
    // Credits opens over the menu without hiding it or stopping its input. The flag silences focus
    // sounds meanwhile, and the callback clears it only after returning the focus, so that the
    // return is silent too.
    _SoundSuppressed = true;
    Engine::WeakRef<MainMenu> self(this);
    CreditsDialog::Show([self] {
        MainMenu* menu = self.Get();
        if (!menu) return;
        menu->FocusIfAllowed(menu->_Active[Credits]);
        menu->_SoundSuppressed = false;
    });
}

void MainMenu::PressExit() {
    if (!_InputOn || transitioning || _Phone) return;
    // The profile is saved first, then the platform is shut down, then the process quits. A failed
    // save is logged and does not keep the player from leaving.
    if (const ErrorCode err = Global::Meta().Save(); err != ErrorCode::Ok)
        Logger().Error("Cannot save the profile before quitting: {}", Log::ErrorCodeToString(err));
    if (PlatformAPI* platform = PlatformAPI::Instance()) platform->Shutdown();
    Engine::OS::Get().Quit(0);
}

void MainMenu::PressMusicToggle() {
    if (!_InputOn) return;
    const bool muted = Global::Config().GetValue("music_muted", "Audio").AsBool(false);
    // Only the setting is written here. The icon follows through the ConfigUpdated connection made
    // in Ready(), so it also stays right when the setting is changed elsewhere.
    Global::Config().SetValue("music_muted", !muted, "Audio");
}

void MainMenu::RefreshMusicIcon() {
    if (!MusicButton) return;
    const bool muted = Global::Config().GetValue("music_muted", "Audio").AsBool(false);
    MusicButton->SetIcon(Global::Resources().GetAs<Engine::Texture>(muted ? GameScene::MusicOffPicture : GameScene::MusicOnPicture));
}

// ---- the screens it opens ----

CollectionsScreen* MainMenu::OpenCollections() {
    Engine::Node* layer = DialogLayer();
    // Fallback for a press that comes before the streamed layout has arrived, or after that load
    // failed.
    if (!_CollectionsLayout) _CollectionsLayout = Global::Resources().GetAs<Engine::Layout>(CollectionsScreen::LayoutPath);
    std::unique_ptr<CollectionsScreen> screen = _CollectionsLayout ? _CollectionsLayout->InstantiateAs<CollectionsScreen>() : nullptr;
    // Checked before anything on the menu is changed, so a failure leaves its visibility and input
    // as they were.
    if (!screen || !layer) {
        Logger().Error("Cannot open the collections");
        return nullptr;
    }
    // The layer takes ownership below, so the plain pointer is taken first; callers may use it, as
    // OpenBoons() does, but must not delete it.
    CollectionsScreen* raw = screen.get();
    raw->Closed.Connect(this, [this] {
        _ScreenOpen = false;
        Show();
        ResumeHandling();
        FocusIfAllowed(_Active[Collections]);
    });
    layer->AddChild(std::move(screen));
    // While this is set FocusFirstButton() gives no focus, so it cannot pull it away from the open
    // screen.
    _ScreenOpen = true;
    Hide();
    StopHandling();
    return raw;
}

void MainMenu::OpenBoons() {
    if (CollectionsScreen* hub = OpenCollections()) hub->ShowBoons();
}

ModeSelectDialog* MainMenu::OpenModeSelect() {
    if (!_ModeSelectLayout) _ModeSelectLayout = Global::Resources().GetAs<Engine::Layout>(ModeSelectDialog::LayoutPath);
    ModeSelectDialog* dialog = ModeSelectDialog::Create(DialogLayer());
    // PressNewGame() and the overwrite question may already have hidden the menu, so a failure has
    // to bring it back or the player would be left with nothing to press.
    if (!dialog) {
        Show();
        ResumeHandling();
        return nullptr;
    }
    _ScreenOpen = true;
    Engine::WeakRef<ModeSelectDialog> ref(dialog);
    // The dialog is held weakly because handling the result can start a game, and the dialog may
    // be gone by the time it is to be freed.
    dialog->Closed.Connect(this, [this, ref](bool game_started) {
        _ScreenOpen = false;
        OnModeSelectClosed(game_started);
        if (ModeSelectDialog* d = ref.Get()) d->QueueFree();
    });
    Hide();
    StopHandling();
    return dialog;
}

void MainMenu::OnModeSelectClosed(bool game_started) {
    ResumeHandling();
    if (game_started) {
        // FadeOut() must come before StartGame(): it sets transitioning, which the handler from
        // WatchWorld() checks. In the other order a start request raised by StartGame() would hide
        // the menu at once, and no fade would be seen.
        FadeOut();
        Game::StartGame();
        return;
    }
    Show();
    FocusIfAllowed(_Active[NewGame]);
}

void MainMenu::FadeOut() {
    transitioning = true;
    StopHandling();
    // Stops an earlier fade, so that two tweens never drive modulate together and an old callback
    // cannot end the new fade early.
    if (_FadeTween) _FadeTween->Kill();
    _FadeTween = CreateTween();
    _FadeTween->SetIgnoreTimeScale().SetPauseMode(Engine::Tween::PauseMode::Process);
    _FadeTween->TweenProperty(this, "modulate", Engine::Color(1, 1, 1, 0), FadeOutSeconds);
    // Runs when the fade is done. The menu is hidden before its colour goes back to white, so it
    // does not flash up again, and the next Show() finds it fully opaque. Input stays off until
    // something calls ResumeHandling().
    _FadeTween->TweenCallback([self = Engine::WeakRef<MainMenu>(this)] {
        MainMenu* menu = self.Get();
        if (!menu) return;
        menu->transitioning = false;
        menu->Hide();
        menu->SetModulate(Engine::Colors::White);
    });
}
