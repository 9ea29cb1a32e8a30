// The phone options dialog; see MobileOptionsDialog.h.
#include "UI/Dialog/MobileOptionsDialog.h"

#include <algorithm>

#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/OptionButton.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/TabBar.h"
#include "Engine/UI/TabContainer.h"
#include "Engine/UI/Theme.h"
#include "Game.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/SettingsEnvironment.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"
#include "UI/Components/DragScroller.h"
#include "UI/Components/JukeboxSong.h"
#include "UI/Dialog/JukeboxDialog.h"

using Engine::ConfigValue;

namespace {

// Builds the phone options layout in code, then runs the dialog on it. BuildMobile names every
// control, and Ready finds the controls by those names, copies the live settings into TempConfig
// and calls Refresh, which fills the controls and, on its first pass, connects the check boxes and
// sliders. From then on the handlers write to TempConfig, and audio changes also go to the live
// settings. Save and Cancel both end in Close, which applies the frame cap, v-sync and language
// held by the live settings at that moment. InputGate keeps this dialog's keys and dragging quiet
// while the jukebox lies on top.
const Log& Logger() {
    static const Log log("MobileOptionsDialog");
    return log;
}

// These three are the section names for reading and writing settings, so a value written under one
// must be read back under the same one.
constexpr const char* Display = "Display";
constexpr const char* Audio = "Audio";
constexpr const char* Gameplay = "Gameplay";
constexpr int FontSize = 40;

// The mute flags are written to the live settings at once, so Refresh records their restore
// values. Cancel lists the same three keys by hand; a new mute key has to be added in both places.
bool IsMuteKey(std::string_view key) { return key == "music_muted" || key == "sound_effect_muted" || key == "in_game_sfx_muted"; }

Engine::VBoxContainer* AddPage(Engine::TabContainer& tabs, const char* name) { return ModalPrompt::AddScrollPage(tabs, name, 18); }

// Makes a labelled row for a setting and puts a control of type T in it. The name must equal the
// one Ready searches for, otherwise the member stays null; further arguments go to the control's
// constructor.
template <class T, class... A>
T* AddRow(Engine::VBoxContainer& rows, const char* key, const char* name, A&&... args) {
    Engine::HBoxContainer* row = ModalPrompt::AddSettingRow(rows, key, FontSize);
    auto* control = row->AddNew<T>(name, std::forward<A>(args)...);
    control->SetCustomMinimumSize({560, 80});
    // Pass lets a drag that begins on a control travel on to the scrolling page behind it, so the
    // list can be moved from anywhere on a row.
    control->SetMouseFilter(Engine::MouseFilter::Pass);
    control->AddThemeFontSizeOverride("font_size", FontSize);
    // Decided at compile time: a slider is no BaseButton, so for it this call is not compiled at
    // all.
    if constexpr (std::is_base_of_v<Engine::BaseButton, T>) control->SetTouchHitMargin(16);
    return control;
}

// Volumes run from 0 to 1 in steps of 0.01, which gives 101 positions; OnVolumeChanged and Refresh
// clamp to the same range.
Engine::HSlider* AddSlider(Engine::VBoxContainer& rows, const char* key, const char* name) {
    auto* slider = AddRow<Engine::HSlider>(rows, key, name);
    slider->SetMin(0.0);
    slider->SetMax(1.0);
    slider->SetStep(0.01);
    slider->SetVSizeFlags(Engine::SizeShrinkCenter);
    return slider;
}

std::unique_ptr<Engine::Node> BuildMobile() {
    // The phone's larger pop-up lists.
    const Engine::ThemePtr& theme = Engine::Theme::Default();
    // The default theme outlives one dialog, so the variation is registered when it has no base
    // type yet, and a later build finds it in place.
    if (theme && theme->GetTypeVariationBase(MobileOptionsDialog::PopupVariation).empty()) {
        theme->SetTypeVariation(MobileOptionsDialog::PopupVariation, "PopupMenu");
        theme->SetFontSize("font_size", MobileOptionsDialog::PopupVariation, FontSize);
        theme->SetConstant("v_separation", MobileOptionsDialog::PopupVariation, 18);
    }
    auto dialog = std::make_unique<MobileOptionsDialog>();
    Engine::VBoxContainer* column = ModalPrompt::BuildFrame(*dialog);
    ModalPrompt::SetPanelMargin(*dialog, 20);
    ModalPrompt::SetTitle(*column, "DIALOG_OPTIONS_TITLE", 48);
    column->AddThemeConstantOverride("separation", 14);
    auto* tabs = column->AddNew<Engine::TabContainer>("Tabs");
    tabs->SetCustomMinimumSize({1500, 560});
    tabs->GetTabBar()->AddThemeFontSizeOverride("font_size", 44);

    // The pages are added in the order of c_TabOptionKeys. Refresh titles them by index from
    // c_TabTitles and Ready gives page i scroller i, so the three orders must agree.
    Engine::VBoxContainer* display = AddPage(*tabs, MobileOptionsDialog::c_TabOptionKeys[0]);
    AddRow<Engine::OptionButton>(*display, "language", "Language");
    auto* fps = AddRow<Engine::OptionButton>(*display, "fps_cap", "FpsCap");
    // Item 0 is a text and the loop starts at 1, so an item's position equals its index in
    // c_FpsCaps: uncapped, 30, 60, 120, 240.
    fps->AddItem("DIALOG_OPTIONS_FPS_UNCAPPED");
    for (std::size_t i = 1; i < MobileOptionsDialog::c_FpsCaps.size(); ++i) fps->AddItem(std::to_string(MobileOptionsDialog::c_FpsCaps[i]));
    AddRow<Engine::CheckBox>(*display, "vsync", "Vsync");
    AddRow<Engine::CheckBox>(*display, "low_effects_mode", "LowEffectsMode");
    AddRow<Engine::CheckBox>(*display, "scientific_notation", "ScientificNotation");

    Engine::VBoxContainer* audio = AddPage(*tabs, MobileOptionsDialog::c_TabOptionKeys[1]);
    AddSlider(*audio, "master_volume", "MasterVolume");
    AddSlider(*audio, "music_volume", "MusicVolume");
    AddRow<Engine::CheckBox>(*audio, "music_muted", "MusicMuted");
    AddSlider(*audio, "sound_effect_volume", "UISFXVolume");
    AddRow<Engine::CheckBox>(*audio, "sound_effect_muted", "UISFXMuted");
    AddSlider(*audio, "in_game_sfx_volume", "InGameSFXVolume");
    AddRow<Engine::CheckBox>(*audio, "in_game_sfx_muted", "InGameSFXMuted");
    // The jukebox button holds no setting, so it goes straight onto the page rather than through
    // AddRow, and sets its own size and font.
    auto* jukebox = audio->AddNew<Engine::Button>("JukeboxBtn", "JUKEBOX_TITLE");
    jukebox->SetCustomMinimumSize({560, 88});
    jukebox->SetHSizeFlags(Engine::SizeShrinkEnd);
    jukebox->AddThemeFontSizeOverride("font_size", FontSize);

    Engine::VBoxContainer* gameplay = AddPage(*tabs, MobileOptionsDialog::c_TabOptionKeys[2]);
    AddRow<Engine::CheckBox>(*gameplay, "show_damage_numbers", "ShowDamageNumbers");
    AddRow<Engine::CheckBox>(*gameplay, "health_alert", "HealthAlert");
    AddRow<Engine::CheckBox>(*gameplay, "mute_ticket_drop", "MuteTicketDrop");
    AddRow<Engine::CheckBox>(*gameplay, "sticky_targeting", "StickyTargeting");
    AddRow<Engine::CheckBox>(*gameplay, "dps_meter_overkill", "DpsMeterOverkill");
    auto* click = AddRow<Engine::OptionButton>(*gameplay, "mobile_upgrade_click", "MobileUpgradeClick");
    // The order is part of the stored format, because the selected index itself is saved: 0 is
    // select, 1 is single, 2 is double.
    for (const char* option : {"mobile_upgrade_click_select", "mobile_upgrade_click_single", "mobile_upgrade_click_double"})
        click->AddItem(ConfigDisplayName("CONFIG_ITEM_OPTION_NAME_", option));

    auto* buttons = column->AddNew<Engine::HBoxContainer>("Buttons");
    buttons->AddThemeConstantOverride("separation", 40);
    buttons->SetHSizeFlags(Engine::SizeShrinkCenter);
    ModalPrompt::AddDialogButton(*buttons, "CancelButton", "UI_BUTTON_CANCEL", true);
    ModalPrompt::AddDialogButton(*buttons, "SaveButton", "UI_BUTTON_SAVE", true);
    return dialog;
}
// Ties LayoutPath to the builder; Show opens the dialog through that same path.
CLATTERMOOR_REGISTER_LAYOUT(MobileOptionsDialog::LayoutPath, BuildMobile);

} // namespace

// Finds the list item for a stored cap. 120 gives 3, a negative cap gives 0 (uncapped), and a cap
// that is not in the list, such as 144, falls to 2, the item for 60.
int MobileOptionsDialog::FpsCapToIndex(std::int64_t cap) {
    if (cap < 0) return 0;
    for (std::size_t i = 0; i < c_FpsCaps.size(); ++i)
        if (c_FpsCaps[i] == cap) return static_cast<int>(i);
    return 2;
}

// The reverse of FpsCapToIndex for valid items: 3 gives 120. An index outside the list, such as
// -1, gives 60.
int MobileOptionsDialog::IndexToFpsCap(int index) {
    return (index >= 0 && index < static_cast<int>(c_FpsCaps.size())) ? c_FpsCaps[index] : 60;
}

MobileOptionsDialog::MobileOptionsDialog() : ModalPrompt("MobileOptionsDialog"), TempConfig(std::make_unique<GameConfig>(true)) {}
// Defined here because the header only forward declares GameConfig and DragScroller, and their
// unique_ptr members need the complete types to be destroyed.
MobileOptionsDialog::~MobileOptionsDialog() = default;

// Hands on_closed to the new dialog, which keeps it until Close runs it.
MobileOptionsDialog* MobileOptionsDialog::Show(std::function<void()> on_closed, Engine::Node* parent) {
    return Open<MobileOptionsDialog>(
        LayoutPath, parent, [](const char* why) { Logger().Error("Cannot open the options dialog: {}", why); },
        [&](MobileOptionsDialog& made) { made._OnClosed = std::move(on_closed); });
}

// Pairs each check box with its settings key, so Refresh can treat them alike. The array is built
// anew on each call from the current members, and a box may be null. The keys are string literals,
// so handlers may keep the bare pointer.
std::array<MobileOptionsDialog::Check, 11> MobileOptionsDialog::Checks() const {
    return {{{"vsync", Vsync},
             {"low_effects_mode", LowEffectsMode},
             {"scientific_notation", ScientificNotation},
             {"music_muted", MusicMuted},
             {"sound_effect_muted", UISFXMuted},
             {"in_game_sfx_muted", InGameSFXMuted},
             {"show_damage_numbers", ShowDamageNumbers},
             {"health_alert", HealthAlert},
             {"mute_ticket_drop", MuteTicketDrop},
             {"sticky_targeting", StickyTargeting},
             {"dps_meter_overkill", DpsMeterOverkill}}};
}

// The same pairing for the sliders; their values are all kept in the Audio section.
std::array<MobileOptionsDialog::Volume, 4> MobileOptionsDialog::Volumes() const {
    return {{{"master_volume", MasterVolume},
             {"music_volume", MusicVolume},
             {"sound_effect_volume", UISFXVolume},
             {"in_game_sfx_volume", InGameSFXVolume}}};
}

void MobileOptionsDialog::Ready() {
    // Keeps the dialog running while the scene tree is paused.
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcessInput(true);
    // The cast leaves the member null when the child is absent or of another type, which is why
    // later uses test the pointer first.
    const auto find = [this]<class T>(T*& member, const char* name) { member = dynamic_cast<T*>(FindChild(name)); };
    find(Tabs, "Tabs");
    find(Language, "Language");
    find(FpsCap, "FpsCap");
    find(Vsync, "Vsync");
    find(LowEffectsMode, "LowEffectsMode");
    find(ScientificNotation, "ScientificNotation");
    find(MasterVolume, "MasterVolume");
    find(MusicVolume, "MusicVolume");
    find(MusicMuted, "MusicMuted");
    find(UISFXVolume, "UISFXVolume");
    find(UISFXMuted, "UISFXMuted");
    find(InGameSFXVolume, "InGameSFXVolume");
    find(InGameSFXMuted, "InGameSFXMuted");
    find(JukeboxBtn, "JukeboxBtn");
    find(ShowDamageNumbers, "ShowDamageNumbers");
    find(HealthAlert, "HealthAlert");
    find(MuteTicketDrop, "MuteTicketDrop");
    find(StickyTargeting, "StickyTargeting");
    find(DpsMeterOverkill, "DpsMeterOverkill");
    find(MobileUpgradeClick, "MobileUpgradeClick");
    find(CancelButton, "CancelButton");
    find(SaveButton, "SaveButton");

    // 1. A drag scroller per tab, with the mouse too, counted only inside its area.
    for (std::size_t i = 0; i < _Scrollers.size(); ++i) {
        _Scrollers[i] = std::make_unique<DragScroller>(true, true);
        if (Tabs) _Scrollers[i]->SetScrollContainer(dynamic_cast<Engine::ScrollContainer*>(Tabs->GetTabControl(static_cast<int>(i))));
    }
    // The watcher sees the tree's input events apart from this dialog's own Input, so FeedScroller
    // makes its own checks on whether the dialog may react.
    if (Engine::SceneTree* tree = GetTree())
        tree->AddInputWatcher([this](const Engine::InputEvent& event) { FeedScroller(event); }, this);
    // 2. The phone's pop-up lists.
    for (Engine::OptionButton* list : {Language, FpsCap, MobileUpgradeClick})
        if (list) list->SetPopupTypeVariation(PopupVariation);
    for (Engine::CheckBox* box : {Vsync, LowEffectsMode, ScientificNotation, MusicMuted, UISFXMuted, InGameSFXMuted,
                                  ShowDamageNumbers, HealthAlert, MuteTicketDrop, StickyTargeting, DpsMeterOverkill})
        if (box) JukeboxSong::EnlargeCheckBox(*box, 2);
    // 3. The working copy starts as the live settings.
    Global::Config().CopyTo(*TempConfig);
    // 4.
    Refresh();

    if (Language) Language->ItemSelected.Connect(this, [this](int) { OnLanguageChosen(); });
    if (FpsCap)
        FpsCap->ItemSelected.Connect(this, [this](int index) {
            ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
            // Item 3, for example, becomes a cap of 120. It goes into the working copy for Save
            // and is applied as a preview, which Close replaces with the live value.
            const int cap = IndexToFpsCap(index);
            TempConfig->SetValue("fps_cap", cap, Display);
            SettingsEnvironment::Get().SetMaxFps(cap);
        });
    if (MobileUpgradeClick)
        MobileUpgradeClick->ItemSelected.Connect(this, [this](int index) {
            ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
            TempConfig->SetValue("mobile_upgrade_click", index, Gameplay);
        });
    // Connected to the tab change itself, so switching by key in Input sounds the same as a tap on
    // the tab.
    if (Tabs) Tabs->TabChanged.Connect(this, [](int) { ButtonSounds::PlayUISound(Sounds::MenuSelectOption); });
    if (JukeboxBtn) JukeboxBtn->Pressed.Connect(this, [this] { OnJukeboxPressed(); });
    if (CancelButton) CancelButton->Pressed.Connect(this, [this] { Cancel(); });
    if (SaveButton) SaveButton->Pressed.Connect(this, [this] { Save(); });
}

// Reads the working copy, that is, what Save would store.
ConfigValue MobileOptionsDialog::GetConfigValue(const std::string& key, const std::string& section, const ConfigValue& fallback) const {
    return TempConfig->GetValue(key, section, fallback);
}

// Reads the live settings, from which the restore values for Cancel are taken.
ConfigValue MobileOptionsDialog::GetOriginalConfigValue(const std::string& key, const std::string& section,
                                                        const ConfigValue& fallback) const {
    return Global::Config().GetValue(key, section, fallback);
}

// Brings the controls in line with the working copy and records the audio restore values. It runs
// again after a language change and after a saved jukebox visit, so it has to cope with handlers
// that are already connected.
void MobileOptionsDialog::Refresh() {
    if (Tabs)
        for (int i = 0; i < static_cast<int>(c_TabTitles.size()); ++i) Tabs->SetTabTitle(i, c_TabTitles[i]);
    if (Language)
        if (const ConfigItem* item = TempConfig->GetItem("language", Display)) {
            Language->Clear();
            for (const auto& option : item->GetOptions()) {
                const std::string name = option->GetDisplayName();
                Language->AddItem(name);
                // The list holds only display names, so this map leads from the chosen name back
                // to the language value.
                LanguageMap[name] = option->GetValue().AsString();
            }
            // A language that is not among the options gives a negative index, and the first item
            // is shown instead.
            const int index = item->IndexOf(GetConfigValue("language", Display, ""));
            Language->Select(index >= 0 ? index : 0);
        }
    for (const Check& check : Checks()) {
        // Recorded before the null test, so Cancel has a restore value even when the box is
        // absent.
        if (IsMuteKey(check.key)) _OrigMutedValues[check.key] = GetOriginalConfigValue(check.key, Audio, false).AsBool(false);
        if (!check.box) continue;
        const ConfigValue value = GetConfigValue(check.key, {}, false);
        // V-sync is stored as a number and any nonzero mode counts as ticked; the other boxes are
        // plain booleans.
        const bool ticked = std::string_view(check.key) == "vsync" ? value.AsInt(0) != 0 : value.AsBool(false);
        if (_Connected) {
            check.box->SetPressed(ticked);
        } else {
            // On the first pass the signal is held back, so opening the dialog neither plays a
            // sound nor writes a setting.
            check.box->SetPressedNoSignal(ticked);
            const char* key = check.key;
            check.box->Toggled.Connect(this, [this, key](bool on) { OnChecked(key, on); });
        }
    }
    for (const Volume& volume : Volumes()) {
        const ConfigValue original = GetOriginalConfigValue(volume.key, Audio, 0.5);
        _OrigVolumeValues[volume.key] = original.GetType() == ConfigValue::Type::Real ? original.AsReal() : 0.5;
        if (!volume.slider) continue;
        // Clamped to the slider's range, so a stored 1.4 shows as 1.0.
        const double working = std::clamp(GetConfigValue(volume.key, Audio, 1.0).AsReal(1.0), 0.0, 1.0);
        if (_Connected) {
            volume.slider->SetValue(working);
        } else {
            volume.slider->SetValueNoSignal(working);
            const char* key = volume.key;
            volume.slider->ValueChanged.Connect(this, [this, key](double v) { OnVolumeChanged(key, v); });
            // The click sounds when the finger lets go, while the tick in OnVolumeChanged
            // accompanies the movement.
            volume.slider->DragEnded.Connect(this, [](bool) { ButtonSounds::PlayUISound(Sounds::MenuSelectOption); });
        }
    }
    if (FpsCap) FpsCap->Select(FpsCapToIndex(GetConfigValue("fps_cap", Display, 60).AsInt(60)));
    if (MobileUpgradeClick) {
        const std::int64_t click = GetConfigValue("mobile_upgrade_click", Gameplay, 2).AsInt(2);
        // The stored number is used as the item index, so one outside the list, such as 5 with
        // three items, shows the double-click choice.
        MobileUpgradeClick->Select(click >= 0 && click < MobileUpgradeClick->GetItemCount()
                                       ? static_cast<int>(click)
                                       : static_cast<int>(MobileUpgradeClickBehavior::DoubleClickUpgrade));
    }
    // Set last, so the whole first pass takes the connecting branch. Later passes skip it, as a
    // second connection would run each handler twice.
    _Connected = true;
}

// Stores a tick in one of three ways: v-sync as a number, a mute flag in both the live settings
// and the working copy, and any other key in the working copy alone until Save.
void MobileOptionsDialog::OnChecked(const char* key, bool on) {
    ButtonSounds::PlayUISound(on ? Sounds::MenuSelectOption : Sounds::MenuCancelOption);
    const std::string_view k = key;
    if (k == "vsync") {
        // Written as 1 or 0 because Refresh and Close read it back as an integer.
        TempConfig->SetValue("vsync", on ? 1 : 0, Display);
    } else if (IsMuteKey(k)) {
        // The live write makes the mute audible at once, and Cancel undoes it from
        // _OrigMutedValues.
        Global::Config().SetValue(key, on, Audio);
        TempConfig->SetValue(key, on, Audio);
    } else {
        TempConfig->SetValue(key, on);
    }
}

// Runs for every slider movement and writes both copies: the live one to be heard, the working one
// so that Save keeps it.
void MobileOptionsDialog::OnVolumeChanged(const char* key, double value) {
    ButtonSounds::PlayUISound(Sounds::ScoreTick);
    value = std::clamp(value, 0.0, 1.0);
    Global::Config().SetValue(key, value, Audio);
    TempConfig->SetValue(key, value, Audio);
}

void MobileOptionsDialog::OnLanguageChosen() {
    if (!Language) return;
    ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
    const auto found = LanguageMap.find(Language->GetItemText(Language->GetSelected()));
    // A name missing from the map gives an empty code, and that is what gets applied and stored.
    const std::string code = found == LanguageMap.end() ? std::string() : found->second;
    SettingsEnvironment::Get().SwitchInterfaceLanguage(code);
    // Must precede Refresh, which picks the selected item from the working copy. Refresh then
    // rebuilds the list's names after the switch.
    TempConfig->SetValue("language", code, Display);
    Refresh();
}

void MobileOptionsDialog::OnJukeboxPressed() {
    // Lets one jukebox open at a time; the weak reference reads null again once the old one is
    // gone.
    if (_Closed || GetJukebox()) return;
    JukeboxDialog::PauseGameMusic();
    ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
    // Closed before the jukebox opens, so a key or drag meant for it does not also cancel or
    // scroll this dialog.
    InputGate = false;
    JukeboxDialog* jukebox = JukeboxDialog::Show(this);
    if (!jukebox) {
        // Without a jukebox no Closed signal will come to reopen the gate, so it is reopened here.
        InputGate = true;
        return;
    }
    _Jukebox = Engine::WeakRef<JukeboxDialog>(jukebox);
    jukebox->Closed.Connect(this, [this, jukebox] {
        InputGate = true;
        jukebox->ResumeGameMusic();
        // A saved jukebox choice is taken into the working copy; otherwise a later Save would
        // write the older mute and volume over it.
        if (jukebox->Saved) {
            TempConfig->SetValue("music_muted", jukebox->IsMusicMuted(), Audio);
            TempConfig->SetValue("music_volume", jukebox->GetMusicVolume(), Audio);
            Refresh();
        }
    });
}

// Puts back the audio values, the ones that went live before Save. Other edits sit in the working
// copy and are simply dropped with it.
void MobileOptionsDialog::Cancel() {
    if (_Closed) return;
    ButtonSounds::PlayUISound(Sounds::MenuCancelOption);
    GameConfig& live = Global::Config();
    for (const char* key : {"music_muted", "sound_effect_muted", "in_game_sfx_muted"}) live.SetValue(key, _OrigMutedValues[key], Audio);
    for (const char* key : {"master_volume", "music_volume", "sound_effect_volume", "in_game_sfx_volume"})
        live.SetValue(key, _OrigVolumeValues[key], Audio);
    Close();
}

// Copies the working copy over the live settings before Close, so that Close applies the new
// values. With close_dialog false the dialog stays open.
void MobileOptionsDialog::Save(bool close_dialog) {
    if (_Closed) return;
    ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
    TempConfig->CopyTo(Global::Config(), true);
    if (close_dialog) Close();
}

// The common end of Save and Cancel. With a live cap of 60 and a preview of 120, Cancel leads back
// to 60, while after Save the live value is already 120 and stays.
void MobileOptionsDialog::Close() {
    if (_Closed) return;
    // Raised before anything else, so a callback or signal handler that calls Close, Save or
    // Cancel again returns at once.
    _Closed = true;
    const GameConfig& live = Global::Config();
    SettingsEnvironment& env = SettingsEnvironment::Get();
    env.SetMaxFps(static_cast<int>(live.GetValue("fps_cap", Display, 60).AsInt(60)));
    env.SetVSyncMode(0, static_cast<int>(live.GetValue("vsync", Display, 0).AsInt(0)));
    SettingsEnvironment::Get().SwitchInterfaceLanguage(live.GetValue("language", Display, "").AsString());
    SetProcessInput(false);
    Hide();
    Game::IsDialogOpen = _SavedDialogOpen;
    QueueFree();
    if (_OnClosed) {
        // Moved out before the call, so the callback runs once. The object is only queued for
        // freeing, so the signal below can still be emitted from it.
        auto closed = std::move(_OnClosed);
        closed();
    }
    Closed.Emit();
}

// Passes an event to the scroller of the current tab. It does nothing while the dialog is closed,
// gated by the jukebox or not visible, so hidden lists do not move.
void MobileOptionsDialog::FeedScroller(const Engine::InputEvent& event) {
    if (_Closed || !InputGate || !IsVisibleInTree() || PlatformAPI::GetShouldIgnoreInputs() || !Tabs) return;
    const int tab = Tabs->GetCurrentTab();
    if (tab < 0 || tab >= static_cast<int>(_Scrollers.size()) || !_Scrollers[tab]) return;
    DragScroller& scroller = *_Scrollers[tab];
    // A finger on the list is the list's own to scroll; counting it here as well would move
    // the list twice as far. The scroller serves the mouse held down.
    if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event); touch && touch->Pressed && !scroller.IsDragging)
        return;
    // The area test reads the page's rectangle in its parent's coordinates; the event is the screen's.
    Engine::ScrollContainer* page = scroller.GetManagedScrollContainer();
    // The parent's screen position serves as the origin for the event; without a page or parent
    // the origin is zero.
    Engine::Control* parent = page ? page->GetParentControl() : nullptr;
    scroller.ProcessInputRelativeTo(event, parent ? parent->GetGlobalPosition() : Engine::Vector2{});
}

// Handles presses of cancel and the two tab keys. Events matching none of them are left unhandled
// for others.
void MobileOptionsDialog::Input(Engine::InputEvent& event) {
    if (_Closed || !InputGate || PlatformAPI::GetShouldIgnoreInputs()) return;
    if (!Engine::InputMap::IsPressed(event)) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "ui_cancel", false, true)) {
        event.SetHandled();
        Cancel();
    } else if (Tabs && map.EventIsActionPressed(event, "switch_tab_left", false, true)) {
        // The first tab is the end, with no wrap to the last. The press is still marked handled
        // there, so it does not reach anything else.
        if (Tabs->GetCurrentTab() > 0) Tabs->SetCurrentTab(Tabs->GetCurrentTab() - 1);
        event.SetHandled();
    } else if (Tabs && map.EventIsActionPressed(event, "switch_tab_right", false, true)) {
        // With three tabs, tab 2 is the last: 2 + 1 is not below 3, so it stays.
        if (Tabs->GetCurrentTab() + 1 < Tabs->GetTabCount()) Tabs->SetCurrentTab(Tabs->GetCurrentTab() + 1);
        event.SetHandled();
    }
}
