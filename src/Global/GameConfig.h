// The game's settings model: five named sections of typed settings, loaded from and saved to
// "game.cfg" in the user data folder. Every change emits ConfigUpdated at once and queues one
// save of the whole file for the end of the frame, however many settings changed in it.
//
// "game.cfg" (the engine's sectioned configuration text, Engine/Files/ConfigFile.h):
//   [Display]   language (text), display_mode (int), fps_cap (int), vsync (int),
//               low_effects_mode, scientific_notation, show_modern_stats (bool)
//   [Audio]     master_volume, music_volume (real), music_muted (bool), sound_effect_volume
//               (real), sound_effect_muted (bool), in_game_sfx_volume (real),
//               in_game_sfx_muted, dim_music_roll (bool)
//   [Gameplay]  show_damage_numbers, pause_joypad_disc, minimize_alert, health_alert,
//               sticky_targeting, enable_3x_speed, dps_meter_overkill,
//               dont_show_allornothing_confirmation, ignore_inputs_minimized, auto_skip_allin,
//               mute_ticket_drop (bool), carriage_effect_opacity (dictionary carriage key ->
//               real), dps_meter_tick_rate (real), max_gold_exponent, mobile_upgrade_click (int)
//   [Advanced]  log_enabled (bool), log_level (int), create_backup_file (bool)
//   [UserDefined] keys the file held that the game does not know; written only when non-empty.
// Every save writes all keys of the first four sections in this order; there is no version.
// A scratch copy (the phone options dialog's) never writes the file by itself. A file that is
// there but cannot be read is kept as "game.cfg.damaged" (Util/DamagedFile.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/Files/ConfigValue.h"
#include "Global/ConfigItem.h"

enum class MobileUpgradeClickBehavior { SelectOnly = 0, SingleClickUpgrade = 1, DoubleClickUpgrade = 2 };

class GameConfig : public Engine::Object {
public:
    static constexpr std::array<std::string_view, 5> c_ConfigSections = {"Display", "Audio", "Gameplay", "Advanced",
                                                                         "UserDefined"};
    static constexpr std::int64_t DefaultMaxGoldExponent = 99;
    static constexpr std::int64_t MinimumMaxGoldExponent = 72;
    static constexpr std::int64_t MaximumMaxGoldExponent = 999;
    static constexpr std::string_view DefaultFile = "game.cfg";

    struct Section {
        std::string name;
        std::vector<std::unique_ptr<ConfigItem>> items; // in file order
        ConfigItem* Find(std::string_view key) const;
    };

    // The live model saves "game.cfg" after changes; a scratch copy only edits itself.
    explicit GameConfig(bool scratchCopy = false);
    ~GameConfig() override;

    bool IsScratchCopy() const { return _Scratch; }

    // File names are inside the user data folder.
    Engine::ErrorCode LoadFromFile(std::string_view file = DefaultFile);
    Engine::ErrorCode Create(std::string_view file = DefaultFile);
    Engine::ErrorCode Save(std::string_view file = DefaultFile);

    // Copies every value of this model into the target (raw, no per-item signal); keys the target
    // lacks are added to it. Returns whether anything changed; then the target emits
    // ConfigUpdated and, with saveIfChanges, the live model of the two writes "game.cfg".
    bool CopyTo(GameConfig& target, bool saveIfChanges = false);

    // Window mode, vertical sync, frame cap and translation locale.
    void ApplyConfigSettings(const std::string& systemLocale = {}, int windowId = 0, bool forceFullscreen = false);

    // Without a section (or with an unknown one) the first section holding the key answers.
    Engine::ConfigValue GetValue(std::string_view configKey, std::string_view section = {},
                                 const Engine::ConfigValue& defaultValue = {}) const;
    // Refused (false) for an unknown key or a value of another type than the current one.
    bool SetValue(std::string_view configKey, const Engine::ConfigValue& newValue, std::string_view section = {});
    ConfigItem* GetItem(std::string_view configKey, std::string_view section = {}) const;
    // Null for a name that is not one of the five.
    const Section* GetSection(std::string_view name) const;

    double GetMusicVolume() const;
    double GetSFXVolume() const;
    double GetInGameSFXVolume() const;
    double GetCarriageEffectOpacity(std::string_view carriageKey, double defaultValue = 1.0) const;
    void SetCarriageEffectOpacity(std::string_view carriageKey, double opacity);
    bool ShouldCreateBackupFile() const;
    std::int64_t GetMaxGoldExponent() const;

    // The system's locale as a language code with an optional lower-case country ("en_us").
    static std::string GetSystemLocale();
    static std::string GetSystemLocale(std::string_view systemLocaleText);

    Engine::Signal<> ConfigUpdated;

private:
    Section* FindSection(std::string_view name);
    ConfigItem* AddItem(std::string_view section, std::string key, Engine::ConfigValue value,
                        const ConfigItem::OptionList& options = {});
    void OnItemUpdated();
    void RunQueuedSave();
    double Volume(std::string_view volumeKey, std::string_view mutedKey, double defaultVolume) const;

    std::array<Section, 5> _Sections;
    bool _Scratch = false;
    bool _SavePending = false;
    std::string _DamagedFile; // a damaged file that could not be copied aside: moved aside before its first save
};
