// Achievement cards: tier borders, locked and hidden states, the unlock date in display mode,
// and the toast-mode fade that clicks and the display timer start only once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UI/UiGameFixture.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Global/Platform/Achievement.h"
#include "Global/Platform/AchievementDb.h"
#include "UI/Components/AchievementCard.h"
#include "UI/Components/ToastRunner.h"

using namespace Engine;

namespace {
// Builds the record from its table row by way of the row's JSON form. The result is null when no
// row has the key, so a misspelt key shows up as a null record.
AchievementPtr Record(const std::string& key) {
    for (const auto& row : AchievementDb::Achievements())
        if (row.Key == key) return Achievement::FromJSON(AchievementDb::RowToJSON(row), key);
    return nullptr;
}

struct CardTest : UiTest::GameUiFixture {
    // The tree takes ownership of the card, so the raw pointer is taken before the move and holds
    // only while the card stays in the tree. With display true the card behaves as in a list, with
    // false as a toast.
    AchievementCard* Add(const AchievementPtr& a, bool display) {
        std::unique_ptr<AchievementCard> card = AchievementCard::FromAchievement(a, display);
        AchievementCard* raw = card.get();
        tree.GetRoot()->AddChild(std::move(card));
        return raw;
    }
    std::string Name(AchievementCard* c) { return c->GetNode<Label>("Row/Texts/Name")->GetText(); }
};
} // namespace

TEST_F(CardTest, BorderColourAndWidthFollowTheTier) {
    struct Case {
        const char* key;
        Color color;
        float width;
    } cases[] = {{"1000000gold", AchievementCard::Bronze, 1},
                 {"1000000000000gold", AchievementCard::Silver, 1},
                 {"1000000000000000gold", AchievementCard::Gold, 2}};
    // Gold alone expects a border of 2, so a width that ignored the tier would fail on the last
    // case.
    for (const Case& c : cases) {
        AchievementPtr a = Record(c.key);
        ASSERT_TRUE(a) << c.key;
        a->SetStoredAchieved(true);
        AchievementCard* card = Add(a, true);
        auto style = card->GetIconBoxStyle();
        ASSERT_TRUE(style);
        EXPECT_EQ(style->GetBorderColor(), c.color) << c.key;
        EXPECT_FLOAT_EQ(style->GetBorderWidth(SideTop), c.width) << c.key;
        EXPECT_EQ(style->GetBgColor(), AchievementCard::BGColor) << c.key;
    }
}

TEST_F(CardTest, HiddenLockedShowsNothingUntilAchieved) {
    AchievementPtr hidden = Record("mechahunter");
    ASSERT_TRUE(hidden && hidden->IsHidden);
    AchievementCard* card = Add(hidden, true);
    EXPECT_EQ(Name(card), "");
    EXPECT_EQ(card->GetIconBoxStyle()->GetBgColor(), AchievementCard::HiddenBGColor);
    EXPECT_EQ(card->GetPanelStyle()->GetBgColor(), AchievementCard::HiddenBGColor);

    // The contrast to the hidden card: a locked achievement that is not hidden keeps its name and
    // differs in its background.
    AchievementPtr locked = Record("1000000gold");
    AchievementCard* lockedCard = Add(locked, true);
    EXPECT_NE(Name(lockedCard), "");
    EXPECT_EQ(lockedCard->GetPanelStyle()->GetBgColor(), AchievementCard::LockedBGColor);

    hidden->SetStoredAchieved(true);
    // The card was built while the record was still locked, so the changed record is handed over
    // again to refresh the same card.
    card->SetData(hidden);
    EXPECT_NE(Name(card), "");
    EXPECT_EQ(card->GetIconBoxStyle()->GetBgColor(), AchievementCard::BGColor);
}

TEST_F(CardTest, DisplayModeTooltipCarriesTheUtcUnlockDate) {
    AchievementPtr a = Record("1000000gold");
    a->SetStoredAchieved(true);
    // A tenth of a second later it is March 1 in UTC, so rounding the time up, or reading it in a
    // zone east of UTC, would give the wrong day.
    a->DateTimeUnlocked = 1709251199.9; // the last second of Feb 29th 2024, UTC
    EXPECT_EQ(Add(a, true)->GetTooltipText(), "Unlocked February 29, 2024");
    a->DateTimeUnlocked = 0; // taken over from a remote service
    EXPECT_EQ(Add(a, true)->GetTooltipText(), "");
    // The valid date is put back first, so the empty tooltip below can only come from the toast
    // mode and not from a missing date.
    a->DateTimeUnlocked = 1709251199.9;
    EXPECT_EQ(Add(a, false)->GetTooltipText(), "") << "only lists show the date";
    // A stored time the calendar cannot read is unknown, never a date in year -292277022657.
    for (double stored : {9.3e18, 1e300, std::numeric_limits<double>::infinity(), std::nan(""), 253402300800.0}) {
        // 9.3e18 lies just above the largest signed 64-bit integer, about 9.22e18, so it must be
        // refused before any conversion to one. 253402300800 is the first second of year 10000 and
        // tests the limit from above, as the check after the loop does from below.
        a->DateTimeUnlocked = stored;
        EXPECT_EQ(Add(a, true)->GetTooltipText(), "") << stored;
    }
    a->DateTimeUnlocked = 253402300799.0; // the calendar's last second
    EXPECT_EQ(Add(a, true)->GetTooltipText(), "Unlocked December 31, 9999");
}

TEST_F(CardTest, KeysOutsideTheTableLeaveTheCardEmpty) {
    AchievementCard* card = Add(nullptr, true);
    // A valid key goes in first, so the unknown key that follows has to clear a record already
    // held rather than find the card still empty.
    card->SetAchievementKey("1000000gold");
    EXPECT_EQ(card->GetAchievementKey(), "1000000gold");
    card->SetAchievementKey("nosuchthing");
    EXPECT_EQ(card->GetAchievementKey(), "");
    card->SetAchievementKey("");
    EXPECT_EQ(card->GetAchievement(), nullptr);
}

TEST_F(CardTest, ToastModeCardGoesOnceOnClickOrTimer) {
    auto* runner = tree.GetRoot()->AddNew<ToastRunner>();
    // ShowAchievement is static and reaches the runner through this registered instance, so the
    // runner must be set before the first toast.
    ToastRunner::SetInstance(runner);
    AchievementPtr a = Record("1000000gold");
    a->SetStoredAchieved(true);
    AchievementCard* card = ToastRunner::ShowAchievement(a);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Count(Sounds::Unlock), 1) << "a toast-mode card sounds as it appears";
    RunFor(0.5);
    // The card is freed when its fade ends, so the later checks ask a weak reference instead of
    // the raw pointer.
    WeakRef<AchievementCard> ref(card);
    // The point is worked out once, before the fade starts, so both clicks land on the same spot.
    const Vector2 inside = card->GetGlobalRect().Center();
    Click(inside);
    EXPECT_TRUE(card->IsFadingOut());
    Click(inside); // ignored during the fade
    RunFor(0.2);
    EXPECT_TRUE(ref.IsValid());
    // The card is still there after 0.2 s and gone after 0.3 s, which brackets the length of the
    // fade.
    RunFor(0.1);
    EXPECT_FALSE(ref.IsValid());

    // At speed 3 the display timer still lasts its period in real time.
    tree.SetTimeScale(3.0);
    WeakRef<AchievementCard> timed(ToastRunner::ShowAchievement(a));
    // The card has to go between 5.2 and 5.4 s, timer and fade together. If the game speed
    // counted, even 5.4 s would shrink to 1.8 s and the card would be long gone at the first
    // check.
    RunFor(5.2);
    EXPECT_TRUE(timed.IsValid());
    RunFor(0.2);
    EXPECT_FALSE(timed.IsValid());
    // The runner belongs to the fixture's tree, so it is unregistered before that tree goes and
    // leaves no dangling instance for later tests.
    ToastRunner::SetInstance(nullptr);
}

TEST_F(CardTest, DisplayModeIgnoresClicksAndShowsFocusInYellow) {
    AchievementPtr a = Record("1000000gold");
    AchievementCard* card = Add(a, true);
    // The border is read before the focus changes it, so the last comparison shows that releasing
    // the focus restores the card's own colour.
    const Color before = card->GetPanelStyle()->GetBorderColor();
    Click(card->GetGlobalRect().Center());
    EXPECT_FALSE(card->IsFadingOut());
    card->GrabFocus();
    EXPECT_EQ(card->GetPanelStyle()->GetBorderColor(), AchievementCard::FocusBorderColor);
    card->ReleaseFocus();
    EXPECT_EQ(card->GetPanelStyle()->GetBorderColor(), before);
    // Six seconds is longer than the 5.4 s by which a toast-mode card has gone, so a running timer
    // would have started the fade by now.
    RunFor(6.0);
    EXPECT_FALSE(card->IsFadingOut()) << "the display timer does nothing in a list";
}
