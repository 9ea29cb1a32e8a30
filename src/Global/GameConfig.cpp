// The settings table, its file, the update chain and the typed getters.
#include "Global/GameConfig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "Engine/Core/Deferred.h"
#include "Engine/Files/ConfigFile.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Global/Log.h"
#include "Global/SettingsEnvironment.h"
#include "Util/DamagedFile.h"

using Engine::ConfigValue;

namespace {

const Log s_Log("Config");

constexpr std::string_view Display = "Display";
constexpr std::string_view Audio = "Audio";
constexpr std::string_view Gameplay = "Gameplay";
constexpr std::string_view Advanced = "Advanced";
constexpr std::string_view UserDefined = "UserDefined";

// The platform's usual tolerance for comparing reals.
constexpr double OpacityEpsilon = 0.00001;

std::string UserPath(std::string_view file) { return "user://" + std::string(file); }

std::string FullPath(std::string_view file) {
    const std::string path = Engine::FilePaths::Globalize(UserPath(file));
    return path.empty() ? UserPath(file) : path;
}

// Texts as they are, everything else in the file notation.
std::string ValueText(const ConfigValue& value) {
    if (value.GetType() == ConfigValue::Type::String) return value.AsString();
    return Engine::ConfigFile::Encode(value);
}

// NaN is not brought into range by this, so both callers deal with it themselves.
double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

bool IsPhone(const std::string& os) { return os == "Android" || os == "iOS"; }

// A file value of another kind than the setting's: an integer for a real (or the reverse) is
// converted, anything else is refused (false).
bool FitToType(const ConfigValue& fileValue, const ConfigValue& reference, ConfigValue& out) {
    using T = ConfigValue::Type;
    // A setting whose reference is nil has no fixed kind and takes whatever the file holds.
    if (reference.IsNil() || fileValue.GetType() == reference.GetType()) {
        out = fileValue;
        return true;
    }
    if (reference.GetType() == T::Real && fileValue.GetType() == T::Int) {
        // A volume written as 1 in the file becomes 1.0, so it keeps the kind its setting is
        // declared with.
        out = ConfigValue(static_cast<double>(fileValue.AsInt()));
        return true;
    }
    if (reference.GetType() == T::Int && fileValue.GetType() == T::Real) {
        const double v = fileValue.AsReal();
        // The largest 64-bit integer is about 9.22e18, so this bound keeps llround from
        // overflowing. NaN and infinity are refused as well.
        if (!std::isfinite(v) || std::abs(v) > 9.0e18) return false;
        // Rounds to the nearest integer, halves away from zero: 59.6 for "fps_cap" becomes 60.
        out = ConfigValue(static_cast<std::int64_t>(std::llround(v)));
        return true;
    }
    return false;
}

} // namespace

// The section keeps ownership of the item. Loading can replace items of the UserDefined section,
// so a pointer to one of those must not be kept across a load.
ConfigItem* GameConfig::Section::Find(std::string_view key) const {
    for (const auto& item : items)
        if (item->key == key) return item.get();
    return nullptr;
}

GameConfig::GameConfig(bool scratchCopy) : _Scratch(scratchCopy) {
    // The names must be set before the first AddItem, which looks its section up by name and uses
    // the result without a null check.
    for (std::size_t i = 0; i < _Sections.size(); ++i) _Sections[i].name = std::string(c_ConfigSections[i]);

    // The empty value means no choice was made; ApplyConfigSettings then uses the system locale.
    AddItem(Display, "language", "",
            {{"language_not_set", ""},
             {"language_en_us", "en_US"},
             {"language_es_es", "es_ES"},
             {"language_fr_fr", "fr_FR"},
             {"language_de_de", "de_DE"},
             {"language_pt_br", "pt_BR"},
             {"language_it_it", "it_IT"},
             {"language_pl_pl", "pl_PL"},
             {"language_ja_jp", "ja_JP"},
             {"language_zh_cn", "zh_CN"},
             {"language_ko_kr", "ko_KR"},
             {"language_ru_ru", "ru_RU"}});
    // The numbers are the window modes that ApplyConfigSettings compares with the window's current
    // one, so they can't be renumbered to match the order of the choices.
    AddItem(Display, "display_mode", 0, {{"windowed", 0}, {"fullscreen", 4}, {"borderless", 3}});
    AddItem(Display, "fps_cap", 60);
    AddItem(Display, "vsync", 0,
            {{"vsync_disabled", 0}, {"vsync_adaptive", 2}, {"vsync_mailbox", 3}, {"vsync_enabled", 1}});
    AddItem(Display, "low_effects_mode", false);
    AddItem(Display, "scientific_notation", false);
    AddItem(Display, "show_modern_stats", true);

    AddItem(Audio, "master_volume", 1.0);
    // The volume getters repeat this default and those of the other two sound groups as their
    // fallbacks; change them together.
    AddItem(Audio, "music_volume", 0.3);
    AddItem(Audio, "music_muted", false);
    AddItem(Audio, "sound_effect_volume", 0.75);
    AddItem(Audio, "sound_effect_muted", false);
    AddItem(Audio, "in_game_sfx_volume", 0.43);
    AddItem(Audio, "in_game_sfx_muted", false);
    AddItem(Audio, "dim_music_roll", true);

    AddItem(Gameplay, "show_damage_numbers", true);
    AddItem(Gameplay, "pause_joypad_disc", true);
    AddItem(Gameplay, "minimize_alert", true);
    AddItem(Gameplay, "health_alert", true);
    AddItem(Gameplay, "sticky_targeting", true);
    AddItem(Gameplay, "enable_3x_speed", false);
    AddItem(Gameplay, "dps_meter_overkill", true);
    AddItem(Gameplay, "dont_show_allornothing_confirmation", false);
    AddItem(Gameplay, "ignore_inputs_minimized", true);
    AddItem(Gameplay, "auto_skip_allin", false);
    AddItem(Gameplay, "mute_ticket_drop", false);
    // Maps a carriage key to its opacity. It starts empty because a carriage at full opacity has
    // no entry.
    AddItem(Gameplay, "carriage_effect_opacity", Engine::ConfigDictionary{});
    AddItem(Gameplay, "dps_meter_tick_rate", 1.0);
    AddItem(Gameplay, "max_gold_exponent", DefaultMaxGoldExponent);
    // The enum's number must be among the choices below, or ConfigItem would put the first one, 0,
    // in its place.
    AddItem(Gameplay, "mobile_upgrade_click", static_cast<int>(MobileUpgradeClickBehavior::DoubleClickUpgrade),
            {{"mobile_upgrade_click_select", 0}, {"mobile_upgrade_click_single", 1}, {"mobile_upgrade_click_double", 2}});

    AddItem(Advanced, "log_enabled", true);
    AddItem(Advanced, "log_level", 2,
            {{"log_level_trace", 0},
             {"log_level_debug", 1},
             {"log_level_info", 2},
             {"log_level_warning", 3},
             {"log_level_error", 4}});
    AddItem(Advanced, "create_backup_file", true);

    // Only the table's items drive the chain; items added later (unknown keys, copies) do not.
    for (auto& section : _Sections)
        for (auto& item : section.items) item->ConfigItemUpdated.Connect(this, [this] { OnItemUpdated(); });
}

GameConfig::~GameConfig() = default;

// The section name must be one of the known ones. The returned pointer survives later additions,
// since the vector holds unique_ptrs and the item itself doesn't move. Duplicate keys are not
// checked; Find would return the earlier one.
ConfigItem* GameConfig::AddItem(std::string_view section, std::string key, ConfigValue value,
                                const ConfigItem::OptionList& options) {
    Section* s = FindSection(section);
    s->items.push_back(std::make_unique<ConfigItem>(std::move(key), std::move(value), options));
    return s->items.back().get();
}

GameConfig::Section* GameConfig::FindSection(std::string_view name) {
    for (auto& s : _Sections)
        if (s.name == name) return &s;
    return nullptr;
}

const GameConfig::Section* GameConfig::GetSection(std::string_view name) const {
    // The cast only lets both versions share one search; FindSection changes nothing.
    return const_cast<GameConfig*>(this)->FindSection(name);
}

void GameConfig::OnItemUpdated() {
    // However many items change in a frame, the file is written once at its end. A scratch
    // copy writes nothing: a cancelled dialog must leave the player's file as it was.
    if (!_Scratch && !_SavePending) {
        // Set before the call is queued, so further changes in the same frame find it set and
        // queue nothing more.
        _SavePending = true;
        // The model may be destroyed before the end of the frame. The weak pointer doesn't keep it
        // alive, and the captured this is used only after both the lock and the alive flag have
        // passed.
        Engine::CallDeferred([life = std::weak_ptr<Engine::ObjectLife>(GetLife()), this] {
            const auto alive = life.lock();
            if (alive && alive->alive) RunQueuedSave();
        });
    }
    // Listeners hear of each change at once, on scratch copies too; only the writing waits.
    ConfigUpdated.Emit();
}

void GameConfig::RunQueuedSave() {
    if (!_SavePending) return; // an explicit save of the file already ran this frame
    Save();
}

// ---- the file ----

Engine::ErrorCode GameConfig::LoadFromFile(std::string_view file) {
    // Set when the file is there; cleared again once it has loaded.
    _DamagedFile = Engine::FileSystem::Exists(UserPath(file)) ? std::string(file) : std::string();
    Engine::ConfigFile cfg;
    // Loading goes through a separate ConfigFile, so a failure here leaves the settings of the
    // model as they were.
    if (const Engine::ErrorCode err = cfg.Load(UserPath(file)); err != Engine::ErrorCode::Ok) {
        // No file is a first start, not an error.
        if (err == Engine::ErrorCode::FileNotFound) s_Log.Info("Unable to open config file '{}': {}", FullPath(file), Log::ErrorCodeToString(err));
        else s_Log.Error("Unable to open config file '{}': {}", FullPath(file), Log::ErrorCodeToString(err));
        if (err == Engine::ErrorCode::ParseError)
            s_Log.Error("Config file '{}' is damaged at line {}: {}", FullPath(file), cfg.GetErrorLine(),
                        cfg.GetErrorMessage());
        // A file that is there but cannot be read is kept aside before anything replaces it.
        if (!_DamagedFile.empty() && DamagedFile::CopyAside(UserPath(file), "settings file", s_Log)) _DamagedFile.clear();
        // If the copy aside failed, _DamagedFile still holds the name, and Save then has to put
        // the file aside before writing over it.
        return err;
    }
    _DamagedFile.clear();

    bool saveNeeded = false;
    for (const std::string& sectionName : cfg.GetSections()) {
        Section* section = FindSection(sectionName);
        // The keys of an unknown section are not taken into the model. As Save writes only what
        // the model holds, they are gone from the file after the next rewrite.
        if (!section) {
            s_Log.Warn("Section in config file not found in GameConfig: {}", sectionName);
            continue;
        }
        for (const std::string& key : cfg.GetKeys(sectionName)) {
            const ConfigValue& fileValue = *cfg.Find(sectionName, key);
            if (ConfigItem* item = section->Find(key)) {
                ConfigValue value;
                // Measured against the default, whose kind is the one the setting was declared
                // with, not against the current value.
                if (!FitToType(fileValue, item->GetDefaultValue(), value)) {
                    // A hand-edited value of the wrong kind would make every typed reader
                    // misread it; the default takes its place and the file is corrected.
                    s_Log.Warn("Type mismatch in config item '{}'! Proposed new value = '{}', existing value = '{}'", key,
                               ValueText(fileValue), ValueText(item->GetDefaultValue()));
                    value = item->GetDefaultValue();
                    saveNeeded = true;
                } else if (!(value == fileValue)) {
                    // The value was converted on the way in, for example 59.6 to 60, so the file
                    // is rewritten to hold what the model holds.
                    saveNeeded = true;
                }
                // For items of the table this emits ConfigUpdated at once, while later keys are
                // still unread, and on a live model it queues a save for the end of the frame.
                item->SetValue(std::move(value));
                continue;
            }
            // A key its section doesn't know is kept under UserDefined, so it survives the next
            // save, though under that heading.
            Section* user = FindSection(UserDefined);
            // The same unknown key may appear in two sections. Removing the earlier item first
            // leaves one entry, with the value read last.
            std::erase_if(user->items, [&](const std::unique_ptr<ConfigItem>& i) { return i->key == key; });
            user->items.push_back(std::make_unique<ConfigItem>(key, fileValue));
            if (sectionName != UserDefined)
                s_Log.Warn("Variable in config file under section '{}' not in GameConfig: {}", sectionName, key);
        }
    }

    // Missing fields: the first one found marks the whole file for a rewrite.
    bool missing = false;
    for (const auto& section : _Sections) {
        // Happens when an unknown key was just moved here from another section: the file has no
        // such heading yet and needs the rewrite.
        if (section.name == UserDefined && !cfg.HasSection(UserDefined) && !section.items.empty()) {
            s_Log.Warn("[{}] not found in config file, saving latest config to file.", section.name);
            missing = true;
            break;
        }
        for (const auto& item : section.items)
            if (!cfg.HasKey(section.name, item->key)) {
                // This is how a setting new to the table reaches an existing file: the item still
                // has its default, and the rewrite adds it.
                s_Log.Warn("[{}] {} not found in config file, saving latest config to file.", section.name, item->key);
                missing = true;
                break;
            }
        if (missing) break;
    }
    if (missing || saveNeeded) {
        // Writes back to the file just read. For the default file this also cancels the save
        // queued by the SetValue calls above. A failed write is logged, but the load still counts
        // as done, since the values are in memory.
        if (const Engine::ErrorCode err = Save(file); err != Engine::ErrorCode::Ok)
            s_Log.Error("Unable to save config file in _CheckConfigFileForMissingFields: {}", Log::ErrorCodeToString(err));
    }
    return Engine::ErrorCode::Ok;
}

Engine::ErrorCode GameConfig::Create(std::string_view file) {
    const std::string os = SettingsEnvironment::Get().GetOSName();
    if (IsPhone(os)) {
        // Current values only: the defaults stay the desktop ones.
        GetItem("fps_cap", Display)->SetValue(30);
        // Only the two phone systems get here, so 0.8 is the Android value. On iOS, music at its
        // default of 0.3 then plays at 0.4 * 0.3 = 0.12.
        GetItem("master_volume", Audio)->SetValue(os == "iOS" ? 0.4 : 0.8);
        GetItem("in_game_sfx_volume", Audio)->SetValue(0.2);
    }
    // The changes above have queued a save on a live model; writing the default file here drops
    // it, so the file isn't written twice.
    return Save(file);
}

Engine::ErrorCode GameConfig::Save(std::string_view file) {
    // Starts empty rather than from the old file, so whatever the model doesn't hold disappears
    // from it.
    Engine::ConfigFile cfg;
    for (const auto& section : _Sections) {
        // An empty UserDefined section gets no heading; the check for missing fields in
        // LoadFromFile accepts that.
        if (section.name == UserDefined && section.items.empty()) continue;
        for (const auto& item : section.items) cfg.SetValue(section.name, item->key, item->GetValue());
    }
    // Cleared before the write, so a failed save isn't tried again at the end of the frame; the
    // next change queues a new one. Writing to another file leaves the default file's queued save
    // in place.
    if (file == DefaultFile) _SavePending = false;
    if (!_DamagedFile.empty() && file == _DamagedFile) {
        // The damaged file has to be out of the way before its name is reused. If that fails,
        // nothing is written, and _DamagedFile keeps the name so that the next save tries again.
        if (const Engine::ErrorCode err = DamagedFile::KeepAside(UserPath(file), "settings file", s_Log);
            err != Engine::ErrorCode::Ok)
            return err;
        _DamagedFile.clear();
    }
    const Engine::ErrorCode err = cfg.Save(UserPath(file));
    if (err != Engine::ErrorCode::Ok)
        s_Log.Error("Unable to save config file '{}': {}", FullPath(file), Log::ErrorCodeToString(err));
    return err;
}

bool GameConfig::CopyTo(GameConfig& target, bool saveIfChanges) {
    bool changed = false;
    // Sections are paired by index, which works because both models name theirs from the same list
    // in the same order.
    for (std::size_t i = 0; i < _Sections.size(); ++i) {
        Section& mine = _Sections[i];
        Section& theirs = target._Sections[i];
        for (const auto& item : mine.items) {
            if (ConfigItem* other = theirs.Find(item->key)) {
                if (!(other->GetValue() == item->GetValue())) {
                    // Set without a signal, so the target's listeners don't see a half-copied
                    // model. They get a single ConfigUpdated once the loop is done, and no save is
                    // queued for the target.
                    other->SetRawValue(item->GetValue());
                    changed = true;
                }
            } else {
                // The new item takes the current value as its default too, as the constructor
                // copies it. Items that only the target has are left alone; nothing is removed.
                theirs.items.push_back(std::make_unique<ConfigItem>(item->key, item->GetValue(), item->GetOptionList()));
                changed = true;
            }
        }
    }
    if (!changed) return false;
    target.ConfigUpdated.Emit();
    if (saveIfChanges) {
        // The live model writes its own content: a scratch copy may lack keys the live one holds.
        GameConfig& writer = (_Scratch && !target._Scratch) ? target : *this;
        // From scratch to live the target writes, and from a live model this one does. Between two
        // scratch copies the writer is scratch itself, and no file is touched.
        if (!writer._Scratch) writer.Save();
    }
    return true;
}

// ---- applying ----

void GameConfig::ApplyConfigSettings(const std::string& systemLocale, int windowId, bool forceFullscreen) {
    SettingsEnvironment& env = SettingsEnvironment::Get();
    constexpr int Windowed = 0, Minimized = 1, Maximized = 2, Borderless = 3, Fullscreen = 4;
    const int current = env.GetWindowMode(windowId);
    if (forceFullscreen) {
        // A window that already fills the screen in either way is left as it is. The stored
        // "display_mode" is neither read nor changed here.
        if (current != Borderless && current != Fullscreen) env.SetWindowMode(windowId, Borderless);
    } else {
        // A minimised or maximised window counts as windowed. With "display_mode" 0 and a
        // maximised window both sides are 0, so applying the settings doesn't shrink it.
        const int effective = (current == Minimized || current == Maximized) ? Windowed : current;
        const int wanted = static_cast<int>(GetValue("display_mode", Display, 0).AsInt(0));
        if (wanted != effective) env.SetWindowMode(windowId, wanted);
    }
    env.SetVSyncMode(windowId, static_cast<int>(GetValue("vsync", Display, 0).AsInt(0)));
    env.SetMaxFps(static_cast<int>(GetValue("fps_cap", Display, 60).AsInt(60)));

    const std::string language = GetValue("language", Display, "").AsString();
    if (language.empty()) {
        // With no language chosen and no system locale given, the current locale stays.
        if (!systemLocale.empty()) env.SetLocale(systemLocale);
    } else {
        env.SetLocale(language);
    }
    // Read back from the environment, so the log shows the locale in force, not the one asked for.
    const std::string locale = env.GetLocale();
    s_Log.Info("Locale set to {} ({})", env.GetLocaleName(locale), locale);
}

// ---- values ----

ConfigItem* GameConfig::GetItem(std::string_view configKey, std::string_view section) const {
    // A known section confines the search to itself, even when the key isn't in it. An empty or
    // unknown name searches all sections, and the first match in their order wins.
    if (const Section* s = GetSection(section)) return s->Find(configKey);
    for (const auto& s : _Sections)
        if (ConfigItem* item = s.Find(configKey)) return item;
    return nullptr;
}

ConfigValue GameConfig::GetValue(std::string_view configKey, std::string_view section,
                                 const ConfigValue& defaultValue) const {
#ifdef CLATTERMOOR_DEVELOPER_BUILD
    if (configKey.empty()) s_Log.Error("No config key given!");
    if (!section.empty() && !GetSection(section)) s_Log.Error("Bad section given: {}", section);
#endif
    const ConfigItem* item = GetItem(configKey, section);
    if (!item) {
#ifdef CLATTERMOOR_DEVELOPER_BUILD
        s_Log.Error("Bad config key given: {}", configKey);
#endif
        // The fallback stands in for a missing item only. A value of an unexpected kind is
        // returned as it is, which is why the typed getters pass a fallback to AsInt, AsReal and
        // AsBool as well.
        return defaultValue;
    }
    return item->GetValue();
}

bool GameConfig::SetValue(std::string_view configKey, const ConfigValue& newValue, std::string_view section) {
    ConfigItem* item = GetItem(configKey, section);
    if (item) {
        // Only reported; the change goes on and is judged by the kind of the current value below.
        if (item->GetValue().GetType() != item->GetDefaultValue().GetType())
            s_Log.Error("Type mismatch in config item '{}'! Existing value = '{}', default value = '{}'", configKey,
                        ValueText(item->GetValue()), ValueText(item->GetDefaultValue()));
        // Stricter than loading: an integer 1 for "master_volume" is refused here, while the same
        // 1 in the file becomes 1.0.
        if (newValue.GetType() != item->GetValue().GetType()) {
            s_Log.Error("Type mismatch in config item '{}'! Proposed new value = '{}', existing value = '{}'", configKey,
                        ValueText(newValue), ValueText(item->GetValue()));
            // Dropping the pointer sends a wrong kind down the same path as an unknown key.
            item = nullptr;
        }
    }
    if (!item) {
#ifdef CLATTERMOOR_DEVELOPER_BUILD
        s_Log.Error("Invalid parameters for SetValue({}, {}, {})", configKey, ValueText(newValue), section);
#endif
        return false;
    }
    // Setting an equal value still emits the signal and, on a live model, queues a save.
    item->SetValue(newValue);
    s_Log.Debug("SetValue({}, {}, {})", configKey, ValueText(newValue), section);
    return true;
}

double GameConfig::Volume(std::string_view volumeKey, std::string_view mutedKey, double defaultVolume) const {
    // Muting leaves the stored volume alone, so unmuting brings back the old loudness.
    if (GetValue(mutedKey, Audio, false).AsBool(false)) return 0.0;
    // The master scales each group: a master of 0.5 and effects at 0.75 give 0.375.
    return GetValue("master_volume", Audio, 1.0).AsReal(1.0) * GetValue(volumeKey, Audio, defaultVolume).AsReal(defaultVolume);
}

double GameConfig::GetMusicVolume() const { return Volume("music_volume", "music_muted", 0.3); }
double GameConfig::GetSFXVolume() const { return Volume("sound_effect_volume", "sound_effect_muted", 0.75); }
double GameConfig::GetInGameSFXVolume() const { return Volume("in_game_sfx_volume", "in_game_sfx_muted", 0.43); }

double GameConfig::GetCarriageEffectOpacity(std::string_view carriageKey, double defaultValue) const {
    const ConfigItem* item = GetItem("carriage_effect_opacity", Gameplay);
    const ConfigValue* entry = item ? item->GetValue().Find(carriageKey) : nullptr;
    double v = defaultValue;
    // Loading checks only that the setting is a dictionary, not what its entries hold, so a
    // hand-written integer is accepted here and any other kind leaves the caller's default.
    if (entry && entry->GetType() == ConfigValue::Type::Real) v = entry->AsReal();
    else if (entry && entry->GetType() == ConfigValue::Type::Int) v = static_cast<double>(entry->AsInt());
    return std::isnan(v) ? 1.0 : Clamp01(v);
}

void GameConfig::SetCarriageEffectOpacity(std::string_view carriageKey, double opacity) {
    ConfigItem* item = GetItem("carriage_effect_opacity", Gameplay);
    if (!item || std::isnan(opacity)) return;
    opacity = Clamp01(opacity);
    // Against what game.cfg holds, not its clamped reading: a hand-edited 1.7 reads as 1.0 but
    // must still give way to 1.0 (no entry). No entry stands for full opacity.
    const ConfigValue* entry = item->GetValue().Find(carriageKey);
    // NaN stands for an entry that isn't a number. Comparisons with NaN are false, so the early
    // return below isn't taken and the entry gets replaced.
    double stored = entry ? std::numeric_limits<double>::quiet_NaN() : 1.0;
    if (entry && entry->GetType() == ConfigValue::Type::Real) stored = entry->AsReal();
    else if (entry && entry->GetType() == ConfigValue::Type::Int) stored = static_cast<double>(entry->AsInt());
    // Asking for 0.500001 where 0.5 is stored ends here: no signal and no save.
    if (std::abs(opacity - stored) < OpacityEpsilon) return;
    Engine::ConfigDictionary dict;
    // The change is made on a copy, because the item hands out its value as const and only
    // SetValue emits the signal that leads to the save.
    if (const Engine::ConfigDictionary* old = item->GetValue().AsDictionary()) dict = *old;
    std::erase_if(dict, [&](const auto& entry) { return entry.first == carriageKey; });
    // Full opacity is stored by leaving the entry out, so the dictionary holds just the carriages
    // that differ from it.
    if (std::abs(opacity - 1.0) >= OpacityEpsilon) dict.emplace_back(std::string(carriageKey), opacity);
    item->SetValue(ConfigValue(std::move(dict)));
}

bool GameConfig::ShouldCreateBackupFile() const { return GetValue("create_backup_file", Advanced, true).AsBool(true); }

std::int64_t GameConfig::GetMaxGoldExponent() const {
    const ConfigValue v = GetValue("max_gold_exponent", Gameplay, DefaultMaxGoldExponent);
    const std::int64_t exponent = v.AsInt(DefaultMaxGoldExponent);
    // The limit applies on reading only; the stored number stays as the player wrote it.
    return std::clamp(exponent, MinimumMaxGoldExponent, MaximumMaxGoldExponent);
}

// ---- system locale ----

std::string GameConfig::GetSystemLocale() { return GetSystemLocale(SettingsEnvironment::Get().GetOSLocaleText()); }

std::string GameConfig::GetSystemLocale(std::string_view text) {
    // "de_DE.UTF-8@euro": the encoding and the modifier say nothing about the language.
    text = text.substr(0, text.find_first_of(".@"));
    // Also reached by a text such as ".UTF-8", which is empty once the encoding is cut off.
    if (text.empty() || text == "C" || text == "POSIX") return "en";
    std::vector<std::string_view> parts;
    // Splits at the underscores and adds at least one part, so front() below is valid. Doubled or
    // trailing underscores give empty parts, which the length test drops.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('_', start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::string result(parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        // Looks for a country code and passes over script names: in "zh_Hans_CN" the four-letter
        // "Hans" is skipped and "CN" gives "zh_cn".
        if (part.size() < 2 || part.size() > 3) continue;
        // Digits have no lower case and pass, so "es_419" keeps its region.
        if (!std::all_of(part.begin(), part.end(), [](char c) { return std::toupper(static_cast<unsigned char>(c)) == c; }))
            continue;
        result += '_';
        for (const char c : part) result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The first matching part ends the search; the result has one region at most.
        break;
    }
    return result;
}
