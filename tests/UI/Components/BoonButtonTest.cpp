// The boon button: buying and selling with the profile's tickets, five at a time while Shift is
// held, one sound and one signal per level, the lock, the price label and the pip rule, and the
// inputs it answers (none while disabled).
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/TextureRect.h"
#include "Global/Boons/BoonDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/MetaData.h"
#include "UI/Components/BoonButton.h"
#include "UI/UiGameFixture.h"

namespace {

// Trades tickets for boon levels through one button in a scene tree and checks both sides of each
// deal. A test binds a boon with a chosen level and purse, then calls the button directly or
// pushes input at its centre. Results are read from the shared boon record, the profile's tickets,
// the recorded sounds and the button's own label, icon and pips. Since boon and purse live outside
// the button, both are set before the key is bound, and a frame runs before the test goes on.
class BoonButtonTest : public UiTest::GameUiFixture {
protected:
    void SetUp() override {
        GameUiFixture::SetUp();
        Engine::InputMap& map = Engine::InputMap::Get();
        map.AddAction("downgrade");
        // The '-' key is tied to the action here so that a test can sell from the keyboard.
        map.ActionAddEvent("downgrade", Engine::InputEventKey(Engine::Key::Letter('-'), true));
        auto layout = Global::Resources().GetAs<Engine::Layout>(BoonButton::LayoutPath);
        ASSERT_NE(layout, nullptr);
        button = static_cast<BoonButton*>(tree.GetRoot()->AddChild(layout->Instantiate()));
        button->SetPosition({100, 100});
        Frame();
    }
    void TearDown() override {
        // The input state is shared beyond this fixture, so a key still held, such as Shift, would
        // carry over into the next test.
        Engine::Input::Get().ReleaseAll();
        GameUiFixture::TearDown();
    }
    // Returns the database's own boon, not a copy, so a test sees later purchases through the
    // reference. The key must name a real boon, because its level is written before the button is
    // bound.
    Boon& Bind(const char* key, int level = 0, std::int64_t tickets = 0) {
        Boon* boon = BoonDb::GetBoon(key);
        boon->Level = level;
        Global::Meta().SetTickets(tickets);
        button->SetBoonKey(key);
        Frame();
        return *boon;
    }
    // Feeds the key into the input state instead of pushing it at the tree: UpgradeBoon is called
    // without an event, so Shift has to be found as held.
    static void HoldShift(bool held) {
        Engine::InputEventKey shift(Engine::Key::Shift, held);
        Engine::Input::Get().ParseInputEvent(shift);
    }
    // Sends a full click, press and release at the same point, and returns the answer to the press
    // alone.
    bool Mouse(int which) {
        Engine::InputEventMouseButton down(which, true, Centre()), up(which, false, Centre());
        const bool a = Push(down);
        Push(up);
        return a;
    }
    Engine::Vector2 Centre() const { return button->GetGlobalRect().position + button->GetGlobalRect().size * 0.5f; }

    // Borrowed pointer: the button belongs to the tree's root once it is added.
    BoonButton* button = nullptr;
    // These stay 0 unless the test itself connects the matching signal.
    int upgraded = 0, downgraded = 0;
};

TEST_F(BoonButtonTest, ShiftBuysAsManyOfFiveLevelsAsTheTicketsPayOneSoundAndSignalEach) {
    button->Upgraded.Connect([this] { ++upgraded; });
    Boon& regen = Bind("life_regen", 0, 10 + 50 + 100); // two levels, not the third (125)
    HoldShift(true);
    button->UpgradeBoon();
    HoldShift(false);
    Frame();
    EXPECT_EQ(regen.Level, 2);
    // Of the 160 tickets, 10 and 50 pay for two levels. The 100 left are short of 125, so the run
    // of five ends there and the label shows that price in red.
    EXPECT_EQ(Global::Meta().GetTickets(), 100);
    EXPECT_EQ(upgraded, 2);
    EXPECT_EQ(Count(Sounds::BuyUpgrade), 2);
    EXPECT_EQ(button->CostLabel->GetText(), "125");
    EXPECT_EQ(button->CostLabel->GetThemeColor("font_color"), BoonButton::UnaffordableColor);
    EXPECT_EQ(button->ActivePipCount(), 2);

    // Five held at the top of a two-level boon stop at the maximum.
    Boon& slots = Bind("relic_slots", 0, 1000000);
    HoldShift(true);
    button->UpgradeBoon();
    HoldShift(false);
    Frame();
    EXPECT_EQ(slots.Level, 2);
    // Both levels together cost 15,000; the three remaining tries of the five must take nothing.
    EXPECT_EQ(Global::Meta().GetTickets(), 1000000 - 15000);
    // Compared through the translation, so the check holds in whichever language is loaded.
    EXPECT_EQ(button->CostLabel->GetText(), Engine::Tr("UI_MAX"));
    EXPECT_EQ(button->CostLabel->GetThemeTypeVariation(), BoonButton::LabelGreen);
    // A price with separators in the normal colour when it is affordable.
    Bind("relic_reroll", 4, 100000);
    EXPECT_EQ(button->CostLabel->GetText(), "8,000");
    EXPECT_EQ(button->CostLabel->GetThemeColor("font_color"), BoonButton::NormalColor);
}

// Small boons get one pip per level, while the hundred-level boon gets five pips worth 20 levels
// each.
TEST_F(BoonButtonTest, PipsShowEachLevelOrAFifthOfAHundred) {
    struct Case {
        const char* key;
        int level, pips, active;
    };
    // For the hundred-level boon, 39 / 20 rounds down to 1 lit pip, so a part-filled fifth stays
    // dark; 100 / 20 lights all five.
    for (const Case& c : {Case{"extra_life", 0, 1, 0}, Case{"relic_slots", 1, 2, 1}, Case{"ticket_dump", 39, 5, 1},
                          Case{"ticket_dump", 100, 5, 5}, Case{"life_regen", 3, 5, 3}}) {
        Bind(c.key, c.level, 0);
        EXPECT_EQ(button->PipCount(), c.pips) << c.key << " " << c.level;
        EXPECT_EQ(button->ActivePipCount(), c.active) << c.key << " " << c.level;
    }
}

// This boon's second level is cheaper than its first, so a refund worked out from the wrong level
// shows up in the sums.
TEST_F(BoonButtonTest, SellingEarlyBirdReturnsWhatEachLevelCost) {
    button->Downgraded.Connect([this] { ++downgraded; });
    Boon& bird = Bind("early_bird", 2, 0);
    button->DowngradeBoon();
    // Going from level 2 to 1 gives back the 1,500 paid for the second level; the next sale
    // returns the 2,000 of the first, 3,500 in all.
    EXPECT_EQ(Global::Meta().GetTickets(), 1500);
    button->DowngradeBoon();
    EXPECT_EQ(Global::Meta().GetTickets(), 1500 + 2000);
    button->DowngradeBoon();
    EXPECT_EQ(bird.Level, 0);
    EXPECT_EQ(downgraded, 2) << "nothing below level 0";
    EXPECT_EQ(Count(Sounds::MenuCancelOption), 2);
}

TEST_F(BoonButtonTest, ALockedBoonShowsTheLockAndBuysOnlyOnceItHasALevel) {
    // The purse is far above any price here, so a refused purchase can be put down to the lock and
    // not to a lack of tickets.
    Boon& dump = Bind("ticket_dump", 0, 1000000000);
    ASSERT_FALSE(dump.IsUnlocked());
    const Engine::TexturePtr lock = Global::Resources().GetAs<Engine::Texture>(BoonButton::LockPath);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(button->Icon->GetTexture(), lock);
    EXPECT_EQ(button->CostLabel->GetText(), "");
    // Tried by click and by direct call, since the lock has to hold on both paths.
    Mouse(Engine::MouseButton::Left);
    button->UpgradeBoon();
    EXPECT_EQ(dump.Level, 0);
    EXPECT_EQ(Global::Meta().GetTickets(), 1000000000);

    // Locked again after another boon was sold, with a level held: icon, price, buy and sell.
    Boon& longGame = Bind("long_game", 1, 1000000);
    ASSERT_FALSE(longGame.IsUnlocked());
    EXPECT_NE(button->Icon->GetTexture(), lock);
    EXPECT_EQ(button->CostLabel->GetText(), "250,000");
    button->UpgradeBoon();
    EXPECT_EQ(longGame.Level, 2);
    button->DowngradeBoon();
    button->DowngradeBoon();
    EXPECT_EQ(longGame.Level, 0);
    // Buying level 2 takes 250,000 and selling it returns the same; selling level 1 adds 50,000,
    // which the test never paid because Bind set that level directly.
    EXPECT_EQ(Global::Meta().GetTickets(), 1000000 + 50000);
}

TEST_F(BoonButtonTest, MouseButtonsAndActionsBuyAndSellUnlessDisabled) {
    Boon& regen = Bind("life_regen", 0, 100000);
    Mouse(Engine::MouseButton::Left);
    EXPECT_EQ(regen.Level, 1);
    Mouse(Engine::MouseButton::Right);
    EXPECT_EQ(regen.Level, 0);
    // Key presses go to the focused control, so the button needs the focus before Enter and '-'
    // can reach it.
    button->GrabFocus();
    Tap(Engine::Key::Enter);
    EXPECT_EQ(regen.Level, 1);
    Tap(Engine::Key::Letter('-'));
    EXPECT_EQ(regen.Level, 0);
    // In touch mode a mouse press is no purchase; the screen's own buttons buy.
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    Mouse(Engine::MouseButton::Left);
    EXPECT_EQ(regen.Level, 0);
    // Touch mode is switched off again so that the refusals below come from the disabled state
    // alone.
    Engine::ControllerGlyphs::Get().SetTouchMode(false);
    button->SetDisabled(true);
    Mouse(Engine::MouseButton::Left);
    Tap(Engine::Key::Enter);
    EXPECT_EQ(regen.Level, 0);
    // Each purchase above was sold back at its full price, so the purse ends where it began.
    EXPECT_EQ(Global::Meta().GetTickets(), 100000);
}

TEST_F(BoonButtonTest, AButtonWithoutABoonShowsNothingAndIsNotMaxed) {
    // A real boon is bound first, so the test also shows that an unknown key clears the pips and
    // icon left from it.
    Bind("life_regen", 2, 0);
    button->SetBoonKey("no_such_boon");
    Frame();
    EXPECT_EQ(button->GetBoon(), nullptr);
    // With no boon there is no maximum to reach, so zero pips must not be taken for a full row.
    EXPECT_FALSE(button->IsMaxLevel());
    EXPECT_EQ(button->PipCount(), 0);
    EXPECT_EQ(button->Icon->GetTexture(), nullptr);
    button->UpgradeBoon();
    button->DowngradeBoon();
    EXPECT_TRUE(sounds.empty());
}

} // namespace
