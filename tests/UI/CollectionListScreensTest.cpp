// The achievements and unlocks screens: their sort orders on fixture records, the focus jumps,
// and keyboard, controller, mouse and touch navigation through the screen harness.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureRect.h"
#include "Global/MetaDataTestAccess.h"
#include "Global/Platform/AchievementDb.h"
#include "Support/ScreenHarness.h"
#include "UI/Components/AchievementCard.h"
#include "UI/Components/UnlockableCard.h"
#include "UI/Scenes/AchievementsScreen.h"
#include "UI/Scenes/UnlocksScreen.h"

namespace {
using Tier = Achievement::AchievementTier;
using N = UnlockableNotification;

// Builds a record by hand, without the platform. A time of 0 or less leaves it locked, so an
// achieved fixture needs a positive time.
AchievementPtr Fixture(const char* key, Tier tier, bool hidden = false, double achievedAt = 0.0) {
    auto a = std::make_shared<Achievement>();
    a->Key = key;
    a->Tier = tier;
    a->IsHidden = hidden;
    if (achievedAt > 0.0) {
        a->SetStoredAchieved(true);
        a->DateTimeUnlocked = achievedAt;
    }
    return a;
}

// Reduces a list to its keys, so a failed comparison prints readable names instead of pointers.
std::vector<std::string> Keys(const std::vector<AchievementPtr>& list) {
    std::vector<std::string> keys;
    for (const auto& a : list) keys.push_back(a->Key);
    return keys;
}

// Adds "+" to the key of an unlocked record and "-" to a locked one, so one comparison checks both
// order and state: "curse+", "all_in-".
std::vector<std::string> Keys(const std::vector<N>& list) {
    std::vector<std::string> keys;
    for (const auto& n : list) keys.push_back(n.Key + (n.IsUnlocked() ? "+" : "-"));
    return keys;
}

// Takes its own copy and returns it with the date set, so records can be made inside an
// initializer list.
N UnlockedAt(N n, double when) {
    n.UnlockedDateTime = when;
    return n;
}
} // namespace

TEST(AchievementsScreenSort, OrdersByTheFirstRuleThatTellsTwoApart) {
    // Each row pits one rule against the ones after it. In the second row "allboons" leads with
    // time 100 although it is hidden, the two records at 500 fall back to key order, and the
    // locked "kill10bosses" comes last although it is gold.
    struct Case {
        const char* name;
        std::vector<AchievementPtr> in;
        std::vector<std::string> out;
    } cases[] = {
        {"none achieved: visible by tier, each in key order, hidden last",
         {Fixture("level10", Tier::Bronze), Fixture("kill10bosses", Tier::Gold), Fixture("superbossinsane", Tier::Gold, true),
          Fixture("1000enemies", Tier::Silver), Fixture("5000enemies", Tier::Bronze), Fixture("survived1hour", Tier::Gold),
          Fixture("allrelics", Tier::Bronze, true)},
         {"survived1hour", "kill10bosses", "1000enemies", "5000enemies", "level10", "superbossinsane", "allrelics"}},
        {"achieved first, earliest first, the same second by key order",
         {Fixture("kill10bosses", Tier::Gold), Fixture("level20", Tier::Bronze, false, 500.0),
          Fixture("1000enemies", Tier::Bronze, false, 500.0), Fixture("allboons", Tier::Gold, true, 100.0)},
         {"allboons", "1000enemies", "level20", "kill10bosses"}},
        {"the impossible super boss right after the insane one",
         {Fixture("level10", Tier::Gold), Fixture("superbossimpossible", Tier::Gold), Fixture("superbossinsane", Tier::Gold),
          Fixture("superbosshardchanneler", Tier::Gold)},
         {"superbosshardchanneler", "superbossinsane", "superbossimpossible", "level10"}},
        {"a key missing from the order counts as -1",
         {Fixture("1000enemies", Tier::Bronze), Fixture("not_in_the_table", Tier::Bronze)},
         {"not_in_the_table", "1000enemies"}},
    };
    // The rows are taken by non-const reference because the sort works in place on the input list.
    for (auto& c : cases) {
        AchievementsScreen::SortAchievements(c.in);
        EXPECT_EQ(Keys(c.in), c.out) << c.name;
    }
}

TEST(UnlocksScreenList, FreshProfileListsEveryLevelUnlockLockedInLevelOrderAndNoTickets) {
    MetaData meta;
    const auto list = UnlocksScreen::ListedUnlocks(meta);
    // An empty list would pass the loop below without checking anything, and front() on it would
    // be undefined.
    ASSERT_FALSE(list.empty());
    std::int64_t level = 0;
    for (const N& n : list) {
        EXPECT_NE(n.Type, UnlockableType::Tickets) << n.ToString();
        EXPECT_FALSE(n.IsUnlocked());
        // Strictly greater, starting from 0: the first entry needs at least level 1 and no two
        // entries may share a level.
        EXPECT_GT(n.UnlockLevel, level) << "in level order";
        level = n.UnlockLevel;
        EXPECT_NE(n.Key, MetaData::Feature_Insane) << "listed only once unlocked";
    }
    EXPECT_EQ(list.front().Type, UnlockableType::Boons);
    EXPECT_EQ(list.front().UnlockLevel, 1);
    EXPECT_EQ(N::GetTypeDisplayString(list.front().Type), Engine::Tr("FEATURE"));
}

TEST(UnlocksScreenList, UnlockedFirstByDateThenLevelThenTheLockedOnesByLevel) {
    MetaData meta;
    // Handed over out of order on purpose. By date come curse (100), insane (200), then BOONS and
    // cannon_napalm, both at 300, where level 1 goes before level 4. The tickets have the earliest
    // date, 50, and would lead the list if they were not left out.
    MetaDataTestAccess::SetUnlocked(meta, {UnlockedAt(N::FromBoonsMenu(1), 300.0), UnlockedAt(N::FromCarriage("curse", 3), 100.0),
                                           UnlockedAt(N::FromTickets(25, 2), 50.0), UnlockedAt(N::FromFeature("insane", 0), 200.0),
                                           UnlockedAt(N::FromRelic("cannon_napalm", 4), 300.0)});
    const auto keys = Keys(UnlocksScreen::ListedUnlocks(meta));
    // The next check copies the first six keys, which needs at least six to be there.
    ASSERT_GE(keys.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 6),
              (std::vector<std::string>{"curse+", "insane+", "BOONS+", "cannon_napalm+", "double_gem_value-", "all_in-"}));
    // The six keys compared above cover only the start of the list; this looks through the rest as
    // well.
    for (const auto& k : keys) EXPECT_NE(k, "TICKETS+");
}

namespace {
// Opens the two list screens on the booted shell's main canvas, the way the tests need them:
// added, settled and ready for input.
class ListScreens : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        ASSERT_NE(Boot(), nullptr);
    }
    void TearDown() override {
        // The touch mode sits in a process-wide object, so a test that fails halfway must not
        // leave it on for the next one.
        Engine::ControllerGlyphs::Get().SetTouchMode(false);
        ScreenHarness::TearDown();
    }
    // Works for any screen type with a static CreateScreen that returns a unique_ptr. The result
    // is null if creation failed, so callers assert on it.
    template <class Screen>
    Screen* Open() {
        std::unique_ptr<Screen> made = Screen::CreateScreen();
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer. The null check below does the stopping.
        EXPECT_NE(made, nullptr);
        if (!made) return nullptr;
        // The canvas takes ownership here. What is returned is a borrowed pointer that is good
        // only as long as the screen stays in the tree.
        auto* screen = static_cast<Screen*>(Game::Instance()->MainCanvas->AddChild(std::move(made)));
        Frames(2);
        return screen;
    }
    // Gives the child at that position whatever it is, a separator included. The index is not
    // checked, so it must lie within the list.
    static Engine::Control* Entry(CardListScreen* screen, int i) {
        return static_cast<Engine::Control*>(screen->CardList->GetChildren()[std::size_t(i)]);
    }
    // The controller button bound to the action.
    bool Pad(const std::string& action) {
        for (const auto& bound : Engine::InputMap::Get().ActionGetEvents(action))
            if (const auto* b = dynamic_cast<const Engine::InputEventJoypadButton*>(bound.get())) return PadButton(b->ButtonIndex);
        ADD_FAILURE() << action << " has no controller button";
        return false;
    }
};
} // namespace

TEST_F(ListScreens, JumpsClampStayAndSkipEntriesThatAreNoCards) {
    UnlocksScreen* screen = Open<UnlocksScreen>();
    ASSERT_NE(screen, nullptr);
    const int cards = int(screen->CardList->GetChildren().size());
    // The jumps below use fixed indices up to 8 with a separator put in between, so the list has
    // to be long enough that the end does not clamp them.
    ASSERT_GT(cards, 12);
    Entry(screen, 2)->GrabFocus();
    // 2 - 5 gives -3, which is clamped to the first card instead of wrapping round to the end.
    screen->JumpCardFocus(2, -5);
    EXPECT_EQ(screen->GetFocusedCardIndex(), 0);
    Entry(screen, cards - 1)->GrabFocus();
    screen->JumpCardFocus(cards - 1, +5);
    EXPECT_EQ(screen->GetFocusedCardIndex(), cards - 1);
    // a separator at index 5 is stepped over
    auto* separator = screen->CardList->AddNew<Engine::Control>("Separator");
    // The new child starts at the end of the list. Moving it to index 5 shifts the cards from
    // there on back by one.
    screen->CardList->MoveChild(separator, 5);
    Entry(screen, 0)->GrabFocus();
    // 0 + 5 lands on the separator, so the jump goes one further in its own direction, to 6.
    screen->JumpCardFocus(0, +5);
    EXPECT_EQ(screen->GetFocusedCardIndex(), 6);
    // 8 - 3 lands on the separator too, and going on downwards gives 4. The focus is on 6 at this
    // point, which shows that the jump counts from the index passed in.
    screen->JumpCardFocus(8, -3);
    EXPECT_EQ(screen->GetFocusedCardIndex(), 4);
    // with Close focused the tab-switch actions move nothing
    screen->CloseButton->GrabFocus();
    Action("switch_tab_left");
    Action("switch_tab_right");
    EXPECT_EQ(Focus(), screen->CloseButton);
}

TEST_F(ListScreens, KeyboardAndControllerMoveTheFocusWithOneSoundPerMove) {
    // The same steps run once by action and once by controller button, so both must give the same
    // focus, sounds and closing.
    for (bool pad : {false, true}) {
        sounds.clear();
        AchievementsScreen* screen = Open<AchievementsScreen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Focus(), Entry(screen, 0)) << "the first card, silently";
        EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 0);
        pad ? Pad("ui_down") : Action("ui_down");
        EXPECT_EQ(Focus(), Entry(screen, 1));
        // The tab-switch actions jump by five cards here: from index 1 to 6, and back again with
        // the next one.
        pad ? Pad("switch_tab_right") : Action("switch_tab_right");
        EXPECT_EQ(Focus(), Entry(screen, 6));
        pad ? Pad("switch_tab_left") : Action("switch_tab_left");
        EXPECT_EQ(Focus(), Entry(screen, 1));
        Frame();
        EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 3);
        screen->CloseButton->GrabFocus();
        EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 4) << "focusing Close sounds too";
        // Back to a card, as the border colour checked next marks the focused card.
        Entry(screen, 1)->GrabFocus();
        auto* card = dynamic_cast<AchievementCard*>(Entry(screen, 1));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->GetPanelStyle()->GetBorderColor(), AchievementCard::FocusBorderColor);
        // Drops the sounds of the focus moves, so the count after the cancel covers the cancel
        // alone.
        sounds.clear();
        int closed = 0;
        screen->Closed.Connect(screen, [&] { ++closed; });
        EXPECT_TRUE(pad ? Pad("ui_cancel") : Action("ui_cancel")) << "marked handled";
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(CountSound(Sounds::MenuCancelOption), 0) << "cancel closes without a sound of its own";
        // Lets the closed screen go before the second round opens a new one and expects the focus
        // on its first card.
        Frames(2);
    }
}

TEST_F(ListScreens, CancelClosesOnlyTheTopScreen) {
    UnlocksScreen* below = Open<UnlocksScreen>();
    UnlocksScreen* top = Open<UnlocksScreen>();
    ASSERT_TRUE(below && top);
    // The test expects this screen to survive, but if it did not, a raw pointer could not be
    // asked. The weak reference can tell after the frames have run.
    Engine::WeakRef<UnlocksScreen> belowRef(below);
    EXPECT_TRUE(Action("ui_cancel"));
    // Read straight after the action, before any frame can remove the closed screen and leave the
    // pointer dangling.
    EXPECT_TRUE(top->IsClosed());
    EXPECT_FALSE(below->IsClosed());
    Frames(2);
    EXPECT_TRUE(belowRef.IsValid());
}

TEST_F(ListScreens, UnlockCardsFocusYellowAndCloseButtonSounds) {
    // Done before the screen opens, and only up to level 3, so the list has unlocked cards at its
    // start and locked ones at its end.
    Global::Meta().UnlockThingsForCurrentLevel(3);
    UnlocksScreen* screen = Open<UnlocksScreen>();
    ASSERT_NE(screen, nullptr);
    auto* first = dynamic_cast<UnlockableCard*>(Entry(screen, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Focus(), first);
    EXPECT_TRUE(first->GetUnlockable().IsUnlocked());
    EXPECT_EQ(first->UnlockType->GetText(), Engine::Tr("FEATURE")) << "the boons menu";
    EXPECT_NE(first->UnlockTime->GetText().find(Engine::Tr("UNLOCKED") + " "), std::string::npos);
    EXPECT_EQ(first->GetPanelStyle()->GetBorderColor(), UnlockableCard::FocusBorderColor);
    // Locked entries follow the unlocked ones by level, so the last card is the one for the
    // highest level and still locked.
    auto* locked = dynamic_cast<UnlockableCard*>(Entry(screen, int(screen->CardList->GetChildren().size()) - 1));
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(locked->DisplayName->GetText().empty());
    EXPECT_TRUE(locked->UnlockType->GetText().empty());
    EXPECT_NE(locked->Icon->GetTexture(), nullptr) << "the hidden icon";
    // The border colour is changed on the style itself. With a shared style, focusing one card
    // would colour the others too.
    EXPECT_NE(first->GetPanelStyle(), locked->GetPanelStyle()) << "each card its own style";
    // a click gives a card the focus; Close plays the cancel sound on this screen
    const Engine::Rect2 second = Entry(screen, 1)->GetGlobalRect();
    Click(second.position + second.size * 0.5f);
    EXPECT_EQ(Focus(), Entry(screen, 1));
    EXPECT_NE(first->GetPanelStyle()->GetBorderColor(), UnlockableCard::FocusBorderColor) << "its own colour came back";
    const Engine::Rect2 close = screen->CloseButton->GetGlobalRect();
    Click(close.position + close.size * 0.5f);
    EXPECT_TRUE(screen->IsClosed());
    // Nothing has been cleared since SetUp, so this also shows that opening, focusing and clicking
    // a card played no cancel sound.
    EXPECT_EQ(CountSound(Sounds::MenuCancelOption), 1);

    AchievementsScreen* achievements = Open<AchievementsScreen>();
    ASSERT_NE(achievements, nullptr);
    // Removes the cancel sound of the unlocks screen, so the zero expected below speaks for the
    // achievements screen only.
    sounds.clear();
    const Engine::Rect2 close2 = achievements->CloseButton->GetGlobalRect();
    Click(close2.position + close2.size * 0.5f);
    EXPECT_TRUE(achievements->IsClosed());
    EXPECT_EQ(CountSound(Sounds::MenuCancelOption), 0);
}

TEST_F(ListScreens, TouchModeFocusesNoUnlockCardAndDragsScrollByTheirDistance) {
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    // The glyphs and the GUI each hold their own touch mode, so both are switched, here and when
    // going back to the mouse.
    GetGui().SetTouchMode(true);
    UnlocksScreen* screen = Open<UnlocksScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Focus(), nullptr);
    // Leaves room for the 200 scrolled below; a shorter list would clamp the scroll and hide a
    // wrong distance.
    ASSERT_GT(screen->ScrollArea->GetMaxScroll().y, 300.0f);
    const Engine::Rect2 area = screen->ScrollArea->GetGlobalRect();
    // Starts 40 above the lower edge of the list, in the middle, so the finger has room to move
    // up.
    const Engine::Vector2 start = area.position + Engine::Vector2(area.size.x * 0.5f, area.size.y - 40.0f);
    Engine::InputEventScreenTouch down(0, true, start);
    Push(down);
    for (int i = 1; i <= 4; ++i) {
        // Each step carries the absolute position and the relative move of -50. Four steps move
        // the finger up by 200, which scrolls the list down from 0 to 200.
        Engine::InputEventScreenDrag drag(0, start - Engine::Vector2(0, 50.0f * i), {0, -50});
        Push(drag);
    }
    Engine::InputEventScreenTouch up(0, false, start - Engine::Vector2(0, 200));
    Push(up);
    EXPECT_FLOAT_EQ(screen->ScrollArea->GetVScroll(), 200.0f);
    // the mouse held down drags too, also starting outside the list
    Engine::ControllerGlyphs::Get().SetTouchMode(false);
    GetGui().SetTouchMode(false);
    // 30 to the left of the list's edge, so the press itself does not hit the list.
    const Engine::Vector2 outside = area.position + Engine::Vector2(-30.0f, 100.0f);
    Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, outside);
    Push(press);
    // The pointer moves down by 120, which scrolls the list back up: 200 - 120 = 80.
    Engine::InputEventMouseMotion move(outside + Engine::Vector2(0, 120), {0, 120});
    Push(move);
    Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, outside + Engine::Vector2(0, 120));
    Push(release);
    EXPECT_FLOAT_EQ(screen->ScrollArea->GetVScroll(), 80.0f);

    AchievementsScreen* achievements = Open<AchievementsScreen>();
    ASSERT_NE(achievements, nullptr);
    EXPECT_EQ(Focus(), Entry(achievements, 0)) << "the achievements screen focuses its first card in touch mode too";
}

TEST_F(ListScreens, AchievementCardsAreDisplayCardsAndHiddenOnesBlank) {
    AchievementsScreen* screen = Open<AchievementsScreen>();
    ASSERT_NE(screen, nullptr);
    const auto& entries = screen->CardList->GetChildren();
    // One card for each achievement in the database: hidden ones get a card as well, with its
    // texts left blank.
    ASSERT_EQ(entries.size(), AchievementDb::Achievements().size());
    // Nothing has been achieved in this test, so the sort puts the hidden records last and the
    // final card is one of them.
    auto* last = dynamic_cast<AchievementCard*>(entries.back());
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->IsDisplayMode());
    ASSERT_TRUE(last->GetAchievement());
    EXPECT_TRUE(last->GetAchievement()->IsHiddenAndLocked());
    EXPECT_TRUE(last->GetNode<Engine::Label>("Row/Texts/Name")->GetText().empty());
    EXPECT_EQ(CountSound(Sounds::Unlock), 0) << "display cards play no sound";
}
