// The desktop options dialog and the content of the window form; see NewOptionsDialog.h.
#include "UI/Dialog/NewOptionsDialog.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Core/Deferred.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Input/InputMap.h"
#include "Engine/OS/OS.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/LineEdit.h"
#include "Engine/UI/MarginContainer.h"
#include "Engine/UI/OptionButton.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/SpinBox.h"
#include "Engine/UI/TabBar.h"
#include "Engine/UI/TabContainer.h"
#include "Game.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/InputConfig.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/SettingsEnvironment.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonRemapTabContainer.h"
#include "UI/Components/ButtonSounds.h"
#include "UI/Components/ToastRunner.h"
#include "UI/Dialog/BugReport.h"
#include "UI/Dialog/JukeboxDialog.h"
#include "UI/Dialog/YesNoPrompt.h"

using Engine::ConfigValue;

namespace {

const Log& Logger() {
    static const Log log("Options");
    return log;
}

// These names are both the config sections and the keys of the pending set; GetCurrentSection gets
// them from c_TabOptionKeys, so the spelling has to agree there.
constexpr const char* Display = "Display";
constexpr const char* Audio = "Audio";
constexpr const char* Gameplay = "Gameplay";
constexpr const char* Advanced = "Advanced";
// AddRow puts each setting's row in this group, and ConnectDescriptions finds the rows by it.
constexpr const char* DescribableGroup = "OptionDescribable";
constexpr const char* SoundsGroup = "ButtonSounds";
constexpr int FontSize = 24;

// Audio keys are special in two ways: their numbers are compared with a tolerance, and their
// changes are written to the config while the dialog is still open, so taking one back needs a
// write too.
bool IsAudioKey(const std::string& key) {
    return std::find(NewOptionsDialog::c_AudioKeys.begin(), NewOptionsDialog::c_AudioKeys.end(), key) !=
           NewOptionsDialog::c_AudioKeys.end();
}

// A whole number counts as a volume too, since a stored 1 means the same as 1.0. A bool, such as a
// mute, does not, and is compared exactly.
bool IsVolume(const ConfigValue& v) { return v.GetType() == ConfigValue::Type::Real || v.GetType() == ConfigValue::Type::Int; }
// Whole numbers are converted by hand; for other types that hold no real number the fallback is
// passed on.
double AsNumber(const ConfigValue& v, double fallback = 0.0) {
    if (v.GetType() == ConfigValue::Type::Int) return static_cast<double>(v.AsInt());
    return v.AsReal(fallback);
}
// A volume goes through a slider of 0 to 100 and back to 0 to 1, which can change its last digits;
// without the tolerance an untouched slider could look changed.
bool ApproximatelyEqual(double a, double b) { return std::abs(a - b) <= NewOptionsDialog::VolumeTolerance; }

// Reals of the audio keys compare within the tolerance, everything else exactly.
bool SameValue(const std::string& key, const ConfigValue& a, const ConfigValue& b) {
    // Both sides have to be numbers. A missing value, which is nil, goes to the exact comparison
    // and so never passes for a volume of 0.
    if (IsAudioKey(key) && IsVolume(a) && IsVolume(b)) return ApproximatelyEqual(AsNumber(a), AsNumber(b));
    return a == b;
}

// ---- the layout ----

Engine::VBoxContainer* AddPage(Engine::TabContainer& tabs, const char* name) { return ModalPrompt::AddScrollPage(tabs, name, 10); }

// A row: the setting's translated name on the left, its control on the right.
template <class T, class... A>
T* AddRow(Engine::VBoxContainer& rows, const char* key, const char* controlName, A&&... args) {
    // The row carries its setting's key as metadata for the description shown on hover, while the
    // control's name is what FindControls searches for. The two are independent: "vsync" is the
    // key and "Vsync" the name.
    Engine::HBoxContainer* row = ModalPrompt::AddSettingRow(rows, key, FontSize);
    row->AddToGroup(DescribableGroup);
    row->SetMeta("option", std::string(key));
    auto* control = row->AddNew<T>(controlName, std::forward<A>(args)...);
    control->SetFocusMode(Engine::FocusMode::All);
    control->SetCustomMinimumSize({380, 44});
    control->SetMouseFilter(Engine::MouseFilter::Pass);
    control->AddThemeFontSizeOverride("font_size", FontSize);
    return control;
}

// The slider counts whole percent while the config stores 0 to 1: a stored 0.3 stands at 30, and
// one step changes the setting by 0.01. Refill and ControlValue do the converting.
Engine::HSlider* AddSlider(Engine::VBoxContainer& rows, const char* key, const char* name) {
    auto* slider = AddRow<Engine::HSlider>(rows, key, name);
    slider->SetMin(0.0);
    slider->SetMax(100.0);
    slider->SetStep(1.0);
    slider->SetVSizeFlags(Engine::SizeShrinkCenter);
    return slider;
}

// A button that acts and holds no setting: it gets no binding and no description row, only the
// group for button sounds.
Engine::Button* AddPageButton(Engine::VBoxContainer& rows, const char* name, const char* text) {
    auto* button = rows.AddNew<Engine::Button>(name, text);
    button->SetFocusMode(Engine::FocusMode::All);
    button->SetCustomMinimumSize({380, 48});
    button->SetHSizeFlags(Engine::SizeShrinkEnd);
    button->AddThemeFontSizeOverride("font_size", FontSize);
    button->AddToGroup(SoundsGroup);
    return button;
}

std::unique_ptr<Engine::Node> BuildDesktop() {
    auto dialog = std::make_unique<NewOptionsDialog>(NewOptionsDialog::Form::Desktop);
    Engine::VBoxContainer* column = ModalPrompt::BuildFrame(*dialog);
    ModalPrompt::SetPanelMargin(*dialog, 24);
    ModalPrompt::SetTitle(*column, "DIALOG_OPTIONS_TITLE", 34);
    column->AddThemeConstantOverride("separation", 12);
    NewOptionsDialog::BuildContent(*column, NewOptionsDialog::Form::Desktop);
    return dialog;
}
// Only the desktop form is registered here, under the path that Show opens.
CLATTERMOOR_REGISTER_LAYOUT(NewOptionsDialog::LayoutPath, BuildDesktop);

} // namespace

// Shared by both forms. The window form is smaller and lacks scientific notation, the ticket mute,
// the data folder and the bug report; FindControls then leaves those members null, so code that
// uses them has to check.
void NewOptionsDialog::BuildContent(Engine::Container& into, Form form) {
    const bool window = form == Form::Window;
    auto* content = into.AddNew<Engine::VBoxContainer>("Content");
    content->AddThemeConstantOverride("separation", 12);
    auto* tabs = content->AddNew<Engine::TabContainer>("Tabs");
    tabs->SetCustomMinimumSize({window ? 1040.0f : 1160.0f, window ? 500.0f : 540.0f});
    tabs->GetTabBar()->AddThemeFontSizeOverride("font_size", 26);

    // The pages must be added in the order of c_TabOptionKeys: GetCurrentSection turns the tab's
    // index into a section through that list, and Ready sets the titles by the same index.
    Engine::VBoxContainer* display = AddPage(*tabs, c_TabOptionKeys[0]);
    AddRow<Engine::OptionButton>(*display, "language", "Language");
    AddRow<Engine::OptionButton>(*display, "display_mode", "DisplayMode");
    AddRow<Engine::CheckBox>(*display, "vsync", "Vsync");
    auto* fps = AddRow<Engine::SpinBox>(*display, "fps_cap", "FPSCap");
    // The box holds whole numbers from 0 to FpsCapMax. A stored cap outside that range is shown
    // clamped, and Record sees to it that showing it does not change it.
    fps->SetMin(0);
    fps->SetMax(FpsCapMax);
    fps->SetStep(1);
    if (Engine::LineEdit* field = fps->GetLineEdit()) field->AddThemeFontSizeOverride("font_size", FontSize);
    AddRow<Engine::CheckBox>(*display, "low_effects_mode", "LowEffectsMode");
    if (!window) AddRow<Engine::CheckBox>(*display, "scientific_notation", "ScientificNotation");

    Engine::VBoxContainer* audio = AddPage(*tabs, c_TabOptionKeys[1]);
    AddSlider(*audio, "master_volume", "MasterVolume");
    AddSlider(*audio, "music_volume", "MusicVolume");
    AddRow<Engine::CheckBox>(*audio, "music_muted", "MusicMuted");
    AddSlider(*audio, "sound_effect_volume", "SFXVolume");
    AddRow<Engine::CheckBox>(*audio, "sound_effect_muted", "SFXMuted");
    AddSlider(*audio, "in_game_sfx_volume", "InGameSFXVolume");
    AddRow<Engine::CheckBox>(*audio, "in_game_sfx_muted", "InGameSFXMuted");
    AddPageButton(*audio, "JukeboxButton", "JUKEBOX_TITLE");

    Engine::VBoxContainer* gameplay = AddPage(*tabs, c_TabOptionKeys[2]);
    AddRow<Engine::CheckBox>(*gameplay, "show_damage_numbers", "ShowDamageNumbers");
    AddRow<Engine::CheckBox>(*gameplay, "dps_meter_overkill", "DpsMeterOverkill");
    AddRow<Engine::CheckBox>(*gameplay, "sticky_targeting", "StickyTargeting");
    AddRow<Engine::CheckBox>(*gameplay, "pause_joypad_disc", "PauseOnControllerDisconnect");
    AddRow<Engine::CheckBox>(*gameplay, "minimize_alert", "MinimizeAlert");
    AddRow<Engine::CheckBox>(*gameplay, "health_alert", "HealthAlert");
    if (!window) AddRow<Engine::CheckBox>(*gameplay, "mute_ticket_drop", "MuteTicketDrop");

    Engine::VBoxContainer* advanced = AddPage(*tabs, c_TabOptionKeys[3]);
    AddRow<Engine::CheckBox>(*advanced, "log_enabled", "LogEnabled");
    AddRow<Engine::OptionButton>(*advanced, "log_level", "LogLevel");
    if (!window) {
        AddPageButton(*advanced, "OpenLogsFolder", "DIALOG_OPTIONS_OPEN_DATA_FOLDER");
        AddPageButton(*advanced, "CreateZipFile", "DIALOG_OPTIONS_CREATE_BUG_REPORT");
    }

    // Has to stay the last page, because OnTabChanged knows the keybinds tab by being last. If the
    // remap control can't be made, the page stays empty and ButtonRemapTab null.
    auto* keybinds = tabs->AddNew<Engine::MarginContainer>(c_TabOptionKeys[4]);
    if (std::unique_ptr<ButtonRemapTabContainer> remap = ButtonRemapTabContainer::Create()) {
        remap->SetName("ButtonRemapTab");
        keybinds->AddChild(std::move(remap));
    }

    auto* describe = content->AddNew<Engine::PanelContainer>("DescriptionPanel");
    describe->SetCustomMinimumSize({0, 84});
    auto* text = describe->AddNew<Engine::Label>("Description");
    text->SetAutowrap(true);
    text->SetFontSize(22);
    text->SetCustomMinimumSize({window ? 1000.0f : 1120.0f, 0});

    auto* hints = content->AddNew<Engine::HBoxContainer>("ControllerContainer");
    hints->AddThemeConstantOverride("separation", 40);
    hints->SetHSizeFlags(Engine::SizeShrinkCenter);
    for (const char* hint : {"DIALOG_OPTIONS_HINT_TABS", "DIALOG_OPTIONS_HINT_BACK", "DIALOG_OPTIONS_HINT_SAVE"})
        hints->AddNew<Engine::Label>(hint, hint)->SetFontSize(22);

    auto* buttons = content->AddNew<Engine::HBoxContainer>("Buttons");
    buttons->AddThemeConstantOverride("separation", 24);
    buttons->SetHSizeFlags(Engine::SizeShrinkCenter);
    ModalPrompt::AddDialogButton(*buttons, "CancelButton", "UI_BUTTON_CANCEL", false);
    ModalPrompt::AddDialogButton(*buttons, "RestoreDefaultButton", "DIALOG_OPTIONS_RESTORE_DEFAULTS", false);
    ModalPrompt::AddDialogButton(*buttons, "ApplyButton", "DIALOG_OPTIONS_APPLY", false);
    ModalPrompt::AddDialogButton(*buttons, "SaveButton", "UI_BUTTON_SAVE", false);
    // Gives the row's buttons one size and the sound group in one pass, after ModalPrompt has made
    // them with its own defaults.
    for (Engine::Node* b : buttons->GetChildren()) {
        b->AddToGroup(SoundsGroup);
        if (auto* button = dynamic_cast<Engine::Button*>(b)) button->SetCustomMinimumSize({250, 60});
    }
}

NewOptionsDialog::NewOptionsDialog(Form form) : ModalPrompt("NewOptionsDialog"), _Form(form) {
    if (form == Form::Window) {
        // Inside the window, not over the whole screen.
        SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::TopLeft);
        SetZIndex(0);
        SetMouseFilter(Engine::MouseFilter::Pass);
    }
}

NewOptionsDialog::~NewOptionsDialog() = default;

NewOptionsDialog* NewOptionsDialog::Show(std::function<void()> on_finish, Engine::Node* parent,
                                         const std::map<std::string, ConfigValue>& opts) {
    // No option is known yet, so each one passed in is only warned about and the dialog opens all
    // the same.
    for (const auto& [name, value] : opts) Logger().Warn("Unknown option of the options dialog: {}", name);
    // The finish callback is moved into the new dialog during set-up, and OnVisibilityChanged runs
    // it at most once. Callers test the result: null means no dialog opened.
    return Open<NewOptionsDialog>(
        LayoutPath, parent, [](const char* why) { Logger().Error("Cannot open the options dialog: {}", why); },
        [&](NewOptionsDialog& made) { made._OnFinish = std::move(on_finish); });
}

Engine::Vector2 NewOptionsDialog::GetMinimumSize() const {
    // The window form's frame (its title and the content) is the dialog's own size.
    if (_Form != Form::Window || !_Content) return {};
    // Measures the frame around the content, title included. If the content hangs directly under
    // the dialog, its own size is used instead, since asking the dialog would lead back into this
    // function.
    const auto* frame = dynamic_cast<const Engine::Control*>(_Content->GetParent());
    return (frame && frame != this ? frame : static_cast<const Engine::Control*>(_Content))->GetCombinedMinimumSize();
}

JukeboxDialog* NewOptionsDialog::GetJukebox() const { return _Jukebox.Get(); }

// ---- opening ----

void NewOptionsDialog::FindControls() {
    _Content = dynamic_cast<Engine::Container*>(FindChild("Content"));
    if (!_Content) {
        Logger().Error("The options dialog's layout has no content");
        return;
    }
    // Sets the member to null when the name is missing or belongs to another type of control,
    // which is how a form without a certain row is handled.
    const auto find = [this]<class T>(T*& member, const char* name) { member = dynamic_cast<T*>(_Content->FindChild(name)); };
    find(Tabs, "Tabs");
    find(Language, "Language");
    find(DisplayMode, "DisplayMode");
    find(Vsync, "Vsync");
    find(FPSCap, "FPSCap");
    find(LowEffectsMode, "LowEffectsMode");
    find(ScientificNotation, "ScientificNotation");
    find(MasterVolume, "MasterVolume");
    find(MusicVolume, "MusicVolume");
    find(MusicMuted, "MusicMuted");
    find(SFXVolume, "SFXVolume");
    find(SFXMuted, "SFXMuted");
    find(InGameSFXVolume, "InGameSFXVolume");
    find(InGameSFXMuted, "InGameSFXMuted");
    find(JukeboxButton, "JukeboxButton");
    find(ShowDamageNumbers, "ShowDamageNumbers");
    find(DpsMeterOverkill, "DpsMeterOverkill");
    find(StickyTargeting, "StickyTargeting");
    find(PauseOnControllerDisconnect, "PauseOnControllerDisconnect");
    find(MinimizeAlert, "MinimizeAlert");
    find(HealthAlert, "HealthAlert");
    find(MuteTicketDrop, "MuteTicketDrop");
    find(LogEnabled, "LogEnabled");
    find(LogLevel, "LogLevel");
    find(OpenLogsFolder, "OpenLogsFolder");
    find(CreateZipFile, "CreateZipFile");
    find(ButtonRemapTab, "ButtonRemapTab");
    find(DescriptionPanel, "DescriptionPanel");
    find(Description, "Description");
    find(ControllerContainer, "ControllerContainer");
    find(CancelButton, "CancelButton");
    find(RestoreDefaultButton, "RestoreDefaultButton");
    find(ApplyButton, "ApplyButton");
    find(SaveButton, "SaveButton");

    // Ties each control to its place in the config. Section and key must match the config and the
    // key its row was built with: reading, comparing and applying all go through this table.
    const std::vector<Binding> all = {
        {Display, "language", Language},
        {Display, "display_mode", DisplayMode},
        {Display, "vsync", Vsync},
        {Display, "fps_cap", FPSCap},
        {Display, "low_effects_mode", LowEffectsMode},
        {Display, "scientific_notation", ScientificNotation},
        {Audio, "master_volume", MasterVolume},
        {Audio, "music_volume", MusicVolume},
        {Audio, "music_muted", MusicMuted},
        {Audio, "sound_effect_volume", SFXVolume},
        {Audio, "sound_effect_muted", SFXMuted},
        {Audio, "in_game_sfx_volume", InGameSFXVolume},
        {Audio, "in_game_sfx_muted", InGameSFXMuted},
        {Gameplay, "show_damage_numbers", ShowDamageNumbers},
        {Gameplay, "dps_meter_overkill", DpsMeterOverkill},
        {Gameplay, "sticky_targeting", StickyTargeting},
        {Gameplay, "pause_joypad_disc", PauseOnControllerDisconnect},
        {Gameplay, "minimize_alert", MinimizeAlert},
        {Gameplay, "health_alert", HealthAlert},
        {Gameplay, "mute_ticket_drop", MuteTicketDrop},
        {Advanced, "log_enabled", LogEnabled},
        {Advanced, "log_level", LogLevel},
    };
    // Rows absent from this form are dropped, so loops over _Bindings need no null check. Connect
    // keeps pointers into this vector, so nothing may be added once it has run.
    for (const Binding& b : all)
        if (b.control) _Bindings.push_back(b);
}

void NewOptionsDialog::Ready() {
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcessInput(true);
    FindControls();
    // Without content there are no controls to fill or connect; the error is already logged.
    if (!_Content) return;
    // Has to come before Refill, which takes the language and the volumes to show from these
    // originals.
    RememberOriginals();
    if (Tabs) {
        for (int i = 0; i < static_cast<int>(c_TabTitles.size()); ++i) Tabs->SetTabTitle(i, c_TabTitles[i]);
        Tabs->GetTabBar()->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    }
    // The controls are filled before Connect, so filling them for the first time can't reach
    // handlers that record changes.
    Refill();
    Connect();
    // The dialog opens silently: its first focus makes no sound.
    ButtonSounds::SuppressSoundsUntilEndOfFrame();
    // On a touch screen nothing is focused at the start, so no focus mark shows before the player
    // needs one.
    const bool touch = GetGui() && GetGui()->IsTouchMode();
    if (Language && !touch) Language->GrabFocus();
    RefreshControllerHints();
    const bool pc = PlatformAPI::IsUsingPC();
    if (OpenLogsFolder) OpenLogsFolder->SetVisible(pc);
    if (CreateZipFile) CreateZipFile->SetVisible(pc);
    // The dialog starts with nothing pending and Apply disabled, whatever happened during set-up.
    Pending.clear();
    UpdateButtonState();
}

void NewOptionsDialog::Connect() {
    const bool window = _Form == Form::Window;
    for (const Binding& b : _Bindings) {
        const Binding* binding = &b; // _Bindings does not change after FindControls
        // Audio controls get handlers of their own because their changes take effect while the
        // dialog is open; the other settings are only recorded until Apply.
        if (b.section == Audio) {
            if (auto* slider = dynamic_cast<Engine::HSlider*>(b.control)) {
                const bool master = b.key == "master_volume", inGame = b.key == "in_game_sfx_volume";
                if (!window || inGame) slider->ValueChanged.Connect(this, [this, binding](double) { OnVolumeChanged(*binding); });
                if (!window || master)
                    slider->DragEnded.Connect(this, [this, binding](bool changed) { OnVolumeDragEnded(*binding, changed); });
            } else if (auto* box = dynamic_cast<Engine::CheckBox*>(b.control)) {
                if (!window || b.key == "in_game_sfx_muted") box->Toggled.Connect(this, [this, binding](bool) { OnMuteToggled(*binding); });
            }
            continue;
        }
        if (auto* box = dynamic_cast<Engine::CheckBox*>(b.control)) {
            box->Toggled.Connect(this, [this, binding](bool) { OnCheckToggled(*binding); });
        } else if (auto* list = dynamic_cast<Engine::OptionButton*>(b.control)) {
            // The language list has its own handler because choosing one switches the interface at
            // once and so rebuilds the lists' texts.
            if (list == Language) list->ItemSelected.Connect(this, [this](int) { OnLanguageSelected(); });
            else list->ItemSelected.Connect(this, [this, binding](int) { OnListSelected(*binding); });
        }
    }
    if (FPSCap) {
        FPSCap->ValueChanged.Connect(this, [this](double) { OnSpinChanged(); });
        // The field's own arrow keys would move its cursor: steps of 5 are taken first.
        if (Engine::LineEdit* field = FPSCap->GetLineEdit())
            field->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
                // Works on presses only, and on the desktop only while the gate is open, so that a
                // question in front keeps the number from changing.
                if (!event || !Engine::InputMap::IsPressed(*event) || (_Form == Form::Desktop && !InputGate)) return;
                const Engine::InputMap& map = Engine::InputMap::Get();
                const int step = map.EventIsActionPressed(*event, "ui_left", true)    ? -5
                                 : map.EventIsActionPressed(*event, "ui_right", true) ? 5
                                                                                      : 0;
                if (step == 0) return;
                // Clamped to the box's range: left from 3 gives 0, not -2, and right from 60 gives
                // 65. SetValue runs OnSpinChanged, which records the step like a typed number.
                FPSCap->SetValue(std::clamp(FPSCap->GetValue() + step, FPSCap->GetMin(), FPSCap->GetMax()));
                event->SetHandled();
            });
    }
    // The dialog's tab actions win over the keybinds' own keyboard/controller tabs.
    if (ButtonRemapTab)
        for (Engine::Control* inner : {static_cast<Engine::Control*>(ButtonRemapTab), static_cast<Engine::Control*>(ButtonRemapTab->GetTabBar())})
            inner->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
                if (event) HandleTabAction(*event);
            });
    // A capture that ends may have left a new binding: Apply follows at the frame's end.
    if (ButtonRemapTab)
        for (RemapButton* button : ButtonRemapTab->GetAllButtons())
            button->Toggled.Connect(this, [self = Engine::WeakRef<NewOptionsDialog>(this)](bool) {
                // The reference is weak and _Closed is checked, because the dialog may be closed
                // or freed between the toggle and the end of the frame.
                Engine::CallDeferred([self] {
                    if (NewOptionsDialog* dialog = self.Get(); dialog && !dialog->_Closed) dialog->UpdateButtonState();
                });
            });
    if (Tabs) Tabs->TabChanged.Connect(this, &NewOptionsDialog::OnTabChanged);
    if (JukeboxButton) JukeboxButton->Pressed.Connect(this, [this] { JukeboxPressed(); });
    if (OpenLogsFolder) OpenLogsFolder->Pressed.Connect(this, [this] { OpenLogsFolderPressed(); });
    if (CreateZipFile) CreateZipFile->Pressed.Connect(this, [this] { BugReportPressed(); });
    if (CancelButton) CancelButton->Pressed.Connect(this, [this] { CancelPressed(); });
    if (RestoreDefaultButton) RestoreDefaultButton->Pressed.Connect(this, [this] { RestoreDefaultsPressed(); });
    if (ApplyButton) ApplyButton->Pressed.Connect(this, [this] { ApplyPressed(); });
    if (SaveButton) SaveButton->Pressed.Connect(this, [this] { SavePressed(); });

    // Focus moves play the change sound (the window form wires its buttons itself).
    if (!window) {
        std::vector<Engine::Control*> focusable;
        // Connected for the whole list of settings, then the buttons. Connect runs before Ready
        // gives out the first focus, which is why Ready has to suppress sounds for that frame.
        for (const Binding& b : _Bindings) focusable.push_back(b.control);
        for (Engine::Control* c : {static_cast<Engine::Control*>(JukeboxButton), static_cast<Engine::Control*>(OpenLogsFolder),
                                   static_cast<Engine::Control*>(CreateZipFile), static_cast<Engine::Control*>(CancelButton),
                                   static_cast<Engine::Control*>(RestoreDefaultButton), static_cast<Engine::Control*>(ApplyButton),
                                   static_cast<Engine::Control*>(SaveButton)})
            focusable.push_back(c);
        for (Engine::Control* c : focusable)
            if (c) c->FocusEntered.Connect(this, [] { ButtonSounds::PlayUISound(Sounds::MenuChangeOption); });
    }
}

// Takes the snapshot that Cancel goes back to and that Baseline compares with. Only the language
// and the audio keys need one, as their changes act before Apply; for other settings the config
// still holds the old value. It must be taken again whenever the config's values become the new
// starting point.
void NewOptionsDialog::RememberOriginals() {
    GameConfig& config = Global::Config();
    OriginalLocaleCode = config.GetValue("language", Display, "").AsString();
    OriginalVolumes.clear();
    for (const char* key : c_AudioKeys) OriginalVolumes[key] = config.GetValue(key, Audio);
}

void NewOptionsDialog::OnVisibilityChanged() {
    // Closing is always by hiding; the window form's window does its own closing.
    if (IsVisible() || _Form == Form::Window || _Closed) return;
    // Set first, so that a callback below that reaches the dialog again finds it closed.
    _Closed = true;
    SetProcessInput(false);
    // Gives back the mark as it was before the dialog opened. It comes ahead of Closed and the
    // finish callback, so an opener that shows itself again has the last word on it.
    Game::IsDialogOpen = _SavedDialogOpen;
    QueueFree();
    Closed.Emit();
    if (_OnFinish) {
        // Moved out before the call, so it can't run twice and the dialog no longer holds it while
        // it runs.
        auto finish = std::move(_OnFinish);
        finish();
    }
}

void NewOptionsDialog::Close() {
    if (_Closed) return;
    // The window form only marks itself closed and says so; hiding and freeing are left to its
    // window.
    if (_Form == Form::Window) {
        _Closed = true;
        Closed.Emit();
        return;
    }
    // _Closed is not set here: the visibility handler sets it and does the closing, and it would
    // return early if it found the flag already true.
    Hide();
}

// ---- the pending set ----

std::string NewOptionsDialog::GetCurrentSection() const {
    // Without tabs, or with an index outside the list, the first section is used, so the result is
    // never empty.
    const int tab = Tabs ? Tabs->GetCurrentTab() : 0;
    return (tab >= 0 && tab < static_cast<int>(c_TabOptionKeys.size())) ? c_TabOptionKeys[tab] : c_TabOptionKeys[0];
}

// Key bindings keep their own pending changes outside Pending, so both have to be asked. Apply's
// state and Cancel's question depend on this.
bool NewOptionsDialog::HasPendingChanges() const {
    return !Pending.empty() || (ButtonRemapTab && ButtonRemapTab->HasPendingChanges());
}

bool NewOptionsDialog::IsValueEqualToOriginalValue(const std::string& key, const ConfigValue& value, std::string section) const {
    // Here and in the functions below an empty section means the tab now shown. Handlers pass the
    // binding's own section, since a value can change while another tab is in front.
    if (section.empty()) section = GetCurrentSection();
    return SameValue(key, value, Baseline(section, key));
}

ConfigValue NewOptionsDialog::GetPendingValue(std::string section, const std::string& key) const {
    if (section.empty()) section = GetCurrentSection();
    const auto s = Pending.find(section);
    // Nil stands for nothing pending, which is why callers test with IsNil and a nil value can't
    // itself be a pending change.
    if (s == Pending.end()) return {};
    const auto k = s->second.find(key);
    return k == s->second.end() ? ConfigValue{} : k->second;
}

ConfigValue NewOptionsDialog::GetPendingOrOriginalValue(std::string section, const std::string& key) const {
    if (section.empty()) section = GetCurrentSection();
    // What the player has chosen wins over what is stored; Refill uses this so that rebuilding the
    // controls loses no choice.
    if (const ConfigValue pending = GetPendingValue(section, key); !pending.IsNil()) return pending;
    return Baseline(section, key);
}

void NewOptionsDialog::SetPending(const std::string& key, const ConfigValue& value, std::string section) {
    if (section.empty()) section = GetCurrentSection();
    // A change back to the baseline is no change. With a cap of 60 stored, 65 adds an entry and a
    // return to 60 removes it, so Apply is disabled again.
    if (IsValueEqualToOriginalValue(key, value, section)) RemovePending(key, section);
    else Pending[section][key] = value;
    UpdateButtonState();
}

void NewOptionsDialog::RemovePending(const std::string& key, std::string section) {
    if (section.empty()) section = GetCurrentSection();
    if (const auto s = Pending.find(section); s != Pending.end()) {
        s->second.erase(key);
        // An empty section is removed as well, because HasPendingChanges only asks whether Pending
        // is empty.
        if (s->second.empty()) Pending.erase(s);
    }
    // An audio change is already in the config, so dropping the entry is not enough: the original
    // is written back too. Other settings were never written and need nothing.
    if (section == Audio && IsAudioKey(key)) {
        GameConfig& config = Global::Config();
        const ConfigValue& baseline = OriginalVolumes[key];
        if (!(config.GetValue(key, Audio) == baseline)) config.SetValue(key, baseline, Audio);
    }
    UpdateButtonState();
}

void NewOptionsDialog::UpdateButtonState() {
    if (!ApplyButton) return;
    const bool enabled = HasPendingChanges();
    ApplyButton->SetDisabled(!enabled);
    ApplyButton->SetDefaultCursorShape(enabled ? Engine::CursorShape::PointingHand : Engine::CursorShape::Arrow);
    // A disabled Apply takes no focus either, so moving through the buttons by keyboard or
    // controller skips it.
    ApplyButton->SetFocusMode(enabled ? Engine::FocusMode::All : Engine::FocusMode::None);
}

void NewOptionsDialog::SetDescription(const std::string& text) {
    if (Description) Description->SetText(text);
}
void NewOptionsDialog::ClearDescription() { SetDescription(""); }

// ---- what a control shows ----

bool NewOptionsDialog::ShowsValue(const Binding& b, const ConfigValue& value) const {
    const ConfigItem* item = Global::Config().GetItem(b.key, b.section);
    if (auto* list = dynamic_cast<Engine::OptionButton*>(b.control)) {
        const int index = item ? item->IndexOf(value) : -1;
        // The same fallback as in Refill: a value the list does not know shows as item 2 for the
        // log level and as item 0 elsewhere. If the two differed, an untouched list would count as
        // changed.
        const int fallback = b.key == "log_level" ? 2 : 0;
        return list->GetSelected() == (index >= 0 ? index : fallback);
    }
    if (auto* box = dynamic_cast<Engine::CheckBox*>(b.control)) {
        // V-sync is stored as a number, and only 1 ticks the box. A stored 2 shows unticked, so an
        // unticked box matches it.
        const bool ticked = b.key == "vsync" ? value.AsInt(0) == 1 : value.AsBool(false);
        return box->IsPressed() == ticked;
    }
    if (auto* slider = dynamic_cast<Engine::HSlider*>(b.control))
        return ApproximatelyEqual(slider->GetValue() / 100.0, std::clamp(AsNumber(value), 0.0, 1.0));
    // Clamped as in Refill, so a stored cap above the box's maximum matches a box that stands at
    // its maximum.
    if (auto* spin = dynamic_cast<Engine::SpinBox*>(b.control))
        return std::floor(spin->GetValue()) == std::clamp(static_cast<double>(value.AsInt(60)), spin->GetMin(), spin->GetMax());
    return false;
}

// The way back from Refill: turns what a control shows into the value to store, in the type the
// setting uses.
ConfigValue NewOptionsDialog::ControlValue(const Binding& b) const {
    const ConfigItem* item = Global::Config().GetItem(b.key, b.section);
    if (auto* list = dynamic_cast<Engine::OptionButton*>(b.control)) {
        const int selected = list->GetSelected();
        // A selection outside the options, such as none at all, gives the setting's default, or
        // nil for a setting the config does not know.
        if (item && selected >= 0 && selected < static_cast<int>(item->GetOptions().size()))
            return item->GetOptions()[selected]->GetValue();
        return item ? item->GetDefaultValue() : ConfigValue{};
    }
    if (auto* box = dynamic_cast<Engine::CheckBox*>(b.control)) {
        // Stored as 1 or 0 like the setting itself; a bool would not match the number that
        // ShowsValue and Refill read.
        if (b.key == "vsync") return ConfigValue(box->IsPressed() ? 1 : 0);
        return ConfigValue(box->IsPressed());
    }
    if (auto* slider = dynamic_cast<Engine::HSlider*>(b.control)) return ConfigValue(std::clamp(slider->GetValue() / 100.0, 0.0, 1.0));
    // Rounded down to a whole number, the same way ShowsValue compares it.
    if (auto* spin = dynamic_cast<Engine::SpinBox*>(b.control))
        return ConfigValue(static_cast<std::int64_t>(std::floor(spin->GetValue())));
    return {};
}

// Null for a control this form lacks: null controls never enter _Bindings, so a null argument
// finds nothing.
const NewOptionsDialog::Binding* NewOptionsDialog::FindBinding(const Engine::Control* control) const {
    for (const Binding& b : _Bindings)
        if (b.control == control) return &b;
    return nullptr;
}

// ---- the refill ----

void NewOptionsDialog::Refill() {
    // Brings each control in line with the pending value or, without one, the baseline. Runs at
    // the start, after a language change and after the defaults are restored, so it must be fit to
    // run again and again.
    GameConfig& config = Global::Config();
    // Lists: rebuilt in the language now shown; a pending key keeps the item selected.
    for (Engine::OptionButton* list : {Language, DisplayMode, LogLevel}) {
        const Binding* b = FindBinding(list);
        const ConfigItem* item = b ? config.GetItem(b->key, b->section) : nullptr;
        if (!b || !item) continue;
        const bool pending = !GetPendingValue(b->section, b->key).IsNil();
        // Read before Clear, which empties the list and with it the selection.
        const int kept = list->GetSelected();
        list->Clear();
        for (const auto& option : item->GetOptions()) {
            const std::string name = option->GetDisplayName();
            list->AddItem(name);
            // OnLanguageSelected gets only the text of the chosen item; this map leads from there
            // back to the locale code.
            if (list == Language) LanguageMap[name] = option->GetValue().AsString();
        }
        int index = item->IndexOf(pending ? GetPendingValue(b->section, b->key) : config.GetValue(b->key, b->section));
        // The kept position wins for a pending setting. It holds because the options are added in
        // the same order each time and only their texts can differ.
        if (pending && kept >= 0) index = kept;
        if (index < 0) index = list == LogLevel ? 2 : 0;
        list->Select(index);
    }
    // Check boxes, the number box and the sliders, without running their handlers: a refill
    // changes nothing pending and nothing live.
    for (const Binding& b : _Bindings) {
        const ConfigValue value = GetPendingOrOriginalValue(b.section, b.key);
        if (auto* box = dynamic_cast<Engine::CheckBox*>(b.control)) {
            box->SetPressedNoSignal(b.key == "vsync" ? value.AsInt(0) == 1 : value.AsBool(false));
        } else if (auto* slider = dynamic_cast<Engine::HSlider*>(b.control)) {
            // A stored 0.3 shows as 30; values outside 0 to 1 are held at the slider's ends.
            slider->SetValueNoSignal(std::clamp(AsNumber(value, 0.0) * 100.0, 0.0, 100.0));
        } else if (auto* spin = dynamic_cast<Engine::SpinBox*>(b.control)) {
            spin->SetValueNoSignal(std::clamp(static_cast<double>(value.AsInt(60)), spin->GetMin(), spin->GetMax()));
        }
    }
    // Set by hand, because the box above was filled without running its handler, OnCheckToggled.
    if (LogLevel && LogEnabled) LogLevel->SetDisabled(!LogEnabled->IsPressed());
    ConnectDescriptions();
    // Trim what returned to its baseline.
    for (auto s = Pending.begin(); s != Pending.end();) {
        for (auto k = s->second.begin(); k != s->second.end();) {
            if (IsValueEqualToOriginalValue(k->first, k->second, s->first)) k = s->second.erase(k);
            else ++k;
        }
        if (s->second.empty()) s = Pending.erase(s);
        else ++s;
    }
    UpdateButtonState();
}

void NewOptionsDialog::ConnectDescriptions() {
    // Refill calls this each time, but the connections may be made only once; otherwise each
    // refill would add another set of hover handlers to the same rows.
    if (_DescriptionsConnected || !_Content) return;
    _DescriptionsConnected = true;
    GameConfig& config = Global::Config();
    // Walks the whole content with its own stack. The order does not matter here, since each row
    // is handled by itself.
    std::vector<Engine::Node*> stack{_Content};
    while (!stack.empty()) {
        Engine::Node* node = stack.back();
        stack.pop_back();
        for (Engine::Node* child : node->GetChildren()) stack.push_back(child);
        auto* row = dynamic_cast<Engine::Control*>(node);
        if (!row || !row->IsInGroup(DescribableGroup) || !row->HasMeta("option")) continue;
        const Engine::Variant meta = row->GetMeta("option");
        const std::string* key = std::get_if<std::string>(&meta);
        ConfigItem* item = nullptr;
        // The row holds only a key, so the sections are tried in turn and the first that has it is
        // taken.
        for (const char* section : {Display, Audio, Gameplay, Advanced})
            if (key && (item = config.GetSection(section)->Find(*key))) break;
        if (!item) {
            Logger().Error("An option row describes a setting no section holds: {}", key ? *key : "?");
            continue;
        }
        // The handlers keep the key and look the setting up at each hover, so they hold no pointer
        // into the config and show the description as it is at that moment.
        const std::string itemKey = item->key;
        // The pointer is over the row when it is over any part of it: only the topmost control
        // under the pointer hears it enter, and leaving one part for another enters the next.
        std::vector<Engine::Control*> parts{row};
        // The list grows while it is walked: children are added behind, so the loop reaches the
        // whole subtree. It goes by index because push_back may move the vector's storage.
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (Engine::Node* child : parts[i]->GetChildren())
                if (auto* c = dynamic_cast<Engine::Control*>(child)) parts.push_back(c);
        for (Engine::Control* part : parts) {
            part->MouseEntered.Connect(this, [this, itemKey] {
                if (const ConfigItem* i = Global::Config().GetItem(itemKey)) SetDescription(i->GetDescription());
            });
            part->MouseExited.Connect(this, [this] { ClearDescription(); });
        }
    }
}

// ---- the handlers ----

ConfigValue NewOptionsDialog::Baseline(const std::string& section, const std::string& key) const {
    // The snapshot and not the config, so that switching the interface while trying out languages
    // can't move the value that counts as unchanged.
    if (section == Display && key == "language") return OriginalLocaleCode;
    // The config may already hold the volume being tried out, so comparing with it would make each
    // change look like none.
    if (const auto it = OriginalVolumes.find(key); section == Audio && it != OriginalVolumes.end()) return it->second;
    return Global::Config().GetValue(key, section);
}

void NewOptionsDialog::Record(const Binding& b) {
    // A control that shows what the stored value shows (v-sync 2 as an unticked box, a frame
    // cap beyond the box) keeps the stored value: only a visible change is recorded.
    if (ShowsBaseline(b)) RemovePending(b.key, b.section);
    else SetPending(b.key, ControlValue(b), b.section);
}

void NewOptionsDialog::OnCheckToggled(const Binding& b) {
    Record(b);
    // The level only matters while logging is on, so its list follows the box at once, before
    // anything is applied.
    if (b.control == LogEnabled && LogLevel) LogLevel->SetDisabled(!LogEnabled->IsPressed());
}

void NewOptionsDialog::OnListSelected(const Binding& b) { Record(b); }

// Goes through the binding like the other settings; without one, in a layout that lacks the box,
// nothing is recorded.
void NewOptionsDialog::OnSpinChanged() {
    if (const Binding* b = FindBinding(FPSCap)) Record(*b);
}

void NewOptionsDialog::OnVolumeChanged(const Binding& b) {
    auto* slider = dynamic_cast<Engine::HSlider*>(b.control);
    if (!slider) return;
    // Back where it started: RemovePending drops the entry and also writes the original volume
    // back to the config.
    if (ShowsBaseline(b)) {
        RemovePending(b.key, b.section);
        return;
    }
    const double v = slider->GetValue() / 100.0;
    // Nothing new compared with the last recorded value, so the config is not written again for
    // the same volume.
    if (ApproximatelyEqual(v, AsNumber(GetPendingOrOriginalValue(b.section, b.key)))) return;
    const double clamped = std::clamp(v, 0.0, 1.0);
    // Written at once, ahead of Apply. From an original 0.3, moving the slider to 50 stores 0.5
    // here and in Pending; Cancel later writes 0.3 back from OriginalVolumes.
    Global::Config().SetValue(b.key, clamped, Audio);
    SetPending(b.key, clamped, Audio);
}

void NewOptionsDialog::OnVolumeDragEnded(const Binding& b, bool changed) {
    auto* slider = dynamic_cast<Engine::HSlider*>(b.control);
    // A drag that ends where it began changes nothing and plays nothing.
    if (!slider || !changed) return;
    if (ShowsBaseline(b)) {
        RemovePending(b.key, b.section);
    } else {
        const double clamped = std::clamp(slider->GetValue() / 100.0, 0.0, 1.0);
        Global::Config().SetValue(b.key, clamped, Audio);
        SetPending(b.key, clamped, Audio);
    }
    // Played after the new volume is stored, so the player hears an example once the drag has
    // settled and not at each step of it.
    if (b.key == "master_volume" && _Form == Form::Desktop) ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
}

// Works like a volume: the change goes to the config at once and into Pending, and toggling back
// to the original undoes both.
void NewOptionsDialog::OnMuteToggled(const Binding& b) {
    if (ShowsBaseline(b)) {
        RemovePending(b.key, b.section);
        return;
    }
    const ConfigValue value = ControlValue(b);
    Global::Config().SetValue(b.key, value, Audio);
    SetPending(b.key, value, Audio);
}

void NewOptionsDialog::OnLanguageSelected() {
    const Binding* b = FindBinding(Language);
    if (!b || !Language) return;
    // Found by the text shown, through the map Refill filled. A text that is not in it gives an
    // empty code.
    const auto found = LanguageMap.find(Language->GetItemText(Language->GetSelected()));
    const std::string code = found == LanguageMap.end() ? std::string() : found->second;
    if (ShowsBaseline(*b)) RemovePending("language", Display);
    else SetPending("language", code, Display);
    // Read back after recording, so choosing the original language again switches back to it as
    // well.
    const std::string shown = GetPendingOrOriginalValue(Display, "language").AsString();
    Logger().Info("Locale set from {} to {}", OriginalLocaleCode, shown);
    SettingsEnvironment::Get().SwitchInterfaceLanguage(shown);
    // The lists hold texts in the old language and have to be rebuilt after the switch. The
    // language just chosen is pending or the baseline, so it stays selected.
    Refill();
}

// ---- tabs and hints ----

void NewOptionsDialog::StepTab(int direction) {
    if (!Tabs) return;
    // Stops at both ends and does not wrap: left on tab 0 gives -1, clamped to 0, and no change or
    // sound follows.
    const int target = std::clamp(Tabs->GetCurrentTab() + direction, 0, Tabs->GetTabCount() - 1);
    if (target != Tabs->GetCurrentTab()) Tabs->SetCurrentTab(target); // runs OnTabChanged
}

void NewOptionsDialog::OnTabChanged(int tab) {
    if (_Form == Form::Desktop) {
        // The order matters: the sound for the tab is played first, then the rest of the frame is
        // muted, or the focus moving into the page would sound a second time.
        ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
        // The focus entering the tab is silent.
        ButtonSounds::SuppressSoundsUntilEndOfFrame();
    } else {
        ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
    }
    // The keybinds page has no described rows, so the panel would only stand empty there.
    const bool keybinds = tab == static_cast<int>(c_TabOptionKeys.size()) - 1;
    if (DescriptionPanel) DescriptionPanel->SetVisible(!keybinds);
    Engine::CallDeferred([self = Engine::WeakRef<NewOptionsDialog>(this), tab] {
        NewOptionsDialog* dialog = self.Get();
        // Runs later, so it checks again: after two quick steps the first call finds another tab
        // in front and leaves the focus to the second.
        if (!dialog || dialog->_Closed || !dialog->Tabs || dialog->Tabs->GetCurrentTab() != tab) return;
        if (dialog->GetGui() && dialog->GetGui()->IsTouchMode()) return;
        Engine::Control* page = dialog->Tabs->GetTabControl(tab);
        // Depth first in layout order, a node before its children.
        std::vector<Engine::Node*> stack{page};
        while (!stack.empty()) {
            Engine::Node* node = stack.back();
            stack.pop_back();
            auto* c = dynamic_cast<Engine::Control*>(node);
            // Takes the first control in the page that can have the focus and is really visible,
            // leaving out the page itself.
            if (c && c != page && c->GetFocusMode() != Engine::FocusMode::None && c->IsVisibleInTree()) {
                c->GrabFocus();
                return;
            }
            const auto& children = node->GetChildren();
            // Pushed in reverse because the stack gives back the last one first; the first child
            // is then looked at next, and the topmost row wins.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    });
}

void NewOptionsDialog::RefreshControllerHints() {
    if (!ControllerContainer) return;
    const PlatformAPI* platform = PlatformAPI::Instance();
    ControllerContainer->SetVisible(platform && platform->GetCurrentInputDeviceType() == InputDeviceType::Controller);
}

bool NewOptionsDialog::IsCapturingBinding() const {
    if (!ButtonRemapTab) return false;
    // True while a key button waits for its new key. Shortcuts have to stand back then, or keys
    // such as cancel or tab switch could never be bound.
    for (RemapButton* button : ButtonRemapTab->GetAllButtons())
        if (button->IsCapturing()) return true;
    return false;
}

// Reached from Input and from the keybinds' own input signal. The result tells whether the event
// was used, and a used event is also marked handled so that it switches only one tab.
bool NewOptionsDialog::HandleTabAction(Engine::InputEvent& event) {
    if (PlatformAPI::GetShouldIgnoreInputs() || (_Form == Form::Desktop && !InputGate) || _Closed) return false;
    // A key pressed for a new binding is the binding's.
    if (IsCapturingBinding()) return false;
    if (!Engine::InputMap::IsPressed(event)) return false;
    const Engine::InputMap& map = Engine::InputMap::Get();
    int direction = 0;
    // Left is asked first, so an event bound to both actions steps left.
    if (map.EventIsActionPressed(event, "switch_tab_left", false, true)) direction = -1;
    else if (map.EventIsActionPressed(event, "switch_tab_right", false, true)) direction = 1;
    if (direction == 0) return false;
    StepTab(direction);
    // Handled even when the tab is already the last one, so the press does not go on to the
    // keybinds' inner tabs.
    event.SetHandled();
    return true;
}

void NewOptionsDialog::Input(Engine::InputEvent& event) {
    if (_Closed || !IsVisibleInTree() || PlatformAPI::GetShouldIgnoreInputs()) return;
    if (_Form == Form::Desktop && !InputGate) return;
    // Done before the hints are refreshed, as they depend on the platform's current input device.
    if (_Form == Form::Window) PlatformAPI::HandleInput(event);
    RefreshControllerHints();
    // Key releases do nothing beyond the hint refresh above, and a press during a capture belongs
    // to the key being bound.
    if (!Engine::InputMap::IsPressed(event) || IsCapturingBinding()) return;
    if (HandleTabAction(event)) return;
    if (_Form == Form::Window) return; // no cancel or save shortcuts in the window
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "ui_cancel", false, true)) {
        event.SetHandled();
        CancelPressed();
    } else if (map.EventIsActionPressed(event, "pause_game", false, true)) {
        // In this dialog the pause action means Save, so the event is taken here and does not
        // reach a pause handler as well.
        event.SetHandled();
        SavePressed();
    }
}

// ---- Apply, Save, Cancel, Restore defaults ----

void NewOptionsDialog::ApplyPendingChanges() {
    // The common part of Apply and Save: pending values go into the config, the files are saved,
    // then the settings are put into force.
    GameConfig& config = Global::Config();
    for (const auto& [section, keys] : Pending)
        for (const auto& [key, value] : keys)
            if (!(config.GetValue(key, section) == value)) config.SetValue(key, value, section);
    // After the writes, so the values just applied become the new originals. Done earlier, a later
    // Cancel would bring back the old volumes and language.
    RememberOriginals();
    // The input file is saved only if SaveChanges reports something to save.
    if (ButtonRemapTab && ButtonRemapTab->SaveChanges()) {
        if (const Engine::ErrorCode err = Global::Inputs().Save(); err != Engine::ErrorCode::Ok) {
            Logger().Error("Error while saving input changes: {}", Log::ErrorCodeToString(err));
            // The bindings stay in force for this session only: the player has to know.
            ToastRunner::Show(fmt::format("Failed to save input bindings: {}", Log::ErrorCodeToString(err)));
        }
    }
    if (const Engine::ErrorCode err = config.Save(); err != Engine::ErrorCode::Ok && _Form == Form::Desktop)
        ToastRunner::Show(fmt::format("Failed to save config: {}", Log::ErrorCodeToString(err)));
    // Cleared even if saving failed: the values are in the config by now, so for this session they
    // are no longer pending.
    Pending.clear();
    UpdateButtonState();
    // Without a platform object the config's own way to find the system locale is used.
    config.ApplyConfigSettings(PlatformAPI::Instance() ? PlatformAPI::Instance()->GetSystemLocale() : GameConfig::GetSystemLocale());
    SettingsEnvironment& env = SettingsEnvironment::Get();
    env.SetNumberFormatLocale(env.GetLocale());
}

void NewOptionsDialog::ApplyPressed() {
    if (_Closed) return;
    ApplyPendingChanges();
    // Apply has just been disabled and takes no focus any more, so the focus moves to Save, where
    // a keyboard or controller can go on.
    if (SaveButton) SaveButton->GrabFocus();
}

void NewOptionsDialog::SavePressed() {
    if (_Closed) return;
    ApplyPendingChanges();
    Close();
}

void NewOptionsDialog::SuppressSoundsThisFrame() const {
    // The sound the caller wants heard has to be played before this. The one-shot handler lifts
    // the mute when the frame ends; without a scene tree there is no such signal, so it is lifted
    // at once.
    Sounds::SetSoundSuppressed(true);
    if (Engine::SceneTree* tree = Engine::SceneTree::Instance())
        tree->FrameEnded.Connect([] { Sounds::SetSoundSuppressed(false); }, Engine::ConnectOneShot);
    else Sounds::SetSoundSuppressed(false);
}

void NewOptionsDialog::AfterPromptInWindow() const {
    // Put off to the end of the current work, so the background is shown again after the closing
    // question is done with its own clean-up.
    if (_Form == Form::Window) Engine::CallDeferred([] { Game::ShowModalBackground(); });
}

void NewOptionsDialog::CancelPressed() {
    if (_Closed) return;
    // Nothing to lose, so no question: the dialog closes at once. The cancel sound is played
    // before the rest of the frame is muted.
    if (!HasPendingChanges()) {
        Close();
        if (_Form == Form::Desktop) {
            ButtonSounds::PlayUISound(Sounds::MenuCancelOption);
            SuppressSoundsThisFrame();
        }
        return;
    }
    // Closed while the question stands in front, so the desktop dialog does not take the same keys
    // as shortcuts; each answer opens it again.
    InputGate = false;
    YesNoPrompt* prompt = YesNoPrompt::Prompt("PROMPT_OPTIONS_CANCEL", [self = Engine::WeakRef<NewOptionsDialog>(this)](bool yes) {
        NewOptionsDialog* dialog = self.Get();
        if (!dialog || dialog->_Closed) return;
        dialog->InputGate = true;
        if (yes) {
            // Changes are taken back before the dialog closes, so the opener's callback already
            // finds the old language and volumes.
            dialog->CancelPendingChanges();
            if (dialog->_Form == Form::Desktop) ButtonSounds::PlayUISound(Sounds::MenuCancelOption);
            dialog->Close();
        } else {
            dialog->AfterPromptInWindow();
        }
    });
    RaiseAboveWindow(prompt);
    if (_Form == Form::Desktop) SuppressSoundsThisFrame();
}

void NewOptionsDialog::CancelPendingChanges() {
    // Undoes only what acted before Apply: the language shown and the audio values. The other
    // pending settings never reached the config, so clearing Pending is enough for them.
    SettingsEnvironment::Get().SwitchInterfaceLanguage(OriginalLocaleCode);
    GameConfig& config = Global::Config();
    for (const char* key : c_AudioKeys) {
        const ConfigValue& baseline = OriginalVolumes[key];
        // Volumes within the tolerance are left alone, so no write is made for a mere rounding
        // difference.
        if (!SameValue(key, config.GetValue(key, Audio), baseline)) config.SetValue(key, baseline, Audio);
    }
    Pending.clear();
    if (ButtonRemapTab) ButtonRemapTab->CancelChanges();
    UpdateButtonState();
}

void NewOptionsDialog::RestoreDefaultsPressed() {
    if (_Closed) return;
    InputGate = false;
    YesNoPrompt* prompt = YesNoPrompt::Prompt("PROMPT_OPTIONS_RESET", [self = Engine::WeakRef<NewOptionsDialog>(this)](bool yes) {
        NewOptionsDialog* dialog = self.Get();
        if (!dialog || dialog->_Closed) return;
        dialog->InputGate = true;
        dialog->AfterPromptInWindow();
        if (!yes) return;
        GameConfig& config = Global::Config();
        // Every item of the four sections, the hidden ones too; the player's own keys stay.
        for (const char* name : {Display, Audio, Gameplay, Advanced})
            if (const GameConfig::Section* section = config.GetSection(name))
                for (const auto& item : section->items) item->ResetToDefault();
        // The defaults just set become the originals, so a Cancel after this goes back to them and
        // not to the values from before. Refill needs it too, as it shows volumes from the
        // snapshot.
        dialog->RememberOriginals();
        SettingsEnvironment::Get().SwitchInterfaceLanguage(dialog->OriginalLocaleCode);
        // Bindings still pending are dropped before the inputs are reset, so they can't be saved
        // over the defaults later.
        if (dialog->ButtonRemapTab) dialog->ButtonRemapTab->CancelChanges();
        Global::Inputs().RestoreToDefault();
        // Emptied before Refill, which prefers pending values and would otherwise show the old
        // choices over the defaults.
        dialog->Pending.clear();
        dialog->UpdateButtonState();
        config.ApplyConfigSettings(PlatformAPI::Instance() ? PlatformAPI::Instance()->GetSystemLocale() : GameConfig::GetSystemLocale());
        dialog->Refill();
    });
    RaiseAboveWindow(prompt);
}

void NewOptionsDialog::RaiseAboveWindow(Engine::Control* opened) const {
    // The window form's window lies above the interface; what it opens lies above the window.
    if (_Form == Form::Window && opened) opened->SetZIndex(Global::Z_UIModalBackground + 2);
}

// ---- sub-dialogs ----

void NewOptionsDialog::JukeboxPressed() {
    // One jukebox at a time: the weak reference is empty again once the last one has been freed.
    if (_Closed || GetJukebox()) return;
    // Paused before the jukebox opens, so that the game's music does not play under it; the Closed
    // handler below resumes it.
    JukeboxDialog::PauseGameMusic();
    // In the window form the button's own press sound is this sound.
    if (_Form == Form::Desktop) {
        ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
        InputGate = false;
    }
    // On the desktop the jukebox hangs under this dialog; in the window form it gets no parent
    // from here and is raised above the window instead.
    JukeboxDialog* jukebox = JukeboxDialog::Show(_Form == Form::Desktop ? static_cast<Engine::Node*>(this) : nullptr);
    if (!jukebox) {
        InputGate = true;
        return;
    }
    _Jukebox = Engine::WeakRef<JukeboxDialog>(jukebox);
    RaiseAboveWindow(jukebox);
    // The jukebox is still alive while it emits Closed, so the plain pointer can be used here. The
    // gate opens first and the focus returns to the button that opened it.
    jukebox->Closed.Connect(this, [this, jukebox] {
        InputGate = true;
        if (JukeboxButton) JukeboxButton->GrabFocus();
        jukebox->ResumeGameMusic();
        if (jukebox->Saved) {
            GameConfig& config = Global::Config();
            // The handlers make the jukebox's values pending changes of this dialog.
            if (MusicMuted) MusicMuted->SetPressed(config.GetValue("music_muted", Audio, false).AsBool(false));
            // Set with the signal, unlike in Refill, so that the handler sees the new volume. A
            // stored 0.3 moves the slider to 30.
            if (MusicVolume) MusicVolume->SetValue(std::clamp(config.GetValue("music_volume", Audio, 0.3).AsReal(0.3) * 100.0, 0.0, 100.0));
        }
    });
}

void NewOptionsDialog::BugReportPressed() {
    if (_Closed) return;
    // Closed for as long as the report is open; its callback opens the gate again and returns the
    // focus. If no report could be shown, no callback will come, so the last line opens it.
    InputGate = false;
    BugReport* report = BugReport::Show([self = Engine::WeakRef<NewOptionsDialog>(this)] {
        NewOptionsDialog* dialog = self.Get();
        if (!dialog || dialog->_Closed) return;
        dialog->InputGate = true;
        if (dialog->CreateZipFile) dialog->CreateZipFile->GrabFocus();
    });
    if (!report) InputGate = true;
}

void NewOptionsDialog::OpenLogsFolderPressed() {
    // Opens the folder for user data in the system's file browser; a failure is only logged, and
    // the dialog stays as it is.
    const std::string folder = Engine::FilePaths::UserDir().string();
    if (const Engine::ErrorCode err = Engine::OS::Get().ShellOpen(folder); err != Engine::ErrorCode::Ok)
        Logger().Error("Cannot open the data folder '{}': {}", folder, Log::ErrorCodeToString(err));
}
