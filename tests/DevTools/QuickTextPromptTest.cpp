// The developer text prompt over a real game: what submits, what is cut, what Escape answers
// and how its options set it up.
#include <gtest/gtest.h>

#include <optional>

#include "DevTools/DevTools.h"
#include "DevTools/QuickTextPrompt.h"
#include "DevTools/DevToolsTestKeys.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/LineEdit.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Support/MatchHarness.h"

using namespace DevToolsTest;

namespace {
// Opens the developer prompt in a running match, drives it with simulated typing and key presses,
// and checks the answers it hands back. Open shows a prompt whose callback appends to _Answers, so
// a test sees both what was answered and how often. The dev tools are installed before the harness
// is built, and teardown destroys the harness before it clears the static dialog flag, which
// outlives the fixture.
class QuickTextPromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        DevTools::Install();
        _Harness = std::make_unique<MatchHarness>();
    }
    void TearDown() override {
        _Harness.reset();
        Game::IsDialogOpen = false;
    }
    QuickTextPrompt* Open(const QuickTextPrompt::Options& options = {}) {
        return QuickTextPrompt::Prompt(nullptr, "Label:", [this](const std::string& text) { _Answers.push_back(text); }, options);
    }
    std::unique_ptr<MatchHarness> _Harness;
    std::vector<std::string> _Answers;
};
} // namespace

TEST_F(QuickTextPromptTest, EnterSubmitsOnlyATextThatIsNotEmpty) {
    QuickTextPrompt* prompt = Open();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(Global::Resources().IsCached(QuickTextPrompt::LayoutPath));
    EXPECT_TRUE(prompt->OkButton->IsDisabled());
    // Enter on an empty field neither closes the prompt nor calls back, and the result stays
    // InvalidData.
    PressKeys({}, Engine::Key::Enter);
    EXPECT_TRUE(prompt->IsVisible());
    EXPECT_TRUE(_Answers.empty());
    EXPECT_EQ(prompt->GetResult(), Engine::ErrorCode::InvalidData);

    TypeText("42");
    EXPECT_FALSE(prompt->OkButton->IsDisabled());
    EXPECT_EQ(prompt->GetPromptText(), "") << "nothing is answered before submitting";
    PressKeys({}, Engine::Key::Enter);
    EXPECT_EQ(_Answers, std::vector<std::string>{"42"});
    EXPECT_EQ(prompt->GetResult(), Engine::ErrorCode::Ok);
    EXPECT_EQ(OpenPrompt(), nullptr);
}

TEST_F(QuickTextPromptTest, OkSubmits) {
    QuickTextPrompt* prompt = Open();
    ASSERT_NE(prompt, nullptr);
    TypeText("ab");
    // Emits the button's signal directly, so this covers the handler and not mouse input.
    prompt->OkButton->Pressed.Emit();
    EXPECT_EQ(_Answers, std::vector<std::string>{"ab"});
    EXPECT_EQ(OpenPrompt(), nullptr);
}

TEST_F(QuickTextPromptTest, EscapeClosesWithAnEmptyAnswer) {
    QuickTextPrompt* prompt = Open();
    ASSERT_NE(prompt, nullptr);
    TypeText("typed");
    PressKeys({}, Engine::Key::Escape);
    // Cancelling still calls back, with an empty text in place of what was typed. Since an empty
    // text cannot be submitted, the two outcomes stay distinguishable.
    EXPECT_EQ(_Answers, std::vector<std::string>{""});
    EXPECT_EQ(prompt->GetResult(), Engine::ErrorCode::InvalidData);
    EXPECT_EQ(OpenPrompt(), nullptr);
    // The prompt is freed during this step, so the pointer must not be used after it.
    _Harness->Step();
    EXPECT_TRUE(FindNodes<QuickTextPrompt>().empty()) << "the prompt is freed once it hid";
}

TEST_F(QuickTextPromptTest, TheTextIsCutToTheMaximumLength) {
    QuickTextPrompt* prompt = Open();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->GetMaxCharacterLength(), 255);
    TypeText(std::string(300, 'x'));
    EXPECT_EQ(prompt->Field->GetText(), std::string(255, 'x'));
    EXPECT_EQ(prompt->Field->GetCaretColumn(), 255);

    // A limit of 0 is raised to 1 and applies at once to text already entered: 255 characters
    // shrink to one.
    prompt->SetMaxCharacterLength(0);
    EXPECT_EQ(prompt->GetMaxCharacterLength(), 1);
    EXPECT_EQ(prompt->Field->GetText(), "x");
    prompt->RequestClose();

    // The limit arrives as text. Four typed characters take eight bytes in UTF-8; three are kept,
    // in six bytes, whereas a cut at three bytes would split the second.
    prompt = Open({{"max_length", "3"}});
    ASSERT_NE(prompt, nullptr);
    TypeText("äöüß");
    EXPECT_EQ(prompt->Field->GetText(), "äöü") << "characters, not bytes";
}

TEST_F(QuickTextPromptTest, OptionsSetTheTitlePlaceholderAndStartingText) {
    // An unknown key such as "colour" does not keep the prompt from opening.
    QuickTextPrompt* prompt =
        Open({{"Title", "Developer"}, {"Placeholder", "1000"}, {"DefaultValue", "12"}, {"colour", "ignored"}});
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->TextLabel->GetText(), "Label:");
    EXPECT_TRUE(prompt->TitleLabel->IsVisible());
    EXPECT_EQ(prompt->TitleLabel->GetText(), "Developer");
    EXPECT_EQ(prompt->Field->GetPlaceholder(), "1000");
    EXPECT_EQ(prompt->Field->GetText(), "12");
    // The caret stands behind the starting text, so typing 3 gives "123" and not "312".
    EXPECT_EQ(prompt->Field->GetCaretColumn(), 2);
    EXPECT_FALSE(prompt->OkButton->IsDisabled());
    TypeText("3");
    PressKeys({}, Engine::Key::Enter);
    EXPECT_EQ(_Answers, std::vector<std::string>{"123"});

    prompt = Open();
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->TitleLabel->IsVisible());
}

TEST_F(QuickTextPromptTest, PromptAsyncHandsTheAnswerToItsContinuation) {
    // An optional tells "not answered yet" apart from an empty answer.
    std::optional<std::string> answer;
    QuickTextPrompt* prompt = QuickTextPrompt::PromptAsync(nullptr, "Ask:", {}, [&](const std::string& text) { answer = text; });
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(answer) << "nothing waits for the answer";
    TypeText("yes");
    PressKeys({}, Engine::Key::Enter);
    EXPECT_EQ(answer, "yes");
}
