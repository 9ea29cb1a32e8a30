// Translation tables and their CSV files; see TranslationServer.h.
#include "Engine/Translation/TranslationServer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

#include "Engine/Core/EngineLog.h"
#include "Engine/Files/FilePaths.h"

namespace Engine {

namespace {
// Makes "pt-BR" and "pt_br" compare equal. The result is for comparison; tables keep the spelling
// they were loaded under.
std::string Normal(std::string_view locale) {
    std::string out;
    for (char c : locale) out += c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
std::string Language(std::string_view locale) {
    const std::string n = Normal(locale);
    // Without a '_' the find gives npos and the whole code is kept: "en-US" gives "en", "de" stays
    // "de".
    return n.substr(0, n.find('_'));
}
bool IsKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Splits CSV text into rows of fields, remembering each row's first line number.
struct Row {
    int line = 0;
    std::vector<std::string> fields;
};
// Appends the rows to `rows` and fails only on a quote that is never closed, with `badLine` set to
// the line where that row began. It does not check how many fields a row has; LoadText does.
bool ParseCsv(std::string_view text, std::vector<Row>& rows, int& badLine) {
    std::size_t i = 0;
    int line = 1;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3; // a byte-order mark some editors write
    while (i < text.size()) {
        // Comments and blank lines only count at the start of a row.
        if (text[i] == '#' || text[i] == '\n' || text[i] == '\r') {
            while (i < text.size() && text[i] != '\n') ++i;
            if (i < text.size()) ++i;
            ++line;
            continue;
        }
        Row row;
        row.line = line;
        std::string field;
        bool done = false;
        // Each pass reads one field: a quoted part if there is one, then plain text up to a comma
        // or line end, so "a"b reads as ab. A comma keeps the loop going, so a row ending in a
        // comma gets an empty last field.
        while (!done) {
            if (i < text.size() && text[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        badLine = row.line; // a quote never closed
                        return false;
                    }
                    if (text[i] == '"') {
                        // A doubled quote must be tested before a single one is taken as the end:
                        // "Say ""hi""" reads as Say "hi".
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n') ++line;
                    field += text[i++];
                }
            }
            while (i < text.size() && text[i] != ',' && text[i] != '\n') {
                // Drops the carriage return of a CRLF line end, which would otherwise become part
                // of the text. Inside quotes it is kept.
                if (text[i] != '\r') field += text[i];
                ++i;
            }
            row.fields.push_back(std::move(field));
            field.clear();
            if (i < text.size() && text[i] == ',') {
                ++i;
            } else {
                // The end of the text also closes a row, so the last line needs no line break.
                if (i < text.size()) ++i;
                ++line;
                done = true;
            }
        }
        rows.push_back(std::move(row));
    }
    return true;
}

std::string DefaultFolder() { return (FilePaths::DataDir() / "translations").string(); }
} // namespace

TranslationServer& TranslationServer::Get() {
    static TranslationServer server;
    // The second static makes the load run once, after the server is constructed. The comma
    // expression drops the error code, so a failed load is logged but not tried again on later
    // calls.
    static const bool loaded = (server.LoadFolder(DefaultFolder()), true);
    (void)loaded;
    return server;
}

ErrorCode TranslationServer::LoadFolder(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        EngineLog::Error("Translation", fmt::format("No translation folder '{}'", folder));
        return ErrorCode::FileNotFound;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".csv") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the load order the same on every run.
    std::sort(files.begin(), files.end());
    ErrorCode result = ErrorCode::Ok;
    for (const auto& f : files)
        if (const ErrorCode e = LoadFile(f.string()); e != ErrorCode::Ok) result = e;
    return result;
}

ErrorCode TranslationServer::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        EngineLog::Error("Translation", fmt::format("Cannot read translation file '{}'", path));
        return ErrorCode::FileCantOpen;
    }
    std::stringstream text;
    text << in.rdbuf();
    return LoadText(std::filesystem::path(path).stem().string(), text.str(), path);
}

ErrorCode TranslationServer::LoadText(const std::string& locale, std::string_view text, std::string_view origin) {
    std::vector<Row> rows;
    int badLine = 0;
    if (!ParseCsv(text, rows, badLine)) {
        EngineLog::Error("Translation", fmt::format("{}:{}: quoted text is never closed; the table is not loaded", origin, badLine));
        return ErrorCode::ParseError;
    }
    if (rows.empty() || rows[0].fields.size() != 2 || rows[0].fields[0] != "key" || rows[0].fields[1] != "text") {
        EngineLog::Error("Translation", fmt::format("{}: the first row must be \"key,text\"; the table is not loaded", origin));
        return ErrorCode::FileCorrupt;
    }
    // The table is created only after the parse and header checks, so a refused file neither adds
    // an empty locale nor touches one already loaded.
    Table& table = _Tables[locale];
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const Row& row = rows[r];
        if (row.fields.size() != 2) {
            EngineLog::Warn("Translation", fmt::format("{}:{}: a row needs a key and a text; skipped", origin, row.line));
            continue;
        }
        // Must come before the key check, which would refuse "@name" for its '@' and lower-case
        // letters.
        if (row.fields[0] == "@name") {
            table.name = row.fields[1];
            continue;
        }
        if (!IsKey(row.fields[0])) {
            EngineLog::Warn("Translation", fmt::format("{}:{}: '{}' is not an upper-case key; skipped", origin, row.line, row.fields[0]));
            continue;
        }
        table.texts[row.fields[0]] = row.fields[1];
    }
    return ErrorCode::Ok;
}

void TranslationServer::AddText(const std::string& locale, const std::string& key, const std::string& text) {
    _Tables[locale].texts[key] = text;
}

void TranslationServer::Clear() {
    _Tables.clear();
    _Locale = FallbackLocale;
}

// Returns the code as spelled in _Tables, which FindTable's exact lookup needs. With "de_DE" and
// "en_US" loaded, "de-AT" has no exact match and no plain "de" table, so it gives "de_DE". If
// several tables share the language, the first in code order wins.
std::string TranslationServer::Resolve(std::string_view locale) const {
    const std::string wanted = Normal(locale);
    for (auto& [code, table] : _Tables)
        if (Normal(code) == wanted) return code;
    const std::string language = Language(locale);
    if (!language.empty()) {
        for (auto& [code, table] : _Tables)
            if (Normal(code) == language) return code; // a table for the language alone
        for (auto& [code, table] : _Tables)
            if (Language(code) == language) return code;
    }
    return FallbackLocale;
}

void TranslationServer::SetLocale(std::string_view locale) {
    const std::string resolved = Resolve(locale);
    // Compares normalized forms, so asking for "en-us" and getting "en_US" is not logged as a
    // substitution.
    if (Normal(resolved) != Normal(locale))
        EngineLog::Info("Translation", fmt::format("No table for locale '{}'; using '{}'", locale, resolved));
    if (resolved == _Locale) return;
    // Set before the signal, so handlers that call Translate already get the new language.
    _Locale = resolved;
    LocaleChanged.Emit(_Locale);
}

std::vector<std::pair<std::string, std::string>> TranslationServer::GetLoadedLocales() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& [code, table] : _Tables) out.emplace_back(code, table.name.empty() ? code : table.name);
    return out;
}

std::string TranslationServer::GetLocaleName(std::string_view locale) const {
    const Table* t = FindTable(locale);
    return t && !t->name.empty() ? t->name : std::string(locale);
}

// Spelling must match the loaded code exactly, unlike in SetLocale. The pointer leads into _Tables
// and is dead after Clear.
const TranslationServer::Table* TranslationServer::FindTable(std::string_view locale) const {
    const auto it = _Tables.find(locale);
    return it == _Tables.end() ? nullptr : &it->second;
}

std::string TranslationServer::Translate(std::string_view key) const {
    // An entry with an empty text counts as found and is returned, without trying English.
    for (const Table* t : {FindTable(_Locale), FindTable(FallbackLocale)}) {
        if (!t) continue;
        if (auto it = t->texts.find(std::string(key)); it != t->texts.end()) return it->second;
    }
    return std::string(key);
}

bool TranslationServer::HasText(std::string_view key) const {
    return HasTextIn(_Locale, key) || HasTextIn(FallbackLocale, key);
}

bool TranslationServer::HasTextIn(std::string_view locale, std::string_view key) const {
    const Table* t = FindTable(locale);
    return t && t->texts.count(std::string(key)) != 0;
}

std::vector<std::string> TranslationServer::GetKeys(std::string_view locale) const {
    std::vector<std::string> keys;
    if (const Table* t = FindTable(locale))
        for (auto& [k, v] : t->texts) keys.push_back(k);
    // The texts sit in an unordered map, so sorting is what gives callers a stable order.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Works in one pass and does not scan inserted values again: if name is "{file}", "Hi {name}"
// becomes "Hi {file}" even when file has a value too.
std::string TranslationServer::Format(std::string_view text, const TranslationValues& values) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            const auto close = text.find('}', i + 1);
            if (close != std::string_view::npos) {
                const auto it = values.find(text.substr(i + 1, close - i - 1));
                if (it != values.end()) {
                    out += it->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        // Copies one character, even after an unknown "{", so a placeholder further on is still
        // found: in "{a {name}" the first brace stays and {name} is replaced.
        out += text[i++];
    }
    return out;
}

} // namespace Engine
