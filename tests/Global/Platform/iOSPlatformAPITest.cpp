// The Game Center back-end against a fake plug-in: authentication through the event queue,
// percentages taken over and sent, the 1 s poll and the 30 s flush in real time.
#include "Global/Platform/PlatformTestSupport.h"

#include <deque>

#include "Global/Platform/Implementations/iOS/iOSPlatformAPI.h"
#include "Global/Sounds.h"

using namespace Engine;

namespace {

// Drives the platform object by hand: a test pushes JSON events into the fake plug-in's queue,
// advances real time with Step, and the poll picks the events up. What the platform sends back
// (awards, views, resets, requests) is recorded in the fake, while its signals, sounds and log
// lines land in the fixture's lists. Most tests start signed in through StartSignedIn; those about
// authentication call Initialize and Attach themselves. Initialize has to come before any Step,
// and the object must be in the tree for time to reach it.
class FakePlugin : public GameCenterPlugin {
public:
    bool authenticated = false;
    ErrorCode authenticateResult = ErrorCode::Ok;
    int authenticateCalls = 0;
    int requests = 0;
    int resets = 0;
    std::vector<nlohmann::json> awards;
    std::vector<nlohmann::json> views;
    // Events leave in the order they were pushed, so a test can queue several and have them
    // handled in one poll.
    std::deque<nlohmann::json> queue;

    bool IsAuthenticated() override { return authenticated; }
    ErrorCode Authenticate() override {
        ++authenticateCalls;
        return authenticateResult;
    }
    void RequestAchievements() override { ++requests; }
    void AwardAchievement(const nlohmann::json& award) override { awards.push_back(award); }
    void ResetAchievements() override { ++resets; }
    void ShowGameCenter(const nlohmann::json& view) override { views.push_back(view); }
    int GetPendingEventCount() override { return static_cast<int>(queue.size()); }
    nlohmann::json PopPendingEvent() override {
        // Copies the event before removing it. The deque must not be empty here, so a caller has
        // to see a positive GetPendingEventCount first.
        nlohmann::json e = queue.front();
        queue.pop_front();
        return e;
    }
};

} // namespace

class GameCenterTest : public PlatformTest {
protected:
    void SetUp() override {
        // The base set-up resets the system name and installs the recording OS sink, so it must
        // run before the name is changed to iOS.
        PlatformTest::SetUp();
        OSTestAccess::SetName("iOS");
        plugin = std::make_shared<FakePlugin>();
        GameCenterPlugin::Register(GameCenterPlugin::RegisteredName, plugin);
        Sounds::SetSink([this](const Sounds::Stream&, bool, const std::string& path) { sounds.push_back(path); });
        // The platform takes ownership of the implementation. gc is only a borrowed pointer and
        // dangles once the base TearDown has uninstalled it.
        gc = Install(std::make_unique<iOSPlatformAPI>());
        // Connected before any test calls Initialize, so even the earliest report is recorded. A
        // test can then compare the whole list and notice a duplicate report as well as a missing
        // one.
        gc->Initialized.Connect([this](bool ok) { initialized.push_back(ok); });
        gc->SignedInAttemptFinished.Connect([this](const SignInResult& r) { results.push_back(r); });
    }
    void TearDown() override {
        // The sink's lambda captures this, so it has to go before the fixture does.
        Sounds::SetSink(nullptr);
        GameCenterPlugin::Register(GameCenterPlugin::RegisteredName, nullptr);
        PlatformTest::TearDown();
    }
    // Already authenticated at start, achievements listed.
    void StartSignedIn(nlohmann::json names = nlohmann::json::array(), nlohmann::json progress = nlohmann::json::array()) {
        Begin();
        Arrive(names, progress);
    }
    void Begin() {
        // Set before Initialize so that the platform finds the player signed in and makes no
        // Authenticate call; the test of a lost player relies on that count still being 0.
        plugin->authenticated = true;
        ASSERT_TRUE(gc->Initialize());
        Attach(*gc);
    }
    void Arrive(const nlohmann::json& names, const nlohmann::json& progress) {
        // The two arrays run in parallel: names[i] has reached progress[i] percent.
        plugin->queue.push_back({{"type", "achievements"}, {"result", "ok"}, {"names", names}, {"progress", progress}});
        // A signed-in platform polls once per second, so a single 1 s step delivers the event.
        // This second also counts towards the 30 s flush.
        Step(1.0);
        ASSERT_TRUE(gc->IsAchievementsLoaded());
    }

    std::shared_ptr<FakePlugin> plugin;
    iOSPlatformAPI* gc = nullptr;
    std::vector<bool> initialized;
    std::vector<SignInResult> results;
    std::vector<std::string> sounds;
};

TEST_F(GameCenterTest, ProgressBecomesAPendingPercentageAndAnUnlockIsAwardedAtOnce) {
    StartSignedIn();
    const AchievementPtr kills = gc->GetAchievement("1000enemies");
    struct Case {
        std::int64_t progress;
        double pending; // < 0: none
    };
    // The percentage is progress / maximum * 100: 250 of 1000 gives 25.0 and 999 of 1000 gives
    // 99.9, which is still short of an unlock.
    for (const Case& c : std::vector<Case>{{250, 25.0}, {999, 99.9}}) {
        kills->SetProgress(c.progress);
        ASSERT_EQ(gc->GetPendingPercentages().count("1000enemies"), 1u);
        EXPECT_NEAR(gc->GetPendingPercentages().at("1000enemies"), c.pending, 1e-9);
    }
    EXPECT_TRUE(plugin->awards.empty());
    kills->SetProgress(1000);
    // The unlock drops the 99.9 left by the previous report, so no later flush can send a lower
    // percentage after the 100.
    EXPECT_EQ(gc->GetPendingPercentages().count("1000enemies"), 0u);
    ASSERT_EQ(plugin->awards.size(), 1u);
    EXPECT_EQ(plugin->awards[0], (nlohmann::json{{"name", "1000enemies"}, {"progress", 100.0}}));
    EXPECT_EQ(sounds, std::vector<std::string>{Sounds::Unlock});
    EXPECT_FALSE(gc->IsAchievementToastEnabled());

    // A maximum of 1 sends no percentage, only the unlock.
    gc->SetAchieved("mechahunter");
    EXPECT_TRUE(gc->GetPendingPercentages().empty());
    EXPECT_EQ(plugin->awards.size(), 2u);
}

TEST_F(GameCenterTest, PercentagesAreTakenOverRoundedDownAndNearlyHundredCountsAsAchieved) {
    // Begin and Arrive are called separately here because the local progress and the value type
    // must be in place before the percentages come in.
    Begin();
    gc->GetAchievement("allrelics")->SetStoredProgress(50);
    // A Float achievement keeps the fraction: 50.5 % of its maximum 19 is 9.595, where an integer
    // one would be rounded down.
    gc->GetAchievement("allboons")->ValueType = Achievement::AchievementValueType::Float;
    Arrive({"1000enemies", "5000enemies", "allrelics", "kill10bosses", "kill50bosses", "allboons", "unknown"},
                  {25.0, 33.3, 10.0, 99.99999999, 99.997, 50.5, 10.0});
    EXPECT_EQ(gc->GetAchievement("1000enemies")->Progress(), 250);
    // On paper 33.3 % of 5000 is 1665, but the floating-point product falls just short of it and
    // rounding down gives 1664.
    EXPECT_EQ(gc->GetAchievement("5000enemies")->Progress(), 1664);
    EXPECT_EQ(gc->GetAchievement("allrelics")->Progress(), 50); // local is ahead: kept
    // The margin for "as good as 100" is narrow: 99.99999999 passes, 99.997 further down does not.
    EXPECT_TRUE(gc->GetAchievement("kill10bosses")->Achieved());
    // The event carries no time of unlocking, so the time stays 0.
    EXPECT_EQ(gc->GetAchievement("kill10bosses")->DateTimeUnlocked, 0.0);
    EXPECT_FALSE(gc->GetAchievement("kill50bosses")->Achieved());
    EXPECT_DOUBLE_EQ(gc->GetAchievement("allboons")->ProgressF(), 19 * 0.505);
    EXPECT_EQ(gc->GetAchievement("1000enemies")->PlatformId, "1000enemies");
    EXPECT_EQ(log.Count("Achievement 'unknown' from Game Center not found locally. Skipping..."), 1);
    // Values taken over from Game Center are not reported back to it, not even the one that became
    // an unlock.
    EXPECT_TRUE(plugin->awards.empty());
}

TEST_F(GameCenterTest, ThirtyThreePointThreePercentOfAThousandIsThreeHundredThirtyTwo) {
    StartSignedIn({"1000enemies"}, {33.3});
    EXPECT_EQ(gc->GetAchievement("1000enemies")->Progress(), 332);
}

TEST_F(GameCenterTest, ArraysOfDifferentLengthsAreNotSyncedButCountAsLoaded) {
    // The second name has no percentage, so nothing is applied, not even the 50 % that does have
    // its name. Arrive itself asserts that the list still counts as loaded.
    StartSignedIn({"1000enemies", "5000enemies"}, {50.0});
    EXPECT_EQ(gc->GetAchievement("1000enemies")->Progress(), 0);
    EXPECT_EQ(log.Count("Achievement names and maximum_points arrays have different sizes. Cannot sync."), 1);
}

TEST_F(GameCenterTest, SeveralReportsInOneWindowSendTheLatestPercentageOnceEveryThirtySeconds) {
    StartSignedIn();
    // Scale and pause show that the flush runs on real time: scaled by 4 it would come after a
    // quarter of the steps, and a timer that respects the pause would never fire.
    tree->SetTimeScale(4.0);
    tree->SetPaused(true);
    const AchievementPtr kills = gc->GetAchievement("1000enemies");
    for (const std::int64_t p : {100, 200, 300}) kills->SetProgress(p);
    // With the second spent in Arrive these 28 steps make 29 s, one short of the flush; the next
    // step completes the 30.
    for (int i = 0; i < 28; ++i) Step(1.0);
    EXPECT_TRUE(plugin->awards.empty());
    Step(1.0);
    ASSERT_EQ(plugin->awards.size(), 1u);
    EXPECT_EQ(plugin->awards[0]["name"], "1000enemies");
    EXPECT_DOUBLE_EQ(plugin->awards[0]["progress"].get<double>(), 30.0);
    EXPECT_TRUE(gc->GetPendingPercentages().empty());
}

TEST_F(GameCenterTest, AnAuthenticationThatSucceedsLaterSignsInAndSlowsThePoll) {
    ASSERT_TRUE(gc->Initialize());
    Attach(*gc);
    EXPECT_EQ(plugin->authenticateCalls, 1);
    EXPECT_DOUBLE_EQ(gc->GetPollPeriod(), 0.1);
    // Half a poll period. Initialize has already returned true, but the Initialized signal waits
    // for the outcome of the authentication.
    Step(0.05);
    EXPECT_TRUE(initialized.empty());
    plugin->queue.push_back({{"type", "authentication"}, {"result", "ok"}, {"player_id", "G:42"}});
    Step(0.1);
    EXPECT_TRUE(gc->IsConnected());
    EXPECT_EQ(gc->GetPlayerId(), "G:42");
    // Signing in only asks for the achievement list. It counts as loaded once an "achievements"
    // event arrives, which this test never sends.
    EXPECT_EQ(plugin->requests, 1);
    EXPECT_DOUBLE_EQ(gc->GetPollPeriod(), 1.0);
    EXPECT_EQ(initialized, std::vector<bool>{true});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].Success);
    EXPECT_EQ(results[0].Username, "G:42");
    EXPECT_EQ(results[0].PlatormName, "Game Center");
    EXPECT_FALSE(gc->IsAchievementsLoaded());
    EXPECT_TRUE(gc->OpenCustomAchievementsScreen());
    EXPECT_EQ(plugin->views.back(), (nlohmann::json{{"view", "achievements"}}));
}

TEST_F(GameCenterTest, AFailedAuthenticationSignsOutAndTheFlushTriesAgainKeepingThePending) {
    ASSERT_TRUE(gc->Initialize());
    Attach(*gc);
    plugin->queue.push_back(
        {{"type", "authentication"}, {"result", "error"}, {"error_description", "No account"}, {"error_code", 7}});
    plugin->queue.push_back({{"type", "mystery"}});
    // Long enough for the 0.1 s poll used while authenticating; both queued events are handled
    // within it.
    Step(0.2);
    EXPECT_EQ(initialized, std::vector<bool>{false});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].Success);
    EXPECT_EQ(results[0].Reason, "Game Center authentication failed.");
    EXPECT_EQ(log.Count("Game Center action 'authentication' failure: No account (7)"), 1);
    EXPECT_EQ(log.Count("Unhandled Game Center event: "), 1);
    EXPECT_FALSE(gc->IsCustomAchievementScreenEnabled());
    EXPECT_EQ(gc->ResetAchievements(), ErrorCode::CantConnect);

    // Shutdown flushes. With nobody signed in, the flush starts a second authentication instead of
    // sending awards.
    gc->Shutdown();
    EXPECT_EQ(plugin->authenticateCalls, 2);
    EXPECT_TRUE(plugin->awards.empty());
    EXPECT_FALSE(FileSystem::Exists(PlatformAPI::AchievementsFile)); // never written in play
}

TEST_F(GameCenterTest, AFlushAfterTheGameCenterLostThePlayerReauthenticatesAndWaits) {
    StartSignedIn();
    gc->GetAchievement("1000enemies")->SetProgress(500);
    // The platform still believes it is connected; only the flush asks the plug-in again and finds
    // out.
    plugin->authenticated = false;
    gc->Shutdown();
    EXPECT_FALSE(gc->IsConnected());
    EXPECT_EQ(plugin->authenticateCalls, 1);
    EXPECT_TRUE(plugin->awards.empty());
    // The 50 % stays pending rather than being lost with the failed flush.
    EXPECT_EQ(gc->GetPendingPercentages().count("1000enemies"), 1u);
}

TEST_F(GameCenterTest, InitializeFailsWithoutThePluginOrWhenAuthenticationCannotStart) {
    plugin->authenticateResult = ErrorCode::Busy;
    EXPECT_FALSE(gc->Initialize());
    // The failure is reported by a deferred call, so the object still needs a tree whose step runs
    // the queue.
    Attach(*gc);
    Step(0.01); // the deferred report
    EXPECT_EQ(initialized, std::vector<bool>{false});
    EXPECT_EQ(log.Count("Failed to start Game Center authentication. Error: "), 1);

    GameCenterPlugin::Register(GameCenterPlugin::RegisteredName, nullptr);
    // A separate object, never installed or attached; the checks on it need neither.
    iOSPlatformAPI without;
    EXPECT_FALSE(without.IsViable());
    EXPECT_FALSE(without.Initialize());
    OSTestAccess::SetName("Android");
    EXPECT_FALSE(without.IsViable());
}

TEST_F(GameCenterTest, ResettingWhileSignedInResetsLocallyAndOnGameCenter) {
    StartSignedIn();
    gc->SetAchieved("flameturret");
    EXPECT_EQ(gc->ResetAchievements(), ErrorCode::Ok);
    EXPECT_FALSE(gc->IsAchieved("flameturret"));
    EXPECT_EQ(plugin->resets, 1);
    // Play never writes this file on this platform, but a reset does.
    EXPECT_TRUE(FileSystem::Exists(PlatformAPI::AchievementsFile));
}
