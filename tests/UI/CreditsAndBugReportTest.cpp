// The credits and the bug report over the menu: the credits' paging and its two ways of
// closing, its text, phones and dragging; the bug report's archive name or failure text and
// its three links, the mail link exactly, and that no other link reaches the system.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "Engine/Files/FilePaths.h"
#include "Engine/Files/TextFile.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/ScrollBar.h"
#include "Engine/UI/TextEdit.h"
#include "Support/ScreenHarness.h"
#include "UI/Components/DragScroller.h"
#include "UI/Dialog/BugReport.h"
#include "UI/Dialog/CreditsDialog.h"

namespace fs = std::filesystem;

namespace {

// Boots the game for each test and opens the credits with two counters attached, so a test can
// tell which way of closing ran which notification.
class CreditsTest : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        // A fatal assertion in SetUp keeps the test body from running, so the tests may rely on a
        // booted game.
        ASSERT_NE(Boot(), nullptr);
    }
    void TearDown() override {
        // The phone test changes the system's name for the whole process, so it is put back before
        // the harness shuts down.
        Engine::OSTestAccess::Reset();
        ScreenHarness::TearDown();
    }
    CreditsDialog* Open() {
        // Connects the counters before any frame runs, then waits until the dialog reports its
        // text as loaded. Tests that read the line count or the caret depend on that wait.
        CreditsDialog* dialog = CreditsDialog::Show([this] { ++finished; });
        EXPECT_NE(dialog, nullptr);
        dialog->Closed.Connect(dialog, [this] { ++closed; });
        Frames(4);
        EXPECT_TRUE(dialog->_LoadedFlag);
        // Drops the sounds of opening, so a later count holds just what the test itself caused.
        sounds.clear();
        return dialog;
    }
    // Counts the callback given to Show, which also runs on a cancel; closed counts the Closed
    // signal, which a cancel leaves out.
    int finished = 0;
    int closed = 0;
};

} // namespace

TEST_F(CreditsTest, TheTextHoldsTheCreditsTheEngineLicenceTheNoticesAndTheFonts) {
    const std::string text = CreditsDialog::BuildCreditsText();
    for (const char* part : {"LICENSED RESOURCES", "SPECIAL THANKS", "LICENSE INFO", "engine layer", "SDL2_ttf",
                             "OpenAL Soft", "libsndfile", "GNU MPFR", "libzip", "CLI11", "JSON for Modern C++", "{fmt}",
                             "oneTBB", "Noto Sans", "Droid Sans Fallback", "SIL OPEN FONT LICENSE",
                             "Apache License"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // A resource that could not be read would leave a placeholder ending in these words, so their
    // absence covers the texts not listed above.
    EXPECT_EQ(text.find("is missing)"), std::string::npos) << "every resource text was found";
    EXPECT_EQ(text.find("| ---"), std::string::npos) << "the font table reads as lines";
    // The size is in bytes, so a line with multi-byte characters reaches the limit before its
    // visible length does.
    for (const std::string& line : Engine::TextFile::SplitLines(text))
        EXPECT_LE(line.size(), CreditsDialog::LineWidth) << "the box does not wrap: " << line;
    EXPECT_EQ(log->Count("[ERR]"), 0);
}

TEST_F(CreditsTest, TheTabActionsPageByTwentyFiveLinesWithinTheText) {
    CreditsDialog* dialog = Open();
    // The steps to 25 and 50 below need a text long enough not to be cut off at its end.
    ASSERT_GT(dialog->_LineCount, 100);
    EXPECT_EQ(dialog->_LineCount, dialog->Text->GetLineCount());
    EXPECT_EQ(Focus(), dialog->CloseButton);
    Action("switch_tab_right");
    EXPECT_TRUE(handled);
    EXPECT_EQ(dialog->Text->GetCaretLine(), 25);
    Action("switch_tab_right");
    EXPECT_EQ(dialog->Text->GetCaretLine(), 50);
    EXPECT_GT(dialog->Text->GetFirstVisibleLine(), 0) << "the text scrolls with the cursor";
    Action("switch_tab_left");
    EXPECT_EQ(dialog->Text->GetCaretLine(), 25);
    for (int i = 0; i < 100; ++i) Action("switch_tab_right");
    EXPECT_LE(dialog->Text->GetCaretLine(), dialog->_LineCount);
    EXPECT_GE(dialog->Text->GetCaretLine(), dialog->_LineCount - 1);
    // The same number of presses back must stop at 0 and not go negative.
    for (int i = 0; i < 100; ++i) Action("switch_tab_left");
    EXPECT_EQ(dialog->Text->GetCaretLine(), 0);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(CreditsTest, CancelClosesQuietlyAndCloseWithTheSoundAndSignal) {
    CreditsDialog* dialog = Open();
    EXPECT_TRUE(Game::IsDialogOpen);
    Action("ui_cancel");
    EXPECT_TRUE(handled) << "the screen below does not see it";
    EXPECT_TRUE(dialog->IsClosed());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(Game::IsDialogOpen);
    // Lets the closed dialog go before the next one opens.
    Frames(2);

    dialog = Open();
    // Aims at the middle of the button: its global corner plus half its size.
    Click(dialog->CloseButton->GetGlobalRect().position + dialog->CloseButton->GetSize() * 0.5f);
    EXPECT_EQ(closed, 1);
    // The counters run on through the test while the sounds start afresh with each Open. Hence two
    // finishes but one closed signal and one sound here.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(CountSound(Sounds::MenuCancelOption), 1);
    Frames(2);

    dialog = Open();
    Click({10, 10}); // the dimmed background
    EXPECT_EQ(closed, 2);
    Frames(2);
    dialog = Open();
    // Stands for the system's back request, which closes with the signal, unlike ui_cancel.
    Engine::OS::Get().BackRequested.Emit();
    EXPECT_EQ(closed, 3);
    // Four dialogs were opened and four finished, but the cancelled one is absent from the three
    // closed signals.
    EXPECT_EQ(finished, 4);
}

TEST_F(CreditsTest, OnAPhoneTheTextCannotBeSelectedAndADragScrollsIt) {
    // The name has to be set before Open, so that the dialog is set up as on a phone.
    Engine::OSTestAccess::SetName("Android");
    CreditsDialog* dialog = Open();
    EXPECT_EQ(dialog->Text->GetFocusMode(), Engine::FocusMode::None);
    EXPECT_EQ(dialog->Text->GetMouseFilter(), Engine::MouseFilter::Pass);
    // The bar comes from the drag scroller, so the test measures the one that dragging moves.
    auto* bar = dialog->GetDragScroller()->GetManagedVScrollBar();
    ASSERT_NE(bar, nullptr);
    const double before = bar->GetValue();
    // A mouse drag upwards from anywhere, here the dialog's title.
    MouseDrag({840, 120}, {840, -380});
    EXPECT_NEAR(bar->GetValue() - before, 50.0, 1.0) << "0.1 of the distance";
    // The same drag over selectable text would mark it, so the selection must still be empty.
    EXPECT_TRUE(dialog->Text->GetSelectedText().empty());
}

namespace {

// Opens the report in a booted game, with the same two counters as the credits fixture.
class BugReportTest : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        ASSERT_NE(Boot(), nullptr);
    }
    BugReport* Open() {
        // Show makes the archive as well as the dialog, so anything that should hinder the archive
        // has to be in place before this call.
        BugReport* report = BugReport::Show([this] { ++finished; });
        EXPECT_NE(report, nullptr);
        report->Closed.Connect(report, [this] { ++closed; });
        Frames(2);
        return report;
    }
    int finished = 0;
    int closed = 0;
};

// The archive names of this second and the next few, as the report would make them.
std::vector<fs::path> ArchivesAround() {
    std::vector<fs::path> paths;
    // The clock is read once and the names count on from it, so the four are consecutive seconds.
    const std::time_t now = std::time(nullptr);
    for (int s = 0; s < 4; ++s) {
        const std::time_t t = now + s;
        std::tm local{};
        // Local time, as the names carry the player's clock and not UTC.
        localtime_r(&t, &local);
        char text[32];
        // The pattern gives 19 characters for a four-digit year, which fits the 32 with the
        // terminator. Hyphens replace the colons of the time.
        std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%S", &local);
        paths.push_back(Engine::FilePaths::UserDir() / (std::string("Bug_Report_") + text + ".zip"));
    }
    return paths;
}

} // namespace

TEST_F(BugReportTest, TheTextNamesTheBareArchiveAndCloseSignals) {
    BugReport* report = Open();
    // An empty Filename means the archive failed, and the checks below would then search for an
    // empty name.
    ASSERT_FALSE(report->Filename.empty());
    EXPECT_TRUE(fs::exists(report->Filename));
    const std::string name = fs::path(report->Filename).filename().string();
    const std::string shown = report->Text->GetParsedText();
    EXPECT_NE(shown.find(name), std::string::npos) << shown;
    EXPECT_EQ(shown.find(report->Filename), std::string::npos) << "the name, not the whole path";
    EXPECT_EQ(Focus(), report->CloseButton);
    EXPECT_TRUE(Game::IsDialogOpen);
    // Close has the focus, so accept presses it and both counters rise.
    Action("ui_accept");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Game::IsDialogOpen);
}

TEST_F(BugReportTest, AFailedArchiveShowsTheFailureText) {
    // Directories bearing the names block the files. Four seconds are covered because the clock
    // may tick between this line and the report's own reading of it.
    for (const fs::path& p : ArchivesAround()) fs::create_directories(p); // nothing can be written there
    BugReport* report = Open();
    EXPECT_TRUE(report->Filename.empty());
    EXPECT_EQ(report->Text->GetText(), Engine::Tr("BUG_REPORT_FAIL"));
    EXPECT_GE(log->Count("[ERR][BugReportCreator]: Failed to create .zip file: "), 1);
    // With no archive there is nothing to show, so the link must do nothing even when it is called
    // directly.
    report->OnLinkClicked("open_zip_file");
    EXPECT_TRUE(os->shownPaths.empty());
}

TEST_F(BugReportTest, EachLinkActsThroughTheSystemAndOthersNever) {
    BugReport* report = Open();
    // Holds a plus and an at sign, two characters that must be encoded in the mail link.
    report->SupportAddress = "help+bugs@example.org";
    fs::create_directories(Engine::FilePaths::UserDir() / "logs");
    report->Text->LinkClicked.Emit("open_zip_file"); // as a click on the link
    // The handler is called directly from here on; the emit above has shown that the label is
    // connected to it.
    report->OnLinkClicked("open_log");
    // Fatal, because the next lines index the list.
    ASSERT_EQ(os->shownPaths.size(), 2u);
    EXPECT_EQ(os->shownPaths[0], report->Filename);
    EXPECT_EQ(os->shownPaths[1], Engine::FilePaths::Globalize("user://logs/"));
    report->OnLinkClicked("email");
    ASSERT_EQ(os->openedUrls.size(), 1u);
    // The plus becomes %2B and the at sign %40; a bare plus could be read as a space.
    EXPECT_EQ(os->openedUrls[0], "mailto:help%2Bbugs%40example.org?subject=Clattermoor%20Bug%20Report&body=" +
                                     BugReport::PercentEncode(Engine::Tr("BUG_REPORT_DONT_FORGET")));
    // The second string begins with a known link, so a match on the beginning alone would let it
    // through. The empty one must be refused too.
    for (const char* other : {"https://example.org", "open_zip_file; rm -rf ~", "", "file:///etc/passwd"})
        report->OnLinkClicked(other);
    EXPECT_EQ(os->openedUrls.size(), 1u);
    EXPECT_EQ(os->shownPaths.size(), 2u);
    EXPECT_EQ(log->Count("[WRN][BugReport]: Ignored unknown link"), 4);
    // Without an address the mail link opens nothing.
    report->SupportAddress.clear();
    // The count stays at the one address opened earlier.
    report->OnLinkClicked("email");
    EXPECT_EQ(os->openedUrls.size(), 1u);
}

TEST(BugReportText, PercentEncodingKeepsUnreservedCharactersAndEncodesEveryOtherByte) {
    EXPECT_EQ(BugReport::PercentEncode("Az09-._~"), "Az09-._~");
    EXPECT_EQ(BugReport::PercentEncode("a b&c=d?"), "a%20b%26c%3Dd%3F");
    // Both letters take two bytes in UTF-8, so each gives two escapes: C3 BC and C3 9F.
    EXPECT_EQ(BugReport::PercentEncode("Gr\xC3\xBC\xC3\x9F"), "Gr%C3%BC%C3%9F") << "UTF-8 byte by byte";
    // A byte below 16 keeps its leading zero, so an escape has two digits.
    EXPECT_EQ(BugReport::PercentEncode("\n"), "%0A");
}
