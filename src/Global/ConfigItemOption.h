// One choice of a setting (for example "vsync_mailbox"): the value it gives the setting and the
// translated name and description the options dialogs show.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Engine/Core/Signal.h"
#include "Engine/Files/ConfigValue.h"

// The translation of a key: the table's text, or the key itself when the table has none.
using ConfigTranslator = std::function<std::string(const std::string&)>;
// The engine's translation tables serve unless another translator is installed (tests);
// null puts the tables back.
void SetConfigTranslator(ConfigTranslator translator);
std::string TranslateConfigText(const std::string& key);
// The translation of prefix + upper-case key; when untranslated, the key's words ("vsync_mailbox"
// -> "Vsync Mailbox").
std::string ConfigDisplayName(std::string_view prefix, std::string_view key);
// The translation of prefix + upper-case key, empty when untranslated.
std::string ConfigDescription(std::string_view prefix, std::string_view key);

class ConfigItemOption {
public:
    ConfigItemOption(std::string key, Engine::ConfigValue value) : key(std::move(key)), _Value(std::move(value)) {}
    ConfigItemOption(const ConfigItemOption&) = delete;
    ConfigItemOption& operator=(const ConfigItemOption&) = delete;

    const std::string key;

    const Engine::ConfigValue& GetValue() const { return _Value; }
    void SetValue(Engine::ConfigValue value);

    std::string GetDisplayName() const { return ConfigDisplayName("CONFIG_ITEM_OPTION_NAME_", key); }
    std::string GetDescription() const { return ConfigDescription("CONFIG_ITEM_OPTION_DESC_", key); }

    Engine::Signal<> ConfigItemOptionUpdated;

private:
    Engine::ConfigValue _Value;
};
