// One setting of the settings model: its key as written in "game.cfg", its current and default
// value, the choices the options dialogs offer (none for free values) and its display texts.
// Every assignment of the value, even to the same value, emits ConfigItemUpdated; the model
// turns that into ConfigUpdated and a save at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Global/ConfigItemOption.h"

class ConfigItem {
public:
    using OptionList = std::vector<std::pair<std::string, Engine::ConfigValue>>;

    // When options are given and none holds the value, the first option's value becomes both
    // the value and the default.
    ConfigItem(std::string key, Engine::ConfigValue value, const OptionList& options = {});
    ConfigItem(const ConfigItem&) = delete;
    ConfigItem& operator=(const ConfigItem&) = delete;

    const std::string key;
    const std::vector<std::unique_ptr<ConfigItemOption>>& GetOptions() const { return _Options; }
    // The options as key and value, to build an equal item elsewhere.
    OptionList GetOptionList() const;

    const Engine::ConfigValue& GetValue() const { return _Value; }
    void SetValue(Engine::ConfigValue value);
    // Changes the value without the signal (copying between models).
    void SetRawValue(Engine::ConfigValue value) { _Value = std::move(value); }
    const Engine::ConfigValue& GetDefaultValue() const { return _DefaultValue; }

    void ResetToDefault() { SetValue(_DefaultValue); }
    // Index of the first option with this value; -1 when none (or no options).
    int IndexOf(const Engine::ConfigValue& value) const;

    std::string GetDisplayName() const { return ConfigDisplayName("CONFIG_ITEM_NAME_", key); }
    std::string GetDescription() const { return ConfigDescription("CONFIG_ITEM_DESC_", key); }

    Engine::Signal<> ConfigItemUpdated;

private:
    std::vector<std::unique_ptr<ConfigItemOption>> _Options;
    Engine::ConfigValue _Value;
    Engine::ConfigValue _DefaultValue;
};
