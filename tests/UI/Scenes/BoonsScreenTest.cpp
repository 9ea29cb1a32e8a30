// The boons screen on fixture profiles, driven through the screen harness: the grid's order,
// the description rules, Refund all behind its prompt, leaving by Back or "ui_cancel" (the
// profile saved), keyboard, controller, mouse and touch play, the touch hint's real-time pulse
// and the divider that follows the input device.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Global/Boons/BoonDb.h"
#include "Global/Platform/PlatformAPI.h"
#include "Support/ScreenHarness.h"
#include "UI/Components/BoonButton.h"
#include "UI/Dialog/YesNoPrompt.h"
#include "UI/Scenes/BoonsScreen.h"
#include "Util/NumberFormat.h"

namespace {

class BoonsScreenTest : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        ASSERT_NE(Boot(), nullptr);
        // Boon levels are static and outlive a test, so each test starts from a reset, whatever
        // the one before it bought.
        BoonDb::ResetAll();
    }
    void TearDown() override {
        // Held keys and the touch mode belong to shared objects. A Shift left down or a touch mode
        // left on would change how the next test's input is read.
        Engine::Input::Get().ReleaseAll();
        Engine::ControllerGlyphs::Get().SetTouchMode(false);
        ScreenHarness::TearDown();
    }
    // Sets the tickets before the screen is made, so that its first labels and button states are
    // built from them. A second call replaces the screen pointer but neither frees the old screen
    // nor resets closed, so a test that opens twice does that itself.
    BoonsScreen* Open(std::int64_t tickets) {
        Global::Meta().SetTickets(tickets);
        std::unique_ptr<BoonsScreen> made = BoonsScreen::CreateScreen();
        EXPECT_NE(made, nullptr);
        if (!made) return nullptr;
        screen = static_cast<BoonsScreen*>(Game::Instance()->MainCanvas->AddChild(std::move(made)));
        screen->Closed.Connect(screen, [this] { ++closed; });
        Frames(2);
        return screen;
    }
    BoonButton* ButtonOf(const std::string& key) const {
        for (BoonButton* b : screen->GetBoonButtons())
            if (b->GetBoonKey() == key) return b;
        ADD_FAILURE() << "no button for " << key;
        return nullptr;
    }
    // The prompt is looked up by name at each call, not kept, since it is there only while a
    // question is open.
    YesNoPrompt* Prompt() { return Game::Instance()->MainCanvas->GetNode<YesNoPrompt>("YesNoPrompt"); }
    void AnswerPrompt(bool yes) {
        YesNoPrompt* prompt = Prompt();
        ASSERT_NE(prompt, nullptr) << "the prompt is open";
        prompt->Answer(yes);
        Frames(2);
    }
    // Presses the first controller button bound to the action, so the tests follow the input map
    // instead of naming buttons.
    bool Pad(const std::string& action) {
        for (const auto& bound : Engine::InputMap::Get().ActionGetEvents(action))
            if (const auto* b = dynamic_cast<const Engine::InputEventJoypadButton*>(bound.get())) return PadButton(b->ButtonIndex);
        ADD_FAILURE() << action << " has no controller button";
        return false;
    }
    static std::int64_t Tickets() { return Global::Meta().GetTickets(); }
    static int LevelOf(const char* key) { return BoonDb::GetBoon(key)->Level; }

    BoonsScreen* screen = nullptr;
    int closed = 0;
};

} // namespace

TEST_F(BoonsScreenTest, TwentyButtonsInCatalogueOrderFirstFocusedSilentlyCheaperAllinGatedByTheFeature) {
    ASSERT_NE(Open(100), nullptr);
    const auto& buttons = screen->GetBoonButtons();
    ASSERT_EQ(buttons.size(), BoonDb::Count);
    // Each position is compared with the catalogue, so the right boons in a different order would
    // fail too.
    for (std::size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->GetBoonKey(), BoonDb::Boons()[i]->Key) << i;
    EXPECT_EQ(buttons[10]->GetBoonKey(), "cheaper_allin") << "opens the third row";
    // Rows hold five: indices 0 to 4, 5 to 9, then 10. Button 10 therefore shares the left edge of
    // button 0 and lies below button 5.
    EXPECT_EQ(buttons[10]->GetGlobalRect().position.x, buttons[0]->GetGlobalRect().position.x);
    EXPECT_GT(buttons[10]->GetGlobalRect().position.y, buttons[5]->GetGlobalRect().position.y);
    EXPECT_TRUE(buttons[10]->IsDisabled()) << "all_in not unlocked";
    EXPECT_EQ(Focus(), buttons[0]);
    // The focus handlers are connected after the first focus is given, so the screen has recorded
    // no boon and the sound count below stays at zero.
    EXPECT_EQ(screen->GetFocusedBoonButton(), nullptr) << "the first focus comes before the handlers";
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 0);
    EXPECT_EQ(screen->TicketsLabel->GetText(), "100");
    EXPECT_FALSE(screen->UpgradeInfoVBoxContainer->IsVisible()) << "no touch panel with a mouse";

    Global::Meta().UnlockThingsForCurrentLevel(6);
    ASSERT_TRUE(Global::Meta().IsFeatureUnlocked("all_in"));
    // The old screen is freed and a frame run before the next one opens, so the unlocked feature
    // is checked on a screen built after the unlock.
    screen->QueueFree();
    Frame();
    ASSERT_NE(Open(100), nullptr);
    EXPECT_FALSE(ButtonOf("cheaper_allin")->IsDisabled());
}

TEST_F(BoonsScreenTest, DescriptionNamesLockedBoonsUnknownAndPreviewsOnlyAnAffordableNextLevel) {
    struct Case {
        const char* key;
        int level;
        std::int64_t tickets;
        bool preview;
    } cases[] = {
        {"life_regen", 0, 1000, true},   // affordable
        {"life_regen", 0, 5, false},     // the next level costs more than the tickets
        {"life_regen", 5, 100000, false} // at its maximum
    };
    ASSERT_NE(Open(0), nullptr);
    BoonButton* button = ButtonOf("life_regen");
    for (const Case& c : cases) {
        // Level and tickets are set directly, with no purchase and no redraw, so the description
        // has to be worked out from the current values at each call.
        BoonDb::GetBoon(c.key)->Level = c.level;
        Global::Meta().SetTickets(c.tickets);
        const std::string text = BoonsScreen::DescribeBoon(button);
        EXPECT_TRUE(text.starts_with("[u]" + BoonDb::GetBoon(c.key)->DisplayName() + "[/u]: ")) << text;
        // The " >> " between two values marks the preview. It needs both a next level and enough
        // tickets for it, and the last two cases take away one of these at a time.
        EXPECT_EQ(text.find(" >> ") != std::string::npos, c.preview) << c.level << " " << c.tickets << ": " << text;
    }
    // "long_game" waits for every other boon at its maximum: unknown, and it buys nothing
    BoonDb::GetBoon("life_regen")->Level = 0;
    // With this many tickets the price cannot be what stops the purchase, so the unchanged level
    // and tickets below are due to the lock.
    Global::Meta().SetTickets(100000);
    BoonButton* locked = ButtonOf("long_game");
    ASSERT_FALSE(locked->GetBoon()->IsUnlocked());
    EXPECT_EQ(BoonsScreen::DescribeBoon(locked), "???");
    locked->GrabFocus();
    EXPECT_EQ(screen->Description->GetText(), "???");
    Action("ui_accept");
    EXPECT_EQ(LevelOf("long_game"), 0);
    EXPECT_EQ(Tickets(), 100000);
}

TEST_F(BoonsScreenTest, RefundAllWithNothingBoughtIsDisabledButOpenChestStillAsksAndYesRefundsNothing) {
    ASSERT_NE(Open(500), nullptr);
    EXPECT_TRUE(screen->RefundAllBtn->IsDisabled());
    // The action opens the prompt although the button is disabled, so the refund must also cope
    // with having nothing to give back.
    EXPECT_TRUE(Action("open_chest"));
    ASSERT_TRUE(screen->IsPromptOpen());
    // The answer starts as No, so a prompt that closes without a choice does not refund.
    EXPECT_EQ(Prompt()->Result, false);
    // the screen ignores its own keys while the prompt is open
    Action("ui_cancel");
    // The same action would close the screen if no prompt were open. A count of zero shows that
    // the prompt alone took it.
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(screen->IsPromptOpen()) << "Escape answered the prompt with No";
    Action("open_chest");
    AnswerPrompt(true);
    EXPECT_EQ(Tickets(), 500);
    EXPECT_TRUE(screen->RefundAllBtn->IsDisabled());
}

TEST_F(BoonsScreenTest, RefundAllPutsEveryBoonAtZeroReturnsEveryTicketAndKeepsTheAllBoonsValue) {
    ASSERT_NE(Open(100000), nullptr);
    PlatformAPI* platform = PlatformAPI::Instance();
    ASSERT_NE(platform, nullptr);
    // one boon bought to its maximum, two levels of another by mouse and controller
    BoonButton* regen = ButtonOf("life_regen");
    Engine::InputEventKey shift(Engine::Key::Shift, true);
    // Shift goes in as a held key, which the purchase then finds down. No focus is set here, so
    // the accept falls on the button focused at opening, life_regen.
    Engine::Input::Get().ParseInputEvent(shift);
    Action("ui_accept");
    // Without the release Shift would still be held, and the click and the controller press below
    // would each try to buy five levels instead of one.
    Engine::Input::Get().ReleaseAll();
    EXPECT_EQ(LevelOf("life_regen"), 5) << "five at once with Shift";
    EXPECT_EQ(CountSound(Sounds::BuyUpgrade), 5);
    BoonButton* reroll = ButtonOf("chest_reroll");
    // The click moves the focus and buys the first level. The controller press then needs no
    // navigation and buys the second.
    Click(Centre(reroll));
    EXPECT_EQ(Focus(), reroll);
    Pad("ui_accept");
    EXPECT_EQ(LevelOf("chest_reroll"), 2);
    const std::int64_t spent = 100000 - Tickets();
    ASSERT_GT(spent, 0);
    EXPECT_EQ(screen->TicketsLabel->GetText(), NumberFormat::FormatNumberWithSeparators(double(Tickets()), false));
    EXPECT_FALSE(screen->RefundAllBtn->IsDisabled());
    // One boon stands at its maximum, life_regen, while chest_reroll at level 2 does not count, so
    // the progress is 1.
    const std::int64_t maxed = platform->GetAchievement(BoonsScreen::AllBoonsAchievement)->Progress();
    EXPECT_EQ(maxed, 1);

    Click(Centre(screen->RefundAllBtn));
    AnswerPrompt(false);
    EXPECT_EQ(LevelOf("life_regen"), 5) << "No keeps everything";
    Click(Centre(screen->RefundAllBtn));
    AnswerPrompt(true);
    for (Boon* boon : BoonDb::Boons()) EXPECT_EQ(boon->Level, 0) << boon->Key;
    // The exact starting amount is expected, so a refund that returned only part of the price of a
    // level would fail.
    EXPECT_EQ(Tickets(), 100000);
    EXPECT_TRUE(screen->RefundAllBtn->IsDisabled());
    // The progress keeps its earlier value although no boon is at its maximum any more.
    EXPECT_EQ(platform->GetAchievement(BoonsScreen::AllBoonsAchievement)->Progress(), maxed);
    (void)regen;
}

TEST_F(BoonsScreenTest, DowngradeRefundsByKeyPadAndRightClick) {
    ASSERT_NE(Open(100000), nullptr);
    BoonButton* regen = ButtonOf("life_regen");
    BoonDb::GetBoon("life_regen")->Level = 4;
    // The level was written straight into the boon, so the screen has to be told before it shows
    // level 4.
    screen->Update();
    regen->GrabFocus();
    const std::int64_t before = Tickets();
    Action("downgrade");
    EXPECT_EQ(LevelOf("life_regen"), 3);
    Click(Centre(regen), Engine::MouseButton::Right);
    EXPECT_EQ(LevelOf("life_regen"), 2);
    // The controller is connected before its shoulder button is sent, and disconnected again below
    // because the input object is shared between tests.
    Engine::Input::Get().JoyConnected(0, "Test pad");
    Engine::InputEventJoypadButton shoulder(Engine::JoyButton::RightShoulder, true, 0);
    Engine::Input::Get().ParseInputEvent(shoulder);
    Action("downgrade");
    Engine::Input::Get().ReleaseAll();
    Engine::Input::Get().JoyDisconnected(0);
    // The steps run 4, 3, 2 and then 0: the last asks for five levels but only two are left, and
    // the level stops at zero.
    EXPECT_EQ(LevelOf("life_regen"), 0) << "five at once with the right shoulder, down to 0";
    EXPECT_GT(Tickets(), before);
    EXPECT_EQ(screen->Description->GetText(), BoonsScreen::DescribeBoon(regen)) << "shown again after each change";
}

TEST_F(BoonsScreenTest, BackAndCancelBothSaveTheProfileAndAReloadShowsWhatWasLeft) {
    for (const bool byCancel : {false, true}) {
        // Both ways out run in one test, so the boons and the close count are reset, or the second
        // pass would start from the first one's purchase.
        BoonDb::ResetAll();
        closed = 0;
        ASSERT_NE(Open(1000), nullptr);
        ButtonOf("crit_chance")->GrabFocus();
        Action("ui_accept");
        ASSERT_EQ(LevelOf("crit_chance"), 1);
        ASSERT_TRUE(Global::Meta().HasChanges());
        sounds.clear();
        if (byCancel) EXPECT_TRUE(Action("ui_cancel")) << "marked handled";
        else Click(Centre(screen->BackButton));
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(CountSound(Sounds::MenuCancelOption), 1);
        EXPECT_FALSE(Global::Meta().HasChanges()) << "written";
        const std::int64_t tickets = Tickets();
        // The values in memory are spoiled on purpose. After the load the level of 1 and the old
        // ticket count can then only have come from the saved profile.
        BoonDb::GetBoon("crit_chance")->Level = 0;
        Global::Meta().SetTickets(0);
        ASSERT_EQ(Global::Meta().Load(), ErrorCode::Ok);
        EXPECT_EQ(LevelOf("crit_chance"), 1) << (byCancel ? "cancel" : "back");
        EXPECT_EQ(Tickets(), tickets);
        screen->QueueFree();
        Frame();
    }
}

TEST_F(BoonsScreenTest, TouchPanelShowsOnTheFirstPressAndTheHintPulsesFourRealSecondsOncePerOpening) {
    // Touch mode is set in both places before the screen opens, because the opening already
    // depends on it: the panel is shown and no button gets a first focus.
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    GetGui().SetTouchMode(true);
    ASSERT_NE(Open(30), nullptr);
    ASSERT_TRUE(screen->UpgradeInfoVBoxContainer->IsVisible());
    // The panel is visible but fully transparent until a boon is picked, so visibility alone does
    // not tell whether the player sees it.
    EXPECT_EQ(screen->UpgradeInfoVBoxContainer->GetModulate().a, 0.0f) << "no boon yet";
    EXPECT_FALSE(screen->UpgradeVBoxContainer->IsVisible());
    EXPECT_FALSE(screen->DowngradeContainer->IsVisible());
    EXPECT_EQ(Focus(), nullptr) << "no first focus in touch mode";

    // paused, at three times the speed: the pulse still lasts four seconds of real time
    tree->SetPaused(true);
    SetTimeScale(3.0);
    BoonButton* regen = ButtonOf("life_regen");
    Touch(Centre(regen));
    EXPECT_EQ(LevelOf("life_regen"), 0) << "a tap only picks the boon";
    EXPECT_EQ(screen->GetFocusedBoonButton(), regen);
    EXPECT_TRUE(screen->UpgradeVBoxContainer->IsVisible());
    EXPECT_EQ(screen->UpgradeInfoVBoxContainer->GetModulate().a, 1.0f);
    const std::string plain = Engine::Tr("UI_TO_UPGRADE");
    EXPECT_EQ(screen->UpgradeInfoLabel->GetText(), "[pulse]" + plain + "[/pulse]");
    EXPECT_TRUE(screen->DowngradeButton->IsDisabled()) << "level 0";
    EXPECT_FALSE(screen->UpgradeButton->IsDisabled());
    // The two waits bracket the limit: at 3.9 seconds the pulse is still on, and at 4.1 it has to
    // be over.
    RunFor(3.9);
    EXPECT_EQ(screen->UpgradeInfoLabel->GetText(), "[pulse]" + plain + "[/pulse]");
    RunFor(0.2);
    EXPECT_EQ(screen->UpgradeInfoLabel->GetText(), plain);

    Touch(Centre(screen->UpgradeButton));
    EXPECT_EQ(LevelOf("life_regen"), 1);
    EXPECT_EQ(screen->UpgradeInfoLabel->GetText(), plain) << "once per opening";
    EXPECT_FALSE(screen->DowngradeButton->IsDisabled());
    Touch(Centre(screen->UpgradeButton));
    // The first level took 10 of the 30 tickets, so this second touch finds the button disabled
    // and changes nothing.
    EXPECT_EQ(LevelOf("life_regen"), 1) << "20 tickets left, the second level costs 50";
    EXPECT_TRUE(screen->UpgradeButton->IsDisabled());
    Touch(Centre(screen->DowngradeButton));
    EXPECT_EQ(LevelOf("life_regen"), 0);
    EXPECT_TRUE(screen->DowngradeButton->IsDisabled());
    // at the maximum the upgrade button is disabled whatever the tickets
    Global::Meta().SetTickets(1000000);
    BoonDb::GetBoon("life_regen")->Level = 5;
    // Touching the boon again refreshes the buttons after the direct changes to level and tickets.
    Touch(Centre(regen));
    EXPECT_TRUE(screen->UpgradeButton->IsDisabled());

    // a new opening pulses again
    screen->QueueFree();
    Frame();
    ASSERT_NE(Open(60), nullptr);
    Touch(Centre(ButtonOf("spotter")));
    // The flag belongs to one opening, not to the profile, so the new screen pulses although the
    // earlier one already had.
    EXPECT_TRUE(screen->HasUpgradeHintPulsed());
    EXPECT_TRUE(screen->UpgradeInfoLabel->GetText().starts_with("[pulse]"));
}

TEST_F(BoonsScreenTest, TheDividerShowsOnlyForMouseAndKeyboard) {
    ASSERT_NE(Open(0), nullptr);
    PlatformAPI* platform = PlatformAPI::Instance();
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(screen->DowngradeDividorLabel->IsVisible());
    // The event goes straight to the classifier and no frame runs before the check, so the divider
    // has to follow the change of device at once.
    platform->ClassifyInput(Engine::InputEventJoypadButton(Engine::JoyButton::A, true, 0));
    ASSERT_EQ(platform->GetCurrentInputDeviceType(), InputDeviceType::Controller);
    EXPECT_FALSE(screen->DowngradeDividorLabel->IsVisible());
    platform->ClassifyInput(Engine::InputEventKey(Engine::Key::Letter('a'), true));
    // Going back to the keyboard has to show the divider again, so the switch works in both
    // directions on the same open screen.
    EXPECT_TRUE(screen->DowngradeDividorLabel->IsVisible());
}
