// Option values and the display texts of settings and their options.
#include "Global/ConfigItemOption.h"

#include <cctype>

#include "Engine/Translation/TranslationServer.h"
#include "Global/Log.h"

namespace {
// The translator is created on first use, so it exists even when another file's static
// initialisation installs one.
ConfigTranslator& Translator() {
    static ConfigTranslator translator;
    return translator;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    // toupper needs an unsigned value; a plain char holding a UTF-8 byte may be negative.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

void SetConfigTranslator(ConfigTranslator translator) { Translator() = std::move(translator); }

std::string TranslateConfigText(const std::string& key) {
    return Translator() ? Translator()(key) : Engine::TranslationServer::Get().Translate(key);
}

std::string ConfigDisplayName(std::string_view prefix, std::string_view key) {
    const std::string full = std::string(prefix) + Upper(key);
    std::string text = TranslateConfigText(full);
    // A text that still begins with the prefix counts as untranslated, because a missing key comes
    // back as itself. Position 0 makes rfind test the start alone.
    if (text.rfind(prefix, 0) != 0) return text;
#ifdef CLATTERMOOR_DEVELOPER_BUILD
    static const Log log("Config");
    log.Error("Translation key needed for this config item: {}", full);
#endif
    std::string name;
    bool startOfWord = true;
    // "CONFIG_ITEM_NAME_FPS_CAP" leaves "FPS_CAP" here and comes out as "Fps Cap".
    for (const char c : std::string_view(text).substr(prefix.size())) {
        if (c == '_') {
            // Leading or doubled underscores add no extra space; a trailing one is trimmed after
            // the loop.
            if (!name.empty() && name.back() != ' ') name += ' ';
            startOfWord = true;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        name += static_cast<char>(startOfWord ? std::toupper(u) : std::tolower(u));
        startOfWord = false;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

std::string ConfigDescription(std::string_view prefix, std::string_view key) {
    const std::string full = std::string(prefix) + Upper(key);
    std::string text = TranslateConfigText(full);
    return text.rfind(prefix, 0) == 0 ? std::string() : text;
}

void ConfigItemOption::SetValue(Engine::ConfigValue value) {
    _Value = std::move(value);
    ConfigItemOptionUpdated.Emit();
}
