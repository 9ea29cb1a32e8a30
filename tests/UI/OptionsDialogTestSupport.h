// What the three options dialogs' tests share: a settings environment that records what the
// dialogs ask of the window, the frame pacer and both locales (passing the translation locale
// on, so translated texts follow), a fixture "game.cfg", finding and answering the open yes/no
// prompt, and a harness that starts the game on such a file with the recording environment.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Files/ConfigFile.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/OptionButton.h"
#include "Engine/Translation/TranslationServer.h"
#include "Game.h"
#include "Global/GameConfig.h"
#include "Global/SettingsEnvironment.h"
#include "Support/ScreenHarness.h"
#include "UI/Dialog/YesNoPrompt.h"

class RecordingSettingsEnvironment : public SettingsEnvironment {
public:
    std::string GetOSName() const override { return "Linux"; }
    std::string GetOSLocaleText() const override { return "en_US.UTF-8"; }
    int GetWindowMode(int) const override { return mode; }
    void SetWindowMode(int, int m) override {
        mode = m;
        modes.push_back(m);
    }
    void SetVSyncMode(int, int m) override { vsyncs.push_back(m); }
    void SetMaxFps(int f) override { fps.push_back(f); }
    void SetLocale(const std::string& l) override {
        locales.push_back(l);
        SettingsEnvironment::SetLocale(l);
    }
    void SetNumberFormatLocale(const std::string& l) override { numberLocales.push_back(l); }
    void Clear() {
        modes.clear();
        vsyncs.clear();
        fps.clear();
        locales.clear();
        numberLocales.clear();
    }

    int mode = 0;
    std::vector<int> modes, vsyncs, fps;
    std::vector<std::string> locales, numberLocales;
};

namespace OptionsTest {

inline std::filesystem::path UserFile(const std::string& name) { return Engine::FilePaths::UserDir() / name; }

inline std::string ReadBytes(const std::string& name) {
    std::ifstream in(UserFile(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A complete "game.cfg" of defaults with the given changes, written before the game starts.
inline void WriteSettings(const std::vector<std::tuple<std::string, std::string, Engine::ConfigValue>>& changes) {
    GameConfig model(true);
    for (const auto& [section, key, value] : changes) {
        ConfigItem* item = model.GetItem(key, section);
        ASSERT_NE(item, nullptr) << key;
        item->SetRawValue(value);
    }
    ASSERT_EQ(model.Save(), Engine::ErrorCode::Ok);
}

inline Engine::ConfigValue StoredValue(const std::string& section, const std::string& key) {
    Engine::ConfigFile cfg;
    if (cfg.Load("user://game.cfg") != Engine::ErrorCode::Ok) return {};
    const Engine::ConfigValue* v = cfg.Find(section, key);
    return v ? *v : Engine::ConfigValue{};
}

inline YesNoPrompt* OpenPrompt() {
    Game* game = Game::Instance();
    if (!game || !game->MainCanvas) return nullptr;
    for (Engine::Node* child : game->MainCanvas->GetChildren())
        if (auto* prompt = dynamic_cast<YesNoPrompt*>(child); prompt && prompt->IsVisible()) return prompt;
    return nullptr;
}

} // namespace OptionsTest

class OptionsDialogHarness : public ScreenHarness {
public:
    using Settings = std::vector<std::tuple<std::string, std::string, Engine::ConfigValue>>;

    void SetUp() override {
        ScreenHarness::SetUp();
        auto env = std::make_unique<RecordingSettingsEnvironment>();
        fake = env.get();
        SettingsEnvironment::Install(std::move(env));
    }
    void TearDown() override {
        Engine::OSTestAccess::Reset();
        ScreenHarness::TearDown();
        SettingsEnvironment::Install(nullptr);
        Engine::TranslationServer::Get().SetLocale("en_US");
    }
    // Starts the game on a "game.cfg" of defaults with these changes.
    void BootWith(const Settings& changes) {
        OptionsTest::WriteSettings(changes);
        EXPECT_NE(Boot(), nullptr);
        Frames(2);
        fake->Clear();
    }
    // A list item chosen as the player's pick does.
    static void Pick(Engine::OptionButton* list, int index) {
        ASSERT_NE(list, nullptr);
        list->Select(index);
        list->ItemSelected.Emit(index);
    }
    static int IndexOfName(const Engine::OptionButton* list, const std::string& name) {
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemText(i) == name) return i;
        return -1;
    }
    void Answer(bool yes) {
        YesNoPrompt* prompt = OptionsTest::OpenPrompt();
        ASSERT_NE(prompt, nullptr) << "a prompt should ask";
        prompt->Answer(yes);
        Frames(2);
    }
    static double LiveReal(const char* key) { return Global::Config().GetValue(key, "Audio").AsReal(-1); }

    RecordingSettingsEnvironment* fake = nullptr;
};
