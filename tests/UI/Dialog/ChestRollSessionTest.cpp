/*
 * Drives the chest-opening session without its dialog and reads the results off the train, the
 * static game variables and the recorded sounds. Roll opens a chest and takes its price, either a
 * free roll or gold; Pick, Skip or DropChest then ends it, and the opened-chest count moves at
 * that end, not at the roll. Prices, counters, unlocks and banishes are shared statics, so the
 * tests set the ones they depend on before rolling. The later tests check what the session plans
 * for a key press, the text and colours of a card, and which key presses match a chest action.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/DefaultInputMap.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/MetaData.h"
#include "Global/Rand.h"
#include "Global/Relics/OnTheHouseRelic.h"
#include "Global/Relics/SweetenedDealRelic.h"
#include "Global/Sounds.h"
#include "Util/TextUtil.h"
#include "Support/HeldRelics.h"
#include "Support/TrainOfferFixture.h"
#include "UI/Components/RollResultButton.h"
#include "UI/Dialog/ChestRollSession.h"

namespace {

using Session = ChestRollSession;
using Key = ChestRollSession::KeyAction;

// The base fixture supplies the train and Put. Its SetUp runs first, so the values set here
// replace whatever it left in the shared game variables.
class ChestRollSessionTest : public TrainOfferFixture {
protected:
    void SetUp() override {
        TrainOfferFixture::SetUp();
        GameVars::PityChance = 0.0;
        // No free rolls and a price of 10 are the baseline: Gold(10) then pays for exactly one
        // chest, and a test that wants a free roll has to grant it.
        GameVars::FreeRolls = LargeNumber();
        GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(10);
        // The sink holds a pointer to this fixture. TearDown has to clear it, or a sound played
        // after the test would write into a destroyed vector.
        Sounds::SetSink([this](const Sounds::Stream&, bool, const std::string& path) { sounds.push_back(path); });
    }
    void TearDown() override {
        Sounds::SetSink(nullptr);
        TrainOfferFixture::TearDown();
    }
    // Only these kinds are offered (a first pick asks the profile afresh).
    static void OnlyUnlocked(const std::vector<std::string>& keys) {
        // Writes an entry for every known carriage, not just the listed ones, so an unlisted kind
        // is explicitly locked instead of keeping an earlier answer.
        for (const auto& row : TrainDb::Carriages())
            TrainDb::_IsUnlockedCache[row.Key] = std::find(keys.begin(), keys.end(), row.Key) != keys.end();
    }
    static void Gold(std::int64_t gold) { GameVars::GoldCount = LargeNumber::from_int(gold); }
    // Searches everything recorded since the test began or since the last sounds.clear(). A test
    // clears the list first when an earlier step could have played the same sound.
    bool Played(const char* path) const { return std::find(sounds.begin(), sounds.end(), path) != sounds.end(); }

    std::vector<std::string> sounds;
};

TEST_F(ChestRollSessionTest, AFreeRollCostsNothingCountsNothingAndThenTheDialogCloses) {
    GameVars::FreeRolls = LargeNumber::from_int(1);
    // With no gold at all, the free roll is the only thing that can make the chest affordable and
    // its price zero.
    Gold(0);
    const LargeNumber opened = GameVars::ChestsOpened;
    const LargeNumber price = GameVars::GoldRequiredToOpenChest;
    ASSERT_TRUE(Session::CanAffordToOpenChest());
    EXPECT_TRUE(Session::GoldRequired().is_zero());
    Session session;
    ASSERT_TRUE(session.Roll());
    EXPECT_TRUE(session.Cost().is_zero());
    EXPECT_TRUE(session.FreeRoll());
    // The free roll is spent by Roll itself, before a card is chosen.
    EXPECT_TRUE(GameVars::FreeRolls.is_zero());
    EXPECT_TRUE(Played(Sounds::Fanfare));
    // A free chest shows the plain caption at every difficulty. The difficulty matters only for a
    // paid one, which PaidSkipCaptionsFollowTheDifficulty checks.
    for (auto difficulty : {Global::Difficulty::Easy, Global::Difficulty::Normal, Global::Difficulty::Hard, Global::Difficulty::Insane,
                            Global::Difficulty::Impossible})
        EXPECT_STREQ(Session::SkipCaptionKey(session.FreeRoll(), difficulty), "UI_SKIP_NEXT_CHEST");
    EXPECT_EQ(session.Pick(0), Session::PickResult::Taken);
    // Neither the count nor the next price moves, although a card was really taken: a free chest
    // stays outside the price progression.
    EXPECT_EQ(GameVars::ChestsOpened, opened);
    EXPECT_EQ(GameVars::GoldRequiredToOpenChest, price);
    EXPECT_FALSE(session.ChestOpened());
    // The free mark ends with its chest, so it cannot carry over to a paid chest opened later in
    // the same session.
    EXPECT_FALSE(session.FreeRoll());
    // Free rolls and gold are both at zero by now, so no further chest can be paid for and the
    // dialog has to close.
    EXPECT_EQ(Session::AfterChest(), Session::Next::Close);
}

TEST_F(ChestRollSessionTest, GoldForExactlyOneChestPaysItCountsThePickAndCloses) {
    Gold(10);
    const LargeNumber opened = GameVars::ChestsOpened;
    Session session;
    ASSERT_TRUE(session.Roll());
    EXPECT_EQ(session.Cost(), LargeNumber::from_int(10));
    // The gold leaves at the roll (10 - 10 = 0), while the opened count waits for the pick. The
    // two steps are checked apart because a skipped chest is paid for as well.
    EXPECT_TRUE(GameVars::GoldCount.is_zero());
    EXPECT_EQ(GameVars::ChestsOpened, opened) << "counted only when a card is taken";
    EXPECT_FALSE(session.Roll()) << "a chest is open already";
    EXPECT_EQ(session.Pick(1), Session::PickResult::Taken);
    EXPECT_TRUE(GameVars::ChestsOpened.is_greater_than(opened));
    EXPECT_EQ(train->CarriageCount(), 1);
    EXPECT_EQ(Session::AfterChest(), Session::Next::Close);
    EXPECT_FALSE(session.Roll()) << "nothing left to pay with";
}

TEST_F(ChestRollSessionTest, PaidSkipCaptionsFollowTheDifficulty) {
    const std::map<Global::Difficulty, std::string> captions = {
        {Global::Difficulty::Easy, "UI_SKIP_NEXT_CHEST"},
        {Global::Difficulty::Normal, "UI_SKIP_NEXT_CHEST_NORMAL"},
        {Global::Difficulty::Hard, "UI_SKIP_NEXT_CHEST_HARD"},
        {Global::Difficulty::Insane, "UI_SKIP_NEXT_CHEST_INSANE"},
        {Global::Difficulty::Impossible, "UI_SKIP_NEXT_CHEST_IMPOSSIBLE"},
    };
    // The false marks a paid chest, the case in which the difficulty selects the caption.
    for (const auto& [difficulty, key] : captions) EXPECT_EQ(Session::SkipCaptionKey(false, difficulty), key);
}

TEST_F(ChestRollSessionTest, AnEmptyTrainIsOfferedDefensiveKindsOnlyAndCannotSkip) {
    // Plenty of gold at a price of 1 keeps all the rounds below affordable.
    Gold(1000000);
    GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(1);
    const auto& banned = TrainDb::BannedCarriagesOnFirstPick();
    // The offer is random, so one roll proves little. Each round uses a new session, because the
    // open chest cannot be skipped and the old session would refuse to roll again.
    for (int i = 0; i < 50; ++i) {
        Session session;
        ASSERT_TRUE(session.Roll());
        ASSERT_EQ(session.Cards().size(), 3u);
        for (const auto& card : session.Cards()) {
            EXPECT_EQ(card.Record.Type, CarriageType::Defensive) << card.Record.Key;
            EXPECT_EQ(std::find(banned.begin(), banned.end(), card.Record.Key), banned.end()) << card.Record.Key;
        }
        // A skip would leave the player with no carriage at all, so the session refuses it, keeps
        // the chest open and reports that closing is not safe.
        EXPECT_FALSE(session.CanSkip());
        EXPECT_FALSE(session.Skip(true));
        EXPECT_TRUE(session.ChestOpened());
        EXPECT_FALSE(session.SafeToClose());
        // Over an open chest each of these keys works by skipping it. As the skip is refused, the
        // plan has to be empty instead of closing or buying.
        for (Key key : {Key::Cancel, Key::Pause, Key::SkipAndBuyChest})
            EXPECT_FALSE(session.PlanKey(key, false).Acts()) << static_cast<int>(key);
        // Shift turns this key into skip-and-buy, so it meets the same refusal.
        EXPECT_FALSE(session.PlanKey(Key::OpenChest, true).Acts());
    }
}

TEST_F(ChestRollSessionTest, TheCardCountAndTheFirstFocusFollowTheRollNumber) {
    // One carriage on the train keeps this from being a first pick.
    Put("sniper");
    Gold(1000);
    // The expected focus equals (number - 1) / 2 rounded down: 1 gives 0, 3 and 4 give 1, 5 gives
    // 2. The first row shows that the number and not the card count decides it, since a number of
    // 1 still deals 3 cards but focuses slot 0.
    const struct {
        std::int64_t number;
        std::size_t cards;
        int focus;
    } cases[] = {{1, 3, 0}, {3, 3, 1}, {4, 4, 1}, {5, 5, 2}};
    for (const auto& c : cases) {
        GameVars::NumberOfCardsInRollDialog = c.number;
        Session session;
        ASSERT_TRUE(session.Roll());
        EXPECT_EQ(session.Cards().size(), c.cards) << c.number;
        EXPECT_EQ(session.FocusSlot(), c.focus) << c.number;
    }
}

TEST_F(ChestRollSessionTest, BanishingAKindDisablesEveryCardOfItAndEndsBanishMode) {
    // The train must not be empty, because a first pick would ignore the unlock list set on the
    // next line.
    Put("sniper");
    // With two kinds for three cards, a chest holds either a 2 and 1 split or three of the same
    // kind.
    OnlyUnlocked({"sniper", "machine_gun"});
    // Exactly one banish, so that the last check can show the mode refusing to start once it is
    // spent.
    GameVars::Banishes = 1;
    Gold(1000000);
    GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(1);
    // Draw until a chest shows one kind twice and the other once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        Session session;
        ASSERT_TRUE(session.Roll());
        std::map<std::string, int> count;
        for (const auto& card : session.Cards()) ++count[card.Record.Key];
        // A single entry means three equal cards, and banishing that kind would leave nothing
        // enabled to check. The session is dropped and another chest is drawn.
        if (count.size() != 2) continue;
        // The map holds exactly two kinds here, so if the first does not have the count of 2, the
        // last one does.
        const std::string twice = count.begin()->second == 2 ? count.begin()->first : count.rbegin()->first;
        // Finds the first card of the repeated kind. The same index is picked again further down
        // to show that a disabled card is refused.
        int index = 0;
        while (session.Cards()[static_cast<std::size_t>(index)].Record.Key != twice) ++index;
        ASSERT_TRUE(session.ToggleBanishMode());
        EXPECT_TRUE(Played(Sounds::BanishSelect));
        EXPECT_EQ(session.Pick(index), Session::PickResult::Banished);
        EXPECT_TRUE(Played(Sounds::Banish));
        EXPECT_EQ(GameVars::Banishes, 0);
        EXPECT_TRUE(TrainDb::IsBanished(twice));
        EXPECT_FALSE(session.BanishMode());
        EXPECT_TRUE(session.ChestOpened()) << "the chest stays open";
        int enabled = 0;
        for (const auto& card : session.Cards()) {
            // Only one card was picked, but both cards of the kind must go dark. That leaves 3 - 2
            // = 1 enabled card.
            EXPECT_EQ(card.Enabled, card.Record.Key != twice) << card.Record.Key;
            enabled += card.Enabled;
        }
        EXPECT_EQ(enabled, 1);
        // The focus has to land on the one card still enabled, which belongs to the kind that was
        // not banished.
        EXPECT_EQ(session.Cards()[static_cast<std::size_t>(session.FocusSlot())].Record.Key, count.begin()->first == twice ? count.rbegin()->first : count.begin()->first);
        EXPECT_EQ(session.Pick(index), Session::PickResult::Ignored) << "a disabled card cannot be taken";
        EXPECT_FALSE(session.ToggleBanishMode()) << "no banish left";
        // The first suitable chest ends the test, so the FAIL below is reached only when all 100
        // draws were unsuitable.
        return;
    }
    FAIL() << "no chest with a repeated kind";
}

TEST_F(ChestRollSessionTest, AnEmptyTrainKeepsACardItCanTake) {
    // With five banishes in stock, a refusal cannot come from having run out.
    GameVars::Banishes = 5;
    Gold(1000);
    // A first pick asks the profile afresh, so every other kind is banished instead.
    for (const auto& row : TrainDb::Carriages())
        if (row.Key != "sniper") TrainDb::Banish(row.Key);
    Session session;
    ASSERT_TRUE(session.Roll());
    ASSERT_TRUE(session.ToggleBanishMode());
    // Entering banish mode may play sounds of its own, so the list is emptied to judge the refused
    // pick alone.
    sounds.clear();
    EXPECT_EQ(session.Pick(0), Session::PickResult::BanishRefused);
    EXPECT_TRUE(Played(Sounds::MenuCancelOption));
    // A refusal changes nothing: the mode stays on, the stock stays at 5 and the cards stay
    // enabled. A successful banish would have ended the mode.
    EXPECT_TRUE(session.BanishMode());
    EXPECT_EQ(GameVars::Banishes, 5);
    EXPECT_FALSE(TrainDb::IsBanished("sniper"));
    for (const auto& card : session.Cards()) EXPECT_TRUE(card.Enabled);
    // Leaving banish mode, the card is taken.
    EXPECT_TRUE(session.PlanKey(Key::Cancel, false).LeaveBanishMode);
    // PlanKey only describes what the key should do, so banish mode is still on and this toggle
    // switches it off. Had the mode already ended, the toggle would switch it on and the next pick
    // would be refused again.
    ASSERT_TRUE(session.ToggleBanishMode());
    EXPECT_EQ(session.Pick(0), Session::PickResult::Taken);
    EXPECT_EQ(train->CarriageCount(), 1);
}

TEST_F(ChestRollSessionTest, PaidSkipsRaiseThePriceEveryNthSkipOnly) {
    Put("sniper");
    // Many chests are bought below and the price may climb with each counted one, so the gold is
    // set far above what they cost.
    Gold(100000000);
    GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(1);
    const struct {
        std::int64_t every; // skips per counted chest (Normal 10, Easy 0)
        bool raised;
    } cases[] = {{10, true}, {0, false}};
    for (const auto& c : cases) {
        // Both settings are shared statics, so each pass resets them; otherwise the second case
        // would start from the counter of the first.
        GameVars::IncreaseOpenedChestsEverySkippedChests = c.every;
        GameVars::ChestSkipCounter = 0;
        Session session;
        // Nine skips stop one short of the ten that the first case needs to count a chest.
        for (int i = 0; i < 9; ++i) {
            ASSERT_TRUE(session.Roll());
            ASSERT_TRUE(session.Skip(false));
            if (i == 4) { // a pick and a skipped free roll between the skips reset nothing
                ASSERT_TRUE(session.Roll());
                ASSERT_NE(session.Pick(0), Session::PickResult::Ignored);
                GameVars::FreeRolls = LargeNumber::from_int(1);
                ASSERT_TRUE(session.Roll());
                ASSERT_TRUE(session.FreeRoll());
                ASSERT_TRUE(session.Skip(true));
            }
        }
        // Read only now because the pick in the middle of the loop counts a chest itself. From
        // here on, only the tenth skip can change the value.
        const LargeNumber before = GameVars::ChestsOpened;
        // Nine paid skips give 9, so the free roll skipped along the way added nothing. With an
        // interval of 0 the counter does not move at all.
        EXPECT_EQ(GameVars::ChestSkipCounter, c.every ? 9 : 0);
        ASSERT_TRUE(session.Roll());
        ASSERT_TRUE(session.Skip(true));
        // In the first case the tenth skip completes the interval (9 + 1 = 10): one chest is
        // counted and the counter returns to 0. With an interval of 0 the skip stays uncounted.
        EXPECT_EQ(GameVars::ChestsOpened.is_greater_than(before), c.raised) << c.every;
        EXPECT_EQ(GameVars::ChestSkipCounter, 0);
    }
}

TEST_F(ChestRollSessionTest, OnTheHouseLeavesAnUpgradeUncounted) {
    // Two one-star snipers make a third one an upgrade, and the unlock list below makes every card
    // a sniper.
    Put("sniper");
    Put("sniper");
    OnlyUnlocked({"sniper"});
    Gold(1000);
    for (bool owned : {true, false}) {
        // Created inside the loop so that the second pass starts with a new holder and takes no
        // relic.
        HeldRelics relics;
        if (owned) {
            ASSERT_TRUE(relics.Hold(OnTheHouseRelic::Key));
        }
        // The first pass starts with two snipers and the clean-up at its end leaves one, so the
        // second pass needs one more before a card counts as an upgrade again.
        if (train->CarriageCount() < 2) Put("sniper");
        Session session;
        ASSERT_TRUE(session.Roll());
        ASSERT_TRUE(session.Cards()[0].IsUpgrade);
        const LargeNumber before = GameVars::ChestsOpened;
        EXPECT_EQ(session.Pick(0), Session::PickResult::Taken);
        // The same upgrade is counted without the relic and left uncounted with it.
        EXPECT_EQ(GameVars::ChestsOpened.is_greater_than(before), !owned);
        // Three one-star snipers merge into a single two-star one.
        EXPECT_EQ(train->GetHighestStarLevelByKey("sniper"), 2);
        while (train->CarriageCount() > 0) train->Remove(train->Carriages.back());
        // Puts one sniper back after the merged one is removed, so the train is not left empty
        // between the passes.
        Put("sniper");
    }
}

TEST_F(ChestRollSessionTest, SweetenedDealRaisesAPassingCardOneStarAndLeavesUpgradesAlone) {
    HeldRelics relics;
    ASSERT_TRUE(relics.Hold(SweetenedDealRelic::Key));
    EXPECT_DOUBLE_EQ(SweetenedDealRelic::GetChanceToUpgrade(), 0.15);
    // The train holds a different kind from the one offered, so a sniper card is new and not an
    // upgrade, and the relic may act on it.
    Put("machine_gun");
    OnlyUnlocked({"sniper"});
    Gold(1000000);
    GameVars::GoldRequiredToOpenChest = LargeNumber::from_int(1);
    bool found = false;
    // Each attempt passes with a chance of 0.15, so 200 failures in a row are practically
    // impossible (0.85 to the power of 200 is below 1 in 10^14).
    for (int attempt = 0; attempt < 200 && !found; ++attempt) {
        Session session;
        ASSERT_TRUE(session.Roll());
        ASSERT_FALSE(session.Cards()[0].IsUpgrade);
        // Looks ahead at the next random number: save the generator, draw once, then restore it.
        // Pick then draws the very same number, so its outcome is known beforehand. Without the
        // restore it would draw the following one.
        const std::uint64_t seed = Rand::GetSeed(), state = Rand::GetState();
        const bool passes = Rand::Float() <= 0.15;
        Rand::Restore(seed, state);
        if (!passes) {
            // The chance would fail for this chest. Skipping ends it, and the roll of the next
            // attempt moves the generator on.
            ASSERT_TRUE(session.Skip(false));
            continue;
        }
        found = true;
        sounds.clear();
        EXPECT_EQ(session.Pick(0), Session::PickResult::Taken);
        EXPECT_TRUE(Played(Sounds::CarriageUpgrade));
        EXPECT_EQ(train->GetHighestStarLevelByKey("sniper"), 2) << "one star above the card";
    }
    ASSERT_TRUE(found);

    // An upgrade card draws nothing.
    while (train->CarriageCount() > 0) train->Remove(train->Carriages.back());
    // The relic is still held and only snipers are unlocked, so with two of them on the train
    // every card offered is an upgrade.
    Put("sniper");
    Put("sniper");
    Session session;
    ASSERT_TRUE(session.Roll());
    ASSERT_TRUE(session.Cards()[1].IsUpgrade);
    // Taken after Roll, because dealing the cards uses the generator too. Only the draws made by
    // Pick are measured.
    const std::uint64_t state = Rand::GetState();
    sounds.clear();
    EXPECT_EQ(session.Pick(1), Session::PickResult::Taken);
    EXPECT_EQ(Rand::GetState(), state) << "no chance drawn for an upgrade card";
}

TEST_F(ChestRollSessionTest, AFullTrainDisablesCardsThatCannotMerge) {
    const char* kinds[] = {"sniper", "machine_gun", "income"};
    // Fills the train without causing a merge. The kind changes with every step and the star level
    // after every six, so steps 0 to 5 add two of each kind at one star and 6 to 11 two of each at
    // two stars. No kind reaches three equal copies before the levels repeat at step 42.
    for (int i = 0; train->Count() < Train::c_MaxCarriageCount; ++i) Put(kinds[i % 3], 1 + (i / 6) % 7);
    ASSERT_TRUE(train->IsFull());
    // No cannon is on the train, so an offered one can neither merge nor find a free place.
    OnlyUnlocked({"cannon"});
    Gold(1000);
    Session session;
    ASSERT_TRUE(session.Roll());
    for (const auto& card : session.Cards()) EXPECT_FALSE(card.Enabled) << card.Record.Key;
    // -1 means that no card can take the focus, so a caller must not use the slot as an index
    // unchecked.
    EXPECT_EQ(session.FocusSlot(), -1);
    EXPECT_EQ(session.Pick(0), Session::PickResult::Ignored);
    EXPECT_TRUE(session.Skip(true)) << "the way out is the skip";
}

TEST_F(ChestRollSessionTest, TheAllInOverShownCardsDropsTheChestUncounted) {
    Put("sniper");
    Gold(10);
    const LargeNumber opened = GameVars::ChestsOpened, skipped = GameVars::ChestsSkipped;
    // With an interval of 10 a normal skip would raise the skip counter. Its staying at 0 below
    // shows that a drop is not handled as a skip.
    GameVars::IncreaseOpenedChestsEverySkippedChests = 10;
    Session session;
    ASSERT_TRUE(session.Roll());
    // Unlike a pick or a skip, this ends the chest without touching any of the counters, and the
    // gold is not returned.
    session.DropChest();
    EXPECT_FALSE(session.ChestOpened());
    EXPECT_TRUE(session.Cards().empty());
    EXPECT_TRUE(GameVars::GoldCount.is_zero()) << "the chest stays paid";
    EXPECT_EQ(GameVars::ChestsOpened, opened);
    EXPECT_EQ(GameVars::ChestsSkipped, skipped);
    EXPECT_EQ(GameVars::ChestSkipCounter, 0);
}

TEST_F(ChestRollSessionTest, TheAllInCooldownStartsAgainWhenItBuys) {
    // The remaining time is a shared static, so it is set to zero first; the cooldown counts as
    // ready at zero.
    GameVars::AllInCooldownRemainingSeconds = 0.0;
    EXPECT_TRUE(Session::IsAllInReady());
    Session::OnAllInStarted();
    EXPECT_DOUBLE_EQ(GameVars::AllInCooldownRemainingSeconds, 30.0);
    EXPECT_FALSE(Session::IsAllInReady());
}

// Each key action against the state it meets.
TEST_F(ChestRollSessionTest, KeyActionsFollowTheStateInOrder) {
    // The flags before the key describe the situation, and the six after it are the expected
    // fields of the plan, in the order in which they are checked at the end of the loop.
    struct Case {
        const char* what;
        bool carriage, open, banish, shift, affordable;
        Key key;
        bool leave, skip, sound, now, later, close;
    };
    // A roll happens at once when no chest is open, but waits for the end of the frame when an
    // open chest is skipped first. Cancel in banish mode only leaves the mode, whereas Shift with
    // open_chest skips straight through it. Of the two skip-and-buy keys, only the shifted one
    // asks for the skip sound.
    const Case cases[] = {
        {"cancel between chests closes", true, false, false, false, true, Key::Cancel, false, false, false, false, false, true},
        {"cancel skips an open chest", true, true, false, false, true, Key::Cancel, false, true, true, false, false, false},
        {"cancel leaves banish mode first", true, true, true, false, true, Key::Cancel, true, false, false, false, false, false},
        {"pause as cancel", true, true, false, false, true, Key::Pause, false, true, true, false, false, false},
        {"cancel on an empty train's chest", false, true, false, false, true, Key::Cancel, false, false, false, false, false, false},
        {"open_chest rolls", true, false, false, false, true, Key::OpenChest, false, false, false, true, false, false},
        {"open_chest unaffordable", true, false, false, false, false, Key::OpenChest, false, false, false, false, false, false},
        {"open_chest over cards", true, true, false, false, true, Key::OpenChest, false, false, false, false, false, false},
        {"shift open_chest skips and buys", true, true, false, true, true, Key::OpenChest, false, true, true, false, true, false},
        {"shift open_chest in banish mode", true, true, true, true, true, Key::OpenChest, false, true, true, false, true, false},
        {"shift open_chest between chests", true, false, false, true, true, Key::OpenChest, false, false, false, true, false, false},
        {"skip_and_buy over cards", true, true, false, false, true, Key::SkipAndBuyChest, false, true, false, false, true, false},
        {"skip_and_buy between chests", true, false, false, false, true, Key::SkipAndBuyChest, false, false, false, true, false, false},
        {"skip_and_buy on an empty train", false, true, false, false, true, Key::SkipAndBuyChest, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        while (train->CarriageCount() > 0) train->Remove(train->Carriages.back());
        // Without a carriage the train is empty, the state in which an open chest cannot be
        // skipped.
        if (c.carriage) Put("sniper");
        GameVars::Banishes = 1;
        // Pays for the setup roll even in the cases that are later checked as unaffordable.
        Gold(100);
        Session session;
        if (c.open) {
            ASSERT_TRUE(session.Roll()) << c.what;
        }
        if (c.banish) {
            ASSERT_TRUE(session.ToggleBanishMode()) << c.what;
        }
        // Set again after the setup roll took its price, so affordability is judged at the moment
        // the key arrives. With no free rolls, 0 gold means no chest can be bought.
        Gold(c.affordable ? 100 : 0);
        const auto plan = session.PlanKey(c.key, c.shift);
        EXPECT_EQ(plan.LeaveBanishMode, c.leave) << c.what;
        EXPECT_EQ(plan.Skip, c.skip) << c.what;
        EXPECT_EQ(plan.SkipSound, c.sound) << c.what;
        EXPECT_EQ(plan.RollNow, c.now) << c.what;
        EXPECT_EQ(plan.RollAtFrameEnd, c.later) << c.what;
        EXPECT_EQ(plan.Close, c.close) << c.what;
    }
}

// The card's owned line, read off the train.
TEST_F(ChestRollSessionTest, TheOwnedTextCountsTowardTheNextMerge) {
    const CarriageDetails card = CarriageDetails::FromKey("sniper");
    // Starts as true so that the first call must really write false.
    bool upgrade = true;
    EXPECT_EQ(RollResultButton::OwnedText(card, upgrade), "0 / 3");
    EXPECT_FALSE(upgrade);
    Put("sniper");
    EXPECT_EQ(RollResultButton::OwnedText(card, upgrade), "1 / 3");
    Put("sniper", 2);
    // The first figure counts copies at the star level of the card: one of three. The second
    // counts in one-star units toward three stars: the two-star sniper is worth 3, plus the single
    // one makes 4 of 9.
    EXPECT_EQ(RollResultButton::OwnedText(card, upgrade), "1 / 3  [color=#ede8a6](4 / 9)[/color]");
    EXPECT_FALSE(upgrade);
    EXPECT_EQ(RollResultButton::GetNumberUntilUpgrade(card, 2), 1);
    Put("sniper");
    // Two one-star snipers are on the train now, so the offered card is the third. The count gives
    // way to the upgrade text and the flag turns true.
    EXPECT_EQ(RollResultButton::OwnedText(card, upgrade), "[font_size=38][rainbow freq=2.0 sat=0.8 val=0.8]" + Engine::Tr("UI_UPGRADE") + "[/rainbow][/font_size]");
    EXPECT_TRUE(upgrade);
    // Has to come last, because all the texts above are read off the player's train.
    Global::SetPlayer(nullptr);
    EXPECT_EQ(RollResultButton::GetNumberUntilUpgrade(card), 0) << "no train";
}

TEST_F(ChestRollSessionTest, TheCardHeaderAndStyleColoursFollowTheRecord) {
    const CarriageDetails one = CarriageDetails::FromKey("sniper");
    const CarriageDetails three = CarriageDetails::FromKey("sniper", 3);
    EXPECT_EQ(RollResultButton::HeaderText(one), one.DisplayName());
    // The star level is shown only above one star, so the bare name stands for a one-star card.
    EXPECT_EQ(RollResultButton::HeaderText(three), one.DisplayName() + " (3)");
    const Engine::Color common = RollResultButton::RarityColors().at(CarriageQuality::Common);
    ASSERT_EQ(TextUtil::ColorToHex(common), "808080");
    const Engine::Color focus = RollResultButton::FocusColor(common);
    // The grey goes from 0x80 to 0x99, that is 128 to 153 or a tenth of the full range brighter,
    // and the alpha drops to 0.5.
    EXPECT_EQ(TextUtil::ColorToHex(focus), "999999");
    EXPECT_FLOAT_EQ(focus.a, 0.5f);
    const Engine::Color pressed = RollResultButton::PressedColor(common);
    EXPECT_EQ(TextUtil::ColorToHex(pressed), "404040");
    EXPECT_FLOAT_EQ(pressed.a, 1.0f);
    // The grey alone could not tell halving from subtracting 0.25, since both turn 0.5 into 0.25.
    // Here 0.1 and 0.2 must become 0, where halving would leave 0.05 and 0.1.
    const Engine::Color dark = RollResultButton::PressedColor(Engine::Color(0.1f, 0.5f, 0.2f, 0.7f));
    EXPECT_EQ(dark, Engine::Color(0.0f, 0.25f, 0.0f, 0.7f)) << "channels floored at 0, alpha kept";
    EXPECT_EQ(TextUtil::ColorToHex(RollResultButton::c_ModulationDisabled), "a9a9a9");
}

// Which of the four chest actions a key press triggers, with and without further modifiers:
// only "open_chest" still matches with Ctrl held; a release triggers nothing.
TEST(ChestRollKeys, OnlyOpenChestMatchesWithFurtherModifiers) {
    // This test runs without the fixture, so it installs the key bindings itself into the shared
    // input map before matching against them.
    DefaultInputMap::Install(Engine::InputMap::Get());
    struct Case {
        int keycode;
        int modifiers;
        bool matches;
        Key action;
        bool shift;
    };
    namespace Mod = Engine::KeyModifier;
    // In the rows that do not match, the action and shift columns only say which binding is meant;
    // the loop stops before comparing them.
    const Case cases[] = {
        {Engine::Key::Escape, 0, true, Key::Cancel, false},
        {Engine::Key::Escape, Mod::Ctrl, false, Key::Cancel, false},
        {Engine::Key::Letter('c'), 0, true, Key::OpenChest, false},
        {Engine::Key::Letter('c'), Mod::Ctrl, true, Key::OpenChest, false},
        {Engine::Key::Letter('c'), Mod::Shift, true, Key::OpenChest, true},
        {Engine::Key::Letter('b'), 0, true, Key::SkipAndBuyChest, false},
        {Engine::Key::Letter('b'), Mod::Ctrl, false, Key::SkipAndBuyChest, false},
        {Engine::Key::Space, 0, true, Key::Pause, false},
        {Engine::Key::Space, Mod::Ctrl, false, Key::Pause, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keycode) + " mods " + std::to_string(c.modifiers));
        Engine::InputEventKey press(c.keycode, true, c.modifiers);
        Key action = Key::Pause;
        bool shift = false;
        ASSERT_EQ(Session::MatchKeyAction(press, action, shift), c.matches);
        if (!c.matches) continue;
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(shift, c.shift);
        // The same key and modifiers as a release: had this matched, one key stroke would trigger
        // its action twice.
        Engine::InputEventKey release(c.keycode, false, c.modifiers);
        EXPECT_FALSE(Session::MatchKeyAction(release, action, shift));
    }
}

} // namespace
