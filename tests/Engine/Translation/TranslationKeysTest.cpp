// Every translation key the game's code and data use has an English text. Keys are found the
// way TranslationServer.h describes: literal first arguments of Tr, TrFormat, Translate and
// TRKEY in src/ (the engine aside), and quoted KEY_WORDS strings in data/ (its tables aside).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "Engine/Translation/TranslationServer.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Key -> the first place it is used ("path:line").
using KeyUses = std::map<std::string, std::string>;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool LooksBinary(const std::string& text) { return text.substr(0, 4096).find('\0') != std::string::npos; }

void Scan(const fs::path& root, const fs::path& skip, const std::regex& pattern, bool codeOnly, KeyUses& uses) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        const std::string ext = it->path().extension().string();
        if (codeOnly && ext != ".cpp" && ext != ".h") continue;
        const std::string text = ReadAll(it->path());
        if (LooksBinary(text)) continue;
        for (auto m = std::sregex_iterator(text.begin(), text.end(), pattern); m != std::sregex_iterator(); ++m) {
            const std::string key = (*m)[1].str();
            const auto line = 1 + std::count(text.begin(), text.begin() + m->position(), '\n');
            uses.emplace(key, fs::relative(it->path(), root.parent_path()).string() + ":" + std::to_string(line));
        }
    }
}

KeyUses FindKeys(const fs::path& projectRoot) {
    static const std::regex code(R"re(\b(?:Tr|TrFormat|Translate|TRKEY)\s*\(\s*"([A-Z0-9_]+)")re");
    static const std::regex data(R"re("([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+)")re");
    KeyUses uses;
    Scan(projectRoot / "src", projectRoot / "src" / "Engine", code, true, uses);
    Scan(projectRoot / "data", projectRoot / "data" / "translations", data, false, uses);
    return uses;
}

TEST(TranslationKeys, ScannerFindsKeysTheDocumentedWayOnly) {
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
    std::ofstream(root / "data/layouts/Menu.json") << "{\"text\": \"MAIN_MENU_PLAY\", \"name\": \"PLAY\", \"id\": \"play_button\"}\n";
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
    for (auto& [key, where] : FindKeys(root))
        if (!t.HasTextIn(TranslationServer::FallbackLocale, key)) missing += "\n  " + key + " (used at " + where + ")";
    EXPECT_TRUE(missing.empty()) << "keys without a text in data/translations/en_US.csv:" << missing;
}

} // namespace
