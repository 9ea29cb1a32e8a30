// The options dialog of phone builds: three tabs (Display, Audio, Gameplay), each a list that a
// finger drags, and Cancel and Save. Every control writes into a working copy of the settings
// (a scratch GameConfig that never writes "game.cfg" itself); audio values are also written
// live so they are heard at once, and the language and frame cap are previewed at once. Save
// copies the working copy into the live settings (which then write "game.cfg" once); Cancel
// writes the restore values (re-read from the live settings at every refresh) back. Closing
// puts frame cap, v-sync and language back from the live settings. Window mode, v-sync, frame
// cap and both locales change only through SettingsEnvironment. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Engine/Core/Signal.h"
#include "Engine/Files/ConfigValue.h"
#include "UI/Dialog/ModalPrompt.h"

namespace Engine {
class Button;
class CheckBox;
class HSlider;
class OptionButton;
class TabContainer;
}
class DragScroller;
class GameConfig;
class JukeboxDialog;

class MobileOptionsDialog : public ModalPrompt {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/MobileOptionsDialog";
    static constexpr const char* PopupVariation = "MobileOptionPopupMenu";
    static constexpr std::array<const char*, 3> c_TabOptionKeys = {"Display", "Audio", "Gameplay"};
    static constexpr std::array<const char*, 3> c_TabTitles = {"DIALOG_OPTIONS_TAB_GRAPHICS", "DIALOG_OPTIONS_TAB_AUDIO",
                                                               "DIALOG_OPTIONS_TAB_GAMEPLAY"};
    // The frame-cap list's items, in order.
    static constexpr std::array<int, 5> c_FpsCaps = {0, 30, 60, 120, 240};
    // The item a stored cap shows, and the cap an item stores.
    static int FpsCapToIndex(std::int64_t cap);
    static int IndexToFpsCap(int index);

    MobileOptionsDialog();
    ~MobileOptionsDialog() override;

    // Opens on `parent` (the main canvas when none); null (and an error line) when it cannot.
    static MobileOptionsDialog* Show(std::function<void()> on_closed = nullptr, Engine::Node* parent = nullptr);

    void Refresh();
    Engine::ConfigValue GetConfigValue(const std::string& key, const std::string& section = {},
                                       const Engine::ConfigValue& fallback = {}) const;
    Engine::ConfigValue GetOriginalConfigValue(const std::string& key, const std::string& section = {},
                                               const Engine::ConfigValue& fallback = {}) const;
    void Save(bool close_dialog = true);
    void Cancel();
    void Close();

    std::unique_ptr<GameConfig> TempConfig;
    std::map<std::string, std::string> LanguageMap;
    bool InputGate = true;

    Engine::TabContainer* Tabs = nullptr;
    Engine::OptionButton* Language = nullptr;
    Engine::OptionButton* FpsCap = nullptr;
    Engine::CheckBox* Vsync = nullptr;
    Engine::CheckBox* LowEffectsMode = nullptr;
    Engine::CheckBox* ScientificNotation = nullptr;
    Engine::HSlider* MasterVolume = nullptr;
    Engine::HSlider* MusicVolume = nullptr;
    Engine::CheckBox* MusicMuted = nullptr;
    Engine::HSlider* UISFXVolume = nullptr;
    Engine::CheckBox* UISFXMuted = nullptr;
    Engine::HSlider* InGameSFXVolume = nullptr;
    Engine::CheckBox* InGameSFXMuted = nullptr;
    Engine::Button* JukeboxBtn = nullptr;
    Engine::CheckBox* ShowDamageNumbers = nullptr;
    Engine::CheckBox* HealthAlert = nullptr;
    Engine::CheckBox* MuteTicketDrop = nullptr;
    Engine::CheckBox* StickyTargeting = nullptr;
    Engine::CheckBox* DpsMeterOverkill = nullptr;
    Engine::OptionButton* MobileUpgradeClick = nullptr;
    Engine::Button* CancelButton = nullptr;
    Engine::Button* SaveButton = nullptr;

    JukeboxDialog* GetJukebox() const { return _Jukebox.Get(); }
    bool IsClosed() const { return _Closed; }
    const std::map<std::string, double>& GetRestoreVolumes() const { return _OrigVolumeValues; }
    const std::map<std::string, bool>& GetRestoreFlags() const { return _OrigMutedValues; }

    Engine::Signal<> Closed;

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;

private:
    struct Check {
        const char* key;
        Engine::CheckBox* box;
    };
    struct Volume {
        const char* key;
        Engine::HSlider* slider;
    };
    std::array<Check, 11> Checks() const;
    std::array<Volume, 4> Volumes() const;
    void OnChecked(const char* key, bool on);
    void OnVolumeChanged(const char* key, double value);
    void OnLanguageChosen();
    void OnJukeboxPressed();
    void FeedScroller(const Engine::InputEvent& event);

    std::map<std::string, double> _OrigVolumeValues;
    std::map<std::string, bool> _OrigMutedValues;
    std::array<std::unique_ptr<DragScroller>, 3> _Scrollers;
    std::function<void()> _OnClosed;
    Engine::WeakRef<JukeboxDialog> _Jukebox;
    bool _Connected = false;
    bool _Closed = false;
};
