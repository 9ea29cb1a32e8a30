// Sectioned configuration files: every value type round-trips exactly through the text,
// the older object notation comes through as text, and a syntax error changes nothing.
#include "Engine/Files/ConfigFile.h"
#include "Engine/Files/TextFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Engine::Color;
using Engine::ConfigArray;
using Engine::ConfigDictionary;
using Engine::ConfigFile;
using Engine::ConfigValue;
using Engine::ErrorCode;
using Engine::InputEventData;
using Engine::Vector2;

namespace {
// Puts configuration values through text and back and checks what the parser accepts and refuses.
// Values go in by section and key, are turned into text by Save or ToText, and come back through
// Load or Parse into a second ConfigFile, so nothing can pass merely by still being in memory.
// Other tests feed text written by hand, broken text with the expected error line, and names that
// the text form could not give back. The small builders here make the input events for the round
// trip and leave all other event fields at their defaults.
InputEventData Key(std::int64_t code, bool shift) {
    InputEventData e;
    e.kind = InputEventData::Kind::Key;
    e.keycode = code;
    e.shift = shift;
    return e;
}
// The sign of the value carries the direction, so the callers cover both a full negative
// deflection, -1.0, and a partial positive one, 0.5.
InputEventData Motion(std::int64_t axis, double value) {
    InputEventData e;
    e.kind = InputEventData::Kind::JoyMotion;
    e.axis = axis;
    e.axisValue = value;
    return e;
}
} // namespace

TEST(ConfigFile, EveryValueTypeRoundTripsExactly) {
    InputEventData button;
    button.kind = InputEventData::Kind::JoyButton;
    button.buttonIndex = 11;
    InputEventData mouse;
    mouse.kind = InputEventData::Kind::MouseButton;
    mouse.buttonIndex = 1;
    mouse.ctrl = mouse.alt = mouse.meta = true;
    InputEventData physical;
    physical.kind = InputEventData::Kind::Key;
    physical.physicalKeycode = 4194309;
    // The entries sit at the edges of each type: the integer limits, negative zero, the smallest
    // denormal, infinities and NaN, strings with quotes, line breaks and control characters, and
    // empty and nested containers. 0.1 and 1.0 / 3.0 have no exact binary form, so they come back
    // equal only if enough digits are written. A new value type or event kind belongs in this
    // list.
    const std::vector<ConfigValue> values = {
        ConfigValue(),
        true,
        false,
        0,
        std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min(),
        0.0,
        -0.0,
        1.0,
        0.1,
        0.43,
        1.0 / 3.0,
        -2.5e-300,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        1e20,
        "",
        "plain",
        "quote \" backslash \\ tab\tnew\nline\r bell\x07 ; # = [x]",
        "Ünïcödé 列車 🚂",
        std::string(5000, 'l'),
        Vector2{1.5f, -0.1f},
        Vector2{std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()},
        Color{1.0f, 0.5f, 0.0f, 0.3f},
        Key(65, true),
        Motion(1, -1.0),
        Motion(0, 0.5),
        button,
        mouse,
        physical,
        InputEventData{},
        ConfigArray{},
        ConfigArray{1, 2.5, "x", ConfigArray{ConfigArray{}}, Vector2{1, 2}},
        ConfigDictionary{},
        ConfigDictionary{{"machine_gun", 0.5}, {"sniper", 0.0}, {"b", ConfigDictionary{{"nested", ConfigArray{true}}}}},
        ConfigDictionary{{"keycode", 4194309}, {"shift_pressed", true}},
    };
    ConfigFile file;
    // Entries alternate between two sections by index: values[0] goes to "Even Section" as key_0,
    // values[1] to "Odd" as key_1. The reading loop below must use the same rule. The space in the
    // first name checks that section names may hold one.
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(file.SetValue(i % 2 ? "Odd" : "Even Section", "key_" + std::to_string(i), values[i]));
    ASSERT_EQ(file.Save("user://all.cfg"), ErrorCode::Ok);
    ConfigFile back;
    ASSERT_EQ(back.Load("user://all.cfg"), ErrorCode::Ok) << back.GetErrorLine() << ": " << back.GetErrorMessage();
    EXPECT_EQ(back.GetSections(), (std::vector<std::string>{"Even Section", "Odd"}));
    EXPECT_EQ(back.GetKeys("Odd"), file.GetKeys("Odd"));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ConfigValue* v = back.Find(i % 2 ? "Odd" : "Even Section", "key_" + std::to_string(i));
        ASSERT_NE(v, nullptr) << i;
        // The NaN entry passes only because ConfigValue's == takes NaN as equal to NaN, which
        // plain doubles do not.
        EXPECT_TRUE(*v == values[i]) << i << ": " << ConfigFile::Encode(values[i]) << " came back as "
                                     << ConfigFile::Encode(*v);
    }
    // Encoding the loaded values again must give the same text, so loading and saving without a
    // change does not alter a file.
    EXPECT_EQ(back.ToText(), file.ToText());
}

// 1.0 has no fraction to give it away, so its text must still mark it as a real; written as a bare
// 1 it would come back as Int. The types are checked directly because AsReal or AsInt alone might
// hide the change.
TEST(ConfigFile, IntegersAndRealsStayDistinct) {
    ConfigFile file;
    file.SetValue("Audio", "master_volume", 1.0);
    file.SetValue("Display", "fps_cap", 60);
    ConfigFile back;
    ASSERT_EQ(back.Parse(file.ToText()), ErrorCode::Ok);
    EXPECT_EQ(back.Find("Audio", "master_volume")->GetType(), ConfigValue::Type::Real);
    EXPECT_EQ(back.Find("Display", "fps_cap")->GetType(), ConfigValue::Type::Int);
}

TEST(ConfigFile, ReadsHandWrittenTextAndTheOlderObjectNotation) {
    // The text mixes what a person may type: blanks around "=", empty lines, both comment signs,
    // an indented comment, values running over several lines and a section opened twice.
    const std::string text =
        "; written by hand\n"
        "[Keyboard]\n"
        "\n"
        "ui_left = Object(InputEventKey,\"resource_local_to_scene\":false,\"resource_name\":\"\",\"device\":0,"
        "\"alt_pressed\":false,\"shift_pressed\":true,\"keycode\":4194319,\"physical_keycode\":0,\"unicode\":0,"
        "\"echo\":false,\"script\":null)\n"
        "ui_up=\"\"\n"
        "  # indented comment\n"
        "[Controller]\n"
        "ui_left=Object(InputEventJoypadMotion,\"axis\":0,\"axis_value\":-1.0,\"note\":\"a ) in text\")\n"
        "list=[1,\n"
        "  2, 3]\n"
        "opacity={\n"
        "\"machine_gun\": 0.25\n"
        "}\n"
        "[Keyboard]\n"
        "later=+5\n";
    ConfigFile file;
    ASSERT_EQ(file.Parse(text), ErrorCode::Ok) << file.GetErrorLine() << ": " << file.GetErrorMessage();
    // Sections keep the order in which they first appear, and the second [Keyboard] adds its key
    // to the first instead of replacing it or making another.
    EXPECT_EQ(file.GetSections(), (std::vector<std::string>{"Keyboard", "Controller"}));
    EXPECT_EQ(file.GetKeys("Keyboard"), (std::vector<std::string>{"ui_left", "ui_up", "later"}));
    // The object notation is not turned into an input event. The whole call is kept as a string,
    // which a caller can interpret itself.
    const std::string legacy = file.GetValue("Keyboard", "ui_left").AsString();
    EXPECT_TRUE(legacy.starts_with("Object(InputEventKey,")) << legacy;
    EXPECT_TRUE(legacy.ends_with("\"script\":null)")) << legacy;
    // The ")" inside the quoted note must not end the object, so the scan for the closing bracket
    // has to keep track of quotes.
    EXPECT_EQ(file.GetValue("Controller", "ui_left").AsString(),
              "Object(InputEventJoypadMotion,\"axis\":0,\"axis_value\":-1.0,\"note\":\"a ) in text\")");
    EXPECT_TRUE(file.GetValue("Controller", "list") == (ConfigArray{1, 2, 3}));
    EXPECT_EQ(file.GetValue("Controller", "opacity").Find("machine_gun")->AsReal(), 0.25);
    EXPECT_EQ(file.GetValue("Keyboard", "later").AsInt(), 5);
}

TEST(ConfigFile, SyntaxErrorsReportTheLineAndChangeNothing) {
    using namespace std::string_view_literals;
    // Pairs a text with the line, counted from 1, on which the parser must report the error.
    struct Case {
        // A view and not a C string, because many cases hold NUL bytes. The sv suffix keeps the
        // full length, where a plain literal would be cut at its first NUL.
        std::string_view text;
        int line;
    };
    // Has to stay alive as long as the cases, since the first one only refers to its bytes.
    const std::string zeroFilled(4096, '\0');
    const Case cases[] = {
        // NUL bytes: what a power cut leaves in a file that was being written.
        {zeroFilled, 1},
        {"\0"sv, 1},
        {"[A]\nk=1\n\0"sv, 3},
        {"[A]\nk=1\n\0k=2\n"sv, 3},
        {"[A]\nk=\"te\0xt\"\n"sv, 2},
        {"[A]\nk=12\0\n"sv, 2},
        {"[A]\nk\0=1\n"sv, 2},
        {"[A\0]\nk=1\n"sv, 1},
        {"[A]\n; comment \0\nk=1\n"sv, 2},
        {"[A]\nk=[1,\n\n\0]\n"sv, 4},
        {"[A]\nk=1\nbroken line\n", 3},
        {"[A]\nk=\"unterminated\n", 2},
        {"[A\nk=1\n", 1},
        {"[A]\n\n\nk=[1, 2\n", 4},
        {"[A]\nk=99999999999999999999\n", 2},
        {"[A]\nk=1 2\n", 2},
        {"[A]\nk=Vector2(1)\n", 2},
        {"[A]\nk=InputEvent(keyboard)\n", 2},
        {"[A]\nk=InputEvent(key, keycode=1.5)\n", 2},
        {"[A]\nk=maybe\n", 2},
        {"[A]\nk={1: 2}\n", 2},
        {"[A]\nk=\"bad \\q escape\"\n", 2},
        {"[A]\n=1\n", 2},
        {"[A]\nk=Object(InputEventKey,\"keycode\":1\n", 2},
    };
    for (const Case& c : cases) {
        ConfigFile file;
        // This entry must survive each failed parse. Several cases hold good lines before the bad
        // one, such as k=1 before "broken line", so the parser may not store anything in the file
        // until the whole text has been read.
        file.SetValue("Kept", "value", 7);
        EXPECT_EQ(file.Parse(c.text), ErrorCode::ParseError) << c.text;
        EXPECT_EQ(file.GetErrorLine(), c.line) << c.text << " " << file.GetErrorMessage();
        EXPECT_EQ(file.GetSections(), (std::vector<std::string>{"Kept"})) << c.text;
        EXPECT_EQ(file.GetValue("Kept", "value").AsInt(), 7);
    }
    // A key with nothing after "=" is an error; an empty string has to be written as "".
    ASSERT_EQ(Engine::TextFile::Write("user://broken.cfg", "[A]\nk=\n"), ErrorCode::Ok);
    ConfigFile file;
    EXPECT_EQ(file.Load("user://broken.cfg"), ErrorCode::ParseError);
    ASSERT_EQ(Engine::TextFile::Write("user://zeros.cfg", zeroFilled), ErrorCode::Ok);
    EXPECT_EQ(file.Load("user://zeros.cfg"), ErrorCode::ParseError);
    EXPECT_EQ(file.GetErrorLine(), 1);
    // Blanks after the last line are no error.
    EXPECT_EQ(file.Parse("[A]\nk=1\n  \t"), ErrorCode::Ok);
    EXPECT_EQ(file.GetValue("A", "k").AsInt(), 1);
    // A missing file has its own code, so callers can tell it from a damaged one.
    EXPECT_EQ(file.Load("user://absent.cfg"), ErrorCode::FileNotFound);
}

TEST(ConfigFile, RefusesNamesTheTextCannotHold) {
    ConfigFile file;
    // Each name would be read back as something else: "a=b" would split at the first "=", the line
    // break would start a new line, the leading blank would be trimmed, and the last two would
    // pass for a section header and a comment. An empty key would give "=1", which the parser
    // refuses.
    for (const char* key : {"", "a=b", "line\nbreak", " padded", "[looks_like_section", ";comment"})
        EXPECT_FALSE(file.SetValue("S", key, 1)) << key;
    EXPECT_FALSE(file.SetValue("close]bracket", "k", 1));
    // The explicit lengths, 7 and 11, carry the names past their NUL; without them the view would
    // end after "nul" and the name would be accepted.
    EXPECT_FALSE(file.SetValue("S", std::string_view("nul\0key", 7), 1));
    EXPECT_FALSE(file.SetValue(std::string_view("nul\0section", 11), "k", 1));
    // A refused SetValue must not leave its section behind, though "S" was a valid name in most of
    // the calls.
    EXPECT_TRUE(file.GetSections().empty());
    EXPECT_TRUE(file.SetValue("S", "dotted.key/with-marks", 1));
    file.EraseKey("S", "dotted.key/with-marks");
    EXPECT_TRUE(file.GetKeys("S").empty());
    file.EraseSection("S");
    EXPECT_FALSE(file.HasSection("S"));
}
