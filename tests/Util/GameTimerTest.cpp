// The game's countdown timer in a real scene tree: game time and real time at several speeds,
// pause of the owner and the paused flag, repeats, bad wait times, and the saved record.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/SceneTree.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Global/LogCapture.h"
#include "Util/GameTimer.h"

namespace {

// Drives a GameTimer by stepping a real scene tree by hand, so no test waits on the clock. A World
// builds the tree, an owner node and the timer below it, and counts timeouts; RunUntilTimeout
// steps frames and turns that count into elapsed real seconds. Timeouts land on frame boundaries,
// so measured times are compared with a tolerance of one frame. The save tests write one timer's
// record and load it into the timer of a second World.
constexpr double Frame = 1.0 / 60.0;

// Declaration order matters: owner is made from tree and timer from owner. The timeout handler
// captures this, so a World has to stay where it was built.
struct World {
    Engine::SceneTree tree;
    Engine::Node* owner = tree.GetRoot()->AddNew<Engine::Node>("Owner");
    GameTimer* timer = owner->AddNew<GameTimer>();
    int fired = 0;
    World() { timer->timeout.Connect([this] { ++fired; }); }
    // Real seconds until the next timeout, or -1 after `limit` seconds.
    double RunUntilTimeout(double limit = 100.0) {
        // Comparing with the count at entry makes each call measure from now, so repeated calls
        // give successive periods.
        const int before = fired;
        for (int frame = 1; frame * Frame <= limit; ++frame) {
            tree.Step(Frame);
            if (fired != before) return frame * Frame;
        }
        return -1.0;
    }
};

} // namespace

TEST(GameTimer, CountsGameTimeOrRealTime) {
    struct Case {
        double speed;
        bool ignoreTimeScale;
        double expectedRealSeconds;
    };
    // With game time, 5 s at speed 3 pass in 5/3 real seconds; with ignore_time_scale the speed
    // drops out and it stays 5.
    for (const Case& c : {Case{1.0, false, 5.0}, Case{3.0, false, 5.0 / 3.0}, Case{0.5, false, 10.0},
                          Case{3.0, true, 5.0}, Case{15.0, true, 5.0}, Case{0.5, true, 5.0}}) {
        World w;
        w.tree.SetTimeScale(c.speed);
        w.timer->ignore_time_scale = c.ignoreTimeScale;
        w.timer->one_shot = true;
        w.timer->start(5.0);
        EXPECT_NEAR(w.RunUntilTimeout(), c.expectedRealSeconds, Frame + 1e-9)
            << "speed " << c.speed << (c.ignoreTimeScale ? " real time" : " game time");
        EXPECT_TRUE(w.timer->is_stopped());
        // Even at speed 0.5, 20 real seconds are 10 game seconds, twice the wait, so a wrongly
        // repeating timer would show.
        EXPECT_EQ(w.RunUntilTimeout(20.0), -1.0) << "a one-shot timer fires once";
    }
}

TEST(GameTimer, StandsStillWhileItsOwnerIsPausedOrItIsPaused) {
    World w;
    w.timer->start(1.0);
    w.tree.Step(0.5);
    w.tree.SetPaused(true);
    // Ten seconds of paused steps would use up the remaining 0.5 s many times over if any of them
    // counted.
    for (int i = 0; i < 10; ++i) w.tree.Step(1.0);
    EXPECT_EQ(w.fired, 0);
    EXPECT_NEAR(w.timer->get_time_left(), 0.5, 1e-12);
    w.tree.SetPaused(false);

    w.timer->paused = true;
    for (int i = 0; i < 10; ++i) w.tree.Step(1.0);
    EXPECT_EQ(w.fired, 0);
    // Paused is not stopped: the countdown is held and resumes with its 0.5 s.
    EXPECT_FALSE(w.timer->is_stopped());
    w.timer->paused = false;
    EXPECT_NEAR(w.RunUntilTimeout(), 0.5, Frame + 1e-9);

    // An owner that runs during pause (the platform back-ends) keeps its timer going.
    World always;
    always.owner->SetProcessMode(Engine::ProcessMode::Always);
    always.tree.SetPaused(true);
    always.timer->start(1.0);
    EXPECT_NEAR(always.RunUntilTimeout(), 1.0, Frame + 1e-9);
}

TEST(GameTimer, RepeatsAtMostOncePerFrameAndTakesANewWaitTimeAtTheRepeat) {
    World w;
    w.timer->start(0.001);
    // A 1/60 s frame holds about 16 periods of 0.001 s, yet five frames must give five timeouts.
    for (int i = 0; i < 5; ++i) w.tree.Step(Frame);
    EXPECT_EQ(w.fired, 5);

    World r;
    r.timer->start(1.0);
    r.tree.Step(0.5);
    r.timer->wait_time = 3.0; // the running countdown keeps its 0.5 s
    EXPECT_NEAR(r.RunUntilTimeout(), 0.5, Frame + 1e-9);
    EXPECT_NEAR(r.RunUntilTimeout(), 3.0, Frame + 1e-9);
    EXPECT_FALSE(r.timer->is_stopped());
}

TEST(GameTimer, RefusesAWaitTimeThatIsNotPositive) {
    LogCapture log;
    World w;
    w.timer->start(-2.0);
    EXPECT_TRUE(w.timer->is_stopped());
    // The refused -2.0 is not stored; the field keeps its earlier value.
    EXPECT_EQ(w.timer->wait_time, 1.0);
    w.timer->wait_time = 0.0;
    w.timer->start();
    EXPECT_TRUE(w.timer->is_stopped());
    // A repeating timer whose period is broken while it runs stops at the repeat.
    w.timer->start(0.5);
    // NaN compares false with everything, so a plain "<= 0" test would let it through.
    w.timer->wait_time = std::nan("");
    EXPECT_NEAR(w.RunUntilTimeout(), 0.5, Frame + 1e-9);
    EXPECT_TRUE(w.timer->is_stopped());
    // One message each for the start with -2.0, the start at 0.0 and the repeat with NaN.
    EXPECT_EQ(log.Count("[ERR][GameTimer]: "), 3);
}

TEST(GameTimer, AutostartStartsOnEnteringTheTree) {
    Engine::SceneTree tree;
    // Built outside the tree, unlike in World, because autostart must be set before the timer
    // enters it.
    auto timer = std::make_unique<GameTimer>();
    timer->autostart = true;
    timer->wait_time = 0.25;
    EXPECT_TRUE(timer->is_stopped());
    GameTimer* t = static_cast<GameTimer*>(tree.GetRoot()->AddChild(std::move(timer)));
    EXPECT_FALSE(t->is_stopped());
}

TEST(GameTimer, ALoadedTimerFiresWhenTheSavedOneWould) {
    struct Case {
        const char* what;
        bool running, paused, oneShot;
    };
    for (const Case& c : {Case{"running", true, false, false}, Case{"running one-shot", true, false, true},
                          Case{"stopped", false, false, false}, Case{"paused", true, true, false}}) {
        World saved;
        saved.timer->one_shot = c.oneShot;
        saved.timer->start(3.0);
        // 70 frames leave about 1.8333 s, so any rounding in the record would break the exact
        // comparison of the time left below.
        for (int i = 0; i < 70; ++i) saved.tree.Step(Frame); // 1.1666 s in: not a round number
        saved.timer->paused = c.paused;
        if (!c.running) saved.timer->stop();

        Engine::BinaryWriter out;
        saved.timer->save_state(out);
        // A marker behind the record shows whether load_state reads too much or too little.
        out.WriteU32(0xC0FFEE);
        EXPECT_EQ(out.GetLength(), GameTimer::StateRecordSize + 4);

        World loaded;
        // Differs from the saved 3.0, so the check below proves that the load replaced it.
        loaded.timer->wait_time = 9.0;
        Engine::BinaryReader in(out.GetBuffer());
        ASSERT_EQ(loaded.timer->load_state(in), Engine::ErrorCode::Ok) << c.what;
        EXPECT_EQ(in.GetPosition(), GameTimer::StateRecordSize);
        EXPECT_EQ(in.ReadU32(), 0xC0FFEEu) << "the caller's next field follows the record";

        EXPECT_EQ(loaded.timer->is_stopped(), saved.timer->is_stopped()) << c.what;
        EXPECT_EQ(loaded.timer->paused, c.paused);
        EXPECT_EQ(loaded.timer->one_shot, c.oneShot);
        EXPECT_EQ(loaded.timer->wait_time, 3.0);
        EXPECT_EQ(loaded.timer->get_time_left(), saved.timer->get_time_left()) << c.what;
        // Both are released so that a paused pair can run on; the stopped pair returns -1 from
        // both calls.
        saved.timer->paused = loaded.timer->paused = false;
        for (int i = 0; i < 2; ++i) // this timeout and, for the repeating ones, the next
            EXPECT_EQ(loaded.RunUntilTimeout(10.0), saved.RunUntilTimeout(10.0)) << c.what;
    }
}

TEST(GameTimer, ADamagedRecordIsRefusedAndStillConsumed) {
    LogCapture log;
    World source;
    source.timer->start(2.0);
    Engine::BinaryWriter out;
    source.timer->save_state(out);
    std::vector<std::uint8_t> bytes = out.GetBuffer();

    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    // The wait time 2.0 has 0x40 as its highest byte; 0xBF there sets the sign bit and gives a
    // tiny negative number.
    for (const Case& c : {Case{"unknown version", 0, 7}, Case{"flag out of range", 17, 2},
                          Case{"negative wait time", 8, 0x80 | 0x3F}}) {
        std::vector<std::uint8_t> damaged = bytes;
        damaged[c.offset] = c.value;
        damaged.push_back(0x5A);
        World w;
        // A running 4 s countdown shows that a refused load leaves the timer's state untouched.
        w.timer->start(4.0);
        Engine::BinaryReader in(damaged);
        EXPECT_EQ(w.timer->load_state(in), Engine::ErrorCode::InvalidData) << c.what;
        EXPECT_EQ(in.ReadU8(), 0x5A) << c.what;
        EXPECT_EQ(w.timer->wait_time, 4.0) << c.what;
        EXPECT_EQ(w.timer->get_time_left(), 4.0) << c.what;
    }

    World w;
    // Ten bytes end before the flag at offset 17, so the reader runs out inside the record.
    Engine::BinaryReader cut(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10));
    EXPECT_NE(w.timer->load_state(cut), Engine::ErrorCode::Ok);
    EXPECT_TRUE(w.timer->is_stopped());
    // Three damaged records and the cut one, one message each.
    EXPECT_EQ(log.Count("[ERR][GameTimer]: load_state"), 4);
}

// The match's hour and tutorial timers count whole minutes of 1/60 s frames; the sum of the
// frames lands a hair off the wait time, and the timer must fire on the frame its time is up.
TEST(GameTimer, FiresOnTheFrameItsTimeIsUpAtSixtyFramesASecond) {
    struct Case {
        double wait;
        bool oneShot;
    };
    for (const Case& c : {Case{60.0, false}, Case{120.0, true}, Case{0.5, false}, Case{10.0, false}}) {
        World w;
        w.timer->one_shot = c.oneShot;
        w.timer->start(c.wait);
        // Rounded, not truncated, since the division may land just below the whole number: 60 s
        // must give 3600 frames, not 3599.
        const int frames = static_cast<int>(std::lround(c.wait / Frame));
        // Three periods in a row show that the small error of one does not shift the next.
        for (int repeat = 1; repeat <= (c.oneShot ? 1 : 3); ++repeat) {
            for (int i = 1; i < frames; ++i) w.tree.Step(Frame);
            EXPECT_EQ(w.fired, repeat - 1) << c.wait << " s: early, repeat " << repeat;
            w.tree.Step(Frame);
            EXPECT_EQ(w.fired, repeat) << c.wait << " s: not on its frame, repeat " << repeat;
        }
    }
}
