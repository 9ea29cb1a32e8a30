// The Google Play back-end against a fake client library: sign-in, take-over of the service's
// list, unlocks sent at once, step increments batched every 30 s of real time.
#include "Global/Platform/PlatformTestSupport.h"

#include "Global/Platform/Implementations/Android/GooglePlayPlatformAPI.h"
#include "Global/Sounds.h"

using namespace Engine;

namespace {

// What the fake service was asked, in order.
struct ServiceLog {
    // All three fake clients append here through a reference, so the vector also proves the order
    // of requests across clients, not just within one.
    std::vector<std::string> calls;
    // Read when Initialize() runs, so a test has to set it before calling gp->Initialize().
    ErrorCode initResult = ErrorCode::Ok;
};

// Like the other fakes it records the request and answers nothing: the signals stay silent until a
// test emits them. That lets a test look at the state between a request and its reply.
class FakeSignIn : public PlayGamesSignInClient {
public:
    explicit FakeSignIn(ServiceLog& log) : _Log(log) {}
    void IsAuthenticated() override { _Log.calls.push_back("is_authenticated"); }
    ServiceLog& _Log;
};
class FakePlayers : public PlayGamesPlayersClient {
public:
    explicit FakePlayers(ServiceLog& log) : _Log(log) {}
    // The force flag becomes part of the text, so an expected list also fails if a forced load
    // turns into a plain one.
    void LoadCurrentPlayer(bool force) override { _Log.calls.push_back(force ? "load_player forced" : "load_player"); }
    ServiceLog& _Log;
};
class FakeAchievements : public PlayGamesAchievementsClient {
public:
    explicit FakeAchievements(ServiceLog& log) : _Log(log) {}
    void LoadAchievements(bool force) override { _Log.calls.push_back(force ? "load_achievements forced" : "load_achievements"); }
    void UnlockAchievement(const std::string& id) override { _Log.calls.push_back("unlock " + id); }
    void IncrementAchievement(const std::string& id, int steps) override {
        _Log.calls.push_back("increment " + id + " " + std::to_string(steps));
    }
    void ShowAchievements() override { _Log.calls.push_back("show"); }
    ServiceLog& _Log;
};
class FakeLibrary : public PlayGamesLibrary {
public:
    explicit FakeLibrary(ServiceLog& log) : _Log(log) {}
    ErrorCode Initialize() override { return _Log.initResult; }
    std::unique_ptr<PlayGamesSignInClient> CreateSignInClient() override { return std::make_unique<FakeSignIn>(_Log); }
    std::unique_ptr<PlayGamesPlayersClient> CreatePlayersClient() override { return std::make_unique<FakePlayers>(_Log); }
    std::unique_ptr<PlayGamesAchievementsClient> CreateAchievementsClient() override {
        return std::make_unique<FakeAchievements>(_Log);
    }
    ServiceLog& _Log;
};

} // namespace

// Runs the back-end as on Android, with the fake library behind it. Sounds and both platform
// signals are captured in vectors, so a test can check what happened and also what did not.
class GooglePlayTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        OSTestAccess::SetName("Android");
        // The sink holds this fixture's pointer, which is why TearDown() takes it out before
        // anything else: a sound played after the fixture is gone would call into a dead object.
        Sounds::SetSink([this](const Sounds::Stream&, bool, const std::string& path) { sounds.push_back(path); });
        gp = Install(std::make_unique<GooglePlayPlatformAPI>(std::make_unique<FakeLibrary>(service)));
        gp->Initialized.Connect([this](bool ok) { initialized.push_back(ok); });
        gp->Achieved.Connect([this](Achievement* a) { achieved.push_back(a->Key); });
    }
    void TearDown() override {
        Sounds::SetSink(nullptr);
        PlatformTest::TearDown();
    }
    // Order matters: Initialize() has to succeed and the platform has to be attached before the
    // sign-in answer is emitted. A failed ASSERT here leaves this helper only, so the test body
    // would still run on.
    void SignIn() {
        ASSERT_TRUE(gp->Initialize());
        Attach(*gp);
        Sign()->UserAuthenticated.Emit(true);
    }
    // The lookup goes by node name, so the strings here and in Client() have to match the names
    // the clients carry under the platform.
    PlayGamesSignInClient* Sign() { return gp->GetNode<PlayGamesSignInClient>("PlayGamesSignInClient"); }
    PlayGamesAchievementsClient* Client() { return gp->GetNode<PlayGamesAchievementsClient>("PlayGamesAchievementsClient"); }
    // Plays the service's reply by emitting the signal directly. Nothing is added to the call log
    // by this, so later checks see just what the platform sends in response.
    void Arrive(std::vector<PlayGamesAchievement> list) { Client()->AchievementsLoaded.Emit(list); }
    // Keeps the order but leaves out sign-in, load and show calls. After a sign-in and one unlock,
    // the four logged calls shrink to {"unlock id_b"}.
    std::vector<std::string> Sent() {
        std::vector<std::string> sent;
        for (const auto& c : service.calls)
            if (c.starts_with("increment") || c.starts_with("unlock")) sent.push_back(c);
        return sent;
    }

    ServiceLog service;
    GooglePlayPlatformAPI* gp = nullptr;
    std::vector<bool> initialized;
    std::vector<std::string> achieved;
    std::vector<std::string> sounds;
};

TEST_F(GooglePlayTest, SignsInCreatesTheClientsAndTakesTheListOver) {
    EXPECT_TRUE(gp->IsViable());
    EXPECT_EQ(gp->GetName(), "Google Play");
    EXPECT_FALSE(gp->IsAchievementToastEnabled());
    SignIn();
    EXPECT_EQ(service.calls, (std::vector<std::string>{"is_authenticated", "load_player forced", "load_achievements forced"}));
    EXPECT_TRUE(gp->IsCustomAchievementScreenEnabled());
    // The list has been requested but not delivered; the flag turns true with the arrival, not
    // with the request.
    EXPECT_FALSE(gp->IsAchievementsLoaded());

    PlayGamesPlayer player{"Ada", "p1"};
    gp->GetNode<PlayGamesPlayersClient>("PlayGamesPlayersClient")->CurrentPlayerLoaded.Emit(&player);
    ASSERT_TRUE(gp->GetCurrentPlayer().has_value());
    EXPECT_EQ(gp->GetCurrentPlayer()->DisplayName, "Ada");
    EXPECT_EQ(log.Count("Current player loaded: Ada"), 1);

    // Two opposite starting points for the merge: 40 local against 25 on the service keeps 40,
    // while 2 local against 7 takes 7. The larger progress wins in both.
    gp->GetAchievement("1000enemies")->SetStoredProgress(40);
    gp->GetAchievement("kill10bosses")->SetStoredProgress(2);
    Arrive({{"id_kills", "1000enemies", false, 25, 1000},
            {"id_mecha", "mechahunter", true, 0, 0},
            {"id_bosses", "kill10bosses", false, 7, 12},
            {"id_gone", "retired", false, 0, 0}});
    EXPECT_TRUE(gp->IsAchievementsLoaded());
    EXPECT_EQ(gp->GetAchievement("1000enemies")->Progress(), 40); // local is ahead: kept
    EXPECT_EQ(gp->GetAchievement("kill10bosses")->Progress(), 7);
    EXPECT_EQ(gp->GetAchievement("1000enemies")->PlatformId, "id_kills");
    EXPECT_EQ(log.Count("ERROR: Google achievement 'retired' received, but it does not exist locally!"), 1);
    // A differing maximum is reported but does not block the merge: the 7 steps were still taken
    // over.
    EXPECT_EQ(log.Count("_SyncAchievements(): achievement 'kill10bosses': Google Play max value = 12, local max value = 10"), 1);

    // Already unlocked on the service: achieved here, quietly.
    const AchievementPtr mecha = gp->GetAchievement("mechahunter");
    EXPECT_TRUE(mecha->Achieved());
    // The stored time stays 0, because the moment of an unlock taken from the service is not known
    // here.
    EXPECT_EQ(mecha->DateTimeUnlocked, 0.0);
    EXPECT_TRUE(achieved.empty());
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(Sent().empty()); // nothing is sent while taking over

    // The next report sends what the service is missing: 41 - 25 = 16 steps.
    gp->IncrementAchievementGroup("NumEnemiesDefeated");
    EXPECT_EQ(gp->GetPendingIncrements().at("id_kills"), 16);
    EXPECT_TRUE(gp->OpenCustomAchievementsScreen());
    EXPECT_EQ(service.calls.back(), "show");
}

TEST_F(GooglePlayTest, StepsAreBatchedEveryThirtySecondsOfRealTimeAlsoWhilePaused) {
    SignIn();
    Arrive({{"id_kills", "1000enemies", false, 0, 1000}});
    for (int i = 0; i < 3; ++i) gp->IncrementAchievementGroup("NumEnemiesDefeated");
    // Either setting would expose a wrong clock. Scaled by 5, the 30 s would be over after 6
    // steps; stopped by the pause, they would not end at all. The three reports go out as one call
    // with their sum.
    tree->SetTimeScale(5.0);
    tree->SetPaused(true);
    for (int i = 0; i < 29; ++i) Step(1.0);
    EXPECT_TRUE(Sent().empty());
    Step(1.0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"increment id_kills 3"});
    EXPECT_TRUE(gp->GetPendingIncrements().empty());
}

TEST_F(GooglePlayTest, StepsNeverExceedWhatTheServiceStillMisses) {
    SignIn();
    // 129 - 95 would be 34 steps, but the service lacks just 100 - 95 = 5, and that is the cap.
    gp->GetAchievement("kill100bosses")->SetStoredProgress(129);
    Arrive({{"id_b", "kill100bosses", false, 95, 100}});
    gp->IncrementAchievementGroup("BossesDefeated");
    EXPECT_EQ(gp->GetPendingIncrements().at("id_b"), 5);
    // The pending number is worked out anew against the service's count rather than added up, so a
    // second report leaves 5 and not 10.
    gp->IncrementAchievementGroup("BossesDefeated");
    EXPECT_EQ(gp->GetPendingIncrements().at("id_b"), 5);
}

TEST_F(GooglePlayTest, AnUnlockIsSentAtOnceAndDropsItsPendingSteps) {
    SignIn();
    gp->GetAchievement("kill10bosses")->SetStoredProgress(8);
    Arrive({{"id_b", "kill10bosses", false, 8, 10}});
    gp->IncrementAchievementGroup("BossesDefeated"); // 9: one step pending
    EXPECT_EQ(gp->GetPendingIncrements().at("id_b"), 1);
    // Reaching the maximum makes the pending step pointless, so it is dropped and the unlock goes
    // out without waiting for the batch. Other achievements counting bosses are not in this list,
    // hence the single entry.
    gp->IncrementAchievementGroup("BossesDefeated"); // 10: unlocked
    EXPECT_EQ(Sent(), std::vector<std::string>{"unlock id_b"});
    EXPECT_TRUE(gp->GetPendingIncrements().empty());
    EXPECT_EQ(sounds, std::vector<std::string>{Sounds::Unlock});
}

TEST_F(GooglePlayTest, WhatHappensBeforeTheListArrivesIsNotSentLaterButStepsCatchUp) {
    SignIn();
    // Without the list there is no service id to unlock, so the request is logged and not queued.
    // The list arriving later with the entry still locked does not bring it back.
    gp->SetAchieved("flameturret");
    EXPECT_EQ(log.Count("Cannot unlock achievement 'flameturret': does not exist in Google Play achievements"), 1);
    for (int i = 0; i < 4; ++i) gp->IncrementAchievementGroup("BossesDefeated");
    Arrive({{"id_f", "flameturret", false, 0, 0}, {"id_b", "kill10bosses", false, 0, 10}});
    // Shutdown sends pending steps without waiting for the 30 s, so an empty result proves that
    // taking over the list queued nothing.
    gp->Shutdown();
    EXPECT_TRUE(Sent().empty());
    // The fifth boss triggers the comparison: 5 local against 0 on the service gives 5 steps,
    // which include the four counted before the list came.
    gp->IncrementAchievementGroup("BossesDefeated");
    gp->Shutdown();
    EXPECT_EQ(Sent(), std::vector<std::string>{"increment id_b 5"});
    EXPECT_TRUE(FileSystem::Exists(PlatformAPI::AchievementsFile));
}

TEST_F(GooglePlayTest, ASignedOutShutdownSendsNothingAndKeepsThePendingSteps) {
    SignIn();
    Arrive({{"id_b", "kill10bosses", false, 0, 10}});
    gp->IncrementAchievementGroup("BossesDefeated");
    Sign()->UserAuthenticated.Emit(false);
    // The single entry also shows that the earlier successful sign-in had not emitted Initialized
    // by itself.
    EXPECT_EQ(initialized, std::vector<bool>{false});
    EXPECT_EQ(log.Count("Attempt to authenticate with Goolge Play services failed!"), 1);
    gp->Shutdown();
    EXPECT_TRUE(Sent().empty());
    // Steps that could not be sent stay in the map; clearing them on a signed-out shutdown would
    // lose the count.
    EXPECT_EQ(gp->GetPendingIncrements().at("id_b"), 1);
    EXPECT_FALSE(gp->IsCustomAchievementScreenEnabled());
    EXPECT_FALSE(gp->OpenCustomAchievementsScreen());
}

TEST_F(GooglePlayTest, AFailedLibraryInitialisationRefusesInitialize) {
    service.initResult = ErrorCode::CantConnect;
    EXPECT_FALSE(gp->Initialize());
    EXPECT_TRUE(service.calls.empty());

    // The installed platform is removed before a second one is built, and gp is not used from here
    // on. A null library has to make Initialize() return false instead of being called.
    PlatformAPITestAccess::Uninstall();
    GooglePlayPlatformAPI unbound(nullptr);
    EXPECT_FALSE(unbound.Initialize());
    OSTestAccess::SetName("Linux");
    EXPECT_FALSE(unbound.IsViable());
}
