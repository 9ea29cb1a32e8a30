// Translation tables: upper-case keys to texts, one table per locale, read from the folder
// "translations/" of the game's data. Lookups fall back from the current locale to English,
// and from English to the key itself, so a missing text shows its key rather than nothing.
//
// File format (one file per locale, named after it: "en_US.csv", "pt_BR.csv"): UTF-8 CSV.
// - Lines starting with '#' are comments; blank lines are skipped.
// - The first other line is the header "key,text".
// - Each further row is key,text. A text holding commas, quotes or line breaks is quoted with
//   double quotes, and a quote inside it is doubled ("Say ""hi"", {name}").
// - Keys are upper case: letters A-Z, digits and '_'. The row "@name,<display name>" gives the
//   locale's name in its own language ("Deutsch"). Rows that break these rules are logged
//   with their line number and skipped; a later row for the same key replaces the earlier one.
// - Texts may hold named placeholders such as "{value}" or "{file}", filled by Format.
// English ("en_US") holds every key the game uses. The test that checks it finds the keys this
// way, so game code must name keys like this:
// - in C++ under src/ (the engine aside): as the literal first argument of Tr, TrFormat or
//   Translate, or wrapped in TRKEY("...") where a key is stored before it is translated;
// - in data files outside translations/: as a quoted string made of upper-case words joined by
//   '_' (at least two words, "MAIN_MENU"), which is how layouts give a label a key as its text.
// Keys built at run time from a prefix are not found; code that builds them must cope with a
// missing text (it gets the key back), or list each key with TRKEY.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"

// Marks a translation key in code that stores it before translating it.
#define TRKEY(key) key

namespace Engine {

using TranslationValues = std::map<std::string, std::string, std::less<>>;

class TranslationServer : public Object {
public:
    static constexpr const char* FallbackLocale = "en_US";

    // On first use it loads the folder "translations" of the game's data (FilePaths::DataDir).
    static TranslationServer& Get();

    // Loads every "*.csv" of the folder; a file's locale is its name. Adds to what is loaded.
    ErrorCode LoadFolder(const std::string& folder);
    ErrorCode LoadFile(const std::string& path);
    // Parses one table's text; `origin` names it in log lines.
    ErrorCode LoadText(const std::string& locale, std::string_view text, std::string_view origin = "text");
    void AddText(const std::string& locale, const std::string& key, const std::string& text);
    void Clear();

    // Exact locale (case and '-' or '_' do not matter), else a loaded locale of the same
    // language, else English. Emits LocaleChanged when the locale in force changes.
    void SetLocale(std::string_view locale);
    const std::string& GetLocale() const { return _Locale; }
    // Loaded locales sorted by code, with their display names (the code when a file has none).
    std::vector<std::pair<std::string, std::string>> GetLoadedLocales() const;
    std::string GetLocaleName(std::string_view locale) const;

    // The text of the key in the current locale, else in English, else the key itself.
    std::string Translate(std::string_view key) const;
    // Whether Translate finds a text (in the current locale or English).
    bool HasText(std::string_view key) const;
    bool HasTextIn(std::string_view locale, std::string_view key) const;
    std::vector<std::string> GetKeys(std::string_view locale) const;

    // Replaces each "{name}" whose name is in `values`; other braces stay as written.
    static std::string Format(std::string_view text, const TranslationValues& values);

    Signal<std::string> LocaleChanged;

private:
    struct Table {
        std::string name;
        std::unordered_map<std::string, std::string> texts;
    };
    TranslationServer() = default;
    const Table* FindTable(std::string_view locale) const;
    std::string Resolve(std::string_view locale) const;

    std::map<std::string, Table, std::less<>> _Tables;
    std::string _Locale = FallbackLocale;
};

// Shorthands for game code; these are the calls the key scanner looks for.
inline std::string Tr(std::string_view key) { return TranslationServer::Get().Translate(key); }
inline std::string TrFormat(std::string_view key, const TranslationValues& values) {
    return TranslationServer::Format(TranslationServer::Get().Translate(key), values);
}

} // namespace Engine
