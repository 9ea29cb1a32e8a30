// The unlock display through the screen harness: what is shown, in which order, what leaves
// the profile's pending list and when, the ticket merge and the overflow clean-up, the slide
// timings in real time, and that nothing behind the display reacts to input while it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/TextureRect.h"
#include "Global/GameVars.h"
#include "Global/MetaDataTestAccess.h"
#include "Global/SeenFile.h"
#include "Support/ScreenHarness.h"
#include "UI/Dialog/YesNoPrompt.h"
#include "UI/Scenes/UnlockDisplay.h"

namespace {
using N = UnlockableNotification;

// The pending list and the seen marks belong to the global profile, while the finished counter
// belongs to the single test. Tests fill the list, show the display and compare what is left.
class UnlockDisplayTest : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        ASSERT_NE(Boot(), nullptr);
        // a fresh profile grants nothing; a process that runs several tests starts each bare too
        Pending({});
    }
    // Replaces the whole list and does not add to it.
    static void Pending(std::vector<N> pending) { MetaDataTestAccess::SetPending(Global::Meta(), std::move(pending)); }
    static std::vector<N> ProfilePending() { return Global::Meta().GetPendingUnlockableNotifications(); }

    // Returns null when there is nothing to show. One frame has passed by then, so the first card
    // is filled but still sliding in.
    UnlockDisplay* Show() {
        UnlockDisplay* display = UnlockDisplay::ShowUnlockedItems([this] { ++finished; });
        Frame();
        return display;
    }
    // The names of the cards, each dismissed by `dismiss` once it stands.
    std::vector<std::string> ShowAll(UnlockDisplay* display, const std::function<void()>& dismiss) {
        // Waits 0.45 s, longer than the slide in of 0.25 s plus the wait of 0.15 s, then reads the
        // card, dismisses it and lets it slide out. The weak reference is needed because the
        // display goes away after its last card.
        std::vector<std::string> names;
        Engine::WeakRef<UnlockDisplay> ref(display);
        // The limit of 50 rounds keeps a display that never finishes from hanging the test.
        for (int guard = 0; guard < 50 && ref.IsValid() && finished == 0; ++guard) {
            RunFor(0.45);
            // The display may end during the wait, for example when the remaining items have
            // nothing to show, and must not be read then.
            if (!ref.IsValid() || finished) break;
            EXPECT_TRUE(ref.Get()->IsPendingItemVisible());
            names.push_back(ref.Get()->ItemName->GetText());
            dismiss();
            RunFor(0.26); // the slide out
        }
        return names;
    }
    static std::string Text(const char* key) { return Engine::Tr(key); }

    int finished = 0;
};

// Writes key and level as one string, such as "curse@3", so a failed comparison prints readable
// lists.
std::vector<std::string> Names(const std::vector<N>& list) {
    std::vector<std::string> out;
    for (const N& n : list) out.push_back(n.Key + "@" + std::to_string(n.UnlockLevel));
    return out;
}
} // namespace

TEST_F(UnlockDisplayTest, NothingPendingMakesNoDisplayAndCallsBackOneFrameLater) {
    // Even with nothing to show the callback waits for the next frame, so a caller can finish its
    // own work before it runs.
    EXPECT_EQ(UnlockDisplay::ShowUnlockedItems([this] { ++finished; }), nullptr);
    EXPECT_EQ(finished, 0) << "not at once";
    Frame();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(UnlockDisplay::Current(), nullptr);
}

TEST_F(UnlockDisplayTest, FivePendingAreShownInOrderWithoutMerging) {
    // Five is the largest list left unmerged: the two ticket items keep their own cards and their
    // places in the order.
    Pending({N::FromCarriage("curse", 3), N::FromTickets(10, 2), N::FromFeature("speed_3x", 10), N::FromTickets(20, 13),
             N::FromBoonsMenu(1)});
    UnlockDisplay* display = Show();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetParent(), Game::Instance()->MainCanvas->GetNode("UnlockOverlay"));
    // The first card is already sliding in, yet all five are still listed, because an item leaves
    // the list once its card has arrived.
    EXPECT_EQ(ProfilePending().size(), 5u) << "nothing is merged at five";
    const auto names = ShowAll(display, [this] { Action("ui_accept"); });
    EXPECT_EQ(names, (std::vector<std::string>{Text("CARRIAGE_NAME_CURSE"), Text("TICKETS") + " (10)", Text("FEATURE_NAME_SPEED_3X"),
                                               Text("TICKETS") + " (20)", Text("BOONS")}));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(ProfilePending().empty());
    EXPECT_EQ(CountSound(Sounds::Unlock), 5);
    EXPECT_EQ(UnlockDisplay::Current(), nullptr);
}

TEST_F(UnlockDisplayTest, SixPendingMergeTheTicketsIntoOneCardShownLast) {
    // With six items the tickets 5 + 10 + 20 become one card of 35, so three other cards and the
    // merged one make four.
    Pending({N::FromTickets(5, 2), N::FromCarriage("curse", 3), N::FromTickets(10, 13), N::FromRelic("farming_run", 11),
             N::FromTickets(20, 16), N::FromFeature("speed_3x", 10)});
    UnlockDisplay* display = Show();
    ASSERT_NE(display, nullptr);
    // The merged card is held by the display alone. The profile keeps the other items, in their
    // old order, until they are viewed.
    EXPECT_EQ(Names(ProfilePending()), (std::vector<std::string>{"curse@3", "farming_run@11", "speed_3x@10"}))
        << "the ticket notifications left the pending list at once";
    const auto names = ShowAll(display, [this] { Action("ui_accept"); });
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names.back(), Text("TICKETS") + " (35)");
    EXPECT_EQ(names.front(), Text("CARRIAGE_NAME_CURSE"));
    EXPECT_EQ(finished, 1);
}

TEST_F(UnlockDisplayTest, WayTooManyPendingAreClearedAndTheProfileSaved) {
    Pending(std::vector<N>(10001, N::FromCarriage("curse", 3)));
    // Sets the changed flag first, so that finding it cleared afterwards proves that the profile
    // was saved.
    Global::Meta().MarkChanges();
    UnlockDisplay::ShowUnlockedItems([this] { ++finished; });
    Frames(2);
    EXPECT_EQ(log->Count("[ERR][UnlockableDisplay]: User had WAY too many pending items (size=10001), clearing the file."), 1);
    EXPECT_TRUE(ProfilePending().empty());
    EXPECT_FALSE(Global::Meta().HasChanges()) << "saved";
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(CountSound(Sounds::Unlock), 0) << "nothing shown";
}

TEST_F(UnlockDisplayTest, AllInCardFillsItsMinutes) {
    Pending({N::FromFeature("all_in", 6)});
    UnlockDisplay* display = Show();
    ASSERT_NE(display, nullptr);
    // 3600 s make 60 minutes. With any other default the expected text would carry 0 and the
    // search for " 60 " below would fail, so a changed default does not slip through.
    const std::string minutes = GameVars::DefaultAllInStartingCooldownSeconds == 3600.0 ? "60" : "0";
    EXPECT_EQ(display->Description->GetParsedText(), Engine::TrFormat("FEATURE_DESC_ALL_IN", {{"minutes", minutes}}));
    EXPECT_NE(display->Description->GetParsedText().find(" 60 "), std::string::npos) << display->Description->GetParsedText();
    EXPECT_EQ(display->ItemType->GetText(), Text("FEATURE"));
}

TEST_F(UnlockDisplayTest, RelicCardsMarkTheRelicSeenAndNameAStartingRelic) {
    Pending({N::FromRelic("quick_run", 0), N::FromRelic("farming_run", 11)});
    UnlockDisplay* display = Show();
    ASSERT_NE(display, nullptr);
    // The mark is set as soon as the card is up, during its slide and without a press.
    EXPECT_TRUE(Global::Seen().IsRelicSeen("quick_run"));
    EXPECT_FALSE(Global::Seen().IsRelicSeen("farming_run")) << "not before its card";
    EXPECT_EQ(display->ItemType->GetText(), Text("RELIC"));
    // quick_run is one of the four starting relics and gets their text; farming_run gets the
    // ordinary one.
    EXPECT_EQ(display->Description->GetParsedText(), Text("RELIC_STARTING_UNLOCKED"));
    RunFor(0.45);
    Action("ui_accept");
    RunFor(0.3);
    EXPECT_TRUE(Global::Seen().IsRelicSeen("farming_run"));
    EXPECT_EQ(display->Description->GetParsedText(), Text("RELIC_UNLOCKED"));
}

TEST_F(UnlockDisplayTest, PressesDuringTheSlideAndTheWaitAfterItDoNothingAndReachNothingBehind) {
    int pressedBehind = 0;
    auto* behind = Game::Instance()->MainCanvas->AddNew<Engine::Button>("Behind", "Behind");
    // Covers the area around (840, 450), the point clicked and touched below, so a press that got
    // through would be counted.
    behind->SetRect(Engine::Rect2(0, 0, 1680, 900));
    behind->Pressed.Connect(behind, [&] { ++pressedBehind; });
    int answers = 0;
    // The open prompt is a second listener: ui_accept or ui_cancel reaching it would raise the
    // answer count.
    ASSERT_NE(YesNoPrompt::Prompt("Quit?", [&](bool) { ++answers; }), nullptr);
    Frames(2);
    Pending({N::FromCarriage("curse", 3), N::FromCarriage("laser", 9)});
    UnlockDisplay* display = Show();
    ASSERT_NE(display, nullptr);
    // A true result means that the event was handled, so the presses are swallowed and not merely
    // ignored.
    auto pressEverything = [&] {
        EXPECT_TRUE(Action("ui_accept"));
        EXPECT_TRUE(Action("ui_cancel"));
        EXPECT_TRUE(Action("pause_game"));
        EXPECT_TRUE(Click({840, 450}));
        EXPECT_TRUE(Touch({840, 450}));
    };
    // The presses land 0.05, 0.15 and 0.25 s into the run, while the card may not yet be
    // dismissed.
    for (double t : {0.05, 0.1, 0.1}) { // slide (0.25 s) and the wait after it (0.15 s)
        RunFor(t);
        pressEverything();
        EXPECT_EQ(display->NowShowing()->Key, "curse");
        EXPECT_FALSE(display->IsPendingItemVisible());
    }
    EXPECT_EQ(Names(ProfilePending()), (std::vector<std::string>{"curse@3", "laser@9"})) << "not viewed during the slide";
    // At 0.35 s the card has arrived and its item has left the profile, but presses still do
    // nothing until the wait ends at about 0.4 s.
    RunFor(0.1);
    EXPECT_EQ(Names(ProfilePending()), (std::vector<std::string>{"laser@9"})) << "viewed once it arrived";
    EXPECT_FALSE(display->IsPendingItemVisible()) << "still in its wait";
    pressEverything();
    RunFor(0.1);
    EXPECT_TRUE(display->IsPendingItemVisible());
    EXPECT_TRUE(Click({840, 450})) << "a click dismisses";
    // The flag drops with the click itself, at the start of the slide out, so a second press
    // cannot dismiss the card twice.
    EXPECT_FALSE(display->IsPendingItemVisible());
    RunFor(0.3);
    EXPECT_EQ(display->NowShowing()->Key, "laser");
    EXPECT_EQ(pressedBehind, 0);
    EXPECT_EQ(answers, 0) << "the prompt below heard nothing";
    // The prompt is still open and unanswered beneath the display.
    EXPECT_TRUE(Game::IsDialogOpen);
}

// Runs at speed 1, at speed 3 and paused. In game time, 0.35 s at speed 3 would be 1.05 s and the
// card would already stand; while paused it would never arrive.
TEST_F(UnlockDisplayTest, TimingsAreRealTimeAtAnySpeedAndWhilePaused) {
    for (int run = 0; run < 3; ++run) {
        SetTimeScale(run == 1 ? 3.0 : 1.0);
        Game::SetIsPaused(run == 2);
        // The counter adds up over the fixture's life, so it starts again for each run.
        finished = 0;
        Pending({N::FromCarriage("curse", 3)});
        UnlockDisplay* display = Show();
        ASSERT_NE(display, nullptr) << run;
        RunFor(0.35);
        EXPECT_FALSE(display->IsPendingItemVisible()) << run;
        RunFor(0.1);
        EXPECT_TRUE(display->IsPendingItemVisible()) << run;
        Action("ui_accept");
        // The slide out takes 0.25 s: not finished after 0.2 s, finished after 0.3 s.
        RunFor(0.2);
        EXPECT_EQ(finished, 0) << run << ": still sliding out";
        RunFor(0.1);
        EXPECT_EQ(finished, 1) << run;
    }
    // The pause flag is static and would otherwise carry over into the next test.
    Game::SetIsPaused(false);
}

TEST_F(UnlockDisplayTest, ATicketCardWithoutTicketsIsPutAwayAndTheNextFollows) {
    // Amounts of 0 and -3 both count as no tickets. One stands before the real card and one after
    // it, so skipping is tested at the start and at the end of the list.
    Pending({N::FromTickets(0, 7), N::FromCarriage("laser", 9), N::FromTickets(-3, 8)});
    UnlockDisplay* display = Show();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->NowShowing()->Key, "laser");
    // The first empty item is logged when it is passed over; the check for level 8 comes after the
    // laser card, when the last item has had its turn.
    EXPECT_EQ(log->Count("unlock level=7"), 1);
    const auto names = ShowAll(display, [this] { Action("ui_accept"); });
    EXPECT_EQ(names, (std::vector<std::string>{Text("CARRIAGE_NAME_LASER")}));
    EXPECT_EQ(log->Count("unlock level=8"), 1);
    EXPECT_TRUE(ProfilePending().empty()) << "nothing is held back for the next start";
    EXPECT_EQ(finished, 1);
}

TEST_F(UnlockDisplayTest, ASecondCallWhileShowingWaitsForTheFirst) {
    Pending({N::FromCarriage("curse", 3)});
    std::vector<int> order;
    UnlockDisplay* first = UnlockDisplay::ShowUnlockedItems([&] { order.push_back(1); });
    ASSERT_NE(first, nullptr);
    // The second call gets the display already showing, and its callback is queued behind the
    // first. Both run when that display ends.
    EXPECT_EQ(UnlockDisplay::ShowUnlockedItems([&] { order.push_back(2); }), first);
    ASSERT_EQ(Game::Instance()->MainCanvas->GetNode("UnlockOverlay")->GetChildren().size(), 1u);
    RunFor(0.45);
    Action("ui_accept");
    RunFor(0.3);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(UnlockDisplayTest, AnUnknownTypeShowsQuestionMarksAndAMissingPictureNone) {
    N odd = N::FromCarriage("curse", 3);
    // 9 is a type the display has no name for. The item is still shown, with question marks as its
    // type and an empty picture.
    odd.Type = static_cast<UnlockableType>(9);
    odd.ResourcePath = "Resources/Sprites/Carriages/NoSuchPicture.png";
    Pending({odd});
    UnlockDisplay* display = Show();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->ItemType->GetText(), "???");
    EXPECT_EQ(display->Picture->GetTexture(), nullptr);
}
