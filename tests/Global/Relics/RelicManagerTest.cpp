/*
 * Tests the relic bar: adding, stacking and removing relics, the stack label, the frame around the
 * bar, and the offers drawn from it. Most tests build a fresh RelicWorld, act on its bar, and
 * compare the hooks and signals returned by Take with an exact ordered list. Take also empties
 * that record, so a call just before the step under test discards the events of its preparation.
 * Offers come from one bag per rarity, which shrinks as relics are picked and is rebuilt when it
 * holds too few. The offer tests therefore depend on how many relics each call asks for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Engine/UI/Label.h"
#include "Engine/UI/ScrollContainer.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/Relics/CogWheelRelic.h"
#include "Global/MetaData.h"
#include "Global/SeenFile.h"
#include "Global/UnlockableNotification.h"
#include "Global/Upgrades/EliteUpgrade.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Relics/RelicTestSupport.h"

namespace {

using R = RelicRarity;
using Events = std::vector<std::string>;

// A set drops order and repeats, so it suits only questions of membership. Use BarOrder where the
// sequence matters.
std::set<std::string> Keys(const std::vector<RelicData>& records) {
    std::set<std::string> keys;
    for (const RelicData& d : records) keys.insert(d.Key);
    return keys;
}

std::vector<std::string> BarOrder(const RelicManager& bar) {
    std::vector<std::string> keys;
    for (const Relic* r : bar.Relics()) keys.push_back(r->Key);
    return keys;
}

// ---------------------------------------------------------------- adding and removing

TEST(RelicManager, ANewRelicJoinsTheBarWithItsHookThenBothSignals) {
    RelicWorld w({"thorns"});
    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    // The order is part of the check: the relic's own hook has finished before a listener hears of
    // it, and the general signal comes last.
    EXPECT_EQ(w.Take(), (Events{"OnAcquired thorns", "RelicAdded thorns", "RelicsChanged"}));
    ASSERT_EQ(w.bar->Count(), 1);
    EXPECT_EQ(w.bar->GetChildren().size(), 1u);
    // The relic the key finds is the bar's child node itself, not a copy, so the list and the tree
    // must change together.
    EXPECT_EQ(w.bar->GetChildren()[0], w.bar->GetRelicByKey("thorns"));
    EXPECT_TRUE(Global::Seen().IsRelicSeen("thorns"));
}

TEST(RelicManager, StackingRaisesTheCountWithOneHookAndOneSignalEvenAtTheMaximum) {
    RelicWorld w({"thorns", "temporal_buffer"});
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(w.bar->AddRelic("thorns"));
    // Discards the events of the first four additions, so the next comparison sees the fifth
    // alone.
    w.Take();
    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    EXPECT_EQ(w.bar->CountRelic("thorns"), 5);
    // No RelicAdded here: that signal announces a new kind on the bar, and a listener interested
    // in counts has to follow RelicsChanged.
    EXPECT_EQ(w.Take(), (Events{"OnCountIncreased thorns", "RelicsChanged"}));

    // The first call adds the relic and the other four stack it, which reaches this kind's limit
    // of 5. The sixth is still accepted below.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(w.bar->AddRelic("temporal_buffer"));
    ASSERT_TRUE(w.bar->IsMaxed("temporal_buffer"));
    w.Take();
    ASSERT_TRUE(w.bar->AddRelic("temporal_buffer")) << "the maximum only shapes offers";
    EXPECT_EQ(w.bar->CountRelic("temporal_buffer"), 6);
    EXPECT_EQ(w.Take(), (Events{"OnCountIncreased temporal_buffer", "RelicsChanged"}));
    // Count gives the kinds on the bar: 2 here, although they hold 5 and 6 copies.
    EXPECT_EQ(w.bar->Count(), 2) << "stacks are not counted";
}

TEST(RelicManager, RefusedAdditionsChangeNothingAndNameTheKey) {
    RelicWorld w({"assassin", "promotion"});
    ASSERT_TRUE(w.bar->AddRelic("assassin"));
    w.Take();
    LogCapture log;
    struct Case {
        const char* key;
        const char* line; // "" for none
    };
    for (const Case& c : {Case{"assassin", "Cannot add relic 'assassin': already in Relics list and relic is unique!"},
                          Case{"promotion", "Relic 'promotion' requires carriage selection, but none was selected!"},
                          Case{"airdrop", "Invalid relic key: airdrop"}, Case{"", ""}}) {
        // Errors of the earlier cases are already in the log, so the empty key is judged by
        // whether this number grows, not by its being 0.
        const int errors = log.Count("[ERR]");
        EXPECT_FALSE(w.bar->AddRelic(c.key)) << c.key;
        if (*c.line) EXPECT_EQ(log.Count(c.line), 1) << c.key;
        else EXPECT_EQ(log.Count("[ERR]"), errors) << "an empty key is refused quietly";
    }
    EXPECT_TRUE(w.Take().empty());
    EXPECT_EQ(BarOrder(*w.bar), (std::vector<std::string>{"assassin"}));
    // A refusal must come before the relic is marked as seen, or a relic the player never had
    // would be recorded.
    EXPECT_FALSE(Global::Seen().IsRelicSeen("promotion"));
}

TEST(RelicManager, APromptingRelicHasItsCarriageBeforeItIsAcquired) {
    RelicWorld w({"promotion", "thorns"});
    ASSERT_TRUE(w.bar->AddRelic("promotion", "sniper"));
    // The hook's entry already shows the carriage, so it has to be set on the relic before
    // OnAcquired runs.
    EXPECT_EQ(w.Take(), (Events{"OnAcquired promotion carriage=sniper", "RelicAdded promotion", "RelicsChanged"}));
    // A record or relic gives its own carriage; a carriage passed to a stack is ignored.
    RelicData record = *RelicData::FromKey("thorns");
    record.SelectedCarriage = "cannon";
    ASSERT_TRUE(w.bar->AddRelic(record));
    ASSERT_TRUE(w.bar->AddRelic(record, "laser"));
    // thorns does not ask for a carriage, and it ends with none: neither the cannon in the record
    // nor the laser passed to the second call stays on it.
    EXPECT_EQ(w.bar->GetRelicByKey("thorns")->SelectedCarriage, "");
    EXPECT_EQ(w.bar->GetRelicByKey("promotion")->SelectedCarriage, "sniper");
}

TEST(RelicManager, TheCountStopsAtWhatTheSaveHolds) {
    RelicWorld w;
    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    // The count is set directly, as stacking up to it one call at a time is not practical. This
    // limit differs from a kind's maximum: that one only shapes offers, while at this one the
    // addition itself is refused and logged.
    w.bar->GetRelicByKey("thorns")->Count = Relic::MaxStoredCount;
    LogCapture log;
    EXPECT_FALSE(w.bar->AddRelic("thorns"));
    EXPECT_EQ(w.bar->CountRelic("thorns"), Relic::MaxStoredCount);
    EXPECT_EQ(log.Count("'thorns'"), 1);
}

TEST(RelicManager, RemovingLowersOrTakesTheWholeRelic) {
    RelicWorld w({"thorns", "assassin"});
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.bar->AddRelic("thorns"));
    ASSERT_TRUE(w.bar->AddRelic("assassin"));
    w.Take();
    // Traced from 3 copies: taking 1 leaves 2 and runs the decrease hook, then taking 2 leaves 0,
    // which runs the loss hook instead and removes the relic from the bar.
    Relic* thorns = w.bar->RemoveRelic("thorns", 1);
    ASSERT_NE(thorns, nullptr);
    EXPECT_EQ(thorns->Count, 2);
    EXPECT_EQ(w.Take(), (Events{"OnCountDecreased thorns", "RelicsChanged"}));
    EXPECT_EQ(w.bar->RemoveRelic("thorns", 2), thorns) << "a count reaching 0 takes the whole relic";
    EXPECT_EQ(w.Take(), (Events{"OnLost thorns", "RelicRemoved thorns", "RelicsChanged"}));
    EXPECT_FALSE(w.bar->Has("thorns"));
    EXPECT_EQ(w.bar->GetChildren().size(), 1u);
    // Set up while the removed relic still exists. The returned pointer may be read only until the
    // frame ends, and the weak reference shows both sides of that moment.
    Engine::WeakRef<Relic> gone(thorns);
    EXPECT_TRUE(gone.IsValid()) << "freed at the end of the frame";
    w.Frame();
    EXPECT_FALSE(gone.IsValid());

    EXPECT_EQ(w.bar->RemoveRelic("thorns"), nullptr) << "not owned";
    EXPECT_TRUE(w.Take().empty());
    // Asking for more than the one copy is no error for a unique relic; it is removed once, with
    // one set of events.
    ASSERT_NE(w.bar->RemoveRelic("assassin", 5), nullptr) << "a unique relic goes whole";
    EXPECT_EQ(w.Take(), (Events{"OnLost assassin", "RelicRemoved assassin", "RelicsChanged"}));

    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    ASSERT_TRUE(w.bar->AddRelic("assassin"));
    // The last argument keeps the relic from being freed at the end of the frame. The frame passes
    // before it is collected, to prove that it survives, and then the caller owns it through the
    // unique_ptr.
    Relic* kept = w.bar->RemoveRelic("thorns", -1, false);
    w.Frame();
    std::unique_ptr<Relic> mine = w.bar->TakeRemovedRelic(kept);
    EXPECT_EQ(mine.get(), kept) << "kept for the caller";
    w.Take();
    // Only assassin is still on the bar: thorns has just been taken and airdrop is no relic. Keys
    // that are not owned add nothing to the result, not even a null.
    EXPECT_EQ(w.bar->RemoveAll({"assassin", "airdrop", "thorns"}).size(), 1u);
    EXPECT_EQ(w.bar->Count(), 0);
}

TEST(RelicManager, QuestionsAndClear) {
    RelicWorld w({"thorns"});
    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    ASSERT_TRUE(w.bar->AddRelic("assassin"));
    // An empty list asks for nothing, so the answer is yes.
    EXPECT_TRUE(w.bar->HasAll({}));
    EXPECT_TRUE(w.bar->HasAll({"thorns", "assassin"}));
    EXPECT_FALSE(w.bar->HasAll({"thorns", "frenzy"}));
    EXPECT_TRUE(w.bar->ContainsRelic("thorns"));
    EXPECT_EQ(w.bar->CountRelic("frenzy"), 0);
    // One copy is the maximum of a unique relic, thorns has no limit it could reach here, and a
    // relic that is not owned is never maxed.
    EXPECT_TRUE(w.bar->IsMaxed("assassin"));
    EXPECT_FALSE(w.bar->IsMaxed("thorns"));
    EXPECT_FALSE(w.bar->IsMaxed("frenzy"));
    w.Take();
    // Unlike removing, clearing is silent although two relics are on the bar, so a listener cannot
    // rely on signals to learn of it.
    w.bar->Clear();
    EXPECT_TRUE(w.Take().empty()) << "no hook, no signal";
    EXPECT_EQ(w.bar->Count(), 0);
    EXPECT_TRUE(w.bar->GetChildren().empty());
}

TEST(RelicManager, KindsAnswerOwnershipFromTheCurrentBar) {
    // Asked before the world is made. Without a bar the question answers no and the bonus hands
    // its amount back unchanged, so callers need no check of their own.
    EXPECT_FALSE(CogWheelRelic::IsOwned()) << "no world";
    EXPECT_EQ(CogWheelRelic::ApplyBonusExp(100.0), 100.0);
    RelicWorld w;
    EXPECT_FALSE(CogWheelRelic::IsOwned());
    ASSERT_TRUE(w.bar->AddRelic("cog_wheel"));
    EXPECT_TRUE(CogWheelRelic::IsOwned());
    EXPECT_EQ(CogWheelRelic::ApplyBonusExp(100.0), 125.0);
    EXPECT_EQ(CogWheelRelic::ApplyBonusTickets(3), 5);
    EXPECT_EQ(Relic::OwnedValue("thorns", -1.0, [](const Relic& r) { return r.ScaledValue(2.0, 0.5); }), -1.0);
    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    // Two copies give 2.0 for the first and 0.5 for the one beyond it, 2.5 in all. Without the
    // relic the fallback of -1.0 was returned instead.
    EXPECT_EQ(Relic::OwnedValue("thorns", -1.0, [](const Relic& r) { return r.ScaledValue(2.0, 0.5); }), 2.5);
}

// ---------------------------------------------------------------- the stack label and the bar

TEST(RelicManager, TheStackLabelShowsFromTwoAndNeverOnAUniqueRelic) {
    RelicWorld w;
    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    Relic* thorns = w.bar->GetRelicByKey("thorns");
    EXPECT_EQ(thorns->StackLabel(), nullptr);
    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    ASSERT_NE(thorns->StackLabel(), nullptr);
    EXPECT_EQ(thorns->StackLabel()->GetText(), "2");
    // Kept to compare the pointer after the next stack. It must not be read after the removal
    // below, which takes the label away.
    Engine::Label* first = thorns->StackLabel();
    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    EXPECT_EQ(thorns->StackLabel(), first) << "the same label, new text";
    EXPECT_EQ(first->GetText(), "3");
    // From 3 copies down to 1, and one copy shows no number. The child count proves that the label
    // left the relic and was not just hidden.
    w.bar->RemoveRelic("thorns", 2);
    EXPECT_EQ(thorns->StackLabel(), nullptr);
    EXPECT_EQ(thorns->GetChildren().size(), 0u);

    ASSERT_TRUE(w.bar->AddRelic("assassin"));
    Relic* assassin = w.bar->GetRelicByKey("assassin");
    // Set by hand, since the bar refuses a second copy of a unique relic; it shows that being
    // unique decides, not the count.
    assassin->Count = 3;
    assassin->UpdateStackLabelIfNecessary();
    EXPECT_EQ(assassin->StackLabel(), nullptr);
}

TEST(RelicManager, TheBarsFrameMakesRoomForTheDamageMeterOnceEachWay) {
    RelicWorld w;
    // The bar moves its parent and not itself, so it needs a frame with a known width around it:
    // 600, starting at x 0.
    auto* frame = w.tree->GetRoot()->AddNew<Engine::ScrollContainer>("relic_scroll");
    frame->SetCustomMinimumSize({600, 56});
    auto* bar = frame->AddNew<RelicManager>();
    bar->OnDpsMeterExpanded(20.0f, 200.0f);
    // 20 + 200 = 220 is the new left edge, and 600 - 200 = 400 the width left over. A second
    // expansion must not subtract again and end at 200, just as a second collapse must not grow
    // the frame to 800.
    EXPECT_EQ(frame->GetPosition().x, 220.0f);
    EXPECT_EQ(frame->GetCustomMinimumSize().x, 400.0f);
    bar->OnDpsMeterExpanded(20.0f, 200.0f);
    EXPECT_EQ(frame->GetPosition().x, 220.0f);
    EXPECT_EQ(frame->GetCustomMinimumSize().x, 400.0f) << "already out of the way";
    bar->OnDpsMeterCollapsed(200.0f);
    EXPECT_EQ(frame->GetPosition().x, 0.0f);
    EXPECT_EQ(frame->GetCustomMinimumSize().x, 600.0f);
    bar->OnDpsMeterCollapsed(200.0f);
    EXPECT_EQ(frame->GetCustomMinimumSize().x, 600.0f);
}

// ---------------------------------------------------------------- offers

// The whole candidate list of a rarity: more than any bag holds, so the offer rebuilds it.
std::set<std::string> Offerable(RelicManager& bar, R rarity) { return Keys(bar.GetRandomRelics(100, rarity)); }

TEST(RelicOffers, EachFilterRuleKeepsItsRelicOut) {
    struct Rule {
        const char* name;
        R rarity;
        const char* key;
        std::function<void(RelicWorld&)> arrange;
    };
    // Each rule gives the relic to watch and an arrangement that should bring its filter into
    // play. The relic is looked up before and after, so the arrangement is what makes the
    // difference.
    const std::vector<Rule> rules = {
        {"not in the shop", R::Rare, "fire_and_ice", [](RelicWorld&) {}},
        {"unique and owned", R::Common, "assassin", [](RelicWorld& w) { w.bar->AddRelic("assassin"); }},
        {"every target banished", R::Common, "sniper_boom", [](RelicWorld&) { TrainDb::Banish("sniper"); }},
        {"contract work with every upgrade at its end", R::Uncommon, "contract_work",
         [](RelicWorld&) {
             // Each upgrade is raised until it refuses. The elite ones are given MaxLevel + 1
             // calls, enough to reach the end from level 0. The ASSERT below leaves only this
             // lambda, not the test around it.
             for (Upgrade* u : Upgrades::All())
                 while (u->IncreaseLevel()) {}
             for (EliteUpgrade* u : EliteUpgrades::All())
                 for (int i = 0; i <= u->MaxLevel; ++i) u->IncreaseLevel(1, true);
             ASSERT_TRUE(Upgrades::AreAllUpgradesMaxedOut() && EliteUpgrades::AreAllUpgradesMaxedOut());
         }},
        {"maxed", R::Common, "temporal_buffer",
         [](RelicWorld& w) {
             for (int i = 0; i < 5; ++i) w.bar->AddRelic("temporal_buffer");
         }},
        {"its merge result owned", R::Common, "serrated_rounds", [](RelicWorld& w) { w.bar->AddRelic("mecha_hunter"); }},
        {"a piggy bank without a money carriage", R::Common, "piggy_bank",
         [](RelicWorld& w) {
             // Walks a copy of the carriage list, because removing a carriage changes the original
             // while it is being walked.
             for (TrainCarriage* c : std::vector<TrainCarriage*>(w.train->Carriages))
                 if (c && c->GeneratesMoney()) w.train->Remove(c);
         }},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.name);
        // A new world for each rule, so that relics added for one do not filter the offers of the
        // next.
        RelicWorld w;
        // The piggy bank is not available on a fresh profile and also needs a carriage that earns
        // money. Both are provided for each rule, so its own rule can find it offered before the
        // carriages go.
        Global::Meta().Unlock(UnlockableNotification::FromRelic("piggy_bank", 40), true);
        Train* train = w.MakeTrain();
        ASSERT_NE(train, nullptr);
        ASSERT_TRUE(w.AddEarningCarriage());
        const std::set<std::string> before = Offerable(*w.bar, rule.rarity);
        // This relic is never offered, so there is no earlier state to compare with.
        if (std::string(rule.key) != "fire_and_ice") {
            EXPECT_TRUE(before.count(rule.key)) << "offered before";
        }
        rule.arrange(w);
        const std::set<std::string> after = Offerable(*w.bar, rule.rarity);
        EXPECT_FALSE(after.count(rule.key));
    }
}

TEST(RelicOffers, ExclusionsHoldWhileEnoughRemainAndAShortBagIsRebuilt) {
    RelicWorld w;
    // Rare offers of a fresh profile: seven kinds.
    const std::vector<RelicData> first = w.bar->GetRandomRelics(5, R::Rare);
    ASSERT_EQ(first.size(), 5u);
    // Seven kinds less the five picked leave two. The next call asks for three, more than are
    // left, so the bag is filled anew: 7 - 3 = 4, and not 2 + 7 - 3.
    ASSERT_EQ(w.bar->Bag(R::Rare).size(), 2u);
    const std::set<std::string> leftOver = Keys(w.bar->Bag(R::Rare));
    const std::vector<RelicData> second = w.bar->GetRandomRelics(3, R::Rare);
    ASSERT_EQ(second.size(), 3u) << "the bag of two was rebuilt";
    EXPECT_EQ(w.bar->Bag(R::Rare).size(), 4u) << "seven anew, three picked";

    // Exclusions are honoured while the filtered bag still holds enough.
    for (int round = 0; round < 20; ++round) {
        RelicWorld fresh;
        // Three exclusions out of 22 Common kinds leave 19, well above the 3 asked for. A new
        // world each round starts from a full bag, and twenty rounds make it unlikely that a
        // broken exclusion passes by luck.
        const std::vector<std::string> exclude = {"thorns", "assassin", "laser_sight"};
        for (const RelicData& d : fresh.bar->GetRandomRelics(3, R::Common, exclude))
            EXPECT_EQ(std::count(exclude.begin(), exclude.end(), d.Key), 0) << d.Key;
    }
    (void)leftOver;
}

TEST(RelicOffers, AnEmptyRarityFallsToTheOneBelowAndFinallyToNothing) {
    RelicWorld w;
    // Every offerable Rare relic owned: unique ones once, pillage to its maximum, and the coil
    // keeps its ingredient out.
    for (const char* key : {"diamond_wrench", "phoenix_feather", "patience", "on_the_house", "sweetened_deal", "electric_coil"})
        ASSERT_TRUE(w.bar->AddRelic(key));
    // This accounts for the seven Rare kinds on offer: five unique ones owned, pillage at its
    // maximum, and one ingredient kept out by the coil.
    for (int i = 0; i < Relic::MaxCountUnlimited; ++i) w.bar->AddRelic("pillage");
    const std::vector<RelicData> offer = w.bar->GetRandomRelics(3, R::Rare);
    ASSERT_EQ(offer.size(), 3u);
    for (const RelicData& d : offer) EXPECT_EQ(d.Rarity, R::Uncommon) << d.Key;

    // Everything owned and maxed.
    for (const RelicDb::RelicRow& row : RelicDb::Rows()) {
        // Locked and Starting relics never come up in offers, so they need not be owned for the
        // lists to run dry.
        if (row.Rarity == R::Starting || !RelicDb::IsUnlocked(row.Key)) continue;
        // The carriage is there for the kinds that ask for one. The loop after it also tests Has,
        // since IsMaxed says no for a relic that is not owned and a refused first addition would
        // otherwise loop for ever.
        w.bar->AddRelic(row.Key, "sniper");
        while (!w.bar->IsMaxed(row.Key) && w.bar->Has(row.Key)) w.bar->AddRelic(row.Key);
    }
    LogCapture log;
    // Rare, Uncommon and Common are all exhausted, and the search down the rarities reports this
    // once, not once for each step.
    EXPECT_TRUE(w.bar->GetRandomRelics(3, R::Rare, {"thorns"}).empty());
    EXPECT_EQ(log.Count("No relics available!"), 1);
}

TEST(RelicOffers, RecordsCarryTheOwnedCount) {
    RelicWorld w;
    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    ASSERT_TRUE(w.bar->AddRelic("thorns"));
    // Asking for 100 returns each Common candidate, and thorns stays among them because a relic
    // that stacks is still offered while owned.
    for (const RelicData& d : w.bar->GetRandomRelics(100, R::Common)) EXPECT_EQ(d.Count, d.Key == "thorns" ? 2 : 0) << d.Key;
}

TEST(RelicOffers, AnyDrawsTheRarityFromTheOdds) {
    RelicWorld w;
    std::map<R, int> drawn;
    // With 2000 draws the standard deviation of a 0.70 share is about 0.01, so a tolerance of 0.04
    // is nearly four times that and a chance failure is very rare.
    for (int i = 0; i < 2000; ++i) {
        const std::vector<RelicData> offer = w.bar->GetRandomRelics(1);
        ASSERT_EQ(offer.size(), 1u);
        ++drawn[offer[0].Rarity];
    }
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_NEAR(drawn[R::Common] / 2000.0, 0.70, 0.04);
    EXPECT_NEAR(drawn[R::Uncommon] / 2000.0, 0.22, 0.04);
    EXPECT_NEAR(drawn[R::Rare] / 2000.0, 0.08, 0.03);
}

TEST(RelicOffers, BagsAreBuiltOnceAtSetUpOrAtTheFirstOffer) {
    {
        RelicWorld w;
        // Making the world does not fill the bags; its first frame does.
        EXPECT_FALSE(w.bar->AreBagsBuilt());
        w.Frame();
        ASSERT_TRUE(w.bar->AreBagsBuilt());
        EXPECT_EQ(w.bar->Bag(R::Common).size(), 22u);
    }
    RelicManager outside; // never enters a tree
    // Here the offer itself has to build the bags. Uncommon holds 8 kinds, so 6 are left after
    // picking 2.
    EXPECT_EQ(outside.GetRandomRelics(2, R::Uncommon).size(), 2u);
    EXPECT_EQ(outside.Bag(R::Uncommon).size(), 6u);
}

TEST(RelicOffers, TheDeveloperHotkeyAddsOneRelicAndPicksACarriageForAPromptingOne) {
    RelicWorld w;
    Relic* relic = w.bar->AddRandomRelic();
    ASSERT_NE(relic, nullptr);
    EXPECT_EQ(w.bar->Count(), 1);

    // Leave the piggy bank the only relic to offer: it asks for a carriage.
    Global::Meta().Unlock(UnlockableNotification::FromRelic("piggy_bank", 40), true);
    Train* train = w.MakeTrain();
    ASSERT_NE(train, nullptr);
    ASSERT_TRUE(w.AddEarningCarriage());
    // A relic already added by the first call may turn up again here; the results are ignored, as
    // only the final state of the bar matters.
    for (const RelicDb::RelicRow& row : RelicDb::Rows()) {
        if (row.Rarity == R::Starting || row.Key == "piggy_bank" || !RelicDb::IsUnlocked(row.Key)) continue;
        w.bar->AddRelic(row.Key, "sniper");
        while (!w.bar->IsMaxed(row.Key) && w.bar->Has(row.Key)) w.bar->AddRelic(row.Key);
    }
    Relic* piggy = w.bar->AddRandomRelic();
    ASSERT_NE(piggy, nullptr);
    EXPECT_EQ(piggy->Key, "piggy_bank");
    // The first kind of the catalogue that passes every filter of the kind.
    const std::vector<Relic::CarriageFilter> filters = piggy->GetPromptForCarriageFilters();
    // Repeats the choice independently: the first carriage in catalogue order that satisfies all
    // of the relic's filters. The fixed name checks this search itself, so the two cannot agree on
    // a wrong or empty answer.
    std::string first;
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages())
        if (first.empty() && std::all_of(filters.begin(), filters.end(), [&row](const Relic::CarriageFilter& f) { return f(row.Key); }))
            first = row.Key;
    EXPECT_EQ(first, "income") << "available, on the train and earning";
    EXPECT_EQ(piggy->SelectedCarriage, first);
}

} // namespace
