// The developer JSON editor and statistics viewer on files the profile and statistics code
// wrote: what loads, what is refused and how, what a save writes, and the buttons' states.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DevTools/CompressedFileChooser.h"
#include "DevTools/CompressedJSONEditor.h"
#include "DevTools/DevTools.h"
#include "DevTools/DevToolsTestKeys.h"
#include "DevTools/StatsFileViewer.h"
#include "Engine/Compression/CompressedFile.h"
#include "Engine/Core/Console.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/LineEdit.h"
#include "Engine/UI/TextEdit.h"
#include "Global/GameStats.h"
#include "Global/Log.h"
#include "Global/LogCapture.h"
#include "Global/MetaData.h"
#include "UI/Dialog/YesNoPrompt.h"

namespace fs = std::filesystem;

namespace {
struct ConsoleCapture {
    std::vector<std::string> lines;
    ConsoleCapture() {
        // The callback captures nothing; the object comes back through the self pointer, so it
        // must not move while the sink is set.
        Engine::Console::SetCaptureSink([](std::string_view line, void* self) {
            static_cast<ConsoleCapture*>(self)->lines.emplace_back(line);
        }, this);
    }
    // Without this the console would go on writing into a destroyed object.
    ~ConsoleCapture() { Engine::Console::SetCaptureSink(nullptr, nullptr); }
};

// Failures come back as marker texts, so a failed comparison shows whether reading or
// decompressing went wrong.
std::string Decompressed(const std::string& path) {
    std::vector<std::uint8_t> bytes, content;
    if (Engine::FileSystem::ReadBytes(path, bytes) != Engine::ErrorCode::Ok) return "<unreadable>";
    if (Engine::CompressedFile::Decode(bytes, content) != Engine::ErrorCode::Ok) return "<damaged>";
    return std::string(content.begin(), content.end());
}

void WriteCompressed(const std::string& path, const std::string& text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // ASSERT_EQ needs a function returning void, and on failure it leaves only this helper, not
    // the calling test.
    ASSERT_EQ(Engine::FileSystem::WriteBytes(path, Engine::CompressedFile::Encode({bytes, text.size()})), Engine::ErrorCode::Ok);
}

// Stores the bytes uncompressed, for files that must fail to decode or that only have to stand in
// the way.
void WritePlain(const std::string& path, const std::string& bytes) {
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    ASSERT_EQ(Engine::FileSystem::WriteBytes(path, data), Engine::ErrorCode::Ok);
}

class CompressedFileViewersTest : public ::testing::Test {
protected:
    void SetUp() override {
        DevTools::Install();
        // The user folder has to exist before a test folder can be made in it.
        ASSERT_EQ(Engine::FilePaths::EnsureUserDir(), Engine::ErrorCode::Ok);
        Engine::FileSystem::MakePath("user://dev_viewers");
    }
    void TearDown() override {
        // The error_code overloads do not throw, so a file that a test never made is no failure
        // here.
        std::error_code ec;
        fs::remove_all(Engine::FilePaths::UserDir() / "dev_viewers", ec);
        // Lies in the save folder, outside the test folder, so it is removed by name and the rest
        // of that folder stays.
        fs::remove(Engine::FilePaths::UserDir() / "save" / "dev_viewers_profile.sav", ec);
    }
    // Instantiates the layout, runs one frame and returns the scene as T. The result is null when
    // the layout is not found or its root has another type, so callers assert on it before use.
    template <class T>
    T* Open(const char* layout_path) {
        auto layout = Engine::LayoutRegistry::Get().Make(layout_path);
        if (!layout) return nullptr;
        _Tree.GetRoot()->AddChild(layout->Instantiate());
        _Tree.Step(1.0 / 60);
        // AddChild appends, so the last child is the scene just opened, even if others were opened
        // earlier.
        return dynamic_cast<T*>(_Tree.GetRoot()->GetChild(_Tree.GetRoot()->GetChildCount() - 1));
    }
    // Looks for a part of a line among all the lines captured so far; it proves neither order nor
    // count.
    bool Logged(const std::string& text) {
        const auto lines = _Log.Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    // Declared before the tree, so it is destroyed after it and still captures while the nodes go
    // away.
    LogCapture _Log;
    Engine::SceneTree _Tree;
};
} // namespace

TEST_F(CompressedFileViewersTest, LoadingAndSavingAProfileUneditedWritesCompactJsonTheProfileReadsAsBefore) {
    const std::string path = "user://dev_viewers/meta.sav";
    {
        MetaData profile;
        profile.SetTickets(1234);
        profile.SetEXP(77);
        ASSERT_EQ(profile.Save(path), Engine::ErrorCode::Ok);
    }
    const std::string written = Decompressed(path);
    // Also stops the test on a failure marker, since those begin with '<'.
    ASSERT_EQ(written.front(), '{');

    auto* editor = Open<CompressedJSONEditor>(CompressedJSONEditor::LayoutPath);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Load->IsDisabled());
    EXPECT_TRUE(editor->Save->IsDisabled());
    // Stands in for the dialog's choice by calling its handler directly.
    editor->_on_browse_file_dialog_file_selected(path);
    EXPECT_EQ(editor->FileName->GetText(), path);
    EXPECT_FALSE(editor->Load->IsDisabled());
    EXPECT_TRUE(editor->Save->IsDisabled()) << "choosing a file leaves Save as it was";
    // Emitting the signal also checks that the button is connected to its handler.
    editor->Load->Pressed.Emit();
    EXPECT_FALSE(editor->Save->IsDisabled());
    EXPECT_NE(editor->Editor->GetText().find("\n  \""), std::string::npos) << "two blanks per level";
    EXPECT_LT(editor->Editor->GetText().find("\"Tickets\""), std::string::npos);

    // Save asks first; the answer yes writes.
    WriteCompressed(path, "{\"old\": true}");
    // The file was swapped after loading, so an early write would show, and the text saved later
    // can only come from the editor.
    editor->Save->Pressed.Emit();
    auto prompts = DevToolsTest::FindNodes<YesNoPrompt>(_Tree.GetRoot());
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(Decompressed(path), "{\"old\": true}") << "nothing is written before the answer";
    prompts.front()->Answer(true);
    // The editor shows indented text, yet the saved form equals the profile's own, character for
    // character.
    EXPECT_EQ(Decompressed(path), written) << "the member order and the compact form are kept";
    MetaData reloaded;
    ASSERT_EQ(reloaded.Load(path), Engine::ErrorCode::Ok);
    EXPECT_EQ(reloaded.GetTickets(), 1234);
    EXPECT_EQ(reloaded.GetEXP(), 77);
}

TEST_F(CompressedFileViewersTest, TheButtonsFollowEachEventOfTheTable) {
    auto* editor = Open<CompressedJSONEditor>(CompressedJSONEditor::LayoutPath);
    ASSERT_NE(editor, nullptr);
    const std::string good = "user://dev_viewers/good.sav", empty = "user://dev_viewers/empty.sav",
                      braces = "user://dev_viewers/braces.sav", missing = "user://dev_viewers/missing.sav",
                      damaged = "user://dev_viewers/damaged.sav";
    WriteCompressed(good, "{\"a\":[1,2]}");
    WriteCompressed(empty, "");
    WriteCompressed(braces, "{}");
    WritePlain(damaged, "not a compressed file at all");
    // One event and the button states expected after it. The steps share one editor, so each
    // starts from the state the previous one left.
    struct Step {
        const char* what;
        std::string path;
        bool load; // press Load after choosing
        bool load_disabled, save_disabled;
    };
    // A file with content enables Load and leaves Save alone: Save is still disabled in the first
    // row but enabled in the fourth, after a load. An empty file disables Load only. A failed
    // load, or a file that cannot be opened or decoded, disables both, and a later successful load
    // enables both again.
    const Step steps[] = {
        {"has content", good, false, false, true},
        {"load succeeds", good, true, false, false},
        {"empty", empty, false, true, false},
        {"has content again", good, false, false, false},
        {"load of {} fails", braces, true, true, false},
        {"cannot be opened", missing, false, true, true},
        {"load succeeds again", good, true, false, false},
        {"damaged", damaged, false, true, true},
    };
    for (const Step& step : steps) {
        editor->_on_browse_file_dialog_file_selected(step.path);
        if (step.load) editor->_on_load_button_pressed();
        EXPECT_EQ(editor->Load->IsDisabled(), step.load_disabled) << step.what;
        EXPECT_EQ(editor->Save->IsDisabled(), step.save_disabled) << step.what;
    }
    EXPECT_TRUE(Logged("Cannot open '" + empty + "': file is empty"));
    EXPECT_TRUE(Logged("Cannot load '" + braces + "': error (OK) parsing file on line 0 (). Text data = '{}'"));
    // The reason after the colon is left unchecked here and for the damaged file.
    EXPECT_TRUE(Logged("Cannot open '" + missing + "': "));
    EXPECT_TRUE(Logged("Cannot open '" + damaged + "': "));
}

TEST_F(CompressedFileViewersTest, ASyntaxErrorNamesItsLineAndNothingIsWritten) {
    auto* editor = Open<CompressedJSONEditor>(CompressedJSONEditor::LayoutPath);
    ASSERT_NE(editor, nullptr);
    const std::string path = "user://dev_viewers/broken.sav";
    // The stray brace is on the third line, the one the message has to name.
    WriteCompressed(path, "{\n\"a\": 1,\n\"b\": }\n");
    editor->FileName->SetText(path);
    // A marker text: if the failed load touched the editor, it would be lost.
    editor->Editor->SetText("kept");
    editor->LoadFile();
    EXPECT_TRUE(Logged("Cannot load '" + path + "': error (Parsing error) parsing file on line 3 ("));
    EXPECT_EQ(editor->Editor->GetText(), "kept");

    editor->Editor->SetText("{\"a\": 1,\n\n  oops}");
    // SaveFile is called directly, past the question that the Save button asks.
    editor->SaveFile();
    EXPECT_TRUE(Logged("Cannot save to '" + path + "': error (Parsing error) parsing JSON on line 3 ("));
    editor->Editor->SetText("[]");
    editor->SaveFile();
    EXPECT_TRUE(Logged("Cannot save to '" + path + "': error (OK) parsing JSON on line 0 ()."));
    // Neither refused save reached the file; it still holds the broken text.
    EXPECT_EQ(Decompressed(path), "{\n\"a\": 1,\n\"b\": }\n");
}

TEST_F(CompressedFileViewersTest, ASaveThatCannotWriteLogsAndLeavesTheOldFile) {
    auto* editor = Open<CompressedJSONEditor>(CompressedJSONEditor::LayoutPath);
    ASSERT_NE(editor, nullptr);
    // A folder that cannot be made: a plain file stands where it would go.
    WritePlain("user://dev_viewers/blocker", "x");
    const std::string path = "user://dev_viewers/blocker/meta.sav";
    editor->FileName->SetText(path);
    editor->Editor->SetText("{\"a\": 1}");
    editor->SaveFile();
    EXPECT_TRUE(Logged("Cannot open file '" + path + "' for saving: "));
    // Reads the raw bytes back to show that the save did not replace the plain file with a folder.
    std::vector<std::uint8_t> blocker;
    ASSERT_EQ(Engine::FileSystem::ReadBytes("user://dev_viewers/blocker", blocker), Engine::ErrorCode::Ok);
    EXPECT_EQ(std::string(blocker.begin(), blocker.end()), "x");
}

TEST_F(CompressedFileViewersTest, TheStatisticsViewerWritesTheObjectAndALegacyRunsScoreAndGold) {
    // Must exist before the viewer is opened, because the viewer writes its first line while
    // starting.
    ConsoleCapture console;
    auto* viewer = Open<StatsFileViewer>(StatsFileViewer::LayoutPath);
    ASSERT_NE(viewer, nullptr);
    ASSERT_FALSE(console.lines.empty());
    EXPECT_EQ(console.lines.front(), "9223372036854775806");

    GameStats stats;
    // Thirty digits exceed a 64-bit integer, so the JSON holds the score as quoted text, while the
    // summary line prints it bare.
    stats.Score = LargeNumber::from_string("123456789012345678901234567890");
    stats.GoldCollected = LargeNumber::from_int(4200);
    const std::string path = "user://dev_viewers/old_stats.bak";
    const nlohmann::ordered_json object = stats.ToJSON();
    // Written through the profile's own writer, so the viewer meets the real file form.
    ASSERT_EQ(MetaData::WriteJsonFile(path, object, Log("test")), Engine::ErrorCode::Ok);
    // Drops the start-up line so that the indexes below count from the separator.
    console.lines.clear();
    viewer->_on_file_dialog_file_selected(path);
    ASSERT_EQ(console.lines.size(), 4u);
    EXPECT_EQ(console.lines[0], "----------");
    EXPECT_EQ(console.lines[1].front(), '{');
    EXPECT_NE(console.lines[1].find("\"Score\": \"123456789012345678901234567890\""), std::string::npos) << console.lines[1];
    EXPECT_EQ(console.lines[2], "Score: 123456789012345678901234567890");
    EXPECT_EQ(console.lines[3], "Gold: 4200");

    // Any other name is just its object; texts quoted inside, members in file order.
    const std::string other = "user://dev_viewers/seen.sav";
    WriteCompressed(other, "{\"z\":1,\"a\":[\"x\",2.5,null,true],\"m\":{\"k\":\"v\"}}");
    console.lines.clear();
    viewer->_on_file_dialog_file_selected(other);
    // Comparing the whole list also proves that no score or gold line follows. "z" stays ahead of
    // "a", so members are not sorted, and blanks are added after colons and commas.
    EXPECT_EQ(console.lines, (std::vector<std::string>{"----------", "{\"z\": 1, \"a\": [\"x\", 2.5, null, true], \"m\": {\"k\": \"v\"}}"}));
}

TEST_F(CompressedFileViewersTest, TheStatisticsViewerStopsOnAnUnreadableOrNonObjectFile) {
    ConsoleCapture console;
    auto* viewer = Open<StatsFileViewer>(StatsFileViewer::LayoutPath);
    ASSERT_NE(viewer, nullptr);
    // Each file fails at a different stage: a list is valid JSON but no object, plain bytes do not
    // decompress, and the last one decompresses to text that is not JSON. none.bak is never
    // written.
    WriteCompressed("user://dev_viewers/list.sav", "[1, 2]");
    WritePlain("user://dev_viewers/damaged.bak", "garbage");
    WriteCompressed("user://dev_viewers/text_stats.bak", "not json");
    console.lines.clear();
    for (const char* path : {"user://dev_viewers/list.sav", "user://dev_viewers/damaged.bak", "user://dev_viewers/none.bak",
                             "user://dev_viewers/text_stats.bak", ""})
        viewer->_on_file_dialog_file_selected(path);
    // Not even the separator is printed, so a file is checked in full before any output.
    EXPECT_TRUE(console.lines.empty());
    // "Cannot read" is for content that was decompressed but cannot be used; "Cannot open" is for
    // a file that is absent or does not decompress.
    EXPECT_TRUE(Logged("Cannot read 'user://dev_viewers/list.sav': the file holds no JSON object"));
    EXPECT_TRUE(Logged("Cannot open 'user://dev_viewers/damaged.bak': "));
    EXPECT_TRUE(Logged("Cannot open 'user://dev_viewers/none.bak': "));
    EXPECT_TRUE(Logged("Cannot read 'user://dev_viewers/text_stats.bak': error parsing file on line 1"));
}

TEST_F(CompressedFileViewersTest, TheMouseBrowsesLoadsAndAsksBeforeSaving) {
    // The save folder may not exist yet, and the profile is written straight into it.
    Engine::FileSystem::MakePath("user://save");
    WriteCompressed("user://save/dev_viewers_profile.sav", "{\"b\":2,\"a\":1}");
    auto* editor = Open<CompressedJSONEditor>(CompressedJSONEditor::LayoutPath);
    ASSERT_NE(editor, nullptr);
    _Tree.Step(1.0 / 60);
    EXPECT_TRUE(DevToolsTest::Click(editor->Browse));
    ASSERT_NE(editor->BrowseDialog, nullptr);
    ASSERT_TRUE(editor->BrowseDialog->IsVisible());
    _Tree.Step(1.0 / 60);
    Engine::Button* file = nullptr;
    for (Engine::Button* button : DevToolsTest::FindNodes<Engine::Button>(editor->BrowseDialog))
        if (button->GetText() == "user://save/dev_viewers_profile.sav") file = button;
    ASSERT_NE(file, nullptr) << "the chooser lists the files under the user folder";
    file->Pressed.Emit();
    // Choosing a file closes the chooser; its path then appears in the editor's name field.
    EXPECT_FALSE(editor->BrowseDialog->IsVisible());
    _Tree.Step(1.0 / 60);
    EXPECT_EQ(editor->FileName->GetText(), "user://save/dev_viewers_profile.sav");
    EXPECT_TRUE(DevToolsTest::Click(editor->Load));
    // "b" stays before "a": the indented view keeps the file's member order.
    EXPECT_EQ(editor->Editor->GetText(), "{\n  \"b\": 2,\n  \"a\": 1\n}");
    EXPECT_TRUE(DevToolsTest::Click(editor->Save));
    auto prompts = DevToolsTest::FindNodes<YesNoPrompt>(_Tree.GetRoot());
    ASSERT_EQ(prompts.size(), 1u);
    prompts.front()->Answer(false);
    EXPECT_EQ(Decompressed("user://save/dev_viewers_profile.sav"), "{\"b\":2,\"a\":1}") << "declining writes nothing";
}
