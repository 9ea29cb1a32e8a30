// The debuffs of a crowd, frame by frame: when each bleed and burn ticks, what it deals and
// whether it kills, when each debuff leaves, and the slows and holds the walk reads, recorded
// over six seconds of a busy little field. The table below is what the game did when every
// debuff was its own node in the frame; any change to how debuffs are advanced must keep it.
// The field holds the awkward moments: debuffs given from inside a tick (to the same creature
// and to another), a tick that takes another debuff off, a death by a tick with debuffs left
// behind it, a creature sent back to its pool from inside its own tick, and debuffs given from
// nodes that run before and after the creatures in the frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Engine/Core/Node.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Objects/Debuff.h"
#include "Pools/CreaturePool.h"
#include "Support/QuietFieldMatchTest.h"

namespace {

// A node that runs a callback in every frame's process pass, wherever it stands in the tree.
class FrameHook : public Engine::Node {
public:
    explicit FrameHook(std::function<void()> onFrame) : Engine::Node("FrameHook"), _OnFrame(std::move(onFrame)) {
        SetProcess(true);
    }

protected:
    void Process(double) override { _OnFrame(); }

private:
    std::function<void()> _OnFrame;
};

// A node that runs a callback in every physics tick.
class TickHook : public Engine::Node {
public:
    explicit TickHook(std::function<void()> onTick) : Engine::Node("TickHook"), _OnTick(std::move(onTick)) {
        SetPhysicsProcess(true);
    }

protected:
    void PhysicsProcess(double) override { _OnTick(); }

private:
    std::function<void()> _OnTick;
};

const char* KindName(int kind) {
    switch (kind) {
        case Debuff::Frozen: return "frozen";
        case Debuff::Burning: return "burn";
        case Debuff::Slowed: return "slow";
        case Debuff::Stunned: return "stun";
        case Debuff::GravPull: return "pull";
        case Debuff::Cursed: return "curse";
        case Debuff::Bleed: return "bleed";
        default: return "other";
    }
}

class CreatureDebuffFrameTest : public QuietFieldMatchTest {
protected:
    Creature* Orc(const char* name, double health, Engine::Vector2 offset) {
        Creature* orc = match->Spawn("orc", CreatureType::Weak, GameScene::GetObjectivePosition() + offset, health);
        if (!orc) return nullptr;
        orc->SetArmor(0.0);
        orc->SetShield(0);
        _Names[orc] = name;
        // Every debuff's ticks and every removal go into the log with the frame they came in.
        orc->DebuffApplied.Connect([this, orc](Debuff* d) {
            // Once per debuff (a bleed or burn given again is the same one), told apart by
            // instance id: a new debuff may stand where a freed one stood.
            if (!_Hooked.emplace(d->GetInstanceId()).second) return;
            d->BleedDamageInflicted.Connect([this](Creature* c, double amount, bool killed) {
                Log(fmt::format("{} bleed tick {:.4f}{}", _Names[c], amount, killed ? " kills" : ""));
            });
            d->BurnDamageInflicted.Connect([this](Creature* c, double amount, bool killed) {
                Log(fmt::format("{} burn tick {:.4f}{}", _Names[c], amount, killed ? " kills" : ""));
            });
            Log(fmt::format("{} gets {}", _Names[orc], KindName(d->Type)));
        });
        orc->DebuffRemoved.Connect([this, orc](Debuff* d) { Log(fmt::format("{} loses {}", _Names[orc], KindName(d->Type))); });
        orc->Killed.Connect([this, orc](Creature*) { Log(fmt::format("{} dies", _Names[orc])); });
        return orc;
    }
    void Log(std::string line) { events.push_back(fmt::format("{:3} {}", frame, line)); }
    // What the walk reads of each creature at the end of a frame, folded into one number.
    void FoldState(const std::vector<Creature*>& crowd) {
        for (const Creature* c : crowd) {
            const std::string s = fmt::format("{} {:.6f} {:.6f} {} {} {:.3f}", frame, c->SpeedReductionPercent,
                                              c->IncreasedDamageTakenPercent, c->IsDisabled, c->Debuffs.size(), c->Health);
            for (const unsigned char ch : s) state = (state ^ ch) * 1099511628211ull;
        }
    }

    int frame = 0;
    std::vector<std::string> events;
    std::uint64_t state = 14695981039346656037ull;

private:
    std::map<const Creature*, std::string> _Names;
    std::set<std::uint64_t> _Hooked;
};

TEST_F(CreatureDebuffFrameTest, TicksExpiriesAndSlowsFrameByFrameAsTheyAlwaysCame) {
    Creature* a = Orc("A", 1.0e5, {-420.0f, 0.0f});
    Creature* b = Orc("B", 1.0e5, {0.0f, -430.0f});
    Creature* c = Orc("C", 60.0, {430.0f, 0.0f});
    Creature* d = Orc("D", 1.0e5, {0.0f, 440.0f});
    ASSERT_TRUE(a && b && c && d);
    match->Step();
    Engine::Node pit("SlimePit");
    // A: every kind that changes over its life, in one list.
    a->ApplyBleed(3);
    a->ApplyBurn(20.0);
    ASSERT_TRUE(a->ApplyDebuff(Debuff::Slowed,
                               {{"TimeToExpireSecs", 2.0}, {"SpeedReductionPercentStart", 0.6}, {"SpeedReductionPercentEnd", 0.1}},
                               &pit));
    ASSERT_TRUE(a->ApplyDebuff(Debuff::Cursed, {{"TimeToExpireSecs", 1.5}}));
    ASSERT_TRUE(a->ApplyDebuff(Debuff::GravPull, {{"Center", a->MapPosition()}, {"MaxRange", 300.0}, {"TimeToExpireSecs", 3.0}}));
    // B: held, then bleeding.
    ASSERT_TRUE(b->ApplyStun(0.75));
    b->ApplyBleed(1);
    // C: its bleed kills it at the first tick; the curse and burn behind it never tick.
    Debuff* killer = c->ApplyBleed(1);
    killer->AddBleed(2000, false);
    ASSERT_TRUE(c->ApplyDebuff(Debuff::Cursed, {{"TimeToExpireSecs", 4.0}}));
    c->ApplyBurn(40.0);
    // D: goes back to its pool from inside its first bleed tick, a burn and a slow behind it.
    Debuff* dBleed = d->ApplyBleed(1);
    d->ApplyBurn(4.0);
    ASSERT_TRUE(d->ApplyDebuff(Debuff::Slowed, {{"TimeToExpireSecs", 5.0}}));
    dBleed->BleedDamageInflicted.Connect([&](Creature* who, double, bool) {
        if (who == d) {
            Log("D sent back to its pool");
            scene->EmergencyCreatureRemove(d);
        }
    });
    // A's burn ticks: the second stuns A itself, the third takes its slow off, each burns B.
    int aBurnTicks = 0;
    for (Debuff* own : a->Debuffs)
        if (own->Type == Debuff::Burning)
            own->BurnDamageInflicted.Connect([&](Creature*, double, bool) {
                ++aBurnTicks;
                if (aBurnTicks == 2) a->ApplyStun(0.3);
                if (aBurnTicks == 3) a->RemoveDebuffsFromSource(&pit);
                if (b->IsAlive()) b->ApplyBurn(8.0);
            });
    // Nodes before and after the creatures in the frame give debuffs from the process pass.
    auto early = std::make_unique<FrameHook>([&] {
        if (frame == 30) b->ApplyDebuff(Debuff::Frozen, {{"TimeToExpireSecs", 0.5}});
        if (frame == 90) a->ApplyDebuff(Debuff::Cursed, {{"TimeToExpireSecs", 0.4}});
        if (frame == 200) a->ApplyBleed(2);
    });
    Engine::Node* earlyNode = early.get();
    scene->AddChild(std::move(early));
    scene->MoveChild(earlyNode, 0);
    scene->AddChild(std::make_unique<FrameHook>([&] {
        if (frame == 45) a->ApplyBurn(12.0);
        if (frame == 120) b->ApplySlow(0.4, 1.0, false);
    }));

    const std::vector<Creature*> crowd{a, b};
    for (frame = 1; frame <= 360; ++frame) {
        match->Step();
        FoldState(crowd);
    }
    std::string table;
    for (const std::string& e : events) table += e + "\n";
    const std::vector<std::string> expected{
        "  0 A gets bleed",
        "  0 A gets burn",
        "  0 A gets slow",
        "  0 A gets curse",
        "  0 A gets pull",
        "  0 B gets stun",
        "  0 B gets bleed",
        "  0 C gets bleed",
        "  0 C gets curse",
        "  0 C gets burn",
        "  0 D gets bleed",
        "  0 D gets burn",
        "  0 D gets slow",
        " 30 B gets frozen",
        " 31 A burn tick 6.0000",
        " 31 B gets burn",
        " 31 C burn tick 11.0000",
        " 31 D burn tick 2.0000",
        " 45 B loses stun",
        " 60 A bleed tick 71.3559",
        " 60 B bleed tick 23.9281",
        " 60 C bleed tick 2.3941",
        " 60 D bleed tick 23.9281",
        " 60 D sent back to its pool",
        " 61 A burn tick 9.0000",
        " 61 A gets stun",
        " 61 B loses frozen",
        " 61 C burn tick 11.0000",
        " 62 B burn tick 5.0000",
        " 79 A loses stun",
        " 90 A gets curse",
        " 91 A burn tick 9.0000",
        " 91 A loses slow",
        " 91 A loses curse",
        " 91 C burn tick 11.0000",
        " 92 B burn tick 7.0000",
        "115 A loses curse",
        "120 A bleed tick 71.3559",
        "120 B bleed tick 23.9281",
        "120 C bleed tick 2.3941",
        "120 B gets slow",
        "121 A burn tick 9.0000",
        "121 C burn tick 11.0000",
        "122 B burn tick 9.0000",
        "151 A burn tick 9.0000",
        "151 C burn tick 11.0000",
        "152 B burn tick 11.0000",
        "180 A bleed tick 71.3559",
        "180 B bleed tick 23.9281",
        "180 B loses slow",
        "180 C dies",
        "180 C bleed tick 2.3941 kills",
        "181 A burn tick 9.0000",
        "181 A loses pull",
        "182 B burn tick 13.0000",
        "211 A burn tick 9.0000",
        "212 B burn tick 15.0000",
        "240 A bleed tick 94.8572",
        "240 B bleed tick 23.9281",
        "241 A burn tick 9.0000",
        "242 B burn tick 17.0000",
        "271 A burn tick 9.0000",
        "272 B burn tick 19.0000",
        "300 A bleed tick 94.8572",
        "300 B bleed tick 23.9281",
        "301 A burn tick 9.0000",
        "302 B burn tick 21.0000",
        "331 A burn tick 9.0000",
        "332 B burn tick 23.0000",
        "360 A bleed tick 94.8572",
        "360 B bleed tick 23.9281",
    };
    EXPECT_EQ(events, expected) << table;
    EXPECT_EQ(state, 16159565383370791134ull) << "the slows, curses, holds and health the walk read, frame by frame";
    EXPECT_FALSE(scene->creature_pool->IsLeased(d));
    EXPECT_EQ(c->GetState(), CreatureState::Dead);
}

// Where a debuff is given decides its first frame: given between frames or in a physics tick,
// it counts in the coming frame; given in the frame's process pass, before or after its
// creature, it counts from the next frame on.
TEST_F(CreatureDebuffFrameTest, ADebuffCountsFromTheFrameItsOwnNodeWouldHaveStartedIn) {
    Creature* a = Orc("A", 1.0e5, {-420.0f, 0.0f});
    ASSERT_NE(a, nullptr);
    match->Step();
    const auto give = [a](int kind) {
        EXPECT_TRUE(a->ApplyDebuff(kind, {{"TimeToExpireSecs", 30.0}}));
        return a->Debuffs.back();
    };
    Debuff *between = nullptr, *inTick = nullptr, *early = nullptr, *late = nullptr;
    auto before = std::make_unique<FrameHook>([&] {
        if (frame == 3 && !early) early = give(Debuff::Cursed);
    });
    Engine::Node* beforeNode = before.get();
    scene->AddChild(std::move(before));
    scene->MoveChild(beforeNode, 0);
    scene->AddChild(std::make_unique<FrameHook>([&] {
        if (frame == 3 && !late) late = give(Debuff::Slowed);
    }));
    scene->AddChild(std::make_unique<TickHook>([&] {
        if (frame == 3 && !inTick) inTick = give(Debuff::Stunned);
    }));
    const double dt = 1.0 / 60.0;
    for (frame = 1; frame <= 4; ++frame) {
        if (frame == 3) between = give(Debuff::Frozen);
        match->Step();
        if (frame == 3) {
            ASSERT_TRUE(between && inTick && early && late);
            EXPECT_NEAR(between->GetElapsed(), dt, 1e-12) << "given between frames";
            EXPECT_NEAR(inTick->GetElapsed(), dt, 1e-12) << "given in a physics tick";
            EXPECT_EQ(early->GetElapsed(), 0.0) << "given in the pass before the creature";
            EXPECT_EQ(late->GetElapsed(), 0.0) << "given in the pass after the creature";
        }
    }
    EXPECT_NEAR(between->GetElapsed(), 2 * dt, 1e-12);
    EXPECT_NEAR(inTick->GetElapsed(), 2 * dt, 1e-12);
    EXPECT_NEAR(early->GetElapsed(), dt, 1e-12);
    EXPECT_NEAR(late->GetElapsed(), dt, 1e-12);
    for (const Debuff* d : a->Debuffs) EXPECT_FALSE(d->IsProcessing()) << "advanced by the creature, not in the frame";
}

// A tick that pauses the game holds every debuff after it in the frame, of its own creature and
// of the others; a paused game holds them all, and a creature switched off holds its own.
TEST_F(CreatureDebuffFrameTest, APauseFromATickHoldsTheDebuffsBehindIt) {
    Creature* a = Orc("A", 1.0e5, {-420.0f, 0.0f});
    Creature* b = Orc("B", 1.0e5, {420.0f, 0.0f});
    ASSERT_TRUE(a && b);
    match->Step();
    Engine::SceneTree& tree = match->Tree();
    Debuff* first = a->ApplyBleed(1);
    ASSERT_TRUE(a->ApplyDebuff(Debuff::Slowed, {{"TimeToExpireSecs", 30.0}}));
    Debuff* behind = a->Debuffs.back();
    ASSERT_TRUE(b->ApplyDebuff(Debuff::Slowed, {{"TimeToExpireSecs", 30.0}}));
    Debuff* other = b->Debuffs.back();
    int ticks = 0;
    first->BleedDamageInflicted.Connect([&](Creature*, double, bool) {
        if (++ticks == 1) tree.SetPaused(true);
    });
    double behindAtPause = -1.0, otherAtPause = -1.0;
    for (frame = 1; frame <= 90 && ticks == 0; ++frame) {
        behindAtPause = behind->GetElapsed();
        otherAtPause = other->GetElapsed();
        match->Step();
    }
    ASSERT_EQ(ticks, 1);
    ASSERT_TRUE(tree.IsPaused());
    EXPECT_EQ(behind->GetElapsed(), behindAtPause) << "behind the tick on the same creature";
    EXPECT_EQ(other->GetElapsed(), otherAtPause) << "on a creature after it";
    const double held = first->GetElapsed();
    match->Step(5);
    EXPECT_EQ(first->GetElapsed(), held);
    EXPECT_EQ(behind->GetElapsed(), behindAtPause);
    tree.SetPaused(false);
    match->Step();
    EXPECT_NEAR(first->GetElapsed(), held + 1.0 / 60.0, 1e-12);
    EXPECT_NEAR(behind->GetElapsed(), behindAtPause + 1.0 / 60.0, 1e-12);
    b->SetProcessMode(Engine::ProcessMode::Disabled);
    const double bHeld = other->GetElapsed();
    match->Step(3);
    EXPECT_EQ(other->GetElapsed(), bHeld) << "a creature switched off";
    b->SetProcessMode(Engine::ProcessMode::Inherit);
    match->Step();
    EXPECT_NEAR(other->GetElapsed(), bHeld + 1.0 / 60.0, 1e-12);
}

// The creature keeps its debuffs' time beside their list: whoever asks for a debuff's time, at
// any moment of the frame, or changes it, takes it off, frees it, reloads its creature or
// advances it from outside, sees the time its own node would have had. The debuffs are given
// on different frames, so that each one's time is its own.
TEST_F(CreatureDebuffFrameTest, ATimeAskedMidFrameChangedTakenOffReloadedOrAdvancedFromOutsideIsItsOwn) {
    Creature* a = Orc("A", 1.0e5, {-420.0f, 0.0f});
    ASSERT_NE(a, nullptr);
    match->Step();
    const double dt = 1.0 / 60.0;
    const auto frames = [dt](int n) { return n * dt; };
    Engine::Node pit("SlimePit");
    const auto give = [a](int kind, Debuff::SourceRef source = {}) {
        EXPECT_TRUE(a->ApplyDebuff(kind, {{"TimeToExpireSecs", 30.0}}, source));
        return a->Debuffs.back();
    };
    // Unmanaged: taken off alive, their applier keeps them.
    auto slow = Debuff::Create(Debuff::Slowed, {{"TimeToExpireSecs", 30.0}}, &pit);
    auto freed = Debuff::Create(Debuff::Cursed, {{"TimeToExpireSecs", 30.0}});
    auto kept = Debuff::Create(Debuff::Cursed, {{"TimeToExpireSecs", 30.0}});
    Debuff *curse = nullptr, *bleed = nullptr, *stun = nullptr, *late = nullptr;
    double lateEarly = -1.0, lateLate = -1.0, curseAtTick = -1.0, slowAtTick = -1.0, bleedAtTick = -1.0;
    std::vector<int> ticks;
    auto early = std::make_unique<FrameHook>([&] {
        if (frame == 10) lateEarly = late->GetElapsed();
        if (frame == 80) a->RemoveDebuffsFromSource(&pit, false);
    });
    Engine::Node* earlyNode = early.get();
    scene->AddChild(std::move(early));
    scene->MoveChild(earlyNode, 0);
    scene->AddChild(std::make_unique<FrameHook>([&] {
        if (frame == 10) lateLate = late->GetElapsed();
    }));
    for (frame = 1; frame <= 149; ++frame) {
        if (frame == 1) {
            curse = give(Debuff::Cursed);
            bleed = a->ApplyBleed(1);
            ASSERT_TRUE(a->ApplyDebuff(*slow));
            bleed->BleedDamageInflicted.Connect([&](Creature*, double, bool) {
                ticks.push_back(frame);
                if (frame != 60) return;
                // In the middle of the creature's pass: the curse before the bleed has counted
                // this frame, the slow behind it not yet.
                curseAtTick = curse->GetElapsed();
                slowAtTick = slow->GetElapsed();
                bleedAtTick = bleed->GetElapsed();
                late->SetElapsed(0.0);
            });
        }
        if (frame == 3) {
            ASSERT_TRUE(a->ApplyDebuff(*freed));
        }
        if (frame == 5) stun = give(Debuff::Stunned);
        if (frame == 7) late = give(Debuff::Cursed);
        if (frame == 9) {
            ASSERT_TRUE(a->ApplyDebuff(*kept));
        }
        if (frame == 90) freed.reset(); // its applier frees it while it is on
        if (frame == 100) curse->Advance(0.5);
        if (frame == 130) a->ApplyBleed(1, true); // its time starts again, its tick timer goes on
        match->Step();
    }
    EXPECT_NEAR(lateEarly, frames(3), 1e-9) << "asked in the pass before its creature";
    EXPECT_NEAR(lateLate, frames(4), 1e-9) << "asked in the pass after its creature";
    EXPECT_NEAR(curseAtTick, frames(60), 1e-9);
    EXPECT_NEAR(slowAtTick, frames(59), 1e-9);
    EXPECT_NEAR(bleedAtTick, frames(60), 1e-9);
    EXPECT_EQ(ticks, (std::vector<int>{60, 120}));
    EXPECT_NEAR(curse->GetElapsed(), frames(149) + 0.5, 1e-9) << "advanced from outside once";
    EXPECT_NEAR(bleed->GetElapsed(), frames(20), 1e-9) << "given again with its time started again";
    EXPECT_EQ(slow->GetCreature(), nullptr);
    EXPECT_NEAR(slow->GetElapsed(), frames(79), 1e-9) << "taken off while only counting its time";
    EXPECT_NEAR(stun->GetElapsed(), frames(145), 1e-9);
    EXPECT_NEAR(late->GetElapsed(), frames(90), 1e-9) << "set in the middle of the pass, before its turn";
    EXPECT_NEAR(kept->GetElapsed(), frames(141), 1e-9);
    ASSERT_EQ(a->Debuffs, (std::vector<Debuff*>{curse, bleed, stun, late, kept.get()}));

    // Saved and read back mid-life: the record holds no debuffs, so every one leaves the creature
    // (the unmanaged one with its time) and the next ones count from their own first frame.
    Engine::BinaryWriter record;
    a->SaveState(record);
    Engine::BinaryReader reader(record.GetBuffer());
    ASSERT_EQ(a->LoadState(reader, 8), Engine::ErrorCode::Ok);
    EXPECT_TRUE(a->Debuffs.empty());
    EXPECT_EQ(kept->GetCreature(), nullptr);
    EXPECT_NEAR(kept->GetElapsed(), frames(141), 1e-9);
    Debuff* next = give(Debuff::Cursed);
    for (frame = 150; frame <= 160; ++frame) match->Step();
    EXPECT_NEAR(next->GetElapsed(), frames(11), 1e-9);
    EXPECT_NEAR(kept->GetElapsed(), frames(141), 1e-9) << "off the creature, it is not counted";
    EXPECT_NEAR(slow->GetElapsed(), frames(79), 1e-9);
    EXPECT_EQ(ticks, (std::vector<int>{60, 120}));
}

} // namespace
