// The bindings file against the input map: first start, round trips, the older notation,
// refused entries, the Enter pairing, restoring the defaults and damaged files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Files/ConfigFile.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/TextFile.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"
#include "Global/DefaultInputMap.h"
#include "Global/InputConfig.h"
#include "Global/LogCapture.h"

using Engine::ConfigDictionary;
using Engine::ConfigValue;
using Engine::ErrorCode;
using Engine::InputEventJoypadButton;
using Engine::InputEventJoypadMotion;
using Engine::InputEventKey;
namespace Key = Engine::Key;
namespace Joy = Engine::JoyButton;

namespace {

// Checks how bindings travel between an InputMap and one text file in the user folder. A typical
// test starts from the project's default map, lets InputConfig load, generate, save or restore,
// then compares the map through Events() and the file through ReadFile(). WriteWith() prepares a
// file by generating a complete one and swapping in raw entries, so the loader meets otherwise
// ordinary content. The path is shared by the tests, so the fixture removes the file before and
// after each one, and log lines are counted to check what was refused.
constexpr const char* InputPath = "user://input.cfg";

// Each event of an action as short text, in order: "key:13", "key:13+shift", "btn:0", "axis:1:-1".
std::vector<std::string> Events(const Engine::InputMap& map, std::string_view action) {
    // The result keeps the map's own order, so a comparison checks sorting and pairing as well as
    // content. An event outside the four kinds below would add nothing.
    std::vector<std::string> out;
    for (const auto& e : map.ActionGetEvents(action)) {
        if (auto* k = dynamic_cast<const InputEventKey*>(e.get())) {
            std::string s = "key:" + std::to_string(k->Keycode);
            // A physical code shows only when it is not zero: a plain key reads "key:99", the same
            // key with physical code 99 reads "key:99/p99".
            if (k->PhysicalKeycode) s += "/p" + std::to_string(k->PhysicalKeycode);
            // Modifiers are appended in a fixed order whatever order they were given in, so Alt
            // and Ctrl with j read "key:106+ctrl+alt".
            if (k->ShiftPressed) s += "+shift";
            if (k->CtrlPressed) s += "+ctrl";
            if (k->AltPressed) s += "+alt";
            if (k->MetaPressed) s += "+meta";
            out.push_back(s);
        } else if (auto* b = dynamic_cast<const InputEventJoypadButton*>(e.get())) {
            out.push_back("btn:" + std::to_string(b->ButtonIndex));
        } else if (auto* m = dynamic_cast<const InputEventJoypadMotion*>(e.get())) {
            // Only the direction is kept: -0.3 and -1.0 both end in -1, and zero counts as +1.
            // Tests that need the exact value read the record in the file.
            out.push_back("axis:" + std::to_string(m->Axis) + ":" + (m->AxisValue < 0 ? "-1" : "+1"));
        } else if (auto* mb = dynamic_cast<const Engine::InputEventMouseButton*>(e.get())) {
            out.push_back("mouse:" + std::to_string(mb->ButtonIndex));
        }
    }
    return out;
}

// Entries the default file leaves empty: each warns at every load.
int UnboundEntries() {
    // A map of its own, so the count does not depend on what a test has done to the fixture's map.
    Engine::InputMap defaults;
    DefaultInputMap::Install(defaults);
    // The constructor alone fills both default tables from the map; neither Load() nor a file is
    // needed.
    const InputConfig inputs(defaults);
    int n = 0;
    // Each missing side counts for itself: an action with a key but no controller binding adds 1,
    // one with neither adds 2.
    for (const std::string_view action : InputConfig::MappableActions)
        n += !inputs.KeyboardDefaultMappings.contains(action) + !inputs.ControllerDefaultMappings.contains(action);
    return n;
}

// Gives no modifiers and no physical code, so it matches only a plain key in the output of
// Events().
std::string KeyText(int code) { return "key:" + std::to_string(code); }
std::string BtnText(int button) { return "btn:" + std::to_string(button); }

// gtest builds a new fixture object for each test, so map and capture start fresh; only the file
// on disk could carry over from one test to the next.
class InputConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A file left by an earlier run would turn a first start into an ordinary load.
        Engine::FileSystem::Remove(InputPath);
        DefaultInputMap::Install(map);
    }
    void TearDown() override { Engine::FileSystem::Remove(InputPath); }

    // Parses the file anew, so checks see what reached the disk and not what an InputConfig holds
    // in memory. It uses EXPECT because a failed ASSERT returns without a value, which a function
    // with a result cannot do.
    static Engine::ConfigFile ReadFile() {
        Engine::ConfigFile cfg;
        EXPECT_EQ(cfg.Load(InputPath), ErrorCode::Ok);
        return cfg;
    }
    // The generated file with some entries replaced by raw text values.
    void WriteWith(const std::vector<std::pair<std::string, std::string>>& lines) {
        {
            // The generator works on default bindings of its own, so changes a test made to the
            // fixture's map do not show in the prepared file.
            Engine::InputMap scratch;
            DefaultInputMap::Install(scratch);
            InputConfig generator(scratch);
            ASSERT_EQ(generator.Generate(), ErrorCode::Ok);
        }
        std::vector<std::string> file;
        ASSERT_EQ(Engine::TextFile::ReadLines(InputPath, file), ErrorCode::Ok);
        std::string section;
        for (auto& line : file) {
            // The whole header line is remembered, brackets included. The same action name stands
            // under both Keyboard and Controller, so only section and name together point to one
            // entry.
            if (!line.empty() && line.front() == '[') section = line;
            for (const auto& [key, text] : lines) {
                // "Keyboard/ui_accept" names the entry to replace.
                const auto slash = key.find('/');
                // For "Keyboard/ui_accept" the section must be "[Keyboard]" and the line must
                // begin with "ui_accept=". The equals sign keeps a name from matching a longer one
                // that starts the same way; rfind from position 0 is a plain prefix test.
                if (section == "[" + key.substr(0, slash) + "]" && line.rfind(key.substr(slash + 1) + "=", 0) == 0)
                    line = key.substr(slash + 1) + "=" + text;
            }
        }
        // An entry name that matched no line leaves the generated text as it was.
        ASSERT_EQ(Engine::TextFile::WriteLines(InputPath, file), ErrorCode::Ok);
    }

    Engine::InputMap map;
    // Counts are made on a part of a line, such as "[WRN]", and add up over the test, so tests
    // with several rounds clear it in each.
    LogCapture capture;
};

// Load() without a file returns Ok after writing one from the project's bindings. No update is
// signalled, as no binding was read from a file.
TEST_F(InputConfigTest, FirstStartWritesEveryActionAndKeepsTheProjectBindings) {
    InputConfig inputs(map);
    int updates = 0;
    inputs.MappingsUpdated.Connect([&] { ++updates; });
    ASSERT_EQ(inputs.Load(), ErrorCode::Ok);
    EXPECT_EQ(capture.Count("[INF][InputConfig]: Input config file '"), 1);
    EXPECT_EQ(updates, 0);

    const Engine::ConfigFile cfg = ReadFile();
    EXPECT_EQ(cfg.GetSections(), (std::vector<std::string>{"Keyboard", "Controller"}));
    const std::vector<std::string> actions(InputConfig::MappableActions.begin(), InputConfig::MappableActions.end());
    // Compared as ordered lists: the keys of both sections must come in the order of
    // MappableActions.
    EXPECT_EQ(cfg.GetKeys("Keyboard"), actions);
    EXPECT_EQ(cfg.GetKeys("Controller"), actions);
    // A key without modifiers is recorded by its code alone; modifiers that are not held are left
    // out, not written as false.
    EXPECT_EQ(cfg.GetValue("Keyboard", "ui_accept"), ConfigValue(ConfigDictionary{{"keycode", std::int64_t{Key::Enter}}}));
    // The d-pad button, not the stick: a button replaces a motion as the default.
    EXPECT_EQ(cfg.GetValue("Controller", "ui_left"),
              ConfigValue(ConfigDictionary{{"type", "joy_button"}, {"button_index", std::int64_t{Joy::DpadLeft}}}));
    EXPECT_EQ(cfg.GetValue("Controller", "skip_and_buy_chest"),
              ConfigValue(ConfigDictionary{{"type", "joy_motion"}, {"axis", std::int64_t{Engine::JoyAxis::TriggerLeft}},
                                           {"axis_value", 1.0}}));
    // An action without a controller binding still gets a blank entry, so the file lists every
    // mappable action. Such entries are the ones that warn on later loads.
    EXPECT_EQ(cfg.GetValue("Controller", "skip_song"), ConfigValue(""));
    EXPECT_EQ(cfg.GetValue("Controller", "destroy_carriage"), ConfigValue(""));

    // Only sorted and paired: buttons first, keys with keypad Enter after Enter.
    EXPECT_EQ(Events(map, "ui_accept"), (std::vector<std::string>{BtnText(Joy::A), KeyText(Key::Enter), KeyText(Key::KeypadEnter)}));
    // The stick stays bound in the map although the file names only the d-pad button: the file
    // holds one controller entry per action, the map may hold more.
    EXPECT_EQ(Events(map, "ui_left"),
              (std::vector<std::string>{BtnText(Joy::DpadLeft), KeyText(Key::Left), "axis:0:-1"}));
}

// ui_up gets the keys Up and then w, so w is its default. Its one button wins over the motion
// before it and the one after it. ui_down has only motions, on axis 1 and then axis 3, and keeps
// axis 1.
TEST_F(InputConfigTest, DefaultsTakeTheLastKeyAndButtonAndTheFirstMotion) {
    Engine::InputMap custom;
    custom.AddAction("ui_up");
    custom.ActionAddEvent("ui_up", InputEventJoypadMotion(1, -1.0f));
    custom.ActionAddEvent("ui_up", InputEventKey(Key::Up, true));
    custom.ActionAddEvent("ui_up", InputEventJoypadButton(Joy::DpadUp, true));
    // Added after the button on purpose: a later motion must not push the button out.
    custom.ActionAddEvent("ui_up", InputEventJoypadMotion(3, -1.0f));
    custom.ActionAddEvent("ui_up", InputEventKey(Key::Letter('w'), true));
    custom.AddAction("ui_down");
    custom.ActionAddEvent("ui_down", InputEventJoypadMotion(1, 1.0f));
    custom.ActionAddEvent("ui_down", InputEventJoypadMotion(3, 1.0f));
    const InputConfig inputs(custom);
    // KeyRecord() and ControllerRecord() give the form an event takes in the file, so defaults can
    // be compared without writing one.
    EXPECT_EQ(inputs.KeyRecord(inputs.KeyboardDefaultMappings.at("ui_up").get()),
              ConfigValue(ConfigDictionary{{"keycode", std::int64_t{Key::Letter('w')}}}));
    EXPECT_EQ(inputs.ControllerRecord(inputs.ControllerDefaultMappings.at("ui_up").get()),
              ConfigValue(ConfigDictionary{{"type", "joy_button"}, {"button_index", std::int64_t{Joy::DpadUp}}}));
    EXPECT_EQ(inputs.ControllerRecord(inputs.ControllerDefaultMappings.at("ui_down").get()),
              ConfigValue(ConfigDictionary{{"type", "joy_motion"}, {"axis", std::int64_t{1}}, {"axis_value", 1.0}}));
    // An action without a key has no entry in the table at all; UnboundEntries() counts by the
    // same test.
    EXPECT_FALSE(inputs.KeyboardDefaultMappings.contains("ui_down"));
}

// Imitates two runs of the program: one InputConfig saves a changed map, then a second one loads
// the file over freshly installed defaults.
TEST_F(InputConfigTest, RebindingSurvivesASaveAndTheNextStart) {
    InputConfig inputs(map);
    ASSERT_EQ(inputs.Load(), ErrorCode::Ok);
    // Takes the A button away along with the keys, so ui_accept is saved without a controller
    // binding.
    map.ActionEraseEvents("ui_accept");
    map.ActionAddEvent("ui_accept", InputEventKey(Key::Letter('j'), true, Engine::KeyModifier::Ctrl | Engine::KeyModifier::Alt));
    // Removes just the button. The c key stays, and the motion added next becomes the action's
    // only controller binding.
    map.ActionEraseEvent("open_chest", InputEventJoypadButton(Joy::X, true));
    map.ActionAddEvent("open_chest", InputEventJoypadMotion(Engine::JoyAxis::RightX, -1.0f));
    int updates = 0;
    // Connected after Load(), so the count is that of Save() alone.
    inputs.MappingsUpdated.Connect([&] { ++updates; });
    ASSERT_EQ(inputs.Save(), ErrorCode::Ok);
    EXPECT_EQ(updates, 1);
    // 'j' is 106, the number the restarted map shows further down. Shift and meta are absent
    // because they were not part of the binding.
    EXPECT_EQ(ReadFile().GetValue("Keyboard", "ui_accept"),
              ConfigValue(ConfigDictionary{{"keycode", std::int64_t{'j'}}, {"alt_pressed", true}, {"ctrl_pressed", true}}));

    // Next start: the project's map again, then the file over it.
    Engine::InputMap next;
    DefaultInputMap::Install(next);
    InputConfig restarted(next);
    int loaded = 0;
    restarted.MappingsUpdated.Connect([&] { ++loaded; });
    ASSERT_EQ(restarted.Load(), ErrorCode::Ok);
    // One signal for the whole load, however many actions it changed.
    EXPECT_EQ(loaded, 1);
    // Entries without a binding warn at every load (ui_accept lost its button above), and
    // nothing else does.
    EXPECT_EQ(capture.Count("[WRN]"), UnboundEntries() + 1);
    // The first Load() wrote the file instead of reading it, so this line comes from the restart
    // alone.
    EXPECT_EQ(capture.Count("Failed to load action 'skip_song' from controller input config."), 1);
    // The file had no controller binding for ui_accept, so the A button of the fresh defaults
    // stays, while Enter and its keypad twin have given way to the saved key.
    EXPECT_EQ(Events(next, "ui_accept"), (std::vector<std::string>{BtnText(Joy::A), "key:106+ctrl+alt"}));
    // A motion read from the file takes the place of the default button, and the key c comes back
    // unchanged.
    EXPECT_EQ(Events(next, "open_chest"), (std::vector<std::string>{KeyText('c'), "axis:2:-1"}));
    // The two rebound actions have their own checks above; all the others must come through the
    // round trip with the same events in the same order.
    for (const std::string_view action : InputConfig::MappableActions)
        if (action != "ui_accept" && action != "open_chest") {
            EXPECT_EQ(Events(next, action), Events(map, action)) << action;
        }
}

TEST_F(InputConfigTest, OlderNotationIsConvertedAndTheFileRewritten) {
    // One key and both controller kinds in the text form Object(Type,"field":value,...). Fields
    // that the newer records do not have, such as device or pressure, are gone after the rewrite.
    WriteWith({
        {"Keyboard/open_chest",
         R"(Object(InputEventKey,"resource_local_to_scene":false,"device":-1,"window_id":0,"alt_pressed":false,)"
         R"("shift_pressed":true,"ctrl_pressed":false,"meta_pressed":false,"pressed":false,"keycode":116,)"
         R"("physical_keycode":0,"key_label":0,"unicode":0,"echo":false,"script":null))"},
        {"Controller/ui_up",
         R"(Object(InputEventJoypadMotion,"resource_local_to_scene":false,"device":-1,"axis":3,"axis_value":-1.0,"script":null))"},
        {"Controller/open_upgrades",
         R"(Object(InputEventJoypadButton,"device":-1,"button_index":9,"pressure":0.0,"pressed":false,"script":null))"},
    });
    InputConfig inputs(map);
    ASSERT_EQ(inputs.Load(), ErrorCode::Ok);
    EXPECT_EQ(capture.Count("Successfully converted legacy input format for action 'open_chest' to new format (keyboard)."), 1);
    EXPECT_EQ(capture.Count("Successfully converted legacy input format for action 'ui_up' to new format (joypad)."), 1);
    // The key from the file replaced c, but the X button stayed, since the Controller entry of
    // this action was left as generated.
    EXPECT_EQ(Events(map, "open_chest"), (std::vector<std::string>{BtnText(Joy::X), "key:116+shift"}));
    // The d-pad button has gone, the default motion on axis 1 stays and the motion from the file
    // follows it.
    EXPECT_EQ(Events(map, "ui_up"), (std::vector<std::string>{KeyText(Key::Up), "axis:1:-1", "axis:3:-1"}));
    EXPECT_EQ(Events(map, "open_upgrades"), (std::vector<std::string>{BtnText(9), KeyText('u')}));

    const Engine::ConfigFile cfg = ReadFile(); // rewritten before Load returned
    // Of all the fields in the older text only the key code and the modifier that was true remain.
    EXPECT_EQ(cfg.GetValue("Keyboard", "open_chest"),
              ConfigValue(ConfigDictionary{{"keycode", std::int64_t{116}}, {"shift_pressed", true}}));
    // No button left: the last motion is the action's controller binding now.
    EXPECT_EQ(cfg.GetValue("Controller", "ui_up"),
              ConfigValue(ConfigDictionary{{"type", "joy_motion"}, {"axis", std::int64_t{3}}, {"axis_value", -1.0}}));
    EXPECT_EQ(cfg.GetValue("Controller", "open_upgrades"),
              ConfigValue(ConfigDictionary{{"type", "joy_button"}, {"button_index", std::int64_t{9}}}));
}

// Losing the minus sign in the parse or the rewrite would bind the opposite stick direction. The
// motion replaces the default X button, so it is what the rewritten file records for the action.
TEST_F(InputConfigTest, NegativeAxisOfTheOlderNotationKeepsItsDirection) {
    WriteWith({{"Controller/open_chest", R"(Object(InputEventJoypadMotion,"device":-1,"axis":1,"axis_value":-1.0))"}});
    InputConfig inputs(map);
    ASSERT_EQ(inputs.Load(), ErrorCode::Ok);
    EXPECT_EQ(ReadFile().GetValue("Controller", "open_chest"),
              ConfigValue(ConfigDictionary{{"type", "joy_motion"}, {"axis", std::int64_t{1}}, {"axis_value", -1.0}}));
}

// One refused entry does not fail the load: Load() still returns Ok, and the action keeps the X
// button and the key c.
TEST_F(InputConfigTest, UnusableEntriesAreRefusedAndTheActionKeepsItsBinding) {
    // The first two fields go to WriteWith() unchanged. Each text in logged must be found exactly
    // once, and the length of the list is the number of extra warnings and errors allowed.
    struct Case {
        const char* entry;
        const char* text;
        std::vector<const char*> logged;
    };
    // Covers missing fields, an unknown type, records and older text in the wrong section, and
    // plain text. Some refusals log a reason before the line naming the action, others only that
    // line, so each case lists its own.
    const std::vector<Case> cases = {
        {"Controller/open_chest", R"({"keycode": 99})",
         {"Failed to load action 'open_chest' from controller input config."}},
        {"Controller/open_chest", R"({"type": "joy_button"})",
         {"_CreateInputEventJoyFromDict: Invalid dict: ", "Failed to load action 'open_chest' from controller input config."}},
        {"Controller/open_chest", R"({"type": "joy_motion", "axis": 2})",
         {"_CreateInputEventJoyFromDict: Invalid dict: ", "Failed to load action 'open_chest' from controller input config."}},
        {"Controller/open_chest", R"({"type": "touch", "index": 1})",
         {"_CreateInputEventJoyFromDict: Invalid dict: ", "Failed to load action 'open_chest' from controller input config."}},
        {"Keyboard/open_chest", R"({"shift_pressed": true})",
         {"_CreateInputEventKeyFromDict: invalid dict: ", "Failed to load action 'open_chest' from keyboard input config."}},
        {"Keyboard/open_chest", R"({"type": "joy_button", "button_index": 2})",
         {"_CreateInputEventKeyFromDict: invalid dict: ", "Failed to load action 'open_chest' from keyboard input config."}},
        {"Keyboard/open_chest", R"("")", {"Failed to load action 'open_chest' from keyboard input config."}},
        {"Keyboard/open_chest", R"(Object(InputEventMouseButton,"button_index":1))",
         {"_TryParseLegacyInputEventFormat failed: no relevant object found within data string: 'Object(InputEventMouseButton",
          "Failed to load action 'open_chest' from keyboard input config."}},
        {"Keyboard/open_chest", R"(Object(InputEventJoypadButton,"button_index":1))",
         {"Failed to load action 'open_chest' from keyboard input config."}},
        {"Controller/open_chest", R"(Object(InputEventKey,"keycode":65))",
         {"Failed to load action 'open_chest' from controller input config."}},
        {"Keyboard/open_chest", R"("some other text")", {"Failed to load action 'open_chest' from keyboard input config."}},
    };
    for (const Case& c : cases) {
        // A new map for each case, so a binding wrongly accepted in one cannot show up in the
        // next.
        Engine::InputMap fresh;
        DefaultInputMap::Install(fresh);
        WriteWith({{c.entry, c.text}});
        // Cleared after WriteWith() and before the load, so nothing logged while preparing the
        // file enters the counts.
        capture.Clear();
        InputConfig inputs(fresh);
        ASSERT_EQ(inputs.Load(), ErrorCode::Ok) << c.text;
        EXPECT_EQ(Events(fresh, "open_chest"), (std::vector<std::string>{BtnText(Joy::X), KeyText('c')})) << c.text;
        for (const char* line : c.logged) EXPECT_EQ(capture.Count(line), 1) << c.text << " / " << line;
        // The total rules out surplus messages of any wording: a case with two expected texts
        // allows two lines beyond those the unbound default entries give.
        EXPECT_EQ(capture.Count("[WRN]") + capture.Count("[ERR]"), static_cast<int>(c.logged.size()) + UnboundEntries())
            << c.text;
    }
}

// Enter and keypad Enter go as a pair: a file naming just one gives the action both, and saving
// writes the pair as a single Enter entry.
TEST_F(InputConfigTest, KeypadEnterBindingAnswersToEnterAndSavesAsEnter) {
    WriteWith({{"Keyboard/open_chest", "{\"keycode\": " + std::to_string(Key::KeypadEnter) + "}"}});
    InputConfig inputs(map);
    ASSERT_EQ(inputs.Load(), ErrorCode::Ok);
    EXPECT_EQ(Events(map, "open_chest"),
              (std::vector<std::string>{BtnText(Joy::X), KeyText(Key::Enter), KeyText(Key::KeypadEnter)}));
    // Enter was not in the file; it answers because Load() put it beside its keypad twin.
    EXPECT_TRUE(map.EventIsActionPressed(InputEventKey(Key::Enter, true), "open_chest"));
    ASSERT_EQ(inputs.Save(), ErrorCode::Ok);
    EXPECT_EQ(ReadFile().GetValue("Keyboard", "open_chest"),
              ConfigValue(ConfigDictionary{{"keycode", std::int64_t{Key::Enter}}}));

    // The rebinding screens drop one twin by its key code.
    EXPECT_TRUE(InputConfig::EraseInputEventByKeyCode(map, "open_chest", Key::KeypadEnter));
    // The first call already removed the twin, so the second finds nothing and reports that with
    // false.
    EXPECT_FALSE(InputConfig::EraseInputEventByKeyCode(map, "open_chest", Key::KeypadEnter));
    EXPECT_EQ(Events(map, "open_chest"), (std::vector<std::string>{BtnText(Joy::X), KeyText(Key::Enter)}));
}

TEST_F(InputConfigTest, RestoreToDefaultUndoesRebinding) {
    // Built while the map still holds the project's bindings: the defaults are read from the map
    // at construction, so later rebinding does not alter them.
    InputConfig inputs(map);
    ASSERT_EQ(inputs.Load(), ErrorCode::Ok);
    // Taken after Load(), so the expected lists include the sorting and the Enter pairing that
    // restoring must reproduce.
    const auto accept = Events(map, "ui_accept");
    const auto chest = Events(map, "open_chest");
    map.ActionEraseEvents("ui_accept");
    map.ActionAddEvent("ui_accept", InputEventKey(Key::Letter('k'), true));
    // With two keys bound, restoring has to remove both, not only swap one.
    map.ActionAddEvent("ui_accept", InputEventKey(Key::Letter('l'), true));
    map.ActionEraseEvent("open_chest", InputEventJoypadButton(Joy::X, true));
    map.ActionAddEvent("open_chest", InputEventJoypadButton(Joy::Y, true));
    // Puts the rebinding on disk as well, so the last check shows that restoring rewrites the file
    // and not just the map.
    ASSERT_EQ(inputs.Save(), ErrorCode::Ok);

    ASSERT_EQ(inputs.RestoreToDefault(), ErrorCode::Ok);
    EXPECT_EQ(Events(map, "ui_accept"), accept);
    EXPECT_EQ(Events(map, "open_chest"), chest);
    EXPECT_EQ(ReadFile().GetValue("Keyboard", "ui_accept"), ConfigValue(ConfigDictionary{{"keycode", std::int64_t{Key::Enter}}}));
}

// A file that does not parse makes Load() return ParseError with the default bindings in force.
// Its bytes are copied to a second file, and that copy must outlive later saves over the first.
TEST_F(InputConfigTest, DamagedFileKeepsTheBindingsOrderedAndPairedAndTheFile) {
    // The project's bindings as a first start leaves them: sorted, Enter paired with keypad Enter.
    Engine::InputMap reference;
    DefaultInputMap::Install(reference);
    // No file exists yet, so this is a first start. The temporary can go at once, because its
    // result stays in reference.
    ASSERT_EQ(InputConfig(reference).Load(), ErrorCode::Ok);
    constexpr const char* Aside = "user://input.cfg.damaged";
    // One text breaks off inside a record, the other is 2048 zero bytes. The count and character
    // constructor keeps the zeros as content, where a literal would be cut at the first one.
    const std::string cases[] = {
        "[Keyboard]\nui_accept={\"keycode\": \n",
        std::string(2048, '\0'), // what a power cut can leave
    };
    for (const std::string& damaged : cases) {
        SCOPED_TRACE(testing::PrintToString(damaged.substr(0, 16)));
        capture.Clear();
        // The fixture removes only the bindings file. A copy left from the case before could
        // otherwise let the later checks pass on old content.
        Engine::FileSystem::Remove(Aside);
        Engine::InputMap fresh;
        DefaultInputMap::Install(fresh);
        ASSERT_EQ(Engine::TextFile::Write(InputPath, damaged), ErrorCode::Ok);
        InputConfig inputs(fresh);
        int updates = 0;
        inputs.MappingsUpdated.Connect([&] { ++updates; });
        EXPECT_EQ(inputs.Load(), ErrorCode::ParseError);
        EXPECT_EQ(capture.Count("[ERR][InputConfig]: Failed to load '"), 1);
        EXPECT_EQ(updates, 0);
        // Even a failed load sorts and pairs, so every mappable action is compared, not only the
        // one with Enter.
        for (const std::string_view action : InputConfig::MappableActions)
            EXPECT_EQ(Events(fresh, action), Events(reference, action)) << action;
        EXPECT_TRUE(fresh.EventIsAction(InputEventKey(Key::KeypadEnter, true), "ui_accept"));
        EXPECT_TRUE(fresh.EventIsAction(InputEventKey(Key::Enter, true), "ui_accept"));
        std::string text;
        ASSERT_EQ(Engine::TextFile::Read(InputPath, text), ErrorCode::Ok);
        EXPECT_EQ(text, damaged); // left for the player as it was
        ASSERT_EQ(Engine::TextFile::Read(Aside, text), ErrorCode::Ok);
        EXPECT_EQ(text, damaged);
        EXPECT_EQ(capture.Count("kept it aside as 'user://input.cfg.damaged'"), 1);

        // Rebinding writes the file; the kept bytes stay.
        ASSERT_EQ(inputs.Save(), ErrorCode::Ok);
        // The second save is the sharper check: by now the file holds good content, and setting it
        // aside again would overwrite the damaged bytes.
        ASSERT_EQ(inputs.Save(), ErrorCode::Ok);
        ASSERT_EQ(Engine::TextFile::Read(Aside, text), ErrorCode::Ok);
        EXPECT_EQ(text, damaged);
        EXPECT_EQ(capture.Count("kept it aside"), 1);
        EXPECT_EQ(ReadFile().GetValue("Keyboard", "ui_accept"),
                  ConfigValue(ConfigDictionary{{"keycode", std::int64_t{Key::Enter}}}));
    }
}

// A folder at the file's path makes the writes fail. Save() returns the error and still signals
// once, as the bindings in the map hold whether or not they could be stored.
TEST_F(InputConfigTest, FailedWritesAreReturnedAndSaveStillSignals) {
    ASSERT_EQ(Engine::FileSystem::MakePath(InputPath), ErrorCode::Ok); // a folder in the file's place
    InputConfig inputs(map);
    int updates = 0;
    inputs.MappingsUpdated.Connect([&] { ++updates; });
    EXPECT_NE(inputs.Save(), ErrorCode::Ok);
    EXPECT_EQ(updates, 1);
    // Restoring writes through Generate(), and a failure there comes back to the caller as well as
    // going to the log.
    EXPECT_NE(inputs.RestoreToDefault(), ErrorCode::Ok);
    EXPECT_EQ(capture.Count("RestoreToDefault() -> Generate() failed: "), 1);
    Engine::FileSystem::Remove(InputPath);
}

} // namespace
