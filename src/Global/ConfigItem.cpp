// Settings items: construction against their options, and the change signal.
#include "Global/ConfigItem.h"

// A value found among the options is kept. With options 0, 4 and 3 and a value of 7, IndexOf gives
// -1 and 0 takes its place. The default is copied after that correction.
ConfigItem::ConfigItem(std::string key, Engine::ConfigValue value, const OptionList& options)
    : key(std::move(key)), _Value(std::move(value)) {
    for (const auto& [optionKey, optionValue] : options) {
        auto option = std::make_unique<ConfigItemOption>(optionKey, optionValue);
        // Changing an option's own value raises the item's signal but leaves _Value as it was.
        option->ConfigItemOptionUpdated.Connect([this] { ConfigItemUpdated.Emit(); });
        _Options.push_back(std::move(option));
    }
    if (!_Options.empty() && IndexOf(_Value) < 0) _Value = _Options.front()->GetValue();
    _DefaultValue = _Value;
}

ConfigItem::OptionList ConfigItem::GetOptionList() const {
    OptionList list;
    for (const auto& option : _Options) list.emplace_back(option->key, option->GetValue());
    return list;
}

void ConfigItem::SetValue(Engine::ConfigValue value) {
    // Stored before the signal, so handlers already read the new value.
    _Value = std::move(value);
    ConfigItemUpdated.Emit();
}

int ConfigItem::IndexOf(const Engine::ConfigValue& value) const {
    for (std::size_t i = 0; i < _Options.size(); ++i)
        if (_Options[i]->GetValue() == value) return static_cast<int>(i);
    return -1;
}
