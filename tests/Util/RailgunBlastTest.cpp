// The railgun's rail on a quiet field: its four phases and their looks, the far end past the
// screen, and its one report per blast (possibly empty) on the physics step after firing
// begins, with nobody listed who walked into the rail after that report.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "GameObjects/Projectiles/ShotFieldTest.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Support/TestFieldCarriage.h"
#include "Util/Lightning.h"
#include "Util/RailgunBlast.h"

namespace {

using State = RailgunBlast::BlastState;

// Drives the match one step at a time and notes what each blast reports and in which frame, so
// tests can compare the timing of reports with that of state changes.
class RailgunBlastTest : public ShotFieldTest {
protected:
    // A blast from its layout under a muzzle node at the point, as a railgun holds it.
    RailgunBlast* BlastAt(Engine::Vector2 muzzle) {
        const auto layout = Global::Resources().GetAs<Engine::Layout>(RailgunBlast::LayoutPath);
        // A layout that cannot be loaded gives null, which the tests catch with ASSERT_NE before
        // they touch the blast.
        if (!layout) return nullptr;
        auto* holder = scene->AddNew<Engine::Node2D>("Muzzle");
        holder->SetGlobalPosition(muzzle);
        // AddChild takes a raw pointer, so the owning pointer from the layout has to let go of the
        // blast here.
        auto* blast = static_cast<RailgunBlast*>(holder->AddChild(layout->InstantiateAs<RailgunBlast>().release()));
        // The two lists grow together: entry i of reportFrames is the frame in which reports[i]
        // arrived.
        blast->Blasted.Connect([this](const std::vector<CreatureRef>& creatures) {
            reports.push_back(creatures);
            reportFrames.push_back(frame);
        });
        return blast;
    }
    void Step() {
        // Counted before the match steps, so a report sent during a step carries that step's own
        // number.
        ++frame;
        match->Step();
    }

    std::vector<std::vector<CreatureRef>> reports;
    std::vector<int> reportFrames;
    int frame = 0;
};

TEST_F(RailgunBlastTest, ABlastChargesPausesFiresAndFadesAndReportsTheRailOnceOnThePhysicsStepAfterFiringBegins) {
    const Engine::Vector2 muzzle{200.0f, 450.0f};
    Creature* inLine = StandingOrc({500.0f, 450.0f});
    // Its centre is 10 off the line, within the 15 that a rail 30 wide covers on each side. The
    // orc placed aside is 200 off.
    Creature* beyond = StandingOrc({1100.0f, 460.0f}); // past the target, still on the rail
    Creature* aside = StandingOrc({500.0f, 650.0f});
    ASSERT_TRUE(inLine && beyond && aside);
    RailgunBlast* blast = BlastAt(muzzle);
    ASSERT_NE(blast, nullptr);
    ASSERT_TRUE(blast->Lightning1 && blast->Lightning2);
    Step();
    ASSERT_TRUE(blast->IsReady());
    const int started = frame;
    blast->Blast({600.0f, 450.0f});
    EXPECT_TRUE(blast->IsCharging());
    EXPECT_FLOAT_EQ(blast->GetWidth(), 75.0f) << "2.5 times the rail";

    std::vector<std::pair<State, int>> changes;
    // Starts from the charging state that Blast has just set, so charging is never recorded as a
    // change and a full run yields four entries.
    State last = blast->State;
    // Stops on the return to idle, but only after some change was seen. The 400 frames are a limit
    // for a blast that hangs; a normal run takes about 140.
    while (frame < 400 && !(last == State::Idle && !changes.empty())) {
        Step();
        if (frame == started + 1) {
            EXPECT_NEAR(blast->GetModulate().a, 0.5, 0.02) << "half opaque as it starts charging";
            EXPECT_EQ(blast->GetDefaultColor(), RailgunBlast::DefaultChargingColor);
        }
        if (blast->State != last) {
            last = blast->State;
            changes.emplace_back(last, frame);
            if (last == State::Firing) {
                EXPECT_FLOAT_EQ(blast->GetWidth(), 30.0f);
                EXPECT_NEAR(blast->GetModulate().a, 0.75, 1e-6);
                EXPECT_EQ(blast->GetDefaultColor(), RailgunBlast::DefaultFiringColor);
                EXPECT_FALSE(blast->AreaShape->IsDisabled());
                // A single jagged line already has at least three points: its start, one jag and
                // its end.
                EXPECT_GT(blast->Lightning1->GetPointCount(), 2);
                EXPECT_GT(blast->Lightning2->GetPointCount(), 2);
            }
        }
        // Halfway through the 90 charging frames the width must lie between 52.5 and 60.
        if (last == State::Charging && frame == started + 45) {
            EXPECT_LT(blast->GetWidth(), 75.0f * 0.8f) << "narrowing";
            EXPECT_GT(blast->GetWidth(), 75.0f * 0.7f);
        }
    }
    // Asserted, not merely expected, because the four entries are indexed below.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].first, State::DramaticPausing);
    EXPECT_EQ(changes[1].first, State::Firing);
    EXPECT_EQ(changes[2].first, State::Fading);
    EXPECT_EQ(changes[3].first, State::Idle);
    // At 60 steps a second, 1.5 s is 90 frames, 0.25 s is 15 and 0.33 s is 19.8, so about 20. One
    // frame either way is allowed for the step in which a phase runs out.
    EXPECT_NEAR(changes[0].second - started, 90, 1) << "1.5 s of charging";
    EXPECT_NEAR(changes[1].second - changes[0].second, 15, 1) << "0.25 s of pause";
    EXPECT_NEAR(changes[2].second - changes[1].second, 20, 1) << "0.33 s of firing";
    EXPECT_NEAR(changes[3].second - changes[2].second, 15, 1) << "0.25 s of fading";

    ASSERT_EQ(reports.size(), 1u) << "once, though firing lasts many frames";
    EXPECT_EQ(reportFrames[0], changes[1].second + 2)
        << "the frame after firing begins the rail finds the creatures; the next physics step reports them";
    // The creatures are looked up one by one, so the order in which the rail lists them is left
    // open. The size check rules out the orc standing aside.
    std::vector<CreatureRef> reported = reports[0];
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_NE(std::find(reported.begin(), reported.end(), CreatureRef(inLine)), reported.end());
    EXPECT_NE(std::find(reported.begin(), reported.end(), CreatureRef(beyond)), reported.end());
    EXPECT_EQ(inLine->Health, inLine->MaxHealth) << "the rail harms nobody itself";
    EXPECT_EQ(blast->Lightning1->GetPointCount(), 0) << "the lightning goes with the rail";
    EXPECT_TRUE(blast->AreaShape->IsDisabled());
}

TEST_F(RailgunBlastTest, AnEmptyRailStillReportsOnceAndACreatureEnteringAfterTheReportIsNotListed) {
    RailgunBlast* blast = BlastAt({200.0f, 300.0f});
    ASSERT_NE(blast, nullptr);
    Creature* late = StandingOrc({600.0f, 700.0f});
    ASSERT_NE(late, nullptr);
    Step();
    // Below the usual firing alpha of 0.75, so the cap is what decides the opacity.
    blast->MaxOpacity = 0.4;
    blast->Blast({600.0f, 300.0f});
    while (reports.empty() && frame < 300) Step();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].empty());
    // The late creature must enter while the rail is still firing, or the test would prove
    // nothing. The report comes about 2 frames into some 20 of firing, which leaves time for that.
    ASSERT_EQ(blast->State, State::Firing);
    EXPECT_NEAR(blast->GetModulate().a, 0.4, 1e-6) << "the cap holds the firing alpha";
    late->SetGlobalPosition({600.0f, 300.0f}); // walks into the rail after the report
    while (!blast->IsReady() && frame < 400) Step();
    EXPECT_EQ(reports.size(), 1u);

    // The same blast, reused: this time the creature stands in the rail when it fires.
    blast->Blast({600.0f, 300.0f});
    while (!blast->IsReady() && frame < 800) Step();
    ASSERT_EQ(reports.size(), 2u);
    // The creature was never moved back out, so the second blast finds it. This also shows that
    // the one-report limit starts afresh with each blast.
    EXPECT_EQ(reports[1], std::vector<CreatureRef>{CreatureRef(late)});
}

TEST_F(RailgunBlastTest, ACreatureInTheRailLosesHealthOnlyWhenTheCarriageDealsAndAFreedCarriageHearsNothing) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place({200.0f, 600.0f});
    ASSERT_NE(carriage, nullptr);
    RailgunBlast* blast = BlastAt({200.0f, 450.0f});
    ASSERT_NE(blast, nullptr);
    // The carriage listens beside the fixture's own handler, so each report arrives in both
    // carriage->Blasts and reports.
    carriage->Connect(*blast);
    Creature* orc = StandingOrc({500.0f, 450.0f});
    ASSERT_NE(orc, nullptr);
    Step();
    // Runs one blast from start to idle. The limit is on the fixture's running frame count, which
    // is never reset, so all three blasts of about 140 frames share the 2000.
    const auto fireOnce = [&] {
        blast->Blast({600.0f, 450.0f});
        while (!blast->IsReady() && frame < 2000) Step();
    };
    fireOnce();
    ASSERT_EQ(carriage->Blasts.size(), 1u);
    EXPECT_EQ(carriage->Blasts[0], std::vector<CreatureRef>{CreatureRef(orc)});
    EXPECT_EQ(orc->Health, orc->MaxHealth);

    carriage->DealOnReport = 25.0;
    fireOnce();
    ASSERT_EQ(carriage->Blasts.size(), 2u);
    // The first blast dealt nothing, so the whole loss comes from the second. Dealing in every
    // firing frame would cost far more than 25.
    EXPECT_DOUBLE_EQ(orc->MaxHealth - orc->Health, 25.0) << "dealt once per blast, by the carriage";

    // The step after QueueFree lets the carriage go before the third blast. From here on only the
    // fixture's handler counts reports, and the carriage pointer must not be used.
    carriage->QueueFree();
    Step();
    fireOnce();
    EXPECT_EQ(reports.size(), 3u) << "the blast runs on";
    EXPECT_DOUBLE_EQ(orc->MaxHealth - orc->Health, 25.0) << "and nobody deals its report";
}

TEST_F(RailgunBlastTest, TheRailRunsFromTheMuzzleThroughTheTargetAndADiagonalOfThePlayableScreenBeyond) {
    // The far ends below are worked out from this size: the diagonal is the root of 1440² + 900²,
    // about 1698.12. Another screen size would make every expected value wrong, so it is asserted
    // first.
    ASSERT_EQ(Game::PlayableScreenRect().size, (Engine::Vector2{1440.0f, 900.0f}));
    struct Case {
        Engine::Vector2 muzzle;
        Engine::Vector2 target;
        Engine::Vector2 farEnd; // in the blast's own frame
    };
    // The first target is 100 away, so the rail ends at 100 + 1698.12. In the last case the offset
    // (30, 40) has length 50 and direction (0.6, 0.8), and the diagonal is added along that
    // direction, to about (1048.87, 1398.50).
    for (const Case c : {Case{{0.0f, 0.0f}, {100.0f, 0.0f}, {1798.12f, 0.0f}},
                         Case{{200.0f, 300.0f}, {200.0f, 400.0f}, {0.0f, 1798.12f}},
                         Case{{100.0f, 100.0f}, {130.0f, 140.0f}, {30.0f + 0.6f * 1698.12f, 40.0f + 0.8f * 1698.12f}}}) {
        RailgunBlast* blast = BlastAt(c.muzzle);
        ASSERT_NE(blast, nullptr);
        // SetTarget alone must work out the far end; Blast is then checked to put the same point
        // into the drawn line.
        blast->SetTarget(c.target);
        EXPECT_TRUE(blast->ExtendedTarget.IsEqualApprox(c.farEnd, 0.02f))
            << blast->ExtendedTarget.x << ", " << blast->ExtendedTarget.y;
        blast->Blast(c.target);
        EXPECT_TRUE(blast->GetPoints()[1].IsEqualApprox(c.farEnd, 0.02f));
    }
}

} // namespace
