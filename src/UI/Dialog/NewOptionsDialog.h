// The options dialog of desktop and web builds: five tabs (Display, Audio, Gameplay, Advanced,
// Keybinds), a description panel, a controller hints row and Cancel, Restore defaults, Apply
// and Save. It edits the live settings (Global::Config) through a pending set: audio values
// are written live as the player moves them (heard at once) and put back by Cancel, the
// chosen language is previewed at once, key bindings take effect at once in the input map, and
// everything else waits for Apply or Save. Save writes "game.cfg" (and "input.cfg" when a
// binding was committed). Window mode, v-sync, frame cap and both locales change only through
// SettingsEnvironment.
// The same class is the content of the older window form (OptionsDialog, Form::Window), which
// differs only where OptionsDialog.h says. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/Files/ConfigValue.h"
#include "UI/Dialog/ModalPrompt.h"

namespace Engine {
class Button;
class CheckBox;
class Container;
class HSlider;
class Label;
class OptionButton;
class SpinBox;
class TabContainer;
}
class ButtonRemapTabContainer;
class JukeboxDialog;

class NewOptionsDialog : public ModalPrompt {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/NewOptionsDialog";
    static constexpr std::array<const char*, 5> c_TabOptionKeys = {"Display", "Audio", "Gameplay", "Advanced", "Keybinds"};
    static constexpr std::array<const char*, 5> c_TabTitles = {"DIALOG_OPTIONS_TAB_GRAPHICS", "DIALOG_OPTIONS_TAB_AUDIO",
                                                               "DIALOG_OPTIONS_TAB_GAMEPLAY", "DIALOG_OPTIONS_TAB_ADVANCED",
                                                               "DIALOG_OPTIONS_TAB_KEYBINDS"};
    static constexpr int FpsCapMax = 500;
    // Volumes closer than this count as equal.
    static constexpr double VolumeTolerance = 0.005;
    static constexpr std::array<const char*, 7> c_AudioKeys = {"master_volume",      "music_volume",      "music_muted",
                                                               "sound_effect_volume", "sound_effect_muted",
                                                               "in_game_sfx_volume", "in_game_sfx_muted"};

    enum class Form { Desktop, Window };

    explicit NewOptionsDialog(Form form = Form::Desktop);
    ~NewOptionsDialog() override;

    // Opens on `parent` (the main canvas when none); `opts` is accepted for the callers' sake
    // (no member is settable by name here). Null (and an error line) when it cannot open.
    static NewOptionsDialog* Show(std::function<void()> on_finish = nullptr, Engine::Node* parent = nullptr,
                                  const std::map<std::string, Engine::ConfigValue>& opts = {});
    // Builds the tabs, description, hints and buttons into `into` (both forms' layouts).
    static void BuildContent(Engine::Container& into, Form form);

    Form GetForm() const { return _Form; }
    bool HasPendingChanges() const;
    std::string GetCurrentSection() const;
    void SetPending(const std::string& key, const Engine::ConfigValue& value, std::string section = {});
    void RemovePending(const std::string& key, std::string section = {});
    bool IsValueEqualToOriginalValue(const std::string& key, const Engine::ConfigValue& value, std::string section = {}) const;
    Engine::ConfigValue GetPendingValue(std::string section, const std::string& key) const;
    Engine::ConfigValue GetPendingOrOriginalValue(std::string section, const std::string& key) const;
    void UpdateButtonState();
    void SetDescription(const std::string& text);
    void ClearDescription();

    // The buttons and actions.
    void ApplyPressed();
    void SavePressed();
    void CancelPressed();
    void RestoreDefaultsPressed();
    void JukeboxPressed();
    void BugReportPressed();
    void OpenLogsFolderPressed();
    // Moves one tab left (-1) or right (+1), stopping at the ends.
    void StepTab(int direction);
    void Refill();
    // Puts back the previewed language, the live audio values and the committed bindings.
    void CancelPendingChanges();

    std::map<std::string, std::map<std::string, Engine::ConfigValue>> Pending;
    std::string OriginalLocaleCode;
    std::map<std::string, Engine::ConfigValue> OriginalVolumes;
    std::map<std::string, std::string> LanguageMap;
    // True while the dialog takes its own input (always, in the window form).
    bool InputGate = true;

    Engine::TabContainer* Tabs = nullptr;
    Engine::OptionButton* Language = nullptr;
    Engine::OptionButton* DisplayMode = nullptr;
    Engine::CheckBox* Vsync = nullptr;
    Engine::SpinBox* FPSCap = nullptr;
    Engine::CheckBox* LowEffectsMode = nullptr;
    Engine::CheckBox* ScientificNotation = nullptr;
    Engine::HSlider* MasterVolume = nullptr;
    Engine::HSlider* MusicVolume = nullptr;
    Engine::CheckBox* MusicMuted = nullptr;
    Engine::HSlider* SFXVolume = nullptr;
    Engine::CheckBox* SFXMuted = nullptr;
    Engine::HSlider* InGameSFXVolume = nullptr;
    Engine::CheckBox* InGameSFXMuted = nullptr;
    Engine::Button* JukeboxButton = nullptr;
    Engine::CheckBox* ShowDamageNumbers = nullptr;
    Engine::CheckBox* DpsMeterOverkill = nullptr;
    Engine::CheckBox* StickyTargeting = nullptr;
    Engine::CheckBox* PauseOnControllerDisconnect = nullptr;
    Engine::CheckBox* MinimizeAlert = nullptr;
    Engine::CheckBox* HealthAlert = nullptr;
    Engine::CheckBox* MuteTicketDrop = nullptr;
    Engine::CheckBox* LogEnabled = nullptr;
    Engine::OptionButton* LogLevel = nullptr;
    Engine::Button* OpenLogsFolder = nullptr;
    Engine::Button* CreateZipFile = nullptr;
    ButtonRemapTabContainer* ButtonRemapTab = nullptr;
    Engine::Control* DescriptionPanel = nullptr;
    Engine::Label* Description = nullptr;
    Engine::Control* ControllerContainer = nullptr;
    Engine::Button* CancelButton = nullptr;
    Engine::Button* RestoreDefaultButton = nullptr;
    Engine::Button* ApplyButton = nullptr;
    Engine::Button* SaveButton = nullptr;

    // The open jukebox dialog, while one is open.
    JukeboxDialog* GetJukebox() const;
    bool IsClosed() const { return _Closed; }
    // Hides the dialog, which frees it and calls the opener's callback.
    void Close();

    Engine::Signal<> Closed;

    Engine::Vector2 GetMinimumSize() const override;

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;
    void OnVisibilityChanged() override;

private:
    // One control bound to a settings key.
    struct Binding {
        std::string section;
        std::string key;
        Engine::Control* control = nullptr;
    };

    void FindControls();
    void Connect();
    void ConnectDescriptions();
    bool HandleTabAction(Engine::InputEvent& event);
    bool IsCapturingBinding() const;
    void OnTabChanged(int tab);
    void OnCheckToggled(const Binding& binding);
    void OnListSelected(const Binding& binding);
    void OnLanguageSelected();
    void OnSpinChanged();
    void OnVolumeChanged(const Binding& binding);
    void OnVolumeDragEnded(const Binding& binding, bool changed);
    void OnMuteToggled(const Binding& binding);
    void ApplyPendingChanges();
    void RememberOriginals();
    void RefreshControllerHints();
    void SuppressSoundsThisFrame() const;
    void AfterPromptInWindow() const;
    void RaiseAboveWindow(Engine::Control* opened) const;
    // What the control would show for `value`, compared with what it shows now.
    bool ShowsValue(const Binding& binding, const Engine::ConfigValue& value) const;
    bool ShowsBaseline(const Binding& binding) const { return ShowsValue(binding, Baseline(binding.section, binding.key)); }
    Engine::ConfigValue Baseline(const std::string& section, const std::string& key) const;
    // Records the control's value, or forgets the key while the control shows its baseline.
    void Record(const Binding& binding);
    Engine::ConfigValue ControlValue(const Binding& binding) const;
    const Binding* FindBinding(const Engine::Control* control) const;

    Form _Form;
    std::vector<Binding> _Bindings;
    std::function<void()> _OnFinish;
    Engine::WeakRef<JukeboxDialog> _Jukebox;
    Engine::Container* _Content = nullptr;
    bool _Closed = false;
    bool _DescriptionsConnected = false;
};
