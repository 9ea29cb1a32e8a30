// The merge relics in the real match (the match harness on a quiet field, fixed 1/60 s frames):
// what taking an ingredient hands out, the merge at the end of that frame with its carriages,
// texts, notice and achievement, the order of its signals, its refusals and their log lines,
// the relic-only elementalist merge, and a merged run saved and continued.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/TextUtf.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/Platform/Achievement.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Relics/ElectricCoilRelic.h"
#include "Global/Relics/FireAndIceRelic.h"
#include "Global/Relics/FlameturretRelic.h"
#include "Global/Relics/MechaHunterRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Sounds.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Components/CarriagesMergedNotification.h"
#include "UI/Components/FlickeringLabel.h"
#include "Util/GameSave/GameSaveFile.h"

namespace {

// The walk goes depth first and puts a parent before its children. It appends to the list without
// clearing it, and the pointers it gathers stay owned by the tree.
template <class T>
void Collect(Engine::Node* node, std::vector<T*>& out) {
    if (auto* found = dynamic_cast<T*>(node)) out.push_back(found);
    for (Engine::Node* child : node->GetChildren()) Collect(child, out);
}

// A plain copy of what identifies a carriage, so a snapshot taken before a merge can still be
// compared after the carriages themselves are gone.
struct Carriage {
    std::string key;
    std::int64_t star;
    bool operator==(const Carriage&) const = default;
};

// Lets a failed comparison print "disc*3" instead of raw bytes. It has to sit in the same
// namespace as Carriage for the test library to find it.
std::ostream& operator<<(std::ostream& out, const Carriage& c) { return out << c.key << "*" << c.star; }

class MergeRelicsInTheMatch : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        // A fatal assertion in the base SetUp ends just that function, not this one. Without the
        // check, the lines below would run on a match that was not set up.
        if (HasFatalFailure()) return;
        ASSERT_NE(Global::Player(), nullptr);
        platform = PlatformAPI::Instance();
        ASSERT_NE(platform, nullptr);
        // An achievement reached in an earlier run of the process would not announce itself again.
        for (const char* key : {"electriccoil", "flameturret", "mechahunter"})
            if (const auto a = platform->GetAchievement(key)) a->SetStoredAchieved(false);
        achieved = platform->Achieved.Connect([this](Achievement* a) { achievements.push_back(a->Key); });
        // The starting levels are static, so a merge in an earlier test would leave its value
        // behind, such as the 8 of the flameturret test.
        ElectricCoilRelic::StartingLevel = FlameturretRelic::StartingLevel = MechaHunterRelic::StartingLevel = 1;
    }
    void TearDown() override {
        // The handler captures this fixture, while the platform object lives on between tests. It
        // has to be disconnected first, or a later achievement would call into a destroyed
        // fixture.
        achieved.Disconnect();
        QuietFieldMatchTest::TearDown();
    }

    RelicManager& Bar() { return *match->Scene()->relic_manager; }
    Train& TheTrain() { return *Global::Player(); }
    bool Take(const std::string& key) { return Bar().AddRelic(key); }
    // Keys come in bar order and a stacked relic is listed once: three turret offenses give a
    // single entry. CountRelic is the way to see the stacks.
    std::vector<std::string> Held() const {
        std::vector<std::string> keys;
        for (const Relic* relic : match->Scene()->relic_manager->Relics()) keys.push_back(relic->Key);
        return keys;
    }
    // The train's carriages behind the engine, front to back.
    std::vector<Carriage> Carriages() {
        std::vector<Carriage> out;
        for (std::size_t i = 1; i < TheTrain().Carriages.size(); ++i) out.push_back({TheTrain().Carriages[i]->Key, TheTrain().Carriages[i]->StarLevel});
        return out;
    }
    // Takes every carriage of the kinds off the train.
    void Clear(const std::vector<std::string>& kinds) {
        // The walk runs from the back because a removal shifts the carriages behind it. The
        // condition compares before it decrements: with 4 carriages it visits 3, 2 and 1, and
        // never the engine at index 0.
        for (std::size_t i = TheTrain().Carriages.size(); i-- > 1;)
            if (std::find(kinds.begin(), kinds.end(), TheTrain().Carriages[i]->Key) != kinds.end()) TheTrain().Remove(TheTrain().Carriages[i]);
    }
    bool Put(const std::string& key, std::int64_t star) { return Relic::AddCarriageToTrain(key, star); }
    // A label counts while it is visible and its text holds "MERGED", so hidden labels add nothing
    // to the result.
    std::vector<std::string> MergeTexts() {
        std::vector<FlickeringLabel*> labels;
        Collect(match->Tree().GetRoot(), labels);
        std::vector<std::string> texts;
        for (FlickeringLabel* label : labels)
            if (label->IsVisible() && label->GetText().find("MERGED") != std::string::npos) texts.push_back(label->GetText());
        return texts;
    }
    std::vector<CarriagesMergedNotification*> Notices() {
        std::vector<CarriagesMergedNotification*> found;
        Collect(match->Tree().GetRoot(), found);
        return found;
    }
    // Counts over the sounds the harness has recorded so far, so it gives a total and not the
    // sounds of the last frame.
    int MergeSounds() const {
        return static_cast<int>(std::count(match->Sounds().begin(), match->Sounds().end(), std::string(Sounds::RelicsMerged)));
    }
    // Expected texts go through the same translation and upper-casing steps as a name on screen,
    // so the tests do not spell out the relic names themselves.
    static std::string Upper(const std::string& key) { return Engine::TextUtf::ToUpper(Engine::Tr(key)); }

    PlatformAPI* platform = nullptr;
    Engine::Connection achieved;
    std::vector<std::string> achievements;
};

using Strings = std::vector<std::string>;

TEST_F(MergeRelicsInTheMatch, TheElectricCoilReplacesDiscsAndChainsByOneCoilAtHalfTheirSummedStars) {
    ASSERT_TRUE(Take("charged_discs"));
    match->Step();
    // Charged discs has already handed out a disc. It is taken off so that the star levels on the
    // train are exactly the ones put there next.
    Clear({"disc"});
    ASSERT_TRUE(Put("disc", 3));
    ASSERT_TRUE(Put("chainlit", 1));

    // Static discharge raises the chain from star 1 to 2 before the merge. The coil's level is
    // therefore (3 + 2) / 2 = 2 in whole numbers, with the raised star counted.
    ASSERT_TRUE(Take("static_discharge"));
    // The carriage step comes at once; the merge waits for the end of the frame.
    EXPECT_EQ(Carriages(), (std::vector<Carriage>{{"disc", 3}, {"chainlit", 2}}));
    EXPECT_EQ(Held(), (Strings{"charged_discs", "static_discharge"}));
    EXPECT_TRUE(Notices().empty());

    match->Step();
    EXPECT_EQ(Held(), (Strings{"electric_coil"}));
    EXPECT_EQ(Carriages(), (std::vector<Carriage>{{"electric_coil", 2}}));
    EXPECT_TRUE(TrainDb::IsBanished("disc"));
    EXPECT_TRUE(TrainDb::IsBanished("chainlit"));
    EXPECT_TRUE(TrainDb::IsPlayableMergeCarriage("electric_coil"));
    EXPECT_EQ(ElectricCoilRelic::StartingLevel, 2);
    EXPECT_EQ(MergeTexts(), (Strings{Upper("RELIC_NAME_CHARGED_DISCS") + " + " + Upper("RELIC_NAME_STATIC_DISCHARGE") + " MERGED!"}));
    EXPECT_EQ(MergeSounds(), 1);
    const auto notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    // The notice lists the consumed kinds first and the new one last.
    EXPECT_EQ(notices[0]->GetCarriageKeysToBeMerged(), (Strings{"disc", "chainlit", "electric_coil"}));
    EXPECT_EQ(achievements, (Strings{"electriccoil"}));
    // The description shows the level of the coil it made while the run goes on.
    EXPECT_NE(Bar().GetRelicByKey("electric_coil")->GetFormattedDescription().find("[color=green]2[/color]"), std::string::npos);
}

TEST_F(MergeRelicsInTheMatch, ThreeTurretOffenseStacksAddSixStarsToTheFlameturret) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Take("turret_offense"));
    ASSERT_TRUE(Take("flamer"));
    // With two of the three ingredients held, a whole frame passes and nothing merges, whatever
    // the number of turret offense stacks.
    match->Step();
    ASSERT_EQ(Held(), (Strings{"turret_offense", "flamer"}));
    Clear({"turret", "flamethrower"});
    ASSERT_TRUE(Put("turret", 2));
    ASSERT_TRUE(Put("flamethrower", 3));
    // This second turret is used up by the merge but adds no stars, since the best carriage of
    // each kind counts. Summing all three would give (2 + 3 + 1) / 2 = 3 and a flameturret of 9
    // instead of 8.
    ASSERT_TRUE(Put("turret", 1));

    // Combustion hands out nothing and completes the set.
    ASSERT_TRUE(Take("combustion"));
    EXPECT_EQ(Carriages().size(), 3u);
    match->Step();
    EXPECT_EQ(Held(), (Strings{"flameturret"}));
    // (2 + 3) / 2 = 2, then 3 for each of the two stacks beyond the first.
    EXPECT_EQ(Carriages(), (std::vector<Carriage>{{"flameturret", 8}}));
    EXPECT_EQ(FlameturretRelic::StartingLevel, 8);
    // The names follow the set's own order, not the order of taking: turret offense was taken
    // first here and is still named last.
    EXPECT_EQ(MergeTexts(), (Strings{Upper("RELIC_NAME_FLAMER") + " + " + Upper("RELIC_NAME_COMBUSTION") + " + " +
                                     Upper("RELIC_NAME_TURRET_OFFENSE") + " MERGED!"}));
    EXPECT_EQ(achievements, (Strings{"flameturret"}));
}

TEST_F(MergeRelicsInTheMatch, AMergeWithNeitherKindOnTheTrainGivesAStarOneCarriage) {
    ASSERT_TRUE(Take("penetrating_bullets"));
    ASSERT_TRUE(Take("serrated_rounds"));
    ASSERT_TRUE(Take("dual_wield"));
    // Serrated rounds hands out a star-1 machine gun, dual wield a bounty hunter.
    EXPECT_EQ(Carriages(), (std::vector<Carriage>{{"machine_gun", 1}, {"bounty_hunter", 1}}));
    // The set is already complete at this point, but the merge has not run. Clearing the train now
    // shows that the merge reads the carriages when it runs, not when the last relic was taken.
    Clear({"machine_gun", "bounty_hunter"});
    match->Step();
    EXPECT_EQ(Held(), (Strings{"mecha_hunter"}));
    EXPECT_EQ(Carriages(), (std::vector<Carriage>{{"mecha_hunter", 1}}));
    EXPECT_EQ(achievements, (Strings{"mechahunter"}));
}

TEST_F(MergeRelicsInTheMatch, ASecondTurretOffenseStackHandsOutNothing) {
    ASSERT_TRUE(Take("turret_offense"));
    EXPECT_EQ(Carriages(), (std::vector<Carriage>{{"turret", 1}}));
    int added = 0;
    // The signal is counted because an upgrade also fires it, as the removal and addition of the
    // chain in the signal order test show. The handler holds a reference to a local, so it is
    // disconnected before the test ends.
    auto counted = TheTrain().CarriageAdded.Connect([&](TrainCarriage*) { ++added; });
    ASSERT_TRUE(Take("turret_offense"));
    match->Step();
    counted.Disconnect();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(Carriages(), (std::vector<Carriage>{{"turret", 1}}));
    EXPECT_EQ(Bar().CountRelic("turret_offense"), 2);
}

TEST_F(MergeRelicsInTheMatch, FireAndIceMergesOnlyTheRelicsAndKeepsBothElementalists) {
    ASSERT_TRUE(Take("elementalist_fire"));
    match->Step();
    ASSERT_TRUE(Take("elementalist_ice"));
    // Ice hands out a second elementalist at star 1 and leaves the first one as it is, unlike
    // static discharge, which raises a chain already on the train.
    EXPECT_EQ(Carriages(), (std::vector<Carriage>{{"elementalist", 1}, {"elementalist", 1}}));
    match->Step();
    EXPECT_EQ(Held(), (Strings{"fire_and_ice"}));
    EXPECT_EQ(Carriages(), (std::vector<Carriage>{{"elementalist", 1}, {"elementalist", 1}}));
    EXPECT_EQ(MergeTexts(), (Strings{Upper("RELIC_NAME_ELEMENTALIST_FIRE") + " + " + Upper("RELIC_NAME_ELEMENTALIST_ICE") + " MERGED!"}));
    // No carriage kinds are merged in this set, so there is nothing to put in a notice, no
    // achievement to reach and no kind to banish.
    EXPECT_TRUE(Notices().empty());
    EXPECT_TRUE(achievements.empty());
    EXPECT_TRUE(TrainDb::BanishedCarriages.empty());
}

TEST_F(MergeRelicsInTheMatch, AMergeAnnouncesTheRelicsThenTheCarriagesFromTheBack) {
    Strings events;
    Bar().RelicAdded.Connect([&](Relic* r) { events.push_back("RelicAdded " + r->Key); });
    Bar().RelicRemoved.Connect([&](Relic* r) { events.push_back("RelicRemoved " + r->Key); });
    Bar().RelicsChanged.Connect([&] { events.push_back("RelicsChanged"); });
    TheTrain().CarriageAdded.Connect([&](TrainCarriage* c) { events.push_back("CarriageAdded " + c->Key); });
    TheTrain().CarriageRemoved.Connect([&](TrainCarriage* c) { events.push_back("CarriageRemoved " + c->Key); });

    // Taking the relic hands out a disc of star 1, so the train reads disc 1, chainlit 1, disc 2
    // once the two lines below have run.
    ASSERT_TRUE(Take("charged_discs"));
    ASSERT_TRUE(Put("chainlit", 1));
    ASSERT_TRUE(Put("disc", 2));
    // The setup has fired signals of its own. They are dropped so that the list starts with the
    // relic that completes the set.
    events.clear();
    ASSERT_TRUE(Take("static_discharge"));
    match->Step();
    // Raising the chain shows up as a removal and an addition, and it keeps its place between the
    // two discs. The merge then empties the train from the back, disc, chainlit, disc, and adds
    // the coil last. The bar announces a change after each relic that goes or comes, and it is
    // finished before the first carriage leaves.
    EXPECT_EQ(events, (Strings{// taking the relic: its carriage step, then the manager's signals
                               "CarriageRemoved chainlit", "CarriageAdded chainlit", "RelicAdded static_discharge", "RelicsChanged",
                               // the merge at the end of the frame
                               "RelicRemoved charged_discs", "RelicsChanged", "RelicRemoved static_discharge", "RelicsChanged",
                               "RelicAdded electric_coil", "RelicsChanged", "CarriageRemoved disc", "CarriageRemoved chainlit",
                               "CarriageRemoved disc", "CarriageAdded electric_coil"}));
    // disc 2 and the raised chainlit 2: (2 + 2) / 2.
    EXPECT_EQ(Carriages(), (std::vector<Carriage>{{"electric_coil", 2}}));
}

TEST_F(MergeRelicsInTheMatch, ABanishedKindRefusesTheMergeAndChangesNothing) {
    ASSERT_TRUE(Take("serrated_rounds"));
    ASSERT_TRUE(Take("dual_wield"));
    match->Step();
    // The kind is banished after both hand-outs, so the refusal is caused by the ban and not by a
    // carriage or relic that is absent.
    ASSERT_TRUE(TrainDb::Banish("bounty_hunter"));
    // The snapshot can be taken before the last ingredient because penetrating bullets hands out
    // no carriage.
    const std::vector<Carriage> before = Carriages();

    ASSERT_TRUE(Take("penetrating_bullets"));
    match->Step();
    EXPECT_EQ(match->Log().Count("Failed to merge relics for Mecha Hunter: TrainDb.MergeCarriages failed!"), 1);
    // The refusal has to come before anything is written: banishing the machine gun first and
    // failing on the bounty hunter would leave the set half merged.
    EXPECT_EQ(TrainDb::BanishedCarriages, (Strings{"bounty_hunter"})) << "the machine gun stays available";
    EXPECT_FALSE(TrainDb::IsPlayableMergeCarriage("mecha_hunter"));
    EXPECT_EQ(Held(), (Strings{"serrated_rounds", "dual_wield", "penetrating_bullets"}));
    EXPECT_EQ(Carriages(), before);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(MergeSounds(), 0);
    EXPECT_TRUE(achievements.empty());
}

TEST_F(MergeRelicsInTheMatch, EachRefusalLogsItsSetsMessageAndLeavesEverythingAsItWas) {
    // One row per merge set. The merge member points at the static function itself, so the test
    // can call it directly and see its answer instead of waiting for the frame.
    struct Set {
        std::string name;
        Strings ingredients;
        std::string merged;
        std::string kind_a;
        std::function<bool()> merge;
    };
    const std::vector<Set> sets = {
        {"Electric Coil", {"charged_discs", "static_discharge"}, "electric_coil", "disc", &ElectricCoilRelic::MergeRelicsForElectricCoil},
        {"Flameturret", {"flamer", "combustion", "turret_offense"}, "flameturret", "turret", &FlameturretRelic::MergeRelicsForFlameturret},
        {"Mecha Hunter", {"penetrating_bullets", "serrated_rounds", "dual_wield"}, "mecha_hunter", "machine_gun",
         &MechaHunterRelic::MergeRelicsForMechaHunter},
    };
    enum class Why { Missing, AlreadyMerged, KindBanished, TargetBanished, TargetMergedBefore };
    struct Case {
        Why why;
        std::string message;
    };
    const std::vector<Case> cases = {{Why::Missing, ": missing at least one relic."},
                                     {Why::AlreadyMerged, ": player already has "},
                                     {Why::KindBanished, ": TrainDb.MergeCarriages failed!"},
                                     {Why::TargetBanished, ": TrainDb.MergeCarriages failed!"},
                                     {Why::TargetMergedBefore, ": TrainDb.MergeCarriages failed!"}};
    for (const Set& set : sets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(set.name + " case " + std::to_string(static_cast<int>(c.why)));
            // Every round starts anew: the bar is emptied, a frame passes, the kinds' records are
            // reset, and the carriages handed out in the last round leave the train. Bans and
            // merged kinds set up by one case would otherwise spill into the next.
            Bar().Clear();
            match->Step();
            TrainDb::NewGame();
            Clear({"disc", "chainlit", "turret", "flamethrower", "machine_gun", "bounty_hunter"});
            // The missing case leaves out the last ingredient: for Flameturret it holds 2 of 3,
            // flamer and combustion.
            const std::size_t held = c.why == Why::Missing ? set.ingredients.size() - 1 : set.ingredients.size();
            for (std::size_t i = 0; i < held; ++i) ASSERT_TRUE(Take(set.ingredients[i]));
            if (c.why == Why::AlreadyMerged) {
                // The merged relic is added on top of a full set of ingredients, so its presence
                // is the sole reason for the refusal.
                ASSERT_TRUE(Take(set.merged));
            }
            if (c.why == Why::KindBanished) {
                ASSERT_TRUE(TrainDb::Banish(set.kind_a));
            }
            if (c.why == Why::TargetBanished) {
                ASSERT_TRUE(TrainDb::Banish(set.merged));
            }
            // The kind is entered in the list by hand, as if it had been merged before, without
            // running a merge that would also change the bar and the train.
            if (c.why == Why::TargetMergedBefore) TrainDb::MergeCarriagesToDisplay.push_back(set.merged);
            const Strings relics = Held();
            const std::vector<Carriage> carriages = Carriages();
            const Strings banished = TrainDb::BanishedCarriages;
            // The log is cleared after the setup, and the snapshots above are taken after it too,
            // so what is compared below comes from the direct call alone.
            match->Log().Clear();

            // No frame has passed since the last ingredient was taken, so the direct call runs
            // ahead of the merge that is still waiting.
            EXPECT_FALSE(set.merge());
            // This message repeats the set's name at its end, so it cannot be a fixed suffix like
            // the others: "Failed to merge relics for Flameturret: player already has Flameturret
            // relic!".
            const std::string expected = c.why == Why::AlreadyMerged
                                             ? "Failed to merge relics for " + set.name + ": player already has " + set.name + " relic!"
                                             : "Failed to merge relics for " + set.name + c.message;
            EXPECT_EQ(match->Log().Count(expected), 1) << expected;
            EXPECT_EQ(match->Log().Count("[ERR][Relic]: " + expected), 1) << "an error of the relics' logger";
            EXPECT_EQ(Held(), relics);
            EXPECT_EQ(Carriages(), carriages);
            EXPECT_EQ(TrainDb::BanishedCarriages, banished);
            // The last ingredient's merge waits for the end of the frame; relics that left the bar
            // by then merge nothing.
            Bar().Clear();
            match->Step();
            // The total is still the one line from the direct call. A second one would mean that
            // the waiting merge tried again on an empty bar.
            EXPECT_EQ(match->Log().Count("Failed to merge relics"), 1);
        }
    }
    EXPECT_TRUE(Notices().empty());
    EXPECT_TRUE(achievements.empty());
}

TEST_F(MergeRelicsInTheMatch, AFullTrainWithoutTheKindsStillMergesTheRelicsAndSaysTheCarriageWasRefused) {
    // Two snipers of each star level: three equal ones would merge.
    for (int i = 0; i < Train::c_MaxCarriageCount && !TheTrain().IsFull(); ++i) ASSERT_TRUE(Put("sniper", 1 + i / 2));
    ASSERT_TRUE(TheTrain().IsFull());
    // Flamer and turret offense would normally hand out a carriage. The train is full and holds
    // neither kind, so the relics are taken and the train stays as it is.
    ASSERT_TRUE(Take("flamer"));
    ASSERT_TRUE(Take("combustion"));
    ASSERT_TRUE(Take("turret_offense"));
    match->Step();
    EXPECT_EQ(Held(), (Strings{"flameturret"}));
    EXPECT_EQ(TheTrain().Count(), Train::c_MaxCarriageCount);
    EXPECT_FALSE(TheTrain().ContainsCarriageKey("flameturret"));
    // With neither kind on the train the level falls back to 1, the same as in the mecha hunter
    // test, and the log names that level although the carriage found no place.
    EXPECT_EQ(match->Log().Count("could not add the flameturret carriage at star level 1"), 1);
    // The merged kind is available to chests from now on.
    EXPECT_TRUE(TrainDb::IsPlayableMergeCarriage("flameturret"));
    EXPECT_EQ(achievements, (Strings{"flameturret"}));
}

TEST_F(MergeRelicsInTheMatch, AMergedRunContinuedHandsOutNothingAndMergesNothingAgain) {
    ASSERT_TRUE(Take("charged_discs"));
    ASSERT_TRUE(Take("static_discharge"));
    match->Step();
    ASSERT_EQ(Held(), (Strings{"electric_coil"}));
    const std::vector<Carriage> merged = Carriages();
    // One disc and one chain of star 1 were handed out, so the coil is (1 + 1) / 2 = 1.
    ASSERT_EQ(merged, (std::vector<Carriage>{{"electric_coil", 1}}));
    // The save has to be written while the run is still the current world, before the switch to
    // the main menu.
    ASSERT_EQ(GameSaveFile::SaveState(), Engine::ErrorCode::Ok);
    Game::SwitchToMainMenu();
    match->Step(3);
    // The merge's notice sits on the shell's layer for a few seconds whatever the world.
    const auto earlier = Notices();
    // Both records are emptied before the run continues, so an achievement or a refusal seen later
    // must come from the loaded run.
    achievements.clear();
    match->Log().Clear();

    ASSERT_EQ(match->ContinueRun(), MatchHarness::ContinueResult::Run);
    // Several frames pass because merges run at the end of a frame: one wrongly started by loading
    // the relic would show up here.
    match->Step(10);
    EXPECT_EQ(Held(), (Strings{"electric_coil"}));
    EXPECT_EQ(Carriages(), merged);
    // The bans and the merged kind are not on the bar or the train, so these checks show that they
    // are restored along with the run.
    EXPECT_TRUE(TrainDb::IsBanished("disc"));
    EXPECT_TRUE(TrainDb::IsBanished("chainlit"));
    EXPECT_TRUE(TrainDb::IsPlayableMergeCarriage("electric_coil"));
    EXPECT_EQ(match->Log().Count("Failed to merge relics"), 0);
    // Notices are compared by address with those present before the run was continued. If the old
    // ones have faded by now, the loop has nothing to check and passes.
    for (CarriagesMergedNotification* notice : Notices())
        EXPECT_NE(std::find(earlier.begin(), earlier.end(), notice), earlier.end()) << "a new merge notice";
    EXPECT_TRUE(achievements.empty());
}

} // namespace
