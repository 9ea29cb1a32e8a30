// The settings model against its file: first start, repairs of missing, unknown and mistyped
// keys, damaged files, the one-save-per-frame chain, scratch copies, and the typed getters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/FramePacer.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Files/ConfigFile.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/TextFile.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/GameConfig.h"
#include "Global/LogCapture.h"
#include "Global/SettingsEnvironment.h"

using Engine::ConfigValue;
using Engine::ErrorCode;

namespace {

// No test hands this path to the model, so the constant has to name the file that GameConfig opens
// by itself.
constexpr const char* CfgPath = "user://game.cfg";

// Stands in for the window, frame cap and locale that the model reads and sets. The getters serve
// whatever a test has put in the fields, and the setters record what the model asked for. Window
// numbers are ignored, so there is one window state for all of them.
class FakeEnvironment : public SettingsEnvironment {
public:
    std::string os = "Linux";
    std::string osLocale = "en_US.UTF-8";
    int mode = 0;
    // Keeps the calls and not just the last mode, so that an empty list proves SetWindowMode was
    // never called, which mode alone can't show.
    std::vector<int> modesSet;
    // Starts at -1, as fps does, a value no test sets. A later 2 for the sync mode or 0 for the
    // cap can therefore only come from the model's call.
    int vsync = -1;
    int fps = -1;
    std::string locale = "fr";

    std::string GetOSName() const override { return os; }
    std::string GetOSLocaleText() const override { return osLocale; }
    int GetWindowMode(int) const override { return mode; }
    void SetWindowMode(int, int m) override {
        mode = m;
        modesSet.push_back(m);
    }
    void SetVSyncMode(int, int m) override { vsync = m; }
    void SetMaxFps(int f) override { fps = f; }
    std::string GetLocale() const override { return locale; }
    // The translation layer falls back to the language alone.
    void SetLocale(const std::string& l) override { locale = l.substr(0, 2); }
    std::string GetLocaleName(const std::string& l) const override { return "Name of " + l; }
};

// Gives each test a fresh fake environment, no settings file and an empty queue of deferred calls.
// Tests that count pending calls or check that no file exists rely on all three.
class GameConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue is emptied before the file is removed. The other way round, a save left over
        // from earlier could put a file back after the removal.
        Engine::Deferred::FlushDeferred();
        Engine::FileSystem::Remove(CfgPath);
        auto env = std::make_unique<FakeEnvironment>();
        // The pointer is taken before the move, because env is empty afterwards. Ownership goes to
        // Install, so fake is only for use while this environment is the installed one.
        fake = env.get();
        SettingsEnvironment::Install(std::move(env));
    }
    void TearDown() override {
        // Runs leftover calls while the fake is still installed and before the file is deleted, so
        // nothing reaches the next test.
        Engine::Deferred::FlushDeferred();
        SettingsEnvironment::Install(nullptr);
        Engine::FileSystem::Remove(CfgPath);
    }

    // ASSERT_EQ leaves only this helper on failure. The calling test is marked as failed but
    // carries on with whatever file is there.
    static void WriteCfg(const std::string& text) { ASSERT_EQ(Engine::TextFile::Write(CfgPath, text), ErrorCode::Ok); }
    static std::string ReadCfgText() {
        std::string text;
        Engine::TextFile::Read(CfgPath, text);
        return text;
    }
    // Uses EXPECT_EQ because the ASSERT macros return without a value and so don't compile in a
    // function that returns one.
    static Engine::ConfigFile ReadCfg() {
        Engine::ConfigFile cfg;
        EXPECT_EQ(cfg.Load(CfgPath), ErrorCode::Ok);
        return cfg;
    }
    // A complete file of defaults, as a first start writes it.
    static std::string DefaultFileText() {
        // A throwaway model writes the text, so the caller's own model starts untouched. The file
        // is removed again, and a test that wants it on disk must pass the text to WriteCfg.
        GameConfig model;
        EXPECT_EQ(model.Save(), ErrorCode::Ok);
        std::string text = ReadCfgText();
        Engine::FileSystem::Remove(CfgPath);
        return text;
    }
    // The newline belongs to the search, so "fps_cap=60" can't match the start of a line such as
    // "fps_cap=600". When the line isn't there, the check names it and erase then throws
    // std::out_of_range, which ends the test instead of letting it run on unchanged text.
    static std::string Without(std::string text, const std::string& line) {
        const auto at = text.find(line + "\n");
        EXPECT_NE(at, std::string::npos) << line;
        text.erase(at, line.size() + 1);
        return text;
    }

    FakeEnvironment* fake = nullptr;
    // Built with the fixture, so it already listens during SetUp. Counts add up over the whole
    // test, which is why tests that loop over cases call Clear before each one.
    LogCapture capture;
};

struct Row {
    const char* section;
    const char* key;
    ConfigValue value;
};

// The expected settings, in the order in which the file must hold them. Both the order and the
// type of each literal matter: 60 stands for an integer and 1.0 for a real. A new setting needs
// its row at the right place here, and the number of rows is also the number of signals expected
// from loading a full file.
const std::vector<Row>& Table() {
    static const std::vector<Row> rows = {
        {"Display", "language", ""},
        {"Display", "display_mode", 0},
        {"Display", "fps_cap", 60},
        {"Display", "vsync", 0},
        {"Display", "low_effects_mode", false},
        {"Display", "scientific_notation", false},
        {"Display", "show_modern_stats", true},
        {"Audio", "master_volume", 1.0},
        {"Audio", "music_volume", 0.3},
        {"Audio", "music_muted", false},
        {"Audio", "sound_effect_volume", 0.75},
        {"Audio", "sound_effect_muted", false},
        {"Audio", "in_game_sfx_volume", 0.43},
        {"Audio", "in_game_sfx_muted", false},
        {"Audio", "dim_music_roll", true},
        {"Gameplay", "show_damage_numbers", true},
        {"Gameplay", "pause_joypad_disc", true},
        {"Gameplay", "minimize_alert", true},
        {"Gameplay", "health_alert", true},
        {"Gameplay", "sticky_targeting", true},
        {"Gameplay", "enable_3x_speed", false},
        {"Gameplay", "dps_meter_overkill", true},
        {"Gameplay", "dont_show_allornothing_confirmation", false},
        {"Gameplay", "ignore_inputs_minimized", true},
        {"Gameplay", "auto_skip_allin", false},
        {"Gameplay", "mute_ticket_drop", false},
        {"Gameplay", "carriage_effect_opacity", Engine::ConfigDictionary{}},
        {"Gameplay", "dps_meter_tick_rate", 1.0},
        {"Gameplay", "max_gold_exponent", 99},
        {"Gameplay", "mobile_upgrade_click", 2},
        {"Advanced", "log_enabled", true},
        {"Advanced", "log_level", 2},
        {"Advanced", "create_backup_file", true},
    };
    return rows;
}

// A missing file is reported as information and leaves the model usable. LoadFromFile returns the
// code, and it is the separate call to Create that puts the file on disk.
TEST_F(GameConfigTest, FirstStartWritesEveryKeyAtItsDefaultInTableOrder) {
    GameConfig config;
    EXPECT_EQ(config.LoadFromFile(), ErrorCode::FileNotFound);
    // The text stops at the opening quote because Count looks for a part of the message, so the
    // path that follows need not be spelled out.
    EXPECT_EQ(capture.Count("[INF][Config]: Unable to open config file '"), 1);
    ASSERT_EQ(config.Create(), ErrorCode::Ok);

    const Engine::ConfigFile cfg = ReadCfg();
    EXPECT_EQ(cfg.GetSections(), (std::vector<std::string>{"Display", "Audio", "Gameplay", "Advanced"}));
    // Collects "section/key" in file order. Comparing the two lists as a whole catches extra and
    // misplaced keys, which the lookups by row below would let pass.
    std::vector<std::string> keys, expectedKeys;
    for (const auto& section : cfg.GetSections())
        for (const auto& key : cfg.GetKeys(section)) keys.push_back(section + "/" + key);
    for (const Row& row : Table()) {
        expectedKeys.push_back(std::string(row.section) + "/" + row.key);
        const ConfigValue* stored = cfg.Find(row.section, row.key);
        ASSERT_NE(stored, nullptr) << row.key;
        EXPECT_EQ(*stored, row.value) << row.key; // same type too: 1.0 is not 1
        EXPECT_EQ(config.GetItem(row.key)->GetDefaultValue(), row.value) << row.key;
    }
    EXPECT_EQ(keys, expectedKeys);
}

// The vectors are compared element by element, so position, name and value type all count. The
// lists aren't sorted by value: vsync runs 0, 2, 3, 1 and display_mode 0, 4, 3, and sorting either
// one breaks this test.
TEST_F(GameConfigTest, OptionsKeepTheirOrderAndValues) {
    GameConfig config;
    struct Case {
        const char* key;
        std::vector<std::pair<std::string, ConfigValue>> options;
    };
    const std::vector<Case> cases = {
        {"language",
         {{"language_not_set", ""}, {"language_en_us", "en_US"}, {"language_es_es", "es_ES"}, {"language_fr_fr", "fr_FR"},
          {"language_de_de", "de_DE"}, {"language_pt_br", "pt_BR"}, {"language_it_it", "it_IT"}, {"language_pl_pl", "pl_PL"},
          {"language_ja_jp", "ja_JP"}, {"language_zh_cn", "zh_CN"}, {"language_ko_kr", "ko_KR"}, {"language_ru_ru", "ru_RU"}}},
        {"display_mode", {{"windowed", 0}, {"fullscreen", 4}, {"borderless", 3}}},
        {"vsync", {{"vsync_disabled", 0}, {"vsync_adaptive", 2}, {"vsync_mailbox", 3}, {"vsync_enabled", 1}}},
        {"mobile_upgrade_click",
         {{"mobile_upgrade_click_select", 0}, {"mobile_upgrade_click_single", 1}, {"mobile_upgrade_click_double", 2}}},
        {"log_level",
         {{"log_level_trace", 0}, {"log_level_debug", 1}, {"log_level_info", 2}, {"log_level_warning", 3}, {"log_level_error", 4}}},
    };
    for (const Case& c : cases) EXPECT_EQ(config.GetItem(c.key)->GetOptionList(), c.options) << c.key;
    // An empty list means that no fixed choices exist, which is what lets other tests store caps
    // such as 75 or 144.
    EXPECT_TRUE(config.GetItem("fps_cap")->GetOptions().empty());
}

// On a phone, Create changes the current values before it writes, while the defaults stay those of
// the table. With Android the file gets a cap of 30 and a master volume of 0.8, yet a reset goes
// to 60 and 1.0. The second pass finds the file of the first still there, and Create has to
// replace its 0.8 with 0.4.
TEST_F(GameConfigTest, FirstStartOnAPhoneLowersCurrentValuesButNotDefaults) {
    struct Case {
        const char* os;
        double master;
    };
    for (const Case c : {Case{"Android", 0.8}, Case{"iOS", 0.4}}) {
        fake->os = c.os;
        GameConfig config;
        ASSERT_EQ(config.Create(), ErrorCode::Ok);
        const Engine::ConfigFile cfg = ReadCfg();
        EXPECT_EQ(cfg.GetValue("Display", "fps_cap"), ConfigValue(30)) << c.os;
        EXPECT_EQ(cfg.GetValue("Audio", "master_volume"), ConfigValue(c.master)) << c.os;
        EXPECT_EQ(cfg.GetValue("Audio", "in_game_sfx_volume"), ConfigValue(0.2)) << c.os;
        for (const char* key : {"fps_cap", "master_volume", "in_game_sfx_volume"}) config.GetItem(key)->ResetToDefault();
        EXPECT_EQ(config.GetValue("fps_cap"), ConfigValue(60));
        EXPECT_EQ(config.GetValue("master_volume"), ConfigValue(1.0));
        EXPECT_EQ(config.GetValue("in_game_sfx_volume"), ConfigValue(0.43));
    }
}

// Loading a file that lacks a key has to write the completed file before LoadFromFile returns. The
// queue isn't flushed before the file is read back, so a save that was only queued would fail
// here.
TEST_F(GameConfigTest, FileMissingAKeyIsRewrittenAtOnceWithItAndKeepsTheRest) {
    std::string text = Without(DefaultFileText(), "fps_cap=60");
    // 16 is the length of "music_volume=0.3". The 0.5 differs from the default, so it shows that
    // the repaired file is written from the loaded values and not from the defaults.
    text.replace(text.find("music_volume=0.3"), 16, "music_volume=0.5");
    WriteCfg(text);

    GameConfig config;
    ASSERT_EQ(config.LoadFromFile(), ErrorCode::Ok);
    EXPECT_EQ(capture.Count("[WRN][Config]: [Display] fps_cap not found in config file, saving latest config to file."), 1);
    const Engine::ConfigFile cfg = ReadCfg(); // before the end of the frame
    EXPECT_EQ(cfg.GetValue("Display", "fps_cap"), ConfigValue(60));
    EXPECT_EQ(cfg.GetValue("Audio", "music_volume"), ConfigValue(0.5));
    EXPECT_EQ(config.GetValue("music_volume"), ConfigValue(0.5));
}

TEST_F(GameConfigTest, UnknownKeyMovesToUserDefinedAndTheFileFollows) {
    std::string text = DefaultFileText();
    // Replacing zero characters inserts the line in front of sticky_targeting, so the unknown key
    // sits in the middle of Gameplay with known keys on both sides.
    text.replace(text.find("sticky_targeting="), 0, "old_feature=7\n");
    WriteCfg(text);

    GameConfig config;
    ASSERT_EQ(config.LoadFromFile(), ErrorCode::Ok);
    EXPECT_EQ(capture.Count("[WRN][Config]: Variable in config file under section 'Gameplay' not in GameConfig: old_feature"), 1);
    EXPECT_EQ(config.GetSection("UserDefined")->Find("old_feature")->GetValue(), ConfigValue(7));
    const Engine::ConfigFile cfg = ReadCfg();
    EXPECT_FALSE(cfg.HasKey("Gameplay", "old_feature"));
    EXPECT_EQ(cfg.GetValue("UserDefined", "old_feature"), ConfigValue(7));
    EXPECT_EQ(cfg.GetSections().back(), "UserDefined");

    // Read back as it is now: no further warnings, nothing to repair.
    capture.Clear();
    GameConfig again;
    ASSERT_EQ(again.LoadFromFile(), ErrorCode::Ok);
    EXPECT_EQ(capture.Count("[WRN]"), 0);
    EXPECT_EQ(again.GetValue("old_feature", "UserDefined"), ConfigValue(7));
}

// A whole unknown section is dropped, unlike a single unknown key in a known section, which is
// moved to UserDefined.
TEST_F(GameConfigTest, ForeignSectionIsSkippedAndGoneAfterTheNextSave) {
    WriteCfg(DefaultFileText() + "\n[Network]\nport=80\n");
    GameConfig config;
    ASSERT_EQ(config.LoadFromFile(), ErrorCode::Ok);
    EXPECT_EQ(capture.Count("Section in config file not found in GameConfig: Network"), 1);
    EXPECT_FALSE(config.GetItem("port"));
    // No value was set here: loading queues a save by itself. That save writes the model, which
    // never took in the Network section.
    Engine::Deferred::FlushDeferred();
    EXPECT_FALSE(ReadCfg().HasSection("Network"));
}

// A number is converted without a warning when nothing is lost: 1 becomes 1.0 and 144.0 becomes
// 144. Other mismatches give one warning and the default. An integer 0 is no boolean, so
// sticky_targeting=0 ends up as true and not as false.
TEST_F(GameConfigTest, MistypedValuesAreConvertedOrReplacedAndTheFileCorrected) {
    struct Case {
        const char* line;
        const char* key;
        const char* section;
        ConfigValue expected;
        bool warned;
    };
    const std::vector<Case> cases = {
        {"master_volume=1", "master_volume", "Audio", 1.0, false},
        {"fps_cap=144.0", "fps_cap", "Display", 144, false},
        {"fps_cap=\"sixty\"", "fps_cap", "Display", 60, true},
        {"sticky_targeting=0", "sticky_targeting", "Gameplay", true, true},
        {"carriage_effect_opacity=0.5", "carriage_effect_opacity", "Gameplay", Engine::ConfigDictionary{}, true},
    };
    const std::string defaults = DefaultFileText();
    for (const Case& c : cases) {
        const std::string key = c.key;
        std::string text = defaults;
        // Finds the start of the key's line, and the next step replaces it up to its newline. The
        // first match is taken, so a key whose name is the tail of an earlier one can't be used in
        // the cases.
        const auto at = text.find(key + "=");
        text.replace(at, text.find('\n', at) - at, c.line);
        WriteCfg(text);
        capture.Clear();

        GameConfig config;
        ASSERT_EQ(config.LoadFromFile(), ErrorCode::Ok) << c.line;
        EXPECT_EQ(config.GetValue(c.key), c.expected) << c.line;
        EXPECT_EQ(capture.Count("Type mismatch in config item '" + key + "'"), c.warned ? 1 : 0) << c.line;
        // Read before the flush, so the silent conversions too must have reached the file during
        // the load. The comparison looks at the type, and a file still holding 1 instead of 1.0
        // fails.
        EXPECT_EQ(ReadCfg().GetValue(c.section, c.key), c.expected) << c.line;
        // The setting keeps accepting values of its own type.
        EXPECT_TRUE(config.SetValue(c.key, c.expected)) << c.line;
        Engine::Deferred::FlushDeferred();
    }
}

// An unreadable file is copied aside during the load and itself left in place. Only the first
// change replaces it, with a full set of defaults plus that change, and the copy then stays as it
// is through later saves.
TEST_F(GameConfigTest, DamagedFileKeepsDefaultsAndIsKeptAsideOnce) {
    // The last text is given a length because a constructor from a plain literal stops at the
    // first NUL. Its 20 bytes are the 19 readable ones and one NUL.
    const std::string cases[] = {
        "[Display]\nfps_cap=30\nlanguage=\"unterminated\n",
        std::string(4096, '\0'), // what a power cut can leave
        std::string("[Display]\nfps_cap=3\0\0\0\n", 20),
    };
    constexpr const char* Aside = "user://game.cfg.damaged";
    for (const std::string& damaged : cases) {
        // Names the failing case by its first 24 bytes. PrintToString escapes the NUL bytes, which
        // would otherwise garble the output.
        SCOPED_TRACE(testing::PrintToString(damaged.substr(0, 24)));
        Engine::FileSystem::Remove(Aside);
        capture.Clear();
        WriteCfg(damaged);
        GameConfig config;
        EXPECT_EQ(config.LoadFromFile(), ErrorCode::ParseError);
        EXPECT_GE(capture.Count("[ERR][Config]: Unable to open config file '"), 1);
        // The first case has a readable fps_cap=30 ahead of the broken line. Getting 60 shows that
        // nothing read before the damage is kept.
        EXPECT_EQ(config.GetValue("fps_cap"), ConfigValue(60));
        Engine::Deferred::FlushDeferred();
        EXPECT_EQ(ReadCfgText(), damaged); // left as it was until the first change
        std::string aside;
        ASSERT_EQ(Engine::TextFile::Read(Aside, aside), ErrorCode::Ok);
        EXPECT_EQ(aside, damaged);
        EXPECT_EQ(capture.Count("[WRN][Config]: The settings file 'user://game.cfg' could not be read; kept it aside as "
                                "'user://game.cfg.damaged'"),
                  1);

        ASSERT_TRUE(config.SetValue("music_muted", true));
        Engine::Deferred::FlushDeferred();
        const Engine::ConfigFile cfg = ReadCfg();
        EXPECT_EQ(cfg.GetValue("Audio", "music_muted"), ConfigValue(true));
        EXPECT_EQ(cfg.GetValue("Display", "fps_cap"), ConfigValue(60));
        // All 15 Gameplay keys of the table are there, so the file was written whole and not just
        // with the changed key.
        EXPECT_EQ(cfg.GetKeys("Gameplay").size(), 15u);
        ASSERT_EQ(Engine::TextFile::Read(Aside, aside), ErrorCode::Ok);
        EXPECT_EQ(aside, damaged);

        // Kept once: later saves leave the kept bytes alone.
        ASSERT_TRUE(config.SetValue("music_muted", false));
        Engine::Deferred::FlushDeferred();
        ASSERT_EQ(Engine::TextFile::Read(Aside, aside), ErrorCode::Ok);
        EXPECT_EQ(aside, damaged);
        EXPECT_EQ(capture.Count("kept it aside"), 1);
    }
    // A file that loads keeps nothing aside.
    Engine::FileSystem::Remove(Aside);
    // The file at CfgPath is now the good one saved by the last case above, so this load succeeds
    // and there is nothing to keep.
    GameConfig config;
    ASSERT_EQ(config.LoadFromFile(), ErrorCode::Ok);
    ASSERT_TRUE(config.SetValue("music_muted", true));
    Engine::Deferred::FlushDeferred();
    EXPECT_FALSE(Engine::FileSystem::Exists(Aside));
}

// Each accepted change sends ConfigUpdated at once, while the write waits for the deferred queue.
// Three changes give three signals but one queued save, which then holds all three values.
TEST_F(GameConfigTest, ChangesSignalAtOnceAndSaveOnceAtTheEndOfTheFrame) {
    GameConfig config;
    int updates = 0;
    config.ConfigUpdated.Connect([&] { ++updates; });
    // The exact count of 1 further down means something only if the queue is empty here.
    ASSERT_EQ(Engine::Deferred::PendingCount(), 0u);
    EXPECT_TRUE(config.SetValue("music_volume", 0.1));
    EXPECT_TRUE(config.SetValue("vsync", 3, "Display"));
    config.GetItem("sticky_targeting", "Gameplay")->SetValue(false); // direct assignment runs the chain too
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(Engine::Deferred::PendingCount(), 1u);
    EXPECT_FALSE(Engine::FileSystem::Exists(CfgPath));

    Engine::Deferred::FlushDeferred();
    const Engine::ConfigFile cfg = ReadCfg();
    EXPECT_EQ(cfg.GetValue("Audio", "music_volume"), ConfigValue(0.1));
    EXPECT_EQ(cfg.GetValue("Display", "vsync"), ConfigValue(3));
    EXPECT_EQ(cfg.GetValue("Gameplay", "sticky_targeting"), ConfigValue(false));

    // Loading signals per key but still queues a single write.
    updates = 0;
    GameConfig loaded;
    loaded.ConfigUpdated.Connect([&] { ++updates; });
    ASSERT_EQ(loaded.LoadFromFile(), ErrorCode::Ok);
    // One signal comes for each of the 33 stored keys, although 30 of them hold just what the new
    // model already had.
    EXPECT_EQ(updates, static_cast<int>(Table().size()));
    EXPECT_EQ(Engine::Deferred::PendingCount(), 1u);
}

// The inner block destroys the model before the queue runs. The queued call has to notice that its
// model is gone instead of using it, and the change is dropped without being written.
TEST_F(GameConfigTest, QueuedSaveOfADestroyedModelDoesNothing) {
    {
        GameConfig config;
        config.SetValue("fps_cap", 30);
    }
    Engine::Deferred::FlushDeferred();
    EXPECT_FALSE(Engine::FileSystem::Exists(CfgPath));
}

// A model built with true takes changes without queuing a write. Its values reach the file only
// when CopyTo hands them to the live model.
TEST_F(GameConfigTest, ScratchCopyNeverWritesTheFileUntilAppliedToTheLiveModel) {
    GameConfig live;
    WriteCfg(DefaultFileText() + "\n[UserDefined]\n\nkept=true\n");
    ASSERT_EQ(live.LoadFromFile(), ErrorCode::Ok);
    // Runs the save that loading has queued, so that before holds the settled text. Left pending,
    // that write would come in the flush below and blur what the scratch copy did.
    Engine::Deferred::FlushDeferred();
    const std::string before = ReadCfgText();

    GameConfig scratch(true);
    live.CopyTo(scratch);
    scratch.SetValue("music_volume", 0.9);
    scratch.SetValue("fps_cap", 144);
    Engine::Deferred::FlushDeferred();
    EXPECT_EQ(ReadCfgText(), before); // the dialog was cancelled: nothing written

    GameConfig scratch2(true);
    // This copy is never filled from live and so has no "kept" entry. CopyTo must leave alone what
    // the source doesn't know, or the user's entry would vanish from the file.
    scratch2.SetValue("fps_cap", 120);
    // With true as the second argument the target is saved within the call; the file is read next
    // without a flush.
    EXPECT_TRUE(scratch2.CopyTo(live, true));
    const Engine::ConfigFile cfg = ReadCfg();
    EXPECT_EQ(cfg.GetValue("Display", "fps_cap"), ConfigValue(120));
    EXPECT_EQ(cfg.GetValue("UserDefined", "kept"), ConfigValue(true)); // only the live model knew it
}

// CopyTo returns whether anything differed. Two changed values give one signal on the target and
// none on the item, and without the second argument no save is queued, so the caller must see to
// the write.
TEST_F(GameConfigTest, CopyToChangesRawValuesAndSignalsOnceOnTheTarget) {
    GameConfig source, target;
    int targetUpdates = 0, itemUpdates = 0;
    target.ConfigUpdated.Connect([&] { ++targetUpdates; });
    target.GetItem("fps_cap")->ConfigItemUpdated.Connect([&] { ++itemUpdates; });

    EXPECT_FALSE(source.CopyTo(target));
    EXPECT_EQ(targetUpdates, 0);

    // SetRawValue stores the value without queuing a save, so the check for zero pending calls at
    // the end covers the source as well as the target.
    source.GetItem("fps_cap")->SetRawValue(ConfigValue(75));
    source.GetItem("language")->SetRawValue(ConfigValue("de_DE"));
    EXPECT_TRUE(source.CopyTo(target));
    EXPECT_EQ(targetUpdates, 1);
    EXPECT_EQ(itemUpdates, 0);
    EXPECT_EQ(target.GetValue("fps_cap"), ConfigValue(75));
    EXPECT_EQ(target.GetValue("language"), ConfigValue("de_DE"));
    EXPECT_EQ(Engine::Deferred::PendingCount(), 0u);
}

// SetValue is stricter than loading: the integer 1 is refused for a real and 30.0 for an integer,
// though a file may hold either. A refused value, an unknown key or the wrong section returns
// false and leaves the model as it was.
TEST_F(GameConfigTest, SetValueChecksTheType) {
    struct Case {
        const char* key;
        ConfigValue value;
        const char* section;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"master_volume", 1, "", false},
        {"master_volume", 1.0, "", true},
        {"fps_cap", 30.0, "Display", false},
        {"fps_cap", 30, "Display", true},
        {"fps_cap", 30, "Audio", false}, // not in that section
        {"sticky_targeting", "yes", "", false},
        {"language", "ja_JP", "", true},
        {"no_such_key", 1, "", false},
    };
    for (const Case& c : cases) {
        GameConfig config;
        // Read before the change so that a refused case can be compared with it. For no_such_key
        // both reads go through the same unknown-key path and must agree.
        const ConfigValue before = config.GetValue(c.key);
        EXPECT_EQ(config.SetValue(c.key, c.value, c.section), c.accepted) << c.key;
        EXPECT_EQ(config.GetValue(c.key), c.accepted ? c.value : before) << c.key;
    }
    EXPECT_GE(capture.Count("Type mismatch in config item 'master_volume'! Proposed new value = '1', existing value = '1.0'"), 1);
}

// Each volume is its own setting times master, or 0 when its mute is on. With master at 0.5 the
// music gets 0.5 * 0.3 = 0.15. A mute silences only its own channel, while a master of 0 silences
// all three.
TEST_F(GameConfigTest, VolumesFollowMasterAndMute) {
    struct Case {
        double master;
        bool musicMuted, sfxMuted, inGameMuted;
        double music, sfx, inGame;
    };
    const std::vector<Case> cases = {
        {1.0, false, false, false, 0.3, 0.75, 0.43},
        {0.5, false, false, false, 0.15, 0.375, 0.215},
        {0.5, true, false, false, 0.0, 0.375, 0.215},
        {0.5, false, true, true, 0.15, 0.0, 0.0},
        {0.0, false, false, false, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        GameConfig config;
        config.SetValue("master_volume", c.master);
        config.SetValue("music_muted", c.musicMuted);
        config.SetValue("sound_effect_muted", c.sfxMuted);
        config.SetValue("in_game_sfx_muted", c.inGameMuted);
        EXPECT_DOUBLE_EQ(config.GetMusicVolume(), c.music);
        EXPECT_DOUBLE_EQ(config.GetSFXVolume(), c.sfx);
        EXPECT_DOUBLE_EQ(config.GetInGameSFXVolume(), c.inGame);
    }
}

// Opacities live in one dictionary, kept between 0 and 1. Full opacity is stored as no entry at
// all: 1.7 is clamped to 1.0, which removes "laser", and the getter then falls back to its default
// of 1.0. A fallback passed by the caller is clamped too, so 3.0 comes back as 1.0.
TEST_F(GameConfigTest, CarriageOpacityIsClampedAndFullOpacityRemovesTheEntry) {
    GameConfig config;
    int updates = 0;
    config.ConfigUpdated.Connect([&] { ++updates; });
    auto entries = [&] { return config.GetValue("carriage_effect_opacity").AsDictionary()->size(); };

    config.SetCarriageEffectOpacity("laser", 0.4);
    EXPECT_DOUBLE_EQ(config.GetCarriageEffectOpacity("laser"), 0.4);
    EXPECT_EQ(updates, 1);
    config.SetCarriageEffectOpacity("laser", 0.4); // unchanged: nothing happens
    EXPECT_EQ(updates, 1);

    config.SetCarriageEffectOpacity("laser", 1.7);
    EXPECT_EQ(entries(), 0u);
    EXPECT_DOUBLE_EQ(config.GetCarriageEffectOpacity("laser"), 1.0);

    config.SetCarriageEffectOpacity("tesla", -0.5);
    // Looks at the stored entry, because the getter clamps as well and would report 0.0 even if
    // -0.5 had been stored.
    EXPECT_EQ(config.GetValue("carriage_effect_opacity").Find("tesla")->AsReal(-1), 0.0);
    config.SetCarriageEffectOpacity("tesla", 1.0);
    EXPECT_EQ(entries(), 0u);
    EXPECT_DOUBLE_EQ(config.GetCarriageEffectOpacity("unknown", 0.25), 0.25);
    EXPECT_DOUBLE_EQ(config.GetCarriageEffectOpacity("unknown", 3.0), 1.0);

    // A hand-edited entry above 1 still reads clamped.
    config.GetItem("carriage_effect_opacity")->SetValue(Engine::ConfigDictionary{{"flame", 2.5}});
    EXPECT_DOUBLE_EQ(config.GetCarriageEffectOpacity("flame"), 1.0);
    // Setting what it reads as still mends what is stored.
    config.SetCarriageEffectOpacity("flame", 1.0);
    EXPECT_EQ(entries(), 0u);
    // Here "flame" already reads as 0.0 through the clamp. If the setter compared the new value
    // with that reading, it would take 0.0 as unchanged and leave -0.5 stored.
    config.GetItem("carriage_effect_opacity")->SetValue(Engine::ConfigDictionary{{"flame", -0.5}, {"tesla", std::string("dim")}});
    config.SetCarriageEffectOpacity("flame", 0.0);
    config.SetCarriageEffectOpacity("tesla", 1.0);
    EXPECT_EQ(config.GetValue("carriage_effect_opacity").Find("flame")->AsReal(-1), 0.0);
    EXPECT_EQ(config.GetValue("carriage_effect_opacity").Find("tesla"), nullptr);
}

TEST_F(GameConfigTest, GoldExponentIsClampedAndBackupSwitchRead) {
    struct Case {
        std::int64_t stored;
        std::int64_t expected;
    };
    // The getter's result stays within 72 and 999: 50 and -3 both give 72, 5000 gives 999, and 150
    // passes as it is.
    for (const Case c : {Case{50, 72}, Case{5000, 999}, Case{150, 150}, Case{99, 99}, Case{-3, 72}}) {
        GameConfig config;
        config.SetValue("max_gold_exponent", c.stored);
        EXPECT_EQ(config.GetMaxGoldExponent(), c.expected) << c.stored;
    }
    GameConfig config;
    EXPECT_TRUE(config.ShouldCreateBackupFile());
    config.SetValue("create_backup_file", false);
    EXPECT_FALSE(config.ShouldCreateBackupFile());
}

TEST_F(GameConfigTest, SystemLocaleIsLanguageWithAnOptionalCountry) {
    // Anything from a dot or an @ on is cut off. A country is two capitals or digits, and comes
    // out in lower case. A script such as Hans or Latn is skipped, so zh_Hans_CN gives zh_cn and
    // sr_Latn just sr, and the lower-case br in pt_br doesn't count as a country. C, POSIX and
    // empty text give en.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"en_US", "en_us"},          {"zh_Hans_CN", "zh_cn"}, {"es_419", "es_419"},     {"de", "de"},
        {"en_US.UTF-8", "en_us"},    {"de_DE@euro", "de_de"}, {"fr_FR.UTF-8@x", "fr_fr"}, {"C", "en"},
        {"C.UTF-8", "en"},           {"POSIX", "en"},         {"", "en"},               {"sr_Latn", "sr"},
        {"pt_br", "pt"},             {"ja_JP_JP", "ja_jp"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(GameConfig::GetSystemLocale(text), expected) << text;
    fake->osLocale = "pt_BR.UTF-8";
    // Without an argument the text comes from the installed environment.
    EXPECT_EQ(GameConfig::GetSystemLocale(), "pt_br");
}

TEST_F(GameConfigTest, ApplyingSetsWindowSyncCapAndLocale) {
    struct Case {
        int currentMode;
        int displayMode;
        bool force;
        std::vector<int> modesSet;
    };
    // An empty list means the window must not be touched. Modes 1 and 2 count as windowed, so
    // applying display mode 0 doesn't undo a maximised window. With force, mode 0 goes to 3, while
    // a window already at 3 or 4 stays.
    const std::vector<Case> cases = {
        {2, 0, false, {}},  // maximised counts as windowed
        {1, 0, false, {}},  // so does minimised
        {0, 4, false, {4}},
        {4, 0, false, {0}},
        {0, 0, true, {3}},  // a handheld goes borderless whatever the setting
        {4, 0, true, {}},
        {3, 0, true, {}},
    };
    for (const Case& c : cases) {
        GameConfig config;
        // Set on the field and not through SetWindowMode, so that modesSet holds the model's calls
        // alone.
        fake->mode = c.currentMode;
        fake->modesSet.clear();
        config.SetValue("display_mode", c.displayMode);
        config.SetValue("vsync", 2);
        config.SetValue("fps_cap", 0);
        config.ApplyConfigSettings({}, 0, c.force);
        EXPECT_EQ(fake->modesSet, c.modesSet) << c.currentMode << " " << c.displayMode;
        EXPECT_EQ(fake->vsync, 2);
        EXPECT_EQ(fake->fps, 0);
    }

    GameConfig config;
    fake->locale = "fr";
    config.ApplyConfigSettings();
    EXPECT_EQ(fake->locale, "fr"); // nothing chosen, nothing passed: unchanged
    // The passed locale is only a fallback for an empty language setting. Once ja_JP is chosen
    // below, the same argument has no effect.
    config.ApplyConfigSettings("de_de");
    EXPECT_EQ(fake->locale, "de");
    config.SetValue("language", "ja_JP");
    capture.Clear();
    config.ApplyConfigSettings("de_de");
    EXPECT_EQ(fake->locale, "ja");
    // The message names the locale the environment reports afterwards, here the shortened "ja",
    // and not the "ja_JP" that was asked for.
    EXPECT_EQ(capture.Count("[INF][Config]: Locale set to Name of ja (ja)"), 1);
}

TEST_F(GameConfigTest, SaveFailureIsReportedAndTheModelKept) {
    ASSERT_EQ(Engine::FileSystem::MakePath(CfgPath), ErrorCode::Ok); // a folder where the file should be
    GameConfig config;
    config.SetValue("fps_cap", 30);
    EXPECT_NE(config.Save(), ErrorCode::Ok);
    // Counted before the flush, because SetValue has queued a second save that meets the same
    // folder.
    EXPECT_EQ(capture.Count("[ERR][Config]: Unable to save config file '"), 1);
    EXPECT_EQ(config.GetValue("fps_cap"), ConfigValue(30));
    // Runs the queued save while the folder still blocks the path. After the removal it could
    // write a real file there.
    Engine::Deferred::FlushDeferred();
    Engine::FileSystem::Remove(CfgPath);
}

} // namespace

namespace {

// Runs the same settings through the real environment, to show that the stored numbers match the
// engine's enums: 4 is Fullscreen and 3 is Mailbox. There is no fixture here, so the test has to
// undo by itself whatever it changes in shared objects.
TEST(GameConfigEngineTest, ApplyingReachesTheWindowPacerAndTranslations) {
    Engine::Window window;
    Engine::WindowOptions options;
    options.headless = true;
    ASSERT_EQ(window.Open(options), ErrorCode::Ok);
    Engine::FramePacer pacer;
    SettingsEnvironment::Install(nullptr);
    SettingsEnvironment::Get().SetWindow(&window);
    SettingsEnvironment::Get().SetFramePacer(&pacer);
    auto& translations = Engine::TranslationServer::Get();
    // The translation server is shared by the whole process, so its locale is noted here and put
    // back at the end.
    const std::string before = translations.GetLocale();

    {
        // The model lives in an inner block and is gone before the flush, so the save its changes
        // queued writes nothing.
        GameConfig config;
        config.SetValue("display_mode", 4);
        config.SetValue("vsync", 3);
        config.SetValue("fps_cap", 30);
        config.SetValue("language", "de_DE");
        config.ApplyConfigSettings();
        EXPECT_EQ(window.GetMode(), Engine::WindowMode::Fullscreen);
        EXPECT_EQ(window.GetVSync(), Engine::VSyncMode::Mailbox);
        EXPECT_EQ(pacer.GetMaxFps(), 30);
        EXPECT_EQ(translations.GetLocale(), "de_DE");
    }

    // The environment outlives this test while window and pacer are locals, so both pointers must
    // be cleared before they dangle.
    SettingsEnvironment::Get().SetWindow(nullptr);
    SettingsEnvironment::Get().SetFramePacer(nullptr);
    translations.SetLocale(before);
    Engine::Deferred::FlushDeferred();
    Engine::FileSystem::Remove(CfgPath);
}

} // namespace
