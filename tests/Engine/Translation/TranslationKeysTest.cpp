// Every translation key the game's code and data use has an English text. Keys are found the
// way TranslationServer.h describes: literal first arguments of Tr, TrFormat, Translate and
// TRKEY in src/ (the engine aside), and quoted KEY_WORDS strings in data/ (its tables aside).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Engine/Translation/TranslationServer.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Key -> the first place it is used ("path:line").
using KeyUses = std::map<std::string, std::string>;

// Binary mode keeps the bytes as they are in the file. A file that is empty or cannot be opened
// gives an empty string, in which no key is found.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A zero byte in the first 4096 bytes marks the file as binary. A shorter text is searched whole.
bool LooksBinary(const std::string& text) { return text.substr(0, 4096).find('\0') != std::string::npos; }

bool IsKeyChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }
// Used on the character before a call name, so lower-case letters count too: the Tr in StrTr( is
// part of a longer name.
bool IsIdentChar(char c) { return IsKeyChar(c) || (c >= 'a' && c <= 'z'); }

// A quoted key starting at text[at] == '"': its end (after the closing quote), or npos.
std::size_t QuotedKeyEnd(const std::string& text, std::size_t at, bool needsWords) {
    std::size_t i = at + 1;
    while (i < text.size() && IsKeyChar(text[i])) ++i;
    // Refuses an empty string, a text that ends before the closing quote, and a string with some
    // other character in it, such as "play_button".
    if (i == at + 1 || i >= text.size() || text[i] != '"') return std::string::npos;
    // In code the call already shows that the string is a key, so one word will do. In data any
    // quoted string comes by, and the stricter form keeps out values like "PLAY".
    if (needsWords) {
        const std::string key = text.substr(at + 1, i - at - 1);
        // Upper-case words joined by '_': starts with a letter, no empty word, at least two words.
        if (key[0] < 'A' || key[0] > 'Z' || key.back() == '_' || key.find("__") != std::string::npos ||
            key.find('_') == std::string::npos)
            return std::string::npos;
    }
    return i + 1;
}

// Positions of the keys given as the literal first argument of the translation calls.
void FindCodeKeys(const std::string& text, std::vector<std::pair<std::size_t, std::size_t>>& found) {
    // The search for Tr also hits the start of TrFormat, but the next character there is no
    // parenthesis, so that hit is dropped and the name is found in its own pass.
    for (const std::string name : {"Tr", "TrFormat", "Translate", "TRKEY"}) {
        for (std::size_t p = text.find(name); p != std::string::npos; p = text.find(name, p + 1)) {
            if (p > 0 && IsIdentChar(text[p - 1])) continue;
            std::size_t i = p + name.size();
            while (i < text.size() && text[i] == ' ') ++i;
            if (i >= text.size() || text[i] != '(') continue;
            ++i;
            while (i < text.size() && text[i] == ' ') ++i;
            // An argument that is not a literal, as in Tr(prefix + key), cannot be checked and is
            // passed over.
            if (i >= text.size() || text[i] != '"') continue;
            if (const std::size_t end = QuotedKeyEnd(text, i, false); end != std::string::npos) found.emplace_back(i, end);
        }
    }
}

void FindDataKeys(const std::string& text, std::vector<std::pair<std::size_t, std::size_t>>& found) {
    for (std::size_t i = text.find('"'); i != std::string::npos;) {
        const std::size_t end = QuotedKeyEnd(text, i, true);
        if (end != std::string::npos) found.emplace_back(i, end);
        // After a key the search goes on behind its closing quote. After a refused string the next
        // quote may be that string's own closing one; in "PLAY", it is followed by a comma, so it
        // is refused as well and the scan moves on.
        i = text.find('"', end != std::string::npos ? end : i + 1);
    }
}

void Scan(const fs::path& root, const fs::path& skip, bool code, KeyUses& uses) {
    std::error_code ec;
    // A missing folder adds no uses and is not an error here.
    if (!fs::is_directory(root, ec)) return;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
        // Paths are compared as built, so skip has to be composed from the same root as the
        // iterator. The continue still advances the iterator, which then does not descend into the
        // folder.
        if (it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        const std::string ext = it->path().extension().string();
        if (code && ext != ".cpp" && ext != ".h") continue;
        const std::string text = ReadAll(it->path());
        if (LooksBinary(text)) continue;
        std::vector<std::pair<std::size_t, std::size_t>> found;
        if (code) FindCodeKeys(text, found);
        else FindDataKeys(text, found);
        for (auto [begin, end] : found) {
            // begin is the opening quote and end is one past the closing quote. For
            // Show(Tr("TOAST_JOYPAD_DISC")) they are 8 and 27, which leaves 17 characters from
            // position 9.
            const std::string key = text.substr(begin + 1, end - begin - 2);
            const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(begin), '\n');
            // emplace leaves an existing entry alone, so the first use met is the one reported.
            // The path is relative to the parent of root and so starts with src or data.
            uses.emplace(key, fs::relative(it->path(), root.parent_path()).string() + ":" + std::to_string(line));
        }
    }
}

KeyUses FindKeys(const fs::path& projectRoot) {
    KeyUses uses;
    Scan(projectRoot / "src", projectRoot / "src" / "Engine", true, uses);
    Scan(projectRoot / "data", projectRoot / "data" / "translations", false, uses);
    return uses;
}

TEST(TranslationKeys, ScannerFindsKeysTheDocumentedWayOnly) {
    // The variable has to be set, since a path cannot be built from a null pointer.
    const fs::path root = fs::path(std::getenv("CLATTERMOOR_USER_DIR")) / "keyscan";
    fs::create_directories(root / "src/Game");
    fs::create_directories(root / "src/Engine");
    fs::create_directories(root / "data/layouts");
    fs::create_directories(root / "data/translations");
    std::ofstream(root / "src/Game/Toasts.cpp") << "Show(Tr(\"TOAST_JOYPAD_DISC\"));\n"
                                                   "const char* k = TRKEY(\"ERROR_META_EMPTY\");\n"
                                                   "Log(\"NOT_A_KEY_USE\");\n"
                                                   "auto s = TrFormat( \"BUG_REPORT\", values);\n"
                                                   "Tr(prefix + key);\n";
    std::ofstream(root / "src/Engine/Thing.cpp") << "Tr(\"ENGINE_ONLY\");\n";
    // One value qualifies. "PLAY" is a single word, "_A_B" starts with an underscore, "A__B" has
    // an empty word, and the rest contain lower-case letters.
    std::ofstream(root / "data/layouts/Menu.json")
        << "{\"text\": \"MAIN_MENU_PLAY\", \"name\": \"PLAY\", \"id\": \"play_button\", \"odd\": \"_A_B\", \"x\": \"A__B\"}\n";
    // SHOULD_NOT has the form of a key, so its absence from the result shows that the tables
    // folder is skipped.
    std::ofstream(root / "data/translations/en_US.csv") << "key,text\n\"SHOULD_NOT\",count\n";
    const KeyUses uses = FindKeys(root);
    std::set<std::string> keys;
    for (auto& [k, where] : uses) keys.insert(k);
    EXPECT_EQ(keys, (std::set<std::string>{"BUG_REPORT", "ERROR_META_EMPTY", "MAIN_MENU_PLAY", "TOAST_JOYPAD_DISC"}));
    EXPECT_EQ(uses.at("ERROR_META_EMPTY"), "src/Game/Toasts.cpp:2");
}

TEST(TranslationKeys, EveryKeyUsedHasAnEnglishText) {
    const fs::path root = fs::path(CLATTERMOOR_TEST_SOURCE_DIR).parent_path();
    TranslationServer& t = TranslationServer::Get();
    std::string missing;
    // HasTextIn asks the English table directly. Gaps are gathered into one string so that a
    // single run names them all with their places.
    for (auto& [key, where] : FindKeys(root))
        if (!t.HasTextIn(TranslationServer::FallbackLocale, key)) missing += "\n  " + key + " (used at " + where + ")";
    EXPECT_TRUE(missing.empty()) << "keys without a text in data/translations/en_US.csv:" << missing;
}

} // namespace
